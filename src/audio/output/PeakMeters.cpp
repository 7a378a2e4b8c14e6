/*
 * Stamps play positions and peak levels with play time and puts them into two queues that share
 * one lock. For positions, QueuePlayPositions cuts a block into steps, moves the shared sample
 * counter on and hands each step to QueuePlayPosition. For levels, MeasureAndQueuePeaks cuts a
 * block into parts, measures them through PeakOfStereo and passes the running peaks to
 * QueuePeakValues, with a time taken from the unit's rendered samples instead of the shared
 * counter. ResetPlaybackEvents sets queues and counters back together.
 */
#include "audio/output/PeakMeters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/output/AudioEngine.h"
#include "audio/output/AudioServices.h"
#include "audio/playback/PlayUnit.h"
#include "records/Projekt.h"

// The queues are constructed on the first call; the language guarantees that this happens once,
// even when two threads arrive together.
PlaybackEventQueues& PlaybackEvents() {
  static PlaybackEventQueues queues;
  return queues;
}

void ResetPlaybackEvents() {
  PlaybackEventQueues& queues = PlaybackEvents();
  std::lock_guard hold(queues.lock);
  queues.positions.clear();
  queues.meters.clear();
  queues.queuedSamples = 0;
  queues.timeOrigin = 0;
}

void QueuePlayPosition(int32_t position) {
  PlaybackEventQueues& queues = PlaybackEvents();
  std::lock_guard hold(queues.lock);
  // A full queue gives up its oldest position, so the newest is always kept. At 160 entries a
  // block, the limit of 10000 holds about 62 blocks.
  if (queues.positions.size() >= static_cast<size_t>(kPositionQueueLimit)) queues.positions.pop_front();
  queues.positions.push_back({queues.timeOrigin + queues.queuedSamples, position});
}

void QueuePlayPositions(PlayUnit* unit, int32_t position, int32_t frames) {
  if (!unit || !unit->pu_IsFirstUnit || !unit->pu_Project || frames <= 4) return;
  if (unit->pu_Project->pi_Type != PROJEKT_MOVIE && !AudioPositionWatcherOpen()) return;
  const double tempo = AudioProjectTempoFactor(unit->pu_Project);
  const int32_t steps = frames >= 100 ? 160 : 1;
  const int32_t chunk = frames >= 100 ? frames / 160 : frames;
  // Output samples per step: 1600 frames give chunks of 10, which last 5 samples at tempo 2.0. A
  // tempo of 0 leaves the time standing instead of dividing by it.
  const double outputStep = tempo != 0.0 ? chunk / tempo : 0.0;
  PlaybackEventQueues& queues = PlaybackEvents();
  for (int32_t i = 0; i < steps; ++i) {
    {
      // The lock is held for the counter alone. QueuePlayPosition takes the same std::mutex-based
      // lock, which a thread must not lock twice, so this scope has to end before that call.
      std::lock_guard hold(queues.lock);
      const auto advance = static_cast<int64_t>(outputStep);
      // In reverse the step is negative already, so negating it moves time forward while the
      // position runs back: at tempo -2.0 a chunk of 10 adds 5 samples and takes 10 off the
      // position.
      queues.queuedSamples += tempo <= 0.0 ? -advance : advance;
    }
    position += tempo <= 0.0 ? -chunk : chunk;
    QueuePlayPosition(position);
  }
}

void QueuePeakValues(PlayUnit* unit, int64_t position, int32_t left, int32_t right, int32_t trackIndex) {
  if (!unit || !unit->pu_IsFirstUnit) return;
  PlaybackEventQueues& queues = PlaybackEvents();
  std::lock_guard hold(queues.lock);
  // Here the new entry is refused and the old ones stay, the opposite of the position queue.
  if (queues.meters.size() > static_cast<size_t>(kMeterQueueLimit)) return;
  queues.meters.push_back({left, right, queues.timeOrigin + position, trackIndex});
}

