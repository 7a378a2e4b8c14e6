// The control's column header: a header control window inside the control,
// painted in the control's colours (or from its skin picture) and answering
// the header operations of the interface.
#pragma once

#include "outside/jxtlc/JXTreeList.h"

class JXTreeListCtrl;

class JXTreeListHeaderObject : public CJXTreeListHeader {
 public:
  explicit JXTreeListHeaderObject(JXTreeListCtrl* owner);
  ~JXTreeListHeaderObject() override;

  HWND GetSafeHwnd() const override { return m_hwnd; }
  void SetSkin(HBITMAP bitmap, const void* bits, int leftBorder, int rightBorder, int states) override;
  void SetSortIndicator(int column, int value1, int value2) override;
  void SetTextFlags(UINT flags) override { m_textFlags = flags; }
  void SetOption(int option) override { m_option = option; }
  void EnableSkin(BOOL enable) override { m_skinEnabled = enable != FALSE; }
  void SetMouseOverState(int state) override { m_mouseOverState = state; }
  void SetPressedState(int state) override { m_pressedState = state; }

  int TotalWidth() const;
  int GetSortColumn() const { return m_sortColumn; }
  UINT GetTextFlags() const { return m_textFlags; }
  bool IsSkinEnabled() const { return m_skinEnabled; }

 private:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);

  JXTreeListCtrl* m_owner;
  HWND m_hwnd = nullptr;
  WNDPROC m_base = nullptr;
  HBITMAP m_skin = nullptr;  // the caller's; one state strip per state, side by side vertically
  int m_left = 3, m_right = 3, m_states = 1;
  UINT m_textFlags = 0x8024;
  int m_option = 0;
  bool m_skinEnabled = false;
  int m_mouseOverState = -1, m_pressedState = -1;
  int m_sortColumn = -1, m_sortValue1 = 0, m_sortValue2 = 0;
};
