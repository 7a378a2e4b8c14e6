// The colour table through the mouse: clicks and drags move the crosshair
// and post the new values to the parent only when they change, a double
// click returns the defaults and always posts, and the crosshair and the
// picture are drawn where the geometry says.
#include "gui/controls/colortable/CJX_FarbTafelCtrl.h"

#include "gui/controls/factory/CJX_ControlFactory.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>
#include <vector>

namespace farb_tafel_test {

using gui_test::Make24;
using gui_test::PixelAt;

// Filled by ParentProc, which as a plain window procedure has no fixture to write to, hence the
// global. SetUp empties it at its start and again after pumping, so a test counts from zero.
std::vector<std::pair<WPARAM, LPARAM>> g_posted;

LRESULT ParentProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == JXFTC_VALUE_CHANGED) g_posted.emplace_back(wParam, lParam);
  return DefWindowProc(h, msg, wParam, lParam);
}

class FarbTafelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    g_posted.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "FarbTafelParent";
    RegisterClass(&wc);
    parent = CreateWindowEx(0, "FarbTafelParent", "", WS_POPUP | WS_VISIBLE, 100, 100, 400, 400, nullptr, nullptr,
                            nullptr, nullptr);
    // A chart of 256 × 128: red grows to the right, green downwards.
    Make24(chart, 256, 128, [](int x, int y) { return RGB(x, 2 * y, 60); });
    // The window rectangle is only 40 × 20 here. The bitmap size flag makes the control grow to
    // the 256 × 128 placement, and the expected values in the tests rest on that size.
    CJXFarbTafelTemplate t;
    t.dwOptions = JXFTC_OPTION_CREATE | JXFTC_OPTION_INIT;
    t.rcWindow = RECT{10, 20, 50, 40};
    t.dwStyle = WS_CHILD | WS_VISIBLE | SS_NOTIFY;
    t.pBackgroundDib = &chart;
    t.rcPlacement = RECT{0, 0, 256, 128};
    t.dwFlags = JXFTC_FLAG_BITMAPSIZE;
    ctrl = std::make_unique<CJX_FarbTafelCtrl>();
    ASSERT_TRUE(ctrl->ApplyControlTemplate(CWnd::FromHandle(parent), 77, &t));
    // The range spans 510 steps over 256 columns and 128 rows, so a pixel is worth just under 2 in
    // x and just under 4 in y. Zero is the default that a double click restores.
    ctrl->SetRangeX(-255, 255, 0);
    ctrl->SetRangeY(-255, 255, 0);
    ctrl->SetValues(0, 0);
    // Whatever the set-up posted is delivered first and then thrown away. Clearing without pumping
    // would let a late message count in the test.
    JxPumpMessages();
    g_posted.clear();
  }
  // The control goes while its parent window still exists, and the manual clock is switched off
  // last, after the windows are gone.
  void TearDown() override {
    ctrl.reset();
    DestroyWindow(parent);
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  // The input functions take screen positions. Points outside the client area are converted as
  // well, which the drag test uses to leave the window.
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(ctrl->GetSafeHwnd(), &p);
    return p;
  }
  void Click(int x, int y) {
    JxInputMouseMove(Screen(x, y));
    JxInputMouseButton(Screen(x, y), VK_LBUTTON, true);
    JxInputMouseButton(Screen(x, y), VK_LBUTTON, false);
    JxPumpMessages();
    JxAdvanceClock(1000);  // no double click with the next one
  }
  std::pair<int, int> Values() {
    int x = 0, y = 0;
    ctrl->GetValues(&x, &y);
    return {x, y};
  }
  HWND parent = nullptr;
  CJX_DIB chart;
  std::unique_ptr<CJX_FarbTafelCtrl> ctrl;
};

TEST_F(FarbTafelTest, TheWindowTakesThePicturesSizeAndAClickGivesTruncatedValues) {
  RECT client;
  ::GetClientRect(ctrl->GetSafeHwnd(), &client);
  EXPECT_EQ(client.right, 256);
  EXPECT_EQ(client.bottom, 128);
  struct Case {
    int x, y;
    int valueX, valueY;
  };
  // 510 × x / 256 truncated toward zero; y from the bottom.
  const Case cases[] = {
      {0, 127, -255, -252},
      {128, 64, 0, 0},
      {255, 0, 253, 255},
      {64, 32, -128, 127},
  };
  // For (64, 32) x is 510 × 64 / 256 = 127.5, cut to 127, giving -255 + 127 = -128. In y there are
  // 128 - 32 = 96 rows from the bottom, so 510 × 96 / 128 = 382.5, cut to 382, gives 127. Rounding
  // instead of truncating would fail here.
  for (const Case& c : cases) {
    Click(c.x, c.y);
    EXPECT_EQ(Values(), std::make_pair(c.valueX, c.valueY)) << c.x << "," << c.y;
  }
  ASSERT_FALSE(g_posted.empty());
  EXPECT_EQ(g_posted.back().first, reinterpret_cast<WPARAM>(ctrl.get()));
  EXPECT_EQ(g_posted.back().second, 0);
}

TEST_F(FarbTafelTest, AClickThatKeepsTheValuesPostsNothing) {
  Click(128, 64);  // the values already held
  EXPECT_TRUE(g_posted.empty());
  // Press and release together give one message, so the release must not post a second time for
  // the same point.
  Click(10, 10);
  EXPECT_EQ(g_posted.size(), 1u);
}

