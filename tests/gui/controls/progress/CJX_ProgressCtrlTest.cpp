// The skinned progress bar driven headless as a progress dialog drives it:
// range, position and steps go in, the bounds and the lit part of the bar
// come out (read back as pixels of the composited window).
#include "gui/controls/progress/CJX_ProgressCtrl.h"

#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>

namespace progress_test {

using gui_test::PixelAt;
using gui_test::SolidDib;

constexpr COLORREF kEmpty = RGB(30, 34, 44);
constexpr COLORREF kFilled = RGB(232, 150, 40);
constexpr int kWidth = 200;

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
    background = SolidDib(kWidth, 12, kEmpty);
    led = SolidDib(kWidth, 12, kFilled);
    CJXPeakMeterTemplate t;
    t.dwOptions = JXPM_OPT_CREATE | JXPM_OPT_INIT;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    t.rcWindow = RECT{10, 10, 10 + kWidth, 22};
    t.dwFlags = JXP_HORIZONTAL;
    t.pBackgroundDib = background.get();
    t.pLedDib = led.get();
    t.rcPlacement = RECT{0, 0, kWidth, 12};
    bar = std::make_unique<CJX_ProgressCtrl>();
    ASSERT_TRUE(bar->ApplyControlTemplate(&parent, 900, &t));
  }
  void TearDown() override {
    bar.reset();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  // The length of the filled part from the left, read from the pixels.
  int FilledLength() {
    const QImage p = JxReadWindowPixels(bar->GetSafeHwnd(), true);
    int n = 0;
    while (n < p.width() && PixelAt(p, n, 6) == kFilled) ++n;
    return n;
  }

  CWnd parent;
  std::unique_ptr<CJX_ProgressCtrl> bar;
  std::unique_ptr<CJX_DIB> background, led;
};

TEST_F(ProgressTest, ANewBarIsEmptyAndCannotStep) {
  EXPECT_EQ(bar->GetStep(), 10);
  EXPECT_EQ(bar->StepIt(), 0);
  EXPECT_EQ(bar->GetPos(), 0);
  EXPECT_EQ(FilledLength(), 0);
}

TEST_F(ProgressTest, RangesAndTheirBounds) {
  struct Case {
    const char* what;
    int lower, upper;
    bool sixteen;
    int storedLower, storedUpper;
  };
  const Case cases[] = {
      {"plain", 0, 100, false, 0, 100},
      {"equal bounds", 10, 10, true, 10, 11},
      {"upper below lower", 50, 20, false, 50, 51},
      {"16-bit sign-extends", -5, 40, true, -5, 40},
      {"negative lower", -50, 50, false, -50, 50},
  };
  for (const Case& c : cases) {
    if (c.sixteen)
      bar->SetRange(static_cast<short>(c.lower), static_cast<short>(c.upper));
    else
      bar->SetRange32(c.lower, c.upper);
    int lo = 0, hi = 0;
    bar->GetRange(lo, hi);
    EXPECT_EQ(lo, c.storedLower) << c.what;
    EXPECT_EQ(hi, c.storedUpper) << c.what;
  }
}

TEST_F(ProgressTest, StepsStopAtTheUpperBoundWithoutClamping) {
  bar->SetRange32(0, 100);
  for (int i = 0; i < 10; ++i) bar->StepIt();
  EXPECT_EQ(bar->GetPos(), 100);
  EXPECT_EQ(bar->StepIt(), 100);
  EXPECT_EQ(bar->GetPos(), 100);
  EXPECT_EQ(FilledLength(), kWidth);

  bar->SetPos(0);
  EXPECT_EQ(bar->SetStep(30), 10);
  for (int i = 0; i < 3; ++i) bar->StepIt();
  EXPECT_EQ(bar->GetPos(), 90);
  EXPECT_EQ(bar->StepIt(), 90);  // 120 is out of range: refused, not clamped
  EXPECT_EQ(bar->GetPos(), 90);
}

TEST_F(ProgressTest, PositionsAreClampedIntoTheBounds) {
  bar->SetRange32(0, 100);
  bar->SetPos(40);
  EXPECT_EQ(bar->SetPos(-5), 40);
  EXPECT_EQ(bar->GetPos(), 0);
  EXPECT_EQ(bar->SetPos(250), 0);
  EXPECT_EQ(bar->GetPos(), 100);
}

TEST_F(ProgressTest, TheBarShowsThePositionWithinTheRange) {
  struct Case {
    const char* what;
    int lower, upper, pos, filled;
  };
  const Case cases[] = {
      {"a quarter", 0, 100, 25, kWidth / 4},
      {"half of a range around zero", -50, 50, 0, kWidth / 2},
      {"full", 0, 100, 100, kWidth},
      {"empty", 0, 100, 0, 0},
  };
  for (const Case& c : cases) {
    bar->SetRange32(c.lower, c.upper);
    bar->SetPos(c.pos);
    EXPECT_EQ(FilledLength(), c.filled) << c.what;
  }
  // After a narrower range the next SetPos brings the position in.
  bar->SetRange32(20, 40);
  bar->SetRange32(0, 100);
  bar->SetPos(50);
  EXPECT_EQ(FilledLength(), kWidth / 2);
}

}  // namespace progress_test
