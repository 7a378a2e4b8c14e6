// The state of the spectrum views the spectral dialogs show: the settings of
// a view, the one scale record every drawing and edit recomputes (with the
// stroke the mouse draws), the layout (rectangles, colours, divisions and
// flags), the engine's draw state with its curve arrays, and the pen set.
// The engine owns one set of these (SpectrumViewRecords), made zero-filled
// with the engine and freed with it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"

struct SpectrumViewSettings {
  int32_t Resolution = 0;  // FFT size N
  int16_t Analyse_Precision = 0;
  int16_t Drawmode = 0;         // 1 polyline, 2 bars
  int16_t Freq_lin_vs_log = 0;  // 1 linear, 2 logarithmic
  int16_t dB_lin_vs_log = 0;    // 1 linear amplitude, 2 decibels
  float ScrollX = 0.0f;
  float ScrollY = 0.0f;
  float Zoomy_Filter = 0.0f;
  int16_t ZoomX = 0;
  int16_t Zoomy = 0;
  int16_t ShowNotes = 0;  // 1 kHz, 2 note names
  int16_t Threshold = 0;  // dB
  int16_t Edit_Mode = 0;  // 2 gain curve, 3 target curve
  int16_t Max_Range = 0;  // gain axis top, dB
  int16_t Min_Range = 0;  // gain axis bottom, dB
  int16_t Channels = 0;
  int16_t Gitter = 0;  // 2: grid lines
  int16_t Number_Figures = 0;
  int32_t Filter_Precision = 0;
  int16_t Analyse_Accuracy = 0;
  int16_t Anal_Frames = 0;
  int16_t Mode = 0;  // curve pair 1..3
  int16_t Morph_Mode = 0;
  float Strength = 0.0f;
  float LevelFigure = 0.0f;  // dB, engine parameter 7
  int32_t SpectralSim = 0;
  int32_t DrawStyle = 0;       // 1 or 2
  int32_t ZoomPreset = 0;      // style 2: 1..3
  int32_t FilterOnlyView = 0;  // style 2: 1 the filter view
};

// What a drawing remembers of the settings, to tell later whether they
// changed since.
struct SpectrumViewSnapshot {
  int32_t Resolution = 0;
  int16_t Drawmode = 0, Freq_lin_vs_log = 0, dB_lin_vs_log = 0;
  int32_t ScrollX = 0;
  float ScrollY = 0.0f;
  int16_t ZoomX = 0, Zoomy = 0, ShowNotes = 0, Edit_Mode = 0, Max_Range = 0, Min_Range = 0, Mode = 0;
  bool taken = false;
};

constexpr int32_t kStrokeColumns = 1000;

struct SpectrumScale {
  float BinsShown = 0.0f;
  float PixelsPerBin = 0.0f;
  float FirstBin = 0.0f;
  float HiddenBins = 0.0f;
  float ZoomPercent = 0.0f;
  float LevelScale = 0.0f;
  float ScrollPercent = 0.0f;
  float StartBin = 0.0f;
  float EndBin = 0.0f;
  float LogZoomOctaves = 0.0f;
  float LogRangeOctaves = 0.0f;
  float LogSpanRatio = 0.0f;
  float LogZoomBins = 0.0f;
  float LogStartX = 0.0f;
  float LogEndX = 0.0f;
  float LogOriginX = 0.0f;
  float LogFullX = 0.0f;
  float LogStretch = 0.0f;
  float LevelPixelScale = 0.0f;
  float LevelOffset = 0.0f;
  float LevelBase = 0.0f;
  float GainPixelsPerDb = 0.0f;
  float GainZeroY = 0.0f;
  float ViewFirstBin = 0.0f;
  float ZoomFactor = 0.0f;
  float SavedZoomFactor = 0.0f;
  int32_t ZoomToggled = 0;
  float SpanBins = 0.0f;
  float Stroke[kStrokeColumns] = {};  // the y drawn at each column, 0 where none
  int16_t AxisDivisions = 0;
  int32_t SampleRate = 0;
};

struct ViewRect16 {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
};

struct SpectrumViewLayout {
  ViewRect16 main;
  ViewRect16 filterPane;
  int16_t LegendOffset = 0;
  COLORREF BackgroundColour = 0;
  COLORREF SecondColour = 0;
  COLORREF GainColour1 = 0;
  COLORREF ReferenceColour1 = 0;
  COLORREF TargetColour1 = 0;
  COLORREF GainColour2 = 0;
  COLORREF TargetColour2 = 0;
  COLORREF ReferenceColour2 = 0;
  COLORREF TargetColour3 = 0;
  COLORREF GainColour3 = 0;
  COLORREF ReferenceColour3 = 0;
  COLORREF GridColour = 0;
  int32_t KhzDivisions = 0;
  int32_t NoteDivisions = 0;
  int32_t LevelDivisions = 0;
  int32_t GainDivisions = 0;
  uint8_t NoScales = 0;
  uint8_t NoTopMargin = 0, NoBottomMargin = 0, NoLeftMargin = 0, NoRightMargin = 0;
  uint8_t InsideGainLabels = 0;
};

