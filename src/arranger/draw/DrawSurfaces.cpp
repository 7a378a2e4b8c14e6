/*
 * Supplies the GDI surfaces the timeline is painted on: the window DC of a view, the bitmaps of
 * tracks and the pictures of objects, with helpers for text, colours and clipping. A drawing goes
 * through a prepare, which puts a memory DC into the track or object and selects a bitmap into it,
 * and the matching release, which must follow before the next prepare. Tracks keep their pictures
 * as GDI bitmaps, while objects keep theirs as plain memory blocks that are turned into bitmaps
 * when needed. Bitmaps made here must be deleted here, or the memory count drifts.
 */
#include "arranger/draw/DrawSurfaces.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/CBex4View.h"
#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "core/settings/ProgramSettings.h"
#include "gui/legacy/SkinImages.h"
#include "gui/legacy/SkinTables.h"
#include "platform/mfc/View.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

// Zero means the screen has not been asked yet. Threads that ask at the same time do the same
// query, so no lock is needed.
std::atomic<int32_t> g_BitsPerPixel{0};

// Widened to 64 bits before multiplying so that large sizes do not overflow. At 32 bits per pixel,
// 100 x 50 pixels give 100 * 50 * 32 / 8 = 20000 bytes.
int64_t BitmapBytes(int32_t width, int32_t height) {
  return static_cast<int64_t>(width) * height * ScreenBitsPerPixel() / 8;
}

// Covers the GDI bitmaps only, and a negative amount gives bytes back. The objects' memory blocks
// are counted under their own type by the typed allocator.
void Count(int64_t bytes) { Memory[MEMTYPE_SI_DISPLAY_CACHE] += static_cast<int32_t>(bytes); }

// The header fields go through memcpy, which needs no alignment of the address and breaks no
// aliasing rule.
void PutU32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }
void PutU16(uint8_t* at, uint16_t value) { std::memcpy(at, &value, 2); }
uint32_t GetU32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

// A block does not store its total size, so it is worked out from the bytes per row (offset 12)
// and the height (offset 8): 400 * 50 gives 20000 bytes after the header. Freeing relies on this,
// so those two fields must stay as they were at allocation unless their product is the same.
int32_t CacheBlockSize(const void* block) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  return kDisplayCacheHeaderSize + static_cast<int32_t>(GetU32(bytes + 12) * GetU32(bytes + 8));
}

}  // namespace

// ---------------------------------------------------------------- view DC

HWND GetViewWindow(const ProjektInfo* projekt) {
  if (!projekt || !projekt->pi_BexView) return nullptr;
  // pi_BexView holds the movie's CView (see FindProjektOfView).
  const CView* view = static_cast<const CView*>(projekt->pi_BexView);
  return view->GetSafeHwnd();
}

namespace {

// The arranger view of a project, when its view window is one (a checked
// cast: hosts may show a movie in a view of their own).
CBex4View* ArrangerViewOf(const ProjektInfo* projekt) {
  if (!projekt || !projekt->pi_BexView) return nullptr;
  // The void pointer must first become the CView it was stored as; only from there can the checked
  // cast find the derived class.
  return dynamic_cast<CBex4View*>(static_cast<CView*>(projekt->pi_BexView));
}

}  // namespace

// The tracks are painted into the draw-mode window that lies over the view
// (the same client coordinates); a view without one is painted itself.
HDC GetViewDC(ProjektInfo* projekt, int32_t viewNumber) {
  // The view number is only checked for range, because all views of a movie share one window. A DC
  // obtained here goes back through ReleaseViewDC.
  if (!projekt || viewNumber < 0 || viewNumber >= projekt->pi_ViewCount) return nullptr;
  if (CBex4View* view = ArrangerViewOf(projekt)) {
    if (HDC dc = view->GetDrawModeWindowDC(DrawModeViewDCMode(projekt->pi_DrawMode))) return dc;
  }
  HWND window = GetViewWindow(projekt);
  return window ? ::GetDC(window) : nullptr;
}

// Looks for the window in the same order as GetViewDC, so coordinates for one hold for the other.
HWND GetViewDrawWindow(ProjektInfo* projekt, int32_t viewNumber) {
  if (!projekt || viewNumber < 0 || viewNumber >= projekt->pi_ViewCount) return nullptr;
  if (CBex4View* view = ArrangerViewOf(projekt)) {
    if (CWnd* window = view->GetDrawModeWindowCWnd(DrawModeViewDCMode(projekt->pi_DrawMode)); window && window->m_hWnd)
      return window->m_hWnd;
  }
  return GetViewWindow(projekt);
}

