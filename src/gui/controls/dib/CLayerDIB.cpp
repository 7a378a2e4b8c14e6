#include "gui/controls/dib/CLayerDIB.h"

#include <cstdlib>

#include "gui/dialogs/layers/CJXDCLayer.h"
#include "gui/dialogs/layers/SkinBlits.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/User.h"

IMPLEMENT_DYNCREATE(CLayerDIB, CDIB)

namespace {
int AbsHeight(const BITMAPINFOHEADER* b) { return b->biHeight < 0 ? -b->biHeight : b->biHeight; }
}  // namespace

CLayerDIB::~CLayerDIB() {
  delete m_pLayer;
  m_pLayer = nullptr;
}

int CLayerDIB::CreateForRect(const RECT* rect, int bitCount, int colorCount) {
  if (!CDIB::CreateForRect(rect, bitCount, colorCount)) return 0;
  m_rect = *rect;
  return 1;
}

bool CLayerDIB::UpdateLayer() {
  if (!m_lpbi) return false;
  const int width = m_lpbi->biWidth, height = AbsHeight(m_lpbi);
  if (m_pLayer && m_pLayerSource == m_lpbi) {
    const RECT* r = m_pLayer->GetRect();
    if (r && r->right - r->left == width && r->bottom - r->top == height) return false;
  }
  delete m_pLayer;
  m_pLayer = nullptr;
  m_pLayerSource = nullptr;
  HDC screen = GetDC(nullptr);
  const RECT rect{0, 0, width, height};
  m_pLayer = new CJXDCLayer(screen, rect, 0, true);
  if (m_pLayer->GetDC())
    StretchDIBits(m_pLayer->GetDC(), 0, 0, width, height, 0, 0, width, height, GetBits(),
                  reinterpret_cast<const BITMAPINFO*>(m_lpbi), DIB_RGB_COLORS, SRCCOPY);
  ReleaseDC(nullptr, screen);
  m_pLayerSource = m_lpbi;
  return true;
}

void CLayerDIB::StretchDraw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                            int sourceHeight) {
  UpdateLayer();
  if (m_pLayer && m_pLayer->GetBitmap() && dc) {
    // The bottom-based source row of a DIB draw becomes a top-based row of
    // the layer.
    const int top = std::abs(sourceY + sourceHeight - m_lpbi->biHeight);
    StretchBlt(dc->m_hDC, x, y, width, height, m_pLayer->GetDC(), sourceX, top, sourceWidth, sourceHeight, SRCCOPY);
    return;
  }
  CDIB::StretchDraw(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight);
}

void CLayerDIB::Draw(CDC* dc, int x, int y) {
  if (!m_lpbi) return;
  StretchDraw(dc, x, y, m_lpbi->biWidth, m_lpbi->biHeight, 0, 0, m_lpbi->biWidth, m_lpbi->biHeight);
}

void CLayerDIB::DrawTransparent(CDC* dc, int x, int y, int sourceX, int sourceY, int width, int height, COLORREF key) {
  UpdateLayer();
  if (m_pLayer && m_pLayer->GetBitmap() && dc && m_pLayer->GetRect()) {
    const RECT* layer = m_pLayer->GetRect();
    if (width == -1) width = layer->right - layer->left;
    if (height == -1) height = layer->bottom - layer->top;
    const int top = std::abs(sourceY + height - m_lpbi->biHeight);
    const RECT destination{x, y, x + width, y + height};
    const RECT source{sourceX, top, sourceX + width, top + height};
    if (!TransparentBlit(dc->m_hDC, destination, m_pLayer->GetDC(), source, key))
      SoftwareTransparentBlit(dc->m_hDC, destination, m_pLayer->GetDC(), source, key);
    return;
  }
  CDIB::DrawTransparent(dc, x, y, sourceX, sourceY, width, height, key);
}
