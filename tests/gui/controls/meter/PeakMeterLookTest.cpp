// The level meter's looks beyond plain bars, read back as pixels: lit parts
// blended over the unlit look, old bars fading out repaint by repaint, and the
// voltmeter whose needle follows the level and falls on its own timer.
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"

#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace peak_meter_look_test {

using gui_test::PixelAt;
using gui_test::SolidDib;

constexpr COLORREF kUnlit = RGB(20, 30, 90);
constexpr COLORREF kLit = RGB(40, 220, 60);

// a over b with the opacity of 255.
COLORREF Over(COLORREF a, COLORREF b, int opacity) {
  auto mix = [&](int x, int y) { return (x * opacity + y * (255 - opacity)) / 255; };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

bool Near(COLORREF a, COLORREF b, int tolerance = 2) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class PeakMeterLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
  }
  void TearDown() override {
    meter.reset();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
    JXSetBlendFunctionsAvailable(true, true);
  }
  CJX_PeakMeterCtrl& Make(int w, int h, DWORD flags, float scale = 1.0f) {
    background = SolidDib(w, h, kUnlit);
    led = SolidDib(w, h, kLit);
    CJXPeakMeterTemplate t;
    t.dwOptions = JXPM_OPT_CREATE | JXPM_OPT_INIT;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    t.rcWindow = RECT{10, 10, 10 + w, 10 + h};
    t.dwFlags = flags;
    t.pBackgroundDib = background.get();
    t.pLedDib = led.get();
    t.rcPlacement = RECT{0, 0, w, h};
    t.dwReserved = static_cast<DWORD>(scale);
    meter = std::make_unique<CJX_PeakMeterCtrl>();
    EXPECT_TRUE(meter->ApplyControlTemplate(&parent, 900, &t));
    meter->SetScale(scale);
    return *meter;
  }
  QImage Pixels() { return JxReadWindowPixels(meter->GetSafeHwnd(), true); }
  static void Tick(int ms) {
    JxAdvanceClock(static_cast<uint32_t>(ms));
    JxPumpMessages();
  }

  CWnd parent;
  std::unique_ptr<CJX_PeakMeterCtrl> meter;
  std::unique_ptr<CJX_DIB> background, led;
};

TEST_F(PeakMeterLookTest, LitPartsBlendOverTheUnlitLookWhenBlendingIsThere) {
  struct Case {
    bool available;
    COLORREF expected;
  };
  for (Case c : {Case{true, Over(kLit, kUnlit, 140)}, Case{false, kLit}}) {
    JXSetBlendFunctionsAvailable(true, c.available);
    CJX_PeakMeterCtrl& m = Make(200, 12, JXP_HORIZONTAL | JXP_USE_ALPHABLENDING);
    m.SetChannelLevel(0.5f, FALSE, 0, TRUE);
    const QImage p = Pixels();
    EXPECT_TRUE(Near(PixelAt(p, 50, 6), c.expected)) << c.available << " " << std::hex << PixelAt(p, 50, 6);
    EXPECT_EQ(PixelAt(p, 150, 6), kUnlit);
    // A colour of its own is blended the same way.
    m.SetChannelColor(0, RGB(255, 0, 0));
    const COLORREF red = c.available ? Over(RGB(255, 0, 0), kUnlit, 140) : RGB(255, 0, 0);
    EXPECT_TRUE(Near(PixelAt(Pixels(), 50, 6), red)) << c.available;
  }
}

TEST_F(PeakMeterLookTest, OldBarsFadeOutRepaintByRepaint) {
  CJX_PeakMeterCtrl& m = Make(200, 12, JXP_HORIZONTAL | JXP_ANALOGFADING);
  m.SetChannelLevel(1.0f, FALSE, 0, TRUE);
  EXPECT_EQ(PixelAt(Pixels(), 100, 6), kLit);
  // The bar drops to nothing: each repaint lays the unlit look over it with
  // opacity 27, so it fades instead of vanishing.
  COLORREF expected = kLit;
  for (int repaint = 0; repaint < 3; ++repaint) {
    m.SetChannelLevel(0.0f, FALSE, 0, TRUE);
    expected = Over(kUnlit, expected, 27);
    const COLORREF seen = PixelAt(Pixels(), 100, 6);
    EXPECT_TRUE(Near(seen, expected, 3)) << repaint << " " << std::hex << seen << " " << expected;
  }
  for (int repaint = 0; repaint < 80; ++repaint) {
    m.SetChannelLevel(0.0f, FALSE, 0, TRUE);
    Pixels();
  }
  EXPECT_TRUE(Near(PixelAt(Pixels(), 100, 6), kUnlit, 8));
}