int ReleaseViewDC(ProjektInfo* projekt, HDC dc) {
  if (!dc) return 0;
  // The DC may come from either source in GetViewDC. The arranger view is asked first, and its
  // answer of 0 passes the DC on to the plain view window.
  if (CBex4View* view = ArrangerViewOf(projekt)) {
    if (int released = view->ReleaseViewDrawDC(dc)) return released;
  }
  HWND window = GetViewWindow(projekt);
  return window ? ::ReleaseDC(window, dc) : 0;
}

// ---------------------------------------------------------------- bitmaps

int32_t ScreenBitsPerPixel() {
  // The first answer is kept for the whole run. BitmapBytes therefore uses the same depth when a
  // bitmap is created and when it is deleted, and the two amounts cancel out.
  int32_t bits = g_BitsPerPixel.load(std::memory_order_relaxed);
  if (bits == 0) {
    HDC screen = ::GetDC(nullptr);
    bits = screen ? ::GetDeviceCaps(screen, BITSPIXEL) : 32;
    if (screen) ::ReleaseDC(nullptr, screen);
    if (bits <= 0) bits = 32;
    g_BitsPerPixel.store(bits, std::memory_order_relaxed);
  }
  return bits;
}

// The bitmap takes its colour format from dc, so pass a window or screen DC: a new memory DC holds
// a monochrome bitmap and would yield another monochrome one. Delete the result with DeleteBitmap,
// which takes its bytes off the count.
HBITMAP CreateCountedBitmap(HDC dc, int32_t width, int32_t height) {
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width, height);
  if (!bitmap) {
    TraceLog("(%s)%ld CreateCompatibleBitmap: Failed to CreateCompatibleBitmap\n", "Draw", static_cast<long>(__LINE__));
    return nullptr;
  }
  Count(BitmapBytes(width, height));
  return bitmap;
}

bool DeleteBitmap(HBITMAP bitmap) {
  if (!bitmap) return true;
  bool ok = true;
  // The size has to be read while the handle still exists. If that fails the count stays as it is,
  // but the bitmap is still deleted.
  BITMAP info{};
  if (::GetObject(bitmap, sizeof info, &info) == 0) {
    TraceLog("DeleteBitmap: Failed to GetBitmap\n");
    ok = false;
  } else {
    Count(-BitmapBytes(info.bmWidth, info.bmHeight));
  }
  if (!::DeleteObject(bitmap)) {
    TraceLog("DeleteBitmap: DeleteObject on bitmap object failed\n");
    ok = false;
  }
  return ok;
}

HDC CreateCompatibleDCObject(HDC dc) { return ::CreateCompatibleDC(dc); }

bool DeleteDCObject(HDC* slot) {
  if (!slot) return false;
  // The slot is cleared even when deleting fails, so the handle is not used or deleted a second
  // time.
  if (*slot && !::DeleteDC(*slot)) TraceLog("DeleteDC: Failed to DeleteDC\n");
  *slot = nullptr;
  return true;
}

// A missing or unreadable bitmap counts as the wrong size, which makes PrepareTrackDC replace it
// or refuse to reuse it.
bool IsBitmapOfViewSize(HBITMAP bitmap, const SampleInfoView* view) {
  if (!bitmap || !view) return false;
  BITMAP info{};
  if (::GetObject(bitmap, sizeof info, &info) == 0) return false;
  return info.bmWidth == view->siv_Width && info.bmHeight == view->siv_Height;
}

// ---------------------------------------------------------------- display cache

