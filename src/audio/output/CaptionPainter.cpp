/*
 * Routes a hooked window's title bar messages so that text, activation and non-client paint
 * changes end in PaintCaption, which copies the bitmap of the current state to the window. The
 * default handling runs first, with the caption cut out of its region or the window marked
 * invisible, so that it doesn't draw over the result. A cached size of 0 marks both bitmaps stale
 * until the next paint. Install has to come first, since it sets the message that requests the
 * drawing.
 */
#include "audio/output/CaptionPainter.h"

#include "platform/mfc/Wnd.h"

IMPLEMENT_DYNAMIC(CCaptionPainter, CSubclassWnd)

CCaptionPainter::~CCaptionPainter() {
  for (CBitmap& b : m_Bitmaps) b.DeleteObject();
}

void CCaptionPainter::Install(HWND window, UINT paintMessage) {
  m_nPaintMessage = paintMessage;
  HookWindow(window);
}

LRESULT CCaptionPainter::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      OnSetText();
      return 0;
    case WM_SYSCOLORCHANGE:
    case WM_WININICHANGE:
      // PaintCaption returns early for an empty caption, so 0 never matches a size it paints and
      // the next paint drops both bitmaps.
      m_nCachedWidth = m_nCachedHeight = 0;
      ::SendMessage(m_hWnd, m_nPaintMessage, 0, 0);
      return 0;
    case WM_NCPAINT:
      OnNcPaint(reinterpret_cast<HRGN>(wParam));
      return 0;
    case WM_NCACTIVATE:
      return OnNcActivate(static_cast<BOOL>(wParam));
    default:
      return CSubclassWnd::HandleMessage(message, wParam, lParam);
  }
}

void CCaptionPainter::OnNcPaint(HRGN region) {
  RECT caption{}, window{};
  GetCaptionRect(&caption);
  ::GetWindowRect(m_hWnd, &window);
  // The caption is relative to the window, while the update region is in screen coordinates.
  OffsetRect(&caption, window.left, window.top);
  // A wParam of 1 stands for the whole window rather than a region handle; 0 is treated alike.
  const bool whole = reinterpret_cast<uintptr_t>(region) <= 1;
  if (!whole && !RectInRegion(region, &caption)) {
    PassOn();
    return;
  }
  HRGN captionRegion = CreateRectRgnIndirect(&caption);
  HRGN rest = whole ? CreateRectRgnIndirect(&window) : CreateRectRgn(0, 0, 0, 0);
  CombineRgn(rest, whole ? rest : region, captionRegion, RGN_DIFF);
  MSG* current = GetCurrentMessage();
  const WPARAM saved = current ? current->wParam : 0;
  // PassOn takes no region, so the reduced one travels in the current message. The old value
  // returns before `rest` is deleted.
  if (current) current->wParam = reinterpret_cast<WPARAM>(rest);
  PassOn();
  if (current) current->wParam = saved;
  DeleteObject(captionRegion);
  DeleteObject(rest);
  PaintCaption();
}

LRESULT CCaptionPainter::DefaultHidden() {
  const LONG_PTR style = GetWindowLongPtr(m_hWnd, GWL_STYLE);
  const bool visible = (style & WS_VISIBLE) != 0;
  if (visible) SetWindowLongPtr(m_hWnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_VISIBLE));
  const LRESULT result = PassOn();
  // The style is read again so that other bits changed during the default handling survive.
  if (visible) SetWindowLongPtr(m_hWnd, GWL_STYLE, GetWindowLongPtr(m_hWnd, GWL_STYLE) | WS_VISIBLE);
  return result;
}

BOOL CCaptionPainter::OnNcActivate(BOOL active) {
  int32_t state = 0;
  // A disabled window shows inactive even while m_bStayActive is set.
  if (::IsWindowEnabled(m_hWnd)) state = m_bStayActive ? 1 : (active ? 1 : 0);
  if (state == m_nState) return TRUE;
  HWND top = GetAncestor(m_hWnd, GA_ROOT);
  if (top && top != m_hWnd) {
    ::SendMessage(top, WM_NCACTIVATE, static_cast<WPARAM>(state), 0);
    ::SendMessage(top, WM_NCPAINT, 1, 0);
  }
  MSG* current = GetCurrentMessage();
  const WPARAM saved = current ? current->wParam : 0;
  if (current) current->wParam = static_cast<WPARAM>(state);
  DefaultHidden();
  if (current) current->wParam = saved;
  // Must precede the repaint, because PaintCaption picks the bitmap by m_nState.
  m_nState = state;
  ::SendMessage(m_hWnd, WM_NCPAINT, 1, 0);
  return TRUE;
}

void CCaptionPainter::OnSetText() {
  DefaultHidden();
  ::SendMessage(m_hWnd, WM_NCPAINT, 1, 0);
  m_nCachedWidth = m_nCachedHeight = 0;
  PaintCaption();
}

void CCaptionPainter::PaintCaption() {
  RECT caption{};
  GetCaptionRect(&caption);
  const int32_t width = caption.right - caption.left, height = caption.bottom - caption.top;
  if (width <= 0 || height <= 0) return;
  CWindowDC dc(CWnd::FromHandle(m_hWnd));
  CDC memory;
  if (!memory.CreateCompatibleDC(&dc)) return;
  if (width != m_nCachedWidth || height != m_nCachedHeight) {
    for (CBitmap& b : m_Bitmaps) b.DeleteObject();
    m_nCachedWidth = width;
    m_nCachedHeight = height;
  }
  CBitmap& bitmap = m_Bitmaps[m_nState ? 1 : 0];
  bool draw = false;
  // Each state's bitmap is made at its first paint after a reset, so a switch back to a state
  // already drawn only copies.
  if (!bitmap.m_hObject) {
    if (!bitmap.CreateCompatibleBitmap(&dc, width, height)) return;
    draw = true;
  }
  CBitmap* old = memory.SelectObject(&bitmap);
  if (draw) {
    CaptionPaintRequest request{width, height, &memory};
    ::SendMessage(m_hWnd, m_nPaintMessage, static_cast<WPARAM>(m_nState), reinterpret_cast<LPARAM>(&request));
  }
  BitBlt(dc.m_hDC, caption.left, caption.top, width, height, memory.m_hDC, 0, 0, SRCCOPY);
  // Deselected first, since a bitmap still selected into a DC can't be deleted later.
  memory.SelectObject(old);
  memory.DeleteDC();
}
