// The flat scroll bar calls: a window's flat bars are its standard bars, so
// these pass to the standard calls.
#include "platform/ui/CommCtrl.h"

BOOL InitializeFlatSB(HWND hwnd) { return IsWindow(hwnd) ? TRUE : FALSE; }

HRESULT UninitializeFlatSB(HWND hwnd) { return IsWindow(hwnd) ? S_OK : E_FAIL; }

BOOL FlatSB_EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
  return EnableScrollBar(hwnd, static_cast<UINT>(bar), arrows);
}

BOOL FlatSB_ShowScrollBar(HWND hwnd, int bar, BOOL show) { return ShowScrollBar(hwnd, bar, show); }
