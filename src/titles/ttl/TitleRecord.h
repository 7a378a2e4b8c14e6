// The title record of a title object: 136 bytes of 34 little-endian words,
// the look of a title (its rich text and the settings of shadow, outline,
// 3D depth and high resolution). Project files keep it as the chunk "titl"
// and its text as the chunk "ttxt".
#pragma once

#include <cstdint>

inline constexpr uint32_t kTitleRecordSize = 136;

// Flag bits of tr_Flags.
inline constexpr uint32_t kTitleShadow = 0x00000100;
inline constexpr uint32_t kTitleOutline = 0x00000200;
inline constexpr uint32_t kTitle3D = 0x00000400;
inline constexpr uint32_t kTitleHighResolution = 0x00000800;
inline constexpr uint32_t kTitleAskLargeRender = 0x04000000;
inline constexpr uint32_t kTitleLargeRenderChosen = 0x08000000;
inline constexpr uint32_t kTitleUserText = 0x10000000;
inline constexpr uint32_t kTitleFromFileInfo = 0x20000000;
inline constexpr uint32_t kTitleInEditor = 0x40000000;
inline constexpr uint32_t kTitleEmpty = 0x80000000;
