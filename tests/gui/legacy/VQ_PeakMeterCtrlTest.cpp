// The player-style level meter: levels to lit lengths on the linear and the
// decibel scale, step rounding, the falling bar and the needle's positions and
// held peak against the documented numbers, and the lit part drawn from the
// lit picture.
#include "gui/legacy/QUIVR/VQ_PeakMeterCtrl.h"

#include "LegacyTestSupport.h"

namespace legacy_test {
namespace {

constexpr COLORREF kUnlit = RGB(30, 30, 40);
constexpr COLORREF kLit = RGB(240, 160, 20);

class VQMeterTest : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    background = Solid(200, 150, kUnlit);
    lit = Solid(200, 150, kLit);
  }
  // A meter of w × h at (10, 10) cut from (0, 0, w, h) of the pictures.
  VQ_PeakMeterCtrl& Make(int w, int h, int maximum, DWORD flags) {
    meter = std::make_unique<VQ_PeakMeterCtrl>();
    EXPECT_TRUE(meter->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + w, 10 + h), &parent, 900));
    meter->Init(900, maximum, background.get(), lit.get(), flags, 0, 0, w, h, 0, 0, 0, 0);
    return *meter;
  }

  std::unique_ptr<CDIB> background, lit;
  std::unique_ptr<VQ_PeakMeterCtrl> meter;
};

TEST_F(VQMeterTest, DecibelScaleFillsSixtyPercentAtMinusTwentyAndNothingBelowTheFloor) {
  VQ_PeakMeterCtrl& m = Make(100, 20, 1000, VQPM_HORIZONTAL | VQPM_DECIBEL);
  struct Case {
    int level, lit;
  };
  for (Case c : {Case{1000, 100}, Case{100, 60}, Case{3, 0}, Case{0, 0}, Case{500, 87}}) {
    m.SetValue(c.level);
    EXPECT_EQ(m.GetLitLength(), c.lit) << c.level;
  }
}

TEST_F(VQMeterTest, StepCountsRoundLevelsUpToTheNextStep) {
  VQ_PeakMeterCtrl& m = Make(100, 20, 1000, VQPM_HORIZONTAL | VQPM_STEPS);
  EXPECT_EQ(m.GetStepCount(), 0);
  m.SetStepCount(4);
  m.SetValue(250);
  EXPECT_EQ(m.GetLitLength(), 50);
  m.SetValue(1);
  EXPECT_EQ(m.GetLitLength(), 25);
}

TEST_F(VQMeterTest, AFallingBarHoldsItsPeakAndFallsFivePercentPerTick) {
  VQ_PeakMeterCtrl& m = Make(20, 100, 1000, VQPM_FALLING);
  m.SetValue(800);
  m.SetValue(400);
  EXPECT_EQ(m.GetLitLength(), 80);
  Wait(80);
  EXPECT_EQ(m.GetLitLength(), 75);
  for (int tick = 0; tick < 8; ++tick) Wait(80);
  EXPECT_EQ(m.GetLitLength(), 35);
  m.SetValue(400);
  EXPECT_EQ(m.GetLitLength(), 40);
  for (int tick = 0; tick < 10; ++tick) Wait(80);
  EXPECT_EQ(m.GetLitLength(), 0);
}

TEST_F(VQMeterTest, TheLitPartIsDrawnFromTheLitPictureAtEachEnd) {
  struct Case {
    DWORD flags;
    POINT litAt, unlitAt;
  };
  const Case cases[] = {
      {VQPM_HORIZONTAL, {10, 5}, {40, 5}},
      {VQPM_HORIZONTAL | VQPM_REVERSED, {90, 5}, {60, 5}},
      {0, {5, 95}, {5, 50}},
      {VQPM_REVERSED, {5, 5}, {5, 50}},
  };
  for (const Case& c : cases) {
    const bool horizontal = c.flags & VQPM_HORIZONTAL;
    VQ_PeakMeterCtrl& m = Make(horizontal ? 100 : 20, horizontal ? 20 : 100, 100, c.flags);
    m.SetValue(25);
    EXPECT_EQ(At(m, c.litAt.x, c.litAt.y), kLit) << c.flags;
    EXPECT_EQ(At(m, c.unlitAt.x, c.unlitAt.y), kUnlit) << c.flags;
  }
}

