// Feeds arbitrary bytes to the picture loader as a file of each name kind
// (BMP, JPEG, PNG, no extension), with and without the header-only and
// preview flags; whatever loads is freed again.
#include "core/memory/TypedMemory.h"
#include "core/system/Requesters.h"
#include "outside/jpeg/JpegCodec.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/pictures/PictureLoaders.h"

#include "../FuzzScratchFolder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Pictures whose header promises more than a few megapixels are only
// detected and measured, so that each run stays short.
bool PromisesLargePicture(const uint8_t* data, size_t size) {
  constexpr int64_t kLimit = 4 << 20;
  // The size as the imaging library reads it from the header (a BMP's may be
  // the older 16-bit form), without decoding the picture.
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  const QSize promised = reader.size();
  if (promised.isValid() && std::abs(int64_t{promised.width()}) * std::abs(int64_t{promised.height()}) > kLimit)
    return true;
  // A GIF's logical screen, which its decoder paints whole whatever size its
  // first image says.
  if (size >= 10 && std::memcmp(data, "GIF", 3) == 0) {
    const int64_t w = data[6] | data[7] << 8, h = data[8] | data[9] << 8;
    if (w * h > kLimit) return true;
  }
  if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
    int32_t width, height;
    std::memcpy(&width, data + 18, 4);
    std::memcpy(&height, data + 22, 4);
    const int64_t w = width < 0 ? -int64_t{width} : width, h = height < 0 ? -int64_t{height} : height;
    if (w * h > kLimit) return true;
  }
  CJpegDecoder decoder;
  int width = 0, height = 0;
  return decoder.ReadSize(data, size, &width, &height) && int64_t{width} * height > kLimit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    SetRequesterPresenter([](const RequesterRequest&) { return 1; });
    return true;
  }();
  (void)quiet;
  static const char* const kNames[] = {"/p.bmp", "/p.jpg", "/p.png", "/p"};
  const bool large = PromisesLargePicture(data, size);
  for (const char* name : kNames) {
    const std::string path = JxFuzzScratchFolder() + name;
    if (!JxFuzzWriteFile(path, data, size)) return 0;
    // A large picture is asked for its header alone: with the preview flag
    // the loaders that read no header alone decode it whole.
    DWORD flags = PICTURE_LOAD_QUIET | PICTURE_LOAD_HEADER_ONLY | (large ? 0u : PICTURE_LOAD_PREVIEW);
    BITMAPINFOHEADER* colour = nullptr;
    BITMAPINFOHEADER* alpha = nullptr;
    if (LoadPictureFileToLpbi(&colour, &alpha, path.c_str(), &flags)) {
      if (flags & PICTURE_LOAD_HEADER_ONLY)
        FreeTypedMemory(colour, 40, MEMTYPE_GRAPHICS);
      else
        FreePictureLpbi(colour);
      FreePictureLpbi(alpha);
    }
    if (large) continue;
    flags = PICTURE_LOAD_PREVIEW;
    if (CVideoFrame* frame = LoadPictureFileToVideoFrame(path.c_str(), &flags)) frame->Release();
  }
  return 0;
}
