// Regions (rectangles, round rectangles, ellipses, polygons and their
// combinations), region painting and the DC's clip region.
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include <vector>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/GdiSurface.h"

namespace jxgdi {

// Builds regions as QRegion shapes behind HRGN handles, combines and queries them, paints them,
// and keeps each DC's clip. Region calls look the handle up, work on the shared object in place or
// register a new one, and most report the resulting complexity: empty, one rectangle or several.
// Painting converts the shape to device rectangles and fills them one by one. The clip is stored
// in device units relative to the DC's origin, and each change to it goes through ClipResult so
// that the effective clip is worked out anew.
int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

namespace rgndetail {

RegionPtr Get(HRGN h) { return LookupAs<RegionObject>(h, ObjKind::Region); }

// Stores a copy of the shape under a new handle, which the caller owns and releases with
// DeleteObject.
HRGN Make(const QRegion& r) {
  auto o = std::make_shared<RegionObject>();
  o->rgn = r;
  return static_cast<HRGN>(RegisterObject(o));
}

// Puts swapped corners in order and treats right and bottom as exclusive, as GDI does. Corners
// (10, 5) and (2, 9) give left 2, top 5, width 8, height 4; equal edges give an empty rectangle.
QRect RectOf(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return QRect(l, t, r - l, b - t);
}

// A rectangle with elliptic corners of w × h, built row by row; w and h as
// large as the rectangle give an ellipse.
QRegion RoundRegion(QRect box, int w, int h) {
  if (box.isEmpty()) return QRegion();
  // Corner sizes may be negative, and are capped at the box so that opposite corners meet but
  // never overlap.
  double rx = std::min(std::abs(w), box.width()) / 2.0, ry = std::min(std::abs(h), box.height()) / 2.0;
  if (rx < 0.5 || ry < 0.5) return QRegion(box);
  std::vector<QRect> rows;
  double top = box.top(), bottom = box.top() + box.height();
  for (int y = box.top(); y < box.top() + box.height(); ++y) {
    // Each row is measured at its pixel centre. dy is the distance into the curved part at the top
    // or bottom and stays 0 on the straight middle rows, which keep the full width.
    double cy = y + 0.5, dy = 0;
    if (cy < top + ry)
      dy = top + ry - cy;
    else if (cy > bottom - ry)
      dy = cy - (bottom - ry);
    int inset = 0;
    if (dy > 0) {
      double f = 1.0 - (dy / ry) * (dy / ry);
      double dx = rx * std::sqrt(std::max(0.0, f));
      // For a 10 × 10 circle, row 0 has dy 4.5 and dx about 2.18, so the inset is 3 and pixels 3
      // to 6 remain. Rows 1 and 2 both come out with inset 1.
      inset = static_cast<int>(std::lround(rx - dx));
    }
    int l = box.left() + inset, r = box.left() + box.width() - inset;
    if (r <= l) continue;
    // Joins a row to the one above when their ends match, as rows 1 and 2 of that circle do, which
    // keeps the rectangle count low. QRect::right() is the last pixel inside, hence r - 1.
    if (!rows.empty() && rows.back().left() == l && rows.back().right() == r - 1 && rows.back().bottom() == y - 1)
      rows.back().setBottom(y);
    else
      rows.push_back(QRect(l, y, r - l, 1));
  }
  QRegion out;
  // setRects takes the list as it is and needs it sorted from top to bottom without overlaps; the
  // loop produces it in that order.
  out.setRects(rows.data(), static_cast<int>(rows.size()));
  return out;
}

// The area a DC without a clip starts from, in the same units as st.clip. For a surface, the
// rectangle is shifted back by the DC's origin: origin 30, 20 makes it begin at -30, -20. A DC
// with neither surface nor bitmap gives an empty region.
QRegion WholeDc(DcObject& dc) {
  if (dc.type == DcObject::Type::Surface && dc.surface)
    return QRegion(dc.surface->rect().translated(-dc.origin.x, -dc.origin.y));
  if (dc.type == DcObject::Type::Memory && dc.st.bitmap)
    return QRegion(0, 0, dc.st.bitmap->width, dc.st.bitmap->height);
  return QRegion();
}

// What must be added to go from the DC's own device units to those of EffectiveClip. Only surface
// DCs have such an offset.
QPoint ViewOffset(DcObject& dc) {
  return dc.type == DcObject::Type::Surface ? QPoint(dc.origin.x, dc.origin.y) : QPoint();
}

// Every function here that edits st.clip ends with this call. The dirty flag must be set before
// EffectiveClip is asked for, so that the result reflects the edit.
int ClipResult(DcObject& dc) {
  dc.clipDirty = true;
  return RegionKind(dc.EffectiveClip());
}

}  // namespace rgndetail

}  // namespace jxgdi

