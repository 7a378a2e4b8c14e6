// The DV live player: turns a play list of DV files into one continuous DV
// stream with 48 kHz 16-bit stereo sound, frame by frame, for the play-out
// controller. A producer fills the frame queue, the play-out thread stamps
// the frames and hands them on. What is here: the frame timing, the record
// delay, the controller it feeds and the length of the silence a frame
// carries when nothing supplies sound.
#pragma once

#include <cstdint>

#include "capture/dvcontroller/DVPlayOut.h"
#include "capture/dvcontroller/DVSendFifo.h"

constexpr int32_t kDVDefaultRecordDelayMs = 5000;
constexpr int32_t kDVLongestRecordDelayMs = 10000;
// 48000 Hz, 4 bytes a sample frame.
constexpr double kDVSoundBytesPerMs = 192.0;

class CDVLivePlayer : public CDVSendFIFO {
 public:
  CDVLivePlayer() = default;

  // The frame duration in milliseconds; the sound rate is always 48000.
  void SetFrameFormat(double frameMs, DWORD soundRate);
  // Kept only from 0 to kDVLongestRecordDelayMs.
  void SetRecordDelay(int32_t ms);
  // 0 for a null controller (refused), else 1. Not owned.
  int32_t SetPlayOut(CDVPlayOut* playOut);
  // The bytes of silence the next frame carries: a 40 ms frame keeps the
  // buffer's length; other durations alternate around their exact share
  // with whole sample frames (6404 or 6408 for 1000/29.97 ms).
  DWORD SilenceLength(DWORD bufferLength);

  double FrameMs() const { return m_frameMs; }
  int32_t RecordDelay() const { return m_recordDelay; }
  REFERENCE_TIME SampleStart() const { return m_sampleStart; }
  REFERENCE_TIME SampleStop() const { return m_sampleStop; }
  CDVPlayOut* PlayOut() const { return m_pPlayOut; }

 private:
  REFERENCE_TIME m_sampleStart = 0;
  REFERENCE_TIME m_sampleStop = 0;
  double m_frameMs = 0;
  int32_t m_recordDelay = kDVDefaultRecordDelayMs;
  CDVPlayOut* m_pPlayOut = nullptr;
  double m_silenceCarry = 0;
};
