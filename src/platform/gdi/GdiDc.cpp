// Device contexts: creation over surfaces, bitmaps and the screen, the state
// they carry, and the resolution of a DC into pixels for one drawing call.
#include <strings.h>

#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/TextPaintObserver.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/win/Handles.h"

namespace {
// Only GetDeviceCaps reads this value, for LOGPIXELSX and LOGPIXELSY. The physical screen size and
// the fixed mapping modes are computed from a constant 96, so changing it moves neither of them.
std::atomic<int> g_logPixels{96};
}  // namespace

// Returns the density that was in force, so a caller can put it back. Zero or a negative dpi
// restores 96.
int JxSetLogPixels(int dpi) { return g_logPixels.exchange(dpi > 0 ? dpi : 96); }

namespace jxgdi {

HBITMAP DefaultBitmapHandle();

namespace dcdetail {

// Guards the two sizes and the gScreen pointer. It does not cover the pixels: GdiScreenSurface
// hands the image out after letting the lock go.
std::mutex gScreenLock;
int gScreenWidth = 1920;
int gScreenHeight = 1080;
QImage* gScreen = nullptr;

// Keeps the count of contexts an object is selected into. Selecting the object already in the slot
// changes nothing, and either side may be null. Each change of a drawing object has to pass
// through here, since a plain assignment to the slot would leave both counts wrong.
template <class P>
void Swap(std::shared_ptr<P>& slot, std::shared_ptr<P> next) {
  if (slot == next) return;
  if (next) ++next->selected;
  if (slot) --slot->selected;
  slot = std::move(next);
}

// Collects the starting objects without counting them as selected; NewDc does that. Only a memory
// context starts with a bitmap.
DcState DefaultState(DcObject::Type type) {
  DcState s;
  s.pen = LookupAs<PenObject>(GetStockObject(BLACK_PEN), ObjKind::Pen);
  s.brush = LookupAs<BrushObject>(GetStockObject(WHITE_BRUSH), ObjKind::Brush);
  s.font = LookupAs<FontObject>(GetStockObject(SYSTEM_FONT), ObjKind::Font);
  s.palette = LookupAs<PaletteObject>(GetStockObject(DEFAULT_PALETTE), ObjKind::Palette);
  if (type == DcObject::Type::Memory) s.bitmap = LookupAs<BitmapObject>(DefaultBitmapHandle(), ObjKind::Bitmap);
  return s;
}

// The defaults are passed to Select one by one instead of being assigned to st as a whole, because
// Select raises the selected counts that ReleaseAll later lowers.
HDC NewDc(DcObject::Type type) {
  auto dc = std::make_shared<DcObject>();
  dc->type = type;
  DcState s = DefaultState(type);
  dc->Select(s.pen);
  dc->Select(s.brush);
  dc->Select(s.font);
  dc->Select(s.palette);
  if (s.bitmap) dc->Select(s.bitmap);
  return static_cast<HDC>(RegisterObject(dc));
}

}  // namespace dcdetail

// These overloads also accept a null pointer, which empties the slot; ReleaseAll depends on that.
void DcObject::Select(PenPtr p) { dcdetail::Swap(st.pen, std::move(p)); }
void DcObject::Select(BrushPtr b) { dcdetail::Swap(st.brush, std::move(b)); }
void DcObject::Select(FontPtr f) { dcdetail::Swap(st.font, std::move(f)); }
void DcObject::Select(PalettePtr p) { dcdetail::Swap(st.palette, std::move(p)); }

// A bitmap that is not stock can be in one context at a time, and selectedIn records which. When
// another context holds it, the call returns false and changes nothing. Stock bitmaps are exempt
// and may be shared.
bool DcObject::Select(BitmapPtr b) {
  if (b == st.bitmap) return true;
  if (b && !b->stock && b->selectedIn && b->selectedIn != static_cast<HDC>(handle)) return false;
  // The old bitmap gives up its mark before the slot changes, so that it can then be selected
  // elsewhere.
  if (st.bitmap && !st.bitmap->stock) st.bitmap->selectedIn = nullptr;
  if (b && !b->stock) b->selectedIn = static_cast<HDC>(handle);
  dcdetail::Swap(st.bitmap, std::move(b));
  // The clip of a memory context starts from the size of its bitmap, so a new bitmap makes the
  // cached region stale.
  clipDirty = true;
  return true;
}

// Gives every selected object back before the context goes away, lowering the counts and clearing
// the bitmap's selectedIn. The saved states hold references but were never counted, so clearing
// them is enough.
void DcObject::ReleaseAll() {
  Select(PenPtr());
  Select(BrushPtr());
  Select(FontPtr());
  Select(PalettePtr());
  Select(BitmapPtr());
  saved.clear();
}

// Computes the drawable region in pixels of the surface or bitmap and caches it until clipDirty is
// set. Whoever changes origin, systemClip, st.clip or the bitmap must set that flag. An
// information context, or one without pixels, gets an empty region. The reference returned is to
// the cache itself, so its contents change with the next recomputation.
const QRegion& DcObject::EffectiveClip() {
  if (!clipDirty) return clipCache;
  QRegion r;
  QPoint off(origin.x, origin.y);
  if (type == Type::Surface && surface && !surface->isNull()) {
    r = QRegion(surface->rect());
    // The system clip is already in surface pixels and is not shifted by the origin, unlike the
    // clip in st.
    if (systemClip) r &= *systemClip;
  } else if (type == Type::Memory && st.bitmap) {
    r = QRegion(0, 0, st.bitmap->width, st.bitmap->height);
    off = QPoint(0, 0);
  }
  // The clip in st counts from the context's own origin. With an origin of (10, 20), a clip at (0,
  // 0) of 50 by 50 covers surface pixels from (10, 20). Memory contexts have no such shift.
  if (st.clip && !r.isEmpty()) r &= st.clip->translated(off);
  clipCache = r;
  clipDirty = false;
  return clipCache;
}

DcPtr LookupDc(HDC dc) { return LookupAs<DcObject>(dc, ObjKind::Dc); }

// Equal extents mean one to one whatever their size, so 100 over 100 takes the cheap path of
// adding and subtracting origins. Extents of 1 and -1 differ and count as scaled, because they
// flip the axis.
bool DcObject::Scaled() const {
  return st.mapMode != MM_TEXT && (st.windowExt.cx != st.viewportExt.cx || st.windowExt.cy != st.viewportExt.cy);
}

// The window origin is subtracted before scaling and the viewport origin added after it, so the
// first is in logical units and the second in pixels. In MM_LOMETRIC with both origins at zero,
// the point (254, 254) becomes (96, -96).
QPoint DcObject::ToDevice(int x, int y) const {
  if (!Scaled()) return QPoint(x - st.windowOrg.x + st.viewportOrg.x, y - st.windowOrg.y + st.viewportOrg.y);
  return QPoint(MulDiv(x - st.windowOrg.x, st.viewportExt.cx, st.windowExt.cx) + st.viewportOrg.x,
                MulDiv(y - st.windowOrg.y, st.viewportExt.cy, st.windowExt.cy) + st.viewportOrg.y);
}

// Converts the corner just past the rectangle, not QRect::bottomRight(), which lies one pixel
// inside. A negative scale swaps the corners, hence the minimum and the absolute size: in
// MM_LOMETRIC a 254 by 254 rectangle at (0, 0) becomes 96 by 96 at (0, -96).
QRect DcObject::ToDevice(const QRect& r) const {
  QPoint a = ToDevice(r.left(), r.top()), b = ToDevice(r.left() + r.width(), r.top() + r.height());
  return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
}

// Undoes ToDevice in reverse order. Rounding makes the round trip inexact when scaled: in
// MM_LOMETRIC, logical 1 maps to pixel 0 and comes back as 0, while pixel 1 maps to logical 3 and
// comes back as 1.
QPoint DcObject::ToLogical(QPoint p) const {
  if (!Scaled()) return QPoint(p.x() - st.viewportOrg.x + st.windowOrg.x, p.y() - st.viewportOrg.y + st.windowOrg.y);
  return QPoint(MulDiv(p.x() - st.viewportOrg.x, st.windowExt.cx, st.viewportExt.cx) + st.windowOrg.x,
                MulDiv(p.y() - st.viewportOrg.y, st.windowExt.cy, st.viewportExt.cy) + st.windowOrg.y);
}

QRect DcObject::ToLogical(const QRect& r) const {
  QPoint a = ToLogical(r.topLeft()), b = ToLogical(QPoint(r.left() + r.width(), r.top() + r.height()));
  return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
}

// A scaled region is converted rectangle by rectangle. Rectangles that share an edge still share
// it afterwards, since both sides convert the same coordinate, so no gaps open between them.
QRegion DcObject::ToDevice(const QRegion& r) const {
  if (!Scaled()) return r.translated(st.viewportOrg.x - st.windowOrg.x, st.viewportOrg.y - st.windowOrg.y);
  QRegion out;
  for (const QRect& rc : r) out += ToDevice(rc);
  return out;
}

// The same mapping as ToDevice for a painter, but without rounding to whole pixels. The origins
// are folded into the translation: (x - windowOrg) * sx + viewportOrg.
QTransform DcObject::Xform() const {
  double sx = 1, sy = 1;
  if (Scaled()) {
    sx = double(st.viewportExt.cx) / st.windowExt.cx;
    sy = double(st.viewportExt.cy) / st.windowExt.cy;
  }
  return QTransform(sx, 0, 0, sy, st.viewportOrg.x - st.windowOrg.x * sx, st.viewportOrg.y - st.windowOrg.y * sy);
}

// Converts a length, so the origins play no part, and the sign of a flipped axis is dropped.
// Without scaling the value passes through as given.
int DcObject::ScaleX(int v) const { return Scaled() ? std::abs(MulDiv(v, st.viewportExt.cx, st.windowExt.cx)) : v; }
int DcObject::ScaleY(int v) const { return Scaled() ? std::abs(MulDiv(v, st.viewportExt.cy, st.windowExt.cy)) : v; }

// Resolves the context into a pixel view, the offset from device coordinates to that view, and the
// clip in view coordinates. If there are no usable pixels it returns early with the members at
// their defaults, which is why the drawing functions test Ok() first. It keeps raw pointers into
// the context, so it must not outlive the surface or the selected bitmap.
Target::Target(DcObject& dc) {
  if (dc.type == DcObject::Type::Surface && dc.surface && !dc.surface->isNull()) {
    QImage* s = dc.surface;
    // The drawing loops write whole 32-bit pixels, so only these three layouts can be used.
    if (s->format() != QImage::Format_RGB32 && s->format() != QImage::Format_ARGB32_Premultiplied &&
        s->format() != QImage::Format_ARGB32)
      return;
    // Calling bits() detaches an image whose data is shared, so drawing does not reach other
    // QImage copies.
    view = PixelView{s->bits(), s->bytesPerLine(), s->width(), s->height()};
    direct = s;
    offset = QPoint(dc.origin.x, dc.origin.y);
    // Format_RGB32 requires the top byte to be 0xFF. This mask is ORed into each pixel written by
    // hand; for the formats with alpha it is zero and leaves the computed alpha alone.
    alphaOr = s->format() == QImage::Format_RGB32 ? 0xFF000000u : 0;
  } else if (dc.type == DcObject::Type::Memory && dc.st.bitmap) {
    bitmap = dc.st.bitmap.get();
    // The pull has to come before any pixel is read or written through the view. Its counterpart
    // is the push in the destructor.
    if (bitmap->HasShadow()) bitmap->Pull();
    view = bitmap->View();
    mono = bitmap->mono;
    // A QPainter may work on the image itself only when this holds and the bitmap is in colour.
    // Otherwise direct stays null and PaintWithQt goes through its layer and the view's Row().
    bool memoryOrder = !bitmap->bottomUp || bitmap->HasShadow();
    if (memoryOrder && !mono && !bitmap->image.isNull()) direct = &bitmap->image;
  } else {
    return;
  }
  clip = dc.EffectiveClip();
}

// The push happens only after MarkWritten, so resolving a context just to read it costs no copy
// back. Code that writes through the view must call MarkWritten, or its changes to a shadowed
// bitmap are not pushed.
Target::~Target() {
  if (written_ && bitmap && bitmap->HasShadow()) bitmap->Push();
}

// A pen flagged dcPen has no colour of its own here: it takes the one set by SetDCPenColor at the
// moment of drawing.
uint32_t PenPixel(const PenObject& pen, const DcObject& dc) {
  return PixelOf(pen.dcPen ? dc.st.dcPenColor : pen.color);
}

uint32_t BrushSolidPixel(const BrushObject& brush, const DcObject& dc) {
  return PixelOf(brush.dcBrush ? dc.st.dcBrushColor : brush.color);
}

namespace dcdetail {

// 8 × 8 hatches, one bit a pixel, most significant bit leftmost.
const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HORIZONTAL
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},  // VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // BDIAGONAL
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10},  // CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // DIAGCROSS
};