bool SaveBitmapToDisplayCache(void** slot, HBITMAP bitmap) {
  if (!slot) return false;
  BITMAP info{};
  if (!bitmap || ::GetObject(bitmap, sizeof info, &info) == 0) return false;
  // The row length comes from the bitmap and includes its padding, so the block holds exactly what
  // GetBitmapBits delivers.
  const int32_t pixels = info.bmWidthBytes * info.bmHeight;
  auto* block = static_cast<uint8_t*>(*slot);
  // A picture of the same size is written over the block it replaces.
  if (!block || CacheBlockSize(block) != kDisplayCacheHeaderSize + pixels) {
    // The old block is freed while its header is intact, since its size is computed from there.
    // The slot is cleared next, so that a failed allocation leaves no picture instead of a
    // dangling pointer.
    FreeObjectDisplayCache(*slot);
    *slot = nullptr;
    block = static_cast<uint8_t*>(AllocTypedMemory(kDisplayCacheHeaderSize + pixels, MEMTYPE_PLE_DISPLAY_CACHE));
    if (!block) return false;
  }
  // The header is rewritten even when the block is reused, because equal size does not mean equal
  // shape: at 32 bits, 100 x 50 and 50 x 100 both take 20000 bytes.
  PutU32(block + 0, static_cast<uint32_t>(info.bmType));
  PutU32(block + 4, static_cast<uint32_t>(info.bmWidth));
  PutU32(block + 8, static_cast<uint32_t>(info.bmHeight));
  PutU32(block + 12, static_cast<uint32_t>(info.bmWidthBytes));
  PutU16(block + 16, info.bmPlanes);
  PutU16(block + 18, info.bmBitsPixel);
  PutU32(block + 20, 0);
  ::GetBitmapBits(bitmap, pixels, block + kDisplayCacheHeaderSize);
  *slot = block;
  return true;
}

// Reads the size from the header alone, without building a bitmap. Either output may be null.
bool GetDisplayCacheSize(const void* block, int32_t* width, int32_t* height) {
  if (!block) return false;
  const auto* bytes = static_cast<const uint8_t*>(block);
  if (width) *width = static_cast<int32_t>(GetU32(bytes + 4));
  if (height) *height = static_cast<int32_t>(GetU32(bytes + 8));
  return true;
}

// Returns null for a missing block or an empty size, and otherwise a counted bitmap that the
// caller must delete with DeleteBitmap.
HBITMAP CreateBitmapFromDisplayCache(const void* block, HDC dc) {
  int32_t width = 0, height = 0;
  if (!GetDisplayCacheSize(block, &width, &height) || width <= 0 || height <= 0) return nullptr;
  HBITMAP bitmap = CreateCountedBitmap(dc, width, height);
  if (!bitmap) return nullptr;
  BITMAP info{};
  if (::GetObject(bitmap, sizeof info, &info) == 0) {
    DeleteBitmap(bitmap);
    return nullptr;
  }
  const auto* bytes = static_cast<const uint8_t*>(block);
  // The new bitmap has the row length of dc's format, which need not be that of the stored
  // picture. Copying the smaller of the two sizes keeps the read inside the block and the write
  // inside the bitmap.
  const int32_t have = static_cast<int32_t>(GetU32(bytes + 12) * GetU32(bytes + 8));
  const int32_t fits = info.bmWidthBytes * info.bmHeight;
  if (::SetBitmapBits(bitmap, static_cast<DWORD>(std::min(have, fits)), bytes + kDisplayCacheHeaderSize) == 0) {
    DeleteBitmap(bitmap);
    return nullptr;
  }
  return bitmap;
}

// For callers without a DC at hand: a display DC is made just for the creation, and the bitmap
// outlives it.
HBITMAP CreateBitmapFromDisplayCacheForScreen(const void* block) {
  HDC screen = ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP bitmap = CreateBitmapFromDisplayCache(block, screen);
  if (screen) ::DeleteDC(screen);
  return bitmap;
}

// The pointer is passed by value, so the caller must clear its own copy afterwards. Null is
// allowed.
void FreeObjectDisplayCache(void* block) {
  if (block) FreeTypedMemory(block, CacheBlockSize(block), MEMTYPE_PLE_DISPLAY_CACHE);
}

void DeleteViewTrackBitmaps(ProjektInfo* projekt, int32_t viewNumber) {
  // The upper limit is the smaller of the movie's view count and kViewsPerProjekt, which keeps the
  // index into si_TempBitmap in range.
  if (!projekt || viewNumber < 0 || viewNumber >= std::min(projekt->pi_ViewCount, kViewsPerProjekt)) return;
  for (SampleInfo* track : TracksOf(projekt)) {
    DeleteBitmap(static_cast<HBITMAP>(track->si_TempBitmap[viewNumber]));
    track->si_TempBitmap[viewNumber] = nullptr;
    // The objects' cached pictures go only with view 0; clearing another view leaves them in
    // place.
    if (viewNumber != 0) continue;
    for (PlayListEntry* object : ObjectsOf(track)) {
      FreeObjectDisplayCache(object->ple_DisplayCache);
      object->ple_DisplayCache = nullptr;
    }
  }
}

// ---------------------------------------------------------------- prepare and release

