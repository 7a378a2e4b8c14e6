/*
 * Builds a set of equally wide glyph bitmaps with GDI and writes text by copying them into frames.
 * DrawTextIntoLpbi() rebuilds the set through DrawText() when it is missing, has another height or
 * the caller forces it. Packed frames receive the glyphs directly; 12-bit frames get them by way
 * of a cached 24-bit strip that is then reduced to black and white. Glyphs, strip and ready flag
 * are shared state under one lock.
 */
#include "video/bitmaps/dib/GlyphText.h"

#include <cstring>
#include <mutex>
#include <string>

#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "platform/ui/User.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/dib/DibServices.h"

namespace {

// A character's place here is its glyph index and must agree with GetGlyphIndex(): 'A' stands at
// 14, '(' at 40. The extra element holds the terminator.
constexpr char kGlyphs[GLYPH_COUNT + 1] = " 0123456789:.-ABCDEFGHIJKLMNOPQRSTUVWXYZ()";

// The render threads and the user-interface thread may both write text;
// one lock keeps the glyphs from being rebuilt under a copy.
std::recursive_mutex& GlyphMutex() {
  // Recursive because the calls nest: DrawTextIntoLpbi() calls DrawText(), which calls
  // FreeCachedBitmapBuffers(), and each takes the lock.
  static std::recursive_mutex m;
  return m;
}
BITMAPINFOHEADER* g_Glyphs[GLYPH_COUNT] = {};
bool g_GlyphsReady = false;
BITMAPINFOHEADER* g_Strip = nullptr;  // 24-bit text strip of 12-bit frames

// Rows of 24-bit pixels padded to four bytes: width 10 needs 30 bytes and gets 32.
size_t RowBytes(LONG width) { return (3 * static_cast<size_t>(width) + 3) & ~size_t(3); }

// The block's size is worked out again from its header, so biWidth and biHeight must stay as they
// were at allocation.
void FreeGlyph(BITMAPINFOHEADER*& glyph) {
  if (!glyph) return;
  FreeTypedMemory(glyph, static_cast<int32_t>(40 + RowBytes(glyph->biWidth) * LpbiAbsHeight(glyph->biHeight)),
                  MEMTYPE_VIDEO_MONITOR);
  glyph = nullptr;
}

void FreeStrip() {
  if (g_Strip) FreeLpbiBlock(g_Strip, MEMTYPE_VIDEO);
  g_Strip = nullptr;
}

// A glyph that could not be built counts as zero wide, matching the copy loop, which skips it.
LONG GlyphWidth(char c) {
  const BITMAPINFOHEADER* g = g_Glyphs[GetGlyphIndex(c)];
  return g ? g->biWidth : 0;
}

LONG TextWidth(const std::string& text) {
  LONG width = 0;
  for (char c : text) width += GlyphWidth(c);
  return width;
}

}  // namespace

// '7' gives 8 and 'C' gives 16, while 'c' falls through to 0.
int GetGlyphIndex(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= '0' && u <= '9') return 1 + (u - '0');
  if (u == ':') return 11;
  if (u == '.') return 12;
  if (u == '-') return 13;
  if (u >= 'A' && u <= 'Z') return 14 + (u - 'A');
  if (u == '(') return 40;
  if (u == ')') return 41;
  return 0;
}

bool AreGlyphsReady() {
  std::lock_guard<std::recursive_mutex> lock(GlyphMutex());
  return g_GlyphsReady;
}

const BITMAPINFOHEADER* GetGlyphBitmap(int index) {
  std::lock_guard<std::recursive_mutex> lock(GlyphMutex());
  return index >= 0 && index < GLYPH_COUNT ? g_Glyphs[index] : nullptr;
}

void FreeCachedBitmapBuffers() {
  std::lock_guard<std::recursive_mutex> lock(GlyphMutex());
  if (!g_GlyphsReady) return;
  for (BITMAPINFOHEADER*& glyph : g_Glyphs) FreeGlyph(glyph);
  FreeStrip();
  g_GlyphsReady = false;
}

