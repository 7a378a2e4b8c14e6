// The template record of the universal button: what a "CJX_UniButton"
// template section sets, with the option bits that say which groups count.
#pragma once

#include "gui/dialogs/templates/TemplateDefaults.h"
#include "gui/dialogs/templates/JXIconAnimationValues.h"
#include "platform/gdi/Gdi.h"

class CJX_DIB;
class CJXMultipleTextFormat;

constexpr DWORD JXB_OPT_SUBCLASS = 0x1;
constexpr DWORD JXB_OPT_CREATE = 0x2;
constexpr DWORD JXB_OPT_STYLEEX = 0x4;
constexpr DWORD JXB_OPT_MOVEWINDOW = 0x8;
constexpr DWORD JXB_OPT_PREGENERIC = 0x10;
constexpr DWORD JXB_OPT_PREGENERICSTRUCT = 0x20;
constexpr DWORD JXB_OPT_SETFONT = 0x40;
constexpr DWORD JXB_OPT_TEXTOFFSET = 0x80;
constexpr DWORD JXB_OPT_MINTEXTEXT = 0x100;
constexpr DWORD JXB_OPT_MAXTEXTEXT = 0x200;
constexpr DWORD JXB_OPT_INIT = 0x400;
constexpr DWORD JXB_OPT_TEXTCOLOR = 0x800;
constexpr DWORD JXB_OPT_MOUSEOVERSTATE = 0x1000;
constexpr DWORD JXB_OPT_SETDISABLED = 0x2000;
constexpr DWORD JXB_OPT_SECONDDIB = 0x4000;
constexpr DWORD JXB_OPT_THIRDDIB = 0x8000;
constexpr DWORD JXB_OPT_MARKERDIB = 0x10000;
constexpr DWORD JXB_OPT_BORDERSTYLE = 0x20000;
constexpr DWORD JXB_OPT_BORDERSTYLESTRUCT = 0x40000;
constexpr DWORD JXB_OPT_SETMARKER = 0x80000;
constexpr DWORD JXB_OPT_DISABLEDDIBS = 0x100000;
constexpr DWORD JXB_OPT_ANIMATIONDIBS = 0x200000;
constexpr DWORD JXB_OPT_HANDLEKEYS = 0x400000;
constexpr DWORD JXB_OPT_TEXTFORMAT = 0x800000;
constexpr DWORD JXB_OPT_SETANIMATION = 0x1000000;
constexpr DWORD JXB_OPT_MULTIPLETEXTFORMATCONTROL = 0x2000000;
constexpr DWORD JXB_OPT_SETICONDIB = 0x4000000;
constexpr DWORD JXB_OPT_SETICONOFFSET = 0x8000000;
constexpr DWORD JXB_OPT_SETICONINDEX = 0x10000000;
constexpr DWORD JXB_OPT_SETICONANIMATION = 0x20000000;
constexpr DWORD JXB_OPT_STARTICONANIMATION = 0x40000000;

// The separate border values, applied with JXB_OPT_BORDERSTYLE. Only the line
// width has a key ("borderStyle.nBorder"); the rest come from a base.
struct JXButtonBorderValues {
  WORD wStyle = 0;
  RECT rcInsets = {0, 0, 0, 0};
  WORD wWidth = 0;
  int nCornerWidth = 0;
  int nCornerHeight = 0;
  int nPenStyle = 0;
  COLORREF crColor = 0;
};

// The focus frame record, applied with JXB_OPT_BORDERSTYLESTRUCT.
struct JXButtonFocusFrame {
  WORD wStyle = 0;  // JXB_BST_*
  RECT rcInsets = {0, 0, 0, 0};
  COLORREF crColor = 0;
};

// The fields of the button record; CJXUniButtonTemplate adds the ownership of
// its multiple text formats.
struct JXUniButtonTemplateFields {
  DWORD dwOptions = 0;  // JXB_OPT_*
  // Filled by the dialog designer, never by a key.
  DWORD dwStyle = 0;
  RECT rcWindow = {0, 0, 0, 0};
  char szText[512] = {};

  DWORD dwFlags = 0;          // JXB_*
  DWORD dwExtendedFlags = 0;  // JXB_XFLG_*
  DWORD dwStyleEx = 0;        // with JXB_OPT_STYLEEX

  CJX_DIB* pStandardDib = nullptr;
  CJX_DIB* pPressedDib = nullptr;
  CJX_DIB* pDisabledDib = nullptr;
  CJX_DIB* pHiliteDib = nullptr;
  CJX_DIB* pSecondDib = nullptr;
  CJX_DIB* pThirdDib = nullptr;
  RECT rcPlacement = {0, 0, 0, 0};
  RECT rcHilitePlacement = {0, 0, 0, 0};
  RECT rcSecondDibPlacement = {0, 0, 0, 0};
  RECT rcThirdDibPlacement = {0, 0, 0, 0};
  // The alternative disabled picture of JXB_OPT_SETDISABLED; no key sets it.
  CJX_DIB* pAltDisabledDib = nullptr;
  RECT rcAltDisabledPlacement = {0, 0, 0, 0};

  RECT rcGenericOffset = {0, 0, 0, 0};
  DWORD dwGenericType = 0;  // JXB_GENERIC_*
  JXSkinBlitParams bpGeneric = DefaultSkinBlitParams();

  LOGFONT lfFont = {};
  COLORREF crText = 0;
  COLORREF crPressed = 0;
  COLORREF crMouseOver = 0;
  COLORREF crHilite = 0;
  COLORREF crDisabled = 0;
  RECT rcTextOffset = {0, 0, 0, 0};
  DWORD dwTextFormat = 0;  // DT_*
  SIZE sizeMinTextExtent = {0, 0};
  SIZE sizeMaxTextExtent = {0, 0};

  JXButtonBorderValues borderValues;
  JXButtonFocusFrame focusFrame;

  CJX_DIB* pMarkerDib = nullptr;
  RECT rcMarkerPlacement = {0, 0, 0, 0};
  COLORREF crMarker = 0;
  RECT rcMarker = {0, 0, 0, 0};
  DWORD dwMarkerStyle = 0;  // JXB_MST_*

  SHORT sDisabledDibIndex = 0;         // JXB_DIB_*
  SHORT sDisabledCheckedDibIndex = 0;
  SHORT sAnimationDibIndex = 0;
  SHORT sAnimationHighlightDibIndex = 0;
  int anAnimationType[4] = {0, 0, 0, 0};
  DWORD dwHandledKeys = 0;  // JXB_HANDLE_*

  // The per-state text formats of the "multiFormat" keys (owned; null until a
  // template with JXB_OPT_MULTIPLETEXTFORMATCONTROL gives one).
  CJXMultipleTextFormat* pMultiFormat = nullptr;

  CJX_DIB* pIconDib = nullptr;
  RECT rcIconPlacement = {0, 0, 0, 0};
  int nIconCount = 0;
  int nIconIndex = 0;
  RECT rcIconOffset = {0, 0, 0, 0};
  JXIconAnimationValues iconAnimation;
};

struct CJXUniButtonTemplate : JXUniButtonTemplateFields {
  CJXUniButtonTemplate() = default;
  // A copy (a base template's record taken over, a designer's working copy)
  // clones the multiple text formats: records never share them.
  CJXUniButtonTemplate(const CJXUniButtonTemplate& other);
  CJXUniButtonTemplate& operator=(const CJXUniButtonTemplate& other);
  ~CJXUniButtonTemplate();
};