// ---------------------------------------------------------------- contract

bool GdiGetRegionData(HRGN rgn, QRegion& out) {
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  // On failure out keeps its former content.
  if (!r) return false;
  out = r->rgn;
  return true;
}

HRGN GdiCreateRegionFrom(const QRegion& shape) { return jxgdi::rgndetail::Make(shape); }

bool GdiSetRegionData(HRGN rgn, const QRegion& shape) {
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  if (!r) return false;
  r->rgn = shape;
  return true;
}

// ---------------------------------------------------------------- regions

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return jxgdi::rgndetail::Make(QRegion(jxgdi::rgndetail::RectOf(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

HRGN CreateRectsRgn(const RECT* rects, int count) {
  // A null pointer is accepted when there is nothing to read; the result is then a valid empty
  // region.
  if (!rects && count > 0) return nullptr;
  std::vector<QRect> boxes;
  boxes.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const QRect r = jxgdi::rgndetail::RectOf(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
    if (!r.isEmpty()) boxes.push_back(r);
  }
  // Rectangles of one row (the same top and height), sorted and merged where
  // they meet, make the region's own bands as they are.
  std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) {
    return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
  });
  std::vector<QRect> row;
  bool oneRow = true;
  for (const QRect& r : boxes) {
    // The boxes are sorted by top, so the first one that differs in top or height from the current
    // row ends the quick path, and the general union below starts over from boxes.
    if (!row.empty() && (r.top() != row.back().top() || r.height() != row.back().height())) {
      oneRow = false;
      break;
    }
    // right() is inclusive, so + 1 also joins rectangles that merely touch: 0 to 10 and 10 to 20
    // have right 9 and left 10 and become one. setRects does not allow neighbours that touch
    // within a band.
    if (!row.empty() && r.left() <= row.back().right() + 1)
      row.back().setRight(std::max(row.back().right(), r.right()));
    else
      row.push_back(r);
  }
  if (oneRow) {
    QRegion region;
    if (!row.empty()) region.setRects(row.data(), static_cast<int>(row.size()));
    return jxgdi::rgndetail::Make(region);
  }
  std::vector<QRegion> parts(boxes.begin(), boxes.end());
  // United in pairs, level by level: each rectangle takes part in a few
  // small unions instead of one growing region taking them one by one.
  while (parts.size() > 1) {
    std::vector<QRegion> next;
    next.reserve((parts.size() + 1) / 2);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) next.push_back(parts[i].united(parts[i + 1]));
    // With an odd count the last part moves up a level unpaired: 5 parts become 3, then 2, then 1.
    if (parts.size() % 2) next.push_back(parts.back());
    parts.swap(next);
  }
  return jxgdi::rgndetail::Make(parts.empty() ? QRegion() : parts.front());
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h) {
  return jxgdi::rgndetail::Make(
      jxgdi::rgndetail::RoundRegion(jxgdi::rgndetail::RectOf(left, top, right, bottom), w, h));
}

// An ellipse is a round rectangle whose corners are as large as the box itself.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  QRect box = jxgdi::rgndetail::RectOf(left, top, right, bottom);
  return jxgdi::rgndetail::Make(jxgdi::rgndetail::RoundRegion(box, box.width(), box.height()));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 0) return nullptr;
  // Fewer than three points enclose no area; that yields an empty region, while a null pointer or
  // negative count fails.
  if (count < 3) return jxgdi::rgndetail::Make(QRegion());
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
  return jxgdi::rgndetail::Make(QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  if (!r) return FALSE;
  r->rgn = QRegion(jxgdi::rgndetail::RectOf(left, top, right, bottom));
  return TRUE;
}

