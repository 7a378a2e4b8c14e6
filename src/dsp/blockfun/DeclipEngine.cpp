/*
 * Finds clipped runs in a stream of sample pairs and writes cubic repairs over them in the output
 * ring. DeclipChannelBlock copies each pair with gain, then passes its halves to
 * DeclipTrackSample, which moves from idle to run to collecting; at the end of a run Judge accepts
 * or rejects it and FitCubicThroughPoints supplies the new values. Trackers, collected samples and
 * ring cursors persist between calls, so a run may cross a block boundary. A repair reaches back
 * at most 998 pairs, or 1996 mono samples, which stays within the 2022 frames of delay.
 */
#include "dsp/blockfun/DeclipEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"
#include "core/samples/ProcessingFlag.h"

namespace {

// Offsets from a slot's first word, unlike kLengthWord, which is a fixed word of the table.
enum RingWord { kBase = 0, kWrite, kWritten, kRead1, kRead2, kRead1Copy, kCount2, kCount1, kCount1Copy };
constexpr int32_t kLengthWord = 9;

float* Word(RingTable* t, int32_t w) { return reinterpret_cast<float*>(t[w]); }

// Goes back to idle without touching the ring. x1 to x3 keep the samples from before the run until
// the idle state moves them on.
void DropRun(ClipRunTracker* t, float* collected, float x) {
  std::memset(collected, 0, sizeof(float) * kDeclipCollected);
  t->collectedCount = 0;
  t->state = 0;
  t->previous = x;
}

void Append(ClipRunTracker* t, float* collected, float x) {
  // A run that would not fit is never repaired (its end drops it), so
  // nothing is written past the buffer.
  if (t->collectedCount < kDeclipCollected) collected[t->collectedCount] = x;
  ++t->collectedCount;
}

// Looks for a flat top: many values crowded just below the peak M. The collected samples are x1,
// the run and the sample that ended it, L + 2 in all. For 12000, 32767, 32767, 32767, 15000 with L
// = 3, c2 is 3 and r4 is 1, so the run counts as digital. L is at least 2, since collecting starts
// no earlier than a run's second sample, so the ratios have a non-zero divisor.
bool Judge(const DeclipHistory* h, const float* collected, int32_t count, int32_t L, int32_t analogueSwitch,
           int32_t digitalSwitch) {
  if (h->mode == 0 || (!analogueSwitch && !digitalSwitch)) return true;
  float M = 0.0f;
  for (int32_t i = 0; i < count; ++i) M = std::max(M, std::fabs(collected[i]));
  int32_t c2 = 0, c4 = 0, cm = 0;
  for (int32_t i = 0; i < count; ++i) {
    const float below = M - std::fabs(collected[i]);
    if (below < 2.0f) ++c2;
    if (below < 4.0f) ++c4;
    // This band grows with the peak, to 200 at M = 20000, and so also counts rounded tops that the
    // fixed bands of 2 and 4 miss.
    if (below < 0.01f * M) ++cm;
  }
  const double r4 = static_cast<double>(c4) / L;
  const double rm = static_cast<double>(cm) / L;
  bool digital, analogue;
  if (M >= 32767.0f) {
    digital = c2 >= 2 || c4 >= 3 || cm >= 4 || r4 > 0.6;
    analogue = rm > 0.4;
  } else if (std::fabs(M - h->threshold) > 50.0f) {
    digital = c2 >= 3 || c4 >= 4 || r4 > 0.7;
    analogue = cm >= 4 || rm > 0.6;
  } else {
    digital = c2 >= 3 || c4 >= 4 || r4 > 0.8;
    analogue = cm >= 5 || rm > 0.5;
  }
  if (h->mode == 2) return digital || analogue;
  return digital;
}

}  // namespace

// h needs room for S + 1 values. With S = 2, a positive reference and h zeroed, the samples 100,
// 80, 60 make h 0 0 100, then 0 100 80, then 100 80 60, and only the third call answers 1.
int32_t CheckMonotonicRun(float x, float reference, float* h, int32_t S) {
  h[S] = x;
  bool holds = true;
  if (reference > 0.0f) {
    for (int32_t i = 0; i < S && holds; ++i) holds = h[i] > h[i + 1];
  } else if (reference < 0.0f) {
    for (int32_t i = 0; i < S && holds; ++i) holds = h[i] < h[i + 1];
  }
  if (holds) return 1;
  for (int32_t i = 0; i < S; ++i) h[i] = h[i + 1];
  return 0;
}

