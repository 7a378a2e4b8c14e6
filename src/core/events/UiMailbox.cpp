// The mailbox's queue has a leaf lock, held only while the queue changes:
// the message is posted and the work runs outside it.
#include "core/events/UiMailbox.h"

#include "platform/ui/User.h"
#include "platform/win/Threads.h"

#include <deque>
#include <mutex>

namespace {

constexpr UINT kMailboxMessage = WM_APP + 0x3A1;
constexpr const char* kMailboxClass = "JxUiMailbox";

std::mutex g_lock;
std::deque<std::function<void()>> g_queue;
HWND g_window = nullptr;
DWORD g_thread = 0;

// One message empties the whole queue, so the messages of other pieces queued by then arrive
// later, find nothing and return. Each piece is taken out under the lock but runs without it,
// because it may itself call PostToUiThread; what it queues is run by this same loop.
void RunQueued() {
  for (;;) {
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
  // The result is not looked at: after DestroyUiMailbox the class is still registered, and whether
  // a window can be made decides success.
  RegisterClass(&wc);
  HWND window = CreateWindowEx(0, kMailboxClass, "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!window) window = CreateWindowEx(0, kMailboxClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  std::lock_guard<std::mutex> hold(g_lock);
  g_window = window;
  g_thread = window ? GetCurrentThreadId() : 0;
  return window != nullptr;
}

void DestroyUiMailbox() {
  HWND window;
  // Declared outside the locked block so that the dropped work is destroyed after g_lock is
  // released; a destructor of something it captured could otherwise call back into the mailbox and
  // deadlock on the lock.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    window = g_window;
    g_window = nullptr;
    g_thread = 0;
    dropped.swap(g_queue);
  }
  if (window) DestroyWindow(window);
}

bool PostToUiThread(std::function<void()> work) {
  HWND window;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_window) return false;
    // Copied so that PostMessage runs without the lock.
    window = g_window;
    g_queue.push_back(std::move(work));
  }
  // A mailbox destroyed meanwhile dropped the work with its queue.
  return PostMessage(window, kMailboxMessage, 0, 0) != FALSE;
}

bool IsUiThread() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_thread != 0 && g_thread == GetCurrentThreadId();
}
