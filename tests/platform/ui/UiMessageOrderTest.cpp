// Message order where callers depend on it: creation, showing, activation,
// sizing, destruction, sent before posted, paint and timer last, nested loops.
#include "UiTestWindows.h"

#include <atomic>
#include <thread>

namespace uitest {
namespace {

// These tests perform one window operation each and compare what the shared Recorder logged with
// an exact expected sequence, so an extra, missing or swapped message among the watched ones
// fails. The Recorder keeps a single log for all windows, which is why tests clear it after
// set-up, before the step they measure. Callbacks hooked in through React or ReactNext answer a
// message by returning true and let it pass by returning false. Sent messages are logged during
// the call itself; queued ones arrive when a test pumps or runs its own GetMessage loop.
class UiMessageOrder : public UiTest {};

// Ids returns messages in the order they were recorded, not in the order of this filter. Messages
// outside the list can come and go without failing a test, so adding an id here tightens both
// comparisons in VisibleTopLevelWindowCreation.
std::vector<UINT> Interesting(HWND hwnd) {
  return Recorder::Get().Ids(
      hwnd, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
             WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
             WM_KILLFOCUS, WM_NCPAINT, WM_ERASEBKGND, WM_PAINT, WM_DESTROY, WM_NCDESTROY, WM_PARENTNOTIFY});
}

TEST_F(UiMessageOrder, VisibleTopLevelWindowCreation) {
  HWND top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_NE(top, nullptr);
  // Nothing has been pumped yet, so everything listed was sent while the window was being made.
  // WM_PAINT is in the filter, so its absence here is checked too. WM_WINDOWPOSCHANGED closes the
  // list because activation, focus and the first erase all happen inside the showing step.
  EXPECT_EQ(Interesting(top),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                               WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
                               WM_SETFOCUS, WM_NCPAINT, WM_ERASEBKGND, WM_WINDOWPOSCHANGED}));
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), top);
  // The client area is painted later, from the queue, when nothing else waits;
  // a background nobody erased yet is offered again by BeginPaint.
  Recorder::Get().Clear();
  JxPumpMessages();
  EXPECT_EQ(Interesting(top), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(UiMessageOrder, ChildCreationNotifiesParentBeforeShowing) {
  HWND top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Recorder::Get().Clear();
  HWND child = MakeChild(top, RECT{10, 10, 60, 40}, WS_CHILD | WS_VISIBLE, 42);
  // Handles are kept beside the ids because the order under test runs across two windows;
  // filtering per window would lose where the parent's message falls.
  std::vector<std::pair<HWND, UINT>> seq;
  for (auto& s : Recorder::Get().All())
    if (s.msg == WM_CREATE || s.msg == WM_SIZE || s.msg == WM_MOVE || s.msg == WM_PARENTNOTIFY ||
        s.msg == WM_SHOWWINDOW || s.msg == WM_WINDOWPOSCHANGED)
      seq.emplace_back(s.hwnd, s.msg);
  std::vector<std::pair<HWND, UINT>> want{{child, WM_CREATE},      {child, WM_SIZE},        {child, WM_MOVE},
                                          {top, WM_PARENTNOTIFY}, {child, WM_SHOWWINDOW}, {child, WM_WINDOWPOSCHANGED}};
  EXPECT_EQ(seq, want);
  for (auto& s : Recorder::Get().All())
    if (s.hwnd == top && s.msg == WM_PARENTNOTIFY) {
      EXPECT_EQ(LOWORD(s.wParam), WM_CREATE);
      // The high word is the child's id, the 42 passed to MakeChild.
      EXPECT_EQ(HIWORD(s.wParam), 42);
      EXPECT_EQ(reinterpret_cast<HWND>(s.lParam), child);
    }
  for (auto& s : Recorder::Get().All()) {
    if (s.hwnd == child && s.msg == WM_SIZE) {
      // WM_SIZE carries the client size. The rectangle gives edges, so 60 - 10 = 50 wide and 40 -
      // 10 = 30 high, and without a border the client area is the whole window.
      EXPECT_EQ(s.lParam, MAKELPARAM(50, 30));
    }
  }
}

TEST_F(UiMessageOrder, CreateAnswerMinusOneDestroysTheWindow) {
  // The handle does not exist before creation, so the callback cannot be tied to a window as React
  // does.
  Recorder::Get().ReactNext([](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_CREATE) return false;
    *r = -1;
    return true;
  });
  EXPECT_EQ(MakeTop(), nullptr);
  // MakeTop returned null, so there is no handle to filter by; a null window here takes messages
  // whatever window they went to.
  auto ids = Recorder::Get().Ids(nullptr, {WM_CREATE, WM_DESTROY, WM_NCDESTROY});
  EXPECT_EQ(ids, (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(UiMessageOrder, DestroyGoesParentFirstThenChildrenFirst) {
  HWND top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND a = MakeChild(top, RECT{0, 0, 50, 50});
  HWND a1 = MakeChild(a, RECT{0, 0, 10, 10});
  HWND b = MakeChild(top, RECT{60, 0, 100, 50});
  Recorder::Get().Clear();
  ASSERT_TRUE(DestroyWindow(top));
  // WM_DESTROY walks the tree from the top down (top, a, a1, b), while WM_NCDESTROY comes from the
  // bottom up (a1, a, b, top). A parent handling WM_DESTROY can therefore still reach its
  // children. Two separate lists are compared, so how the two messages interleave is not checked.
  std::vector<std::pair<HWND, UINT>> destroys, ncdestroys;
  for (auto& s : Recorder::Get().All()) {
    if (s.msg == WM_DESTROY) destroys.emplace_back(s.hwnd, s.msg);
    if (s.msg == WM_NCDESTROY) ncdestroys.emplace_back(s.hwnd, s.msg);
  }
  EXPECT_EQ(destroys, (std::vector<std::pair<HWND, UINT>>{{top, WM_DESTROY}, {a, WM_DESTROY}, {a1, WM_DESTROY},
                                                          {b, WM_DESTROY}}));
  EXPECT_EQ(ncdestroys, (std::vector<std::pair<HWND, UINT>>{{a1, WM_NCDESTROY}, {a, WM_NCDESTROY},
                                                            {b, WM_NCDESTROY}, {top, WM_NCDESTROY}}));
  for (HWND h : {top, a, a1, b}) EXPECT_FALSE(IsWindow(h));
  // The only top-level window is gone, so there is nothing to hand activation or focus to.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  // A new window never gets an old window's handle.
  HWND again = MakeTop();
  for (HWND h : {top, a, a1, b}) EXPECT_NE(again, h);
}

TEST_F(UiMessageOrder, ActivationMovesBetweenWindows) {
  HWND a = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Created hidden, so that activation moves at ShowWindow, after the log has been cleared.
  HWND b = MakeTop(WS_OVERLAPPEDWINDOW);
  Recorder::Get().Clear();
  ShowWindow(b, SW_SHOW);
  std::vector<std::pair<HWND, UINT>> seq;
  for (auto& s : Recorder::Get().All())
    if (s.msg == WM_NCACTIVATE || s.msg == WM_ACTIVATE || s.msg == WM_KILLFOCUS || s.msg == WM_SETFOCUS)
      seq.emplace_back(s.hwnd, s.msg);
  // The old window is told it is inactive before the new one hears anything, and focus moves only
  // after both activation messages.
  std::vector<std::pair<HWND, UINT>> want{{a, WM_NCACTIVATE}, {a, WM_ACTIVATE}, {b, WM_NCACTIVATE},
                                          {b, WM_ACTIVATE},   {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}};
  EXPECT_EQ(seq, want);
  for (auto& s : Recorder::Get().All()) {
    if (s.hwnd == a && s.msg == WM_ACTIVATE) {
      EXPECT_EQ(LOWORD(s.wParam), WA_INACTIVE);
      // The lParam names the other window of the pair: the one gaining activation here, the one
      // losing it in b's message below.
      EXPECT_EQ(reinterpret_cast<HWND>(s.lParam), b);
    }
    if (s.hwnd == b && s.msg == WM_ACTIVATE) {
      EXPECT_EQ(LOWORD(s.wParam), WA_ACTIVE);
      EXPECT_EQ(reinterpret_cast<HWND>(s.lParam), a);
    }
  }
  EXPECT_EQ(GetTopWindow(nullptr), b);
  // Hiding the active window hands activation back.
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(UiMessageOrder, OnlyASizingFrameOrACaptionHoldsAWindowToTheSmallestTrackingSize) {
  // Asked for 48 x 18, smaller than the smallest tracking size 112 x 27.
  struct Case {
    const char* name;
    DWORD style;
    bool held;
  };
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together. Each bit alone must leave the window free,
  // so a test for a caption has to compare both bits, not just look for a non-zero result.
  const Case cases[] = {
      {"popup with a border (a tip, a drop-down list)", WS_POPUP | WS_BORDER, false},
      {"plain popup", WS_POPUP, false},
      {"popup with a dialog frame", WS_POPUP | WS_DLGFRAME, false},
      {"popup with a caption", WS_POPUP | WS_CAPTION, true},
      {"popup with a sizing frame", WS_POPUP | WS_THICKFRAME, true},
      {"overlapped window", WS_OVERLAPPEDWINDOW, true},
  };
  for (const Case& c : cases) {
    HWND top = MakeTop(c.style | WS_VISIBLE);
    ASSERT_TRUE(SetWindowPos(top, nullptr, 10, 10, 48, 18, SWP_NOZORDER | SWP_NOACTIVATE)) << c.name;
    RECT r;
    GetWindowRect(top, &r);
    const SIZE want = c.held ? SIZE{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)} : SIZE{48, 18};
    EXPECT_EQ(r.right - r.left, want.cx) << c.name;
    EXPECT_EQ(r.bottom - r.top, want.cy) << c.name;
    DestroyWindow(top);
  }
}

TEST_F(UiMessageOrder, SizingSendsChangingCalcSizeChangedThenSize) {
  HWND top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Recorder::Get().Clear();
  ASSERT_TRUE(SetWindowPos(top, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  // WM_MOVE is in the filter but not in the expected list: SWP_NOMOVE keeps the position, so none
  // may come.
  EXPECT_EQ(Recorder::Get().Ids(top, {WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED,
                                      WM_MOVE, WM_SIZE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}));
  RECT c;
  GetClientRect(top, &c);
  RECT expect{0, 0, 300, 200};
  AdjustWindowRectEx(&expect, WS_OVERLAPPEDWINDOW, FALSE, 0);
  // AdjustWindowRectEx grows a 300 wide client to its window width, and the growth is the frame.
  // If the frame took 8 in all, the rectangle would be 308 wide and the client of a 300 wide
  // window 300 - 8 = 292.
  EXPECT_EQ(c.right, 300 - (expect.right - expect.left - 300));
  for (auto& s : Recorder::Get().All()) {
    if (s.msg == WM_SIZE) {
      EXPECT_EQ(s.lParam, MAKELPARAM(c.right, c.bottom));
    }
  }
}

TEST_F(UiMessageOrder, SetWindowPosFlagsKeepWhatTheySay) {
  HWND a = MakeTop(WS_POPUP | WS_VISIBLE);
  HWND b = MakeTop(WS_POPUP);
  // Shown without activation, yet on top.
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(IsWindowVisible(b));
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetTopWindow(nullptr), b);
  // No changing message asked for, none sent; the changed one still comes.
  Recorder::Get().Clear();
  SetWindowPos(b, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOSENDCHANGING);
  EXPECT_EQ(Recorder::Get().Ids(b, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGED, WM_MOVE}));
  // A child moved without redrawing leaves nothing to paint behind.
  HWND child = MakeChild(a, RECT{0, 0, 20, 20});
  // Empties the update region first, so that whatever GetUpdateRect finds later comes from the
  // moves below.
  JxPumpMessages();
  SetWindowPos(child, nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(a, &r, FALSE));
  SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_TRUE(GetUpdateRect(a, &r, FALSE));  // where it was, the parent shows again
  // Only the spot the child gave up is invalid in the parent: from 50 to 50 + 20 = 70.
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.right, 70);
  // Hiding through SetWindowPos sends no WM_SHOWWINDOW.
  Recorder::Get().Clear();
  SetWindowPos(b, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_FALSE(IsWindowVisible(b));
  EXPECT_TRUE(Recorder::Get().Ids(b, {WM_SHOWWINDOW}).empty());
}

TEST_F(UiMessageOrder, WindowPosChangingMayChangeThePlace) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE);
  Recorder::Get().React(top, [](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    // SetWindowPos reads the structure back after the message, so writing to it changes the
    // result. Returning false lets the message continue as usual.
    if (msg == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lp)->cx = 77;
    return false;
  });
  SetWindowPos(top, nullptr, 10, 20, 300, 200, SWP_NOZORDER);
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 77);
  EXPECT_EQ(r.bottom - r.top, 200);
}

