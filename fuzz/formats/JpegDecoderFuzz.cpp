// Feeds arbitrary bytes to the JPEG decoder: the size from the header, then
// the picture in both row formats, top-down and bottom-up.
#include "outside/jpeg/JpegCodec.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CJpegDecoder decoder;
  int width = 0, height = 0;
  if (!decoder.ReadSize(data, size, &width, &height)) return 0;
  // Keep each run short: a header may still describe a large picture.
  if (width <= 0 || height <= 0 || int64_t{width} * height > 1024 * 1024) return 0;
  const ptrdiff_t bgrStride = ptrdiff_t{width} * 3;
  std::vector<BYTE> bgr(static_cast<size_t>(bgrStride) * static_cast<size_t>(height));
  decoder.DecodeBgr24(data, size, bgr.data(), bgrStride, width, height);
  decoder.DecodeBgr24(data, size, bgr.data() + bgrStride * (height - 1), -bgrStride, width, height);
  if (width % 2 == 0) {
    const ptrdiff_t yuyStride = ptrdiff_t{width} * 2;
    std::vector<BYTE> yuy(static_cast<size_t>(yuyStride) * static_cast<size_t>(height));
    decoder.DecodeYuy2(data, size, yuy.data(), yuyStride, width, height);
  }
  // A size other than the picture's is refused, never written past.
  std::vector<BYTE> small(3);
  decoder.DecodeBgr24(data, size, small.data(), 3, 1, 1);
  return 0;
}
