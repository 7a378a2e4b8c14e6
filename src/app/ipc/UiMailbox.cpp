/*
 * Runs closures from other threads on the thread that owns a hidden window. PostToUiThread queues
 * the work and posts a message, on which MailboxProc drains the queue. One lock guards both the
 * queue and the window handle, so a post sees either an open mailbox or none.
 */
#include "app/ipc/UiMailbox.h"

#include "platform/ui/User.h"

#include <deque>
#include <mutex>

namespace {

constexpr UINT kMailboxMessage = WM_APP + 0x3A1;
constexpr const char* kMailboxClass = "JxUiMailbox";

std::mutex g_lock;
std::deque<std::function<void()>> g_queue;
HWND g_window = nullptr;

void RunQueued() {
  for (;;) {
    // The lock is released before the work runs, so that the work may itself call PostToUiThread.
    // One message drains the queue; later ones may find it empty.
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> hold(g_lock);
      if (g_queue.empty()) return;
      work = std::move(g_queue.front());
      g_queue.pop_front();
    }
    work();
  }
}

LRESULT MailboxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMailboxMessage) {
    RunQueued();
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

bool CreateUiMailbox() {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_window) return true;
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = MailboxProc;
  wc.lpszClassName = kMailboxClass;
  RegisterClass(&wc);
  HWND window = CreateWindowEx(0, kMailboxClass, "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  // Without a message-only window, a top-level one that is never shown does the same job.
  if (!window) window = CreateWindowEx(0, kMailboxClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  std::lock_guard<std::mutex> hold(g_lock);
  g_window = window;
  return window != nullptr;
}

void DestroyUiMailbox() {
  HWND window;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    window = g_window;
    g_window = nullptr;
    g_queue.clear();
  }
  if (window) DestroyWindow(window);
}

bool PostToUiThread(std::function<void()> work) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_window) return false;
  g_queue.push_back(std::move(work));
  return PostMessage(g_window, kMailboxMessage, 0, 0) != FALSE;
}
