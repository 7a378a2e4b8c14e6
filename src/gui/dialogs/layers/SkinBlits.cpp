/*
 * Draws part of a skin bitmap as nine pieces, either straight onto the destination or through a
 * colour key; BlitDibPart chooses. On the key path DrawSkinBlitPartTransparent first composes the
 * picture in a temporary layer, and TransparentBlit then copies it without the key pixels. In
 * both, DrawSkinBlitPart works out the borders, copies the corners and hands edges and centre to
 * DrawPartAroundInner. That splits them around an inner area kept unscaled and lets
 * TileOrStretchPart put the pieces on the DC.
 */
#include "gui/dialogs/layers/SkinBlits.h"

#include "video/bitmaps/dib/BitmapPaint.h"

#include <algorithm>

#include "gui/dialogs/base/GuiSystem.h"
#include "gui/dialogs/layers/BlendFunctions.h"
#include "gui/dialogs/layers/CJXDCLayer.h"

namespace skinblits_impl {

inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }
inline bool IsZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

}  // namespace skinblits_impl

bool TileOrStretchPart(HDC dest, const RECT& destRect, HDC source, const RECT& sourceRect, DWORD mode, DWORD rop) {
  using skinblits_impl::Height;
  using skinblits_impl::Width;
  int dw = Width(destRect), dh = Height(destRect), sw = Width(sourceRect), sh = Height(sourceRect);
  if (dw < 1 || dh < 1 || sw < 1 || sh < 1 || dest == nullptr || source == nullptr) return false;
  // The work bitmap must hold the whole source as well as the whole target: a source 200 wide
  // shrunk onto 100 needs all 200 columns.
  int W = std::max(dw, sw), H = std::max(dh, sh);
  // The work area starts as what the destination shows at the target, so
  // that the part of it no tile covers is copied back unchanged.
  CJXDCLayer temp(dest, RECT{0, 0, W, H}, 255, false);
  HDC t = temp.GetDC();
  if (t == nullptr) return false;
  BitBlt(t, 0, 0, W, H, dest, destRect.left, destRect.top, SRCCOPY);
  BitBlt(t, 0, 0, sw, sh, source, sourceRect.left, sourceRect.top, rop);
  int filledW = sw, filledH = sh;
  if (mode & JXDIB_IMG_TILEX) {
    // For a source 30 wide and a target of 100 the copies land at 30, 60 and 90, the last cut off
    // by the bitmap's edge. filledW becomes 100, so a stretch that follows no longer changes the
    // width.
    for (int x = sw; x < dw; x += sw) BitBlt(t, x, 0, sw, sh, t, 0, 0, SRCCOPY);
    filledW = std::max(sw, dw);
  }
  if (mode & JXDIB_IMG_TILEY) {
    // Rows are copied over the full filledW, so horizontal tiling has to come first; each copy
    // then repeats the finished first row.
    for (int y = sh; y < dh; y += sh) BitBlt(t, 0, y, filledW, sh, t, 0, 0, SRCCOPY);
    filledH = std::max(sh, dh);
  }
  if (mode & JXDIB_IMG_STRETCH)
    return StretchBlt(dest, destRect.left, destRect.top, dw, dh, t, 0, 0, filledW, filledH, rop) != FALSE;
  return BitBlt(dest, destRect.left, destRect.top, dw, dh, t, 0, 0, rop) != FALSE;
}

