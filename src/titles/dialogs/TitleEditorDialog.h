// The title editor: the modal dialog in which the user writes and styles
// the text of one title object: rich text with fonts, colours and
// alignment, its place in the picture, a movement, shadow, border and 3D,
// the length of the object and a template from the preset browser. Every
// change goes into the object and its title record at once and the monitor
// shows it; OK keeps the changes inside the movie's undo checkpoint of the
// dialog, Cancel goes back to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/richedit/CJX_RichEditCtrlEx.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/legacy/timecode/CSmpteEdit.h"
#include "platform/mfc/AnimateCtrl.h"
#include "platform/mfc/GdiObjects.h"
#include "titles/dialogs/PrevNextDialog.h"
#include "titles/ttl/TitlePreset.h"

class TitlePresetBrowser;

// What a person's choice of text colour does to the editing background:
// 1 switch to white (a dark colour on black), 2 switch to black (a light
// colour on white), 0 none.
int TitleBackgroundForTextColour(COLORREF colour, uint32_t mixFlags);
// The name of a title: its first line that is not empty, control
// characters as blanks, trimmed and cut to 30 characters.
std::string MakeTitleDisplayName(const std::string& plainText);
// Whole seconds shown for a length (rounded up).
int32_t TitleLengthSeconds(int32_t length, int32_t rate);

// The program-wide marks of a title being inserted from a template: the
// editor gives the new title the last used style and removes it on Cancel.
struct TitleInsertMarks {
  bool newTitle = false;
  bool applyLastStyle = false;
};
TitleInsertMarks& GetTitleInsertMarks();
// The style of the title last edited (valid once one was stored).
CTitlePreset& LastTitleStyle();
bool HasLastTitleStyle();
// No title was edited yet (tests start from there).
void ForgetLastTitleStyle();

class CVideoTitle : public CBasePrevNextDialog<CJXPirv_BeautyDialog> {
  DECLARE_DYNAMIC(CVideoTitle)
 public:
  static constexpr UINT IDD = 876;
  static constexpr int kRichEditId = 794;
  static constexpr int kFrameId = 4252;
  static constexpr int kHorizontalId = 811;
  static constexpr int kVerticalId = 810;
  static constexpr int kFontId = 399;
  static constexpr int kColorId = 400;
  static constexpr int kLeftId = 803;
  static constexpr int kCenterAlignId = 352;
  static constexpr int kRightId = 805;
  static constexpr int kCenterId = 820;
  static constexpr int kFileInfoId = 6106;
  static constexpr int kPreviewId = 270;
  static constexpr int kStopId = 271;
  static constexpr int kLengthId = 1075;
  static constexpr int kLengthSpinId = 1076;
  static constexpr int kMoveNoneId = 802;
  static constexpr int kMoveUpId = 804;
  static constexpr int kMoveRightToLeftId = 807;
  static constexpr int kMoveDownId = 806;
  static constexpr int kMoveLeftToRightId = 808;
  static constexpr int kSizePositionId = 6363;
  static constexpr int kShadowId = 833;
  static constexpr int kBorderId = 834;
  static constexpr int k3DId = 835;
  static constexpr int kAdvancedId = 4226;
  static constexpr int kSaveTemplateId = 198;
  // No control of the dialog's own template carries it; a skin may add one.
  static constexpr int kInsertSoundInfoId = 402;
  static constexpr int kDeleteId = 250;
  static constexpr int kApplyToAllId = 197;
  static constexpr int kPresetsId = 4225;
  static constexpr UINT kPlayTimer = 1;
  static constexpr UINT kTextTimer = 2;

  explicit CVideoTitle(CWnd* parent);
  ~CVideoTitle() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void LoadObject(PlayListEntry* previous) override;
  void ShowPreview() override;
  virtual void ApplyToAll();

