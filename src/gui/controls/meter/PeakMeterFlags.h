// Style bits of the level meter (template key "flags").
#pragma once

#include "platform/win/WinTypes.h"

constexpr DWORD JXP_FLG_NONE = 0x0;
constexpr DWORD JXP_HORIZONTAL = 0x1;
constexpr DWORD JXP_TIMED_RECOIL = 0x2;
constexpr DWORD JXP_LOGARITHMIC = 0x4;
constexpr DWORD JXP_REVERSE = 0x8;
constexpr DWORD JXP_VOLTMETER = 0x10;
constexpr DWORD JXP_BEXPEAK = 0x20;
constexpr DWORD JXP_NEGATIVE = 0x40;
constexpr DWORD JXP_DRAWPEAKMAX = 0x80;
constexpr DWORD JXP_BITMAP_SIZE = 0x100;
constexpr DWORD JXP_DRAWSEPARATION = 0x200;
constexpr DWORD JXP_REDUCTION = 0x400;
constexpr DWORD JXP_ANALOGFADING = 0x800;
constexpr DWORD JXP_USE_ALPHABLENDING = 0x1000;
constexpr DWORD JXP_GENERIC_GRAPHICS = 0x2000;
constexpr DWORD JXP_NO_PROGRESS_FRAME = 0x4000;

constexpr DWORD JXP_GENERIC_DEFAULT = 1;

// One entry of the peak colour table: the colour of a held-peak marker whose
// length is at most the threshold (pixels).
struct JXPeakColor {
  COLORREF crColor;
  int nThreshold;
};
