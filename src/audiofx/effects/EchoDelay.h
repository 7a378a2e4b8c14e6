// The echo effect (type 41) and its preset forms: one class for a family of
// echoes. Eleven range sets give the three audible parameters their ranges
// and defaults and pick the engine: a repeating echo whose repeat count is
// the "feedback" (its maximum turns it into an endless recursive echo), or a
// five-tap pattern (range set 7). Range sets 1, 2 and 3 follow the tempo.
//
// Parameters: 0 "dry/wet relation" (gain b per repeat), 1 "delay length"
// (spacing of the repeats in sample values; a stereo frame counts two),
// 2 "feedback" (repeats, 1..5), 3 "range set type".
#pragma once

#include <cstdint>
#include <mutex>

#include "audiofx/audioeffect/AudioEffect.h"

// The delay line: a byte block with a current position that wraps.
class CRingBuffer {
 public:
  CRingBuffer() = default;
  CRingBuffer(const CRingBuffer&) = delete;
  CRingBuffer& operator=(const CRingBuffer&) = delete;
  virtual ~CRingBuffer();

  // 1, or 0 for no bytes or no memory (the old block is gone then).
  int32_t CreateBuffer(uint32_t bytes);
  void FreeBuffer();
  // Rewinds to the start; `clear` zeroes the block.
  void ResetBuffer(bool clear);
  uint32_t GetSize() const { return m_Size; }
  uint8_t* GetData() const { return m_Data; }
  uint8_t* GetPosition() const { return m_Pos; }
  void SetPosition(uint8_t* position) { m_Pos = position; }

 private:
  uint32_t m_Size = 0;
  uint8_t* m_Data = nullptr;
  uint8_t* m_End = nullptr;
  uint8_t* m_Pos = nullptr;
};

// Supplied by a caller of ApplyPreset for the tempo-bound range sets.
struct EchoTempoInfo {
  double Scale = 1.0;
  double SampleRate = 44100.0;
  double Tempo = 120.0;       // beats per minute
  int16_t NoteDivision = 1;   // 1: not chosen
};

class CEchoDelay : public CAudioEffect {
 public:
  static constexpr int32_t kRangeSets = 11;
  static constexpr int32_t kMultiTapSet = 7;

  CEchoDelay();
  ~CEchoDelay() override = default;

  int32_t GetTypeId() override { return 41; }
  int32_t GetObjectSize() override { return sizeof(CEchoDelay); }
  // 0, or -16 for a set outside 0..10. Ranges change, values stay.
  int32_t SetRangeSet(int32_t set);
  int32_t GetRangeSet();
  // The range set stored in the preset's "range set type"; 0 or -2.
  int32_t ApplyRangeSetOfPreset(int32_t presetIndex);
  int32_t ApplyPreset(int32_t index, int32_t ignored) override;
  // With a tempo record the tempo-bound presets take their delay length from
  // it (a record without a note division gets the preset's).
  int32_t ApplyPreset(int32_t index, EchoTempoInfo* tempo);
  AudioEffectPreset* FindCurrentPreset(int32_t* index) override;
  bool HasAudibleEffect();
  bool NeedsCalculation() override;
  int32_t UserLocalPlayStop() override;
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;
  const int32_t* SetEasyControl(int32_t index, float value) override;
  float GetEasyControl(int32_t index) override;
  // Stored settings: the range set (parameter 3) is stored after the values
  // that belong to its ranges, so those are taken as they are and held to
  // the ranges once the range set is known.
  int32_t SetParameterValueById(int32_t id, float value, bool notify, bool clamp) override;
  bool LoadRiffEffectData(HMMIO file, MMCKINFO* list, const AfxStoredHeader& header) override;
  int32_t LoadEffectSpecFromDWORDBuf(const uint32_t* words, int32_t available) override;

  // For the tests: the ring's size in bytes (0 before the first block).
  uint32_t GetRingSize();

 private:
  template <class Sample>
  void ProcessEcho(Sample* data, int32_t count, float b, int32_t delay, int32_t n);
  template <class Sample>
  void ProcessMultiTap(Sample* data, int32_t count, float x, int32_t delay);

  std::recursive_mutex m_Lock;
  CRingBuffer m_Ring;
  int32_t m_StoredFeedback = -1;
  int32_t m_RangeSet = 0;
  int32_t m_StoredMaxDelay = -1;
  int32_t m_easyAnswer[2] = {-1, -1};
  bool m_loading = false;
};

// The delay length of a tempo-bound echo in sample values (0 without a note
// division).
double TempoDelayLength(const EchoTempoInfo& tempo);

// SetRangeSet when the effect is an echo, else 0.
int32_t SetEchoRangeSetIfEcho(CAudioEffect* effect, int32_t set);
// The echo's range set, -1 for another effect.
int32_t GetEchoRangeSetIfEcho(CAudioEffect* effect);

// Enters the echo (41) and its preset forms (40, 43..51, 53, 55) in the
// factory.
void InstallEchoDelayTypes();
