// Picture files made by the tests: BMP files and Exif segments written byte
// by byte from the published layouts, JPEG streams from the JPEG codec, the
// other kinds through Qt's image writers.
#pragma once

#include "outside/jpeg/JpegCodec.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace picturetest {

using Bytes = std::vector<uint8_t>;

// The colour of pixel (x, y) (top-down) of the test pictures.
inline QColor TestColour(int x, int y) { return QColor((x * 37 + 11) & 0xFF, (y * 53 + 7) & 0xFF, ((x + y) * 29) & 0xFF); }

inline QImage TestImage(int width, int height, QImage::Format format = QImage::Format_RGB888) {
  QImage image(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixelColor(x, y, TestColour(x, y));
  return image;
}

// A 24-bit BMP: 14-byte file header, 40-byte info header, rows padded to 4;
// bottom-up unless topDown (negative height).
inline Bytes Bmp24(int width, int height, bool topDown = false) {
  const uint32_t stride = (width * 3 + 3) & ~3u;
  jxtest::ByteWriter w;
  w.Id("BM").U32(54 + stride * height).U32(0).U32(54);
  w.U32(40).I32(width).I32(topDown ? -height : height).U16(1).U16(24).U32(0).U32(stride * height);
  w.I32(2835).I32(2835).U32(0).U32(0);
  for (int row = 0; row < height; ++row) {
    const int y = topDown ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      const QColor c = TestColour(x, y);
      w.U8(static_cast<uint8_t>(c.blue())).U8(static_cast<uint8_t>(c.green())).U8(static_cast<uint8_t>(c.red()));
    }
    w.Zeros(stride - width * 3);
  }
  return w.bytes();
}

// An 8-bit palette BMP with a Windows header (4-byte entries) or an OS/2
// core header (3-byte entries); pixel (x, y) holds index (x + y) % colours,
// palette entry i is (blue i*3, green i*5, red i*7).
inline Bytes Bmp8(int width, int height, int colours, bool os2) {
  const uint32_t stride = (width + 3) & ~3u;
  const uint32_t entry = os2 ? 3 : 4;
  const uint32_t header = os2 ? 12 : 40;
  const uint32_t offset = 14 + header + entry * (os2 ? 256 : colours);
  jxtest::ByteWriter w;
  w.Id("BM").U32(offset + stride * height).U32(0).U32(offset);
  if (os2) {
    w.U32(12).U16(static_cast<uint16_t>(width)).U16(static_cast<uint16_t>(height)).U16(1).U16(8);
  } else {
    w.U32(40).I32(width).I32(height).U16(1).U16(8).U32(0).U32(0).I32(0).I32(0).U32(colours).U32(0);
  }
  for (int i = 0; i < (os2 ? 256 : colours); ++i) {
    w.U8(static_cast<uint8_t>(i * 3)).U8(static_cast<uint8_t>(i * 5)).U8(static_cast<uint8_t>(i * 7));
    if (!os2) w.U8(0);
  }
  for (int row = 0; row < height; ++row) {
    const int y = height - 1 - row;
    for (int x = 0; x < width; ++x) w.U8(static_cast<uint8_t>((x + y) % colours));
    w.Zeros(stride - width);
  }
  return w.bytes();
}

// A baseline JPEG of the test picture, or of one flat colour.
inline Bytes Jpeg(int width, int height, int quality = 95) {
  QImage image = TestImage(width, height).convertToFormat(QImage::Format_BGR888);
  CJpegEncoder encoder;
  Bytes out;
  encoder.Encode(image.constBits(), image.bytesPerLine(), width, height, JpegPixelLayout::Bgr24, quality, out);
  return out;
}
inline Bytes FlatJpeg(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_BGR888);
  image.fill(colour);
  CJpegEncoder encoder;
  Bytes out;
  encoder.Encode(image.constBits(), image.bytesPerLine(), width, height, JpegPixelLayout::Bgr24, 95, out);
  return out;
}

