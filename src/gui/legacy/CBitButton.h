// CBitButton: the older owner-drawn push button with an icon or a bitmap
// beside its text. Each click flips a "down" look (unless told not to), drawn
// as a checkerboard in a sunken bevel.
#pragma once

#include "gui/dialogs/ownerdrawn/CColorButton.h"

class CBitButton : public CColorButton {
  DECLARE_DYNAMIC(CBitButton)

 public:
  CBitButton();
  ~CBitButton() override;

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // A coordinate of -1 becomes the centred one for an image of that size.
  POINT GetImageOrigin(POINT position, int imageWidth, int imageHeight) const;

  void SetIcon(HICON icon, int width, int height);
  // Takes both bitmaps (either may be null).
  void SetBitmaps(HBITMAP normal, HBITMAP disabled);
  void SetBackgroundColor(COLORREF colour) { m_crBackground = colour; }
  void SetFlatFrame(bool on) { m_bFlatFrame = on; }
  void SetNoToggle(bool on) { m_bNoToggle = on; }
  void SetChecked(bool on) { m_bChecked = on; }
  bool IsChecked() const { return m_bChecked; }
  // Without automatic layout the image and the text stand where given.
  void SetManualLayout(POINT image, POINT text);
  void SetMargins(int image, int text) { m_nImageMargin = image, m_nTextMargin = text; }

  // White pixels on light grey, every other pixel.
  static void DrawCheckPattern(HDC dc, const RECT& rect);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  COLORREF m_crBackground = RGB(192, 192, 192);
  int m_nEdge = 2;
  bool m_bAutoLayout = true;
  POINT m_ptImage{-1, -1}, m_ptText{0, 0};
  int m_nImageMargin = 4, m_nTextMargin = 8;
  HICON m_hIcon = nullptr;
  HBITMAP m_hNormal = nullptr, m_hDisabled = nullptr;
  int m_nImageWidth = 0, m_nImageHeight = 0;
  bool m_bFlatFrame = false;
  UINT m_nLastState = 0, m_nLastAction = 0;
  bool m_bChecked = false, m_bNoToggle = false;
};
