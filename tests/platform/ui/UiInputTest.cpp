// Input as a person gives it: hit codes of the frame, clicks routed through
// the tree with MK_ flags, activation, capture, double clicks, transparent
// and disabled windows, the move and size loop, keys and characters.
#include "UiTestWindows.h"

#include <thread>

namespace uitest {
namespace {

// Feeds mouse and keyboard input into real windows and checks which window gets which message, in
// what order and with what parameters. MakeTop and MakeChild build the windows, and the Recorder
// keeps the messages they receive. React lets a test answer a message itself. Most tests clear the
// Recorder after their set-up, so later counts cover the gesture alone. Input is queued first and
// delivered when messages are pumped.
class UiInput : public UiTest {};

// A press on the frame starts the system's move or size loop, which holds this
// thread; the rest of the gesture comes from another thread once the loop has
// taken the mouse, as a person's hand would.
void DragFrame(POINT from, POINT to) {
  // The press is only queued here; the pump below delivers it and then stays inside the move or
  // size loop until the other thread releases the button.
  JxInputMouseButton(from, VK_LBUTTON, true);
  std::thread hand([to] {
    while (!GetCapture()) std::this_thread::yield();
    JxInputMouseMove(to);
    JxInputMouseButton(to, VK_LBUTTON, false);
  });
  JxPumpMessages();
  // The other thread must have sent all its input before the last pump, which delivers whatever
  // the loop left behind.
  hand.join();
  JxPumpMessages();
}

TEST_F(UiInput, FrameHitCodes) {
  // 400x300 at (100,100): 4-pixel sizing frame, 19-pixel caption.
  HWND h = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
  // The right and bottom edges lie outside the window: x = 498 is still the right frame, while 500
  // is nowhere. Where two frame sides meet, as at (101, 101), the corner's code wins. The caption
  // runs from y = 104 to 123, so y = 112 tests it and its buttons.
  struct Case {
    POINT pt;
    LRESULT code;
  } cases[] = {
      {{300, 250}, HTCLIENT},     {{101, 250}, HTLEFT},        {{498, 250}, HTRIGHT},
      {{300, 101}, HTTOP},        {{300, 398}, HTBOTTOM},      {{101, 101}, HTTOPLEFT},
      {{498, 398}, HTBOTTOMRIGHT}, {{110, 250}, HTCLIENT},     {{300, 112}, HTCAPTION},
      {{106, 112}, HTSYSMENU},    {{490, 112}, HTCLOSE},       {{465, 112}, HTMAXBUTTON},
      {{448, 112}, HTMINBUTTON},  {{99, 250}, HTNOWHERE},      {{500, 250}, HTNOWHERE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(c.pt.x, c.pt.y)), c.code) << c.pt.x << "," << c.pt.y;
  HWND bordered = MakeChild(h, RECT{10, 10, 110, 60}, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL);
  RECT r;
  GetWindowRect(bordered, &r);
  // Hit tests take screen coordinates, so the points are built from the child's window rectangle.
  // Its leftmost column is the border, the scroll bar lies just inside the right border, and the
  // rest is client area.
  EXPECT_EQ(SendMessage(bordered, WM_NCHITTEST, 0, MAKELPARAM(r.left, r.top + 20)), HTBORDER);
  EXPECT_EQ(SendMessage(bordered, WM_NCHITTEST, 0, MAKELPARAM(r.right - 3, r.top + 20)), HTVSCROLL);
  EXPECT_EQ(SendMessage(bordered, WM_NCHITTEST, 0, MAKELPARAM(r.left + 5, r.top + 20)), HTCLIENT);
}

TEST_F(UiInput, ClickReachesTheDeepestChildWithClientCoordinatesAndKeyFlags) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  HWND child = MakeChild(top, RECT{50, 50, 150, 150});
  HWND inner = MakeChild(child, RECT{10, 10, 30, 30});
  Recorder::Get().Clear();
  // The innermost window starts at 50 + 10 = 60 in both directions, so the screen point (65, 66)
  // is (5, 6) in its client area.
  JxClickAt(POINT{65, 66});
  std::vector<Seen> mouse;
  for (auto& s : Recorder::Get().All())
    if (s.msg == WM_LBUTTONDOWN || s.msg == WM_LBUTTONUP) mouse.push_back(s);
  // Messages of every recorded window are collected, so exactly two means that neither parent got
  // a copy of the click.
  ASSERT_EQ(mouse.size(), 2u);
  EXPECT_EQ(mouse[0].hwnd, inner);
  EXPECT_EQ(mouse[0].lParam, MAKELPARAM(5, 6));
  EXPECT_EQ(mouse[0].wParam, MK_LBUTTON);
  EXPECT_EQ(mouse[1].msg, WM_LBUTTONUP);
  // The flags tell the state after the event, so the release no longer carries MK_LBUTTON.
  EXPECT_EQ(mouse[1].wParam, 0u);
  // The cursor is asked for before the press is delivered.
  auto ids = Recorder::Get().Ids(inner, {WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN});
  auto down = std::find(ids.begin(), ids.end(), WM_LBUTTONDOWN);
  // Two entries must stand before the press, since the next checks step back that far.
  ASSERT_GE(down - ids.begin(), 2);
  EXPECT_EQ(*(down - 2), WM_NCHITTEST);
  EXPECT_EQ(*(down - 1), WM_SETCURSOR);
}

TEST_F(UiInput, ClickOnAnInactiveWindowActivatesItFirst) {
  HWND a = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND b = MakeTop(WS_POPUP | WS_VISIBLE, RECT{200, 0, 300, 100});
  // The window made last is the active one, so the click on a has something to change.
  ASSERT_EQ(GetActiveWindow(), b);
  Recorder::Get().Clear();
  JxClickAt(POINT{50, 50});
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(Recorder::Get().Ids(a, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}),
            (std::vector<UINT>{WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}));
  for (auto& s : Recorder::Get().All()) {
    if (s.hwnd == a && s.msg == WM_ACTIVATE) {
      // The low word tells an activation by mouse from one made by a call or a key.
      EXPECT_EQ(LOWORD(s.wParam), WA_CLICKACTIVE);
    }
  }
  // An answer that eats the click activates without delivering it.
  Recorder::Get().React(b, [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_MOUSEACTIVATE) return false;
    *r = MA_ACTIVATEANDEAT;
    return true;
  });
  Recorder::Get().Clear();
  JxClickAt(POINT{250, 50});
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_TRUE(Recorder::Get().Ids(b, {WM_LBUTTONDOWN}).empty());
}

