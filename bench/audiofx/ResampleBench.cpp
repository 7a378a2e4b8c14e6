// The resample effect at factor 1.1 over 10 minutes of stereo float at
// 44.1 kHz, beside sox `speed 1.1` on the same samples in the same run. Ours
// pulls its input from memory through the framework's asynchronous entry in
// blocks of 4096 output frames; sox reads and writes raw float files, which
// the page cache holds.
#include "../BenchProgram.h"
#include <benchmark/benchmark.h>

#include "TenMinuteStereo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/effects/Resample.h"

namespace {

constexpr int32_t kBlock = 4096;
constexpr double kFactor = 1.1;

struct MemorySource {
  const std::vector<float>* samples = nullptr;
  size_t at = 0;
  // Length is in bytes, so a quarter of it is the number of floats. Past the end of the samples
  // the rest of the buffer is zeroed and the call still returns 1, so the effect reads silence
  // instead of running dry.
  static int32_t Fill(AfxFillContext* context) {
    auto* self = static_cast<MemorySource*>(context->owner->data);
    const size_t wanted = static_cast<size_t>(context->length) / 4;
    const size_t n = std::min(wanted, self->samples->size() - self->at);
    std::memcpy(context->buffer, self->samples->data() + self->at, n * 4);
    std::memset(context->buffer + n * 4, 0, (wanted - n) * 4);
    self->at += n;
    return 1;
  }
};

void BM_ResampleJx(benchmark::State& state) {
  const std::vector<float>& input = benchaudio::TenMinuteStereo();
  // At factor 1.1 each output frame uses up 1.1 input frames, so 26460000 in make 24054545 out.
  const auto outputFrames = static_cast<int64_t>(benchaudio::kStereoFrames / kFactor);
  std::vector<float> block(2 * kBlock);
  for (auto _ : state) {
    auto* effect = new CResampleEff;
    effect->SetEffectOn(true, true, false);
    effect->SetParameterValueById(0, static_cast<float>(kFactor), true, true);
    effect->GlobalPlayStart(nullptr);
    // The source starts at 0 again and the effect is new in each pass, so no position or state
    // carries over; setting up and closing are part of the time.
    MemorySource source{&input, 0};
    AfxOwnerData owner;
    owner.data = &source;
    // Counts output frames in whole blocks: 5873 calls, 24055808 frames, slightly more than asked
    // for. The last call can therefore read past the input, where Fill supplies zeros.
    for (int64_t done = 0; done < outputFrames; done += kBlock) {
      // The size is in bytes: 4096 frames of two 4-byte floats are 32768.
      effect->FillAudioBufferAsynchron(reinterpret_cast<uint8_t*>(block.data()), 8 * kBlock, &owner, done,
                                       kAfxStereoFloat, kAfxStereoFloat, &MemorySource::Fill);
      benchmark::DoNotOptimize(block.data());
    }
    effect->LocalPlayStop();
    effect->GlobalPlayStop();
    effect->CloseEffect();
  }
}

void BM_ResampleSox(benchmark::State& state) {
  const auto folder = benchaudio::BenchFolder("jxstudio-resamplebench");
  const std::string input = benchaudio::TenMinuteStereoFile(folder);
  const std::string out = (folder / "speed-sox.f32").string();
  const double cpuBefore = BenchChildCpuSeconds();
  for (auto _ : state) {
    // The speed is written out here and has to be kept equal to kFactor. Raw samples carry no
    // header, so the rate, channels and type are given too.
    const int result = RunBenchProgram(
        {"sox", "-t", "f32", "-r", "44100", "-c", "2", input, "-t", "f32", out, "speed", "1.1"});
    if (result != 0) {
      state.SkipWithError(result < 0 ? "program not found" : "program failed");
      break;
    }
  }
  state.counters["child_cpu_ms"] =
      1000.0 * (BenchChildCpuSeconds() - cpuBefore) / std::max<int64_t>(1, state.iterations());
  std::filesystem::remove(out);
}

}  // namespace

BENCHMARK(BM_ResampleJx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ResampleSox)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
