// The soundtrack generator's dialog: a modeless skinned dialog beside the
// explorer in which the user picks a music style, marks with "Add emotion"
// where each mood of the style begins (the start marker steps on after each
// placement), previews the emotions and lets the generator build and place
// the music. "Apply" keeps what was made, "Cancel" gives the movie back as
// it was when the dialog opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/events/PositionShown.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/fader/CJX_FaderListener.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/mfc/MessageMap.h"
#include "wizards/soundtrack/ECARecords.h"
#include "wizards/soundtrack/StyleInfo.h"

class CECAEngine;
class CECAWrapper;
struct MarkerListEntry;
struct ProjektInfo;

// What the dialog's own code reaches its style operations through.
class IECADialog {
 public:
  virtual ~IECADialog() = default;
  virtual bool Show() = 0;
  virtual void ScanStyles(const char* folder) = 0;
  virtual void SelectStyle() = 0;
  virtual void GetVIPFile(char* buffer) = 0;
  virtual void GetPreviewFile(char* buffer) = 0;
};

class CEmotionControlDlg : public CJXPirv_BeautyDialog, public CJX_FaderListener, public IECADialog {
 public:
  static constexpr UINT IDD = 6351;
  static constexpr int kStyleList = 1002, kEmotionList = 1003, kAutomatic = 1004, kPreview = 1005;
  static constexpr int kAddEmotion = 5765, kDeleteEmotion = 5766, kPosition = 6048, kTime = 6049;
  static constexpr int kRangeOnly = 6050, kCreate = 3, kVaryOnlySelected = 1006, kProgress = 6047;
  static constexpr int kCutAdjustment = 6054, kCaption = 5831;

  // The adapter becomes the dialog's; the engine stays the process's.
  CEmotionControlDlg(CECAEngine* engine, CECAWrapper* wrapper, CWnd* parent);
  ~CEmotionControlDlg() override;

  // IECADialog
  bool Show() override;
  void ScanStyles(const char* folder) override;
  void SelectStyle() override;
  void GetVIPFile(char* buffer) override;
  void GetPreviewFile(char* buffer) override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL DestroyWindow() override;
  void OnFaderValueChanged(CJX_Sender* sender, int value, int horizontal) override;

  ProjektInfo* GetProject() const;
  void GetEmotionLengthLimits(int32_t* minimum, int32_t* maximum);
  int SetProgress(int a, int b, int c, int d);
  void UpdatePosition(ProjektInfo* movie, int32_t position);
  void FreeStyles();
  // Sets the grid-free flag of the draw mode's entry while the dialog lives.
  void HideTimelineGrid(int32_t mode);
  // Gives the draw mode its grid back when the dialog hid it.
  void RestoreTimelineGrid();

  // What the dialog shows and holds, for its callers and tests.
  const std::vector<SStyleInfo*>& Styles() const { return m_Styles; }
  double ShownProgress() const { return m_fShownProgress; }
  bool PreviewPlaying() const { return m_bPreviewPlaying; }
  bool EmotionsPlaced() const { return m_bEmotionsPlaced; }
  bool SoundtrackCreated() const { return m_bSoundtrackCreated; }
  int32_t WorkStart() const { return m_nWorkStart; }
  int32_t WorkEnd() const { return m_nWorkEnd; }
  CECAWrapper* Wrapper() const { return m_pWrapper; }
  CJX_Fader& PositionFader() { return m_PositionFader; }
  // The text a button shows.
  std::string ButtonText(int id) const;

 protected:
  void OnSelchangeStyle();
  void OnSelchangeEmotion();
  void OnAddEmotion();
  void OnDeleteEmotion();
  void OnPreviewAudio();
  void OnAutomatic();
  void OnVaryOnlySelected();
  void OnRangeOnly();
  void OnCutAdjustment();
  void OnCreateSoundtrack();
  // Apply's work before the dialog closes: the music made if it was not, the
  // cuts moved onto it.
  void ApplyResult();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The tips of the controls (their texts by string id).
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  DECLARE_MESSAGE_MAP()

 private:
  bool LoadSkin();
  void DetectLanguage();
  void LoadEmotionMarkerColors();
  void FillStyleList();
  void ApplySelectedStyle();
  void SendEmotionNames();
  void UpdateWorkRange();
  void FillEmotionsAutomatically();
  void UpdatePositionSliderRange(int32_t position);
  void OnPositionSlider(int32_t value);
  void PlaceBesideExplorer();
  void StopPreviewIfPlaying();
  int StyleIndex() const;
  void ShowButtonString(int id, UINT stringId);
  bool Checked(int id) const;

  CECAEngine* m_pEngine;
  CECAWrapper* m_pWrapper;
  CWnd* m_pParentWnd;
  SECAStyle m_Style;
  std::vector<SStyleInfo*> m_Styles;
  std::string m_strStyleName;
  CJX_ComboBox m_StyleCombo;
  CJX_Fader m_PositionFader;
  CJX_PeakMeterCtrl m_ProgressMeter;
  int32_t m_nSliderMin = 0, m_nSliderMax = 0, m_nSliderPos = 0;
  int32_t m_bAutoPreview = 0, m_bRangeOnly = 0, m_bVaryOnlySelected = 0, m_bCutAdjustment = 1;
  bool m_bPreviewPlaying = false, m_bEmotionsPlaced = false, m_bSoundtrackCreated = false;
  // Apply or the music's making runs: the dialog stays until it returns.
  int m_nRunning = 0;
  int32_t m_nWorkStart = 0, m_nWorkEnd = 0;
  int32_t m_nTotal = 0, m_nItem = 0, m_nSubTotal = 0, m_nSubItem = 0;
  double m_fShownProgress = 0;
  int m_nLanguage = 0;
  bool m_bSkinned = false;
  std::string m_strTip;  // the text of the tip asked for last
  int32_t m_nGridMode = -1;
  bool m_bGridWasHidden = false;
  // The position the program shows for the movie: the slider and time follow it.
  events::Subscription m_PositionWatch;
};

// The program-wide entries (one dialog at a time).
bool OpenSoundtrackGenerator(ProjektInfo* movie);
void UpdateEmotionDialogPosition(ProjektInfo* movie, int32_t position);
void CloseEmotionDialogForProject(ProjektInfo* movie);
void CloseEmotionDialog();
bool IsEmotionDialogOpen();
void DeleteEmotionDialog();
CEmotionControlDlg* CurrentEmotionDialog();
// The emotion markers' colours and names for the marker drawing.
bool GetEmotionMarkerColor(const MarkerListEntry* marker, ProjektInfo* movie, COLORREF* out);
bool GetEmotionMarkerName(const char* markerText, int textSize, char* out, int outSize);
bool IsInEmotionSpan(ProjektInfo* movie, int32_t position);