bool FitCubicThroughPoints(float* values, int32_t count, float x1, float y1, float x2, float y2, float x3, float y3,
                           float x4, float y4) {
  // Equal positions would make one of the divisors below zero.
  if (x1 == x2 || x1 == x3 || x1 == x4 || x2 == x3 || x2 == x4 || x3 == x4) return false;
  // Newton's divided differences.
  const double d12 = (double{y2} - y1) / (double{x2} - x1);
  const double d23 = (double{y3} - y2) / (double{x3} - x2);
  const double d34 = (double{y4} - y3) / (double{x4} - x3);
  const double d123 = (d23 - d12) / (double{x3} - x1);
  const double d234 = (d34 - d23) / (double{x4} - x2);
  const double d1234 = (d234 - d123) / (double{x4} - x1);
  // Clearing the processing flag ends the loop early, and the answer is still true.
  for (int32_t i = 0; i < count && ProcessingEnabledFlag.load() != 0; ++i) {
    const double t = i;
    values[i] = static_cast<float>(y1 + (t - x1) * (d12 + (t - x2) * (d123 + (t - x3) * d1234)));
  }
  return true;
}

// Advances one half-stream by one sample. The caller must already have stored the gained sample
// and set the ring's write word to its pair, because a repair is placed by counting back from
// there.
void DeclipTrackSample(ClipRunTracker* t, DeclipHistory* h, float* collected, float* reconstruction, float x,
                       int32_t analogueSwitch, int32_t digitalSwitch, RingTable* output, int32_t halfStream,
                       int32_t slot, float gain) {
  const float T = h->threshold;
  const int32_t S = std::clamp(h->smoothing, 0, kDeclipSmoothingRoom);
  switch (t->state) {
    case 0:
      // A jump across zero straight past the threshold does not start a run; it is taken as an
      // ordinary idle sample.
      if (std::fabs(x) > T && x * t->x1 >= 0.0f) {
        t->runStart = t->counter;
        t->runLength = 1;
        t->state = 1;
        t->collectedCount = 0;
        Append(t, collected, t->x1);
        Append(t, collected, x);
      } else {
        t->x3 = t->x2;
        t->x2 = t->x1;
        t->x1 = x;
      }
      t->previous = x;
      return;
    case 1:
      if (std::fabs(x) > T && x * t->previous >= 0.0f) {
        ++t->runLength;
        // Tested from the second sample on, so limits below 2 act like 2. With a limit of 5 the
        // fifth sample in a row starts the collecting; a shorter run is dropped.
        if (t->runLength >= h->runLimit) t->state = 2;
        Append(t, collected, x);
        t->previous = x;
      } else {
        DropRun(t, collected, x);
      }
      return;
    default: break;
  }
  // Collecting.
  Append(t, collected, x);
  // The order of the && matters: CheckMonotonicRun also shifts its window, which should take in
  // only samples below the threshold. A zero or a change of sign ends the run at once.
  const bool ends = (std::fabs(x) < T && CheckMonotonicRun(x, t->x1, t->smoothing, S) == 1) || x * t->previous <= 0.0f;
  if (!ends) {
    t->previous = x;
    return;
  }
  t->runEnd = t->counter;
  const int32_t L = t->runEnd - t->runStart;
  // x1, the run and x must fit the collected buffer: longer runs only take
  // the gain.
  if (L + 2 > kDeclipCollected || t->collectedCount > kDeclipCollected) {
    DropRun(t, collected, x);
    return;
  }
  if (!Judge(h, collected, t->collectedCount, L, analogueSwitch, digitalSwitch)) {
    DropRun(t, collected, x);
    for (int32_t i = 0; i < S; ++i) t->smoothing[i] = 0.0f;
    return;
  }
  // Coinciding support points leave the run as it is.
  if (FitCubicThroughPoints(reconstruction, L, -3.0f, t->x3, -1.0f, t->x1, static_cast<float>(L - S),
                            t->smoothing[0], static_cast<float>(L), x)) {
    float* base = Word(output, slot + kBase);
    const intptr_t length = output[kLengthWord];
    const intptr_t cursor = Word(output, slot + kWrite) - base;
    for (int32_t i = 0; i < L; ++i) {
      // Run sample i lies L - i pairs behind the current one. For L = 5 the writes go from cursor
      // - 10 to cursor - 2, plus 1 in the second half-stream. The remainder is negative when the
      // run began before the ring wrapped.
      intptr_t at = (cursor - 2 * static_cast<intptr_t>(L) + 2 * i + halfStream) % length;
      if (at < 0) at += length;
      base[at] = gain * reconstruction[i];
    }
  }
  std::memset(reconstruction, 0, sizeof(float) * kDeclipCollected);
  std::memset(t->smoothing, 0, sizeof t->smoothing);
  DropRun(t, collected, x);
}

