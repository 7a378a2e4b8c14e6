/*
 * Paints a subclassed static control as a frame or a line in place of its own picture. Attach
 * stores the style bits; WindowProc then takes over WM_PAINT, and Paint picks the colours and
 * draws the look from single lines with CColorButton::DrawLine.
 */
#include "gui/dialogs/ownerdrawn/CColoredFrame.h"

#include "gui/dialogs/ownerdrawn/CColorButton.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"

IMPLEMENT_DYNAMIC(CColoredFrame, CStatic)

BOOL CColoredFrame::Attach(UINT nID, CWnd* pParent, int nStyle) {
  if (!pParent || !SubclassDlgItem(nID, pParent)) return FALSE;
  m_pParent = pParent;
  m_nStyle = nStyle;
  return TRUE;
}

LRESULT CColoredFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    return 0;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

void CColoredFrame::Paint() {
  // CPaintDC marks the window as painted; without it Windows would keep sending WM_PAINT, since
  // the base class does not get the message.
  CPaintDC paint(this);
  HDC dc = paint.GetSafeHdc();
  RECT client;
  GetClientRect(&client);
  const int w = client.right, h = client.bottom;
  const COLORREF white = RGB(255, 255, 255), light = RGB(192, 192, 192), grey = RGB(128, 128, 128),
                 black = RGB(1, 1, 1);
  // The etched groove's lit and dark sides, the separator in the lit colour.
  const bool frameColours = (m_nStyle & kFrameColours) != 0;
  // The bit combines with a look: 1 + 8 = 9 is an etched frame in system colours.
  const COLORREF lit = frameColours ? ::GetSysColor(COLOR_BTNHIGHLIGHT) : white;
  const COLORREF dark = frameColours ? ::GetSysColor(COLOR_BTNSHADOW) : black;
  auto line = [dc](int x1, int y1, int x2, int y2, COLORREF c) { CColorButton::DrawLine(dc, x1, y1, x2, y2, c); };
  if (m_nStyle & kSeparator) {
    // The longer side gives the direction; a square gets a vertical line.
    if (w > h)
      line(0, 0, w + 1, 0, lit);
    else
      line(0, 0, 0, h, lit);
  } else if (m_nStyle & kRaised) {
    // The top edge 6 pixels down leaves room for a caption.
    line(0, 6, w - 2, 6, light);
    line(0, 6, 0, h - 2, light);
    line(0, h - 2, w - 2, h - 2, light);
    line(w - 2, 6, w - 2, h - 1, light);
    line(-1, 5, w - 1, 5, white);
    line(-1, h - 1, w - 1, h - 1, grey);
    line(w - 1, 5, w - 1, h, grey);
    line(-2, 4, w, 4, light);
  } else if (m_nStyle & kEtched) {
    // The dark rectangle drawn next lies one pixel up and left of this lit one, which makes the
    // groove.
    line(1, 7, w - 1, 7, lit);
    line(1, 7, 1, h - 2, lit);
    line(0, h - 1, w, h - 1, lit);
    line(w - 1, 7, w - 1, h - 1, lit);
    line(0, 6, w - 2, 6, dark);
    line(0, 6, 0, h - 2, dark);
    line(0, h - 2, w - 1, h - 2, dark);
    line(w - 2, 6, w - 2, h - 2, dark);
  }
}
