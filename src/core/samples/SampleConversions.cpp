/*
 * Converts sample data between file and memory form: 8-bit by flipping the sign offset, 24-bit by
 * expanding to floats in place or packing floats into three bytes with optional dither. The
 * functions keep no state of their own, though packing reads the shared DitherType and
 * DitherTable.
 */
#include "core/samples/SampleConversions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/memory/DitherTable.h"

// Subtracting 128 twice takes away 256, which is 0 in a byte, so a second call restores the data.
// File byte 128 becomes 0 and file byte 0 becomes 128, which is -128 when read as signed.
void ToggleSign8(void* data, int64_t length) {
  auto* bytes = static_cast<uint8_t*>(data);
  for (int64_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(bytes[i] - 128);
}

void Unpack24BitToFloat(void* buffer, int32_t count) {
  // One unit above 2^-31, so that full scale lands just beyond -1.0.
  static const float kScale = [] {
    uint32_t bits = 0x30000001u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }();
  auto* bytes = static_cast<uint8_t*>(buffer);
  const uint8_t* packed = bytes + count;
  auto* out = static_cast<float*>(buffer);
  // Upward from element 0: float i ends at byte 4i + 4, packed element i + 1
  // starts at count + 3i + 3, never below it.
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* p = packed + 3 * i;
    // The value sits in the top 24 bits, so its sign bit is already bit 31. It must be read
    // completely before the store below: with count 4, element 3 lies in bytes 13 to 15 and its
    // float covers 12 to 15.
    uint32_t word = (uint32_t{p[0]} << 8) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 24);
    float value = static_cast<float>(static_cast<int32_t>(word)) * kScale;
    std::memcpy(out + i, &value, sizeof value);
  }
}

namespace {

inline void PackOne24(uint8_t* out, double scaled) {
  double rounded = std::nearbyint(scaled);
  if (rounded < -8388608.0) rounded = -8388608.0;
  // Full scale 1.0 scales to 8388607 and is cut to 8388352 here; without the limits, larger input
  // would wrap to the opposite sign.
  if (rounded > 8388352.0) rounded = 8388352.0;
  int32_t value = static_cast<int32_t>(rounded);
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
  out[2] = static_cast<uint8_t>(value >> 16);
}

}  // namespace

void Pack24BitFromFloat(uint8_t* destination, const float* source, int32_t destinationIndex, int32_t sourceIndex,
                        int32_t count) {
  uint8_t* out = destination + int64_t{destinationIndex} * 3;
  const float* in = source + sourceIndex;
  if (DitherType == 1) {
    for (int32_t i = 0; i < count; ++i) PackOne24(out + 3 * int64_t{i}, double{in[i]} * 8388607.0);
    return;
  }
  constexpr int32_t kChunk = 40000;
  for (int32_t done = 0; done < count;) {
    int32_t run = count - done < kChunk ? count - done : kChunk;
    // Each chunk starts at a random table position from 0 to 20000. With a run of up to 40000 the
    // highest index is 59999, so DitherTable needs at least 60000 entries.
    int32_t start = static_cast<int32_t>(int64_t{std::rand() % 32768} * 20000 / 32767);
    for (int32_t i = 0; i < run; ++i) {
      double dither = 0.00390625 * DitherTable[start + i];
      PackOne24(out + 3 * int64_t{done + i}, double{in[done + i]} * 8388607.0 + dither);
    }
    done += run;
  }
}
