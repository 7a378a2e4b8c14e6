/*
 * Runs a window on a thread of its own, so that its messages are handled whatever the calling
 * thread is doing. Create fills a fresh State, starts the thread and waits for the created event;
 * the thread makes the window and pumps messages until Destroy sets the stop event, then destroys
 * the window and sets finished. Object and thread each hold the State by shared pointer, and it
 * lives until the later of them lets go.
 */
#include "monitor/videomode/CJxVideoModeHelperWindow.h"

#include <atomic>
#include <cstring>
#include <new>

#include "core/log/Logger.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Handles.h"
#include "platform/win/Sync.h"
#include "platform/win/Threads.h"
#include "platform/win/Time.h"
#include "platform/win/Waitable.h"

namespace {
constexpr const char* kFile = "JxVideoMode";
constexpr const char* kWindowClass = "JxVideoModeWindow";
}  // namespace

// What one run of the window thread shares with the object. The thread holds
// it too, so a thread left running by Destroy never uses a freed object.
struct CJxVideoModeHelperWindow::State {
  State() {
    // The events reset themselves, so one successful wait consumes a signal.
    finished = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    stop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    created = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  }
  ~State() {
    for (HANDLE h : {finished, stop, created})
      if (h) CloseHandle(h);
  }
  // Atomic because the window thread writes it while GetHwnd reads it elsewhere. The plain fields
  // below are filled in before the thread starts.
  std::atomic<HWND> hWnd{nullptr};
  char title[kTitleLength] = {};
  DWORD exStyle = 0;
  DWORD style = 0;
  RECT rc{0, 0, 0, 0};
  HWND parent = nullptr;
  HANDLE finished = nullptr;
  HANDLE stop = nullptr;
  HANDLE created = nullptr;
};

CJxVideoModeHelperWindow::CJxVideoModeHelperWindow() : m_pState(std::make_shared<State>()) {}

CJxVideoModeHelperWindow::~CJxVideoModeHelperWindow() {
  if (m_hThread) Destroy();
  // Destroy keeps the handle when the thread did not stop in time. Closing it does not end the
  // thread, which goes on with its own hold on the State.
  if (m_hThread) CloseHandle(m_hThread);
}

HWND CJxVideoModeHelperWindow::GetHwnd() const { return m_pState->hWnd.load(); }
const char* CJxVideoModeHelperWindow::GetTitle() const { return m_pState->title; }
DWORD CJxVideoModeHelperWindow::GetThreadId() const { return m_dwThreadId; }

bool CJxVideoModeHelperWindow::IsThreadRunning() const {
  DWORD code = 0;
  // ThreadMain returns 0, so a finished thread cannot be mistaken for STILL_ACTIVE.
  return m_hThread && GetExitCodeThread(m_hThread, &code) && code == STILL_ACTIVE;
}

