// The object level meter (type 191): leaves the audio as it is and keeps
// the peak of each channel, read as two parameters in dB (0 left, 1 right,
// -70..0). Each read quarters the stored peak, so a polling display falls
// between blocks.
#pragma once

#include <cstdint>
#include <mutex>

#include "audiofx/audioeffect/AudioEffect.h"

class CObjectVolume : public CAudioEffect {
 public:
  CObjectVolume();
  ~CObjectVolume() override = default;

  int32_t GetTypeId() override { return 191; }
  int32_t GetObjectSize() override { return sizeof(CObjectVolume); }
  int32_t GetParameterCount() override { return 2; }
  const char* GetParameterNameById(int32_t id) override;
  int32_t GetParameterRangeById(int32_t id, float* minimum, float* maximum, float* defaultValue) override;
  float GetParameterValueById(int32_t id) override;
  int32_t SetParameterValueById(int32_t, float, bool, bool) override { return 0; }
  int32_t SetParameterValueByIndex(int32_t, float, bool, bool) override { return 0; }
  void ResetParameters() override;
  int32_t UserLocalPlayStart() override;
  int32_t UserLocalPlayStop() override;
  int32_t ParameterChanged(int32_t) override { return 1; }
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;

 private:
  std::mutex m_Lock;
  uint32_t m_PeakLeft = 0;
  uint32_t m_PeakRight = 0;
};

void InstallObjectVolumeType();
