// The BPM analysis of a 3-minute stereo 44.1 kHz drum track beside
// `aubio tempo` on the same sound (as a wave file) in the same run, and the
// beat tracker's work per playback refill buffer beside the buffer's
// duration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchProgram.h"
#include "DspBenchTracks.h"
#include "core/samples/SamplePages.h"
#include "dsp/bpm/BpmAnalysis.h"
#include "dsp/bpm/PlaybackBeatTracker.h"
#include "records/Projekt.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = kRate * 180;
constexpr int32_t kRefill = 4096;  // frames of one playback buffer

// Kick on the beat, hi-hat on the eighths, a bass note under both, 120 BPM.
const std::vector<int16_t>& Track() {
  static const std::vector<int16_t> track = [] {
    std::vector<int16_t> stereo(static_cast<size_t>(kFrames) * 2);
    uint32_t noise = 99;
    const int32_t beat = kRate / 2;
    for (int32_t f = 0; f < kFrames; ++f) {
      const int32_t in = f % beat, half = f % (beat / 2);
      const double t = static_cast<double>(in) / kRate;
      noise = noise * 1664525u + 1013904223u;
      double v = 0.5 * std::exp(-t * 18.0) * std::sin(2 * M_PI * (50.0 + 90.0 * std::exp(-t * 30.0)) * t);
      v += 0.08 * std::exp(-half * 200.0 / kRate) * (static_cast<int32_t>(noise) / 2147483648.0);
      v += 0.15 * std::sin(2 * M_PI * 55.0 * f / kRate);
      const int16_t s = static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 30000);
      stereo[2 * f] = stereo[2 * f + 1] = s;
    }
    return stereo;
  }();
  return track;
}

std::filesystem::path TrackFile() { return dspbench::StereoWaveFile("jx_dsp_bench_bpm.wav", Track(), kRate); }

void BM_BpmAnalysis3Min(benchmark::State& state) {
  const std::vector<int16_t>& track = Track();
  float tempo = 0.0f;
  for (auto _ : state) {
    BpmAnalysisOutcome outcome;
    AnalyseBpm(track.data(), kFrames, 2, kRate, &outcome);
    tempo = outcome.bo_Result.ar_Tempo;
  }
  state.counters["bpm"] = tempo;
}
BENCHMARK(BM_BpmAnalysis3Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_AubioTempo3Min(benchmark::State& state) {
  const std::string file = TrackFile().string();
  for (auto _ : state)
    if (RunBenchProgram({"aubio", "tempo", "-i", file}, true) != 0) {
      state.SkipWithError("aubio tempo did not run");
      return;
    }
}
BENCHMARK(BM_AubioTempo3Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The track as a media project in memory, as a tempo preview plays it.
ProjektInfo* TrackMedia() {
  static ProjektInfo* media = [] {
    SampleInfo* track = dspbench::NewStereoMemoryTrack(kFrames, kRate);
    if (!track) return static_cast<ProjektInfo*>(nullptr);
    dspbench::FillTrack(track, Track());
    ProjektInfo* created = FindProjektOfSampleInfo(track);
    if (created) created->pi_Periods = kRate;
    return created;
  }();
  return media;
}

// A candidate at 120 BPM with four phases a quarter beat apart, as the
// dialogs hand one to the preview when the user chooses a phase.
BPMCandidate FourPhases() {
  BPMCandidate c;
  c.bc_Tempo = 120.0f;
  c.bc_EntryCount = 4;
  for (int32_t e = 0; e < 4; ++e) {
    c.bc_Entries[e].pe_Phase = 22050 / 4 * e;
    c.bc_Entries[e].pe_Tempo = 120.0f;
    c.bc_Entries[e].pe_Raster[0] = 22050;
    c.bc_Alternatives[e] = e;
  }
  c.bc_AlternativeCount = 4;
  return c;
}

// The preview tracker's work for one refill buffer: reading the media, the
// onsets ahead, the bank, the lock and the metronome; with the argument 1 it
// also follows a chosen phase, so the four trackers of the candidate's
// phases keep their beats buffer by buffer.
void BM_PreviewTrackerPerRefillBuffer(benchmark::State& state) {
  ProjektInfo* media = TrackMedia();
  if (!media) {
    state.SkipWithError("no media project");
    return;
  }
  PlaybackBeatTracker tracker;
  const BPMCandidate phases = FourPhases();
  auto start = [&] {
    tracker.Start(media, 0, 120.0f);
    if (state.range(0)) tracker.FollowPhase(&phases, 0, 1);
  };
  start();
  std::vector<int16_t> buffer(2 * kRefill);
  int32_t at = 0;
  for (auto _ : state) {
    if (at + kRefill + 240000 > kFrames) {
      state.PauseTiming();
      start();
      at = 0;
      state.ResumeTiming();
    }
    tracker.FillBuffer(buffer.data(), kRefill);
    benchmark::DoNotOptimize(buffer.data());
    at += kRefill;
  }
  state.counters["buffer_ms"] = 1000.0 * kRefill / kRate;
  state.counters["locked_bpm"] = tracker.LockedTempo();
}
BENCHMARK(BM_PreviewTrackerPerRefillBuffer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
