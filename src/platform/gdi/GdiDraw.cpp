// Lines, rectangles, ellipses, polygons, edges, focus rectangles, icons and
// DrawState. One-pixel lines and all rectangles are set pixel by pixel so that
// the end-point and edge rules are exact; curves go through QPainter, aliased.
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/GdiSurface.h"

namespace jxgdi {

namespace drawdetail {

// Turns GDI drawing calls into pixels on the surface behind a device context. The usual path is to
// look up the context from its handle, map logical coordinates with ToDevice, open a Target and
// write through it; adding t.offset turns device coordinates into the surface coordinates that
// t.clip and t.view use. Code that writes through t.view itself calls t.MarkWritten first, while
// the rest goes through FillDeviceRect, BlitCore or PaintWithQt. Icons are objects holding an
// image plus either per-pixel alpha or an AND mask, and DrawState reuses the text, icon and blit
// calls on a scratch bitmap before painting its result.
struct ClipTest {
  std::vector<QRect> rects;
  QRect bounds;
  explicit ClipTest(const QRegion& r) : rects(r.begin(), r.end()), bounds(r.boundingRect()) {}
  bool Contains(int x, int y) const {
    // This rejects points outside the whole region cheaply, and it also answers for an empty
    // region, whose bounds contain nothing.
    if (!bounds.contains(x, y)) return false;
    // A region of one rectangle equals its bounding rectangle, so the test above has already
    // decided.
    if (rects.size() == 1) return true;
    for (const QRect& r : rects)
      if (r.contains(x, y)) return true;
    return false;
  }
};

// Dash patterns of one-pixel styled pens, in pixels: on, off, on, off …
const std::vector<int>& StylePattern(int style) {
  // Entries alternate on and off, starting with on, so an even index means "on". The empty list
  // stands for an unbroken line, which is also what PS_NULL and PS_INSIDEFRAME get from the
  // default case; callers must filter out null pens themselves.
  static const std::vector<int> kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6}, kDashDotDot{9, 3, 3, 3, 3, 3}, kSolid{};
  switch (style) {
    case PS_DASH:
      return kDash;
    case PS_DOT:
      return kDot;
    case PS_DASHDOT:
      return kDashDot;
    case PS_DASHDOTDOT:
      return kDashDotDot;
    default:
      return kSolid;
  }
}

// Whether pixel number `step` of a styled line is "on".
bool StyleOn(const std::vector<int>& pattern, int step) {
  // Leaving here for an empty pattern also keeps the modulo below from dividing by zero.
  if (pattern.empty()) return true;
  int total = 0;
  for (int v : pattern) total += v;
  // With the pattern 18, 6 the total is 24. Step 40 gives position 16, inside the first run, so it
  // is on; step 20 passes the first run with 2 left over, which falls in the second run, so it is
  // off.
  int pos = step % total;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pos < pattern[i]) return i % 2 == 0;
    pos -= pattern[i];
  }
  return true;
}

// A one-pixel line from a to b in device coordinates, b itself not drawn.
void PlotLine(DcObject& dc, Target& t, QPoint a, QPoint b, const PenObject& pen, int& step) {
  if (!t.Ok()) return;
  ClipTest clip(t.clip);
  const auto& pattern = StylePattern(pen.style);
  uint32_t on = PenPixel(pen, dc), off = PixelOf(dc.st.bkColor);
  // Gaps are painted in the background colour when the mode is OPAQUE; in any other mode they
  // leave the surface untouched.
  bool paintOff = dc.st.bkMode == OPAQUE && !pattern.empty();
  int rop2 = dc.st.rop2;
  t.MarkWritten();
  auto plot = [&](int x, int y) {
    // The step advances before the gap and clip tests, so hidden pixels still count and the dashes
    // do not shift when part of the line is clipped.
    bool isOn = StyleOn(pattern, step++);
    if (!isOn && !paintOff) return;
    int vx = x + t.offset.x(), vy = y + t.offset.y();
    if (!clip.Contains(vx, vy)) return;
    uint32_t* d = t.view.Row(vy) + vx;
    uint32_t src = isOn ? on : off;
    // On a monochrome target the source is reduced before the mix and the result again after it,
    // so what is stored is a monochrome value whatever rop2 yields.
    if (t.mono) src = MonoOf(src);
    uint32_t v = Rop2Apply(rop2, src, *d);
    *d = (t.mono ? MonoOf(v) : v) | t.alphaOr;
  };
  int x = a.x(), y = a.y();
  int dx = std::abs(b.x() - x), dy = std::abs(b.y() - y);
  int sx = b.x() > x ? 1 : -1, sy = b.y() > y ? 1 : -1;
  // The longer axis drives the loop and runs exactly its length in steps, which leaves b
  // unplotted. When a equals b the count is zero and nothing is drawn.
  if (dx >= dy) {
    // Starting the error at half the length centres the steps. From (0,0) to (4,2) it starts at 2,
    // drops by 2 a pixel and wraps by 4 when negative, which plots (0,0), (1,0), (2,1) and (3,1).
    int err = dx / 2;
    for (int i = 0; i < dx; ++i) {
      plot(x, y);
      x += sx;
      err -= dy;
      if (err < 0) {
        y += sy;
        err += dx;
      }
    }
  } else {
    // Same walk with the axes exchanged: y moves on every pixel and x when the error runs below
    // zero.
    int err = dy / 2;
    for (int i = 0; i < dy; ++i) {
      plot(x, y);
      y += sy;
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
    }
  }
}