void DrawPartAroundInner(HDC dest, const RECT& d, HDC source, const RECT& s, const RECT& inner, DWORD mode,
                         DWORD rop) {
  using skinblits_impl::Height;
  using skinblits_impl::Width;
  int iw = Width(inner), ih = Height(inner);
  if (iw == 0 && ih == 0) {
    TileOrStretchPart(dest, d, source, s, mode, rop);
    return;
  }
  int sw = Width(s), sh = Height(s), dw = Width(d), dh = Height(d);
  // The room left and right of (above and below) the inner part is shared
  // out in the destination in the source's proportion.
  int e = sw == iw ? 0 : (dw - iw) * (inner.left - s.left) / (sw - iw);
  // With a target 200 wide, a source of 100 and an inner part 40 wide starting 20 in, e is 160 *
  // 20 / 60 = 53, which leaves 107 on the right. Where the inner part fills the source's width or
  // height there is no room to share, and the test avoids a division by zero.
  int v = sh == ih ? 0 : (dh - ih) * (inner.top - s.top) / (sh - ih);
  int dx0 = d.left, dx1 = d.left + e, dx2 = d.left + e + iw, dx3 = d.right;
  int dy0 = d.top, dy1 = d.top + v, dy2 = d.top + v + ih, dy3 = d.bottom;
  int sx0 = s.left, sx1 = inner.left, sx2 = inner.right, sx3 = s.right;
  int sy0 = s.top, sy1 = inner.top, sy2 = inner.bottom, sy3 = s.bottom;
  auto part = [&](int sxa, int sya, int sxb, int syb, int dxa, int dya, int dxb, int dyb) {
    TileOrStretchPart(dest, RECT{dxa, dya, dxb, dyb}, source, RECT{sxa, sya, sxb, syb}, mode, rop);
  };
  // Pieces without width or height are turned down by TileOrStretchPart, so an inner part touching
  // the source's border needs no case of its own.
  part(sx2, sy2, sx3, sy3, dx2, dy2, dx3, dy3);  // bottom-right
  part(sx0, sy2, sx1, sy3, dx0, dy2, dx1, dy3);  // bottom-left
  part(sx2, sy0, sx3, sy1, dx2, dy0, dx3, dy1);  // top-right
  part(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1);  // top-left
  if (iw != 0) {
    part(sx1, sy0, sx2, sy1, dx1, dy0, dx2, dy1);  // top-middle
    part(sx1, sy2, sx2, sy3, dx1, dy2, dx2, dy3);  // bottom-middle
  }
  if (ih != 0) {
    part(sx0, sy1, sx1, sy2, dx0, dy1, dx1, dy2);  // middle-left
    part(sx2, sy1, sx3, sy2, dx2, dy1, dx3, dy2);  // middle-right
  }
  if (iw != 0 && ih != 0) BitBlt(dest, dx1, dy1, iw, ih, source, inner.left, inner.top, rop);
}

