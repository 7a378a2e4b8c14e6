#include "dsp/oldoffline/OfflineWola.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "core/samples/Progress.h"
#include "dsp/oldoffline/OfflineFilterFixture.h"
#include "model/edit/OfflineProcessing.h"

namespace offlinetest {
namespace {

using OfflineWolaTest = OfflineFilterTest;

std::vector<double> Wave(int32_t frames, uint32_t seed) {
  // Two tones and some noise, well inside the 16-bit range.
  std::mt19937 gen(seed);
  std::normal_distribution<double> noise(0.0, 800.0);
  std::vector<double> v(frames);
  for (int32_t t = 0; t < frames; ++t)
    v[t] = 6000.0 * std::sin(2 * M_PI * 440.0 * t / 48000.0) + 3000.0 * std::sin(2 * M_PI * 5100.0 * t / 48000.0) +
           noise(gen);
  return v;
}
std::vector<int16_t> Pcm(const std::vector<double>& v) {
  std::vector<int16_t> s(v.size());
  for (size_t i = 0; i < v.size(); ++i) s[i] = static_cast<int16_t>(std::lrint(v[i]));
  return s;
}

// The amplitude of a tone of frequency f in v[from, from + count).
double ToneLevel(const std::vector<double>& v, int32_t from, int32_t count, double f) {
  std::complex<double> sum = 0.0;
  for (int32_t t = from; t < from + count; ++t) sum += v[t] * std::polar(1.0, -2 * M_PI * f * t / 48000.0);
  return 2.0 * std::abs(sum) / count;
}

TEST_F(OfflineWolaTest, MethodsGiveTheirWindowOverlapAndHop) {
  struct Case {
    int32_t method;
    int32_t W;
    float O;
    int32_t H;
  };
  const Case cases[] = {{3, 1024, 3, 341}, {4, 1023, 4, 256}, {5, 4095, 7, 585},
                        {7, 4096, 8, 512}, {8, 2048, 4, 512}, {10, 1535, 2, 768}};
  for (const Case& c : cases) {
    const OfflineWolaGeometry g = OfflineWolaSizes(c.method, 1024);
    EXPECT_EQ(g.W, c.W) << c.method;
    EXPECT_EQ(g.O, c.O) << c.method;
    EXPECT_EQ(g.H, c.H) << c.method;
  }
}

TEST_F(OfflineWolaTest, ThePreRollIsTheRangeStartUpToFourWindows) {
  EXPECT_EQ(OfflineWolaPreRoll(100, 1024), 100);
  EXPECT_EQ(OfflineWolaPreRoll(0, 1024), 0);
  EXPECT_EQ(OfflineWolaPreRoll(50000, 1024), 4096);
  // And a run uses it.
  PrepareAt(256);
  SampleInfo* s = NewSample(6000, 16);
  ASSERT_NE(s, nullptr);
  Put(s, Pcm(Wave(6000, 1)));
  OfflineFilterSettings().Filter_Precision = 3;
  ASSERT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, s, nullptr, 100, 1000, 0, 6000, 1, 0, 0), 1);
  EXPECT_EQ(OfflineWolaSignalState().nVorBereich, 100);
  ASSERT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, s, nullptr, 4000, 1000, 0, 6000, 1, 0, 0), 1);
  EXPECT_EQ(OfflineWolaSignalState().nVorBereich, 1024);
}

bool RingsHeld() {
  const OfflineWolaState& w = OfflineWolaSignalState();
  return w.in[0].capacity() > 0 || w.out[0].capacity() > 0 || w.fft[0].capacity() > 0 || w.norm.capacity() > 0;
}