QPen QtPen(const PenObject& pen, const DcObject& dc) {
  if (pen.style == PS_NULL) return QPen(Qt::NoPen);
  QPen p(QColor::fromRgb(PenPixel(pen, dc)));
  p.setWidth(std::max(pen.width, 1));
  p.setCapStyle(Qt::RoundCap);
  p.setJoinStyle(Qt::RoundJoin);
  const auto& pattern = StylePattern(pen.style);
  // Qt measures dashes in pen widths, so at width 1 the pattern numbers are pixels. Wider styled
  // pens are drawn unbroken. Flat caps are needed because round ones would reach into the gaps.
  if (!pattern.empty() && pen.width <= 1) {
    QList<qreal> dashes;
    for (int v : pattern) dashes << v;
    p.setDashPattern(dashes);
    p.setCapStyle(Qt::FlatCap);
  }
  return p;
}

QBrush QtBrush(const BrushObject& brush, const DcObject& dc) {
  if (brush.style == BS_NULL) return QBrush(Qt::NoBrush);
  if (brush.style == BS_SOLID) return QBrush(QColor::fromRgb(BrushSolidPixel(brush, dc)));
  // Patterns and hatches as a tile aligned to device (0, 0).
  int w = brush.style == BS_PATTERN ? brush.pw : 8, h = brush.style == BS_PATTERN ? brush.ph : 8;
  // A pattern without a usable size would give an empty tile, so the shape is left unfilled
  // instead.
  if (w <= 0 || h <= 0) return QBrush(Qt::NoBrush);
  QImage tile(w, h, QImage::Format_ARGB32_Premultiplied);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  std::vector<uint8_t> keep(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    // BrushRow reports the row's colours and, in keep, which pixels the brush leaves alone. Those
    // become 0, fully transparent in the premultiplied format, and the others are made opaque, so
    // the surface shows through the gaps of a hatch.
    BrushRow(brush, dc, 0, y, w, row.data(), keep.data());
    uint32_t* out = reinterpret_cast<uint32_t*>(tile.scanLine(y));
    for (int x = 0; x < w; ++x)
      out[x] = keep[static_cast<size_t>(x)] ? 0u : (row[static_cast<size_t>(x)] | 0xFF000000u);
  }
  return QBrush(tile);
}

// Accepts corners in any order and keeps the right and bottom edges exclusive: (10, 2, 4, 8)
// becomes left 4, top 2, size 6 by 6, so QRect::right() is 9, not 10.
QRect NormRect(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return QRect(l, t, r - l, b - t);
}

// Lets a pixel value be given to FillDeviceRect as a brush without registering a handle. It lives
// on the caller's stack, so it must not be kept beyond the call.
struct SolidBrush : BrushObject {
  explicit SolidBrush(uint32_t px) { color = ColorOf(px); }
};

// Pen outline and brush interior of a shape drawn by QPainter.
template <class Draw>
BOOL PaintShape(HDC hdc, QRect bounds, Draw draw) {
  DcPtr dc = LookupDc(hdc);
  if (!dc) return FALSE;
  // An information context has no picture to draw on, so the call reports success before a Target
  // is opened.
  if (dc->type == DcObject::Type::Info) return TRUE;
  Target t(*dc);
  if (!t.Ok()) return FALSE;
  const PenObject* pen = dc->st.pen.get();
  const BrushObject* brush = dc->st.brush.get();
  int w = pen ? std::max(pen->width, 1) : 1;
  QPen qpen = pen ? QtPen(*pen, *dc) : QPen(Qt::NoPen);
  QBrush qbrush = brush ? QtBrush(*brush, *dc) : QBrush(Qt::NoBrush);
  if (brush && brush->style == BS_HATCHED) qbrush.setTransform(QTransform());
  // The bounds arrive in logical units and are mapped here, then widened by the pen width so that
  // an outline straddling the edge lies inside the announced area. The draw callback does its own
  // mapping of the figure's points.
  PaintWithQt(*dc, t, dc->ToDevice(bounds).adjusted(-w, -w, w + 1, w + 1), true, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(qpen);
    p.setBrush(qbrush);
    draw(p, *dc);
  });
  return TRUE;
}

}  // namespace drawdetail

}  // namespace jxgdi

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return FALSE;
  // The old position is handed out before it is overwritten, in logical units like the new one.
  if (previous) *previous = dc->st.cur;
  dc->st.cur = POINT{x, y};
  return TRUE;
}

namespace {
namespace linedetail {

void DrawSegments(jxgdi::DcObject& dc, const std::vector<QPoint>& logical) {
  const jxgdi::PenObject* pen = dc.st.pen.get();
  // A missing or null pen draws nothing, and fewer than two points make no segment. Callers are
  // not told, so LineTo and Polyline still report success.
  if (!pen || pen->style == PS_NULL || logical.size() < 2) return;
  std::vector<QPoint> pts;
  for (const QPoint& p : logical) pts.push_back(dc.ToDevice(p));
  jxgdi::Target t(dc);
  if (!t.Ok()) return;
  if (pen->width <= 1) {
    // One counter runs through all the segments, so a dash begun before a corner continues after
    // it.
    int step = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
      // A straight line that paints over (no inverting mix) is told to the
      // picture's observer as the thin area it writes.
      if (dc.st.rop2 == R2_COPYPEN && (pts[i - 1].x() == pts[i].x() || pts[i - 1].y() == pts[i].y()))
        jxgdi::NotePictureWrite(dc, t, QRect(pts[i - 1], pts[i]).normalized().translated(t.offset));
      // Each segment leaves out its end, and the next one starts there, so a joint is not plotted
      // twice, which would cancel out under an XOR mix. The last point of the whole line stays
      // undrawn.
      jxgdi::drawdetail::PlotLine(dc, t, pts[i - 1], pts[i], *pen, step);
    }
    return;
  }
  // Wide pens go to Qt as one polyline so that corners are joined. Unlike the thin path, the round
  // caps here also cover the final point.
  QRect bounds = QPolygon(QVector<QPoint>(pts.begin(), pts.end())).boundingRect();
  int w = pen->width;
  QPen qpen = jxgdi::drawdetail::QtPen(*pen, dc);
  PaintWithQt(dc, t, bounds.adjusted(-w, -w, w + 1, w + 1), true, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(qpen);
    p.drawPolyline(QPolygon(QVector<QPoint>(pts.begin(), pts.end())));
  });
}

}  // namespace linedetail
}  // namespace

