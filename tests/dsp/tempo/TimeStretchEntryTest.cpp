// The engine's entry as the tempo/pitch effect calls it, block by block.
#include "dsp/tempo/TimeStretchEntry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "audio/midi/StudioBuffer.h"
#include "dsp/tempo/EngineState.h"
#include "dsp/tempo/StretchTestWaves.h"

namespace tempotest {
namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kBlock = 1024;

// The effect chain before the engine: a 440 Hz tone, as float frames.
struct ToneChain {
  double hz = 440.0;
  int32_t pulledEnd = 0;
  int32_t firstPull = -1;  // frames of the first pull
  static int32_t Fill(void* context, void* destination, int32_t bytes, int32_t position) {
    auto* self = static_cast<ToneChain*>(context);
    auto* out = static_cast<float*>(destination);
    const int32_t frames = bytes / 8;
    for (int32_t f = 0; f < frames; ++f)
      out[2 * f] = out[2 * f + 1] = static_cast<float>(0.4 * std::sin(2 * M_PI * self->hz * (position + f) / kRate));
    if (self->firstPull < 0) self->firstPull = frames;
    self->pulledEnd = std::max(self->pulledEnd, position + frames);
    return 1;
  }
};

struct Effect {
  double parameter6 = 0.0;
  double quality = 0.0;  // parameter 15
  double smooth = 0.0;   // parameter 16
  static int32_t Rate(void*) { return kRate; }
  static double Parameter(void* context, int32_t id, double fallback) {
    auto* self = static_cast<Effect*>(context);
    return id == 6 ? self->parameter6 : id == 15 ? self->quality : id == 16 ? self->smooth : fallback;
  }
};

class StretchEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_.scs_Fill = &ToneChain::Fill;
    source_.scs_Context = &chain_;
    access_.tea_Context = &effect_;
    access_.tea_SampleRate = &Effect::Rate;
    access_.tea_Parameter = &Effect::Parameter;
  }
  void TearDown() override {
    for (TSPSEngineParams* p : made_) DestroyTSPSEngine(p);
  }
  TSPSEngineParams* Params(uint32_t flags, float tempo, float pitch) {
    params_.emplace_back(std::make_unique<TSPSEngineParams>());
    TSPSEngineParams* p = params_.back().get();
    p->tep_Chain = &source_;
    p->tep_AlgorithmFlags = flags;
    p->tep_TempoFactor = tempo;
    p->tep_Pitch = pitch;
    p->tep_Float = 1;
    made_.push_back(p);
    return p;
  }
  // `blocks` blocks through the entry; the left channel of what came back.
  std::vector<float> Run(TSPSEngineParams* p, int32_t blocks) {
    std::vector<float> left, block(2 * kBlock);
    for (int32_t b = 0; b < blocks; ++b) {
      p->tep_Buffer = block.data();
      p->tep_ByteLength = static_cast<int32_t>(block.size() * sizeof(float));
      EXPECT_EQ(RunTimeStretchEngine(p, &access_), 2 * kBlock);
      for (int32_t f = 0; f < kBlock; ++f) left.push_back(block[2 * f]);
    }
    return left;
  }
  ToneChain chain_;
  StretchChainSource source_;
  Effect effect_;
  TSPSEffectAccess access_;
  std::vector<std::unique_ptr<TSPSEngineParams>> params_;
  std::vector<TSPSEngineParams*> made_;
};

double Power(const std::vector<float>& x, int32_t from, int32_t n, double hz) {
  double re = 0, im = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double w = (0.5 - 0.5 * std::cos(2 * M_PI * i / n)) * x[from + i];
    re += w * std::cos(2 * M_PI * hz * i / kRate);
    im += w * std::sin(2 * M_PI * hz * i / kRate);
  }
  return re * re + im * im;
}

// The strongest frequency of [low, high]: a 1 Hz scan, then 0.02 Hz around its best.
double PeakHz(const std::vector<float>& x, int32_t from, int32_t n, double low, double high) {
  double best = -1, bestHz = low;
  for (double hz = low; hz <= high; hz += 1.0)
    if (const double p = Power(x, from, n, hz); p > best) best = p, bestHz = hz;
  const double centre = bestHz;
  for (double hz = centre - 1.0; hz <= centre + 1.0; hz += 0.02)
    if (const double p = Power(x, from, n, hz); p > best) best = p, bestHz = hz;
  return bestHz;
}

