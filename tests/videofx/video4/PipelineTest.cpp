// The object pipeline: its fixed order, as the stopwatches an object with
// several effect groups switched on start; the blend with the unprocessed
// frame; the generated alpha; the render flags that leave steps out.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "model/objects/EffectTable.h"
#include "video/diag/PerfTimers.h"
#include "video/engine/ObjectOpacity.h"
#include "video/mix/VideoMix.h"
#include "video/media/MediaFrameServices.h"
#include "videofx/kernels/KernelAbilities.h"
#include "videofx/video4/EffectFixture.h"
#include "videofx/video4/Pipeline.h"

namespace {

using fxtest::Frame;

// The step recorder is shared state. SetUp empties the list and installs Record, the pipeline
// calls Record with a step's name, and a test reads the list once Run has returned. The lock
// covers the appends only; the tests read without it, so they must not look at the list while a
// pipeline call is still running.
std::mutex g_stepsLock;
std::vector<std::string> g_steps;
void Record(const char* name) {
  std::lock_guard<std::mutex> hold(g_stepsLock);
  g_steps.emplace_back(name);
}

// Every test goes through Run, which hands the pipeline the object and track of the base fixture.
// A test therefore prepares object_ first and passes only frames, rectangle and flags.
class Pipeline : public fxtest::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    g_steps.clear();
    previous_ = vfx::SetStepObserver(&Record);
  }
  void TearDown() override {
    // The earlier observer goes back before the base class tears down, so a later test suite does
    // not find Record still installed.
    vfx::SetStepObserver(previous_);
    EffectTest::TearDown();
  }
  // A null alpha reaches the pipeline as a null header and null bits together. The rectangle is
  // handed on by pointer, so the pipeline can change the caller's copy.
  void Run(Frame& f, Frame* alpha, RECT* rect, int32_t position, bool alphaGiven, uint32_t flags) {
    vfx::ApplyObjectVideoEffects(f.Header(), f.Bits(), alpha ? alpha->Header() : nullptr,
                                 alpha ? alpha->Bits() : nullptr, rect, Object(), ObjectTrack(), position, alphaGiven,
                                 flags);
  }
  vfx::StepObserver previous_ = nullptr;
};

TEST_F(Pipeline, AnObjectWithoutEffectsAtFullLevelIsLeftUntouched) {
  Frame f(5, 3), alpha(5, 3, 8), before(5, 3);
  f.Fill(fxtest::Pattern);
  before.Fill(fxtest::Pattern);
  // 77 is neither 0 nor 255, so an alpha written as fully transparent or fully opaque would show
  // up.
  alpha.Fill([](int, int) { return std::array<int, 3>{77, 0, 0}; });
  Run(f, &alpha, nullptr, 1000, false, 0);
  EXPECT_EQ(f.Pixels(), before.Pixels());
  for (int v : alpha.Pixels()) EXPECT_EQ(v, 77);
  EXPECT_TRUE(g_steps.empty());
}

TEST_F(Pipeline, TheGroupsRunInTheirFixedOrder) {
  // The effects are switched on in another order than the one expected below (contrast before
  // brightness, the mirror near the end), so the result cannot simply follow the order of
  // switching.
  On(RFX_CONTRAST, 1000);
  On(FX_CONTOUR_3X3, 0);
  On(FX_DIGITIZE1, 0);
  On(FX_INVERSE, 0);
  On(RFX_BRIGHTNESS, 2000);
  On(RFX_SATURATION, 3000);
  On(RFX_RED, 4000);
  On(FX_ECHO, 0);
  On(RFX_MOSAIK, -20000);
  On(RFX_BLUR, 0);
  On(FX_MIRROR_VERT, 0);
  // The blend needs two steps and so appears twice in the list, before the first effect and again
  // after the last one. A key value of 0 gives a half mix, so neither end of the range can shorten
  // the work.
  Keyed(RFX_BLEND, 0, 44100, 0);
  object_->ple_Volume = 40000;
  Frame f(8, 6);
  f.Fill(fxtest::Pattern);
  // The pointer is null until the stopwatch is first used, which counts as 0 samples here. Tests
  // that ran earlier may have left samples behind, so only the increase by one is checked.
  const int32_t before = PT_RFXBRIGHTNESS ? PT_RFXBRIGHTNESS->GetSampleCount() : 0;
  Run(f, nullptr, nullptr, 1000, false, 0);
  const std::vector<std::string> order = {
      "RFX_BLEND",      "FX_MIRROR_VERT", "RFX_BLUR",       "DoLeadGeomFX",   "FX_ECHO",
      "DoRGBShift",     "DoLeadColorFX",  "RFX_BRIGHTNESS", "RFX_CONTRAST",   "DoColorShiftFX",
      "DoColorQuantizeFX", "DoIntelColorFX", "RFX_BLEND",   "Fade"};
  EXPECT_EQ(g_steps, order);
  ASSERT_NE(PT_RFXBRIGHTNESS, nullptr) << "the stopwatch is registered on first use";
  EXPECT_EQ(PT_RFXBRIGHTNESS->GetSampleCount(), before + 1);
}

