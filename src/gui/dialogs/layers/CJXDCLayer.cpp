#include "gui/dialogs/layers/CJXDCLayer.h"

#include <algorithm>
#include <new>
#include <vector>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/layers/BlendFunctions.h"
#include "gui/dialogs/layers/SkinBlits.h"

namespace cjxdclayer_impl {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The picture drawn unscaled at (0, 0) of a layer's DC.
void DrawPicture(HDC dc, const CJX_DIB& picture) {
  CDC cdc;
  cdc.Attach(dc);
  picture.Draw(&cdc, 0, 0);
  cdc.Detach();
}

}  // namespace cjxdclayer_impl

CJXDCLayer::CJXDCLayer() {
  m_pState = new (std::nothrow) State;
  m_bOwnsState = m_pState != nullptr;
}

CJXDCLayer::CJXDCLayer(const CJXDCLayer& other) : CJXDCLayer() {
  if (m_pState == nullptr || !other.IsValid()) return;
  const State& o = *other.m_pState;
  if (o.hDC != nullptr && o.rect.right > 0 && o.rect.bottom > 0) {
    Make(o.hDC, o.rect, o.bOpacity, true);
  } else {
    m_pState->bOpacity = o.bOpacity;
    m_pState->rect = o.rect;
    m_pState->bValid = 1;
  }
}

CJXDCLayer::CJXDCLayer(HDC source, const RECT& rect, bool copy) : CJXDCLayer() { Make(source, rect, 255, copy); }

CJXDCLayer::CJXDCLayer(HDC source, const RECT& rect, BYTE opacity, bool copy) : CJXDCLayer() {
  Make(source, rect, opacity, copy);
}

CJXDCLayer::CJXDCLayer(HDC source, const CJX_DIB& picture, BYTE opacity) : CJXDCLayer() {
  RECT rect{0, 0, picture.GetWidth(), picture.GetHeight()};
  Make(source, rect, opacity, false);
  if (m_pState == nullptr || m_pState->hDC == nullptr) return;
  cjxdclayer_impl::DrawPicture(m_pState->hDC, picture);
}

CJXDCLayer::CJXDCLayer(HDC source, const CJX_DIB& picture) : CJXDCLayer() {
  RECT rect{0, 0, picture.GetWidth(), picture.GetHeight()};
  Make(source, rect, 255, false);
  if (m_pState == nullptr || m_pState->hDC == nullptr) return;
  JXTransparentBltProc transparentBlt = JXGetTransparentBlt();
  if (transparentBlt == nullptr) {
    cjxdclayer_impl::DrawPicture(m_pState->hDC, picture);
    return;
  }
  CJXDCLayer plain(source, picture, 255);
  if (plain.GetDC() != nullptr)
    transparentBlt(m_pState->hDC, 0, 0, rect.right, rect.bottom, plain.GetDC(), 0, 0, rect.right, rect.bottom,
                   JXDIB_KEY_MAGENTA);
}

CJXDCLayer::~CJXDCLayer() {
  Release();
  if (m_bOwnsState) delete m_pState;
  m_pState = nullptr;
}

void CJXDCLayer::Make(HDC source, const RECT& rect, BYTE opacity, bool copy) {
  if (m_pState == nullptr) return;
  State& s = *m_pState;
  if (source != nullptr && rect.right > 0 && rect.bottom > 0) {
    s.hDC = CreateCompatibleDC(source);
    s.hBitmap = s.hDC ? CreateCompatibleBitmap(source, rect.right, rect.bottom) : nullptr;
    if (s.hBitmap != nullptr) {
      s.hOldBitmap = SelectObject(s.hDC, s.hBitmap);
      SetStretchBltMode(s.hDC, HALFTONE);
      SetBrushOrgEx(s.hDC, 0, 0, nullptr);
      if (copy) BitBlt(s.hDC, 0, 0, rect.right, rect.bottom, source, 0, 0, SRCCOPY);
    } else if (s.hDC != nullptr) {
      DeleteDC(s.hDC);
      s.hDC = nullptr;
    }
  }
  s.bOpacity = opacity;
  s.rect = rect;
  s.bValid = 1;
  s.nOffsetX = 0;
  s.nOffsetY = 0;
}

void CJXDCLayer::Release() {
  if (m_pState == nullptr) return;
  State& s = *m_pState;
  if (s.hDC != nullptr) {
    if (s.hOldBitmap != nullptr) SelectObject(s.hDC, s.hOldBitmap);
    DeleteDC(s.hDC);
  }
  if (s.hBitmap != nullptr) DeleteObject(s.hBitmap);
  s.hDC = nullptr;
  s.hBitmap = nullptr;
  s.hOldBitmap = nullptr;
  s.bValid = 0;
}

void CJXDCLayer::Recreate(HDC source, const RECT& rect, BYTE opacity, bool copy) {
  if (IsValid()) Release();
  Make(source, rect, opacity, copy);
}

void CJXDCLayer::Recreate(HDC source, const RECT& rect) { Recreate(source, rect, 255, true); }

HDC CJXDCLayer::GetDC() const { return m_pState ? m_pState->hDC : nullptr; }

const RECT* CJXDCLayer::GetRect() const { return IsValid() ? &m_pState->rect : nullptr; }

