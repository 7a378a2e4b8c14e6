// The skinned fader driven headless: a parent window records the messages it
// gets, a listener records the events, input goes in as mouse and key input
// or window messages, and the drawing is read back as pixels.
#include "gui/controls/fader/CJX_Fader.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>
#include <vector>

namespace cjx_fader_test {

// One scroll message taken apart: the code from the low word of wParam and the position from the
// high word.
struct ScrollRecord {
  UINT message;
  int code;
  int position;
};

// Stands in for the dialog around the fader. It stores what arrives in order of arrival, so a test
// can look at the last entry or count them. The lists live as long as the parent and are not
// emptied when a new fader is made.
class FaderParent : public CWnd {
 public:
  std::vector<ScrollRecord> scrolls;
  // The raw parameters of the mouse button message: the action first, then the control's id, as in
  // 1 and 810.
  std::vector<std::pair<WPARAM, LPARAM>> buttons;
  std::vector<UINT> keysDown;

 protected:
  LRESULT OnHScroll(WPARAM w, LPARAM) {
    // The cast to short brings the sign back: a position of -20 travels as 0xFFEC and would
    // otherwise read 65516. The message carries 16 bits, so positions beyond -32768..32767 do not
    // fit.
    scrolls.push_back({WM_HSCROLL, LOWORD(w), static_cast<short>(HIWORD(w))});
    return 0;
  }
  LRESULT OnVScroll(WPARAM w, LPARAM) {
    scrolls.push_back({WM_VSCROLL, LOWORD(w), static_cast<short>(HIWORD(w))});
    return 0;
  }
  LRESULT OnButton(WPARAM w, LPARAM l) {
    buttons.emplace_back(w, l);
    return 0;
  }
  LRESULT OnKey(WPARAM w, LPARAM) {
    keysDown.push_back(static_cast<UINT>(w));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

// Handlers run for the messages entered here; whatever is not in the map goes on to CWnd.
BEGIN_MESSAGE_MAP(FaderParent, CWnd)
ON_MESSAGE(WM_HSCROLL, OnHScroll)
ON_MESSAGE(WM_VSCROLL, OnVScroll)
ON_MESSAGE(JXF_MSG_MOUSEBUTTON, OnButton)
ON_MESSAGE(WM_KEYDOWN, OnKey)
END_MESSAGE_MAP()

class RecordingListener : public CJX_FaderListener {
 public:
  std::vector<int> values;
  std::vector<int> queried;
  std::vector<int> stepped;
  std::vector<int> buttons;
  std::vector<UINT> keys;
  // The answer given to the next page step query. Tests switch it between clicks.
  bool allowPageStep = true;

  void OnFaderValueChanged(CJX_Sender*, int value, int) override { values.push_back(value); }
  bool OnFaderPageStepQuery(CJX_Sender*, int step) override {
    // The step is noted before the answer, so a refused step is recorded as well.
    queried.push_back(step);
    return allowPageStep;
  }
  void OnFaderPageStepped(CJX_Sender*, int step) override { stepped.push_back(step); }
  void OnFaderMouseButton(CJX_Sender*, int action, int) override { buttons.push_back(action); }
  void OnFaderKeyDown(CJX_Sender*, UINT key, UINT, UINT) override { keys.push_back(key); }
};

using gui_test::SolidDib;

using gui_test::FillColumns;

using gui_test::PixelAt;

// Coordinates in the helpers are client coordinates of the fader. After input each helper pumps
// the message queue, so the effects can be checked on the next line.
class FaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    // With the manual clock, time passes when a test calls JxAdvanceClock, so blinking and inertia
    // run in exact steps however slow the machine is.
    JxUseManualClock(true);
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
  }
  void TearDown() override {
    // The fader has to go first. It is a child of the parent window, and it knows the listener,
    // which is declared after it and would be destroyed before it.
    fader.reset();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }

  // A fader of the given client size at (10, 10) of the parent, range 0..100,
  // thumb 10 x 10, no pictures.
  CJX_Fader& MakeFader(int width, int height, uint32_t flags, int value = 0, int defaultValue = 0) {
    // Assigning the new fader destroys the one from an earlier call, so a reference returned
    // before is dead from here on. Parent and listener stay and keep what they recorded.
    fader = std::make_unique<CJX_Fader>();
    EXPECT_TRUE(fader->Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + width, 10 + height), &parent, 810));
    // Initialize wants the default before the value, the other way round from this helper's own
    // parameters.
    fader->Initialize(810, 100, defaultValue, value, &parent, flags);
    fader->SetThumbSize(10, 10);
    fader->AddListener(&listener);
    // The track's ends depend on the thumb, which is half a thumb away from either edge at the
    // ends, so the geometry is worked out after the thumb size is set.
    fader->RecalcGeometry();
    return *fader;
  }

  POINT Screen(int x, int y) {
    // The parent is a popup without a border at (100, 100) and the fader sits at (10, 10) in it,
    // so client point (55, 10) becomes screen point (165, 120).
    POINT p{x, y};
    ::ClientToScreen(fader->GetSafeHwnd(), &p);
    return p;
  }
  void Press(int x, int y) {
    JxInputMouseButton(Screen(x, y), VK_LBUTTON, true);
    JxPumpMessages();
  }
  void MoveTo(int x, int y) {
    JxInputMouseMove(Screen(x, y));
    JxPumpMessages();
  }
  void Release(int x, int y) {
    JxInputMouseButton(Screen(x, y), VK_LBUTTON, false);
    JxPumpMessages();
  }
  void HoldShift(bool down) {
    JxInputKey(VK_SHIFT, down);
    JxPumpMessages();
  }

  FaderParent parent;
  std::unique_ptr<CJX_Fader> fader;
  RecordingListener listener;
};