TEST_F(Pipeline, RenderFlagsThirteenTouchNoStopwatchLevelOrAntiFlicker) {
  On(FX_INVERSE, 0);
  object_->ple_Volume = 30000;
  Frame f(4, 2);
  f.Fill(fxtest::Pattern);
  // 13 is 8 + 4 + 1, three flags at once. The inversion still has to be complete: a pixel faded by
  // the level of 30000 would miss 255 minus the pattern.
  Run(f, nullptr, nullptr, 1000, false, 13);
  EXPECT_TRUE(g_steps.empty());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(f.At(x, y)[c], 255 - fxtest::Pattern(x, y)[c]);
}

TEST_F(Pipeline, TheKeyFramedBlendMixesTheProcessedFrameWithTheUnprocessedOne) {
  On(FX_INVERSE, 0);
  struct Case {
    int32_t value;
    int32_t amount;
  };
  // The amount maps -32767..32767 onto 0..32768. For -16384 it is 16383 * 0.500015 + 0.5 =
  // 8192.25, so 8192; -32768 lies one below the range, comes out as -1 and is clamped to 0.
  for (Case c : {Case{-32768, 0}, Case{-32767, 0}, Case{32767, 32768}, Case{0, 16384}, Case{-16384, 8192}}) {
    SCOPED_TRACE(c.value);
    // All cases share one object, so the key frames and active flags of the case before must go
    // first, or the new blend would be added to the old one.
    FreeRubberBandList(object_);
    object_->ple_RFXActive = GraphicFlagSet{};
    Keyed(RFX_BLEND, c.value, 44100, c.value);
    const int32_t amount = std::clamp(
        static_cast<int32_t>(std::floor((c.value + 32767) * 0.500015259254738 + 0.5)), 0, 32768);
    EXPECT_EQ(amount, c.amount);
    EXPECT_EQ(vfx::BlendAmount(Object(), 1000), amount);
    Frame f(5, 2);
    f.Fill(fxtest::Pattern);
    Run(f, nullptr, nullptr, 1000, false, 0);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 5; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          const int u = fxtest::Pattern(x, y)[ch];
          const int p = 255 - u;
          // Both ends must be exact and are checked apart from the weighted formula. With a weight
          // of 32767 an unprocessed byte of 200 would come out as 200 * 32767 >> 15 = 199.
          if (amount == 0 || amount == 32768) {
            EXPECT_EQ(f.At(x, y)[ch], amount == 0 ? u : p);
          } else if (IsSseUsable()) {
            // The vector blend weighs by 32767 - amount and may end one lower.
            const int want = (u * (32767 - amount) + p * amount) >> 15;
            EXPECT_TRUE(f.At(x, y)[ch] == want || f.At(x, y)[ch] == want - 1) << int{f.At(x, y)[ch]} << " " << want;
          } else {
            // Here the weights add up to 32768. With u = 100, p = 155 and amount 8192 the result
            // is (100 * 24576 + 155 * 8192) >> 15 = 113.
            EXPECT_EQ(f.At(x, y)[ch], (u * (32768 - amount) + p * amount) >> 15);
          }
        }
    EXPECT_TRUE(SFXIsActive(Object(), FX_INVERSE)) << "the object's own switch stays on";
  }
}