bool PrepareTrackDC(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t level, HDC dc,
                    HBITMAP* bitmapSlot, HGDIOBJ* oldBitmap, int32_t mode, uint32_t checkFlags) {
  // On success si_TempDC holds a memory DC with *bitmapSlot selected, and the caller must hand
  // that bitmap and *oldBitmap to ReleaseTrackDC. On false nothing stays open from this call.
  if (!projekt || !track || !view || !dc || !bitmapSlot || !oldBitmap) return false;
  const int32_t index = std::clamp(view->siv_ViewIndex, 0, kViewsPerProjekt - 1);
  auto cached = static_cast<HBITMAP>(track->si_TempBitmap[index]);
  // Modes other than fresh build on the track's cached picture, so it must have the view's size
  // and, if the caller asks for the check, need no redraw at this level. False then tells the
  // caller to draw the track.
  if (mode != TRACKDC_FRESH) {
    if (!IsBitmapOfViewSize(cached, view)) return false;
    if ((checkFlags & TRACKDC_CHECK_DRAWN) && IsViewRedrawNeeded(view, level)) return false;
  }
  if (mode == TRACKDC_DIRECT && index != 0) return false;
  if (track->si_TempDC) return false;  // a prepare without its release
  HDC memory = CreateCompatibleDCObject(dc);
  if (!memory) return false;
  track->si_TempDC = memory;
  // Tells a failure below who owns the bitmap: one that was already in the slot survives, one made
  // here is deleted again.
  bool keep = true;
  if (!IsBitmapOfViewSize(*bitmapSlot, view)) {
    DeleteBitmap(*bitmapSlot);
    *bitmapSlot = CreateCountedBitmap(dc, view->siv_Width, view->siv_Height);
    keep = false;
  }
  *oldBitmap = *bitmapSlot ? ::SelectObject(memory, *bitmapSlot) : nullptr;
  // Null covers both a bitmap that could not be created and one that could not be selected. As
  // nothing was selected, the release is given no old bitmap.
  if (!*oldBitmap) {
    TraceLog("%s(%ld) PrepareTrackDC: failed to select si_TempBitmap into si_TempDC\n", "Draw",
             static_cast<long>(__LINE__));
    ReleaseTrackDC(track, view, *bitmapSlot, nullptr, keep);
    if (!keep) *bitmapSlot = nullptr;
    return false;
  }
  // Copies the cached picture into the caller's separate bitmap, so drawing on it leaves the
  // cached one unchanged. The cached bitmap needs a source DC of its own for this. If the slot
  // already holds the cached bitmap there is nothing to copy.
  if (mode == TRACKDC_COPY && *bitmapSlot != cached) {
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ before = ::SelectObject(source, cached);
    ::BitBlt(memory, 0, 0, view->siv_Width, view->siv_Height, source, 0, 0, SRCCOPY);
    ::SelectObject(source, before);
    ::DeleteDC(source);
  }
  return true;
}

bool ReleaseTrackDC(SampleInfo* track, const SampleInfoView* /*view*/, HBITMAP bitmap, HGDIOBJ oldBitmap, bool keep) {
  if (!track || !track->si_TempDC) return false;
  HDC memory = static_cast<HDC>(track->si_TempDC);
  bool ok = true;
  // The bitmap is taken out of the DC before it may be deleted, since GDI objects must not be
  // deleted while selected. A mismatch is logged and makes the result false, but the cleanup still
  // runs to the end.
  if (oldBitmap) {
    HGDIOBJ out = ::SelectObject(memory, oldBitmap);
    if (!out) {
      TraceLog("%s(%ld) ReleaseTrackDC: failed to select si_TempBitmap out of si_TempDC\n", "Draw",
               static_cast<long>(__LINE__));
      ok = false;
    } else if (out != bitmap) {
      TraceLog("%s(%ld) ReleaseTrackDC: Unexpected bitmap selected out of si_TempDC\n", "Draw",
               static_cast<long>(__LINE__));
      ok = false;
    }
  }
  if (!keep) DeleteBitmap(bitmap);
  if (!::DeleteDC(memory)) TraceLog("ReleaseCompatibleDC: Failed to DeleteDC\n");
  // An empty si_TempDC is what lets the next PrepareTrackDC go ahead.
  track->si_TempDC = nullptr;
  return ok;
}

