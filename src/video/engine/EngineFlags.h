// The engine's quality flags ("Video Settings" "VEFlags"): one word of bits
// that the placement, the object list and the "Video Engine Options" dialog
// read and set.
#pragma once

#include <cstdint>

// Animated sizes and positions keep their fractional part.
constexpr uint32_t VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS = 0x1;
// Sub-pixel moves of unscaled objects.
constexpr uint32_t VIDENG_FLAG_HQ_SUBPIXEL_MOVE = 0x2;
constexpr uint32_t VIDENG_FLAG_SUPERSAMPLE = 0x4;
constexpr uint32_t VIDENG_FLAG_HQ_SUBPIXEL_DYN_SIZE_POS = 0x8;
// Bits 4-6: the implementation of dynamic size and position.
constexpr uint32_t VIDENG_IMPL_MASK = 0x70;
constexpr uint32_t VIDENG_IMPL_PLAIN = 0x10;
constexpr uint32_t VIDENG_IMPL_SSE2 = 0x20;
constexpr uint32_t VIDENG_IMPL_DP4_SSE2_V1 = 0x30;
constexpr uint32_t VIDENG_IMPL_DP4_SSE2_V2 = 0x40;
constexpr uint32_t VIDENG_IMPL_DP4_SSE2_V3 = 0x50;
constexpr uint32_t VIDENG_FLAGS_DEFAULT = 0x10000007;
// Bits 28-31 come from the stored setting at start-up.
constexpr uint32_t VIDENG_FLAGS_KEPT = 0xF0000000;
