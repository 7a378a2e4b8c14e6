#include "gui/controls/dropdown/CJX_DropDownContainer.h"

#include "core/log/JXTimerObject.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

#include <algorithm>

// ---------------------------------------------------------------- listeners

using DDL = CJX_DropDownContainerListener;

void CJX_DropDownContainerListenerAccu::FireCommand(CJX_Sender* sender, int32_t value) {
  BroadcastToAll<DDL>(m_dwFiring, DDL::kCommand, DDL::kCommand, [&](DDL* l) { l->OnCommand(sender, value); });
}

void CJX_DropDownContainerListenerAccu::FireOpened(CJX_Sender* sender, UINT flags, CPoint point) {
  BroadcastToAll<DDL>(m_dwFiring, DDL::kOpened, DDL::kOpened, [&](DDL* l) { l->OnOpened(sender, flags, point); });
}

void CJX_DropDownContainerListenerAccu::FireContentSection(CJX_Sender* sender, CJX_BeautyDialog* content) {
  BroadcastToAll<DDL>(m_dwFiring, DDL::kContentSection, DDL::kContentSection,
                      [&](DDL* l) { l->OnContentSection(sender, content); });
}

void CJX_DropDownContainerListenerAccu::FireContentControl(CJX_Sender* sender, CJX_BeautyDialog* content,
                                                           int controlId) {
  BroadcastToAll<DDL>(m_dwFiring, DDL::kContentControl, DDL::kContentControl,
                      [&](DDL* l) { l->OnContentControl(sender, content, controlId); });
}

// ---------------------------------------------------------------- the pop-up

CJX_DropDownDialog::CJX_DropDownDialog(CJX_DropDownContainer* container, CWnd* owner)
    : CJX_LayeredWindow(owner), m_pOwner(owner), m_pContainer(container),
      m_pTimer(std::make_unique<CJXHighPerformanceTimer>()) {}

CJX_DropDownDialog::~CJX_DropDownDialog() {
  if (m_pContent) {
    if (m_pContent->GetSafeHwnd()) m_pContent->DestroyWindow();
    delete m_pContent;
    m_pContent = nullptr;
  }
  m_pTimer.reset();
}

bool CJX_DropDownDialog::LoadContent(const char* folder, const char* fileName, UINT templateId) {
  if (!m_pContent || !m_hWnd) return false;
  if (!m_pContent->GetSafeHwnd() && !m_pContent->Create(templateId, this)) return false;
  if (!m_pContent->LoadFromIni(folder ? folder : "", fileName ? fileName : "", m_pContent)) return false;
  RECT rc{0, 0, 0, 0};
  ::GetWindowRect(m_pContent->GetSafeHwnd(), &rc);
  HWND after = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  ::SetWindowPos(m_hWnd, after, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | (after ? 0 : SWP_NOZORDER));
  return true;
}

LRESULT CJX_DropDownDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOWWINDOW:
      OnShow(wParam != 0);
      break;
    case WM_TIMER: {
      LRESULT result = CJX_LayeredWindow::WindowProc(message, wParam, lParam);
      if (wParam == kFadeTimer) OnFadeTick();
      return result;
    }
    case WM_PAINT: {
      // Only the content dialog shows: the rest is the colour key.
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      RECT rc{0, 0, 0, 0};
      ::GetClientRect(m_hWnd, &rc);
      HBRUSH key = ::CreateSolidBrush(kColorKey);
      ::FillRect(dc, &rc, key);
      ::DeleteObject(key);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_ACTIVATE: {
      LRESULT result = CJX_LayeredWindow::WindowProc(message, wParam, lParam);
      OnActivated(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
      return result;
    }
    default:
      break;
  }
  return CJX_LayeredWindow::WindowProc(message, wParam, lParam);
}

void CJX_DropDownDialog::OnShow(bool shown) {
  if (!shown) {
    ::KillTimer(m_hWnd, kFadeTimer);
    return;
  }
  if (m_dwFlags & CJX_DropDownContainer::kFlagFade)
    SetAlphaAndColorKey(0, kColorKey);
  else if (m_dwFlags & CJX_DropDownContainer::kFlagOpaque)
    SetAlphaAndColorKey(255, kColorKey);
  ::SetTimer(m_hWnd, kFadeTimer, kFadePeriodMs, nullptr);
  if (m_pTimer) m_pTimer->Tick();
}

