// The 44-byte header of a plain 16-bit stereo PCM wave file, for the input
// files the benchmarks write once and read many times.
#pragma once

#include <cstdint>
#include <cstdio>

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
