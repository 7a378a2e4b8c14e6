/*
 * Joins pieces of interleaved stereo sound and looks for the shift at which two passages line up
 * best. The cross-fade is one template behind a float and a 16-bit entry: it adds the faded edges
 * onto the destination and overwrites the middle. FindSpliceOffset mixes both passages to mono,
 * correlates them through the FFT, picks the best peak with a preference for short shifts and can
 * rate the match. Its work arrays are taken and given back within the call, so each exit after
 * taking them has to release them.
 */
#include "dsp/kernels/SpliceKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audiofx/kernels/FftAccess.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/ProcessingFlag.h"

namespace {

constexpr double kFadePi = 3.1415926535;
// Each start must leave this many samples (1024 frames) of source behind it.
constexpr int64_t kSpliceMarginSamples = 2048;
// A sum of two 16-bit channels reaches about 65535, so this brings it to about one.
constexpr float kSimilarityScale = 1.0f / 65535.0f;

bool FadeShapeFades(int32_t shape) { return shape == CROSSFADE_LINEAR || shape == CROSSFADE_RAISED_COSINE; }

float AddFaded(float w, float s, float d) { return w * s + d; }
int16_t AddFaded(float w, int16_t s, int16_t d) {
  // The sum can leave the 16-bit range: 0.5 * 30000 + 20000 is 35000 and is held at 32767 instead
  // of wrapping to a negative sample.
  const float sum = w * static_cast<float>(s) + static_cast<float>(d);
  return static_cast<int16_t>(std::clamp(std::trunc(sum), -32768.0f, 32767.0f));
}

template <typename Sample>
void CrossfadeStereo(const Sample* source, int32_t sourceFrames, Sample* destination, int32_t skip,
                     int32_t sourceStart, int32_t length, float fadeInLength, int32_t fadeInShape,
                     float fadeOutLength, int32_t fadeOutShape, int32_t destinationStart, int32_t lag) {
  // The fades are part of length: 1000 frames with fades of 200 and 300 leave 500 to copy. If the
  // fades do not fit, both are dropped and the full length is copied.
  int32_t copyLength = static_cast<int32_t>(static_cast<float>(length) - (fadeInLength + fadeOutLength));
  if (copyLength < 0) {
    fadeInLength = fadeOutLength = 0.0f;
    copyLength = length;
  }
  // The lag is given up when it would run too near the end: with 10000 source frames and a fade-in
  // of 200, start, length and lag together must stay below 9900. Without a lag nothing more is
  // checked, so the caller must keep the plain range inside the source.
  if (!(2.0 * sourceFrames - fadeInLength > 2.0 * (static_cast<double>(sourceStart) + length + lag))) lag = 0;
  if (static_cast<int64_t>(sourceStart) + lag < 0) lag = 0;
  if (skip == 1 || !source || !destination) return;
  const Sample* src = source + 2 * (static_cast<int64_t>(sourceStart) + lag);
  Sample* dst = destination + 2 * static_cast<int64_t>(destinationStart);
  // The fade adds to what the destination already holds, so the outgoing sound must be there
  // first. With a shape that does not fade, the pointers stay put and the middle lands at
  // destinationStart.
  if (FadeShapeFades(fadeInShape) && fadeInLength > 0.0f) {
    for (int32_t v = 0; static_cast<float>(v) < fadeInLength; ++v, src += 2, dst += 2) {
      const float w = CrossfadeWeight(fadeInShape, static_cast<float>(v), fadeInLength);
      dst[0] = AddFaded(w, src[0], dst[0]);
      dst[1] = AddFaded(w, src[1], dst[1]);
    }
  }
  std::memcpy(dst, src, sizeof(Sample) * 2 * static_cast<size_t>(std::max(copyLength, 0)));
  src += 2 * static_cast<int64_t>(std::max(copyLength, 0));
  dst += 2 * static_cast<int64_t>(std::max(copyLength, 0));
  if (FadeShapeFades(fadeOutShape) && fadeOutLength > 0.0f) {
    for (int32_t v = 0; static_cast<float>(v) < fadeOutLength; ++v, src += 2, dst += 2) {
      // The weight runs backwards from the full length: a linear fade over 4 frames gives 1, 0.75,
      // 0.5 and 0.25, the complement of the fade-in's 0, 0.25, 0.5 and 0.75.
      const float w = CrossfadeWeight(fadeOutShape, fadeOutLength - static_cast<float>(v), fadeOutLength);
      dst[0] = AddFaded(w, src[0], dst[0]);
      dst[1] = AddFaded(w, src[1], dst[1]);
    }
  }
}

float* TakeWork(int32_t values) {
  auto* p = static_cast<float*>(AllocTypedMemory(values * 4, MEMTYPE_VARNEK_ZERO_DYN));
  if (p) std::memset(p, 0, static_cast<size_t>(values) * 4);
  return p;
}
// The count must match the one given to TakeWork, because the size is handed back with the block.
void GiveWork(float* p, int32_t values) {
  if (p) FreeTypedMemory(p, values * 4, MEMTYPE_VARNEK_ZERO_DYN);
}

// Mono sums of `count` stereo frames from `start`; frames past the source
// stay 0.
template <typename Sample>
void MixSegment(const Sample* source, int32_t sourceFrames, int32_t start, int32_t count, float* segment) {
  // A start past the end makes n negative and the loop does nothing; the zeros from TakeWork then
  // stand for silence.
  const int32_t n = std::min(count, sourceFrames - start);
  for (int32_t i = 0; i < n; ++i) {
    const Sample* f = source + 2 * (static_cast<int64_t>(start) + i);
    if constexpr (sizeof(Sample) == 2) segment[i] = static_cast<float>(static_cast<int32_t>(f[0]) + f[1]);
    else segment[i] = f[0] + f[1];
  }
}

}  // namespace

