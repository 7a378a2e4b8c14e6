// The engine's noise sample analysis: the stretch it analyses, the channel
// passes that fill the prints, the keys that spare an unchanged pass, and
// the classic view's helpers its preparation calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "audio/MovieFixture.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/MemoryTrack.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// Runs a CFFTMBFX engine over synthetic Gaussian noise held in memory and checks the prints it
// leaves in spectral buffers 11, 12 and 13 and in the denoise state. The fixture tests build
// samples with Sample, analyse them with Analyse and read the result through Buffer, all on the
// one engine made in SetUp. That engine remembers the keys of its last pass, so the order of the
// analyses within a test matters: a later one may leave an earlier print standing. The closing
// tests make their own engine and check the classic view's layout and pens.
constexpr int32_t kN = 2048;
constexpr int32_t kHalf = kN / 2;

// Gaussian noise of the given deviation, one value per sample.
std::vector<int16_t> Noise(int32_t count, double deviation, uint32_t seed) {
  // A fixed seed gives the same values on each run, so prints can be compared bin by bin.
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, deviation);
  std::vector<int16_t> v(static_cast<size_t>(count));
  // The clamp comes before the narrowing, so an extreme draw sticks at the 16-bit limit instead of
  // wrapping to the other sign. The L suffixes match the long that lrint returns, as std::clamp
  // wants one type.
  for (int16_t& x : v) x = static_cast<int16_t>(std::clamp(std::lrint(noise(random)), -32768L, 32767L));
  return v;
}

// The range is half open and must not be empty, since the sum is divided by its length. Callers
// leave out ten bins at either end of the print.
double Mean(const float* values, int32_t from, int32_t to) {
  double sum = 0.0;
  for (int32_t k = from; k < to; ++k) sum += values[k];
  return sum / (to - from);
}

class NoiseSampleAnalysis : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    engine_ = new CFFTMBFX(kEngineCompound, 1, 1, kN);
    engine_->m_pFrameSetup->frameLength = kN;
    // The view records have to exist before the classic settings below are written into them.
    engine_->AllocateSpectrumViewRecords();
    engine_->ViewRecords()->classic.Resolution = kN;
    // Resolution and precision are the keys a channel pass compares with its last run; the test of
    // unchanged keys reads this 3 back.
    engine_->ViewRecords()->classic.Filter_Precision = 3;
  }
  void TearDown() override {
    // The engine goes before the sample projects it was given, and the base fixture is taken down
    // last.
    delete engine_;
    for (ProjektInfo* p : owned_) DeleteProjekt(p);
    MovieTest::TearDown();
  }
  // A memory noise sample holding `values` (interleaved when stereo).
  ProjektInfo* Sample(const std::vector<int16_t>& values, int32_t rate, bool stereo) {
    // Interleaved stereo holds two values per frame: 96 000 values make 48 000 frames.
    const int32_t frames = static_cast<int32_t>(values.size()) / (stereo ? 2 : 1);
    SampleInfo* track = dsptest::NewMemorySample(frames, 16, rate, stereo, &owned_);
    if (!track) return nullptr;
    dsptest::PutTrackValues(track, values);
    // NewMemorySample appends the new project to owned_, so the last entry belongs to this track.
    // The caller only borrows it; TearDown deletes it.
    return owned_.back();
  }
  // The one sample serves as both project arguments. The type follows from the seconds: exactly
  // 2.0 gives type 0, anything else type 3, so 0.0 and 20.0 both ask for type 3. Bounds of -1 name
  // no stretch.
  void Analyse(ProjektInfo* sample, float seconds, int32_t start = -1, int32_t end = -1) {
    engine_->ViewRecords()->scale.SampleRate = sample->pi_Periods;
    engine_->AnalyseNoiseSample(sample, sample, seconds, seconds == 2.0f ? 0 : 3, start, end);
  }
  // The memory stays with the engine and the next analysis may overwrite it, so tests copy a print
  // they want to compare later.
  float* Buffer(int32_t id) { return engine_->m_pParams->GetSpectralBuffer(id, kHalf); }
  CFFTMBFX* engine_ = nullptr;
  std::vector<ProjektInfo*> owned_;
};

}  // namespace

