/*
 * Lets skinned buttons stand in for the platform's tabs. In button mode InsertTab makes a record
 * with a windowless button for each tab, and SetupTabButton later gives that button its window as
 * a sibling of this control. Button clicks come back as listener events, which select the tab,
 * notify the parent and update the check marks. With kRowLayout each paint also lines the buttons
 * up and lets listeners paint the page.
 */
#include "gui/controls/tab/CJX_TabCtrl.h"

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/mfc/Dc.h"

#include <algorithm>
#include <cstddef>

IMPLEMENT_DYNAMIC(CJX_TabCtrl, CTabCtrl)

namespace {

// Without a parent the rectangle stays in screen coordinates; without a window it is empty.
RECT WindowRectInParent(HWND window) {
  RECT r{0, 0, 0, 0};
  if (!window) return r;
  ::GetWindowRect(window, &r);
  if (HWND parent = ::GetParent(window)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

CJX_TabCtrl::CJX_TabCtrl() = default;

// m_hHeaderRegion is this object's own region, not the one the window was given, so it is deleted
// here.
CJX_TabCtrl::~CJX_TabCtrl() {
  DeleteTabButtons();
  if (m_hHeaderRegion) ::DeleteObject(m_hHeaderRegion);
  if (m_hWnd) DestroyWindow();
}

// The position is clamped to the list: index 10 with three records appends at 3. The list owns
// both record and button until DeleteTabButtons.
LONG CJX_TabCtrl::InsertTab(int nIndex, LPCTSTR lpszText) {
  const LONG result = CTabCtrl::InsertItem(nIndex, lpszText);
  if (ButtonMode() && nIndex >= 0) {
    auto* record = new tagSJXTCButton;
    record->strText = lpszText ? lpszText : "";
    record->pButton = new CJX_UniButton();
    record->pButton->AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
    const size_t at = std::min(static_cast<size_t>(nIndex), m_TabButtons.size());
    m_TabButtons.insert(m_TabButtons.begin() + static_cast<std::ptrdiff_t>(at), record);
  }
  return result;
}

// Set up tab 0 first: the height of the header strip is taken from its button, and the strip is
// cut only once.
BOOL CJX_TabCtrl::SetupTabButton(int nIndex, UINT nID, const CJXUniButtonTemplate* pTemplate) {
  CJX_UniButton* button = GetTabButton(nIndex);
  CWnd* parent = m_hWnd ? GetParent() : nullptr;
  if (!ButtonMode() || !button || !parent || !pTemplate) return FALSE;
  // Works on a copy, so that the caller's template keeps its options.
  CJXUniButtonTemplate t = *pTemplate;
  t.dwOptions |= 0x1;
  button->ApplyControlTemplate(parent, nID, &t);
  if (m_dwOptions & kButtonText) button->SetText(m_TabButtons[static_cast<size_t>(nIndex)]->strText.c_str());
  if (m_hHeaderRegion) return TRUE;
  // The header strip is cut away once: the buttons stand in for it.
  RECT client, first;
  ::GetClientRect(m_hWnd, &client);
  GetItemRect(0, &first);
  // Only the height of the rectangle is used, so its parent coordinates do not matter here. A 300
  // by 200 client with a 24 pixel button keeps 0,24,300,200.
  client.top += first.bottom - first.top;
  m_hHeaderRegion = ::CreateRectRgnIndirect(&client);
  // SetWindowRgn takes ownership of the region it gets, so the window receives a copy; the kept
  // one also marks the cut as done.
  HRGN copy = ::CreateRectRgnIndirect(&client);
  return ::SetWindowRgn(m_hWnd, copy, TRUE) != 0;
}

CJX_UniButton* CJX_TabCtrl::GetTabButton(int nIndex) const {
  if (!ButtonMode() || nIndex < 0 || nIndex >= static_cast<int>(m_TabButtons.size())) return nullptr;
  return m_TabButtons[static_cast<size_t>(nIndex)]->pButton;
}

int CJX_TabCtrl::FindTabByButton(const CJX_UniButton* pButton) const {
  if (!ButtonMode() || !pButton) return -1;
  for (size_t i = 0; i < m_TabButtons.size(); ++i)
    if (m_TabButtons[i]->pButton == pButton) return static_cast<int>(i);
  return -1;
}

// In button mode the rectangle is that of the button in parent coordinates, or zeros without a
// button window; the return value is still the platform's.
BOOL CJX_TabCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
  const BOOL result = CTabCtrl::GetItemRect(nIndex, lpRect);
  if (ButtonMode() && lpRect) {
    CJX_UniButton* button = GetTabButton(nIndex);
    *lpRect = button && button->GetSafeHwnd() ? WindowRectInParent(button->GetSafeHwnd()) : RECT{0, 0, 0, 0};
  }
  return result;
}

// Unchecks every other button, but with bCheck FALSE leaves the button at nIndex as it is. An
// index outside the list, such as -1 for no selection, changes nothing.
void CJX_TabCtrl::CheckTabButtons(int nIndex, BOOL bCheck) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_TabButtons.size())) return;
  for (size_t i = 0; i < m_TabButtons.size(); ++i) {
    CJX_UniButton* button = m_TabButtons[i]->pButton;
    if (!button || !button->GetSafeHwnd()) continue;
    if (static_cast<int>(i) != nIndex)
      button->SetCheck(false, true);
    else if (bCheck)
      button->SetCheck(true, true);
  }
}

