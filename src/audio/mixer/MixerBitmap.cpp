/*
 * Loads DIB files into bitmaps kept by name in a list and paints them plain, colour-keyed, greyed
 * or scaled by one zoom shared by the draw calls. Loading turns a file into a single block of
 * header, colour table and bottom-up pixels, and drawing reaches it through MixerBitmapHeader and
 * MixerBitmapPixels, which give null when the block is too short. The first unscaled draw makes a
 * 32-bit copy that later draws reuse until the bitmap's data is freed. Memory bitmaps hold a
 * device bitmap instead and are copied at their own size. The font table at the end takes its zoom
 * separately: heights are set first, then RebuildMixerFonts creates the fonts.
 */
#include "audio/mixer/MixerBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include <unistd.h>

#include "core/memory/MinList.h"
#include "core/settings/SettingsServices.h"
#include "platform/ui/User.h"

namespace {

// SetMixerZoom changes both factors for the draws that follow; the fonts don't read them but get
// their zoom from the caller of RebuildMixerFonts.
double gZoomX = 1.0;
double gZoomY = 1.0;

// Built at the first call. It starts with an empty search path, so a file name is then tried just
// as given.
MixerBitmapList& GlobalList() {
  static MixerBitmapList list = [] {
    MixerBitmapList l{};
    InitMixerBitmapList(&l, nullptr);
    return l;
  }();
  return list;
}

// Text beyond 127 bytes is cut, which leaves room for the terminating zero.
void Warn(const char* text) {
  char cut[128];
  size_t n = strnlen(text, sizeof cut - 1);
  std::memcpy(cut, text, n);
  cut[n] = 0;
  MessageBox(nullptr, cut, nullptr, MB_OK | MB_ICONWARNING);
}

// The cast drops the fraction towards zero: 5 at a zoom of 1.5 gives 7, and -5 gives -7.
int32_t Zoomed(int32_t v, double zoom) { return static_cast<int32_t>(v * zoom); }

// DIB rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, rounded up to 4
// units, so 16 bytes.
int32_t RowStride(int32_t width, int32_t bpp) { return ((width * bpp + 31) / 32) * 4; }

// The pixel at column x of a DIB row as 0x00RRGGBB.
uint32_t PixelAt(const BITMAPINFOHEADER* h, const uint8_t* row, int32_t x) {
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(h) + h->biSize);
  auto fromTable = [&](uint32_t i) -> uint32_t {
    // A file may declare fewer colours than its depth can index; a higher index gives black
    // instead of reading past the table.
    if (h->biClrUsed && i >= h->biClrUsed) return 0;
    const RGBQUAD& q = table[i];
    return (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
  };
  switch (h->biBitCount) {
    case 24: {
      const uint8_t* p = row + x * 3;
      return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
    case 32: {
      const uint8_t* p = row + x * 4;
      return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
    case 16: {
      uint16_t v = static_cast<uint16_t>(row[x * 2] | (row[x * 2 + 1] << 8));
      // Five bits for each component, spread over 0..255: 31 becomes 255 and 16 becomes 131.
      uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      return ((r * 255 / 31) << 16) | ((g * 255 / 31) << 8) | (b * 255 / 31);
    }
    case 8:
      return fromTable(row[x]);
    case 4:
      // The even column lies in the high half of the byte: x = 3 takes the low four bits of byte
      // 1.
      return fromTable((x & 1) ? (row[x / 2] & 15) : (row[x / 2] >> 4));
    case 1:
      // The leftmost pixel is the top bit: x = 10 reads bit 5 of byte 1.
      return fromTable((row[x / 8] >> (7 - (x & 7))) & 1);
    default:
      return 0;
  }
}

bool HasPixels(const MixerBitmap* b) {
  const BITMAPINFOHEADER* h = MixerBitmapHeader(b);
  return h && MixerBitmapPixels(b) != nullptr;
}

// The part [l, r) x [t, b) (top-down rows) of a DIB as top-down 0x00RRGGBB pixels.
std::vector<uint32_t> PartPixels(const MixerBitmap* bmp, int32_t l, int32_t t, int32_t r, int32_t b) {
  // Nothing is checked here: the caller must have seen HasPixels succeed and must keep the part
  // within the bitmap's width and height.
  const BITMAPINFOHEADER* h = MixerBitmapHeader(bmp);
  const uint8_t* px = MixerBitmapPixels(bmp);
  std::vector<uint32_t> out(static_cast<size_t>(r - l) * static_cast<size_t>(b - t));
  int32_t stride = RowStride(h->biWidth, h->biBitCount);
  for (int32_t y = t; y < b; ++y) {
    // Stored rows run bottom-up, so in a bitmap 10 rows high the top row y = 0 is stored row 9.
    const uint8_t* row = px + static_cast<size_t>(h->biHeight - 1 - y) * stride;
    uint32_t* o = out.data() + static_cast<size_t>(y - t) * (r - l);
    for (int32_t x = l; x < r; ++x) o[x - l] = PixelAt(h, row, x);
  }
  return out;
}

BITMAPINFO TopDown32Header(int32_t w, int32_t h) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // The negative height tells GDI that the rows run top-down, the order PartPixels delivers, so
  // nothing needs flipping.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void Blit32(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const std::vector<uint32_t>& pixels) {
  if (w <= 0 || h <= 0) return;
  BITMAPINFO info = TopDown32Header(w, h);
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                    pixels.data(), &info, DIB_RGB_COLORS);
}

// A COLORREF has red in its low byte while the pixels here have it in bits 16 to 23, so red and
// blue change places: 0x0000FF becomes 0xFF0000.
uint32_t KeyPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Pixel by pixel: key-coloured pixels left alone, greyed pixels as the mean
// of their components. Drawn through a key-colour blit whose key is a
// colour that no drawn pixel has.
void DrawPixelwise(HDC dc, const MixerBitmap* bmp, int32_t x, int32_t y, int32_t l, int32_t t, int32_t r,
                   int32_t b, bool transparent, bool greyed) {
  int32_t w = r - l, h = b - t;
  if (w <= 0 || h <= 0) return;
  std::vector<uint32_t> px = PartPixels(bmp, l, t, r, b);
  uint32_t key = KeyPixel(bmp->keyColor);
  std::vector<bool> skip(px.size(), false);
  bool anySkipped = false;
  for (size_t i = 0; i < px.size(); ++i) {
    // Tested before greying, since the key is compared with the bitmap's own colour and not with
    // its grey.
    if (transparent && px[i] == key) {
      skip[i] = anySkipped = true;
      continue;
    }
    if (greyed) {
      // Red 200, green 100 and blue 30 give 330 / 3 = 110 for all three components.
      uint32_t v = (((px[i] >> 16) & 255) + ((px[i] >> 8) & 255) + (px[i] & 255)) / 3;
      px[i] = (v << 16) | (v << 8) | v;
    }
  }
  if (!anySkipped) {
    Blit32(dc, x, y, w, h, px);
    return;
  }
  // Without greying no drawn pixel equals the key, so the key itself serves. Greying can turn a
  // drawn pixel into a grey key's colour; the loop then steps on to a free value, and it ends
  // because greyed pixels have at most 256 colours.
  uint32_t standIn = key;
  std::unordered_set<uint32_t> used;
  for (size_t i = 0; i < px.size(); ++i)
    if (!skip[i]) used.insert(px[i]);
  while (used.count(standIn)) standIn = (standIn + 0x010305) & 0xFFFFFF;
  for (size_t i = 0; i < px.size(); ++i)
    if (skip[i]) px[i] = standIn;
  BITMAPINFO info = TopDown32Header(w, h);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return;
  }
  // Rows of 32-bit pixels need no padding, so the vector and the section have the same layout and
  // one copy is enough.
  std::memcpy(bits, px.data(), px.size() * 4);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, section);
  // Back from the pixel order to the COLORREF order that TransparentBlt expects.
  COLORREF keyRef = ((standIn >> 16) & 255) | (standIn & 0xFF00) | ((standIn & 255) << 16);
  TransparentBlt(dc, x, y, w, h, mem, 0, 0, w, h, keyRef);
  // The section must leave the memory DC before it is deleted, as GDI doesn't delete a bitmap that
  // is still selected.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(section);
}