TEST_F(NoiseSampleAnalysis, ATypeZeroAnalysisCoversTwiceTheRateTimesTwoSecondsAndATypeThreeAllOfIt) {
  // 441 000 samples at 44.1 kHz: quiet noise in the first 176 400, loud
  // noise after them.
  std::vector<int16_t> values = Noise(176400, 100.0, 1);
  const std::vector<int16_t> loud = Noise(441000 - 176400, 3000.0, 2);
  values.insert(values.end(), loud.begin(), loud.end());
  ProjektInfo* sample = Sample(values, 44100, false);
  ASSERT_NE(sample, nullptr);
  // The reference holds just the stretch type 0 should take from the long sample: 2 x 44 100 x 2 s
  // = 176 400 samples.
  ProjektInfo* quiet = Sample(std::vector<int16_t>(values.begin(), values.begin() + 176400), 44100, false);
  ASSERT_NE(quiet, nullptr);
  Analyse(quiet, 0.0f);
  const std::vector<float> expected(Buffer(13), Buffer(13) + kHalf);
  Analyse(sample, 2.0f);
  for (int32_t k = 0; k < kHalf; ++k) ASSERT_FLOAT_EQ(Buffer(13)[k], expected[static_cast<size_t>(k)]) << k;
  for (int32_t k = 0; k < kHalf; ++k) ASSERT_FLOAT_EQ(Buffer(11)[k], expected[static_cast<size_t>(k)]) << k;
  // Type 3: 2 x 44 100 x 20 s is more than the sample, so the loud part
  // counts (a sixth of the quiet level's 30 times is far above it).
  Analyse(sample, 20.0f);
  EXPECT_GT(Mean(Buffer(13), 10, kHalf - 10), 10.0 * Mean(expected.data(), 10, kHalf - 10));
  // A range inside the signal is analysed alone; one reaching past its end
  // counts as the whole signal.
  Analyse(sample, 0.0f, 300000, 400000);
  // The range lies wholly behind sample 176 400, so only noise of 30 times the quiet deviation is
  // heard; the bound of 20 leaves room for chance.
  EXPECT_GT(Mean(Buffer(13), 10, kHalf - 10), 20.0 * Mean(expected.data(), 10, kHalf - 10));
  // The end is one past the 441 000 samples, so the range is dropped and type 0 takes the quiet
  // opening again. Had the range been kept, the loud noise would show in bin 100.
  Analyse(sample, 2.0f, 300000, 441001);
  EXPECT_FLOAT_EQ(Buffer(13)[100], expected[100]);
}

