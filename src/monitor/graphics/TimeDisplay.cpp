/*
 * Writes a time label straight into the pixels of a 24-bit frame. DrawTimeDisplay formats the
 * position, has BuildGlyphs renew the cached characters when the picture size, colours or mode
 * differ, measures the label, and then copies or blends it in glyph by glyph. One glyph set serves
 * all callers, so drawing and InvalidateTimeGlyphs take the same lock before touching it.
 */
#include "monitor/graphics/TimeDisplay.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "model/records/ProjektFunctions.h"
#include "video/bitmaps/dib/DibServices.h"
#include "video/bitmaps/LpbiLayout.h"

namespace {

struct Glyph {
  LONG width = 0, height = 0;
  std::vector<uint8_t> pixels;  // bottom-up BGR rows, padded
};

struct GlyphSet {
  // No frame has width -1, as drawing refuses widths below 1, so the first draw always builds.
  LONG forWidth = -1, forHeight = -1;
  COLORREF text = 0, back = 0;
  bool masked = false;
  // Index 0 to 9 is the digit itself, 10 the colon.
  Glyph glyphs[11];
};

std::mutex& GlyphLock() {
  static std::mutex lock;
  return lock;
}
// Hold GlyphLock for as long as the returned set is used.
GlyphSet& Glyphs() {
  static GlyphSet set;
  return set;
}

// The key fields are set before anything is drawn, so a glyph that fails is not tried again on
// each frame, but at the next change of key or after an invalidation.
void BuildGlyphs(GlyphSet* set, LONG w, LONG h, COLORREF text, COLORREF back, bool masked) {
  set->forWidth = w;
  set->forHeight = h;
  set->text = text;
  set->back = back;
  set->masked = masked;
  HDC dc = CreateCompatibleDC(nullptr);
  // The font scales with the picture: 720x576 gives a cell height of 172 (172.8 cut) and a
  // character width of 46.
  HFONT font = CreateFont(static_cast<int>(h * 1.2 * 0.25), static_cast<int>(w * 0.06410256410256411), 0, 0,
                          FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, GetDisplayFontName());
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE digit{0, 0};
  GetTextExtentPoint32(dc, "0", 1, &digit);
  static const char kChars[] = "0123456789:";
  for (int i = 0; i < 11; ++i) {
    Glyph& g = set->glyphs[i];
    // Empties the old glyph first, so that one skipped below has no pixels, which is what drawing
    // tests for.
    g = Glyph{};
    // Each glyph is as wide as the font sets its character, so that the
    // colon stands between its digits as in any text, not at the left of a
    // digit's width with a gap after it. The height is the digits'.
    SIZE cell{0, digit.cy};
    GetTextExtentPoint32(dc, &kChars[i], 1, &cell);
    cell.cy = digit.cy;
    if (cell.cx <= 0 || cell.cy <= 0) continue;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = cell.cx;
    info.bmiHeader.biHeight = cell.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
      TraceLog("Konnte TimeDraw-Bitmap %2d nicht erstellen!\n", i);
      if (bitmap) DeleteObject(bitmap);
      continue;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // A mask is white on black, so each pixel's brightness tells how much text colour it takes,
    // with the smoothed edges in between.
    const COLORREF ground = masked ? 0 : back;
    HBRUSH brush = CreateSolidBrush(ground);
    RECT all{0, 0, cell.cx, cell.cy};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, masked ? 0xFFFFFF : text);
    TextOut(dc, 0, 0, &kChars[i], 1);
    // GDI may still hold drawing calls back; they must be finished before the bits are read
    // directly.
    GdiFlush();
    g.width = cell.cx;
    g.height = cell.cy;
    // Rows are padded to four bytes: 46 pixels take 138 bytes but occupy 140.
    const size_t bytes = LpbiStride(cell.cx, 24) * static_cast<size_t>(cell.cy);
    g.pixels.assign(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + bytes);
    // A bitmap must be out of the DC before it can be deleted.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
  DeleteDC(dc);
}

}  // namespace

void InvalidateTimeGlyphs() {
  std::lock_guard<std::mutex> hold(GlyphLock());
  // Just spoils the key; the pixels stay until the next draw rebuilds them.
  Glyphs().forWidth = -1;
}

