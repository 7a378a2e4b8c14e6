// The dynamic effects dialog: a modeless window that switches the real-time
// effects of one object on and off and edits the curve of one of them, the
// effect's value over the object's time, with a vertical slider at the play
// cursor (directly or by recording the slider's moves). At most one exists;
// it follows the selected object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/mfc/SliderCtrl.h"
#include "platform/mfc/String.h"

struct ProjektInfo;
struct PlayListEntry;
class CDynamicFXDlg;

// The effects of the chosen category and the object's active effects: lists
// with check boxes.
class CRFXListCtrl : public CListCtrl {};
class CRFXActiveListCtrl : public CListCtrl {};

// The category tree keeps the items of the six categories (null when left out).
class CRFXTreeCtrl : public CTreeCtrl {
 public:
  HTREEITEM m_hCategory[6] = {};
};

// The value slider: top is 32767, bottom -32768 (position 0 .. 65535).
class CRFXSliderCtrl : public CSliderCtrl {
 public:
  CDynamicFXDlg* m_pDialog = nullptr;
  bool m_bDragging = false;
  bool m_bSecond = false;
  DWORD m_dwLastPress = 0;
  bool m_bHasPressed = false;

  // What a press, a move and a release do; `mouse` false for a typed value
  // (no reset by a second press, no jump, no track bar handling).
  void Press(bool mouse, CPoint point);
  void Move(CPoint point);
  void Release();

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

// The value edit: only control characters, '-' and digits reach it.
class CRFXValueEdit : public CEdit {
 protected:
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()
};

class CDynamicFXDlg : public CDialog {
 public:
  static constexpr UINT IDD = 856;
  // Controls.
  static constexpr UINT kCurveSwitch = 2153, kReset = 834, kInvert = 399, kPattern = 835, kObjectLine = 841;
  static constexpr UINT kActiveList = 833, kSlider = 584, kTree = 832, kEffectList = 196;
  static constexpr UINT kDirect = 838, kRecord = 837, kValue = 2284;
  static constexpr UINT kSave = 836, kLoad = 839, kClose = 937;

  explicit CDynamicFXDlg(CWnd* parent);

  CButton m_CurveSwitch;
  CButton m_Button915, m_Button913, m_Button912;
  CButton m_Reset, m_Invert, m_Pattern;
  CStatic m_ObjectLine, m_Static914;
  CRFXActiveListCtrl m_ActiveList;
  CRFXSliderCtrl m_Slider;
  CRFXTreeCtrl m_Tree;
  CRFXListCtrl m_EffectList;
  CButton m_Direct, m_Record;
  CRFXValueEdit m_Value;

  int m_nRecordMode = 0;  // 0 direct, 1 record
  int m_nTarget = 0;      // 1: an object
  PlayListEntry* m_pObject = nullptr;
  ProjektInfo* m_pMovie = nullptr;
  std::vector<uint32_t> m_Times;
  std::vector<int32_t> m_Positions;

  // The dialog shown.
  static CDynamicFXDlg* Current();

  // Filling.
  void FillTree();
  void ShowTreeItem(HTREEITEM item);
  void FillEffectList(const CString& category);
  void FillActiveList();
  // The object's current curve becomes the effect (-1: none).
  void SetCurrentEffect(const CString& name, int32_t id);
  void ShowValueAtCursor();
  void ShowValueText();
  void SetMode(int record);

  // The slider's work on the current curve.
  int32_t CursorPosition() const;
  void PrepareEditPoint();
  void WriteSliderValue();
  void LayOutRecording();
  void ChangedAndRedraw();

  // Effect switching from the lists.
  void SwitchOn(const CString& name, int32_t id);
  void SwitchOff(int32_t id);

  // The typed value, taken (Enter or leaving the edit) or given up (Escape).
  void TakeTypedValue();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;

  void OnClose();
  void OnCloseCommand();
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  void OnResetCurve();
  void OnInvertCurve();
  void OnCurvePattern();
  void OnSaveCurve();
  void OnLoadCurve();
  void OnCurveSwitch();
  void OnDirect();
  void OnRecordMode();
  void OnValueKillFocus();
  void OnEffectListClick(NMHDR* hdr, LRESULT* result);
  void OnEffectListDoubleClick(NMHDR* hdr, LRESULT* result);
  void OnActiveListClick(NMHDR* hdr, LRESULT* result);
  void OnActiveListDoubleClick(NMHDR* hdr, LRESULT* result);
  void OnTreeSelChanged(NMHDR* hdr, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateFileButtons();
  void ShowCurveSwitch(int32_t id);
  int FindListItem(CListCtrl& list, int32_t id) const;
  // The clicked item with its effect, -1 (both lists cleared) beside the items.
  int ClickedEffect(CListCtrl& list, NMHDR* hdr, UINT* flags, int32_t* id, CString* name);
  void TurnMarkAgain(CListCtrl& list, NMHDR* hdr);
  void SelectOnly(CListCtrl& list, int item);
};

// The effect table row whose displayed name is the text (case-insensitive); -1 when none.
int FindEffectRowByName(const char* name);
// The displayed name of a table row.
std::string EffectRowName(int row);

void OpenDynamicFXDialog(PlayListEntry* object);
void CloseDynamicFXDialog();
void CloseDynamicFXDialogFor(ProjektInfo* movie, PlayListEntry* object);
void DynamicFXDialogFollowObject(PlayListEntry* object);
void SetDynamicFXRecordMode(bool record);
bool IsDynamicFXDialogWithoutObject(int target);

// The Titles area's commands that open the dialog for the selected object
// (33438, 34313): true for them, false for every other id.
bool CanRunDynamicFxCommand(unsigned int id, ProjektInfo* movie);
bool RunDynamicFxCommand(unsigned int id, ProjektInfo* movie, intptr_t argument);
// The video engine's closing and following of the dialog.
void InstallDynamicFxServices();
