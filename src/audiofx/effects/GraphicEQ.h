// The ten-band graphic equaliser (type 101, "Graph EQ"): ten parametric
// filters at fixed centre frequencies (60 Hz to 16 kHz), one gain parameter
// ("eq band %d", -12.5..12.5 dB) each, run one after the other over a block.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/effects/ParametricFilter.h"

class CGraphicEQ : public CAudioEffect {
 public:
  static constexpr int32_t kTypeId = 101;
  static constexpr int32_t kBands = 10;
  static constexpr float kCentres[kBands] = {60, 170, 310, 600, 800, 1000, 3000, 6000, 12000, 16000};

  CGraphicEQ();
  ~CGraphicEQ() override;

  int32_t GetTypeId() override { return kTypeId; }
  int32_t GetObjectSize() override { return sizeof(CGraphicEQ); }
  int32_t ParameterChanged(int32_t id) override;
  bool NeedsCalculation() override;
  int32_t UserGlobalPlayStart() override;
  int32_t UserGlobalPlayStop() override;
  int32_t UserLocalPlayStart() override;
  int32_t UserLocalPlayStop() override;
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;

  CParametricEQ* Band(int32_t index) { return index >= 0 && index < kBands ? m_bands[index] : nullptr; }

 private:
  std::mutex m_lock;
  CParametricEQ* m_bands[kBands] = {};
};

void InstallGraphicEqType();