// The % operator keeps the sign of the dividend, so -3 % 8 is -3; this gives 5. Pattern phases
// left of or above the brush origin would otherwise index before the start of a table.
inline int Mod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace dcdetail

// Produces n brush pixels from device position (x, y). Both arrays must hold n entries, and keep
// may be null. A 1 in keep tells the caller to leave that destination pixel alone; the value in
// row is then meaningless. Without keep, the gaps of a transparent hatch come out in the
// background colour.
void BrushRow(const BrushObject& brush, const DcObject& dc, int x, int y, int n, uint32_t* row, uint8_t* keep) {
  if (keep) std::memset(keep, 0, static_cast<size_t>(n));
  switch (brush.style) {
    case BS_HATCHED: {
      uint32_t fg = BrushSolidPixel(brush, dc), bg = PixelOf(dc.st.bkColor);
      bool transparent = dc.st.bkMode == TRANSPARENT;
      // The hatch index must lie in 0 to 5, as it is not checked here. Row and column both count
      // from the brush origin, so neighbouring fills line up.
      uint8_t bits = dcdetail::kHatch[brush.hatch][dcdetail::Mod(y - dc.st.brushOrg.y, 8)];
      for (int i = 0; i < n; ++i) {
        // The shift makes bit 7 the leftmost pixel. In row 1 of FDIAGONAL, 0x40 lights the pixel
        // at phase 1, one to the right of row 0.
        bool on = (bits >> (7 - dcdetail::Mod(x + i - dc.st.brushOrg.x, 8))) & 1;
        row[i] = on ? fg : bg;
        if (!on && transparent && keep) keep[i] = 1;
      }
      return;
    }
    case BS_PATTERN: {
      // A pattern without a size falls out of the switch and is painted as a solid colour.
      if (brush.pw <= 0 || brush.ph <= 0) break;
      const uint32_t* src =
          &brush.pattern[static_cast<size_t>(dcdetail::Mod(y - dc.st.brushOrg.y, brush.ph)) * brush.pw];
      uint32_t fg = PixelOf(dc.st.textColor), bg = PixelOf(dc.st.bkColor);
      int px = dcdetail::Mod(x - dc.st.brushOrg.x, brush.pw);
      for (int i = 0; i < n; ++i) {
        uint32_t v = src[px];
        // In a monochrome pattern, black takes the text colour and anything else the background
        // colour. Colour patterns are made opaque.
        row[i] = brush.patternMono ? ((v & 0xFFFFFF) ? bg : fg) : (v | 0xFF000000u);
        if (++px == brush.pw) px = 0;
      }
      return;
    }
    case BS_NULL:
      if (keep) std::memset(keep, 1, static_cast<size_t>(n));
      break;
    default:
      break;
  }
  std::fill_n(row, n, BrushSolidPixel(brush, dc));
}

