/*
 * Draws a picture through its mask, directly or into a new device bitmap, and frees both together.
 * CreateBitmap uses the masked Draw only at the picture's own size and leaves other sizes to the
 * base class's conversion.
 */
#include "gui/controls/dib/CJX_AlphaDIB.h"

#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"

CJX_AlphaDIB::~CJX_AlphaDIB() { Free(); }

void CJX_AlphaDIB::Free() {
  CJX_DIB::Free();
  m_mask.Free();
}

int CJX_AlphaDIB::Draw(CDC* dc, int x, int y) const {
  if (!GetHeader()) return 0;
  if (!HasMask()) return DrawWithRop(dc, x, y, SRCCOPY);
  // The order of the two blits matters. With 0x40 on the destination, a white mask gives 0x40 &
  // 0xFF = 0x40, and XOR with black keeps it; a black mask gives 0, and XOR with 0xA0 gives 0xA0.
  m_mask.DrawWithRop(dc, x, y, SRCAND);
  return DrawWithRop(dc, x, y, SRCINVERT);
}

int CJX_AlphaDIB::CreateBitmap(CBitmap* bitmap, int width, int height, COLORREF background) const {
  if (width < 0) width = GetHeader() ? GetWidth() : -1;
  if (height < 0) height = GetHeight();
  if (!HasMask() || width != GetWidth() || height != GetHeight())
    return RenderToBitmap(bitmap, width, height, background) ? 1 : 0;
  if (!bitmap) return 0;
  // The main window's DC, or the desktop's when there is none.
  CWnd* main = AfxGetMainWnd();
  const HWND owner = main && ::IsWindow(main->m_hWnd) ? main->m_hWnd : nullptr;
  HDC window = ::GetDC(owner);
  if (!window) return 0;
  HDC memory = ::CreateCompatibleDC(window);
  HBITMAP made = memory ? ::CreateCompatibleBitmap(window, width, height) : nullptr;
  int result = 0;
  if (made) {
    // The caller's old bitmap is deleted only once the new one exists, so a failure before this
    // point leaves it in place.
    bitmap->DeleteObject();
    bitmap->Attach(made);
    HGDIOBJ old = ::SelectObject(memory, made);
    const int oldMode = ::SetStretchBltMode(memory, HALFTONE);
    POINT oldOrigin{0, 0};
    ::SetBrushOrgEx(memory, 0, 0, &oldOrigin);
    HBRUSH brush = ::CreateSolidBrush(background);
    const RECT all{0, 0, width, height};
    ::FillRect(memory, &all, brush);
    ::DeleteObject(brush);
    CDC dc;
    dc.Attach(memory);
    Draw(&dc, 0, 0);
    dc.Detach();
    ::SetStretchBltMode(memory, oldMode);
    ::SetBrushOrgEx(memory, oldOrigin.x, oldOrigin.y, nullptr);
    ::SelectObject(memory, old);
    result = 1;
  }
  if (memory) ::DeleteDC(memory);
  ::ReleaseDC(owner, window);
  return result;
}
