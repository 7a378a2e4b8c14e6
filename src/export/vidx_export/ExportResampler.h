// Converts the sound of each exported video frame from the movie's sample
// rate to the module's: 16-bit interleaved PCM of two or six channels, by
// linear interpolation in 16.16 fixed point, handed out one frame's worth at
// a time. Frame sizes follow the exact frame boundaries, so no rounding error
// accumulates over an export.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"

class CExportResampler {
 public:
  CExportResampler() { Clear(); }

  // 0, or E_FAIL for a sample size other than 16, channels other than 2 or
  // 6, or a rate that is not above 0.
  HRESULT Init(LONG sourceRate, LONG exportRate, double exportFrameRate, int sampleSize, int channels, int logLevel);
  // Takes one block of source sound: 1 while the current frame needs more,
  // 0 when it is complete, E_FAIL on a bad argument, before Init, while a
  // complete frame is still held, or for a block larger than the frame
  // buffer can take.
  HRESULT Process(const void* samples, LONG byteCount);
  // The complete frame (its GetFrameSize samples), else null.
  const int16_t* GetFrame() const;
  LONG GetFrameSize() const;
  // Drops the delivered frame; a surplus moves to the start of the next.
  void ReleaseFrame();
  LONG GetDeliveredSamples() const { return m_samplesDelivered; }
  double GetRatio() const { return m_ratio; }
  // The phase advance per output sample (16.16).
  LONG GetStep() const { return m_step; }
  double GetSamplesPerFrame() const { return m_samplesPerFrame; }
  void Clear();

 private:
  struct State {
    const uint8_t* source = nullptr;
    uint8_t* destination = nullptr;
    uint32_t phase = 0x10000;
    uint32_t lastPair = 0;  // left in the low half, right in the high half
    uint32_t spare = 0;
  };
  LONG Run(State& state, const uint8_t* source, uint8_t* destination, LONG count, size_t stride);
  LONG ComputeNextFrameSize() const;

  LONG m_sourceRate = 0;
  LONG m_exportRate = 0;
  double m_frameRate = 0;
  int m_sampleSize = 16;
  int m_channels = 2;
  double m_ratio = 0;
  LONG m_step = 0;
  double m_samplesPerFrame = 0;
  std::vector<int16_t> m_buffer;
  LONG m_capacity = 0;  // sample frames the buffer holds
  LONG m_fill = 0;
  LONG m_nextFrameSize = 0;
  LONG m_framesDelivered = 0;
  LONG m_samplesDelivered = 0;
  State m_states[3];
  bool m_ready = false;
  int m_logLevel = 0;
};
