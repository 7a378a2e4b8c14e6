// The rectangle tracker of the preview monitors: the platform's tracker that
// can keep an aspect ratio and draw itself into the video picture the monitor
// shows (a frame dashed black and white, handles in the tracker's colour),
// scaled from the window area it lives in to the picture's size.
#pragma once

#include "platform/mfc/RectTracker.h"
#include "platform/gdi/Gdi.h"

class CColoredTracker : public CRectTracker {
 public:
  CColoredTracker() = default;
  CColoredTracker(LPCRECT rect, UINT style) : CRectTracker(rect, style) {}

  // Draws the tracker into a 24-bit packed picture; other depths are left alone.
  virtual void DrawIntoPicture(BITMAPINFOHEADER* picture);
  // The rectangle scaled from the reference area to the picture's size; copied
  // unchanged without a reference area.
  virtual void MapToPicture(RECT* destination, const RECT& source, const BITMAPINFOHEADER* picture) const;

  void AdjustRect(int nHandle, LPRECT lpRect) override;

  void SetColor(COLORREF color) { m_crColor = color; }
  COLORREF GetColor() const { return m_crColor; }
  // Width / height; outside 0.1 to 10 (-1 by default) nothing is kept.
  void SetAspectRatio(double ratio) { m_dAspectRatio = ratio; }
  double GetAspectRatio() const { return m_dAspectRatio; }
  void SetReferenceRect(const RECT& rect) { m_rectReference = rect; }
  const CRect& GetReferenceRect() const { return m_rectReference; }

 private:
  COLORREF m_crColor = 0;
  double m_dAspectRatio = -1.0;
  CRect m_rectReference;
};
