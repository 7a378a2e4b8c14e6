// The real FFT pair of the audio code (forward then inverse, in place, under
// its lock) beside FFTW itself on an aligned buffer with measured plans, the
// limit; and the compressor over ten minutes of stereo float beside two
// outside compressors on a file of the same length.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../BenchProgram.h"
#include "../BenchWave.h"

#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/effects/Compressor.h"
#include "audiofx/kernels/FftAccess.h"

namespace {

// A fixed sum of two waves, so both FFT benchmarks start from the same data; the values stay
// within 11000 either way.
void Fill(float* data, int n) {
  for (int i = 0; i < n; ++i) data[i] = static_cast<float>(8000.0 * std::sin(0.01 * i) + 3000.0 * std::cos(0.37 * i));
}

void BM_RealFftPair(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // The spectrum of n real values has n / 2 + 1 complex bins, which is n + 2 floats. For n = 256
  // that is 129 bins in 258 floats, and the two extra places let it fit in the same buffer.
  std::vector<float> data(n + 2);
  Fill(data.data(), n);
  for (auto _ : state) {
    RealFftForward(data.data(), n);
    RealFftInverse(data.data(), n);
    benchmark::DoNotOptimize(data.data());
  }
  // Counts n samples for the pair, not for each direction; the FFTW benchmark counts the same way.
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_FftwMeasuredPair(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // FFTW's own allocator gives the alignment its SIMD code wants, and such memory must go back
  // through fftwf_free.
  float* data = fftwf_alloc_real(n + 2);
  // The same memory seen as complex bins, which makes both plans in-place transforms.
  auto* spectrum = reinterpret_cast<fftwf_complex*>(data);
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, data, spectrum, FFTW_MEASURE);
  fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, spectrum, data, FFTW_MEASURE);
  // Must come after the planning: FFTW_MEASURE runs trial transforms and overwrites the buffer.
  Fill(data, n);
  for (auto _ : state) {
    fftwf_execute(forward);
    fftwf_execute(inverse);
    benchmark::DoNotOptimize(data);
  }
  state.SetItemsProcessed(state.iterations() * n);
  // The plans were made for this buffer, so they go before it is freed.
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  fftwf_free(data);
}

