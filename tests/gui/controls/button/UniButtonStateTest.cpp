// The universal button's mouse and keyboard state machine and what it tells
// its parent and listeners, driven by input and messages.
#include <algorithm>
#include <string>

#include "ButtonTestSupport.h"
#include "platform/ui/Input.h"

namespace buttontest {
namespace unibuttonstatetest_impl {

using StateTest = ButtonTest;

constexpr UINT kPressMsg = 0x9029;

TEST_F(StateTest, ClickNotifiesParentAndListenersInOrder) {
  CJX_UniButton* b = MakeButton(0);
  RecordingListener listener;
  // A mask of 0 does not mute the listener: it hears query, down, up and clicked.
  b->AddListener(&listener, 0);
  Press(b, POINT{20, 10});
  EXPECT_TRUE(b->GetState() & CJX_UniButton::kDown);
  // The capture brings the release to the button even when the cursor has left it, which the drag
  // test below needs.
  EXPECT_EQ(b->m_hWnd, GetCapture());
  Release(b, POINT{20, 10});
  EXPECT_FALSE(b->GetState() & (CJX_UniButton::kDown | CJX_UniButton::kLeftTracking));
  // The press message and 0x9002 belong to the press, 0x9003 and BN_CLICKED to the release inside
  // the button. A release outside sends neither of the last two.
  EXPECT_EQ((std::vector<UINT>{kPressMsg, 0x9002, 0x9003, BN_CLICKED}), ParentCodes());
  for (const Seen& s : ParentLog()) {
    // WM_COMMAND carries the id in the low word of wParam and the window handle in lParam; other
    // messages in the log are passed over.
    if (s.msg != WM_COMMAND) continue;
    EXPECT_EQ(100u, LOWORD(s.wParam));
    EXPECT_EQ(reinterpret_cast<LPARAM>(b->m_hWnd), s.lParam);
  }
  EXPECT_EQ((std::vector<std::string>{"query", "down", "up", "clicked"}), listener.events);
  // The listener lives on the stack of this test, so it is taken off the button before it goes
  // away.
  b->RemoveListener(&listener);
}

TEST_F(StateTest, DragOutsideAndReleaseOutsideIsNoClick) {
  struct Case {
    DWORD style;
    bool checkedBefore;
    bool checkedAfter;
  };
  for (const Case& c : {Case{0, false, false}, Case{JXB_STATUS, true, true}, Case{JXB_STATUS, false, false}}) {
    ParentLog().clear();
    CJX_UniButton* b = MakeButton(c.style);
    b->SetCheck(c.checkedBefore, false);
    RecordingListener listener;
    b->AddListener(&listener, 0);
    Press(b, POINT{20, 10});
    MoveTo(b, POINT{150, 10});
    // Outside the button the look returns to what it was before the press: up for an unchecked
    // button, down for a checked one. Coming back inside presses it again.
    EXPECT_EQ(c.checkedBefore, (b->GetState() & CJX_UniButton::kDown) != 0) << "down follows the drag";
    MoveTo(b, POINT{30, 10});
    EXPECT_TRUE(b->GetState() & CJX_UniButton::kDown);
    MoveTo(b, POINT{150, 10});
    Release(b, POINT{150, 10});
    EXPECT_EQ(c.checkedAfter, b->GetCheck() == 1);
    EXPECT_EQ((std::vector<UINT>{kPressMsg, 0x9002}), ParentCodes());
    EXPECT_EQ((std::vector<std::string>{"query", "down", "up"}), listener.events);
    b->RemoveListener(&listener);
    b->DestroyWindow();  // the next case's button takes its place
  }
}

TEST_F(StateTest, RefusedQueryPressStopsEverythingAndLaterListeners) {
  CJX_UniButton* b = MakeButton(0);
  RecordingListener first, second;
  // The refusal comes before anything else happens: no capture, no message to the parent, and the
  // second listener is not even asked. The release that follows finds no press to finish.
  first.answerQueryPress = false;
  b->AddListener(&first, 0);
  b->AddListener(&second, 0);
  Press(b, POINT{20, 10});
  Release(b, POINT{20, 10});
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_TRUE(ParentCodes().empty());
  EXPECT_EQ((std::vector<std::string>{"query"}), first.events);
  EXPECT_TRUE(second.events.empty());
  b->RemoveListener(&first);
  b->RemoveListener(&second);
}

TEST_F(StateTest, ListenerMaskSelectsEvents) {
  CJX_UniButton* b = MakeButton(0);
  RecordingListener onlyClicks;
  b->AddListener(&onlyClicks, CJX_UniButtonListener::kClicked);
  Press(b, POINT{20, 10});
  Release(b, POINT{20, 10});
  EXPECT_EQ((std::vector<std::string>{"clicked"}), onlyClicks.events);
  b->RemoveListener(&onlyClicks);
}

TEST_F(StateTest, ToggleButtonInvertsCheckOnEachClick) {
  CJX_UniButton* b = MakeButton(JXB_STATUS);
  for (int expected : {1, 0, 1}) {
    Press(b, POINT{20, 10});
    Release(b, POINT{20, 10});
    EXPECT_EQ(expected, b->GetCheck());
    EXPECT_EQ(expected == 1, (b->GetState() & CJX_UniButton::kDown) != 0) << "down exactly while checked";
    EXPECT_EQ(expected, static_cast<int>(SendMessage(b->m_hWnd, BM_GETCHECK, 0, 0)));
  }
}

TEST_F(StateTest, RadioClickChecksAndUnchecksOnlyItsGroup) {
  // Group A: r1 (WS_GROUP), r2, r3; group B: r4 (WS_GROUP).
  CJX_UniButton* r1 = MakeButton(JXB_STATUS | JXB_RADIO, 0, RECT{0, 0, 40, 20}, 201);
  CJX_UniButton* r2 = MakeButton(JXB_STATUS | JXB_RADIO, 0, RECT{0, 30, 40, 50}, 202);
  CJX_UniButton* r3 = MakeButton(JXB_STATUS | JXB_RADIO, 0, RECT{0, 60, 40, 80}, 203);
  CJX_UniButton* r4 = MakeButton(JXB_STATUS | JXB_RADIO, 0, RECT{0, 90, 40, 110}, 204);
  // WS_GROUP opens a group that runs to the next window with that style, so r1 to r3 belong
  // together and r4 begins a new one. The order of creation matters, because the group follows the
  // order of the windows.
  r1->ModifyStyle(0, WS_GROUP);
  r4->ModifyStyle(0, WS_GROUP);
  r1->SetCheck(true, false);
  r4->SetCheck(true, false);
  Press(r3, POINT{5, 5});
  Release(r3, POINT{5, 5});
  EXPECT_EQ(0, r1->GetCheck());
  EXPECT_EQ(0, r2->GetCheck());
  EXPECT_EQ(1, r3->GetCheck());
  EXPECT_EQ(1, r4->GetCheck()) << "another group";
  // Clicking a checked radio button again keeps it checked.
  Press(r3, POINT{5, 5});
  Release(r3, POINT{5, 5});
  EXPECT_EQ(1, r3->GetCheck());
  // Without JXB_HANDLE_SHORTCUTS the answer is the radio bit alone; with it the button adds
  // DLGC_BUTTON, as OwnMessagesAnswers expects.
  EXPECT_EQ(DLGC_RADIOBUTTON, SendMessage(r3->m_hWnd, WM_GETDLGCODE, 0, 0));
}

TEST_F(StateTest, DoubleClickNotifiesWithoutPressMessages) {
  CJX_UniButton* b = MakeButton(0);
  RecordingListener listener;
  b->AddListener(&listener, 0);
  // The double click is sent as a message of its own, without a first press. It puts the button
  // down by itself, so the release that follows counts as a normal click, but the press message
  // and 0x9002 are left out.
  SendMessage(b->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 10));
  EXPECT_TRUE(b->GetState() & CJX_UniButton::kDown);
  SendMessage(b->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
  JxPumpMessages();
  EXPECT_EQ((std::vector<UINT>{BN_DOUBLECLICKED, 0x9003, BN_CLICKED}), ParentCodes());
  EXPECT_EQ((std::vector<std::string>{"double", "up", "clicked"}), listener.events);
  b->RemoveListener(&listener);
}

TEST_F(StateTest, RightClickNotifiesCodeTwoAndKeepsTheLook) {
  CJX_UniButton* b = MakeButton(0);
  RecordingListener listener;
  b->AddListener(&listener, 0);
  SendMessage(b->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 10));
  EXPECT_FALSE(b->GetState() & CJX_UniButton::kDown);
  SendMessage(b->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(20, 10));
  // The parent gets a single code for down and up together, while listeners hear both.
  EXPECT_EQ((std::vector<UINT>{2}), ParentCodes());
  EXPECT_EQ((std::vector<std::string>{"rdown", "rup"}), listener.events);
  b->RemoveListener(&listener);
}

TEST_F(StateTest, ClickThroughHandsThePressToTheParent) {
  CJX_UniButton* b = MakeButton(JXB_NO_LBUTTONDOWN);
  SendMessage(b->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
  ASSERT_EQ(1u, ParentLog().size());
  EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), ParentLog()[0].msg);
  // The button stands at (10, 10) in its parent, so (5, 6) becomes (15, 16).
  EXPECT_EQ(MAKELPARAM(15, 16), ParentLog()[0].lParam) << "in the parent's client coordinates";
  EXPECT_FALSE(b->GetState() & CJX_UniButton::kDown);
}

