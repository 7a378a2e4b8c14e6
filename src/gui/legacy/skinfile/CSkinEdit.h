// Skinned edit and combo box of the skin-file system. CSkinEdit's frame is
// painted from the skin, its client area is the ".clarea" part of its skin
// rectangle and its background a pattern brush cut from the skin.
// CSkinCombo is an owner-drawn drop-down list whose closed face is painted
// from the skin with the selected item's text, and whose items are drawn on
// the skin brush; derived classes give the item texts.
#pragma once

#include "gui/legacy/skinfile/CSkinBaseFunctionality.h"
#include "platform/mfc/Controls.h"

template <class T>
class CSkinEditBase : public CSkin_BaseFunctionality<T> {
 public:
  explicit CSkinEditBase(const char* name = "") : CSkin_BaseFunctionality<T>(name) {}
  void InitSkin() override {
    CSkin_BaseFunctionality<T>::InitSkin();
    this->m_nEraseMode = 0;
    this->m_bPaintNonClient = 1;
    this->CreateSkinBrush();
    ::PostMessage(this->m_hWnd, WM_SKIN_UPDATEFRAME, 0, 0);
  }
};

class CSkinEdit : public CSkinEditBase<CEdit> {
 public:
  explicit CSkinEdit(const char* name = "") : CSkinEditBase<CEdit>(name) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The colours and the brush for the parent's WM_CTLCOLOR; null without a brush.
  HBRUSH CtlColor(HDC dc);
};

class CSkinCombo : public CSkin_BaseFunctionality<CComboBox> {
 public:
  explicit CSkinCombo(const char* name = "") : CSkin_BaseFunctionality<CComboBox>(name) {}
  ~CSkinCombo() override { m_selBrush.DeleteObject(); }

  void InitSkin() override;
  // The text of an item number (the item identifier, or the selection
  // index); derived classes look it up, the base has none.
  virtual CString GetItemText(int item);
  virtual void DrawComboItem(HDC dc, const RECT& rect, int item, BOOL selected, BOOL disabled);

  void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
  void MeasureItem(LPMEASUREITEMSTRUCT measureItem) override;
  virtual int CompareItem(LPCOMPAREITEMSTRUCT compareItem);
  virtual void DeleteItem(LPDELETEITEMSTRUCT deleteItem);

  CBrush m_selBrush;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void PaintFace();
};
