// The template records of the date and time control ("CJX_DateTimeCtrl")
// and of the colour table ("CJX_FarbTafelCtrl").
#pragma once

#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/TemplateDefaults.h"
#include "platform/gdi/Gdi.h"

class CJX_DIB;
struct CJXSpinButtonTemplate;

constexpr DWORD JXDTC_OPTION_CREATE = 0x1;
constexpr DWORD JXDTC_OPTION_SUBCLASS = 0x2;
constexpr DWORD JXDTC_OPTION_MOVEWINDOW = 0x4;
constexpr DWORD JXDTC_OPTION_INIT = 0x8;
constexpr DWORD JXDTC_OPTION_SETFONT = 0x10;
constexpr DWORD JXDTC_OPTION_BACKGROUND = 0x20;
constexpr DWORD JXDTC_OPTION_NONCLIENTEDGE = 0x40;
constexpr DWORD JXDTC_FLAG_CUSTOMDROPDOWN = 0x1;
constexpr DWORD JXDTC_FLAG_CUSTOMSPIN = 0x2;

constexpr DWORD JXFTC_OPTION_CREATE = 0x1;
constexpr DWORD JXFTC_OPTION_SUBCLASS = 0x2;
constexpr DWORD JXFTC_OPTION_MOVEWINDOW = 0x4;
constexpr DWORD JXFTC_OPTION_INIT = 0x8;
constexpr DWORD JXFTC_FLAG_BITMAPSIZE = 0x1;

// Six words that no key sets; the dialog designer puts the parent window and
// the control id among them, the controls read the rest.
struct JXControlPlacementWords {
  DWORD_PTR adw[6] = {0, 0, 10, 10, 0, 101};
};

struct CJXDateTimeTemplate {
  DWORD dwOptions = 0;  // JXDTC_OPTION_*
  JXControlPlacementWords placementWords;
  // Filled by the dialog designer, never by a key.
  DWORD dwStyle = 0;
  DWORD dwStyleEx = 0;
  RECT rcWindow = {0, 0, 0, 0};

  DWORD dwFlags = 0;  // JXDTC_FLAG_*
  // The drop-down calendar's template: the record of whatever class the
  // named section holds, with that class's kind.
  const void* pDropDownTemplate = nullptr;
  JXTemplateKind dropDownKind = JXTemplateKind::None;
  CJXSpinButtonTemplate* pSpinTemplate = nullptr;
  LOGFONT lfFont = {};
  CJX_DIB* pBackgroundDib = nullptr;
  JXSkinBlitParams bpBackground = DefaultSkinBlitParams();
  RECT rcNonClientEdge = {0, 0, 0, 0};
};

class CWnd;

struct CJXFarbTafelTemplate {
  DWORD dwOptions = 0;  // JXFTC_OPTION_*
  // Filled by the program or the dialog designer, never by a key.
  RECT rcWindow = {0, 0, 10, 10};
  CWnd* pParent = nullptr;
  UINT nControlId = 101;
  DWORD dwStyle = 0;
  DWORD dwStyleEx = 0;
  CJX_DIB* pBackgroundDib = nullptr;
  RECT rcPlacement = {0, 0, 0, 0};
  DWORD dwFlags = 0;  // JXFTC_FLAG_*
};
