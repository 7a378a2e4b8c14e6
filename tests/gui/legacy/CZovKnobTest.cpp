// The rotary knob: where its pointer points, stepping with wrap-round, clicks
// beside the centre, double-click resets, drags that follow the pointer angle
// without jumping the gap, wheel steps onto the grid, and the pointer drawn
// grey at the default value.
#include "gui/legacy/QUIVR/CZovKnob.h"

#include "LegacyTestSupport.h"

#include "gui/legacy/QUIVR/CVQ_Base.h"

#include <cmath>

namespace legacy_test {
namespace {

constexpr COLORREF kFace = RGB(60, 64, 76);

class ZovKnobTest : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    face = Solid(40, 40, kFace);
  }
  // A knob of 40 × 40 at (20, 20), maximum 100.
  CZovKnob& Make(DWORD flags, int value, int defaultValue = 50) {
    knob = std::make_unique<CZovKnob>();
    EXPECT_TRUE(knob->Create("", WS_CHILD | WS_VISIBLE, CRect(20, 20, 60, 60), &parent, 600));
    knob->InitWithImage(600, 100, defaultValue, face.get(), value, &parent, flags, 0, 0, 0, 0);
    parent.sent.clear();
    return *knob;
  }
  std::vector<int> Values() const {
    std::vector<int> out;
    for (const Sent& s : parent.Of(VQ_MSG_KNOB_VALUE)) out.push_back(static_cast<int>(s.lParam));
    return out;
  }

  std::unique_ptr<CDIB> face;
  std::unique_ptr<CZovKnob> knob;
};

TEST_F(ZovKnobTest, ThreeHundredDegreesRunFromBesideTheBottomThroughStraightUp) {
  CZovKnob& k = Make(0, 0);
  const POINT up = k.PointerEnd(50);
  EXPECT_EQ(up.x, 20);
  EXPECT_EQ(up.y, 20 - 14);
  const POINT zero = k.PointerEnd(0);
  EXPECT_EQ(zero.x, static_cast<int>(20 - 14 * std::sin(30 * 0.017453333)));
  EXPECT_EQ(zero.y, static_cast<int>(20 + 14 * std::cos(30 * 0.017453333)));
  CZovKnob& full = Make(ZOVKNOB_FULL_CIRCLE, 0);
  EXPECT_EQ(full.PointerEnd(0).x, 20);
  EXPECT_EQ(full.PointerEnd(0).y, 34);
}

TEST_F(ZovKnobTest, SteppingWrapsOnlyAFullCircle) {
  CZovKnob& full = Make(ZOVKNOB_FULL_CIRCLE, 95);
  full.StepBy(10);
  EXPECT_EQ(full.GetValue(), 5);
  EXPECT_EQ(Values(), (std::vector<int>{5}));
  CZovKnob& partial = Make(0, 95);
  partial.StepBy(10);
  EXPECT_EQ(partial.GetValue(), 100);
}

TEST_F(ZovKnobTest, ClicksStepTowardsTheirSideAndDoubleClicksSwapDefaultAndPrevious) {
  CZovKnob& k = Make(0, 80);
  Click(k, 30, 20);
  EXPECT_EQ(k.GetValue(), 81);
  Wait(1000);
  Click(k, 10, 20);
  EXPECT_EQ(k.GetValue(), 80);
  Wait(1000);
  // The press before the double click steps; the double click resets.
  Click(k, 21, 20);
  Click(k, 21, 20);
  EXPECT_EQ(k.GetValue(), 50);
  EXPECT_EQ(k.GetPreviousValue(), 80);
  Wait(1000);
  Click(k, 21, 20);
  Click(k, 21, 20);
  EXPECT_EQ(k.GetValue(), 80);
}

TEST_F(ZovKnobTest, ADragFollowsThePointerAngleButNeverJumpsTheGap) {
  CZovKnob& k = Make(0, 5);
  Press(k, 5, 20);  // left of centre: 4
  Move(k, 6, 20);   // puts the pointer on the knob's tip
  Move(k, 7, 20);   // the move that placing causes is passed over
  Move(k, 20, 0);   // straight up
  EXPECT_EQ(k.GetValue(), 50);
  Move(k, 5, 30);
  const int lowLeft = k.GetValue();
  EXPECT_LT(lowLeft, 20);
  Move(k, 35, 38);  // across the gap at the bottom: ignored
  EXPECT_EQ(k.GetValue(), lowLeft);
  Release(k, 35, 38);
}

TEST_F(ZovKnobTest, WheelStepsMoveOntoTheGridFirst) {
  struct Case {
    int delta, value;
  };
  for (Case c : {Case{120, 40}, Case{-120, 30}}) {
    CZovKnob& k = Make(ZOVKNOB_WHEEL_GRID, 37);
    EXPECT_EQ(k.SendMessage(VQ_MSG_WHEEL_STEP, static_cast<WPARAM>(static_cast<WORD>(c.delta))), 1);
    EXPECT_EQ(k.GetValue(), c.value);
  }
  CZovKnob& plain = Make(0, 37);
  plain.SendMessage(VQ_MSG_WHEEL_STEP, 120);
  EXPECT_EQ(plain.GetValue(), 47);
}

TEST_F(ZovKnobTest, TheRightButtonRepeatsTheValue) {
  CZovKnob& k = Make(0, 33);
  Click(k, 20, 20, VK_RBUTTON);
  EXPECT_EQ(Values(), (std::vector<int>{33}));
}

TEST_F(ZovKnobTest, ThePointerIsGreyAtTheDefaultAndWhiteElsewhere) {
  CZovKnob& k = Make(0, 50);
  EXPECT_EQ(At(k, 20, 12), RGB(160, 160, 160));
  EXPECT_EQ(At(k, 2, 2), kFace);
  k.StepBy(0);
  k.SendMessage(VQ_MSG_WHEEL_STEP, 120);
  const POINT end = k.PointerEnd(60);
  EXPECT_EQ(At(k, (20 + end.x) / 2, (20 + end.y) / 2), RGB(255, 255, 255));
}

}  // namespace
}  // namespace legacy_test

namespace legacy_test {
namespace {

TEST_F(ZovKnobTest, AFilmStripKnobShowsTheFrameOfItsValue) {
  knob = std::make_unique<CZovKnob>();
  ASSERT_TRUE(knob->Create("", WS_CHILD | WS_VISIBLE, CRect(20, 20, 52, 52), &parent, 610));
  ASSERT_TRUE(knob->InitFromFile(610, 100, 0, "PlayerKnobStrip", 0, &parent, ZOVKNOB_FILM_STRIP, 8, 4));
  EXPECT_EQ(knob->FrameOf(0), 0);
  EXPECT_EQ(knob->FrameOf(50), 16);
  EXPECT_EQ(knob->FrameOf(100), 31);
  const QImage first = Pixels(*knob);
  knob->StepBy(100);
  const QImage last = Pixels(*knob);
  EXPECT_NE(first, last);
  // The strip's cells differ only in the dot on the rim: the middle is the same.
  EXPECT_EQ(gui_test::PixelAt(first, 16, 16), gui_test::PixelAt(last, 16, 16));
  CZovKnob missing;
  ASSERT_TRUE(missing.Create("", WS_CHILD, CRect(0, 0, 32, 32), &parent, 611));
  JxScriptMessageBoxAnswers({IDOK});
  EXPECT_FALSE(missing.InitFromFile(611, 100, 0, "NoSuchStrip", 0, &parent, ZOVKNOB_FILM_STRIP, 8, 4));
}

}  // namespace
}  // namespace legacy_test
