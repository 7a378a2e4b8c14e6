// CBitmapButton: an owner-drawn button that shows one of four bitmaps (up,
// down, focused, disabled) by its state.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/GdiObjects.h"

class CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
 public:
  CBitmapButton() = default;
  // Loads the bitmaps by resource name; false when the up bitmap does not
  // load.
  BOOL LoadBitmaps(LPCTSTR lpszUp, LPCTSTR lpszDown = nullptr, LPCTSTR lpszFocus = nullptr,
                   LPCTSTR lpszDisabled = nullptr);
  // Sizes the button to its up bitmap.
  void SizeToContent();
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;
};
