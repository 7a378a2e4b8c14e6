/*
 * Keeps the table of pictures for control faces and draws them stretched with their borders
 * preserved. Readers take a shared pointer to an immutable table under a short lock and then work
 * without it, while SetControlFaces swaps in a whole new table. PictureOf picks the picture for a
 * state, falling back to Normal, and DrawPicture cuts it into a grid of three by three cells. The
 * public drawing calls differ only in what they do with the middle cell afterwards.
 */
#include "platform/gdi/ControlFaces.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// A local static is built on first use, so the lock is ready even for calls made during static
// initialisation.
std::mutex& FacesLock() {
  static std::mutex lock;
  return lock;
}

// Replaced whole, never changed: a drawing that took the table keeps it.
std::shared_ptr<const ControlFaceTable>& FacesInForce() {
  static std::shared_ptr<const ControlFaceTable> table = std::make_shared<const ControlFaceTable>();
  return table;
}

// The returned pointer keeps the table alive while the caller draws, even if another one is put in
// force meanwhile. FacesInForce itself does no locking and must be used with the lock held.
std::shared_ptr<const ControlFaceTable> Faces() {
  std::lock_guard<std::mutex> g(FacesLock());
  return FacesInForce();
}

// Gives the state's own picture, else the Normal one, else null; out-of-range values also give
// null. The result points into t, so the caller must hold the table as long as the picture is
// used.
const ControlFacePicture* PictureOf(const ControlFaceTable& t, ControlFaceKind kind, ControlFaceState state) {
  const int k = static_cast<int>(kind), s = static_cast<int>(state);
  if (k < 0 || k >= kControlFaceKindCount || s < 0 || s >= kControlFaceStateCount) return nullptr;
  const ControlFace& face = t.faces[k];
  if (!face.pictures[s].Empty()) return &face.pictures[s];
  const ControlFacePicture& normal = face.pictures[static_cast<int>(ControlFaceState::Normal)];
  return normal.Empty() ? nullptr : &normal;
}

// Splits a length into its two borders and the middle: borders that do not
// fit share the length in their proportion and the middle is left out.
void Split(int length, int first, int last, int* outFirst, int* outLast) {
  // Negative borders count as 0.
  first = std::max(0, first);
  last = std::max(0, last);
  // Example: borders 8 and 12 in a length of 10 become 10 * 8 / 20 = 4 and the remaining 6. Taking
  // the second as the remainder leaves no gap from rounding.
  if (first + last <= length) {
    *outFirst = first;
    *outLast = last;
    return;
  }
  *outFirst = first + last > 0 ? length * first / (first + last) : 0;
  *outLast = length - *outFirst;
}

}  // namespace

RECT ControlFacePicture::Part() const {
  RECT whole{0, 0, width, height};
  // An empty source rectangle stands for the whole picture.
  if (source.right <= source.left || source.bottom <= source.top) return whole;
  RECT part{std::max<LONG>(source.left, 0), std::max<LONG>(source.top, 0), std::min<LONG>(source.right, width),
            std::min<LONG>(source.bottom, height)};
  // A source lying wholly outside the picture also falls back to all of it, so for a picture that
  // is not empty the part has at least one pixel.
  if (part.right <= part.left || part.bottom <= part.top) return whole;
  return part;
}

// Copies the whole table with its pixels, so the caller may change the result without touching the
// table in force.
ControlFaceTable CurrentControlFaces() { return *Faces(); }

void SetControlFaces(const ControlFaceTable& table) {
  // The pixel copy is made before the lock is taken, so readers wait only for the pointer swap.
  auto fresh = std::make_shared<const ControlFaceTable>(table);
  // Locals are destroyed in reverse order: declared before the guard, this one is released after
  // the unlock. If it was the last reference, the pixels are freed without holding up readers.
  std::shared_ptr<const ControlFaceTable> old;  // let go outside the lock
  std::lock_guard<std::mutex> g(FacesLock());
  old = std::move(FacesInForce());
  FacesInForce() = std::move(fresh);
}

bool HasControlFace(ControlFaceKind kind) {
  return PictureOf(*Faces(), kind, ControlFaceState::Normal) != nullptr;
}

// Looks at the state's own slot without the fallback to Normal, unlike PictureOf.
bool ControlFaceHasPicture(ControlFaceKind kind, ControlFaceState state) {
  const int k = static_cast<int>(kind), s = static_cast<int>(state);
  if (k < 0 || k >= kControlFaceKindCount || s < 0 || s >= kControlFaceStateCount) return false;
  return !Faces()->faces[k].pictures[s].Empty();
}

SIZE ControlFaceSize(ControlFaceKind kind) {
  const auto faces = Faces();
  const ControlFacePicture* p = PictureOf(*faces, kind, ControlFaceState::Normal);
  if (!p) return SIZE{0, 0};
  const RECT part = p->Part();
  return SIZE{part.right - part.left, part.bottom - part.top};
}

COLORREF ControlFaceTextColour(ControlFaceKind kind, ControlFaceState state) {
  const int k = static_cast<int>(kind), s = static_cast<int>(state);
  if (k < 0 || k >= kControlFaceKindCount || s < 0 || s >= kControlFaceStateCount) return CLR_INVALID;
  const auto faces = Faces();
  // A text colour counts only while the kind has a Normal picture, so colours set without pictures
  // have no effect. The colour is the state's own, with no fallback to the Normal one.
  if (!PictureOf(*faces, kind, ControlFaceState::Normal)) return CLR_INVALID;
  return faces->faces[k].text[s];
}