// A 10 pixel thumb on a 110 pixel fader leaves 100 pixels for 100 units. Horizontally the pixel is
// 5 + value, so 50 gives 55; vertically it is 105 - value, so 25 gives 80. Many tests below count
// on this one pixel a unit.
TEST_F(FaderTest, ValuesMapToTrackPixelsHorizontallyAndFromTheBottomVertically) {
  struct Case {
    uint32_t flags;
    int value;
    int pixel;
  };
  const Case cases[] = {
      {JXF_HORIZONTAL, 0, 5}, {JXF_HORIZONTAL, 100, 105}, {JXF_HORIZONTAL, 50, 55},
      {0, 0, 105},            {0, 100, 5},                {0, 25, 80},
  };
  for (const Case& c : cases) {
    // Flags of 0 mean a vertical fader, and the sides are swapped so that the track is as long
    // either way.
    CJX_Fader& f = c.flags ? MakeFader(110, 20, c.flags, c.value) : MakeFader(20, 110, c.flags, c.value);
    EXPECT_EQ(f.GetTrackStartPixel(), 5);
    EXPECT_EQ(f.GetTrackEndPixel(), 105);
    EXPECT_EQ(f.GetThumbPixel(), c.pixel) << "flags " << c.flags << " value " << c.value;
  }
}

TEST_F(FaderTest, DraggingPastTheEndsClampsAndReportsBottomAndTopCodes) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL, 50);
  // At value 50 the thumb's middle is at pixel 55, so the grab has no offset and a move of 10
  // pixels is a change of 10.
  Press(55, 10);
  EXPECT_TRUE(f.IsDragging());
  MoveTo(65, 10);
  EXPECT_EQ(f.GetValue(), 60);
  ASSERT_FALSE(parent.scrolls.empty());
  EXPECT_EQ(parent.scrolls.back().message, static_cast<UINT>(WM_HSCROLL));
  EXPECT_EQ(parent.scrolls.back().code, 5);
  EXPECT_EQ(parent.scrolls.back().position, 60);

  // The point lies far outside the window. The drag goes on because the fader holds the mouse
  // capture. The code tells the kind of report: 5 while moving, 7 at the maximum, 6 at the minimum
  // and 4 on release.
  MoveTo(300, 10);
  EXPECT_EQ(f.GetValue(), 100);
  EXPECT_EQ(parent.scrolls.back().code, 7);
  MoveTo(-200, 10);
  EXPECT_EQ(f.GetValue(), 0);
  EXPECT_EQ(parent.scrolls.back().code, 6);
  Release(-200, 10);
  EXPECT_FALSE(f.IsDragging());
  EXPECT_EQ(parent.scrolls.back().code, 4);
  EXPECT_EQ(listener.values.back(), 0);
}

TEST_F(FaderTest, AVerticalFaderGrowsUpwardsAndReportsWithVScroll) {
  CJX_Fader& f = MakeFader(20, 110, 0, 0);
  // Value 0 sits at the lower end, pixel 105. Going up 20 pixels to 85 gives 20.
  Press(10, 105);
  MoveTo(10, 85);
  EXPECT_EQ(f.GetValue(), 20);
  ASSERT_FALSE(parent.scrolls.empty());
  EXPECT_EQ(parent.scrolls.back().message, static_cast<UINT>(WM_VSCROLL));
  // The code follows the value and not the direction on screen: the upper end is the maximum and
  // reports 7, just as the right end does on a horizontal fader.
  MoveTo(10, -100);
  EXPECT_EQ(f.GetValue(), 100);
  EXPECT_EQ(parent.scrolls.back().code, 7);  // above the start pixel
  MoveTo(10, 300);
  EXPECT_EQ(f.GetValue(), 0);
  EXPECT_EQ(parent.scrolls.back().code, 6);  // below the end pixel
  Release(10, 300);
}

TEST_F(FaderTest, ACurveReportsTheBentValueWhileTheThumbStaysInTheMiddle) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL, 0);
  // The exponent bends the raw value within the range: 50 of 100 is 0.5, squared 0.25, reported as
  // 25. The thumb goes by the raw 50 and stays at pixel 5 + 50 = 55.
  f.SetCurve(1, 2.0f);
  f.SetValueEx(50, true, false);
  f.RecalcGeometry();
  EXPECT_EQ(f.GetValue(), 25);
  EXPECT_EQ(f.GetThumbPixel(), 55);
  // The pump comes before the check so that a posted message is counted as well.
  JxPumpMessages();
  ASSERT_FALSE(parent.scrolls.empty());
  EXPECT_EQ(parent.scrolls.back().position, 25);
  EXPECT_EQ(listener.values.back(), 25);
  EXPECT_DOUBLE_EQ(f.GetNumericValue(), 25.0);
}

TEST_F(FaderTest, PageStepsBesideTheThumbAskTheListenersAndAlwaysReportTheStep) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL, 50);
  // The thumb covers 50 to 60, so a click at 90 lands beside it and steps by 10 towards the click.
  Press(90, 10);
  Release(90, 10);
  EXPECT_EQ(f.GetValue(), 60);
  EXPECT_EQ(listener.queried, std::vector<int>{10});
  EXPECT_EQ(listener.stepped, std::vector<int>{10});

  listener.allowPageStep = false;
  // The listener says no: the value stays at 60, yet OnFaderPageStepped still comes with -10. A
  // listener must not read that call as proof that the value has changed.
  Press(20, 10);
  Release(20, 10);
  EXPECT_EQ(f.GetValue(), 60);
  EXPECT_EQ(listener.stepped.back(), -10);

  listener.allowPageStep = true;
  // With shift held the same click steps by 1 in place of 10, from 60 to 59. Shift is let go
  // afterwards, or it would count for later input too.
  HoldShift(true);
  Press(20, 10);
  Release(20, 10);
  HoldShift(false);
  EXPECT_EQ(f.GetValue(), 59);
}

TEST_F(FaderTest, ButtonPressAndReleaseArePostedToTheParentAndRaisedToListeners) {
  MakeFader(110, 20, JXF_HORIZONTAL, 50);
  Press(55, 10);
  Release(55, 10);
  ASSERT_EQ(parent.buttons.size(), 2u);
  // Action 1 is the press and 3 the release; the second value is the id the fader was made with.
  // Listeners get the same action numbers.
  EXPECT_EQ(parent.buttons[0], std::make_pair(WPARAM{1}, LPARAM{810}));
  EXPECT_EQ(parent.buttons[1], std::make_pair(WPARAM{3}, LPARAM{810}));
  EXPECT_EQ(listener.buttons, (std::vector<int>{1, 3}));
}

