// The skinned edit driven as a user does: keys, typing, drags and the wheel
// go in as input, the parent records its WM_COMMAND notifications and a
// listener the edit's events.
#include "gui/controls/edit/CJX_Edit.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace cjx_edit_test {

// Keeps the notification codes in the order of their arrival. Tests empty the list just before the
// step they look at, because focusing and typing can leave codes as well.
class EditParent : public CWnd {
 public:
  std::vector<WORD> codes;

 protected:
  // What reaches the parent after the edit had its say (reflection), change
  // and focus codes only.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // lParam is the control's window and is zero for menus and accelerators. When the edit takes
    // the reflected message itself, it ends here and isn't recorded.
    if (lParam && ReflectLastMsg(reinterpret_cast<HWND>(lParam))) return TRUE;
    WORD code = HIWORD(wParam);
    if (code == EN_CHANGE || code == EN_KILLFOCUS) codes.push_back(code);
    return TRUE;
  }
};

// Writes each event down as a number: 1 text changed, 2 update, 3 focus gained, 4 enabled or
// disabled, 5 destroyed, 6 focus lost. The tests compare these bare numbers, so they must not be
// renumbered.
class EditRecorder : public CJX_EditListener {
 public:
  std::vector<int> events;
  CJX_Edit* changeInside = nullptr;  // changes the value from inside OnTextChanged
  void OnTextChanged(CJX_Sender*) override {
    events.push_back(1);
    // The event is recorded before the nested change, so a nested notification that got through
    // would show as a second 1.
    if (changeInside) changeInside->SetValueEx(changeInside->GetValue() + 100, nullptr, true);
  }
  void OnEditUpdate(CJX_Sender*) override { events.push_back(2); }
  void OnSetFocus(CJX_Sender*) override { events.push_back(3); }
  void OnEnable(CJX_Sender*, bool) override { events.push_back(4); }
  void OnDestroy(CJX_Sender*) override { events.push_back(5); }
  void OnKillFocus(CJX_Sender*) override { events.push_back(6); }
  int Count(int e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

class SkinnedEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
    // A plain button that can take the focus away from the edit. It is a child of the parent and
    // is destroyed with it.
    other = CreateWindowEx(0, "Button", "other", WS_CHILD | WS_VISIBLE, 300, 200, 50, 20, parent.GetSafeHwnd(),
                           nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    edit.reset();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }

  // A numeric field 0..10, step 1, "%.2f", at (20, 20) of 120 x 24, focused.
  CJX_Edit& Make(uint32_t flags = JXE_FLOAT_EDIT, float step = 1.0f, float minimum = 0.0f, float maximum = 10.0f) {
    edit = std::make_unique<CJX_Edit>(nullptr, flags);
    EXPECT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(20, 20, 140, 44), &parent, 700));
    edit->Init(step, maximum, minimum, flags, nullptr, 0);
    edit->AddListener(&listener);
    ::SetFocus(edit->GetSafeHwnd());
    JxPumpMessages();
    parent.codes.clear();
    listener.events.clear();
    return *edit;
  }
  // Selects the whole text first, so the typed text replaces it. The keys go to whichever window
  // has the focus, so the edit must have it.
  void Type(const std::string& text) {
    ::SendMessage(edit->GetSafeHwnd(), EM_SETSEL, 0, -1);
    JxTypeText(text);
  }
  // A modifier of 0 means none. Otherwise it goes down before the key and up after it, as a user
  // would hold it.
  void Press(int vk, int modifier = 0) {
    if (modifier) JxInputKey(modifier, true);
    JxPressKey(vk);
    if (modifier) JxInputKey(modifier, false);
    JxPumpMessages();
  }
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(edit->GetSafeHwnd(), &p);
    return p;
  }
  std::string Text() { return edit->GetTextString(); }
  int ChangesToParent() { return static_cast<int>(std::count(parent.codes.begin(), parent.codes.end(), EN_CHANGE)); }

  EditParent parent;
  HWND other = nullptr;
  std::unique_ptr<CJX_Edit> edit;
  EditRecorder listener;
};

