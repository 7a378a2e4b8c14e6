// The stereo enhancer (type 171): each channel mixed with a signed share of
// the other (enhance 0 mono, 100 unchanged, 200 the side signal only), with
// per-channel volume, phase inversion and channel copying, output level
// meters (parameters 7 and 8) and a phase display of the last block.
// The karaoke (172) is the same effect starting at width 200, where what
// both channels have in common (a centred voice) cancels.
#pragma once

#include <cstdint>

#include "audiofx/audioeffect/AudioEffect.h"
#include "platform/gdi/Gdi.h"

class CEnhancer : public CAudioEffect {
 public:
  static constexpr int32_t kScopeBytes = 2048;  // 512 stereo 16-bit frames

  // `declare`: register the enhancer's parameters.
  explicit CEnhancer(int32_t declare = 1);
  ~CEnhancer() override = default;

  int32_t GetTypeId() override { return 171; }
  int32_t GetObjectSize() override { return sizeof(CEnhancer); }
  // Asks for the phase display's data; 0.
  int32_t InitGraphicContext(void* window) override;
  // The last block's frames as points in `dc` within the 16-bit rectangle
  // {left, top, right, bottom}: -3 without a, rect or samples, else -2.
  int32_t DrawGraphicContext(int32_t a, void* dc, const void* rect, void* samples) override;
  int32_t ParameterChanged(int32_t id) override;
  bool NeedsCalculation() override;
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;
  const int32_t* SetEasyControl(int32_t index, float value) override;
  float GetEasyControl(int32_t index) override;

  float GetWidth() const { return m_Width; }
  COLORREF GetScopeColour() const { return m_ScopeColour; }

 private:
  void LevelRange(float* lo, float* hi);

  float m_Width = 0.0f;
  float m_GainLeft = 1.0f;
  float m_GainRight = 1.0f;
  int32_t m_CopyMode = 0;
  COLORREF m_ScopeColour = 0x0A0AFF;
  int32_t m_easyAnswer[3] = {-1, -1, -1};
};

class CKaraoke : public CEnhancer {
 public:
  CKaraoke();
  int32_t GetTypeId() override { return 172; }
  int32_t GetObjectSize() override { return sizeof(CKaraoke); }
};

void InstallEnhancerTypes();
