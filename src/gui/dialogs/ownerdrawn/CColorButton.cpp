/*
 * Turns a dialog's button into an owner-drawn one and paints it with plain GDI calls. Attach
 * subclasses the control and stores its look; DrawItem then builds the picture anew on a draw
 * request: face, bevel and text, then the changes for focus, press or the disabled state.
 * WindowProc turns a double click into a command to the parent. The static drawing helpers hold no
 * state, so other controls can call them with their own DC.
 */
#include "gui/dialogs/ownerdrawn/CColorButton.h"

#include <cstdlib>
#include <string>

#include "platform/mfc/Dc.h"

IMPLEMENT_DYNAMIC(CColorButton, CBitmapButton)

namespace color_button_impl {
// A grey of the palette (the palette-relative flag 0x02 in the top byte).
constexpr COLORREF PaletteGrey(int level) {
  return 0x02000000u | RGB(level, level, level);
}
}  // namespace color_button_impl

BOOL CColorButton::Attach(UINT nID, CWnd* pParent, COLORREF crFace, COLORREF crText, COLORREF crFurther, int nBevel,
                          BOOL bAutoLoad) {
  // Subclassing calls PreSubclassWindow before the fields below are set, so that override cannot
  // use them.
  if (!pParent || !SubclassDlgItem(nID, pParent)) return FALSE;
  m_crFace = crFace;
  m_crText = crText;
  m_crFurther = crFurther;
  m_nBevel = nBevel;
  m_bAutoLoad = bAutoLoad;
  m_nCommandId = static_cast<int>(nID);
  return TRUE;
}

void CColorButton::PreSubclassWindow() {
  ModifyStyle(0, BS_OWNERDRAW);
  CBitmapButton::PreSubclassWindow();
}

LRESULT CColorButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message stops here, so the base class never sees it. The parent's WM_COMMAND carries the
  // id with a zero high word, which is BN_CLICKED.
  if (message == WM_LBUTTONDBLCLK) {
    // A double click counts as a second click.
    if (HWND parent = ::GetParent(m_hWnd))
      ::SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(m_nCommandId), reinterpret_cast<LPARAM>(m_hWnd));
    return 0;
  }
  return CBitmapButton::WindowProc(message, wParam, lParam);
}

void CColorButton::FillFace(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

void CColorButton::DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

void CColorButton::DrawBevel(HDC dc, RECT& r, int width) {
  const int n = std::abs(width);
  for (int i = 0; i < n; ++i) {
    COLORREF light, dark;
    if (n == 1) {
      light = RGB(255, 255, 255);
      dark = RGB(128, 128, 128);
    } else {
      // Rings fade inwards: a width of 3 gives light greys 255, 223, 213 and dark greys 127, 85,
      // 63.
      const int l = 192 + 63 / (i + 1), d = 255 / (i + 2);
      light = color_button_impl::PaletteGrey(l);
      dark = color_button_impl::PaletteGrey(d);
    }
    const bool raised = width >= 0;
    const COLORREF topLeft = raised ? light : dark;
    COLORREF bottomRight = raised ? dark : light;
    if (!raised && n > 1 && i == n - 1) bottomRight = RGB(1, 1, 1);
    // LineTo leaves out its end point, so right and bottom can be passed as they are. The bottom
    // and right lines start one pixel in, which leaves the bottom-left and top-right corners in
    // the top-left colour.
    DrawLine(dc, r.left, r.top, r.right, r.top, topLeft);
    DrawLine(dc, r.left, r.top, r.left, r.bottom, topLeft);
    DrawLine(dc, r.left + 1, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
    DrawLine(dc, r.right - 1, r.top + 1, r.right - 1, r.bottom, bottomRight);
    ::InflateRect(&r, -1, -1);
  }
}

void CColorButton::DrawCentredText(HDC dc, const RECT& rect, const char* text, COLORREF colour) {
  const COLORREF previous = ::SetTextColor(dc, colour);
  const int mode = ::SetBkMode(dc, TRANSPARENT);
  // DT_CALCRECT only measures, resizing this copy; a text 60 wide in a rectangle of 100 is then
  // moved right by 20.
  RECT measured = rect;
  ::DrawText(dc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
  RECT at = rect;
  ::OffsetRect(&at, ((rect.right - rect.left) - (measured.right - measured.left)) / 2,
               ((rect.bottom - rect.top) - (measured.bottom - measured.top)) / 2);
  ::DrawText(dc, text, -1, &at, DT_WORDBREAK);
  ::SetBkMode(dc, mode);
  ::SetTextColor(dc, previous);
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!lpDrawItemStruct) return;
  HDC dc = lpDrawItemStruct->hDC;
  const UINT state = lpDrawItemStruct->itemState;
  const RECT rect = lpDrawItemStruct->rcItem;
  RECT focus = rect;
  ::InflateRect(&focus, -4, -4);
  char text[512] = {};
  ::GetWindowText(m_hWnd, text, sizeof text);
  const bool disabled = (state & ODS_DISABLED) != 0, focused = (state & ODS_FOCUS) != 0;

  FillFace(dc, rect, m_crFace);
  RECT bevel = rect;
  DrawBevel(dc, bevel, m_nBevel);
  if (!disabled) DrawCentredText(dc, rect, text, m_crText);
  if (focused) {
    ::DrawFocusRect(dc, &focus);
    if (state & ODS_SELECTED) {
      // Filling the face again wipes the first focus rectangle. DrawFocusRect works by XOR, so
      // without the fill the second call would erase it instead.
      FillFace(dc, rect, m_crFace);
      RECT pressed = rect;
      DrawBevel(dc, pressed, -1);
      RECT moved = rect;
      ::OffsetRect(&moved, 1, 1);
      DrawCentredText(dc, moved, text, m_crText);
      ::DrawFocusRect(dc, &focus);
    }
  } else if (disabled) {
    // Engraved: a white copy one pixel down and right under the grey text.
    RECT moved = rect;
    ::OffsetRect(&moved, 1, 1);
    DrawCentredText(dc, moved, text, RGB(255, 255, 255));
    DrawCentredText(dc, rect, text, RGB(128, 128, 128));
  }
  if (m_bAutoLoad) {
    const std::string name(text);
    // A caption OK asks for the resources OKU, OKD, OKF and OKX. When they load, the button
    // becomes 50 × 50 where it stands.
    if (LoadBitmaps((name + "U").c_str(), (name + "D").c_str(), (name + "F").c_str(), (name + "X").c_str()))
      SetWindowPos(nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOZORDER);
  }
}