TEST_F(FarbTafelTest, DraggingBeyondTheWindowKeepsTheCrosshairOnTheLastColumn) {
  JxInputMouseMove(Screen(100, 50));
  JxInputMouseButton(Screen(100, 50), VK_LBUTTON, true);
  JxPumpMessages();
  EXPECT_TRUE(ctrl->IsTracking());
  // The point lies right of and above the window, so the control sees it only through the mouse
  // capture. It is clamped to column 255 and row 0, hence 253 and not 255 in x.
  JxInputMouseMove(Screen(400, -30));
  JxPumpMessages();
  EXPECT_EQ(ctrl->GetCrosshair(), CPoint(255, 0));
  EXPECT_EQ(Values(), std::make_pair(253, 255));
  const size_t posted = g_posted.size();
  JxInputMouseMove(Screen(500, -90));  // the same clamped point: nothing
  JxPumpMessages();
  EXPECT_EQ(g_posted.size(), posted);
  JxInputMouseButton(Screen(500, -90), VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_FALSE(ctrl->IsTracking());
  EXPECT_EQ(::GetCapture(), nullptr);
  // Moves without the button change nothing.
  JxInputMouseMove(Screen(10, 10));
  JxPumpMessages();
  EXPECT_EQ(Values(), std::make_pair(253, 255));
}

TEST_F(FarbTafelTest, ADoubleClickReturnsTheDefaultsAndAlwaysPosts) {
  ctrl->SetValues(0, 0);  // the defaults already
  JxPumpMessages();
  EXPECT_TRUE(g_posted.empty()) << "SetValues posts nothing";
  // The message is sent directly, so no single click comes before it that could move the crosshair
  // or post.
  ctrl->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(128, 64));
  JxPumpMessages();
  EXPECT_EQ(g_posted.size(), 1u);
  ctrl->SetValues(100, -100);
  // The position (3, 3) must be ignored: zero is the middle of both ranges, which puts the
  // crosshair at 256 / 2 and 128 / 2.
  ctrl->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
  JxPumpMessages();
  EXPECT_EQ(Values(), std::make_pair(0, 0));
  EXPECT_EQ(ctrl->GetCrosshair(), CPoint(128, 64));
}

TEST_F(FarbTafelTest, TheCrosshairIsDrawnOverThePictureAndTheLowestValueOnTheLastRow) {
  ctrl->SetValues(0, 0);
  QImage p = JxReadWindowPixels(ctrl->GetSafeHwnd(), true);
  EXPECT_EQ(PixelAt(p, 128, 64), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(p, 126, 64), RGB(0, 0, 0));
  // The arm starts at column 126 and stops before 130, where the chart's own colour, red 130 and
  // green 2 × 64, must still show.
  EXPECT_EQ(PixelAt(p, 130, 64), RGB(130, 128, 60)) << "the end point is not drawn";
  EXPECT_EQ(PixelAt(p, 128, 62), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(p, 20, 30), RGB(20, 60, 60));
  // The maximum lies on the top edge, the minimum one row below the client
  // area and is painted on the last row.
  ctrl->SetValues(-255, -255);
  EXPECT_EQ(ctrl->GetCrosshair(), CPoint(0, 128));
  p = JxReadWindowPixels(ctrl->GetSafeHwnd(), true);
  EXPECT_EQ(PixelAt(p, 0, 127), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(p, 1, 127), RGB(0, 0, 0));
  ctrl->SetValues(255, 255);
  // Column 256 is one past the last one. A set value can reach it, while a drag stops at 255.
  EXPECT_EQ(ctrl->GetCrosshair(), CPoint(256, 0));
}

TEST_F(FarbTafelTest, APicturePartBeyondTheSourceKeepsThePrevious) {
  const RECT before = ctrl->GetPicturePart();
  const RECT outside{200, 0, 300, 50};
  // The right edge 300 exceeds the picture's 256 columns. The call returns 0 and the part and
  // picture set before stay in use.
  EXPECT_EQ(ctrl->SetBitmapPart(&chart, &outside), 0);
  EXPECT_EQ(ctrl->GetPicturePart().right, before.right);
  EXPECT_EQ(ctrl->GetPicture().GetWidth(), 256);
  EXPECT_EQ(ctrl->SetBitmapPart(nullptr, nullptr), 0);
  // Without the size flag the window keeps its size; the part is drawn at
  // the top-left corner unscaled.
  const RECT part{100, 10, 140, 30};
  ctrl->SetBitmap(&chart, &part, JXFTC_FLAG_NONE);
  EXPECT_EQ(ctrl->GetPicture().GetWidth(), 40);
  RECT client;
  ::GetClientRect(ctrl->GetSafeHwnd(), &client);
  EXPECT_EQ(client.right, 256);
  // This sends the crosshair to the top-right corner, away from the pixel read next. That pixel
  // (5, 5) comes from (105, 15) of the chart, so its green is 2 × 15 = 30.
  ctrl->SetValues(255, 255);
  const QImage p = JxReadWindowPixels(ctrl->GetSafeHwnd(), true);
  EXPECT_EQ(PixelAt(p, 5, 5), RGB(105, 30, 60));
}

TEST_F(FarbTafelTest, TheFactoryMakesItWithTheSwappedOptionBits) {
  const JXControlClass* cls = FindControlClass("CJX_FarbTafelCtrl", false);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->createOption, 1);
  EXPECT_EQ(cls->subclassOption, 2);
  ASSERT_NE(cls->newObject, nullptr);
  // The factory hands out a bare pointer, so the test takes ownership to have it deleted.
  std::unique_ptr<CWnd> made(cls->newObject());
  EXPECT_TRUE(cls->isInstance(made.get()));
}

}  // namespace farb_tafel_test
