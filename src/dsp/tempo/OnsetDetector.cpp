/*
 * Finds sudden rises in level in audio that arrives block by block. DetectOnsets gathers frames
 * into steps of fixed length, compares each full step's peak with the two before it, and on a
 * large enough rise narrows the position down to a part of a step, then to a zero crossing.
 * Accepted onsets go into rings that overwrite their oldest entries. The detector carries
 * unfinished steps and the recent sample history across blocks, so blocks must be passed in order,
 * and a reset must come before the range and the tempo grid are set.
 */
#include "dsp/tempo/OnsetDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "model/records/Markers.h"
#include "records/Marker.h"

namespace {

// The level of frame f: |left| + |right| on the 16-bit scale.
float FrameLevel(const OnsetBlock* block, int32_t f) {
  if (block->ob_Int16) return static_cast<float>(std::abs(block->ob_Int16[2 * f]) + std::abs(block->ob_Int16[2 * f + 1]));
  if (block->ob_FloatStereo)
    return (std::fabs(block->ob_FloatStereo[2 * f]) + std::fabs(block->ob_FloatStereo[2 * f + 1])) * 32768.0f;
  // Doubling makes mono read like two equal channels: a sample of 0.5 gives 32768 here and as a
  // stereo pair alike.
  return 2.0f * std::fabs(block->ob_FloatMono[f]) * 32768.0f;
}

// The signed sum of frame f's channels, for the zero-crossing searches.
float FrameSum(const OnsetBlock* block, int32_t f) {
  if (block->ob_Int16) return static_cast<float>(block->ob_Int16[2 * f] + block->ob_Int16[2 * f + 1]);
  if (block->ob_FloatStereo) return (block->ob_FloatStereo[2 * f] + block->ob_FloatStereo[2 * f + 1]) * 32768.0f;
  // Mono stays unscaled because only the sign of this sum is used.
  return block->ob_FloatMono[f];
}

// Reads the block from `frame` until the step is full (0) or the block ends inside it (1).
int32_t FollowStepPeak(OnsetDetector* d, const OnsetBlock* block, int32_t* frame) {
  // The fill count lives in the detector, so a step cut off by the block's end resumes in the next
  // block. A step that fills exactly at the block's end still returns 0 and is evaluated at once.
  while (d->od_StepFrame < kOnsetStep) {
    if (*frame >= block->ob_Frames) return 1;
    const float level = FrameLevel(block, *frame);
    // The mask wraps absolute frame numbers into the history, which works only while kOnsetHistory
    // is a power of two.
    const int32_t slot = (block->ob_Position + *frame) & (kOnsetHistory - 1);
    d->od_HistoryLevel[slot] = level;
    d->od_HistorySum[slot] = FrameSum(block, *frame);
    d->od_StepPeak = std::max(d->od_StepPeak, level);
    float& part = d->od_PartPeaks[d->od_StepFrame / kOnsetPart];
    part = std::max(part, level);
    ++d->od_StepFrame;
    ++d->od_Frames;
    ++*frame;
  }
  return 0;
}

// Part 0 .. 19 over the previous and the current step.
int32_t LocateOnsetInStep(const OnsetDetector* d, bool attackSearch) {
  float parts[20];
  std::copy(std::begin(d->od_PreviousPartPeaks), std::end(d->od_PreviousPartPeaks), parts);
  std::copy(std::begin(d->od_PartPeaks), std::end(d->od_PartPeaks), parts + 10);
  const int32_t loudest = static_cast<int32_t>(std::max_element(parts + 10, parts + 20) - parts);
  int32_t chosen = -1;
  double best = 0.0;
  for (int32_t k = loudest; k >= 1; --k) {
    const float rise = parts[k] - parts[k - 1];
    if (rise < 2500.0f) continue;
    // Dividing by the root of the levels favours rises out of quiet: 1000 to 5000 scores about 52,
    // while the larger rise from 20000 to 25000 scores about 24.
    const double weighted = rise / std::sqrt(static_cast<double>(parts[k]) + parts[k - 1]);
    if (chosen < 0 || weighted > best) chosen = k, best = weighted;
  }
  // With no rise of 2500 or more, the largest plain rise of at least 500 is taken, and failing
  // that the loudest part of the current step.
  if (chosen < 0) {
    float plain = 0.0f;
    for (int32_t k = loudest; k >= 1; --k) {
      const float rise = parts[k] - parts[k - 1];
      if (rise >= 500.0f && (chosen < 0 || rise > plain)) chosen = k, plain = rise;
    }
  }
  if (chosen < 0) chosen = loudest;
  if (chosen < 9) ++chosen;
  if (attackSearch) {
    int32_t beginning = -1, quiet = 0;
    // Walks back to where the attack leaves the quiet, as the steepest rise can come after its
    // beginning. With part levels 30, 2000 and 6000 and the last one chosen, 30 is the quiet part
    // and the onset moves to the 2000 part. Three quiet parts in a row without such a drop end the
    // search.
    for (int32_t k = chosen - 1; k >= 0; --k) {
      const float after = parts[k + 1], level = parts[k];
      if (level < after - 4000.0f || (level < after - 1300.0f && level < 400.0f) || level < 50.0f) {
        beginning = k;
        break;
      }
      quiet = level < 1250.0f ? quiet + 1 : 0;
      if (quiet >= 3) break;
    }
    if (parts[chosen] > 2500.0f && beginning >= 0) chosen = beginning + 1;
  }
  return chosen;
}

// Back to the zero crossing before the onset (an absolute frame), within
// what the history holds.
int32_t ToZeroCrossing(const OnsetDetector* d, const OnsetBlock* block, int32_t onset, int32_t seenEnd) {
  const int32_t reach = block->ob_FloatMono ? 250 : 450;
  // The search reads frame f - 1 as well, so it must stop above the oldest frame that has not been
  // overwritten.
  const int32_t oldest = std::max(0, seenEnd - kOnsetHistory + 1);
  auto sum = [d](int32_t f) { return d->od_HistorySum[f & (kOnsetHistory - 1)]; };
  for (int32_t f = onset; f > oldest && f < seenEnd && onset - f < reach; --f) {
    const float now = sum(f), before = sum(f - 1);
    if ((now > 0 && before < 0) || (now < 0 && before > 0)) return f;
  }
  return onset;
}

void RecordOnset(OnsetDetector* d, OnsetBlock* block, int32_t position, float rise, int32_t seenEnd) {
  for (int32_t i = 0; i < kRecentOnsets; ++i)
    if (block->ob_Recent[i] == position) return;
  block->ob_Recent[block->ob_RecentWrite] = position;
  block->ob_RecentWrite = (block->ob_RecentWrite + 1) % kRecentOnsets;
  OnsetEntry entry{position, rise, 0.0f, 0};
  const int32_t from = std::max({position, 0, seenEnd - kOnsetHistory + 1});
  const int32_t to = std::min(seenEnd, position + 600);
  double level = 0.0;
  int32_t crossings = 0;
  for (int32_t f = from; f < to; ++f) {
    level += d->od_HistoryLevel[f & (kOnsetHistory - 1)] / 2.0;
    if (f > from && std::signbit(d->od_HistorySum[f & (kOnsetHistory - 1)]) !=
                        std::signbit(d->od_HistorySum[(f - 1) & (kOnsetHistory - 1)]))
      ++crossings;
  }
  // This is the mean level per channel in thousands, so an average of 8000 gives 8. The divisor
  // stays 600 even if fewer frames have been read, which lowers the value for an onset close to
  // seenEnd.
  entry.oe_Strength = static_cast<float>(level / 600.0 * 0.001);
  entry.oe_FrequencyClass = crossings < 30 ? 3 : crossings < 80 ? 2 : crossings < 20000 ? 1 : 0;
  // The clamp keeps the modulo from dividing by zero. An output array must therefore hold at least
  // one entry, even at capacity 0.
  const int32_t capacity = std::clamp(d->od_Capacity, 1, kOnsetRingCapacity);
  if (d->od_Output && (d->od_Mode == 0 || d->od_Mode == 1 || d->od_Mode == 4 || d->od_Mode == 6)) {
    d->od_Output[d->od_OutputWrite] = position;
    d->od_OutputWrite = (d->od_OutputWrite + 1) % capacity;
  }
  d->od_Ring[d->od_RingWrite] = entry;
  d->od_RingWrite = (d->od_RingWrite + 1) % capacity;
}

}  // namespace