bool PrepareObjectDC(PlayListEntry* object, const RECT* rect, HDC dc, HBITMAP* bitmap, HGDIOBJ* oldBitmap,
                     int32_t mode) {
  // An object whose ple_TempDC is still set is refused, so prepares of the same object cannot
  // nest.
  if (!object || !rect || !bitmap || !oldBitmap || object->ple_TempDC) return false;
  *bitmap = nullptr;
  *oldBitmap = nullptr;
  HDC memory = CreateCompatibleDCObject(dc);
  if (!memory) return false;
  object->ple_TempDC = memory;
  // Fresh gives a bitmap of the rectangle's size still to be drawn: left 10, right 110, top 20 and
  // bottom 70 make 100 x 50. Any other mode loads the cached picture at its stored size and fails
  // if the object has none.
  if (mode == OBJECTDC_FRESH)
    *bitmap = CreateCountedBitmap(dc, rect->right - rect->left, rect->bottom - rect->top);
  else
    *bitmap = CreateBitmapFromDisplayCache(object->ple_DisplayCache, dc);
  if (*bitmap) *oldBitmap = ::SelectObject(memory, *bitmap);
  if (!*oldBitmap) {
    if (*bitmap)
      TraceLog("%s(%ld) PrepareObjectDC: Failed to Select PLE temp bitmap into ple_TempDC\n", "Draw",
               static_cast<long>(__LINE__));
    // Deletes the bitmap, if there is one, and the DC, and saves nothing, so the object's cached
    // picture stays as it was.
    ReleaseObjectDC(object, *bitmap, nullptr, false);
    *bitmap = nullptr;
    return false;
  }
  return true;
}

bool ReleaseObjectDC(PlayListEntry* object, HBITMAP bitmap, HGDIOBJ oldBitmap, bool save) {
  if (!object || !object->ple_TempDC) return false;
  HDC memory = static_cast<HDC>(object->ple_TempDC);
  bool ok = true;
  // Selecting the old bitmap back frees the drawn one for reading its pixels and for deletion, so
  // this comes before the save.
  if (oldBitmap) {
    HGDIOBJ out = ::SelectObject(memory, oldBitmap);
    if (!out || out != bitmap) {
      TraceLog(out ? "%s(%ld) ReleaseObjectDC: Unexpected bitmap selected out of ple_TempDC\n"
                   : "%s(%ld) ReleaseObjectDC: Failed to select PLE temp bitmap out of ple_TempDC\n",
               "Draw", static_cast<long>(__LINE__));
      ok = false;
    }
  }
  if (!bitmap) {
    TraceLog("%s(%ld) ReleaseObjectDC: Invalid PLE temp bitmap\n", "Draw", static_cast<long>(__LINE__));
    ok = false;
  } else if (save && !SaveBitmapToDisplayCache(&object->ple_DisplayCache, bitmap)) {
    ok = false;
  }
  // Unlike a track's bitmap this one is deleted in every case: what lasts is the copy in
  // ple_DisplayCache, if it was saved. A failed save changes only the result.
  DeleteBitmap(bitmap);
  if (!::DeleteDC(memory)) TraceLog("ReleaseCompatibleDC: Failed to DeleteDC\n");
  object->ple_TempDC = nullptr;
  return ok;
}

// The source starts at its own 0,0, because a track picture holds just its view's area; the offset
// into the window is added here.
bool BlitSurfaceToViewRect(HDC dc, HDC source, const SampleInfoView* view) {
  if (!dc || !source || !view) return false;
  return ::BitBlt(dc, view->siv_Left, view->siv_Top, view->siv_Width, view->siv_Height, source, 0, 0, SRCCOPY) != 0;
}

// ---------------------------------------------------------------- text, fonts, colours

void FillLogFont(LOGFONT* font, const char* face, int32_t size, int32_t style) {
  if (!font) return;
  std::memset(font, 0, sizeof *font);
  // A negative height asks for the height of the characters, a positive one would mean the whole
  // line cell. Style 1 is italic and 2 is bold; other values give upright text of medium weight.
  font->lfHeight = -size;
  font->lfWeight = style == 2 ? 700 : 500;
  font->lfItalic = style == 1 ? 1 : 0;
  font->lfCharSet = DEFAULT_CHARSET;
  font->lfOutPrecision = OUT_STRING_PRECIS;
  font->lfClipPrecision = CLIP_STROKE_PRECIS;
  font->lfQuality = GetFontQuality();
  font->lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  const char* name = face && *face ? face : GetDisplayFontName(0);
  // The structure was zeroed above and the last byte is not written, so a long name is cut but
  // still terminated.
  std::strncpy(font->lfFaceName, name ? name : "Arial", LF_FACESIZE - 1);
}

