// The window system's side of the drawing layer. Until drawing is in place a
// window has no DC: painting messages still flow, with a null DC.
#include "platform/ui/UiInternal.h"

namespace jxui {

HDC AcquireWindowDC(HWND, bool, const QRegion*) { return nullptr; }
void ReleaseWindowDC(HWND, HDC) {}
bool RegionFromHandle(HRGN, QRegion&) { return false; }
bool SetRegionInto(HRGN, const QRegion&) { return false; }
HRGN HandleFromRegion(const QRegion&) { return nullptr; }
void DeleteRegionHandle(HRGN) {}
HBRUSH BrushForSysColor(int) { return nullptr; }
HBRUSH DefCtlColor(HDC, int) { return nullptr; }
void FillWithBrush(HDC, const RECT&, HBRUSH) {}
void PaintFrame(HWND) {}
void ReleaseOwnDC(Window* w) { w->ownDC = nullptr; }

}  // namespace jxui
