/*
 * Cuts a background bitmap along its border widths into at most nine memory layers, and later
 * composes a background of a given size from them. CreateDialogDCLayers makes the cut and keeps
 * its own copy of the blit parameters next to the layers; DrawDialogDCLayers reads both on a
 * paint, taking the border thickness from the layers themselves. A part without a layer is left
 * out when drawing. The caller owns the record and ends it with DeleteDialogDCLayers, which
 * deletes the layers too.
 */
#include "gui/dialogs/layers/FramePartLayers.h"

#include <new>

#include "gui/controls/dib/CJX_DIB.h"

tagJXFramePartLayers* CreateDialogDCLayers(const JXSkinBlitParams* params, const CJX_DIB* bitmap, HDC dc) {
  auto* set = new (std::nothrow) tagJXFramePartLayers;
  if (set == nullptr) return nullptr;
  // new leaves the pointers of this plain struct unset, so they are nulled before an early return
  // or a skipped part can leave one for drawing or deletion to follow.
  for (CJXDCLayer*& layer : set->pLayers) layer = nullptr;
  InitSkinBlitParams(&set->params);
  if (bitmap == nullptr || dc == nullptr || bitmap->IsEmpty()) return set;
  if (params != nullptr) set->params = *params;
  RECT& src = set->params.rcSource;
  // An all-zero source means the whole picture. src refers to the record's own copy, so the
  // caller's parameters stay unchanged.
  if (src.left == 0 && src.top == 0 && src.right == 0 && src.bottom == 0)
    src = RECT{0, 0, bitmap->GetWidth(), bitmap->GetHeight()};
  const int sl = src.left, st = src.top, sr = src.right, sb = src.bottom;
  const int L = set->params.rcBorders.left, T = set->params.rcBorders.top;
  const int R = set->params.rcBorders.right, B = set->params.rcBorders.bottom;
  // What remains between the borders: a source of 100 × 60 with borders of 10 gives W = 80 and H =
  // 40, so the right edge is cut from (90, 10) to (100, 50).
  const int W = sr - sl - L - R, H = sb - st - T - B;
  struct PartDef {
    JXFramePart part;
    RECT source;
  };
  const PartDef parts[] = {
      {JXFP_TOPLEFT, {sl, st, sl + L, st + T}},
      {JXFP_TOPRIGHT, {sr - R, st, sr, st + T}},
      {JXFP_BOTTOMLEFT, {sl, sb - B, sl + L, sb}},
      {JXFP_BOTTOMRIGHT, {sr - R, sb - B, sr, sb}},
      {JXFP_LEFT, {sl, st + T, sl + L, st + T + H}},
      {JXFP_RIGHT, {sr - R, st + T, sr, st + T + H}},
      {JXFP_TOP, {sl + L, st, sl + L + W, st + T}},
      {JXFP_BOTTOM, {sl + L, sb - B, sl + L + W, sb}},
      {JXFP_CENTER, {sl + L, st + T, sl + L + W, st + T + H}},
  };
  for (const PartDef& def : parts) {
    int w = def.source.right - def.source.left, h = def.source.bottom - def.source.top;
    // A border of width 0, or borders that use up the source, leave parts without area; their
    // pointers stay null.
    if (w <= 0 || h <= 0) continue;
    // With a centre colour set, drawing fills the middle itself and needs no layer.
    if (def.part == JXFP_CENTER && set->params.crCenter != JXDIB_NO_COLOR) continue;
    CJX_DIB piece;
    if (!piece.CreateFromRect(bitmap, &def.source)) continue;
    // A w × h layer with the piece drawn into it.
    auto* layer = new (std::nothrow) CJXDCLayer(dc, piece, 0);
    if (layer == nullptr) continue;
    set->pLayers[def.part] = layer;
  }
  return set;
}

