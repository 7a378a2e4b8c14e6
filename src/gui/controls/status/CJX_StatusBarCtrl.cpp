/*
 * Adds a flat look to the platform status bar while kSkinned is set, and leaves the drawing to the
 * platform otherwise. Erasing fills the ground, then DrawItem paints each owner-drawn pane from
 * the colour table and the text list. Changing options or texts repaints an existing window, while
 * a new colour shows only at the next paint.
 */
#include "gui/controls/status/CJX_StatusBarCtrl.h"

#include "platform/mfc/Dc.h"

IMPLEMENT_DYNAMIC(CJX_StatusBarCtrl, CStatusBarCtrl)

BEGIN_MESSAGE_MAP(CJX_StatusBarCtrl, CStatusBarCtrl)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

}  // namespace

CJX_StatusBarCtrl::CJX_StatusBarCtrl() = default;

// The window is destroyed here, while this class's overrides still apply; a pane drawn during that
// finds the text list empty and returns. m_Panes does not own its pointers.
CJX_StatusBarCtrl::~CJX_StatusBarCtrl() {
  m_PaneTexts.clear();
  m_Panes.clear();
  if (m_hWnd) DestroyWindow();
}

COLORREF CJX_StatusBarCtrl::GetColor(int slot) const {
  if (slot < 0 || slot >= kColorSlots) return static_cast<COLORREF>(-1);
  return m_Colors[slot];
}

void CJX_StatusBarCtrl::SetColor(int slot, COLORREF colour) {
  if (slot >= 0 && slot < kColorSlots) m_Colors[slot] = colour;
}

void CJX_StatusBarCtrl::SetOptions(DWORD dwOptions) {
  m_dwOptions = dwOptions;
  if (m_hWnd) Invalidate(TRUE);
}

// Indexes stop at 255 because a status bar holds at most 256 parts. Skipped panes get empty texts:
// setting pane 3 in a list of one makes four entries.
void CJX_StatusBarCtrl::SetPaneText(int pane, const char* text) {
  if (pane < 0 || pane > 255) return;
  if (static_cast<size_t>(pane) >= m_PaneTexts.size()) m_PaneTexts.resize(static_cast<size_t>(pane) + 1);
  m_PaneTexts[static_cast<size_t>(pane)] = text ? text : "";
  if (m_hWnd) Invalidate(TRUE);
}

BOOL CJX_StatusBarCtrl::OnEraseBkgnd(CDC* pDC) {
  // The platform erases first, so that the skin's ground covers its result.
  const BOOL result = static_cast<BOOL>(Default());
  if ((m_dwOptions & kSkinned) && pDC) {
    RECT r;
    GetWindowRect(&r);
    ::OffsetRect(&r, -r.left, -r.top);
    Fill(pDC->GetSafeHdc(), r, m_Colors[kBackground]);
  }
  return result;
}

void CJX_StatusBarCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!(m_dwOptions & kSkinned)) {
    CStatusBarCtrl::DrawItem(lpDrawItemStruct);
    return;
  }
  if (!lpDrawItemStruct) return;
  const int pane = static_cast<int>(lpDrawItemStruct->itemID);
  if (pane < 0 || pane >= static_cast<int>(m_PaneTexts.size())) return;
  HDC dc = lpDrawItemStruct->hDC;
  RECT r = lpDrawItemStruct->rcItem;
  // Each fill leaves a one pixel line of the one before, as FillRect excludes the right and bottom
  // edges. For 0,0,100,20 the later fills cover 0,0,99,19, then 1,1,99,19, and the face 1,1,98,18.
  Fill(dc, r, m_Colors[kOuterBottomRight]);
  r.right -= 1;
  r.bottom -= 1;
  Fill(dc, r, m_Colors[kOuterTopLeft]);
  r.left += 1;
  r.top += 1;
  Fill(dc, r, m_Colors[kInnerBevel]);
  r.right -= 1;
  r.bottom -= 1;
  Fill(dc, r, m_Colors[kFace]);

  // The insets count from the full item, not from the shrunken face.
  RECT text = lpDrawItemStruct->rcItem;
  text.left += m_rcTextInsets.left;
  text.top += m_rcTextInsets.top;
  text.right -= m_rcTextInsets.right;
  text.bottom -= m_rcTextInsets.bottom;
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = ::SetTextColor(dc, m_Colors[kText]);
  HFONT font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
  const std::string& s = m_PaneTexts[static_cast<size_t>(pane)];
  ::DrawText(dc, s.c_str(), static_cast<int>(s.size()), &text, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  if (oldFont) ::SelectObject(dc, oldFont);
  ::SetTextColor(dc, oldColor);
  ::SetBkMode(dc, oldMode);
}
