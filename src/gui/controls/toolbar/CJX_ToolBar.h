// CJX_ToolBar: a skinned dialog holding a row or column of skinned buttons
// and, optionally, a skinned scroll bar whose arrows scroll them. The
// controls come from a skin file through the dialog's designer; the tool bar
// listens to every button and scroll bar and reports to its own listeners.
//
// Plain mode leaves the buttons where the skin puts them. Sheet mode (option
// bit 0) moves every button that is not fixed onto a button sheet that lies
// in a clipping button window and moves to scroll; the last pressed sheet
// button stays checked, and buttons can be added, removed and relabelled.
//
// Listeners enrol on the tool bar's CJX_ToolBarListenerAccu (ToolBarListeners).
#pragma once

#include "gui/controls/scrollbar/CJX_ScrollBarListener.h"
#include "gui/controls/toolbar/CJX_ToolBarListener.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/label/CJX_LabelDlg.h"

#include <set>
#include <string>
#include <vector>

class CJX_ScrollBar;
class CJX_ToolBar;
class CJX_UniButton;

// The tool bar's inner windows (the clipping button window and the sheet)
// erase with the ground the tool bar stands on, and hand their buttons that
// ground for the rows a button leaves free.
class CJX_ToolBarGroundWindow : public CWnd {
 public:
  void SetToolBar(CJX_ToolBar* toolBar) { m_pToolBar = toolBar; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  CJX_ToolBar* m_pToolBar = nullptr;
};

// The scrolling window of the sheet buttons, private to the tool bar. It
// answers the tool tip text request by asking its listeners.
class CJX_ButtonSheet : public CJX_ToolBarGroundWindow, public CJX_ButtonSheetListenerAccu {
 public:
  CJX_ButtonSheet() = default;
  ~CJX_ButtonSheet() override = default;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnToolTipNeedText(NMHDR* header, LRESULT* result);
};

class CJX_ToolBar : public CJX_BeautyDialog,
                    public CJX_BeautyDialogDesignerListener,
                    public CJX_LabelDlgListener,
                    public CJX_ToolBarListenerAccu,
                    public CJX_ScrollBarListener,
                    public CJX_ButtonSheetListener {
  DECLARE_DYNAMIC(CJX_ToolBar)

 public:
  static constexpr DWORD kOptionSheet = 0x1;
  static constexpr UINT kRemoveTimer = 1;
  static constexpr UINT kRemoveDelayMs = 50;
  static constexpr const char* kNoButtonName = "__NO_BUTTON_NAME_FOUND__";

  CJX_ToolBar();
  ~CJX_ToolBar() override;

  using CJX_BeautyDialog::Create;
  // folder ends with a separator. False without a parent, when the window
  // cannot be made or the skin file cannot be loaded.
  bool Create(const char* skinFolder, const char* skinFile, CWnd* parent);
  bool SetOptions(DWORD options);
  DWORD GetOptions() const { return m_dwOptions; }
  bool SetFixedControls(std::vector<std::string> names);
  bool RecalcLayout();
  void InvalidateAll();
  bool IsFixedControl(CWnd* window) const { return m_Fixed.count(window) != 0; }
  const std::set<CWnd*>& GetFixedControls() const { return m_Fixed; }
  int GetScrollOffset(bool horizontal) const { return horizontal ? m_ptSheetOffset.x : m_ptSheetOffset.y; }
  BOOL ScrollBy(int dx, int dy);
  CPoint GetLastStep() const { return m_ptLastStep; }
  CWnd* FindControlByName(const std::string& name) const;
  CJX_UniButton* AddButton(const char* text, const char* name, const RECT* rect);
  bool RemoveButton(const std::string& name, bool deferred);
  CWnd* GetDlgItem(int id) const;
  CJX_UniButton* FindFirstVisibleButton(bool horizontal);
  bool CheckExclusive(CJX_UniButton* button);
  CJX_LabelDlg* EditButtonLabel(const std::string& name);
  RECT GetSheetClientRect() const;
  CJX_ScrollBar* GetScrollBar() const;
  std::set<CJX_UniButton*> GetButtons() const;
  void EnableSheetToolTips(bool enable);
  const std::string& GetStandardButtonTemplate() const { return m_strStandardTemplate; }
  int GetCurrentButton() const { return m_nCurrentButton; }
  // The ground under the buttons: the bar's own colour and picture when its
  // skin or its caller gives it a colour, else the ground of the skinned
  // dialog it lies in, else the platform's button face.
  COLORREF GetGroundColor() const;
  void PaintGround(CWnd* inner, CDC* pDC);
  HBRUSH GetGroundBrush();

  CJX_ToolBarListenerAccu& ToolBarListeners() { return *this; }
  CWnd& GetButtonWindow() { return m_ButtonWindow; }
  CJX_ButtonSheet& GetButtonSheet() { return m_Sheet; }

  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // ---- what the buttons, scroll bars, designer, label window and sheet say
  void OnButtonDown(CJX_Sender* sender, UINT flags, CPoint point) override;
  void OnButtonUp(CJX_Sender* sender, UINT flags, CPoint point) override;
  void OnButtonRightDown(CJX_Sender* sender, UINT flags, CPoint point) override;
  bool OnControlSection(CJX_Sender* sender, std::string type) override;
  void OnCreateUniButton(CJX_Sender* sender, void* record, int* id, std::string name) override;
  void OnLabelDialogClosed(CJX_Sender* sender) override;
  void OnPositionChanged(CJX_Sender* sender, const SCROLLINFO& info) override;
  void OnArrowButton(CJX_Sender* sender, const SCROLLINFO& info, bool firstButton) override;
  void OnToolTipNeeded(CJX_Sender* sender, int controlId) override;

 protected:
  void OnRButtonDown(UINT flags, CPoint point);
  void OnSize(UINT type, int cx, int cy);
  void OnTimer(UINT_PTR id);
  void OnMouseMove(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void PlaceButtonWindow();
  void DestroyAndErase(int index);
  bool SameScrollInfo(const SCROLLINFO& info) const;
  std::string NameOfIndex(int index) const;
  int IndexOfControl(const CWnd* control) const;
  bool IsSheetMode() const { return (m_dwOptions & kOptionSheet) != 0; }

  DWORD m_dwOptions = 0;
  std::set<CWnd*> m_Fixed;
  CPoint m_ptLastStep{0, 0};
  CPoint m_ptSheetOffset{0, 0};
  int m_nCurrentButton = 0;
  std::string m_strStandardTemplate;
  int m_nPendingRemoval = -1;
  CJX_UniButton* m_pFirstVisible = nullptr;
  CJX_ToolBarGroundWindow m_ButtonWindow;
  CJX_ButtonSheet m_Sheet;
  HBRUSH m_hToolBarBrush = nullptr;
  HBRUSH m_hGroundBrush = nullptr;
  COLORREF m_crGroundBrush = 0;
  int m_nReservedScrollWidth = 0;
  std::string m_strButtonBeingAdded;
  SCROLLINFO m_LastScrollInfo{};
  int m_nMouseMoveArgument = 0;
};
