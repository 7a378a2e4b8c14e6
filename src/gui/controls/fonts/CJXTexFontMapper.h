// Single-line text in a bitmap font: a glyph sheet ("<font>.bmp", all glyphs
// side by side) and its description ("<font>.bmp.description.txt": which
// character codes the sheet holds and how wide each glyph is). Glyphs are
// scaled to the requested height; their dark pixels are blended in the text
// colour over a plain background colour or over a captured background layer.
#pragma once

#include <string>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/base/CJXGUINoBcAllocer.h"
#include "gui/dialogs/layers/CJXDCLayer.h"
#include "platform/mfc/Dc.h"

// Draw option: take the background from the captured layer (transparent text).
constexpr DWORD JXTFM_SCANBACKGROUND = 0x1;

class CJXTexFontMapper : public CJXGUINoBcAllocer<42> {
 public:
  static constexpr int kCodeCount = 256;
  static constexpr size_t kNameBufferSize = 256;

  CJXTexFontMapper();
  virtual ~CJXTexFontMapper();
  CJXTexFontMapper(const CJXTexFontMapper&) = delete;
  CJXTexFontMapper& operator=(const CJXTexFontMapper&) = delete;

  // fontName may include a folder; the sheet and the description sit beside
  // each other. False when either is missing or invalid, or a glyph lies
  // outside the sheet.
  bool Load(const char* fontName);
  // Draws the text at (x, y) at the given pixel height; bytes outside the
  // described codes are skipped. The width drawn, or -1 when nothing could be
  // drawn (not loaded).
  int TextOut(CDC* pDC, int x, int y, const char* text, int length, int height);
  int TextOut(HDC hDC, int x, int y, const char* text, int length, int height);
  bool TryTextOut(CDC* pDC, int x, int y, const char* text, int length, int height);
  bool TryTextOut(HDC hDC, int x, int y, const char* text, int length, int height);

  void SetTextColor(COLORREF color);
  void SetBackgroundColor(COLORREF color);
  // Captures the rectangle of the DC as the background under the text.
  bool SetBackgroundLayer(CDC* pDC, const RECT& rect);
  bool SetBackgroundLayer(HDC hDC, const RECT& rect);
  void SetDrawOptions(DWORD options) { m_dwDrawOptions = options; }

  bool IsLoaded() const { return m_bLoaded; }
  int GetGlyphWidth(int code) const { return code >= 0 && code < kCodeCount ? m_aGlyphWidths[code] : 0; }
  int GetGlyphHeight() const { return m_nGlyphHeight; }
  // The rows of a line drawn at `height` that any glyph inks, [*top, *bottom):
  // a sheet keeps room for descenders or accents that most texts leave empty,
  // and a text is placed by its ink, not by its cell.
  void GetInkRows(int height, int* top, int* bottom) const;
  int GetFirstCode() const { return m_nFirstCode; }
  int GetLastCode() const { return m_nLastCode; }
  COLORREF GetTextColor() const { return m_crText; }
  COLORREF GetBackgroundColor() const { return m_crBackground; }
  DWORD GetDrawOptions() const { return m_dwDrawOptions; }

 private:
  bool ReadDescription(FILE* file);
  // The glyph of a code at width × height, scaled from the sheet cut (kept
  // for the last height drawn, since captions repaint at one height).
  const CJX_DIB* ScaledGlyph(int code, int width, int height);
  COLORREF BackgroundAt(int x, int y) const;

  std::string m_szDescriptionFile;
  std::string m_szBitmapFile;
  int m_aGlyphWidths[kCodeCount] = {};
  CJX_DIB m_aGlyphs[kCodeCount];
  int m_nFirstCode = 255;
  int m_nLastCode = 0;
  std::string m_szTitle;
  int m_aHeaderValues[3] = {};
  int m_nGlyphHeight = 0;
  int m_nInkTop = 0;     // rows of the sheet with ink in any glyph
  int m_nInkBottom = 0;
  COLORREF m_crText = 0;
  COLORREF m_crBackground = 0x00FFFFFF;
  CJXDCLayer m_BackgroundLayer;
  DWORD m_dwDrawOptions = 0;
  RECT m_rcLayer = {0, 0, 0, 0};
  bool m_bLoaded = false;

  // A copy of the layer's pixels, read once per capture.
  CJX_DIB m_LayerPixels;
  CJX_DIB m_aScaled[kCodeCount];
  int m_nScaledHeight = -1;
};