BOOL LineTo(HDC hdc, int x, int y) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return FALSE;
  linedetail::DrawSegments(*dc, {QPoint(dc->st.cur.x, dc->st.cur.y), QPoint(x, y)});
  // The position moves on even when the pen or target let nothing be drawn, so a chain of LineTo
  // calls keeps its shape.
  dc->st.cur = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || !points || count < 2) return FALSE;
  std::vector<QPoint> pts;
  for (int i = 0; i < count; ++i) pts.emplace_back(points[i].x, points[i].y);
  // The current position is neither read nor changed here, unlike in LineTo.
  linedetail::DrawSegments(*dc, pts);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
  return jxgdi::drawdetail::PaintShape(hdc, poly.boundingRect(), [&](QPainter& p, jxgdi::DcObject& dc) {
    QPolygon mapped;
    // Vertices are mapped one by one in the callback, while the bounding box passed to PaintShape
    // stays logical because PaintShape maps it itself. drawPolygon closes the figure, so the first
    // point need not be repeated.
    for (const QPoint& pt : poly) mapped << dc.ToDevice(pt);
    p.drawPolygon(mapped, dc.st.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  });
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return FALSE;
  if (dc->type == jxgdi::DcObject::Type::Info) return TRUE;
  // The corners are put in order before mapping, so swapped left and right or top and bottom draw
  // the same rectangle.
  QRect r = dc->ToDevice(jxgdi::drawdetail::NormRect(left, top, right, bottom));
  jxgdi::Target t(*dc);
  if (!t.Ok()) return FALSE;
  const jxgdi::PenObject* pen = dc->st.pen.get();
  const jxgdi::BrushObject* brush = dc->st.brush.get();
  int rop2 = dc->st.rop2;
  if (!pen || pen->style == PS_NULL) {
    // Without an outline the filled area ends one pixel short on the right and bottom.
    if (brush) jxgdi::FillDeviceRect(*dc, t, QRect(r.left(), r.top(), r.width() - 1, r.height() - 1), *brush, rop2);
    return TRUE;
  }
  int w = std::max(pen->width, 1);
  // A wide pen is centred on the edge unless its style is PS_INSIDEFRAME. For a 20 by 20 rectangle
  // at (10,10) and width 3, outer starts at 9 and is 22 wide, covering 9 to 30, and inner covers
  // 12 to 27.
  QRect outer = pen->style == PS_INSIDEFRAME || w == 1
                    ? r
                    : QRect(r.left() - w / 2, r.top() - w / 2, r.width() - 1 + w, r.height() - 1 + w);
  QRect inner = outer.adjusted(w, w, -w, -w);
  // The interior stops where the outline begins. With an inverting rop2 an overlap would be mixed
  // twice and show wrong colours along the edge.
  if (brush && inner.width() > 0 && inner.height() > 0) jxgdi::FillDeviceRect(*dc, t, inner, *brush, rop2);
  if (pen->width <= 1 && pen->style != PS_SOLID && pen->style != PS_INSIDEFRAME) {
    // The four sides share one step counter and each omits its end, which the next side starts
    // from. The dashes therefore run round the corners, and with both sides longer than one pixel
    // no corner is plotted twice.
    int step = 0;
    QPoint tl(r.left(), r.top()), tr(r.right(), r.top()), br(r.right(), r.bottom()), bl(r.left(), r.bottom());
    jxgdi::drawdetail::PlotLine(*dc, t, tl, tr, *pen, step);
    jxgdi::drawdetail::PlotLine(*dc, t, tr, br, *pen, step);
    jxgdi::drawdetail::PlotLine(*dc, t, br, bl, *pen, step);
    jxgdi::drawdetail::PlotLine(*dc, t, bl, tl, *pen, step);
    return TRUE;
  }
  jxgdi::drawdetail::SolidBrush pb(PenPixel(*pen, *dc));
  int ow = outer.width(), oh = outer.height();
  // Bands are cut to the size of the outline so they cannot overlap in small rectangles. With
  // height 5 and width 3 the top band takes 3 rows, the bottom one starts at row 3 and takes the
  // other 2, and no rows are left for the sides.
  int tw = std::min(w, oh), sw = std::min(w, ow);
  jxgdi::FillDeviceRect(*dc, t, QRect(outer.left(), outer.top(), ow, tw), pb, rop2);
  if (oh > tw)
    FillDeviceRect(*dc, t, QRect(outer.left(), outer.top() + std::max(oh - w, tw), ow, std::min(w, oh - tw)), pb, rop2);
  int midTop = outer.top() + tw, midH = oh - 2 * tw;
  // The side bands cover just the rows between top and bottom, so the corners are mixed once.
  if (midH > 0) {
    FillDeviceRect(*dc, t, QRect(outer.left(), midTop, sw, midH), pb, rop2);
    // The right band follows the same rule as the bottom one: it starts after the left band at the
    // earliest and shrinks to the columns that remain.
    if (ow > sw)
      FillDeviceRect(*dc, t, QRect(outer.left() + std::max(ow - w, sw), midTop, std::min(w, ow - sw), midH), pb, rop2);
  }
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  QRect r = jxgdi::drawdetail::NormRect(left, top, right, bottom);
  return jxgdi::drawdetail::PaintShape(hdc, r, [&](QPainter& p, jxgdi::DcObject& dc) {
    // The figure spans left … right − 1 and top … bottom − 1.
    QRect d = dc.ToDevice(r);
    // Qt's aliased one-pixel outline extends one pixel past the given width and height, so a
    // figure meant to cover 10 pixels is passed as 9.
    p.drawEllipse(QRect(d.left(), d.top(), d.width() - 1, d.height() - 1));
  });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  QRect r = jxgdi::drawdetail::NormRect(left, top, right, bottom);
  return jxgdi::drawdetail::PaintShape(hdc, r, [&](QPainter& p, jxgdi::DcObject& dc) {
    QRect d = dc.ToDevice(r);
    // The caller gives the full width and height of the corner ellipse while Qt wants radii, hence
    // the halves. Dividing by 2.0 keeps the fraction, so a scaled width of 13 gives 6.5.
    p.drawRoundedRect(QRect(d.left(), d.top(), d.width() - 1, d.height() - 1), dc.ScaleX(width) / 2.0,
                      dc.ScaleY(height) / 2.0);
  });
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  jxgdi::BrushPtr b = jxgdi::ResolveBrush(brush);
  if (!dc || !rect || !b) return 0;
  if (dc->type == jxgdi::DcObject::Type::Info) return 1;
  jxgdi::Target t(*dc);
  if (!t.Ok()) return 0;
  // Rectangles are not put in order here: a reversed one counts as empty and succeeds without
  // painting.
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  jxgdi::FillDeviceRect(*dc, t,
                        dc->ToDevice(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)),
                        *b, R2_COPYPEN);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  jxgdi::BrushPtr b = jxgdi::ResolveBrush(brush);
  if (!dc || !rect || !b) return 0;
  // An empty or reversed rectangle is a failure here, whereas FillRect reports success for it.
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 0;
  jxgdi::Target t(*dc);
  if (!t.Ok()) return 0;
  QRect r = dc->ToDevice(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
  // The frame is built after mapping, so it is one device pixel thick whatever the scale. It uses
  // R2_COPYPEN and so ignores the context's own mix mode.
  jxgdi::FillDeviceRect(*dc, t, QRect(r.left(), r.top(), r.width(), 1), *b, R2_COPYPEN);
  if (r.height() > 1) FillDeviceRect(*dc, t, QRect(r.left(), r.bottom(), r.width(), 1), *b, R2_COPYPEN);
  // The sides leave out the top and bottom rows already painted, so they exist from a height of 3
  // upwards; a one-pixel-wide frame needs no right side.
  if (r.height() > 2) {
    FillDeviceRect(*dc, t, QRect(r.left(), r.top() + 1, 1, r.height() - 2), *b, R2_COPYPEN);
    if (r.width() > 1) FillDeviceRect(*dc, t, QRect(r.right(), r.top() + 1, 1, r.height() - 2), *b, R2_COPYPEN);
  }
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || !rect) return FALSE;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;
  // DSTINVERT works on the destination alone, which is why the source is null and its rectangle
  // empty. Inverting the same area again brings the colours back.
  return jxgdi::BlitCore(*dc,
                         dc->ToDevice(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)),
                         false, false, nullptr, QRect(), DSTINVERT, COLORONCOLOR)
             ? TRUE
             : FALSE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || !rect) return FALSE;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;
  jxgdi::Target t(*dc);
  // Without a usable target the call still succeeds for an information context and fails for any
  // other kind.
  if (!t.Ok()) return dc->type == jxgdi::DcObject::Type::Info;
  jxgdi::drawdetail::ClipTest clip(t.clip);
  t.MarkWritten();
  // Every other pixel of the one-pixel frame is inverted, so drawing it twice
  // restores the picture.
  auto flip = [&](int x, int y) {
    // The parity comes from device coordinates, not from the rectangle's corner: (4,4) is flipped
    // and (5,4) is not, wherever the frame starts. Frames that share an edge therefore hit the
    // same pixels.
    if (((x + y) & 1) != 0) return;
    int vx = x + t.offset.x(), vy = y + t.offset.y();
    if (!clip.Contains(vx, vy)) return;
    uint32_t* d = t.view.Row(vy) + vx;
    *d = ((*d ^ 0x00FFFFFFu) & 0x00FFFFFFu) | 0xFF000000u;
  };
  QRect dr = dc->ToDevice(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
  // These are inclusive edges, so the loops below run up to and including r on the horizontal
  // sides.
  int l = dr.left(), tp = dr.top(), r = dr.left() + dr.width() - 1, b = dr.top() + dr.height() - 1;
  for (int x = l; x <= r; ++x) {
    flip(x, tp);
    // In a frame one row high, top and bottom are the same pixels, and flipping them twice would
    // leave no mark. The test on r below guards a one-column frame likewise.
    if (b != tp) flip(x, b);
  }
  for (int y = tp + 1; y < b; ++y) {
    flip(l, y);
    if (r != l) flip(r, y);
  }
  return TRUE;
}

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || !rect) return FALSE;
  jxgdi::Target t(*dc);
  // A missing target does not end the call, because the layers must still shrink the rectangle for
  // BF_ADJUST.
  bool canDraw = t.Ok();
  // Drawn in device coordinates; BF_ADJUST hands the rectangle back in logical ones.
  QRect dr = dc->ToDevice(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
  RECT r{dr.left(), dr.top(), dr.left() + dr.width(), dr.top() + dr.height()};
  UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  bool soft = flags & BF_SOFT;
  struct Layer {
    COLORREF lt, rb;
  };
  // Layers run from the outside in, each with one colour for top and left and one for right and
  // bottom. BF_MONO wins over BF_FLAT, which wins over the raised and sunken pairs; BF_SOFT
  // changes just the top-left shade of those pairs.
  std::vector<Layer> layers;
  if (outer) {
    if (flags & BF_MONO)
      layers.push_back({jxgdi::SysColor(COLOR_WINDOWFRAME), jxgdi::SysColor(COLOR_WINDOWFRAME)});
    else if (flags & BF_FLAT)
      layers.push_back({jxgdi::SysColor(COLOR_BTNSHADOW), jxgdi::SysColor(COLOR_BTNSHADOW)});
    else if (outer & BDR_RAISEDOUTER)
      layers.push_back({jxgdi::SysColor(soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT), jxgdi::SysColor(COLOR_3DDKSHADOW)});
    else
      layers.push_back(
          {jxgdi::SysColor(soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW), jxgdi::SysColor(COLOR_BTNHIGHLIGHT)});
  }
  if (inner) {
    if (flags & BF_MONO)
      layers.push_back({jxgdi::SysColor(COLOR_WINDOW), jxgdi::SysColor(COLOR_WINDOW)});
    else if (flags & BF_FLAT)
      layers.push_back({jxgdi::SysColor(COLOR_BTNFACE), jxgdi::SysColor(COLOR_BTNFACE)});
    else if (inner & BDR_RAISEDINNER)
      layers.push_back({jxgdi::SysColor(soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT), jxgdi::SysColor(COLOR_BTNSHADOW)});
    else
      layers.push_back({jxgdi::SysColor(soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW), jxgdi::SysColor(COLOR_3DLIGHT)});
  }
  for (const Layer& layer : layers) {
    int w = r.right - r.left, h = r.bottom - r.top;
    // Once earlier layers have used up the rectangle there is no room for another, and negative
    // sizes must not reach the fills.
    if (w <= 0 || h <= 0) break;
    if (canDraw) {
      jxgdi::drawdetail::SolidBrush lt(jxgdi::PixelOf(layer.lt)), rb(jxgdi::PixelOf(layer.rb));
      // Top and left end one pixel short; right and bottom take the corners.
      if (flags & BF_TOP) jxgdi::FillDeviceRect(*dc, t, QRect(r.left, r.top, w - 1, 1), lt, R2_COPYPEN);
      if (flags & BF_LEFT) jxgdi::FillDeviceRect(*dc, t, QRect(r.left, r.top, 1, h - 1), lt, R2_COPYPEN);
      if (flags & BF_RIGHT) jxgdi::FillDeviceRect(*dc, t, QRect(r.right - 1, r.top, 1, h), rb, R2_COPYPEN);
      if (flags & BF_BOTTOM) jxgdi::FillDeviceRect(*dc, t, QRect(r.left, r.bottom - 1, w, 1), rb, R2_COPYPEN);
    }
    // Only the sides named in flags move inwards, drawn or not. With both layers and all four
    // sides, 100 by 30 becomes 96 by 26; with BF_LEFT alone the left edge moves by 2 and the rest
    // stays.
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  }
  // The middle is filled after the layers, so it covers exactly what they left.
  if ((flags & BF_MIDDLE) && canDraw && r.right > r.left && r.bottom > r.top) {
    jxgdi::drawdetail::SolidBrush mid(
        jxgdi::PixelOf(jxgdi::SysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE)));
    jxgdi::FillDeviceRect(*dc, t, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), mid, R2_COPYPEN);
  }
  if (flags & BF_ADJUST) {
    QRect back = dc->ToLogical(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    *rect = RECT{back.left(), back.top(), back.left() + back.width(), back.top() + back.height()};
  }
  return TRUE;
}

