// The declipper of an effect chain: parameters, presets and meters; every
// block goes to the declipper processing of a dynamics block wrapper, which
// rebuilds clipped runs and brings the level up with a look-ahead limiter.
#pragma once

#include <cstdint>

#include "audiofx/audioeffect/AudioEffect.h"
#include "dsp/blockfun/StagedInput.h"

class CBlockFunDynamics;
struct DynamicsBlockRequest;

class CAEDeclipper : public CAudioEffect {
 public:
  static constexpr int32_t kTypeId = 193;
  CAEDeclipper();
  ~CAEDeclipper() override;
  const char* GetEffectName() override { return "Declipper"; }
  int32_t GetObjectSize() override { return sizeof(CAEDeclipper); }
  int32_t UserGlobalPlayStart() override;
  int32_t UserGlobalPlayStop() override;
  int32_t UserLocalPlayStart() override;
  int32_t UserLocalPlayStop() override;
  int32_t UserGetPreviewOffsetInSamples() override;
  // 1 measure the clipping level into "DeclipClippingLevelFound", 2/3 set
  // or clear the preview check; else -1.
  int32_t UserCommand(int32_t command, void* data) override;
  // In a synchron chain the block is staged as its own input; the repaired
  // block comes out the declipper's look-ahead (2022 frames) late.
  int32_t UserSynchronCalc(uint8_t* data, int32_t length, AudioChannelList* channels) override;
  int32_t UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord* output,
                            AudioChannelList* channels) override;
  // No window: the message that says so; 3.
  int32_t OpenPropertyDialog(void* parent);
  CBlockFunDynamics* BlockFun() const { return m_blockFun; }
  int64_t StagedShortfall() const { return m_staged.Shortfall(); }

 private:
  bool EnsureBlockFun();
  DynamicsBlockRequest Request(uint8_t* data, int32_t length, int32_t format, AudioChannelList* buffer);
  CBlockFunDynamics* m_blockFun = nullptr;
  CStagedBlockInput m_staged;
};

// The effect factory's row of the declipper.
void InstallDeclipperType();