TEST(StretchEntryArithmeticTest, TempoPitchAndRatioAreSanitised) {
  EXPECT_EQ(SanitiseTempoFactor(0.0f), 1.0f);
  EXPECT_EQ(SanitiseTempoFactor(0.05f), 0.1f);
  EXPECT_EQ(SanitiseTempoFactor(12.0f), 10.0f);
  EXPECT_EQ(SanitiseTempoFactor(1.5f), 1.5f);
  EXPECT_EQ(SanitisePitch(30.0f), 24.0f);
  EXPECT_EQ(SanitisePitch(-30.0f), -24.0f);
  EXPECT_EQ(EngineRatioOf(1.0f, 0.0f), 1.0f);
  EXPECT_EQ(EngineRatioOf(1.0f, 1.0f), 1.00001f);
  EXPECT_EQ(EngineRatioOf(0.999995f, 0.0f), 1.00001f);
  EXPECT_EQ(EngineRatioOf(1.0000005f, 0.0f), 0.999999f);
  EXPECT_EQ(EngineRatioOf(-2.0f, 0.0f), 0.5f);
}

TEST(StretchEntryArithmeticTest, RingCapacityAndAlgorithmFlags) {
  EXPECT_EQ(RingCapacityFor(TSPS_ALGO_SPLICE, false), 70000);
  EXPECT_EQ(RingCapacityFor(TSPS_ALGO_SPLICE, true), 28000);
  EXPECT_EQ(RingCapacityFor(TSPS_ALGO_SEGMENT_COPY, true), 30000);
  EXPECT_EQ(RingCapacityFor(TSPS_ALGO_VOCODER, false), 30000);
  EXPECT_EQ(RingCapacityFor(0, false), 90000);
  const uint32_t flags[] = {0x2, 0x8, 0x4, 0x20, 0x10, 0x200, 0, 0x80, 0x800};
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(AlgorithmFlagOfParameter(i), flags[i]) << i;
  EXPECT_EQ(AlgorithmFlagOfParameter(9), 0u);
}

TEST_F(StretchEntryTest, TempoRangesRecreateTheEngineWithTheirMultipliers) {
  TSPSEngineParams* p = Params(TSPS_ALGO_SPLICE, 1.0f, 0.0f);
  Run(p, 1);
  EXPECT_EQ(p->tep_Creations, 1);
  EXPECT_EQ(p->tep_BlockMultiplier, 1);
  const struct {
    float tempo;
    int32_t multiplier;
  } moves[] = {{5.0f, 5}, {3.0f, 5}, {1.0f, 2}};
  int32_t creations = 1;
  for (const auto& m : moves) {
    p->tep_TempoFactor = m.tempo;
    Run(p, 1);
    EXPECT_EQ(p->tep_Creations, ++creations) << m.tempo;
    EXPECT_EQ(p->tep_BlockMultiplier, m.multiplier) << m.tempo;
  }
  // A pitch beyond an octave doubles the multiplier.
  p->tep_Pitch = 13.0f;
  Run(p, 1);
  EXPECT_EQ(p->tep_PitchClass, 2);
  EXPECT_EQ(p->tep_BlockMultiplier, 4);
  EXPECT_EQ(p->tep_Creations, ++creations);
  // The same settings again: nothing is made anew.
  Run(p, 1);
  EXPECT_EQ(p->tep_Creations, creations);
}

