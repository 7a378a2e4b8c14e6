/*
 * Drives the button row from three inputs: messages through FilterMessage, ticks through
 * TrackNavigation, and the frame's reports of selections and menu loop ends. MoveTo shifts the
 * highlight when there is one; otherwise it stores the target as pending and ends the current menu
 * or command. OpenButtonMenu(0) then releases the current button and opens the pending one.
 * m_nCurrent is the button in use and m_nPending the next; both are positions in m_Buttons, or -1
 * for none. Until SetMainFrame has given a frame, no button window is found and no menu opens.
 */
#include "gui/legacy/menu/MainMenuButtonList.h"

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "platform/ui/Menus.h"
#include "platform/win/Time.h"

namespace {

// Milliseconds that must pass after an arrow key is first seen down, or after the last keyboard
// selection, before it moves to another button.
constexpr DWORD kArrowDelay = 500;

bool Down(int vk) { return (::GetAsyncKeyState(vk) & 0x8000) != 0; }

}  // namespace

HWND FindDescendantWindow(HWND parent, int id) {
  // Depth first: a child is tested before its own descendants, and those before its next sibling,
  // so with duplicate ids the first in that order wins.
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND deeper = FindDescendantWindow(child, id)) return deeper;
  }
  return nullptr;
}

// A null window fails both casts and nothing happens, so callers pass the result of
// GetVisibleButton on without a test.
void SetSkinButtonHighlight(CWnd* window, BOOL on) {
  if (auto* button = dynamic_cast<VQ_UniButton*>(window)) button->SetHighlight(on);
  else if (auto* skinned = dynamic_cast<CJX_UniButton*>(window)) skinned->SetHighlight(on);
}

void CheckSkinButton(CWnd* window, BOOL on) {
  if (auto* button = dynamic_cast<VQ_UniButton*>(window)) {
    if (on) button->SetChecked();
    else button->SetUnchecked();
  } else if (auto* skinned = dynamic_cast<CJX_UniButton*>(window)) {
    skinned->SetCheck(on != FALSE, true);
  }
}

void MainMenuButtonList::AddButton(int ctrlId, int index, int opensMenu) {
  auto b = std::make_unique<tagSJXMainMenuButton>();
  // The other methods address a button by its position in m_Buttons, the order of adding; nIndex
  // is stored and not consulted for that.
  b->nCtrlId = ctrlId;
  b->nIndex = index;
  b->bOpensMenu = opensMenu;
  m_Buttons.push_back(std::move(b));
}

int MainMenuButtonList::IndexOfButton(UINT ctrlId) const {
  for (size_t i = 0; i < m_Buttons.size(); ++i)
    if (static_cast<UINT>(m_Buttons[i]->nCtrlId) == ctrlId) return static_cast<int>(i);
  return -1;
}

bool MainMenuButtonList::RunsCommand(int index) const {
  return index >= 0 && index < GetCount() && !m_Buttons[static_cast<size_t>(index)]->bOpensMenu;
}

CWnd* MainMenuButtonList::GetVisibleButton(int index) const {
  if (!m_hFrame || index < 0 || index >= GetCount()) return nullptr;
  HWND h = FindDescendantWindow(m_hFrame, m_Buttons[static_cast<size_t>(index)]->nCtrlId);
  if (!h || !::IsWindowVisible(h)) return nullptr;
  return CWnd::FromHandle(h);
}

int MainMenuButtonList::NextVisibleButton(int index, bool forward) const {
  int n = GetCount();
  for (int k = 1; k <= n; ++k) {
    // The added n keeps the remainder from going negative: with 5 buttons, one step back from 0 is
    // (-1 % 5 + 5) % 5 = 4. As k runs up to n, a sole visible button finds itself; an empty list
    // skips the loop and so the division by zero.
    int i = ((index + (forward ? k : -k)) % n + n) % n;
    if (GetVisibleButton(i)) return i;
  }
  return -1;
}