// The rings stay after a run until they are released; a release asked for
// while a run holds them (here from its progress display, as the message
// pump of a cancel would) waits for the run, which ends as it would have.
TEST_F(OfflineWolaTest, ReleasingTheRingsWaitsForARunThatHoldsThem) {
  const int32_t frames = 30000, length = 20000;
  const std::vector<int16_t> pcm = Pcm(Wave(frames, 4));
  OfflineFilterSettings().Filter_Precision = 7;
  for (const bool duringTheRun : {false, true}) {
    SCOPED_TRACE(duringTheRun ? "asked during the run" : "asked after the run");
    OfflineFilterCurves() = FilterCurveStore{};
    PrepareAt(8192);
    SampleInfo* s = NewSample(frames, 16);
    ASSERT_NE(s, nullptr);
    Put(s, pcm);
    static int asked;
    static bool freedAtOnce;
    asked = 0;
    freedAtOnce = true;
    ProgressDisplayServices during;
    during.showProgressText = [](const char*, int32_t, int32_t, int32_t) {
      ++asked;
      freedAtOnce = ReleaseOfflineWolaBuffers();
    };
    const ProgressDisplayServices before = SetProgressDisplayServices(duringTheRun ? during : ProgressDisplayServices{});
    const int32_t result = RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, s, nullptr, 5000, length, 0, frames, 1, 0, 0);
    SetProgressDisplayServices(before);
    ASSERT_EQ(result, 1);
    const std::vector<int16_t> out = Get<int16_t>(s);
    int32_t worst = 0;
    for (int32_t t = 5000; t < 5000 + length; ++t) worst = std::max(worst, std::abs(out[t] - pcm[t]));
    EXPECT_LE(worst, 1);
    if (duringTheRun) {
      EXPECT_EQ(asked, 1);
      EXPECT_FALSE(freedAtOnce);
      EXPECT_FALSE(RingsHeld());
    } else {
      EXPECT_TRUE(RingsHeld());
      EXPECT_TRUE(ReleaseOfflineWolaBuffers());
      EXPECT_FALSE(RingsHeld());
    }
  }
}

// A run applied to a media object leaves no rings behind.
TEST_F(OfflineWolaTest, AnAppliedRunFreesItsRings) {
  const int32_t frames = 20000;
  const std::vector<int16_t> pcm = Pcm(Wave(frames, 5));
  PrepareAt(8192);
  OfflineFilterSettings().Filter_Precision = 5;
  SampleInfo* s = NewSample(frames, 16);
  ASSERT_NE(s, nullptr);
  Put(s, pcm);
  ASSERT_FALSE(media_.empty());
  ASSERT_TRUE(ApplyOfflineSpectralFilter(media_.back()));
  EXPECT_FALSE(RingsHeld());
  const std::vector<int16_t> out = Get<int16_t>(s);
  int32_t worst = 0;
  for (int32_t t = 0; t < frames; ++t) worst = std::max(worst, std::abs(out[t] - pcm[t]));
  EXPECT_LE(worst, 1);
}

TEST_F(OfflineWolaTest, UnitCurvesReproduceTheRangeWithEveryMethod) {
  const int32_t N = 1024;
  const int32_t frames = 40000, length = 20000;
  const std::vector<double> wave = Wave(frames, 2);
  const std::vector<int16_t> pcm = Pcm(wave);
  // Every method gives the input back within one step, the long windows
  // (W > N, whose frames fold time aliases into the transform) included,
  // from the sample's first frame on and far inside it.
  for (const int32_t start : {0, 9000}) {
    for (const int32_t method : {0, 1, 2, 3, 4, 5, 7, 8, 10}) {
      SCOPED_TRACE(testing::Message() << "method " << method << " from " << start);
      OfflineFilterCurves() = FilterCurveStore{};
      PrepareAt(N);
      OfflineFilterSettings().Filter_Precision = method;
      SampleInfo* s = NewSample(frames, 16);
      ASSERT_NE(s, nullptr);
      Put(s, pcm);
      ASSERT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, s, nullptr, start, length, 0, frames, 1, 0, 0), 1);
      const std::vector<int16_t> out = Get<int16_t>(s);
      int32_t worst = 0;
      for (int32_t t = start; t < start + length; ++t) worst = std::max(worst, std::abs(out[t] - pcm[t]));
      EXPECT_LE(worst, 1);
      // Outside the range nothing changed; the range's last sample was written.
      for (int32_t t : {start - 1, start + length, frames - 1}) {
        if (t >= 0) {
          EXPECT_EQ(out[t], pcm[t]) << t;
        }
      }
    }
  }
}

