/*
 * Writes packed DIBs as BMP or JPEG files and imports still pictures as 24-bit DIBs. Both save
 * functions prepare their data in memory and hand the finished pieces to PicWriteFileParts. An
 * import runs Open, then GetInfo for the size, then Read with a buffer to fit. Open takes just the
 * size of a JPEG and leaves decoding to the first Read, while QImage decodes other formats at
 * once. The decoded picture is kept, so further reads of other rectangles are cheap.
 */
#include "formats/pictures/PictureFiles.h"

#include "outside/jpeg/JpegCodec.h"
#include "platform/win/Files.h"

#include <QImage>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace jxpicture_detail {

void PicBmpPutLe16(BYTE* p, uint16_t v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}

void PicBmpPutLe32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

bool PicWriteAll(int fd, const BYTE* data, size_t size) {
  while (size > 0) {
    // write may take part of the data, so the loop goes on from where it stopped.
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Writes the parts one after another into a new file; a failed write removes
// the half-written file again.
bool PicWriteFileParts(LPCSTR fileName, std::initializer_list<std::pair<const BYTE*, size_t>> parts) {
  std::string path = JxToNativePath(fileName);
  DWORD error = 0;
  bool existed = false;
  int fd = JxOpenFileDescriptor(path, GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, &error, &existed);
  if (fd < 0) return false;
  bool ok = true;
  for (const auto& part : parts) ok = ok && PicWriteAll(fd, part.first, part.second);
  // close stands first in the expression so that it runs even after a failed write. Its own
  // failure counts too, as delayed write errors can show up there.
  ok = (::close(fd) == 0) && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

bool PicReadWholeFile(LPCSTR fileName, std::vector<BYTE>& out) {
  std::string path = JxToNativePath(fileName);
  DWORD error = 0;
  bool existed = false;
  int fd = JxOpenFileDescriptor(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, &error, &existed);
  if (fd < 0) return false;
  out.clear();
  BYTE buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the file and a success, so an empty file gives an empty vector. A read
    // error returns false with the bytes read so far left in out.
    if (n <= 0) {
      ::close(fd);
      return n == 0;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
}

}  // namespace jxpicture_detail

using namespace jxpicture_detail;

BOOL SaveDibAsBmpFile(LPCSTR fileName, const BITMAPINFOHEADER* dib) {
  if (!fileName || !IsLpbiUsable(dib)) return FALSE;
  const BYTE* start = reinterpret_cast<const BYTE*>(dib);
  // A 40-byte header without masks or palette gives 40 here and a pixel offset of 54 in the file.
  // At 720 x 576 and 24 bits there are 1244160 pixel bytes, and the file size is 1244214.
  uint64_t headerBytes = static_cast<uint64_t>(GetLpbiFileBits(dib) - start);
  uint64_t pixelBytes = LpbiStride(dib->biWidth, dib->biBitCount) * LpbiAbsHeight(dib->biHeight);
  uint64_t fileSize = 14 + headerBytes + pixelBytes;
  // The file size field has 32 bits, so a larger picture is refused before a file is created.
  if (pixelBytes == 0 || fileSize > 0xFFFFFFFFu) return FALSE;
  BYTE fileHeader[14];
  fileHeader[0] = 'B';
  fileHeader[1] = 'M';
  PicBmpPutLe32(fileHeader + 2, static_cast<uint32_t>(fileSize));
  PicBmpPutLe16(fileHeader + 6, 0);
  PicBmpPutLe16(fileHeader + 8, 0);
  PicBmpPutLe32(fileHeader + 10, static_cast<uint32_t>(14 + headerBytes));
  return PicWriteFileParts(fileName, {{fileHeader, sizeof fileHeader}, {start, static_cast<size_t>(headerBytes + pixelBytes)}})
             ? TRUE
             : FALSE;
}

int SaveDibAsJpegFile(const BITMAPINFOHEADER* dib, LPCSTR fileName, int quality) {
  if (!fileName || !IsLpbiUsable(dib) || dib->biCompression != BI_RGB) return 0;
  if (dib->biBitCount != 24 && dib->biBitCount != 32) return 0;
  const BYTE* bits = GetLpbiFileBits(dib);
  LONG height = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
  ptrdiff_t stride = static_cast<ptrdiff_t>(LpbiStride(dib->biWidth, dib->biBitCount));
  const BYTE* top = bits;
  if (dib->biHeight > 0) {  // bottom-up: the top row is the last one in memory
    // With 576 rows of 2160 bytes, top is bits + 1242000 and the stride becomes -2160, so the
    // encoder walks back to the first row in memory.
    top = bits + stride * (height - 1);
    stride = -stride;
  }
  CJpegEncoder encoder;
  std::vector<BYTE> jpeg;
  JpegPixelLayout layout = dib->biBitCount == 24 ? JpegPixelLayout::Bgr24 : JpegPixelLayout::Bgrx32;
  // The file is opened after encoding has succeeded, so a failed encode does not touch an existing
  // file.
  if (!encoder.Encode(top, stride, dib->biWidth, height, layout, quality, jpeg)) return 0;
  return PicWriteFileParts(fileName, {{jpeg.data(), jpeg.size()}}) ? 1 : 0;
}

// The decoded picture, kept as top-down BGR rows of 4-byte padded stride.
struct CImageImport::Picture {
  int width = 0;
  int height = 0;
  std::vector<BYTE> fileBytes;  // the JPEG data, decoded at the first read
  // Tells Read whether to take the pixels from bgr or from image; the other one stays empty.
  bool isJpeg = false;
  QImage image;                 // the other formats, decoded at open
  std::vector<BYTE> bgr;        // decoded JPEG rows
};

CImageImport::CImageImport() = default;
CImageImport::~CImageImport() = default;

HRESULT CImageImport::Open(LPCSTR path) {
  if (!path) return E_POINTER;
  // Dropped at once, and m_picture is set again at the very end, so a failed Open leaves no
  // picture open.
  m_picture.reset();
  auto picture = std::make_unique<Picture>();
  if (!PicReadWholeFile(path, picture->fileBytes)) return E_FAIL;
  const std::vector<BYTE>& bytes = picture->fileBytes;
  // FF D8 is the JPEG start marker and the next FF opens the marker after it. The contents decide,
  // not the extension of the file name.
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    CJpegDecoder decoder;
    if (!decoder.ReadSize(bytes.data(), bytes.size(), &picture->width, &picture->height)) return E_FAIL;
    picture->isJpeg = true;
  } else {
    QImage image = QImage::fromData(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)));
    if (image.isNull() || static_cast<int64_t>(image.width()) * image.height() > kJpegMaxPixels) return E_FAIL;
    picture->image = image.convertToFormat(QImage::Format_RGB888);
    picture->width = image.width();
    picture->height = image.height();
    picture->fileBytes.clear();
    picture->fileBytes.shrink_to_fit();
  }
  m_picture = std::move(picture);
  return S_OK;
}