TEST_F(FaderTest, DisabledMessagesKeepTheParentUninformedButListenersStillHear) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL | JXF_DISABLE_MESSAGES, 50);
  // A move from 55 to 75 is 20 units, from 50 to 70. The flag silences the scroll and the button
  // messages to the parent alike.
  Press(55, 10);
  MoveTo(75, 10);
  Release(75, 10);
  EXPECT_EQ(f.GetValue(), 70);
  EXPECT_TRUE(parent.scrolls.empty());
  EXPECT_TRUE(parent.buttons.empty());
  EXPECT_EQ(listener.values.back(), 70);
}

TEST_F(FaderTest, DoubleClickOnTheThumbTogglesBetweenDefaultAndRememberedValue) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL, 30, 80);
  // The double click has to hit the thumb, so the points follow it: value 30 is at pixel 35 and
  // value 80 at 85. Going to the default stores 30 as the remembered value, and the next double
  // click brings it back.
  f.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(35, 10));
  EXPECT_EQ(f.GetValue(), 80);
  EXPECT_EQ(f.GetRememberedValue(), 30);
  f.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(85, 10));
  EXPECT_EQ(f.GetValue(), 30);
  f.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(35, 10));
  EXPECT_EQ(f.GetValue(), 80);

  // JXF_HORIZONTAL is given again with the new flag, since the fader has to stay horizontal for
  // the click at 85 to hit its thumb.
  f.SetFlags(JXF_HORIZONTAL | JXF_NO_DEFAULT_VALUE_VIA_DBL_CLICK, 0);
  f.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(85, 10));
  EXPECT_EQ(f.GetValue(), 80);
}

TEST_F(FaderTest, SetValueWhileDraggingIsIgnoredUnlessForced) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL, 50);
  // While the thumb is held, the user's drag has priority and a plain SetValue changes nothing.
  Press(55, 10);
  f.SetValue(10, true, false);
  EXPECT_EQ(f.GetValue(), 50);
  // The third argument forces the value through even during a drag. The range still holds: 500
  // ends as 100.
  f.SetValueEx(10, false, true);
  EXPECT_EQ(f.GetValue(), 10);
  f.SetValueEx(500, false, true);
  EXPECT_EQ(f.GetValue(), 100);
  Release(55, 10);
}

TEST_F(FaderTest, ForwardedWheelStepsByTenOrByOneWithShift) {
  struct Case {
    short delta;
    bool shift;
    int expected;
  };
  // The sign of the delta decides, not its size: -240 with shift goes down by 1, not by 2. A delta
  // of 0 changes nothing.
  const Case cases[] = {{120, false, 60}, {-120, false, 40}, {120, true, 51}, {-240, true, 49}, {0, false, 50}};
  for (const Case& c : cases) {
    CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL, 50);
    if (c.shift) HoldShift(true);
    // The delta goes through WORD so that a negative one fills just the low 16 bits of wParam. The
    // message is answered with 1 for a zero delta too.
    EXPECT_EQ(f.SendMessage(JXF_MSG_FORWARDED_WHEEL, static_cast<WPARAM>(static_cast<WORD>(c.delta)), 0), 1);
    if (c.shift) HoldShift(false);
    EXPECT_EQ(f.GetValue(), c.expected) << c.delta << " shift " << c.shift;
  }
}

// 1024 asks for the position, 1025 and 1026 for the minimum and maximum, 1029 sets the position
// and 1030 the range, and 1046 gives back what 1045 stored. Without JXF_ACCEPT_TBMESSAGES the
// answer is 0 and the value stays.
TEST_F(FaderTest, TrackbarMessagesAreAnsweredOnlyWhenAccepted) {
  CJX_Fader& plain = MakeFader(110, 20, JXF_HORIZONTAL, 40);
  EXPECT_EQ(plain.SendMessage(1029, 0, 70), 0);
  EXPECT_EQ(plain.GetValue(), 40);

  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL | JXF_ACCEPT_TBMESSAGES, 40);
  EXPECT_EQ(f.SendMessage(1024), 40);
  EXPECT_EQ(f.SendMessage(1029, 0, 70), 1);
  EXPECT_EQ(f.GetValue(), 70);
  // The answer is 1 although the range is turned down, so it says that the message was taken and
  // not that it had an effect.
  EXPECT_EQ(f.SendMessage(1030, 0, MAKELPARAM(50, 50)), 1);  // minimum not below maximum: nothing
  EXPECT_EQ(f.SendMessage(1025), 0);
  EXPECT_EQ(f.SendMessage(1026), 100);
  // Both bounds share lParam, minimum in the low word and maximum in the high one, and are read as
  // signed 16-bit numbers, which lets -20 through.
  f.SendMessage(1030, 0, MAKELPARAM(static_cast<WORD>(-20), 20));
  EXPECT_EQ(f.SendMessage(1025), -20);
  EXPECT_EQ(f.SendMessage(1026), 20);
  f.SendMessage(1045, 0, 25);
  EXPECT_EQ(f.SendMessage(1046), 25);
}

// The drag sets the pending value, and the raw value follows by a tenth of what is left: 0 to 10,
// then 90 / 10 = 9 more to 19, then 81 / 10 cut to 8 more to 27. The first step comes with the
// move itself, before the clock has advanced.
TEST_F(FaderTest, AnInertFaderApproachesTheDraggedValueAndArrives) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL | JXF_INERT_FADER, 0);
  Press(5, 10);
  MoveTo(105, 10);
  EXPECT_EQ(f.GetPendingValue(), 100);
  std::vector<int> seen{f.GetRawValue()};
  // The bound of 80 rounds keeps a fader that never arrives from hanging the test; the check after
  // the loop then fails.
  for (int i = 0; i < 80 && f.GetRawValue() != 100; ++i) {
    JxAdvanceClock(30);
    JxPumpMessages();
    seen.push_back(f.GetRawValue());
  }
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], 10);
  EXPECT_EQ(seen[1], 19);
  EXPECT_EQ(seen[2], 27);
  EXPECT_EQ(f.GetRawValue(), 100);
  Release(105, 10);
}