// The engine is made for the studio buffer times its multiplier: blocks of
// any size up to that are stretched and pitched without its working
// buffers being made again, and a wide tempo's engine has room for five.
TEST_F(StretchEntryTest, BuffersAreMadeOnceForTheBlockCapacity) {
  TSPSEngineParams* p = Params(TSPS_ALGO_SPLICE, 1.0f, 5.0f);
  const int32_t capacity = GetStudioBufferSize() / 2;
  ASSERT_GE(capacity, 256);
  std::vector<float> block(2 * static_cast<size_t>(capacity));
  auto run = [&](int32_t frames) {
    p->tep_Buffer = block.data();
    p->tep_ByteLength = frames * 2 * static_cast<int32_t>(sizeof(float));
    EXPECT_EQ(RunTimeStretchEngine(p, &access_), 2 * frames);
  };
  run(64);
  const TSPSEngineState* s = p->tep_State;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->es_BlockCapacity, capacity);
  const float* grains = s->es_GrainOutput.data();
  const float* work = s->es_ResamplerBuffers.rb_WorkFloat.data();
  const float* ring = s->es_OutputRing.ror_Float.data();
  for (int32_t frames : {256, capacity / 2, capacity, 100, capacity}) {
    run(frames);
    EXPECT_EQ(s->es_GrainOutput.data(), grains) << frames;
    EXPECT_EQ(s->es_ResamplerBuffers.rb_WorkFloat.data(), work) << frames;
    EXPECT_EQ(s->es_OutputRing.ror_Float.data(), ring) << frames;
  }
  for (float x : block) ASSERT_TRUE(std::isfinite(x));
  p->tep_TempoFactor = 5.0f;
  run(capacity);
  ASSERT_EQ(p->tep_BlockMultiplier, 5);
  EXPECT_EQ(p->tep_State->es_BlockCapacity, 5 * capacity);
  EXPECT_GE(p->tep_State->es_GrainOutput.capacity(), static_cast<size_t>(5 * capacity) * 4);
}

// The ends of the tempo and pitch ranges (engines re-created with
// multipliers up to 10) in every algorithm, with the linear and the sinc
// resampler: every block comes back whole, finite and within the tone's
// reach.
TEST_F(StretchEntryTest, ExtremeTempoAndPitchStayFiniteInEveryAlgorithm) {
  const struct {
    float tempo, pitch;
  } ends[] = {{10.0f, 24.0f}, {0.1f, -24.0f}, {10.0f, -24.0f}, {0.1f, 24.0f}};
  for (int32_t algorithm : {0, 1, 2, 3, 4, 5, 7, 8}) {
    for (double quality : {0.0, 24.0}) {
      effect_.quality = quality;
      for (const auto& end : ends) {
        TSPSEngineParams* p = Params(AlgorithmFlagOfParameter(algorithm), 1.0f, 0.0f);
        p->tep_SegmentCount = 2;
        Run(p, 2);
        p->tep_TempoFactor = end.tempo;
        p->tep_Pitch = end.pitch;
        const std::vector<float> left = Run(p, 30);
        float loudest = 0.0f;
        for (float x : left) {
          ASSERT_TRUE(std::isfinite(x)) << algorithm << " " << end.tempo << " " << end.pitch;
          loudest = std::max(loudest, std::fabs(x));
        }
        EXPECT_LT(loudest, 2.0f) << algorithm << " quality " << quality << " " << end.tempo << " " << end.pitch;
        DestroyTSPSEngine(p);
      }
    }
  }
  effect_.quality = 0.0;
}

TEST_F(StretchEntryTest, ManySegmentsShrinkTheRingAndRecreateIt) {
  TSPSEngineParams* p = Params(TSPS_ALGO_SPLICE, 1.0f, 0.0f);
  Run(p, 1);
  EXPECT_EQ(p->tep_RingCapacityAtCreation, 70000);
  effect_.parameter6 = 1.0;
  p->tep_SegmentCount = 2;
  Run(p, 1);
  EXPECT_EQ(p->tep_RingCapacityAtCreation, 28000);
  EXPECT_EQ(p->tep_Creations, 2);
}

TEST_F(StretchEntryTest, SegmentAlgorithmWithoutSegmentsRunsAsGrainSplicing) {
  TSPSEngineParams* segments = Params(AlgorithmFlagOfParameter(0), 0.8f, 0.0f);
  TSPSEngineParams* splice = Params(AlgorithmFlagOfParameter(1), 0.8f, 0.0f);
  const std::vector<float> a = Run(segments, 20);
  const std::vector<float> b = Run(splice, 20);
  EXPECT_EQ(segments->tep_State->es_Settings.eri_Mode, STRETCH_MODE_SOLA);
  EXPECT_EQ(a, b);
  EXPECT_EQ(segments->tep_Ratio, 1.0f / 0.8f);
  EXPECT_EQ(segments->tep_InputNeed, std::lround(2 * kBlock / (1.0f / 0.8f)));
}

