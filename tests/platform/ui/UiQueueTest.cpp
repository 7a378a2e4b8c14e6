// Queues across threads, timers on a stepped clock, hooks, registered messages.
#include "UiTestWindows.h"

#include <atomic>
#include <future>
#include <thread>

namespace uitest {
namespace {

// Exercises window messaging through return values, last-error codes and what window procedures
// and callbacks record. Tests that need a second thread start a WindowThread, or a plain
// std::thread where that thread has to stall or end by itself. Timer tests switch to the manual
// clock first, then advance it and pump, so no real time is waited for. The timer and hook
// callbacks get no context pointer, so they append to namespace-level vectors, which a test clears
// before it uses them.
class UiQueue : public UiTest {};

// A window living on its own thread, pumping until told to stop.
class WindowThread {
 public:
  // Blocks until the worker has created its window and run setup, so a reaction installed there is
  // in place before the caller can send anything. The window is created inside the thread because
  // its messages go to the creating thread's queue.
  explicit WindowThread(std::function<void(HWND)> setup = nullptr) {
    std::promise<HWND> made;
    auto ready = made.get_future();
    thread_ = std::thread([this, &made, setup] {
      HWND h = CreateWindowEx(0, RecorderClass(), "worker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      if (setup) setup(h);
      made.set_value(h);
      MSG m;
      while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
      // Only the thread that created a window may destroy it, so this can't move to the
      // destructor.
      DestroyWindow(h);
    });
    hwnd_ = ready.get();
  }
  // The setup function must install a reaction that answers WM_USER + 99 with PostQuitMessage(0).
  // Otherwise GetMessage goes on waiting and join() never returns.
  ~WindowThread() {
    PostMessage(hwnd_, WM_USER + 99, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }

 private:
  std::thread thread_;
  HWND hwnd_ = nullptr;
};

TEST_F(UiQueue, SendToAnotherThreadRunsThereAndReturnsTheAnswer) {
  std::thread::id ranOn;
  WindowThread worker([&ranOn](HWND h) {
    Recorder::Get().React(h, [&ranOn](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT* r) {
      if (msg == WM_USER + 99) {
        // WM_QUIT goes to the calling thread's queue, so this has to run in the worker's own
        // handler to end its loop.
        PostQuitMessage(0);
        return true;
      }
      if (msg != WM_USER + 1) return false;
      ranOn = std::this_thread::get_id();
      *r = static_cast<LRESULT>(wp * 2);
      return true;
    });
  });
  EXPECT_EQ(SendMessage(worker.hwnd(), WM_USER + 1, 21, 0), 42);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST_F(UiQueue, ThreadsSendingToEachOtherDoNotLockUp) {
  HWND mine = MakeTop(WS_POPUP);
  std::atomic<HWND> back{mine};
  // Runs on the test thread, from inside its blocked SendMessage, since that thread owns the
  // window and runs no message loop here.
  Recorder::Get().React(mine, [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_USER + 2) return false;
    *r = 7;
    return true;
  });
  WindowThread worker([&back](HWND h) {
    Recorder::Get().React(h, [&back](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
      if (msg == WM_USER + 99) {
        PostQuitMessage(0);
        return true;
      }
      if (msg != WM_USER + 1) return false;
      // Calls back into the sender, which is itself waiting for this answer.
      *r = SendMessage(back.load(), WM_USER + 2, 0, 0) + 1;
      return true;
    });
  });
  // The nested send yields 7 and the worker adds 1, giving 8.
  EXPECT_EQ(SendMessage(worker.hwnd(), WM_USER + 1, 0, 0), 8);
}

TEST_F(UiQueue, SendTimeoutGivesUpOnABusyThread) {
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  std::promise<HWND> made;
  std::thread busy([&made, gate] {
    HWND h = CreateWindowEx(0, RecorderClass(), "busy", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    made.set_value(h);
    gate.wait();  // not reading its queue
    // PeekMessage returns false once the queue is empty, so this loop ends without a quit message.
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    DestroyWindow(h);
  });
  HWND h = made.get_future().get();
  // A nonzero start value shows that the timed-out call itself writes 0.
  DWORD_PTR result = 123;
  SetLastError(0);
  EXPECT_EQ(SendMessageTimeout(h, WM_USER, 0, 0, SMTO_NORMAL, 20, &result), 0);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_EQ(result, 0u);
  // Must come before join(), because the busy thread waits on the gate until then.
  release.set_value();
  busy.join();
}

TEST_F(UiQueue, MessagesToAGoneWindowFail) {
  HWND h = MakeTop(WS_POPUP);
  DestroyWindow(h);
  SetLastError(0);
  EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(UiQueue, AThreadThatEndsTakesItsWindowsWithIt) {
  HWND left = nullptr;
  std::thread t([&left] {
    left = CreateWindowEx(0, RecorderClass(), "orphan", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  });
  t.join();
  // Without this check a failed creation would also satisfy the IsWindow test below.
  ASSERT_NE(left, nullptr);
  EXPECT_FALSE(IsWindow(left));
  EXPECT_EQ(SendMessage(left, WM_USER, 0, 0), 0);
}

TEST_F(UiQueue, TimersAreClampedAndReplacedById) {
  JxUseManualClock(true);
  HWND h = MakeTop(WS_POPUP);
  // Clears the recorder before pumping, so each call counts only the WM_TIMER messages delivered
  // by that pump.
  auto timers = [&] {
    Recorder::Get().Clear();
    JxPumpMessages();
    return Recorder::Get().Ids(h, {WM_TIMER}).size();
  };
  ASSERT_EQ(SetTimer(h, 6238, 0, nullptr), 6238u);  // a zero interval runs every 10 ms
  JxAdvanceClock(9);
  EXPECT_EQ(timers(), 0u);
  JxAdvanceClock(1);
  EXPECT_EQ(timers(), 1u);
  // A late timer fires once, not once per missed period.
  JxAdvanceClock(100);
  EXPECT_EQ(timers(), 1u);
  SetTimer(h, 6238, 500, nullptr);  // same id: the new period replaces the old
  // The old 10 ms period would fire here; the new one is due only after 10 + 490 = 500 ms.
  JxAdvanceClock(10);
  EXPECT_EQ(timers(), 0u);
  JxAdvanceClock(490);
  EXPECT_EQ(timers(), 1u);
  EXPECT_TRUE(KillTimer(h, 6238));
  EXPECT_FALSE(KillTimer(h, 6238));
  JxAdvanceClock(1000);
  EXPECT_EQ(timers(), 0u);
}

std::vector<UINT_PTR> g_timerCalls;
void TimerCallback(HWND, UINT, UINT_PTR id, DWORD) { g_timerCalls.push_back(id); }

TEST_F(UiQueue, ThreadTimersCallTheirProcedure) {
  JxUseManualClock(true);
  g_timerCalls.clear();
  // Without a window the requested id is ignored and the system picks one, so the returned id is
  // the one to compare and kill.
  UINT_PTR id = SetTimer(nullptr, 0, 50, TimerCallback);
  ASSERT_NE(id, 0u);
  JxAdvanceClock(50);
  JxPumpMessages();
  EXPECT_EQ(g_timerCalls, (std::vector<UINT_PTR>{id}));
  KillTimer(nullptr, id);
}

TEST_F(UiQueue, TimersOfADestroyedWindowStop) {
  JxUseManualClock(true);
  HWND h = MakeTop(WS_POPUP);
  SetTimer(h, 1, 10, nullptr);
  DestroyWindow(h);
  JxAdvanceClock(20);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(UiQueue, PeekFiltersByWindowAndRange) {
  HWND a = MakeTop(WS_POPUP);
  HWND b = MakeTop(WS_POPUP);
  HWND bChild = MakeChild(b, RECT{0, 0, 5, 5});
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(bChild, WM_USER + 2, 0, 0);
  PostMessage(b, WM_USER + 3, 0, 0);
  MSG m;
  // PM_NOREMOVE leaves all three messages queued for the checks that follow.
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);  // a child's messages count for the filter window
  // Equal bounds pick out one message number, taking the newest post ahead of two older ones,
  // which then come out in posting order.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(UiQueue, RegisteredMessagesAreSharedByName) {
  UINT a = RegisterWindowMessage("WM_DISPLAYCHANGE_NO_TOPMOST");
  UINT b = RegisterWindowMessage("wm_displaychange_no_topmost");
  UINT c = RegisterWindowMessage("MyListBox.DoDrop");
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

std::vector<UINT> g_hooked;
std::vector<LRESULT> g_hookedResults;
LRESULT CallHook(int, WPARAM, LPARAM lp) {
  g_hooked.push_back(reinterpret_cast<CWPSTRUCT*>(lp)->message);
  return 0;
}
// Runs after the window procedure has returned, so it can see the result, 55 here, which CallHook
// can't.
LRESULT RetHook(int, WPARAM, LPARAM lp) {
  g_hookedResults.push_back(reinterpret_cast<CWPRETSTRUCT*>(lp)->lResult);
  return 0;
}

TEST_F(UiQueue, CallWndProcHooksSeeSentMessagesOnly) {
  HWND h = MakeTop(WS_POPUP);
  Recorder::Get().React(h, [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_USER + 5) return false;
    *r = 55;
    return true;
  });
  g_hooked.clear();
  g_hookedResults.clear();
  HHOOK before = SetWindowsHookEx(WH_CALLWNDPROC, CallHook, nullptr, 0);
  HHOOK after = SetWindowsHookEx(WH_CALLWNDPROCRET, RetHook, nullptr, 0);
  SendMessage(h, WM_USER + 5, 0, 0);
  // A posted message reaches the window through dispatch, not a send, so neither hook records it.
  PostMessage(h, WM_USER + 6, 0, 0);
  JxPumpMessages();
  EXPECT_TRUE(UnhookWindowsHookEx(before));
  EXPECT_TRUE(UnhookWindowsHookEx(after));
  EXPECT_FALSE(UnhookWindowsHookEx(after));
  // Sent with both hooks removed; a hook still installed would add a second entry to its list.
  SendMessage(h, WM_USER + 5, 0, 0);
  EXPECT_EQ(g_hooked, (std::vector<UINT>{WM_USER + 5}));
  EXPECT_EQ(g_hookedResults, (std::vector<LRESULT>{55}));
}

}  // namespace
}  // namespace uitest
