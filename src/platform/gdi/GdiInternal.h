// What the GDI sources share: the object table, the object records and the
// pixel targets that every drawing call resolves a DC into.
#pragma once

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QTransform>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/Gdi.h"

class QPainter;

namespace jxgdi {

enum class ObjKind { Pen, Brush, Dc, Palette, Font, Bitmap, Region, Icon };

struct GdiObject {
  explicit GdiObject(ObjKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  const ObjKind kind;
  bool stock = false;
  std::atomic<int> selected{0};  // DCs that hold it selected
  HGDIOBJ handle = nullptr;
};
using ObjPtr = std::shared_ptr<GdiObject>;

HGDIOBJ RegisterObject(ObjPtr object, bool stock = false);
ObjPtr LookupObject(HGDIOBJ handle);
bool UnregisterObject(HGDIOBJ handle);

template <class T>
std::shared_ptr<T> LookupAs(HGDIOBJ handle, ObjKind kind) {
  ObjPtr o = LookupObject(handle);
  if (!o || o->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(o);
}

// ---------------------------------------------------------------- colours
// Pixels are 0xAARRGGBB words (bytes B, G, R, A in memory, as in a 32-bit DIB).
inline uint32_t PixelOf(COLORREF c) { return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
inline COLORREF ColorOf(uint32_t px) { return ((px >> 16) & 0xFFu) | (px & 0xFF00u) | ((px & 0xFFu) << 16); }
// The nearer of black and white, as a 1-bpp surface stores a colour.
inline uint32_t MonoOf(uint32_t px) {
  unsigned sum = ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF);
  return sum >= 383 ? 0xFFFFFFFFu : 0xFF000000u;
}
uint32_t Rop2Apply(int rop2, uint32_t pen, uint32_t dst);
COLORREF SysColor(int index);

// ---------------------------------------------------------------- pixels
// 32-bit pixels in visual order: row y starts at row0 + y * stride; the
// stride is negative for bottom-up DIBs, whose memory starts at the bottom row.
struct PixelView {
  uint8_t* row0 = nullptr;
  ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(row0 + y * stride); }
  bool Valid() const { return row0 != nullptr && width > 0 && height > 0; }
};

struct AlignedDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};
using AlignedBytes = std::unique_ptr<uint8_t, AlignedDeleter>;
AlignedBytes AllocPixels(size_t bytes);  // zeroed, 64-byte aligned; null when too large

// ---------------------------------------------------------------- objects
struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(ObjKind::Bitmap) {}
  ~BitmapObject() override;  // tells the picture observers the bitmap is gone
  int width = 0;
  int height = 0;
  int bpp = 32;       // as reported: 32 for colour device bitmaps, 1 for mono, the DIB's count for DIB sections
  bool mono = false;  // 1 bit per pixel: blits convert through the DCs' text and background colours
  bool dib = false;
  bool bottomUp = false;
  AlignedBytes store;  // native pixels (DIB layout for DIB sections)
  size_t nativeStride = 0;
  BITMAPINFOHEADER header{};    // DIB sections
  std::vector<RGBQUAD> colors;  // DIB colour table
  DWORD masks[3] = {0, 0, 0};
  AlignedBytes shadow;  // 32-bit top-down copy when the native layout is not 32-bit
  QImage image;         // wraps the 32-bit pixels in memory order
  HDC selectedIn = nullptr;

  bool HasShadow() const { return shadow != nullptr; }
  PixelView View();  // 32-bit visual view (the shadow for non-32-bit DIBs)
  void Pull();       // native → shadow
  void Push();       // shadow → native
};
using BitmapPtr = std::shared_ptr<BitmapObject>;
BitmapPtr MakeBitmap(int width, int height, bool mono);  // device bitmap, zeroed (black)

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(ObjKind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  bool dcBrush = false;           // DC_BRUSH: the DC's brush colour
  std::vector<uint32_t> pattern;  // BS_PATTERN pixels, pw × ph, top-down
  int pw = 0, ph = 0;
  bool patternMono = false;  // mono pattern bitmap: 0 → text colour, 1 → background colour
  ULONG_PTR logHatch = 0;
};
using BrushPtr = std::shared_ptr<BrushObject>;

struct PenObject : GdiObject {
  PenObject() : GdiObject(ObjKind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;
};
using PenPtr = std::shared_ptr<PenObject>;

struct FontObject : GdiObject {
  FontObject() : GdiObject(ObjKind::Font) {}
  LOGFONT lf{};
  // Built on first use: Qt's font system needs the application object.
  std::atomic<bool> built{false};
  QFont qfont;
  bool antialias = false;
  int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0, underlinePos = 1, lineWidth = 1;
  void Build();
};
using FontPtr = std::shared_ptr<FontObject>;

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(ObjKind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};
using PalettePtr = std::shared_ptr<PaletteObject>;

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(ObjKind::Region) {}
  QRegion rgn;
};
using RegionPtr = std::shared_ptr<RegionObject>;

struct IconObject : GdiObject {
  IconObject() : GdiObject(ObjKind::Icon) {}
  QImage image;  // ARGB32_Premultiplied when it has alpha, else RGB32 colour
  QImage mask;   // Format_RGB32 black (draw) / white (keep); null for alpha icons
  bool alpha = false;
  bool isIcon = true;
  POINT hotspot{0, 0};
};
using IconPtr = std::shared_ptr<IconObject>;

int RegionKind(const QRegion& r);  // NULLREGION / SIMPLEREGION / COMPLEXREGION