TEST_F(StretchEntryTest, RingIsFedAheadOfTheGrainsOncePerBlock) {
  // Grain splicing: a ring of 70000 frames; at ratio 1 a block of 1024
  // frames consumes 2048 elements.
  TSPSEngineParams* p = Params(TSPS_ALGO_SPLICE, 1.0f, 0.0f);
  Run(p, 1);
  ASSERT_EQ(p->tep_InputNeed, 2 * kBlock);
  // The first block feeds 0.9 of the ring and its own input: half of that in frames.
  EXPECT_EQ(p->tep_State->es_RingDemand, static_cast<int32_t>(0.9 * 70000 + 2 * kBlock));
  EXPECT_EQ(chain_.firstPull, static_cast<int32_t>(0.9 * 70000 + 2 * kBlock) / 2);
  // Later blocks keep the ring at least half its capacity ahead of the
  // furthest read of the grains, so the grains never wait for the chain.
  for (int32_t b = 0; b < 200; ++b) {
    Run(p, 1);
    const int32_t furthest = GetFurthestReadPosition(&p->tep_State->es_Processes);
    EXPECT_GE(chain_.pulledEnd, furthest + (70000 + 2 * kBlock) / 2 - 2 * kBlock) << b;
    EXPECT_LE(chain_.pulledEnd, furthest + 70000) << b;
  }
}

TEST_F(StretchEntryTest, NeutralBlocksPassAtRatioOne) {
  TSPSEngineParams* p = Params(TSPS_ALGO_SPLICE, 1.0f, 0.0f);
  const std::vector<float> out = Run(p, 30);
  EXPECT_EQ(p->tep_Ratio, 1.0);
  EXPECT_EQ(p->tep_Active, 1);  // every processed block sets it again
  EXPECT_NEAR(PeakHz(out, 8192, 16384, 420, 460), 440.0, 0.3);
  EXPECT_FALSE(RunTimeStretchEngine(nullptr, &access_));
}

TEST_F(StretchEntryTest, PitchUpFiveSemitonesAtTempoOneReads587Hz) {
  const struct {
    int32_t integer, quality;
  } runs[] = {{0, 0}, {1, 0}, {0, 24}};
  for (const auto& run : runs) {
    const int32_t integer = run.integer;
    effect_.quality = run.quality;
    TSPSEngineParams* p = Params(TSPS_ALGO_SPLICE, 1.0f, 5.0f);
    std::vector<float> left;
    if (integer) {
      // The 16-bit block: same engine, samples converted at the edges.
      p->tep_Integer = 1;
      p->tep_Float = 0;
      std::vector<int16_t> block(2 * kBlock);
      for (int32_t b = 0; b < 80; ++b) {
        p->tep_Buffer = block.data();
        p->tep_ByteLength = static_cast<int32_t>(block.size() * sizeof(int16_t));
        ASSERT_EQ(RunTimeStretchEngine(p, &access_), 2 * kBlock);
        for (int32_t f = 0; f < kBlock; ++f) left.push_back(block[2 * f] / 32768.0f);
      }
    } else {
      left = Run(p, 80);
    }
    const double expected = 440.0 * std::pow(2.0, 5.0 / 12.0);  // 587.33
    const double hz = PeakHz(left, 20000, 32768, 560, 620);
    EXPECT_LT(std::fabs(1200 * std::log2(hz / expected)), 5.0) << hz << " quality " << run.quality;
    EXPECT_EQ(p->tep_State->es_Quality, run.quality);
    // The block keeps its level: no gap or doubling where the grains join.
    double energy = 0;
    for (int32_t i = 20000; i < 60000; ++i) energy += left[i] * left[i];
    EXPECT_NEAR(std::sqrt(energy / 40000), 0.4 / std::sqrt(2.0), 0.06) << "quality " << run.quality;
    // The input is consumed at the tempo: as many frames as were put out.
    EXPECT_NEAR(chain_.pulledEnd, 80 * kBlock, 40000);
    if (!integer) {
      const auto path =
          std::filesystem::temp_directory_path() / ("jx_stretch_pitch_" + std::to_string(::getpid()) + ".wav");
      WriteWave(path, std::vector<float>(left.begin() + 10000, left.end()));
      std::vector<double> pitches;
      for (const auto& line : RunAubio("/usr/bin/aubiopitch", path))
        if (line.size() >= 2 && line[1] > 500 && line[1] < 700) pitches.push_back(line[1]);
      std::filesystem::remove(path);
      if (!pitches.empty()) {
        std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
        EXPECT_LT(std::fabs(1200 * std::log2(pitches[pitches.size() / 2] / expected)), 5.0);
      }
    }
    DestroyTSPSEngine(p);
    chain_.pulledEnd = 0;
  }
}

