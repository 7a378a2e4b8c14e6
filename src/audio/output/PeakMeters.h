// Peak measurement and the two event queues of the playback clock: the play
// positions the cursor follows and the peak levels the meters show, each
// stamped with the play time at which it is heard. The user-interface thread
// takes them out under the same lock.
//
// Peaks are on the 16-bit scale (0..32767; float peaks x 32768 may exceed
// it); 66000 marks a clipped slot.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/win/LockRank.h"

struct PlayUnit;
struct SampleInfo;

constexpr int32_t kClippedPeak = 66000;
// The position queue drops its oldest entry beyond this; the meter queue
// takes nothing while it holds more than kMeterQueueLimit.
constexpr int32_t kPositionQueueLimit = 10000;
constexpr int32_t kMeterQueueLimit = 5000;

struct PositionEvent {
  int64_t pe_Time;  // play time in samples at which it is due
  int32_t pe_Position;
};
struct MeterEvent {
  int32_t me_Left;
  int32_t me_Right;
  int64_t me_Time;
  int32_t me_TrackIndex;  // -1 the master
};

// The queues; every access holds `lock` (the playback event lock).
struct PlaybackEventQueues {
  RankedMutex<std::mutex> lock{LockRank::PlaybackEvents, "playback event lock"};
  std::deque<PositionEvent> positions;  // oldest first
  std::deque<MeterEvent> meters;
  int64_t queuedSamples = 0;  // output samples with positions queued
  int64_t timeOrigin = 0;     // added to every time stamp
};
PlaybackEventQueues& PlaybackEvents();
// Empties both queues and the counters.
void ResetPlaybackEvents();

void QueuePlayPositions(PlayUnit* unit, int32_t position, int32_t frames);
void QueuePlayPosition(int32_t position);
void MeasureAndQueuePeaks(PlayUnit* unit, const void* buffer, int32_t firstFrame, int32_t frames, int32_t* peakLeft,
                          int32_t* peakRight, int32_t trackIndex, int32_t backOffset, SampleInfo* track);
void QueuePeakValues(PlayUnit* unit, int64_t position, int32_t left, int32_t right, int32_t trackIndex);

// Per-channel peaks of interleaved stereo in the engine format, seeded with
// the values in left and right; returns the left peak.
int32_t PeakOfStereo(const void* buffer, int32_t frames, int32_t* left, int32_t* right, int32_t step = 2);
int32_t PeakOfStereo16(const int16_t* buffer, int32_t frames, int32_t* left, int32_t* right);
int32_t PeakOfStereoFloat(const float* buffer, int32_t frames, int32_t* left, int32_t* right);
// Largest magnitude (count >= 1); -32768 counts as 32767.
int32_t PeakOfInt16(const int16_t* samples, int32_t count);
// The same, never below `previous`.
int32_t RunningPeakOfInt16(const int16_t* samples, int32_t count, int32_t previous);
