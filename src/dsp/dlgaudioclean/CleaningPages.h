// The pages of the audio cleaning dialog. Each is a skinned child dialog
// under the dialog's tab control that borrows one effect (or three) of the
// current object's working chains and changes it directly, so that the
// preview hears every change. Faders stand on the grid 0..240; values show
// as "%4.2f"; the space key plays and pauses the preview from any page.
#pragma once

#include <cstdint>
#include <string>

#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/mfc/GdiObjects.h"

class CAudioEffect;
class CDlgAudioCleaning;
class CVirtualFFT_Filter;

class CACPage : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CACPage)
 public:
  CACPage(UINT templateId, CDlgAudioCleaning* dialog);
  ~CACPage() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // The text of a control, and a value written into it as the pages show it.
  std::string Text(int id) const;
  void ShowValue(int id, double value);
  bool IsInitialised() const { return m_bInitialised; }

 protected:
  // Enter in a value field takes the value as leaving it does.
  void OnOK() override;
  // Escape on a page cancels the dialog.
  void OnCancel() override;
  // A typed value of the field is taken (the field lost the focus).
  virtual void OnValueTyped(int /*id*/) {}
  bool LoadPageSkin(const char* file);
  // The page's controls under their skin names.
  struct Named {
    const char* name;
    int id;
  };
  template <size_t N>
  void AddNamedControls(const Named (&controls)[N]) {
    for (const Named& c : controls) AddControlEntry(c.name, c.id, nullptr, nullptr);
  }
  // Selects the preset box's entry of the preset the effect's settings match
  // within the tolerance (entry = preset index - offset), else "no preset".
  void ShowMatchingPreset(int combo, CAudioEffect* effect, const int32_t* excluded, int32_t excludedCount,
                          float tolerance, int32_t offset);
  // A change switches the effect on; the check shows its state.
  void SwitchOn(CAudioEffect* effect, int check);
  void SetCheck(int id, bool on);
  bool IsChecked(int id) const;
  HWND Combo(int id) const;

  CDlgAudioCleaning* m_pDialog;
  bool m_bInitialised = false;
};

// "Noise reduction": the denoiser (its noise sample and reduction amount),
// the dehisser (its noise level preset and reduction amount) and the
// declipper (its clipping level, found from the object's audio on request,
// and the clip LED).
class CACDenoiserDehisser : public CACPage {
  DECLARE_DYNAMIC(CACDenoiserDehisser)
 public:
  static constexpr UINT IDD = 2663;
  static constexpr int kDeclipperOn = 1096, kDeclipperFader = 1102, kDeclipperEdit = 1208, kClipLed = 6116;
  static constexpr int kGetClipLevel = 1138, kDeclipperReset = 1210;
  static constexpr int kDenoiserOn = 1094, kDenoiserFader = 1101, kDenoiserEdit = 1204, kNoiseLabel = 4896;
  static constexpr int kNoiseSample = 1206, kAdvanced = 1137, kDenoiserReset = 1203;
  static constexpr int kDehisserOn = 1095, kDehisserFader = 1097, kDehisserEdit = 1205, kDehisserLabel = 4897;
  static constexpr int kDehisserPreset = 1207, kDehisserReset = 1202;
  // Opens the spectral effect dialog of the object's cleaning compound on
  // its FFT filter.
  static constexpr int kFilterDialog = 1139;
  static constexpr UINT_PTR kClipTimer = 1;
  static constexpr UINT kClipTimerMs = 50;
  // The declipper's parameters: level, adjust to 0 dB, level found, clipping.
  static constexpr int32_t kClipLevel = 2, kAdjustTo0dB = 3, kLevelFound = 7, kClipping = 14;

  explicit CACDenoiserDehisser(CDlgAudioCleaning* dialog);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void AttachEffects(CAudioEffect* denoiser, CAudioEffect* dehisser, CAudioEffect* declipper);
  // The effects are going away (Cancel puts the chains back): the page lets
  // go of them and the clip LED's timer stops.
  void DetachEffects();
  // The selected noise sample of the page's list, -1 for none.
  int32_t GetSelectedNoiseSample() const;
  CAudioEffect* Denoiser() const { return m_pDenoiser; }
  CAudioEffect* Dehisser() const { return m_pDehisser; }
  CAudioEffect* Declipper() const { return m_pDeclipper; }
  CJX_Fader& DenoiserFader() { return m_DenoiserFader; }
  CJX_Fader& DehisserFader() { return m_DehisserFader; }
  CJX_Fader& DeclipperFader() { return m_DeclipperFader; }
  // The clip LED's level (0 dark, 100 lit); one tick of its timer.
  float ClipLedLevel() const;
  void UpdateClipLed();
  // The declipper's clipping level at a grid position and back (the grid
  // runs from 0 dB at 0 down to the minimum at 240).
  float DeclipLevelOfPosition(int32_t position) const;
  int32_t DeclipPosition() const;