// At every resolution, the synthesis window of each long method cancels the
// fold's aliases in every phase of the hop, keeps a gain well away from 0
// there and stays within the size of the design's window (whose peak is the
// reciprocal of the analysis window's centre).
TEST_F(OfflineWolaTest, EveryResolutionsLongWindowsCancelTheirAliasesAtTheDesignsSize) {
  for (int32_t N = 256; N <= 131072; N *= 2) {
    for (const int32_t method : {5, 7, 8, 10}) {
      SCOPED_TRACE(testing::Message() << "N " << N << " method " << method);
      OfflineWolaState w;
      BuildOfflineWolaWindows(&w, method, N, true);
      const OfflineWolaGeometry g = OfflineWolaSizes(method, N);
      const int32_t h = static_cast<int32_t>(w.analysis.size() / 2), hs = w.hs, H = g.H;
      ASSERT_EQ(h, (g.W - 1) / 2);
      ASSERT_EQ(static_cast<int32_t>(w.synthesis.size()), 2 * hs + 1);
      float peak = 0.0f;
      for (float v : w.synthesis) peak = std::max(peak, std::fabs(v));
      EXPECT_LE(peak, 1.01f / w.analysis[h]);
      double worstAlias = 0.0, lowestGain = 1e30;
      const int32_t folds = (hs + h) / N + 1;
      for (int32_t c = 0; c < H; ++c) {
        double gain = 0.0, alias = 0.0;
        for (int32_t r = -folds; r <= folds; ++r) {
          double sum = 0.0;
          for (int32_t u = -hs + (c + hs) % H; u <= hs; u += H) {
            const int64_t k = u + static_cast<int64_t>(r) * N;
            if (k >= -h && k <= h) sum += static_cast<double>(w.synthesis[u + hs]) * w.analysis[k + h];
          }
          if (r == 0) gain = sum;
          else alias = std::max(alias, std::fabs(sum));
        }
        lowestGain = std::min(lowestGain, gain);
        worstAlias = std::max(worstAlias, alias / gain);
      }
      EXPECT_GT(lowestGain, 0.25);
      EXPECT_LT(worstAlias, 1e-5);
    }
  }
}

TEST_F(OfflineWolaTest, TheRangesLastSampleIsWritten) {
  PrepareAt(512);
  for (FilterCurveSet& set : OfflineFilterCurves().sets) std::fill(set.Gain.begin(), set.Gain.end(), 0.0f);
  SampleInfo* s = NewSample(8000, 16);
  ASSERT_NE(s, nullptr);
  Put(s, std::vector<int16_t>(8000, 3000));
  OfflineFilterSettings().Filter_Precision = 3;
  ASSERT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, s, nullptr, 2000, 3000, 0, 8000, 1, 0, 0), 1);
  const std::vector<int16_t> out = Get<int16_t>(s);
  EXPECT_EQ(out[1999], 3000);
  EXPECT_EQ(out[2000], 0);
  EXPECT_EQ(out[4999], 0);
  EXPECT_EQ(out[5000], 3000);
}

TEST_F(OfflineWolaTest, FloatSamplesComeBackInTheirOwnScale) {
  const int32_t frames = 20000;
  const std::vector<double> wave = Wave(frames, 3);
  std::vector<float> values(frames);
  for (int32_t t = 0; t < frames; ++t) values[t] = static_cast<float>(wave[t] / 32768.0);
  // A window that fits the transform and one four times as long.
  for (const int32_t method : {3, 7}) {
    SCOPED_TRACE(method);
    OfflineFilterCurves() = FilterCurveStore{};
    PrepareAt(1024);
    OfflineFilterSettings().Filter_Precision = method;
    SampleInfo* s = NewSample(frames, 32);
    ASSERT_NE(s, nullptr);
    Put(s, values);
    ASSERT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, s, nullptr, 0, frames, 0, frames, 1, 0, 0), 1);
    const std::vector<float> out = Get<float>(s);
    double worst = 0.0;
    for (int32_t t = 0; t < frames; ++t) worst = std::max(worst, static_cast<double>(std::fabs(out[t] - values[t])));
    EXPECT_LT(worst, 1.0 / 32768.0);
  }
}

