// The engine stretches a wave file block by block, as the effect runs it.
#include "dsp/tempo/EngineState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "dsp/tempo/StretchTestWaves.h"

namespace tempotest {
namespace {

constexpr int32_t kRate = 44100;

// A 16-bit stereo wave file, read frame by frame from its data at offset 44.
struct WaveChain {
  std::FILE* file = nullptr;
  int32_t frames = 0;
  static int32_t Fill(void* context, void* destination, int32_t bytes, int32_t position) {
    auto* self = static_cast<WaveChain*>(context);
    auto* out = static_cast<float*>(destination);
    const int32_t wanted = bytes / 8;
    std::vector<int16_t> samples(2 * wanted, 0);
    const int32_t available = std::max(0, std::min(wanted, self->frames - position));
    if (available > 0 && std::fseek(self->file, 44 + 4L * position, SEEK_SET) == 0 &&
        std::fread(samples.data(), 4, available, self->file) != static_cast<size_t>(available))
      return 0;
    for (int32_t i = 0; i < 2 * wanted; ++i) out[i] = samples[i] / 32768.0f;
    return 1;
  }
};

std::filesystem::path WriteToneWave(int32_t frames) {
  const auto path = std::filesystem::temp_directory_path() / ("jx_stretch_tone_" + std::to_string(::getpid()) + ".wav");
  std::vector<float> tone(frames);
  for (int32_t f = 0; f < frames; ++f) tone[f] = static_cast<float>(12000.0 / 32768.0 * std::sin(2 * M_PI * 440.0 * f / kRate));
  WriteWave(path, tone);
  return path;
}

// The strongest frequency between 420 and 460 Hz: a 1 Hz scan, then 0.02 Hz around the best.
double PeakHz(const std::vector<float>& x, int32_t from, int32_t n) {
  const auto power = [&](double hz) {
    double re = 0, im = 0;
    for (int32_t i = 0; i < n; ++i) {
      const double w = (0.5 - 0.5 * std::cos(2 * M_PI * i / n)) * x[from + i];
      re += w * std::cos(2 * M_PI * hz * i / kRate);
      im += w * std::sin(2 * M_PI * hz * i / kRate);
    }
    return re * re + im * im;
  };
  double best = -1, bestHz = 420;
  for (double hz = 420; hz <= 460; hz += 1.0)
    if (const double p = power(hz); p > best) best = p, bestHz = hz;
  const double centre = bestHz;
  for (double hz = centre - 1.0; hz <= centre + 1.0; hz += 0.02)
    if (const double p = power(hz); p > best) best = p, bestHz = hz;
  return bestHz;
}

// Every grain mode of the engine stretches the wave file to its ratio and
// keeps the tone's pitch.
TEST(StretchEngineStateTest, WaveFileStretchedInEveryGrainMode) {
  constexpr int32_t kSource = kRate * 2, kBlock = 2048;
  const auto path = WriteToneWave(kSource);
  WaveChain chain{std::fopen(path.c_str(), "rb"), kSource};
  ASSERT_NE(chain.file, nullptr);
  StretchChainSource source;
  source.scs_Fill = &WaveChain::Fill;
  source.scs_Context = &chain;
  struct GrainMode {
    int32_t gm_Mode;
    int32_t gm_Analysis;  // 1 onsets, 2 pitch marks
    int32_t gm_Slots;
  };
  // (Segment copy lays each segment unstretched at its stretched place: the
  // tone bursts below show it.)
  for (const GrainMode m : {GrainMode{STRETCH_MODE_SOLA, 1, 100},
                            GrainMode{STRETCH_MODE_PHASE_VOCODER, 0, 500}, GrainMode{STRETCH_MODE_VOICE, 2, 800},
                            GrainMode{STRETCH_MODE_SEGMENT_PROCESS, 1, 800}}) {
    for (double t : {0.8, 1.25}) {
      auto state = std::make_unique<TSPSEngineState>();
      ConstructTSPSEngineState(state.get(), &source, 60000);
      state->es_AnalysisKind = m.gm_Analysis;
      ResetEngineRun(state.get(), m.gm_Mode, t, kSource);
      state->es_Grains->ge_SlotCount = m.gm_Slots;
      std::vector<float> left, block(2 * kBlock);
      for (int32_t b = 0; b < 400 && !(state->es_Ended && state->es_Grains->ge_Live == 0); ++b) {
        ASSERT_EQ(ProcessEngineBlock(state.get(), block.data(), kBlock), kBlock);
        for (int32_t f = 0; f < kBlock; ++f) left.push_back(block[2 * f]);
      }
      int32_t last = static_cast<int32_t>(left.size()) - 1;
      while (last > 0 && std::fabs(left[last]) < 1e-6f) --last;
      EXPECT_NEAR(last + 1, kSource * t, kBlock) << "mode " << m.gm_Mode << " ratio " << t;
      const double hz = PeakHz(left, 10000, 16384);
      EXPECT_LT(std::fabs(1200 * std::log2(hz / 440.0)), 5.0) << "mode " << m.gm_Mode << " ratio " << t << ": " << hz;
      // aubiopitch reads the source's pitch in the stretched file too.
      const auto stretched =
          std::filesystem::temp_directory_path() / ("jx_stretch_mode_" + std::to_string(::getpid()) + ".wav");
      WriteWave(stretched, left);
      const double theirs = AubioMedianPitch(stretched), original = AubioMedianPitch(path);
      if (theirs > 0 && original > 0)
        EXPECT_LT(std::fabs(1200 * std::log2(theirs / original)), 5.0) << "mode " << m.gm_Mode << " " << theirs;
      std::filesystem::remove(stretched);
      DestructTSPSEngineState(state.get());
    }
  }
  std::fclose(chain.file);
  std::filesystem::remove(path);
}

// Tone bursts of 250 ms every half second: the segment modes cut the
// source at the bursts' onsets, so each burst starts where the ratio moves
// its onset, whole and at its pitch.
TEST(StretchEngineStateTest, SegmentModesLayEachBurstAtItsStretchedOnset) {
  constexpr int32_t kSource = kRate * 3, kBlock = 2048, kPeriod = kRate / 2, kBurst = kRate / 4;
  const auto path = std::filesystem::temp_directory_path() / ("jx_stretch_bursts_" + std::to_string(::getpid()) + ".wav");
  std::vector<float> bursts(kSource, 0.0f);
  for (int32_t f = 0; f < kSource; ++f)
    if (f % kPeriod < kBurst) bursts[f] = static_cast<float>(0.4 * std::sin(2 * M_PI * 440.0 * f / kRate));
  WriteWave(path, bursts);
  WaveChain chain{std::fopen(path.c_str(), "rb"), kSource};
  ASSERT_NE(chain.file, nullptr);
  StretchChainSource source;
  source.scs_Fill = &WaveChain::Fill;
  source.scs_Context = &chain;
  // (Segment processes splice their segments, or with the vocoder switch
  // run each one through the phase vocoder.)
  for (const auto [mode, vocoder] : {std::pair{STRETCH_MODE_SEGMENT_COPY, 0}, std::pair{STRETCH_MODE_SEGMENT_PROCESS, 0},
                                     std::pair{STRETCH_MODE_SEGMENT_PROCESS, 1}}) {
    for (double t : {0.8, 1.25}) {
      auto state = std::make_unique<TSPSEngineState>();
      ConstructTSPSEngineState(state.get(), &source, 90000);
      state->es_AnalysisKind = 1;
      state->es_StartTemplate.sp_PhaseVocoder = vocoder;
      state->es_StartTemplate.sp_PvSizeIndex = 2;
      ResetEngineRun(state.get(), mode, t, kSource);
      state->es_Grains->ge_SlotCount = mode == STRETCH_MODE_SEGMENT_COPY ? 100 : 800;
      std::vector<float> left, block(2 * kBlock);
      for (int32_t b = 0; b < 400 && !(state->es_Ended && state->es_Grains->ge_Live == 0); ++b) {
        ASSERT_EQ(ProcessEngineBlock(state.get(), block.data(), kBlock), kBlock);
        for (int32_t f = 0; f < kBlock; ++f) left.push_back(block[2 * f]);
      }
      // Where each burst starts: the first loud frame after a silence of 2000 frames.
      std::vector<int32_t> starts;
      int32_t quiet = 2000;
      for (int32_t f = 0; f < static_cast<int32_t>(left.size()); ++f) {
        if (std::fabs(left[f]) > 0.05f) {
          if (quiet >= 2000) starts.push_back(f);
          quiet = 0;
        } else {
          ++quiet;
        }
      }
      ASSERT_EQ(starts.size(), static_cast<size_t>(kSource / kPeriod)) << "mode " << mode << " vocoder " << vocoder << " ratio " << t;
      for (size_t k = 0; k < starts.size(); ++k)
        EXPECT_NEAR(starts[k], k * kPeriod * t, 0.005 * kRate)
            << "mode " << mode << " vocoder " << vocoder << " ratio " << t << " burst " << k;
      const int32_t second = starts[1];
      EXPECT_LT(std::fabs(1200 * std::log2(PeakHz(left, second + 500, 8192) / 440.0)), 5.0)
          << "mode " << mode << " vocoder " << vocoder;
      DestructTSPSEngineState(state.get());
    }
  }
  std::fclose(chain.file);
  std::filesystem::remove(path);
}

TEST(StretchEngineStateTest, WaveFileStretchedBlockByBlock) {
  constexpr int32_t kSource = kRate * 2, kBlock = 2048;
  const auto path = WriteToneWave(kSource);
  WaveChain chain{std::fopen(path.c_str(), "rb"), kSource};
  ASSERT_NE(chain.file, nullptr);
  StretchChainSource source;
  source.scs_Fill = &WaveChain::Fill;
  source.scs_Context = &chain;
  for (double t : {0.75, 1.3}) {
    auto state = std::make_unique<TSPSEngineState>();
    ConstructTSPSEngineState(state.get(), &source, 20000);
    ResetEngineRun(state.get(), STRETCH_MODE_SOLA, t, kSource);
    EXPECT_EQ(state->es_Lengths.egl_Short, t == 1.3 ? 1400 : 1200);
    std::vector<float> left, block(2 * kBlock);
    for (int32_t b = 0; b < 400 && !(state->es_Ended && state->es_Grains->ge_Live == 0); ++b) {
      ASSERT_EQ(ProcessEngineBlock(state.get(), block.data(), kBlock), kBlock);
      for (int32_t f = 0; f < kBlock; ++f) left.push_back(block[2 * f]);
    }
    ASSERT_TRUE(state->es_Ended);
    int32_t last = static_cast<int32_t>(left.size()) - 1;
    while (last > 0 && std::fabs(left[last]) < 1e-6f) --last;
    EXPECT_NEAR(last + 1, kSource * t, kBlock) << t;
    const double hz = PeakHz(left, 10000, 16384);
    EXPECT_LT(std::fabs(1200 * std::log2(hz / 440.0)), 5.0) << t << ": " << hz;
    // aubiopitch reads the same pitch in the stretched file as in the source.
    const auto stretched = std::filesystem::temp_directory_path() / ("jx_stretch_out_" + std::to_string(::getpid()) + ".wav");
    WriteWave(stretched, left);
    const double theirs = AubioMedianPitch(stretched), source = AubioMedianPitch(path);
    if (theirs > 0 && source > 0) EXPECT_LT(std::fabs(1200 * std::log2(theirs / source)), 5.0) << theirs << " " << source;
    std::filesystem::remove(stretched);
    DestructTSPSEngineState(state.get());
  }
  std::fclose(chain.file);
  std::filesystem::remove(path);
}

// The phase vocoder, over the whole source and in segment processes: the
// output starts at once at the source's level, keeps it across the joins
// of the segments, and ends where the source end falls at the ratio.
TEST(StretchEngineStateTest, PhaseVocoderStartsAndEndsAtTheSourceLevel) {
  constexpr int32_t kSource = kRate * 2, kBlock = 2048, kWindow = 512;
  const auto path = WriteToneWave(kSource);
  WaveChain chain{std::fopen(path.c_str(), "rb"), kSource};
  ASSERT_NE(chain.file, nullptr);
  StretchChainSource source;
  source.scs_Fill = &WaveChain::Fill;
  source.scs_Context = &chain;
  const double level = 12000.0 / 32768.0 / std::sqrt(2.0);
  for (int32_t mode : {STRETCH_MODE_PHASE_VOCODER, STRETCH_MODE_SEGMENT_PROCESS}) {
    for (double t : {0.8, 1.25}) {
      auto state = std::make_unique<TSPSEngineState>();
      ConstructTSPSEngineState(state.get(), &source, 90000);
      state->es_AnalysisKind = mode == STRETCH_MODE_SEGMENT_PROCESS ? 1 : 0;
      state->es_StartTemplate.sp_PhaseVocoder = mode == STRETCH_MODE_SEGMENT_PROCESS ? 1 : 0;
      state->es_StartTemplate.sp_PvSizeIndex = 2;
      ResetEngineRun(state.get(), mode, t, kSource);
      state->es_Grains->ge_SlotCount = 800;
      std::vector<float> left, block(2 * kBlock);
      for (int32_t b = 0; b < 400 && !(state->es_Ended && state->es_Grains->ge_Live == 0); ++b) {
        ASSERT_EQ(ProcessEngineBlock(state.get(), block.data(), kBlock), kBlock);
        for (int32_t f = 0; f < kBlock; ++f) left.push_back(block[2 * f]);
      }
      int32_t last = static_cast<int32_t>(left.size()) - 1;
      while (last > 0 && std::fabs(left[last]) < 1e-6f) --last;
      const int32_t stretched = static_cast<int32_t>(std::lround(kSource * t));
      EXPECT_NEAR(last + 1, stretched, 64) << "mode " << mode << " ratio " << t;
      double lowest = 10, highest = 0;
      for (int32_t at = 0; at + kWindow <= stretched; at += kWindow / 2) {
        double energy = 0;
        for (int32_t i = 0; i < kWindow; ++i) energy += left[at + i] * left[at + i];
        const double rms = std::sqrt(energy / kWindow) / level;
        lowest = std::min(lowest, rms);
        highest = std::max(highest, rms);
      }
      EXPECT_GT(lowest, 0.8) << "mode " << mode << " ratio " << t;
      EXPECT_LT(highest, 1.2) << "mode " << mode << " ratio " << t;
      EXPECT_LT(std::fabs(1200 * std::log2(PeakHz(left, 10000, 16384) / 440.0)), 5.0) << "mode " << mode;
      if (mode == STRETCH_MODE_SEGMENT_PROCESS) {
        const auto& vocoders = state->es_SegmentVocoders;
        EXPECT_TRUE(std::any_of(std::begin(vocoders), std::end(vocoders),
                                [](const PhaseVocoderState& v) { return v.pvs_Index == 2; }));
      }
      DestructTSPSEngineState(state.get());
    }
  }
  std::fclose(chain.file);
  std::filesystem::remove(path);
}

// Noise bursts with a soft attack over a quiet tone: the detector finds
// some onsets up to 200 frames into their attacks. Segment copy on the beat
// grid cuts where each attack begins, so no burst's first frames are left
// at the end of the segment before it, where the stretch would lay them
// ahead of the burst.
TEST(StretchEngineStateTest, GridSegmentsAreCutWhereTheAttacksBegin) {
  constexpr int32_t kSource = kRate * 3, kBlock = 2048, kPeriod = kRate / 2, kBurst = kRate / 4, kAttack = 600;
  const auto path = std::filesystem::temp_directory_path() / ("jx_stretch_soft_" + std::to_string(::getpid()) + ".wav");
  std::vector<float> sound(kSource);
  uint32_t noise = 1;
  for (int32_t f = 0; f < kSource; ++f) {
    sound[f] = static_cast<float>(0.15 * std::sin(2 * M_PI * 220.0 * f / kRate));
    noise = noise * 1664525u + 1013904223u;
    const int32_t in = f % kPeriod;
    if (in < kBurst)
      sound[f] += static_cast<float>(0.4 * std::min(1.0, (in + 1.0) / kAttack) * std::exp(-in / 3000.0) *
                                     (static_cast<double>(noise >> 8) / (1 << 23) - 1.0));
  }
  WriteWave(path, sound);
  WaveChain chain{std::fopen(path.c_str(), "rb"), kSource};
  ASSERT_NE(chain.file, nullptr);
  StretchChainSource source;
  source.scs_Fill = &WaveChain::Fill;
  source.scs_Context = &chain;
  constexpr double kRatio = 1.25;
  auto state = std::make_unique<TSPSEngineState>();
  ConstructTSPSEngineState(state.get(), &source, 90000);
  state->es_AnalysisKind = 1;
  ResetEngineRun(state.get(), STRETCH_MODE_SEGMENT_COPY, kRatio, kSource);
  state->es_GridSegments = 1;
  state->es_Markers.sms_InfoTempo = 120.0;  // a beat every half second
  state->es_Grains->ge_SlotCount = 100;
  std::vector<float> left, block(2 * kBlock);
  for (int32_t b = 0; b < 400 && !(state->es_Ended && state->es_Grains->ge_Live == 0); ++b) {
    ASSERT_EQ(ProcessEngineBlock(state.get(), block.data(), kBlock), kBlock);
    for (int32_t f = 0; f < kBlock; ++f) left.push_back(block[2 * f]);
  }
  // The tone alone moves the output by at most 0.0047 from frame to frame.
  const auto change = [&](int32_t f) { return std::fabs(left[f] - left[f - 1]); };
  for (int32_t k = 1; k < kSource / kPeriod; ++k) {
    const int32_t expected = static_cast<int32_t>(k * kPeriod * kRatio);
    float ahead = 0.0f;
    for (int32_t f = expected - 6000; f < expected - 100; ++f) ahead = std::max(ahead, change(f));
    EXPECT_LT(ahead, 0.008f) << "burst " << k;
    int32_t heard = expected - 6000;
    while (heard < expected + 6000 && change(heard) < 0.02f) ++heard;
    EXPECT_NEAR(heard, expected, 0.005 * kRate) << "burst " << k;
  }
  DestructTSPSEngineState(state.get());
  std::fclose(chain.file);
  std::filesystem::remove(path);
}

// Grid segments end at the onsets on the raster of the source's tempo at the
// engine's own rate: at 48 kHz a beat of 120 BPM is 24000 frames.
TEST(StretchEngineStateTest, GridOnsetsLieOnTheBeatsOfTheEnginesRate) {
  for (const int32_t rate : {48000, 44100}) {
    auto state = std::make_unique<TSPSEngineState>();
    StretchChainSource none;
    ConstructTSPSEngineState(state.get(), &none, 90000);
    state->es_Settings.eri_SampleRate = rate;
    state->es_GridSegments = 1;
    state->es_Markers.sms_InfoTempo = 120.0;
    // Weak onsets 850 frames after beats 1, 2 and 4 at 48 kHz.
    state->es_RawOnsets = {100, 24850, 48850, 96850};
    state->es_OnsetRises.assign(4, 0.0f);
    state->es_OnsetStrengths.assign(4, 0.0f);
    const SegmentOnsetView view = SegmentOnsets(state.get());
    std::vector<int32_t> kept(view.sov_Positions, view.sov_Positions + view.sov_Count);
    if (rate == 48000) EXPECT_EQ(kept, (std::vector<int32_t>{100, 24850, 48850, 96850}));
    if (rate == 44100) EXPECT_EQ(kept, (std::vector<int32_t>{100}));
    DestructTSPSEngineState(state.get());
  }
}

}  // namespace
}  // namespace tempotest
