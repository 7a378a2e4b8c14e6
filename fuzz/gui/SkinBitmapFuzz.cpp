// Feeds arbitrary bytes to the skin bitmap loader, then cuts, scales and
// reads the picture it accepted. The bytes live in an anonymous in-memory
// file that the loader opens by its /proc path, as it opens any skin file.
#include "gui/controls/dib/CJX_DIB.h"

#include "../FuzzMemoryFile.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = JxFuzzMemoryFilePath("jx-skin-bitmap-fuzz", data, size);
  if (!path) return 0;
  CJX_DIB picture;
  if (!picture.LoadBmp(path) || picture.IsEmpty()) return 0;
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  // Keep the work small: a hostile header may still describe a large picture.
  if (width <= 0 || height <= 0 || width > 512 || height > 512) return 0;
  volatile COLORREF sink = picture.GetPixelColor(0, 0) ^ picture.GetPixelColor(width - 1, height - 1);
  (void)sink;
  RECT half = {0, 0, (width + 1) / 2, (height + 1) / 2};
  CJX_DIB cut;
  cut.CreateFromRect(&picture, &half);
  CJX_DIB scaled;
  RECT whole = {0, 0, width, height};
  scaled.CreateScaled(&picture, &whole, 7, 5, 0, 1);
  return 0;
}