TEST_F(NoiseSampleAnalysis, MonoFillsTheAverageAndBothChannelsStereoEachChannelAndTheirAverage) {
  const int32_t frames = 48000;
  const std::vector<int16_t> left = Noise(frames, 200.0, 3), right = Noise(frames, 2000.0, 4);
  std::vector<int16_t> stereo;
  for (int32_t i = 0; i < frames; ++i) {
    stereo.push_back(left[static_cast<size_t>(i)]);
    stereo.push_back(right[static_cast<size_t>(i)]);
  }
  ProjektInfo* mono = Sample(left, 48000, false);
  ProjektInfo* both = Sample(stereo, 48000, true);
  ASSERT_TRUE(mono && both);
  // The left channel is analysed alone first; its print is the reference for the left side of the
  // stereo sample below.
  Analyse(mono, 2.0f);
  const std::vector<float> leftPrint(Buffer(11), Buffer(11) + kHalf);
  for (int32_t k = 0; k < kHalf; ++k) {
    ASSERT_EQ(Buffer(12)[k], leftPrint[static_cast<size_t>(k)]);
    ASSERT_EQ(engine_->m_pDenoiseState->print[k], leftPrint[static_cast<size_t>(k)]);
  }
  Analyse(both, 2.0f);
  for (int32_t k = 0; k < kHalf; ++k) ASSERT_FLOAT_EQ(Buffer(11)[k], leftPrint[static_cast<size_t>(k)]) << k;
  // The right channel is ten times as loud, and the average between them.
  const double l = Mean(Buffer(11), 10, kHalf - 10), r = Mean(Buffer(12), 10, kHalf - 10);
  // The deviations are 2000 and 200. The channels come from different seeds, so the ratio is near
  // 10 but not exact.
  EXPECT_NEAR(r / l, 10.0, 0.5);
  // The average is taken bin by bin from the two finished prints, not from a mix of the channels'
  // audio.
  for (int32_t k = 0; k < kHalf; ++k) {
    ASSERT_FLOAT_EQ(engine_->m_pDenoiseState->print[k], (Buffer(11)[k] + Buffer(12)[k]) * 0.5f);
    ASSERT_FLOAT_EQ(Buffer(13)[k], (Buffer(11)[k] + Buffer(12)[k]) * 0.5f);
  }
  EXPECT_EQ(engine_->m_noiseAnalysis.FirstChannelPass, 0);
  EXPECT_EQ(engine_->m_noiseAnalysis.AnalysisRunning, 0);
}

TEST_F(NoiseSampleAnalysis, APassWithUnchangedKeysDoesNotComputeAgainUntilAKeyChanges) {
  ProjektInfo* a = Sample(Noise(48000, 200.0, 5), 48000, false);
  ProjektInfo* b = Sample(Noise(48000, 2000.0, 6), 48000, false);
  ASSERT_TRUE(a && b);
  // While the engine's own forcing lasts, a pass computes whatever its keys are, and a spared pass
  // could not be observed.
  engine_->AllocateBuffers();  // the engine's own forcing ends with its set-up
  ASSERT_EQ(engine_->m_noiseAnalysis.ForcedAnalysis, 0);
  Analyse(a, 2.0f);
  DenoiseState& st = *engine_->m_pDenoiseState;
  EXPECT_EQ(st.LastPassResolution, kN);
  EXPECT_EQ(st.LastPassPrecision[0], 3);
  EXPECT_EQ(st.LastPassPrecision[1], 3);
  const float first = Buffer(11)[100];
  // The same keys: the channel print stays the first sample's.
  Analyse(b, 2.0f);
  EXPECT_EQ(st.NeedsAnalysis, 0);
  // Exact equality is meant: a spared pass does not write the buffer at all.
  EXPECT_EQ(Buffer(11)[100], first);
  // Another precision, or a forced pass, computes the second sample's print.
  engine_->ViewRecords()->classic.Filter_Precision = 2;
  Analyse(b, 2.0f);
  EXPECT_EQ(st.NeedsAnalysis, 1);
  // The second sample is ten times as loud; a factor of 3 allows for the scatter of a single bin.
  EXPECT_GT(Buffer(11)[100], 3.0f * first);
  // Precision 2 is now the remembered key, so the quiet sample is passed over and the loud print
  // stays. The sample itself is not part of the keys, which is why a change of sample needs
  // forcing.
  Analyse(a, 2.0f);
  EXPECT_GT(Buffer(11)[100], 3.0f * first);  // unchanged keys again
  engine_->m_noiseAnalysis.ForcedAnalysis2 = 1;
  Analyse(a, 2.0f);
  // The first value was taken at precision 3 and this one at 2, yet they agree: here the precision
  // decides whether to compute, not what comes out.
  EXPECT_FLOAT_EQ(Buffer(11)[100], first);
}

