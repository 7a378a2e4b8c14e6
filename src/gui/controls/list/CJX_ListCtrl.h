// CJX_ListCtrl: the skinned report list. The platform list view keeps the
// items, columns and selection; this class draws every cell, the header and
// the background into one drawing layer covering its client area, and tells
// its listeners when the layer holds a new picture, so that the owner copies
// it to the screen. Its scroll bars are two skinned bars beside it, sharing
// the list's home rectangle; the native bars are not shown.
#pragma once

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/list/CJX_HeaderCtrl.h"
#include "gui/controls/list/CJX_ListCtrlListener.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/layers/CJXDCLayer.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/GdiObjects.h"

class CJX_ScrollBar;

class CJX_ListCtrl : public CJXGUIAllocer<CListCtrl, 25>, public CJX_ListCtrlListenerAccu {
 public:
  // Skin flags.
  static constexpr int kSkinned = 1;
  static constexpr int kOwnVerticalBar = 2;    // the caller supplies the vertical bar
  static constexpr int kOwnHorizontalBar = 4;  // the caller supplies the horizontal bar
  static constexpr int kBarStrip = 15;         // width of the strips the bars are made on
  static constexpr int kHScrollUnit = 10;      // pixels per horizontal bar unit
  static constexpr COLORREF kItemTextColor = RGB(113, 125, 139);
  static constexpr COLORREF kSelectedTextColor = RGB(229, 229, 229);
  static constexpr COLORREF kSelectedBkColor = RGB(115, 123, 165);

  CJX_ListCtrl();
  ~CJX_ListCtrl() override;

  BOOL InitSkin(int nFlags, CJX_ScrollBar* pVertical, CJX_ScrollBar* pHorizontal);
  // Part 0 the list background, part 1 the header background.
  BOOL SetSkinBackground(int nPart, const CJX_DIB* pSource, const RECT* pPlacement, const RECT* pMargins);
  void SetHeaderTextOffset(const POINT* pOffset);
  void SetListTextOffset(const POINT* pOffset);
  void SetForegroundColor(COLORREF colour) { m_crForeground = colour; }
  void SetBackgroundColor(COLORREF colour) { m_crBackground = colour; }
  void SetHeaderTextColor(COLORREF colour);
  CJX_ScrollBar* GetScrollBar(bool bHorizontal) const { return bHorizontal ? m_pHScroll : m_pVScroll; }
  void UpdateScrollBars();
  void RedrawVisibleItems();
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  CJX_HeaderCtrl& GetSkinHeader() { return m_Header; }
  CJXDCLayer& GetLayer() { return m_Layer; }
  int GetSkinFlags() const { return m_nSkinFlags; }
  int GetHighlightedItem() const { return m_nHighlighted; }
  bool HasHeader() const { return m_bHasHeader; }
  RECT GetHomeRect() const { return m_Home.rcNormalPosition; }
  COLORREF GetForegroundColor() const { return m_crForeground; }
  COLORREF GetBackgroundColor() const { return m_crBackground; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  void EnsureLayer();
  void Broadcast();
  void RestoreBackground(CDC* dc, const RECT& cell) const;
  void DrawCellText(HDC dc, const char* text, RECT cell, COLORREF colour);
  int HeaderHeight() const;
  void CellText(int item, int column, char* buffer, int size) const;
  int ScrollMessagePosition(WPARAM wParam, LPARAM lParam, int bar) const;
  void OnHScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW* cd);

  CJX_HeaderCtrl m_Header;
  COLORREF m_crSelText = kSelectedTextColor;
  COLORREF m_crSelBk = kSelectedBkColor;
  CJX_ScrollBar* m_pVScroll = nullptr;
  CJX_ScrollBar* m_pHScroll = nullptr;
  CJX_DIB m_Background;
  bool m_bBackgroundReady = false;
  int m_nHighlighted = -1;
  int m_nPageCounter = 0;
  int m_nLastVPos = 0;
  int m_nLastHPos = 0;
  int m_nLastSelected = -1;
  CFont m_Font;
  CJXDCLayer m_Layer;
  WINDOWPLACEMENT m_Home = {};
  POINT m_ptListTextOffset = {0, 0};
  COLORREF m_crForeground = RGB(255, 255, 255);
  COLORREF m_crBackground = 0;
  bool m_bKeyboardGuard = false;
  bool m_bInLayout = false;
  bool m_bDrawingRange = false;
  int m_nSkinFlags = 0;
  bool m_bHasHeader = false;
  bool m_bIconView = false;
};