TEST_F(OfflineWolaTest, ADrawnCurveFiltersAStereoRange) {
  // Gain 0 above 2 kHz: the 5.1 kHz tone goes, the 440 Hz one stays, in
  // both channels of an interleaved sample.
  const int32_t N = 2048, frames = 48000;
  PrepareAt(N);
  FilterCurveSet& one = OfflineFilterCurves().sets[0];
  const int32_t cut = 2000 * N / 48000;
  for (int32_t i = cut; i < N / 2; ++i) one.Gain[i] = 0.0f;
  OfflineFilterSettings().Filter_Precision = 3;
  const std::vector<double> wave = Wave(frames, 4);
  std::vector<int16_t> pcm(2 * frames);
  for (int32_t t = 0; t < frames; ++t) pcm[2 * t] = pcm[2 * t + 1] = static_cast<int16_t>(std::lrint(wave[t]));
  SampleInfo* s = NewSample(frames, 16, true);
  ASSERT_NE(s, nullptr);
  Put(s, pcm);
  ASSERT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, s, nullptr, 0, frames, 0, frames, 2, 0, 0), 1);
  const std::vector<int16_t> out = Get<int16_t>(s);
  for (int32_t c = 0; c < 2; ++c) {
    std::vector<double> ch(frames);
    for (int32_t t = 0; t < frames; ++t) ch[t] = out[2 * t + c];
    EXPECT_NEAR(ToneLevel(ch, 10000, 24000, 440.0), 6000.0, 60.0) << c;
    EXPECT_LT(ToneLevel(ch, 10000, 24000, 5100.0), 30.0) << c;
  }
}

TEST_F(OfflineWolaTest, ThePeakMorphStaysFiniteOnCurvesWithEmptyBins) {
  const int32_t N = 512, frames = 12000;
  PrepareAt(N);
  SpectralFilterSettings& st = OfflineFilterSettings();
  st.Mode = 2;
  st.Morph_Mode = 4;
  st.Filter_Precision = 3;
  for (int32_t edit : {2, 3}) {
    st.Edit_Mode = static_cast<int16_t>(edit);
    for (int32_t set = 1; set < 3; ++set) {
      FilterCurveSet& c = OfflineFilterCurves().sets[set];
      for (int32_t i = 0; i < N / 2; ++i) {
        c.Base[i] = (i % 3 == 0) ? 0.0f : 10.0f;
        c.Result[i] = 5.0f;
        c.Gain[i] = (i == 40 * set) ? 4.0f : 1.0f;
      }
    }
    SampleInfo* s = NewSample(frames, 16);
    ASSERT_NE(s, nullptr);
    Put(s, Pcm(Wave(frames, 5)));
    ASSERT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, s, nullptr, 0, frames, 0, frames, 1, 0, 0), 1);
    const std::vector<int16_t> out = Get<int16_t>(s);
    int64_t energy = 0;
    for (int16_t v : out) energy += std::abs(v);
    EXPECT_GT(energy, 0) << edit;
    // The markers: each set's peak and its -3 dB neighbours.
    if (edit == 2) {
      EXPECT_EQ(OfflineFilterCurves().sets[1].Base[40], 4.0f);
      EXPECT_EQ(OfflineFilterCurves().sets[1].Base[41], 1.0f);
      EXPECT_EQ(OfflineFilterCurves().sets[2].Base[80], 4.0f);
      EXPECT_EQ(OfflineFilterCurves().sets[2].Base[5], 0.0f);
    }
  }
}

TEST_F(OfflineWolaTest, TheLinearMorphRunsFromTheStartToTheEndCurve) {
  const int32_t N = 512;
  PrepareAt(N);
  SpectralFilterSettings& st = OfflineFilterSettings();
  st.Mode = 2;
  st.Morph_Mode = 1;
  std::fill(OfflineFilterCurves().sets[1].Gain.begin(), OfflineFilterCurves().sets[1].Gain.end(), 1.0f);
  std::fill(OfflineFilterCurves().sets[2].Gain.begin(), OfflineFilterCurves().sets[2].Gain.end(), 0.0f);
  std::vector<float> frame(N + 2);
  auto run = [&](float t) {
    for (int32_t i = 0; i < N; ++i) frame[i] = 1000.0f * std::sin(0.2f * i);
    OfflineFilterRunState().FrameIndex = t;
    OfflineFilterRunState().FrameCount = 10.0f;
    MorphFrameLinear(frame.data(), N);
    float peak = 0.0f;
    for (int32_t i = 0; i < N; ++i) peak = std::max(peak, std::fabs(frame[i]));
    return peak;
  };
  EXPECT_NEAR(run(0.0f), 1000.0f, 5.0f);
  EXPECT_NEAR(run(5.0f), 500.0f, 5.0f);
  EXPECT_NEAR(run(10.0f), 0.0f, 2.0f);  // the Nyquist bin stays
}