void MainMenuButtonList::OpenButtonMenu(UINT ctrlId) {
  if (!m_hFrame) return;
  // Must come before m_nCurrent changes, since that still names the button whose pressed look is
  // released.
  if (RunsCommand(m_nCurrent)) CheckSkinButton(GetVisibleButton(m_nCurrent), FALSE);
  // Zero or an unknown id leaves no button current. The other methods here pass zero to end the
  // current button and go on to a pending one.
  m_nCurrent = ctrlId ? IndexOfButton(ctrlId) : -1;
  m_hOpenPopup = nullptr;
  m_nSelectFlags = 0;
  m_bTopLevel = true;
  ::GetAsyncKeyState(VK_LEFT);
  ::GetAsyncKeyState(VK_RIGHT);
  if (m_nPending >= 0) {
    m_nCurrent = m_nPending;
    // Cleared before the callback runs, so that a call back into this method from there does not
    // open the same button again.
    m_nPending = -1;
    if (m_OpenMenu) m_OpenMenu(static_cast<UINT>(m_Buttons[static_cast<size_t>(m_nCurrent)]->nCtrlId));
    if (RunsCommand(m_nCurrent)) CheckSkinButton(GetVisibleButton(m_nCurrent), TRUE);
  }
}

void MainMenuButtonList::OnMenuSelect(UINT /*item*/, UINT flags, HMENU menu) {
  if (m_nCurrent < 0) return;
  m_nSelectFlags = flags;
  m_bTopLevel = menu == m_hOpenPopup;
  if (!(flags & 0x8000)) {  // not chosen with the mouse
    // A keyboard selection restarts the delay, so an arrow key that has just moved within the menu
    // does not switch buttons at once.
    m_dwArrowTime = (m_Clock ? m_Clock() : timeGetTime());
    m_nArrowState = 1;
  }
}

void MainMenuButtonList::SetHighlight(int index) {
  // -1 clears the highlight; any other position outside the list is ignored and leaves it as it
  // was.
  if (index != -1 && (index < 0 || index >= GetCount())) return;
  for (size_t i = 0; i < m_Buttons.size(); ++i)
    if (m_Buttons[i]->bHighlighted) {
      m_Buttons[i]->bHighlighted = 0;
      SetSkinButtonHighlight(GetVisibleButton(static_cast<int>(i)), FALSE);
    }
  // Clearing leaves m_nCurrent alone, so OnMenuLoopEnd can still ask about it afterwards.
  if (index == -1) return;
  m_Buttons[static_cast<size_t>(index)]->bHighlighted = 1;
  m_nCurrent = index;
  SetSkinButtonHighlight(GetVisibleButton(index), TRUE);
}

int MainMenuButtonList::GetHighlighted() const {
  for (size_t i = 0; i < m_Buttons.size(); ++i)
    if (m_Buttons[i]->bHighlighted) return static_cast<int>(i);
  return -1;
}

int MainMenuButtonList::ButtonUnder(POINT screen) const {
  // Searched from the last button back, so where two rectangles overlap the one added later wins.
  for (int i = GetCount() - 1; i >= 0; --i) {
    CWnd* w = GetVisibleButton(i);
    if (!w) continue;
    RECT r;
    ::GetWindowRect(w->GetSafeHwnd(), &r);
    if (PtInRect(&r, screen)) return i;
  }
  return -1;
}

void MainMenuButtonList::HighlightAt(int x, int y) {
  // The pointer moves an existing highlight but does not start one.
  if (GetHighlighted() < 0) return;
  int found = ButtonUnder(POINT{x, y});
  if (found >= 0) SetHighlight(found);
}

void MainMenuButtonList::OnMenuLoopEnd(int flag) {
  if (flag != 0) return;
  SetHighlight(-1);
  if (RunsCommand(m_nCurrent)) OpenButtonMenu(0);
}

