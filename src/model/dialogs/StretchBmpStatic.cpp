/*
 * Paints the control's bitmap scaled to the client area, through one routine that serves both
 * erasing and painting.
 */
#include "model/dialogs/StretchBmpStatic.h"

#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/Controls.h"

IMPLEMENT_DYNAMIC(CStretchBmpStatic, CStatic)

BEGIN_MESSAGE_MAP(CStretchBmpStatic, CStatic)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CStretchBmpStatic::DrawStretched(CDC* dc) {
  // The bitmap stays the control's property, so it is not deleted here.
  auto bitmap = reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP, 0));
  if (!bitmap || !dc) return;
  BITMAP info{};
  if (!::GetObject(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  CRect client;
  GetClientRect(&client);
  HDC source = ::CreateCompatibleDC(dc->GetSafeHdc());
  if (!source) return;
  // The old object must go back before DeleteDC, so that the bitmap is no longer selected.
  HGDIOBJ old = ::SelectObject(source, bitmap);
  const int mode = ::SetStretchBltMode(dc->GetSafeHdc(), HALFTONE);
  ::StretchBlt(dc->GetSafeHdc(), 0, 0, client.Width(), client.Height(), source, 0, 0, info.bmWidth, info.bmHeight,
               SRCCOPY);
  ::SetStretchBltMode(dc->GetSafeHdc(), mode);
  ::SelectObject(source, old);
  ::DeleteDC(source);
}

BOOL CStretchBmpStatic::OnEraseBkgnd(CDC* dc) {
  DrawStretched(dc);
  // TRUE reports the background as erased, so Windows does not fill it first.
  return TRUE;
}

void CStretchBmpStatic::OnPaint() {
  CPaintDC dc(this);
  DrawStretched(&dc);
}
