// CLayerDIB: a CDIB that keeps a device-dependent copy of its picture in a
// memory DC (a CJXDCLayer made from the screen DC) and draws from that copy
// with StretchBlt and transparent blits. The copy is made on the first draw
// and made again when the picture is replaced.
#pragma once

#include "platform/win/WinTypes.h"
#include "video/bitmaps/dib/CDIB.h"

class CJXDCLayer;

class CLayerDIB : public CDIB {
  DECLARE_DYNCREATE(CLayerDIB)

 public:
  CLayerDIB() = default;
  ~CLayerDIB() override;

  // As CDIB's, keeping the rectangle for the caller.
  int CreateForRect(const RECT* rect, int bitCount, int colorCount) override;
  void StretchDraw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                   int sourceHeight) override;
  void Draw(CDC* dc, int x, int y) override;
  void DrawTransparent(CDC* dc, int x, int y, int sourceX, int sourceY, int width, int height, COLORREF key) override;

  // Makes the layer when there is none, or when the picture was replaced;
  // true when it made one.
  bool UpdateLayer();
  const CJXDCLayer* GetLayer() const { return m_pLayer; }
  const RECT& GetRect() const { return m_rect; }

 private:
  CJXDCLayer* m_pLayer = nullptr;
  RECT m_rect{0, 0, 0, 0};
  // The block the layer was made from: a picture replaced by another of the
  // same size must not draw the old one.
  const BITMAPINFOHEADER* m_pLayerSource = nullptr;
};
