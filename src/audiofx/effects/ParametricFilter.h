// The one-band peaking filter with an output volume (type 121, "parametric
// EQ") and its six preset forms: none (122, also 120), wah (123), low cut
// (124), high cut (125), mid boost (126), high boost (127). A second-order
// all-pass section mixed with its input; its centre frequency (a decade
// exponent: f0 = 20 * 10^value Hz), gain ("damping") and quality are
// parameters 0 to 2, the output volume (dB, a cut counting three times)
// parameter 3. The coefficients and state live in one EqBandBlock.
#pragma once

#include <cstdint>
#include <mutex>

#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/effects/ParamEQ.h"

class CParametricEQ : public CAudioEffect {
 public:
  static constexpr int32_t kTypeId = 121;

  // The seven design values.
  struct Design {
    float frequency = 0, bandwidth = 0, gain = 0, inputGain = 0, c = 0, r = 0, g = 0;
  };

  explicit CParametricEQ(bool addParameters);
  ~CParametricEQ() override = default;

  int32_t GetTypeId() override { return kTypeId; }
  int32_t GetObjectSize() override { return sizeof(CParametricEQ); }
  int32_t ParameterChanged(int32_t id) override;
  bool NeedsCalculation() override;
  int32_t UserLocalPlayStart() override;
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;
  virtual int32_t UserAddParameters();
  void UserReset();

  // Filters a block of `channels` (1 or 2) interleaved channels in place,
  // 16-bit or float, and applies the volume: what a block of the effect
  // gets, for a caller that knows the format.
  void ProcessBlock(uint8_t* buffer, int32_t length, bool isFloat, int32_t channels);
  // The design loaded into the live block (the state cleared) at the rate;
  // the design is computed again first when it was made at another rate.
  void PrepareForPlay(int32_t sampleRate);

  Design GetDesign();
  EqBandBlock GetBlock();
  float GetVolumeFactor();

 protected:
  // A subclass's four parameters with their ranges and defaults.
  void AddFilterParameters(float frequencyMin, float frequencyMax, float frequencyDefault, float dampingMin,
                           float dampingMax, float dampingDefault, float qualityMin, float qualityMax,
                           float qualityDefault);

 private:
  void CalibrateParametricEq(int32_t sampleRate);
  void LoadParametricEqBlock(bool clearState);
  int32_t DesignRate();

  std::mutex m_filterLock;
  EqBandBlock m_block = {};
  Design m_design, m_applied;
  int32_t m_designRate = 0;
  float m_volumeFactor = 1.0f;
};

// The preset forms: a type id, their ranges, off at the start, and the
// parameter the second simplified control moves (1 damping, 2 quality).
class CFilterPreset : public CParametricEQ {
 public:
  struct Form {
    int32_t typeId;
    float frequency[3], damping[3], quality[3];
    int32_t secondControl;
  };
  explicit CFilterPreset(const Form& form);
  ~CFilterPreset() override = default;
  int32_t GetTypeId() override { return m_form.typeId; }
  int32_t GetObjectSize() override { return sizeof(CFilterPreset); }
  int32_t UserAddParameters() override;
  const int32_t* SetEasyControl(int32_t index, float value) override;
  float GetEasyControl(int32_t index) override;

 private:
  Form m_form;
  int32_t m_answer[2] = {-1, -1};
  float m_easy[2] = {120.0f, 120.0f};
};

// Enters 120 to 127 in the factory.
void InstallParametricFilterTypes();
