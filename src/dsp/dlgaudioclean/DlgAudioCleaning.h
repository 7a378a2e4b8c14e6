// The audio cleaning dialog: edits the cleaning effects of one audio object
// of a movie at a time on four pages (noise reduction, a ten-band equaliser,
// a compressor, stereo width and balance) while the object plays as a
// preview. Editing is live: the first time the dialog shows an object it
// puts working copies of the object's effect chains in their places and
// keeps the chains as they were as backups; the pages change the working
// copies, which the preview plays. OK keeps the working copies of every
// object shown, Cancel puts the backups back. "<<" and ">>" walk the track,
// "Apply from previous" copies the settings of the object shown before,
// "Apply to all" gives every audio object of the movie the current settings.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dsp/dlgaudioclean/CleaningPages.h"
#include "gui/controls/button/CJX_UniButtonListener.h"

class CJX_UniButton;
#include "gui/controls/tab/CJX_TabCtrl.h"
#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/legacy/QUIVR/VQ_Fader.h"
#include "platform/mfc/TabCtrl.h"
#include "titles/dialogs/PrevNextDialog.h"

class CAudioEffect;
class CVideo;
struct PlayListEntry;
struct ProjektInfo;

namespace audioclean {

// The effect kinds by type id.
inline constexpr int32_t kTypeDeclipper = 193, kTypeDenoiser = 200, kTypeDehisser = 201, kTypeNoiseCompound = 203;
inline constexpr int32_t kTypeEqualizer = 101, kTypeCompressor = 80, kTypeEnhancer = 171;

// Shared references to an object's working chains, in the object's chain
// order; a lookup by type finds the live effect inside them.
class EffectContainer {
 public:
  EffectContainer() = default;
  ~EffectContainer();
  EffectContainer(const EffectContainer&) = delete;
  EffectContainer& operator=(const EffectContainer&) = delete;
  // Takes the reference.
  void Add(CAudioEffect* chain) { m_chains.push_back(chain); }
  // The first effect of the type filter in the chains, or null.
  CAudioEffect* Find(int32_t type) const;
  // Puts `replacement` (its reference passes) where `old` is; false when no
  // chain holds `old` (the replacement is then closed).
  bool Replace(CAudioEffect* old, CAudioEffect* replacement);
  const std::vector<CAudioEffect*>& Chains() const { return m_chains; }

 private:
  std::vector<CAudioEffect*> m_chains;
};

// How OK and Cancel wait for playback to let go of the effects once the
// preview is stopped (a test hands its own clock).
using ReleaseWait = void (*)(uint32_t milliseconds);
ReleaseWait SetReleaseWait(ReleaseWait wait);
void WaitForRelease(uint32_t milliseconds);
inline constexpr uint32_t kReleaseWaitMs = 500;

}  // namespace audioclean

// A dialog item's text, through its skinned button where it has one.
void SetDialogButtonText(CWnd* dialog, int id, const char* text);
std::string DialogButtonText(const CWnd* dialog, int id);

class CDlgAudioCleaning : public CBasePrevNextDialog<CJXPirv_BeautyDialog>, public CJX_TabCtrlListener {
  DECLARE_DYNAMIC(CDlgAudioCleaning)
 public:
  static constexpr UINT IDD = 2661;
  static constexpr int kTitle = 4284, kTitleClose = 4283, kTitleLine = 4282, kUpperFrame = 1227;
  static constexpr int kLowerFrame = 4223, kPreviewFrame = 4518, kClientFrame = 4285, kTipsFrame = 1068;
  static constexpr int kTipsText = 1067, kHideTips = 1069, kTipsToggle = 1093, kTabs = 1130;
  // The tab buttons are as tall as their template's face ("JXGUITabButton",
  // 22 rows): on a taller button the face ends early and the name, placed
  // on the whole button, runs into the face's bottom edge.
  static constexpr int kFirstTabButton = 4845, kTabButtonHeight = 22;
  // The page area's greys and white.
  static constexpr COLORREF kTabBodyLight = RGB(0xD9, 0xDC, 0xE0), kTabBodyDark = RGB(0x94, 0x96, 0x99);
  static constexpr COLORREF kTabBodyWhite = RGB(0xF8, 0xF9, 0xF9);
  static constexpr COLORREF kTabText = RGB(0x43, 0x4B, 0x55);
  static constexpr int kMonitor = 564, kPositionSlider = 584, kTimeDisplay = 1121;
  static constexpr int kHome = 1131, kRewind = 1126, kStop = 1127, kPlay = 1128, kForward = 1129;
  static constexpr int kBypassAll = 1168, kObjectName = 4806, kApplyToAll = 197, kHelp = 57670;
  static constexpr UINT_PTR kSearchTimer = 2059;
  static constexpr UINT kSearchIntervalMs = 25;
  static constexpr int32_t kSearchStep = 3000;
  // The kinds the dialog walks: audio and the objects with sound.
  static constexpr uint32_t kKindMask = 0x2B;
  // Search modes: RW held, released, FF held, released.
  enum SearchMode : int32_t { kSearchNone = 0, kRewindHeld, kRewindReleased, kForwardHeld, kForwardReleased };

  CDlgAudioCleaning(CWnd* parent = nullptr);
  ~CDlgAudioCleaning() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // The object name field's tip: the current object's name, "..." after a long one.
  std::string ObjectNameTip() const;
  CJX_UniButton* PlayButton() const;
  void AnimatePlayButton(bool on);
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL DestroyWindow() override;
  // The space key plays and pauses even when a button has the focus.
  bool OnButtonPreTranslateMessage(CJX_Sender* sender, MSG* msg) override;

