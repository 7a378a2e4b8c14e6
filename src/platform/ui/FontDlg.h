// The font dialog's call shape: the CHOOSEFONT record and its flags, and the
// control ids of the dialog for a hook that reaches into it. The dialog
// shows the installed font families, four styles, the sizes, strikeout and
// underline (with CF_EFFECTS also the colour) and a sample of the choice.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

typedef UINT_PTR (*LPCFHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONT {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LPLOGFONT lpLogFont;  // the font shown first (CF_INITTOLOGFONTSTRUCT), the chosen one out
  INT iPointSize;       // out: the chosen size in tenths of a point
  DWORD Flags;
  COLORREF rgbColors;   // with CF_EFFECTS: the colour shown first, the chosen one out
  LPARAM lCustData;     // handed to the hook with the record in WM_INITDIALOG
  LPCFHOOKPROC lpfnHook;
  LPCTSTR lpTemplateName;
  HINSTANCE hInstance;
  LPTSTR lpszStyle;
  WORD nFontType;
  INT nSizeMin;  // with CF_LIMITSIZE, the sizes offered (points)
  INT nSizeMax;
};
typedef CHOOSEFONT* LPCHOOSEFONT;

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;

// Control ids of the dialog.
constexpr int kFontDlgFace = 1136;       // the families (list box)
constexpr int kFontDlgStyle = 1137;      // Regular, Italic, Bold, Bold Italic (list box)
constexpr int kFontDlgSize = 1138;       // the sizes (list box)
constexpr int kFontDlgSizeEdit = 1152;   // the size typed
constexpr int kFontDlgStrikeOut = 1040;
constexpr int kFontDlgUnderline = 1041;
constexpr int kFontDlgColor = 1139;      // the colours (drop-down list)
constexpr int kFontDlgSample = 1092;

// Shows the dialog (modal over hwndOwner); TRUE on OK with *lpLogFont,
// iPointSize and (with CF_EFFECTS) rgbColors set. FALSE on Cancel
// (CommDlgExtendedError 0) or for a record of the wrong size or without a
// LOGFONT (CDERR_STRUCTSIZE). With a hook, the hook hears every message of
// the dialog first (a non-zero answer takes it) and WM_INITDIALOG with the
// record. Without a display the dialog counts as cancelled unless tests
// script its answers (platform/ui/UiTest.h).
BOOL ChooseFont(LPCHOOSEFONT cf);

namespace jxui {
// The colours the dialog offers, in the order of its list, and their names.
constexpr int kFontColorCount = 16;
const COLORREF* FontDialogColors();
const char* const* FontDialogColorNames();
}  // namespace jxui