TEST_F(StretchEntryTest, VoiceModeShiftsThePitchByThePeriods) {
  chain_.hz = 220.0;
  TSPSEngineParams* p = Params(AlgorithmFlagOfParameter(4), 1.0f, 5.0f);
  const std::vector<float> left = Run(p, 80);
  EXPECT_EQ(p->tep_State->es_Settings.eri_Mode, STRETCH_MODE_VOICE);
  EXPECT_GT(p->tep_State->es_Detector.pd_MarksMade, 100);
  const double expected = 220.0 * std::pow(2.0, 5.0 / 12.0);
  const double hz = PeakHz(left, 30000, 32768, 260, 330);
  EXPECT_LT(std::fabs(1200 * std::log2(hz / expected)), 5.0) << hz;
  double energy = 0;
  for (int32_t i = 30000; i < 70000; ++i) energy += left[i] * left[i];
  EXPECT_GT(std::sqrt(energy / 40000), 0.1);
}

TEST_F(StretchEntryTest, SplicedGrainsJoinWithoutDips) {
  // Stretched to 1.1 times its length, a tone keeps its level through every
  // crossfade: each grain starts where it lines up with the one before.
  chain_.hz = 431.0;
  TSPSEngineParams* p = Params(TSPS_ALGO_SPLICE, 1.0f / 1.1f, 0.0f);
  const std::vector<float> left = Run(p, 150);
  double lowest = 1.0;
  for (int32_t at = 20000; at + 200 < static_cast<int32_t>(left.size()) - 20000; at += 50) {
    double energy = 0;
    for (int32_t i = 0; i < 200; ++i) energy += left[at + i] * left[at + i];
    lowest = std::min(lowest, std::sqrt(energy / 200) / (0.4 / std::sqrt(2.0)));
  }
  EXPECT_GT(lowest, 0.9);
}

// Algorithm 5 runs the phase vocoder over the whole source, algorithm 8
// over each segment in a process of its own.
TEST_F(StretchEntryTest, PhaseVocoderKeepsPitchAndLevel) {
  const struct {
    int32_t algorithm;
    float tempo, pitch;
    double smooth;
  } runs[] = {{5, 1.0f / 1.1f, 0.0f, 0}, {5, 1.25f, 0.0f, 2}, {5, 1.0f, 5.0f, 2},
              {8, 1.0f / 1.1f, 0.0f, 0}, {8, 1.25f, 0.0f, 0}, {8, 1.0f, 5.0f, 0}};
  for (const auto& run : runs) {
    effect_.smooth = run.smooth;
    chain_.pulledEnd = 0;
    TSPSEngineParams* p = Params(AlgorithmFlagOfParameter(run.algorithm), run.tempo, run.pitch);
    const std::vector<float> left = Run(p, 100);
    if (run.algorithm == 5) {
      EXPECT_EQ(p->tep_State->es_Settings.eri_Mode, STRETCH_MODE_PHASE_VOCODER);
    } else {
      EXPECT_EQ(p->tep_State->es_Settings.eri_Mode, STRETCH_MODE_SEGMENT_PROCESS);
      const auto& vocoders = p->tep_State->es_SegmentVocoders;
      EXPECT_TRUE(std::any_of(std::begin(vocoders), std::end(vocoders),
                              [](const PhaseVocoderState& v) { return v.pvs_Index == 2; }));
    }
    const double expected = 440.0 * std::pow(2.0, run.pitch / 12.0);
    const double hz = PeakHz(left, 30000, 32768, expected - 40, expected + 40);
    EXPECT_LT(std::fabs(1200 * std::log2(hz / expected)), 5.0) << hz << " algorithm " << run.algorithm << " tempo " << run.tempo;
    double energy = 0;
    for (int32_t i = 30000; i < 90000; ++i) energy += left[i] * left[i];
    EXPECT_NEAR(std::sqrt(energy / 60000), 0.4 / std::sqrt(2.0), 0.05) << "algorithm " << run.algorithm << " tempo " << run.tempo;
    // The source is consumed at the tempo, the input ring's feed ahead of it
    // (0.9 of its capacity in elements, two a frame).
    const double ahead = std::max(40000.0, 0.6 * RingCapacityFor(p->tep_AlgorithmFlags, false));
    EXPECT_NEAR(chain_.pulledEnd, 100 * kBlock * run.tempo, ahead) << run.tempo;
    DestroyTSPSEngine(p);
  }
}