namespace {

// Draws the picture stretched to `r` with its borders kept; gives the place
// its middle took and the colour of the middle's first pixel.
void DrawPicture(HDC dc, const RECT& r, const ControlFacePicture* p, RECT* middle, COLORREF* ground) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (middle) *middle = RECT{};
  if (ground) *ground = CLR_INVALID;
  if (w <= 0 || h <= 0) return;
  const RECT part = p->Part();
  const int pw = part.right - part.left, ph = part.bottom - part.top;
  // The borders as they stand in the part and as they are drawn.
  int sl = 0, sr = 0, st = 0, sb = 0;
  Split(pw, p->borders.left, p->borders.right, &sl, &sr);
  Split(ph, p->borders.top, p->borders.bottom, &st, &sb);
  int dl = 0, dr = 0, dt = 0, db = 0;
  // Borders keep their size unless the target is too small. With borders of 5 and 5, a width of
  // 100 gives columns of 5, 90 and 5; a width of 8 gives 4 and 4 with no middle.
  Split(w, sl, sr, &dl, &dr);
  Split(h, st, sb, &dt, &db);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = p->width;
  info.bmiHeader.biHeight = -p->height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // This mode drops surplus rows and columns instead of combining their colours when shrinking.
  const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
  const int srcX[3] = {static_cast<int>(part.left), static_cast<int>(part.left) + sl,
                       static_cast<int>(part.right) - sr};
  const int srcW[3] = {sl, pw - sl - sr, sr};
  const int srcY[3] = {static_cast<int>(part.top), static_cast<int>(part.top) + st,
                       static_cast<int>(part.bottom) - sb};
  const int srcH[3] = {st, ph - st - sb, sb};
  const int dstX[3] = {static_cast<int>(r.left), static_cast<int>(r.left) + dl, static_cast<int>(r.right) - dr};
  const int dstW[3] = {dl, w - dl - dr, dr};
  const int dstY[3] = {static_cast<int>(r.top), static_cast<int>(r.top) + dt, static_cast<int>(r.bottom) - db};
  const int dstH[3] = {dt, h - dt - db, db};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // Cells without area are skipped, on the source side as well as on the target side.
      if (srcW[col] <= 0 || srcH[row] <= 0 || dstW[col] <= 0 || dstH[row] <= 0) continue;
      StretchDIBits(dc, dstX[col], dstY[row], dstW[col], dstH[row], srcX[col], srcY[row], srcW[col], srcH[row],
                    p->pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
  // Drawn after the grid, over the stretched middle. Source and target sizes are equal here, so
  // nothing is scaled.
  if (p->middleUnscaled && srcW[1] > 0 && srcH[1] > 0 && dstW[1] > 0 && dstH[1] > 0) {
    // The smaller size wins, and both sides are centred: a 7 pixel glyph in a 21 pixel middle
    // starts 7 pixels in, while a middle only 5 wide shows the glyph's centre with 1 pixel cut
    // from each side.
    const int w1 = std::min(srcW[1], dstW[1]), h1 = std::min(srcH[1], dstH[1]);
    StretchDIBits(dc, dstX[1] + (dstW[1] - w1) / 2, dstY[1] + (dstH[1] - h1) / 2, w1, h1, srcX[1] + (srcW[1] - w1) / 2,
                  srcY[1] + (srcH[1] - h1) / 2, w1, h1, p->pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  }
  // The device context belongs to the caller, so its previous mode is put back; 0 means the mode
  // was not changed.
  if (oldMode) SetStretchBltMode(dc, oldMode);
  if (dstW[1] > 0 && dstH[1] > 0) {
    if (middle) *middle = RECT{dstX[1], dstY[1], dstX[1] + dstW[1], dstY[1] + dstH[1]};
    if (ground && srcW[1] > 0 && srcH[1] > 0) {
      // Stays inside pixels because the part is clipped to the picture and an empty picture never
      // gets here. The channels are then reordered, as COLORREF keeps red in the low byte.
      const uint32_t c = p->pixels[static_cast<size_t>(srcY[1]) * p->width + srcX[1]];
      *ground = RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    }
  }
}

}  // namespace

// True means a picture was found, even if the rectangle had no area to draw in.
bool DrawControlFace(HDC dc, const RECT& r, ControlFaceKind kind, ControlFaceState state) {
  const auto faces = Faces();
  const ControlFacePicture* p = PictureOf(*faces, kind, state);
  if (!p) return false;
  DrawPicture(dc, r, p, nullptr, nullptr);
  return true;
}

bool DrawControlFaceGround(HDC dc, const RECT& r, ControlFaceKind kind, ControlFaceState state, RECT* middle,
                           COLORREF* ground) {
  const auto faces = Faces();
  const ControlFacePicture* p = PictureOf(*faces, kind, state);
  if (!p) return false;
  RECT m{};
  COLORREF g = CLR_INVALID;
  DrawPicture(dc, r, p, &m, &g);
  // RGB leaves the top byte 0, so no real colour can equal CLR_INVALID. The fill is skipped when
  // the target or the picture has no middle.
  if (g != CLR_INVALID) {
    HBRUSH brush = CreateSolidBrush(g);
    // Covers the glyph that DrawPicture has just drawn along with the middle.
    FillRect(dc, &m, brush);
    DeleteObject(brush);
  }
  if (middle) *middle = m;
  if (ground) *ground = g;
  return true;
}
