// Feeds arbitrary bytes to the bitmap font reader: the first two bytes give
// the length of the description text (little-endian), the rest of the bytes
// after it are the glyph sheet. Both go into a scratch folder side by side,
// as a skin keeps them; a font that loads then draws every code at its own
// height, and a few codes scaled to other heights, over a plain colour and
// over a captured background.
#include "gui/controls/fonts/CJXTexFontMapper.h"

#include "../FuzzScratchFolder.h"

#include <cstdint>
#include <string>

namespace {

// What every run draws into, made once.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  Canvas() {
    HDC screen = ::GetDC(nullptr);
    dc = ::CreateCompatibleDC(screen);
    bitmap = ::CreateCompatibleBitmap(screen, 160, 40);
    ::ReleaseDC(nullptr, screen);
    ::SelectObject(dc, bitmap);
  }
};

const Canvas& TheCanvas() {
  static const Canvas* canvas = new Canvas;
  return *canvas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A font sheet of a skin is a few kilobytes; larger inputs add nothing but time.
  if (size < 2 || size > 65536) return 0;
  size_t descriptionSize = data[0] | (size_t{data[1]} << 8);
  data += 2;
  size -= 2;
  if (descriptionSize > size) descriptionSize = size;
  const std::string& folder = JxFuzzScratchFolder();
  if (folder.empty() || !JxFuzzWriteFile(folder + "/font.bmp.description.txt", data, descriptionSize) ||
      !JxFuzzWriteFile(folder + "/font.bmp", data + descriptionSize, size - descriptionSize))
    return 0;
  CJXTexFontMapper font;
  if (!font.Load((folder + "/font").c_str())) return 0;
  // Keep each run short: a sheet may still be large.
  if (font.GetGlyphHeight() > 64) return 0;
  const Canvas& canvas = TheCanvas();
  std::string all;
  for (int code = 0; code < CJXTexFontMapper::kCodeCount; ++code) all += static_cast<char>(code);
  // At its own height no glyph is scaled: every code is drawn.
  font.TextOut(canvas.dc, 2, 2, all.c_str(), static_cast<int>(all.size()), font.GetGlyphHeight());
  // Scaling costs a resize a glyph: a few codes, the first and last among them.
  const char some[] = {'\0', '\x01', ' ', 'A', 'g', 'W', '0', '.', '\x7f', '\x80', '\xe9', '\xff'};
  const int count = static_cast<int>(sizeof some);
  for (int height : {1, 7, 33}) font.TextOut(canvas.dc, 2, 2, some, count, height);
  RECT layer = {0, 0, 160, 40};
  if (font.SetBackgroundLayer(canvas.dc, layer)) {
    font.SetDrawOptions(JXTFM_SCANBACKGROUND);
    font.TextOut(canvas.dc, -5, 10, some, count, 12);
  }
  return 0;
}