TEST_F(OfflineWolaTest, TheMediaServiceFiltersTheMarkedRange) {
  PrepareAt(1024);
  for (int32_t i = 0; i < 512; ++i) OfflineFilterCurves().sets[0].Gain[i] = 0.5f;
  OfflineFilterSettings().Filter_Precision = 3;
  SampleInfo* s = NewSample(10000, 16);
  ASSERT_NE(s, nullptr);
  Put(s, std::vector<int16_t>(10000, 2000));
  ProjektInfo* media = media_.back();
  media->pi_RangeInfo.ri_Left = 3000;
  media->pi_RangeInfo.ri_Right = 6000;
  // Through the offline process service the filter commands run.
  const OfflineProcessServices saved = GetOfflineProcessServices();
  InstallOfflineSpectralFilterServices();
  ASSERT_NE(GetOfflineProcessServices().applySpectralFilter, nullptr);
  const bool ran = GetOfflineProcessServices().applySpectralFilter(media);
  SetOfflineProcessServices(saved);
  ASSERT_TRUE(ran);
  const std::vector<int16_t> out = Get<int16_t>(s);
  EXPECT_EQ(out[2999], 2000);
  EXPECT_NEAR(out[4500], 1000, 2);
  EXPECT_EQ(out[6000], 2000);
  EXPECT_NE(media->pi_StateFlags & PS_MODIFIED, 0u);
}

}  // namespace
}  // namespace offlinetest

namespace offlinetest {
namespace {

// The amplitude a cosine at `bin` keeps through one morph frame at step
// t = T of FrameCount 4.
float MorphedAmplitude(void (*morph)(float*, int32_t), int32_t N, int32_t bin) {
  std::vector<float> frame(N + 2, 0.0f);
  for (int32_t i = 0; i < N; ++i) frame[i] = 1000.0f * std::cos(2.0f * static_cast<float>(M_PI) * bin * i / N);
  OfflineFilterRunState().FrameIndex = 4.0f;
  OfflineFilterRunState().FrameCount = 4.0f;
  morph(frame.data(), N);
  float peak = 0.0f;
  for (int32_t i = 0; i < N; ++i) peak = std::max(peak, std::fabs(frame[i]));
  return peak;
}

TEST_F(OfflineWolaTest, TheShiftedMorphsFollowTheCurvesPeaks) {
  const int32_t N = 256;
  PrepareAt(N);
  // Start curve: i / 100 up to its peak at bin 40; end curve: 2 + i / 100
  // up to its peak at bin 20. The shift at t = T is 40 - 20 = 20 bins.
  for (int32_t i = 0; i < N / 2; ++i) {
    OfflineFilterCurves().sets[1].Gain[i] = i <= 40 ? i / 100.0f : 0.1f;
    OfflineFilterCurves().sets[2].Gain[i] = i <= 20 ? 2.0f + i / 100.0f : 0.5f;
  }
  // The shift alone: bin 10 takes the start curve's bin 30.
  EXPECT_NEAR(MorphedAmplitude(MorphFrameShift, N, 10), 1000.0f * 0.30f, 0.5f);
  // Shifted towards the end curve: at t = T bin 10 takes the end curve's
  // bin 30 ...
  EXPECT_NEAR(MorphedAmplitude(MorphFrameShifted, N, 10), 1000.0f * 0.5f, 0.5f);
  // ... and a bin shifted past the top runs towards 1.
  EXPECT_NEAR(MorphedAmplitude(MorphFrameShifted, N, 120), 1000.0f, 0.5f);
  // A shifted index past the top keeps the start curve's own factor.
  EXPECT_NEAR(MorphedAmplitude(MorphFrameShift, N, 120), 1000.0f * 0.1f, 0.5f);
}

}  // namespace
}  // namespace offlinetest
