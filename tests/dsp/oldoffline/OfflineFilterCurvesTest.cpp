/*
 * Checks the curve sets behind the offline spectral filter: how they are prepared, resampled,
 * scaled and recomputed, and how an analysis fills Base. The settings and the curve store are
 * shared module state reached through references, so a test sets a field, calls one function and
 * reads the store again. PrepareAt comes before direct work on the curves, because preparation
 * gives the vectors their size. Expected levels are worked out by hand from the frame count, N and
 * a factor of 100.
 */
#include "dsp/oldoffline/OfflineFilterCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/system/Requesters.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterFixture.h"
#include "dsp/oldoffline/SpectralFilterRuns.h"

namespace offlinetest {
namespace {

using OfflineFilterCurvesTest = OfflineFilterTest;

// The vectors are N long, but the curve itself is the first N / 2 points, here 2048 of 4096.
// FirstUse has to end at 0: when it is 1, the next preparation discards edited curves and starts
// afresh.
TEST_F(OfflineFilterCurvesTest, FirstPreparationGivesUnitGainAndEmptySpectra) {
  PrepareAt(4096);
  const FilterCurveStore& c = OfflineFilterCurves();
  EXPECT_EQ(c.CurvesReady, 1);
  EXPECT_EQ(c.CurvePoints, 4096);
  EXPECT_EQ(c.FirstUse, 0);
  for (const FilterCurveSet& s : c.sets) {
    ASSERT_EQ(s.Gain.size(), 4096u);
    for (int32_t i = 0; i < 2048; ++i) {
      ASSERT_EQ(s.Gain[i], 1.0f);
      ASSERT_EQ(s.Base[i], 0.0f);
      ASSERT_EQ(s.Result[i], 0.0f);
    }
  }
  EXPECT_EQ(c.previewInput.size(), 131072u);
  EXPECT_EQ(c.previewBlock.size(), 131072u);
}

TEST_F(OfflineFilterCurvesTest, AResolutionChangeRepeatsOrAveragesThePoints) {
  PrepareAt(1024);
  for (FilterCurveSet& s : OfflineFilterCurves().sets)
    for (int32_t i = 0; i < 512; ++i) s.Gain[i] = static_cast<float>(i), s.Result[i] = 2.0f * i;
  PrepareAt(4096);
  const FilterCurveSet& fine = OfflineFilterCurves().sets[1];
  for (int32_t i = 0; i < 2048; ++i) {
    // The integer division comes first: fine points 4 to 7 all repeat coarse point 1, so Gain is 1
    // and Result is 2.
    ASSERT_EQ(fine.Gain[i], static_cast<float>(i / 4)) << i;
    ASSERT_EQ(fine.Result[i], 2.0f * (i / 4)) << i;
    ASSERT_EQ(fine.Base[i], 0.0f);
  }
  for (FilterCurveSet& s : OfflineFilterCurves().sets)
    for (int32_t i = 0; i < 2048; ++i) s.Gain[i] = static_cast<float>(i);
  PrepareAt(1024);
  const FilterCurveSet& coarse = OfflineFilterCurves().sets[2];
  // Groups of four: the mean of 4i .. 4i + 3.
  for (int32_t i = 0; i < 512; ++i) ASSERT_EQ(coarse.Gain[i], 4.0f * i + 1.5f) << i;
  // The same resolution again changes nothing.
  OfflineFilterCurves().sets[0].Gain[3] = 9.0f;
  // Averaging had left 4 x 3 + 1.5 = 13.5 at this point, so a 9 that survives shows the curves
  // were neither rebuilt nor resampled.
  PrepareFilterCurves();
  EXPECT_EQ(OfflineFilterCurves().sets[0].Gain[3], 9.0f);
}

TEST_F(OfflineFilterCurvesTest, TheVolumeMultipliesTheGainsOnce) {
  PrepareAt(1024);
  for (FilterCurveSet& s : OfflineFilterCurves().sets)
    for (int32_t i = 0; i < 512; ++i) s.Base[i] = 2.0f;
  // Vol is in decibels: 6 gives 10^(6 / 20), about 1.995. Volold then holds that linear factor,
  // the one already contained in the gains.
  OfflineFilterSettings().Vol = 6.0f;
  ApplyFilterVolume();
  const float g = static_cast<float>(std::pow(10.0, 0.3));
  EXPECT_FLOAT_EQ(OfflineFilterSettings().Volold, g);
  for (const FilterCurveSet& s : OfflineFilterCurves().sets) {
    EXPECT_FLOAT_EQ(s.Gain[7], g);
    EXPECT_FLOAT_EQ(s.Result[7], 2.0f * g);
  }
  // A second call with the same Vol must not multiply again, which would give about 3.98. Going
  // back to 0 dB has to take the old factor out, and rounding on the way is why that check has a
  // tolerance.
  ApplyFilterVolume();
  EXPECT_FLOAT_EQ(OfflineFilterCurves().sets[0].Gain[7], g);
  OfflineFilterSettings().Vol = 0.0f;
  ApplyFilterVolume();
  EXPECT_NEAR(OfflineFilterCurves().sets[0].Gain[7], 1.0f, 1e-6f);
}

TEST_F(OfflineFilterCurvesTest, ResetAndRecomputeKeepResultAndGainTogether) {
  PrepareAt(256);
  FilterCurveSet& one = OfflineFilterCurves().sets[0];
  for (int32_t i = 0; i < 128; ++i) one.Base[i] = 4.0f, one.Gain[i] = 0.5f;
  RecomputeFilterCurves();
  EXPECT_EQ(one.Result[5], 2.0f);
  // The direction turns round here. Before, Result came from Base x Gain (4 x 0.5 = 2); in this
  // mode Result is what was edited, and Gain follows as Result / Base, 1 / 4 = 0.25. The reset
  // then puts Gain at 1, so Result equals Base again.
  OfflineFilterSettings().Edit_Mode = 3;
  one.Result[5] = 1.0f;
  RecomputeFilterCurve1();
  EXPECT_EQ(one.Gain[5], 0.25f);
  ResetFilterCurve();
  EXPECT_EQ(one.Gain[5], 1.0f);
  EXPECT_EQ(one.Result[5], 4.0f);
}

TEST_F(OfflineFilterCurvesTest, AnAnalysisOfSilenceGivesTheFloorInEveryBin) {
  const int32_t N = 1024;
  PrepareAt(N);
  SampleInfo* s = NewSample(4 * N, 16);
  ASSERT_NE(s, nullptr);
  Put(s, std::vector<int16_t>(4 * N, 0));
  OfflineFilterSettings().Channels = 1;
  // Silence would sum to 0, but each bin is raised to 1.0 before the division, which leaves 100 /
  // 4 / 1024, about 0.0244. The bins run from 0 to N / 2 inclusive, one more than the curve's
  // points.
  ASSERT_EQ(AnalyseRangeSpectrum(s, 0, 4 * N, 4 * N, 1, 0), 1);
  // 1.0 before normalisation: / 4 frames / N x 100.
  for (int32_t b = 0; b <= N / 2; ++b) ASSERT_FLOAT_EQ(OfflineFilterCurves().sets[0].Base[b], 100.0f / 4 / N) << b;
}

TEST_F(OfflineFilterCurvesTest, TheAnalysisAveragesTheMagnitudeOfItsFrames) {
  // A sine at bin 32 of N = 1024 over 2.5 N: two frames and a zero-padded
  // third are added and divided by 2. Without the window a frame's bin
  // holds amplitude x N / 2.
  const int32_t N = 1024;
  PrepareAt(N);
  OfflineFilterSettings().Channels = 1;
  OfflineFilterSettings().Analyse_Accuracy = 0;
  const int32_t frames = 5 * N / 2;
  std::vector<int16_t> v(frames);
  for (int32_t t = 0; t < frames; ++t) v[t] = static_cast<int16_t>(std::lrint(1000.0 * std::sin(2 * M_PI * 32 * t / N)));
  SampleInfo* s = NewSample(frames, 16);
  ASSERT_NE(s, nullptr);
  Put(s, v);
  ASSERT_EQ(AnalyseRangeSpectrum(s, 0, frames, frames, 1, 0), 1);
  // Two full frames of 1000 N / 2, the half frame about half of it.
  const float base = OfflineFilterCurves().sets[0].Base[32];
  // The value is 62500. The tone makes 32 whole cycles in a full frame and 16 in the half frame,
  // so the half frame adds half a frame's magnitude. The divisor is 2 and not 2.5, which puts the
  // result a quarter above the 50000 of a steady tone.
  EXPECT_NEAR(base, (2.5 * 1000.0 * N / 2) / 2 / N * 100.0, 0.02 * base);
  EXPECT_GT(OfflineFilterCurves().AnalysisMax, OfflineFilterCurves().AnalysisMin);
}

TEST_F(OfflineFilterCurvesTest, BothChannelsAddUpAndOnlyTheSecondPassNormalises) {
  const int32_t N = 512;
  PrepareAt(N);
  OfflineFilterSettings().Channels = 3;
  SampleInfo* s = NewSample(4 * N, 16, true);
  ASSERT_NE(s, nullptr);
  Put(s, std::vector<int16_t>(8 * N, 0));
  // While this flag is set the sums stay raw, so that the other channel can be added to them.
  // Silence therefore reads as the bare floor of 1; normalised already, it would be 100 / 4 / 512,
  // about 0.049.
  OfflineFilterCurves().AnalysisFirstPass = 1;
  ASSERT_EQ(AnalyseRangeSpectrum(s, 0, 4 * N, 4 * N, 2, 0), 1);
  EXPECT_EQ(OfflineFilterCurves().sets[0].Base[9], 1.0f);
  OfflineFilterCurves().AnalysisFirstPass = 0;
  // The last argument picks the right channel of the interleaved pair. Base must not be cleared
  // between the two calls, since this one adds to the left channel's sums and divides by the
  // frames of both.
  ASSERT_EQ(AnalyseRangeSpectrum(s, 0, 4 * N, 4 * N, 2, 1), 1);
  // (1 + 0) floored to 1, then / (0 + 2 x 4) / N x 100.
  EXPECT_FLOAT_EQ(OfflineFilterCurves().sets[0].Base[9], 100.0f / 8 / N);
}

}  // namespace
}  // namespace offlinetest

