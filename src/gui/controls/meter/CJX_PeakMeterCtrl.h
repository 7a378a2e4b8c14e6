// CJX_PeakMeterCtrl: the skinned level meter. Up to 14 channels side by side,
// each a bar whose lit part shows its level (linear, decibel or three-segment
// scale) cut from an LED bitmap or painted in a colour over the unlit look of a
// background bitmap, with an optional held-peak marker coloured by its height
// and an optional timed fall; old bars may fade out and lit parts may be blended
// over the unlit look; or it is an analog voltmeter whose needle sweeps over
// the background picture. Owners feed it with SetChannelLevel, usually from a
// timer of their own; only the band of a channel that changed is repainted,
// into a picture the meter keeps.
#pragma once

#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/meter/PeakMeterFlags.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/layers/SkinBlitParams.h"

#include <vector>

class CJX_DIB;
struct CJXPeakMeterTemplate;

class CJX_PeakMeterCtrl : public CJXGUIAllocer<CBaseCtrl, 29> {
 public:
  static constexpr int kMaxChannels = 14;
  static constexpr UINT_PTR kMeterTimer = 0x11736;
  static constexpr UINT kRecoilInterval = 80;
  static constexpr UINT kNeedleInterval = 50;
  static constexpr BYTE kFadingOpacity = 27;
  static constexpr BYTE kLedOpacity = 140;
  static constexpr int kNeedleSteps = 256;

  CJX_PeakMeterCtrl();
  ~CJX_PeakMeterCtrl() override;

  // Subclasses or creates the window and applies the record's options in
  // their fixed order; false for a missing dialog or record, or when
  // subclassing or creation fails.
  BOOL ApplyControlTemplate(CWnd* pDialog, UINT nID, const CJXPeakMeterTemplate* pTemplate);
  // False when a bitmap's placement does not lie inside its source. A
  // voltmeter without its rectangle gets one from the placement's proportions
  // (DefaultVoltmeterRect).
  BOOL InitMeter(UINT nID, float fScale, const CJX_DIB* pBackground, const CJX_DIB* pLed, DWORD dwStyle,
                 const RECT* pPlacement, const RECT* pVoltmeterRect);

  // Returns the channel's held peak (0 for a channel that does not exist).
  float SetChannelLevel(float fLevel, BOOL bResetPeak, int nChannel, BOOL bRedraw);
  float GetChannelLevel(short nChannel) const;
  float GetChannelPeak(short nChannel) const;
  void SetScale(float fScale);
  float GetScale() const { return m_fScale; }
  void SetDecibelRange(float fMin, float fMax);
  // A count outside 1 to 14 is ignored; a negative first offset and the
  // colour -1 keep theirs.
  void SetChannels(int nCount, int nThickness, int nGap, int nFirstOffset, COLORREF crSeparator);
  int GetChannelCount() const { return m_nChannels; }
  void SetHighLowPositions(int nReserve, int nUpperPos, int nLowerPos, int nUpperLevel, int nLowerLevel);
  COLORREF SetSeparatorColor(COLORREF crColor);
  void SetPeakMarker(COLORREF crColor, short nThickness, short nInset);
  RECT SetPeakMarkerInsets(int nLeft, int nTop, int nRight, int nBottom);
  void SetPeakColors(const JXPeakColor* pColors, int nCount);
  // 0 the background, 1 the LED bitmap; false when the placement does not lie
  // inside the source (the previous placement stays).
  BOOL SetMeterBitmap(int nWhich, const CJX_DIB* pSource, const RECT* pPlacement);
  void SetGenericOffsets(int nLeft, int nTop, int nRight, int nBottom, DWORD dwType);
  void SetGenericDrawing(const JXSkinBlitParams* pParams);
  // The channel's own colour instead of the LED bitmap (-1: the bitmap).
  void SetChannelColor(int nChannel, COLORREF crColor);

  // The lit length of a level in pixels, by the meter's scale.
  int LevelToPixels(float fLevel) const;
  // The colour of a held-peak marker of that length.
  COLORREF GetPeakColor(int nLength) const;
  int GetChannelLength(int nChannel) const;
  DWORD GetMeterStyle() const { return m_dwStyle; }

  // The needle tables of a voltmeter: placement (a1..a4) and voltmeter
  // rectangle (a5..a8; the needle's outer end rests at the height a6 on the
  // left edge, its inner end at a7 on the bottom edge, and reaches up to a8).
  void InitVoltmeter(const RECT& placement, const RECT& voltmeter);
  static RECT DefaultVoltmeterRect(const RECT& placement);
  // The needle's two ends at a position (0 to 255), relative to the bar area.
  bool GetNeedle(int nPosition, POINT* pOuter, POINT* pInner) const;
  int GetNeedlePosition() const { return m_nNeedle; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Channel {
    float level = 0;
    float peak = 0;
    int length = 0;
    int position = 0;
    int thickness = 0;
    COLORREF color = static_cast<COLORREF>(-1);
  };
  bool Horizontal() const { return (m_dwStyle & JXP_HORIZONTAL) != 0; }
  int BarLength() const;
  RECT ChannelSpan(const Channel& c) const;
  RECT LitRect(const Channel& c, int length) const;
  RECT MarkerRect(const Channel& c, int length) const;
  RECT SeparationRect(int index) const;
  RECT GetChannelBand(int index, int newLength, int oldLength) const;
  bool StretchMeterBitmap(CJX_DIB* pTarget, const CJX_DIB* pSource, const RECT& placement);
  void PaintMeter();
  void DrawBitmapPart(HDC dc, const CJX_DIB* pDib, const RECT& r) const;
  void DrawLit(HDC dc, const Channel& c, const RECT& lit) const;
  void DrawChannel(HDC dc, int index, const RECT& update) const;
  void DrawVoltmeter(HDC dc);
  void FreePicture();
  void OnRecoilTimer();
  void OnSizeChanged();

  DWORD m_dwStyle = JXP_FLG_NONE;
  float m_fScale = 1.0f;
  int m_nReserve = 0;
  int m_nUpperPos = 0;
  int m_nLowerPos = 0;
  int m_nUpperLevel = -10;
  int m_nLowerLevel = -70;
  float m_fMinDb = -50.0f;
  float m_fMaxDb = 0.0f;
  Channel m_Channels[kMaxChannels];
  int m_nChannels = 1;
  int m_nGap = 0;
  int m_nFirstOffset = 0;
  int m_nLength = 0;  // the bar length the lit lengths belong to
  RECT m_rcBars = {0, 0, 0, 0};
  CJX_DIB* m_pBackground = nullptr;
  CJX_DIB* m_pLed = nullptr;
  RECT m_rcPlacement[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  COLORREF m_crSeparator = static_cast<COLORREF>(-1);
  std::vector<JXPeakColor> m_PeakColors{{0x0000FF, 0}};
  short m_nMarkerThickness = 5;
  RECT m_rcMarkerInsets = {1, 1, 1, 1};
  JXSkinBlitParams m_generic;
  bool m_bTimerRunning = false;
  // The picture the bars are drawn into, kept between paints (fading blends
  // over what it showed).
  HBITMAP m_hPicture = nullptr;
  SIZE m_szPicture = {0, 0};
  bool m_bPictureReady = false;
  float m_fLogScale = 0;
  short m_Needle[4][kNeedleSteps] = {};  // outer x, outer y, inner x, inner y
  int m_nNeedle = 0;
};
