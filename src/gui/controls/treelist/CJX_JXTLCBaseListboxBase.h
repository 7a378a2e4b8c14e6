// The tree-list list box: a child window that owns a tree-list view, offers
// the view's item operations as its own and receives the control's
// notifications (message WM_USER), which it turns into drawing by the view
// and into the list box's mouse and key handling.
#pragma once

#include "gui/controls/treelist/CJX_JXTLCView.h"

#include <memory>

class CJX_JXTLCBaseListboxBase {
 public:
  CJX_JXTLCBaseListboxBase();
  virtual ~CJX_JXTLCBaseListboxBase();
  CJX_JXTLCBaseListboxBase(const CJX_JXTLCBaseListboxBase&) = delete;
  CJX_JXTLCBaseListboxBase& operator=(const CJX_JXTLCBaseListboxBase&) = delete;

  // The window on rect (parent client coordinates) with its view: columns
  // "0,1" of widths 1 and the list box width − 20, named "" and "Name".
  bool Create(HWND parent, const RECT& rect, int id, const char* iniSection = nullptr, const char* iniFile = nullptr);
  void DestroyWindow();
  HWND GetSafeHwnd() const { return m_hWnd; }
  int GetDlgCtrlID() const;
  CJX_JXTLCView* GetView() const { return m_pView.get(); }
  // Drops the view (as a list box whose view could not be made).
  void ReleaseView();
  CJX_JXTLCViewItem* GetCurrentItem() const { return m_pCurrentItem; }
  void SetCurrentItem(CJX_JXTLCViewItem* item) { m_pCurrentItem = item; }

  // ---- item operations forwarded to the view, in slot order
  virtual CJX_JXTLCViewItem* GetItemAt(int index);
  virtual int GetControlValue();
  virtual CJX_JXTLCViewItem* GetFocusItem();
  virtual CJX_JXTLCViewItem* GetFirstSelectedItem();
  virtual CJX_JXTLCViewItem* GetNextSelectedItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetFirstItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetLastVisibleItem();
  virtual CJX_JXTLCViewItem* GetNextItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetPrevItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetNextSiblingItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetPrevSiblingItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetFirstVisibleItem();
  virtual CJX_JXTLCViewItem* GetNextVisibleItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetPrevVisibleItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetParentItem(CJX_JXTLCViewItem* item);
  virtual int HasChildren(CJX_JXTLCViewItem* item);
  virtual int GetIndexOfItem(CJX_JXTLCViewItem* item);
  virtual int GetIndexOfHandle(HJXTLITEM handle);
  virtual void RedrawItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* MoveFocus(bool up, bool extend, bool skip);
  virtual CJX_JXTLCViewItem* MoveFocusByRow(bool up, bool extend, bool skip);
  virtual void SelectAll(bool select);
  virtual void SetItemInactive(CJX_JXTLCViewItem* item, bool on);
  virtual LRESULT EditItemLabel(CJX_JXTLCViewItem* item);
  virtual LRESULT ForwardToControl(LPARAM value);
  virtual bool IsListBox(const void* pointer) const { return pointer != nullptr; }

  // Draws the cell of a further column (its identifier) for an item; the
  // base draws the item's comment there.
  virtual void DrawCell(HDC dc, const RECT& cell, LPARAM column, CJX_JXTLCViewItem* item);

 protected:
  // A control notification; nonzero when handled.
  virtual LRESULT OnControlNotify(WPARAM code, JXTLNotify* n);
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  std::unique_ptr<CJX_JXTLCView> m_pView;
  CJX_JXTLCViewItem* m_pCurrentItem = nullptr;

 private:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};
