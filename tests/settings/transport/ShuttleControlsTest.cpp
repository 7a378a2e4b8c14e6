// The shuttle knob, the jog wheel and the fader with the large thumb, driven
// by mouse input in a headless window system: the notifications the band
// control sends, its value for a drag, the speeds and jog steps it asks of a
// shuttle engine working on a stand-in movie (48000 samples a second, 25
// frames), the band it draws, and the thumb's grab area.
#include "settings/transport/ShuttleControls.h"

#include <filesystem>

#include "../../gui/legacy/LegacyTestSupport.h"
#include "ShuttleStandIn.h"
#include "core/system/Requesters.h"
#include "platform/win/Folders.h"

namespace {

using legacy_test::LegacyControlTest;
using shuttle_test::program;

constexpr COLORREF kLeft = RGB(220, 30, 30);
constexpr COLORREF kRight = RGB(30, 30, 220);
constexpr int kId = 41;

class ShuttleControlsTest : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    program = shuttle_test::Program{};
    movie_ = shuttle_test::StandInMovie(48000 * 60);
    program.movie = program.preview = movie_.get();
    program.startMarker = 480000;
    // A band of 400 × 20: the left half red, the right half blue.
    const auto folder = jxtest::ScratchDir("shuttleband");
    legacy_test::WriteJpeg(folder / "band.jpg", 400, 20, [](int x, int) { return x < 200 ? kLeft : kRight; });
    band_ = std::filesystem::relative(folder / "band.jpg", JxProgramDir()).string();
  }
  void TearDown() override {
    JxInputKey(VK_SHIFT, false);
    LegacyControlTest::TearDown();
  }
  // A control of 200 × 20 at (10, 10) of the parent.
  template <class T>
  T& Make(bool cylinder, int width = 200) {
    auto* control = new CAutoDeleteControl<T>();
    control->SetBandBitmap(band_.c_str(), cylinder);
    EXPECT_TRUE(control->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + width, 30), &parent, kId));
    return *control;
  }
  void Drag(CWnd& control, int from, int to) {
    Press(control, from, 10);
    Move(control, to, 10);
    Release(control, to, 10);
  }

  std::unique_ptr<ProjektInfo> movie_;
  TransportShuttleHost host_ = shuttle_test::StandIn();
  CTransportShuttleButtons engine_{host_};
  std::string band_;
  ScriptedRequesters requesters_;
};

TEST_F(ShuttleControlsTest, ADragAcrossTheWholeWidthChangesTheValueByTwo) {
  CShuttleControl control;
  control.SetBandBitmap(band_.c_str(), false);
  ASSERT_TRUE(control.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &parent, kId));
  Press(control, 0, 10);
  Move(control, 50, 10);
  EXPECT_DOUBLE_EQ(control.GetValue(), 0.5);
  Move(control, 200, 10);
  EXPECT_DOUBLE_EQ(control.GetValue(), 2.0);
  Move(control, 100, 10);
  EXPECT_DOUBLE_EQ(control.GetValue(), 1.0);
  Release(control, 100, 10);
  // Without the mouse held nothing moves and nothing is told.
  Move(control, 0, 10);
  EXPECT_DOUBLE_EQ(control.GetValue(), 1.0);
  // The parent hears press, each move and the release, from the control.
  EXPECT_EQ(parent.Codes(), (std::vector<int>{0x1501, 0x1503, 0x1503, 0x1503, 0x1502}));
  for (const legacy_test::Sent& s : parent.Of(WM_COMMAND)) {
    EXPECT_EQ(LOWORD(s.wParam), kId);
    EXPECT_EQ(reinterpret_cast<HWND>(s.lParam), control.GetSafeHwnd());
  }
  EXPECT_TRUE(requesters_.Shown().empty());
  EXPECT_TRUE(IsShuttleControlWindow(control.GetSafeHwnd()));
  EXPECT_FALSE(IsShuttleControlWindow(parent.GetSafeHwnd()));
}

TEST_F(ShuttleControlsTest, AMissingBandIsReportedAndNothingIsPainted) {
  CShuttleControl control;
  control.SetBandBitmap("Bitmaps\\no-such-band.jpg", true);
  ASSERT_TRUE(control.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 11, 30), &parent, kId));
  ASSERT_EQ(requesters_.Shown().size(), 1u);
  EXPECT_EQ(requesters_.Shown()[0].text, "\"Bitmaps\\no-such-band.jpg\" missing.");
  EXPECT_FALSE(control.HasBand());
  CJX_DIB picture;
  EXPECT_FALSE(control.RenderBand(20, 20, &picture));
  // Still a control: it tells of the press and the release.
  Click(control, 0, 10);
  EXPECT_EQ(parent.Codes(), (std::vector<int>{0x1501, 0x1502}));
}