TEST_F(FaderTest, SnappingPullsTheDraggedValueToTheNearestStepWithinTheDistance) {
  struct Case {
    int target;
    int expected;
  };
  // Step 10, distance 6: both rules could apply to 15; only the first does.
  const Case cases[] = {{14, 10}, {15, 10}, {17, 20}, {21, 20}, {98, 100}};
  // 14 is 4 above 10 and snaps down. 17 is 7 above 10, out of reach, but 3 below 20 and snaps up.
  // 98 snaps to 100, the end of the range.
  for (const Case& c : cases) {
    CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL, 50);
    f.EnableSnap(true, 10, 6);
    Press(55, 10);
    // Pixel 5 + target is where the thumb's middle stands for that value, so without snapping the
    // fader would show the target itself.
    MoveTo(5 + c.target, 10);
    EXPECT_EQ(f.GetValue(), c.expected) << c.target;
    Release(5 + c.target, 10);
  }
}

TEST_F(FaderTest, GadgetThumbSizeFollowsThePercentWithinItsBounds) {
  struct Case {
    float percent;
    int width;
  };
  // The percentage is taken of the 100 pixel length: 50 gives 50. 5 and -3 both end at the lower
  // bound of 10, and 150 at the full length.
  const Case cases[] = {{5.0f, 10}, {50.0f, 50}, {150.0f, 100}, {-3.0f, 10}};
  for (const Case& c : cases) {
    CJX_Fader& f = MakeFader(100, 20, JXF_HORIZONTAL | JXF_GADGETFADER);
    f.SetThumbSizePercent(c.percent);
    int width = 0, height = 0;
    f.GetThumbSize(&width, &height);
    EXPECT_EQ(width, c.width) << c.percent;
  }
}

TEST_F(FaderTest, KeysReachParentAndListenersOnlyWithInputNotificationAndNotOnRepeat) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL | JXF_INPUT_NOTIFICATION, 50);
  f.SendMessage(WM_KEYDOWN, VK_UP, 1);
  // Bit 30 of lParam says that the key was already down, as it is for automatic repeats. The
  // second message must therefore leave no further entry with parent or listener.
  f.SendMessage(WM_KEYDOWN, VK_UP, 1 | (1 << 30));
  EXPECT_EQ(parent.keysDown, std::vector<UINT>{VK_UP});
  EXPECT_EQ(listener.keys, std::vector<UINT>{VK_UP});
  // An arrow key is passed on as news and does not move the fader.
  EXPECT_EQ(f.GetValue(), 50);

  // The new fader replaces f, but the lists still hold the entries from above and have to be
  // emptied first.
  CJX_Fader& quiet = MakeFader(110, 20, JXF_HORIZONTAL, 50);
  parent.keysDown.clear();
  listener.keys.clear();
  quiet.SendMessage(WM_KEYDOWN, VK_UP, 1);
  EXPECT_TRUE(listener.keys.empty());
}

TEST_F(FaderTest, RangeSettersClampWhatTheyShouldAndRefuseBadArguments) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL, 50);
  // SetRange fits a default outside the range to its nearest end, 900 to 600, while
  // SetDefaultValue further down refuses 601 and leaves the default alone.
  f.SetRange(0, 600, 900);
  EXPECT_EQ(f.GetDefaultValue(), 600);
  // A minimum equal to the maximum is refused, since such a range has no length.
  EXPECT_FALSE(f.SetRangeOnly(10, 10));
  EXPECT_FALSE(f.SetDefaultValue(601));
  EXPECT_TRUE(f.SetDefaultValue(400));
  // The remembered value is fitted to the range too, 300 to 100, so a later double click cannot
  // bring back a value outside it.
  f.SetRangeEx(0, 100, 50, 300);
  EXPECT_EQ(f.GetRememberedValue(), 100);
  // Index 5 does not exist and gives -1. A valid index gives the colour that was set, here the one
  // the bar display is filled with.
  EXPECT_EQ(f.SetColor(5, 0x123456), static_cast<COLORREF>(-1));
  EXPECT_EQ(f.SetColor(0, static_cast<COLORREF>(-1)), 0x00800D0Du);
}

TEST_F(FaderTest, TheIdentificationValueIsStoredAsItComesAndReadThroughTheCurve) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL, 50);
  // Through the interface pointer the call reaches the SetValue that takes a single float, not the
  // fader's own with its further arguments.
  CIJX_ControlIdentification* identification = &f;
  // The fraction is cut off, and 250 is kept although the range ends at 100. Code that reads the
  // raw value must not rely on the range after this call.
  identification->SetValue(250.9f);
  EXPECT_EQ(f.GetRawValue(), 250);  // neither clamped nor announced
  JxPumpMessages();
  EXPECT_TRUE(parent.scrolls.empty());
  identification->SetValue(64.0f);
  // An exponent of 0.5 is a square root: 64 of 100 is 0.64, whose root 0.8 gives 80.
  f.SetCurve(1, 0.5f);
  EXPECT_DOUBLE_EQ(identification->GetNumericValue(), 80.0);
}

TEST_F(FaderTest, ABlinkingThumbAlternatesWithItsBlinkPicture) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL, 50);
  auto thumb = SolidDib(10, 10, RGB(0, 200, 0));
  auto blink = SolidDib(10, 10, RGB(250, 250, 0));
  ASSERT_TRUE(f.SetPicture(JXF_PIC_THUMB, thumb.get(), nullptr));
  ASSERT_TRUE(f.SetPicture(JXF_PIC_THUMB_BLINK, blink.get(), nullptr));
  f.SetBlink(true, 100);
  std::vector<COLORREF> seen;
  // The picture is read before the clock moves on, so the three rounds show the times 0, 100 and
  // 200.
  for (int i = 0; i < 3; ++i) {
    seen.push_back(PixelAt(JxReadWindowPixels(f.GetSafeHwnd(), true), 55, 10));
    JxAdvanceClock(100);
    JxPumpMessages();
  }
  EXPECT_EQ(seen, (std::vector<COLORREF>{RGB(0, 200, 0), RGB(250, 250, 0), RGB(0, 200, 0)}));
  // The clock stands at 300 now, when it would be the blink picture's turn. Switching blinking off
  // has to bring the normal thumb back at once.
  f.SetBlink(false);
  EXPECT_EQ(PixelAt(JxReadWindowPixels(f.GetSafeHwnd(), true), 55, 10), RGB(0, 200, 0));
}

