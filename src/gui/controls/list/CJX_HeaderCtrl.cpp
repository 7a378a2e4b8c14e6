/*
 * Draws the skinned column header into a drawing layer instead of its own window.
 * SetSkinBackground has to succeed before SetDrawLayer is accepted; until both are done, WM_PAINT
 * goes to the stock header control. During a paint, BeginPaint sends the pending erase, so
 * EraseIntoLayer lays the background before PaintIntoLayer adds separators and texts.
 * PaintIntoLayer also measures the total column width, which the list reads when it scrolls
 * sideways.
 */
#include "gui/controls/list/CJX_HeaderCtrl.h"

#include "gui/dialogs/layers/CJXDCLayer.h"

#include <cstring>

CJX_HeaderCtrl::CJX_HeaderCtrl() = default;
CJX_HeaderCtrl::~CJX_HeaderCtrl() = default;

// The picture is stretched to the client size of this moment. On failure m_bSkinned keeps its
// earlier value.
bool CJX_HeaderCtrl::SetSkinBackground(const CJX_DIB* pSource, const RECT* pPlacement, const RECT* pMargins) {
  if (!pSource || !pPlacement || !pMargins || !m_hWnd) return false;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  if (!m_Background.StretchWithBorders(pSource, pPlacement, pMargins->left, pMargins->top, pMargins->right,
                                       pMargins->bottom, client.right, client.bottom, 1, nullptr, 1))
    return false;
  m_bSkinned = true;
  return true;
}

bool CJX_HeaderCtrl::SetDrawLayer(CJXDCLayer* pLayer) {
  if (!m_bSkinned) return false;
  m_pLayer = pLayer;
  return true;
}

void CJX_HeaderCtrl::SetScrollOffset(int x) {
  m_nScrollOffset = x;
  if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CJX_HeaderCtrl::SetTextOffset(const POINT* pOffset) {
  if (pOffset) m_ptTextOffset = *pOffset;
}

bool CJX_HeaderCtrl::CanDraw() const { return m_bSkinned && m_pLayer && m_pLayer->GetDC() && m_pLayer->GetBitmap(); }

LRESULT CJX_HeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && CanDraw()) {
    // Validates the paint; a pending erase puts the background in first.
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    PaintIntoLayer();
    ::EndPaint(m_hWnd, &ps);
    return 0;
  }
  if (message == WM_ERASEBKGND) {
    if (!m_bSkinned) return FALSE;
    EraseIntoLayer();
    return TRUE;
  }
  return CHeaderCtrl::WindowProc(message, wParam, lParam);
}

void CJX_HeaderCtrl::EraseIntoLayer() {
  if (!m_pLayer || !m_pLayer->GetDC()) return;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // Bottom-up pictures count rows from the bottom: with a picture 30 high and a client 24 high,
  // the section starts at row 6 and shows the top 24 lines.
  m_Background.DrawSection(CDC::FromHandle(m_pLayer->GetDC()), 0, 0, client.right, client.bottom, 0,
                           m_Background.IsBottomUp() ? m_Background.GetHeight() - client.bottom : 0);
}

void CJX_HeaderCtrl::PaintIntoLayer() {
  HDC dc = m_pLayer->GetDC();
  const int count = GetItemCount();
  int total = 0;
  HBRUSH brush = ::CreateSolidBrush(m_crColor);
  LOGFONT lf{};
  std::strcpy(lf.lfFaceName, "Arial");
  lf.lfHeight = kFontHeight;
  lf.lfWeight = kFontWeight;
  HFONT font = ::CreateFontIndirect(&lf);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  int oldMode = ::SetBkMode(dc, TRANSPARENT);
  COLORREF oldColour = ::SetTextColor(dc, m_crColor);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_ORDER;
    item.pszText = text;
    // One less than the buffer, so the last byte stays zero.
    item.cchTextMax = 255;
    GetItem(i, &item);
    RECT r{};
    GetItemRect(i, &r);
    total += r.right - r.left;
    // The separator stands at a column's left edge, so the column with order 0 gets none; the
    // column with the last index also gets one at its right edge.
    if (item.iOrder != 0) {
      RECT sep{r.left + m_nScrollOffset, r.top + kSeparatorTopGap, r.left + m_nScrollOffset + kSeparatorWidth,
               r.bottom};
      ::FillRect(dc, &sep, brush);
      if (i == count - 1) {
        RECT end{r.right + m_nScrollOffset, r.top + kSeparatorTopGap, r.right + m_nScrollOffset + kSeparatorWidth,
                 r.bottom};
        ::FillRect(dc, &end, brush);
      }
    }
    RECT t = r;
    ::OffsetRect(&t, m_nScrollOffset + m_ptTextOffset.x, m_ptTextOffset.y);
    ::DrawText(dc, text, -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  ::SetTextColor(dc, oldColour);
  ::SetBkMode(dc, oldMode);
  ::SelectObject(dc, oldFont);
  ::DeleteObject(font);
  ::DeleteObject(brush);
  // Measured during a paint, so it is 0 until the first one.
  m_nTotalWidth = total;
}
