// The tempo core's offline stretch of a 10-minute stereo 44.1 kHz media
// project to 1.1 times its length, the engine's entry in real time
// (1024-frame blocks, pitch +5 semitones at tempo 1) and its phase vocoder
// stretching to 1.1, beside soundstretch, rubberband, sox and ffmpeg doing
// the same to the same sound in the same run.
#include "StretchBenchSound.h"
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "dsp/tempo/TempoCore.h"
#include "dsp/tempo/TimeStretchEntry.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"

namespace {

using stretchbench::ChordAt;
using stretchbench::FillChord;
using stretchbench::kFrames;
using stretchbench::kRate;
// A call hands over kBlock stereo frames, which is 2048 floats or 8192 bytes.
constexpr int32_t kBlock = 1024;

// Makes a 16-bit stereo media project held in memory, with room for the given number of frames.
// The result can be null, so callers test it or build on a source that was tested. A project made
// here stays until DeleteProjekt is called on it.
ProjektInfo* MemoryMedia(int32_t frames) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "bench.wav";
  params.npp_DirName = "";
  params.npp_SampleRate = kRate;
  params.npp_Sample.sp_Length = frames;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY | SF_STEREO;
  return CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
}

// Sets up the program parts the offline stretch needs and fills the source project once. The home
// folder is set before the services start, and a JXSTUDIO_HOME that is already set is kept. When
// the project can't be made, source stays null and the benchmark skips itself.
struct CoreBench {
  ProjektInfo* source = nullptr;
  CoreBench() {
    const auto home = std::filesystem::temp_directory_path() / "jxstudio-tempocorebench";
    std::filesystem::create_directories(home);
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", home.c_str(), 1);
    InstallSampleEngineServices();
    InitProgramBase();
    source = MemoryMedia(kFrames);
    if (!source) return;
    // The list head is taken as the track itself, which holds only while the list node sits at the
    // very start of SampleInfo.
    SampleInfo* track = reinterpret_cast<SampleInfo*>(source->pi_SampleInfoList.mlh_Head);
    VPointer* p = CreateVPointer(track, 0, VP_WRITE, 2, __FILE__, __LINE__);
    for (int32_t f = 0; f < kFrames; ++f) {
      // ChordAt has to stay within -1 to 1, or the product leaves the 16-bit range. A value of 0.5
      // gives 16383.5, cut to 16383.
      const int16_t v = static_cast<int16_t>(ChordAt(f) * 32767);
      // Samples are interleaved, so the same value is written twice per frame and both channels
      // are equal.
      for (int c = 0; c < 2; ++c) {
        *VPointerData<int16_t>(p) = v;
        VPointerAdvance(p);
      }
    }
    FreeVPointer(p, __FILE__, __LINE__);
  }
};

// Built on the first call, so a run filtered to other benchmarks never pays for filling ten
// minutes of sound.
CoreBench& Bench() {
  static CoreBench bench;
  return bench;
}

