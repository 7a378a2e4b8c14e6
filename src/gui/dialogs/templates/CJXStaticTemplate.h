// The template record of the skinned static control ("CJX_Static").
#pragma once

#include "gui/dialogs/templates/JXIconAnimationValues.h"
#include "gui/dialogs/templates/TemplateDefaults.h"
#include "platform/gdi/Gdi.h"

class CJX_DIB;

constexpr DWORD JXS_OPT_NONE = 0x0;
constexpr DWORD JXS_OPT_SUBCLASS = 0x1;
constexpr DWORD JXS_OPT_CREATE = 0x2;
// Option masks belong to one record type: 0x8 moves the window here but is JXL_OPT_INIT in the
// list box record, so a mask must not be carried from one to the other.
constexpr DWORD JXS_OPT_MOVEWINDOW = 0x8;
constexpr DWORD JXS_OPT_PREGENERIC = 0x10;
constexpr DWORD JXS_OPT_PREGENERICSTRUCT = 0x20;
constexpr DWORD JXS_OPT_INIT = 0x40;
constexpr DWORD JXS_OPT_BKGCOLOR = 0x80;
constexpr DWORD JXS_OPT_SETFONT = 0x100;
constexpr DWORD JXS_OPT_SETTEXTOFFSET = 0x200;
constexpr DWORD JXS_OPT_DISABLEDCOLOR = 0x400;
constexpr DWORD JXS_OPT_ACTIVECOLOR = 0x800;
constexpr DWORD JXS_OPT_SETACTIVE = 0x1000;
constexpr DWORD JXS_OPT_MINTEXTEXT = 0x2000;
constexpr DWORD JXS_OPT_MAXTEXTEXT = 0x4000;
constexpr DWORD JXS_OPT_CENTERTOMINEXT = 0x8000;
constexpr DWORD JXS_OPT_SETICONDIB = 0x10000;
constexpr DWORD JXS_OPT_SETICONOFFSET = 0x20000;
constexpr DWORD JXS_OPT_SETDRAWTEXTFLAGS = 0x40000;
constexpr DWORD JXS_OPT_SETICONINDEX = 0x80000;
constexpr DWORD JXS_OPT_SETICONANIMATION = 0x100000;
constexpr DWORD JXS_OPT_STARTICONANIMATION = 0x200000;

struct CJXStaticTemplate {
  DWORD dwOptions = 0;  // JXS_OPT_*
  // Filled by the dialog designer, never by a key.
  DWORD dwStyle = 0;
  RECT rcWindow = {0, 0, 0, 0};
  DWORD dwStyleEx = 0;
  // Holds 2047 characters and the terminating zero. The text lies inside the record, so copying
  // the record copies the text too.
  char szText[2048] = {};

  DWORD dwFlags = 0;  // JXS_*
  int nTextHeight = 0;
  COLORREF crText = 0;
  // A plain pointer that the record does not free; a copied record points to the same picture, as
  // it does for the icon.
  CJX_DIB* pBackgroundDib = nullptr;
  RECT rcPlacement = {0, 0, 0, 0};
  RECT rcGenericOffset = {0, 0, 0, 0};
  DWORD dwGenericType = 0;  // JXS_GENERIC_*
  // Starts from the common defaults rather than zeros, so clearing the record with memset would
  // lose them.
  JXSkinBlitParams bpGeneric = DefaultSkinBlitParams();
  LOGFONT lfFont = {};
  COLORREF crBackground = 0;
  COLORREF crDisabled = 0;
  COLORREF crActive = 0;
  RECT rcTextOffset = {0, 0, 0, 0};
  SIZE sizeMinTextExtent = {0, 0};
  SIZE sizeMaxTextExtent = {0, 0};
  CJX_DIB* pIconDib = nullptr;
  RECT rcIconPlacement = {0, 0, 0, 0};
  int nIconCount = 0;
  int nIconIndex = 0;
  RECT rcIconOffset = {0, 0, 0, 0};
  JXIconAnimationValues iconAnimation;
  // The default 0 equals DT_LEFT with DT_TOP, so it is a usable format and does not reveal that
  // none was given.
  DWORD dwTextFormat = 0;  // DT_*
};
