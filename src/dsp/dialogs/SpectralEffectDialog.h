// The spectral effect dialog: shows the spectrum view of a spectral engine
// for its FFT filter, vocoder or dehisser, lets the mouse draw the filter
// curve and sets the view, resolution, precision, strength and level figure.
// It keeps almost nothing of its own: each control writes the engine's view
// records and the matching numbered engine parameter, then redraws the view
// when its settings differ from the last drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

class CAudioEffect;
class CCurvePointControl;
class CFFTMBFX;
struct ProjektInfo;

class CDSP9 : public CJX_BeautyDialog {
 public:
  // The layouts: 956 FFT filter and vocoder, 955 dehisser (its own bypass box).
  static constexpr UINT kFilterLayout = 956, kDehisserLayout = 955;
  // Controls.
  static constexpr int kApply = 270, kPlay = 276, kResetPeaks = 317, kLevelDb = 388, kLevelLinear = 390;
  static constexpr int kFreqLinear = 391, kFreqLog = 392, kDrawLine = 394, kDrawBars = 395, kLabels1 = 403;
  static constexpr int kLabels2 = 404, kZoomIn = 412, kZoomOut = 413, kPrecision1 = 422, kPrecision2 = 423;
  static constexpr int kPrecision3 = 424, kZoomMax = 427, kZoomMin = 428, kPlaySource = 430, kResetLevel = 431;
  static constexpr int kRes1024 = 448, kRes2048 = 449, kRes4096 = 450, kStrength = 539, kLevelFigure = 540;
  static constexpr int kBypassDehiss = 571, kBypass = 572, kZoomPreset1 = 575, kZoomPreset3 = 577;
  static constexpr int kView = 580, kPrecisionCombo = 946, kPresets = 992, kScrollLeft = 1147;
  static constexpr int kScrollRight = 1148, kHelp = 57670, kIconId = 101;
  // The faders and the two-channel level meter of the layouts.
  static constexpr int kStrengthFader = 541, kLevelFader = 542, kScrollFader = 543, kMeter = 544;
  static constexpr UINT_PTR kBypassTimer = 2, kOneShotTimer = 3, kMeterTimer = 4;
  static constexpr UINT kMeterIntervalMs = 50;
  // The meter shows the heard level from kMeterFloorDb up to 0 dB.
  static constexpr float kMeterFloorDb = -60.0f, kSilenceDb = -100.0f;

  explicit CDSP9(UINT layout = kFilterLayout);
  ~CDSP9() override;

  UINT Layout() const { return m_layout; }
  CFFTMBFX* engine = nullptr;
  ProjektInfo* project = nullptr;
  // The effect the dialog belongs to (its bypass and activity), or none.
  CAudioEffect* effect = nullptr;
  bool modeless = false;

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  bool OnControlKey(int controlId) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The preset file and its companion for a name chosen in the list, by the
  // engine's mode; false when no mode is set or the name is empty.
  static bool PresetPaths(const char* folder, const char* name, bool filter, bool dehisser, bool vocoder,
                          std::string* preset, std::string* companion);

  CJX_PeakMeterCtrl& Meter() { return m_meter; }
  // One meter tick: the level heard now on both channels, the held peaks
  // raised to it.
  void OnMeterTimer();

 private:
  void SetParam(int32_t id, float value);
  float GetParam(int32_t id);
  bool ViewReady() const;
  void RedrawMain();
  void OnViewAreaPainted();
  void RedrawRange(int32_t from, int32_t to);
  void ViewRefresh();
  void FullViewRefresh();
  void CheckPair(int chosen, int partner);
  void OnFrequencyAxis(bool logarithmic);
  void AfterZoom();
  void OnZoom(int command);
  void OnScrollStep(int step);
  void OnResolution(int32_t N);
  void OnPrecision(int kind);
  void OnStrengthChanged();
  void OnLevelFigureChanged();
  void OnResetLevel();
  void OnPresetSelected();
  void OnApply();
  void OnPlay();
  void OnPlaySource();
  void OnBypassTimer();
  void StrokeRedraw();
  void SetFader(int id, int position);
  void BindViewArea();
  void CreateMeter();
  // The controls show the engine's current settings.
  void ShowSettings();

  UINT m_layout;
  CCurvePointControl* m_curveControl = nullptr;
  CJX_PeakMeterCtrl m_meter;
  // Set while the controls are filled, whose edit changes are then no input.
  bool m_showing = false;
};

// While a dialog that plays a preview of its own opens the spectral effect
// dialog, the spectral dialog's Play (and Space) starts and stops that
// preview instead of the project's playback. The route holds for the
// object's life; the previous route comes back after it.
class ScopedSpectralPlayRoute {
 public:
  explicit ScopedSpectralPlayRoute(std::function<void()> toggle);
  ~ScopedSpectralPlayRoute();
  ScopedSpectralPlayRoute(const ScopedSpectralPlayRoute&) = delete;
  ScopedSpectralPlayRoute& operator=(const ScopedSpectralPlayRoute&) = delete;

 private:
  std::function<void()> m_previous;
};

// The heard level of the master output in dB (kSilenceDb when nothing
// plays): the playback's master peaks queued nearest to the play time.
bool HeardMasterLevels(float* leftDb, float* rightDb);

// Opens the spectral effect dialog on the engine of a compound effect for
// its FFT filter (kept in the engine and reused): 1 after OK, 2 otherwise or
// when the engine is busy preparing.
int32_t ShowSpectralEffectDialog(CFFTMBFX* engine, CAudioEffect* filter, ProjektInfo* project);

// Every FFT-filter dialog run of a compound's block wrapper makes its dialog
// object here: a CDSP9 of the asked layout on the engine and the project,
// run modally for the engine's FFT filter.
void InstallSpectralDialogMaker();
