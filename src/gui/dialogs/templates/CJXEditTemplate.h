// The template records of the skinned edit ("CJX_Edit") and of the rich edit
// ("CJX_RichEditCtrlEx"); both may skin their scroll bars.
#pragma once

#include "gui/dialogs/templates/TemplateDefaults.h"
#include "platform/gdi/Gdi.h"

class CJX_DIB;
struct CJXColorFrameTemplate;
struct CJXScrollBarTemplate;

constexpr DWORD JXE_OPT_SUBCLASS = 0x1;
constexpr DWORD JXE_OPT_CREATE = 0x2;
constexpr DWORD JXE_OPT_MOVEWINDOW = 0x4;
constexpr DWORD JXE_OPT_INIT = 0x8;
constexpr DWORD JXE_OPT_INITFLAGS = 0x10;
constexpr DWORD JXE_OPT_CUSTOMCOLORS = 0x20;
constexpr DWORD JXE_OPT_COLORFRAME = 0x40;
constexpr DWORD JXE_OPT_BORDERINDENT = 0x80;
constexpr DWORD JXE_OPT_ACTIVEBORDER = 0x100;
constexpr DWORD JXE_OPT_LEVELDISPLAY = 0x200;
constexpr DWORD JXE_OPT_FORMATSTRING = 0x400;
constexpr DWORD JXE_OPT_FONTINDIRECT = 0x800;
constexpr DWORD JXE_OPT_COLORFRAME_FLAGS = 0x1000;
constexpr DWORD JXE_OPT_COLORFRAME_GRAPHICS = 0x2000;
constexpr DWORD JXE_OPT_SET_DEFAULT_GUI_FONT = 0x4000;
constexpr DWORD JXE_OPT_HIDESCROLLBARS = 0x8000;
constexpr DWORD JXE_OPT_SCROLLBARSIZE = 0x10000;
constexpr DWORD JXE_OPT_CREATEJXSCROLLBARS = 0x20000;
constexpr DWORD JXE_OPT_JXSCROLLBARH = 0x40000;
constexpr DWORD JXE_OPT_JXSCROLLBARV = 0x80000;
constexpr DWORD JXE_OPT_NONCLIENTEDGE = 0x100000;
constexpr DWORD JXE_OPT_BACKGROUND = 0x200000;

constexpr DWORD JXRE_OPT_SUBCLASS = 0x1;
constexpr DWORD JXRE_OPT_CREATE = 0x2;
constexpr DWORD JXRE_OPT_MOVEWINDOW = 0x4;
constexpr DWORD JXRE_OPT_INIT = 0x8;
constexpr DWORD JXRE_OPT_CREATEJXSCROLLBARS = 0x10;
constexpr DWORD JXRE_OPT_JXSCROLLBARH = 0x20;
constexpr DWORD JXRE_OPT_JXSCROLLBARV = 0x40;
constexpr DWORD JXRE_OPT_BACKGROUNDCOLOR = 0x80;
constexpr DWORD JXRE_FLAG_USEJXSCROLLBARS = 0x1;

// A skinned scroll bar of an edit: its template (null when none), styles and
// offset; the id is the program's (used without JXE_OPT_CREATEJXSCROLLBARS).
struct JXEditScrollBar {
  CJXScrollBarTemplate* pTemplate = nullptr;
  DWORD dwStyle = 0;
  DWORD dwStyleEx = 0;
  RECT rcOffset = {0, 0, 0, 0};
  UINT nControlId = 0;
};

// What the program or the dialog designer sets in an edit record: the window,
// the numeric set-up, the number format, the active border and the level bar.
struct JXEditSetup {
  DWORD dwStyle = 0;
  RECT rcWindow = {0, 0, 0, 0};
  float fStep = 1.0f;
  float fMax = 0.0f;
  float fMin = 0.0f;
  char szFormat[20] = {};
  RECT rcActiveIndent = {3, 3, 3, 3};
  int nActiveCornerWidth = 5;
  int nActiveCornerHeight = 5;
  WORD wActiveLineWidth = 1;
  COLORREF crActive = 255;
  COLORREF crLevelBar = 0;
  COLORREF crLevelBackground = 0x00FFFFFF;
  WORD wLevelAreaHeight = 5;
  WORD wLevelBarHeight = 2;
  // The colour frame's own template (JXE_OPT_COLORFRAME); null: an edit frame.
  CJXColorFrameTemplate* pColorFrame = nullptr;
};

struct CJXEditTemplate {
  DWORD dwOptions = 0;  // JXE_OPT_*
  // Filled by the dialog designer or the program, never by a key.
  JXEditSetup setup;

  LOGFONT lfFont = {};
  DWORD dwFlags = 0;          // JXE_*
  DWORD dwExtendedFlags = 0;  // JXE_XFLG_*
  CJX_DIB* pFrameDib = nullptr;
  CJX_DIB* pBackgroundDib = nullptr;
  COLORREF crText = 0;
  COLORREF crBackground = 0;
  COLORREF crDialog = 0;
  RECT rcBorder = {0, 0, 0, 0};
  DWORD dwFrameFlags = 0;  // JXCOLF_FLG_*
  RECT rcFramePlacement = {0, 0, 0, 0};
  RECT rcFrameMargins = {0, 0, 0, 0};
  RECT rcNonClientEdge = {0, 0, 0, 0};
  JXSkinBlitParams bpBackground = DefaultSkinBlitParams();
  SIZE sizeScrollBars = {0, 0};
  JXEditScrollBar scrollBarH;
  JXEditScrollBar scrollBarV;
};

struct CJXRichEditTemplate {
  DWORD dwOptions = 0;  // JXRE_OPT_*
  // Filled by the dialog designer, never by a key.
  DWORD dwStyle = 0;
  RECT rcWindow = {0, 0, 0, 0};

  DWORD dwFlags = 0;  // JXRE_FLAG_*
  SIZE sizeScrollBars = {0, 0};
  COLORREF crBackground = 0;
  JXEditScrollBar scrollBarH;
  JXEditScrollBar scrollBarV;
};