TEST(ShuttleKnobSpeed, TheSpeedGrowsTenfoldPerUnitOfTheKnob) {
  // knob value, Shift -> speed
  const struct {
    double value;
    bool shift;
    double speed;
  } cases[] = {{0, false, 0},     {0.02, false, 0.05}, {0.05, false, 0.1}, {0.25, false, 0.75},  {0.5, false, 2.0},  {0.5, true, 20},
               {-0.5, false, -2}, {1, false, 9},       {1.5, false, 31},   {2, false, 99},     {5, false, 99},
               {-7, false, -99},  {2, true, 990}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(CDururShuttleControl::SpeedOfValue(c.value, c.shift), c.speed) << c.value << " " << c.shift;
}

TEST_F(ShuttleControlsTest, TheKnobWindsWhileDraggedAndSpringsBackWhenLetGo) {
  auto& knob = Make<CDururShuttleControl>(false);
  knob.shuttle = &engine_;
  Press(knob, 100, 10);
  ASSERT_EQ(engine_.activeControl, SHUTTLE_CONTROL_KNOB);
  Move(knob, 150, 10);  // a quarter of the width: 0.5
  EXPECT_EQ(engine_.GetSpeed(), 2.0);
  JxInputKey(VK_SHIFT, true);
  JxPumpMessages();
  Move(knob, 150, 11);
  EXPECT_EQ(engine_.GetSpeed(), 20.0);
  JxInputKey(VK_SHIFT, false);
  JxPumpMessages();
  Move(knob, 50, 10);
  EXPECT_EQ(engine_.GetSpeed(), -2.0);
  Release(knob, 50, 10);
  EXPECT_FALSE(engine_.IsActive());
  EXPECT_EQ(engine_.activeControl, SHUTTLE_CONTROL_NONE);
  EXPECT_EQ(knob.GetValue(), 0.0);
  knob.DestroyWindow();
}

TEST_F(ShuttleControlsTest, OneUnitOfTheJogWheelIsFifteenFrames) {
  auto& jog = Make<CDururJogControl>(true);
  jog.shuttle = &engine_;
  // pixels dragged, Shift -> frames moved (half the width is one unit; Shift
  // makes a drag across the width worth ten)
  const struct {
    int from, to;
    bool shift;
    int frames;
  } cases[] = {{100, 200, false, 15}, {100, 0, false, -15}, {100, 120, false, 3}, {100, 120, true, 15},
               {100, 80, true, -15},  {0, 200, true, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    program.startMarker = 480000;
    if (c.shift) JxInputKey(VK_SHIFT, true);
    JxPumpMessages();
    Press(jog, c.from, 10);
    ASSERT_EQ(engine_.activeControl, SHUTTLE_CONTROL_JOG);
    Move(jog, c.to, 10);
    EXPECT_NEAR(engine_.GetOffset(), c.frames / 25.0, 1e-9);
    Release(jog, c.to, 10);
    JxInputKey(VK_SHIFT, false);
    JxPumpMessages();
    EXPECT_EQ(program.startMarker, 480000 + c.frames * 1920);
    EXPECT_FALSE(engine_.IsActive());
    EXPECT_EQ(jog.GetValue(), 0.0);
  }
  jog.DestroyWindow();
}

TEST_F(ShuttleControlsTest, AWheelNotchOnTheJogWheelStepsOneFrameBack) {
  auto& jog = Make<CDururJogControl>(true);
  jog.shuttle = &engine_;
  // wheel delta, Shift -> frames moved
  const struct {
    int delta;
    bool shift;
    int frames;
  } cases[] = {{120, false, -1}, {-120, false, 1}, {120, true, -5}, {-240, false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delta);
    program.startMarker = 480000;
    const WPARAM wParam = MAKEWPARAM(c.shift ? MK_SHIFT : 0, static_cast<WORD>(static_cast<short>(c.delta)));
    EXPECT_EQ(jog.SendMessage(WM_MOUSEWHEEL, wParam, 0), 1);
    EXPECT_EQ(program.startMarker, 480000 + c.frames * 1920);
    EXPECT_FALSE(engine_.IsActive());
  }
  jog.DestroyWindow();
}

TEST_F(ShuttleControlsTest, TheFlatBandSlidesWithTheValue) {
  CShuttleControl control;
  control.SetBandBitmap(band_.c_str(), false);
  ASSERT_TRUE(control.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &parent, kId));
  JxPumpMessages();
  // At rest the band's middle lies in the middle of the control.
  EXPECT_TRUE(legacy_test::Near(At(control, 95, 10), kLeft));
  EXPECT_TRUE(legacy_test::Near(At(control, 105, 10), kRight));
  // Dragged right the band moves right, by at most 0.45 of the spare width.
  Drag(control, 0, 200);
  control.Redraw();
  EXPECT_TRUE(legacy_test::Near(At(control, 185, 10), kLeft));
  EXPECT_TRUE(legacy_test::Near(At(control, 195, 10), kRight));
  // The cylinder shows half the band, its middle in the middle.
  CJX_DIB picture;
  control.SetBandBitmap(band_.c_str(), true);
  control.SetValue(0);
  ASSERT_TRUE(control.RenderBand(200, 20, &picture));
  EXPECT_TRUE(legacy_test::Near(picture.GetPixelColor(90, 5), kLeft));
  EXPECT_TRUE(legacy_test::Near(picture.GetPixelColor(110, 5), kRight));
  EXPECT_FALSE(control.RenderBand(1, 20, &picture));
}

// A wheel far wider than its band takes some columns from no part of the
// band at all: those stay black, the others show the band.
TEST_F(ShuttleControlsTest, AColumnThatTakesNothingFromTheBandIsBlack) {
  const auto folder = jxtest::ScratchDir("narrowband");
  legacy_test::WriteJpeg(folder / "band.jpg", 4, 20, [](int, int) { return RGB(230, 230, 230); });
  CShuttleControl control;
  control.SetBandBitmap(std::filesystem::relative(folder / "band.jpg", JxProgramDir()).string().c_str(), true);
  ASSERT_TRUE(control.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 20), &parent, kId));
  CJX_DIB picture;
  ASSERT_TRUE(control.RenderBand(400, 20, &picture));
  int black = 0, bright = 0;
  for (int x = 0; x < 400; ++x) {
    const COLORREF pixel = picture.GetPixelColor(x, 5);
    if (legacy_test::Near(pixel, RGB(0, 0, 0))) ++black;
    if (legacy_test::Near(pixel, RGB(230, 230, 230))) ++bright;
  }
  EXPECT_GT(black, 0);
  EXPECT_EQ(400, black + bright);
  EXPECT_TRUE(legacy_test::Near(picture.GetPixelColor(0, 5), RGB(230, 230, 230)));
  EXPECT_TRUE(legacy_test::Near(picture.GetPixelColor(399, 5), RGB(230, 230, 230)));
}