// ---------------------------------------------------------------- icons

namespace {
namespace icondetail {

jxgdi::IconPtr Get(HICON h) { return jxgdi::LookupAs<jxgdi::IconObject>(h, jxgdi::ObjKind::Icon); }

QImage BitmapImage(HBITMAP h) {
  auto b = jxgdi::LookupAs<jxgdi::BitmapObject>(h, jxgdi::ObjKind::Bitmap);
  // The null image is the failure signal that CreateIconIndirect tests for.
  if (!b) return QImage();
  if (b->HasShadow()) b->Pull();
  return jxgdi::ViewToImage(b->View(), QRect(0, 0, b->width, b->height));
}

// Icons with alpha set are registered with a null mask, and those without it must bring a mask at
// least as large as the image. GetIconInfo reads the mask of the second kind without testing it,
// so new callers have to keep to this.
HICON Register(QImage image, QImage mask, bool alpha, bool isIcon, POINT hot) {
  auto ic = std::make_shared<jxgdi::IconObject>();
  ic->image = std::move(image);
  ic->mask = std::move(mask);
  ic->alpha = alpha;
  ic->isIcon = isIcon;
  ic->hotspot = hot;
  return static_cast<HICON>(jxgdi::RegisterObject(ic));
}

// Draws an icon's image, mask or both at device rect `r`.
void Draw(jxgdi::DcObject& dc, const jxgdi::IconObject& ic, QRect r, UINT flags) {
  jxgdi::Target t(dc);
  if (!t.Ok() || r.isEmpty()) return;
  QImage img = ic.image, mask = ic.mask;
  // Image and mask are scaled alike so they stay aligned. Fast scaling picks existing pixels;
  // smoothing would put grey values into the AND mask and blend colours wrongly.
  if (img.size() != r.size()) {
    img = img.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!mask.isNull()) mask = mask.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  QRect vr = r.translated(t.offset);
  QRegion area = t.clip.intersected(vr);
  if (area.isEmpty()) return;
  t.MarkWritten();
  bool useMask = flags & DI_MASK, useImage = flags & DI_IMAGE;
  // The rectangles are already cut to the clip and the icon, so no pixel needs a clip test.
  // Subtracting vr's corner turns surface positions back into image positions.
  for (const QRect& c : area) {
    for (int y = c.top(); y <= c.bottom(); ++y) {
      const uint32_t* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y - vr.top()));
      const uint32_t* m = mask.isNull() ? nullptr : reinterpret_cast<const uint32_t*>(mask.constScanLine(y - vr.top()));
      uint32_t* d = t.view.Row(y);
      for (int x = c.left(); x <= c.right(); ++x) {
        uint32_t sp = s[x - vr.left()], v = d[x];
        if (ic.alpha) {
          unsigned a = sp >> 24;
          // With both flags the icon is composited by its alpha: 255 replaces the pixel, 0 leaves
          // it, and anything between is blended.
          if (useImage && useMask) {
            if (a == 255)
              v = sp;
            else if (a != 0) {
              uint32_t out = 0xFF000000u;
              for (int sh = 0; sh < 24; sh += 8) {
                // The source is already multiplied by its alpha, so only the destination is
                // weighted, with 127 added for rounding. Source 128 at alpha 128 over 200 gives
                // 128 + (200 * 127 + 127) / 255 = 228.
                unsigned c8 = ((sp >> sh) & 0xFF) + (((v >> sh) & 0xFF) * (255 - a) + 127) / 255;
                out |= std::min(c8, 255u) << sh;
              }
              v = out;
            }
          } else if (useMask) {
            // The mask alone shows the silhouette: every pixel that is not fully transparent turns
            // black.
            if (a != 0) v = 0xFF000000u;
          } else if (useImage) {
            v = sp | 0xFF000000u;
          }
        } else {
          // The destination is ANDed first and then XORed. A white mask pixel with a black image
          // pixel keeps the picture, a black mask pixel shows the image, and white with white
          // inverts the picture.
          if (useMask && m) v &= m[x - vr.left()];
          if (useImage) v = useMask ? (v ^ (sp & 0xFFFFFF)) : sp;
        }
        v |= 0xFF000000u;
        d[x] = (t.mono ? jxgdi::MonoOf(v) : v) | t.alphaOr;
      }
    }
  }
}

}  // namespace icondetail
}  // namespace

