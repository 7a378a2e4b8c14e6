// The easy effects editor: one modeless skinned window that edits one object
// of the active movie at a time (its movement, rotation, transition,
// optimisation and decorations on five pages), follows the arranger's
// current object every 50 ms and makes one undo step for all edits since the
// last one when it is deactivated, changes its object or closes.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "gui/legacy/skinfile/CSelectSkinStatic.h"
#include "gui/legacy/skinfile/CSkinButton.h"
#include "gui/legacy/skinfile/CSkinDialog.h"
#include "gui/legacy/skinfile/CSkinEdit.h"
#include "gui/legacy/skinfile/CSkinSlider.h"
#include "gui/legacy/skinfile/CSkinStatic.h"
#include "gui/legacy/tracker/CTrackerOwnerListener.h"
#include "platform/mfc/String.h"
#include "titles/easyfx/EasyFxControls.h"
#include "titles/easyfx/EasyFxFunContent.h"
#include "titles/easyfx/EasyFxParams.h"
#include "titles/easyfx/EasyFxTransitions.h"
#include "titles/easyfx/ShapedSelectors.h"

struct PlayListEntry;
struct ProjektInfo;
struct CColorLUT;

template <class T>
using SSW = CSwitchedShapeWnd<T>;
template <class T>
using DTO = CDrawTextOverSkinCtrl<T>;

class CEasyFxDialog : public CSkinDialog, public CTrackerOwnerListener {
 public:
  static constexpr UINT IDD = 4442;
  static constexpr int kPageCount = 5;
  static constexpr UINT kSyncTimer = 1;

  CEasyFxDialog(PlayListEntry* object, int page, CWnd* parent);
  ~CEasyFxDialog() override;

  // The open editor, or null.
  static CEasyFxDialog* Current();
  // The page the next opening shows (-1: none remembered), for this run.
  static int RememberedPage();
  static void ForgetRememberedPage();

  void SetTarget(ProjektInfo* movie, PlayListEntry* object);
  void SyncWithActiveProjekt();
  void SelectPage(UINT pageButton, bool force, bool remember);
  void UpdateControls();
  void MarkChanged(bool undoPending);
  void KeepCursorInObject();
  bool RunAdvanced(bool run);
  void CommitMoveAndRotation();
  bool IsEditable() const;
  bool IsPicture() const;
  // The object's length in seconds (0 without object).
  double ObjectSeconds();

  int m_nPage = 0;
  ProjektInfo* m_pMovie = nullptr;
  PlayListEntry* m_pObject = nullptr;
  // What the last poll found (the target may refuse it and stay empty).
  ProjektInfo* m_pSyncedMovie = nullptr;
  PlayListEntry* m_pSyncedObject = nullptr;
  LONG m_nSavedQuality = 0;
  bool m_bUndoPending = false;
  int m_nCommandDepth = 0;
  CString m_strHeader;
  EasyFxMoveParams m_move, m_moveSaved;
  EasyFxRotationParams m_rotation, m_rotationSaved;
  CString m_strOneClickFile[9];
  // The object bar's title line: the title last used as the model for new
  // titles, the text last read from or written to the title and the stored
  // text it came from, the 500 ms timer after the last key.
  PlayListEntry* m_pStyleTitle = nullptr;
  CString m_strTitleCache;
  std::string m_titleStream;
  bool m_bTitleTimer = false;
  static constexpr UINT kTitleTimer = 2;
  // The transitions page: its sections, the one shown and the entry on its
  // first button (a multiple of 12).
  EasyFxTransitionSections m_sections;
  int m_nSection = 0;
  int m_nScroll = 0;
  // The decoration page: its tabs, the one shown, the item on its first
  // button and the item last chosen.
  EasyFxFunContent m_fun;
  // Where the content comes from: the skin's values and the program folder.
  EasyFxContentSkin m_contentSkin;
  std::string m_contentRoot;
  int m_nFunTab = 0;  // -1: the tab button m_nFunEmptyTabButton, with no folder behind it
  int m_nFunEmptyTabButton = -1;
  int m_nFunScroll = 0;
  EasyFxFunContentItem m_currentFun;
  int32_t m_nFunMinLength = 500;
  // The tips of the controls follow the program's "Display tool tips".
  bool m_bToolTips = false;