void MainMenuButtonList::MoveTo(int found) {
  if (found < 0) return;
  if (GetHighlighted() >= 0) {
    SetHighlight(found);
    return;
  }
  if (found == m_nCurrent) return;
  // Stored before the current menu is ended, because OpenButtonMenu takes its target from here.
  m_nPending = found;
  if (m_nCurrent >= 0 && !RunsCommand(m_nCurrent)) {
    // Closing the open menu opens the pending one when its loop ends.
    ::SendMessage(m_hFrame, WM_CANCELMODE, 0, 0);
    ::EndMenu();
  } else if (RunsCommand(m_nCurrent)) {
    OpenButtonMenu(0);
  }
}

void MainMenuButtonList::TrackNavigation() {
  if (!m_hFrame || m_nCurrent < 0) return;
  bool left = Down(VK_LEFT), right = Down(VK_RIGHT);
  if (left || right) {
    DWORD now = (m_Clock ? m_Clock() : timeGetTime());
    if (m_nArrowState == 0) {
      m_dwArrowTime = now;
      m_nArrowState = 1;
    }
    // The unsigned difference stays right when the clock wraps. A key first seen at 1000 is held
    // back until a tick at 1500 or later; state 2 then lets further ticks move at once, until
    // release or a new keyboard selection.
    if (m_nArrowState == 1 && now - m_dwArrowTime < kArrowDelay) return;
    m_nArrowState = 2;
    const tagSJXMainMenuButton& current = *m_Buttons[static_cast<size_t>(m_nCurrent)];
    if (right) {
      // Right opens a selected sub-menu first.
      if (current.bOpensMenu && (m_nSelectFlags & MF_POPUP)) return;
      MoveTo(NextVisibleButton(m_nCurrent, true));
    } else {
      // Left closes an open sub-menu first.
      if (!current.bHighlighted && current.bOpensMenu && !m_bTopLevel) return;
      MoveTo(NextVisibleButton(m_nCurrent, false));
    }
    return;
  }
  m_nArrowState = 0;
  if (Down(VK_DOWN)) {
    int highlighted = GetHighlighted();
    if (highlighted < 0) return;
    // Taken before the highlight is cleared; OpenButtonMenu(0) then makes it current and opens it.
    m_nPending = highlighted;
    SetHighlight(-1);
    OpenButtonMenu(0);
    return;
  }
  POINT cursor;
  ::GetCursorPos(&cursor);
  // A resting pointer must not pull the selection back to its button after the arrow keys have
  // moved on.
  if (cursor.x == m_ptLastCursor.x && cursor.y == m_ptLastCursor.y) return;
  m_ptLastCursor = cursor;
  MoveTo(ButtonUnder(cursor));
}

bool MainMenuButtonList::FilterMessage(const MSG* msg) {
  if (!msg) return false;
  switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
      if (m_nCurrent >= 0) OpenButtonMenu(0);
      SetHighlight(-1);
      return false;
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      SetHighlight(-1);
      return false;
    case WM_KEYDOWN:
      m_bAltAlone = false;
      if (msg->wParam == VK_ESCAPE) {
        if (m_nCurrent >= 0) OpenButtonMenu(0);
        SetHighlight(-1);
      }
      return false;
    case WM_SYSKEYDOWN:
      if (msg->wParam != VK_MENU) {
        m_bAltAlone = false;  // Alt together with another key
        return false;
      }
      // Bit 30 is set on auto-repeat, so just the first press arms the flag.
      if (!(msg->lParam & (1 << 30))) m_bAltAlone = true;
      return false;
    case WM_SYSKEYUP:
      if (msg->wParam != VK_MENU || !m_bAltAlone) return false;
      m_bAltAlone = false;
      SetHighlight(GetHighlighted() < 0 ? 0 : -1);
      return true;
    case WM_MOUSEMOVE:
      HighlightAt(msg->pt.x, msg->pt.y);
      return false;
    default:
      return false;
  }
}
