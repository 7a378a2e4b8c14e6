// The knob driven headless as a user reaches it: clicks, double clicks,
// drags and wheel steps go in as input, the owner's change messages and the
// value come out, and the needle is read back as pixels.
#include "gui/controls/knob/CJX_Knob.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>
#include <utility>
#include <vector>

namespace knob_test {

using gui_test::PixelAt;
using gui_test::SolidDib;

constexpr COLORREF kFace = RGB(50, 56, 70);
constexpr COLORREF kNeedle = RGB(255, 255, 255);
constexpr COLORREF kNeedleAtDefault = RGB(160, 160, 160);
constexpr int kSide = 48;
constexpr UINT kId = 700;

class KnobOwner : public CWnd {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> changes;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == JXK_WM_VALUECHANGED) changes.emplace_back(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class KnobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                               nullptr, nullptr));
    skin = SolidDib(kSide * 2, kSide, kFace);
  }
  void TearDown() override {
    knob.reset();
    owner.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  CJX_Knob& Make(int maximum, int value, int defaultValue, DWORD flags) {
    CJXKnobTemplate t;
    t.dwOptions = JXK_OPT_CREATE | JXK_OPT_INIT | JXK_OPT_KNOBCOLOR;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    t.rcWindow = RECT{20, 20, 20 + kSide, 20 + kSide};
    t.dwFlags = flags;
    t.nMax = maximum;
    t.nValue = value;
    t.nDefault = defaultValue;
    t.pBackgroundDib = skin.get();
    t.rcPlacement = RECT{0, 0, kSide, kSide};
    t.crPen = kNeedle;
    t.crDefault = kNeedleAtDefault;
    knob = std::make_unique<CJX_Knob>();
    EXPECT_TRUE(knob->ApplyTemplate(&owner, kId, &t));
    JxPumpMessages();
    owner.changes.clear();
    return *knob;
  }
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(knob->GetSafeHwnd(), &p);
    return p;
  }
  void Click(int x, int y) {
    JxInputMouseButton(Screen(x, y), VK_LBUTTON, true);
    JxInputMouseButton(Screen(x, y), VK_LBUTTON, false);
    JxPumpMessages();
  }
  void DoubleClick(int x, int y) {
    Click(x, y);
    JxAdvanceClock(50);
    Click(x, y);
  }
  // Leaves a pause behind, so the next click starts a new double click.
  void Pause() { JxAdvanceClock(2000); }
  QImage Pixels() { return JxReadWindowPixels(knob->GetSafeHwnd(), true); }

  KnobOwner owner;
  std::unique_ptr<CJX_Knob> knob;
  std::unique_ptr<CJX_DIB> skin;
};

TEST_F(KnobTest, NeedleAnglesFollowTheValue) {
  struct Case {
    const char* what;
    int maximum, value;
    DWORD flags;
    double angle;
  };
  const Case cases[] = {
      {"middle points up", 100, 50, 0, 180.0},
      {"zero points to seven o'clock", 100, 0, 0, 30.0},
      {"maximum points to five o'clock", 100, 100, 0, 330.0},
      {"no maximum", 0, 0, 0, 30.0},
      {"endless quarter", 100, 25, JXK_360DEGREES, 90.0},
      {"over the maximum is clamped", 100, 150, 0, 330.0},
  };
  for (const Case& c : cases) {
    CJX_Knob& k = Make(c.maximum, c.value, 0, c.flags);
    EXPECT_NEAR(k.NeedleAngle(), c.angle, 1e-9) << c.what;
  }
}

TEST_F(KnobTest, TheNeedleIsDrawnFromTheCentreAndOnlyWhenEnabled) {
  Make(100, 50, 20, 0);
  QImage p = Pixels();
  // Straight up from the centre (24, 24), 6 pixels short of the rim.
  EXPECT_EQ(PixelAt(p, 24, 10), kNeedle);
  EXPECT_EQ(PixelAt(p, 24, 3), kFace);
  EXPECT_EQ(PixelAt(p, 24, 36), kFace);
  EXPECT_EQ(PixelAt(p, 40, 24), kFace);
  // At the default value the needle takes its other colour.
  knob->SetValue(20, FALSE);
  knob->SetValue(50.0f);
  Make(100, 50, 50, 0);
  EXPECT_EQ(PixelAt(Pixels(), 24, 10), kNeedleAtDefault);
  knob->EnableWindow(FALSE);
  p = Pixels();
  EXPECT_EQ(PixelAt(p, 24, 10), kFace);
}

