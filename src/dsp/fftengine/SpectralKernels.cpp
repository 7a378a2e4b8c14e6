/*
 * Reshapes curves of one value per bin, in arrays the caller owns. The three block smoothers share
 * one scheme: sum a block, place its mean near the block's centre, join it to the previous mean
 * with DrawSegment, and finally put the saved lowest bins back. The island cleaner decides from an
 * unchanged copy of the gains, the time smoother carries its past in the caller's state array, and
 * the harmonic mask only ever raises values already present.
 */
#include "dsp/fftengine/SpectralKernels.h"

#include <algorithm>
#include <cmath>

namespace {

bool Closed(float g) { return g <= kGainClosed; }
bool Open(float g) { return g > kGainOpen; }

// One line from (c0, v0) to (c1, v1): dst[c1] = v1 and the bins strictly
// between on the line. A segment without bins in between keeps the slope
// rule of its caller.
void DrawSegment(float* dst, int c0, float v0, int c1, float v1, int limit) {
  if (c1 >= 0 && c1 < limit) dst[c1] = v1;
  if (c1 <= c0) return;
  // From (10, 2) to (14, 6) the slope is 1 and bins 11 to 13 get 3, 4 and 5. Bin c0 is not written
  // here; it belongs to the segment before.
  const float slope = (v1 - v0) / static_cast<float>(c1 - c0);
  for (int x = std::max(c0 + 1, 0); x < c1 && x < limit; ++x) dst[x] = v0 + slope * static_cast<float>(x - c0);
}

}  // namespace

void RemoveGainIslands(const float* reference, float* gains, const float* levels, int n, int offsetDb) {
  const int half = n / 2;
  const int low = 2 * (n / 128);
  const float* g = reference;
  for (int k = std::max(low, 1); k <= half - 3; ++k) {
    // The pattern is read from the reference, so closing one island cannot change the test of the
    // next. A gain between the two limits counts as neither closed nor open and breaks the
    // pattern.
    if (Closed(g[k - 1]) && Open(g[k]) && Open(g[k + 1]) && Closed(g[k + 2])) {
      // With offsetDb 0, two levels of 10000 give 15000, or 83.5 dB, and the pair is closed.
      if (20.0 * std::log10(levels[k] + 0.5 * levels[k + 1]) < offsetDb + 85) {
        gains[k] = kGainClosed;
        gains[k + 1] = kGainClosed;
      }
      continue;
    }
    if (Closed(g[k - 1]) && Open(g[k]) && Closed(g[k + 1])) {
      if (20.0 * std::log10(levels[k]) < offsetDb + 90) gains[k] = kGainClosed;
    }
  }
  if (half >= 2) {
    // A pair starting at half - 3 also closes bin half - 2; this puts that bin back.
    gains[half - 2] = g[half - 2];
    gains[half - 1] = g[half - 1];
  }
  for (int k = 0; k < low && k < half; ++k) gains[k] = g[k];
}

void SmoothCurveBlocks(const float* src, float* dst, int n, int b) {
  if (n <= 0 || b <= 0) return;
  const int half = n / 2;
  // The lowest bins are saved before any write because dst may be src. For n = 1024 bins 0 to 16
  // come back unsmoothed.
  const int keep = n / 64;
  float head[64];
  for (int i = 0; i <= keep && i < 64; ++i) head[i] = src[i];
  int c0 = b - 1;
  float v0 = 0.0f;
  float sum = 0.0f;
  int count = 0;
  bool first = true;
  for (int i = 0; i <= half; ++i) {
    sum += src[i];
    ++count;
    const int want = first ? b + 1 : b;
    if (count < want) continue;
    const float mean = sum / static_cast<float>(b);
    // With b = 8 the first block ends at bin 8 and its mean goes to bin 3, the next ends at 16 and
    // goes to 11. The target always lies behind i, so working in place never overwrites an unread
    // bin.
    const int c1 = i - b / 2 - 1;
    if (c1 == c0) {
      if (c1 >= 0 && c1 < n) dst[c1] = mean;
    } else {
      DrawSegment(dst, c0, v0, c1, mean, n);
    }
    c0 = c1;
    v0 = mean;
    sum = 0.0f;
    count = 0;
    first = false;
  }
  for (int i = 0; i <= keep && i < 64; ++i) dst[i] = head[i];
}

