// The BPM and bar wizard: four stacked pages over a wave display of the
// analysed range. The first analyses the sound and plays it with the beat
// tracker's metronome, the second corrects the tempo and its off-beat, the
// third sets the beat on which bars start, the last chooses what happens on
// Apply: split the object at its bars, adapt its speed to the movie, or only
// keep the tempo and raster in the media file.
#pragma once

#include <cstdint>
#include <functional>

#include "dsp/bpm/TempoWaveDisplay.h"
#include "gui/dialogs/beauty/CMyBeautyDialog.h"
#include "gui/legacy/COwnerDrawnButton.h"
#include "gui/legacy/TStackedDialogBeauty.h"
#include "gui/legacy/TW_Fader.h"
#include "gui/legacy/WR_Status.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

class CDlgBPMWizzard;

// How the preview reaches the audio output; tests replace it.
struct BpmPreviewPlayer {
  // Starts the media's analysed range in the tempo preview play mode.
  std::function<bool(ProjektInfo* media, HWND owner)> start;
  std::function<void()> stop;
};
BpmPreviewPlayer& GetBpmPreviewPlayer();

// Starts the preview of the media's range through the beat tracker when it
// does not play, else stops it. A gain above -1000 becomes the click gain.
void ToggleBPMPreview(ProjektInfo* media, float gain);
bool IsBPMPreviewPlaying();

// The wizard's page classes, one per template.
class CDBWPhase : public TStackedPageBeauty {
 public:
  CDBWPhase(UINT templateId, CDlgBPMWizzard* wizard);
  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  // Whether T and clicks on the tap area tap on this page.
  virtual bool TapsNow() const { return true; }
  CDlgBPMWizzard* m_pWizard;
};

class CDBWPhase1 : public CDBWPhase {
 public:
  static constexpr UINT IDD = 2858;
  explicit CDBWPhase1(CDlgBPMWizzard* wizard) : CDBWPhase(IDD, wizard) {}
  void OnPageShown() override;
};

