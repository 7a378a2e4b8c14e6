// The spectrum analyzer (type 190, "Analyzer"): a measuring effect that
// leaves the sound as it is and turns each stereo block into two peak levels
// and a ten-band spectrum per channel, read as 22 read-only parameters in dB
// (0, 1 the peaks; 2..11 the left bands, 12..21 the right ones). Every value
// falls back by a factor of four at each update, so that a display decays.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "audiofx/audioeffect/AudioEffect.h"

// |X(k)| / n of the frame's transform (n + 2 floats) into its front, k = 0 .. n/2.
void MagnitudeSpectrum(float* frame, int32_t n);
// level = max(level / divisor, value) (truncated), at most 32768 unless told.
void DecayPeakValue(uint32_t* level, uint32_t value, float divisor, bool noCap);

class CAnalyzer : public CAudioEffect {
 public:
  static constexpr int32_t kTypeId = 190;
  static constexpr int32_t kBands = 10;
  static constexpr int32_t kUpperEdges[kBands] = {115, 240, 455, 700, 900, 2000, 4500, 9000, 14000, 20000};
  static constexpr float kWeights[kBands] = {0.25f, 0.8f, 1.2f, 1.6f, 1.9f, 2.2f, 3.0f, 6.0f, 10.0f, 18.0f};

  CAnalyzer();
  ~CAnalyzer() override = default;

  int32_t GetTypeId() override { return kTypeId; }
  int32_t GetObjectSize() override { return sizeof(CAnalyzer); }
  int32_t GetParameterCount() override { return 22; }
  const char* GetParameterNameById(int32_t) override { return ""; }
  int32_t GetParameterRangeById(int32_t id, float* minimum, float* maximum, float* defaultValue) override;
  float GetParameterValueById(int32_t id) override;
  int32_t SetParameterValueById(int32_t, float, bool, bool) override { return 0; }
  int32_t SetParameterValueByIndex(int32_t, float, bool, bool) override { return 0; }
  void ResetParameters() override;
  int32_t ParameterChanged(int32_t) override { return 1; }
  int32_t UserLocalPlayStart() override;
  int32_t UserLocalPlayStop() override;
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;

 private:
  void UpdateBands(int32_t n);

  std::mutex m_analyzerLock;
  float m_frameLeft[2050] = {};
  float m_frameRight[2050] = {};
  uint32_t m_bandLeft[kBands] = {};
  uint32_t m_bandRight[kBands] = {};
  uint32_t m_peakLeft = 0, m_peakRight = 0;
  // Frames gathered into the current analysis frame; each analyzer keeps
  // its own, so that two analyzers do not take each other's frames.
  int32_t m_fillPosition = 0;
};

void InstallAnalyzerType();
