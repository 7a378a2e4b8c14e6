#include "capture/exportcaptureproxy/CaptureTimer.h"

#include <cmath>
#include <cstdarg>

#include "core/log/Logger.h"
#include "platform/win/Time.h"

namespace {

class CPerformanceCounterClock : public ICaptureClock {
 public:
  LONGLONG Counter() override {
    LARGE_INTEGER now{};
    return QueryPerformanceCounter(&now) ? now.QuadPart : 0;
  }
  LONGLONG Frequency() override {
    LARGE_INTEGER frequency{};
    return QueryPerformanceFrequency(&frequency) ? frequency.QuadPart : 0;
  }
};

// Toward zero, as every count here is cut.
inline int Trunc(double value) { return static_cast<int>(value); }

}  // namespace

ICaptureClock* PerformanceCounterClock() {
  static CPerformanceCounterClock clock;
  return &clock;
}

CCaptureTimer::CCaptureTimer(ICaptureClock* clock) : csc_Clock(clock ? clock : PerformanceCounterClock()) {}

void CCaptureTimer::Start(double frameRate, int sampleRate, int thresholdFrames, int mode) {
  csc_Frequency = csc_Clock->Frequency();
  if (csc_Frequency < 0) csc_Frequency = 0;
  csc_VideoStarted = 0;
  csc_VideoStartFrame = 0;
  csc_AudioStartPosition = 0;
  csc_VideoStart = csc_VideoLast = 0;
  csc_LastFrame = -1;
  csc_VideoFrameCount = csc_VideoTicks = csc_VideoIntervals = 0;
  csc_AudioStartCount = 0;
  csc_AudioStart = csc_AudioLast = 0;
  csc_LastSample = -1;
  csc_AudioTotal = csc_AudioEnd = csc_AudioTicks = csc_AudioSamples = 0;
  csc_FrameRate = frameRate;
  csc_SampleRate = sampleRate;
  csc_SamplesPerFrame = frameRate != 0 ? sampleRate / frameRate : 0;
  csc_Threshold = Trunc(std::fabs(static_cast<double>(thresholdFrames)) * csc_SamplesPerFrame);
  csc_FramesPerMinute = static_cast<LONGLONG>(frameRate * 60.0);
  csc_Mode = mode == kModeCorrect || mode == kModeStartOffset ? mode : kModeNone;
  if (frameRate <= 0 || sampleRate <= 0) csc_Mode = kModeNone;
  csc_Correction = 0;
  csc_StartOffset = 0;
  csc_FoldedOffset = 0;
  csc_Levelling = false;
}

void CCaptureTimer::SetLogLevel(int level) {
  csc_LogLevel = level;
  csc_LogDelta = IsLogLevelEnabled(level) ? level - GetLogLevel() : -1;
}

void CCaptureTimer::Log(const char* format, ...) const {
  if (csc_LogDelta < 0) return;
  va_list args;
  va_start(args, format);
  LogVPrintf(csc_LogLevel, 0, format, args);
  va_end(args);
}

void CCaptureTimer::OnVideoFrame(LONGLONG frame) {
  if (csc_LastFrame >= 0 && frame == csc_LastFrame + 1) {
    const LONGLONG now = csc_Clock->Counter();
    csc_VideoTicks += now - csc_VideoLast;
    ++csc_VideoIntervals;
    csc_VideoLast = now;
    csc_MeasuredFrameRate = csc_VideoIntervals >= 1 && csc_VideoTicks >= 1 && csc_Frequency >= 1
                                ? static_cast<double>(csc_VideoIntervals) / static_cast<double>(csc_VideoTicks) *
                                      static_cast<double>(csc_Frequency)
                                : -1.0;
  } else {
    csc_VideoStart = csc_VideoLast = csc_Clock->Counter();
    csc_VideoStartFrame = frame;
    csc_VideoStarted = 1;
    CalcStartOffset();
  }
  csc_LastFrame = frame;
  ++csc_VideoFrameCount;
}

void CCaptureTimer::OnAudioBuffer(LONGLONG position, int count) {
  if (csc_LastSample >= 0 && position == csc_LastSample + 1) {
    const LONGLONG now = csc_Clock->Counter();
    csc_AudioTicks += now - csc_AudioLast;
    csc_AudioSamples += count;
    csc_AudioLast = now;
    csc_MeasuredSampleRate = csc_AudioSamples >= 1 && csc_AudioTicks >= 1 && csc_Frequency >= 1
                                 ? static_cast<double>(csc_AudioSamples) / static_cast<double>(csc_AudioTicks) *
                                       static_cast<double>(csc_Frequency)
                                 : -1.0;
  } else {
    csc_AudioStart = csc_AudioLast = csc_Clock->Counter();
    csc_AudioStartPosition = position;
    csc_AudioStartCount = count;
    CalcStartOffset();
  }
  csc_LastSample = position + count - 1;
  csc_AudioTotal += count;
  if (position + count > csc_AudioEnd) csc_AudioEnd = position + count;
}

