// Plug-in chains over 10 minutes of stereo float at 44.1 kHz, beside ffmpeg
// running the same plug-ins on the same samples in the same run: the LV2
// amplifier (eg-amp, a mono plug-in, so its chain folds the stereo frames to
// one channel and spreads them back) and the LADSPA stereo amplifier
// (amp_stereo), each alone and one after the other. Ours works on blocks of
// 4096 frames in memory; ffmpeg reads and writes raw float files, which the
// page cache holds.
#include "../BenchProgram.h"
#include <benchmark/benchmark.h>

#include "TenMinuteStereo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"

namespace {

constexpr int32_t kRate = benchaudio::kStereoRate;
constexpr int32_t kBlock = 4096;

const std::vector<float>& Input() { return benchaudio::TenMinuteStereo(); }

std::filesystem::path Folder() {
  static const std::filesystem::path folder = benchaudio::BenchFolder("jxstudio-pluginbench");
  return folder;
}

std::string InputFile() { return benchaudio::TenMinuteStereoFile(Folder()); }

// The static's initialiser runs the plug-in scan once, on the first call; later calls only search
// the catalogue by exact name. Returns the catalogue index, or -1 for a name that is not there,
// which Chain turns into a null pointer.
int32_t PlugIn(const char* name) {
  static const bool scanned = [] {
    setenv("LADSPA_PATH", "/usr/lib/ladspa", 0);
    dxp::PlugInManager().initialised = true;
    dxp::ScanDxPlugIns(dxp::ScanInstalledPlugIns());
    return true;
  }();
  (void)scanned;
  const auto& c = dxp::PlugInManager().catalogue;
  for (size_t i = 0; i < c.size(); ++i)
    if (std::strcmp(c[i].name, name) == 0) return static_cast<int32_t>(i);
  return -1;
}

// A chain of one plug-in with one control set.
dxp::FilterGraph* Chain(const char* name, const char* control, float value) {
  dxp::FilterGraph* chain = nullptr;
  const int32_t index = PlugIn(name);
  if (index < 0) return nullptr;
  dxp::CreateChain(&chain, nullptr, dxp::kChainRealtime, dxp::kSlotMaster, false);
  if (!chain || chain->InsertPlugIn(-1, index, nullptr, true) != 0) return nullptr;
  chain->Node(0)->instance->SetControlByName(control, value);
  return chain;
}

// Takes over the chains and closes them after the last pass. Each block goes through the chains in
// list order before the next block starts, in the same buffer, so a second chain works on what the
// first left there. A null entry means its plug-in could not be set up, and the benchmark is
// skipped.
void RunChains(benchmark::State& state, std::vector<dxp::FilterGraph*> chains) {
  for (dxp::FilterGraph* chain : chains) {
    if (!chain) {
      state.SkipWithError("plug-in not installed");
      return;
    }
  }
  std::vector<float> data;
  for (auto _ : state) {
    state.PauseTiming();
    // The chains write over the samples, so a fresh copy is needed each pass: at gain 0.5 a second
    // pass over the same data would come out at 0.25. The copy is kept out of the timing.
    data = Input();
    state.ResumeTiming();
    for (size_t at = 0; at < data.size(); at += 2 * kBlock) {
      // The index counts floats and n counts frames, two floats each. 26460000 frames make 6459
      // full blocks and a last one of 3936.
      const auto n = static_cast<int32_t>(std::min<size_t>(kBlock, (data.size() - at) / 2));
      for (dxp::FilterGraph* chain : chains) chain->ProcessFloatFrames(data.data() + at, n);
    }
    benchmark::DoNotOptimize(data.data());
  }
  for (dxp::FilterGraph* chain : chains) dxp::CloseChain(&chain, false);
}

void BM_Lv2AmpJx(benchmark::State& state) { RunChains(state, {Chain("Simple Amplifier", "gain", -6.0f)}); }
void BM_LadspaStereoAmpJx(benchmark::State& state) { RunChains(state, {Chain("Stereo Amplifier", "Gain", 0.5f)}); }
void BM_BothAmpsJx(benchmark::State& state) {
  RunChains(state, {Chain("Simple Amplifier", "gain", -6.0f), Chain("Stereo Amplifier", "Gain", 0.5f)});
}

void RunFfmpeg(benchmark::State& state, const std::string& filter) {
  setenv("LADSPA_PATH", "/usr/lib/ladspa", 0);
  const std::string out = (Folder() / "out.f32").string();
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "f32le", "-ar", "44100",
                                   "-ac", "2", "-i", InputFile(), "-af", filter, "-f", "f32le", out};
  const double cpuBefore = BenchChildCpuSeconds();
  for (auto _ : state) {
    const int result = RunBenchProgram(args);
    if (result != 0) {
      state.SkipWithError(result < 0 ? "program not found" : "program failed");
      break;
    }
  }
  // Child seconds over the whole loop, as milliseconds per pass: 0.9 s in 3 passes gives 300. The
  // floor of 1 keeps the divisor from being zero.
  state.counters["child_cpu_ms"] =
      1000.0 * (BenchChildCpuSeconds() - cpuBefore) / std::max<int64_t>(1, state.iterations());
  std::filesystem::remove(out);
}

// The compiler leaves two backslashes before the colon; ffmpeg's filter graph parser takes one and
// its option parser the other, so the colon stays part of the plug-in's URI instead of ending the
// option.
const char kLv2[] = "lv2=p=http\\\\://lv2plug.in/plugins/eg-amp:c=gain=-6";
const char kLadspa[] = "ladspa=file=amp:p=amp_stereo:c=c0=0.5";

void BM_Lv2AmpFfmpeg(benchmark::State& state) { RunFfmpeg(state, kLv2); }
void BM_LadspaStereoAmpFfmpeg(benchmark::State& state) { RunFfmpeg(state, kLadspa); }
void BM_BothAmpsFfmpeg(benchmark::State& state) { RunFfmpeg(state, std::string(kLv2) + "," + kLadspa); }

}  // namespace

// Real time is what compares here, since ffmpeg's work happens in a child process that the
// benchmark's own CPU time does not include.
BENCHMARK(BM_Lv2AmpJx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Lv2AmpFfmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LadspaStereoAmpJx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LadspaStereoAmpFfmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BothAmpsJx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BothAmpsFfmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