void DrawText(int height, COLORREF textColour, COLORREF background) {
  std::lock_guard<std::recursive_mutex> lock(GlyphMutex());
  HWND frame = GetMainFrameHwnd();
  if (!frame) return;
  HDC windowDc = GetDC(frame);
  if (!windowDc) return;
  HDC memory = CreateCompatibleDC(windowDc);
  LOGFONT lf{};
  // The structure was zeroed and one byte less than its size is copied, so a long face name is cut
  // but still terminated.
  std::strncpy(lf.lfFaceName, GetDisplayFontName(), LF_FACESIZE - 1);
  // A positive lfHeight asks GDI for a cell height, the measure DrawTextIntoLpbi() compares with
  // the height of the '0' glyph.
  lf.lfHeight = height;
  lf.lfWidth = height * 3 / 5;
  lf.lfCharSet = DEFAULT_CHARSET;
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ oldFont = memory && font ? SelectObject(memory, font) : nullptr;
  SIZE cell{};
  HBITMAP bitmap = nullptr;
  // The extent of "W" is the cell for each glyph, narrow ones included, so digits do not shift
  // when a time code changes.
  if (memory && GetTextExtentPoint32(memory, "W", 1, &cell) && cell.cx > 0 && cell.cy > 0)
    bitmap = CreateCompatibleBitmap(windowDc, cell.cx, cell.cy);
  if (memory && bitmap) {
    SetTextColor(memory, textColour);
    SetBkColor(memory, background);
    // Called only once the new bitmap exists, so a failure before this point keeps the old glyphs;
    // it must come before the loop, which overwrites their pointers.
    FreeCachedBitmapBuffers();
    const size_t size = 40 + RowBytes(cell.cx) * static_cast<size_t>(cell.cy);
    for (int i = 0; i < GLYPH_COUNT; ++i) {
      auto* block = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(size), MEMTYPE_VIDEO_MONITOR));
      if (!block) {
        TraceLog("DrawText()-Bitmap %2d could not be created!\n", i);
        continue;
      }
      std::memset(block, 0, size);
      block->biSize = 40;
      block->biWidth = cell.cx;
      block->biHeight = cell.cy;
      block->biPlanes = 1;
      block->biBitCount = 24;
      block->biSizeImage = static_cast<DWORD>(size - 40);
      BYTE* pixels = reinterpret_cast<BYTE*>(block) + 40;
      FillLpbiColorRef(block, pixels, background, nullptr);
      const auto* info = reinterpret_cast<BITMAPINFO*>(block);
      // One bitmap serves all glyphs; loading the background into it wipes the previous character.
      SetDIBits(windowDc, bitmap, 0, static_cast<UINT>(cell.cy), pixels, info, DIB_RGB_COLORS);
      HGDIOBJ old = SelectObject(memory, bitmap);
      TextOut(memory, 0, 0, &kGlyphs[i], 1);
      // GetDIBits() requires that the bitmap is not selected into a DC.
      SelectObject(memory, old);
      GetDIBits(windowDc, bitmap, 0, static_cast<UINT>(cell.cy), pixels, reinterpret_cast<BITMAPINFO*>(block),
                DIB_RGB_COLORS);
      g_Glyphs[i] = block;
    }
  }
  if (bitmap) DeleteObject(bitmap);
  // The font has to leave the DC before it is deleted.
  if (oldFont) SelectObject(memory, oldFont);
  if (font) DeleteObject(font);
  if (memory) DeleteDC(memory);
  ReleaseDC(frame, windowDc);
  // Set even when some glyphs are null; DrawTextIntoLpbi() passes over those.
  g_GlyphsReady = true;
}