TEST_F(UiMessageOrder, MaximiseAndRestoreReportTheirKind) {
  HWND top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
  Recorder::Get().Clear();
  ShowWindow(top, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(top));
  RECT r;
  GetWindowRect(top, &r);
  RECT client;
  GetClientRect(top, &client);
  POINT o{0, 0};
  ClientToScreen(top, &o);
  // The frame lies outside the screen; the client area fills the rest of it.
  EXPECT_EQ(o.x, 0);
  EXPECT_EQ(client.right, 1920);
  // 99 is no WM_SIZE kind, so the check fails if maximising sends no WM_SIZE at all.
  WPARAM lastKind = 99;
  for (auto& s : Recorder::Get().All())
    if (s.msg == WM_SIZE) lastKind = s.wParam;
  EXPECT_EQ(lastKind, SIZE_MAXIMIZED);
  ShowWindow(top, SW_RESTORE);
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 500);
  // The log still holds the maximise messages, and the last WM_SIZE wins. Were restoring to send
  // none, lastKind would stay SIZE_MAXIMIZED and fail.
  for (auto& s : Recorder::Get().All())
    if (s.msg == WM_SIZE) lastKind = s.wParam;
  EXPECT_EQ(lastKind, SIZE_RESTORED);
}

TEST_F(UiMessageOrder, SentBeforePostedThenPaintThenTimer) {
  JxUseManualClock(true);
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE);
  JxPumpMessages();
  Recorder::Get().Clear();
  const UINT kPosted = WM_USER + 1, kSent = WM_USER + 2;
  // The four messages are made ready in the reverse of the order expected: timer, paint, posted,
  // sent.
  SetTimer(top, 5, 10, nullptr);
  JxAdvanceClock(10);
  InvalidateRect(top, nullptr, FALSE);
  PostMessage(top, kPosted, 0, 0);
  // It must come from another thread, since SendMessage on the window's own thread calls the
  // procedure directly. The loop below waits until the message is pending, without delivering it.
  std::thread sender([top] { SendMessage(top, kSent, 0, 0); });
  while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE)) std::this_thread::yield();
  JxPumpMessages();
  // Join only after pumping: the sender blocks until this thread has answered, so joining first
  // would hang.
  sender.join();
  EXPECT_EQ(Recorder::Get().Ids(top, {kPosted, kSent, WM_PAINT, WM_TIMER}),
            (std::vector<UINT>{kSent, kPosted, WM_PAINT, WM_TIMER}));
}