TEST_F(StateTest, PostedNotificationsArriveAfterPumping) {
  CJX_UniButton* b = MakeButton(JXB_POSTMESSAGE_CTRL);
  SendMessage(b->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  // The press has been handled when SendMessage returns, but its messages wait in the queue, so
  // the log is empty until the pump runs.
  EXPECT_TRUE(ParentCodes().empty());
  JxPumpMessages();
  EXPECT_EQ((std::vector<UINT>{kPressMsg, 0x9002}), ParentCodes());
  SendMessage(b->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
}

TEST_F(StateTest, AutoRepeatAcceleratesAndNeverReachesZero) {
  CJX_UniButton* b = MakeButton(JXB_PRESS_BUTTON);
  Press(b, POINT{20, 10});
  ASSERT_TRUE(b->GetState() & CJX_UniButton::kLeftTracking);
  std::vector<UINT> intervals;
  for (int tick = 0; tick < 70; ++tick) {
    const UINT interval = b->GetRepeatInterval();
    intervals.push_back(interval);
    // A timer cannot run faster than USER_TIMER_MINIMUM, so for an interval of 5 the clock has to
    // move by that minimum, while the interval itself is still recorded as 5.
    const UINT wait = std::max<UINT>(interval, USER_TIMER_MINIMUM);  // the window system's shortest timer
    ParentLog().clear();
    // Stopping 1 ms short shows that the click is not early; the last millisecond has to bring
    // exactly one.
    JxAdvanceClock(wait - 1);
    JxPumpMessages();
    ASSERT_TRUE(ParentCodes().empty()) << "tick " << tick << " came early";
    JxAdvanceClock(1);
    JxPumpMessages();
    ASSERT_EQ((std::vector<UINT>{BN_CLICKED}), ParentCodes()) << "tick " << tick;
  }
  // The interval drops by 1 per tick, with jumps between the stretches: after 151 comes 110, after
  // 101 comes 70, after 66 comes 45 and after 26 comes 20. The stretches have 10, 10, 5, 20 and 20
  // entries, 65 in all, so five ones fill up the 70 ticks.
  std::vector<UINT> expected;
  for (UINT v = 160; v >= 151; --v) expected.push_back(v);
  for (UINT v = 110; v >= 101; --v) expected.push_back(v);
  for (UINT v = 70; v >= 66; --v) expected.push_back(v);
  for (UINT v = 45; v >= 26; --v) expected.push_back(v);
  for (UINT v = 20; v >= 1; --v) expected.push_back(v);
  while (expected.size() < 70) expected.push_back(1);  // the fastest repeat stays at 1 ms, never 0
  EXPECT_EQ(expected, intervals);
  EXPECT_EQ(1u, b->GetRepeatInterval());
  Release(b, POINT{20, 10});
  // The release puts the interval back, so the next press starts slow again.
  EXPECT_EQ(CJX_UniButton::kRepeatStart, b->GetRepeatInterval());
  ParentLog().clear();
  JxAdvanceClock(1000);
  JxPumpMessages();
  EXPECT_TRUE(ParentCodes().empty()) << "the repeat stops with the release";
}

TEST_F(StateTest, HandledKeysClickInPreTranslateMessage) {
  struct Case {
    int vk;
    bool clicks;
  };
  CJX_UniButton* b = MakeButton(JXB_HANDLE_KEYPRESSED);
  for (const Case& c : {Case{VK_RETURN, true}, Case{VK_PRIOR, true}, Case{VK_NEXT, true}, Case{VK_SPACE, false},
                        Case{'A', false}}) {
    ParentLog().clear();
    MSG msg{b->m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(c.vk), 0, 0, {0, 0}};
    // PreTranslateMessage returns TRUE for a key it has used up, which keeps the message from
    // being dispatched as well; Space and A go on their normal way.
    EXPECT_EQ(c.clicks, b->PreTranslateMessage(&msg) == TRUE) << c.vk;
    if (c.clicks) {
      EXPECT_EQ((std::vector<UINT>{kPressMsg, 0x9002, 0x9003, BN_CLICKED}), ParentCodes()) << c.vk;
    }
  }
  b->SetHandledKeys(JXB_HANDLE_SPACE);
  MSG space{b->m_hWnd, WM_KEYDOWN, VK_SPACE, 0, 0, {0, 0}};
  EXPECT_TRUE(b->PreTranslateMessage(&space));
}

TEST_F(StateTest, CheckMessagesAndTextMessage) {
  CJX_UniButton* b = MakeButton(0, 0, RECT{10, 10, 110, 50}, 100, nullptr, nullptr, "Own");
  EXPECT_EQ(1, SendMessage(b->m_hWnd, BM_SETCHECK, 1, 0));
  EXPECT_EQ(1, b->GetCheck());
  EXPECT_EQ(0, GetWindowLong(b->m_hWnd, GWL_STYLE) & WS_TABSTOP) << "BM_SETCHECK removes the tab stop";
  b->ModifyStyle(0, WS_TABSTOP);
  // BM_SETCHECK drops the tab stop also for 2, which leaves the check alone. The style is put back
  // first so that this second removal can be seen.
  EXPECT_EQ(1, SendMessage(b->m_hWnd, BM_SETCHECK, 2, 0));
  EXPECT_EQ(1, b->GetCheck()) << "2 changes nothing";
  EXPECT_EQ(0, GetWindowLong(b->m_hWnd, GWL_STYLE) & WS_TABSTOP);
  EXPECT_EQ(1, SendMessage(b->m_hWnd, BM_SETSTATE, 1, 0));

  const std::string longText(300, 'x');
  EXPECT_EQ(1, SendMessage(b->m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longText.c_str())));
  // The text is cut at 255 characters without a failure: WM_SETTEXT still answers 1. The button
  // keeps it for itself, so GetWindowText does not see it.
  EXPECT_EQ(std::string(255, 'x'), b->GetText());
  char windowText[64] = {};
  GetWindowText(b->m_hWnd, windowText, sizeof(windowText));
  EXPECT_STREQ("", windowText) << "the window's own text stays as it was made";
}

TEST_F(StateTest, FocusAndEnableFollowMessages) {
  CJX_UniButton* b = MakeButton(0);
  RecordingListener listener;
  b->AddListener(&listener, CJX_UniButtonListener::kSetFocus | CJX_UniButtonListener::kKillFocus);
  SetFocus(b->m_hWnd);
  EXPECT_TRUE(b->GetState() & CJX_UniButton::kFocused);
  SetFocus(m_parent);
  EXPECT_FALSE(b->GetState() & CJX_UniButton::kFocused);
  EXPECT_EQ((std::vector<std::string>{"setfocus", "killfocus"}), listener.events);
  EnableWindow(b->m_hWnd, FALSE);
  EXPECT_FALSE(b->GetState() & CJX_UniButton::kEnabled);
  EnableWindow(b->m_hWnd, TRUE);
  EXPECT_TRUE(b->GetState() & CJX_UniButton::kEnabled);
  b->RemoveListener(&listener);
}

TEST_F(StateTest, HoverShowsMouseOverUntilTheCursorLeaves) {
  auto hilite = SolidDib(100, 40, RGB(0, 255, 0));
  CJX_UniButton* b = MakeButton(0, 0, RECT{10, 10, 110, 50}, 100, nullptr, nullptr, "Hi");
  RECT all{0, 0, 100, 40};
  ASSERT_TRUE(b->SetHiliteBitmap(hilite.get(), &all));
  // The third colour is the one for mouse over, the first the plain one: (3, 3, 3) while the
  // cursor is inside, (1, 1, 1) after it has left.
  b->SetStateColors(RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), false);
  RecordingListener listener;
  b->AddListener(&listener, CJX_UniButtonListener::kMouseLeave);
  MoveTo(b, POINT{20, 10});
  EXPECT_TRUE(b->GetState() & CJX_UniButton::kMouseOver);
  EXPECT_EQ(RGB(3, 3, 3), b->GetCurrentTextColor());
  EXPECT_EQ(RGB(0, 255, 0), PixelAt(b, 90, 35));
  POINT outside{50, 200};
  ClientToScreen(m_parent, &outside);
  JxInputMouseMove(outside);
  // Outside, the button gets no mouse move of its own, so time has to pass and messages have to be
  // pumped before it notices that the cursor has gone.
  JxAdvanceClock(40);
  JxPumpMessages();
  EXPECT_FALSE(b->GetState() & CJX_UniButton::kMouseOver);
  EXPECT_EQ(RGB(1, 1, 1), b->GetCurrentTextColor());
  EXPECT_EQ((std::vector<std::string>{"leave"}), listener.events);
  b->RemoveListener(&listener);
}