HBITMAP CJXDCLayer::GetBitmap() const { return m_pState ? m_pState->hBitmap : nullptr; }

bool CJXDCLayer::IsValid() const { return m_pState != nullptr && m_pState->bValid != 0; }

BYTE CJXDCLayer::GetOpacity() const { return m_pState ? m_pState->bOpacity : 0; }

void CJXDCLayer::SetOpacity(BYTE opacity) {
  if (m_pState) m_pState->bOpacity = opacity;
}

void CJXDCLayer::SetOffset(int x, int y) {
  if (m_pState == nullptr) return;
  m_pState->nOffsetX = x;
  m_pState->nOffsetY = y;
}

POINT CJXDCLayer::GetOffset() const {
  return m_pState ? POINT{m_pState->nOffsetX, m_pState->nOffsetY} : POINT{0, 0};
}

BOOL CJXDCLayer::BlitTo(const HDC* target, const RECT& rect) const {
  if (!IsValid() || target == nullptr || *target == nullptr || m_pState->hDC == nullptr) return FALSE;
  return BitBlt(*target, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_pState->hDC,
                rect.left, rect.top, SRCCOPY);
}

void CJXDCLayer::BlendFrom(const CJXDCLayer& other) {
  if (m_pState == nullptr || other.m_pState == nullptr) return;
  State& t = *m_pState;
  const State& o = *other.m_pState;
  if (cjxdclayer_impl::SameRect(t.rect, o.rect)) {
    if (!t.bValid || !o.bValid || t.nOffsetX || t.nOffsetY || o.nOffsetX || o.nOffsetY) return;
    if (t.hDC == nullptr || o.hDC == nullptr) return;
    if (o.bOpacity == 255) {
      BitBlt(t.hDC, 0, 0, o.rect.right, o.rect.bottom, o.hDC, 0, 0, SRCCOPY);
      return;
    }
    if (t.bOpacity == 0) return;
    if (JXAlphaBlendProc alphaBlend = JXGetAlphaBlend()) {
      BLENDFUNCTION blend{AC_SRC_OVER, 0, o.bOpacity, 0};
      alphaBlend(t.hDC, 0, 0, t.rect.right, t.rect.bottom, o.hDC, 0, 0, o.rect.right, o.rect.bottom, blend);
      return;
    }
    // Byte by byte over the whole bitmaps (both have the same size), which is
    // exact for 32-bit pixels of any channel order.
    LONG n = 4 * std::max<LONG>(o.rect.right, 0) * std::max<LONG>(o.rect.bottom, 0);
    std::vector<BYTE> mine(static_cast<size_t>(n)), theirs(static_cast<size_t>(n));
    if (n <= 0 || GetBitmapBits(t.hBitmap, n, mine.data()) < n || GetBitmapBits(o.hBitmap, n, theirs.data()) < n)
      return;
    const float x = static_cast<float>(o.bOpacity) / 255.0f;
    for (size_t i = 0; i < mine.size(); ++i)
      mine[i] = static_cast<BYTE>(static_cast<int>(x * theirs[i] + (1.0f - x) * mine[i]));
    SetBitmapBits(t.hBitmap, static_cast<DWORD>(n), mine.data());
    return;
  }
  if (!t.bValid || !o.bValid || t.hDC == nullptr || o.hDC == nullptr) return;
  int x = o.nOffsetX, y = o.nOffsetY;
  if (x >= t.rect.right || y >= t.rect.bottom) return;
  int ow = o.rect.right - o.rect.left, oh = o.rect.bottom - o.rect.top;
  if (o.bOpacity == 255) {
    BitBlt(t.hDC, x, y, ow, oh, o.hDC, 0, 0, SRCCOPY);
    return;
  }
  JXAlphaBlendProc alphaBlend = JXGetAlphaBlend();
  JXTransparentBltProc transparentBlt = JXGetTransparentBlt();
  if (alphaBlend == nullptr || transparentBlt == nullptr) return;
  int w = o.rect.right, h = o.rect.bottom;
  if (w <= 0 || h <= 0) return;
  RECT temp{0, 0, w, h};
  CJXDCLayer background(t.hDC, temp, 255, false);
  CJXDCLayer work(t.hDC, temp, 255, false);
  HDC bg = background.GetDC(), wk = work.GetDC();
  if (bg == nullptr || wk == nullptr) return;
  BitBlt(bg, 0, 0, w, h, t.hDC, x, y, SRCCOPY);
  BitBlt(wk, 0, 0, w, h, bg, 0, 0, SRCCOPY);
  transparentBlt(wk, 0, 0, w, h, o.hDC, 0, 0, w, h, JXDIB_KEY_MAGENTA);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, o.bOpacity, 0};
  alphaBlend(bg, 0, 0, w, h, wk, 0, 0, w, h, blend);
  BitBlt(t.hDC, x, y, w, h, bg, 0, 0, SRCCOPY);
}

void CJXDCLayer::DrawTransparentFrom(const CJXDCLayer& other) {
  if (!IsValid() || !other.IsValid() || GetDC() == nullptr || other.GetDC() == nullptr) return;
  RECT area{0, 0, other.m_pState->rect.right, other.m_pState->rect.bottom};
  TransparentBlit(GetDC(), area, other.GetDC(), area, JXDIB_KEY_MAGENTA);
}
