// The three-band peak equaliser every arrangement object carries: a gain,
// a centre frequency and a quality per band, and one EqBandBlock per band
// that the real-time mixer filters with while the band's gain is not 0. The
// blocks are computed again from the band values at the current project's
// sample rate, after an object was loaded with a band gain other than 0.
#pragma once

#include <cstdint>

#include "audiofx/effects/ParamEQ.h"
#include "records/PlayListEntry.h"

// A working set of up to five bands: the record of EqBandWorkspace.
struct LegacyEqWorkset {
  int32_t count = 0;
  EqBandRecord bands[5];
  EqBandBlock blocks[5] = {};
};

// The object's three blocks (ple_EqBlocks) from its band values
// (ple_EqBands: gain dB, frequency Hz, quality, a fourth value not read) at
// the current project's rate; the object is left as it is without a current
// project. The filter state in the blocks is kept.
void UpdateLegacyObjectEq(PlayListEntry* object);
// As above at a given rate (0 or less: nothing changes). A movie reader
// computes a read object's blocks at the rate of the movie it lies in.
void UpdateLegacyObjectEqAt(PlayListEntry* object, int32_t sampleRate);
// Input gain factor, c, r and g of every band of the set at the rate.
void CalibrateLegacyEqBands(LegacyEqWorkset* set, int32_t sampleRate);
// The set's records into its blocks; the state cleared when asked.
void FillLegacyEqBlocks(LegacyEqWorkset* set, bool clearState);
// Forward radix-2 FFT of 2^m complex points in place (decimation in
// frequency, bit-reversed reordering), then re[k] = |X(k)| / n.
void ComplexFftMagnitude(float* re, float* im, int32_t m, double pi);