TEST_F(StateTest, ColourButtonRunsTheDialogOnEveryRelease) {
  int asked = 0;
  SetChooseColorHandler([&](JXChooseColorRequest& r) {
    ++asked;
    EXPECT_EQ(static_cast<DWORD>(JX_CC_FULLOPEN | JX_CC_ANYCOLOR), r.flags);
    r.rgbResult = RGB(10, 20, 30);
    return asked == 1;  // OK the first time, cancel afterwards
  });
  CJX_UniButton* b = MakeButton(JXB_COLORBUTTON);
  Press(b, POINT{20, 10});
  Release(b, POINT{20, 10});
  EXPECT_EQ(RGB(10, 20, 30), b->GetColor(JXB_COLOR_MARKER));
  Press(b, POINT{20, 10});
  MoveTo(b, POINT{150, 10});
  Release(b, POINT{150, 10});
  EXPECT_EQ(2, asked) << "a release outside still opens the dialog";
  EXPECT_EQ(RGB(10, 20, 30), b->GetColor(JXB_COLOR_MARKER)) << "cancel keeps the colour";
  // The handler holds a reference to the local asked, so it is removed before the variable goes
  // out of scope.
  SetChooseColorHandler(nullptr);
}

TEST_F(StateTest, FocusFollowsTheMouseOrThePress) {
  auto hilite = SolidDib(100, 40, RGB(0, 255, 0));
  RECT all{0, 0, 100, 40};
  CJX_UniButton* follows = MakeButton(0, JXB_XFLG_MOUSEOVERFOCUS);
  ASSERT_TRUE(follows->SetHiliteBitmap(hilite.get(), &all));
  CJX_UniButton* pressFocus = MakeButton(JXB_FOCUSONLBUTTON, 0, RECT{10, 60, 110, 100}, 101);
  // The focus starts on the parent, so the next check can only succeed if the mouse move itself
  // brought it over.
  SetFocus(m_parent);
  MoveTo(follows, POINT{20, 10});
  EXPECT_EQ(follows->m_hWnd, GetFocus());
  POINT away{50, 250};
  ClientToScreen(m_parent, &away);
  JxInputMouseMove(away);
  JxAdvanceClock(40);
  JxPumpMessages();
  // The cursor is gone and its leaving has been pumped, so the focus alone has to keep the hilite
  // image up.
  EXPECT_EQ(RGB(0, 255, 0), PixelAt(follows, 50, 20)) << "a focused button of this kind shows its hilite image";

  Press(pressFocus, POINT{20, 10});
  EXPECT_EQ(pressFocus->m_hWnd, GetFocus());
  Release(pressFocus, POINT{20, 10});
}

}  // namespace unibuttonstatetest_impl
}  // namespace buttontest