namespace {
// Drawing code loads an observer once into a local, so the test for null and the call see the same
// pointer even if another thread replaces it in between.
std::atomic<JxPictureFillObserver> gFillObserver{nullptr};
std::atomic<JxPictureCopyObserver> gCopyObserver{nullptr};
}  // namespace

// The address serves as the picture's identity for the observers: the QImage for a surface, the
// BitmapObject for a memory context. Information contexts have no picture.
const void* PictureOf(const DcObject& dc) {
  if (dc.type == DcObject::Type::Surface) return dc.surface;
  if (dc.type == DcObject::Type::Memory) return dc.st.bitmap.get();
  return nullptr;
}

// Takes a rectangle in view coordinates, with the target's offset already applied, and reports the
// bounding box of its visible part, which may exceed the pixels really drawn. QRect edges are
// inclusive and RECT's are not, hence the added one: pixels 10 to 19 are reported as 10 to 20.
void NotePictureWrite(DcObject& dc, Target& t, const QRect& view) {
  JxPictureFillObserver observer = gFillObserver.load();
  const void* picture = observer ? PictureOf(dc) : nullptr;
  if (!picture) return;
  const QRect written = (t.clip & QRegion(view)).boundingRect();
  if (written.isEmpty()) return;
  observer(picture, RECT{written.left(), written.top(), written.right() + 1, written.bottom() + 1});
}