void SmoothCurveOverlappingBlocks(const float* src, float* dst, int n, int b) {
  if (n <= 0 || b <= 0) return;
  const int half = n / 2;
  const int keep = n / 128;
  float head[128];
  for (int i = 0; i <= keep && i < 128; ++i) head[i] = src[i];
  // The first line climbs from 0 at bin 10. With n = 4096 and b = 16 it ends at bin 23, inside the
  // restored bins 0 to 32.
  int c0 = 10;
  float v0 = 0.0f;
  float sum = 0.0f;
  int count = 0;
  int want = 2 * b + 1;
  for (int i = 0; i <= half; ++i) {
    const float value = src[i];
    sum += value;
    ++count;
    if (count < want) continue;
    const float mean = sum / static_cast<float>(2 * b);
    const int c1 = i - (b / 2 + 1);
    DrawSegment(dst, c0, v0, c1, mean, n);
    c0 = c1;
    v0 = mean;
    // The last bin of this block opens the next one.
    sum = value;
    count = 1;
    want = 2 * b;
  }
  for (int i = 0; i <= keep && i < 128; ++i) dst[i] = head[i];
}

void SmoothCurveGrowingBlocks(const float* src, float* dst, int n, int w0) {
  if (n <= 0 || w0 <= 0) return;
  const int half = n / 2;
  const int keep = n / 128;
  float head[128];
  for (int i = 0; i <= keep && i < 128; ++i) head[i] = src[i];
  const int centreShift = w0 / 2 + 1;
  float width = static_cast<float>(w0);
  int w = w0;
  int c0 = 10;
  float v0 = 0.0f;
  float sum = 0.0f;
  int count = 0;
  bool first = true;
  for (int i = 1; i <= n; ++i) {
    // Past the middle the value of bin half - 1 is repeated, so blocks keep filling and the curve
    // is drawn on beyond n/2.
    const float value = src[std::min(i + 1, half - 1)];
    sum += value;
    ++count;
    if (count < w) continue;
    const float mean = sum / static_cast<float>(w);
    const int c1 = i - centreShift;
    DrawSegment(dst, c0, v0, c1, mean, n);
    c0 = c1;
    v0 = mean;
    // Truncation drops the fraction each time: 16 becomes 17, then 18, while a width of 11 or less
    // never grows.
    width = std::trunc(width * 1.09f);
    w = std::max(1, static_cast<int>(width));
    sum = value;
    count = 1;
    first = false;
  }
  (void)first;
  for (int i = 0; i <= keep && i < 128; ++i) dst[i] = head[i];
}

void SmoothCurveOverTime(const float* input, float* output, float* state, int count, float fall, float rise) {
  for (int i = 0; i < count / 2; ++i) {
    // The larger k is, the slower the curve follows. A fall of 100 freezes a sinking bin, whereas
    // a rise of 100 still lets about 2% of the input through.
    const float k = input[i] >= state[i] ? rise / 102.0f : fall / 100.0f;
    const float v = state[i] * k + input[i] * (1.0f - k);
    output[i] = v;
    state[i] = v;
  }
}

void BuildHarmonicMask(const float* S, int n, float* mask, int b, const float* threshold, int sampleRate) {
  if (!threshold || n <= 0 || sampleRate <= 0) return;
  const int lo = std::max(0, static_cast<int>(std::floor(2000.0 * b / sampleRate)));
  const int hi = std::min(b, static_cast<int>(std::ceil(40000.0 * b / sampleRate)));
  static const double kWidth[8] = {0, 200, 500, 700, 850, 900, 1000, 1400};
  static const double kWeight[8] = {0, 1.0, 0.5, 0.4, 0.3, 0.25, 0.2, 0.15};
  int zoneEnd = 0;
  for (int i = 1; i < n / 2; ++i) {
    const double v = S[i] / (2.0 * n);
    const double vPrev = S[i - 1] / (2.0 * n);
    const bool peak = S[i] > S[i - 1] && S[i] > S[i + 1];
    // S[i + 1] reaches bin n/2, so S needs n/2 + 1 values. Within five bins after an accepted
    // peak, another counts only if it is more than twice the bin before it.
    if (!peak || !(v > *threshold) || !(i > zoneEnd || v > 2.0 * vPrev)) continue;
    zoneEnd = i + std::max(5, static_cast<int>(std::ceil(10.0 * i / n)));
    for (int j = 1; j <= 7; ++j) {
      const double harmonic = static_cast<double>(j) * i;
      const int k = std::min(static_cast<int>(std::floor(harmonic * n / b)), b);
      if (!(lo < k && k < hi)) continue;
      // Louder peaks get wider humps. With v = 0.0004, j = 1, b = 2205 and a rate of 44100, sigma
      // is 2 and the hump spans four bins to each side, where it has dropped to exp(-4), about
      // 0.02.
      const double sigma = std::sqrt(v) * kWidth[j] * 10.0 * b / sampleRate;
      if (!(sigma > 0.0)) continue;
      const int reach = static_cast<int>(std::ceil(2.0 * sigma));
      for (int x = std::max(lo, k - reach); x <= std::min(hi, k + reach); ++x) {
        const double d = (k - x) / sigma;
        // Overlapping humps keep the larger value, so the order of peaks does not matter; the
        // caller must fill the mask beforehand.
        mask[x] = std::max(mask[x], static_cast<float>(kWeight[j] * std::exp(-d * d)));
      }
    }
  }
}