namespace framepartlayers_impl {

int LayerWidth(const CJXDCLayer* layer) { return layer && layer->GetRect() ? layer->GetRect()->right : 0; }
int LayerHeight(const CJXDCLayer* layer) { return layer && layer->GetRect() ? layer->GetRect()->bottom : 0; }

void Copy(HDC dc, const CJXDCLayer* layer, int x, int y) {
  if (layer == nullptr || layer->GetDC() == nullptr) return;
  BitBlt(dc, x, y, LayerWidth(layer), LayerHeight(layer), layer->GetDC(), 0, 0, SRCCOPY);
}

void Stretch(HDC dc, const CJXDCLayer* layer, int x, int y, int w, int h) {
  if (layer == nullptr || layer->GetDC() == nullptr || w <= 0 || h <= 0) return;
  StretchBlt(dc, x, y, w, h, layer->GetDC(), 0, 0, LayerWidth(layer), LayerHeight(layer), SRCCOPY);
}

}  // namespace framepartlayers_impl

BOOL DrawDialogDCLayers(const tagJXFramePartLayers* set, const RECT& target, HDC dc) {
  if (set == nullptr || dc == nullptr) return TRUE;
  using framepartlayers_impl::LayerHeight;
  using framepartlayers_impl::LayerWidth;
  CJXDCLayer* const* L = set->pLayers;
  const int X = target.right - target.left, Y = target.bottom - target.top;
  const CJXDCLayer *tl = L[JXFP_TOPLEFT], *tr = L[JXFP_TOPRIGHT], *bl = L[JXFP_BOTTOMLEFT],
                   *br = L[JXFP_BOTTOMRIGHT];
  framepartlayers_impl::Copy(dc, tl, 0, 0);
  framepartlayers_impl::Copy(dc, tr, X - LayerWidth(tr), 0);
  framepartlayers_impl::Copy(dc, bl, 0, Y - LayerHeight(bl));
  framepartlayers_impl::Copy(dc, br, X - LayerWidth(br), Y - LayerHeight(br));
  const int wTL = LayerWidth(tl), hTL = LayerHeight(tl), wTR = LayerWidth(tr), hTR = LayerHeight(tr);
  const int wBL = LayerWidth(bl), hBL = LayerHeight(bl), wBR = LayerWidth(br), hBR = LayerHeight(br);
  if (tl && br) {
    if (set->params.crCenter == JXDIB_NO_COLOR) {
      // On a 300 × 200 target with corners of 10 × 10, the centre starts at (10, 10) and is
      // stretched to 280 × 180.
      framepartlayers_impl::Stretch(dc, L[JXFP_CENTER], wTL, hTL, X - wTL - wTR, Y - hTR - hBR);
    } else {
      RECT fill{wTL, hTL, X - wTR, Y - hBR};
      if (fill.right > fill.left && fill.bottom > fill.top) {
        HBRUSH brush = CreateSolidBrush(set->params.crCenter);
        FillRect(dc, &fill, brush);
        DeleteObject(brush);
      }
    }
  }
  // An edge needs the corners at both of its ends, because their sizes give its start and its
  // length.
  if (L[JXFP_LEFT] && tl && bl)
    framepartlayers_impl::Stretch(dc, L[JXFP_LEFT], 0, hTL, LayerWidth(L[JXFP_LEFT]), Y - hTL - hBL);
  if (L[JXFP_RIGHT] && tr && br)
    framepartlayers_impl::Stretch(dc, L[JXFP_RIGHT], X - wTR, hTR, LayerWidth(L[JXFP_RIGHT]), Y - hTR - hBR);
  if (L[JXFP_TOP] && tl && tr)
    framepartlayers_impl::Stretch(dc, L[JXFP_TOP], wTL, 0, X - wTL - wTR, LayerHeight(L[JXFP_TOP]));
  if (L[JXFP_BOTTOM] && bl && br)
    framepartlayers_impl::Stretch(dc, L[JXFP_BOTTOM], wBL, Y - hBL, X - wBL - wBR, LayerHeight(L[JXFP_BOTTOM]));
  return TRUE;
}

void DeleteDialogDCLayers(tagJXFramePartLayers*& set) {
  if (set == nullptr) return;
  for (CJXDCLayer*& layer : set->pLayers) {
    delete layer;
    layer = nullptr;
  }
  delete set;
  set = nullptr;
}