TEST_F(VQMeterTest, ARectangleOutsideThePictureIsReportedAndReplaced) {
  JxClearMessageBoxLog();
  meter = std::make_unique<VQ_PeakMeterCtrl>();
  ASSERT_TRUE(meter->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 30, 30), &parent, 901));
  meter->Init(901, 100, background.get(), lit.get(), 0, 5, 5, 4, 9, 0, 0, 0, 0);
  const auto shown = JxMessageBoxLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Wrong Peakmeter: 5,5,4,9");
  EXPECT_EQ(meter->GetBackgroundImage()->GetWidth(), 10);
}

class VQNeedleTest : public VQMeterTest {
 protected:
  // A dial of 120 × 60: outer arc ends at height 40, inner arc from x 20, top 30.
  VQ_PeakMeterCtrl& MakeNeedle() {
    meter = std::make_unique<VQ_PeakMeterCtrl>();
    EXPECT_TRUE(meter->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 130, 70), &parent, 902));
    meter->Init(902, 32767, background.get(), nullptr, VQPM_NEEDLE, 0, 0, 120, 60, 0, 40, 20, 30);
    return *meter;
  }
};

TEST_F(VQNeedleTest, TheTablesRunFromTheLeftEndsThroughTheUprightNeedle) {
  VQ_PeakMeterCtrl& m = MakeNeedle();
  EXPECT_EQ(m.GetNeedleOuter(0).x, 0);
  EXPECT_EQ(m.GetNeedleOuter(0).y, 40);
  EXPECT_EQ(m.GetNeedleInner(0).x, 20);
  EXPECT_EQ(m.GetNeedleInner(0).y, 60);
  EXPECT_NEAR(m.GetNeedleOuter(128).x, 60, 1);
  EXPECT_NEAR(m.GetNeedleOuter(128).y, 0, 1);
  EXPECT_NEAR(m.GetNeedleInner(128).y, 30, 1);
  EXPECT_NEAR(m.GetNeedleOuter(255).x, 120, 2);
}

TEST_F(VQNeedleTest, LevelsGiveTheDocumentedNeedlePositionsAndThePeakIsHeld) {
  VQ_PeakMeterCtrl& m = MakeNeedle();
  m.SetValue(5827);
  Pixels(m);
  EXPECT_EQ(m.GetNeedleIndex(), 128);
  // The upright needle is drawn in white.
  EXPECT_EQ(At(m, m.GetNeedleOuter(128).x, 10), RGB(255, 255, 255));
  m.SetValue(32767);
  Pixels(m);
  EXPECT_EQ(m.GetNeedleIndex(), 255);
  m.SetValue(1);
  Pixels(m);
  EXPECT_EQ(m.GetNeedleIndex(), 255);
  Wait(50);
  Wait(50);
  m.SetValue(1);
  Pixels(m);
  EXPECT_EQ(m.GetNeedleIndex(), 246);
}

TEST_F(VQNeedleTest, TheNeedleRestsAtTheLeftEndForTheLowestLevels) {
  VQ_PeakMeterCtrl& m = MakeNeedle();
  m.SetValue(1);
  Pixels(m);
  EXPECT_EQ(m.GetNeedleIndex(), 0);
}

// With the scaled look the pictures' columns are scaled to the meter: a
// picture twice as wide as the meter shows its right half in the meter's
// right half; without it the meter shows the picture's left columns 1:1.
TEST_F(VQMeterTest, ScaledPicturesAreStretchedToTheMeter) {
  constexpr COLORREF kLeftHalf = RGB(240, 160, 20), kRightHalf = RGB(20, 200, 90);
  lit = Picture(200, 150, [](int x, int) { return x < 100 ? kLeftHalf : kRightHalf; });
  for (const bool scaled : {true, false}) {
    meter = std::make_unique<VQ_PeakMeterCtrl>();
    ASSERT_TRUE(meter->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &parent, 903));
    meter->Init(903, 100, background.get(), lit.get(), VQPM_HORIZONTAL | (scaled ? VQPM_SCALED : 0), 0, 0, 200, 20,
                0, 0, 0, 0);
    meter->SetValue(100);
    EXPECT_EQ(At(*meter, 20, 10), kLeftHalf) << scaled;
    EXPECT_EQ(At(*meter, 80, 10), scaled ? kRightHalf : kLeftHalf) << scaled;
    meter->SetValue(40);  // the unlit part comes from the background, scaled alike
    EXPECT_EQ(At(*meter, 80, 10), kUnlit) << scaled;
    EXPECT_EQ(At(*meter, 20, 10), kLeftHalf) << scaled;
  }
}

}  // namespace
}  // namespace legacy_test