// One memory DC for copying the bitmaps' pictures (user-interface thread).
HDC PictureDC() {
  // Created once and never deleted here. Whoever selects a picture into it must put the old object
  // back, or FreeMixerBitmapData could not delete that picture.
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

HBITMAP PictureOf(MixerBitmap* b) {
  // The copy stays until FreeMixerBitmapData, so pixels changed in the DIB after the first draw
  // would not show.
  if (b->picture) return b->picture;
  const BITMAPINFOHEADER* h = MixerBitmapHeader(b);
  if (!h || !MixerBitmapPixels(b)) return nullptr;
  BITMAPINFO info = TopDown32Header(b->width, b->height);
  void* bits = nullptr;
  b->picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // When no section could be made, null is returned and nothing is remembered, so the next draw
  // tries again.
  if (!b->picture || !bits) return b->picture;
  std::vector<uint32_t> px = PartPixels(b, 0, 0, b->width, b->height);
  std::memcpy(bits, px.data(), px.size() * 4);
  return b->picture;
}

// A part of the picture copied unscaled, plain or leaving the key colour out.
bool CopyPicture(HDC dc, MixerBitmap* b, int32_t x, int32_t y, int32_t l, int32_t t, int32_t r, int32_t bottom,
                 bool keyed) {
  HBITMAP picture = PictureOf(b);
  // False sends the caller to the path that works on the pixels directly and needs no cached
  // picture.
  if (!picture) return false;
  HDC mem = PictureDC();
  HGDIOBJ old = SelectObject(mem, picture);
  // The key goes in as stored, since both sides use COLORREF order here. The picture holds the
  // plain pixels, so a changed key needs no new picture.
  if (keyed) TransparentBlt(dc, x, y, r - l, bottom - t, mem, l, t, r - l, bottom - t, b->keyColor);
  else BitBlt(dc, x, y, r - l, bottom - t, mem, l, t, SRCCOPY);
  SelectObject(mem, old);
  return true;
}

void CopyMemoryBitmap(HDC dc, const MixerBitmap* bmp, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                      int32_t h) {
  // Callers have already zoomed the position where wanted; width and height are used as given, and
  // neither the draw flags nor the key colour have an effect on this path.
  if (!bmp->memoryBitmap || w <= 0 || h <= 0) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp->memoryBitmap);
  BitBlt(dc, x, y, w, h, mem, sx, sy, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// The part of a 24-bit DIB scaled to tw x th and copied to (x, y).
void DrawScaledPart(HDC dc, const MixerBitmap* bmp, int32_t x, int32_t y, int32_t l, int32_t t, int32_t r, int32_t b,
                    int32_t tw, int32_t th) {
  const BITMAPINFOHEADER* h = MixerBitmapHeader(bmp);
  const uint8_t* px = MixerBitmapPixels(bmp);
  BITMAPINFOHEADER target{};
  // A target of no width or height, or a failed allocation, gives null and nothing is drawn. This
  // happens when a small part is zoomed below one pixel.
  uint8_t* out = InitDib24Header(&target, tw, th);
  if (!out) return;
  BITMAPINFOHEADER source = *h;
  // The header copy describes only the part, while the stride remains that of the whole bitmap,
  // because the part's rows still lie that far apart.
  source.biWidth = r - l;
  source.biHeight = b - t;
  int32_t stride = RowStride(h->biWidth, h->biBitCount);
  // The part's bottom row is the first one stored: with a height of 100 and b = 40, the part
  // starts at stored row 60. Three bytes a pixel hold because DrawDibPart sends only 24-bit
  // bitmaps here.
  const uint8_t* start = px + static_cast<size_t>(h->biHeight - b) * stride + static_cast<size_t>(l) * 3;
  ScaleDib24(&source, start, &target, out, 0, 0, tw, th, stride);
  BITMAPINFO info{};
  info.bmiHeader = target;
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(tw), static_cast<DWORD>(th), 0, 0, 0, static_cast<UINT>(th), out,
                    &info, DIB_RGB_COLORS);
  FreeDib24Pixels(out);
}

// The DIB kinds, restricted to the part [l, r) x [t, b), at a position
// already zoomed (or not, with MIXDRAW_NO_ZOOM).
void DrawDibPart(MixerBitmap* bmp, HDC dc, int32_t x, int32_t y, int32_t l, int32_t t, int32_t r, int32_t b,
                 uint32_t flags, bool whole) {
  if (!HasPixels(bmp)) return;
  const BITMAPINFOHEADER* h = MixerBitmapHeader(bmp);
  // The key applies either by the bitmap's kind or by the flag of this one draw.
  bool transparent = bmp->kind == MIXBMP_DIB_KEYED || (flags & MIXDRAW_TRANSPARENT);
  bool greyed = (flags & MIXDRAW_GREYED) != 0;
  // At a zoom of exactly 1 the scaler would copy the rows unchanged.
  bool unzoomed = (flags & MIXDRAW_NO_ZOOM) != 0 || (gZoomX == 1.0 && gZoomY == 1.0);
  // Keyed and greyed parts are drawn at their own size, also at a zoom such as 1.5. With either
  // factor at 0.99 or less the scaled paths below take over, which use neither key nor grey.
  if ((transparent || greyed) && (unzoomed || (gZoomX > 0.99 && gZoomY > 0.99))) {
    if (h->biBitCount != 24) return;
    // Greying needs the single pixels, so only keyed drawing without grey can use the cached
    // picture.
    if (greyed || !CopyPicture(dc, bmp, x, y, l, t, r, b, true)) DrawPixelwise(dc, bmp, x, y, l, t, r, b, transparent, greyed);
    return;
  }
  if (unzoomed) {
    if (!CopyPicture(dc, bmp, x, y, l, t, r, b, false)) Blit32(dc, x, y, r - l, b - t, PartPixels(bmp, l, t, r, b));
    return;
  }
  // A part of 15 x 10 at a zoom of 1.5 is drawn 22 x 15.
  int32_t tw = Zoomed(r - l, gZoomX), th = Zoomed(b - t, gZoomY);
  // Stands before the depth test because PartPixels turns each supported depth into 32 bits, so
  // GDI can stretch bitmaps that ScaleDib24 would not.
  if (whole && bmp->kind == MIXBMP_DIB_STRETCHED) {
    std::vector<uint32_t> px = PartPixels(bmp, l, t, r, b);
    BITMAPINFO info = TopDown32Header(r - l, b - t);
    StretchDIBits(dc, x, y, tw, th, 0, 0, r - l, b - t, px.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  if (h->biBitCount != 24) {
    // The scaler leaves other depths undrawn: its target stays black.
    Blit32(dc, x, y, tw, th, std::vector<uint32_t>(static_cast<size_t>(std::max(tw, 0)) * std::max(th, 0), 0));
    return;
  }
  DrawScaledPart(dc, bmp, x, y, l, t, r, b, tw, th);
}

std::vector<uint8_t> ReadAll(FILE* f, long from) {
  std::vector<uint8_t> data;
  // A failed seek returns no data, which the loader handles like a file with too few pixels.
  if (std::fseek(f, from, SEEK_SET) != 0) return data;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  return data;
}

}  // namespace

MixerBitmap* CreateMixerBitmap() {
  // The zeroed memory counts: null pointers mean nothing to free, and a node without successor
  // means the bitmap is in no list. The block comes from calloc, so DeleteMixerBitmap releases it
  // with free.
  auto* b = static_cast<MixerBitmap*>(std::calloc(1, sizeof(MixerBitmap)));
  if (!b) return nullptr;
  b->backgroundMode = 1;
  b->keyColor = kMixerKeyColor;
  return b;
}

bool InitMixerBitmapList(MixerBitmapList* list, const char* searchPath) {
  if (!list) return false;
  NewList(&list->list, &list->count);
  list->count = 0;
  list->searchPath[0] = 0;
  if (!searchPath) return true;
  size_t n = std::strlen(searchPath);
  // A path that doesn't fit with its terminator is not cut: the list is usable, with an empty
  // path, and the result is false.
  if (n >= sizeof list->searchPath) return false;
  std::memcpy(list->searchPath, searchPath, n + 1);
  return true;
}

MixerBitmapList* GlobalMixerBitmapList() { return &GlobalList(); }

bool MakeMixerBitmapCandidate(char* out, size_t size, const char* folder, size_t folderLength,
                              const char* fileName) {
  if (!out || size == 0 || !fileName) return false;
  // Folder "a" and name "b.bmp" give "a\b.bmp"; an empty folder gets no separator, which would
  // otherwise turn the name into a path from the root.
  bool sep = folderLength > 0 && folder[folderLength - 1] != '\\' && folder[folderLength - 1] != '/';
  size_t nameLength = std::strlen(fileName);
  size_t total = folderLength + (sep ? 1 : 0) + nameLength;
  // Equality fails too, since the terminator needs one more byte: the 7 characters of "a\b.bmp"
  // need a size of 8.
  if (total >= size) {
    out[0] = 0;
    return false;
  }
  // The folder may be a piece of a longer search path without a terminator of its own, so only its
  // length bounds it.
  std::memcpy(out, folder, folderLength);
  size_t at = folderLength;
  if (sep) out[at++] = '\\';
  std::memcpy(out + at, fileName, nameLength + 1);
  return true;
}

namespace {
// Our paths separate with "/": a "\" of a folder written in the Windows way
// reaches the file system as "/".
std::string FileSystemPath(const char* candidate) {
  std::string p(candidate);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}
}  // namespace

MixerBitmap* FindOrLoadMixerBitmap(MixerBitmapList* list, const char* fileName, int32_t tag) {
  if (!list || !fileName || !list->list.mlh_Head) return nullptr;
  for (MinNode* n = GetHead(&list->list); n && n->mln_Succ; n = n->mln_Succ) {
    // The cast is right only while `node` is the first member of MixerBitmap.
    auto* b = reinterpret_cast<MixerBitmap*>(n);
    // The comparison is case-sensitive. A bitmap that is found comes back as it is; `tag` goes
    // only into a newly loaded one.
    if (std::strcmp(b->name, fileName) == 0) return b;
  }
  char candidate[kMixerCandidatePathSize];
  bool found = false;
  const char* p = list->searchPath;
  while (true) {
    const char* end = std::strchr(p, ';');
    // The path "a;b" is tried as "a", then as "b"; an empty piece tries the name alone. The first
    // readable file wins, and a candidate too long for the buffer is passed over.
    size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (MakeMixerBitmapCandidate(candidate, sizeof candidate, p, len, fileName) &&
        access(FileSystemPath(candidate).c_str(), R_OK) == 0) {
      found = true;
      break;
    }
    if (!end) break;
    p = end + 1;
  }
  if (!found) return nullptr;
  MixerBitmap* b = CreateMixerBitmap();
  if (!b) return nullptr;
  b->tag = tag;
  AddTail(&list->list, &b->node, nullptr);
  std::snprintf(b->name, sizeof b->name, "%s", fileName);
  // The result is not looked at: a file that fails to load stays listed as an empty bitmap, so the
  // next request for the name finds it without reading or warning again.
  LoadMixerBitmapFile(b, FileSystemPath(candidate).c_str());
  list->count++;
  return b;
}

MixerBitmap* FindOrLoadGlobalMixerBitmap(const char* fileName, int32_t tag) {
  return FindOrLoadMixerBitmap(&GlobalList(), fileName, tag);
}

// The struct itself stays, with its list place, name, tag, size and key colour, so it can be
// loaded anew. All pointers are cleared, so a second call finds nothing to free.
void FreeMixerBitmapData(MixerBitmap* b) {
  if (!b) return;
  if (b->palette) DeleteObject(b->palette);
  if (b->memoryBitmap) DeleteObject(b->memoryBitmap);
  if (b->picture) DeleteObject(b->picture);
  b->picture = nullptr;
  // Both pointers may name the same block, which must be freed only once.
  if (b->headerBlock != b->dib) std::free(b->headerBlock);
  std::free(b->dib);
  b->palette = nullptr;
  b->memoryBitmap = nullptr;
  b->dib = nullptr;
  b->dibSize = 0;
  b->headerBlock = nullptr;
  b->paletteIndex = false;
  b->kind = MIXBMP_EMPTY;
}

void DeleteMixerBitmap(MixerBitmapList* list, MixerBitmap* b) {
  if (!b) return;
  FreeMixerBitmapData(b);
  // Must come before the free, while the node's links can still be read; a bitmap that was never
  // listed is left out.
  if (b->node.mln_Succ) RemoveNode(&b->node, list ? &list->count : nullptr);
  std::free(b);
}

void DeleteAllMixerBitmaps(MixerBitmapList* list) {
  if (!list || !list->list.mlh_Head) return;
  // The head is fetched anew each time because the node just handled has been freed.
  while (MinNode* n = GetHead(&list->list)) {
    if (!n->mln_Succ) break;
    DeleteMixerBitmap(list, reinterpret_cast<MixerBitmap*>(n));
  }
  list->count = 0;
}

MixerBitmap* SetMixerBitmapTransparent(MixerBitmap* b, COLORREF key) {
  if (!b) return nullptr;
  // The value -1 keeps the present key. It can't be mistaken for white, which is 0x00FFFFFF.
  if (key != static_cast<COLORREF>(-1)) b->keyColor = key;
  // Only these two kinds have a keyed counterpart; others stay as they are and just take the new
  // key.
  if (b->kind == MIXBMP_DIB) b->kind = MIXBMP_DIB_KEYED;
  else if (b->kind == MIXBMP_MEMORY_VARIANT) b->kind = MIXBMP_MEMORY_VARIANT_KEYED;
  return b;
}

MixerBitmap* CreateMixerMemoryBitmap(MixerBitmapList* list, HDC dc, int32_t width, int32_t height, bool variant) {
  MixerBitmap* b = CreateMixerBitmap();
  if (!b) return nullptr;
  // The device bitmap is at least 1 x 1, while the stored width and height are those asked for.
  b->memoryBitmap = CreateCompatibleBitmap(dc, std::max(width, 1), std::max(height, 1));
  b->kind = variant ? MIXBMP_MEMORY_VARIANT : MIXBMP_MEMORY;
  b->width = width;
  b->height = height;
  // Without a list the caller alone holds the bitmap and has to delete it.
  if (list) {
    AddTail(&list->list, &b->node, nullptr);
    list->count++;
  }
  return b;
}

int32_t LoadMixerBitmapFile(MixerBitmap* b, const char* path) {
  if (!b) return 0;
  // The old data goes first, so after a failed load the bitmap is empty and doesn't show its
  // former picture.
  FreeMixerBitmapData(b);
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) {
    std::string text = std::string("Can't open bitmapfile ") + (path ? path : "");
    MessageBox(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
    b->kind = MIXBMP_EMPTY;
    return 0;
  }
  // The message is a format that may take the path once. The lambda closes the file, so it can
  // serve only while the file is open.
  auto fail = [&](const char* message) {
    char text[512];
    std::snprintf(text, sizeof text, message, path);
    Warn(text);
    std::fclose(f);
    FreeMixerBitmapData(b);
    return 0;
  };
  constexpr const char* kNotDib = "%s is not a Legitimate DIB File!";
  long pixelOffset = -1;
  uint8_t fileHeader[14];
  size_t got = std::fread(fileHeader, 1, 14, f);
  // A file may begin with the 14-byte file header or directly with the DIB header; only the first
  // kind tells where its pixels start.
  if (got >= 2 && fileHeader[0] == 'B' && fileHeader[1] == 'M') {
    if (got < 14) return fail(kNotDib);
    pixelOffset = static_cast<long>(fileHeader[10] | (fileHeader[11] << 8) | (fileHeader[12] << 16) |
                                    (static_cast<uint32_t>(fileHeader[13]) << 24));
  } else {
    // These bytes already belong to the DIB header and have to be read again.
    std::fseek(f, 0, SEEK_SET);
  }
  long headerAt = std::ftell(f);
  BITMAPINFOHEADER h{};
  uint8_t raw[40];
  size_t n = std::fread(raw, 1, 40, f);
  if (n < 4) return fail(kNotDib);
  uint32_t size = raw[0] | (raw[1] << 8) | (raw[2] << 16) | (static_cast<uint32_t>(raw[3]) << 24);
  bool core = false;
  // A 12-byte header is also read as up to 40 bytes; what follows it is colour table or pixels,
  // hence the seek back in that branch.
  if (size == 40 && n == 40) {
    std::memcpy(&h, raw, 40);
  } else if (size == 12 && n >= 12) {
    // The short header is widened to the 40-byte form, so the rest of the code knows one layout;
    // its colours have three bytes instead of four.
    core = true;
    h.biSize = 40;
    h.biWidth = static_cast<int16_t>(raw[4] | (raw[5] << 8));
    h.biHeight = static_cast<int16_t>(raw[6] | (raw[7] << 8));
    h.biPlanes = static_cast<WORD>(raw[8] | (raw[9] << 8));
    h.biBitCount = static_cast<WORD>(raw[10] | (raw[11] << 8));
    std::fseek(f, headerAt + 12, SEEK_SET);
  } else {
    return fail(kNotDib);
  }
  int bpp = h.biBitCount;
  // Refusing heights of 0 or less lets all later code count on bottom-up rows. The upper limits
  // keep the size within 32 bits: 16384 pixels of 32 bits make 65536 bytes a row, and 16384 such
  // rows 2^30 bytes.
  if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > 16384 || h.biHeight > 16384 ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
    return fail(kNotDib);
  uint32_t stride = static_cast<uint32_t>(RowStride(h.biWidth, bpp));
  uint32_t imageSize = stride * static_cast<uint32_t>(h.biHeight);
  // For uncompressed files the size is computed from width, height and depth, whatever the header
  // says.
  if (h.biSizeImage == 0 || h.biCompression == BI_RGB) h.biSizeImage = imageSize;
  // Zero means the full table for depths up to 8 bits; the deeper ones stay without a table.
  if (h.biClrUsed == 0) h.biClrUsed = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
  if (h.biClrUsed > 256) return fail(kNotDib);
  uint32_t colors = h.biClrUsed;
  std::vector<RGBQUAD> table(colors);
  for (uint32_t i = 0; i < colors; ++i) {
    uint8_t e[4] = {};
    if (std::fread(e, 1, core ? 3 : 4, f) != (core ? 3u : 4u)) return fail(kNotDib);
    table[i] = RGBQUAD{e[0], e[1], e[2], 0};
  }
  b->width = h.biWidth;
  b->height = h.biHeight;
  // The palette: the colour table, or for 24 bits an 8 x 8 x 4 colour cube.
  int entries = colors ? static_cast<int>(colors) : (bpp == 24 ? 256 : 0);
  // Files of 16 or 32 bits without a colour table end here, as there is nothing to make a palette
  // from.
  if (entries == 0) {
    std::fclose(f);
    Warn("CreatePalette() Failed");
    FreeMixerBitmapData(b);
    return 0;
  }
  std::vector<uint8_t> lp(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * entries);
  auto* logical = reinterpret_cast<LOGPALETTE*>(lp.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(entries);
  for (int i = 0; i < entries; ++i) {
    PALETTEENTRY& pe = logical->palPalEntry[i];
    if (colors) {
      pe = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    } else {
      // Red changes fastest, then green, then blue: entry 75 has red 3 * 32 = 96, green 1 * 32 =
      // 32 and blue 1 * 64 = 64.
      pe = PALETTEENTRY{static_cast<BYTE>((i % 8) * 32), static_cast<BYTE>(((i / 8) % 8) * 32),
                        static_cast<BYTE>((i / 64) * 64), 0};
    }
  }
  b->palette = CreatePalette(logical);
  size_t blockSize = 40 + colors * 4;
  b->headerBlock = static_cast<uint8_t*>(std::calloc(1, blockSize));
  std::memcpy(b->headerBlock, &h, 40);
  // Below the header this block holds 16-bit palette indices 0, 1, 2 and so on instead of colours;
  // the DIB block built further down keeps the real colours.
  if (bpp != 24) {
    b->paletteIndex = true;
    auto* idx = reinterpret_cast<uint16_t*>(b->headerBlock + 40);
    for (uint32_t i = 0; i < colors; ++i) idx[i] = static_cast<uint16_t>(i);
  } else if (colors) {
    std::memcpy(b->headerBlock + 40, table.data(), colors * 4);
  }
  // The whole DIB: header, colour table, pixels.
  long dataAt = pixelOffset >= 0 ? pixelOffset : std::ftell(f);
  std::vector<uint8_t> pixels = ReadAll(f, dataAt);
  std::fclose(f);
  bool compressed = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
  b->kind = MIXBMP_DIB;
  if (compressed || pixels.size() < imageSize) {
    if (compressed) {
      Warn("Could not load RLE!");
      FreeMixerBitmapData(b);
      return 0;
    }
    // Too few pixels still count as loaded: only header and colours are kept. MixerBitmapPixels
    // then finds the block too short and returns null, so such a bitmap has its size but draws
    // nothing.
    b->dib = static_cast<uint8_t*>(std::calloc(1, blockSize));
    std::memcpy(b->dib, &h, 40);
    if (colors) std::memcpy(b->dib + 40, table.data(), colors * 4);
    b->dibSize = blockSize;
    return 1;
  }
  // Bytes in the file after the image are left out of the block.
  b->dibSize = blockSize + imageSize;
  b->dib = static_cast<uint8_t*>(std::malloc(b->dibSize));
  std::memcpy(b->dib, &h, 40);
  if (colors) std::memcpy(b->dib + 40, table.data(), colors * 4);
  std::memcpy(b->dib + blockSize, pixels.data(), imageSize);
  return 1;
}

const BITMAPINFOHEADER* MixerBitmapHeader(const MixerBitmap* b) {
  if (!b || !b->dib || b->dibSize < 40) return nullptr;
  return reinterpret_cast<const BITMAPINFOHEADER*>(b->dib);
}

const uint8_t* MixerBitmapPixels(const MixerBitmap* b) {
  const BITMAPINFOHEADER* h = MixerBitmapHeader(b);
  if (!h) return nullptr;
  // This must match the loader's layout: 40 bytes of header, then four for each colour. With 256
  // colours the pixels start at 1064.
  size_t at = 40 + size_t{h->biClrUsed} * 4;
  // Pixels are handed out only if the whole image lies in the block, so readers need no check of
  // their own for each row.
  if (b->dibSize < at + h->biSizeImage || h->biSizeImage == 0) return nullptr;
  return b->dib + at;
}

void SetMixerZoom(double zoomX, double zoomY) {
  gZoomX = zoomX;
  gZoomY = zoomY;
}
double MixerZoomX() { return gZoomX; }
double MixerZoomY() { return gZoomY; }

void DrawMixerBitmap(MixerBitmap* b, HDC dc, int32_t x, int32_t y, RECT* part, uint32_t flags) {
  if (!b || !dc) return;
  // A part whose right edge is 0 means the whole bitmap. The branch must stand before the zooming
  // below, since DrawMixerBitmapPart zooms the position itself.
  if (part && part->right != 0) {
    DrawMixerBitmapPart(b, dc, x, y, part, flags);
    return;
  }
  // The range test relies on the order of the kinds' values.
  if (b->kind < MIXBMP_DIB || b->kind > MIXBMP_DIB_STRETCHED) return;
  SetBkMode(dc, b->backgroundMode == 1 ? TRANSPARENT : OPAQUE);
  if (!(flags & MIXDRAW_NO_ZOOM)) {
    x = Zoomed(x, gZoomX);
    y = Zoomed(y, gZoomY);
  }
  if (b->kind == MIXBMP_MEMORY) {
    CopyMemoryBitmap(dc, b, x, y, 0, 0, b->width, b->height);
    return;
  }
  DrawDibPart(b, dc, x, y, 0, 0, b->width, b->height, flags, true);
}

void DrawMixerBitmapPart(MixerBitmap* b, HDC dc, int32_t x, int32_t y, RECT* part, uint32_t flags) {
  if (!b || !dc || !part) return;
  if (!(flags & MIXDRAW_NO_ZOOM)) {
    // Below a tenth nothing is drawn here; with MIXDRAW_NO_ZOOM the factors are not tested.
    if (gZoomX < 0.1 || gZoomY < 0.1) return;
    x = Zoomed(x, gZoomX);
    y = Zoomed(y, gZoomY);
  }
  if (b->kind == MIXBMP_MEMORY) {
    SetBkMode(dc, b->backgroundMode == 1 ? TRANSPARENT : OPAQUE);
    CopyMemoryBitmap(dc, b, x, y, part->left, part->top, part->right - part->left, part->bottom - part->top);
    return;
  }
  if (b->kind != MIXBMP_DIB && b->kind != MIXBMP_DIB_KEYED) return;
  // The clipping writes into the caller's rectangle, so callers that need theirs unchanged pass a
  // copy, as TileMixerBitmap and ComposeMixerBitmap do.
  if (part->right > b->width) part->right = b->width;
  if (part->bottom > b->height) part->bottom = b->height;
  // The right and bottom edges are clipped, but a negative left or top edge refuses the draw.
  if (part->left < 0 || part->top < 0) return;
  if (part->right <= part->left || part->bottom <= part->top) return;
  SetBkMode(dc, b->backgroundMode == 1 ? TRANSPARENT : OPAQUE);
  DrawDibPart(b, dc, x, y, part->left, part->top, part->right, part->bottom, flags, false);
}

void DrawMixerBitmapSlice(MixerBitmap* b, HDC dc, int32_t x, int32_t y, int32_t targetLeft, int32_t targetRight,
                          int32_t sourceLeft, int32_t sourceRight) {
  if (!b || !dc) return;
  x = Zoomed(x, gZoomX);
  y = Zoomed(y, gZoomY);
  if (b->kind == MIXBMP_MEMORY) {
    CopyMemoryBitmap(dc, b, x, y, 0, 0, b->width, b->height);
    return;
  }
  if (b->kind != MIXBMP_DIB || !HasPixels(b)) return;
  sourceLeft = std::clamp(sourceLeft, 0, b->width);
  // Clamped against the left edge just found, so reversed edges give a width of 0 and end below.
  sourceRight = std::clamp(sourceRight, sourceLeft, b->width);
  int32_t sw = sourceRight - sourceLeft;
  // Only the distance between the target edges counts, the position being x: edges 10 and 50 at a
  // zoom of 1.5 give a width of 60.
  int32_t tw = Zoomed(targetRight - targetLeft, gZoomX), th = Zoomed(b->height, gZoomY);
  if (sw <= 0 || tw <= 0 || th <= 0) return;
  std::vector<uint32_t> px = PartPixels(b, sourceLeft, 0, sourceRight, b->height);
  BITMAPINFO info = TopDown32Header(sw, b->height);
  StretchDIBits(dc, x, y, tw, th, 0, 0, sw, b->height, px.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

void TileMixerBitmap(MixerBitmap* b, HDC dc, int32_t startX, int32_t endX, int32_t y, const RECT* part) {
  if (!b || !dc) return;
  RECT whole{0, 0, b->width, b->height};
  RECT p = part && part->right != 0 ? *part : whole;
  int32_t w = p.right - p.left;
  // A width of 0 or less would never bring x to the end.
  if (w <= 0 || startX >= endX) return;
  for (int32_t x = startX; x < endX; x += w) {
    RECT piece = p;
    // The last piece is cut to fit: a width of 32 from 0 to 100 draws at 0, 32, 64 and 96, the
    // last one 4 wide.
    if (x + w > endX) piece.right = piece.left + (endX - x);
    // Start, end and y are used unzoomed, so the pieces join without rounding gaps.
    DrawMixerBitmapPart(b, dc, x, y, &piece, MIXDRAW_NO_ZOOM);
  }
}

MixerBitmap* GrabMixerBackground(MixerBitmapList* list, HDC dc, const RECT* rect, MixerBitmap* memory) {
  if (!dc || !rect) return memory;
  int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
  // A bitmap passed in is used at the size it has; a new one belongs to the list, if there is one.
  if (!memory) memory = CreateMixerMemoryBitmap(list, dc, w, h, false);
  if (!memory) return nullptr;
  // With the origin at 0 the coordinates below count from the corner of the surface. The DC keeps
  // this origin afterwards.
  SetWindowOrgEx(dc, 0, 0, nullptr);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, memory->memoryBitmap);
  // The zoom moves only the place copied from; width and height are taken as given.
  BitBlt(mem, 0, 0, w, h, dc, Zoomed(rect->left, gZoomX), Zoomed(rect->top, gZoomY), SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  memory->kind = MIXBMP_MEMORY;
  return memory;
}

MixerBitmap* ComposeMixerBitmap(MixerBitmapList* list, HDC dc, const RECT* rect, MixerBitmap* memory,
                                MixerBitmap* background, MixerBitmap* overlay) {
  if (!dc || !rect) return memory;
  int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
  if (!memory) memory = CreateMixerMemoryBitmap(list, dc, w, h, false);
  // Without a background the memory bitmap is returned as it stands, the overlay undrawn.
  if (!memory || !background) return memory;
  SetWindowOrgEx(dc, 0, 0, nullptr);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, memory->memoryBitmap);
  // A copy, because drawing a part may clip the rectangle.
  RECT part = *rect;
  // `rect` selects the part of the background, which lands at the memory bitmap's corner. The
  // overlay has to follow, or the background would cover it.
  DrawMixerBitmap(background, mem, 0, 0, &part, 0);
  if (overlay) DrawMixerBitmap(overlay, mem, 0, 0, nullptr, 0);
  SelectObject(mem, old);
  DeleteDC(mem);
  memory->kind = MIXBMP_MEMORY;
  return memory;
}

int32_t ScaleDib24(const BITMAPINFOHEADER* src, const uint8_t* sp, const BITMAPINFOHEADER* dst, uint8_t* dp,
                   int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceStride) {
  // The result is 0 only for headers, compression or sizes that can't be handled; it is 1 also
  // where a later check leaves the target untouched.
  if (!src || !dst || src->biSize != 40 || dst->biSize != 40) return 0;
  if (src->biCompression == BI_RLE8 || src->biCompression == BI_RLE4) return 0;
  if (width <= 0 || height <= 0) return 0;
  if (src->biBitCount != 24 || dst->biBitCount != 24 || !sp || !dp) return 1;
  int32_t sw = src->biWidth, sh = src->biHeight;
  if (sw <= 0 || sh <= 0) return 1;
  // A stride of 0 means rows packed for the source's own width; DrawScaledPart passes the wider
  // bitmap's stride.
  int32_t sStride = sourceStride ? sourceStride : Dib24Stride(sw);
  int32_t dStride = Dib24Stride(dst->biWidth);
  int32_t col0 = std::max(x, 0);
  // y counts from the top but rows are stored from the bottom: a target 100 high with y = 10 and
  // height 20 starts at stored row 70.
  int32_t row0 = std::max(static_cast<int32_t>(dst->biHeight) - y - height, 0);
  if (col0 + width > dst->biWidth || row0 + height > dst->biHeight) return 1;
  // Source pixels per target pixel with 16 fraction bits: 100 pixels onto 150 give 43690, about
  // two thirds.
  int64_t hstep = static_cast<int64_t>(sw) * 65536 / width;
  int64_t vstep = static_cast<int64_t>(sh) * 65536 / height;
  if (hstep == 65536 && vstep == 65536) {
    for (int32_t r = 0; r < height; ++r)
      std::memcpy(dp + static_cast<size_t>(row0 + r) * dStride + col0 * 3, sp + static_cast<size_t>(r) * sStride,
                  static_cast<size_t>(width) * 3);
    return 1;
  }
  // `current` is the lower source row of the blended pair and `f` the way towards the next one,
  // from 0 to 65536.
  int32_t current = 0;
  int64_t f = 0;
  bool marked = false;
  std::vector<uint8_t> fresh(static_cast<size_t>(width) * 3);
  for (int32_t r = 0; r < height; ++r) {
    uint8_t* out = dp + static_cast<size_t>(row0 + r) * dStride + col0 * 3;
    int64_t t = f + vstep;
    // While the position stays inside the same source row, the row before is repeated and marked.
    // At threefold height, target rows 0 and 1 show source row 0, and row 2 becomes the mean of
    // source rows 0 and 1 once row 3 is ready. The first row has none before it to repeat.
    if (r > 0 && t < 65536) {
      std::memcpy(out, out - dStride, fresh.size());
      marked = true;
      f = t;
      continue;
    }
    // Both row numbers stop at the last source row, so at the end it is blended with itself.
    const uint8_t* a = sp + static_cast<size_t>(std::min(current, sh - 1)) * sStride;
    const uint8_t* b = sp + static_cast<size_t>(std::min(current + 1, sh - 1)) * sStride;
    int64_t w = 0;
    int32_t left = 0, right = 0;
    for (int32_t c = 0; c < width; ++c) {
      w += hstep;
      // Exactly 65536 still belongs to the present pair and gives the right pixel in full; hence
      // the - 1 below. At double width the pixels come out as 0, 0, half way between 0 and 1, then
      // 1.
      if (w > 65536) {
        int64_t k = (w - 1) / 65536;
        right = static_cast<int32_t>(std::min<int64_t>(right + k, sw - 1));
        left = std::max(right - 1, 0);
        w -= k * 65536;
      }
      for (int ch = 0; ch < 3; ++ch) {
        // First along each of the two rows, then between them. Both weights are at most 65536, so
        // the result stays between the source values and fits a byte.
        int64_t ta = a[left * 3 + ch] + (((a[right * 3 + ch] - a[left * 3 + ch]) * w) >> 16);
        int64_t tb = b[left * 3 + ch] + (((b[right * 3 + ch] - b[left * 3 + ch]) * w) >> 16);
        fresh[static_cast<size_t>(c) * 3 + ch] = static_cast<uint8_t>(ta + (((tb - ta) * f) >> 16));
      }
    }
    if (marked) {
      uint8_t* before = out - dStride;
      // Only the last of the repeated rows is softened, halfway between its old content and the
      // new row.
      for (size_t i = 0; i < fresh.size(); ++i) before[i] = static_cast<uint8_t>((before[i] + fresh[i]) / 2);
      marked = false;
    }
    std::memcpy(out, fresh.data(), fresh.size());
    // The same rule as for columns: the whole rows go into `current`, the remainder stays in `f`.
    if (t > 65536) {
      int64_t k = (t - 1) / 65536;
      current = static_cast<int32_t>(std::min<int64_t>(current + k, sh - 1));
      t -= k * 65536;
    }
    f = t;
  }
  return 1;
}

uint8_t* InitDib24Header(BITMAPINFOHEADER* h, int32_t width, int32_t height) {
  if (!h || width <= 0 || height <= 0) return nullptr;
  RECT r{0, 0, width, height};
  InitDib24HeaderForRect(&r, h);
  // The pixels start out black, as calloc clears them; the caller releases them with
  // FreeDib24Pixels.
  return static_cast<uint8_t*>(std::calloc(1, h->biSizeImage));
}

void InitDib24HeaderForRect(const RECT* rect, BITMAPINFOHEADER* h) {
  if (!rect || !h) return;
  *h = BITMAPINFOHEADER{};
  h->biSize = 40;
  h->biWidth = rect->right - rect->left;
  h->biHeight = rect->bottom - rect->top;
  h->biPlanes = 1;
  h->biBitCount = 24;
  h->biCompression = BI_RGB;
  // A negative height counts as 0 and gives an image size of 0.
  h->biSizeImage = static_cast<DWORD>(Dib24Stride(h->biWidth) * std::max<LONG>(h->biHeight, 0));
}

void FreeDib24Pixels(uint8_t* pixels) { std::free(pixels); }

// The font table.
namespace {
// A height of 0 marks an unused slot, a negative one grows with the zoom, and a positive one is a
// fixed size. The slot owns its font and the fitted ones.
struct FontSlot {
  int32_t height = 0;
  HFONT font = nullptr;
  // Smaller sizes of the font, each for a box of so many rows.
  std::vector<std::pair<int32_t, HFONT>> fitted;
};
FontSlot gFonts[kMixerFontSlots];
// Thousandths of the zoom the fonts were last built for, or -1 while none are built.
int32_t gFontZoom = -1;

void DeleteFittedFonts(FontSlot& s) {
  for (auto& [rows, font] : s.fitted) DeleteObject(font);
  s.fitted.clear();
}
}  // namespace

void SetMixerFontHeight(int slot, int32_t height) {
  // Only the number changes. The next RebuildMixerFonts uses it, but a slot with a positive height
  // keeps an existing font until DeleteMixerFonts.
  if (slot >= 0 && slot < kMixerFontSlots) gFonts[slot].height = height;
}

void InitMixerFontHeights() {
  for (FontSlot& s : gFonts) s.height = 0;
  gFonts[0].height = -10;
  gFonts[1].height = -10;
  gFonts[2].height = 10;
  gFonts[3].height = 13;
  gFonts[12].height = -18;
  gFonts[13].height = 18;
  gFonts[14].height = -14;
}

int32_t MixerFontHeight(int slot) { return slot >= 0 && slot < kMixerFontSlots ? gFonts[slot].height : 0; }
HFONT MixerFont(int slot) { return slot >= 0 && slot < kMixerFontSlots ? gFonts[slot].font : nullptr; }
int32_t MixerFontZoom() { return gFontZoom; }

HFONT FittedMixerFont(int slot, int32_t rows) {
  if (slot < 0 || slot >= kMixerFontSlots) return nullptr;
  for (auto& [r, font] : gFonts[slot].fitted)
    if (r == rows) return font;
  // Null tells the caller that no font for this row count is kept yet; KeepFittedMixerFont can add
  // one.
  return nullptr;
}

bool KeepFittedMixerFont(int slot, int32_t rows, HFONT font) {
  // On false the font still belongs to the caller, also when the row count is already taken; on
  // true the slot deletes it later.
  if (slot < 0 || slot >= kMixerFontSlots || !font || FittedMixerFont(slot, rows)) return false;
  gFonts[slot].fitted.emplace_back(rows, font);
  return true;
}

int32_t RebuildMixerFonts(double zoom) {
  LOGFONT lf{};
  for (int i = 0; i < kMixerFontSlots; ++i) {
    FontSlot& s = gFonts[i];
    if (s.height == 0) continue;
    int32_t height;
    // The smaller sizes of a font go with it; a kept fixed-size font keeps
    // them across zooms (the mixer and a zoomed transport paint in turn).
    if (s.height < 0) {
      DeleteFittedFonts(s);
      if (s.font) DeleteObject(s.font);
      s.font = nullptr;
      // Height -10 at a zoom of 1.5 gives 15, and -18 at 0.75 gives 13, the fraction dropped.
      height = static_cast<int32_t>(-(s.height * zoom));
    } else {
      if (s.font) continue;
      DeleteFittedFonts(s);
      height = s.height;
    }
    // This slot has its size fixed at -16; its stored height only marks it as used and not zoomed.
    if (i == 2) {
      s.font = CreateFont(-16, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, static_cast<DWORD>(settings::FontQuality()),
                          FF_SWISS, settings::DisplayFontName(0));
      if (!s.font) s.font = CreateFont(-16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "SMALL FONTS");
      continue;
    }
    const char* face;
    // `lf` serves all slots in turn, so the bold weight of slot 14 must not carry over.
    lf.lfWeight = 0;
    if (i == 12 || i == 13) {
      face = "IMPACT";
    } else if (i == 14) {
      face = "ARIAL";
      lf.lfWeight = 700;
    } else {
      // Slot 0 has height 10 at a zoom of 1 and takes the small face; at 1.5 it has 15 and takes
      // the other.
      face = height < 12 ? "SMALL FONTS" : "ARIAL";
    }
    lf.lfHeight = height;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    s.font = CreateFontIndirect(&lf);
  }
  // A zoom of 1.25 is kept as 1250, so zooms can be compared as whole numbers.
  gFontZoom = static_cast<int32_t>(std::lround(zoom * 1000));
  return gFontZoom;
}

void DeleteMixerFonts() {
  for (FontSlot& s : gFonts) {
    DeleteFittedFonts(s);
    if (s.font) DeleteObject(s.font);
    // The heights stay, so the next RebuildMixerFonts creates all fonts again, the fixed-size ones
    // included.
    s.font = nullptr;
  }
  gFontZoom = -1;
}