// With a band area inside the control, the band fills that area and the piece
// of the bar's picture under the control shows round it.
TEST_F(ShuttleControlsTest, AFramedBandShowsTheBarsPictureRoundItsArea) {
  constexpr COLORREF kFrame = RGB(40, 200, 40);
  // The bar's picture: green where the control lies (at 20, 5), grey elsewhere.
  auto background = legacy_test::Picture(300, 40, [](int x, int y) {
    return x >= 20 && x < 220 && y >= 5 && y < 25 ? kFrame : RGB(128, 128, 128);
  });
  CShuttleControl control;
  control.SetBandBitmap(band_.c_str(), false);
  control.SetBackgroundInfo(RECT{30, 9, 210, 21}, RECT{20, 5, 220, 25}, background.get());
  ASSERT_TRUE(control.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &parent, kId));
  JxPumpMessages();
  // The frame: 10 pixels at the sides, 4 at the top and the bottom.
  for (const POINT p : {POINT{3, 10}, POINT{196, 10}, POINT{100, 1}, POINT{100, 18}})
    EXPECT_TRUE(legacy_test::Near(At(control, p.x, p.y), kFrame)) << p.x << "," << p.y;
  // The band inside, its middle in the middle.
  EXPECT_TRUE(legacy_test::Near(At(control, 95, 10), kLeft));
  EXPECT_TRUE(legacy_test::Near(At(control, 105, 10), kRight));
  EXPECT_TRUE(legacy_test::Near(At(control, 11, 10), kLeft));
  EXPECT_TRUE(legacy_test::Near(At(control, 188, 10), kRight));
}

TEST_F(ShuttleControlsTest, TheFaderThumbIsGrabbedThreePixelsBesideIt) {
  auto track = legacy_test::Solid(200, 20, RGB(40, 40, 40));
  auto thumbs = legacy_test::Solid(30, 20, RGB(200, 200, 200));
  std::unique_ptr<CMyBigClickAreaThumbFader> fader;
  auto make = [&] {
    fader = std::make_unique<CMyBigClickAreaThumbFader>();
    EXPECT_TRUE(fader->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 40, 210, 60), &parent, kId));
    fader->Init(kId, 100, 0, 50, &parent, track.get(), thumbs.get(), VQF_HORIZONTAL, 0, 0, 200, 20, 10, 20);
    fader->RecalcLayout();
    return fader->GetThumbRect();
  };
  const RECT thumb = make();
  ASSERT_EQ(thumb.right - thumb.left, 10);
  // x relative to the thumb's edges -> grabbed, at the top and the bottom
  const struct {
    int x;
    bool grabbed;
  } cases[] = {{thumb.left - 4, false}, {thumb.left - 3, true}, {thumb.right + 2, true}, {thumb.right + 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x - thumb.left);
    for (int y : {0, 19}) {
      make();
      EXPECT_EQ(fader->HitTest(c.x, y) != 0, c.grabbed);
      Press(*fader, c.x, y);
      EXPECT_EQ(fader->IsDragging(), c.grabbed);
      Release(*fader, c.x, y);
    }
  }
  // Disabled in the middle of a drag, the fader lets the mouse go.
  make();
  Press(*fader, thumb.left - 2, 10);
  ASSERT_TRUE(fader->IsDragging());
  fader->EnableWindow(FALSE);
  EXPECT_FALSE(fader->IsDragging());
  EXPECT_NE(CWnd::GetCapture(), fader.get());
}

}  // namespace