// The rectangle reported takes in any real bitmap, and its width of 0x7FFFFFFE still fits in an
// int.
BitmapObject::~BitmapObject() {
  // A bitmap made later at the same address starts without the texts of this one.
  if (JxPictureFillObserver observer = gFillObserver.load())
    observer(this, RECT{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF});
}

bool PictureCopyWatched() { return gCopyObserver.load() != nullptr; }

// The source box and the target corner go out unclipped, while the visible part of the target is
// passed separately. An observer can therefore still tell where a source position lands when the
// copy was cut. Nothing is reported when either side has no picture or the target is clipped away.
void NotePictureCopy(const DcObject& from, const QRect& fromView, DcObject& to, Target& t, const QRect& toView) {
  JxPictureCopyObserver observer = gCopyObserver.load();
  const void* source = observer ? PictureOf(from) : nullptr;
  const void* target = observer ? PictureOf(to) : nullptr;
  if (!source || !target) return;
  const QRect clip = (t.clip & QRegion(toView)).boundingRect();
  if (clip.isEmpty()) return;
  observer(source, RECT{fromView.left(), fromView.top(), fromView.right() + 1, fromView.bottom() + 1}, target,
           POINT{toView.left(), toView.top()}, RECT{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
}

// Takes r in device coordinates. False means there was nothing to paint with or on: no pixels, an
// empty rectangle or a null brush. A fill that is clipped away entirely still returns true.
bool FillDeviceRect(DcObject& dc, Target& t, QRect r, const BrushObject& brush, int rop2) {
  if (!t.Ok() || r.isEmpty() || brush.style == BS_NULL) return false;
  const QRect moved = r.translated(t.offset);
  NotePictureWrite(dc, t, moved);
  const bool solid = brush.style == BS_SOLID;
  std::vector<uint32_t> row;
  std::vector<uint8_t> keep;
  auto fill = [&](const QRect& c) {
    const int n = c.width();
    // A solid copy needs neither the destination nor a row buffer, so one pixel value is prepared
    // and repeated.
    if (solid && rop2 == R2_COPYPEN) {
      uint32_t px = BrushSolidPixel(brush, dc);
      if (t.mono) px = MonoOf(px);
      px |= t.alphaOr;
      for (int y = c.top(); y <= c.bottom(); ++y) std::fill_n(t.view.Row(y) + c.left(), n, px);
      return;
    }
    row.resize(static_cast<size_t>(n));
    keep.resize(static_cast<size_t>(n));
    for (int y = c.top(); y <= c.bottom(); ++y) {
      // The offset is taken off again so that the brush phase follows device coordinates and not
      // the surface. With an offset of 10, view column 12 asks for brush column 2.
      BrushRow(brush, dc, c.left() - t.offset.x(), y - t.offset.y(), n, row.data(), keep.data());
      uint32_t* d = t.view.Row(y) + c.left();
      for (int i = 0; i < n; ++i) {
        if (keep[i]) continue;
        // On a monochrome target the source is reduced before the raster operation and the result
        // after it, so that only the two mono values are stored.
        uint32_t p = t.mono ? MonoOf(row[i]) : row[i];
        uint32_t v = rop2 == R2_COPYPEN ? p : Rop2Apply(rop2, p, d[i]);
        d[i] = (t.mono ? MonoOf(v) : v) | t.alphaOr;
      }
    }
  };
  // A clip of one rectangle (the usual case) needs no region arithmetic.
  if (t.clip.rectCount() == 1) {
    const QRect c = moved & t.clip.boundingRect();
    if (c.isEmpty()) return true;
    // Marked only once something is known to be visible, which spares the destructor a pointless
    // push.
    t.MarkWritten();
    fill(c);
    return true;
  }
  QRegion area = t.clip.intersected(moved);
  if (area.isEmpty()) return true;
  t.MarkWritten();
  // The rectangles of a QRegion do not overlap. Raster operations that read the destination, such
  // as XOR, depend on this: a pixel combined twice would return to its old value.
  for (const QRect& c : area) fill(c);
  return true;
}

// The callback draws in device coordinates, and bounds must enclose all it draws, because the
// layer is only that large and cuts off the rest. With useRop2 false the context's raster
// operation is ignored and the drawing is copied.
void PaintWithQt(DcObject& dc, Target& t, QRect bounds, bool useRop2, const std::function<void(QPainter&)>& paint) {
  if (!t.Ok()) return;
  QRect viewBounds = bounds.translated(t.offset) & t.clip.boundingRect();
  if (viewBounds.isEmpty()) return;
  t.MarkWritten();
  int rop2 = useRop2 ? dc.st.rop2 : R2_COPYPEN;
  if (rop2 == R2_NOP) return;
  // Painting straight into the image is possible only for a plain copy in colour; the raster
  // operations and the mono reduction are done by hand below.
  if (t.direct && rop2 == R2_COPYPEN && !t.mono) {
    QPainter p(t.direct);
    // The clip is in view coordinates, so it must be set before the translation; afterwards it
    // would be shifted by the offset.
    p.setClipRegion(t.clip);
    p.translate(t.offset);
    paint(p);
    return;
  }
  // Through a layer: shapes drawn aliased give coverage 0 or 255; text drawn
  // antialiased blends when copying and counts from half coverage otherwise.
  QImage layer(viewBounds.size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents. Zero alpha also marks the pixels that the callback did
  // not touch.
  layer.fill(0);
  {
    // The inner scope ends the painter before the layer's pixels are read.
    QPainter p(&layer);
    // Moves the top left of viewBounds to the layer's origin. With an offset of (10, 20) and
    // bounds starting at (15, 25), device point (5, 5) lands on layer pixel (0, 0).
    p.translate(t.offset - viewBounds.topLeft());
    paint(p);
  }
  // The callback painted without the clip, so it is applied here, while copying out.
  for (const QRect& c : t.clip.intersected(viewBounds)) {
    for (int y = c.top(); y <= c.bottom(); ++y) {
      const uint32_t* l = reinterpret_cast<const uint32_t*>(layer.constScanLine(y - viewBounds.top()));
      uint32_t* d = t.view.Row(y);
      for (int x = c.left(); x <= c.right(); ++x) {
        uint32_t lp = l[x - viewBounds.left()];
        unsigned a = lp >> 24;
        if (a == 0) continue;
        uint32_t color = lp;
        if (a < 255) {
          // A raster operation cannot be applied by halves, so a pixel less than half covered is
          // skipped and the others count in full.
          if (rop2 != R2_COPYPEN && a < 128) continue;
          if (rop2 == R2_COPYPEN) {
            // Premultiplied layer over the destination.
            uint32_t dv = d[x];
            unsigned inv = 255 - a;
            // The layer's channel is already multiplied by alpha, so only the destination is
            // weighted, with 127 added to round. For alpha 128, a layer value of 64 over 200 gives
            // 64 + (200 * 127 + 127) / 255 = 164.
            auto ch = [&](int s) {
              unsigned v = ((lp >> s) & 0xFF) + (((dv >> s) & 0xFF) * inv + 127) / 255;
              return std::min(v, 255u) << s;
            };
            color = 0xFF000000u | ch(16) | ch(8) | ch(0);
          } else {
            // The raster operation needs the plain colour. A premultiplied 64 at alpha 128 stands
            // for about 128 and would come out too dark if used as it is.
            color = qUnpremultiply(lp) | 0xFF000000u;
          }
        }
        uint32_t v = rop2 == R2_COPYPEN ? (color | 0xFF000000u) : Rop2Apply(rop2, color | 0xFF000000u, d[x]);
        d[x] = (t.mono ? MonoOf(v) : v) | t.alphaOr;
      }
    }
  }
}

}  // namespace jxgdi

// ---------------------------------------------------------------- contract

HDC GdiCreateSurfaceDC(QImage* surface, POINT origin, const QRegion* clip) {
  // The image is borrowed: the context stores the pointer and DeleteDC does not free it, so it
  // must live as long as the context draws. The clip is copied and is in surface pixels.
  if (!surface) return nullptr;
  HDC h = jxgdi::dcdetail::NewDc(jxgdi::DcObject::Type::Surface);
  jxgdi::DcPtr dc = jxgdi::LookupDc(h);
  dc->surface = surface;
  dc->origin = origin;
  if (clip) dc->systemClip = *clip;
  dc->clipDirty = true;
  return h;
}

// Moves an existing context to another origin and clip while its selected objects, colours,
// mapping and saved states stay. A null clip removes the old limit. Contexts of other types are
// left untouched.
void GdiResetSurfaceDC(HDC hdc, POINT origin, const QRegion* clip) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || dc->type != jxgdi::DcObject::Type::Surface) return;
  dc->origin = origin;
  dc->systemClip.reset();
  if (clip) dc->systemClip = *clip;
  dc->clipDirty = true;
}