void CJX_TabCtrl::DeleteTabButtons() {
  for (size_t i = m_TabButtons.size(); i-- > 0;) {
    delete m_TabButtons[i]->pButton;
    delete m_TabButtons[i];
  }
  m_TabButtons.clear();
}

void CJX_TabCtrl::NotifyParent(UINT nCode) {
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  if (!parent) return;
  NMHDR hdr{};
  hdr.hwndFrom = m_hWnd;
  hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  hdr.code = nCode;
  ::SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

// The cast pointer is only compared with the listed buttons, so an unknown source gives -1.
int CJX_TabCtrl::TabOfSender(CJX_Sender* sender) const {
  if (!sender) return -1;
  return FindTabByButton(static_cast<const CJX_UniButton*>(sender->GetSource()));
}

void CJX_TabCtrl::OnButtonDown(CJX_Sender* sender, UINT, CPoint) {
  if (!ButtonMode()) return;
  const int index = TabOfSender(sender);
  if (index < 0) return;
  // SetCurSel sends no TCN_SELCHANGE itself, so it is sent by hand, after the selection has moved
  // and the parent can read the new tab.
  SetCurSel(index);
  NotifyParent(TCN_SELCHANGE);
  CheckTabButtons(index, FALSE);
}

void CJX_TabCtrl::OnButtonUp(CJX_Sender* sender, UINT, CPoint) {
  if (!ButtonMode()) return;
  const int index = TabOfSender(sender);
  if (index >= 0) CheckTabButtons(index, TRUE);
}

// Puts the first button at the control's left edge and each later one at the right edge of the
// last visible one. Hidden buttons take no room: with left edge 10 and widths 60, 50 (hidden) and
// 70, the third starts at 70.
void CJX_TabCtrl::LayOutRow() {
  HWND previous = nullptr;
  const RECT me = WindowRectInParent(m_hWnd);
  for (tagSJXTCButton* record : m_TabButtons) {
    HWND button = record->pButton ? record->pButton->GetSafeHwnd() : nullptr;
    if (!button) continue;
    const RECT r = WindowRectInParent(button);
    if (!previous) {
      ::SetWindowPos(button, nullptr, me.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      const RECT p = WindowRectInParent(previous);
      ::SetWindowPos(button, nullptr, p.right, p.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (::IsWindowVisible(button)) previous = button;
  }
}

LRESULT CJX_TabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      if (m_dwOptions & kRowLayout) {
        // The platform's paint first, so that the page painted after it is
        // what the window shows last.
        const LRESULT painted = CTabCtrl::WindowProc(message, wParam, lParam);
        LayOutRow();
        // Repeated at each paint, so a selection changed by code also shows on the buttons.
        CheckTabButtons(GetCurSel(), TRUE);
        RECT page, first;
        ::GetClientRect(m_hWnd, &page);
        GetItemRect(0, &first);
        page.top += first.bottom - first.top;
        HDC dc = ::GetDC(m_hWnd);
        CDC cdc;
        cdc.Attach(dc);
        CJX_Sender self(this, GetDlgCtrlID());
        FirePaintPage(&self, &cdc, page);
        // Detached before the release, or the CDC's destructor would delete a DC that came from
        // GetDC.
        cdc.Detach();
        ::ReleaseDC(m_hWnd, dc);
        return painted;
      }
      break;
    case WM_ERASEBKGND:
      // The listeners paint the page; erasing would wipe it.
      if (m_dwOptions & kRowLayout) return TRUE;
      break;
    case WM_LBUTTONDOWN:
      // The platform's own tabs cannot be clicked while buttons stand in.
      if (ButtonMode()) return 0;
      break;
    default:
      break;
  }
  return CTabCtrl::WindowProc(message, wParam, lParam);
}
