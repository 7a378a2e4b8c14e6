// A front end that shows the user an effect of its own (type id, name,
// parameters, presets) but has no calculation: its processing, lock and
// backups belong to the compound effect it is a part of. Made by the factory
// only when virtual effects are asked for. Also the two converters a chain
// uses between formats.
#pragma once

#include <cstdint>

#include "audiofx/audioeffect/AudioEffect.h"

class CVirtualAudioEffect : public CAudioEffect {
 public:
  // A front end of no compound effect (the factory's rows).
  explicit CVirtualAudioEffect(int32_t typeId);
  CVirtualAudioEffect(CAudioEffect* compound, int32_t ignored, uint32_t properties);
  int32_t GetEffectKind() override { return 1; }
  int32_t GetObjectSize() override { return sizeof(CVirtualAudioEffect); }
  // The compound effect with one more reference, or null.
  CAudioEffect* GetCompoundEffect();
  void SetCompoundEffect(CAudioEffect* compound) { m_compound = compound; }
  // -2, with the report that names the compound effect.
  int32_t ReportNotRealEffect();
  int32_t UserGlobalPlayStart() override { return ReportNotRealEffect(); }
  int32_t UserGlobalPlayStop() override { return ReportNotRealEffect(); }
  int32_t UserLocalPlayStart() override { return ReportNotRealEffect(); }
  int32_t UserLocalPlayStop() override { return ReportNotRealEffect(); }
  CAudioEffect* GetRealEffect(bool addReference) override;
  int32_t UserAsynchronCalc(uint8_t*, int32_t, AfxTempoRecord*, AudioChannelList*) override {
    return ReportNotRealEffect();
  }
  CAudioEffect* BackupEffectInChain(CAudioEffect* chain, uint8_t tag) override;
  CAudioEffect* BackupEffectAt(CAudioEffect**, uint8_t) override { return nullptr; }
  int32_t DiscardAudioEffectBackup() override;
  CAudioEffect* RestoreAudioEffectBackup(CAudioEffect** location) override;
  bool HasAudioEffectBackup() override;
  // A front end's pending change is its compound's.
  void RequestLocalReconfigure(uint32_t flags) override {
    if (m_compound) m_compound->RequestLocalReconfigure(flags);
  }
  bool LockEffect(int32_t reason, bool wait) override;
  bool UnlockEffect(int32_t reason) override;

 private:
  CAudioEffect* m_compound = nullptr;  // not owned: the compound owns its front ends
};

// 16-bit to float between members: leaves 16-bit output 16-bit.
class CAFXShortFloatConverter : public CAudioEffect {
 public:
  CAFXShortFloatConverter() : CAudioEffect(0, 0x2393) { SetTypeId(15); }
  const char* GetEffectName() override { return "short to float converter"; }
  int32_t GetObjectSize() override { return sizeof(CAFXShortFloatConverter); }
  int32_t UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord* output,
                            AudioChannelList* channels) override;
};

class CAFXMonoStereoConverter : public CAudioEffect {
 public:
  CAFXMonoStereoConverter() : CAudioEffect(0, 0x238B) { SetTypeId(17); }
  const char* GetEffectName() override { return "mono to stereo converter"; }
  int32_t GetObjectSize() override { return sizeof(CAFXMonoStereoConverter); }
};