TEST_F(FaderTest, BarDisplayFillsUpToTheValueInTheBarColours) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL | JXF_SMALLCONTROL, 50, 0);
  const QImage image = JxReadWindowPixels(f.GetSafeHwnd(), true);
  ASSERT_EQ(image.height(), 10);  // the bar's height is forced
  // These numbers are COLORREFs with blue in the high byte, so 0x00800D0D is a dark blue. Value 50
  // puts the line at pixel 55, between the filled part at 20 and the rest at 90.
  EXPECT_EQ(PixelAt(image, 20, 5), 0x00800D0Du);   // filled part
  EXPECT_EQ(PixelAt(image, 90, 5), 0x00BEBEBEu);   // the rest
  EXPECT_EQ(PixelAt(image, 0, 5), 0x00323232u);    // frame
  EXPECT_EQ(PixelAt(image, 55, 5), 0x00323232u);   // the value line

  f.SetValueEx(0, false, false);
  // With the value at zero the flag changes the frame's colour, from 0x00323232 to a red.
  // JXF_SMALLCONTROL is given again, so the fader remains a bar.
  f.SetFlags(JXF_HORIZONTAL | JXF_SMALLCONTROL | JXF_HILITE_ZERO, 0);
  f.Invalidate();
  const QImage zero = JxReadWindowPixels(f.GetSafeHwnd(), true);
  EXPECT_EQ(PixelAt(zero, 0, 5), 0x000D0DF0u);
  EXPECT_EQ(PixelAt(zero, 50, 5), 0x00BEBEBEu);
}

TEST_F(FaderTest, PicturesAreDrawnAsTrackAndThumbWithMagentaLeftOut) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL | JXF_TRANSPARENT_THUMB, 0, 100);
  auto track = SolidDib(110, 20, RGB(0, 0, 200));
  auto thumb = SolidDib(10, 10, RGB(0, 200, 0));
  FillColumns(*thumb, 0, 2, RGB(255, 0, 255));  // a see-through left edge
  ASSERT_TRUE(f.SetPicture(JXF_PIC_BACKGROUND, track.get(), nullptr));
  ASSERT_TRUE(f.SetPicture(JXF_PIC_THUMB, thumb.get(), nullptr));
  f.Invalidate();
  QImage image = JxReadWindowPixels(f.GetSafeHwnd(), true);
  // The thumb is 10 wide around pixel 5. Its first two columns are magenta, so pixel 1 shows the
  // blue track through it and pixel 5 the thumb.
  EXPECT_EQ(PixelAt(image, 5, 10), RGB(0, 200, 0));    // thumb at value 0 spans 0..9
  EXPECT_EQ(PixelAt(image, 1, 10), RGB(0, 0, 200));    // magenta shows the track
  EXPECT_EQ(PixelAt(image, 60, 10), RGB(0, 0, 200));

  f.SetValueEx(50, false, false);
  image = JxReadWindowPixels(f.GetSafeHwnd(), true);
  EXPECT_EQ(PixelAt(image, 55, 10), RGB(0, 200, 0));
  // The place the thumb has left must show the track again, with nothing of the old thumb
  // remaining.
  EXPECT_EQ(PixelAt(image, 5, 10), RGB(0, 0, 200));
}

