/*
 * Paints a button by copying one of four bitmaps into the item's rectangle, with the up bitmap as
 * the fallback for a state that has none. LoadBitmaps empties the four and fails, after which
 * SizeToContent and DrawItem do nothing until a bitmap is attached.
 */
#include "platform/mfc/BitmapButton.h"

#include "platform/mfc/Dc.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

BOOL CBitmapButton::LoadBitmaps(LPCTSTR, LPCTSTR, LPCTSTR, LPCTSTR) {
  // The program carries no bitmap resources (its pictures are files of the
  // skin folder), so a named bitmap is always missing.
  m_bitmap.DeleteObject();
  m_bitmapSel.DeleteObject();
  m_bitmapFocus.DeleteObject();
  m_bitmapDisabled.DeleteObject();
  return FALSE;
}

void CBitmapButton::SizeToContent() {
  BITMAP info{};
  if (!m_bitmap.GetSafeHandle() || !m_bitmap.GetBitmap(&info) || !m_hWnd) return;
  SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!lpDrawItemStruct) return;
  CBitmap* picture = &m_bitmap;
  const UINT state = lpDrawItemStruct->itemState;
  // Pressed wins over focused, and focused over disabled, when several state bits are set.
  if ((state & ODS_SELECTED) && m_bitmapSel.GetSafeHandle())
    picture = &m_bitmapSel;
  else if ((state & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle())
    picture = &m_bitmapFocus;
  else if ((state & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle())
    picture = &m_bitmapDisabled;
  if (!picture->GetSafeHandle()) return;
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(picture);
  const RECT& r = lpDrawItemStruct->rcItem;
  dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
  // The picture must leave the memory context before that context is destroyed.
  memory.SelectObject(old);
}