TEST_F(Pipeline, AStampObjectWithAPixelEffectGetsAnAlphaOverItsRectangleOnly) {
  On(FX_INVERSE, 0);
  object_->ple_VideoMixFlags = vfx::kMixSolid;
  Frame f(6, 4), alpha(6, 4, 8);
  f.Fill(fxtest::Pattern);
  alpha.Fill([](int, int) { return std::array<int, 3>{9, 0, 0}; });
  RECT rect{1, 1, 4, 3};
  Run(f, &alpha, &rect, 1000, false, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(alpha.At(x, y)[0], x >= 1 && x < 4 && y >= 1 && y < 3 ? 255 : 0) << x << "," << y;
  EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "GenAlpha"), 1);
}

TEST_F(Pipeline, AKeyedObjectGetsItsAlphaFromItsKeyColourEvenWithoutEffects) {
  object_->ple_VideoMixFlags = vfx::kMixGreenBox;
  object_->ple_GreenBoxRange[0] = 60;  // upper: transparent above
  object_->ple_GreenBoxRange[1] = 20;  // lower: opaque at or below
  Frame f(4, 1), alpha(4, 1, 8);
  const std::array<std::array<int, 3>, 4> colours = {{{0, 0, 0}, {0, 255, 0}, {40, 160, 40}, {30, 100, 30}}};
  f.Fill([&](int x, int) { return colours[x]; });
  Run(f, &alpha, nullptr, 1000, false, 0);
  // The limits are percentages of 510, the largest key value, reached by pure green: 2 * 255 - 0 -
  // 0. 20 and 60 percent give 102 and 306.
  const int lo = 20 * 510 / 100, hi = 60 * 510 / 100;
  for (int x = 0; x < 4; ++x) {
    // Pixels are stored blue, green, red, so index 1 is green and the other two are subtracted
    // from its double.
    const int k = 2 * colours[x][1] - colours[x][2] - colours[x][0];
    int want = 255;
    if (k > hi) want = 0;
    else if (k > lo) want = (65280 - 255 * (((k - lo) * ((1 << 24) / (hi - lo))) >> 16)) >> 8;
    EXPECT_EQ(alpha.At(x, 0)[0], want) << "key value " << k;
  }
  // The colours themselves stay.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(f.At(x, 0)[1], colours[x][1]);
}

TEST_F(Pipeline, ADistortionMakesTheTargetTheWholeFrame) {
  On(FX_MIRROR_HORIZ, 0);
  Frame f(6, 4);
  f.Fill(fxtest::Pattern);
  // The rectangle is input and output: after a distortion the caller has to go on with the
  // enlarged one, here the full 6 by 4.
  RECT rect{1, 1, 3, 2};
  Run(f, nullptr, &rect, 1000, false, 0);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 6);
  EXPECT_EQ(rect.bottom, 4);
}

TEST_F(Pipeline, AnInvalidEffectIdIsLoggedAndCountsAsOff) {
  LogCapture log;
  EXPECT_FALSE(vfx::IsStaticOn(Object(), 107));
  EXPECT_FALSE(vfx::IsKeyedOn(Object(), -1));
  EXPECT_EQ(vfx::EffectiveValue(Object(), 300, 0), 0);
  EXPECT_NE(log.Text().find("invalid effect ID"), std::string::npos);
}

