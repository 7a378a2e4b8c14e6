// Analysis windows for FFT frames.
#pragma once

#include <cstdint>

enum WindowFunctionType : int32_t {
  WINDOW_RECTANGULAR = 0,
  WINDOW_TRIANGULAR = 1,
  WINDOW_HANN = 2,
  WINDOW_HAMMING = 3,
  WINDOW_BOHMAN = 4,
};

// Fills buffer[0 .. n-1]; the periodic form spans n points (the FFT frame),
// the symmetric one n - 1. Nothing is written for n <= 0 or a type above 4.
void MakeWindowFunction(float* buffer, int32_t n, int32_t type, bool periodic);