TEST_F(StretchEntryTest, AutomationLeavesNoPitch) {
  TSPSEngineParams* p = Params(TSPS_ALGO_SPLICE, 1.0f, 5.0f);
  p->tep_Options = TSPS_OPTION_AUTOMATION;
  const std::vector<float> out = Run(p, 40);
  EXPECT_NEAR(PeakHz(out, 8192, 16384, 420, 620), 440.0, 0.5);
}

TEST_F(StretchEntryTest, AutomationKeepsTheTempoFollowRecordReadyButTheToneAsStretched) {
  const int32_t studio = GetStudioBufferSize();
  const struct {
    uint32_t flags;
    float tempo;
    int32_t enabled, length, window;
  } cases[] = {
      {TSPS_ALGO_SPLICE, 1.25f, 1, static_cast<int32_t>((4.0 * studio + 80000) * 1.25), 87500},
      {TSPS_ALGO_SEGMENT_COPY, 1.25f, 1, 4 * studio + 80000, 70000},
      {TSPS_ALGO_VOCODER, 0.8f, 1, static_cast<int32_t>((4.0 * studio + 80000) * 0.8f), 24000},
      {TSPS_ALGO_RESAMPLE, 1.25f, 0, static_cast<int32_t>((4.0 * studio + 80000) * 1.25), 10000},
  };
  for (const auto& c : cases) {
    TSPSEngineParams* p = Params(c.flags, c.tempo, 0.0f);
    p->tep_Options = TSPS_OPTION_AUTOMATION;
    const std::vector<float> out = Run(p, 40);
    const TempoFollowRecord& follow = p->tep_State->es_TempoFollow;
    EXPECT_EQ(follow.tfr_Enabled, c.enabled) << c.flags;
    EXPECT_EQ(follow.tfr_Switch, 1) << c.flags;
    EXPECT_EQ(follow.tfr_Effect, &access_) << c.flags;
    EXPECT_EQ(follow.tfr_AnalysisLength, c.length) << c.flags;
    EXPECT_EQ(follow.tfr_Window, c.window) << c.flags;
    EXPECT_EQ(static_cast<int32_t>(follow.tfr_Values.size()), c.length + 1000) << c.flags;
    EXPECT_DOUBLE_EQ(follow.tfr_TempoFactor, c.tempo) << c.flags;
    // Nothing writes the ring, so the engine does not follow it: the tone
    // keeps its pitch (resampling at tempo 1 under automation) and, where
    // grains overlap, its level.
    EXPECT_EQ(p->tep_State->es_Ratios.gr_TempoFollow, 0) << c.flags;
    if (c.flags == TSPS_ALGO_SEGMENT_COPY) continue;
    EXPECT_NEAR(PeakHz(out, 16384, 16384, 420, 460), 440.0, 0.5) << c.flags;
    float peak = 0.0f;
    for (size_t i = 16384; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));
    EXPECT_NEAR(peak, 0.4f, 0.06f) << c.flags;
  }
  // Automation switched off: the next reset clears the record.
  TSPSEngineParams* p = Params(TSPS_ALGO_SPLICE, 1.25f, 0.0f);
  p->tep_Options = TSPS_OPTION_AUTOMATION;
  Run(p, 4);
  p->tep_Options = 0;
  p->tep_State->es_Ring.sir_ResetMark = 1;
  Run(p, 4);
  const TempoFollowRecord& cleared = p->tep_State->es_TempoFollow;
  EXPECT_EQ(cleared.tfr_Switch, 0);
  EXPECT_EQ(cleared.tfr_Effect, nullptr);
  EXPECT_EQ(cleared.tfr_Window, 0);
  EXPECT_EQ(cleared.tfr_AnalysisLength, 0);
}

