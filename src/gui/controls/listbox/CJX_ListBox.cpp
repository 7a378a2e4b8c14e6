#include "gui/controls/listbox/CJX_ListBox.h"

#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/CommCtrl.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CJX_ListBox, CListBox)

BEGIN_MESSAGE_MAP(CJX_ListBox, CListBox)
ON_CONTROL_REFLECT_EX(LBN_SELCHANGE, OnSelChangeReflect)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kOwnerDrawnStrings = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;

RECT WindowRectInParent(HWND window) {
  RECT r{0, 0, 0, 0};
  if (!window) return r;
  ::GetWindowRect(window, &r);
  if (HWND parent = ::GetParent(window)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

CJX_ListBox::CJX_ListBox()
    : m_crSelectedText(::GetSysColor(COLOR_HIGHLIGHTTEXT)), m_crSelectedBackground(::GetSysColor(COLOR_HIGHLIGHT)) {}

CJX_ListBox::~CJX_ListBox() {
  if (m_hFont) ::DeleteObject(m_hFont);
  if (m_hBackground) ::DeleteObject(m_hBackground);
  delete m_pVScroll;
  delete m_pHScroll;
  if (m_hWnd) DestroyWindow();
}

void CJX_ListBox::PreSubclassWindow() {
  CListBox::PreSubclassWindow();
  ModifyStyle(0, kOwnerDrawnStrings);
}

BOOL CJX_ListBox::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= static_cast<LONG>(kOwnerDrawnStrings);
  return CListBox::PreCreateWindow(cs);
}

BOOL CJX_ListBox::ApplyTemplate(CWnd* pDialog, UINT nID, const CJXListBoxTemplate* pTemplate) {
  if (!pDialog || !pTemplate) return TRUE;
  const CJXListBoxTemplate& t = *pTemplate;
  if (t.dwOptions & JXL_OPT_SUBCLASS) {
    if (!pDialog->GetSafeHwnd() || !::GetDlgItem(pDialog->GetSafeHwnd(), static_cast<int>(nID))) return FALSE;
    if (!SubclassDlgItem(nID, pDialog)) return FALSE;
  }
  if (t.dwOptions & JXL_OPT_CREATE) {
    if (!Create(t.dwStyle, t.rcWindow, pDialog, nID)) return FALSE;
  }
  if (t.dwOptions & JXL_OPT_INIT) SetFlags(t.dwFlags);
  if ((t.dwOptions & JXL_OPT_MOVEWINDOW) && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, t.rcWindow.left, t.rcWindow.top, t.rcWindow.right - t.rcWindow.left,
                   t.rcWindow.bottom - t.rcWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (t.dwOptions & JXL_OPT_SETCOLOR) SetColors(t.crText, t.crBackground, t.crSelectedText, t.crBackgroundSelected);
  if (t.dwOptions & JXL_OPT_SETFONT) SetFont(&t.lfFont);
  if ((t.dwOptions & JXL_OPT_SETITEMHEIGHT) && m_hWnd) SetItemHeight(0, static_cast<UINT>(t.nItemHeight & 0xFFFF));
  if (t.dwOptions & JXL_OPT_HIDE_SCROLLBARS) HideNativeScrollBars();
  if (t.dwOptions & JXL_OPT_JXSCROLLBARS) {
    if ((m_dwFlags & JXL_FLG_JX_VSCROLLBAR) && !CreateCompanionScrollBar(TRUE, t.pVScrollBarTemplate)) return FALSE;
    if ((m_dwFlags & JXL_FLG_JX_HSCROLLBAR) && !CreateCompanionScrollBar(FALSE, t.pHScrollBarTemplate)) return FALSE;
  }
  return TRUE;
}

void CJX_ListBox::SetColors(COLORREF crText, COLORREF crBackground, COLORREF crSelectedText,
                            COLORREF crSelectedBackground) {
  m_crText = crText;
  m_crBackground = crBackground;
  m_crSelectedText = crSelectedText;
  m_crSelectedBackground = crSelectedBackground;
  if (m_hBackground) ::DeleteObject(m_hBackground);
  m_hBackground = nullptr;
}

BOOL CJX_ListBox::SetFont(const LOGFONT* pFont) {
  if (!pFont) return FALSE;
  HFONT font = ::CreateFontIndirect(pFont);
  if (!font) return FALSE;
  if (m_hFont) ::DeleteObject(m_hFont);
  m_hFont = font;
  // The list measures its rows by the font it was given.
  if (m_hWnd) ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  return TRUE;
}

BOOL CJX_ListBox::SetFlags(DWORD dwFlags) {
  m_dwFlags = dwFlags;
  // The non-client area follows the companion bars at once, not only at the
  // next resize.
  if (m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

RECT CJX_ListBox::CompanionRect(bool vertical) const {
  const RECT w = WindowRectInParent(m_hWnd);
  if (vertical) return RECT{w.right, w.top, 2 * w.right + 10 - w.left, w.bottom};
  return RECT{w.left, w.bottom, w.right, w.bottom + 15};
}

BOOL CJX_ListBox::CreateCompanionScrollBar(BOOL bVertical, const CJXScrollBarTemplate* pTemplate) {
  CWnd* parent = m_hWnd ? GetParent() : nullptr;
  if (!parent || !pTemplate) return FALSE;
  const DWORD flag = bVertical ? JXL_FLG_JX_VSCROLLBAR : JXL_FLG_JX_HSCROLLBAR;
  if (!(m_dwFlags & flag)) return TRUE;
  CJXScrollBarTemplate t = *pTemplate;
  t.dwOptions = (t.dwOptions & ~JXSB_OPT_SUBCLASS) | JXSB_OPT_CREATE;
  t.rcWindow = CompanionRect(bVertical != FALSE);
  CJX_ScrollBar*& bar = bVertical ? m_pVScroll : m_pHScroll;
  delete bar;
  bar = new CJX_ScrollBar();
  const BOOL made = bar->ApplyTemplate(parent, static_cast<UINT>(FindFreeControlId(parent)), &t) == 1;
  if (made) bar->SetOwner(this);
  return made;
}

int CJX_ListBox::GetMaxTextWidth() {
  if (!m_hWnd) return 0;
  const int count = GetCount();
  if (count <= 0) return 0;
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return 0;
  HGDIOBJ old = m_hFont ? ::SelectObject(dc, m_hFont) : nullptr;
  int widest = 0;
  for (int i = 0; i < count; ++i) {
    CString text;
    GetText(i, text);
    SIZE size{0, 0};
    ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
    widest = std::max<int>(widest, size.cx);
  }
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return widest;
}

SCROLLINFO CJX_ListBox::VerticalScrollInfo() {
  SCROLLINFO si{sizeof si, SIF_ALL, 0, -1, 1, 0, 0};
  if (!m_hWnd) return si;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const int count = GetCount();
  const int top = GetTopIndex();
  const int height = count > 0 ? GetItemHeight(top) : 0;
  si.nMax = count - 1;
  si.nPos = top;
  if (count > 0 && height > 0) si.nPage = static_cast<UINT>(std::max<LONG>(0, client.bottom / height));
  return si;
}

SCROLLINFO CJX_ListBox::HorizontalScrollInfo(int extent) {
  SCROLLINFO si{sizeof si, SIF_ALL, 0, extent, 0, 0, 0};
  if (!m_hWnd) return si;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  si.nPage = static_cast<UINT>(std::max<LONG>(0, client.right));
  si.nPos = m_pHScroll && m_pHScroll->GetSafeHwnd() ? m_pHScroll->GetScrollPos() : 0;
  return si;
}

void CJX_ListBox::UpdateScrollBars() {
  if (!m_hWnd) return;
  if ((m_dwFlags & JXL_FLG_JX_VSCROLLBAR) && m_pVScroll && m_pVScroll->GetSafeHwnd()) {
    SCROLLINFO si = VerticalScrollInfo();
    m_pVScroll->SetScrollInfo(&si, TRUE);
  }
  if (m_dwFlags & JXL_FLG_JX_HSCROLLBAR) {
    const int extent = GetMaxTextWidth();
    SetHorizontalExtent(extent);
    if (m_pHScroll && m_pHScroll->GetSafeHwnd()) {
      SCROLLINFO si = HorizontalScrollInfo(extent);
      m_pHScroll->SetScrollInfo(&si, TRUE);
    }
  }
}

BOOL CJX_ListBox::HideNativeScrollBars() {
  if (!m_hWnd) return FALSE;
  ::InitializeFlatSB(m_hWnd);
  if (m_dwFlags & JXL_FLG_JX_VSCROLLBAR) ::FlatSB_EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
  if (m_dwFlags & JXL_FLG_JX_HSCROLLBAR) ::FlatSB_EnableScrollBar(m_hWnd, SB_HORZ, ESB_DISABLE_BOTH);
  return TRUE;
}

void CJX_ListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!lpDrawItemStruct || !m_hWnd) return;
  DRAWITEMSTRUCT& dis = *lpDrawItemStruct;
  if (static_cast<int>(dis.itemID) < 0) return;
  // Item texts are cut at the longest text the list draws.
  char text[kMaxItemText + 1] = {};
  const int length = GetTextLen(static_cast<int>(dis.itemID));
  if (length >= 0) {
    CString whole;
    GetText(static_cast<int>(dis.itemID), whole);
    std::strncpy(text, whole, kMaxItemText);
  }
  const bool selected = (dis.itemState & ODS_SELECTED) != 0;
  HDC dc = dis.hDC;
  const COLORREF back = selected ? m_crSelectedBackground : m_crBackground;
  HBRUSH brush = ::CreateSolidBrush(back);
  ::FillRect(dc, &dis.rcItem, brush);
  ::DeleteObject(brush);
  const COLORREF oldText = ::SetTextColor(dc, selected ? m_crSelectedText : m_crText);
  const COLORREF oldBack = ::SetBkColor(dc, back);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = m_hFont ? ::SelectObject(dc, m_hFont) : nullptr;
  RECT r = dis.rcItem;
  ::DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (oldFont) ::SelectObject(dc, oldFont);
  ::SetBkMode(dc, oldMode);
  ::SetBkColor(dc, oldBack);
  ::SetTextColor(dc, oldText);
}

void CJX_ListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CJX_ListBox::OnSelChangeReflect() {
  UpdateScrollBars();
  // With the flag the list keeps the notification to itself.
  return (m_dwFlags & JXL_FLG_REFLECT_TO_PARENT) ? TRUE : FALSE;
}

HBRUSH CJX_ListBox::CtlColor(CDC* pDC, UINT) {
  if (!m_hBackground) m_hBackground = ::CreateSolidBrush(m_crBackground);
  if (pDC) {
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBackground);
  }
  return m_hBackground;
}

LRESULT CJX_ListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      HBRUSH brush = ::CreateSolidBrush(m_crBackground);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      ::DeleteObject(brush);
      UpdateScrollBars();
      return TRUE;
    }
    case WM_SIZE:
      for (bool vertical : {true, false}) {
        CJX_ScrollBar* bar = vertical ? m_pVScroll : m_pHScroll;
        if (!bar || !bar->GetSafeHwnd()) continue;
        const RECT r = CompanionRect(vertical);
        ::SetWindowPos(bar->GetSafeHwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
      }
      UpdateScrollBars();
      break;
    case WM_NCCALCSIZE:
      // No frame and no native bars take room beside companion bars.
      if (m_dwFlags & (JXL_FLG_JX_VSCROLLBAR | JXL_FLG_JX_HSCROLLBAR)) return 0;
      break;
    default:
      break;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}
