// Feeds arbitrary bytes to the Exif preview reader: once as an APP1 segment
// held in a block of exactly its size, once as the Exif segment of a JPEG
// file whose preview is then decoded.
#include "video/pictures/ExifThumbnails.h"
#include "video/pictures/PictureLoaders.h"

#include "FuzzScratchFolder.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFF) return 0;  // one segment at most
  // The segment: two length bytes counting themselves, then the input.
  const size_t length = size + 2;
  std::unique_ptr<BYTE[]> segment(new BYTE[length]);
  segment[0] = static_cast<BYTE>(length >> 8);
  segment[1] = static_cast<BYTE>(length);
  if (size) std::memcpy(segment.get() + 2, data, size);
  ExifPreviewInfo info{};
  ProcessExifSegment(segment.get(), static_cast<DWORD>(length), &info);

  if (length > 0xFFFF) return 0;
  static const std::string path = JxFuzzScratchFolder() + "/exif.jpg";
  std::vector<uint8_t> file = {0xFF, 0xD8, 0xFF, 0xE1};
  file.insert(file.end(), segment.get(), segment.get() + length);
  file.insert(file.end(), {0xFF, 0xD9});
  if (!JxFuzzWriteFile(path, file.data(), file.size())) return 0;
  BITMAPINFOHEADER* thumbnail = nullptr;
  DWORD bytes = 0;
  if (LoadJpegThumbnail(path.c_str(), &thumbnail, &bytes)) FreePictureLpbi(thumbnail);
  size_t offset = 0, previewLength = 0;
  FindEmbeddedJpegInBytes(data, size, &offset, &previewLength);
  return 0;
}
