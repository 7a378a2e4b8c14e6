// The level meter driven headless: levels go in as its owner feeds them, the
// bars are read back as pixels of the composited window, the recoil runs on
// the manual clock.
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"

#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <cmath>
#include <memory>

namespace peak_meter_test {

using gui_test::PixelAt;
using gui_test::SolidDib;

// With one plain colour for each picture, a pixel shows at once whether its place is lit.
constexpr COLORREF kUnlit = RGB(20, 30, 90);
constexpr COLORREF kLit = RGB(40, 220, 60);

// Make builds a meter from a template record and two pictures, the test feeds it levels, and
// Pixels reads the window back. The clock stands still unless Tick moves it, so a timed fall
// happens step by step.
class PeakMeterTest : public ::testing::Test {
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
    // The meter goes before its parent's window does, as its own window is a child of it.
    meter.reset();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }

  // A meter of w × h at (10, 10) of the parent, made from a template record
  // as the dialog designer makes it, with one-colour unlit and lit pictures.
  CJX_PeakMeterCtrl& Make(int w, int h, DWORD flags, float scale = 1.0f) {
    // The template record carries bare pointers to the pictures. The fixture owns both, so they
    // outlive this function.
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
    meter = std::make_unique<CJX_PeakMeterCtrl>();
    EXPECT_TRUE(meter->ApplyControlTemplate(&parent, 900, &t));
    meter->SetScale(scale);
    return *meter;
  }
  QImage Pixels() { return JxReadWindowPixels(meter->GetSafeHwnd(), true); }
  static void Tick(int ms) {
    // Moving the clock makes timers due; pumping the messages afterwards lets the meter handle
    // them.
    JxAdvanceClock(static_cast<uint32_t>(ms));
    JxPumpMessages();
  }

  CWnd parent;
  std::unique_ptr<CJX_PeakMeterCtrl> meter;
  std::unique_ptr<CJX_DIB> background, led;
};

TEST_F(PeakMeterTest, LevelsMapToPixelsByTheScale) {
  struct Case {
    const char* what;
    DWORD flags;
    float scale;
    float level;
    int expected;
  };
  // Linear levels give level / scale × length, cut to 0..length: 25 / 100 × 40 = 10 for the
  // vertical case. In decibels half the length stands for 25 dB down, so the range is 50 dB; the
  // level 0.001 is 60 dB down and gives 0.
  const Case cases[] = {
      {"linear half", JXP_HORIZONTAL, 1.0f, 0.5f, 100},
      {"linear over the scale is clamped", JXP_HORIZONTAL, 1.0f, 3.0f, 200},
      {"linear nothing", JXP_HORIZONTAL, 1.0f, 0.0f, 0},
      {"negative counts as nothing", JXP_HORIZONTAL, 1.0f, -0.5f, 0},
      {"scale 0 counts as 1", JXP_HORIZONTAL, 0.0f, 0.5f, 100},
      {"decibels: 25 dB down is half", JXP_HORIZONTAL | JXP_LOGARITHMIC, 1.0f,
       static_cast<float>(std::pow(10.0, -25.0 / 20.0)), 100},
      {"decibels: full scale", JXP_HORIZONTAL | JXP_LOGARITHMIC, 1.0f, 1.0f, 200},
      {"decibels: below the range", JXP_HORIZONTAL | JXP_LOGARITHMIC, 1.0f, 0.001f, 0},
      {"vertical uses the height", 0, 100.0f, 25.0f, 10},
  };
  for (const Case& c : cases) {
    // The length is the width of 200 for a horizontal meter and the height of 40 for a vertical
    // one.
    CJX_PeakMeterCtrl& m = (c.flags & JXP_HORIZONTAL) ? Make(200, 12, c.flags, c.scale) : Make(12, 40, c.flags, c.scale);
    EXPECT_EQ(m.LevelToPixels(c.level), c.expected) << c.what;
  }
}