float OnsetThreshold(bool automaticAnalysis, float sensitivity) {
  // A higher sensitivity lowers the threshold: 20 gives 4000 and 98 gives 100.
  return automaticAnalysis ? (10000.0f - 100.0f * sensitivity) * 0.5f : 4000.0f;
}

int32_t OnsetMinimumDistance(float m, bool firstStepOfFirstBlock) {
  if (firstStepOfFirstBlock) return 450;
  int32_t distance = 2500;
  // The last test that holds wins, so the limits must stay in falling order: 150 passes through
  // 1900 and 1600 and ends at 1300.
  if (m < 600) distance = 1900;
  if (m < 400) distance = 1600;
  if (m < 200) distance = 1300;
  if (m < 100) distance = 1000;
  if (m <= 50) distance = 750;
  if (m < 10) distance = 450;
  return distance;
}

void ResetOnsetDetector(OnsetDetector* detector, int32_t mode) {
  if (!detector) return;
  // The output array and its capacity belong to the caller's setup and have to survive the reset;
  // everything else returns to its default.
  int32_t* output = detector->od_Output;
  const int32_t capacity = detector->od_Capacity;
  *detector = OnsetDetector{};
  detector->od_Mode = mode;
  detector->od_Output = output;
  detector->od_Capacity = capacity;
  detector->od_FirstPending = 1;
}

void SetOnsetRange(OnsetDetector* detector, int32_t frames) {
  if (!detector) return;
  detector->od_StepLimit = frames > 0 ? static_cast<int32_t>(frames * 0.001) : 0;
  detector->od_StepsDone = 0;
}