void MeasureAndQueuePeaks(PlayUnit* unit, const void* buffer, int32_t firstFrame, int32_t frames, int32_t* peakLeft,
                          int32_t* peakRight, int32_t trackIndex, int32_t backOffset, SampleInfo* track) {
  if (!unit || !buffer || frames <= 4) return;
  ProjektInfo* projekt = unit->pu_Project;
  const bool arrangement = projekt && projekt->pi_Type == PROJEKT_MOVIE;
  // A hidden track of a movie is neither measured nor queued, and the caller's peaks stay as they
  // were. The master, with index -1, passes.
  if (arrangement && trackIndex >= 0 && !AudioMixerShowsTrack(projekt, track)) return;
  const int32_t parts = frames >= 100 ? 16 : 1;
  const int32_t partFrames = frames >= 100 ? frames / 16 : frames;
  const int32_t frameBytes = EngineFrameBytes();
  const uint8_t* data = static_cast<const uint8_t*>(buffer) + int64_t{firstFrame} * frameBytes;
  // Kept as a double so that fractions add up: 16 parts of 100 frames at rate 1.5 end at 1066,
  // where adding truncated steps of 66 would end at 1056.
  double time = static_cast<double>(unit->pu_RenderedSamples - backOffset);
  int32_t runningLeft = 0;
  int32_t runningRight = 0;
  for (int32_t part = 0; part < parts; ++part) {
    int32_t left = 0;
    int32_t right = 0;
    PeakOfStereo(data + int64_t{part} * partFrames * frameBytes, partFrames, &left, &right);
    runningLeft = std::max(runningLeft, left);
    runningRight = std::max(runningRight, right);
    // The caller's peak is only ever raised, so it can gather the maximum over many blocks; a null
    // pointer skips it.
    if (peakLeft && runningLeft > *peakLeft) *peakLeft = runningLeft;
    if (peakRight && runningRight > *peakRight) *peakRight = runningRight;
    // At rate 0 no time can be worked out and no event is queued, but the caller's peaks are still
    // updated. Otherwise the stamp is the end of the part, as the time moves on first.
    if (PlaybackRate != 0.0) {
      time += partFrames / std::fabs(PlaybackRate);
      QueuePeakValues(unit, static_cast<int64_t>(time), runningLeft, runningRight, trackIndex);
    }
  }
}

int32_t PeakOfStereo(const void* buffer, int32_t frames, int32_t* left, int32_t* right, int32_t /*step*/) {
  if (AudioEngineFormat == AUDIO_FORMAT_INT16)
    return PeakOfStereo16(static_cast<const int16_t*>(buffer), frames, left, right);
  return PeakOfStereoFloat(static_cast<const float*>(buffer), frames, left, right);
}

int32_t PeakOfStereo16(const int16_t* buffer, int32_t frames, int32_t* left, int32_t* right) {
  // The seeds are taken as magnitudes on both sides of zero, so the result never falls below them,
  // even for a seed above the 16-bit range such as kClippedPeak.
  int32_t maxLeft = *left, minLeft = -*left, maxRight = *right, minRight = -*right;
  for (int32_t i = 0; i < frames; ++i) {
    const int32_t l = buffer[2 * i];
    const int32_t r = buffer[2 * i + 1];
    maxLeft = std::max(maxLeft, l);
    minLeft = std::min(minLeft, l);
    maxRight = std::max(maxRight, r);
    minRight = std::min(minRight, r);
  }
  // A sample of -32768 would give 32768, one more than the scale allows; limited here, it counts
  // as 32767.
  minLeft = std::max(minLeft, -32767);
  minRight = std::max(minRight, -32767);
  *left = std::max(std::abs(maxLeft), std::abs(minLeft));
  *right = std::max(std::abs(maxRight), std::abs(minRight));
  return *left;
}

int32_t PeakOfStereoFloat(const float* buffer, int32_t frames, int32_t* left, int32_t* right) {
  if (frames <= 1) return *left;
  float maxima[2] = {static_cast<float>(*left) / 32768.0f, static_cast<float>(*right) / 32768.0f};
  for (int64_t i = 0; i < 2 * int64_t{frames}; ++i) {
    uint32_t bits;
    std::memcpy(&bits, buffer + i, sizeof bits);
    if (((bits >> 24) & 0x7F) == 0) continue;  // zero or far below audible
    const float magnitude = std::fabs(buffer[i]);
    float& maximum = maxima[i & 1];
    // A NaN fails this comparison and so leaves the maximum alone.
    if (magnitude > maximum) maximum = magnitude;
  }
  *left = static_cast<int32_t>(maxima[0] * 32768.0f);
  *right = static_cast<int32_t>(maxima[1] * 32768.0f);
  return *left;
}

int32_t PeakOfInt16(const int16_t* samples, int32_t count) {
  // Reads the first sample before the loop, hence the need for at least one.
  int32_t largest = samples[0];
  int32_t smallest = samples[0];
  for (int32_t i = 1; i < count; ++i) {
    largest = std::max<int32_t>(largest, samples[i]);
    smallest = std::min<int32_t>(smallest, samples[i]);
  }
  if (smallest == -32768) return 32767;
  return std::max(largest, -smallest);
}

int32_t RunningPeakOfInt16(const int16_t* samples, int32_t count, int32_t previous) {
  // Both extremes start at the earlier peak, so with a count of 0 a non-negative `previous` comes
  // back unchanged.
  int32_t largest = previous;
  int32_t smallest = previous;
  for (int32_t i = 0; i < count; ++i) {
    largest = std::max<int32_t>(largest, samples[i]);
    smallest = std::min<int32_t>(smallest, samples[i]);
  }
  if (smallest == -32768) return 32767;
  return std::max(largest, -smallest);
}
