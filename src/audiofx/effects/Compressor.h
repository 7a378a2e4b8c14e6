// The compressor (type 81) and its preset form "no compressor" (type 84):
// a block-wise peak follower. Below the knee the signal is raised by the
// ratio; above it the output level runs linearly from the threshold at the
// knee to full scale. An optional gate silences quiet blocks, and an output
// volume follows. Gains are aimed once per block (the shorter of attack and
// release, at 44.1 samples per millisecond) and ramp linearly in between.
//
// Parameters: 0 ratio (1..5), 1 threshold (-60..0 dB), 2 attack and
// 3 release (0.1..10000 ms), 4 volume (-12.5..12.5 dB), 5 gate level
// (-100..0 dB, -100 off). Meter values 6 and 7 (left and right peak, dB) and
// 8 and 9 (gain reduction, dB) are read-only and decay on each read.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "audiofx/audioeffect/AudioEffect.h"

class CCompressor : public CAudioEffect {
 public:
  // The running state of one channel.
  struct Channel {
    float attack = 0.0f;   // samples
    float release = 0.0f;  // samples
    float gate = 0.0f;     // sample units
    float ratio = 1.0f;
    float knee = 0.0f;
    float slope = 0.0f;
    float offset = 0.0f;
    float blockPeak = 0.0f;
    float previousPeak = 0.0f;
    float gain = 1.0f;
    float increment = 0.0f;
    int32_t blockLength = 0;
    int32_t samplesLeft = 0;
  };

  // Mode word bits.
  static constexpr uint32_t kModeCompress = 0x2;
  static constexpr uint32_t kModeMeter = 0x4;
  static constexpr uint32_t kModeVolumeOnly = 0x10;

  CCompressor();
  ~CCompressor() override = default;

  int32_t GetObjectSize() override { return sizeof(CCompressor); }
  bool NeedsCalculation() override;
  int32_t GetParameterRangeById(int32_t id, float* minimum, float* maximum, float* defaultValue) override;
  float GetParameterValueById(int32_t id) override;
  int32_t UserLocalPlayStart() override;
  int32_t UserLocalPlayStop() override;
  void ResetUserData() override;
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;
  int32_t ParameterChanged(int32_t id) override;

  // For the dialog and the tests: a copy of a channel's state (0 left, 1 right).
  Channel GetChannel(int32_t channel);
  uint32_t GetModeWord() const { return m_modeWord.load(); }
  float GetVolumeFactor();

  // Samples limited to the 16-bit range since the program started.
  static int64_t ClipCount();

 private:
  struct ChannelResult {
    float peak = 0.0f;
    float reduction = 0.0f;
  };
  // Runs one channel of n frames (stride in samples) through its record.
  template <class Sample>
  ChannelResult RunChannel(Sample* data, int32_t n, int32_t stride, int32_t channel);
  void TakeMeter(int32_t word, float value, float limit);

  std::mutex m_compressorLock;
  std::atomic<uint32_t> m_modeWord{0};
  Channel m_channels[2];
  float m_volume = 1.0f;
  bool m_gateOn = false;
  // Left peak, right peak, left gain reduction, right gain reduction.
  std::atomic<uint32_t> m_meters[4] = {0, 0, 0, 0};
};

// Two simple controls of 0..240 (centre 120): 0 the ratio, 1 the threshold.
class CEasyCompressor : public CCompressor {
 public:
  CEasyCompressor() = default;
  ~CEasyCompressor() override = default;
  int32_t GetObjectSize() override { return sizeof(CEasyCompressor); }
  const int32_t* SetEasyControl(int32_t index, float value) override;
  float GetEasyControl(int32_t index) override;

 private:
  int32_t m_answer[2] = {-1, -1};
  float m_easy[2] = {120.0f, 120.0f};
};

class CCompressorNone : public CEasyCompressor {
 public:
  CCompressorNone() { SetTypeId(84); }
  ~CCompressorNone() override = default;
  int32_t GetTypeId() override { return 84; }
  int32_t GetObjectSize() override { return sizeof(CCompressorNone); }
};

// Enters the compressor (81) and its preset forms (84 to 88) in the factory.
void InstallCompressorTypes();