void CCaptureTimer::CalcStartOffset() {
  if (csc_AudioStartCount < 1 || csc_VideoStarted < 1 || csc_Frequency < 1 || csc_FrameRate <= 0 ||
      csc_SampleRate <= 0)
    return;
  const double frequency = static_cast<double>(csc_Frequency);
  // Each stream arrives at the end of its first piece. Counting back by the
  // piece and by its number gives the moment frame 0 and sample 0 began, so a
  // new sequence after a gap (numbers and positions keep their time) finds
  // the same offset again instead of the length of the gap.
  const double videoBegan = static_cast<double>(csc_VideoStart) / frequency -
                            static_cast<double>(csc_VideoStartFrame + csc_VideoStarted) / csc_FrameRate;
  const double audioBegan = static_cast<double>(csc_AudioStart) / frequency -
                            static_cast<double>(csc_AudioStartPosition + csc_AudioStartCount) / csc_SampleRate;
  const double d = videoBegan - audioBegan;
  // The four times carry rounding noise: a whole number of samples (an
  // offset of whole frames) stays whole instead of losing a sample, and
  // with it a frame, to the truncation.
  const double samples = -csc_SampleRate * d;
  const double whole = std::round(samples);
  const int correction = Trunc(std::fabs(samples - whole) < 1e-6 ? whole : samples);
  Log("Calc start offset: video-audio=%.4fvf, correction=%das", d * csc_FrameRate, correction);
  // Pictures that began late are placed later: the start offset is the
  // samples the sound ran before the first picture, in both modes; a new
  // offset replaces the one before.
  const int offset = -correction;
  if (csc_Mode == kModeStartOffset) {
    csc_StartOffset = offset;
    TraceLog("csc_StartOffset = %d\n", csc_StartOffset);
  } else {
    csc_Correction += offset - csc_FoldedOffset;
    csc_FoldedOffset = offset;
  }
}

int CCaptureTimer::GetVideoCorrection(LONGLONG audioSampleIndex) {
  if (csc_Mode != kModeCorrect && csc_Mode != kModeStartOffset) return 0;
  // The sound's positions keep its time: a gap in them is time that passed,
  // and the pictures of that time are not missing. The sound that ran before
  // the first picture is the start offset's, already placed.
  const int placed = csc_Mode == kModeStartOffset ? csc_StartOffset : csc_FoldedOffset;
  const double diff = static_cast<double>(csc_AudioEnd) - placed -
                      static_cast<double>(csc_VideoFrameCount) * csc_SamplesPerFrame;
  // Beyond the threshold the rule goes on until the streams are level
  // again, not only back within the threshold: otherwise every gap would
  // leave the pictures up to the threshold out of step for good.
  if (std::fabs(diff) > csc_Threshold) csc_Levelling = true;
  if (csc_Levelling) {
    const int corr = Trunc(diff / csc_SamplesPerFrame);
    if (corr == 0) {
      csc_Levelling = false;
      return 0;
    }
    Log("VideoCorr: (buffer) audio in=%.2f, video in=%d, diff=%.2f -> recommend corr=%d",
        static_cast<double>(csc_AudioEnd) / csc_SamplesPerFrame, static_cast<int>(csc_VideoFrameCount), diff, corr);
    return corr;
  }
  if (csc_VideoIntervals < csc_FramesPerMinute) return 0;
  double t = 0;
  const int async = ComputeAsync(audioSampleIndex, &t);
  const double r = -async / csc_SamplesPerFrame;
  int corr = 0;
  if (r < 0) corr = Trunc(r + 0.2);
  else if (r > 0) corr = Trunc(r - 0.2);
  if (corr != 0)
    Log("VideoCorr: (timer) t=%.4fs, fr=%.4f, sr=%.4f, corr=%d, async=%d, vsync=%.3f -> recommend corr=%d", t,
        csc_MeasuredFrameRate, csc_MeasuredSampleRate, csc_Correction, async, r, corr);
  return corr;
}

int CCaptureTimer::ComputeAsync(LONGLONG audioSampleIndex, double* seconds) const {
  *seconds = 0;
  if (!(csc_FrameRate > 0 && csc_SampleRate > 0 && csc_MeasuredFrameRate > 0 && csc_MeasuredSampleRate > 0)) return 0;
  const double t = static_cast<double>(audioSampleIndex) / csc_MeasuredSampleRate;
  *seconds = t;
  const LONGLONG delivered = static_cast<LONGLONG>(t * csc_MeasuredFrameRate / csc_FrameRate * csc_SampleRate);
  // The start offset placed the pictures; only the doubled and dropped
  // frames count against the rates.
  return static_cast<int>(delivered + csc_Correction - csc_FoldedOffset - audioSampleIndex);
}

void CCaptureTimer::AdjustCorrection(int frames) {
  csc_Correction = Trunc(frames * csc_SamplesPerFrame + csc_Correction);
  csc_VideoFrameCount += frames;
}

int CCaptureTimer::GetCorrectionFrames() const {
  return csc_SamplesPerFrame != 0 ? Trunc(csc_Correction / csc_SamplesPerFrame) : 0;
}

int CCaptureTimer::GetStartOffsetFrames() const {
  return csc_SamplesPerFrame != 0 ? Trunc(csc_StartOffset / csc_SamplesPerFrame) : 0;
}

double CCaptureTimer::GetFrameRate() const { return csc_MeasuredFrameRate > 0 ? csc_MeasuredFrameRate : csc_FrameRate; }

double CCaptureTimer::GetSampleRate() const {
  return csc_MeasuredSampleRate > 0 ? csc_MeasuredSampleRate : static_cast<double>(csc_SampleRate);
}

double CCaptureTimer::GetStretchFactor() const {
  if (csc_SampleRate > 0) return csc_MeasuredSampleRate > 0 ? csc_MeasuredSampleRate / csc_SampleRate : 1.0;
  if (csc_FrameRate > 0) return csc_MeasuredFrameRate > 0 ? csc_MeasuredFrameRate / csc_FrameRate : 1.0;
  return 1.0;
}