  // The base's operations: entering the current object, the settings of
  // another shown object copied onto it, the current settings given to a
  // selected object at OK.
  void LoadObject(PlayListEntry* previous) override;
  void ApplyFromPrevious(PlayListEntry* object) override;
  void ApplyToObject(PlayListEntry* object) override;
  bool ShowObject();
  // The object's name in its field, cut to the field's width.
  void ShowObjectName(PlayListEntry* object);

  // What the pages use.
  PlayListEntry* CurrentObject() const { return m_pCurrent; }
  audioclean::EffectContainer* CurrentContainer() const { return m_pContainer; }
  // Sets the bypass of every effect of the container; the state before.
  bool SetBypassAll(bool on);
  void ApplyBypassAll();
  void ApplyToAllObjects();
  // The denoiser 200 of another object takes the noise sample of this one.
  void CopyNoiseSample(CAudioEffect* source, CAudioEffect* target);
  void ShowHints(bool show, bool forced);
  // The lower and the client frame as tall as the panel shown or folded.
  void PlaceFrames(bool shown);
  bool ItemRect(int id, CRect* rect) const;
  void ShowPage(int index);

  // Preview and transport.
  void OnPlay();
  void OnStop();
  void OnHome();
  void OnSearchButton(int32_t mode);
  void OnSearchTimer();
  void OnSliderMoved(int32_t position);
  void ResetTransportButtons();
  bool IsPreviewPlaying() const;
  CVideo* PreviewVideo() const { return m_pVideo.get(); }
  PlayListEntry* PreviewObject() const { return m_pPreviewObject; }
  // The preview position slider; without a window when the skin gives it no picture.
  VQ_Fader& PositionSlider() { return m_PositionSlider; }
  int32_t SearchMode() const { return m_nSearchMode; }

  CTabCtrl& Tabs() { return m_Tabs; }
  // The skin's button for each tab, or null when the skin gives the tabs none.
  CJX_UniButton* TabButton(int index) const { return m_bTabButtons ? m_Tabs.GetTabButton(index) : nullptr; }
  // The page area of the tabs, painted in the skin's greys and white.
  void OnPaintPage(CJX_Sender* sender, CDC* dc, const RECT& page) override;
  CACPage* GetPage(int index) const;
  CACEqualizer* EqualizerPage() const;
  CACCompressor* CompressorPage() const;
  CACStereoFX* StereoPage() const;
  const std::map<PlayListEntry*, std::unique_ptr<audioclean::EffectContainer>>& Containers() const {
    return m_Containers;
  }
  bool TipsHidden() const { return m_bTipsHidden; }
  // The text a skinned button shows.
  std::string ButtonText(int id) const;

 private:
  bool CreateSkinnedControls();
  void CreatePages();
  void AttachPages();
  void CreatePreview();
  void DestroyPreview();
  void ShowPreviewAtSlider();
  void RedrawPreview();
  void SetupSlider();
  void SetupPositionSlider();
  // Puts the slider at the position (kept in its range); with notify the
  // preview follows as after a move by hand.
  void PutSliderAt(int32_t position, bool notify);
  void EnableSlider(bool on);
  void EnableItem(int id, bool on);
  void StopPreviewAndWait();
  void SetRangeToObject(PlayListEntry* object);
  void ListenToButtons(bool on);
  void SetButtonText(int id, const char* text);
  void SetupTabButtons();
  void TabButtonWidths(const CJXUniButtonTemplate& look, const std::string (&texts)[4], int row, int (&widths)[4]);

  // Takes the tab control's and the position slider's sections out of the
  // skin's hands, keeping their templates (and the slider's place and picture
  // rectangles): the dialog makes the tab buttons and the slider itself.
  struct TabSectionTaker : CJX_BeautyDialogDesignerListener {
    void OnControlSectionAdded(CJX_Sender* sender, DesignerControlInfo* record, CJXIniFileReader* reader) override;
    std::string templateName;
    std::string sliderTemplate;
    bool sliderRead = false;
    RECT sliderRect{}, sliderPlacement{}, sliderThumb{}, sliderMargins{};
  };
  TabSectionTaker m_TabSection;
  bool m_bTabButtons = false;

  bool m_bTipsHidden = false;
  bool m_bBypassAll = false;
  audioclean::EffectContainer* m_pContainer = nullptr;
  std::vector<std::unique_ptr<CACPage>> m_Pages;
  int m_nCollapsedHeight = -1, m_nExpandedHeight = -1, m_nClientFrameHeight = -1;
  PlayListEntry* m_pPreviewObject = nullptr;
  std::unique_ptr<CVideo> m_pVideo;
  RECT m_rcPreview{-1, -1, -1, -1};
  VQ_Fader m_PositionSlider;
  std::map<PlayListEntry*, std::unique_ptr<audioclean::EffectContainer>> m_Containers;
  std::set<PlayListEntry*> m_MadeChains;
  CJX_TabCtrl m_Tabs;
  bool m_bResumeAfterSearch = false;
  int32_t m_nSearchMode = kSearchNone;
  bool m_bPlaying = false;
  // The buttons' animation switch before the dialog turned it on; -1 once given back.
  int m_nAnimationsBefore = -1;
};

// The document command "Audio cleaning..." (33472) and the arranger's double
// click on an audio object: opens the dialog on the active movie's current
// audio object. `project`: the project whose view asked.
void ShowAudioCleaningDialog(ProjektInfo* project);
// The global sample position the advanced denoiser takes a noise sample from.
extern int32_t NoiseSampleStartPosition;
