/*
 * Cuts a glyph sheet into one picture per character code and composes single text lines from those
 * pictures. Load must succeed first: it reads the code and width table through ReadDescription,
 * then walks the sheet from left to right using those widths. TextOut measures the line, fetches
 * each glyph through ScaledGlyph, mixes it pixel by pixel with what BackgroundAt returns, and
 * draws the finished line in one go. Colours, draw options and the captured layer are member state
 * read while composing, so they must be set before the TextOut call they are meant for.
 */
#include "gui/controls/fonts/CJXTexFontMapper.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tex_font_mapper_impl {

constexpr size_t kTitleChars = 255;
constexpr size_t kLineChars = 1023;

int RoundHalfAway(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

bool IsBlankLine(const char* line) {
  for (const char* p = line; *p; ++p) {
    // The cast matters because isspace is undefined for negative values, which a plain char above
    // 127 can have.
    if (!std::isspace(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

// The number that starts at the second character after `mark` (the label
// format is "<label>. <code>: <width>").
long NumberAfter(const char* mark) {
  // In "A. 65: 12" the dot is followed by a blank, so parsing starts at "65" and stops at the
  // colon. The check on *start keeps the pointer from stepping past the terminator when the mark
  // ends the line. Without digits the result is 0.
  const char* start = mark + 1;
  if (*start) ++start;
  return std::strtol(start, nullptr, 10);
}

// A colour of a 24- or 32-bit picture (row from the top); false outside.
bool PixelOf(const CJX_DIB& dib, int x, int y, COLORREF* color) {
  const int bits = dib.GetBitCount();
  // Other depths, 8-bit ones included, are refused because the code below takes three colour bytes
  // straight from the row.
  if ((bits != 24 && bits != 32) || x < 0 || x >= dib.GetWidth()) return false;
  const BYTE* line = dib.GetLine(y);
  if (!line) return false;
  const BYTE* p = line + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
  *color = RGB(p[2], p[1], p[0]);
  return true;
}

}  // namespace tex_font_mapper_impl

CJXTexFontMapper::CJXTexFontMapper() = default;

CJXTexFontMapper::~CJXTexFontMapper() = default;

bool CJXTexFontMapper::ReadDescription(FILE* file) {
  namespace impl = tex_font_mapper_impl;
  char title[impl::kTitleChars + 1] = {};
  if (!std::fgets(title, sizeof(title), file)) return false;
  m_szTitle = title;
  while (!m_szTitle.empty() && (m_szTitle.back() == '\n' || m_szTitle.back() == '\r')) m_szTitle.pop_back();
  int header[4] = {};
  for (int& value : header) {
    // The blank in the format also swallows the line end after the last number, so the fgets loop
    // starts on the first glyph line. If that line begins with a blank as its label, the blank is
    // lost too, which does no harm because parsing goes by the dot and the colon.
    if (std::fscanf(file, "%i ", &value) != 1) return false;
  }
  for (int i = 0; i < 3; ++i) m_aHeaderValues[i] = header[i];
  m_nGlyphHeight = header[3];
  char line[impl::kLineChars + 1];
  while (std::fgets(line, sizeof(line), file)) {
    // Blank lines (a trailing newline after the last glyph is usual in text
    // files) describe nothing; they do not make the font invalid.
    if (impl::IsBlankLine(line)) continue;
    const char* dot = std::strchr(line, '.');
    const char* colon = std::strchr(line, ':');
    if (!dot || !colon) return false;
    const long code = impl::NumberAfter(dot);
    // strtol gives 0 when it finds no number, so a malformed line rejects the whole description.
    // Code 0 itself therefore cannot be described.
    if (code == 0) return false;
    const long width = impl::NumberAfter(colon);
    // The code becomes an array index below, so anything outside 0 to 255 is skipped without
    // failing the font.
    if (code < 0 || code >= kCodeCount) continue;
    m_aGlyphWidths[code] = static_cast<int>(width);
    if (code < m_nFirstCode) m_nFirstCode = static_cast<int>(code);
    if (code > m_nLastCode) m_nLastCode = static_cast<int>(code);
  }
  return true;
}

bool CJXTexFontMapper::Load(const char* fontName) {
  // Cleared before the first check, so each early return leaves the font unloaded and TextOut
  // answers -1.
  m_bLoaded = false;
  if (!fontName) return false;
  const std::string bitmapFile = std::string(fontName) + ".bmp";
  const std::string descriptionFile = bitmapFile + ".description.txt";
  // The names must fit the buffers the font files were made for.
  if (descriptionFile.size() >= kNameBufferSize) return false;
  m_szBitmapFile = bitmapFile;
  m_szDescriptionFile = descriptionFile;

  FILE* sheetFile = std::fopen(bitmapFile.c_str(), "rb");
  if (!sheetFile) return false;
  FILE* description = std::fopen(descriptionFile.c_str(), "r");
  std::fclose(sheetFile);
  if (!description) return false;
  const bool described = ReadDescription(description);
  std::fclose(description);
  if (!described) return false;

  CJX_DIB sheet;
  if (!sheet.LoadFile(bitmapFile.c_str())) return false;
  const int bits = sheet.GetBitCount();
  if (bits != 8 && bits != 24) return false;
  // The real height of the sheet replaces the one read from the description, because the row loops
  // below run over the sheet.
  m_nGlyphHeight = sheet.GetHeight();
  // Drawing heights are positive, so -1 never matches one, and the next scaled glyph drops the
  // pictures made from a previously loaded font.
  m_nScaledHeight = -1;

  int sum = 0;
  m_nInkTop = m_nGlyphHeight;
  m_nInkBottom = 0;
  for (int c = m_nFirstCode; c <= m_nLastCode; ++c) {
    const int width = m_aGlyphWidths[c];
    // sum is the left edge of the current glyph. With widths 10 and 12 for the first two codes,
    // the second is cut from columns 10 to 21. Codes in the range that have no description line
    // have width 0 and take no columns.
    if (width < 0 || sum + width > sheet.GetWidth()) return false;
    if (width == 0) {
      m_aGlyphs[c].Free();
      continue;
    }
    // Glyphs are kept as 24-bit pictures whatever the sheet's depth, so that
    // drawing reads every pixel the same way.
    if (!m_aGlyphs[c].Create(width, m_nGlyphHeight, 24, 0)) return false;
    for (int y = 0; y < m_nGlyphHeight; ++y) {
      BYTE* out = m_aGlyphs[c].GetLine(y);
      for (int x = 0; x < width; ++x) {
        const COLORREF color = sheet.GetPixelColor(sum + x, y);
        // Anything but pure white counts as ink. The bottom is stored as y + 1, so the ink rows
        // form a half-open range.
        if ((color & 0x00FFFFFF) != 0x00FFFFFF) {
          m_nInkTop = std::min(m_nInkTop, y);
          m_nInkBottom = std::max(m_nInkBottom, y + 1);
        }
        out[x * 3 + 0] = GetBValue(color);
        out[x * 3 + 1] = GetGValue(color);
        out[x * 3 + 2] = GetRValue(color);
      }
    }
    sum += width;
  }
  // A sheet without ink is placed by its whole cell.
  if (m_nInkBottom <= m_nInkTop) {
    m_nInkTop = 0;
    m_nInkBottom = m_nGlyphHeight;
  }
  m_bLoaded = true;
  return true;
}

void CJXTexFontMapper::GetInkRows(int height, int* top, int* bottom) const {
  // Without a loaded font the whole line height is reported, and a negative height gives an empty
  // range.
  int first = 0, last = std::max(0, height);
  if (m_bLoaded && m_nGlyphHeight > 0 && height > 0) {
    // Scaled as the glyphs are: a row partly inked counts.
    first = static_cast<int>(std::floor(static_cast<double>(m_nInkTop) * height / m_nGlyphHeight));
    last = static_cast<int>(std::ceil(static_cast<double>(m_nInkBottom) * height / m_nGlyphHeight));
    // With ink rows 4 to 17 of a 20-pixel sheet, a height of 10 gives 2 to 9: the start is rounded
    // down and the end, 8.5, up. The clamp keeps at least one row even at tiny heights.
    last = std::clamp(last, first + 1, height);
  }
  if (top) *top = first;
  if (bottom) *bottom = last;
}

const CJX_DIB* CJXTexFontMapper::ScaledGlyph(int code, int width, int height) {
  const CJX_DIB& glyph = m_aGlyphs[code];
  if (glyph.IsEmpty()) return nullptr;
  if (width == glyph.GetWidth() && height == glyph.GetHeight()) return &glyph;
  // The cache holds one height for all codes, so a new height empties it. A returned pointer must
  // not be kept across a call with another height.
  if (height != m_nScaledHeight) {
    for (CJX_DIB& scaled : m_aScaled) scaled.Free();
    m_nScaledHeight = height;
  }
  CJX_DIB& scaled = m_aScaled[code];
  if (scaled.IsEmpty() || scaled.GetWidth() != width) {
    if (!scaled.Create(width, height, 24, 0)) return nullptr;
    glyph.ResizeInto(&scaled, JXDIB_INTERPOLATE_SUPERSAMPLE);
  }
  return &scaled;
}

COLORREF CJXTexFontMapper::BackgroundAt(int x, int y) const {
  COLORREF color;
  const POINT at = {x, y};
  // PtInRect leaves out the right and bottom edges. A point outside the layer, or one PixelOf
  // cannot read, gets the plain background colour.
  if ((m_dwDrawOptions & JXTFM_SCANBACKGROUND) && ::PtInRect(&m_rcLayer, at) &&
      tex_font_mapper_impl::PixelOf(m_LayerPixels, x, y, &color)) {
    return color;
  }
  return m_crBackground;
}

int CJXTexFontMapper::TextOut(CDC* pDC, int x, int y, const char* text, int length, int height) {
  return TextOut(pDC ? pDC->GetSafeHdc() : nullptr, x, y, text, length, height);
}

int CJXTexFontMapper::TextOut(HDC hDC, int x, int y, const char* text, int length, int height) {
  namespace impl = tex_font_mapper_impl;
  if (!m_bLoaded || !hDC || m_nGlyphHeight <= 0 || height <= 0) return -1;
  std::vector<int> codes;
  std::vector<int> widths;
  int lineWidth = 0;
  const double scale = static_cast<double>(height) / m_nGlyphHeight;
  for (int i = 0; text && i < length; ++i) {
    // Going through unsigned char maps bytes above 127 to codes 128 to 255 instead of negative
    // indexes.
    const int c = static_cast<unsigned char>(text[i]);
    if (c < m_nFirstCode || c > m_nLastCode) continue;
    // Each width is rounded on its own and the line is the sum of the rounded widths, so the
    // glyphs fill it exactly. At a scale of 0.75, a glyph 10 wide takes 8 pixels.
    const int w = impl::RoundHalfAway(scale * m_aGlyphWidths[c]);
    codes.push_back(c);
    widths.push_back(w);
    lineWidth += w;
  }
  // Text without any drawable glyph is no failure: it returns 0, which TryTextOut reports as true.
  if (lineWidth <= 0) return 0;

  CJX_DIB line;
  if (!line.Create(lineWidth, height, 24, 0)) return -1;
  const double textR = GetRValue(m_crText), textG = GetGValue(m_crText), textB = GetBValue(m_crText);
  int pos = 0;
  for (size_t g = 0; g < codes.size(); ++g) {
    const int w = widths[g];
    const CJX_DIB* glyph = w > 0 ? ScaledGlyph(codes[g], w, height) : nullptr;
    for (int r = 0; glyph && r < height; ++r) {
      const BYTE* in = glyph->GetLine(r);
      BYTE* out = line.GetLine(r);
      for (int k = 0; k < w; ++k) {
        const int B = in[k * 3 + 0], G = in[k * 3 + 1], R = in[k * 3 + 2];
        const COLORREF back = BackgroundAt(x + pos + k, y + r);
        BYTE* o = out + static_cast<size_t>(pos + k) * 3;
        // White needs its own branch because the formula below leaves it an opacity of 1/256,
        // enough to turn a background of 200 into 199 under black text.
        if (R == 255 && G == 255 && B == 255) {
          o[0] = GetBValue(back);
          o[1] = GetGValue(back);
          o[2] = GetRValue(back);
          continue;
        }
        // The three weights add up to 1/256, so black gives opacity 1 and a mid grey of 128 gives
        // 0.5. Black text on white then yields 127 at that grey, as the cast drops the fraction.
        const double a = 1.0 - (0.001167578125 * R + 0.00229140625 * G + 0.000447265625 * B);
        o[0] = static_cast<BYTE>(a * textB + (1.0 - a) * GetBValue(back));
        o[1] = static_cast<BYTE>(a * textG + (1.0 - a) * GetGValue(back));
        o[2] = static_cast<BYTE>(a * textR + (1.0 - a) * GetRValue(back));
      }
    }
    pos += w;
  }
  CDC* dc = CDC::FromHandle(hDC);
  line.Draw(dc, x, y);
  return pos;
}

bool CJXTexFontMapper::TryTextOut(CDC* pDC, int x, int y, const char* text, int length, int height) {
  return TextOut(pDC, x, y, text, length, height) != -1;
}

bool CJXTexFontMapper::TryTextOut(HDC hDC, int x, int y, const char* text, int length, int height) {
  return TextOut(hDC, x, y, text, length, height) != -1;
}

void CJXTexFontMapper::SetTextColor(COLORREF color) { m_crText = color; }

void CJXTexFontMapper::SetBackgroundColor(COLORREF color) { m_crBackground = color; }

bool CJXTexFontMapper::SetBackgroundLayer(CDC* pDC, const RECT& rect) {
  return SetBackgroundLayer(pDC ? pDC->GetSafeHdc() : nullptr, rect);
}

bool CJXTexFontMapper::SetBackgroundLayer(HDC hDC, const RECT& rect) {
  m_BackgroundLayer.Recreate(hDC, rect);
  m_rcLayer = rect;
  // Freed before the new copy is made, so pixels of an earlier capture cannot survive one that
  // yields no bitmap. The copy is used only while JXTFM_SCANBACKGROUND is set.
  m_LayerPixels.Free();
  if (m_BackgroundLayer.GetBitmap()) m_LayerPixels.CreateFromBitmap(m_BackgroundLayer.GetBitmap());
  return true;
}
