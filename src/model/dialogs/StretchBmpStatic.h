// A static control whose bitmap fills its whole client area, stretched
// smoothly, whatever the bitmap's own size. Without a bitmap it draws nothing.
#pragma once

#include "platform/mfc/Controls.h"

class CDC;

class CStretchBmpStatic : public CStatic {
  DECLARE_DYNAMIC(CStretchBmpStatic)
 public:
  CStretchBmpStatic() = default;

 protected:
  void DrawStretched(CDC* dc);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};