TEST_F(FaderTest, WithoutPicturesTheSystemGrooveOrTheParentsPixelsShow) {
  CJX_Fader& groove = MakeFader(110, 20, JXF_HORIZONTAL | JXF_WINDOWSBKG, 50);
  QImage image = JxReadWindowPixels(groove.GetSafeHwnd(), true);
  // The groove is two lines, shadow in row 10 and highlight in row 11, and begins with the track
  // at pixel 5, so column 2 is still plain button face.
  EXPECT_EQ(PixelAt(image, 2, 2), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(PixelAt(image, 30, 10), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(PixelAt(image, 30, 11), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(PixelAt(image, 2, 10), GetSysColor(COLOR_BTNFACE));  // before the track's start

  // The parent's picture under the fader, taken once.
  CDC* parentDc = parent.GetDC();
  parentDc->FillSolidRect(0, 0, 400, 300, RGB(200, 30, 30));
  parent.ReleaseDC(parentDc);
  CJX_Fader& scanned = MakeFader(110, 20, JXF_HORIZONTAL | JXF_SCAN_BACKGRND, 50);
  image = JxReadWindowPixels(scanned.GetSafeHwnd(), true);
  EXPECT_EQ(PixelAt(image, 20, 10), RGB(200, 30, 30));
}

TEST_F(FaderTest, LevelDisplayShowsTheThumbPictureBetweenDefaultAndValue) {
  // The value is 75 and the default 25, so the picture shows from about pixel 25 to 75 of the 100.
  // Pixels 20 and 80 lie just outside and keep the button face.
  CJX_Fader& f = MakeFader(100, 10, JXF_HORIZONTAL | JXF_SMART_CONTROL | JXF_WINDOWSBKG, 75, 25);
  auto level = SolidDib(100, 10, RGB(250, 200, 0));
  ASSERT_TRUE(f.SetPicture(JXF_PIC_THUMB, level.get(), nullptr));
  f.Invalidate();
  const QImage image = JxReadWindowPixels(f.GetSafeHwnd(), true);
  EXPECT_EQ(PixelAt(image, 20, 2), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(PixelAt(image, 30, 2), RGB(250, 200, 0));
  EXPECT_EQ(PixelAt(image, 70, 2), RGB(250, 200, 0));
  EXPECT_EQ(PixelAt(image, 80, 2), GetSysColor(COLOR_BTNFACE));
}

TEST_F(FaderTest, AGadgetThumbIsDrawnFromBothEndsOfItsPicture) {
  CJX_Fader& f = MakeFader(100, 20, JXF_HORIZONTAL | JXF_GADGETFADER | JXF_WINDOWSBKG, 0);
  auto picture = SolidDib(100, 10, RGB(0, 200, 0));
  FillColumns(*picture, 0, 10, RGB(200, 0, 0));
  FillColumns(*picture, 90, 100, RGB(0, 0, 200));
  ASSERT_TRUE(f.SetPicture(JXF_PIC_THUMB, picture.get(), nullptr));
  // The 30 pixels are filled with the picture's first 15 columns and its last 15. Window pixel 14
  // is column 14 and pixel 16 is column 86, both green; pixel 28 is column 98, in the blue end.
  // The picture's 70 middle columns are left out, so both ends keep their shape at this length.
  f.SetThumbSizePercent(30.0f);  // 30 pixels long
  f.Invalidate();
  const QImage image = JxReadWindowPixels(f.GetSafeHwnd(), true);
  // The thumb is 10 high in a fader of 20, so it is centred at rows 5 to 15.
  EXPECT_EQ(f.GetThumbRect(), CRect(0, 5, 30, 15));
  EXPECT_EQ(PixelAt(image, 2, 10), RGB(200, 0, 0));
  EXPECT_EQ(PixelAt(image, 14, 10), RGB(0, 200, 0));
  EXPECT_EQ(PixelAt(image, 16, 10), RGB(0, 200, 0));
  EXPECT_EQ(PixelAt(image, 28, 10), RGB(0, 0, 200));
  EXPECT_EQ(PixelAt(image, 40, 6), GetSysColor(COLOR_BTNFACE));
}

TEST_F(FaderTest, APartRectangleOutsideItsSourceIsRefused) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL);
  auto source = SolidDib(20, 10, RGB(1, 2, 3));
  // The right side lies one past the last column, so 20 would still fit the source and 21 is the
  // first value that does not.
  const RECT outside{5, 0, 21, 10};
  const RECT negative{-1, 0, 5, 10};
  const RECT inside{5, 0, 15, 10};
  EXPECT_FALSE(f.SetPicture(JXF_PIC_THUMB, source.get(), &outside));
  EXPECT_FALSE(f.SetPicture(JXF_PIC_THUMB, source.get(), &negative));
  EXPECT_TRUE(f.SetPicture(JXF_PIC_THUMB, source.get(), &inside));
  // The cut part, and not the whole source, becomes the picture, and the thumb takes its size from
  // it.
  EXPECT_EQ(f.GetPicture(JXF_PIC_THUMB)->GetWidth(), 10);
  int width = 0, height = 0;
  f.GetThumbSize(&width, &height);
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 10);
}

TEST_F(FaderTest, AHorizontalGeneratedTrackStretchesTheMiddleBetweenItsCaps) {
  CJX_Fader& f = MakeFader(60, 8, JXF_HORIZONTAL | JXF_GENERIC_GRAPHICS);
  auto source = SolidDib(30, 8, RGB(0, 0, 255));
  FillColumns(*source, 0, 10, RGB(255, 0, 0));
  FillColumns(*source, 10, 20, RGB(0, 255, 0));
  // The left and right entries give the widths of the caps. On the 60 pixel track they stay 10
  // each, at 0 to 9 and 50 to 59, and the green middle is stretched from 10 to 40 pixels.
  const RECT borders{10, 0, 10, 0};
  // The borders are set before the picture, because the track is generated from them when the
  // picture comes in.
  f.SetTrackGeneric(&borders, JXF_GENERIC_HORIZONTAL);
  ASSERT_TRUE(f.SetPicture(JXF_PIC_BACKGROUND, source.get(), nullptr));
  const CJX_DIB* track = f.GetPicture(JXF_PIC_BACKGROUND);
  ASSERT_EQ(track->GetWidth(), 60);
  ASSERT_EQ(track->GetHeight(), 8);
  EXPECT_EQ(track->GetPixelColor(3, 4), RGB(255, 0, 0));
  EXPECT_EQ(track->GetPixelColor(30, 4), RGB(0, 255, 0));
  EXPECT_EQ(track->GetPixelColor(55, 4), RGB(0, 0, 255));
}

TEST_F(FaderTest, ResizeRescalesTheTrackPictureOnlyWhenAllowed) {
  CJX_Fader& f = MakeFader(40, 10, JXF_HORIZONTAL | JXF_ENABLE_RESIZE);
  auto source = SolidDib(40, 10, RGB(9, 9, 9));
  ASSERT_TRUE(f.SetPicture(JXF_PIC_BACKGROUND, source.get(), nullptr));
  // SWP_NOMOVE makes the two zeros meaningless; the size alone changes, from 40 x 10 to 80 x 12.
  f.SetWindowPos(nullptr, 0, 0, 80, 12, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(f.GetPicture(JXF_PIC_BACKGROUND)->GetWidth(), 80);
  EXPECT_EQ(f.GetPicture(JXF_PIC_BACKGROUND)->GetHeight(), 12);

  CJX_Fader& fixed = MakeFader(40, 10, JXF_HORIZONTAL);
  ASSERT_TRUE(fixed.SetPicture(JXF_PIC_BACKGROUND, source.get(), nullptr));
  fixed.SetWindowPos(nullptr, 0, 0, 80, 12, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(fixed.GetPicture(JXF_PIC_BACKGROUND)->GetWidth(), 40);
}

TEST_F(FaderTest, JogSpeedGrowsWithTheStretchAndHasNoneWithoutOne) {
  // Range 0..600 over a 100-pixel track: 6 units a pixel, maximum speed 100.
  EXPECT_EQ(CJX_Fader::JogSpeed(0, 6.0, 100, 100.0), 0.0);
  // No stretch, no units per pixel or a track of 3 pixels all give a speed of 0. The formula
  // divides by the track length less 3, which would be zero in the last case.
  EXPECT_EQ(CJX_Fader::JogSpeed(10, 0.0, 100, 100.0), 0.0);
  EXPECT_EQ(CJX_Fader::JogSpeed(10, 6.0, 3, 100.0), 0.0);
  const double slow = CJX_Fader::JogSpeed(5, 6.0, 100, 100.0);
  const double fast = CJX_Fader::JogSpeed(40, 6.0, 100, 100.0);
  EXPECT_GT(slow, 0.0);
  EXPECT_GT(fast, slow);
  EXPECT_DOUBLE_EQ(CJX_Fader::JogSpeed(-40, 6.0, 100, 100.0), -fast);
  // The speed is an exponential of the stretch in units. 40 pixels are 240 units, less 3; the
  // factor m is ln(600) / (6 * 97), with 97 the track less 3. That comes to about 13.5, against
  // about 1.3 for a stretch of 5 pixels. A pull to the left has the same size with a minus sign.
  const double m = std::log(600.0) / (6.0 * 97.0);
  EXPECT_NEAR(fast, std::exp(m * (240.0 - 3.0)), 1e-9);
}

TEST_F(FaderTest, AJogFaderStretchesItsWindowFromAnEdgeAndStopsWhenTheMouseIsLost) {
  CJX_Fader& plain = MakeFader(110, 20, JXF_HORIZONTAL, 50);
  // Without JXF_VAVEZE_FADER there is no jogging, and PrepareJog says so.
  EXPECT_FALSE(plain.PrepareJog());

  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL | JXF_VAVEZE_FADER, 50);
  auto thumb = SolidDib(20, 10, RGB(0, 200, 0));
  ASSERT_TRUE(f.SetPicture(JXF_PIC_THUMB, thumb.get(), nullptr));
  ASSERT_TRUE(f.PrepareJog());
  ASSERT_NE(f.GetJogWindow(), nullptr);
  // The picture has changed the thumb's width to 20, so the geometry is worked out anew before the
  // thumb's rectangle is read.
  f.RecalcGeometry();
  const CRect t = f.GetThumbRect();

  Press(t.CenterPoint().x, 10);  // the middle drags as usual
  EXPECT_FALSE(f.IsJogging());
  Release(t.CenterPoint().x, 10);

  Press(t.right - 2, 10);  // the right edge jogs
  EXPECT_TRUE(f.IsJogging());
  MoveTo(t.right + 30, 10);
  EXPECT_TRUE(f.GetJogWindow()->IsWindowVisible());
  CRect jogWindow;
  f.GetJogWindow()->GetWindowRect(&jogWindow);
  POINT thumbRight = Screen(t.right, 0);
  EXPECT_EQ(jogWindow.left, thumbRight.x - 5);
  // From the right cap (5 pixels) to where the grabbed edge is pulled: the
  // grab was 2 pixels inside the edge, the mouse went 30 beyond it.
  EXPECT_EQ(jogWindow.Width(), 5 + 30 + 2);
  Release(t.right + 30, 10);
  EXPECT_FALSE(f.IsJogging());
  EXPECT_FALSE(f.GetJogWindow()->IsWindowVisible());

  Press(t.left + 1, 10);
  EXPECT_TRUE(f.IsJogging());
  // The press above has no release. Losing the capture has to end both the jog and the drag,
  // because the button's release may go to another window. The capture is given back at the end.
  parent.SetCapture();  // someone else takes the mouse
  JxPumpMessages();
  EXPECT_FALSE(f.IsJogging());
  EXPECT_FALSE(f.IsDragging());
  ReleaseCapture();
}

// Lets a test choose who draws the stretch. Returning false leaves it to the fader even though the
// listener was asked, and returning true keeps the fader's own spring away.
class SpringPainter : public CJX_FaderListener {
 public:
  bool paint = false;
  int calls = 0;
  bool OnFaderPaintThumb(CJX_Sender*, CDC* dc, const RECT* rect) override {
    ++calls;
    if (paint) dc->FillSolidRect(rect, RGB(0, 0, 255));
    return paint;
  }
};

TEST_F(FaderTest, TheJogWindowShowsTheCapAndASpringUnlessAListenerPaintsTheStretch) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL | JXF_VAVEZE_FADER, 50);
  auto thumb = SolidDib(20, 10, RGB(0, 200, 0));
  FillColumns(*thumb, 15, 20, RGB(200, 0, 0));  // the right cap
  ASSERT_TRUE(f.SetPicture(JXF_PIC_THUMB, thumb.get(), nullptr));
  ASSERT_TRUE(f.PrepareJog());
  SpringPainter painter;
  f.AddListener(&painter);
  f.RecalcGeometry();
  const CRect t = f.GetThumbRect();
  // The grab is 1 pixel inside the edge and the mouse goes 59 beyond it, so the pull is 60 pixels;
  // with the 5 pixel cap the window is 65 wide. The cap fills columns 60 to 64, and the spring the
  // 60 before it.
  Press(t.right - 1, 10);
  MoveTo(t.right + 59, 10);  // a window of 5 + 60 pixels
  CJX_LayeredWindow* jog = f.GetJogWindow();
  ASSERT_TRUE(jog->IsWindowVisible());
  QImage image = JxReadWindowPixels(jog->GetSafeHwnd(), true);
  ASSERT_EQ(image.width(), 65);
  ASSERT_EQ(image.height(), 10);
  EXPECT_EQ(PixelAt(image, 62, 5), RGB(200, 0, 0));  // cap at the pulled end
  EXPECT_EQ(PixelAt(image, 1, 5), RGB(0, 0, 0));     // the bar at the stretch's start
  EXPECT_EQ(PixelAt(image, 58, 5), RGB(0, 0, 0));    // and at its end
  EXPECT_EQ(PixelAt(image, 1, 0), RGB(255, 0, 255)); // see-through above the bars
  EXPECT_GE(painter.calls, 1);

  painter.paint = true;
  jog->Invalidate();
  image = JxReadWindowPixels(jog->GetSafeHwnd(), true);
  // The listener's blue covers the place of the bar, but the cap at 62 is still the fader's own,
  // so a listener paints the stretch and nothing else.
  EXPECT_EQ(PixelAt(image, 1, 5), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(image, 62, 5), RGB(200, 0, 0));
  Release(t.right + 59, 10);
  // The painter is a local and the fader lives on until TearDown, so it has to be taken off before
  // it goes out of scope.
  f.RemoveListener(&painter);
}