 protected:
  LRESULT OnFader(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  void OnValueTyped(int id) override;
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateControls();
  void OnNoiseSample();
  void OnDehisserPreset();
  void SelectMatchingDehisserPreset();
  void GetClipLevel();
  void OnAdvanced();
  void OnFilterDialog();
  // The FFT filter of the dehisser's compound, or null.
  CVirtualFFT_Filter* CompoundFilter() const;
  void ShowDeclipper();

  CAudioEffect* m_pDenoiser = nullptr;
  CAudioEffect* m_pDehisser = nullptr;
  CAudioEffect* m_pDeclipper = nullptr;
  int32_t m_nScrolls = 0;
  int m_nUpdating = 0;
  bool m_bTimer = false;
  CJX_Fader m_DenoiserFader, m_DehisserFader, m_DeclipperFader;
  CJX_PeakMeterCtrl m_ClipLed;
};

class CACEqualizer : public CACPage {
  DECLARE_DYNAMIC(CACEqualizer)
 public:
  static constexpr UINT IDD = 2662;
  static constexpr int kOn = 1096, kPresetLabel = 4784, kPreset = 1208, kUnit = 4898, kLink = 1118;
  static constexpr int kSeparator = 4789, kReset = 1209;
  static constexpr int kBands = 10;
  static constexpr int kFaders[kBands] = {1103, 1105, 1112, 1108, 1110, 1113, 1114, 1117, 1115, 1116};
  static constexpr int kFirstEdit = 1141;
  static constexpr int kLabels[kBands] = {1151, 1152, 1153, 1154, 1155, 1159, 1160, 1161, 1162, 1163};
  static constexpr float kPresetTolerance = 0.07f;

  explicit CACEqualizer(CDlgAudioCleaning* dialog);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void AttachEffect(CAudioEffect* equalizer);
  // Band i (1..10) to grid position p, with its linked neighbours.
  void MoveBand(int band, int32_t position);
  CJX_Fader& Fader(int band) { return m_Faders[band - 1]; }
  CAudioEffect* Effect() const { return m_pEqualizer; }

 protected:
  LRESULT OnFader(WPARAM wParam, LPARAM lParam);
  void OnValueTyped(int id) override;
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateControls();
  void SelectMatchingPreset();
  void OnPreset();
  void Reset();

  CAudioEffect* m_pEqualizer = nullptr;
  int32_t m_LinkSnapshot[3] = {0, 0, 0};
  int m_nLastLinkedBand = -1;
  CJX_Fader m_Faders[kBands];
  CFont m_BandFont;  // the band fields' narrow digits
  int m_nUpdating = 0;
};

class CACCompressor : public CACPage {
  DECLARE_DYNAMIC(CACCompressor)
 public:
  static constexpr UINT IDD = 2664;
  static constexpr int kOn = 1210, kRatio = 1102, kRatioEdit = 1211, kPreset = 1212, kReset = 1213;
  explicit CACCompressor(CDlgAudioCleaning* dialog);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void AttachEffect(CAudioEffect* compressor);
  CJX_Fader& RatioFader() { return m_Ratio; }
  CAudioEffect* Effect() const { return m_pCompressor; }

 protected:
  LRESULT OnFader(WPARAM wParam, LPARAM lParam);
  void OnValueTyped(int id) override;
  DECLARE_MESSAGE_MAP()

 private:
  void SelectMatchingPreset();
  void ShowRatio();

  CAudioEffect* m_pCompressor = nullptr;
  CJX_Fader m_Ratio;
};

class CACStereoFX : public CACPage {
  DECLARE_DYNAMIC(CACStereoFX)
 public:
  static constexpr UINT IDD = 2665;
  static constexpr int kOn = 1217, kPreset = 1216, kWidth = 1214, kWidthEdit = 1215, kBalance = 1218;
  static constexpr int kLeftEdit = 1219, kRightEdit = 1221, kReset = 1220;
  explicit CACStereoFX(CDlgAudioCleaning* dialog);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void AttachEffect(CAudioEffect* enhancer);
  // The balance fader's position for the two gains (which are brought to
  // the fader's form); shown with `show`.
  int32_t UpdateBalanceFader(bool show);
  CJX_Fader& WidthFader() { return m_Width; }
  CJX_Fader& BalanceFader() { return m_Balance; }
  CAudioEffect* Effect() const { return m_pEnhancer; }

 protected:
  LRESULT OnFader(WPARAM wParam, LPARAM lParam);
  void OnValueTyped(int id) override;
  DECLARE_MESSAGE_MAP()

 private:
  void ApplyBalanceFader();
  void UpdateControls();
  void SelectMatchingPreset();
  void OnPreset();
  void Reset();

  CAudioEffect* m_pEnhancer = nullptr;
  CJX_Fader m_Width, m_Balance;
};
