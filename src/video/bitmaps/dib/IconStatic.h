// CIconStatic: a static control that paints the icon its owner gives it at
// the icon's own size in its top left corner.
#pragma once

#include "platform/mfc/Controls.h"

class CIconStatic : public CStatic {
  DECLARE_DYNAMIC(CIconStatic)

 public:
  CIconStatic() = default;
  // The icon stays the owner's; it is drawn on the next paint.
  void SetIconHandle(HICON icon) { m_hIcon = icon; }
  HICON GetIconHandle() const { return m_hIcon; }

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  HICON m_hIcon = nullptr;
};