namespace offlinetest {
namespace {

TEST_F(OfflineFilterCurvesTest, AnAnalysisOfTooShortARangeAsksForALowerResolution) {
  SampleInfo* s = NewSample(2000, 16);
  ASSERT_NE(s, nullptr);
  Put(s, std::vector<int16_t>(2000, 50));
  OfflineFilterSettings().Channels = 1;
  // The check is against N / 4 + N / 2 from N = 2048 on.
  for (const auto& [N, check] : {std::pair{4096, 2000}, std::pair{2048, 1535}, std::pair{1024, 2000}}) {
    // A fresh store keeps the curves of the previous N from being resampled into this case.
    OfflineFilterCurves() = FilterCurveStore{};
    PrepareAt(N);
    OfflineFilterCurves().sets[0].Base[3] = 9.0f;
    ScriptedRequesters requesters;
    // The limit is 3072 at N = 4096 and 1536 at N = 2048, so 2000 and 1535 are both too short, the
    // second by a single frame. The call still returns 1; a refusal shows only in the requester
    // and in a Base without sums.
    ASSERT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_ANALYSE, s, nullptr, 0, 2000, check, 2000, 1, 0, 0), 1);
    if (N == 1024) {
      EXPECT_TRUE(requesters.Shown().empty());
      EXPECT_GT(OfflineFilterCurves().sets[0].Base[0], 0.0f);
    } else {
      ASSERT_EQ(requesters.Shown().size(), 1u) << N;
      EXPECT_EQ(requesters.Shown()[0].text,
                N == 2048 ? "Sample or Range not long enough! Please increase the lenght! "
                          : "Sample or Range not long enough! Please choose lower resolution or increase the lenght! ");
      // Base was cleared for the analysis, nothing was added.
      EXPECT_EQ(OfflineFilterCurves().sets[0].Base[3], 0.0f);
    }
  }
}

}  // namespace
}  // namespace offlinetest