TEST_F(SkinnedEditTest, KeysStepTheValueWithinItsBounds) {
  // The default step is 1. 9.50 + 1 = 10.50 is cut to 10.00, and -3 - 1 = -4 is raised to 0.00.
  // Shift moves by a tenth of the step, 2 to 2.10, unless the flag turns that off and the whole
  // step gives 3.00.
  struct Case {
    uint32_t flags;
    const char* start;
    int key;
    int modifier;
    const char* want;
    uint32_t reason;
  };
  const Case cases[] = {
      {JXE_FLOAT_EDIT, "9.50", VK_UP, 0, "10.00", JXE_REASON_UP},
      {JXE_FLOAT_EDIT, "-3", VK_DOWN, 0, "0.00", JXE_REASON_DOWN},
      {JXE_FLOAT_EDIT, "5", VK_PRIOR, 0, "10.00", JXE_REASON_PAGE},
      {JXE_FLOAT_EDIT, "7", VK_NEXT, 0, "0.00", JXE_REASON_PAGE},
      {JXE_FLOAT_EDIT, "2", VK_UP, VK_CONTROL, "10.00", JXE_REASON_UP},
      {JXE_FLOAT_EDIT, "2", VK_UP, VK_SHIFT, "2.10", JXE_REASON_UP},
      {JXE_FLOAT_EDIT | JXE_DONT_HANDLE_SHIFT, "2", VK_UP, VK_SHIFT, "3.00", JXE_REASON_UP},
      {JXE_FLOAT_EDIT, "4", VK_HOME, VK_CONTROL, "10.00", JXE_REASON_PAGE},
      {JXE_FLOAT_EDIT, "4", VK_END, VK_CONTROL, "0.00", JXE_REASON_PAGE},
  };
  for (const Case& c : cases) {
    CJX_Edit& e = Make(c.flags);
    Type(c.start);
    // Typing the start value notifies the parent too. Cleared here, the list holds only what the
    // key causes.
    parent.codes.clear();
    Press(c.key, c.modifier);
    EXPECT_EQ(Text(), c.want) << c.start << " key " << c.key << " mod " << c.modifier;
    EXPECT_EQ(e.GetChangeReason(), c.reason);
    EXPECT_EQ(ChangesToParent(), 1);
  }
  // Ctrl+Home without a maximum leaves the text alone.
  CJX_Edit& e = Make(JXE_FLOAT_EDIT, 1.0f, 0.0f, JXE_NO_BOUND);
  Type("4");
  Press(VK_HOME, VK_CONTROL);
  // Ctrl+Home goes to the maximum, and here there is none to go to. The text isn't even formatted:
  // it stays "4" and doesn't become "4.00".
  EXPECT_EQ(Text(), "4");
  (void)e;
}

TEST_F(SkinnedEditTest, DraggingUpwardsAddsAStepForEveryWholeTenPixels) {
  // The start is 2.0 and the step 0.5. -25 holds two whole tens and gives 3.00, -9 holds none, and
  // 31 takes three steps off. -300 would add 15 and is stopped at 10.00.
  const struct {
    int dy;
    const char* want;
  } cases[] = {{-25, "3.00"}, {-9, "2.00"}, {-10, "2.50"}, {31, "0.50"}, {-300, "10.00"}};
  for (const auto& c : cases) {
    CJX_Edit& e = Make(JXE_FLOAT_EDIT, 0.5f);
    // Set without a notification, so the single change counted below comes from the drag alone.
    e.SetValueEx(2.0, nullptr, false);
    JxInputMouseButton(Screen(10, 10), VK_LBUTTON, true);
    JxPumpMessages();
    // Most targets lie outside the 24-pixel-high field: 10 - 25 is 15 pixels above it. The drag
    // has to go on there. The whole way is covered in one move, so several steps give a single
    // notification.
    JxInputMouseMove(Screen(10, 10 + c.dy));
    JxPumpMessages();
    JxInputMouseButton(Screen(10, 10 + c.dy), VK_LBUTTON, false);
    JxPumpMessages();
    EXPECT_EQ(Text(), c.want) << "dy " << c.dy;
    if (std::string(c.want) != "2.00") {
      EXPECT_EQ(listener.Count(1), 1) << "dy " << c.dy;
    }
  }
}