TEST_F(PeakMeterTest, AVerticalBarLightsFromTheBottom) {
  CJX_PeakMeterCtrl& m = Make(12, 100, JXP_FLG_NONE);
  // Half of 100 rows lights rows 50 to 99, so the edge lies between 49 and 50.
  m.SetChannelLevel(0.5f, FALSE, 0, TRUE);
  QImage p = Pixels();
  EXPECT_EQ(PixelAt(p, 6, 99), kLit);
  EXPECT_EQ(PixelAt(p, 6, 50), kLit);
  EXPECT_EQ(PixelAt(p, 6, 49), kUnlit);
  EXPECT_EQ(PixelAt(p, 6, 0), kUnlit);
  // Falling back without recoil shortens the bar at once.
  m.SetChannelLevel(0.2f, FALSE, 0, TRUE);
  p = Pixels();
  // A level of 0.2 leaves 20 rows lit, 80 to 99.
  EXPECT_EQ(PixelAt(p, 6, 80), kLit);
  EXPECT_EQ(PixelAt(p, 6, 79), kUnlit);
  // Growing from the top and in a colour of its own.
  CJX_PeakMeterCtrl& r = Make(12, 100, JXP_REVERSE);
  // The channel's own colour takes the place of the lit picture. At 0.3 from the top it covers
  // rows 0 to 29.
  r.SetChannelColor(0, RGB(255, 0, 0));
  r.SetChannelLevel(0.3f, FALSE, 0, TRUE);
  p = Pixels();
  EXPECT_EQ(PixelAt(p, 6, 0), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(p, 6, 29), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(p, 6, 30), kUnlit);
}

// The lit part shows the LED picture's pixels of the same place: a meter lit
// to half shows only the picture's lower half.
TEST_F(PeakMeterTest, TheLitPartShowsThePictureOfItsOwnPlace) {
  CJX_PeakMeterCtrl& m = Make(12, 100, JXP_FLG_NONE);
  auto twoColour = std::make_unique<CJX_DIB>();
  gui_test::Make24(*twoColour, 12, 100, [](int, int y) { return y < 50 ? RGB(255, 0, 0) : kLit; });
  const RECT all{0, 0, 12, 100};
  // Index 1 replaces the lit picture that Make had set; the unlit one stays.
  ASSERT_TRUE(m.SetMeterBitmap(1, twoColour.get(), &all));
  // This lights rows 25 to 99. The picture changes colour at row 50, so rows 25 to 49 must be red;
  // a picture shifted to the start of the lit part would put the change elsewhere.
  m.SetChannelLevel(0.75f, FALSE, 0, TRUE);
  QImage p = Pixels();
  EXPECT_EQ(PixelAt(p, 6, 99), kLit);
  EXPECT_EQ(PixelAt(p, 6, 50), kLit);
  EXPECT_EQ(PixelAt(p, 6, 49), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(p, 6, 25), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(p, 6, 24), kUnlit);
}

TEST_F(PeakMeterTest, ChannelsSitSideBySideWithTheirSeparation) {
  CJX_PeakMeterCtrl& m = Make(200, 30, JXP_HORIZONTAL | JXP_DRAWSEPARATION);
  // Two channels, 10 thick, 4 apart and starting at 2: the second starts at 2 + 10 + 4 = 16.
  m.SetChannels(2, 10, 4, 2, RGB(0, 0, 0));
  EXPECT_EQ(m.GetChannelCount(), 2);
  m.SetChannels(15, 10, 4, 2, RGB(0, 0, 0));  // more than 14: ignored
  EXPECT_EQ(m.GetChannelCount(), 2);
  m.SetChannelLevel(0.25f, FALSE, 0, TRUE);
  m.SetChannelLevel(0.75f, FALSE, 1, TRUE);
  // A level for a channel that does not exist returns 0.
  EXPECT_EQ(m.SetChannelLevel(0.5f, FALSE, 2, TRUE), 0.0f);  // no third channel
  QImage p = Pixels();
  // Rows 2..11 are channel 0, 12..15 the gap, 16..25 channel 1.
  EXPECT_EQ(PixelAt(p, 10, 0), kUnlit);  // before the first channel
  // A quarter of 200 lights columns 0 to 49; the other channel at 0.75 reaches column 149.
  EXPECT_EQ(PixelAt(p, 49, 5), kLit);
  EXPECT_EQ(PixelAt(p, 50, 5), kUnlit);
  EXPECT_EQ(PixelAt(p, 100, 13), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(p, 149, 20), kLit);
  EXPECT_EQ(PixelAt(p, 150, 20), kUnlit);
  // The separator colour also fills the rows after the last channel, whereas those before the
  // first keep the unlit look.
  EXPECT_EQ(PixelAt(p, 10, 27), RGB(0, 0, 0));  // below the last channel
}