TEST_F(KnobTest, ClicksStepByOneAndAlwaysTellTheOwner) {
  Make(100, 100, 50, 0);
  Click(40, 24);  // right half at the maximum: stays, still reported
  EXPECT_EQ(knob->GetValue(), 100);
  ASSERT_EQ(owner.changes.size(), 1u);
  EXPECT_EQ(owner.changes[0], (std::pair<WPARAM, LPARAM>(kId, 100)));
  Pause();
  Click(8, 24);
  EXPECT_EQ(knob->GetValue(), 99);
  EXPECT_EQ(owner.changes.back(), (std::pair<WPARAM, LPARAM>(kId, 99)));
  // The right button reports the value as it is.
  const size_t before = owner.changes.size();
  JxInputMouseButton(Screen(24, 24), VK_RBUTTON, true);
  JxInputMouseButton(Screen(24, 24), VK_RBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ(owner.changes.size(), before + 1);
  EXPECT_EQ(knob->GetValue(), 99);
}

TEST_F(KnobTest, ADoubleClickInTheMiddleTogglesBetweenDefaultAndTheValueBefore) {
  Make(100, 70, 50, 0);
  DoubleClick(25, 24);  // the first press steps to 71, the double click sets 50
  EXPECT_EQ(knob->GetValue(), 50);
  Pause();
  DoubleClick(25, 24);  // 51 is within 1 of the default: 70 comes back
  EXPECT_EQ(knob->GetValue(), 70);
  Pause();
  // In the outer quarters a double click is one more step.
  DoubleClick(44, 24);
  EXPECT_EQ(knob->GetValue(), 72);
}

TEST_F(KnobTest, StraightDraggingCountsPixelsRightAndUp) {
  Make(100, 40, 0, 0);
  JxInputMouseButton(Screen(30, 24), VK_LBUTTON, true);  // 41
  JxInputMouseMove(Screen(35, 24));                       // +5
  JxInputMouseMove(Screen(35, 14));                       // +10
  JxPumpMessages();
  EXPECT_EQ(knob->GetValue(), 56);
  JxInputMouseMove(Screen(35, 200));  // far down: clamped at 0
  JxPumpMessages();
  EXPECT_EQ(knob->GetValue(), 0);
  JxInputMouseButton(Screen(35, 200), VK_LBUTTON, false);
  JxInputMouseMove(Screen(45, 200));
  JxPumpMessages();
  EXPECT_EQ(knob->GetValue(), 0);  // released: no more dragging
  EXPECT_EQ(owner.changes.back(), (std::pair<WPARAM, LPARAM>(kId, 0)));
}

TEST_F(KnobTest, DraggingAroundTheCentreNeverJumpsAcrossTheDeadZone) {
  Make(100, 0, 50, JXK_MOUSEROTATE);
  JxInputMouseButton(Screen(10, 38), VK_LBUTTON, true);  // seven o'clock; 0 stays 0 (clamped)
  JxInputMouseMove(Screen(11, 38));  // puts the cursor on the needle's tip
  JxInputMouseMove(Screen(11, 39));  // the move that placing caused: ignored
  JxInputMouseMove(Screen(24, 46));  // straight below: dead zone, ignored
  JxInputMouseMove(Screen(38, 38));  // five o'clock: a jump to the maximum, ignored
  JxPumpMessages();
  EXPECT_EQ(knob->GetValue(), 0);
  JxInputMouseMove(Screen(4, 24));  // nine o'clock: 0.2 of the way
  JxInputMouseMove(Screen(24, 2));  // twelve o'clock: half
  JxPumpMessages();
  EXPECT_EQ(knob->GetValue(), 50);
  JxInputMouseButton(Screen(24, 2), VK_LBUTTON, false);
  JxPumpMessages();
}

TEST_F(KnobTest, WheelStepsWrapWhenEndlessAndShiftMakesThemFine) {
  struct Case {
    const char* what;
    DWORD flags;
    int start;
    short delta;
    bool shift;
    int expected;
  };
  const Case cases[] = {
      {"endless wraps", JXK_360DEGREES, 95, 120, false, 5},
      {"endless wraps below zero", JXK_360DEGREES, 5, -120, false, 95},
      {"normal clamps", 0, 95, 120, false, 100},
      {"shift steps by one", 0, 50, -120, true, 49},
      {"no step", 0, 50, 0, false, 50},
  };
  for (const Case& c : cases) {
    Make(100, c.start, 0, c.flags);
    if (c.shift) JxInputKey(VK_SHIFT, true);
    JxPumpMessages();
    const LRESULT r = knob->SendMessage(JXK_WM_WHEELSTEP, static_cast<WPARAM>(static_cast<WORD>(c.delta)), 0);
    if (c.shift) JxInputKey(VK_SHIFT, false);
    JxPumpMessages();
    EXPECT_EQ(r, 1) << c.what;
    EXPECT_EQ(knob->GetValue(), c.expected) << c.what;
    // A step is sent at once, not posted.
    if (c.delta != 0) {
      ASSERT_FALSE(owner.changes.empty()) << c.what;
      EXPECT_EQ(owner.changes.back().second, c.expected) << c.what;
    } else {
      EXPECT_TRUE(owner.changes.empty()) << c.what;
    }
  }
}

TEST_F(KnobTest, TheFaceMustLieInsideTheSkinPicture) {
  Make(100, 0, 0, JXK_BITMAPSIZE);
  RECT window;
  knob->GetWindowRect(&window);
  EXPECT_EQ(window.right - window.left, kSide);
  const RECT outside{kSide, 0, kSide * 2 + 1, kSide};
  knob->SetBitmap(skin.get(), &outside);  // refused: the old face stays
  const RECT smaller{0, 0, 32, 32};
  knob->SetBitmap(skin.get(), &smaller);
  knob->GetWindowRect(&window);
  EXPECT_EQ(window.right - window.left, 32);
  EXPECT_EQ(window.bottom - window.top, 32);
  // Values set by the dialog framework are truncated and not clamped.
  knob->SetValue(150.7f);
  EXPECT_EQ(knob->GetNumericValue(), 150.0);
}

}  // namespace knob_test