TEST_F(SkinnedEditTest, AnExplicitTextStandsForTheValueUntilTheUserTypes) {
  // The maximum is raised to 100 because 12.5 would lie outside the usual 0 to 10.
  CJX_Edit& e = Make(JXE_FLOAT_EDIT, 1.0f, 0.0f, 100.0f);
  e.SetValueEx(12.5, "twelve and a half", true);
  EXPECT_EQ(Text(), "twelve and a half");
  EXPECT_DOUBLE_EQ(e.GetNumericValue(), 12.5);
  EXPECT_EQ(listener.Count(1), 1);
  e.SetValueEx(12.5, nullptr, true);  // the same value again: no notification
  EXPECT_EQ(listener.Count(1), 1);
  Type("7");
  EXPECT_DOUBLE_EQ(e.GetNumericValue(), 7.0);
  Type("250");
  EXPECT_DOUBLE_EQ(e.GetNumericValue(), 100.0);  // clamped
}

TEST_F(SkinnedEditTest, WithTheUpdateTimerQuickChangesGiveOneNotificationFiftyMillisecondsAfterTheLast) {
  Make(JXE_FLOAT_EDIT | JXE_USE_TIMER_FOR_UPDATES);
  Type("1");
  listener.events.clear();
  parent.codes.clear();
  // Changes come at 0, 20 and 40 ms, and the clock stands at 60 after the loop. A timer that
  // didn't start afresh with each change would already have fired at 50.
  for (int i = 0; i < 3; ++i) {
    Press(VK_UP);
    JxAdvanceClock(20);
    JxPumpMessages();
  }
  EXPECT_EQ(listener.Count(1), 0);
  // 60 + 29 = 89 ms is 49 after the last change, still too early. The next 2 ms bring it to 51.
  JxAdvanceClock(29);
  JxPumpMessages();
  EXPECT_EQ(listener.Count(1), 0);
  JxAdvanceClock(2);
  JxPumpMessages();
  EXPECT_EQ(listener.Count(1), 1);
  EXPECT_EQ(ChangesToParent(), 1);
  EXPECT_EQ(Text(), "4.00");
  JxAdvanceClock(200);
  JxPumpMessages();
  EXPECT_EQ(listener.Count(1), 1);  // the timer stopped
}

TEST_F(SkinnedEditTest, TypingInANumericFieldTurnsACommaIntoAFullStopAndFocusLossFormats) {
  struct Case {
    uint32_t flags;
    const char* typed;
    const char* want;
  };
  // Leaving the field reads the text as a number, clamps it and prints it with "%.2f". "abc"
  // counts as 0, and 42 is cut to the maximum of 10. With JXE_HIGH_PRECISION the typed digits are
  // kept.
  const Case cases[] = {{JXE_FLOAT_EDIT, "1,5", "1.50"},
                        {JXE_FLOAT_EDIT, "1.23456", "1.23"},
                        {JXE_FLOAT_EDIT | JXE_HIGH_PRECISION, "1.23456", "1.23456"},
                        {JXE_FLOAT_EDIT, "abc", "0.00"},
                        {JXE_FLOAT_EDIT, "42", "10.00"}};
  for (const Case& c : cases) {
    CJX_Edit& e = Make(c.flags);
    Type(c.typed);
    ::SetFocus(other);
    JxPumpMessages();
    EXPECT_EQ(Text(), c.want) << c.typed;
    EXPECT_GE(listener.Count(2), 1);  // committed on focus loss
    EXPECT_EQ(listener.Count(6), 1);
    (void)e;
  }
}

