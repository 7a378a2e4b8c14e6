// Stretching ten minutes of stereo 44.1 kHz sound to 1.1 times its length:
// the time-stretch engine's grain splicing (input ring, grain scheduling and
// mixing, block by block), and its segment copy, segment processes (by
// splicing and by the phase vocoder) and voice mode through the entry, beside soundstretch,
// rubberband, sox tempo and ffmpeg atempo on the same file.
#include "StretchBenchSound.h"
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dsp/tempo/GrainModes.h"
#include "dsp/tempo/TimeStretchEntry.h"

namespace {

using stretchbench::FillChord;
using stretchbench::kFrames;
constexpr int32_t kBlock = 4096;

// Drives the engine's parts by hand, without the entry: the reader fills the ring from the chord,
// RunSolaMode schedules grains for a block, and MixGrainsFloat adds the live ones into the output.
void BM_EngineGrainSplicingStretch10Min(benchmark::State& state) {
  for (auto _ : state) {
    StretchInputRing ring;
    ConstructStretchInputRing(&ring, STRETCH_RING_FLOAT, 0, 60000);
    StretchChainSource source;
    source.scs_Fill = &FillChord;
    // The reader points at the ring and the source, and the engine points at the reader. All three
    // are declared before the engine, so they outlive it.
    StretchSourceReader reader{&ring, &source};
    auto engine = std::make_unique<GrainEngine>();
    ResetGrainEngine(engine.get());
    // Attached after the reset, so the reset can't undo it.
    engine->ge_Reader = &reader;
    GrainRatios ratios;
    ratios.gr_Sola = ratios.gr_Grain = 1.1;
    EngineRatioInputs settings;
    const EngineGrainLengths lengths = SetEngineRatios(&ratios, &settings, 1.1);
    StretchProcess slot;
    // The slot is measured in source frames, so both ends are the unstretched length.
    slot.sp_SlotEnd = slot.sp_DataEnd = kFrames;
    std::vector<float> block(2 * kBlock);
    int32_t result = 1;
    int64_t produced = 0;
    // While the result is 1, each block is scheduled and mixed. A 0 ends the loop at once, without
    // mixing that block. Any other result stops the scheduling, but blocks are still mixed until
    // no grain is live, so the tail of the sound is not cut off.
    for (int32_t b = 0; result == 1 || engine->ge_Live > 0; ++b) {
      const int32_t start = b * kBlock;
      // The scheduler and the mixer get the same half-open output range; block 2 covers frames
      // 8192 up to 12288. The flag is true for block 0 only.
      if (result == 1) result = RunSolaMode(engine.get(), &ratios, start, start + kBlock, b == 0, &slot, lengths.egl_Short, 0);
      if (result == 0) break;
      MixGrainsFloat(engine.get(), block.data(), start, start + kBlock, 0, 1.0);
      // Counts whole blocks, so the total is a multiple of 4096 and can run past the exact
      // stretched length.
      produced += kBlock;
      benchmark::DoNotOptimize(block.data());
    }
    state.counters["frames"] = static_cast<double>(produced);
    // The grains are let go while the ring still exists, and the ring is freed last.
    ReleaseAllGrains(engine.get());
    FreeStretchInputRing(&ring);
  }
}
BENCHMARK(BM_EngineGrainSplicingStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Ten minutes through the entry in 4096-frame blocks, stretched to eleven.
void RunEntryStretch(benchmark::State& state, uint32_t algorithm) {
  for (auto _ : state) {
    StretchChainSource chain;
    chain.scs_Fill = &FillChord;
    TSPSEngineParams params;
    params.tep_Chain = &chain;
    params.tep_AlgorithmFlags = algorithm;
    // A speed, so the inverse of the wanted length: about 0.909 for 1.1 times as long.
    params.tep_TempoFactor = static_cast<float>(1.0 / 1.1);
    params.tep_Float = 1;
    std::vector<float> block(2 * kBlock);
    // Output blocks: 29,106,000 / 4096 gives 7105 calls, and the partial block at the end is left
    // out.
    for (int32_t b = 0; b < static_cast<int32_t>(1.1 * kFrames / kBlock); ++b) {
      params.tep_Buffer = block.data();
      params.tep_ByteLength = static_cast<int32_t>(block.size() * sizeof(float));
      RunTimeStretchEngine(&params, nullptr);
      benchmark::DoNotOptimize(block.data());
    }
    DestroyTSPSEngine(&params);
  }
  // The rate counts the seconds of output, 660, not the 600 of input. A pass of 6 seconds shows as
  // 110.
  state.counters["x_realtime"] = benchmark::Counter(660.0, benchmark::Counter::kIsIterationInvariantRate);
}
// The entry benchmarks differ only in the algorithm flag they pass, so their times can be compared
// directly.
void BM_EntrySegmentCopyStretch10Min(benchmark::State& state) { RunEntryStretch(state, TSPS_ALGO_SEGMENT_COPY); }
BENCHMARK(BM_EntrySegmentCopyStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
void BM_EntrySegmentProcessStretch10Min(benchmark::State& state) { RunEntryStretch(state, TSPS_ALGO_SEGMENT_SPLICE); }
BENCHMARK(BM_EntrySegmentProcessStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
void BM_EntryGrainSplicingStretch10Min(benchmark::State& state) { RunEntryStretch(state, TSPS_ALGO_SPLICE); }
BENCHMARK(BM_EntryGrainSplicingStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// Segment processes whose segments run the phase vocoder.
void BM_EntrySegmentVocoderStretch10Min(benchmark::State& state) { RunEntryStretch(state, TSPS_ALGO_SEGMENT_VOCODER); }
BENCHMARK(BM_EntrySegmentVocoderStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The voice mode: pitch marks from the pitch detector, grains of two periods.
void BM_EntryVoiceStretch10Min(benchmark::State& state) { RunEntryStretch(state, TSPS_ALGO_VOICE); }
BENCHMARK(BM_EntryVoiceStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void RunAnchor(benchmark::State& state, std::vector<std::string> args) {
  stretchbench::RunStretchAnchor(state, "jx_dsp_bench_stretch.wav", std::move(args));
}

void BM_SoundstretchStretch10Min(benchmark::State& state) {
  // The change is in percent: 100 - 9.09 leaves 90.91 % of the speed, and 1 / 0.9091 is 1.1.
  RunAnchor(state, {"soundstretch", "IN", "OUT", "-tempo=-9.09"});
}
BENCHMARK(BM_SoundstretchStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_RubberbandStretch10Min(benchmark::State& state) { RunAnchor(state, {"rubberband", "-q", "-t", "1.1", "IN", "OUT"}); }
BENCHMARK(BM_RubberbandStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FfmpegAtempoStretch10Min(benchmark::State& state) {
  // atempo takes a speed, so 0.909 gives about 1.1 times the length. One thread is asked for.
  RunAnchor(state, {"ffmpeg", "-nostdin", "-v", "error", "-y", "-threads", "1", "-i", "IN", "-af", "atempo=0.909", "OUT"});
}
BENCHMARK(BM_FfmpegAtempoStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SoxTempoStretch10Min(benchmark::State& state) { RunAnchor(state, {"sox", "IN", "OUT", "tempo", "0.909"}); }
BENCHMARK(BM_SoxTempoStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