class CDBWPhase2 : public CDBWPhase {
 public:
  static constexpr UINT IDD = 2859;
  static constexpr int kTempoCombo = 2272, kAlternativeCombo = 2273, kTap = 699, kRestore = 1051;
  static constexpr int kDouble = 836, kHalf = 835, kStatus = 5654;
  explicit CDBWPhase2(CDlgBPMWizzard* wizard) : CDBWPhase(IDD, wizard) {}
  void OnPageShown() override;
  void RefreshPage(int reason) override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CDBWPhase4 : public CDBWPhase {
 public:
  static constexpr UINT IDD = 2861;
  static constexpr int kFirstBeat = 2227, kTap = 699;
  explicit CDBWPhase4(CDlgBPMWizzard* wizard) : CDBWPhase(IDD, wizard) {}
  void OnPageShown() override { RefreshPage(0); }
  void RefreshPage(int reason) override;

 protected:
  bool TapsNow() const override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CDBWPhase5 : public CDBWPhase {
 public:
  static constexpr UINT IDD = 2862;
  static constexpr int kTitle = 2259, kColour1 = 2271, kColour2 = 2260;
  explicit CDBWPhase5(CDlgBPMWizzard* wizard) : CDBWPhase(IDD, wizard) {}
  BOOL OnInitDialog() override;
  void OnPageShown() override;
  void RefreshPage(int reason) override;

 protected:
  bool TapsNow() const override { return false; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CDlgBPMWizzard : public TStackedDialogBeauty {
 public:
  static constexpr UINT IDD = 2857;
  static constexpr int kPlaceholder = 2224, kTitle = 2225, kInfo = 2226, kWave = 700, kStatus = 403;
  static constexpr int kVolumeFader = 707, kPlay = 3962, kStop = 3963, kCancel = 3185, kNext = 3186, kBack = 3187;
  static constexpr int kToBars = 1022, kToTempo = 3188, kModeFile = 1023, kModeSplit = 1024, kModeAdapt = 1025;
  static constexpr int kMute = 1043, kHideHints = 1069, kHintsButton = 1093, kHints = 1067, kHintsArea = 1068;
  static constexpr int kTempo = 1042;
  static constexpr UINT kMessage = 1279;  // codes below
  enum : WPARAM { kStartPreview = 1, kStopPreview = 2, kKeepStart = 5, kRedrawWave = 6, kSpace = 9 };

  CDlgBPMWizzard(ProjektInfo* media, SampleInfo* track, CWnd* parent, uint32_t callerFlags);
  ~CDlgBPMWizzard() override;

  TStackedPageBeauty* CreatePage(int pageId) override;
  void OnPageActivated(int pageId, int active) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* message) override;
  void OnOK() override;
  void OnCancel() override;

  // The stage of the active page: 0, 1, 3 or 4.
  int Stage() const;
  bool EditMode() const { return m_bEditMode; }
  uint32_t CallerFlags() const { return m_nCallerFlags; }
  ProjektInfo* Media() const { return m_pMedia; }
  bool Previewing() const;
  // Everything on the dialog after a change of page, mode or result.
  void RefreshDialog();
  void RefreshTempoDisplay();
  void RedrawWave();
  // The wave display follows the preview's play position while the markers
  // do not both fit it.
  void FollowPlayPosition();
  int32_t VisibleLength() const { return m_nVisibleLength; }
  void Tap();
  void TogglePreview();
  TW_Fader& VolumeFader() { return m_VolumeFader; }
  // The status line with the preview's place in the range as a bar over it.
  WR_Status& StatusLine() { return m_Status; }
  COwnerDrawnButton& PlayButton() { return m_PlayButton; }
  COwnerDrawnButton& StopButton() { return m_StopButton; }
  bool HintsCollapsed() const { return m_bHintsHidden; }

  std::function<int64_t()> m_clock;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool RunAutomaticAnalysis();
  void OnPlayTimer();
  void Navigate(StackedPageRecord* target);
  void SetMode(int id);
  void ApplyHints(bool force);
  void DrawRaster(HDC dc, int width, int height);
  void StopPreviewUnderLock();
  // The status line empty, its bar back at the start.
  void StopStatusLine();

  ProjektInfo* m_pMedia;
  SampleInfo* m_pTrack;
  uint32_t m_nCallerFlags;
  int32_t m_nVisibleLength = 44100;
  int m_nReturnPage = 1;
  int m_nExpandedHeight = -1, m_nCollapsedHeight = -1;
  RECT m_InfoRect{};
  bool m_bHintsHidden = false;
  bool m_bEditMode = false;
  int32_t m_nTicks = 0;
  int64_t m_nFirstTickTime = 0;
  TW_Fader m_VolumeFader;
  COwnerDrawnButton m_PlayButton, m_StopButton;
  WR_Status m_Status;
  CTempoWaveDisplay m_Display;
  HBRUSH m_hLockedBrush = nullptr, m_hUnlockedBrush = nullptr;
  // The hints stand on the skin's field, as its edit fields do.
  PlainDialogColours m_colours = SkinPlainDialogColours();
  HBRUSH m_hHintsBrush = nullptr;
  HFONT m_hStatusFont = nullptr;
};

// Opens the wizard for a media project (and, when a movie is given, the
// object: `object`, else the movie's current object); the tempo taken at OK,
// or 0 when the wizard was not shown, was cancelled or found nothing.
double OpenBPMWizzard(ProjektInfo* media, ProjektInfo* arrangement, bool editExisting, uint32_t callerFlags,
                      PlayListEntry* object = nullptr);
// Ends a run of the BPM dialogs: the tempo core's buffers freed, its flags
// back at rest.
void EndBPMDialogState();
// Moves the analysis start (within the markers) and stops the preview; the
// wave display follows, keeping its place with `keep` where it can. False
// without an open BPM dialog.
bool MoveAnalysisStart(int32_t position, bool keep);
// The analysis and the start marker from `position` on: refused before the
// start marker and at or after the end marker.
bool SetAnalysisStartAt(int32_t position);
// The open wizard, or null.
CDlgBPMWizzard* GetOpenBPMWizard();
// The media project of the open BPM dialog, or null.
ProjektInfo* GetBPMDialogProject();