void GdiDeleteSurfaceDC(HDC dc) { DeleteDC(dc); }

// The caller does not own the result. For a memory context it points into the selected bitmap and
// lasts no longer than that bitmap.
QImage* GdiSurfaceOf(HDC hdc) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return nullptr;
  if (dc->type == jxgdi::DcObject::Type::Surface) return dc->surface;
  if (dc->type == jxgdi::DcObject::Type::Memory && dc->st.bitmap) return &dc->st.bitmap->image;
  return nullptr;
}

void GdiSetScreenSize(int width, int height) {
  std::lock_guard<std::mutex> g(jxgdi::dcdetail::gScreenLock);
  if (width <= 0 || height <= 0) return;
  jxgdi::dcdetail::gScreenWidth = width;
  jxgdi::dcdetail::gScreenHeight = height;
  // The new image is assigned into the existing QImage object, so its address stays the same for
  // contexts that already hold it. The old contents are lost and the screen turns black. Before
  // first use there is no image, and only the sizes are recorded.
  if (jxgdi::dcdetail::gScreen && jxgdi::dcdetail::gScreen->size() != QSize(width, height)) {
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(0xFF000000u);
    *jxgdi::dcdetail::gScreen = next;
  }
}

// Created on first use with the size known by then; later calls return the same image.
QImage* GdiScreenSurface() {
  std::lock_guard<std::mutex> g(jxgdi::dcdetail::gScreenLock);
  if (!jxgdi::dcdetail::gScreen) {
    jxgdi::dcdetail::gScreen =
        new QImage(jxgdi::dcdetail::gScreenWidth, jxgdi::dcdetail::gScreenHeight, QImage::Format_RGB32);
    jxgdi::dcdetail::gScreen->fill(0xFF000000u);
  }
  return jxgdi::dcdetail::gScreen;
}

// ---------------------------------------------------------------- creation

HDC CreateCompatibleDC(HDC dc) {
  // The argument is only checked for validity; nothing is taken from it, and null is accepted. The
  // new context holds the default bitmap, so drawing at a useful size first needs another one
  // selected.
  if (dc && !jxgdi::LookupDc(dc)) return nullptr;
  return jxgdi::dcdetail::NewDc(jxgdi::DcObject::Type::Memory);
}

HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  if (!driver || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
  // Each call makes a new context, but they all draw on the one shared screen image.
  return GdiCreateSurfaceDC(GdiScreenSurface(), POINT{0, 0}, nullptr);
}

HDC CreateIC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  if (!driver || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
  // This type has no pixels: Target finds nothing to draw on and the clip is empty, while state
  // and capabilities can still be queried.
  return jxgdi::dcdetail::NewDc(jxgdi::DcObject::Type::Info);
}

BOOL DeleteDC(HDC hdc) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return FALSE;
  // Releasing first lets the selected bitmap go into another context and lowers the counts on the
  // other objects. The local pointer keeps the context alive until the function returns.
  dc->ReleaseAll();
  return jxgdi::UnregisterObject(hdc) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC hdc, int index) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return 0;
  bool monoDc = dc->type == jxgdi::DcObject::Type::Memory && dc->st.bitmap && dc->st.bitmap->mono;
  int sw, sh;
  {
    // Both sizes are copied under one lock, so a resize on another thread cannot yield the old
    // width with the new height.
    std::lock_guard<std::mutex> g(jxgdi::dcdetail::gScreenLock);
    sw = jxgdi::dcdetail::gScreenWidth;
    sh = jxgdi::dcdetail::gScreenHeight;
  }
  switch (index) {
    case DRIVERVERSION:
      return 0x4000;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      // An inch is 25.4 millimetres, so pixels * 25.4 / 96 is written as 254 / 960 to stay in
      // integers: 1920 pixels give 508.
      return MulDiv(sw, 254, 960);  // millimetres at 96 dots per inch
    case VERTSIZE:
      return MulDiv(sh, 254, 960);
    case HORZRES:
    case DESKTOPHORZRES:
      return sw;
    case VERTRES:
    case DESKTOPVERTRES:
      return sh;
    case BITSPIXEL:
      return monoDc ? 1 : 32;
    case PLANES:
      return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
      return monoDc ? 2 : -1;
    case NUMFONTS:
      return 0;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      // The diagonal of the two aspects above: 36 times the square root of 2 is about 50.9.
      return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return g_logPixels.load();
    case SIZEPALETTE:
    case NUMRESERVED:
      return 0;
    case COLORRES:
      return 24;
    case VREFRESH:
      return 60;
    case BLTALIGNMENT:
      return 0;
    case SHADEBLENDCAPS:
      return SB_CONST_ALPHA | SB_PIXEL_ALPHA;
    default:
      return 0;
  }
}

// Saves a copy of the whole state. The copied pointers keep the objects alive but do not raise
// their selected counts. The result is the new depth, counted from 1, and can be passed to
// RestoreDC; 0 means failure.
int SaveDC(HDC hdc) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->st);
  return static_cast<int>(dc->saved.size());
}

// A positive level names a depth returned by SaveDC, a negative one counts back from the latest.
// With three saved states, -1 gives 3, -3 gives 1, and -4 gives 0 and is refused. The restored
// level and all above it are discarded.
BOOL RestoreDC(HDC hdc, int level) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return FALSE;
  int n = static_cast<int>(dc->saved.size());
  if (level < 0) level = n + 1 + level;  // -1: the most recent
  if (level < 1 || level > n) return FALSE;
  // Copied out first, because the resize destroys this entry.
  jxgdi::DcState s = dc->saved[static_cast<size_t>(level - 1)];
  dc->saved.resize(static_cast<size_t>(level - 1));
  // The bitmap goes first as the only selection that can be refused, for example when another
  // context has taken it since. The pen, colours and mapping are then still those in force before
  // the call.
  if (s.bitmap && !dc->Select(s.bitmap)) return FALSE;
  dc->Select(s.pen);
  dc->Select(s.brush);
  dc->Select(s.font);
  dc->Select(s.palette);
  // The remaining fields are copied singly, because assigning the whole state would bypass the
  // counting in Select. A field added to DcState must be added here too, or RestoreDC will not
  // bring it back.
  jxgdi::DcState& st = dc->st;
  st.textColor = s.textColor;
  st.bkColor = s.bkColor;
  st.bkMode = s.bkMode;
  st.rop2 = s.rop2;
  st.stretchMode = s.stretchMode;
  st.polyFillMode = s.polyFillMode;
  st.brushOrg = s.brushOrg;
  st.textAlign = s.textAlign;
  st.cur = s.cur;
  st.charExtra = s.charExtra;
  st.dcBrushColor = s.dcBrushColor;
  st.dcPenColor = s.dcPenColor;
  st.clip = s.clip;
  st.mapMode = s.mapMode;
  st.windowOrg = s.windowOrg;
  st.viewportOrg = s.viewportOrg;
  st.windowExt = s.windowExt;
  st.viewportExt = s.viewportExt;
  dc->clipDirty = true;
  return TRUE;
}

// ---------------------------------------------------------------- state

namespace dcfield {
// Shared body of the simple setters: stores the value and returns the one it replaces, or failed
// when the handle is not a context. The field function must return a reference into the state, and
// range checks belong in the caller.
template <class T, class F>
T Exchange(HDC hdc, T failed, F field, T value) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return failed;
  T& slot = field(dc->st);
  T old = slot;
  slot = value;
  return old;
}
template <class T, class F>
T Read(HDC hdc, T failed, F field) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  return dc ? field(dc->st) : failed;
}
}  // namespace dcfield

