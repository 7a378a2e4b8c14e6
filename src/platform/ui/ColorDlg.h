// The colour dialog's call shape: the CHOOSECOLOR record, its flags, and the
// control ids of the dialog (those of the common dialog's template), for a
// hook that reaches into it.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

typedef UINT_PTR (*LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSECOLOR {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;       // the colour shown first (CC_RGBINIT), the chosen one out
  COLORREF* lpCustColors;   // 16 custom colours, read at the start and written back
  DWORD Flags;
  LPARAM lCustData;         // handed to the hook with the record in WM_INITDIALOG
  LPCCHOOKPROC lpfnHook;
  LPCTSTR lpTemplateName;
};
typedef CHOOSECOLOR* LPCHOOSECOLOR;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;         // the mixing part shows from the start
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;  // and cannot be opened
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;
constexpr int kCustomColorCount = 16;

// Control ids of the dialog.
constexpr int kColorDlgLum = 702;         // the luminance bar
constexpr int kColorDlgHue = 703;
constexpr int kColorDlgSat = 704;
constexpr int kColorDlgLumEdit = 705;
constexpr int kColorDlgRed = 706;
constexpr int kColorDlgGreen = 707;
constexpr int kColorDlgBlue = 708;
constexpr int kColorDlgCurrent = 709;     // the chosen colour's swatch
constexpr int kColorDlgRainbow = 710;     // hue across, saturation up
constexpr int kColorDlgAdd = 712;         // "Add to Custom Colors"
constexpr int kColorDlgMix = 719;         // "Define Custom Colors >>"
constexpr int kColorDlgBasic = 720;       // the basic colours' cells
constexpr int kColorDlgCustom = 721;      // the custom colours' cells

// Shows the dialog (modal over hwndOwner); TRUE with rgbResult set on OK.
// FALSE on Cancel (CommDlgExtendedError 0) or for a record of the wrong
// size (CDERR_STRUCTSIZE). With a hook, the hook hears every message of the
// dialog first (a non-zero answer takes it) and WM_INITDIALOG with the record.
BOOL ChooseColor(LPCHOOSECOLOR cc);

namespace jxui {
// The basic colours in the order of their cells (8 a row, 6 rows).
const COLORREF* BasicColors();
constexpr int kBasicColorCount = 48;
// Hue, saturation and luminance from 0 to 240 (hue 240 wraps to 0).
void RgbToHls(COLORREF rgb, int* hue, int* lum, int* sat);
COLORREF HlsToRgb(int hue, int lum, int sat);
}  // namespace jxui
