// CColorButton: the owner-drawn push button of older dialogs without skin
// files: a flat face in one colour, a bevel, centred text, an engraved look
// when disabled; a double click counts as a second click. The helpers draw for
// the legacy bitmap button as well.
#pragma once

#include "platform/mfc/BitmapButton.h"

class CColorButton : public CBitmapButton {
  DECLARE_DYNAMIC(CColorButton)
 public:
  CColorButton() = default;

  // Subclasses the parent's item and stores the colours; false (nothing
  // stored) when the item cannot be subclassed.
  BOOL Attach(UINT nID, CWnd* pParent, COLORREF crFace, COLORREF crText, COLORREF crFurther, int nBevel,
              BOOL bAutoLoad = FALSE);
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  static void FillFace(HDC dc, const RECT& rect, COLORREF colour);
  // Rings of one pixel, lit from the top left (width > 0) or sunken (< 0);
  // rect shrinks by the rings drawn.
  static void DrawBevel(HDC dc, RECT& rect, int width);
  static void DrawCentredText(HDC dc, const RECT& rect, const char* text, COLORREF colour);
  // One solid line, end point excluded; the DC's pen is put back.
  static void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour);

  int GetCommandId() const { return m_nCommandId; }
  COLORREF GetTextColor() const { return m_crText; }

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  COLORREF m_crText = RGB(0, 0, 0);
  COLORREF m_crFace = RGB(192, 192, 192);
  COLORREF m_crFurther = RGB(160, 160, 160);  // kept for callers; no drawing reads it
  int m_nBevel = 1;
  int m_nCommandId = -1;
  BOOL m_bAutoLoad = FALSE;
};