void DrawTextIntoLpbi(BITMAPINFOHEADER* frame, int x, int y, int height, const char* text, COLORREF textColour,
                      COLORREF background, bool force) {
  if (!frame) return;
  std::lock_guard<std::recursive_mutex> lock(GlyphMutex());
  const BITMAPINFOHEADER* zero = g_Glyphs[GetGlyphIndex('0')];
  // Other colours alone do not cause a rebuild; a caller that changes them at the same height has
  // to pass force.
  if (!g_GlyphsReady || (zero && zero->biHeight != height) || force) DrawText(height, textColour, background);

  std::string shown = text ? text : "";
  LONG width = TextWidth(shown);
  const bool planar = frame->biBitCount == 12;
  BITMAPINFOHEADER* target = frame;
  if (planar) {
    // The strip is reused while its size fits, as with a time code that keeps its number of
    // characters.
    if (!g_Strip || g_Strip->biWidth != width || g_Strip->biHeight != height) {
      FreeStrip();
      g_Strip = CreateLpbi(width, height, 24, MEMTYPE_VIDEO);
    }
    if (!g_Strip) return;
    target = g_Strip;
    x = 0;
    y = 0;
  }
  if (frame->biWidth < width) {
    shown = "---";
    width = 3 * GlyphWidth('-');
  }
  // Both halves are rounded down separately: a target 640 wide and a text 90 wide give 320 - 45 =
  // 275.
  if (x == -1) x = (target->biWidth >> 1) - (width >> 1);
  for (char c : shown) {
    const BITMAPINFOHEADER* glyph = g_Glyphs[GetGlyphIndex(c)];
    if (!glyph) continue;
    CopyRectLpbi24(target, y, x, glyph, 0, 0, glyph->biHeight, glyph->biWidth);
    x += glyph->biWidth;
  }
  if (!planar) return;

  // White on black into the bottom rows of the first plane.
  // Planar frames carry a four-character code, not a DIB compression: the
  // plane must fit the image the header announces.
  if (frame->biWidth <= 0 || frame->biHeight == 0) return;
  const LONG frameHeight = static_cast<LONG>(LpbiAbsHeight(frame->biHeight));
  // A header may leave the image size at 0; it is then worked out from the 12-bit stride.
  const uint64_t imageBytes =
      frame->biSizeImage ? frame->biSizeImage : LpbiStride(frame->biWidth, 12) * static_cast<uint64_t>(frameHeight);
  const size_t planeStride = (static_cast<size_t>(frame->biWidth) + 3) & ~size_t(3);
  // A 640 x 480 frame needs 307200 bytes for this plane, which fits an announced image of 460800.
  if (planeStride * static_cast<uint64_t>(frameHeight) > imageBytes) return;
  BYTE* plane = reinterpret_cast<BYTE*>(frame) + GetLpbiHeaderSize(frame);
  const LONG start = frame->biWidth / 2 - g_Strip->biWidth / 2;
  // A strip taller than the frame is cut to the frame's height and keeps its top rows.
  const LONG rows = std::min<LONG>(g_Strip->biHeight, frameHeight);
  const size_t stripStride = RowBytes(g_Strip->biWidth);
  const BYTE* stripBits = reinterpret_cast<const BYTE*>(g_Strip) + 40;
  for (LONG r = 0; r < rows; ++r) {
    // The strip's top row (its last in memory) goes to the first of the rows.
    const BYTE* in = stripBits + stripStride * static_cast<size_t>(g_Strip->biHeight - 1 - r);
    // This plane is addressed from the top: with 480 frame rows and 60 strip rows the text fills
    // rows 420 to 479.
    BYTE* out = plane + planeStride * static_cast<size_t>(frameHeight - rows + r);
    for (LONG c = 0; c < g_Strip->biWidth; ++c) {
      const LONG column = start + c;
      // The start is negative when the strip is wider than the frame: 100 against 120 gives -10,
      // and the strip's first ten columns are dropped.
      if (column < 0 || column >= frame->biWidth) continue;
      const BYTE* p = in + 3 * static_cast<size_t>(c);
      // The glyph colours end here: a pixel with any bit set becomes 255, only pure black stays 0.
      out[column] = (p[0] | p[1] | p[2]) ? 255 : 0;
    }
  }
}

// Works out height and row for DrawTextIntoLpbi(): a frame of 480 rows gets text 60 high at row
// 420 for flag 4, at 210 for flag 8 and at 0 otherwise. Flag 4 wins when both are set.
void DrawTimecodeIntoFrame(BITMAPINFOHEADER* frame, const ProjectTimeInfo* project, int32_t position) {
  if (!frame) return;
  char text[128] = {};
  FormatPositionByType(3, project, position, text, 4, false, 0);
  const COLORREF font = static_cast<COLORREF>(InitialSettings.timeWindowFont);
  const COLORREF back = ProgramSettings.TimeWindowBack;
  const UINT flags = static_cast<UINT>(InitialSettings.timeWindowFlags);
  const int h = static_cast<int>(LpbiAbsHeight(frame->biHeight));
  const int g = h / 8;
  int y = 0;
  if (flags & 4)
    y = h - g;
  else if (flags & 8)
    y = (h >> 1) - (g >> 1);
  DrawTextIntoLpbi(frame, -1, y, g, text, font, back, false);
}