TEST_F(UiMessageOrder, QuitComesAfterPostedMessages) {
  HWND top = MakeTop(WS_POPUP);
  // The quit request is held back until no posted message waits, so WM_USER overtakes it although
  // it was posted later.
  PostQuitMessage(3);
  PostMessage(top, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  // GetMessage returns zero for WM_QUIT but still fills in the message, with the exit code in
  // wParam.
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(UiMessageOrder, NestedModalLoopServesMessagesInOrder) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE);
  const UINT kOpen = WM_USER + 1, kInner = WM_USER + 2, kEnd = WM_USER + 3, kAfter = WM_USER + 4;
  std::vector<std::string> trace;
  Recorder::Get().React(top, [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == kOpen) {
      trace.push_back("open");
      // kAfter is already queued when kOpen is handled, so the queue now reads kAfter, kInner,
      // kEnd.
      PostMessage(hwnd, kInner, 0, 0);
      PostMessage(hwnd, kEnd, 0, 0);
      // A modal loop of its own, until the end message.
      MSG m;
      while (GetMessage(&m, nullptr, 0, 0)) {
        // Dispatching enters this same callback again while the kOpen call is still on the stack.
        DispatchMessage(&m);
        // Tested after dispatching, so "end" is traced before "closed".
        if (m.message == kEnd) break;
      }
      trace.push_back("closed");
      return true;
    }
    if (msg == kInner) trace.push_back("inner");
    if (msg == kEnd) trace.push_back("end");
    if (msg == kAfter) trace.push_back("after");
    return false;
  });
  PostMessage(top, kOpen, 0, 0);
  PostMessage(top, kAfter, 0, 0);
  JxPumpMessages();
  // The inner loop serves every queued message in order, the one queued before
  // it opened included; the outer loop goes on only when the inner one ends.
  EXPECT_EQ(trace, (std::vector<std::string>{"open", "after", "inner", "end", "closed"}));
}

}  // namespace
}  // namespace uitest
