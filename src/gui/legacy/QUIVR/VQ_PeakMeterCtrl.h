// VQ_PeakMeterCtrl: the player-style level meter. A bar lights part of a skin
// picture (from either end or from the middle, on a linear or decibel scale,
// optionally falling back slowly after peaks), or a needle swings over a skin
// picture like an analogue VU meter.
#pragma once

#include "platform/mfc/Controls.h"

#include <cstdint>
#include <memory>

class CDC;
class CDIB;

// Init flags.
constexpr DWORD VQPM_HORIZONTAL = 0x1;
constexpr DWORD VQPM_FALLING = 0x2;
constexpr DWORD VQPM_DECIBEL = 0x4;
constexpr DWORD VQPM_REVERSED = 0x8;
constexpr DWORD VQPM_NEEDLE = 0x10;
constexpr DWORD VQPM_SCALED = 0x20;
constexpr DWORD VQPM_STEPS = 0x40;
constexpr DWORD VQPM_CENTRED = 0x100;

class VQ_PeakMeterCtrl : public CStatic {
  DECLARE_DYNAMIC(VQ_PeakMeterCtrl)

 public:
  VQ_PeakMeterCtrl();
  ~VQ_PeakMeterCtrl() override;

  // The needle arguments (outer-arc end height, inner-arc left x, inner-arc
  // top, in skin-picture coordinates) count in needle mode only.
  void Init(int commandId, int maximum, const CDIB* background, const CDIB* lit, DWORD flags, int left, int top,
            int right, int bottom, int unused, int outerArcEnd, int innerArcLeft, int innerArcTop);
  void SetValue(int level);

  // The bar's lit extent in pixels.
  int GetLitLength() const { return m_nLitLength; }
  int GetBarLength() const { return m_nBarLength; }
  // The level's pixel on the bar's scale.
  int LevelToPixel(int level) const;
  // The needle position drawn last (0..255) and the held one.
  int GetNeedleIndex() const { return m_nDrawnIndex; }
  int GetHeldIndex() const { return m_nHeldIndex; }
  // A needle's inner and outer end (relative to the meter's top left).
  POINT GetNeedleOuter(int index) const { return POINT{m_NeedleOuterX[index & 255], m_NeedleOuterY[index & 255]}; }
  POINT GetNeedleInner(int index) const { return POINT{m_NeedleInnerX[index & 255], m_NeedleInnerY[index & 255]}; }

  const CDIB* GetBackgroundImage() const { return m_pBackground.get(); }

  // What owners set directly.
  void SetStepCount(int steps) { m_nStepCount = steps; }
  int GetStepCount() const { return m_nStepCount; }
  void SetDecibelRange(float floor, float ceiling) { m_fDbFloor = floor, m_fDbCeiling = ceiling; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void BuildNeedleTables(int x1, int y1, int x2, int y2, int e, int f, int g);
  int RoundUpToStep(int value) const;
  void OnPaint();
  void PaintBar(CDC* dc, const RECT& paint);
  void PaintNeedle(CDC* dc);
  void DrawPartOf(CDC* dc, CDIB* image, const RECT& part);
  void OnTimer();
  void OnSize();
  void InvalidateStrip(int from, int to, BOOL erase);

  bool m_bNeedle = false;
  bool m_bReversed = false, m_bDecibel = false, m_bHorizontal = false, m_bFalling = false, m_bScaled = false,
       m_bCentred = false;
  int m_nMaximum = 0;
  int m_nBarLength = 0;
  int m_nLitLength = 0;
  float m_fDbFloor = -50.0f, m_fDbCeiling = 0.0f;
  RECT m_rcClient{};
  float m_fLogMaximum = 0;
  int16_t m_NeedleInnerX[256] = {}, m_NeedleInnerY[256] = {}, m_NeedleOuterX[256] = {}, m_NeedleOuterY[256] = {};
  int m_nHeldIndex = 0;
  int m_nNeedleLevel = 0;
  int m_nDrawnIndex = 0;
  UINT_PTR m_nTimer = 0;
  std::unique_ptr<CDIB> m_pBackground, m_pLit;
  int m_nStepCount = -1;
};