namespace offlinetest {
namespace {

// The dialog's analysis of a stereo object: a tone on each side, at bins
// 100 and 200 of N = 1024; the settings' channels choose which of them the
// spectrum shows, and both halves share one mean when both are taken.
TEST_F(OfflineFilterCurvesTest, TheObjectsAnalysisTakesTheChannelsTheSettingsChoose) {
  // Both tones make whole cycles in each frame, 100 and 200 of them, so without a window their
  // energy stays in their own bins and bin 150 between them can be held near zero.
  const int32_t N = 1024, frames = 8 * N;
  std::vector<int16_t> pcm(2 * static_cast<size_t>(frames));
  for (int32_t t = 0; t < frames; ++t) {
    pcm[2 * t] = static_cast<int16_t>(std::lrint(8000.0 * std::sin(2 * M_PI * 100.0 * t / N)));
    pcm[2 * t + 1] = static_cast<int16_t>(std::lrint(8000.0 * std::sin(2 * M_PI * 200.0 * t / N)));
  }
  SampleInfo* s = NewSample(frames, 16, true);
  ASSERT_NE(s, nullptr);
  Put(s, pcm);
  ProjektInfo* object = media_.back();
  // A whole tone: N/2 x 8000 per frame, / N x 100.
  const float full = 8000.0f * (N / 2) / N * 100.0f;
  struct Case {
    int16_t channels;
    float left, right;  // of the full level
  };
  // The full level is 400000. With both channels each tone is present in only one half of the
  // frames, so the shared mean halves it to 200000.
  for (const Case c : {Case{1, 1.0f, 0.0f}, Case{2, 0.0f, 1.0f}, Case{3, 0.5f, 0.5f}}) {
    SCOPED_TRACE(c.channels);
    // PrepareAt is not used: the store is empty in the first case, so AnalyseCurveSet has to
    // prepare the curves itself. In the later cases it also has to drop the previous spectrum, or
    // bin 100 would still show the left tone in case 2.
    OfflineFilterSettings().Resolution = N;
    OfflineFilterSettings().Mode = 1;
    OfflineFilterSettings().Analyse_Precision = 0;
    OfflineFilterSettings().Analyse_Accuracy = 0;
    OfflineFilterSettings().Channels = c.channels;
    ASSERT_EQ(AnalyseCurveSet(object, 0.0f), 1);
    const std::vector<float>& base = OfflineFilterCurves().sets[0].Base;
    EXPECT_NEAR(base[100], c.left * full, 0.01f * full);
    EXPECT_NEAR(base[200], c.right * full, 0.01f * full);
    EXPECT_LT(base[150], 0.001f * full);
    // A flag left at 1 would make the next analysis skip its normalisation.
    EXPECT_EQ(OfflineFilterCurves().AnalysisFirstPass, 0);
  }
}

}  // namespace
}  // namespace offlinetest