TEST_F(PeakMeterTest, HeldPeakAndItsMarkerColour) {
  CJX_PeakMeterCtrl& m = Make(12, 200, JXP_DRAWPEAKMAX);
  const JXPeakColor colours[] = {{RGB(0, 255, 0), 80}, {RGB(255, 255, 0), 150}};
  m.SetPeakMarker(RGB(255, 0, 0), 5, 1);
  m.SetPeakColors(colours, 2);
  struct Case {
    int length;
    COLORREF colour;
  };
  // A limit belongs to its own colour: a length of 80 is still green. Above the last limit of 150
  // the marker's basic colour applies.
  for (Case c : {Case{60, RGB(0, 255, 0)}, Case{80, RGB(0, 255, 0)}, Case{120, RGB(255, 255, 0)},
                 Case{170, RGB(255, 0, 0)}})
    EXPECT_EQ(m.GetPeakColor(c.length), c.colour) << c.length;
  // The peak holds until a reset.
  EXPECT_FLOAT_EQ(m.SetChannelLevel(0.6f, FALSE, 0, TRUE), 0.6f);
  // The call returns the held peak and not the level just set, so a lower level still gives 0.6.
  EXPECT_FLOAT_EQ(m.SetChannelLevel(0.2f, FALSE, 0, TRUE), 0.6f);
  EXPECT_FLOAT_EQ(m.GetChannelPeak(0), 0.6f);
  // The peak of 0.6 is 120 pixels long, which puts the marker's top at row 200 - 120 = 80. The bar
  // itself is at 0.2 and fills rows 160 to 199, so row 100 between them is unlit.
  QImage p = Pixels();
  // The marker of a 120-pixel peak: rows 80..84, its inner part yellow.
  EXPECT_EQ(PixelAt(p, 6, 82), RGB(255, 255, 0));
  EXPECT_EQ(PixelAt(p, 0, 82), kUnlit);  // the inset shows the unlit look
  EXPECT_EQ(PixelAt(p, 6, 100), kUnlit);
  EXPECT_EQ(PixelAt(p, 6, 170), kLit);
  // TRUE drops the held peak, and the new level becomes the peak even though it is lower.
  EXPECT_FLOAT_EQ(m.SetChannelLevel(0.1f, TRUE, 0, TRUE), 0.1f);
}

TEST_F(PeakMeterTest, TheTemplateCarriesMarkerColoursInsetsAndChannels) {
  background = SolidDib(200, 30, kUnlit);
  led = SolidDib(200, 30, kLit);
  const JXPeakColor colours[] = {{RGB(255, 255, 0), 100}};
  CJXPeakMeterTemplate t;
  // Make sets fewer fields, so this test fills in its own record. The checks after it read back
  // what the added options brought.
  t.dwOptions = JXPM_OPT_CREATE | JXPM_OPT_INIT | JXPM_OPT_MAXCOLOR | JXPM_OPT_MAXCOLORS | JXPM_OPT_MARKERINSETS |
                JXPM_OPT_SETBARS | JXPM_OPT_HIGHLOWPOS;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  t.rcWindow = RECT{10, 10, 210, 40};
  t.dwFlags = JXP_HORIZONTAL | JXP_DRAWPEAKMAX | JXP_DRAWSEPARATION;
  t.pBackgroundDib = background.get();
  t.pLedDib = led.get();
  t.rcPlacement = RECT{0, 0, 200, 30};
  t.crPeakMarker = RGB(255, 0, 0);
  t.nPeakMarkerThickness = 4;
  t.nPeakMarkerInset = 1;
  t.pPeakColors = colours;
  t.nPeakColorCount = 1;
  t.rcPeakMarkerInsets = RECT{0, 2, 0, 2};
  t.nChannelCount = 2;
  t.nChannelThickness = 10;
  t.nChannelGap = 4;
  t.nFirstChannelOffset = 2;
  t.crSeparator = RGB(0, 0, 0);
  meter = std::make_unique<CJX_PeakMeterCtrl>();
  ASSERT_TRUE(meter->ApplyControlTemplate(&parent, 900, &t));
  meter->SetScale(1.0f);
  EXPECT_EQ(meter->GetChannelCount(), 2);
  EXPECT_EQ(meter->GetPeakColor(80), RGB(255, 255, 0));
  // Beyond the one limit of 100 the colour falls back to the record's crPeakMarker.
  EXPECT_EQ(meter->GetPeakColor(150), RGB(255, 0, 0));
  meter->SetChannelLevel(0.5f, FALSE, 1, TRUE);
  QImage p = Pixels();
  EXPECT_EQ(PixelAt(p, 50, 20), kLit);                // channel 1 lies on rows 16..25
  EXPECT_EQ(PixelAt(p, 100, 13), RGB(0, 0, 0));       // the gap
  // Level 0.5 ends at column 99 and the marker is 4 thick, so it covers columns 96 to 99.
  EXPECT_EQ(PixelAt(p, 97, 20), RGB(255, 255, 0));    // the marker of a 100-pixel peak
  // Channel 1 starts at row 16, so the inset covers rows 16 and 17. They show the unlit look,
  // although this column lies within the bar's length.
  EXPECT_EQ(PixelAt(p, 97, 17), kUnlit);              // its top inset of 2 rows
  // The setter returns the insets that were in force before, which are those of the template.
  const RECT insets = meter->SetPeakMarkerInsets(0, 0, 0, 0);
  gui_test::ExpectRect({0, 2, 0, 2}, insets);
}

