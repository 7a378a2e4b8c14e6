#include "gui/dialogs/beauty/Draw3DFrame.h"

#include "platform/mfc/Dc.h"

void Draw3DFrame(CDC* pDC, int left, int top, int right, int bottom, COLORREF firstColour, COLORREF secondColour,
                 bool pressed) {
  if (!pDC || !pDC->GetSafeHdc()) return;
  HDC dc = pDC->GetSafeHdc();
  HPEN a = ::CreatePen(PS_SOLID, 1, pressed ? firstColour : secondColour);
  HPEN b = ::CreatePen(PS_SOLID, 1, pressed ? secondColour : firstColour);
  HGDIOBJ old = ::SelectObject(dc, a);
  ::MoveToEx(dc, left, bottom, nullptr);
  ::LineTo(dc, left, top);
  ::LineTo(dc, right, top);
  ::SelectObject(dc, b);
  ::MoveToEx(dc, left, bottom, nullptr);
  ::LineTo(dc, right, bottom);
  if (top + 1 != bottom) ::LineTo(dc, right, top - 1);
  ::SelectObject(dc, old);
  ::DeleteObject(a);
  ::DeleteObject(b);
}