HRESULT CImageImport::GetInfo(ImageImportInfo* info, DWORD flags) {
  (void)flags;  // the size is all this import knows to tell
  if (!info) return E_POINTER;
  if (info->ii_Size < sizeof(ImageImportInfo)) return E_INVALIDARG;
  if (!m_picture) return E_FAIL;
  info->ii_Width = m_picture->width;
  info->ii_Height = m_picture->height;
  return S_OK;
}

HRESULT CImageImport::Read(BITMAPINFOHEADER* header, BYTE* pixels, DWORD bufferSize, const RECT* rect) {
  if (!header || !pixels) return E_POINTER;
  if (!m_picture) return E_FAIL;
  Picture& pic = *m_picture;
  RECT whole{0, 0, pic.width, pic.height};
  RECT r = rect ? *rect : whole;
  if (r.left < 0 || r.top < 0 || r.right > pic.width || r.bottom > pic.height || r.left >= r.right ||
      r.top >= r.bottom)
    return E_INVALIDARG;
  LONG w = r.right - r.left;
  LONG h = r.bottom - r.top;
  // A width of 5 pixels takes 15 bytes and a stride of 16. The buffer is checked before a pixel is
  // written.
  DWORD stride = LpbiStride(w, 24);
  uint64_t needed = static_cast<uint64_t>(stride) * h;
  if (needed > bufferSize) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);

  if (pic.isJpeg && pic.bgr.empty()) {
    // These rows are packed without padding, unlike the DIB rows. In a picture 100 wide, row 10
    // from column 4 starts at (10 * 100 + 4) * 3 = 3012.
    size_t srcStride = static_cast<size_t>(pic.width) * 3;
    pic.bgr.resize(srcStride * pic.height);
    CJpegDecoder decoder;
    if (!decoder.DecodeBgr24(pic.fileBytes.data(), pic.fileBytes.size(), pic.bgr.data(),
                             static_cast<ptrdiff_t>(srcStride), pic.width, pic.height)) {
      // Emptied so that the next Read decodes again instead of taking the buffer for a picture.
      pic.bgr.clear();
      return E_FAIL;
    }
  }
  for (LONG y = 0; y < h; ++y) {
    // Of 10 rows, y = 0 lands in the last one in memory and y = 9 in the first.
    BYTE* dst = pixels + static_cast<size_t>(stride) * (h - 1 - y);  // bottom-up
    if (pic.isJpeg) {
      const BYTE* src = pic.bgr.data() + (static_cast<size_t>(r.top + y) * pic.width + r.left) * 3;
      std::memcpy(dst, src, static_cast<size_t>(w) * 3);
    } else {
      const BYTE* src = pic.image.constScanLine(r.top + y) + static_cast<size_t>(r.left) * 3;
      for (LONG x = 0; x < w; ++x) {  // RGB to the DIB's BGR order
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
      }
    }
    std::memset(dst + static_cast<size_t>(w) * 3, 0, stride - static_cast<size_t>(w) * 3);
  }
  std::memset(header, 0, sizeof *header);
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = w;
  header->biHeight = h;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  header->biSizeImage = static_cast<DWORD>(needed);
  return S_OK;
}