// ---------------------------------------------------------------- DCs
struct DcState {
  PenPtr pen;
  BrushPtr brush;
  FontPtr font;
  PalettePtr palette;
  BitmapPtr bitmap;  // memory DCs
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  POINT brushOrg{0, 0};
  UINT textAlign = 0;
  POINT cur{0, 0};
  int charExtra = 0;
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0;
  std::optional<QRegion> clip;  // application clip, DC device coordinates
  int mapMode = 1;              // MM_TEXT
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
};

struct DcObject : GdiObject {
  DcObject() : GdiObject(ObjKind::Dc) {}
  ~DcObject() override { ReleaseAll(); }
  enum class Type { Surface, Memory, Info } type = Type::Memory;
  QImage* surface = nullptr;
  POINT origin{0, 0};
  std::optional<QRegion> systemClip;  // surface coordinates
  DcState st;
  std::vector<DcState> saved;
  bool clipDirty = true;
  QRegion clipCache;  // effective clip in view coordinates

  void Select(PenPtr p);
  void Select(BrushPtr b);
  void Select(FontPtr f);
  void Select(PalettePtr p);
  bool Select(BitmapPtr b);
  void ReleaseAll();
  const QRegion& EffectiveClip();

  // Logical coordinates (what callers pass) to DC device coordinates and back.
  bool Scaled() const;
  QPoint ToDevice(int x, int y) const;
  QPoint ToDevice(QPoint p) const { return ToDevice(p.x(), p.y()); }
  QRect ToDevice(const QRect& r) const;  // normalized
  QPoint ToLogical(QPoint p) const;
  QRect ToLogical(const QRect& r) const;
  QRegion ToDevice(const QRegion& r) const;
  QTransform Xform() const;  // logical → device, for QPainter
  int ScaleX(int v) const;   // a logical length in device pixels
  int ScaleY(int v) const;
};
using DcPtr = std::shared_ptr<DcObject>;
DcPtr LookupDc(HDC dc);

// A DC resolved to pixels for one drawing call. Non-32-bit DIB sections are
// read into their shadow on construction and written back on destruction
// when the call wrote (MarkWritten).
class Target {
 public:
  explicit Target(DcObject& dc);
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  bool Ok() const { return view.Valid(); }
  void MarkWritten() { written_ = true; }

  PixelView view;            // visual order
  QImage* direct = nullptr;  // an image whose memory order is the visual order and that QPainter may draw on
  QPoint offset;             // DC device → view coordinates
  QRegion clip;              // view coordinates, inside the view
  bool mono = false;
  uint32_t alphaOr = 0;  // 0xFF000000 for opaque surfaces: their fourth byte must stay 0xFF
  BitmapObject* bitmap = nullptr;

 private:
  bool written_ = false;
};

// The brush colour at device point (x, y) of the DC, or nothing for pixels a
// transparent hatch leaves alone; `row` gets n pixels starting at x.
void BrushRow(const BrushObject& brush, const DcObject& dc, int x, int y, int n, uint32_t* row, uint8_t* keep);
BrushPtr ResolveBrush(HBRUSH brush);  // handles COLOR_* + 1
uint32_t PenPixel(const PenObject& pen, const DcObject& dc);
uint32_t BrushSolidPixel(const BrushObject& brush, const DcObject& dc);

// The picture observers (TextPaintObserver.h): a write over an area of the
// DC's picture (view coordinates), and a same-size copy of one DC's picture
// area onto another's.
void NotePictureWrite(DcObject& dc, Target& t, const QRect& view);
bool PictureCopyWatched();
void NotePictureCopy(const DcObject& from, const QRect& fromView, DcObject& to, Target& t, const QRect& toView);

// Fills device rect `r` (DC device coordinates) with `brush`, through the ROP2
// when `rop2` is not R2_COPYPEN. Returns false when nothing could be drawn.
bool FillDeviceRect(DcObject& dc, Target& t, QRect r, const BrushObject& brush, int rop2);

// Runs `paint` with a QPainter whose coordinates are the DC's device
// coordinates; the result lands in the target within its clip, through the
// DC's ROP2 when `useRop2`. `bounds` (device coordinates) limits the work.
void PaintWithQt(DcObject& dc, Target& t, QRect bounds, bool useRop2, const std::function<void(QPainter&)>& paint);

// Ternary raster operation over one row: d = rop(p, s, d), fourth byte 0xFF
// except for plain source copies, which carry the source's four bytes.
void RopRow(uint8_t ropIndex, uint32_t* d, const uint32_t* s, const uint32_t* p, int n, uint32_t alphaOr);
inline bool RopUsesSource(uint8_t r) { return ((r >> 2) & 0x33) != (r & 0x33); }
inline bool RopUsesPattern(uint8_t r) { return ((r >> 4) & 0x0F) != (r & 0x0F); }

// A 32-bit source for the blit engine (a DC's pixels or a converted DIB).
struct DibFormat;
struct BlitSource {
  PixelView view;
  bool mono = false;     // 1-bpp source: 0 → dest text colour, 1 → dest background colour
  COLORREF bkColor = 0;  // for colour → mono: pixels of this colour become white
  // A DIB read row by row as the blit goes (an unstretched, unmirrored
  // transfer only): the view gives its size, its rows come from `dibBits`.
  const DibFormat* dib = nullptr;
  const uint8_t* dibBits = nullptr;
};

// The blit engine: normalized rects (logical = device coordinates), mirrored
// when asked, stretched by the DC's mode, raster operation `rop`.
bool BlitCore(DcObject& dst, QRect dstRect, bool mirrorX, bool mirrorY, const BlitSource* src, QRect srcRect, DWORD rop,
              int stretchMode);

void EnsureGuiApp();
QImage ViewToImage(const PixelView& v, QRect r);  // a top-down RGB32 copy of part of a view

}  // namespace jxgdi