TEST_F(SkinnedEditTest, EnterSetsItsFlagAndNotifiesOnlyWhenAsked) {
  const struct {
    uint32_t flags;
    int notifications;
  } cases[] = {{JXE_FLOAT_EDIT, 0}, {JXE_FLOAT_EDIT | JXE_NOTIFY_ENTER, 1}};
  for (const auto& c : cases) {
    CJX_Edit& e = Make(c.flags);
    Type("3");
    listener.events.clear();
    Press(VK_RETURN);
    // The flags word holds passing states such as this one beside the settings, so it is tested
    // with a mask and not compared as a whole.
    EXPECT_TRUE(e.GetFlags() & JXE_ENTER_PRESSED);
    EXPECT_EQ(e.GetChangeReason(), JXE_REASON_ENTER);
    EXPECT_EQ(listener.Count(1), c.notifications);
    // Enter formats the text in both cases; the flag decides only whether listeners hear of it.
    EXPECT_EQ(Text(), "3.00");
    Press(VK_ESCAPE);
    EXPECT_TRUE(e.GetFlags() & JXE_ESCAPE_PRESSED);
  }
}

TEST_F(SkinnedEditTest, TheWheelStepsANumericFieldAndReportsToTheParent) {
  CJX_Edit& e = Make();
  Type("4");
  parent.codes.clear();
  JxInputMouseWheel(Screen(10, 10), WHEEL_DELTA);
  JxPumpMessages();
  EXPECT_EQ(Text(), "5.00");
  EXPECT_EQ(e.GetChangeReason(), JXE_REASON_WHEEL);
  EXPECT_EQ(ChangesToParent(), 1);
  // The wheel a skinned dialog passes on: the low word is the delta.
  ::SendMessage(e.GetSafeHwnd(), JXE_MSG_FORWARDED_WHEEL, static_cast<WORD>(-WHEEL_DELTA), 0);
  // -120 as a WORD is 65416, so the edit has to read the low word as a signed number to step down
  // from 5 to 4. SendMessage returns only after the message is handled, so nothing needs pumping.
  EXPECT_EQ(Text(), "4.00");
}

TEST_F(SkinnedEditTest, FocusEnableAndDestroyReachTheListenersAndNestedBroadcastsAreRefused) {
  CJX_Edit& e = Make();
  ::SetFocus(other);
  ::SetFocus(e.GetSafeHwnd());
  JxPumpMessages();
  EXPECT_EQ(listener.Count(6), 1);
  EXPECT_EQ(listener.Count(3), 1);
  ::EnableWindow(e.GetSafeHwnd(), FALSE);
  EXPECT_EQ(listener.Count(4), 1);
  // A listener changing the value inside OnTextChanged: its own broadcast is refused.
  listener.events.clear();
  listener.changeInside = &e;
  // The field is still disabled at this point. Setting a value from code works and notifies all
  // the same.
  e.SetValueEx(1.0, nullptr, true);
  EXPECT_EQ(listener.Count(1), 1);
  // 1 + 100 = 101 is stored although the maximum is 10. Only the nested notification is refused,
  // not the change, and GetValue returns the number unclamped.
  EXPECT_DOUBLE_EQ(e.GetValue(), 101.0);
  // Taken back so that no later event sets a value on a window that is being destroyed.
  listener.changeInside = nullptr;
  e.DestroyWindow();
  EXPECT_EQ(listener.Count(5), 1);
}

TEST_F(SkinnedEditTest, MessagesCanBeKeptFromTheParentAndKillFocusSentWithEachChange) {
  const struct {
    uint32_t flags;
    std::vector<WORD> codes;
  } cases[] = {{JXE_FLOAT_EDIT, {EN_CHANGE}},
               {JXE_FLOAT_EDIT | JXE_DISABLE_MESSAGES, {}},
               {JXE_FLOAT_EDIT | JXE_SEND_KILLFOCUS_ON_CHANGE, {EN_CHANGE, EN_KILLFOCUS}}};
  for (const auto& c : cases) {
    Make(c.flags);
    Type("4");
    parent.codes.clear();
    Press(VK_UP);
    // The whole list is compared, so the order counts as well: EN_KILLFOCUS comes after EN_CHANGE,
    // although the focus stays in the field.
    EXPECT_EQ(parent.codes, c.codes) << c.flags;
  }
}

