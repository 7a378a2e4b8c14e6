#include "platform/mfc/Menu.h"

#include "platform/mfc/Wnd.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {
std::mutex& MenuMapMutex() {
  static std::mutex m;
  return m;
}
std::map<HMENU, CMenu*>& PermanentMenus() {
  static std::map<HMENU, CMenu*> map;
  return map;
}
thread_local std::map<HMENU, std::unique_ptr<CMenu>> tempMenus;
}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandlePermanent(HMENU hMenu) {
  if (!hMenu) return nullptr;
  std::lock_guard<std::mutex> g(MenuMapMutex());
  auto it = PermanentMenus().find(hMenu);
  return it == PermanentMenus().end() ? nullptr : it->second;
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu) return nullptr;
  if (CMenu* m = FromHandlePermanent(hMenu)) return m;
  auto& slot = tempMenus[hMenu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = hMenu;  // not attached: a temporary never owns its menu
  }
  return slot.get();
}

void CMenu::DeleteTempMap() {
  for (auto& [h, m] : tempMenus) m->m_hMenu = nullptr;
  tempMenus.clear();
}

CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  // Replaced in place: the new item goes where the old one stood.
  UINT position = nPosition;
  if (!(nFlags & MF_BYPOSITION)) {
    int n = ::GetMenuItemCount(m_hMenu);
    int found = -1;
    for (int i = 0; i < n && found < 0; ++i)
      if (::GetMenuItemID(m_hMenu, i) == nPosition) found = i;
    if (found < 0) return FALSE;
    position = static_cast<UINT>(found);
  }
  if (static_cast<int>(position) >= ::GetMenuItemCount(m_hMenu)) return FALSE;
  HMENU sub = ::GetSubMenu(m_hMenu, static_cast<int>(position));
  if (sub && !(nFlags & MF_POPUP)) ::DeleteMenu(m_hMenu, position, MF_BYPOSITION);
  else ::RemoveMenu(m_hMenu, position, MF_BYPOSITION);
  return ::InsertMenu(m_hMenu, position, (nFlags | MF_BYPOSITION), nIDNewItem, lpszNewItem);
}

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  HMENU h = Detach();
  return ::DestroyMenu(h);
}
BOOL CMenu::Attach(HMENU hMenu) {
  if (!hMenu || m_hMenu) return FALSE;
  m_hMenu = hMenu;
  std::lock_guard<std::mutex> g(MenuMapMutex());
  PermanentMenus()[hMenu] = this;
  return TRUE;
}
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h) {
    std::lock_guard<std::mutex> g(MenuMapMutex());
    auto it = PermanentMenus().find(h);
    if (it != PermanentMenus().end() && it->second == this) PermanentMenus().erase(it);
  }
  m_hMenu = nullptr;
  return h;
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
  return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  int n = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
  std::string buffer(static_cast<size_t>(n) + 1, '\0');
  n = ::GetMenuString(m_hMenu, nIDItem, buffer.data(), n + 1, nFlags);
  rString = CString(buffer.c_str());
  return n;
}
HMENU CMenu::GetSubMenuHandle(int nPos) const { return ::GetSubMenu(m_hMenu, nPos); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