TEST_F(PeakMeterLookTest, TheNeedleSweepsFromTheLeftOverTheTopToTheRight) {
  CJX_PeakMeterCtrl& m = Make(120, 60, JXP_VOLTMETER, 32768.0f);
  const RECT volt = CJX_PeakMeterCtrl::DefaultVoltmeterRect(RECT{0, 0, 120, 60});
  EXPECT_EQ(volt.top, 36);
  EXPECT_EQ(volt.right, 36);
  EXPECT_EQ(volt.bottom, 51);
  struct Case {
    int position;
    POINT outer, inner;
  };
  const Case cases[] = {
      {0, {0, 36}, {36, 60}},      // at rest: the placement's left edge, the rectangle's corner
      {128, {60, 0}, {60, 51}},    // upright: the top centre
  };
  for (const Case& c : cases) {
    POINT outer{}, inner{};
    ASSERT_TRUE(m.GetNeedle(c.position, &outer, &inner));
    EXPECT_EQ(outer.x, c.outer.x) << c.position;
    EXPECT_EQ(outer.y, c.outer.y) << c.position;
    EXPECT_EQ(inner.x, c.inner.x) << c.position;
    EXPECT_EQ(inner.y, c.inner.y) << c.position;
  }
  // The sweep is symmetric about the centre.
  POINT left{}, right{}, leftInner{}, rightInner{};
  m.GetNeedle(28, &left, &leftInner);
  m.GetNeedle(228, &right, &rightInner);
  EXPECT_NEAR(left.x + right.x, 120, 1);
  EXPECT_NEAR(left.y, right.y, 1);
  EXPECT_FALSE(m.GetNeedle(256, &left, &right));
}

TEST_F(PeakMeterLookTest, TheNeedleJumpsUpToTheLevelAndFallsFivePerTick) {
  CJX_PeakMeterCtrl& m = Make(120, 60, JXP_VOLTMETER, 32768.0f);
  struct Case {
    double decibels;
    int position;
  };
  // 256 + 8.533334 d from -15 dB up, 153.6 + 1.7066667 d below.
  const Case cases[] = {{0.0, 256}, {-14.9, 128}, {-30.0, 102}, {-60.0, 51}};
  for (const Case& c : cases) {
    m.SetChannelLevel(0.0f, FALSE, 0, TRUE);
    // Let the needle fall back to rest first.
    for (int i = 0; i < 60; ++i) Tick(50);
    ASSERT_EQ(m.GetNeedlePosition(), 0);
    m.SetChannelLevel(static_cast<float>(32768.0 * std::pow(10.0, c.decibels / 20.0)), FALSE, 0, TRUE);
    Pixels();
    EXPECT_EQ(m.GetNeedlePosition(), c.position) << c.decibels;
  }
  // A level below 2 leaves the needle where it is; the timer lowers it.
  m.SetChannelLevel(32768.0f, FALSE, 0, TRUE);
  Pixels();
  m.SetChannelLevel(1.0f, FALSE, 0, TRUE);
  Pixels();
  EXPECT_EQ(m.GetNeedlePosition(), 256);
  Tick(49);
  EXPECT_EQ(m.GetNeedlePosition(), 256);
  Tick(1);
  EXPECT_EQ(m.GetNeedlePosition(), 251);
  for (int i = 0; i < 3; ++i) Tick(50);
  EXPECT_EQ(m.GetNeedlePosition(), 236);
  // The needle is a white line over the background at its position.
  POINT outer{}, inner{};
  m.GetNeedle(236, &outer, &inner);
  const QImage p = Pixels();
  const int mx = (outer.x + inner.x) / 2, my = (outer.y + inner.y) / 2;
  bool white = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) white = white || PixelAt(p, mx + dx, my + dy) == RGB(255, 255, 255);
  EXPECT_TRUE(white);
  EXPECT_EQ(PixelAt(p, 5, 55), kUnlit);
}

}  // namespace peak_meter_look_test