TEST_F(UiInput, PressOnADisabledOwnerBringsItsModalWindowForward) {
  HWND owner = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
  HWND modal = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 50, 150, 150}, 0, owner);
  // A modal dialog disables its owner in this way. The third window then takes the activation, so
  // the click has to bring the modal one back.
  EnableWindow(owner, FALSE);
  HWND other = MakeTop(WS_POPUP | WS_VISIBLE, RECT{400, 0, 500, 100});
  ASSERT_EQ(GetActiveWindow(), other);
  Recorder::Get().Clear();
  // (250, 250) is inside the owner but outside the modal window, which ends at 150.
  JxClickAt(POINT{250, 250});
  EXPECT_EQ(GetActiveWindow(), modal);
  EXPECT_TRUE(Recorder::Get().Ids(owner, {WM_LBUTTONDOWN, WM_MOUSEACTIVATE}).empty());
}

TEST_F(UiInput, CaptureKeepsTheMouseUntilReleased) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 100});
  HWND left = MakeChild(top, RECT{0, 0, 100, 100});
  HWND right = MakeChild(top, RECT{200, 0, 300, 100});
  Recorder::Get().React(left, [](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_LBUTTONDOWN) SetCapture(h);
    if (msg == WM_LBUTTONUP) ReleaseCapture();
    // The handler only adds the capture calls; false lets the message go on to its normal
    // handling.
    return false;
  });
  JxMoveMouse(POINT{50, 50});
  JxInputMouseButton(POINT{50, 50}, VK_LBUTTON, true);
  JxPumpMessages();
  // By now the press has been handled and the capture is held, so what follows shows the captured
  // state alone.
  Recorder::Get().Clear();
  JxMoveMouse(POINT{250, 50});
  JxInputMouseButton(POINT{250, 50}, VK_LBUTTON, false);
  JxPumpMessages();
  // The pointer is over the right child during the move and the release, yet both go to the left
  // one.
  EXPECT_TRUE(Recorder::Get().Ids(right, {WM_MOUSEMOVE, WM_LBUTTONUP}).empty());
  auto got = Recorder::Get().All();
  bool sawMove = false;
  for (auto& s : got)
    if (s.hwnd == left && s.msg == WM_MOUSEMOVE) {
      sawMove = true;
      EXPECT_EQ(s.lParam, MAKELPARAM(250, 50));  // left's own coordinates, outside it
      EXPECT_EQ(s.wParam, MK_LBUTTON);
    }
  EXPECT_TRUE(sawMove);
  // Releasing the capture inside the button-up handler makes WM_CAPTURECHANGED follow that
  // message.
  EXPECT_EQ(Recorder::Get().Ids(left, {WM_LBUTTONUP, WM_CAPTURECHANGED}),
            (std::vector<UINT>{WM_LBUTTONUP, WM_CAPTURECHANGED}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UiInput, DoubleClicksNeedTheClassStyleAndTheTime) {
  // With the clock set by hand, the time between the clicks does not depend on how fast the test
  // runs.
  JxUseManualClock(true);
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  Recorder::Get().Clear();
  JxClickAt(POINT{10, 10});
  JxAdvanceClock(100);
  JxClickAt(POINT{11, 11});
  // The second click came 100 ms after the first and one pixel away, so it counts as a double
  // click. The third comes one millisecond past the limit and is a plain press again.
  JxAdvanceClock(GetDoubleClickTime() + 1);
  JxClickAt(POINT{11, 11});
  EXPECT_EQ(Recorder::Get().Ids(top, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(UiInput, TransparentAndDisabledChildrenLetClicksThrough) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  HWND below = MakeChild(top, RECT{0, 0, 100, 100});
  HWND glass = MakeChild(top, RECT{0, 0, 100, 100});
  // The raise makes sure the transparent window is hit first, whatever order the two children were
  // created in.
  SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Recorder::Get().React(glass, [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_NCHITTEST) return false;
    *r = HTTRANSPARENT;
    return true;
  });
  HWND off = MakeChild(top, RECT{120, 120, 180, 180}, WS_CHILD | WS_VISIBLE | WS_DISABLED);
  Recorder::Get().Clear();
  JxClickAt(POINT{50, 50});
  JxClickAt(POINT{150, 150});
  // The first click falls through the transparent child to the sibling below it, the second
  // through the disabled child to the parent. Each receiver gets exactly one press.
  EXPECT_EQ(Recorder::Get().Ids(below, {WM_LBUTTONDOWN}).size(), 1u);
  EXPECT_TRUE(Recorder::Get().Ids(glass, {WM_LBUTTONDOWN}).empty());
  EXPECT_TRUE(Recorder::Get().Ids(off, {WM_LBUTTONDOWN}).empty());
  EXPECT_EQ(Recorder::Get().Ids(top, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(UiInput, WindowAndChildFromPointFollowHitTesting) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  HWND below = MakeChild(top, RECT{0, 0, 100, 100});
  HWND glass = MakeChild(top, RECT{0, 0, 100, 100});
  SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Recorder::Get().React(glass, [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_NCHITTEST) return false;
    *r = HTTRANSPARENT;
    return true;
  });
  HWND off = MakeChild(top, RECT{120, 120, 180, 180}, WS_CHILD | WS_VISIBLE | WS_DISABLED);
  // The window a click would reach: through the transparent one and the disabled one.
  EXPECT_EQ(below, WindowFromPoint(POINT{50, 50}));
  // WindowFromPoint takes screen coordinates and ChildWindowFromPoint the parent's client
  // coordinates; they agree here because the parent sits at the screen's origin.
  EXPECT_EQ(top, WindowFromPoint(POINT{150, 150}));
  EXPECT_EQ(nullptr, WindowFromPoint(POINT{900, 900}));
  // The child under a client point, whatever its state; the parent between children.
  EXPECT_EQ(glass, ChildWindowFromPoint(top, POINT{50, 50}));
  EXPECT_EQ(off, ChildWindowFromPoint(top, POINT{150, 150}));
  EXPECT_EQ(top, ChildWindowFromPoint(top, POINT{110, 110}));
  // A point outside the parent's client area gives null, unlike (110, 110), which lies in the gap
  // between the children and gives the parent.
  EXPECT_EQ(nullptr, ChildWindowFromPoint(top, POINT{250, 10}));
}

TEST_F(UiInput, DraggingTheCaptionMovesAndTheBorderSizes) {
  HWND h = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
  Recorder::Get().Clear();
  // The press is in the caption and the pointer travels (50, 30), so the window goes from (100,
  // 100) to (150, 130) and keeps its size.
  DragFrame(POINT{300, 110}, POINT{350, 140});
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 130);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(Recorder::Get().Ids(h, {WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}),
            (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVING, WM_EXITSIZEMOVE}));
  Recorder::Get().Clear();
  Recorder::Get().React(h, [](HWND, UINT msg, WPARAM edge, LPARAM lp, LRESULT*) {
    if (msg == WM_SIZING) {
      EXPECT_EQ(edge, WMSZ_BOTTOMRIGHT);
      // The pointer asks for a width of 400 + 50 = 450, and the handler's correction makes it 440.
      // The height is left alone and becomes 300 + 30 = 330.
      reinterpret_cast<RECT*>(lp)->right -= 10;  // the window may correct the rectangle
    }
    return false;
  });
  // After the first drag the window ends at (550, 430), so this point is in the bottom right
  // corner of its frame.
  DragFrame(POINT{548, 428}, POINT{598, 458});
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.right - r.left, 440);
  EXPECT_EQ(r.bottom - r.top, 330);
}

