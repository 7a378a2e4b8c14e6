// The clock of a capture through an export module. It times the arrival of
// the captured video frames and sound buffers on a high-resolution counter,
// measures the real frame and sample rates and the offset between the start
// of the pictures and the start of the sound, and says for every incoming
// frame whether to drop it, store it or store it again: the sound is the
// master clock and is never corrected, the pictures follow it.
//
// The timer has no lock of its own; its owner serialises the calls of the
// two capture threads. Every call is constant time and allocates nothing.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

// The counter the timer reads. The program's is the performance counter;
// tests step one of their own.
struct ICaptureClock {
  virtual ~ICaptureClock() = default;
  // The counter now, in ticks.
  virtual LONGLONG Counter() = 0;
  // Ticks per second; 0 when there is no counter.
  virtual LONGLONG Frequency() = 0;
};

// The performance counter (QueryPerformanceCounter and its frequency).
ICaptureClock* PerformanceCounterClock();

class CCaptureTimer {
 public:
  // Correction modes of Start.
  static constexpr int kModeNone = 0;
  static constexpr int kModeCorrect = 1;      // the start offset goes into the running correction
  static constexpr int kModeStartOffset = 3;  // the start offset is kept apart

  // A null clock reads the performance counter.
  explicit CCaptureTimer(ICaptureClock* clock = nullptr);

  // Begins a capture: threshold in frames of the buffer rule.
  void Start(double frameRate, int sampleRate, int thresholdFrames, int mode);
  void SetLogLevel(int level);

  void OnVideoFrame(LONGLONG frame);
  void OnAudioBuffer(LONGLONG position, int count);

  // < 0: drop the incoming frame; 0: store it; n > 0: store it and double it.
  int GetVideoCorrection(LONGLONG audioSampleIndex);
  // The proxy's account of a drop (-1) or a doubling (+1).
  void AdjustCorrection(int frames);
  int GetCorrectionFrames() const;
  int GetStartOffsetFrames() const;

  // The measured rate when there is one, else the nominal one.
  double GetFrameRate() const;
  double GetSampleRate() const;
  double GetStretchFactor() const;

  // For the owner's statistics and for tests.
  double SamplesPerFrame() const { return csc_SamplesPerFrame; }
  int Threshold() const { return csc_Threshold; }
  LONGLONG FramesPerMinute() const { return csc_FramesPerMinute; }
  int Mode() const { return csc_Mode; }
  int RunningCorrection() const { return csc_Correction; }
  int StartOffset() const { return csc_StartOffset; }
  double MeasuredFrameRate() const { return csc_MeasuredFrameRate; }
  double MeasuredSampleRate() const { return csc_MeasuredSampleRate; }

 private:
  void CalcStartOffset();
  int ComputeAsync(LONGLONG audioSampleIndex, double* seconds) const;
  void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  ICaptureClock* csc_Clock;
  int csc_LogLevel = 0;
  int csc_LogDelta = -1;
  int csc_Mode = kModeNone;
  int csc_Correction = 0;
  int csc_StartOffset = 0;
  int csc_FoldedOffset = 0;  // the part of the running correction that is the start offset (mode 1)
  LONGLONG csc_Frequency = 0;
  LONGLONG csc_FramesPerMinute = 0;
  int csc_VideoStarted = 0;
  LONGLONG csc_VideoStart = 0;
  LONGLONG csc_VideoStartFrame = 0;
  LONGLONG csc_VideoLast = 0;
  LONGLONG csc_LastFrame = -1;
  LONGLONG csc_VideoFrameCount = 0;
  LONGLONG csc_VideoTicks = 0;
  LONGLONG csc_VideoIntervals = 0;
  int csc_AudioStartCount = 0;
  LONGLONG csc_AudioStart = 0;
  LONGLONG csc_AudioStartPosition = 0;
  LONGLONG csc_AudioLast = 0;
  LONGLONG csc_LastSample = -1;
  LONGLONG csc_AudioTotal = 0;
  LONGLONG csc_AudioEnd = 0;  // the highest end position of the sound
  LONGLONG csc_AudioTicks = 0;
  LONGLONG csc_AudioSamples = 0;
  double csc_FrameRate = 0;
  int csc_SampleRate = 0;
  double csc_SamplesPerFrame = 0;
  int csc_Threshold = 0x7FFFFFFF;
  bool csc_Levelling = false;  // the buffer rule acts until the streams are level
  double csc_MeasuredFrameRate = 0.0;
  double csc_MeasuredSampleRate = 0.0;
};
