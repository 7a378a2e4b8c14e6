// What the time-stretch benchmarks share: ten minutes of a three-tone chord
// at 44.1 kHz, as the engine's chain delivers it and as a wave file for the
// programs they are compared with, and the run of such a program.
#pragma once

#include "../BenchProgram.h"
#include "../BenchWave.h"
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace stretchbench {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = kRate * 600;

// 220, 277 and 330 Hz.
inline float ChordAt(int32_t frame) {
  const double t = static_cast<double>(frame) / kRate;
  return static_cast<float>(0.2 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.18 * t) +
                                   std::sin(2 * M_PI * 329.63 * t)));
}

// The chord as a 16-bit stereo wave file in the temporary folder (kept while it has the right size).
inline std::string ChordWaveFile(const char* name) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  std::error_code error;
  if (std::filesystem::exists(path, error) && std::filesystem::file_size(path, error) == kFrames * 4u + 44)
    return path;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return path;
  WriteBenchWaveHeader(file, kRate, kFrames * 4u);
  std::vector<int16_t> second(2 * kRate);
  for (int32_t at = 0; at < kFrames; at += kRate) {
    for (int32_t i = 0; i < kRate; ++i) second[2 * i] = second[2 * i + 1] = static_cast<int16_t>(ChordAt(at + i) * 32767);
    std::fwrite(second.data(), 4, kRate, file);
  }
  std::fclose(file);
  return path;
}

// The engine's chain: the chord as stereo float frames, silence after it.
inline int32_t FillChord(void*, void* destination, int32_t bytes, int32_t position) {
  auto* out = static_cast<float*>(destination);
  for (int32_t f = 0; f < bytes / 8; ++f) {
    const int32_t at = position + f;
    out[2 * f] = out[2 * f + 1] = at < kFrames ? ChordAt(at) : 0.0f;
  }
  return 1;
}

// Runs the program of `args` on the wave file `name` ("IN") into a scratch file ("OUT").
inline void RunStretchAnchor(benchmark::State& state, const char* name, std::vector<std::string> args) {
  const std::string in = ChordWaveFile(name);
  const std::string out = (std::filesystem::temp_directory_path() / (std::string(name) + ".out.wav")).string();
  for (auto& a : args) {
    if (a == "IN") a = in;
    if (a == "OUT") a = out;
  }
  for (auto _ : state)
    if (RunBenchProgram(args, true) != 0) state.SkipWithError((args[0] + " failed or missing").c_str());
}

}  // namespace stretchbench
