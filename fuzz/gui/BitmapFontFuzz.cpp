// Feeds arbitrary bytes to the bitmap font reader: the first two bytes give
// the length of the description text (little-endian), the rest of the bytes
// after it are the glyph sheet. Both go into a scratch folder side by side,
// as a skin keeps them; a font that loads then draws text at a few heights,
// over a plain colour and over a captured background.
#include "gui/controls/fonts/CJXTexFontMapper.h"

#include "../FuzzScratchFolder.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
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
  if (font.GetGlyphHeight() > 512) return 0;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 160, 40);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  std::string text;
  for (int code = 0; code < CJXTexFontMapper::kCodeCount; ++code) text += static_cast<char>(code);
  const int length = static_cast<int>(text.size());
  for (int height : {1, 7, font.GetGlyphHeight(), 33}) font.TextOut(dc, 2, 2, text.c_str(), length, height);
  RECT layer = {0, 0, 160, 40};
  if (font.SetBackgroundLayer(dc, layer)) {
    font.SetDrawOptions(JXTFM_SCANBACKGROUND);
    font.TextOut(dc, -5, 10, text.c_str(), length, 12);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return 0;
}
