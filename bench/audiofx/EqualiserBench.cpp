// The equalisers over 10 minutes of stereo float (44.1 kHz), file to file,
// beside what a user would use instead on the same file in the same run:
// - the ten-band graphic equaliser (every band set) beside sox with the same
//   ten peaking bands chained (equalizer f 1q g) and ffmpeg's superequalizer;
// - one low-pass band of the parametric equaliser beside sox lowpass.
// Each side reads the input wave and writes a float wave of the result.
#include "../BenchProgram.h"
#include "../BenchWave.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/effects/GraphicEQ.h"
#include "audiofx/effects/ParamEQ.h"

namespace {

constexpr uint32_t kRate = 44100;
// 26,460,000 frames, which at 8 bytes each are 211,680,000 bytes and fit the 32-bit size fields of
// the header.
constexpr uint32_t kFrames = kRate * 60 * 10;
constexpr int32_t kBlock = 4096;
// Gains in dB, one for each band; index i belongs to CGraphicEQ::kCentres[i], and our equaliser
// and sox use the same table.
constexpr float kGains[10] = {-12.5f, -6, -3, 2, 3, 5.8f, 5.3f, 3, -6, -12.5f};

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "jxstudio-eqbench";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// Writes exactly 44 bytes. The size test in Input and the seek in RunFile both depend on that
// length, so a change here must be made there too.
void WriteFloatHeader(std::FILE* file, uint32_t frames) {
  const uint32_t data = frames * 8;
  std::fwrite("RIFF", 1, 4, file);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  PutBenchLe(file, data + 36, 4);
  std::fwrite("WAVEfmt ", 1, 8, file);
  PutBenchLe(file, 16, 4);
  PutBenchLe(file, 3, 2);  // IEEE float
  PutBenchLe(file, 2, 2);
  PutBenchLe(file, kRate, 4);
  // Bytes per second, 44100 * 8 = 352,800; the next field is the 8 bytes of one frame, two
  // channels of 4 bytes.
  PutBenchLe(file, kRate * 8, 4);
  PutBenchLe(file, 8, 2);
  PutBenchLe(file, 32, 2);
  std::fwrite("data", 1, 4, file);
  PutBenchLe(file, data, 4);
}

// Music-like input: three tones and a little noise per channel, written once.
std::filesystem::path Input() {
  const auto path = Folder() / "input.wav";
  std::error_code error;
  // An earlier file is reused only at its full size of 211,680,044 bytes, so one cut short by an
  // interrupted run is written again.
  if (std::filesystem::exists(path, error) && std::filesystem::file_size(path, error) == kFrames * 8ull + 44) return path;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // The path is returned even when the file cannot be made; RunFile then fails to open it and
  // reports that.
  if (!file) return path;
  WriteFloatHeader(file, kFrames);
  std::vector<float> block(2 * kRate);
  uint32_t seed = 1;
  for (uint32_t at = 0; at < kFrames; at += kRate) {
    for (uint32_t i = 0; i < kRate; ++i) {
      const double t = double(at + i) / kRate;
      // Unsigned arithmetic wraps by definition, and the fixed seed gives the same noise each time
      // the file is made.
      seed = seed * 1103515245u + 12345u;
      // The shift leaves 23 bits, so the cast cannot turn negative. The remainder 0 to 2000
      // becomes -1000 to 1000, then -0.02 to 0.02; with the tones the peak stays within 0.37.
      const double noise = (static_cast<int32_t>(seed >> 9) % 2001 - 1000) * 2e-5;
      block[2 * i] = static_cast<float>(0.2 * std::sin(2 * M_PI * 110 * t) + 0.1 * std::sin(2 * M_PI * 1250 * t) +
                                        0.05 * std::sin(2 * M_PI * 7000 * t) + noise);
      block[2 * i + 1] = static_cast<float>(0.2 * std::sin(2 * M_PI * 165 * t) + 0.1 * std::sin(2 * M_PI * 900 * t) +
                                            0.05 * std::sin(2 * M_PI * 9000 * t) - noise);
    }
    // The element size is 8, one stereo frame, so the count is in frames.
    std::fwrite(block.data(), 8, std::min(kRate, kFrames - at), file);
  }
  std::fclose(file);
  return path;
}

// The input through the effect block by block into a float wave.
bool RunFile(CAudioEffect* effect, const std::filesystem::path& out) {
  std::FILE* in = std::fopen(Input().c_str(), "rb");
  std::FILE* to = std::fopen(out.c_str(), "wb");
  // Either open may fail alone, so the one that succeeded is closed before giving up.
  if (!in || !to) {
    if (in) std::fclose(in);
    if (to) std::fclose(to);
    return false;
  }
  std::fseek(in, 44, SEEK_SET);
  // The header states the full length in advance, which holds because the loop writes as many
  // frames as it reads.
  WriteFloatHeader(to, kFrames);
  std::vector<float> block(2 * kBlock);
  size_t got;
  // fread counts whole frames: 6459 full blocks of 4096, then a last one of 3936, then 0 to end
  // the loop.
  while ((got = std::fread(block.data(), 8, kBlock, in)) > 0) {
    effect->UserSynchronCalc(reinterpret_cast<uint8_t*>(block.data()), static_cast<int32_t>(got * 8), nullptr);
    std::fwrite(block.data(), 8, got, to);
  }
  std::fclose(in);
  std::fclose(to);
  return true;
}

// Brings an effect to the point where blocks can be sent. Both callers set their parameter values
// first, so that ParameterChanged and UserLocalPlayStart work on the finished settings.
template <class Effect>
void Started(Effect& effect) {
  effect.SetEffectOn(true, true, false);
  effect.SetProperty(4, kAfxStereoFloat);
  effect.ParameterChanged(-1);
  effect.UserLocalPlayStart();
}

void BM_GraphicEqJx(benchmark::State& state) {
  // Makes the input file before the clock starts; later calls only find it.
  Input();
  const auto out = Folder() / "graphic-jx.wav";
  for (auto _ : state) {
    // A new equaliser for each pass carries no filter history over, and its setup is timed, just
    // as sox starts afresh on each run.
    CGraphicEQ eq;
    for (int32_t i = 0; i < 10; ++i) eq.SetParameterValueById(i, kGains[i], false, true);
    Started(eq);
    if (!RunFile(&eq, out)) {
      state.SkipWithError("no input");
      break;
    }
  }
  std::filesystem::remove(out);
}

// The name becomes part of the counter, so "sox" reports sox_cpu_ms: the children's processor time
// per iteration.
void RunOutside(benchmark::State& state, std::vector<std::string> args, const char* name) {
  Input();
  const double cpuBefore = BenchChildCpuSeconds();
  for (auto _ : state) {
    const int result = RunBenchProgram(args);
    if (result != 0) {
      state.SkipWithError(result < 0 ? "program not found" : "program failed");
      break;
    }
  }
  state.counters[std::string(name) + "_cpu_ms"] =
      1000.0 * (BenchChildCpuSeconds() - cpuBefore) / std::max<int64_t>(1, state.iterations());
}

void BM_GraphicEqSox(benchmark::State& state) {
  const auto out = Folder() / "graphic-sox.wav";
  std::vector<std::string> args = {"sox", Input().string(), out.string()};
  // Adds one equalizer stage per band, with the centre cut to whole hertz, a Q of 1 and the gain
  // as text, such as -12.500000.
  for (int32_t i = 0; i < 10; ++i) {
    args.push_back("equalizer");
    args.push_back(std::to_string(static_cast<int>(CGraphicEQ::kCentres[i])));
    args.push_back("1q");
    args.push_back(std::to_string(kGains[i]));
  }
  RunOutside(state, args, "sox");
  std::filesystem::remove(out);
}

void BM_GraphicEqFfmpeg(benchmark::State& state) {
  const auto out = Folder() / "graphic-ffmpeg.wav";
  // The 18 bands of superequalizer as gain factors, near the ten bands above.
  std::string bands;
  // These are linear factors, not dB: 0.24 is about -12.4 dB, near the -12.5 of the outer bands,
  // and 1.9 is about 5.6 dB.
  const float factors[18] = {0.24f, 0.3f, 0.5f, 0.7f, 1.3f, 1.4f, 1.6f, 1.9f, 1.9f,
                             1.8f, 1.8f, 1.4f, 1.1f, 0.7f, 0.5f, 0.4f, 0.3f, 0.24f};
  for (int32_t i = 0; i < 18; ++i) {
    char band[24];
    // Builds "1b=0.24:2b=0.30:" and so on; the colon goes before each band but the first, and band
    // numbers start at 1.
    std::snprintf(band, sizeof band, "%s%db=%.2f", i ? ":" : "", static_cast<int>(i + 1), factors[i]);
    bands += band;
  }
  RunOutside(state,
             {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", Input().string(), "-af",
              "superequalizer=" + bands, "-c:a", "pcm_f32le", out.string()},
             "ffmpeg");
  std::filesystem::remove(out);
}

void BM_LowPassJx(benchmark::State& state) {
  Input();
  const auto out = Folder() / "lowpass-jx.wav";
  for (auto _ : state) {
    CParamEQ eq;
    // Sets the filter kind and then 1000 Hz, the same cutoff that sox gets below; the other
    // parameters keep their defaults.
    eq.SetParameterValueById(13, kEqLowPass, false, true);
    eq.SetParameterValueById(11, 1000, false, true);
    Started(eq);
    if (!RunFile(&eq, out)) {
      state.SkipWithError("no input");
      break;
    }
  }
  std::filesystem::remove(out);
}

void BM_LowPassSox(benchmark::State& state) {
  const auto out = Folder() / "lowpass-sox.wav";
  RunOutside(state, {"sox", Input().string(), out.string(), "lowpass", "1000"}, "sox");
  std::filesystem::remove(out);
}

}  // namespace

BENCHMARK(BM_GraphicEqJx)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GraphicEqSox)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GraphicEqFfmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LowPassJx)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LowPassSox)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