// The engine's draw state: N of the drawing and editing, the curve arrays of
// pairs 1 to 3 (N/2 + 1 values each, owned here), the stroke bookkeeping.
struct SpectrumDrawState {
  int32_t FftSize = 0;
  float* TargetCurve1 = nullptr;
  float* ReferenceSpectrum2 = nullptr;
  float* GainCurve2 = nullptr;
  float* TargetCurve2 = nullptr;
  float* ReferenceSpectrum3 = nullptr;
  float* GainCurve3 = nullptr;
  float* TargetCurve3 = nullptr;
  int16_t ViewActive = 0;
  int16_t LastStrokeY = 0;
  int16_t SegmentStartX = 0;
  int16_t SegmentEndX = 0;
  int16_t LastStrokeX = 0;
  int16_t Dragging = 0;
  int32_t CurveEdited = 0;
  float CurrentGain = 0.0f;     // the level factor the gain curve holds
  float LevelReference = 1.0f;  // multiplies "SpektrMax" on the level axis
  HWND ViewWindow = nullptr;    // where the engine's own redraws go
  int32_t TargetCurve1Values = 0;  // what TargetCurve1 holds
};

// What the spectral effect dialog keeps in the engine: how the engine is
// used, the run it armed, the meter's peaks.
struct SpectralDialogState {
  int32_t EffectMode = 0;     // 1 while the engine serves an effect
  int32_t TransportBusy = 0;  // a dialog command toggles playback or arms a run
  int32_t DialogOpen = 0;
  int32_t FloorMode = 0;
  int32_t LiveMetering = 0;
  int32_t AnalysisRebuild = 0;
  int32_t RunFlag = 0;
  int16_t NotesForced = 0;  // the user chose note names on the log axis
  float MeterPeaks[2] = {-100.0f, -100.0f};
  int32_t LastResolution = 0;
  float LastStrength = 0.0f;
  float LastMix = 0.0f;
};

struct SpectrumMouseState {
  int16_t ButtonDown = 0;
};

// The 21 handle slots of the view's pens, brushes and font.
enum ViewPenSlot {
  kBackgroundPen = 0, kSecondPen, kGridPen, kSkinPen, kTargetPen1, kGainPen1, kSparePen1, kReferencePen1,
  kSparePen2, kSparePen3, kSparePen4, kSparePen5, kGainPen2, kGainPen3, kTargetPen2, kTargetPen3,
  kReferencePen2, kReferencePen3, kBackgroundBrush, kSkinBrush, kViewFont, kViewPenSlots
};
struct ViewPenSet {
  void* handle[kViewPenSlots] = {};  // HGDIOBJ each
};

// Fixed colours of both drawing styles.
constexpr COLORREF kDarkViewBackground = 0x000C0706;  // RGB (6, 7, 12)
constexpr COLORREF kViewLabelColour = 0x00D9B8A5;     // RGB (165, 184, 217)

struct SpectrumViewRecords {
  SpectrumViewSettings effect;
  SpectrumViewSettings further[2];
  SpectrumViewSettings classic;
  SpectrumViewSettings classicSnapshot;  // the classic settings at its last drawing
  SpectrumViewSnapshot snapshot;
  SpectrumScale scale;
  SpectrumViewLayout layout;         // the effect view
  SpectrumViewLayout classicLayout;  // the classic view
  SpectrumDrawState draw;
  SpectrumMouseState mouse;
  SpectralDialogState dialog;
  ViewPenSet* pens = nullptr;
  std::vector<float> curveStore;  // the draw state's seven arrays
  std::vector<float> targetCurve1Store;  // TargetCurve1 when made larger alone
};

// A control holding curve points with bounds: writing a point clamps it into
// the bounds, indices beyond its count are skipped.
class CCurvePointControl {
 public:
  virtual ~CCurvePointControl() = default;
  virtual HWND CurveWindow() = 0;
  virtual int32_t PointCount() = 0;
  virtual bool GetCurvePoint(int32_t index, float* x, float* y) = 0;
  virtual void SetCurvePoint(int32_t index, float x, float y) = 0;
};