  // Renders the title again (render) and plays it (play) or shows a still
  // (at the middle of a moving title with centre).
  void UpdatePreview(bool render, bool play, bool centre);
  void StopPreview();
  void SetTextColour(COLORREF colour);
  void SetMovement(uint8_t motion);
  void SetPosition(double x, double y, bool render);
  void SetBackground(bool white, bool force);
  void ShowLength();
  void OnLengthChanged();
  void ShowSelectionFormat();
  // A template of the browser onto the title, after the length its folder
  // asks for; false when the user kept the length and nothing was applied.
  bool ApplyTemplate(const std::string& path);
  void OnSaveTemplate();
  void OnFont();
  // With the main video monitor (shown, or hidden with its draw surface
  // ready) the title can be previewed on it; a shown monitor gets the editor
  // beside it.
  void FollowMonitor();
  void CreateAnimations();
  void DestroyAnimations();
  void OnInsertSoundInfo();
  std::string PlainText();
  int32_t Rate() const;

  CJX_RichEditCtrlEx m_RichEdit;
  CJX_UniButton m_ColorButton;
  CJX_Fader m_Horizontal;
  CJX_Fader m_Vertical;
  CSmpteEdit m_Length;
  ProjectTimeInfo m_TimeInfo;
  bool m_bPreviewPossible = false;
  bool m_bModified = true;
  bool m_bUpdating = false;
  bool m_bPlaying = false;
  // Playback that a drag of a position fader stopped; it plays again when
  // the fader is let go.
  bool m_bPlayAfterDrag = false;
  bool m_bTextTimerPending = false;
  bool m_bDeleted = false;
  bool m_bSetUp = false;
  bool m_bModal = false;
  bool m_bSpinGuard = false;
  // The width in screen pixels at which the text's lines break, that of the
  // layout of the title in the picture.
  int m_nLineWidth = 240;
  uint32_t m_nFrameCounter = 0;
  double m_dFrameRate = 25;
  int32_t m_nSeconds = 0;
  int32_t m_nLengthBeforeTemplate = -1;
  bool m_bLengthenedForTemplate = false;
  int m_nMovement = 0;
  int m_nAlignment = 0;
  std::string m_strDisplayName;
  std::string m_strPreviewCaption;
  std::string m_strStopCaption;
  // The dialog's font in the sans face; "Font..." shows its caption in it,
  // bold and italic as the selection is.
  CFont m_DialogFont;
  std::unique_ptr<TitlePresetBrowser> m_pPresets;
  // The movement animations beside the movement radios (ids 10 to 13).
  static constexpr UINT kFirstAnimationId = 10;
  static constexpr int kAnimationHeight = 20;
  std::vector<std::unique_ptr<CAnimateCtrl>> m_Animations;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  BOOL SetUp();
  struct Backup {
    bool valid = false;
    std::string text;
    uint32_t textLength = 0;
    int32_t start = 0;
    int32_t length = 0;
    uint8_t motion = 0;
    uint32_t flags = 0;
    uint32_t mixFlags = 0;
    double x = 0.5, y = 0.5;
  };
  void FillFromObject();
  void TakeBackup();
  void OnTimer(UINT id);
  void OnFaderMoved(HWND fader);
  void OnEffectBox(int id);
  void OnAlignment(int id);
  void OnMovementRadio(int id);
  void OnAdvanced();
  void OnDelete();
  void TakeOutTitle();
  void OnTextChanged();
  void OnSelectionChanged();
  template <class F>
  void WithFormatSelection(F&& change);
  void SaveTextIfModified();
  Backup m_Backup;
  DECLARE_MESSAGE_MAP()
};

// Runs the editor on the title (the object may change by navigation);
// true when it ended with OK.
bool RunTitleEditor(PlayListEntry** object, ProjektInfo* movie, bool* deleted, std::string* displayName);
// The editor while it runs (one at a time), else null.
CVideoTitle* GetRunningTitleEditor();

// Tests: called once the editor has opened, before its modal loop; while
// set, the editor runs even where no display shows it. Without it and
// without a display the editor does not open.
using TitleEditorOpenedHook = std::function<void(CVideoTitle& editor)>;
TitleEditorOpenedHook SetTitleEditorOpenedHook(TitleEditorOpenedHook hook);
bool CanShowTitleEditor();