void CJX_DropDownDialog::OnFadeTick() {
  if (!(m_dwFlags & CJX_DropDownContainer::kFlagFade) || GetAlpha() > 250 || !m_pTimer) return;
  // Steps follow the time that really passed, so a late timer fades as fast.
  const double ms = m_pTimer->Tick() * 1000.0;
  const int step = static_cast<int>(ms * 255.0 / m_nFadeDuration);
  SetAlpha(static_cast<BYTE>(std::min(255, GetAlpha() + std::max(0, step))));
}

void CJX_DropDownDialog::OnActivated(UINT state, HWND other) {
  if (m_pContainer) m_pContainer->OnPopupActivated(state, other);
}

// ---------------------------------------------------------------- the container

CJX_DropDownContainer::CJX_DropDownContainer() = default;

CJX_DropDownContainer::~CJX_DropDownContainer() {
  delete m_pPopup;
  m_pPopup = nullptr;
  m_Commands.clear();
  for (CJX_DropDownContainer* child : m_Children) delete child;
  m_Children.clear();
}

void CJX_DropDownContainer::CreatePopup() {
  if (m_pPopup) return;
  m_pPopup = new (std::nothrow) CJX_DropDownDialog(this, m_pOwner);
}

bool CJX_DropDownContainer::Attach(CWnd* owner, int32_t userValue, bool createPopup) {
  if (!owner) return false;
  m_pOwner = owner;
  m_nUserValue = userValue;
  if (createPopup) CreatePopup();
  return true;
}

bool CJX_DropDownContainer::AttachButton(CJX_UniButtonListenerAccu* button) {
  if (!button) return false;
  button->AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
  m_pButton = dynamic_cast<CJX_UniButton*>(button);
  return true;
}

void CJX_DropDownContainer::SetFlags(DWORD flags) {
  m_dwFlags = flags;
  if (m_pPopup) m_pPopup->SetFlags(flags);
}

bool CJX_DropDownContainer::AddCommand(Command command, int commandId) {
  m_Commands[static_cast<uint32_t>(commandId)] = command;
  return true;
}

bool CJX_DropDownContainer::CreateContent(const char* folder, const char* fileName, UINT templateId) {
  CreatePopup();
  if (!m_pPopup) return true;
  if (!m_pPopup->GetContentDialog()) m_pPopup->SetContentDialog(new CJX_BeautyDialog());
  CJX_BeautyDialog* content = m_pPopup->GetContentDialog();
  content->AddListener(static_cast<CJX_BeautyDialogDesignerListener*>(this), 0);
  m_pPopup->LoadContent(folder, fileName, templateId);
  // Commands of the content reach its designer listeners.
  content->ModifySkinFlags(JXBDLG_FLG_ROUTE_MESSAGES, false);
  if (HWND dialog = content->GetSafeHwnd()) {
    CJX_Sender sender(this, 0);
    std::vector<int> ids;
    for (HWND child = ::GetTopWindow(dialog); child; child = ::GetWindow(child, GW_HWNDNEXT))
      ids.push_back(::GetDlgCtrlID(child));
    for (int id : ids) FireContentControl(&sender, content, id);
  }
  return true;
}

CJX_BeautyDialog* CJX_DropDownContainer::GetContentDialog() const {
  return m_pPopup ? m_pPopup->GetContentDialog() : nullptr;
}

RECT CJX_DropDownContainer::PlacePopup(const RECT& b, int w, int h, int placement, int g) {
  switch (placement) {
    case kLeft: return RECT{b.left - g - w, b.top, b.left - g, b.top + h};
    case kRight: return RECT{b.right + g, b.top, b.right + g + w, b.top + h};
    case kAbove: return RECT{b.left, b.top - g - h, b.left + w, b.top - g};
    case kBelowRightAligned: return RECT{b.right - w, b.bottom + g, b.right, b.bottom + g + h};
    default: return RECT{b.left, b.bottom + g, b.left + w, b.bottom + g + h};
  }
}

void CJX_DropDownContainer::Show(bool show) {
  if (!m_pPopup || !m_pPopup->GetSafeHwnd()) return;
  HWND popup = m_pPopup->GetSafeHwnd();
  if (!show) {
    ::ShowWindow(popup, SW_HIDE);
    return;
  }
  if (!m_pButton || !m_pButton->GetSafeHwnd()) return;
  RECT button{0, 0, 0, 0};
  ::GetWindowRect(m_pButton->GetSafeHwnd(), &button);
  RECT own{0, 0, 0, 0};
  ::GetWindowRect(popup, &own);
  RECT place = PlacePopup(button, own.right - own.left, own.bottom - own.top, m_nPlacement, m_nGap);
  HWND after = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  ::SetWindowPos(popup, after, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOACTIVATE | (after ? 0 : SWP_NOZORDER));
  ::ShowWindow(popup, SW_SHOW);
}

