// The progress bar class ("msctls_progress32"): a sunken field that fills
// from its left end (its bottom end with PBS_VERTICAL) as far as its position
// stands in its range. Registered with the other controls.
#pragma once

#include "platform/ui/CommCtrl.h"

#define PROGRESS_CLASS "msctls_progress32"

constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;

// PBM_SETRANGE takes the ends as two 16-bit words of lParam; PBM_SETRANGE32
// as wParam and lParam. Both answer the earlier range as two words.
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;  // answers the earlier position
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;  // the step, wrapping at the end
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;  // wParam TRUE: the low end, else the high end; fills a PBRANGE
constexpr UINT PBM_GETPOS = WM_USER + 8;

struct PBRANGE {
  int iLow;
  int iHigh;
};
