// The palette effect: recolours a 24-bit frame through one of the colour
// ramps of the program's palette bitmap ("Bitmaps/Palette.bmp"), chosen by
// the brightness sum of each pixel.
#pragma once

#include "platform/win/WinTypes.h"

#include <vector>

class CPalEffect {
 public:
  static constexpr LONG kWidth = 768;
  static constexpr LONG kRamps = 260;
  static constexpr size_t kTableBytes = 599040;  // 260 rows of 2304 bytes

  // Reads "<program folder>/Bitmaps/<name>.bmp"; any other file than a
  // 768 × 260 uncompressed 24-bit picture leaves the effect unloaded.
  explicit CPalEffect(const char* name);
  virtual ~CPalEffect() = default;

  bool IsLoaded() const { return m_bLoaded; }
  int GetRamp() const { return m_nRamp; }
  // The ramp (memory row of the bitmap) the next Apply uses.
  void SetRamp(int ramp) { m_nRamp = ramp; }
  // Each pixel becomes ramp pixel 767 − (blue + green + red); rows of
  // (3 × width + 3) & ~3 bytes. Nothing when unloaded.
  void Apply(BYTE* pixels, LONG width, LONG height) const;
  // The colour (blue, green, red) at a ramp and column of the table; null
  // when unloaded or outside it.
  const BYTE* Colour(int ramp, int column) const {
    if (!m_bLoaded || ramp < 0 || ramp >= kRamps || column < 0 || column >= kWidth) return nullptr;
    return m_table.data() + (static_cast<size_t>(ramp) * kWidth + static_cast<size_t>(column)) * 3;
  }

 private:
  bool m_bLoaded = false;
  std::vector<BYTE> m_table;
  int m_nRamp = 0;
};

// The process's effect, made at start-up and freed at exit.
void InitPalEffects();
void FreePalEffects();
CPalEffect* GetPalEffects();