  // ---- controls (skin keys in the comments where the name differs)
  DTO<CSkinButton> m_cancel;
  CSkinButton m_objRight, m_objLeft;
  DTO<CSkinStatic> m_objName;
  DTO<CSkinButton> m_pageButtons[kPageCount];  // fkt_zoom, fkt_rotation, fkt_transition, fkt_cleaning, fkt_decorate
  DTO<CSkinStatic> m_fabelworkHeadline, m_headline;
  SSW<DTO<CSkinButton>> m_extended;
  SSW<DTO<CSkinStatic>> m_zoomHeadline, m_zoomDirection, m_zoomDuration, m_zoomTimeLeft, m_zoomTimeRight,
      m_zoomMonitorHead;
  SSW<DTO<CSkinButton>> m_zoomTask[4];  // zoom_static, zoom_out, zoom_in, zoom_move
  SSW<CSkinButton> m_zoomDir[4];        // zoom_moveleft ... zoom_movedown
  SSW<CEasyFxDurationSkinCombo> m_zoomDurationPreset;
  SSW<CSelectSkinStatic> m_zoomTimeCtrl;
  SSW<CShapedMonitorSelector> m_zoomVideoMon;
  SSW<DTO<CSkinButton>> m_zoomReset;
  SSW<CSkinStatic> m_zoomLine;
  CEasyFxEditLineObjLen m_objLength;
  SSW<CSkinButton> m_objLengthButton;
  CSkinEdit m_objTitle;
  DTO<CSkinButton> m_objTitleOpenEditor, m_objTitleErase;
  DTO<CSkinStatic> m_objLenText, m_objTitelText;
  SSW<DTO<CSkinButton>> m_optAuto;
  SSW<DTO<CSkinButton>> m_optCheck[4];
  SSW<CSkinMiddleDiffSlider> m_optSlider[4];
  SSW<CEasyFxEditIntValue> m_optEdit[4];
  SSW<DTO<CSkinButton>> m_optApplyForAll, m_optReset;
  SSW<CSkinStatic> m_optLine, m_optSepLine1, m_optSepLine2, m_optLineSmall;
  SSW<DTO<CSkinStatic>> m_optHeadline, m_optHeadlineMan;
  SSW<DTO<CSkinButton>> m_optOneClick[9];
  SSW<DTO<CSkinStatic>> m_rotHeadline, m_rotStartAngleText, m_rotEndAngleText, m_rotDurationText, m_rotHorizonText,
      m_rot90Text, m_rotLeftAngleText, m_rotRightAngleText, m_rotTimeLeft, m_rotTimeRight;
  SSW<DTO<CSkinButton>> m_rotTaskNothing, m_rotTaskMove, m_rotHorizonReset;
  SSW<CEasyFxRotationPresetSkinCombo> m_rotDurationPreset;
  SSW<CSkinRotateSlider> m_rotStartAngle, m_rotEndAngle;
  SSW<CSelectSkinStatic> m_rotDuration;
  SSW<CShapedHorizonSelector> m_rotVideoMonitor;
  SSW<CSkinButton> m_rot90Left, m_rot90Right;
  SSW<CSkinStatic> m_rotLine;
  SSW<DTO<CSkinButton>> m_fadeSect[8];
  SSW<DTO<CSkinThumbButton>> m_fadeBut[12];
  SSW<DTO<CSkinStatic>> m_fadeLenText;
  SSW<CEasyFxEditLineTransLen> m_fadeLenEdit;
  SSW<CSkinButton> m_fadeLenBut;
  SSW<DTO<CSkinButton>> m_fadeReset, m_fadeBack, m_fadeNext;
  SSW<CSkinStatic> m_fadeLine[3];
  SSW<DTO<CSkinButton>> m_funTab[8];
  SSW<DTO<CSkinNonAnimatedThumbButton>> m_funBut[12];
  SSW<DTO<CSkinButton>> m_funReset, m_funBack, m_funNext, m_funPos;
  SSW<CSkinStatic> m_funLine[3];
  SSW<CSelectMinRangeSkinStatic> m_funDuration;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void PostNcDestroy() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTrackerOwnerEvent3(int a, int b, int c) override;
  int OnTrackerOwnerEvent2(int, int, int, int, int) override { return 0; }

