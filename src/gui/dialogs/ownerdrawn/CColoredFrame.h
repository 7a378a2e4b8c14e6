// CColoredFrame: a static item of an older dialog painted as an etched frame,
// a raised frame (both leaving room for a caption at the top) or a white
// separator line.
#pragma once

#include "platform/mfc/Controls.h"

class CColoredFrame : public CStatic {
  DECLARE_DYNAMIC(CColoredFrame)
 public:
  static constexpr int kEtched = 1;
  static constexpr int kSeparator = 2;
  static constexpr int kRaised = 4;

  CColoredFrame() = default;
  // Subclasses the parent's item; the first of the style bits 2, 4, 1 that is
  // set decides the look.
  BOOL Attach(UINT nID, CWnd* pParent, int nStyle);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  CWnd* m_pParent = nullptr;
  int m_nStyle = 0;
};
