// Packed DIBs for the mix tests, laid out from the documented offsets (not
// through the bitmap library): a 40-byte header, bottom-up rows padded to 4
// bytes, 24-bit pixels blue, green, red; pixel (x, y) with y from the top at
// stride × (height − 1 − y) + x × bytes per pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "core/system/CpuFeatures.h"
#include "platform/gdi/Gdi.h"

struct MixImage {
  BITMAPINFOHEADER h{};
  std::vector<uint8_t> px;

  MixImage(int32_t width, int32_t height, int bits, uint8_t fill = 0) {
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    px.assign(Stride() * static_cast<size_t>(height < 0 ? -height : height), fill);
  }
  size_t Stride() const { return ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) & ~size_t{31}) / 8; }
  uint8_t* At(int32_t x, int32_t y) {
    return px.data() + Stride() * static_cast<size_t>(h.biHeight - 1 - y) + static_cast<size_t>(x) * h.biBitCount / 8;
  }
  // Every pixel (all channels) set to one value, padding left alone.
  void Fill(uint8_t b, uint8_t g, uint8_t r) {
    for (int32_t y = 0; y < h.biHeight; ++y)
      for (int32_t x = 0; x < h.biWidth; ++x) Set(x, y, b, g, r);
  }
  void Set(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
    uint8_t* p = At(x, y);
    p[0] = b;
    if (h.biBitCount >= 24) {
      p[1] = g;
      p[2] = r;
    }
  }
  void FillAll(uint8_t v) {
    for (int32_t y = 0; y < h.biHeight; ++y)
      for (int32_t x = 0; x < h.biWidth; ++x) Set(x, y, v, v, v);
  }
};

// Runs a block with the SSE2 kernels switched off or on, and restores the
// processor record.
template <typename Fn>
void WithSSE2(bool on, Fn fn) {
  CpuFeatureFlags saved = CpuFeatures;
  CpuFeatureFlags f = saved;
  f.ssePresent = f.sseUsable = on;
  f.sse2Present = on ? 1 : 0;
  OverrideCpuFeatures(f);
  fn();
  OverrideCpuFeatures(saved);
}
