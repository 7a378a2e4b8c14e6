// The template record of the spin button ("CJX_SpinButtonCtrl").
#pragma once

#include "platform/gdi/Gdi.h"

class CJX_DIB;

constexpr DWORD JXSP_OPT_SUBCLASS = 0x1;
constexpr DWORD JXSP_OPT_CREATE = 0x2;
constexpr DWORD JXSP_OPT_MOVEWINDOW = 0x4;
constexpr DWORD JXSP_OPT_INIT = 0x10;
constexpr DWORD JXSP_OPT_SETDIBS = 0x20;

constexpr DWORD JXSP_FLAG_OWNERDRAWN = 0x1;
constexpr DWORD JXSP_FLAG_NOOVERLAP = 0x2;

// The up and the down button of one state.
struct JXSpinButtonRects {
  RECT rcUp = {0, 0, 0, 0};
  RECT rcDown = {0, 0, 0, 0};
};

struct CJXSpinButtonTemplate {
  DWORD dwOptions = 0;  // JXSP_OPT_*
  // Filled by the dialog designer, never by a key.
  DWORD dwStyle = 0;
  RECT rcWindow = {0, 0, 0, 0};

  DWORD dwFlags = 0;  // JXSP_FLAG_*
  RECT rcCorrection = {0, 0, 0, 0};
  CJX_DIB* pDefaultUpDib = nullptr;
  CJX_DIB* pDefaultDownDib = nullptr;
  CJX_DIB* pPressedUpDib = nullptr;
  CJX_DIB* pPressedDownDib = nullptr;
  CJX_DIB* pHiliteUpDib = nullptr;
  CJX_DIB* pHiliteDownDib = nullptr;
  // Placements per state: normal, pressed, highlight.
  JXSpinButtonRects placement[3];
  JXSpinButtonRects borders[3];
};