TEST_F(NoiseSampleAnalysis, TheOriginalsRangeIsWhatThePassesTake) {
  std::vector<int16_t> values = Noise(24000, 100.0, 7);
  const std::vector<int16_t> loud = Noise(24000, 3000.0, 8);
  values.insert(values.end(), loud.begin(), loud.end());
  ProjektInfo* sample = Sample(values, 48000, false);
  ASSERT_NE(sample, nullptr);
  engine_->m_noiseAnalysis.AnalyseRangeFlag = 1;
  sample->pi_RangeInfo.ri_Left = 24000;
  sample->pi_RangeInfo.ri_Right = 48000;
  // Two stretches compete: the project's own range covers the loud half, the arguments the quiet
  // one.
  Analyse(sample, 2.0f, 0, 24000);
  // The channel prints hear the loud range; the analysis the quiet stretch.
  EXPECT_GT(Mean(Buffer(11), 10, kHalf - 10), 20.0 * Mean(Buffer(13), 10, kHalf - 10));
  // Without the flag, the stretch asked for.
  engine_->m_noiseAnalysis.AnalyseRangeFlag = 0;
  // Resolution and precision are as before, so without forcing the channel prints could remain
  // those of the loud range.
  engine_->m_noiseAnalysis.ForcedAnalysis2 = 1;
  Analyse(sample, 2.0f, 0, 24000);
  EXPECT_FLOAT_EQ(Buffer(11)[100], Buffer(13)[100]);
}

TEST_F(NoiseSampleAnalysis, NothingHappensWithoutBothProjectsOrWithoutAudio) {
  ProjektInfo* a = Sample(Noise(48000, 200.0, 9), 48000, false);
  ASSERT_NE(a, nullptr);
  // The 7 is a marker: a refused call must leave it in place.
  std::fill_n(Buffer(11), kHalf, 7.0f);
  engine_->AnalyseNoiseSample(nullptr, a, 2.0f, 0, -1, -1);
  engine_->AnalyseNoiseSample(a, nullptr, 2.0f, 0, -1, -1);
  EXPECT_EQ(Buffer(11)[5], 7.0f);
  // Shorter than one frame: the pass fails and says so by its running flag.
  ProjektInfo* shortOne = Sample(Noise(1000, 200.0, 10), 48000, false);
  ASSERT_NE(shortOne, nullptr);
  Analyse(shortOne, 2.0f);
  EXPECT_EQ(engine_->m_noiseAnalysis.AnalysisRunning, 1);
}

TEST_F(NoiseSampleAnalysis, TheArrayHelpersWorkOnHalfTheFrame) {
  float* k1 = Buffer(11);
  float* k2 = Buffer(12);
  // With k and 3k in the channels the average is 2k, so bin 10 gives (10 + 30) / 2 = 20.
  for (int32_t k = 0; k < kHalf; ++k) k1[k] = static_cast<float>(k), k2[k] = 3.0f * k;
  engine_->AverageChannelNoisePrints();
  EXPECT_EQ(engine_->m_pDenoiseState->print[10], 20.0f);
  engine_->m_pDenoiseState->print[10] = 5.0f;
  engine_->CopyNoisePrintToChannels();
  EXPECT_EQ(k1[10], 5.0f);
  EXPECT_EQ(k2[10], 5.0f);
  // Four extra values of 9 lie behind the half spectrum, so clearing too far would show in the
  // count of zeros and at index 1024.
  std::vector<float> buffer(kHalf + 4, 9.0f);
  engine_->ClearHalfSpectrum(buffer.data());
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0.0f), kHalf);
  EXPECT_EQ(buffer[kHalf], 9.0f);
  engine_->ClearHalfSpectrum(nullptr);
}