// The TIFF structure of an Exif segment, big- or little-endian, built by
// offset: header, then directories appended one after another.
class TiffBuilder {
 public:
  explicit TiffBuilder(bool bigEndian) : big_(bigEndian) {
    if (big_)
      bytes_ = {0x4D, 0x4D};
    else
      bytes_ = {0x49, 0x49};
    U16(42);
    U32(8);
  }
  struct Entry {
    uint16_t tag, format;
    uint32_t count, value;
  };
  // Writes a directory at the current end; returns its offset.
  uint32_t Directory(const std::vector<Entry>& entries, uint32_t link) {
    const uint32_t at = static_cast<uint32_t>(bytes_.size());
    U16(static_cast<uint16_t>(entries.size()));
    for (const Entry& e : entries) {
      U16(e.tag);
      U16(e.format);
      U32(e.count);
      if (e.format == 3 && e.count == 1 && big_) {
        U16(static_cast<uint16_t>(e.value));  // a short sits in the first two bytes
        U16(0);
      } else {
        U32(e.value);
      }
    }
    U32(link);
    return at;
  }
  uint32_t Append(const Bytes& data) {
    const uint32_t at = static_cast<uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return at;
  }
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
  void U32At(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(big_ ? v >> (24 - 8 * i) : v >> (8 * i));
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  void U16(uint16_t v) {
    if (big_) {
      bytes_.push_back(static_cast<uint8_t>(v >> 8));
      bytes_.push_back(static_cast<uint8_t>(v));
    } else {
      bytes_.push_back(static_cast<uint8_t>(v));
      bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(big_ ? v >> (24 - 8 * i) : v >> (8 * i)));
  }
  bool big_;
  Bytes bytes_;
};

// An APP1 segment (marker excluded): two length bytes, "Exif\0\0", the TIFF.
inline Bytes App1Payload(const Bytes& tiff) {
  Bytes out;
  const size_t length = 2 + 6 + tiff.size();
  out.push_back(static_cast<uint8_t>(length >> 8));
  out.push_back(static_cast<uint8_t>(length));
  const uint8_t id[6] = {'E', 'x', 'i', 'f', 0, 0};
  out.insert(out.end(), id, id + 6);
  out.insert(out.end(), tiff.begin(), tiff.end());
  return out;
}

// The usual camera layout: IFD0 with an Exif directory link, IFD1 naming the
// preview, the preview's bytes behind it.
inline Bytes ExifTiffWithPreview(const Bytes& preview, bool bigEndian) {
  TiffBuilder t(bigEndian);
  // IFD0 at 8: one entry linking an Exif directory, and the link to IFD1.
  const uint32_t ifd0 = t.Directory({{0x8769, 4, 1, 0}}, 0);
  const uint32_t exifDir = t.Directory({{0x9000, 7, 4, 0x30323330}}, 0);
  t.U32At(ifd0 + 2 + 8, exifDir);
  const uint32_t ifd1 = t.Directory({{0x0201, 4, 1, 0}, {0x0202, 4, 1, static_cast<uint32_t>(preview.size())}}, 0);
  t.U32At(ifd0 + 2 + 12, ifd1);
  const uint32_t at = t.Append(preview);
  t.U32At(ifd1 + 2 + 8, at);
  return t.bytes();
}

// A JPEG with the Exif segment put behind its first section (the JFIF APP0
// the codec writes) or straight behind the start marker.
inline Bytes JpegWithExif(const Bytes& jpeg, const Bytes& tiff, bool afterApp0 = true) {
  size_t at = 2;
  if (afterApp0 && jpeg.size() > 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0) at = 4 + ((jpeg[4] << 8) | jpeg[5]);
  Bytes out(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(at));
  out.push_back(0xFF);
  out.push_back(0xE1);
  const Bytes payload = App1Payload(tiff);
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), jpeg.begin() + static_cast<ptrdiff_t>(at), jpeg.end());
  return out;
}

// A picture written through Qt's writer of the format; empty when that
// writer is missing.
inline Bytes QtPicture(const QImage& image, const char* format) {
  if (!QImageWriter::supportedImageFormats().contains(QByteArray(format))) return {};
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (std::string(format) == "webp") writer.setQuality(100);  // lossless
  if (!writer.write(image)) return {};
  return Bytes(data.begin(), data.end());
}

inline std::string WriteTo(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
  const std::filesystem::path path = folder / name;
  jxtest::WriteFileBytes(path, bytes);
  return path.string();
}

}  // namespace picturetest