void CJX_DropDownContainer::OnButtonDown(CJX_Sender*, UINT flags, CPoint point) {
  if (!(m_dwFlags & kFlagOpenOnPress)) return;
  Show(true);
  CJX_Sender sender(this, 0);
  FireOpened(&sender, flags, point);
}

void CJX_DropDownContainer::OnButtonClicked(CJX_Sender* sender, UINT, CPoint) {
  if (!m_pPopup) {
    if (m_pParent && m_pParent->m_pPopup) ::SetActiveWindow(m_pParent->m_pPopup->GetSafeHwnd());
    return;
  }
  const bool fromOurButton = sender && m_pButton && sender->GetSource() == static_cast<void*>(
                                                                                 dynamic_cast<CJX_UniButton*>(m_pButton));
  if (!fromOurButton || !(m_dwFlags & kFlagOpenOnClick) || ::IsWindowVisible(m_pPopup->GetSafeHwnd())) return;
  if (m_pParent) {
    if (m_pParent->m_pPopup) ::SetActiveWindow(m_pParent->m_pPopup->GetSafeHwnd());
    ::SendMessage(m_pButton->GetSafeHwnd(), BM_SETCHECK, BST_CHECKED, 0);
  }
  Show(true);
}

void CJX_DropDownContainer::OnDialogSectionRead(CJX_Sender*, std::string, CJXIniFileReader*) {
  CJX_Sender sender(this, 0);
  FireContentSection(&sender, GetContentDialog());
}

CJX_DropDownContainer* CJX_DropDownContainer::TopMost() {
  CJX_DropDownContainer* top = this;
  while (top->m_pParent) top = top->m_pParent;
  return top;
}

bool CJX_DropDownContainer::OnWindowMessage(CJX_Sender*, LRESULT*, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return false;
  auto found = m_Commands.find(LOWORD(wParam));
  if (found == m_Commands.end() || found->second.notifyCode != static_cast<int32_t>(HIWORD(wParam))) return false;
  CJX_Sender sender(this, 0);
  FireCommand(&sender, found->second.value);
  if (CWnd* owner = TopMost()->m_pOwner; owner && owner->GetSafeHwnd()) ::SetActiveWindow(owner->GetSafeHwnd());
  return false;  // the content handles its command as usual
}

bool CJX_DropDownContainer::IsChildPopup(HWND window) const {
  for (const CJX_DropDownContainer* child : m_Children)
    if (child->m_pPopup && child->m_pPopup->GetSafeHwnd() == window) return true;
  return false;
}

void CJX_DropDownContainer::HideChildPopups() {
  for (CJX_DropDownContainer* child : m_Children) {
    if (child->m_pPopup && child->m_pPopup->GetSafeHwnd()) ::ShowWindow(child->m_pPopup->GetSafeHwnd(), SW_HIDE);
    child->HideChildPopups();
  }
}

void CJX_DropDownContainer::OnPopupActivated(UINT state, HWND other) {
  if (state == WA_INACTIVE) {
    if (IsChildPopup(other)) return;
    if (m_pPopup && m_pPopup->GetSafeHwnd()) ::ShowWindow(m_pPopup->GetSafeHwnd(), SW_HIDE);
    if (m_pButton && m_pButton->GetSafeHwnd()) ::SendMessage(m_pButton->GetSafeHwnd(), BM_SETCHECK, BST_UNCHECKED, 0);
    for (CJX_DropDownContainer* up = m_pParent; up; up = up->m_pParent) {
      HWND window = up->m_pPopup ? up->m_pPopup->GetSafeHwnd() : nullptr;
      if (!window || window == other) break;
      ::ShowWindow(window, SW_HIDE);
    }
    return;
  }
  HideChildPopups();
  if (state == WA_ACTIVE && m_pOwner && m_pOwner->GetSafeHwnd())
    ::SendMessage(m_pOwner->GetSafeHwnd(), WM_NCACTIVATE, TRUE, static_cast<LPARAM>(-1));
}
