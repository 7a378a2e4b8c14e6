// CJX_HeaderCtrl: the column header of the skinned list. It subclasses the
// list view's header window and, once skinned, paints into the list's
// drawing layer: a nine-part stretched background, 2-pixel separators and
// bold column texts in one colour, all shifted by the horizontal scroll.
#pragma once

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "platform/mfc/HeaderCtrl.h"

class CJXDCLayer;

class CJX_HeaderCtrl : public CJXGUIAllocer<CHeaderCtrl, 20> {
 public:
  static constexpr int kSeparatorWidth = 2;
  static constexpr int kSeparatorTopGap = 3;
  static constexpr int kFontHeight = 14;
  static constexpr int kFontWeight = 700;

  CJX_HeaderCtrl();
  ~CJX_HeaderCtrl() override;

  // The background: the placement rectangle of the source stretched to the
  // header's client size with the margins unscaled. False when that fails.
  bool SetSkinBackground(const CJX_DIB* pSource, const RECT* pPlacement, const RECT* pMargins);
  // Refused while the header is not skinned.
  bool SetDrawLayer(CJXDCLayer* pLayer);
  // Stores the horizontal shift and repaints at once.
  void SetScrollOffset(int x);
  int GetScrollOffset() const { return m_nScrollOffset; }
  int GetTotalWidth() const { return m_nTotalWidth; }
  void SetTextOffset(const POINT* pOffset);
  POINT GetTextOffset() const { return m_ptTextOffset; }
  void SetColor(COLORREF colour) { m_crColor = colour; }
  COLORREF GetColor() const { return m_crColor; }
  bool IsSkinned() const { return m_bSkinned; }
  const CJX_DIB& GetBackground() const { return m_Background; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool CanDraw() const;
  void PaintIntoLayer();
  void EraseIntoLayer();

  bool m_bSkinned = false;
  CJXDCLayer* m_pLayer = nullptr;
  CJX_DIB m_Background;
  int m_nScrollOffset = 0;
  int m_nTotalWidth = 0;
  POINT m_ptTextOffset = {0, 0};
  COLORREF m_crColor = RGB(255, 255, 255);
};
