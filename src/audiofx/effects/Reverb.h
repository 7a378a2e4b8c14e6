// The reverb (type 22) and its preset form "reverb" (24 to 30): twelve
// feedback combs with low-pass damping (six per channel) and two all-passes
// per channel, all sixteen lines in one float buffer. The line lengths
// follow from the "first reflection" time, the comb gains from the reverb
// time (each comb decays by 60 dB in it).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"

class CReverb : public CAudioEffect {
 public:
  static constexpr int32_t kLines = 16;  // 0..5 left combs, 6..11 right, 12..13 left all-passes, 14..15 right
  static constexpr int32_t kCombs = 12;

  // `declare`: register the reverb's parameters.
  explicit CReverb(int32_t declare = 1);
  ~CReverb() override;

  int32_t GetTypeId() override { return 22; }
  int32_t GetObjectSize() override { return sizeof(CReverb); }
  virtual int32_t UserAddParameters();
  int32_t ParameterChanged(int32_t id) override;
  bool NeedsCalculation() override;
  int32_t UserGlobalPlayStart() override { return 0; }
  int32_t UserGlobalPlayStop() override { return 0; }
  int32_t UserLocalPlayStop() override;
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;

  // For the tests: the line lengths in frames and the comb gains.
  int32_t GetLineLength(int32_t line);
  float GetCombGain(int32_t comb);

 protected:
  void AddPresets();

 private:
  template <class Sample>
  void Run(Sample* data, int32_t frames, int32_t channels);

  std::recursive_mutex m_Lock;
  std::vector<float> m_Lines;
  int32_t m_TotalLength = 0;
  int32_t m_LineLength[kLines] = {};
  int32_t m_LineStart[kLines] = {};
  float m_CombGain[kCombs] = {};
  float m_CombState[kLines] = {};
  int32_t m_LinePos[kLines] = {};
  float m_FirstReflectionMs = 10.0f;
  float m_ReverbTimeMs = 50.0f;
  float m_Wet = 0.5f;
  float m_Damping = 0.5f;
};

// Two simple controls: 0 the dry/wet mix, 1 the reverb time.
class CEasyReverb : public CReverb {
 public:
  explicit CEasyReverb(int32_t declare = 1) : CReverb(declare) {}
  int32_t GetObjectSize() override { return sizeof(CEasyReverb); }
  const int32_t* SetEasyControl(int32_t index, float value) override;
  float GetEasyControl(int32_t index) override;

 private:
  int32_t m_easyAnswer[2] = {-1, -1};
};

class CReverbNone : public CEasyReverb {
 public:
  CReverbNone();
  int32_t GetTypeId() override { return 24; }
  int32_t GetObjectSize() override { return sizeof(CReverbNone); }
  int32_t UserAddParameters() override;
};

void InstallReverbTypes();