TEST(ClassicViewLayout, TheResetGivesItsRectanglesOrThoseOfControl578AndItsColours) {
  CFFTMBFX engine(kEngineCompound, 1, 1, kN);
  engine.AllocateSpectrumViewRecords();
  SpectrumViewLayout& l = engine.ViewRecords()->classicLayout;
  // Values the reset would not produce go in first, so that each one found changed was written by
  // it.
  l.main = ViewRect16{5, 6, 300, 200};
  l.GridColour = 1;
  engine.m_noiseAnalysis.BlockCounter = 9;
  engine.ResetClassicViewLayout(nullptr);
  for (const ViewRect16& r : {l.main, l.filterPane}) {
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 10);
  }
  // These are Win32 colour values with red in the lowest byte: 0x00008000 is a medium green,
  // 0x000000FF full red.
  EXPECT_EQ(l.GridColour, 0x00008000u);
  EXPECT_EQ(l.TargetColour1, 0x02FFFF00u);
  EXPECT_EQ(l.GainColour1, 0x000000FFu);
  EXPECT_EQ(l.KhzDivisions, 5);
  EXPECT_EQ(l.GainDivisions, 8);
  EXPECT_EQ(engine.m_noiseAnalysis.BlockCounter, 0);
  HWND window = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // For a child window the menu argument carries the control's id. Position and size become edges:
  // 12 + 220 = 232 and 20 + 140 = 160.
  HWND view = CreateWindowEx(0, "STATIC", "", WS_CHILD, 12, 20, 220, 140, window,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(578)), nullptr, nullptr);
  ASSERT_NE(view, nullptr);
  engine.ResetClassicViewLayout(window);
  EXPECT_EQ(l.main.left, 12);
  EXPECT_EQ(l.main.top, 20);
  EXPECT_EQ(l.main.right, 232);
  EXPECT_EQ(l.main.bottom, 160);
  EXPECT_EQ(l.filterPane.right, 232);
  // Destroying the parent destroys the child control too.
  DestroyWindow(window);
}

TEST(ClassicViewLayout, DeletedViewPensAreAllMadeAgainAndTheSpareSlotsStayEmpty) {
  CFFTMBFX engine(kEngineCompound, 1, 1, kN);
  engine.AllocateSpectrumViewRecords();
  engine.ResetClassicViewLayout(nullptr);
  const SpectrumViewLayout& l = engine.ViewRecords()->classicLayout;
  ViewPenSet set;
  // A stock object belongs to the system, so the pen set may carry this font but must not delete
  // it.
  void* font = reinterpret_cast<void*>(GetStockObject(DEFAULT_GUI_FONT));
  set.handle[kViewFont] = font;
  // Counts the filled slots below the font's, so the font never enters the number.
  auto made = [&] {
    int32_t count = 0;
    for (int32_t slot = 0; slot < kViewFont; ++slot) count += set.handle[slot] != nullptr;
    return count;
  };
  engine.CreateViewPens(&set, l);
  EXPECT_EQ(made(), 15);
  for (int32_t spare : {kSparePen1, kSparePen2, kSparePen3, kSparePen4, kSparePen5}) EXPECT_EQ(set.handle[spare], nullptr);
  void* grid = set.handle[kGridPen];
  engine.CreateViewPens(&set, l);  // what is there is kept
  EXPECT_EQ(set.handle[kGridPen], grid);
  LOGPEN pen{};
  // Reads the pen back from GDI to show that its colour came from the layout's GridColour.
  ASSERT_NE(GetObject(grid, sizeof(pen), &pen), 0);
  EXPECT_EQ(pen.lopnColor, 0x00008000u);
  engine.DeleteViewPens(&set);
  // The slots must be emptied as well as the pens deleted, because creation skips a slot that
  // still holds a handle.
  EXPECT_EQ(made(), 0);
  EXPECT_EQ(set.handle[kViewFont], font);
  engine.CreateViewPens(&set, l);
  EXPECT_EQ(made(), 15);
  engine.DeleteViewPens(&set);
  // Both calls accept a null set.
  engine.CreateViewPens(nullptr, l);
  engine.DeleteViewPens(nullptr);
}
