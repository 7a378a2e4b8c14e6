// How much room disc content takes: the overhead factor every byte estimate
// is made with, a movie's plain estimate from the encoder's bit rates, the
// smart-rendered part's factor, the plausible media sizes and the capacity a
// disc type assumes, and the fixed rates of the picture and HD disc types.
#pragma once

#include <cstdint>

namespace jx::disc {

inline constexpr double kDiscOverheadFactor = 1.08;
inline constexpr int64_t kDvdDefaultCapacity = 4700000000LL;
inline constexpr int64_t kCdDefaultCapacity = 681574400LL;  // 650 MiB
inline constexpr int64_t kPlausibleCdMinimum = 104857600LL;
inline constexpr int64_t kPlausibleDvdMinimum = 1047527424LL;
inline constexpr int64_t kPlausibleDvdMaximum = 9500000000LL;
inline constexpr int64_t kHd720BytesPerSecond = 600000;
inline constexpr int64_t kHd1080BytesPerSecond = 1500000;
inline constexpr int64_t kTvJpegBytesPerPicture = 200000;

// a × b × factor, truncated; the factor counts when it lies in (1.0, 2.16],
// otherwise 1.08 is used (so -1 stands for 1.08).
int64_t ApplyOverheadFactor(int64_t a, int64_t b, double factor);

bool IsPlausibleDvdSize(int64_t size);
bool IsPlausibleCdSize(int64_t size);
// The capacity a disc type works with, from the library's disc size: DVD and
// Mini HD-DVD take the DVD default unless the size is a plausible DVD size,
// VCD, SVCD and miniDVD the CD default unless plausible for a CD, WMV HD and
// multi-disc keep either and otherwise take the DVD default. False for any
// other type.
bool CapacityOfDiscType(uint32_t type, int64_t size, int64_t* capacity);

// The bytes a second of the encoder's video and audio bit rates (an unsigned
// 32-bit sum shifted by 3).
int64_t DiscBytesPerSecond(uint32_t videoBitrate, uint32_t audioBitrate);
// The whole seconds of a movie of `samples` at `rate` (rounded).
int64_t MovieWholeSeconds(int64_t samples, int32_t rate);
// The plain estimate: 1.08 × bytes a second × the rounded seconds; -1 without
// bytes a second or a rate.
int64_t PlainMovieEstimate(int64_t bytesPerSecond, int64_t samples, int32_t rate);
// The factor of a smart-rendered part of `smartSeconds` taken from a source
// file of `durationMs`: 1.08 − smart / (duration + 0.5 s) × 0.08.
double SmartPartFactor(double smartSeconds, int64_t durationMs);
// The bytes of a source file given its size and duration (bytes a second,
// kept in 32 bits).
uint32_t FileBytesPerSecond(uint64_t fileSize, uint64_t durationMs);

// HD 720 and HD 1080: the rate times the whole seconds (integer division);
// -1 without a rate.
int64_t EstimateHdSize(int64_t samples, int32_t rate, int64_t bytesPerSecond);

}  // namespace jx::disc
