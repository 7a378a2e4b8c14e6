// What the calls test plug-in found, bit by bit in its first plug-in field.
#pragma once

#include <cstdint>

constexpr uint32_t kFoundTableVersion = 0x1;
constexpr uint32_t kFoundSuiteVersion = 0x2;
constexpr uint32_t kFoundBlockSize = 0x4;
constexpr uint32_t kFoundResizeKeeps = 0x8;
constexpr uint32_t kFoundOwnMasters = 0x10;
constexpr uint32_t kFoundHandleResize = 0x20;
constexpr uint32_t kFoundDisposeClears = 0x40;
constexpr uint32_t kFoundDisposedRefused = 0x80;
constexpr uint32_t kFoundPixels = 0x100;
constexpr uint32_t kFoundAll = 0x1FF;
