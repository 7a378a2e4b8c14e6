// The FFT filter, vocoder and morph dialog: the spectrum of the audio object
// with the filter's gain curve drawn over it by the mouse (or a sweep from a
// start curve to an end curve), the view's settings, the volume correction
// and, for the vocoder, the carrier's levels; OK leaves the curves for the
// document to process the object with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/dialogs/FftFilterSubDialog.h"
#include "gui/dialogs/beauty/CMyBeautyDialog.h"
#include "gui/legacy/TW_Fader.h"
#include "gui/legacy/TW_UniButton.h"

struct ProjektInfo;

class CDSP6_TW : public CMyBeautyDialog, public CFftFilterSubOwner {
 public:
  static constexpr UINT kFilterTemplate = 1651, kVocoderTemplate = 1652;
  static constexpr int32_t kFilterKind = 1, kVocoderKind = 4;
  static constexpr int kReset = 431, kPreventClipping = 32775, kSweepStart = 32778, kSweepEnd = 32773;
  static constexpr int kSweep = 32779, kVolume = 724, kSmoothing = 719, kNoiseLevel = 720, kPulseLevel = 721;
  static constexpr int kPulsePitch = 722, kObjectLevel = 723, kAnalyse = 32774, kInvert = 32776;
  static constexpr int kPreview = 276, kPlayObject = 430, kPlayCarrier = 433, kCarrierList = 332;
  static constexpr int kScrollX = 402, kZoomY = 417, kZoomYFilter = 418, kFocusAfterSweep = 731;
  static constexpr int kFreqLinear = 391, kFreqLog = 392, kLabelsKHz = 403, kLabelsNotes = 404, kMainSet = 448;
  static constexpr int kSpectrumAsGain = 432, kLoad = 271, kSave = 272, kParameters = 1020, kGraph = 578;
  static constexpr int kVolumePlace = 730, kHelpButton = 57670;
  // The skinned buttons' and the faders' size in pixels.
  static constexpr int kButtonWidth = 75, kButtonHeight = 18, kFaderWidth = 18, kFaderHeight = 150;

  CDSP6_TW(int32_t kind, ProjektInfo* project);
  ~CDSP6_TW() override;
  int32_t Kind() const { return m_kind; }
  // The preset files' folder (the program's when empty); tests set their own.
  std::string presetFolder;
  // The carrier waves' folder ("vocoder" in the program's when empty).
  std::string carrierFolder;
  // The vocoder's carrier: the project chosen in the carrier list.
  ProjektInfo* Carrier() const { return m_carrier; }
  // Fills the carrier list: the waves of the carrier folder, then the
  // carrier chosen last and the other loaded media projects with sound.
  void FillCarrierList();
  // Takes the chosen carrier (loading its wave when no media project holds
  // it) into the vocoder's settings; false when none could be had.
  bool ReadCarrierSelection();
  bool ClosedWithOk() const { return m_closedWithOk; }
  // The skinned button or fader of a control id, or null.
  TW_UniButton* SkinnedButton(int id);
  TW_Fader* Fader(int id);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The tips of its controls, when the program shows tool tips.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Space toggles the preview from any control, which still gets its key.
  BOOL PreTranslateMessage(MSG* msg) override;

  // CFftFilterSubOwner
  void RedrawGraph() override;
  void ReanalyseCurves() override;
  bool PreviewPlaying() override { return m_previewing; }
  void ResetPreview() override;
  // Starts or stops the real-time preview of the object with the curves.
  void TogglePreview();
  bool MonoSingleTrack() override;
  void OnParameterDialogClosed() override;

 private:
  void Redraw();
  void DrawGraph();
  void OnFader(int id, int position);
  void ResetCurves();
  void ShowRadios();
  void Close(int result);
  std::string CarrierFolder() const;
  void PlayObject();
  void PlayCarrier();
  void OnScroll(HWND control, int code, int position);
  void ShowScrollBars();
  void OnFrequencyAxis(bool logarithmic);
  void EnableAnalyse(bool enable);
  // Closes the carrier waves this dialog loaded, but `keep`.
  void ReleaseLoadedCarriers(ProjektInfo* keep);
  // The kind's buttons on their pictures, its faders on their slots.
  void CreateSkinnedControls();
  void SetFader(int id, int position);

  int32_t m_kind;
  ProjektInfo* m_project;
  // Constructed with the dialog, destroyed in reverse order.
  TW_UniButton m_buttons[10];
  TW_Fader m_faders[6];
  ProjektInfo* m_carrier = nullptr;
  // The source "Play modulator" gave the object as its play object.
  ProjektInfo* m_modulatorSource = nullptr;
  // The carrier waves no media project held when chosen, loaded here.
  std::vector<ProjektInfo*> m_loadedCarriers;
  std::unique_ptr<CFFTFILTERSUBCLASS_TW> m_sub;
  bool m_sweep = false;
  bool m_closedWithOk = false;
  bool m_previewing = false;
  // An explicit analysis was made since the dialog opened or a preset loaded.
  bool m_analysisCurrent = false;
  // The user chose note names on the logarithmic axis last.
  bool m_notesChosen = false;
};

// The document commands: 1 when the dialog closed with OK.
int32_t RunFftFilterDialog(ProjektInfo* project);
int32_t RunVocoderDialog(ProjektInfo* project);
