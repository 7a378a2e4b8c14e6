// The 44-byte header of a plain 16-bit stereo PCM wave file, for the input
// files the benchmarks write once and read many times.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

inline void PutBenchLe(std::FILE* file, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

inline void WriteBenchWaveHeader(std::FILE* file, uint32_t rate, uint32_t dataBytes) {
  std::fwrite("RIFF", 1, 4, file);
  PutBenchLe(file, dataBytes + 36, 4);
  std::fwrite("WAVEfmt ", 1, 8, file);
  PutBenchLe(file, 16, 4);
  PutBenchLe(file, 1, 2);  // PCM
  PutBenchLe(file, 2, 2);  // stereo
  PutBenchLe(file, rate, 4);
  PutBenchLe(file, rate * 4, 4);
  PutBenchLe(file, 4, 2);
  PutBenchLe(file, 16, 2);
  std::fwrite("data", 1, 4, file);
  PutBenchLe(file, dataBytes, 4);
}

// Track t's input file: a tone per channel (110 + 55 t Hz and 165 + 55 t Hz)
// at a level that keeps the sum of eight tracks below full scale, written
// once; a file of the right size is taken as it is.
inline void WriteBenchToneWave(const std::filesystem::path& path, uint32_t rate, uint32_t frames, int32_t track) {
  const uint32_t dataBytes = frames * 4;
  std::error_code error;
  if (std::filesystem::exists(path, error) && std::filesystem::file_size(path, error) == dataBytes + 44) return;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  WriteBenchWaveHeader(file, rate, dataBytes);
  std::vector<int16_t> second(2 * rate);
  for (uint32_t at = 0; at < frames; at += rate) {
    for (uint32_t i = 0; i < rate; ++i) {
      const double t = double(at + i) / rate;
      second[2 * i] = static_cast<int16_t>(3000 * std::sin(2 * M_PI * (110 + 55 * track) * t));
      second[2 * i + 1] = static_cast<int16_t>(3000 * std::sin(2 * M_PI * (165 + 55 * track) * t));
    }
    std::fwrite(second.data(), 4, std::min(rate, frames - at), file);
  }
  std::fclose(file);
}