QImage GdiIconImage(HICON icon) {
  jxgdi::IconPtr ic = icondetail::Get(icon);
  // The image is returned as stored: premultiplied for alpha icons, and without the mask applied
  // for the others, so their transparent parts look like ordinary colours. An unknown handle gives
  // a null image.
  return ic ? ic->image : QImage();
}

HICON GdiCreateIconFromImage(const QImage& image, POINT hotspot, bool isIcon) {
  if (image.isNull()) return nullptr;
  // Draw adds source colours without multiplying them by alpha, so the stored image has to be
  // premultiplied.
  QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return icondetail::Register(img, QImage(), true, isIcon, hotspot);
}

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || !info->hbmMask) return nullptr;
  QImage mask = icondetail::BitmapImage(info->hbmMask);
  if (mask.isNull()) return nullptr;
  POINT hot{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
  if (!info->hbmColor) {
    // A monochrome icon: the mask's upper half is the AND mask, the lower half the XOR image.
    int h = mask.height() / 2;
    if (h <= 0) return nullptr;
    QImage andMask = mask.copy(0, 0, mask.width(), h), xorImage = mask.copy(0, h, mask.width(), h);
    // The hot spot given by the caller is kept for cursors; icons get their centre instead.
    if (info->fIcon) hot = POINT{mask.width() / 2, h / 2};
    return icondetail::Register(xorImage, andMask, false, info->fIcon != 0, hot);
  }
  auto cb = jxgdi::LookupAs<jxgdi::BitmapObject>(info->hbmColor, jxgdi::ObjKind::Bitmap);
  QImage color = icondetail::BitmapImage(info->hbmColor);
  if (color.isNull()) return nullptr;
  if (info->fIcon) hot = POINT{color.width() / 2, color.height() / 2};
  // The fourth byte counts as alpha when at least one pixel has a nonzero value and at least one
  // differs from 255. A 32-bit bitmap with 0 throughout or 255 throughout falls back to the mask.
  bool hasAlpha = false;
  if (cb && cb->bpp == 32) {
    for (int y = 0; y < color.height() && !hasAlpha; ++y) {
      const uint32_t* p = reinterpret_cast<const uint32_t*>(color.constScanLine(y));
      for (int x = 0; x < color.width(); ++x)
        if (p[x] >> 24) {
          hasAlpha = true;
          break;
        }
    }
    // Pixels written by drawing calls carry 0xFF, which says nothing about transparency.
    if (hasAlpha) {
      bool allOpaque = true;
      for (int y = 0; y < color.height() && allOpaque; ++y) {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(color.constScanLine(y));
        for (int x = 0; x < color.width(); ++x)
          if ((p[x] >> 24) != 0xFF) {
            allOpaque = false;
            break;
          }
      }
      if (allOpaque) hasAlpha = false;
    }
  }
  if (hasAlpha) {
    // This wraps the pixels of color without copying them, relabelled as straight alpha, so color
    // has to outlive it. The conversion that follows produces the premultiplied copy that is
    // stored, and the mask is not used.
    QImage straight(color.constBits(), color.width(), color.height(), color.bytesPerLine(), QImage::Format_ARGB32);
    return icondetail::Register(straight.convertToFormat(QImage::Format_ARGB32_Premultiplied), QImage(), true,
                                info->fIcon != 0, hot);
  }
  // Cutting the mask to the colour image's size lets Draw and GetIconInfo index both with the same
  // coordinates. Where the mask is smaller, copy fills in zeros, which count as opaque.
  QImage m = mask.copy(0, 0, color.width(), color.height());
  return icondetail::Register(color, m, false, info->fIcon != 0, hot);
}

HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                 const BYTE* xorBits) {
  if (width <= 0 || height <= 0 || !andBits || !xorBits) return nullptr;
  HBITMAP mask = CreateBitmap(width, height, 1, 1, andBits);
  HBITMAP color = CreateBitmap(width, height, planes, bitsPixel, xorBits);
  HICON icon = nullptr;
  if (mask && color) {
    // The zero hot spot is a placeholder: with fIcon set, CreateIconIndirect puts it at the
    // centre.
    ICONINFO ii{TRUE, 0, 0, mask, color};
    icon = CreateIconIndirect(&ii);
  }
  // This is reached on success and failure alike, so a bitmap is released even if its partner
  // could not be made.
  DeleteObject(mask);
  DeleteObject(color);
  return icon;
}

HICON CopyIcon(HICON icon) {
  jxgdi::IconPtr ic = icondetail::Get(icon);
  if (!ic) return nullptr;
  // The copy is a new object with its own handle, so destroying either icon leaves the other
  // usable. QImage shares its pixels until one side writes, which makes this cheap.
  return icondetail::Register(ic->image, ic->mask, ic->alpha, ic->isIcon, ic->hotspot);
}

BOOL DestroyIcon(HICON icon) {
  // Checking the kind first keeps this call from unregistering a handle that belongs to some other
  // sort of object.
  if (!icondetail::Get(icon)) return FALSE;
  return jxgdi::UnregisterObject(icon) ? TRUE : FALSE;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  jxgdi::IconPtr ic = icondetail::Get(icon);
  if (!ic || !info) return FALSE;
  int w = ic->image.width(), h = ic->image.height();
  info->fIcon = ic->isIcon ? TRUE : FALSE;
  info->xHotspot = static_cast<DWORD>(ic->hotspot.x);
  info->yHotspot = static_cast<DWORD>(ic->hotspot.y);
  // Both bitmaps are newly made for this call, and the caller has to delete them. A colour bitmap
  // is made even for an icon built from a double-height mask, so the mask returned here has the
  // image's height.
  info->hbmMask = CreateBitmap(w, h, 1, 1, nullptr);
  info->hbmColor = CreateBitmap(w, h, 1, 32, nullptr);
  auto mb = jxgdi::LookupAs<jxgdi::BitmapObject>(info->hbmMask, jxgdi::ObjKind::Bitmap);
  auto cb = jxgdi::LookupAs<jxgdi::BitmapObject>(info->hbmColor, jxgdi::ObjKind::Bitmap);
  if (!mb || !cb) return FALSE;
  // Alpha icons are converted back to straight alpha, the form CreateIconIndirect expects, so the
  // bitmaps can be used to build an icon again.
  QImage straight = ic->alpha ? ic->image.convertToFormat(QImage::Format_ARGB32) : ic->image;
  for (int y = 0; y < h; ++y) {
    const uint32_t* s = reinterpret_cast<const uint32_t*>(straight.constScanLine(y));
    uint32_t* c = cb->View().Row(y);
    uint32_t* m = mb->View().Row(y);
    for (int x = 0; x < w; ++x) {
      c[x] = s[x];
      // Alpha icons have no mask, so one is derived: fully transparent pixels become white, which
      // keeps the background in an AND, and all others black.
      if (ic->alpha)
        m[x] = (s[x] >> 24) ? 0xFF000000u : 0xFFFFFFFFu;
      else
        m[x] = reinterpret_cast<const uint32_t*>(ic->mask.constScanLine(y))[x] & 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH flicker, UINT flags) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  jxgdi::IconPtr ic = icondetail::Get(icon);
  if (!dc || !ic) return FALSE;
  // A size of 0 means 32 with DI_DEFAULTSIZE and the image's own size without it, decided
  // separately for each direction.
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? 32 : ic->image.width();
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? 32 : ic->image.height();
  // With neither the mask nor the image flag given, Draw would change nothing, so both are
  // assumed.
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  if (flicker) {
    // Drawn off-screen over the brush, then copied in one piece.
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bmp = CreateCompatibleBitmap(hdc, cx, cy);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all{0, 0, cx, cy};
    FillRect(mem, &all, flicker);
    jxgdi::DcPtr m = jxgdi::LookupDc(mem);
    icondetail::Draw(*m, *ic, QRect(0, 0, cx, cy), flags);
    BitBlt(hdc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
    // The old bitmap goes back in first, because GDI does not delete a bitmap that is still
    // selected into a context.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    return TRUE;
  }
  // Only the position is mapped; cx and cy are taken as device pixels, so the context's scale does
  // not enlarge the icon here.
  icondetail::Draw(*dc, *ic, QRect(dc->ToDevice(x, y), QSize(cx, cy)), flags);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

// ---------------------------------------------------------------- DrawState

BOOL DrawState(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata, int x, int y, int cx, int cy,
               UINT flags) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return FALSE;
  UINT type = flags & 0x000F;
  UINT state = flags & 0x0FF0;
  // The natural size when none is given.
  if (cx == 0 || cy == 0) {
    if (type == DST_ICON) {
      jxgdi::IconPtr ic = icondetail::Get(reinterpret_cast<HICON>(data));
      if (!ic) return FALSE;
      if (!cx) cx = ic->image.width();
      if (!cy) cy = ic->image.height();
    } else if (type == DST_BITMAP) {
      BITMAP bm{};
      if (!GetObject(reinterpret_cast<HBITMAP>(data), sizeof bm, &bm)) return FALSE;
      if (!cx) cx = bm.bmWidth;
      if (!cy) cy = bm.bmHeight;
    } else if (type == DST_TEXT || type == DST_PREFIXTEXT) {
      const char* text = reinterpret_cast<const char*>(data);
      // A length of 0 means the text is null-terminated, which DrawText expects as -1.
      int n = wdata ? static_cast<int>(wdata) : -1;
      RECT rc{0, 0, 0, 0};
      DrawText(hdc, text, n, &rc, DT_CALCRECT | DT_SINGLELINE | (type == DST_TEXT ? DT_NOPREFIX : 0));
      if (!cx) cx = rc.right;
      if (!cy) cy = rc.bottom;
    }
  }
  // Callback content has no natural size to fall back on, so DST_COMPLEX with a zero width or
  // height ends here.
  if (cx <= 0 || cy <= 0) return FALSE;
  // Render the content black on white into a scratch bitmap: its dark pixels
  // are the "ink" the disabled and mono states paint.
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP bmp = CreateCompatibleBitmap(hdc, cx, cy);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  RECT all{0, 0, cx, cy};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The scratch context takes over the font of hdc, so the text drawn there fits the size measured
  // above.
  HGDIOBJ oldFont = SelectObject(mem, GetCurrentObject(hdc, OBJ_FONT));
  bool normal = state == DSS_NORMAL;
  SetTextColor(mem, normal ? GetTextColor(hdc) : 0);
  SetBkMode(mem, TRANSPARENT);
  bool ok = true;
  switch (type) {
    case DST_ICON:
      DrawIconEx(mem, 0, 0, reinterpret_cast<HICON>(data), cx, cy, 0, nullptr, DI_NORMAL);
      break;
    case DST_BITMAP: {
      HDC src = CreateCompatibleDC(hdc);
      HGDIOBJ o = SelectObject(src, reinterpret_cast<HBITMAP>(data));
      BitBlt(mem, 0, 0, cx, cy, src, 0, 0, SRCCOPY);
      SelectObject(src, o);
      DeleteDC(src);
      break;
    }
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      UINT fmt = DT_SINGLELINE | DT_NOCLIP | (type == DST_TEXT ? DT_NOPREFIX : 0);
      if (flags & DSS_HIDEPREFIX) fmt |= DT_HIDEPREFIX;
      if (flags & DSS_PREFIXONLY) fmt |= DT_PREFIXONLY;
      DrawText(mem, reinterpret_cast<const char*>(data), wdata ? static_cast<int>(wdata) : -1, &all, fmt);
      break;
    }
    case DST_COMPLEX:
      // The callback draws at the origin of the scratch context, not on hdc. If it is missing or
      // returns false, nothing reaches the destination and the call fails.
      ok = proc && proc(mem, data, wdata, cx, cy);
      break;
    default:
      ok = false;
  }
  // Icons are drawn again straight onto hdc, since copying the scratch bitmap would bring its
  // white background along. Bitmaps and callback content are copied as a full rectangle, white
  // included.
  if (ok && normal && type != DST_TEXT && type != DST_PREFIXTEXT) {
    if (type == DST_ICON)
      DrawIconEx(hdc, x, y, reinterpret_cast<HICON>(data), cx, cy, 0, nullptr, DI_NORMAL);
    else
      BitBlt(hdc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
  } else if (ok && normal) {
    // Normal text is also drawn directly, so what lies behind the letters survives; the background
    // mode is put back afterwards.
    UINT fmt = DT_SINGLELINE | DT_NOCLIP | (type == DST_TEXT ? DT_NOPREFIX : 0);
    RECT at{x, y, x + cx, y + cy};
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    DrawText(hdc, reinterpret_cast<const char*>(data), wdata ? static_cast<int>(wdata) : -1, &at, fmt);
    SetBkMode(hdc, oldMode);
  } else if (ok) {
    jxgdi::Target t(*dc);
    auto m = jxgdi::LookupAs<jxgdi::BitmapObject>(bmp, jxgdi::ObjKind::Bitmap);
    if (t.Ok() && m) {
      jxgdi::drawdetail::ClipTest clip(t.clip);
      QPoint at = dc->ToDevice(x, y);
      jxgdi::PixelView mv = m->View();
      jxgdi::BrushPtr b = jxgdi::ResolveBrush(brush);
      // A brush that cannot be resolved is replaced by the context's text colour.
      uint32_t monoColor = b ? jxgdi::BrushSolidPixel(*b, *dc) : jxgdi::PixelOf(dc->st.textColor);
      auto paint = [&](int dx, int dy, uint32_t color, bool checker) {
        for (int yy = 0; yy < cy; ++yy) {
          const uint32_t* row = mv.Row(yy);
          for (int xx = 0; xx < cx; ++xx) {
            uint32_t p = row[xx];
            unsigned lum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            // The three channels are summed and compared with 576. Grey 200 sums to 600 and counts
            // as paper; grey 128 sums to 384 and is ink, as is pure red with 255.
            if (lum >= 3 * 192) continue;
            // The parity is taken within the image, so the checkerboard moves with the content and
            // drops about half of the ink.
            if (checker && ((xx + yy) & 1)) continue;
            int vx = at.x() + xx + dx + t.offset.x(), vy = at.y() + yy + dy + t.offset.y();
            if (!clip.Contains(vx, vy)) continue;
            uint32_t v = t.mono ? jxgdi::MonoOf(color) : color;
            t.view.Row(vy)[vx] = v | t.alphaOr;
          }
        }
      };
      t.MarkWritten();
      if (state & DSS_DISABLED) {
        // The order matters: the light copy goes down first, one pixel right and below, and the
        // shadow copy then covers all but its rim, which gives the engraved look.
        paint(1, 1, jxgdi::PixelOf(jxgdi::SysColor(COLOR_3DHILIGHT)), false);
        paint(0, 0, jxgdi::PixelOf(jxgdi::SysColor(COLOR_3DSHADOW)), false);
      } else if (state & DSS_MONO) {
        paint(0, 0, monoColor, false);
      } else {
        paint(0, 0, jxgdi::PixelOf(jxgdi::SysColor(COLOR_HIGHLIGHT)), true);
      }
    }
  }
  // The original font and bitmap are selected back before the scratch objects are deleted, and
  // this runs for failed calls too.
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
  return ok ? TRUE : FALSE;
}
