// The video style wizard: the modal dialog in which the user applies a video
// style to the active movie. The user picks a style (its preview animation
// plays beside the list), background music, the effect intensity and a few
// options, and presses "Apply style (preview)" as often as wanted: each
// press undoes the previous result and runs the style again. The dialog's
// own preview shows the result with its transport; "Apply" keeps the last
// result, "Cancel" gives back the movie as it was when the dialog opened.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include <string>

#include "core/events/Publisher.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/combo/CJX_ComboBoxListener.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/edit/CJX_EditListener.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/fader/CJX_FaderListener.h"
#include "gui/controls/progress/CJX_ProgressCtrl.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/mfc/MessageMap.h"
#include "wizards/avictrl/CAVICtrl.h"
#include "wizards/avictrl/PreviewBuffers.h"
#include "wizards/styles/StyleFileHelpers.h"

class CVideoStyleRun;
struct ProjektInfo;
struct SampleInfo;
struct VideoStyle;

// The dialog's preview picture: the last frame drawn for it, shown on paint.
// It keeps its own copy of that frame: the frame is drawn into the video
// output's buffers, which a render for playback resizes (frees and makes
// anew) to the movie's size before the next paint.
class CStyleWizardPreview : public CWnd {
 public:
  // Copies the frame (null or a frame without pixels shows the ground).
  void SetFrame(const BITMAPINFOHEADER* frame);
  const BITMAPINFOHEADER* Frame() const {
    return m_Frame.empty() ? nullptr : reinterpret_cast<const BITMAPINFOHEADER*>(m_Frame.data());
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<uint32_t> m_Frame;  // header, table and pixels, 4-byte aligned
};

class CVideoStyleWizard : public CJXPirv_BeautyDialog,
                          public CJX_FaderListener,
                          public CJX_EditListener,
                          public CJX_ComboBoxListener {
 public:
  static constexpr UINT IDD = 2865;
  static constexpr int kStyleCombo = 2250, kAnimation = 2257, kMusicEdit = 2251, kChooseMusic = 874;
  static constexpr int kBalance = 2253, kMovieLength = 2256, kIntensity = 2254, kIntensityEdit = 2269;
  static constexpr int kAdvanced = 2267, kEditText = 3750, kPreview = 988, kPosition = 584, kTime = 1121;
  static constexpr int kHome = 1131, kRewind = 1126, kStop = 1127, kPlay = 1128, kForward = 1129;
  static constexpr int kApplyStyle = 103, kProgressText = 2265, kProgressBar = 2264, kTestStyle = 2282;
  static constexpr int kUseAudio = 2258, kAdaptToMusic = 2266, kScenes = 3867, kOwnIntro = 3752;
  static constexpr int kBetweenMarkers = 3783, kHelp = 57670;
  static constexpr UINT_PTR kPreviewTimer = 34199;
  static constexpr UINT kPreviewDelayMs = 150;
  // The longest own intro text the intro title takes, in bytes.
  static constexpr size_t kMaxIntroText = 1023;

  // The run belongs to the caller; it took the opening checkpoint.
  CVideoStyleWizard(ProjektInfo* movie, CVideoStyleRun* run, CWnd* parent);
  ~CVideoStyleWizard() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  // Listener events.
  void OnFaderValueChanged(CJX_Sender* sender, int value, int horizontal) override;
  void OnTextChanged(CJX_Sender* sender) override;
  void OnSelChange(CJX_Sender* sender) override;
  // Rewind and fast forward drive the shuttle while they are held.
  void OnButtonDown(CJX_Sender* sender, UINT flags, CPoint point) override;
  void OnButtonUp(CJX_Sender* sender, UINT flags, CPoint point) override;

  // Moves the position slider to a play position inside the shown range.
  void ShowPlayPosition(int32_t position);
  // Chooses the style's entries that take part at the intensity fader's value.
  void GetStyleEntriesForIntensity(VideoStyle* style);
  // What the slider changes, as a user's move would.
  void OnIntensityChanged(int value);
  void OnMovieLengthChanged(int value);
  void OnPositionChanged(int32_t position);

  // Switches exchanged with the check boxes.
  int m_bUseAudio = 1, m_bAdaptToMusic = 1, m_bScenes = 1, m_bOwnIntro = 0, m_bBetweenMarkers = 0;
  std::string m_strIntroText;
  char m_MusicList[4][260] = {};

  int EffectIntensity() const { return m_nEffectIntensity; }
  int IntensityNumber() const { return m_nIntensityNumber; }
  bool SettingsChanged() const { return m_bSettingsChanged; }
  int32_t Cursor() const { return m_nCursor; }
  int32_t SliderMinimum() const { return m_nSliderMin; }
  int32_t SliderMaximum() const { return m_nSliderMax; }
  int MoreStylesIndex() const { return m_nMoreStyles; }
  bool FrameDrawn() const { return m_bFrameDrawn; }
  CAVICtrl& Animation() { return m_Animation; }
  CJX_ComboBox& StyleCombo() { return m_StyleCombo; }
  CJX_Fader& IntensityFader() { return m_IntensityFader; }
  CJX_Fader& MovieLengthFader() { return m_LengthFader; }
  CJX_Fader& PositionFader() { return m_PositionFader; }
  CStyleWizardPreview& Preview() { return m_Preview; }
  const WizardPreviewBuffers& PreviewOutput() const { return m_PreviewBuffers; }

  // The open wizard, or null.
  static CVideoStyleWizard* Current();

 protected:
  void OnApplyStyle();
  void OnTestStyle();
  void OnChooseMusic();
  void OnStyleSelChange();
  void OnUseAudio();
  void OnAdaptToMusic();
  void OnAdvanced();
  void OnIntensityEdit();
  void OnEditIntroText();
  void OnOwnIntroText();
  void OnBetweenMarkers();
  void OnHome();
  void OnStop();
  void OnPlay();
  // Press (down) and release of rewind and fast forward.
  void OnShuttleButton(int id, bool down);
  LRESULT OnPreviewTimer(WPARAM, LPARAM);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  bool LoadSkin();
  CJX_UniButton* Button(int id);
  void InitStyleRange();
  void FillStyleList();
  void OnStyleSelected(int index);
  void ResetPreviewRange();
  void MarkSettingsChanged();
  void DrawFrame(int32_t position);
  void ShowTime(int32_t position);
  void StartPreviewTimer();
  void EnableWhileRunning(bool running);
  void GiveIntroTextToTitle();
  bool IsPlaying() const;
  bool IsLoaded() const;
  VideoStyle* SelectedStyle() const;

  ProjektInfo* m_pMovie;
  CVideoStyleRun* m_pRun;
  StyleWizardState m_State;
  WizardPreviewBuffers m_PreviewBuffers;
  RECT m_rcPreview{0, 0, 0, 0};
  CJX_ComboBox m_StyleCombo;
  CAVICtrl m_Animation;
  CJX_Edit m_MusicEdit, m_IntensityEdit;
  CJX_Fader m_BalanceFader, m_LengthFader, m_IntensityFader, m_PositionFader;
  CJX_ProgressCtrl m_Progress;
  CStyleWizardPreview m_Preview;
  events::Subscription m_PositionWatch;
  int m_nEffectIntensity = 50;
  int m_nIntensityNumber = 50;
  int m_nPreviousLength = 0;
  bool m_bLengthSliderActive = true;
  bool m_bRunning = false;
  bool m_bSettingsChanged = false;
  bool m_bFrameDrawn = false;
  bool m_bSkinned = false;
  // The skinned buttons' hover animations before the wizard switched them on.
  int m_nAnimationsBefore = -1;
  bool m_bFirst = false, m_bLast = false;
  bool m_bSettingControls = false;
  int32_t m_nCursor = 0, m_nSliderMin = 0, m_nSliderMax = 0;
  int32_t m_nOpeningStart = -1, m_nOpeningEnd = -1;
  int m_nMoreStyles = -1;
  int m_nShuttleButton = 0;
  int m_nSampleRate = 48000;
};

// Entry and refusals: checks the movie, runs the dialog over it and keeps or
// gives back what it did. 1 when the dialog ran.
int OpenVideoStyleWizard(ProjektInfo* movie);
// The number of objects of the track whose source kind shares a bit with the
// mask (every object for -1) and that overlap [from, to).
int32_t CountObjectsInRange(SampleInfo* track, int32_t from, int32_t to, int32_t kindMask);
// Where the engine draws while the wizard's preview plays: the preview
// window with the wizard's buffers; false while no wizard shows.
void InstallStyleWizardPreviewOutput();