// dest must already exist and may be the same region as a source, since each result is computed in
// full before it is assigned. On ERROR dest is unchanged.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  jxgdi::RegionPtr d = jxgdi::rgndetail::Get(dest), a = jxgdi::rgndetail::Get(src1);
  if (!d || !a) return ERROR;
  // Handled before src2 is looked up, because a copy does not use it and callers may pass null
  // there.
  if (mode == RGN_COPY) {
    d->rgn = a->rgn;
    return jxgdi::RegionKind(d->rgn);
  }
  jxgdi::RegionPtr b = jxgdi::rgndetail::Get(src2);
  if (!b) return ERROR;
  switch (mode) {
    case RGN_AND:
      d->rgn = a->rgn.intersected(b->rgn);
      break;
    case RGN_OR:
      d->rgn = a->rgn.united(b->rgn);
      break;
    case RGN_XOR:
      d->rgn = a->rgn.xored(b->rgn);
      break;
    case RGN_DIFF:
      d->rgn = a->rgn.subtracted(b->rgn);
      break;
    default:
      return ERROR;
  }
  return jxgdi::RegionKind(d->rgn);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  if (!r) return ERROR;
  r->rgn.translate(dx, dy);
  return jxgdi::RegionKind(r->rgn);
}

int GetRgnBox(HRGN rgn, LPRECT rect) {
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  if (!r || !rect) return ERROR;
  QRect b = r->rgn.boundingRect();
  if (r->rgn.isEmpty())
    *rect = RECT{0, 0, 0, 0};
  else
    *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return jxgdi::RegionKind(r->rgn);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  return r && r->rgn.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  if (!r || !rect) return FALSE;
  return r->rgn.intersects(jxgdi::rgndetail::RectOf(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  jxgdi::RegionPtr ra = jxgdi::rgndetail::Get(a), rb = jxgdi::rgndetail::Get(b);
  // An unresolved handle equals nothing, not even itself.
  if (!ra || !rb) return FALSE;
  return ra->rgn == rb->rgn ? TRUE : FALSE;
}

namespace rgnfill {
// Common end of the region fills. shape is in logical units, and a null brush means the one
// selected in the DC.
BOOL FillWith(HDC hdc, const QRegion& shape, const jxgdi::BrushObject* brushOrNull, int rop2) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return FALSE;
  const jxgdi::BrushObject* brush = brushOrNull ? brushOrNull : dc->st.brush.get();
  if (!brush) return FALSE;
  jxgdi::Target t(*dc);
  // An information DC has no pixels to draw on, so the call counts as done; for other types a
  // missing target is a failure.
  if (!t.Ok()) return dc->type == jxgdi::DcObject::Type::Info;
  for (const QRect& r : dc->ToDevice(shape)) jxgdi::FillDeviceRect(*dc, t, r, *brush, rop2);
  return TRUE;
}
}  // namespace rgnfill

// Always copies the brush over the destination, whatever raster operation the DC has. PaintRgn
// below uses the DC's brush and its operation instead.
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  jxgdi::BrushPtr b = jxgdi::ResolveBrush(brush);
  if (!r || !b) return FALSE;
  return rgnfill::FillWith(dc, r->rgn, b.get(), R2_COPYPEN);
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!r || !dc) return FALSE;
  return rgnfill::FillWith(hdc, r->rgn, nullptr, dc->st.rop2);
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height) {
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  jxgdi::BrushPtr b = jxgdi::ResolveBrush(brush);
  if (!r || !b || width <= 0 || height <= 0) return FALSE;
  // The frame is what the region loses when eroded by width × height.
  QRegion inner = r->rgn;
  // A pixel stays inside only if its neighbours at every distance up to width, on both sides,
  // belong to the region. Testing only the largest distance would miss narrow gaps. A 10 pixel
  // wide rectangle framed with width 1 keeps columns 1 to 8 as inner.
  for (int k = 1; k <= width; ++k) inner &= r->rgn.translated(k, 0) & r->rgn.translated(-k, 0);
  for (int k = 1; k <= height; ++k) inner &= r->rgn.translated(0, k) & r->rgn.translated(0, -k);
  return rgnfill::FillWith(dc, r->rgn.subtracted(inner), b.get(), R2_COPYPEN);
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!r || !dc) return FALSE;
  // DSTINVERT works on the destination alone, so no source DC or source rectangle is passed.
  for (const QRect& rc : dc->ToDevice(r->rgn))
    jxgdi::BlitCore(*dc, rc, false, false, nullptr, QRect(), DSTINVERT, COLORONCOLOR);
  return TRUE;
}