TEST_F(FaderTest, VerticalGeneratedTracksStackCapsMiddleAndTheDefaultMark) {
  // Source column 10 x 30: top cap rows 0..3 red, rows 6..7 green (the mark
  // piece, at il = 6 with height ir = 2), middle blue, bottom cap rows 26..29 white.
  auto source = SolidDib(10, 30, RGB(0, 0, 255));
  auto paintRows = [&](int from, int to, COLORREF color) {
    for (int y = from; y < to; ++y) {
      // The row is written as raw 24-bit pixels: three bytes each, blue first.
      BYTE* row = source->GetLine(y);
      for (int x = 0; x < 10; ++x) {
        row[3 * x] = GetBValue(color);
        row[3 * x + 1] = GetGValue(color);
        row[3 * x + 2] = GetRValue(color);
      }
    }
  };
  paintRows(0, 4, RGB(255, 0, 0));
  paintRows(6, 8, RGB(0, 255, 0));
  paintRows(26, 30, RGB(255, 255, 255));
  struct Case {
    int mode;
    int markRow;  // -1: no mark
  };
  // Height 100, default 25 of 0..100: the mark's bottom at 100 - 25 * 98 / 100 = 76.
  const Case cases[] = {{JXF_GENERIC_VERTICAL, -1}, {JXF_GENERIC_VDEFAULT, 75}};
  for (const Case& c : cases) {
    CJX_Fader& f = MakeFader(10, 100, JXF_GENERIC_GRAPHICS, 0, 25);
    // For vertical tracks top and bottom are the heights of the caps, while left and right hold
    // the mark's first row and its height.
    const RECT borders{6, 4, 2, 4};
    f.SetTrackGeneric(&borders, c.mode);
    ASSERT_TRUE(f.SetPicture(JXF_PIC_BACKGROUND, source.get(), nullptr));
    const CJX_DIB* track = f.GetPicture(JXF_PIC_BACKGROUND);
    ASSERT_EQ(track->GetWidth(), 10);
    ASSERT_EQ(track->GetHeight(), 100);
    EXPECT_EQ(track->GetPixelColor(5, 1), RGB(255, 0, 0)) << c.mode;
    EXPECT_EQ(track->GetPixelColor(5, 50), RGB(0, 0, 255)) << c.mode;
    EXPECT_EQ(track->GetPixelColor(5, 98), RGB(255, 255, 255)) << c.mode;
    if (c.markRow >= 0) {
      EXPECT_EQ(track->GetPixelColor(5, c.markRow), RGB(0, 255, 0));
      EXPECT_EQ(track->GetPixelColor(5, c.markRow - 2), RGB(0, 0, 255));
    } else {
      EXPECT_EQ(track->GetPixelColor(5, 75), RGB(0, 0, 255));
    }
  }
}