void DrawTimeDisplay(ProjektInfo* movie, HDC dc, int32_t position, BITMAPINFOHEADER* frame) {
  // The program's own settings: its commands and settings dialog change
  // them there, and its settings file keeps them.
  const int32_t flags = InitialSettings.timeWindowFlags;
  if (!(flags & TIME_WINDOW_SHOW) || !movie) return;
  if (!dc || dc == reinterpret_cast<HDC>(static_cast<intptr_t>(-1))) return;
  if (!frame || frame->biBitCount != 24 || frame->biCompression != BI_RGB) return;
  const COLORREF text = static_cast<COLORREF>(InitialSettings.timeWindowFont);
  const COLORREF back = ProgramSettings.TimeWindowBack;
  const ProjectTimeInfo time = GetProjektTimeInfo(movie);
  char label[64] = "";
  FormatPositionByTimeFormat(&time, position, label, time.timeFormat == 3 ? 4 : 0, false);
  const LONG fw = frame->biWidth, fh = std::labs(frame->biHeight);
  if (fw < 1 || fh < 1) return;
  const bool masked = (flags & TIME_WINDOW_MASKED) != 0;
  std::lock_guard<std::mutex> hold(GlyphLock());
  GlyphSet& set = Glyphs();
  // A single set is kept, so frames of two sizes drawn in turn rebuild it each time.
  if (set.forWidth != fw || set.forHeight != fh || set.text != text || set.back != back || set.masked != masked)
    BuildGlyphs(&set, fw, fh, text, back, masked);
  const size_t length = std::strlen(label);
  auto glyphOf = [&set](char c) -> const Glyph& { return set.glyphs[(c >= '0' && c <= '9') ? c - '0' : 10]; };
  // A glyph that could not be made keeps a digit's width free.
  const LONG gw = set.glyphs[0].width, gh = set.glyphs[0].height;
  // Without the "0" there is neither a row height nor a width for gaps, so nothing is drawn.
  if (gw <= 0) return;
  // Must add up the same widths by which the drawing loop moves x, or the label is off centre.
  LONG textWidth = 0;
  for (size_t i = 0; i < length; ++i) {
    const Glyph& g = glyphOf(label[i]);
    textWidth += g.pixels.empty() ? gw : g.width;
  }
  // Centred; a picture narrower than the text gets none of it.
  LONG x = (fw - textWidth) / 2;
  if (x < 0) return;
  // Rows counted from the bottom of the (bottom-up) frame.
  LONG y = 0;
  // Top wins if both flags are set, and neither means the bottom. With 576 rows and glyphs of 172,
  // top gives y 404 and middle 202.
  if (flags & TIME_WINDOW_TOP)
    y = fh - gh;
  else if (flags & TIME_WINDOW_MIDDLE)
    y = fh / 2 - gh / 2;
  if (y < 0) return;
  const bool topDown = frame->biHeight < 0;
  BYTE* pixels = GetLpbiPixels(frame);
  const size_t stride = LpbiStride(fw, 24);
  for (size_t i = 0; i < length; ++i) {
    const Glyph& g = glyphOf(label[i]);
    if (g.pixels.empty()) {
      x += gw;
      continue;
    }
    const size_t gs = LpbiStride(g.width, 24);
    // At the bottom y is 0, so a glyph taller than the frame is cut off here.
    for (LONG gy = 0; gy < g.height && y + gy < fh; ++gy) {
      // In a top-down frame of 576 rows the lowest row, counted as 0, is row 575 in memory.
      const LONG row = topDown ? fh - 1 - (y + gy) : y + gy;
      BYTE* out = pixels + stride * static_cast<size_t>(row);
      const uint8_t* in = g.pixels.data() + gs * static_cast<size_t>(gy);
      for (LONG gx = 0; gx < g.width && x + gx < fw; ++gx) {
        BYTE* o = out + 3 * (x + gx);
        const uint8_t* p = in + 3 * gx;
        if (!masked) {
          o[0] = p[0], o[1] = p[1], o[2] = p[2];
        } else {
          // The mask's brightness blends the text colour in.
          const int a = p[1];
          // Pixels are stored blue, green, red. A picture value of 100, a text value of 200 and a
          // mask of 128 give 150; a mask of 0 leaves the picture as it was.
          o[0] = static_cast<BYTE>((o[0] * (255 - a) + GetBValue(text) * a) / 255);
          o[1] = static_cast<BYTE>((o[1] * (255 - a) + GetGValue(text) * a) / 255);
          o[2] = static_cast<BYTE>((o[2] * (255 - a) + GetRValue(text) * a) / 255);
        }
      }
    }
    x += g.width;
  }
}
