// The template record of the tree-list view. Views read it themselves with
// ReadTreeListViewTemplate; the set mask tells which groups a template gave.
#pragma once

#include "gui/dialogs/layers/SkinBlitParams.h"
#include "platform/gdi/Gdi.h"

class CJX_DIB;
struct CJXScrollBarTemplate;

// Bits of the set mask.
constexpr DWORD JXTVT_SET_FLAGS = 0x1;
// Test the group's bit before using its fields, because their zero defaults are also possible
// values, such as black. A template that gives flags and colours yields 0x3.
constexpr DWORD JXTVT_SET_COLORS = 0x2;
constexpr DWORD JXTVT_SET_FONT = 0x4;
constexpr DWORD JXTVT_SET_PLACEMENT = 0x8;
constexpr DWORD JXTVT_SET_PARENTBUTTONS = 0x10;
constexpr DWORD JXTVT_SET_LAYOUT = 0x20;
constexpr DWORD JXTVT_SET_MINSIZE = 0x40;
constexpr DWORD JXTVT_SET_HEADER = 0x80;
constexpr DWORD JXTVT_SET_HEADERCOLORS = 0x100;
constexpr DWORD JXTVT_SET_HEADERFONT = 0x200;
constexpr DWORD JXTVT_SET_EXTENDEDFLAGS = 0x400;
constexpr DWORD JXTVT_SET_DYNAMICSCROLL = 0x800;
constexpr DWORD JXTVT_SET_FADERFLAGS = 0x1000;
constexpr DWORD JXTVT_SET_FOREGROUNDCORNERS = 0x2000;
constexpr DWORD JXTVT_SET_BIGICONSIZE = 0x4000;
constexpr DWORD JXTVT_SET_ITEMHEIGHT = 0x8000;
constexpr DWORD JXTVT_SET_CHILDINDENT = 0x10000;

// View flags the reader itself adds or removes.
constexpr DWORD JXTV_ENABLEKEYBOARD = 0x1000;
// The same number means something else in the set mask, where 0x10000 is JXTVT_SET_CHILDINDENT, so
// view flags and mask bits must not be mixed.
constexpr DWORD JXTV_VARIABLEITEMHEIGHT = 0x10000;
constexpr DWORD JXTV_MULTISELECT_MOUSE = 0x40000;
constexpr DWORD JXTV_DYNAMIC_WINCONTROLS = 0x100000;
// An extended flag: it belongs in the dwExFlags pair, not in dwFlagsToAdd or dwFlagsToRemove.
constexpr DWORD JXTVX_CUSTOM_WINCONTROLS = 0x4;

struct CJXTreeListViewTemplate {
  DWORD dwSetMask = 0;  // JXTVT_SET_*
  // Two masks rather than one value let a template leave a flag alone: a bit set in neither asks
  // for no change. Keep the masks disjoint, since the record gives no order for a bit set in both.
  DWORD dwFlagsToAdd = 0;     // JXTV_*
  DWORD dwFlagsToRemove = 0;

  COLORREF crText = 0;
  COLORREF crBackground = 0;
  COLORREF crComment = 0;
  // A DWORD because the top byte is in use, which a plain COLORREF keeps at zero; 0x80 there is
  // alpha 128 of 255, and the default 0 has alpha 0. Mask with 0x00FFFFFF where GDI expects a
  // COLORREF.
  DWORD crSelectedBkg = 0;  // with alpha in the top byte
  COLORREF crSelectedText = 0;
  DWORD crSelectedPassive = 0;  // with alpha
  COLORREF crAlternativeText = 0;
  DWORD crAlternativeBkg = 0;  // with alpha
  COLORREF crLine = 0;
  COLORREF crFrame = 0;
  COLORREF crFrameShadow = 0;
  DWORD crSelectedTextBkg = 0;  // with alpha
  COLORREF crDotFrame = 0;
  COLORREF crInactiveText = 0;

  LOGFONT lfFont = {};
  CJX_DIB* pStandardDib = nullptr;
  CJX_DIB* pPressedDib = nullptr;
  CJX_DIB* pHiliteDib = nullptr;
  RECT rcPlacement = {0, 0, 0, 0};
  // Owned by the view; the "generic" keys are read into it when set.
  JXSkinBlitParams* pGeneric = nullptr;
  CJX_DIB* pParentButtonsDib = nullptr;
  RECT rcParentClosed = {0, 0, 0, 0};
  RECT rcParentOpened = {0, 0, 0, 0};

  RECT rcControl = {0, 0, 0, 0};
  RECT rcTreeList = {0, 0, 0, 0};
  RECT rcHeaderCtrl = {0, 0, 0, 0};
  RECT rcVScroll = {0, 0, 0, 0};
  RECT rcFaderUp = {0, 0, 0, 0};
  RECT rcFaderDown = {0, 0, 0, 0};
  RECT rcHScroll = {0, 0, 0, 0};
  RECT rcFaderLeft = {0, 0, 0, 0};
  RECT rcFaderRight = {0, 0, 0, 0};
  RECT rcForegroundClip = {0, 0, 0, 0};

  SIZE sizeMinimumMain = {0, 0};
  CJX_DIB* pHeaderDib = nullptr;
  RECT rcHeaderPlacement = {0, 0, 0, 0};
  RECT rcHeaderBorders = {0, 0, 0, 0};
  DWORD dwHeaderTextFormat = 0;
  int nHeaderStates = 0;
  int nHeaderMouseOverState = 0;
  int nHeaderPressedState = 0;
  COLORREF crHeaderText = 0;
  COLORREF crHeaderDivider = 0;
  // Separate from lfFont, with its own mask bit (0x200 against 0x4), so a template can give either
  // font without the other.
  LOGFONT lfHeaderFont = {};

  DWORD dwExFlagsToAdd = 0;  // JXTVX_*
  DWORD dwExFlagsToRemove = 0;
  CJXScrollBarTemplate* pHFaderTemplate = nullptr;
  CJXScrollBarTemplate* pVFaderTemplate = nullptr;
  // The horizontal and vertical bars each have their own add and remove masks, for extended and
  // for ordinary flags; keep the two kinds apart, as their bits are numbered separately.
  DWORD dwHFaderExFlagsToAdd = 0;
  DWORD dwHFaderExFlagsToRemove = 0;
  DWORD dwHFaderFlagsToAdd = 0;
  DWORD dwHFaderFlagsToRemove = 0;
  DWORD dwVFaderExFlagsToAdd = 0;
  DWORD dwVFaderExFlagsToRemove = 0;
  DWORD dwVFaderFlagsToAdd = 0;
  DWORD dwVFaderFlagsToRemove = 0;
  SIZE sizeForegroundCorners = {0, 0};
  SIZE sizeBigIcon = {0, 0};
  // Zero is just the starting value; JXTVT_SET_ITEMHEIGHT tells whether a template gave a height.
  int nItemHeight = 0;
  int nChildIndent = 0;
};