TEST_F(SkinnedEditTest, TheBackgroundColourFillsTheField) {
  CJX_Edit& e = Make();
  e.SetColors(RGB(20, 40, 90), RGB(250, 250, 0), CLR_INVALID, CLR_INVALID);
  Type("");
  QImage img = JxReadWindowPixels(e.GetSafeHwnd(), true);
  ASSERT_FALSE(img.isNull());
  // The point lies three pixels from the right edge at half height, away from any text at the
  // left.
  QRgb p = img.pixel(img.width() - 3, img.height() / 2);
  // QRgb and COLORREF keep red and blue in opposite places, so the colour is put together again
  // channel by channel.
  EXPECT_EQ(RGB(qRed(p), qGreen(p), qBlue(p)), RGB(20, 40, 90));
}

TEST_F(SkinnedEditTest, SetBackgroundRefusesRectanglesOutsideTheSource) {
  CJX_Edit& e = Make();
  CJX_DIB source;
  ASSERT_TRUE(source.Create(40, 20, 24, 0));
  const struct {
    int part;
    // Right and bottom are exclusive: 40 fits the 40 x 20 source and 41 doesn't. The accepted row
    // that comes last is 25 - 5 = 20 wide, and the width check after the loop relies on that
    // order.
    RECT rect;
    bool want;
  } cases[] = {{1, {0, 0, 40, 20}, true}, {1, {-1, 0, 10, 10}, false}, {1, {0, 0, 41, 20}, false},
               {2, {0, 0, 10, 10}, false}, {1, {5, 5, 25, 15}, true}};
  for (const auto& c : cases) EXPECT_EQ(e.SetBackground(c.part, &source, &c.rect, nullptr), c.want);
  EXPECT_EQ(e.GetBackground().GetWidth(), 20);
  EXPECT_FALSE(e.SetBackground(1, nullptr, nullptr, nullptr));
}

// Each event reaches an entry only through its own mask bit, except losing
// the focus, which reaches every entry.
TEST_F(SkinnedEditTest, EventMasksPickTheEventsAndFocusLossReachesEveryone) {
  struct Case {
    unsigned mask;
    std::vector<int> heard;
  };
  // A mask of 0 stands for all events, not for none, so the first row shows the full sequence from
  // which the others pick.
  const Case cases[] = {
      // Focus in; disabling takes the focus away (update, change, loss),
      // then the two enable changes.
      {0, {3, 2, 1, 2, 1, 6, 4, 4}},
      {JXE_EV_SETFOCUS, {3, 6}},
      {JXE_EV_ENABLE, {6, 4, 4}},
      {JXE_EV_COMMITTED, {2, 2, 6}},
      {JXE_EV_CHANGED, {1, 1, 6}},
  };
  for (const Case& c : cases) {
    Make();
    ::SetFocus(other);
    JxPumpMessages();
    // The fixture's own listener is taken off so that only the masked one listens. The focus was
    // moved away before, so coming back counts as a new event.
    edit->RemoveListener(&listener);
    EditRecorder masked;
    edit->AddListener(&masked, c.mask);
    ::SetFocus(edit->GetSafeHwnd());
    // Enabling the field again doesn't return the focus, so moving it to the button afterwards
    // adds no second 6.
    edit->EnableWindow(FALSE);
    edit->EnableWindow(TRUE);
    JxPumpMessages();
    ::SetFocus(other);
    JxPumpMessages();
    EXPECT_EQ(masked.events, c.heard) << c.mask;
    // The recorder lives only for this pass while the edit lasts until the next Make, so it has to
    // be taken off before it goes out of scope.
    edit->RemoveListener(&masked);
  }
}

}  // namespace cjx_edit_test