 private:
  void PlaceInitially();
  bool HandleMovementCommand(UINT id, UINT code);
  bool HandleOptimizeCommand(UINT id, UINT code);
  void UpdateOptimizePage();
  bool OnOptimizeScroll(HWND from, UINT code, int thumb);
  void OnIntValue(HWND from, int32_t value);
  void ApplyToAll();
  void AutoLevels();
  // Gamma and contrast proposed from the object drawn alone; false without a picture.
  bool AutoLevelsOfObjectAlone(CColorLUT* work, int32_t* gamma, int32_t* contrast);
  std::vector<std::string> OneClickFiles() const;
  bool HandleObjectBarCommand(UINT id, UINT code);
  bool HandleTransitionCommand(UINT id, UINT code);
  bool HandleFunContentCommand(UINT id, UINT code);
  void UpdateFunContentPage();
  // Takes the object's fun title, else its decoration, off; false when it had none.
  bool RemoveFunContent();
  // The content found on the object: its item, with the item's tab and page.
  void FindObjectFunContent();
  // The title line's model is forgotten when it is among objects that go.
  void ForgetStyleTitleAmong(const std::vector<PlayListEntry*>& going);
  void ApplyDecoration(const std::string& file);
  void ApplyFunTitle(const std::string& file);
  void UpdateTransitionPage();
  void ApplyTransition(const _TTransitionList& entry);
  // The online catalogue at a category, then the content read again.
  void OpenOnlineCatalogue(int32_t category);
  const std::vector<_TTransitionList>* CurrentSection() const;
  void UpdateObjectBar();
  void RefreshTitleLine();

 public:
  PlayListEntry* GetTitleOverObject();
  CString GetTitleText();
  void ApplyTitleText(const CString& text);
  PlayListEntry* FindStyleTitle();
  // Drops every tab and item of the decoration page and reads the content
  // again (after the online catalogue, which may have brought more).
  void ReloadFunContent();
  // The caption of the catalogue's entries; empty without a catalogue.
  std::string CatalogueCaption();
  // Applies an effect template to the object (the edited one or one that
  // takes its settings) as one undo step, or takes it back whole with a
  // message when its extra objects would lie over others. False when it was
  // taken back or nothing was applied.
  bool ApplyOneClick(const std::string& file, PlayListEntry* object);

 private:
  void UpdateMovementPage();
  void UpdateRotationPage();
  void OnSelectNotify(HWND from, TSelectNotify* notify);
  void OnShapeChanged(HWND from);
  void OnAngleScroll(HWND from, UINT code, int thumb);
  bool OnLeftButton(CPoint point);
  bool OnToolTipText(NMHDR* header);
  void ApplyToolTipSwitch();
  CWnd* Item(UINT id);
};

// Opens the editor (or brings the open one to the front, set to the object
// when one is given); false when it cannot be made.
// A tip's text with a line break for the first blank after more than 40
// characters of each line, at most 255 characters.
std::string BreakEasyFxToolTip(const std::string& text);

namespace easyfx {
bool OpenEasyFxDialog(PlayListEntry* object, int page);
void CloseEasyFxDialog();
}  // namespace easyfx

// The Titles area's commands that open the editor (34411, 35218): true for
// them, false for every other id.
bool CanRunEasyFxCommand(unsigned int id, ProjektInfo* movie);
bool RunEasyFxCommand(unsigned int id, ProjektInfo* movie, intptr_t argument);
// The storyboard's and the arranger's opener.
void InstallEasyFxServices();