// Expects rcSource filled in: unlike dwRop, whose 0 is replaced below, an all-zero source is not
// widened to the whole picture here.
bool DrawSkinBlitPart(HDC dest, const RECT& d, HDC source, const JXSkinBlitParams& p) {
  const RECT& s = p.rcSource;
  const RECT& in = p.rcInner;
  bool hasInner = !skinblits_impl::IsZero(in);
  int bl = p.rcBorders.left, bt = p.rcBorders.top, br = p.rcBorders.right, bb = p.rcBorders.bottom;
  if (hasInner) {
    // The borders stay out of the unscaled inner part.
    if (s.left + bl >= in.left) bl = in.left - s.left - 1;
    // An inner part starting 10 below the source's top cuts a top border of 10 or more down to 9.
    if (s.top + bt >= in.top) bt = in.top - s.top - 1;
    if (in.right >= s.right - br) br = s.right - in.right - 1;
    if (in.bottom >= s.bottom - bb) bb = s.bottom - in.bottom - 1;
  }
  DWORD rop = p.dwRop == 0 ? SRCCOPY : p.dwRop;
  DWORD centreMode = p.wCenterMode;
  auto edge = [&](int border, DWORD mode, RECT src, RECT dst, RECT band) {
    if (border == 0 || mode == JXDIB_IMG_SPARE) return;
    if (mode == 0) mode = centreMode;
    // band spans the edge's full thickness, so across the edge there is nothing to share out and
    // only its length is divided around the inner part.
    DrawPartAroundInner(dest, dst, source, src, hasInner ? band : RECT{0, 0, 0, 0}, mode, rop);
  };
  edge(bb, p.dwModeBottom, {s.left + bl, s.bottom - bb, s.right - br, s.bottom},
       {d.left + bl, d.bottom - bb, d.right - br, d.bottom}, {in.left, s.bottom - bb, in.right, s.bottom});
  edge(br, p.dwModeRight, {s.right - br, s.top + bt, s.right, s.bottom - bb},
       {d.right - br, d.top + bt, d.right, d.bottom - bb}, {s.right - br, in.top, s.right, in.bottom});
  edge(bt, p.dwModeTop, {s.left + bl, s.top, s.right - br, s.top + bt},
       {d.left + bl, d.top, d.right - br, d.top + bt}, {in.left, s.top, in.right, s.top + bt});
  edge(bl, p.dwModeLeft, {s.left, s.top + bt, s.left + bl, s.bottom - bb},
       {d.left, d.top + bt, d.left + bl, d.bottom - bb}, {s.left, in.top, s.left + bl, in.bottom});
  if (br && bb) BitBlt(dest, d.right - br, d.bottom - bb, br, bb, source, s.right - br, s.bottom - bb, rop);
  if (bl && bb) BitBlt(dest, d.left, d.bottom - bb, bl, bb, source, s.left, s.bottom - bb, rop);
  if (br && bt) BitBlt(dest, d.right - br, d.top, br, bt, source, s.right - br, s.top, rop);
  if (bl && bt) BitBlt(dest, d.left, d.top, bl, bt, source, s.left, s.top, rop);
  if (centreMode != JXDIB_IMG_SPARE) {
    RECT dc{d.left + bl, d.top + bt, d.right - br, d.bottom - bb};
    if (p.crCenter == JXDIB_NO_COLOR) {
      DrawPartAroundInner(dest, dc, source, RECT{s.left + bl, s.top + bt, s.right - br, s.bottom - bb}, in,
                          centreMode, rop);
    } else if (dc.right > dc.left && dc.bottom > dc.top) {
      // ETO_OPAQUE with a text length of 0 paints just the rectangle, in the background colour, so
      // no brush is needed; the DC's old colour is then put back.
      COLORREF old = SetBkColor(dest, p.crCenter);
      ExtTextOut(dest, 0, 0, ETO_OPAQUE, &dc, "", 0, nullptr);
      SetBkColor(dest, old);
    }
  }
  return true;
}

bool DrawSkinBlitPartTransparent(HDC dest, const RECT& d, HDC source, const JXSkinBlitParams& p) {
  int w = d.right - d.left, h = d.bottom - d.top;
  if (dest == nullptr || w <= 0 || h <= 0) return false;
  RECT area{0, 0, w, h};
  CJXDCLayer temp(dest, area, 255, false);
  if (temp.GetDC() == nullptr) return false;
  // Drawn at the final size, so the keyed copy below maps area onto an equal rectangle. The
  // software method relies on that, as it does not stretch.
  bool drawn = DrawSkinBlitPart(temp.GetDC(), area, source, p);
  return TransparentBlit(dest, d, temp.GetDC(), area, p.crKey) && drawn;
}

bool BlitDibPart(HDC dest, const RECT& destRect, HDC source, const JXSkinBlitParams& params) {
  if (params.dwFlags & JXDIB_IMG_FLAG_TRANSPARENT) return DrawSkinBlitPartTransparent(dest, destRect, source, params);
  return DrawSkinBlitPart(dest, destRect, source, params);
}

bool TransparentBlit(HDC dest, const RECT& d, HDC source, const RECT& s, COLORREF key) {
  if (dest == nullptr || source == nullptr) return false;
  // Old systems' transparent blit was unreliable: they mask and combine.
  if (IsLegacyWindows()) return SoftwareTransparentBlit(dest, d, source, s, key);
  JXTransparentBltProc transparentBlt = JXGetTransparentBlt();
  if (transparentBlt == nullptr) return false;
  // The mask drops the key's top byte, so 0x02FF00FF is passed as 0x00FF00FF.
  return transparentBlt(dest, d.left, d.top, d.right - d.left, d.bottom - d.top, source, s.left, s.top,
                        s.right - s.left, s.bottom - s.top, key & 0xFFFFFF) != FALSE;
}

bool SoftwareTransparentBlit(HDC dest, const RECT& d, HDC source, const RECT& s, COLORREF key) {
  return MaskTransparentBlit(dest, d, source, s, key);
}
