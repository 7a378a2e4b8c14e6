#include "platform/mfc/SubclassWnd.h"

#include "platform/mfc/Wnd.h"

#include <mutex>
#include <vector>

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)

namespace {

// Windows of several threads may be hooked at once; the map itself is one.
std::recursive_mutex& MapMutex() {
  static std::recursive_mutex m;
  return m;
}

// Messages nest (a handler sends further messages): a stack per thread of
// the records, which live in the hook procedure's frame so that a nested
// message never moves one a handler is holding.
thread_local std::vector<MSG*> t_Messages;

}  // namespace

CSubclassWnd::~CSubclassWnd() { Unhook(); }

BOOL CSubclassWnd::Hook(CWnd* window) {
  HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
  if (hwnd && hwnd == m_hWnd) return TRUE;
  Unhook();
  if (hwnd) HookWindow(hwnd);
  return TRUE;
}

BOOL CSubclassWnd::HookWindow(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd) || m_hWnd) return FALSE;
  GetSubclassWndMap().Add(this, hwnd, &SubclassHookProc);
  return TRUE;
}

void CSubclassWnd::Unhook() {
  if (m_hWnd) GetSubclassWndMap().Remove(this);
}

LRESULT CSubclassWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pNext) return m_pNext->HandleMessage(message, wParam, lParam);
  if (!m_pOldWndProc || !m_hWnd) return 0;
  return CallWindowProc(m_pOldWndProc, m_hWnd, message, wParam, lParam);
}

MSG* CSubclassWnd::GetCurrentMessage() { return t_Messages.empty() ? nullptr : t_Messages.back(); }

LRESULT CSubclassWnd::PassOn() {
  const MSG* m = GetCurrentMessage();
  if (!m) return 0;
  return CSubclassWnd::HandleMessage(m->message, m->wParam, m->lParam);
}

void CSubclassWnd::GetCaptionRect(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{0, 0, 0, 0};
  if (!m_hWnd || (GetWindowLongPtr(m_hWnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION) return;
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  POINT origin{0, 0};
  ::ClientToScreen(m_hWnd, &origin);
  // The frame's border is as wide at the top as at the sides.
  const int border = origin.x - window.left;
  rect->left = border;
  rect->top = border;
  rect->right = (window.right - window.left) - border;
  rect->bottom = border + GetSystemMetrics(SM_CYCAPTION);
}

LRESULT SubclassHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG current{hwnd, message, wParam, lParam, 0, {0, 0}};
  t_Messages.push_back(&current);
  LRESULT result = 0;
  CSubclassWnd* entry = GetSubclassWndMap().Lookup(hwnd);
  if (!entry) {
    result = DefWindowProc(hwnd, message, wParam, lParam);
  } else if (message == WM_NCDESTROY) {
    // The window's own procedure still gets its last message, after every
    // hook has come off.
    const WNDPROC kept = entry->m_pOldWndProc;
    GetSubclassWndMap().RemoveAll(hwnd);
    result = kept ? CallWindowProc(kept, hwnd, message, wParam, lParam) : 0;
  } else {
    result = entry->HandleMessage(message, wParam, lParam);
  }
  t_Messages.pop_back();
  return result;
}

void CSubclassWndMap::Add(CSubclassWnd* hook, HWND hwnd, WNDPROC hookProc) {
  std::lock_guard<std::recursive_mutex> lock(MapMutex());
  CSubclassWnd* old = Lookup(hwnd);
  hook->m_hWnd = hwnd;
  hook->m_pNext = old;
  if (old)
    hook->m_pOldWndProc = old->m_pOldWndProc;
  else
    hook->m_pOldWndProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hookProc)));
  SetAt(hwnd, hook);
}

void CSubclassWndMap::Remove(CSubclassWnd* hook) {
  std::lock_guard<std::recursive_mutex> lock(MapMutex());
  HWND hwnd = hook->m_hWnd;
  CSubclassWnd* entry = Lookup(hwnd);
  if (entry == hook) {
    if (hook->m_pNext) {
      SetAt(hwnd, hook->m_pNext);
    } else {
      RemoveKey(hwnd);
      if (IsWindow(hwnd) &&
          GetWindowLongPtr(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&SubclassHookProc))
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook->m_pOldWndProc));
    }
  } else {
    for (CSubclassWnd* h = entry; h; h = h->m_pNext)
      if (h->m_pNext == hook) {
        h->m_pNext = hook->m_pNext;
        break;
      }
  }
  hook->m_hWnd = nullptr;
  hook->m_pOldWndProc = nullptr;
  hook->m_pNext = nullptr;
}

void CSubclassWndMap::RemoveAll(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(MapMutex());
  while (CSubclassWnd* entry = Lookup(hwnd)) Remove(entry);
}

CSubclassWnd* CSubclassWndMap::Lookup(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(MapMutex());
  void* value = nullptr;
  return CMapPtrToPtr::Lookup(hwnd, value) ? static_cast<CSubclassWnd*>(value) : nullptr;
}

CSubclassWndMap& GetSubclassWndMap() {
  static CSubclassWndMap map;
  return map;
}

void GetCaptionRect(RECT* rect, CWnd* window, BOOL smallCaption) {
  if (!rect) return;
  *rect = RECT{0, 0, 0, 0};
  if (!window || !window->GetSafeHwnd()) return;
  RECT w{};
  ::GetWindowRect(window->GetSafeHwnd(), &w);
  const bool thick = (GetWindowLongPtr(window->GetSafeHwnd(), GWL_STYLE) & WS_THICKFRAME) != 0;
  const int cx = GetSystemMetrics(thick ? SM_CXSIZEFRAME : SM_CXDLGFRAME);
  const int cy = GetSystemMetrics(thick ? SM_CYSIZEFRAME : SM_CYDLGFRAME);
  rect->left = cx;
  rect->top = cy;
  rect->right = (w.right - w.left) - cx;
  rect->bottom = cy + GetSystemMetrics(smallCaption ? SM_CYSMCAPTION : SM_CYCAPTION);
}
