// CJX_ListBox: the platform list box drawn by the program. Its items are
// owner-drawn single lines in its own colours and font on its own
// background, and two companion skinned scroll bars may stand beside and
// below it in place of the native ones, kept in step with the list.
#pragma once

#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/templates/CJXListBoxTemplate.h"
#include "platform/mfc/Controls.h"

class CJX_ScrollBar;


class CJX_ListBox : public CJXGUIAllocer<CListBox, 24> {
  DECLARE_DYNAMIC(CJX_ListBox)

 public:
  // The longest item text drawn; longer texts are cut there.
  static constexpr int kMaxItemText = 255;

  CJX_ListBox();
  ~CJX_ListBox() override;

  // 1 without dialog or template (nothing happens); 0 when subclassing,
  // creation or a companion bar fails.
  BOOL ApplyTemplate(CWnd* pDialog, UINT nID, const CJXListBoxTemplate* pTemplate);
  void SetColors(COLORREF crText, COLORREF crBackground, COLORREF crSelectedText, COLORREF crSelectedBackground);
  // True when a font was made; it replaces (and releases) the earlier one.
  BOOL SetFont(const LOGFONT* pFont);
  BOOL SetFlags(DWORD dwFlags);
  DWORD GetFlags() const { return m_dwFlags; }
  // Makes the bar of that direction when its list flag is set (true without
  // the flag, nothing made).
  BOOL CreateCompanionScrollBar(BOOL bVertical, const CJXScrollBarTemplate* pTemplate);
  void UpdateScrollBars();
  // What the bars are given: the vertical one items, rows that fit and the
  // top item; the horizontal one the extent, the client width and its own
  // position.
  SCROLLINFO VerticalScrollInfo();
  SCROLLINFO HorizontalScrollInfo(int extent);
  int GetMaxTextWidth();
  BOOL HideNativeScrollBars();
  // The companion bars' rectangles in the parent's client coordinates.
  RECT CompanionRect(bool vertical) const;

  CJX_ScrollBar* GetVerticalBar() const { return m_pVScroll; }
  CJX_ScrollBar* GetHorizontalBar() const { return m_pHScroll; }
  COLORREF GetTextColor() const { return m_crText; }
  COLORREF GetBackgroundColor() const { return m_crBackground; }

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

 protected:
  void PreSubclassWindow() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnSelChangeReflect();
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  CJX_ScrollBar* m_pVScroll = nullptr;
  CJX_ScrollBar* m_pHScroll = nullptr;
  COLORREF m_crText = 0;
  COLORREF m_crBackground = 0x00FFFFFF;
  HBRUSH m_hBackground = nullptr;
  COLORREF m_crSelectedText;
  COLORREF m_crSelectedBackground;
  HFONT m_hFont = nullptr;
  DWORD m_dwFlags = 0;
};