void SetOnsetTempoGrid(OnsetDetector* detector, double bpm) {
  if (!detector) return;
  detector->od_GridTempo = bpm > 0.0 ? bpm : 0.0;
  detector->od_GridPredictionCount = 0;
  std::fill(std::begin(detector->od_GridPredictions), std::end(detector->od_GridPredictions), 0);
}

namespace {

// Near a half-beat point of the grid, the one after it is predicted.
void PredictGridPoint(OnsetDetector* d, int32_t stepStart) {
  if (d->od_GridTempo <= 0.0) return;
  // Half a beat in frames: 120 BPM gives 11025.
  const double half = 1323000.0 / d->od_GridTempo;
  const double index = std::floor(stepStart / half + 0.5);
  if (std::fabs(stepStart - index * half) >= kOnsetStep) return;
  const int32_t next = static_cast<int32_t>(std::floor((index + 1.0) * half));
  // Steps on either side of a grid point both lie near it, so the same prediction is not stored
  // twice in a row.
  if (d->od_GridPredictionCount > 0 && d->od_GridPredictions[2] == next) return;
  std::copy(d->od_GridPredictions + 1, d->od_GridPredictions + 3, d->od_GridPredictions);
  d->od_GridPredictions[2] = next;
  d->od_GridPredictionCount = std::min(d->od_GridPredictionCount + 1, 3);
}

}  // namespace

int32_t DetectOnsets(OnsetDetector* d, OnsetBlock* block) {
  if (!d || !block || block->ob_Frames <= 0) return 0;
  if (!block->ob_Int16 && !block->ob_FloatStereo && !block->ob_FloatMono) return 0;
  int32_t accepted = 0, frame = 0;
  bool firstStep = true;
  while (d->od_StepLimit == 0 || d->od_StepsDone < d->od_StepLimit) {
    // A step that began in an earlier block counts from there.
    const int32_t stepStart = block->ob_Position + frame - d->od_StepFrame;
    if (FollowStepPeak(d, block, &frame) == 1) break;
    ++d->od_StepsDone;
    PredictGridPoint(d, stepStart);
    const bool firstOfRun = firstStep && block->ob_FirstBlock;
    const float m = OnsetThreshold(block->ob_Automatic != 0, block->ob_Sensitivity);
    d->od_Threshold = m;
    d->od_MinDistance = OnsetMinimumDistance(m, firstOfRun);
    const float peak = d->od_StepPeak;
    // Both earlier peaks must be exceeded, so a single quiet step inside a loud passage does not
    // count: peaks of 9000, 3000 and 9000 at a threshold of 4000 give no onset.
    if (peak - d->od_PreviousPeak > m && peak - d->od_PeakBefore > m) {
      const int32_t part = LocateOnsetInStep(d, !block->ob_SkipAttackSearch);
      // Parts count from the start of the previous step, hence the step taken off; the onset is
      // set 50 frames ahead of its part.
      int32_t onset = stepStart - kOnsetStep + part * kOnsetPart - 50;
      if (firstOfRun && block->ob_Origin == 0) onset = 460;
      const bool farEnough = !d->od_HasLastOnset || onset > d->od_LastOnset + d->od_MinDistance;
      if (peak > 200.0f && farEnough && block->ob_Recent) {
        const int32_t seenEnd = block->ob_Position + frame;
        onset = ToZeroCrossing(d, block, onset, seenEnd);
        if (block->ob_MarkerSwitch && block->ob_Project && onset <= block->ob_LastMarkerPosition) {
          CursorPosition where{onset, "Beat"};
          if (MarkerListEntry* marker = NewCursorEntry(block->ob_Project, MARKER_BEAT, &where, nullptr))
            std::snprintf(marker->mle_Name, sizeof marker->mle_Name, "%s", "Beat");
        }
        d->od_LastOnset = onset;
        d->od_HasLastOnset = 1;
        RecordOnset(d, block, onset, peak - d->od_PeakBefore, block->ob_Position + frame);
        if (d->od_FirstPending) {
          d->od_FirstOnset = onset;
          d->od_FirstPending = 0;
        }
        ++accepted;
      }
    }
    d->od_StepPeaks[d->od_StepPeakWrite] = peak;
    d->od_StepPeakWrite = (d->od_StepPeakWrite + 1) % 10;
    // The older peak must be saved before the newer one replaces it, and likewise the part peaks
    // below are copied before they are cleared.
    d->od_PeakBefore = d->od_PreviousPeak;
    d->od_PreviousPeak = peak;
    std::copy(std::begin(d->od_PartPeaks), std::end(d->od_PartPeaks), d->od_PreviousPartPeaks);
    std::fill(std::begin(d->od_PartPeaks), std::end(d->od_PartPeaks), 0.0f);
    d->od_StepPeak = 0.0f;
    d->od_StepFrame = 0;
    firstStep = false;
  }
  return accepted;
}