TEST_F(FaderTest, ReleasingAfterInputWasSwitchedOffStillGivesTheMouseBack) {
  CJX_Fader& f = MakeFader(110, 20, JXF_HORIZONTAL, 50);
  Press(55, 10);
  ASSERT_EQ(CWnd::GetCapture(), &f);
  // Input is switched off in the middle of a drag. The release has to be handled all the same, or
  // the capture would stay with the fader and other windows would get no mouse input.
  f.EnableInput(false, false);
  Release(55, 10);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(f.IsDragging());
}

TEST_F(FaderTest, TemplatesCreateAndConfigureTheFaderOrFailWithoutTheirItem) {
  CJXFaderTemplate record;
  // With this option the window must already exist in the parent. No child has the id 4711, so the
  // call fails; a null record fails too.
  record.dwOptions = JXF_OPT_SUBCLASS;
  CJX_Fader missing;
  EXPECT_FALSE(missing.ApplyControlTemplate(&parent, 4711, &record));
  EXPECT_FALSE(missing.ApplyControlTemplate(&parent, 4711, nullptr));

  auto thumb = SolidDib(30, 10, RGB(0, 200, 0));
  // The options are assigned and not added, so the subclass bit from above is gone and the fader
  // makes its own window.
  record.dwOptions = JXF_OPT_CREATE | JXF_OPT_INIT | JXF_OPT_SETRANGE | JXF_OPT_THUMBDIB;
  record.dwStyle = WS_CHILD | WS_VISIBLE;
  record.rcWindow = RECT{20, 30, 140, 50};
  record.dwFlags = JXF_HORIZONTAL;
  record.nMin = 0;
  record.nMax = 600;
  record.nDefault = 400;
  record.nValue = 200;
  record.thumb.pDib = thumb.get();
  // The part is 10 pixels wide out of the source's 30, which is the width the thumb picture must
  // have afterwards.
  record.thumb.rcPlacement = RECT{10, 0, 20, 10};
  CJX_Fader made;
  ASSERT_TRUE(made.ApplyControlTemplate(&parent, 811, &record));
  ASSERT_NE(made.GetSafeHwnd(), nullptr);
  // The id comes from the call and not from the record, so one record can serve several controls.
  EXPECT_EQ(made.GetDlgCtrlID(), 811);
  CRect rect;
  made.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  EXPECT_EQ(rect, CRect(20, 30, 140, 50));
  EXPECT_EQ(made.GetMaximum(), 600);
  EXPECT_EQ(made.GetDefaultValue(), 400);
  EXPECT_EQ(made.GetValue(), 200);
  EXPECT_EQ(made.GetPicture(JXF_PIC_THUMB)->GetWidth(), 10);
  // The fader is a local of this test and not the fixture's, so its window is destroyed here,
  // before TearDown takes the parent away.
  made.DestroyWindow();
}

}  // namespace cjx_fader_test