void BM_CompressorTenMinutesStereoFloat(benchmark::State& state) {
  constexpr int32_t kFramesPerBlock = 4410;
  constexpr int64_t kFrames = 44100LL * 600;
  std::vector<float> block(2 * kFramesPerBlock);
  // A sine whose level steps every 441 frames (10 ms) through 0.2, 0.4 and 0.6, so the compressor
  // has level changes to follow. Both channels are equal.
  for (int32_t i = 0; i < kFramesPerBlock; ++i)
    block[2 * i] = block[2 * i + 1] = static_cast<float>(0.6 * std::sin(0.05 * i) * (1 + (i / 441) % 3) / 3);
  for (auto _ : state) {
    // A new compressor for each pass, with format and preset set before UserLocalPlayStart.
    CEasyCompressor c;
    c.SetEffectOn(true, true, false);
    c.SetProperty(4, kAfxStereoFloat);
    c.ApplyPreset(3, 0);
    c.UserLocalPlayStart();
    // 26,460,000 / 4410 makes exactly 6000 calls, each with 8820 floats or 35,280 bytes.
    for (int64_t done = 0; done < kFrames; done += kFramesPerBlock)
      c.UserSynchronCalc(reinterpret_cast<uint8_t*>(block.data()), static_cast<int32_t>(block.size() * 4), nullptr);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// Ten minutes of 16-bit stereo at 44.1 kHz for the outside compressors,
// written when missing; the last of them removes it.
std::filesystem::path CompressorInput() {
  std::error_code error;
  const auto folder = std::filesystem::temp_directory_path(error) / "jx-compressor-bench";
  const auto file = folder / "ten-minutes.wav";
  // Any file already there is taken as it is; its size is not checked.
  if (std::filesystem::exists(file, error)) return file;
  std::filesystem::create_directories(folder, error);
  {
    constexpr uint32_t kFrames = 44100u * 600u;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return file;
    // 16-bit stereo takes 4 bytes a frame, so the data size is 105,840,000 bytes.
    WriteBenchWaveHeader(out, 44100, kFrames * 4);
    std::vector<int16_t> chunk(2 * 44100);
    for (uint32_t done = 0; done < kFrames; done += 44100) {
      for (int32_t i = 0; i < 44100; ++i) {
        // The level changes every tenth of a second in seven steps from 0.1 to 0.9. In second 3,
        // tenth 5, the sum 8 leaves 1, giving about 0.233. The peak is 32767 * 0.9, about 29490,
        // so the cast to 16 bits cannot overflow.
        const double level = 0.1 + 0.8 * ((done / 44100 + i / 4410) % 7) / 6.0;
        chunk[2 * i] = chunk[2 * i + 1] = static_cast<int16_t>(32767 * level * std::sin(0.05 * i));
      }
      std::fwrite(chunk.data(), 2, chunk.size(), out);
    }
    std::fclose(out);
  }
  return file;
}

void RunOutsideCompressor(benchmark::State& state, const std::vector<std::string>& arguments, const char* what) {
  // This first call writes the input if it is missing, before the CPU reading and the timed loop;
  // the calls inside the loop then only look it up.
  const std::string out = (CompressorInput().parent_path() / "out.wav").string();
  const double cpuBefore = BenchChildCpuSeconds();
  for (auto _ : state) {
    // The arguments are copied for each run because the placeholders "IN" and "OUT" are replaced
    // in the copy.
    std::vector<std::string> args = arguments;
    for (std::string& a : args) {
      if (a == "IN") a = CompressorInput().string();
      if (a == "OUT") a = out;
    }
    const int result = RunBenchProgram(args, true);
    if (result != 0) {
      state.SkipWithError(result < 0 ? "program not found" : "program failed");
      break;
    }
  }
  state.counters[what] = 1000.0 * (BenchChildCpuSeconds() - cpuBefore) / std::max<int64_t>(1, state.iterations());
  std::error_code error;
  std::filesystem::remove(out, error);
}

void BM_CompressorSoxCompand(benchmark::State& state) {
  // Attack and release of 0.05 s and 0.5 s match the 50 ms and 500 ms given to ffmpeg, and both
  // programs write float samples.
  RunOutsideCompressor(state, {"sox", "IN", "-e", "floating-point", "OUT", "compand", "0.05,0.5", "6:-60,-60,-6,-3", "-1.5"},
                       "sox_cpu_ms");
}

void BM_CompressorFfmpegAcompressor(benchmark::State& state) {
  RunOutsideCompressor(state,
                       {"ffmpeg", "-v", "error", "-y", "-i", "IN", "-af",
                        "acompressor=threshold=0.5:ratio=3:attack=50:release=500", "-c:a", "pcm_f32le", "OUT"},
                       "ffmpeg_cpu_ms");
  std::error_code error;
  // Takes the whole folder away, input included; a later call of CompressorInput would have to
  // write the file again.
  std::filesystem::remove_all(CompressorInput().parent_path(), error);
}

}  // namespace

// The sizes are the powers of two 2^8, 2^11, 2^13 and 2^17; keep both lists equal so that each
// size has its FFTW counterpart.
BENCHMARK(BM_RealFftPair)->Arg(256)->Arg(2048)->Arg(8192)->Arg(131072);
BENCHMARK(BM_FftwMeasuredPair)->Arg(256)->Arg(2048)->Arg(8192)->Arg(131072);
BENCHMARK(BM_CompressorTenMinutesStereoFloat)->Unit(benchmark::kMillisecond);
// Sox has to stay registered before ffmpeg, since the ffmpeg benchmark deletes the shared input
// when it ends.
BENCHMARK(BM_CompressorSoxCompand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CompressorFfmpegAcompressor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
