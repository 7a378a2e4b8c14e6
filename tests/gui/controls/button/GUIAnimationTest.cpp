// The button animations' level envelope, their effects on pixels, and the
// button's use of them, with a clock the test steps.
#include <algorithm>
#include <vector>

#include "ButtonTestSupport.h"
#include "gui/controls/button/CGUIAnimation.h"
#include "gui/controls/button/GUIAnimationKinds.h"

namespace buttontest {
namespace guianimationtest_impl {

// Milliseconds as the animations see them. The timers run on the separate clock that
// JxAdvanceClock moves, so the loops that play an animation on a button step both by the same
// amount.
uint32_t g_animationNow = 0;
uint32_t AnimationClock() { return g_animationNow; }

class GUIAnimationTest : public ButtonTest {
 protected:
  void SetUp() override {
    ButtonTest::SetUp();
    g_animationNow = 1000;
    // The clock is set for the class, not for one object, so the one replaced here is kept and
    // TearDown puts it back before the base fixture cleans up.
    m_previousClock = CGUIAnimation::SetClock(&AnimationClock);
  }
  void TearDown() override {
    CGUIAnimation::SetClock(m_previousClock);
    ButtonTest::TearDown();
  }
  CGUIAnimation::Clock m_previousClock = nullptr;
};

// One 2 x 1 picture: 8 bytes a row.
struct Pictures {
  std::vector<uint8_t> display = std::vector<uint8_t>(8, 100);
  std::vector<uint8_t> work = std::vector<uint8_t>(8, 0);
  std::vector<uint8_t> base = std::vector<uint8_t>(8, 0);
};

TEST_F(GUIAnimationTest, LevelRisesPulsesAndFadesOut) {
  CBlitAnimation animation;
  Pictures p;
  animation.Start(p.display.data(), p.work.data(), p.base.data(), 2, 1, 500, 1, 180);
  struct Case {
    uint32_t at;
    int level;
  };
  // The rise is 255 × t / 500, cut to a whole number: 250 ms gives 127.5, so 127. From 500 ms on,
  // mode 1 swings between 255 and 180, each way taking another 500 ms.
  for (const Case& c : {Case{0, 0}, Case{250, 127}, Case{499, 254}, Case{500, 255}, Case{1000, 180},
                        Case{1500, 255}, Case{2000, 180}}) {
    g_animationNow = 1000 + c.at;
    EXPECT_EQ(c.level, animation.CurrentLevel()) << c.at;
  }
  // A fade-out that begins at level 200 reaches 0 after 393 ms.
  g_animationNow = 1000 + 500 + 295;  // 255 - 75 * 295 / 500 = 210.75 -> 211? find 200 instead
  while (animation.CurrentLevel() != 200) ++g_animationNow;
  // The fade falls at the speed of the rise, 255 levels per 500 ms. After 392 ms that is 199.92,
  // cut to 199, leaving 1; after 393 ms it is 200.43, leaving 0, and Tick reports the end by
  // returning true.
  animation.BeginFadeOut();
  g_animationNow += 392;
  EXPECT_EQ(1, animation.CurrentLevel());
  EXPECT_FALSE(animation.Tick());
  g_animationNow += 1;
  EXPECT_EQ(0, animation.CurrentLevel());
  EXPECT_TRUE(animation.Tick());
}

TEST_F(GUIAnimationTest, StartDuringFadeOutRestartsWhenFadedOut) {
  CBlitAnimation animation;
  Pictures p;
  animation.Start(p.display.data(), p.work.data(), p.base.data(), 2, 1, 500, 1, 180);
  g_animationNow += 500;
  animation.BeginFadeOut();
  // A start during the fade is only noted. The Tick that finds level 0 begins the new rise from
  // its own time, so 250 ms later the level is 127 again.
  animation.Start(p.display.data(), p.work.data(), p.base.data(), 2, 1, 500, 1, 180);
  EXPECT_TRUE(animation.IsRestartPending());
  g_animationNow += 500;
  EXPECT_FALSE(animation.Tick()) << "fades in again instead of ending";
  EXPECT_FALSE(animation.IsFadingOut());
  g_animationNow += 250;
  EXPECT_EQ(127, animation.CurrentLevel());
}

TEST_F(GUIAnimationTest, BlitModesAndFadeMix) {
  Pictures p;
  CBlitAnimation ends;
  ends.Start(p.display.data(), p.work.data(), p.base.data(), 2, 1, 500, 2, 0);
  EXPECT_TRUE(ends.Tick()) << "mode 2 ends at its first step";

  Pictures q;
  std::fill(q.work.begin(), q.work.end(), 255);
  CBlitAnimation holds;
  holds.Start(q.display.data(), q.work.data(), q.base.data(), 2, 1, 500, 0, 0);
  // Past the 500 ms period the level stays at 255, so display takes its value from work, filled
  // with 255, and its old 100 is gone.
  g_animationNow += 600;
  EXPECT_FALSE(holds.Tick());
  EXPECT_EQ(254, q.display[0]) << "mode 0 holds the target after one period (255 * 255 >> 8)";

  CGuiFadeMix mix(0);
  std::vector<uint8_t> target(4, 10), second(4, 255);
  mix.Mix(target.data(), second.data(), 1, 1);
  EXPECT_EQ(254, target[0]) << "level 0 gives s * 255 >> 8";
}

TEST_F(GUIAnimationTest, EffectPictures) {
  // One pixel stored blue, green, red = (1, 2, 3).
  std::vector<uint8_t> display{1, 2, 3, 0}, work(4, 0), base(4, 0);
  CFCAnimation rotate;
  // Start alone fills work, with no Tick: each byte moves one place up and the last wraps to the
  // front.
  rotate.Start(display.data(), work.data(), base.data(), 1, 1, 500, 0, 0);
  EXPECT_EQ((std::vector<uint8_t>{3, 1, 2}), std::vector<uint8_t>(work.begin(), work.begin() + 3));

  // Pure red has hue 0: a hue shift of -30 stores -15 as the byte 241, which
  // the conversion back reads modulo 180 as 61 steps, 122 degrees: green.
  std::vector<uint8_t> red{0, 0, 255, 0}, hueWork(4, 0), hueBase(4, 0);
  CHueSatAnimation hue;
  hue.Start(red.data(), hueWork.data(), hueBase.data(), 1, 1, 500, -30, 0);
  EXPECT_EQ(255, hueWork[1]);
  EXPECT_LT(hueWork[2], 10);

  // A row of 40 pixels is exactly 120 bytes, so the centre pixel starts at 120 × 20 + 60 = 2460.
  // The corner is about 28 pixels away from it.
  std::vector<uint8_t> star(GuiRowSize24(40) * 40, 0);
  CGuiSternPrimitive primitive;
  primitive.Render(star.data(), 40, 40, 20, 20, 10, 6, 0.0f, true);
  EXPECT_EQ(255, star[GuiRowSize24(40) * 20 + 3 * 20]) << "the centre is full";
  EXPECT_EQ(0, star[0]) << "outside the radius nothing changes";
}

TEST_F(GUIAnimationTest, ShapingCurves) {
  struct Case {
    JXGuiFunctionDesc desc;
    float t;
    float value;
  };
  // The numbers are a start value, then position and value pairs, then an end value. At 0.5 the
  // curve is half way from position 0.1 to 0.9, so it lies midway between 0.1 and 0.01, at 0.055.
  // Inputs outside 0 to 1 take the end values.
  const JXGuiFunctionDesc polyline{4, 6, {1.0f, 0.1f, 0.1f, 0.9f, 0.01f, 0.0f}};
  const JXGuiFunctionDesc bezier{1, 6, {1.0f, 0.0f}};
  const JXGuiFunctionDesc constant{5, 6, {0.25f}};
  for (const Case& c : {Case{polyline, -1.0f, 1.0f}, Case{polyline, 0.05f, 0.55f}, Case{polyline, 0.5f, 0.055f},
                        Case{polyline, 2.0f, 0.0f}, Case{bezier, 0.5f, 0.5f}, Case{bezier, 2.0f, 0.0f},
                        Case{constant, 0.7f, 0.25f}}) {
    CGuiFunction f;
    // SetFrom returns true for type 1 alone among these cases. False isn't a failure, since the
    // polyline and the constant still evaluate; a null description also returns it and leaves type
    // 3, which falls from 1 to 0.
    EXPECT_EQ(c.desc.type == 1, f.SetFrom(&c.desc));
    EXPECT_NEAR(c.value, f.Evaluate(c.t), 1e-4) << c.desc.type << " at " << c.t;
  }
  CGuiFunction fallback;
  EXPECT_FALSE(fallback.SetFrom(nullptr));
  EXPECT_EQ(3, fallback.type);
  EXPECT_NEAR(1.0f, fallback.Evaluate(0.0f), 1e-3);
  EXPECT_NEAR(0.0f, fallback.Evaluate(1.0f), 1e-3);
}

TEST_F(GUIAnimationTest, AStarLiesOnTheButtonAtTheTopOfItsPulse) {
  for (int run = 0; run < 8; ++run) {
    std::vector<uint8_t> display(GuiRowSize24(40) * 40, 0), work(display.size(), 0), base(display.size(), 0);
    CStarAnimation star;
    star.Start(display.data(), work.data(), base.data(), 40, 40, 500, 0, 0);
    // After 500 ms the level is at its peak, and the picture began black, so any byte that isn't 0
    // was drawn by the star.
    g_animationNow += 500;
    star.Tick();
    EXPECT_GT(std::count_if(display.begin(), display.end(), [](uint8_t v) { return v != 0; }), 0) << run;
  }
}

TEST_F(GUIAnimationTest, SparkleWithoutPicturesEndsAtItsFirstStep) {
  std::vector<uint8_t> display(GuiRowSize24(40) * 40, 7), work(display.size()), base(display.size());
  CSparkleAnimation sparkle(2);
  sparkle.Start(display.data(), work.data(), base.data(), 40, 40, 500, 0, 0);
  EXPECT_FALSE(sparkle.IsActive());
  EXPECT_TRUE(sparkle.Tick());
}

TEST_F(GUIAnimationTest, ButtonAnimationNeedsTheSwitchAndKeepsItsFirstObject) {
  auto standard = SolidDib(100, 40, RGB(200, 0, 0));
  auto pressed = SolidDib(100, 40, RGB(0, 0, 200));
  CJX_UniButton* b = MakeButton(0, 0, RECT{10, 10, 110, 50}, 100, standard.get(), pressed.get());
  EXPECT_TRUE(b->SetAnimation(11, 5, 1, 180, true));
  EXPECT_EQ(500, b->GetAnimationInterval()) << "intervals below 10 become 500";
  CGUIAnimation* first = b->GetAnimationObject();
  ASSERT_NE(nullptr, first);
  EXPECT_NE(nullptr, dynamic_cast<CBlitAnimation*>(first));
  b->SetAnimation(1, 100, 0, 0, true);
  EXPECT_EQ(first, b->GetAnimationObject()) << "a later kind keeps the object made first";
  // Restores kind 11 at 500 ms in mode 1, which the timing below depends on.
  b->SetAnimation(11, 500, 1, 180, true);

  EnableUniButtonAnimations(FALSE);
  EXPECT_FALSE(b->StartAnimation(true)) << "switch off";
  EnableUniButtonAnimations(TRUE);
  EXPECT_TRUE(b->StartAnimation(true));
  EXPECT_TRUE(b->IsAnimationRunning());
  EXPECT_FALSE(b->StartAnimation(true)) << "one runs already";

  // Half way to the pressed image after 250 ms of 25 ms ticks.
  for (int i = 0; i < 10; ++i) {
    // After ten steps the level is 127, so red is about 200 × 128 / 256 = 100 and blue 200 × 127 /
    // 256 = 99.
    g_animationNow += 25;
    JxAdvanceClock(25);
    JxPumpMessages();
  }
  const COLORREF middle = PixelAt(b, 50, 20);
  EXPECT_NEAR(100, GetRValue(middle), 3);
  EXPECT_NEAR(100, GetBValue(middle), 3);

  // The mouse over the button pauses the idle animation and shows the plain image.
  MoveTo(b, POINT{50, 20});
  EXPECT_TRUE(b->IsAnimationPaused());
  EXPECT_FALSE(b->IsAnimationRunning());
  EXPECT_EQ(RGB(200, 0, 0), PixelAt(b, 50, 20));

  // Leaving starts it again.
  POINT outside{50, 250};
  ClientToScreen(m_parent, &outside);
  JxInputMouseMove(outside);
  JxAdvanceClock(40);
  JxPumpMessages();
  EXPECT_FALSE(b->IsAnimationPaused());
  EXPECT_TRUE(b->IsAnimationRunning());

  EXPECT_TRUE(b->StopAnimation());
  EXPECT_FALSE(b->IsAnimationRunning());
  EXPECT_EQ(RGB(200, 0, 0), PixelAt(b, 50, 20)) << "the saved pixels are back";
}

TEST_F(GUIAnimationTest, LoopingIdleAnimationRestartsAfterFadingBack) {
  auto standard = SolidDib(10, 10, RGB(200, 0, 0));
  auto pressed = SolidDib(10, 10, RGB(0, 0, 200));
  CJX_UniButton* b = MakeButton(0, 0, RECT{10, 10, 20, 20}, 100, standard.get(), pressed.get());
  b->SetAnimation(11, 100, 1, 180, true);
  EnableUniButtonAnimations(TRUE);
  ASSERT_TRUE(b->StartAnimation(true));
  // Rises for 100 ms, then fades back over 100 ms, then starts again.
  int redraws = 0;
  for (int i = 0; i < 20; ++i) {
    g_animationNow += 25;
    JxAdvanceClock(25);
    // Counts steps in which at least one message was handled, so the sum can't pass 20. The 500 ms
    // cover two full cycles of 200 ms and half of a third.
    redraws += JxPumpMessages() > 0;
    EXPECT_TRUE(b->IsAnimationRunning()) << "step " << i;
  }
  EXPECT_GT(redraws, 10);
  EXPECT_TRUE(b->StopAnimation());
}

TEST_F(GUIAnimationTest, HoverAnimationRisesUnderTheMouseAndFadesBackWhenItLeaves) {
  auto standard = SolidDib(40, 20, RGB(200, 0, 0));
  auto pressed = SolidDib(40, 20, RGB(0, 0, 200));
  CJX_UniButton* b = MakeButton(0, 0, RECT{10, 10, 50, 30}, 100, standard.get(), pressed.get());
  b->SetAnimation(11, 100, 0, 0, false);
  EnableUniButtonAnimations(TRUE);
  // Moves both clocks in 5 ms slices and pumps after each, so timers come due near the time the
  // animation reads.
  auto step = [&](int ms) {
    for (int t = 0; t < ms; t += 5) {
      g_animationNow += 5;
      JxAdvanceClock(5);
      JxPumpMessages();
    }
  };
  MoveTo(b, POINT{20, 10});
  EXPECT_FALSE(b->IsAnimationRunning()) << "the start waits 40 ms";
  step(40);
  EXPECT_TRUE(b->IsAnimationRunning());
  // The rise takes 100 ms and mode 0 then holds, so blue settles at 200 × 255 >> 8 = 199, just
  // short of 200.
  step(200);
  const COLORREF full = PixelAt(b, 20, 10);
  EXPECT_LT(GetRValue(full), 5);
  EXPECT_GT(GetBValue(full), 195) << "the standard image has become the pressed one";

  POINT outside{50, 250};
  ClientToScreen(m_parent, &outside);
  JxInputMouseMove(outside);
  step(300);
  EXPECT_FALSE(b->IsAnimationRunning()) << "faded back and ended";
  EXPECT_EQ(RGB(200, 0, 0), PixelAt(b, 20, 10)) << "the unanimated pixels are back";

  // A press ends a hover animation at once.
  MoveTo(b, POINT{20, 10});
  // The 40 ms wait leaves 20 ms of the rise. Press moves the timer clock by 1000 ms but not
  // g_animationNow, so the animation's own time can't have ended it.
  step(60);
  ASSERT_TRUE(b->IsAnimationRunning());
  Press(b, POINT{20, 10});
  EXPECT_FALSE(b->IsAnimationRunning());
  Release(b, POINT{20, 10});
}

}  // namespace guianimationtest_impl
}  // namespace buttontest