void DeclipChannelBlock(RingTable* input, RingTable* output, int32_t m, DeclipHistory* h, int32_t restart,
                        int32_t slot, int32_t layout, float gain) {
  static thread_local std::vector<float> reconstructionA(kDeclipCollected), reconstructionB(kDeclipCollected);
  std::fill(reconstructionA.begin(), reconstructionA.end(), 0.0f);
  std::fill(reconstructionB.begin(), reconstructionB.end(), 0.0f);
  // Any non-zero restart clears the collected samples, but only the value 1 resets trackers and
  // cursors.
  if (restart != 0) {
    std::memset(h->collectedA, 0, sizeof h->collectedA);
    std::memset(h->collectedB, 0, sizeof h->collectedB);
  }
  const int32_t analogue = h->mode == 2 ? 1 : 0;
  const int32_t digital = h->mode >= 1 ? 1 : 0;
  if (restart == 1) {
    for (ClipRunTracker* t : {&h->trackerA, &h->trackerB}) {
      t->state = 0;
      t->runStart = t->runEnd = t->runLength = 0;
      t->x1 = t->x2 = t->x3 = 0.0f;
      t->collectedCount = 0;
      t->previous = 0.0f;
      t->counter = 0;
    }
    input[slot + kRead1] = input[slot + kBase];
    input[slot + kRead1Copy] = input[slot + kBase];
    input[slot + kCount1] = input[slot + kCount1Copy] = 0;
    output[slot + kWrite] = output[slot + kBase];
    output[slot + kWritten] = 0;
  }
  float* inBase = Word(input, slot + kBase);
  float* outBase = Word(output, slot + kBase);
  if (!inBase || !outBase) return;
  const intptr_t inLength = input[kLengthWord];
  const intptr_t outLength = output[kLengthWord];
  intptr_t read = Word(input, slot + kRead1) - inBase;
  intptr_t write = Word(output, slot + kWrite) - outBase;
  const int32_t pairs = layout == 1 ? m / 2 : m;
  int32_t done = 0;
  // If processing is switched off midway, the cursors stored below stand after the last finished
  // pair and the counts grow by done, not by pairs.
  for (; done < pairs && ProcessingEnabledFlag.load() != 0; ++done) {
    const float s0 = inBase[read];
    const float s1 = inBase[(read + 1) % inLength];
    outBase[write] = gain * s0;
    outBase[(write + 1) % outLength] = gain * s1;
    ++h->trackerA.counter;
    ++h->trackerB.counter;
    output[slot + kWrite] = reinterpret_cast<intptr_t>(outBase + write);
    DeclipTrackSample(&h->trackerA, h, h->collectedA, reconstructionA.data(), s0, analogue, digital, output, 0, slot,
                      gain);
    DeclipTrackSample(&h->trackerB, h, h->collectedB, reconstructionB.data(), s1, analogue, digital, output, 1, slot,
                      gain);
    read = (read + 2) % inLength;
    write = (write + 2) % outLength;
  }
  input[slot + kRead1] = reinterpret_cast<intptr_t>(inBase + read);
  output[slot + kWrite] = reinterpret_cast<intptr_t>(outBase + write);
  output[slot + kWritten] += done;
  input[slot + kCount1] += done;
}