float CrossfadeWeight(int32_t shape, float v, float length) {
  if (shape == CROSSFADE_LINEAR) return v / length;
  // The curve is symmetric around length - 0.5. At length 4 the divisor is 7, and v from 0 to 4
  // gives 0, 0.19, 0.61, 0.95 and 0.95.
  if (shape == CROSSFADE_RAISED_COSINE)
    return static_cast<float>(0.5 * (1.0 - std::cos(2.0 * kFadePi * v / (2.0 * length - 1.0))));
  return 0.0f;
}

void CrossfadeStereoFloat(const float* source, int32_t sourceFrames, float* destination, int32_t skip,
                          int32_t sourceStart, int32_t length, float fadeInLength, int32_t fadeInShape,
                          float fadeOutLength, int32_t fadeOutShape, int32_t destinationStart, int32_t lag) {
  CrossfadeStereo(source, sourceFrames, destination, skip, sourceStart, length, fadeInLength, fadeInShape,
                  fadeOutLength, fadeOutShape, destinationStart, lag);
}

void CrossfadeStereo16(const int16_t* source, int32_t sourceFrames, int16_t* destination, int32_t skip,
                       int32_t sourceStart, int32_t length, float fadeInLength, int32_t fadeInShape,
                       float fadeOutLength, int32_t fadeOutShape, int32_t destinationStart, int32_t lag) {
  CrossfadeStereo(source, sourceFrames, destination, skip, sourceStart, length, fadeInLength, fadeInShape,
                  fadeOutLength, fadeOutShape, destinationStart, lag);
}