TEST_F(UiInput, CloseButtonAndAltF4Close) {
  HWND h = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
  // This point is the close button, as the hit code test shows for the same rectangle.
  JxClickAt(POINT{490, 112});
  EXPECT_FALSE(IsWindow(h));
  HWND g = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
  Recorder::Get().Clear();
  // Alt is held while F4 is pressed, so both arrive as WM_SYSKEYDOWN, which is why that message is
  // expected twice. F4 then leads through WM_SYSCOMMAND and WM_CLOSE to the window's end.
  JxInputKey(VK_MENU, true);
  JxPressKey(VK_F4);
  JxInputKey(VK_MENU, false);
  JxPumpMessages();
  EXPECT_FALSE(IsWindow(g));
  EXPECT_EQ(Recorder::Get().Ids(g, {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(UiInput, TypingGivesKeysCharactersAndKeyState) {
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE);
  std::vector<bool> shiftDuringChar;
  Recorder::Get().React(h, [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    // The high bit of the key state marks a key that is down, and it makes the value negative. It
    // is read during the character message, when Shift must still count as held.
    if (msg == WM_CHAR) shiftDuringChar.push_back(GetKeyState(VK_SHIFT) < 0);
    return false;
  });
  Recorder::Get().Clear();
  JxTypeText("aB!");
  std::vector<std::pair<UINT, WPARAM>> keys;
  // Key messages carry the key's code and WM_CHAR the character, so typing "a" gives key 'A' but
  // character 'a'. For "B" and "!" Shift is pressed and released anew each time, and "!" comes
  // from the key '1'.
  for (auto& s : Recorder::Get().All())
    if (s.hwnd == h && (s.msg == WM_KEYDOWN || s.msg == WM_KEYUP || s.msg == WM_CHAR)) keys.emplace_back(s.msg, s.wParam);
  std::vector<std::pair<UINT, WPARAM>> want{
      {WM_KEYDOWN, 'A'},      {WM_CHAR, 'a'},       {WM_KEYUP, 'A'},         {WM_KEYDOWN, VK_SHIFT},
      {WM_KEYDOWN, 'B'},      {WM_CHAR, 'B'},       {WM_KEYUP, 'B'},         {WM_KEYUP, VK_SHIFT},
      {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, '1'},    {WM_CHAR, '!'},          {WM_KEYUP, '1'},
      {WM_KEYUP, VK_SHIFT}};
  EXPECT_EQ(keys, want);
  EXPECT_EQ(shiftDuringChar, (std::vector<bool>{false, true, true}));
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
  JxInputKey(VK_ESCAPE, true);
  EXPECT_LT(GetAsyncKeyState(VK_ESCAPE), 0);  // the keyboard itself, before any message is read
  JxInputKey(VK_ESCAPE, false);
  // The Escape messages are taken out of the queue before the test ends.
  JxPumpMessages();
}

TEST_F(UiInput, WheelGoesToTheFocusAndClimbsToParents) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND child = MakeChild(top, RECT{0, 0, 50, 50});
  // The focus decides who gets the wheel first.
  SetFocus(child);
  Recorder::Get().Clear();
  JxInputMouseWheel(POINT{10, 10}, -WHEEL_DELTA);
  JxPumpMessages();
  auto all = Recorder::Get().All();
  std::vector<HWND> got;
  for (auto& s : all)
    if (s.msg == WM_MOUSEWHEEL) {
      got.push_back(s.hwnd);
      // The distance is a signed value in the high word: read without its sign, -120 would be
      // 65416.
      EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(s.wParam), -WHEEL_DELTA);
    }
  // The child does not handle the message, so its default handling passes it on to the parent, and
  // both record it.
  EXPECT_EQ(got, (std::vector<HWND>{child, top}));
}

TEST_F(UiInput, LeaveTrackingReportsWhenThePointerGoes) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100});
  HWND a = MakeChild(top, RECT{0, 0, 100, 100});
  // The pointer must already be in the window when tracking starts; otherwise the leave would be
  // reported at once.
  JxMoveMouse(POINT{50, 50});
  TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, a, 50};
  EXPECT_TRUE(TrackMouseEvent(&t));
  Recorder::Get().Clear();
  JxMoveMouse(POINT{60, 50});
  EXPECT_TRUE(Recorder::Get().Ids(a, {WM_MOUSELEAVE}).empty());
  // The pointer is now over the parent outside the child, and that counts as leaving the child.
  JxMoveMouse(POINT{150, 50});
  EXPECT_EQ(Recorder::Get().Ids(a, {WM_MOUSELEAVE}).size(), 1u);
  JxMoveMouse(POINT{160, 50});
  EXPECT_EQ(Recorder::Get().Ids(a, {WM_MOUSELEAVE}).size(), 1u);  // once per request
}

