// The advanced denoiser ("Denoiser - Advanced settings"), behind the noise
// page's "Advanced..." button: step 1 chooses or makes the noise sample (at
// the play cursor, or from a quiet passage the finder searches), step 2 sets
// the noise level and the reduction. Every change goes into the live
// denoiser, so the preview plays it at once.
#pragma once

#include <cstdint>
#include <string>

#include "dsp/noise/NoiseSampleFinder.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CAudioEffect;
class CACDenoiserDehisser;
class CDlgAudioCleaning;
struct PlayListEntry;

class CDlgDenoisAdv;

// The noise print picture (1104): paints itself with the denoiser's noise
// print on black inside a sunken frame.
class CNoisePrintPicture : public CWnd {
 public:
  explicit CNoisePrintPicture(CDlgDenoisAdv* owner) : m_pOwner(owner) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CDlgDenoisAdv* m_pOwner;
};

class CDlgDenoisAdv : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CDlgDenoisAdv)
 public:
  static constexpr UINT IDD = 988;
  static constexpr int kSampleCombo = 812, kPicture = 1104, kPlaySample = 197, kDefault = 664;
  static constexpr int kAtCursor = 5001, kSearch = 5002, kPrevious = 401, kPlayPassage = 399, kNext = 834;
  static constexpr int kCreate = 938, kSave = 1107, kLevelEdit = 1175, kLevelFader = 1102;
  static constexpr int kReductionEdit = 1176, kReductionFader = 1101, kCamcorder = 1112, kVoice = 1113;
  static constexpr int kRemovedOnly = 1111, kReset = 198, kStop = 1127, kPlay = 1128, kTipsToggle = 1093;
  static constexpr int kHideTips = 1069, kTipsText = 1067, kHelp = 57670;
  static constexpr int32_t kPassageMs = 500, kLevelStep = 5, kStartLevel = -50;

  CDlgDenoisAdv(CAudioEffect* denoiser, PlayListEntry* object, CDlgAudioCleaning* dialog);
  ~CDlgDenoisAdv() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;

  // Enables the buttons by the search mode, the found passages and the
  // samples, and shows the three switches.
  void UpdateControls();
  bool IsItemEnabled(int id) const;
  // The text a skinned button shows.
  std::string ButtonText(int id) const;
  int32_t SearchMode() const { return m_nSearchMode; }
  bool TipsShown() const { return m_bTipsShown; }
  CNoiseSampleFinder& Finder() { return m_Finder; }
  CJX_Fader& LevelFader() { return m_Level; }
  CJX_Fader& ReductionFader() { return m_Reduction; }
  // false for an object without source; an 8-bit source is refused with
  // message 287 when `show`.
  static bool CanMakeNoiseSample(PlayListEntry* object, bool show);
  // The mode the next dialog opens in (1 search, 0 play cursor).
  static int32_t& RememberedSearchMode();
  // Draws the noise print of the denoiser's engine into `rect` of `dc`,
  // which the caller filled black; false (nothing drawn) without engine.
  bool DrawNoisePrint(HDC dc, const RECT& rect);

 protected:
  LRESULT OnFader(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void OnSampleSelected();
  void ShowStrengths();
  void OnNext(bool last);
  void OnCreate();
  void ReadMode();
  void ShowTips(bool show);
  bool IsDefaultSelected() const;
  void SetButtonText(int id, const char* text);
  HWND Combo() const;

  CAudioEffect* m_pDenoiser;
  PlayListEntry* m_pObject;
  CDlgAudioCleaning* m_pDialog;
  int32_t m_nSearchMode = -1;
  bool m_bTipsShown = true;
  int m_nFullHeight = -1;
  static constexpr int kTipsPanelTop = 456;
  int m_nUpdating = 0;
  CJX_Fader m_Level, m_Reduction;
  CNoisePrintPicture m_Picture{this};
  CNoiseSampleFinder m_Finder{kStartLevel};
};

// The "Advanced..." flow of the noise page: the dialog on a copy of the
// compound denoiser's settings, kept on OK and put back on Cancel; the
// dialog's result (1 OK, 2 Cancel).
int32_t RunAdvancedDenoiserFromPage(CACDenoiserDehisser* page, CDlgAudioCleaning* dialog);
