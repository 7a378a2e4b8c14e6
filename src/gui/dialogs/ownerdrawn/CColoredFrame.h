// CColoredFrame: a static item of an older dialog painted as an etched frame,
// a raised frame (both leaving room for a caption at the top) or a white
// separator line. With kFrameColours the etched frame and the separator take
// the frame colours of the standard controls instead of the older dialogs'
// black and white (the system's shadow and highlight: the skin's frame
// colours once the program has set them), so that they read on the skin's
// dark ground as the group boxes of its other dialogs do.
#pragma once

#include "platform/mfc/Controls.h"

class CColoredFrame : public CStatic {
  DECLARE_DYNAMIC(CColoredFrame)
 public:
  static constexpr int kEtched = 1;
  static constexpr int kSeparator = 2;
  static constexpr int kRaised = 4;
  // Added to kEtched or kSeparator: the groove's dark side in the system's
  // shadow colour, its lit side and the separator in its highlight colour.
  static constexpr int kFrameColours = 8;

  CColoredFrame() = default;
  // Subclasses the parent's item; the first of the style bits 2, 4, 1 that is
  // set decides the look, bit 8 its colours.
  BOOL Attach(UINT nID, CWnd* pParent, int nStyle);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  CWnd* m_pParent = nullptr;
  int m_nStyle = 0;
};
