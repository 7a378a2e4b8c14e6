// Rate conversion (length and pitch change together, by linear
// interpolation) and time stretch (length changes, pitch stays, by splicing
// with short crossfades) of 8- and 16-bit tracks, mono or interleaved
// stereo, from a source track into a destination track of the new length.
#pragma once

#include <cstdint>

struct SampleInfo;
struct VPointer;

// Fixed-point positions carry 20 fractional bits.
constexpr int32_t kRateFractionBits = 20;
// The crossfade of the time stretch, in frames.
constexpr int32_t kStretchCrossfadeFrames = 1000;
// Stretch factors above this do nothing.
constexpr double kStretchFactorLimit = 250.0;

// Destination length = source length x factor. Every destination element is
// written; factor 1 copies the source unchanged.
void ConvertRateShort(SampleInfo* source, SampleInfo* destination, int32_t trackIndex, int32_t trackCount,
                      double factor);
void ConvertRateByte(SampleInfo* source, SampleInfo* destination, int32_t trackIndex, int32_t trackCount,
                     double factor);
void StretchShort(SampleInfo* source, SampleInfo* destination, int32_t trackIndex, int32_t trackCount,
                  double factor);
void StretchByte(SampleInfo* source, SampleInfo* destination, int32_t trackIndex, int32_t trackCount, double factor);
// count elements into dst, from fadeOut at full weight to fadeIn.
void CrossfadeShort(VPointer* fadeOut, VPointer* fadeIn, VPointer* destination, int32_t count);
void CrossfadeByte(VPointer* fadeOut, VPointer* fadeIn, VPointer* destination, int32_t count);
