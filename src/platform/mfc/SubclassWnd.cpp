#include "platform/mfc/SubclassWnd.h"

#include <map>
#include <mutex>
#include <vector>

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)

namespace {

std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
std::map<HWND, CSubclassWnd*>& Hooks() {
  static std::map<HWND, CSubclassWnd*> hooks;
  return hooks;
}
CSubclassWnd* FindHook(HWND hwnd) {
  std::lock_guard<std::mutex> lock(HookMutex());
  auto it = Hooks().find(hwnd);
  return it == Hooks().end() ? nullptr : it->second;
}

// Messages nest (a handler sends further messages): a stack per thread of
// the records, which live in the hook's own frame so that a nested message
// never moves one a handler is holding.
thread_local std::vector<MSG*> t_Messages;

}  // namespace

CSubclassWnd::~CSubclassWnd() { Unhook(); }

BOOL CSubclassWnd::HookWindow(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd) || m_hWnd) return FALSE;
  {
    std::lock_guard<std::mutex> lock(HookMutex());
    if (Hooks().count(hwnd)) return FALSE;
    Hooks()[hwnd] = this;
  }
  m_hWnd = hwnd;
  m_pOldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSubclassWnd::HookProc)));
  return TRUE;
}

void CSubclassWnd::Unhook() {
  if (!m_hWnd) return;
  if (IsWindow(m_hWnd) &&
      GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CSubclassWnd::HookProc))
    SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pOldProc));
  {
    std::lock_guard<std::mutex> lock(HookMutex());
    Hooks().erase(m_hWnd);
  }
  m_hWnd = nullptr;
  m_pOldProc = nullptr;
}

LRESULT CSubclassWnd::HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CSubclassWnd* hook = FindHook(hwnd);
  if (!hook) return DefWindowProc(hwnd, message, wParam, lParam);
  MSG current{hwnd, message, wParam, lParam, 0, {0, 0}};
  t_Messages.push_back(&current);
  LRESULT result = hook->WindowProc(message, wParam, lParam);
  t_Messages.pop_back();
  if (message == WM_NCDESTROY) hook->Unhook();
  return result;
}

LRESULT CSubclassWnd::WindowProc(UINT, WPARAM, LPARAM) { return Default(); }

MSG* CSubclassWnd::GetCurrentMessage() { return t_Messages.empty() ? nullptr : t_Messages.back(); }

LRESULT CSubclassWnd::Default() {
  const MSG* m = GetCurrentMessage();
  if (!m || !m_pOldProc) return 0;
  return CallWindowProc(m_pOldProc, m->hwnd, m->message, m->wParam, m->lParam);
}

void CSubclassWnd::GetCaptionRect(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{0, 0, 0, 0};
  if (!m_hWnd || (GetWindowLongPtr(m_hWnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION) return;
  RECT window{}, client{};
  ::GetWindowRect(m_hWnd, &window);
  ::GetClientRect(m_hWnd, &client);
  POINT origin{0, 0};
  ::ClientToScreen(m_hWnd, &origin);
  // The frame's border is as wide at the top as at the sides.
  const int border = origin.x - window.left;
  rect->left = border;
  rect->top = border;
  rect->right = (window.right - window.left) - border;
  rect->bottom = border + GetSystemMetrics(SM_CYCAPTION);
}