TEST_F(UiInput, HoverComesOnceThePointerRests) {
  JxUseManualClock(true);
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100});
  JxMoveMouse(POINT{20, 30});
  TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, top, 50};
  ASSERT_TRUE(TrackMouseEvent(&t));
  Recorder::Get().Clear();
  // The count runs from the last Clear, so it is a total and not the number since the previous
  // call.
  auto hovers = [&] {
    JxPumpMessages();
    return Recorder::Get().Ids(top, {WM_MOUSEHOVER}).size();
  };
  JxAdvanceClock(40);
  EXPECT_EQ(hovers(), 0u);
  // The move comes 40 ms into the 50 ms rest. Another 40 ms are still too few although 80 have
  // passed in all; the 10 after them complete the rest.
  JxMoveMouse(POINT{25, 30});  // moving starts the rest again
  JxAdvanceClock(40);
  EXPECT_EQ(hovers(), 0u);
  JxAdvanceClock(10);
  EXPECT_EQ(hovers(), 1u);
  JxAdvanceClock(500);
  EXPECT_EQ(hovers(), 1u);  // once per request
  for (auto& s : Recorder::Get().All()) {
    if (s.msg == WM_MOUSEHOVER) {
      // The hover reports the place where the pointer came to rest, not where tracking began.
      EXPECT_EQ(s.lParam, MAKELPARAM(25, 30));
    }
  }
}

}  // namespace
}  // namespace uitest
