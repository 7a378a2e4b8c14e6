// The tempo and pitch effects of the effect chains: the tempo/pitch effect
// hands every block to the time-stretch and pitch-shift engine, its three
// pre-set forms (invalid, standard, beat marker), and the container whose
// members are a tempo/pitch and a resample effect, one of which carries the
// speed change.
#pragma once

#include <cstdint>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "dsp/tempo/StretchInputRing.h"
#include "dsp/tempo/TimeStretchEntry.h"

class CTempoPitchEff : public CAudioEffect {
 public:
  static constexpr int32_t kTypeId = 148;
  CTempoPitchEff();
  ~CTempoPitchEff() override;
  const char* GetEffectName() override { return "Tempo-Pitch effect"; }
  int32_t GetObjectSize() override { return sizeof(CTempoPitchEff); }
  // Tempo off 1 or pitch off 0; else, for an algorithm other than 0 asked
  // with flag bit 0x1, an effect without an owner or owned by an object
  // whose algorithm was not chosen automatically.
  bool HasAudibleEffect(uint32_t flags);
  // Setting the algorithm takes away the automatic choice.
  int32_t SetParameterValueById(int32_t id, float value, bool notify, bool clamp) override;
  int32_t ParameterChanged(int32_t id) override;
  int32_t UserLocalPlayStart() override;
  int32_t UserLocalPlayStop() override;
  int32_t UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord* output,
                            AudioChannelList* channels) override;
  int32_t UserGetPreviewOffsetInSamples() override;
  int32_t BeforeRiffLoad() override;
  int32_t OpenPropertyDialog(void* /*parent*/) { return 4; }
  // The engine's mode bits for the algorithm parameter: 0, or -2 for a
  // refused algorithm (6 or out of range; the mode stays).
  int32_t ApplyAlgorithmMode();
  uint32_t ModeBits() const { return m_engine.tep_AlgorithmFlags; }
  const TSPSEngineParams& EngineParams() const { return m_engine; }
  int32_t BlockCount() const { return m_blockCounter; }

 private:
  static int32_t FillFromInput(void* context, void* destination, int32_t bytes, int32_t position);
  static int32_t SampleRateOf(void* context);
  static double ParameterOf(void* context, int32_t id, double fallback);

  TSPSEngineParams m_engine;
  StretchChainSource m_source;
  TSPSEffectAccess m_access;
  std::vector<float> m_pulled;
  bool m_ratioCheck = false;
  int32_t m_blockCounter = 0;
  bool m_sixteenBit = false;
};

// d = 2^(pitch / 12) / tempo (1 without a positive tempo); true when the
// program's Flags4 has 0x400, automation is off and d lies outside 0.8..1.2.
bool TempoPitchRatioCheck(float tempo, float pitch, bool automation);

class CTempoPitchResampleEffContainer : public CAudioEffChain {
 public:
  static constexpr int32_t kTypeId = 150;
  CTempoPitchResampleEffContainer();
  int32_t GetTypeId() override { return kTypeId; }
  const char* GetEffectName() override { return "Tempo-Pitch/Resample effect"; }
  int32_t GetObjectSize() override { return sizeof(CTempoPitchResampleEffContainer); }
  int32_t ParameterChanged(int32_t id) override;
  // A change of the selection moves the factor and the on and bypass state
  // from the member that carried the speed to the other one.
  int32_t UserReconfigure(uint32_t globalFlags, uint32_t localFlags) override;
  // Every member off or without audible effect: all are removed (their
  // count before); else -1.
  int32_t RemoveUnusedEffects() override;
};

struct PlayListEntry;

// The tempo and pitch of a MIDI object, read and written in the object
// itself (its tempo against the movie's reference tempo, its transpose);
// no sound goes through it.
class CPLETempoPitchSimple : public CAudioEffect {
 public:
  static constexpr int32_t kTypeId = 141;
  // The entry is kept only when its source is MIDI.
  explicit CPLETempoPitchSimple(PlayListEntry* entry);
  const char* GetEffectName() override { return "Tempo-Pitch Wrapper"; }
  int32_t GetObjectSize() override { return sizeof(CPLETempoPitchSimple); }
  PlayListEntry* Entry() const { return m_entry; }
  int32_t GetParameterCount() override { return 2; }
  const char* GetParameterNameById(int32_t id) override;
  int32_t GetParameterRangeById(int32_t id, float* minimum, float* maximum, float* defaultValue) override;
  float GetParameterValueById(int32_t id) override;
  int32_t SetParameterValueById(int32_t id, float value, bool notify, bool clamp) override;
  int32_t SetParameterValueByIndex(int32_t index, float value, bool notify, bool clamp) override {
    return SetParameterValueById(index, value, notify, clamp);
  }
  // Tempo 1 and pitch 0.
  void ResetParameters() override;

 private:
  PlayListEntry* m_entry = nullptr;
};

// The factory's rows of 141, 142, 143, 144, 148 and 150 (141 serves the
// owner's object).
void InstallTempoPitchTypes();