// Once a tempo source has written the ring, the engine follows it under
// automation: the output resampler and the grains take the ring's pace, the
// block multiplier is 2 and the ring's base moves with the output. A ring of
// the set pace (1) keeps the tone as it is stretched. Segment copy keeps its
// segments' lengths and takes each segment's pitch from the automatic
// routine, which gives none: the pitch stays.
TEST_F(StretchEntryTest, AWrittenTempoRingIsFollowedAndTheSetPaceKeepsTheTone) {
  for (uint32_t flags : {TSPS_ALGO_SPLICE, TSPS_ALGO_VOCODER, TSPS_ALGO_SEGMENT_COPY}) {
    SCOPED_TRACE(flags);
    TSPSEngineParams* p = Params(flags, 1.25f, 0.0f);
    p->tep_Options = TSPS_OPTION_AUTOMATION;
    Run(p, 1);
    TSPSEngineState* s = p->tep_State;
    EXPECT_EQ(s->es_Ratios.gr_TempoFollow, 0) << "nothing written yet";
    TempoFollowRecord& follow = s->es_TempoFollow;
    const std::vector<float> pace(follow.tfr_Values.size(), 1.0f);
    ASSERT_TRUE(WriteTempoFollowValues(&follow, pace.data(), static_cast<int32_t>(pace.size())));
    std::vector<float> out = Run(p, 40);
    EXPECT_EQ(s->es_Ratios.gr_TempoFollow, 1);
    EXPECT_EQ(p->tep_BlockMultiplier, 2);
    EXPECT_EQ(follow.tfr_Position, s->es_OutputTotal);
    if (flags == TSPS_ALGO_SEGMENT_COPY) {
      EXPECT_EQ(s->es_Ratios.gr_GrainPitch, 1.0);
      EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
      EXPECT_NEAR(PeakHz(out, 16384, 16384, 420, 460), 440.0, 0.5);
      continue;
    }
    EXPECT_EQ(follow.tfr_Totals[1], 40LL * kBlock) << "the resampler counted the frames it was to make";
    EXPECT_LE(std::llabs(follow.tfr_Totals[0]), 40) << "and made them";
    EXPECT_NEAR(PeakHz(out, 16384, 16384, 420, 460), 440.0, 0.5);
    float peak = 0.0f;
    for (size_t i = 16384; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));
    EXPECT_NEAR(peak, 0.4f, 0.06f);
  }
}

TEST_F(StretchEntryTest, DataEndMarkersAreFound) {
  TSPSEngineParams* p = Params(TSPS_ALGO_SPLICE, 1.0f, 0.0f);
  int32_t end = 0, loop = 0, value = 0;
  EXPECT_FALSE(FindDataEndMarkers(p, &end, &loop, &value));
  EXPECT_EQ(end, -1);
  TempoMarker marker{};
  std::snprintf(marker.tm_Text, sizeof marker.tm_Text, "%s", "LOOP END");
  marker.tm_Position = 700;
  p->tep_Markers.push_back(marker);
  std::snprintf(marker.tm_Text, sizeof marker.tm_Text, "%s", "Data end");
  marker.tm_Position = 900;
  p->tep_Markers.push_back(marker);
  EXPECT_TRUE(FindDataEndMarkers(p, &end, &loop, &value));
  EXPECT_EQ(loop, 700);
  EXPECT_EQ(end, -1);  // only the first of the two counts
}

}  // namespace
}  // namespace tempotest
