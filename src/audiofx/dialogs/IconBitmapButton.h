// A bitmap button whose four pictures (up, down, focused, disabled) are the
// program folder's pictures named by its caption followed by "U", "D", "F"
// and "X", as the program keeps no bitmap resources; the plug-in chain
// dialog's copy and paste buttons are such buttons.
#pragma once

#include "platform/mfc/BitmapButton.h"

class CIconBitmapButton : public CBitmapButton {
 public:
  CIconBitmapButton() = default;
  // Subclasses the parent's item and finds its pictures; false when the
  // item cannot be subclassed. Without its up picture it draws its caption.
  BOOL Attach(UINT nID, CWnd* pParent);
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  void PreSubclassWindow() override;

 private:
  HICON m_hUp = nullptr, m_hDown = nullptr, m_hFocus = nullptr, m_hDisabled = nullptr;
};