void BM_TempoCoreStretch10Min(benchmark::State& state) {
  ProjektInfo* source = Bench().source;
  if (!source) {
    state.SkipWithError("no source project");
    return;
  }
  for (auto _ : state) {
    // Each pass gets a new destination, made and deleted while the clock stands, so only the
    // stretch itself is timed.
    state.PauseTiming();
    // Room for the stretched sound plus one frame: 26,460,000 source frames give 29,106,001.
    ProjektInfo* destination = MemoryMedia(static_cast<int32_t>(std::floor(1.1 * kFrames + 1)));
    state.ResumeTiming();
    StretchObjectTempo(source, destination, 1.1);
    state.PauseTiming();
    DeleteProjekt(destination);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TempoCoreStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Ten minutes through the entry, block by block, as the effect calls it.
void BM_EntryPitchUp5Realtime10Min(benchmark::State& state) {
  for (auto _ : state) {
    StretchChainSource chain;
    // The engine pulls its input through this callback, so the cost of computing the chord is part
    // of the measured time.
    chain.scs_Fill = &FillChord;
    TSPSEngineParams params;
    params.tep_Chain = &chain;
    params.tep_AlgorithmFlags = TSPS_ALGO_SPLICE;
    params.tep_Pitch = 5.0f;
    params.tep_Float = 1;
    std::vector<float> block(2 * kBlock);
    // The division drops the last partial block: 26,460,000 / 1024 gives 25,839 calls and leaves
    // 864 frames out.
    for (int32_t b = 0; b < kFrames / kBlock; ++b) {
      params.tep_Buffer = block.data();
      params.tep_ByteLength = static_cast<int32_t>(block.size() * sizeof(float));
      RunTimeStretchEngine(&params, nullptr);
      benchmark::DoNotOptimize(block.data());
    }
    // The same params go to every call and then here, so they have to live as long as the engine
    // they drive.
    DestroyTSPSEngine(&params);
  }
  // Ten minutes are 600 seconds of sound, so one pass that takes 3 seconds shows as 200.
  state.counters["x_realtime"] = benchmark::Counter(600.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EntryPitchUp5Realtime10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The phase vocoder through the entry: ten minutes stretched to eleven.
void BM_EntryPhaseVocoderStretch10Min(benchmark::State& state) {
  for (auto _ : state) {
    StretchChainSource chain;
    chain.scs_Fill = &FillChord;
    TSPSEngineParams params;
    params.tep_Chain = &chain;
    params.tep_AlgorithmFlags = TSPS_ALGO_VOCODER;
    // The factor is a speed, not a length: 1 / 1.1 is about 0.909, and the sound gets 1.1 times
    // longer.
    params.tep_TempoFactor = static_cast<float>(1.0 / 1.1);
    params.tep_Float = 1;
    std::vector<float> block(2 * kBlock);
    // Counts output blocks, not input blocks: 29,106,000 / 1024 gives 28,423 calls, just under 660
    // seconds of sound.
    for (int32_t b = 0; b < static_cast<int32_t>(1.1 * kFrames / kBlock); ++b) {
      params.tep_Buffer = block.data();
      params.tep_ByteLength = static_cast<int32_t>(block.size() * sizeof(float));
      RunTimeStretchEngine(&params, nullptr);
      benchmark::DoNotOptimize(block.data());
    }
    DestroyTSPSEngine(&params);
  }
}
BENCHMARK(BM_EntryPhaseVocoderStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void RunAnchor(benchmark::State& state, std::vector<std::string> args) {
  stretchbench::RunStretchAnchor(state, "jx_dsp_bench_tempocore.wav", std::move(args));
}

// soundstretch takes the tempo change in percent: 9.09 % slower is a speed of 0.9091, which makes
// the length 1.1 times.
void BM_SoundstretchTempo10Min(benchmark::State& state) { RunAnchor(state, {"soundstretch", "IN", "OUT", "-tempo=-9.09"}); }
BENCHMARK(BM_SoundstretchTempo10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
void BM_SoundstretchPitch5_10Min(benchmark::State& state) { RunAnchor(state, {"soundstretch", "IN", "OUT", "-pitch=5"}); }
BENCHMARK(BM_SoundstretchPitch5_10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// Here -t is a ratio of lengths, so 1.1 is given as it is.
void BM_RubberbandTempo10Min(benchmark::State& state) { RunAnchor(state, {"rubberband", "-q", "-t", "1.1", "IN", "OUT"}); }
BENCHMARK(BM_RubberbandTempo10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
void BM_RubberbandPitch5_10Min(benchmark::State& state) { RunAnchor(state, {"rubberband", "-q", "-p", "5", "IN", "OUT"}); }
BENCHMARK(BM_RubberbandPitch5_10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
void BM_SoxTempo10Min(benchmark::State& state) { RunAnchor(state, {"sox", "IN", "OUT", "tempo", "0.909"}); }
BENCHMARK(BM_SoxTempo10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// sox counts pitch in cents, 100 to a semitone, so 500 is five semitones.
void BM_SoxPitch5_10Min(benchmark::State& state) { RunAnchor(state, {"sox", "IN", "OUT", "pitch", "500"}); }
BENCHMARK(BM_SoxPitch5_10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// +5 semitones at the same length: the rate raised by 2^(5/12), resampled
// back, and the tempo brought back with atempo.
void BM_FfmpegPitch5_10Min(benchmark::State& state) {
  // 44100 * 2^(5/12) is about 58866, which shortens 600 seconds to about 449.5; a tempo of
  // 0.749154 makes them 600 again.
  RunAnchor(state, {"ffmpeg", "-nostdin", "-v", "error", "-y", "-threads", "1", "-i", "IN", "-af",
                    "asetrate=58866,aresample=44100,atempo=0.749154", "OUT"});
}
BENCHMARK(BM_FfmpegPitch5_10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