HFONT GetArrangerFont(int32_t height, bool bold) {
  // Fonts of the timeline live for the program's run, one per height.
  static std::mutex mutex;
  static std::map<int32_t, HFONT> fonts;
  std::lock_guard<std::mutex> lock(mutex);
  // The sign separates the weights within one map: 11 is the plain font of height 11 and -11 the
  // bold one. The fonts are shared, so callers must not delete them.
  const int32_t key = bold ? -height : height;
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  LOGFONT font;
  FillLogFont(&font, nullptr, height, bold ? 2 : 0);
  HFONT made = ::CreateFontIndirect(&font);
  fonts[key] = made;
  return made;
}

int32_t DrawClippedText(HDC dc, const void* owner, int32_t x, int32_t y, const char* text, int32_t width,
                        int32_t height, COLORREF colour, int32_t* textHeight, UINT format, HFONT font) {
  // The owner is only tested for null. The result is the width in pixels of the text drawn, or 0
  // if nothing was.
  if (!owner || !dc) return 0;
  // Mode, font and colour are remembered here and put back at the end, because the DC belongs to
  // the caller.
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = ::SelectObject(dc, font ? font : GetArrangerFont(11));
  const COLORREF oldColour = ::SetTextColor(dc, colour);
  const char* source = text ? text : "";
  int count = static_cast<int>(std::strlen(source));
  SIZE extent{0, 0};
  ::GetTextExtentPoint32(dc, source, count, &extent);
  // Text without a measured height, such as an empty one, reports the height of a line, so that
  // callers can still place what follows.
  if (extent.cy == 0) {
    SIZE probe{0, 0};
    ::GetTextExtentPoint32(dc, "X", 1, &probe);
    extent.cy = probe.cy;
  }
  // Drops characters from the end until the text is narrower than the width. With characters 7
  // pixels wide and a width of 50, ten characters measure 70 and are cut to seven, which measure
  // 49.
  while (count > 0 && extent.cx >= width) {
    --count;
    ::GetTextExtentPoint32(dc, source, count, &extent);
  }
  if (count > 0) {
    RECT box{x + 5, y, x + width + 5, y + height};
    ::DrawText(dc, source, count, &box, format);
  }
  ::SetTextColor(dc, oldColour);
  ::SelectObject(dc, oldFont);
  ::SetBkMode(dc, oldMode);
  if (textHeight) *textHeight = extent.cy;
  return count > 0 ? extent.cx : 0;
}

// The percentage is the share of a: with a channel of 200 in a, 100 in b and 25 percent, (100 * 75
// + 200 * 25) / 100 gives 125. The limits keep a percentage outside 0 to 100 from spilling into
// the next channel.
COLORREF BlendColors(COLORREF a, COLORREF b, int32_t percent) {
  COLORREF result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    const int32_t c = std::min(255, (cb * (100 - percent) + ca * percent) / 100);
    result |= static_cast<COLORREF>(std::max(0, c)) << shift;
  }
  return result;
}

// The limit itself is excluded: a difference of exactly epsilon counts as unequal.
bool IsNearlyEqual(double a, double b, double epsilon) { return std::fabs(a - b) < epsilon; }

// Tests against the box around the clip region, so true can also come back for a spot the region
// itself leaves out. The output is written only on true and may be null.
bool IntersectWithClipBox(HDC dc, const RECT* rect, RECT* out) {
  if (!dc || !rect) return false;
  RECT clip{};
  if (::GetClipBox(dc, &clip) == NULLREGION) return false;
  RECT meet{};
  if (!::IntersectRect(&meet, &clip, rect)) return false;
  if (out) *out = meet;
  return true;
}

bool IsViewRectInClipBox(HDC dc, const SampleInfoView* view, RECT* out) {
  if (!view) return false;
  const RECT rect = ViewRect(view);
  return IntersectWithClipBox(dc, &rect, out);
}

RECT ReadSkinRectOrDefault(const char* section, const char* key, RECT defaultRect) {
  RECT rect = defaultRect;
  // The default is returned itself on failure, so whatever the read may have left in rect does not
  // matter.
  if (!ReadSkinRectWithOffset(section, key, &rect, nullptr, true)) return defaultRect;
  return rect;
}

POINT ReadSkinPointOrDefault(const char* section, const char* key, POINT defaultPoint) {
  // The point is read as a rectangle of which only left and top count; the default is passed as
  // one without extent.
  const RECT rect = ReadSkinRectOrDefault(section, key, RECT{defaultPoint.x, defaultPoint.y, defaultPoint.x, defaultPoint.y});
  return POINT{rect.left, rect.top};
}