TEST_F(PeakMeterTest, NegativeLevelsRunUpToZero) {
  // Levels run from -1 to 0 here and the length is (1 + level) × 100: -0.25 gives 75. The level
  // reads back with its sign.
  CJX_PeakMeterCtrl& m = Make(100, 10, JXP_HORIZONTAL | JXP_NEGATIVE);
  m.SetChannelLevel(-1.0f, FALSE, 0, TRUE);
  EXPECT_EQ(m.GetChannelLength(0), 0);
  m.SetChannelLevel(0.0f, FALSE, 0, TRUE);
  EXPECT_EQ(m.GetChannelLength(0), 100);
  EXPECT_FLOAT_EQ(m.GetChannelLevel(0), 0.0f);
  m.SetChannelLevel(-0.25f, FALSE, 0, TRUE);
  EXPECT_FLOAT_EQ(m.GetChannelLevel(0), -0.25f);
  EXPECT_EQ(m.GetChannelLength(0), 75);
}

TEST_F(PeakMeterTest, ATimedMeterOnlyJumpsUpAndFallsByItsTimer) {
  CJX_PeakMeterCtrl& m = Make(12, 100, JXP_TIMED_RECOIL);
  m.SetChannelLevel(1.0f, FALSE, 0, TRUE);
  EXPECT_EQ(m.GetChannelLength(0), 100);
  m.SetChannelLevel(0.2f, FALSE, 0, TRUE);
  EXPECT_EQ(m.GetChannelLength(0), 100);  // a lower level does not shorten it
  Tick(CJX_PeakMeterCtrl::kRecoilInterval);
  // One tick takes 5 of the 100 pixels, so rows 5 to 99 are still lit.
  EXPECT_EQ(m.GetChannelLength(0), 95);  // 5 % of the length a tick
  EXPECT_EQ(PixelAt(Pixels(), 6, 4), kUnlit);
  EXPECT_EQ(PixelAt(Pixels(), 6, 5), kLit);
  // Together with the tick above this makes 20 ticks of 5 pixels.
  for (int i = 0; i < 19; ++i) Tick(CJX_PeakMeterCtrl::kRecoilInterval);
  EXPECT_EQ(m.GetChannelLength(0), 0);  // a full bar is gone after 20 ticks
  // The bar has fallen to 0, so 0.3 is a rise again and takes effect at once.
  m.SetChannelLevel(0.3f, FALSE, 0, TRUE);
  EXPECT_EQ(m.GetChannelLength(0), 30);
}

TEST_F(PeakMeterTest, APlacementOutsideItsPictureFails) {
  // Declared before the meter, so the picture outlives it.
  auto source = SolidDib(10, 10, kLit);
  CJX_PeakMeterCtrl m;
  ASSERT_TRUE(m.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &parent, 901));
  // The right edge of 11 lies one pixel beyond the picture's width of 10.
  const RECT outside{0, 0, 11, 10};
  EXPECT_FALSE(m.InitMeter(901, 1.0f, source.get(), nullptr, 0, &outside, nullptr));
  const RECT inside{2, 2, 8, 8};
  // The refused call leaves the meter usable: the same object accepts a placement that fits.
  EXPECT_TRUE(m.InitMeter(901, 1.0f, source.get(), source.get(), 0, &inside, nullptr));
  EXPECT_FALSE(m.SetMeterBitmap(1, source.get(), &outside));
}

}  // namespace peak_meter_test
