// Grain scheduling geometry and a stretch of generated audio through the
// input ring, mode 1 and the mixer, block by block.
#include "dsp/tempo/GrainModes.h"
#include "dsp/tempo/SegmentModes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace tempotest {
namespace {

TEST(StretchModeGeometryTest, SolaPeriodsAndAdvances) {
  const struct {
    double t;
    int32_t period, sourceAdvance, outputAdvance;
  } cases[] = {{0.5, 2000, 2000, 1000}, {2.0, 3000, 1000, 2000}, {1.001, 1002000, 1000000, 1001000}};
  for (const auto& c : cases) {
    const SolaGeometry g = SolaPeriod(c.t, 1000, 0);
    EXPECT_NEAR(g.sg_Period, c.period, 1e-6 * c.period) << c.t;
    EXPECT_NEAR(g.sg_SourceAdvance, c.sourceAdvance, 1) << c.t;
    EXPECT_NEAR(g.sg_OutputAdvance, c.outputAdvance, 1) << c.t;
  }
  EXPECT_EQ(SolaPeriod(1.0, 1000, 300).sg_Period, 2300);
}

TEST(StretchModeGeometryTest, PhaseVocoderFrames) {
  const PhaseVocoderGeometry three = PhaseVocoderSizes(3, 2.0);
  EXPECT_EQ(three.pvg_W, 2047);
  EXPECT_EQ(three.pvg_H, 341);
  EXPECT_EQ(three.pvg_E, 170);
  for (double r : {0.5, 1.1, 3.0}) {
    const PhaseVocoderGeometry two = PhaseVocoderSizes(2, r);
    EXPECT_EQ(two.pvg_N, 1024);
    EXPECT_EQ(two.pvg_K, 4);
    EXPECT_EQ(two.pvg_W, 2 * 1024 - 1);
    EXPECT_EQ(two.pvg_E, static_cast<int32_t>(2 * 1024 / (4 * r)));
  }
}

TEST(StretchBeatGridTest, OnsetsNearTheRasterOrStrongOnesAreRetained) {
  // 120 beats a minute: a beat every 22050 frames.
  const struct {
    int32_t onset;
    float strength, weight;
    bool retained;
  } cases[] = {
      {22050 + 850, 0, 0, true},     // on the raster
      {22050 + 950, 0, 0, false},    // off it, weak
      {22050 + 950, 1001, 0, true},  // off it, strong
      {22050 + 950, 0, 11, true},    // off it, heavy
      {22050 + 11025 + 700, 0, 0, true},  // near half a beat
  };
  for (const auto& c : cases) {
    BeatGridRing grid;
    const int32_t first[] = {100};
    ASSERT_EQ(FilterMarkersToBeatGrid(first, nullptr, nullptr, 1, 120.0, kStretchNone, 44100, &grid), 1);  // the first stays
    grid.bgr_LastStrength = 0.0f;
    const int32_t onsets[] = {100, c.onset};
    const float strengths[] = {0, c.strength}, weights[] = {0, c.weight};
    EXPECT_EQ(FilterMarkersToBeatGrid(onsets, weights, strengths, 2, 120.0, kStretchNone, 44100, &grid), c.retained ? 1 : 0)
        << c.onset;
    if (c.retained) EXPECT_EQ(grid.bgr_Onsets[1], c.onset);
  }
  // Close behind a retained onset, a weaker one is dropped.
  BeatGridRing grid;
  const int32_t onsets[] = {22050, 24000};
  const float strengths[] = {2000, 1100}, weights[] = {0, 0};
  EXPECT_EQ(FilterMarkersToBeatGrid(onsets, weights, strengths, 2, 120.0, kStretchNone, 44100, &grid), 1);
}

TEST(StretchBeatGridTest, TheRasterFollowsTheSampleRate) {
  // At 120 BPM a beat is 24000 frames at 48 kHz and 22050 at 44.1 kHz: weak
  // onsets 850 frames after beats 1, 2, 4 and 6 stay on the raster of their
  // own rate and fall off the other's.
  const struct {
    int32_t rate, beat;
    bool retained;
  } cases[] = {
      {48000, 24000, true}, {44100, 22050, true}, {48000, 22050, false}, {44100, 24000, false}, {0, 22050, true}};
  for (const auto& c : cases) {
    for (const int32_t k : {1, 2, 4, 6}) {
      BeatGridRing grid;
      const int32_t onsets[] = {100, k * c.beat + 850};
      const float none[] = {0, 0};
      ASSERT_EQ(FilterMarkersToBeatGrid(onsets, none, none, 1, 120.0, kStretchNone, c.rate, &grid), 1);
      grid.bgr_LastStrength = 0.0f;
      EXPECT_EQ(FilterMarkersToBeatGrid(onsets, none, none, 2, 120.0, kStretchNone, c.rate, &grid),
                c.retained ? 1 : 0)
          << c.rate << " Hz, beat " << k << " of " << c.beat;
    }
  }
}

TEST(StretchSegmentCursorTest, SegmentsRunFromOnsetToOnsetThenByDefaultLengthToTheEnd) {
  const int32_t onsets[] = {5000, 12000, 30000};
  SegmentOnsetView view{onsets, 3, 0, 40000};
  SegmentCursor cursor;
  const struct {
    int32_t position, dataEnd, start, end, kind;
  } steps[] = {
      {0, 100000, 0, 5000, SEGMENT_NORMAL},
      {5000, 100000, 5000, 12000, SEGMENT_NORMAL},
      {12000, 100000, 12000, 30000, SEGMENT_NORMAL},
      // Nothing is known beyond 40000 yet: default lengths, then a continuation.
      {30000, 100000, 30000, 38000, SEGMENT_DEFAULT},
      {38000, 100000, 38000, 46000, SEGMENT_NEXT_DEFAULT},
  };
  for (const auto& s : steps) {
    const SourceSegment segment = NextSegment(&cursor, view, s.position, s.dataEnd, kSegmentDefaultLength);
    EXPECT_EQ(segment.ss_Start, s.start) << s.position;
    EXPECT_EQ(segment.ss_End, s.end) << s.position;
    EXPECT_EQ(segment.ss_Kind, s.kind) << s.position;
  }
  // An onset found later ends the default run as a continuation.
  const int32_t later[] = {5000, 12000, 30000, 50000};
  view = SegmentOnsetView{later, 4, 0, 60000};
  SourceSegment next = NextSegment(&cursor, view, 46000, 100000, kSegmentDefaultLength);
  EXPECT_EQ(next.ss_End, 50000);
  EXPECT_EQ(next.ss_Kind, SEGMENT_CONTINUATION);
  // Analysed through the data end: the rest is one segment; at the end itself 1000 frames.
  view.sov_KnownEnd = 100000;
  next = NextSegment(&cursor, view, 50000, 100000, kSegmentDefaultLength);
  EXPECT_EQ(next.ss_End, 100000);
  EXPECT_EQ(next.ss_Kind, SEGMENT_NORMAL);
  EXPECT_EQ(NextSegment(&cursor, view, 100000, 100000, kSegmentDefaultLength).ss_End, 101000);
  // A ring keeps only its newest onsets; a default segment stops at the data end.
  const int32_t ring[2] = {80000, 90000};  // the third and fourth onset of a ring of two
  SegmentCursor fresh;
  const SegmentOnsetView wrapped{ring, 4, 2, 91000};
  EXPECT_EQ(NextSegment(&fresh, wrapped, 70000, 95000, kSegmentDefaultLength).ss_End, 80000);
  EXPECT_EQ(NextSegment(&fresh, wrapped, 80000, 95000, kSegmentDefaultLength).ss_End, 90000);
  const SourceSegment last = NextSegment(&fresh, wrapped, 90000, 95000, kSegmentDefaultLength);
  EXPECT_EQ(last.ss_End, 95000);
  EXPECT_EQ(last.ss_Kind, SEGMENT_DEFAULT);
}

TEST(StretchSegmentCursorTest, SegmentSlotFades) {
  const struct {
    int32_t fade, f;
    double t;
    int32_t expected;
  } cases[] = {{3900, 3000, 0.8, 3000}, {3900, 20000, 0.8, 3900}, {3900, 4000, 1.1, 3000},
               {3900, 600, 1.1, 200},   {3900, 20000, 1.1, 3900}};
  for (const auto& c : cases) EXPECT_EQ(SegmentFadeLength(c.fade, c.f, c.t), c.expected) << c.f << " " << c.t;
}

TEST(StretchSegmentPiecesTest, LongSegmentsAreCopiedInCrossfadingPieces) {
  SegmentPiece pieces[kMaxSegmentPieces];
  ASSERT_EQ(PlanSegmentPieces(60000, true, pieces, kMaxSegmentPieces), 3);
  EXPECT_EQ(pieces[0].spc_Start, 0);
  EXPECT_EQ(pieces[0].spc_Length, 25900);
  EXPECT_EQ(pieces[0].spc_FadeIn, 25);
  EXPECT_EQ(pieces[1].spc_Start, 25000);
  EXPECT_EQ(pieces[2].spc_Start, 50000);
  EXPECT_EQ(pieces[2].spc_Length, 10000);
  EXPECT_EQ(pieces[2].spc_FadeOut, 600);
  // Each fade-out lies over the next piece's fade-in.
  for (int32_t i = 0; i + 1 < 3; ++i)
    EXPECT_EQ(pieces[i].spc_Start + pieces[i].spc_Length - pieces[i].spc_FadeOut, pieces[i + 1].spc_Start);
  ASSERT_EQ(PlanSegmentPieces(25000, true, pieces, kMaxSegmentPieces), 1);
  EXPECT_EQ(pieces[0].spc_FadeOut, 600);
  EXPECT_EQ(PlanSegmentPieces(25000, false, pieces, kMaxSegmentPieces), 2);
}

// A source of `frames` stereo float frames of a tone, zeros after its end.
struct ToneChain {
  int32_t frames;
  double hz;
  static int32_t Fill(void* context, void* destination, int32_t bytes, int32_t position) {
    auto* self = static_cast<ToneChain*>(context);
    auto* out = static_cast<float*>(destination);
    for (int32_t f = 0; f < bytes / 8; ++f) {
      const int32_t at = position + f;
      const float v = at < self->frames ? static_cast<float>(0.5 * std::sin(2 * M_PI * self->hz * at / 44100.0)) : 0.0f;
      out[2 * f] = out[2 * f + 1] = v;
    }
    return 1;
  }
};

// The strongest frequency between 420 and 460 Hz of a mono signal.
double PeakFrequency(const std::vector<float>& left, int32_t from, int32_t count) {
  double best = 0.0, bestHz = 0.0;
  for (double hz = 420.0; hz <= 460.0; hz += 0.05) {
    double re = 0.0, im = 0.0;
    const double w = 2 * M_PI * hz / 44100.0;
    for (int32_t i = 0; i < count; ++i) {
      const double win = 0.5 - 0.5 * std::cos(2 * M_PI * i / count);
      re += left[from + i] * win * std::cos(w * i);
      im += left[from + i] * win * std::sin(w * i);
    }
    if (re * re + im * im > best) best = re * re + im * im, bestHz = hz;
  }
  return bestHz;
}

TEST(StretchSolaHarnessTest, ToneKeepsItsPitchAndLengthFollowsTheRatio) {
  constexpr int32_t kBlock = 4096;
  constexpr int32_t kSource = 44100 * 2;
  for (double t : {0.8, 1.25}) {
    ToneChain tone{kSource, 440.0};
    StretchInputRing ring;
    ConstructStretchInputRing(&ring, STRETCH_RING_FLOAT, 0, 40000);
    StretchChainSource source;
    source.scs_Fill = &ToneChain::Fill;
    source.scs_Context = &tone;
    StretchSourceReader reader{&ring, &source};
    auto engine = std::make_unique<GrainEngine>();
    ResetGrainEngine(engine.get());
    engine->ge_Reader = &reader;
    GrainRatios ratios;
    ratios.gr_Sola = ratios.gr_Grain = t;
    StretchProcess slot;
    slot.sp_SlotEnd = kSource;
    slot.sp_DataEnd = kSource;
    std::vector<float> out;
    int32_t result = 1;
    for (int32_t block = 0; block < 200 && (result == 1 || engine->ge_Live > 0); ++block) {
      const int32_t start = block * kBlock;
      if (result == 1) result = RunSolaMode(engine.get(), &ratios, start, start + kBlock, block == 0, &slot, 1000, 0);
      ASSERT_NE(result, 0);
      std::vector<float> samples(2 * kBlock);
      MixGrainsFloat(engine.get(), samples.data(), start, start + kBlock, 0, 1.0);
      for (int32_t f = 0; f < kBlock; ++f) out.push_back(samples[2 * f]);
    }
    ASSERT_EQ(result, 2);
    int32_t last = static_cast<int32_t>(out.size()) - 1;
    while (last > 0 && std::fabs(out[last]) < 1e-6f) --last;
    EXPECT_NEAR(last + 1, kSource * t, kBlock) << t;
    const double hz = PeakFrequency(out, 8000, 16384);
    EXPECT_LT(std::fabs(1200.0 * std::log2(hz / 440.0)), 5.0) << t << ": " << hz << " Hz";
    ReleaseAllGrains(engine.get());
    FreeStretchInputRing(&ring);
  }
}

}  // namespace
}  // namespace tempotest