TEST_F(Pipeline, AntiFlickerRunsOnFramesAbove480LinesWhileAMovieIsRenderedForOutput) {
  On(FX_DEINTERLACE_SEL, 0);
  // Static, because the replacement callback captures nothing and can still read it; each case
  // sets it before its run.
  static bool bypassed = false;
  const MediaFrameServices saved = MediaFrameServiceSlot().Get();
  MediaFrameServiceSlot().Update([](MediaFrameServices& m) { m.isFrameCacheBypassed = [] { return bypassed; }; });
  auto stripes = [](int, int y) { return y % 2 ? std::array<int, 3>{200, 200, 200} : std::array<int, 3>{0, 0, 0}; };
  struct Case {
    LONG lines;
    bool output;
    uint32_t flags;
    bool blended;
  };
  // 480 lines is the last height left alone. The other cases drop one condition at a time: no
  // output rendering, then the flag that forbids the step.
  for (Case c : {Case{480, true, 0, false}, Case{576, false, 0, false}, Case{576, true, 0, true},
                 Case{576, true, RENDER_NO_ANTI_FLICKER, false}}) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, output " << c.output << ", flags " << c.flags);
    bypassed = c.output;
    Frame f(2, c.lines);
    f.Fill(stripes);
    Run(f, nullptr, nullptr, 1000, false, c.flags);
    // The lowest line (200) and the one above it (0): d = min(127, 600 ×
    // 128 / 256) = 127, so each moves halfway to the other.
    const int lowest = (127 * 0 + 128 * 200) >> 8, above = (127 * 200 + 128 * 0) >> 8;
    // The blended values are 100 for the lowest line and 99 for the one above. The line count must
    // be even, so that the lowest line has an odd index and starts at 200.
    EXPECT_EQ(f.At(0, c.lines - 1)[0], c.blended ? lowest : 200);
    EXPECT_EQ(f.At(0, c.lines - 2)[0], c.blended ? above : 0);
  }
  // The services are shared by the whole program. The loop uses only EXPECT checks, since a
  // failing ASSERT would return before this line and leave the replacement installed.
  MediaFrameServiceSlot().Update([&](MediaFrameServices& m) { m = saved; });
}

// The colour key's ranges are red, green, blue, each widened by 5: the
// pipeline's alpha, the engine's key matte and the key mix agree on which
// pixels are keyed out.
TEST_F(Pipeline, TheColourKeyReadsItsRangesAsRedGreenBlueEverywhere) {
  object_->ple_VideoMixFlags = VMF_TRANSPARENT;
  const int32_t key[6] = {100, 110, 30, 20, 200, 210};  // red, green (bounds either way), blue
  std::copy(std::begin(key), std::end(key), object_->ple_TransparentRange);
  struct Case {
    int r, g, b;
    bool keyed;
  };
  // Widened by 5, the ranges are red 95..115, green 15..35 and blue 195..215, both ends included.
  // The cases hit the lowest and highest corner and then miss by one: red 94, green 36, blue 216.
  const Case cases[] = {
      {105, 25, 205, true},  {105, 205, 25, false},  // green and blue swapped
      {95, 15, 195, true},   {94, 25, 205, false},   {105, 36, 205, false}, {105, 25, 216, false},
      {115, 35, 215, true},  {25, 105, 205, false},
  };
  const LONG n = static_cast<LONG>(std::size(cases));
  Frame f(n, 1), pipeline(n, 1, 8), engine(n, 1, 8), mixed(n, 1), under(n, 1);
  f.Fill([&](int x, int) { return std::array<int, 3>{cases[x].b, cases[x].g, cases[x].r}; });
  under.Fill([](int, int) { return std::array<int, 3>{1, 2, 3}; });
  // KeyMix writes into mixed, while under keeps the same background untouched as the reference for
  // keyed-out pixels.
  mixed.Fill([](int, int) { return std::array<int, 3>{1, 2, 3}; });
  const RECT whole{0, 0, n, 1};
  vfx::GenerateObjectAlpha(pipeline.Header(), pipeline.Bits(), f.Header(), f.Bits(), object_, whole);
  GenerateRectAlpha(engine.Header(), engine.Bits(), f.Header(), f.Bits(), object_, &whole);
  KeyMix(mixed.Header(), mixed.Bits(), f.Bits(), whole, 256, object_);
  for (LONG x = 0; x < n; ++x) {
    SCOPED_TRACE(x);
    const int alpha = cases[x].keyed ? 0 : 255;
    EXPECT_EQ(pipeline.At(x, 0)[0], alpha);
    EXPECT_EQ(engine.At(x, 0)[0], alpha);
    const BYTE* shown = mixed.At(x, 0);
    const BYTE* expected = cases[x].keyed ? under.At(x, 0) : f.At(x, 0);
    EXPECT_EQ(std::vector<int>(shown, shown + 3), std::vector<int>(expected, expected + 3));
  }
}

}  // namespace
