/*
 * Keeps one process-wide list of presenters and looks them up by window handle, so a window's
 * paint code can reach them without owning them. AttachWindow fills the list; the three free
 * functions walk it under the same lock. PresentOrInvalidate bypasses the list and draws only on
 * the thread that attached.
 */
#include "monitor/ddraw/VideoWindowPresenter.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/ui/User.h"
#include "platform/win/Threads.h"

namespace {

struct Registry {
  // Recursive, because Present runs with the lock held and may call back into these functions on
  // the same thread.
  std::recursive_mutex lock;
  std::vector<CVideoWindowPresenter*> presenters;
};
Registry& Presenters() {
  static Registry registry;
  return registry;
}

}  // namespace

CVideoWindowPresenter::~CVideoWindowPresenter() { AttachWindow(nullptr); }

void CVideoWindowPresenter::AttachWindow(HWND window) {
  Registry& r = Presenters();
  std::lock_guard<std::recursive_mutex> hold(r.lock);
  // Removing first keeps a presenter listed at most once; attaching again moves it to the end, so
  // it draws last.
  r.presenters.erase(std::remove(r.presenters.begin(), r.presenters.end(), this), r.presenters.end());
  m_hWnd = window;
  m_nWindowThread = GetCurrentThreadId();
  if (window) r.presenters.push_back(this);
}

bool CVideoWindowPresenter::OnWindowThread() const { return m_hWnd && GetCurrentThreadId() == m_nWindowThread; }

void CVideoWindowPresenter::PresentOrInvalidate(const RECT* area) {
  if (!m_hWnd || !IsWindow(m_hWnd)) return;
  if (OnWindowThread()) {
    if (HDC dc = GetDC(m_hWnd)) {
      Present(dc);
      ReleaseDC(m_hWnd, dc);
    }
  } else {
    InvalidateRect(m_hWnd, area, FALSE);
  }
}

bool PresentVideoWindow(HWND window, HDC dc) {
  Registry& r = Presenters();
  std::lock_guard<std::recursive_mutex> hold(r.lock);
  bool any = false;
  // Walks the live vector: WindowRepainted and Present must not attach or detach presenters here.
  for (CVideoWindowPresenter* p : r.presenters)
    if (p->GetWindow() == window) {
      p->WindowRepainted();
      p->Present(dc);
      any = true;
    }
  return any;
}

bool VideoWindowCoveredArea(HWND window, RECT* area) {
  Registry& r = Presenters();
  std::lock_guard<std::recursive_mutex> hold(r.lock);
  // The first non-empty area wins; on false, area may still have been written.
  for (CVideoWindowPresenter* p : r.presenters)
    if (p->GetWindow() == window && p->CoveredArea(area) && area->right > area->left && area->bottom > area->top)
      return true;
  return false;
}

bool HasVideoWindowPresenter(HWND window) {
  Registry& r = Presenters();
  std::lock_guard<std::recursive_mutex> hold(r.lock);
  for (CVideoWindowPresenter* p : r.presenters)
    if (p->GetWindow() == window) return true;
  return false;
}
