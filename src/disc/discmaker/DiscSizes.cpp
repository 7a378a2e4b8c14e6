/*
 * Estimates the bytes that movies take on a disc and picks the capacity to plan with. Bit rates
 * become bytes a second, samples become seconds, and ApplyOverheadFactor multiplies the two with
 * an allowance on top. The functions keep no state, and the estimates answer -1 when there is no
 * usable rate.
 */
#include "disc/discmaker/DiscSizes.h"

namespace jx::disc {

int64_t ApplyOverheadFactor(int64_t a, int64_t b, double factor) {
  const double used = factor > 1.0 && factor <= 2.16 ? factor : kDiscOverheadFactor;
  return static_cast<int64_t>(static_cast<double>(a) * static_cast<double>(b) * used);
}

bool IsPlausibleDvdSize(int64_t size) { return size >= kPlausibleDvdMinimum && size <= kPlausibleDvdMaximum; }

bool IsPlausibleCdSize(int64_t size) { return size >= kPlausibleCdMinimum && size <= kPlausibleDvdMinimum; }

bool CapacityOfDiscType(uint32_t type, int64_t size, int64_t* capacity) {
  int64_t result = 0;
  switch (type) {
    case 0:
    // An implausible size is replaced, not refused: 700,000,000 is too small for a DVD and becomes
    // 4,700,000,000, while types 8 and 9 below would keep it.
    case 10: result = IsPlausibleDvdSize(size) ? size : kDvdDefaultCapacity; break;
    case 1:
    case 2:
    case 3: result = IsPlausibleCdSize(size) ? size : kCdDefaultCapacity; break;
    case 8:
    case 9: result = IsPlausibleDvdSize(size) || IsPlausibleCdSize(size) ? size : kDvdDefaultCapacity; break;
    default: return false;
  }
  if (capacity) *capacity = result;
  return true;
}

int64_t DiscBytesPerSecond(uint32_t videoBitrate, uint32_t audioBitrate) {
  // The sum wraps at 32 bits before the shift turns bits into bytes: 6,000,000 + 224,000 gives
  // 778,000.
  return static_cast<uint32_t>(videoBitrate + audioBitrate) >> 3;
}

int64_t MovieWholeSeconds(int64_t samples, int32_t rate) {
  if (rate <= 0) return 0;
  return static_cast<int64_t>(static_cast<double>(samples) / rate + 0.5);
}

int64_t PlainMovieEstimate(int64_t bytesPerSecond, int64_t samples, int32_t rate) {
  if (bytesPerSecond < 0 || rate <= 0) return -1;
  return ApplyOverheadFactor(bytesPerSecond, MovieWholeSeconds(samples, rate), -1);
}

double SmartPartFactor(double smartSeconds, int64_t durationMs) {
  // The half second keeps the divisor above zero for a duration of 0. With 30 smart seconds from a
  // 59,500 ms file the factor is 1.08 - 0.5 × 0.08 = 1.04.
  return kDiscOverheadFactor - smartSeconds / (static_cast<double>(durationMs) * 0.001 + 0.5) * 0.08;
}

uint32_t FileBytesPerSecond(uint64_t fileSize, uint64_t durationMs) {
  if (durationMs == 0) return 0;
  // Dividing first makes the result a multiple of 1000: 10,000,000 bytes over 3000 ms give
  // 3,333,000.
  return static_cast<uint32_t>(fileSize / durationMs * 1000);
}

int64_t EstimateHdSize(int64_t samples, int32_t rate, int64_t bytesPerSecond) {
  if (rate < 1) return -1;
  return samples / rate * bytesPerSecond;
}

}  // namespace jx::disc