// ---------------------------------------------------------------- clipping

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return ERROR;
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  // A null handle with RGN_COPY removes the clip, whereas a handle that does not resolve is an
  // error further down. The two must stay apart, or a stale handle would silently unclip the DC.
  if (!rgn) {
    if (mode != RGN_COPY) return ERROR;
    dc->st.clip.reset();
    return jxgdi::rgndetail::ClipResult(*dc);
  }
  if (!r) return ERROR;
  // With no clip set, combining starts from the whole DC, so RGN_DIFF cuts a hole in the full area
  // rather than in nothing.
  QRegion current = dc->st.clip ? *dc->st.clip : jxgdi::rgndetail::WholeDc(*dc);
  switch (mode) {
    case RGN_COPY:
      dc->st.clip = r->rgn;
      break;
    case RGN_AND:
      dc->st.clip = current.intersected(r->rgn);
      break;
    case RGN_OR:
      dc->st.clip = current.united(r->rgn);
      break;
    case RGN_XOR:
      dc->st.clip = current.xored(r->rgn);
      break;
    case RGN_DIFF:
      dc->st.clip = current.subtracted(r->rgn);
      break;
    default:
      return ERROR;
  }
  return jxgdi::rgndetail::ClipResult(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return ERROR;
  QRegion current = dc->st.clip ? *dc->st.clip : jxgdi::rgndetail::WholeDc(*dc);
  // The rectangle arrives in logical units and is converted before it meets the clip; the region
  // given to ExtSelectClipRgn is used without conversion.
  dc->st.clip = current.subtracted(QRegion(dc->ToDevice(jxgdi::rgndetail::RectOf(left, top, right, bottom))));
  return jxgdi::rgndetail::ClipResult(*dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return ERROR;
  QRegion current = dc->st.clip ? *dc->st.clip : jxgdi::rgndetail::WholeDc(*dc);
  dc->st.clip = current.intersected(QRegion(dc->ToDevice(jxgdi::rgndetail::RectOf(left, top, right, bottom))));
  return jxgdi::rgndetail::ClipResult(*dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return ERROR;
  // Without a clip there is nothing to move, and the call only reports the complexity of the
  // effective clip.
  if (dc->st.clip) dc->st.clip->translate(dx, dy);
  return jxgdi::rgndetail::ClipResult(*dc);
}

int GetClipBox(HDC hdc, LPRECT rect) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || !rect) return ERROR;
  const QRegion& clip = dc->EffectiveClip();
  if (clip.isEmpty()) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // The effective clip includes the surface origin, so that is taken off first and the rest is
  // then mapped to logical units.
  QRect b = dc->ToLogical(clip.boundingRect().translated(-jxgdi::rgndetail::ViewOffset(*dc)));
  *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return jxgdi::RegionKind(clip);
}

// Returns 1 and copies the clip, 0 if the DC has none, leaving rgn as it was, or -1 if either
// handle does not resolve. It reports the clip set on the DC, not the effective one.
int GetClipRgn(HDC hdc, HRGN rgn) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  jxgdi::RegionPtr r = jxgdi::rgndetail::Get(rgn);
  if (!dc || !r) return -1;
  if (!dc->st.clip) return 0;
  r->rgn = *dc->st.clip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return FALSE;
  // The point goes from logical to device units and then gets the surface origin added, the
  // opposite order to GetClipBox.
  return dc->EffectiveClip().contains(dc->ToDevice(x, y) + jxgdi::rgndetail::ViewOffset(*dc)) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || !rect) return FALSE;
  QRect r = dc->ToDevice(jxgdi::rgndetail::RectOf(rect->left, rect->top, rect->right, rect->bottom))
                .translated(jxgdi::rgndetail::ViewOffset(*dc));
  // True as soon as part of the rectangle lies inside the clip; it need not be wholly visible.
  return dc->EffectiveClip().intersects(r) ? TRUE : FALSE;
}
