// Taking a noise print from a stretch of an object's source for the
// spectrum view: the stretch is copied into a noise print sample of its own,
// and a spectral analysis of such a sample fills the view's buffer.
#pragma once

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// A new noise print sample holding `length` frames of the object's source
// from `start` (source positions). Null when the stretch begins before the
// object's first source frame or ends after its last (both may be reached
// exactly), or when no sample could be made. The caller owns the sample and
// gives it up (ReleaseNoiseSampleProjekt).
ProjektInfo* CopyRangeToNoisePrintSample(const void* reserved, PlayListEntry* object, int32_t start, int32_t length);

// The averaged magnitude spectrum of the whole sample (every channel of its
// first track, averaged) through a transform of `count` points, copied as
// `count` values into `destination`, which holds at least that many. False
// for no sample, for a count the engine's analysis buffer cannot hold, or
// when nothing could be analysed; `destination` is then left as it was.
bool AnalyseSampleSpectrum(ProjektInfo* sample, float* destination, int32_t count);
