// The template record of the knob ("CJX_Knob").
#pragma once

#include "platform/gdi/Gdi.h"

class CJX_DIB;

constexpr DWORD JXK_OPT_SUBCLASS = 0x1;
constexpr DWORD JXK_OPT_CREATE = 0x2;
constexpr DWORD JXK_OPT_MOVEWINDOW = 0x4;
constexpr DWORD JXK_OPT_INIT = 0x8;
constexpr DWORD JXK_OPT_KNOBCOLOR = 0x10;
constexpr DWORD JXK_OPT_NEEDLEREDUCTION = 0x20;

constexpr DWORD JXK_TRANSPARENT = 0x1;
constexpr DWORD JXK_360DEGREES = 0x2;
constexpr DWORD JXK_MOUSEROTATE = 0x10;
constexpr DWORD JXK_BITMAPSIZE = 0x20;

struct CJXKnobTemplate {
  DWORD dwOptions = 0;  // JXK_OPT_*
  // Filled by the dialog designer, never by a key.
  DWORD dwStyle = 0;
  RECT rcWindow = {0, 0, 0, 0};

  DWORD dwFlags = 0;  // JXK_*
  DWORD dwReserved = 0;
  // Every read sets these before the base step, so only a base changes them.
  int nMax = 100;
  int nValue = 0;
  int nDefault = 50;
  CJX_DIB* pBackgroundDib = nullptr;
  RECT rcPlacement = {0, 0, 0, 0};
  COLORREF crPen = 0;
  COLORREF crDefault = 0;
  int nNeedleReduction = 0;
};