// Masking off the top byte means that no colour stored here can equal CLR_INVALID, so the returned
// old colour is not mistaken for a failure. The other colour setters do the same.
COLORREF SetTextColor(HDC dc, COLORREF c) {
  return dcfield::Exchange<COLORREF>(
      dc, CLR_INVALID, [](jxgdi::DcState& s) -> COLORREF& { return s.textColor; }, c & 0xFFFFFFu);
}
COLORREF GetTextColor(HDC dc) {
  return dcfield::Read<COLORREF>(dc, CLR_INVALID, [](jxgdi::DcState& s) { return s.textColor; });
}
COLORREF SetBkColor(HDC dc, COLORREF c) {
  return dcfield::Exchange<COLORREF>(
      dc, CLR_INVALID, [](jxgdi::DcState& s) -> COLORREF& { return s.bkColor; }, c & 0xFFFFFFu);
}
COLORREF GetBkColor(HDC dc) {
  return dcfield::Read<COLORREF>(dc, CLR_INVALID, [](jxgdi::DcState& s) { return s.bkColor; });
}
// Zero reports failure, which works because neither accepted mode is zero. The other mode setters
// follow the same scheme.
int SetBkMode(HDC dc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return dcfield::Exchange<int>(
      dc, 0, [](jxgdi::DcState& s) -> int& { return s.bkMode; }, mode);
}
int GetBkMode(HDC dc) {
  return dcfield::Read<int>(dc, 0, [](jxgdi::DcState& s) { return s.bkMode; });
}
int SetROP2(HDC dc, int rop2) {
  // The raster operation codes are consecutive, so a range test is enough to reject unknown ones.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return dcfield::Exchange<int>(
      dc, 0, [](jxgdi::DcState& s) -> int& { return s.rop2; }, rop2);
}
int GetROP2(HDC dc) {
  return dcfield::Read<int>(dc, 0, [](jxgdi::DcState& s) { return s.rop2; });
}
int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return dcfield::Exchange<int>(
      dc, 0, [](jxgdi::DcState& s) -> int& { return s.stretchMode; }, mode);
}
int GetStretchBltMode(HDC dc) {
  return dcfield::Read<int>(dc, 0, [](jxgdi::DcState& s) { return s.stretchMode; });
}
int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return dcfield::Exchange<int>(
      dc, 0, [](jxgdi::DcState& s) -> int& { return s.polyFillMode; }, mode);
}
int GetPolyFillMode(HDC dc) {
  return dcfield::Read<int>(dc, 0, [](jxgdi::DcState& s) { return s.polyFillMode; });
}
UINT SetTextAlign(HDC dc, UINT align) {
  return dcfield::Exchange<UINT>(
      dc, GDI_ERROR, [](jxgdi::DcState& s) -> UINT& { return s.textAlign; }, align);
}
UINT GetTextAlign(HDC dc) {
  return dcfield::Read<UINT>(dc, GDI_ERROR, [](jxgdi::DcState& s) { return s.textAlign; });
}
COLORREF SetDCBrushColor(HDC dc, COLORREF c) {
  return dcfield::Exchange<COLORREF>(
      dc, CLR_INVALID, [](jxgdi::DcState& s) -> COLORREF& { return s.dcBrushColor; }, c & 0xFFFFFFu);
}
COLORREF SetDCPenColor(HDC dc, COLORREF c) {
  return dcfield::Exchange<COLORREF>(
      dc, CLR_INVALID, [](jxgdi::DcState& s) -> COLORREF& { return s.dcPenColor; }, c & 0xFFFFFFu);
}
// Zero and small negative spacings are legitimate, so the lowest int serves as the failure value.
int SetTextCharacterExtra(HDC dc, int extra) {
  return dcfield::Exchange<int>(
      dc, static_cast<int>(0x80000000u), [](jxgdi::DcState& s) -> int& { return s.charExtra; }, extra);
}
int GetTextCharacterExtra(HDC dc) {
  return dcfield::Read<int>(dc, static_cast<int>(0x80000000u), [](jxgdi::DcState& s) { return s.charExtra; });
}

// Shifts where hatches and patterns begin: with an origin of x = 3, the tile's first column falls
// on device column 3. Pixels already painted do not change.
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->st.brushOrg;
  dc->st.brushOrg = POINT{x, y};
  return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT org) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || !org) return FALSE;
  *org = dc->st.brushOrg;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || !pt) return FALSE;
  *pt = dc->st.cur;
  return TRUE;
}

// ---------------------------------------------------------------- mapping

namespace dcmap {

// The fixed modes' extents: logical units per inch against 96 pixels, y up.
bool FixedExtents(int mode, SIZE& win, SIZE& vp) {
  int units;
  switch (mode) {
    case MM_LOMETRIC:
      units = 254;
      break;
    case MM_HIMETRIC:
      units = 2540;
      break;
    case MM_LOENGLISH:
      units = 100;
      break;
    case MM_HIENGLISH:
      units = 1000;
      break;
    case MM_TWIPS:
      units = 1440;
      break;
    default:
      // MM_TEXT and the two modes with free extents end here, leaving win and vp unset, so callers
      // must look at the result before using them.
      return false;
  }
  // The ratio makes one inch 96 pixels, and the negative height turns y upwards. In MM_TWIPS, 720
  // units are 48 pixels to the right or 48 pixels up.
  win = SIZE{units, units};
  vp = SIZE{96, -96};
  return true;
}

// Isotropic mode keeps one scale for both axes: the viewport extent shrinks
// on the axis that would scale more.
void Isotropic(jxgdi::DcState& s) {
  // The test for zero also protects the divisions below.
  if (s.mapMode != MM_ISOTROPIC || !s.windowExt.cx || !s.windowExt.cy) return;
  double sx = std::abs(double(s.viewportExt.cx) / s.windowExt.cx);
  double sy = std::abs(double(s.viewportExt.cy) / s.windowExt.cy);
  // A window of 100 by 100 with a viewport of 200 by 50 has scales 2 and 0.5, so the viewport
  // width becomes 100 * 0.5 = 50. The sign is kept, so a flipped axis stays flipped.
  if (sx > sy) {
    int v = static_cast<int>(std::lround(std::abs(double(s.windowExt.cx)) * sy));
    s.viewportExt.cx = s.viewportExt.cx < 0 ? -v : v;
  } else if (sy > sx) {
    int v = static_cast<int>(std::lround(std::abs(double(s.windowExt.cy)) * sx));
    s.viewportExt.cy = s.viewportExt.cy < 0 ? -v : v;
  }
}

// Runs f on the state of a valid context and turns its bool into the API result; f is not called
// for a bad handle.
template <class F>
BOOL Edit(HDC hdc, F f) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return FALSE;
  return f(dc->st) ? TRUE : FALSE;
}

}  // namespace dcmap

