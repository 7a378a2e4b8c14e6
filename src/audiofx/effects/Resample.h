// The resample effect: changes the speed of stereo audio by linear
// interpolation between neighbouring input frames, the read position moving
// on by the resample factor per output frame, so tempo and pitch change
// together. The factor can also be set as a pitch in semitones; the two
// parameters follow each other. The invisible form serves where the speed
// change is internal.
#pragma once

#include <cstdint>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"

// 12 * log2(ratio) and back.
double RatioToSemitones(double ratio);
double SemitonesToRatio(double semitones);

class CResampleEff : public CAudioEffect {
 public:
  static constexpr int32_t kTypeId = 149;
  CResampleEff();
  const char* GetEffectName() override { return "Resample Effect"; }
  int32_t GetObjectSize() override { return sizeof(CResampleEff); }
  // True when the factor differs from 1 or the pitch from 0.
  bool HasAudibleEffect(uint32_t flags);
  bool IsProcessingNeeded(bool /*flag*/) override { return true; }
  int32_t ParameterChanged(int32_t id) override;
  // Keeps factor and pitch together; a change of the algorithm (or bit 0x4
  // of the first word) restarts the resampler and answers 5, so that the
  // framework flushes the input.
  int32_t UserReconfigure(uint32_t globalFlags, uint32_t localFlags) override;
  int32_t UserLocalPlayStart() override;
  int32_t UserLocalPlayStop() override;
  // The fill context's running state cleared, in the resample mode (and set
  // up again when the local play is under way).
  void ResetUserData() override;
  int32_t UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord* output,
                            AudioChannelList* channels) override;
  int32_t UserGetPreviewOffsetInSamples() override { return 0; }
  // No window of its own.
  int32_t OpenPropertyDialog(void* /*parent*/) { return 4; }

  // Sample type 1 (16-bit) or 2 (float): the position at one whole frame,
  // both previous samples 0; -16 for another type (the state stays clear).
  int32_t InitResampleState(int32_t sampleType);
  void ClearResampleState();
  int32_t ResampleStereoFloat(uint8_t* data, int32_t length, double factor, int32_t channels);
  int32_t ResampleStereoInt16(uint8_t* data, int32_t length, double factor, int32_t channels);

  // The resampler's state, for tests: the position (a float fraction or
  // 16.16 fixed point) and the previous left and right samples.
  uint32_t PositionWord() const { return m_position; }
  uint32_t PreviousLeftWord() const { return m_prevLeft; }
  uint32_t PreviousRightWord() const { return m_prevRight; }
  // Forces the previous samples and the position (16-bit form).
  void SetInt16State(int32_t position, int32_t left, int32_t right);
  // `length` bytes of input from the effect's data buffer, or null.
  uint8_t* PullInputBlock(int32_t length) { return PullFromDataBuffer(length, false, nullptr); }

 private:
  uint32_t m_position = 0;
  uint32_t m_prevLeft = 0;
  uint32_t m_prevRight = 0;
  // The input frames not yet used, kept from block to block.
  std::vector<uint8_t> m_carry;
  std::vector<uint8_t> m_carryScratch;
};

class CInvResampleEffect : public CResampleEff {
 public:
  static constexpr int32_t kTypeId = 156;
  CInvResampleEffect();
  const char* GetEffectName() override { return "Invisible Resample Effect"; }
  int32_t GetObjectSize() override { return sizeof(CInvResampleEffect); }
  bool SetEffectOn(bool on, bool own, bool remember) override { return CResampleEff::SetEffectOn(on, own, remember); }
  // Also marks its fill context for a restart (control bit 0x4).
  int32_t UserLocalPlayStart() override;
};

// The effect factory's rows of 147, 149 and 156.
void InstallResampleTypes();