DWORD CJxVideoModeHelperWindow::ThreadMain(void* parameter) {
  auto* holder = static_cast<std::shared_ptr<State>*>(parameter);
  std::shared_ptr<State> s = *holder;
  delete holder;
  const HINSTANCE instance = JxProgramInstance();
  HWND window = s->hWnd.load();
  if (!window) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    // The class outlives a single run of the thread, so it is registered only when it is not known
    // yet.
    if (!GetClassInfoEx(instance, kWindowClass, &wc)) {
      wc = WNDCLASSEX{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DefWindowProc;
      wc.hInstance = instance;
      wc.lpszClassName = kWindowClass;
      RegisterClassEx(&wc);
    }
    window = CreateWindowEx(s->exStyle, kWindowClass, s->title, s->style, s->rc.left, s->rc.top,
                            s->rc.right - s->rc.left, s->rc.bottom - s->rc.top, s->parent, nullptr, instance, nullptr);
    if (window) {
      // Stored before the event is set, so that Create finds the handle when its wait ends.
      s->hWnd = window;
      SetEvent(s->created);
    }
  }
  for (;;) {
    const DWORD woken = MsgWaitForMultipleObjects(1, &s->stop, FALSE, INFINITE, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED) break;
    MSG msg;
    // The queue is emptied on each wake, because the wait above does not wake again for messages
    // that were already there when the queue was last looked at.
    while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // Windows lets only the thread that created a window destroy it, which is why Destroy just
  // signals and leaves this to the thread.
  if (window) DestroyWindow(window);
  s->hWnd = nullptr;
  ResetEvent(s->created);
  SetEvent(s->finished);
  return 0;
}

// Refuses while an earlier thread still runs. If no window appears in time the result is false but
// the thread remains, and Destroy has to end it before another Create.
bool CJxVideoModeHelperWindow::Create(DWORD exStyle, const char* title, DWORD style, const RECT& rect, HWND parent) {
  if (m_hThread) {
    if (IsThreadRunning()) return false;
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  // Each run has its own events, so what a run left behind (a stop request
  // it never saw) cannot reach the next.
  m_pState = std::make_shared<State>();
  State& s = *m_pState;
  std::strncpy(s.title, title ? title : "", kTitleLength - 1);
  s.title[kTitleLength - 1] = '\0';
  s.exStyle = exStyle;
  s.style = style;
  s.rc = rect;
  s.parent = parent;
  ResetEvent(s.created);
  m_dwOwnerThreadId = GetCurrentThreadId();
  // The thread gets its own shared pointer through this heap copy, which it deletes after copying.
  // If the thread never starts, it is deleted here.
  auto* holder = new (std::nothrow) std::shared_ptr<State>(m_pState);
  if (!holder) return false;
  DWORD id = 0;
  m_hThread = CreateThread(nullptr, 0, ThreadMain, holder, 0, &id);
  if (!m_hThread) {
    delete holder;
    return false;
  }
  m_dwThreadId = id;
  // Callers use the window at once; one that never appeared is a failure.
  return WaitForSingleObject(s.created, kCreateWaitMs) == WAIT_OBJECT_0 && s.hWnd.load();
}

// Returns true even if the thread is left running; m_hThread then stays set and IsThreadRunning
// tells the difference.
bool CJxVideoModeHelperWindow::Destroy() {
  m_dwThreadId = 0;
  if (!m_hThread) return true;
  State& s = *m_pState;
  ResetEvent(s.finished);
  SetEvent(s.stop);
  bool ended = true;
  const DWORD waited = WaitForSingleObject(s.finished, kStopWaitMs);
  if (waited != WAIT_OBJECT_0) {
    Sleep(20);
    DWORD code = 0;
    // A timeout alone does not prove that the thread is alive: one that ended earlier had its
    // finished signal cleared above, so the exit code decides.
    if (!GetExitCodeThread(m_hThread, &code) || code == STILL_ACTIVE) {
      ended = false;
      TraceLog("%s(%ld) JxVideoMode helper window thread did not stop within %lu ms; it is left to end by itself\n",
               kFile, static_cast<long>(__LINE__), static_cast<unsigned long>(kStopWaitMs + 20));
    }
  }
  const DWORD caller = GetCurrentThreadId();
  if (caller != m_dwOwnerThreadId)
    TraceLog("%s(%ld) JxVideoMode owner window was created by thread: 0x%lX and destroyed by thread: 0x%lX\n", kFile,
             static_cast<long>(__LINE__), static_cast<unsigned long>(m_dwOwnerThreadId),
             static_cast<unsigned long>(caller));
  if (ended) {
    // The thread signalled its end just before returning.
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  return true;
}

CJxVideoModeHelperWindow& VideoModeDestroyHelper() {
  // Created on first use and never deleted, so no destructor waits for its thread at program exit.
  static CJxVideoModeHelperWindow* helper = new CJxVideoModeHelperWindow();
  return *helper;
}
