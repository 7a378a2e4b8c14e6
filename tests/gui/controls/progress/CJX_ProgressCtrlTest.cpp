// The skinned progress bar driven headless as a progress dialog drives it:
// range, position and steps go in, the bounds and the lit part of the bar
// come out (read back as pixels of the composited window).
#include "gui/controls/progress/CJX_ProgressCtrl.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/ProgressBarControl.h"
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

// The shipped skin's bar at widths below and above its 160-pixel pictures: each
// row shows one colour over the lit part and one over the unlit part, up to the
// bar's end, and the boundary lies where the position says.
TEST(ShippedProgressBar, ThePicturesStretchToTheBarsWidth) {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* skin = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(skin, nullptr);
  const auto* shipped = skin->FindTemplateRecord<CJXPeakMeterTemplate>("JXGUIProgressBar");
  ASSERT_NE(shipped, nullptr);
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 500, 100, nullptr,
                              nullptr));
  const COLORREF groove = RGB(28, 32, 42);
  struct Case {
    int width, pos;
  };
  for (Case c : {Case{120, 0}, Case{120, 50}, Case{120, 100}, Case{380, 0}, Case{380, 50}, Case{380, 100}}) {
    CJXPeakMeterTemplate t = *shipped;
    t.dwOptions |= JXPM_OPT_CREATE;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    t.rcWindow = RECT{10, 10, 10 + c.width, 20};
    CJX_ProgressCtrl bar;
    ASSERT_TRUE(bar.ApplyControlTemplate(&parent, 900, &t)) << c.width;
    bar.SetRange32(0, 100);
    bar.SetPos(c.pos);
    const QImage p = JxReadWindowPixels(bar.GetSafeHwnd(), true);
    ASSERT_EQ(p.width(), c.width);
    const int lit = c.width * c.pos / 100;
    const COLORREF top = PixelAt(p, 0, 0);
    const COLORREF litColour = PixelAt(p, 0, 5);
    for (int x = 0; x < c.width; ++x) {
      EXPECT_EQ(PixelAt(p, x, 0), top) << c.width << " " << c.pos << " x " << x;
      EXPECT_EQ(PixelAt(p, x, 5), x < lit ? litColour : groove) << c.width << " " << c.pos << " x " << x;
    }
    if (lit > 0) EXPECT_NE(litColour, groove);
    bar.DestroyWindow();
  }
  parent.DestroyWindow();
  CWnd::DeleteTempMap();
  JxDestroyThreadWindows();
}

}  // namespace progress_test

namespace progress_test {

// A window that moves its bar with the platform progress bar's messages
// moves the skinned one the same way: the range as asked comes back, the
// position is clamped into it and the bar shows it.
TEST_F(ProgressTest, ThePlatformProgressMessagesMoveTheBar) {
  HWND h = bar->GetSafeHwnd();
  EXPECT_EQ(::SendMessage(h, PBM_SETRANGE32, 0, 50), MAKELRESULT(0, 100));
  EXPECT_EQ(::SendMessage(h, PBM_SETPOS, 0, 25), 0);
  EXPECT_EQ(::SendMessage(h, PBM_GETPOS, 0, 0), 25);
  EXPECT_EQ(FilledLength(), kWidth / 2);
  PBRANGE range{-1, -1};
  EXPECT_EQ(::SendMessage(h, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 50);
  EXPECT_EQ(::SendMessage(h, PBM_GETRANGE, FALSE, 0), 50);
  // A narrower range brings the position into it at once.
  EXPECT_EQ(::SendMessage(h, PBM_SETRANGE32, 0, 10), MAKELRESULT(0, 50));
  EXPECT_EQ(::SendMessage(h, PBM_GETPOS, 0, 0), 10);
  EXPECT_EQ(FilledLength(), kWidth);
  // An empty range is answered as asked, though the bar keeps one step.
  ::SendMessage(h, PBM_SETRANGE32, 5, 5);
  EXPECT_EQ(::SendMessage(h, PBM_GETRANGE, TRUE, 0), 5);
  EXPECT_EQ(::SendMessage(h, PBM_GETRANGE, FALSE, 0), 5);
  EXPECT_EQ(::SendMessage(h, PBM_GETPOS, 0, 0), 6);
  EXPECT_EQ(::SendMessage(h, PBM_SETPOS, 0, 0), 6);
  EXPECT_EQ(::SendMessage(h, PBM_GETPOS, 0, 0), 5);
}

// The skin's bar laid over a plain one: it takes the plain bar's place at
// the pictures' own height, and the plain bar's id when it is the same; the
// plain bar is hidden. Without the skin's bar the plain one stays as it was.
TEST(SkinBarOverAPlainOne, TakesThePlaceAndTheIdOrLeavesThePlainBar) {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* skin = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(skin, nullptr);
  const auto* shipped = skin->FindTemplateRecord<CJXPeakMeterTemplate>("JXGUIProgressBar");
  ASSERT_NE(shipped, nullptr);
  ASSERT_TRUE(shipped->pBackgroundDib && !shipped->pBackgroundDib->IsEmpty());
  const int pictures = shipped->pBackgroundDib->GetHeight();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 500, 200, nullptr,
                              nullptr));
  struct Case {
    int id;
    bool skinned;
  };
  for (Case c : {Case{901, true}, Case{902, true}, Case{901, false}}) {
    CWnd place;
    ASSERT_TRUE(place.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, RECT{20, 40, 320, 100}, &parent, 901));
    auto made = MakeSkinProgressBar(&parent, place.GetSafeHwnd(), c.id, c.skinned ? skin : nullptr,
                                    SkinBarHeight::kPictures);
    if (!c.skinned) {
      EXPECT_EQ(made, nullptr);
      EXPECT_TRUE(::IsWindowVisible(place.GetSafeHwnd()));
      EXPECT_EQ(::GetDlgItem(parent.GetSafeHwnd(), 901), place.GetSafeHwnd());
      place.DestroyWindow();
      continue;
    }
    ASSERT_NE(made, nullptr) << c.id;
    EXPECT_FALSE(::IsWindowVisible(place.GetSafeHwnd())) << c.id;
    EXPECT_EQ(::GetDlgItem(parent.GetSafeHwnd(), c.id), made->GetSafeHwnd()) << c.id;
    if (c.id != 901) EXPECT_EQ(::GetDlgItem(parent.GetSafeHwnd(), 901), place.GetSafeHwnd());
    RECT r{};
    ::GetWindowRect(made->GetSafeHwnd(), &r);
    ::MapWindowPoints(nullptr, parent.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 20) << c.id;
    EXPECT_EQ(r.right, 320) << c.id;
    EXPECT_EQ(r.bottom - r.top, pictures) << c.id;
    EXPECT_EQ(r.top, 40 + (60 - pictures) / 2) << c.id;
    made->DestroyWindow();
    place.DestroyWindow();
  }
  parent.DestroyWindow();
  CWnd::DeleteTempMap();
  JxDestroyThreadWindows();
}

}  // namespace progress_test
