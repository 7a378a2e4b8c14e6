// The three-band peak equaliser every arrangement object carries: a gain,
// a centre frequency and a quality per band, and one EqBandBlock per band
// that the real-time mixer filters with while the band's gain is not 0. The
// blocks are computed again from the band values at the current project's
// sample rate, after an object was loaded with a band gain other than 0.
#pragma once

#include <cstdint>

#include "audiofx/effects/ParamEQ.h"

// The object's equaliser: three band records (gain dB, frequency Hz,
// quality, a fourth value not read) and the three blocks.
struct ObjectEqFields {
  float bands[3][4] = {};
  EqBandBlock blocks[3] = {};
};

// A working set of up to five bands: the record of EqBandWorkspace.
struct LegacyEqWorkset {
  int32_t count = 0;
  EqBandRecord bands[5];
  EqBandBlock blocks[5] = {};
};

// The three blocks from the band values at the current project's rate; the
// object is left as it is without a current project. The filter state in
// the blocks is kept.
void UpdateLegacyObjectEq(ObjectEqFields* object);
// As above at a given rate (0 or less: nothing changes).
void UpdateLegacyObjectEqAt(ObjectEqFields* object, int32_t sampleRate);
// Input gain factor, c, r and g of every band of the set at the rate.
void CalibrateLegacyEqBands(LegacyEqWorkset* set, int32_t sampleRate);
// The set's records into its blocks; the state cleared when asked.
void FillLegacyEqBlocks(LegacyEqWorkset* set, bool clearState);
// Forward radix-2 FFT of 2^m complex points in place (decimation in
// frequency, bit-reversed reordering), then re[k] = |X(k)| / n.
void ComplexFftMagnitude(float* re, float* im, int32_t m, double pi);