// Returns the former mode, or 0 for a bad handle or mode. The origins are kept in every case; only
// the extents depend on the mode.
int SetMapMode(HDC hdc, int mode) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->st.mapMode;
  dc->st.mapMode = mode;
  SIZE win, vp;
  if (mode == MM_TEXT) {
    dc->st.windowExt = dc->st.viewportExt = SIZE{1, 1};
  } else if (dcmap::FixedExtents(mode, win, vp)) {
    dc->st.windowExt = win;
    dc->st.viewportExt = vp;
  } else if (old == MM_TEXT || old < MM_ISOTROPIC) {
    // Coming from MM_TEXT or a fixed mode, the free modes start at one to one. Switching between
    // the two free modes keeps the extents set by the program.
    dc->st.windowExt = dc->st.viewportExt = SIZE{1, 1};
  }
  // This matters when anisotropic extents were kept on entering isotropic mode and the scales have
  // to be made equal.
  dcmap::Isotropic(dc->st);
  return old;
}

int GetMapMode(HDC hdc) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  return dc ? dc->st.mapMode : 0;
}

// The window origin is in logical units and is subtracted before scaling. In MM_LOMETRIC an x of
// 254 moves drawing 96 pixels to the left.
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  return dcmap::Edit(hdc, [&](jxgdi::DcState& s) {
    if (previous) *previous = s.windowOrg;
    s.windowOrg = POINT{x, y};
    return true;
  });
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT org) {
  return dcmap::Edit(hdc, [&](jxgdi::DcState& s) {
    if (org) *org = s.windowOrg;
    return org != nullptr;
  });
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
  return dcmap::Edit(hdc, [&](jxgdi::DcState& s) {
    if (previous) *previous = s.windowOrg;
    s.windowOrg.x += dx;
    s.windowOrg.y += dy;
    return true;
  });
}
// The viewport origin is in pixels and is added after scaling, so 10 moves drawing by 10 pixels in
// any mode.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  return dcmap::Edit(hdc, [&](jxgdi::DcState& s) {
    if (previous) *previous = s.viewportOrg;
    s.viewportOrg = POINT{x, y};
    return true;
  });
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT org) {
  return dcmap::Edit(hdc, [&](jxgdi::DcState& s) {
    if (org) *org = s.viewportOrg;
    return org != nullptr;
  });
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
  return dcmap::Edit(hdc, [&](jxgdi::DcState& s) {
    if (previous) *previous = s.viewportOrg;
    s.viewportOrg.x += dx;
    s.viewportOrg.y += dy;
    return true;
  });
}
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE previous) {
  return dcmap::Edit(hdc, [&](jxgdi::DcState& s) {
    if (previous) *previous = s.windowExt;
    if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC) return true;  // fixed modes ignore it
    // Both extents serve as divisors, the window's in ToDevice and the viewport's in ToLogical, so
    // zero must not get into the state.
    if (x == 0 || y == 0) return false;
    s.windowExt = SIZE{x, y};
    dcmap::Isotropic(s);
    return true;
  });
}
BOOL GetWindowExtEx(HDC hdc, LPSIZE ext) {
  return dcmap::Edit(hdc, [&](jxgdi::DcState& s) {
    if (ext) *ext = s.windowExt;
    return ext != nullptr;
  });
}
// In isotropic mode this belongs after SetWindowExtEx. Adjusting only ever shrinks the stored
// viewport, so a later window change starts from the reduced extent and not from the one asked for
// here.
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE previous) {
  return dcmap::Edit(hdc, [&](jxgdi::DcState& s) {
    if (previous) *previous = s.viewportExt;
    if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC) return true;
    if (x == 0 || y == 0) return false;
    s.viewportExt = SIZE{x, y};
    dcmap::Isotropic(s);
    return true;
  });
}
BOOL GetViewportExtEx(HDC hdc, LPSIZE ext) {
  return dcmap::Edit(hdc, [&](jxgdi::DcState& s) {
    if (ext) *ext = s.viewportExt;
    return ext != nullptr;
  });
}

// Converts the points in place. The results count from the context's origin and do not include a
// surface context's offset within its image. A count of zero or less succeeds without touching
// points.
BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    QPoint p = dc->ToDevice(points[i].x, points[i].y);
    points[i] = POINT{p.x(), p.y()};
  }
  return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    QPoint p = dc->ToLogical(QPoint(points[i].x, points[i].y));
    points[i] = POINT{p.x(), p.y()};
  }
  return TRUE;
}

// Returns the observer that was installed, so the caller can restore it later. Passing null turns
// the reports off.
JxPictureCopyObserver JxSetPictureCopyObserver(JxPictureCopyObserver observer) {
  return jxgdi::gCopyObserver.exchange(observer);
}
JxPictureFillObserver JxSetPictureFillObserver(JxPictureFillObserver observer) {
  return jxgdi::gFillObserver.exchange(observer);
}