int32_t FindSpliceOffset(const float* floatSource, const int16_t* pcmSource, float* segmentA, float* segmentB,
                         int32_t sourceFrames, int32_t startA, int32_t keepB, int32_t startB, int32_t keepA,
                         int32_t fftSize, int32_t lastBin, int32_t segmentLength, double lagDivisor,
                         double* similarity) {
  if (startA < 0 || startB < 0) return 0;
  const int32_t n = fftSize;
  // The last test passes only powers of two: 1024 & 1023 is 0, while 1000 & 999 is not.
  if (n < kFftMinSize || n > kFftMaxSize || (n & (n - 1)) != 0) return 0;
  // The correlation holds n frames; a longer segment would alias.
  segmentLength = std::clamp(segmentLength, 0, n);
  lastBin = std::clamp(lastBin, 0, n / 2);
  const bool stereo = floatSource || pcmSource;
  float* A = segmentA;
  float* B = segmentB;
  const int32_t workValues = 2 * n;
  if (stereo) {
    const int64_t limit = 2 * static_cast<int64_t>(sourceFrames);
    if (2 * static_cast<int64_t>(startA) + kSpliceMarginSamples > limit ||
        2 * static_cast<int64_t>(startB) + kSpliceMarginSamples > limit)
      return 0;
    A = TakeWork(workValues);
    B = TakeWork(workValues);
    if (!A || !B) {
      GiveWork(A, workValues);
      GiveWork(B, workValues);
      return 0;
    }
    if (floatSource) {
      MixSegment(floatSource, sourceFrames, startA, segmentLength, A);
      MixSegment(floatSource, sourceFrames, startB, segmentLength, B);
    } else {
      MixSegment(pcmSource, sourceFrames, startA, segmentLength, A);
      MixSegment(pcmSource, sourceFrames, startB, segmentLength, B);
    }
  } else if (!A || !B) {
    return 0;
  }
  // The copies for the similarity hold the signal part of each segment.
  keepA = std::clamp(keepA, 0, n);
  keepB = std::clamp(keepB, 0, n);
  // The copies have to be taken before the transforms, which overwrite A and B in place, including
  // segments passed in by the caller.
  float* copyA = TakeWork(std::max(keepA, 1));
  float* copyB = TakeWork(std::max(keepB, 1));
  if (copyA) std::memcpy(copyA, A, static_cast<size_t>(keepA) * 4);
  if (copyB) std::memcpy(copyB, B, static_cast<size_t>(keepB) * 4);

  RealFftForward(A, n);
  RealFftForward(B, n);
  for (int32_t k = 0; k <= lastBin; ++k) {
    // A cleared flag ends only this loop; the code below still runs and releases the buffers.
    if (ProcessingEnabledFlag.load(std::memory_order_relaxed) == 0) break;
    const float reA = A[2 * k], imA = A[2 * k + 1];
    const float reB = B[2 * k], imB = B[2 * k + 1];
    // This is A times the conjugate of B, so the inverse holds the correlation by lag. A click at
    // 120 in A and at 100 in B peaks at r[20]; with the places swapped it peaks at r[n - 20],
    // meaning -20.
    B[2 * k] = reA * reB + imA * imB;
    B[2 * k + 1] = imA * reB - reA * imB;
  }
  RealFftInverse(B, n);

  const float* r = B;
  float best = r[0];
  int32_t bestLag = 0;
  const int32_t half = segmentLength / 2;
  for (int32_t i = 1; i <= half - 1 && i + 1 < n; ++i) {
    // Strict on the left and not on the right, the test takes the first bin of a flat top once.
    if (r[i - 1] < r[i] && r[i + 1] <= r[i]) {
      // Longer lags count less: with n = 4096 a lag of 1024 is weighted by 0.75, and so is -1024
      // in the loop below. On a tie the lag found earlier stays.
      const float w = (1.0f - static_cast<float>(i) / static_cast<float>(n)) * r[i];
      if (w > best) best = w, bestLag = i;
    }
  }
  for (int32_t j = std::max(n - half, 1); j <= n - 2; ++j) {
    if (r[j - 1] < r[j] && r[j + 1] <= r[j]) {
      const float w = (static_cast<float>(j) / static_cast<float>(n)) * r[j];
      if (w > best) best = w, bestLag = j - n;
    }
  }
  bestLag = std::clamp(bestLag, -half, half);
  // The cast cuts toward zero, so -7 divided by 2 gives -3. A divisor of 0 leaves the lag as it
  // is.
  const int32_t result =
      lagDivisor != 0.0 ? static_cast<int32_t>(static_cast<double>(bestLag) / lagDivisor) : bestLag;

  if (similarity) {
    // A positive result means A lags behind B, so A is read from that far in; a negative one
    // shifts B instead. L then keeps both reads inside their copies.
    const int32_t fromA = result > 0 ? result : 0;
    const int32_t fromB = result > 0 ? 0 : -result;
    int32_t L = segmentLength - std::abs(result);
    L = std::min({std::max(L, 0), keepB - fromB, keepA - fromA});
    double SA = 0.0, SB = 0.0, SS = 0.0;
    if (copyA && copyB) {
      for (int32_t i = 0; i < L; ++i) {
        const double a = copyA[fromA + i] * kSimilarityScale;
        const double b = copyB[fromB + i] * kSimilarityScale;
        SA += a * a;
        SB += b * b;
        SS += (a + b) * (a + b);
      }
    }
    // Lower is better: for equal parts SS is four times SA, e is 0.5 and the rating 0, while
    // unrelated parts of equal energy give about 0.83. Silence, no overlap or a missing copy also
    // end at 0.
    const double e = (L > 0 && SS > 0.0) ? (std::sqrt(SA) + std::sqrt(SB)) / (2.0 * std::sqrt(SS)) : 0.5;
    *similarity = 4.0 * e - 2.0;
  }
  GiveWork(copyA, std::max(keepA, 1));
  GiveWork(copyB, std::max(keepB, 1));
  if (stereo) {
    GiveWork(A, workValues);
    GiveWork(B, workValues);
  }
  return result;
}
