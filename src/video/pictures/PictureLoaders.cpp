/*
 * Recognises picture files by content or name and loads them into packed DIB blocks, with a
 * separate 8-bit alpha block where one is asked for and found. LoadPictureFileToLpbi opens a file
 * to detect its kind, closes it, and passes the name to the BMP, JPEG or Qt reader, which opens it
 * again. The flags travel both ways: the header-only and preview bits are cleared when a full load
 * takes their place. Blocks are freed with a size computed from their own header, so header and
 * allocation must agree; header-only JPEG blocks are the exception and are freed with the plain
 * header size.
 */
#include "video/pictures/PictureLoaders.h"

#include "core/files/FileHandles.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "core/system/Requesters.h"
#include "outside/jpeg/JpegCodec.h"
#include "video/bitmaps/LpbiConvert.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/pictures/ExifThumbnails.h"

#include <QImage>
#include <QImageReader>
#include <QList>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kBmpFileHeaderSize = 14;
constexpr WORD kBmpSignature = 0x4D42;  // "BM"
constexpr LONG kOs2PelsPerMeter = 2953;
// Bytes of JPEG headers read before the first scan at most; a file whose
// tables are longer is no picture this loader reads.
constexpr size_t kJpegHeaderLimit = 16u << 20;

// The extension with its dot, as split from the path ("" without one).
std::string PictureExtension(const char* fileName) {
  if (!fileName) return {};
  const char* name = fileName;
  // The name starts after the last separator, so a dot in a folder is not taken for an extension:
  // "a.b/c" gives "", while "a/b.tar.gz" gives ".gz".
  for (const char* p = fileName; *p; ++p)
    if (IsAnyPathSeparator(*p)) name = p + 1;
  const char* dot = std::strrchr(name, '.');
  return dot ? std::string(dot) : std::string();
}

std::string LowerCase(std::string text) {
  // tolower is undefined for negative values, so a char above 0x7F must pass through unsigned char
  // first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Leaves the file at its start, whatever its position was before, so a caller can read from the
// first byte straight away.
LONGLONG FileLength(HMMIO file) {
  const LONGLONG length = SeekFileHandle(file, 0, kSeekFromEnd);
  SeekFileHandle(file, 0, kSeekFromStart);
  return length;
}

// The bytes of a JPEG file from its start marker through the header of its
// first scan: all the library needs to tell the picture's parameters.
bool ReadJpegHeaderBytes(HMMIO file, std::vector<BYTE>& out) {
  out.clear();
  if (SeekFileHandle(file, 0, kSeekFromStart) != 0) return false;
  BYTE two[2];
  // The start marker FF D8 is the whole signature test; a file that begins otherwise is refused
  // after two bytes.
  if (ReadFileHandle(file, two, 2, nullptr, FALSE) != 2 || two[0] != 0xFF || two[1] != 0xD8) return false;
  out.assign(two, two + 2);
  // The limit is tested between sections, so the buffer can pass it by the length of one last
  // section.
  while (out.size() < kJpegHeaderLimit) {
    BYTE marker = 0xFF;
    // A marker may be preceded by any number of FF fill bytes. They are skipped here, and exactly
    // one FF is stored in front of the marker.
    while (marker == 0xFF)
      if (ReadFileHandle(file, &marker, 1, nullptr, FALSE) != 1) return false;
    out.push_back(0xFF);
    out.push_back(marker);
    // Markers without a length: start of picture, restarts, the temporary one.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0xD9) return false;  // ends before any scan
    if (ReadFileHandle(file, two, 2, nullptr, FALSE) != 2) return false;
    // The length is big-endian and counts its own two bytes: 00 10 means 16, so 14 more bytes are
    // read. A value below 2 would make the rest negative and is refused.
    const size_t length = (static_cast<size_t>(two[0]) << 8) | two[1];
    if (length < 2) return false;
    const size_t at = out.size();
    out.resize(at + length);
    out[at] = two[0];
    out[at + 1] = two[1];
    const LONG rest = static_cast<LONG>(length - 2);
    if (rest > 0 && ReadFileHandle(file, out.data() + at + 2, rest, nullptr, FALSE) != rest) return false;
    // The header of the first scan is already in the buffer at this point; the compressed data
    // after it stays unread.
    if (marker == 0xDA) return true;
  }
  return false;
}

bool ReadWholeFile(const char* fileName, std::vector<BYTE>& out) {
  HMMIO file = OpenFileHandle(fileName, kOpenRead, FALSE);
  if (!file) return false;
  const LONGLONG length = FileLength(file);
  // The upper bound keeps the length within the 32-bit LONG that the read call takes. An empty
  // file and a failed seek with a negative result both end here.
  bool ok = length > 0 && length < 0x7FFFFFFF;
  if (ok) {
    out.resize(static_cast<size_t>(length));
    ok = ReadFileHandle(file, out.data(), static_cast<LONG>(length), nullptr, FALSE) == static_cast<LONG>(length);
  }
  CloseFileHandle(file);
  return ok;
}

// Rows of a loaded picture turned upside down, so that a top-down file
// becomes the bottom-up block every caller expects. Rows the block of
// `bytes` cannot hold whole are left alone.
void FlipRows(BYTE* pixels, size_t bytes, size_t stride, LONG height) {
  // The division tests whether all rows fit without a product that could overflow.
  if (height <= 0 || stride == 0 || bytes / stride < static_cast<size_t>(height)) return;
  std::vector<BYTE> row(stride);
  // Rows are swapped from the outside in. With 5 rows, 0 and 4 change places, then 1 and 3, and
  // row 2 stays where it is.
  for (LONG top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    BYTE* a = pixels + stride * static_cast<size_t>(top);
    BYTE* b = pixels + stride * static_cast<size_t>(bottom);
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
}

// The picture's pixels as non-premultiplied colours, one row at a time. The
// kinds the readers deliver are read straight from their rows; the rare
// others are converted once. Qt's own whole-picture conversions hand rows to
// a thread pool, which a loader called from the render worker does not need.
class ImageRows {
 public:
  explicit ImageRows(const QImage& image) : image_(image) {
    // Each format let through here needs its own case in Row, whose default writes nothing to the
    // caller's buffer. The two formats used for conversion are in the list as well.
    switch (image_.format()) {
      case QImage::Format_RGB32:
      case QImage::Format_ARGB32:
      case QImage::Format_ARGB32_Premultiplied:
      case QImage::Format_RGB888:
      case QImage::Format_BGR888:
      case QImage::Format_Indexed8:
      case QImage::Format_Grayscale8:
        break;
      default:
        image_ = image_.convertToFormat(image_.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    }
    // Taken after a possible conversion, so that the table belongs to the pixels Row reads.
    table_ = image_.colorTable();
  }
  bool IsNull() const { return image_.isNull(); }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  // Row y (top-down) into `out`, Width() colours.
  void Row(int y, QRgb* out) const {
    const uchar* line = image_.constScanLine(y);
    const int width = image_.width();
    switch (image_.format()) {
      case QImage::Format_RGB32:
        // The top byte of an RGB32 pixel carries no meaning, so it is forced to 255; qAlpha of
        // these colours then gives opaque.
        for (int x = 0; x < width; ++x) out[x] = reinterpret_cast<const QRgb*>(line)[x] | 0xFF000000u;
        break;
      case QImage::Format_ARGB32:
        std::memcpy(out, line, static_cast<size_t>(width) * sizeof(QRgb));
        break;
      case QImage::Format_ARGB32_Premultiplied:
        // The blocks hold plain colours beside their alpha, so the multiplication by alpha has to
        // be undone before the channels are split.
        for (int x = 0; x < width; ++x) out[x] = qUnpremultiply(reinterpret_cast<const QRgb*>(line)[x]);
        break;
      case QImage::Format_RGB888:
        for (int x = 0; x < width; ++x) out[x] = qRgb(line[3 * x], line[3 * x + 1], line[3 * x + 2]);
        break;
      case QImage::Format_BGR888:
        for (int x = 0; x < width; ++x) out[x] = qRgb(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
        break;
      case QImage::Format_Indexed8:
        // A pixel can name an entry beyond the colour table; it becomes opaque black instead of a
        // read outside the list.
        for (int x = 0; x < width; ++x) out[x] = line[x] < table_.size() ? table_[line[x]] : 0xFF000000u;
        break;
      case QImage::Format_Grayscale8:
        for (int x = 0; x < width; ++x) out[x] = qRgb(line[x], line[x], line[x]);
        break;
      default:
        break;
    }
  }

 private:
  QImage image_;
  QList<QRgb> table_;
};

// The picture as a new 24-bit bottom-up block of memory type 17, and its
// alpha channel as an 8-bit block without colour table when asked for and
// not 0 everywhere.
bool LpbisFromImage(const QImage& image, BITMAPINFOHEADER** colour, BITMAPINFOHEADER** alpha) {
  ImageRows rows(image);
  // This also catches a conversion in the constructor that failed and left a null image.
  if (rows.IsNull()) return false;
  const int width = rows.Width(), height = rows.Height();
  BITMAPINFOHEADER* block = CreateLpbi(width, height, 24, MEMTYPE_GRAPHICS);
  BITMAPINFOHEADER* mask = alpha ? CreateLpbi(width, height, 8, MEMTYPE_GRAPHICS) : nullptr;
  // Either allocation can fail on its own. Without the colour block there is no result and the
  // mask is given back; without the mask the picture is still delivered, only with no alpha.
  if (!block) {
    FreePictureLpbi(mask);
    return false;
  }
  if (alpha && !mask) TraceLog("Couldn't get alpha channel");
  const size_t stride = static_cast<size_t>(LpbiStride(width, 24));
  const size_t maskStride = static_cast<size_t>(LpbiStride(width, 8));
  std::vector<QRgb> line(static_cast<size_t>(width));
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    rows.Row(y, line.data());
    // Image rows run top-down and block rows bottom-up: with height 3, image row 0 goes to block
    // row 2.
    BYTE* row = GetLpbiPixels(block) + stride * static_cast<size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<BYTE>(qBlue(line[x]));
      row[3 * x + 1] = static_cast<BYTE>(qGreen(line[x]));
      row[3 * x + 2] = static_cast<BYTE>(qRed(line[x]));
    }
    // Rows are padded to a multiple of four bytes. A width of 5 uses 15 of 16 bytes, and the last
    // one is cleared so that no undefined memory ends up in the block.
    std::memset(row + 3 * static_cast<size_t>(width), 0, stride - 3 * static_cast<size_t>(width));
    if (mask) {
      BYTE* a = GetLpbiPixels(mask) + maskStride * static_cast<size_t>(height - 1 - y);
      for (int x = 0; x < width; ++x) {
        a[x] = static_cast<BYTE>(qAlpha(line[x]));
        // One sample above 0 is enough to keep the mask. A fully opaque picture therefore keeps
        // its mask too, with 255 throughout.
        anyAlpha = anyAlpha || a[x] != 0;
      }
      std::memset(a + width, 0, maskStride - static_cast<size_t>(width));
    }
  }
  if (mask && !anyAlpha) {
    FreePictureLpbi(mask);
    mask = nullptr;
  }
  *colour = block;
  // The caller's pointer is written even when the mask was dropped or not allocated, so null
  // reliably means that there is no alpha.
  if (alpha) *alpha = mask;
  return true;
}

struct KitFormat {
  const char* name;  // Qt's format name
  int code;
};
// Searched from the top with lower-case names. A format Qt can read but which is not listed is
// treated like the excluded ones.
constexpr KitFormat kKitFormats[] = {
    {"bmp", KIT_FORMAT_BMP},   {"dib", KIT_FORMAT_BMP},   {"jpeg", KIT_FORMAT_JPEG}, {"jpg", KIT_FORMAT_JPEG},
    {"gif", KIT_FORMAT_GIF},   {"tif", KIT_FORMAT_TIFF},  {"tiff", KIT_FORMAT_TIFF}, {"png", KIT_FORMAT_PNG},
    {"webp", KIT_FORMAT_WEBP}, {"tga", 49},               {"ico", 64},               {"cur", 64},
    {"icns", 65},              {"wbmp", 66},              {"pbm", 67},               {"pgm", 67},
    {"ppm", 67},               {"xbm", 68},               {"xpm", 69},               {"mng", 70},
    {"svg", KIT_FORMAT_EXCLUDED},
};

// The kit's JPEG family codes.
bool IsKitJpegFormat(int code) {
  switch (code) {
    case 10: case 11: case 21: case 22: case 23: case 24: case 98: case 101: return true;
    default: return false;
  }
}

// Lets the loaders clear optional outputs before they have checked which of them were passed.
void ClearOut(BITMAPINFOHEADER** out) {
  if (out) *out = nullptr;
}

}  // namespace

int GetKitPictureFormat(const char* fileName) {
  if (!fileName || !*fileName) return KIT_FORMAT_NONE;
  QImageReader reader(QString::fromStdString(JxToNativePath(fileName)));
  // The format comes from the file's bytes, not from its extension, so a PNG named ".bmp" is
  // reported as PNG.
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return KIT_FORMAT_NONE;
  const std::string format = LowerCase(reader.format().toStdString());
  for (const KitFormat& known : kKitFormats)
    if (format == known.name) return known.code;
  // Excluded means that Qt can read the file but the loaders are not to take it; none means that
  // Qt cannot read it. IsKitPictureFile refuses both.
  return KIT_FORMAT_EXCLUDED;
}

// The fixed result 0 lets a caller report and fail in one return statement; ReadBmpFileInfo joins
// it with its empty vector through the comma operator.
int ShowGraphicError(long code) {
  char text[64];
  std::snprintf(text, sizeof text, "Graphic Error # %ld !", code);
  ShowMessage(text);
  return 0;
}

// --- Detection ---------------------------------------------------------------

bool IsBmpPictureFile(HMMIO file, const char* fileName) {
  (void)fileName;
  if (!file) return false;
  BYTE start[4];
  if (SeekFileHandle(file, 0, kSeekFromStart) != 0 || ReadFileHandle(file, start, 4, nullptr, FALSE) != 4) return false;
  if (start[0] != 'B' || start[1] != 'M') return false;
  BYTE fileHeader[kBmpFileHeaderSize];
  // The signature bytes were a cheap first test; the read starts over so that the file header is
  // taken whole and the info header follows directly.
  SeekFileHandle(file, 0, kSeekFromStart);
  if (ReadFileHandle(file, fileHeader, kBmpFileHeaderSize, fileName, TRUE) != static_cast<LONG>(kBmpFileHeaderSize)) {
    TraceLog("Fehler beim Lesen des Dateivorspannes der Hintergrund-Bitmap-Datei!");
    return false;
  }
  BITMAPINFOHEADER info{};
  BYTE size[4];
  if (ReadFileHandle(file, size, 4, fileName, TRUE) != 4) {
    TraceLog("Fehler beim Lesen des BITMAPINFOHEADER");
    return false;
  }
  // The first four bytes of the info header give its own size, and that decides which of the two
  // layouts follows.
  const DWORD headerSize = Get32u(size, false);
  if (headerSize == LPBI_HEADER_SIZE) {
    BYTE rest[LPBI_HEADER_SIZE - 4];
    if (ReadFileHandle(file, rest, sizeof rest, fileName, TRUE) != static_cast<LONG>(sizeof rest)) {
      TraceLog("Fehler beim Lesen des BITMAPINFOHEADER");
      return false;
    }
    // The offsets count from after the size field: the bit count at byte 14 of the info header is
    // byte 10 of `rest`, and the compression at byte 16 is byte 12.
    info.biBitCount = Get16u(rest + 10, false);
    info.biCompression = Get32u(rest + 12, false);
  } else if (headerSize == LPBI_CORE_HEADER_SIZE) {
    BYTE rest[LPBI_CORE_HEADER_SIZE - 4];
    if (ReadFileHandle(file, rest, sizeof rest, fileName, TRUE) != static_cast<LONG>(sizeof rest)) {
      TraceLog("Fehler beim Lesen des BITMAPCOREHEADER");
      return false;
    }
    // In the short header the bit count is at byte 10, which is byte 6 of `rest`.
    info.biBitCount = Get16u(rest + 6, false);
  } else {
    TraceLog("Datei hat kein Windows oder PM DIB-Format");
    // BMP files with another header size, such as 124 bytes, are not refused for good:
    // DetectPictureFileKind goes on to the later tests, and Qt may still accept them.
    return false;
  }
  // Depth and compression are logged here but not judged. ReadBmpFileInfo checks them when the
  // file is loaded, so a positive answer is no promise that loading will succeed.
  TraceLog("BitCount %d Compression %ld\n", info.biBitCount, static_cast<long>(info.biCompression));
  return true;
}

bool IsJpegPictureFile(HMMIO file, const char* fileName) {
  if (!file) return false;
  static const char kExcluded[] = ".psd|.tif|.tiff|.jxc|.jxc2";
  const std::string extension = LowerCase(PictureExtension(fileName));
  // The names in the list are refused before any byte of the file is read.
  if (std::string(kExcluded).find(extension) != std::string::npos) return false;
  std::vector<BYTE> header;
  if (!ReadJpegHeaderBytes(file, header)) return false;
  CJpegDecoder decoder;
  int width = 0, height = 0;
  // The size is taken from the header bytes alone; no picture data is decoded for the test.
  return decoder.ReadSize(header.data(), header.size(), &width, &height) && (width != 0 || height != 0);
}

bool IsJxbPictureFile(HMMIO file, const char* fileName) {
  (void)file;
  // The scrambled pictures are only readable through the picture scrambler,
  // which this build does not carry: its buffer yields no data, and such a
  // file still counts as a ".JXB" picture.
  return LowerCase(PictureExtension(fileName)) == ".jxb";
}

bool IsKitPictureFile(HMMIO file, const char* fileName) {
  (void)file;
  // The reader opens the file by its name, so the position of the caller's handle plays no part
  // and is not changed.
  const int code = GetKitPictureFormat(fileName);
  return code != KIT_FORMAT_NONE && code != KIT_FORMAT_EXCLUDED;
}

// The first match wins, so the order matters. JPEG comes before the kit, which knows JPEG as well,
// because only the JPEG path can deliver a header alone or a thumbnail. The signature test for BMP
// comes before the refusal of ".jxc" and ".jxc2", so a BMP file with such a name still counts as
// BMP.
int DetectPictureFileKind(HMMIO file, const char* fileName) {
  if (IsBmpPictureFile(file, fileName)) return PICTURE_KIND_BMP;
  const std::string extension = LowerCase(PictureExtension(fileName));
  if (extension == ".jxc" || extension == ".jxc2") return PICTURE_KIND_NONE;
  if (IsJpegPictureFile(file, fileName)) return PICTURE_KIND_JPEG;
  if (IsJxbPictureFile(file, fileName)) return PICTURE_KIND_JXB;
  if (IsKitPictureFile(file, fileName)) return PICTURE_KIND_KIT;
  return PICTURE_KIND_NONE;
}

bool IsPictureFile(HMMIO file, const char* fileName) { return DetectPictureFileKind(file, fileName) != PICTURE_KIND_NONE; }

// --- Packed-DIB helpers ------------------------------------------------------

BITMAPINFOHEADER* AllocLpbiWithHeader(BITMAPINFOHEADER* source) {
  if (!source) return nullptr;
  const DWORD headerAndTable = GetLpbiHeaderAndTableSize(source);
  // The sum is formed in 64 bits, since two 32-bit sizes could wrap and pass the limit below as a
  // small number.
  const uint64_t total = static_cast<uint64_t>(headerAndTable) + GetLpbiImageSize(source);
  if (total > LPBI_MAX_BLOCK || total < LPBI_HEADER_SIZE) return nullptr;
  auto* block = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(total), MEMTYPE_GRAPHICS));
  // Header and colour table are copied, the pixels are not; filling them is left to the caller.
  if (block) std::memcpy(block, source, headerAndTable);
  return block;
}

BITMAPINFOHEADER* DuplicatePictureLpbi(BITMAPINFOHEADER* source) {
  if (!source) return nullptr;
  BITMAPINFOHEADER* copy = AllocLpbiWithHeader(source);
  if (!copy) return nullptr;
  // The copy below uses the source's size, so it may run only if the new block's header leads to
  // the same size.
  if (GetLpbiBlockSize(copy) != GetLpbiBlockSize(source)) {
    FreePictureLpbi(copy);
    return nullptr;
  }
  std::memcpy(copy, source, GetLpbiBlockSize(source));
  return copy;
}

// The size is worked out from the header at this moment. Changing width, height, depth or image
// size after allocation would release the block with a wrong size, and a header-only JPEG block
// must not come here because its header describes pixels it does not hold.
void FreePictureLpbi(BITMAPINFOHEADER* block) {
  if (block) FreeTypedMemory(block, static_cast<int32_t>(GetLpbiBlockSize(block)), MEMTYPE_GRAPHICS);
}

// --- BMP ---------------------------------------------------------------------

namespace {

// The info header and colour table of an open BMP file, the file left at the
// pixels; empty after a numbered error.
std::vector<BYTE> ReadBmpFileInfo(HMMIO file, const char* fileName) {
  (void)fileName;
  std::vector<BYTE> none;
  if (!file) return ShowGraphicError(GRAPHIC_ERROR_NO_FILE), none;
  BYTE fileHeader[kBmpFileHeaderSize];
  if (SeekFileHandle(file, 0, kSeekFromStart) != 0 ||
      ReadFileHandle(file, fileHeader, kBmpFileHeaderSize, nullptr, FALSE) != static_cast<LONG>(kBmpFileHeaderSize))
    return ShowGraphicError(GRAPHIC_ERROR_FILE_HEADER), none;
  if (Get16u(fileHeader, false) != kBmpSignature) return ShowGraphicError(GRAPHIC_ERROR_NO_SIGNATURE), none;
  // The distance of the pixels from the start of the file, stored at byte 10 of the file header;
  // it is used at the very end, once the table has been read.
  const DWORD pixelOffset = Get32u(fileHeader + 10, false);

  // The size field is kept in front, so the offsets below are those of the header itself.
  BYTE raw[LPBI_HEADER_SIZE] = {};
  if (ReadFileHandle(file, raw, 4, nullptr, FALSE) != 4) return ShowGraphicError(GRAPHIC_ERROR_INFO_HEADER), none;
  const DWORD headerSize = Get32u(raw, false);
  if (headerSize != LPBI_HEADER_SIZE && headerSize != LPBI_CORE_HEADER_SIZE)
    return ShowGraphicError(GRAPHIC_ERROR_HEADER_SIZE), none;
  const LONG rest = static_cast<LONG>(headerSize - 4);
  if (ReadFileHandle(file, raw + 4, rest, nullptr, FALSE) != rest) return ShowGraphicError(GRAPHIC_ERROR_INFO_HEADER), none;

  BITMAPINFOHEADER info{};
  const bool os2 = headerSize == LPBI_CORE_HEADER_SIZE;
  // Both layouts are brought into the long header, so the rest of the loader deals with one form.
  info.biSize = LPBI_HEADER_SIZE;
  if (os2) {
    info.biWidth = Get16u(raw + 4, false);
    info.biHeight = Get16u(raw + 6, false);
    info.biPlanes = Get16u(raw + 8, false);
    info.biBitCount = Get16u(raw + 10, false);
    info.biCompression = BI_RGB;
    // The short header has no fields for the resolution, so a fixed value is filled in.
    info.biXPelsPerMeter = kOs2PelsPerMeter;
    info.biYPelsPerMeter = kOs2PelsPerMeter;
  } else {
    info.biWidth = Get32s(raw + 4, false);
    info.biHeight = Get32s(raw + 8, false);
    info.biPlanes = Get16u(raw + 12, false);
    info.biBitCount = Get16u(raw + 14, false);
    info.biCompression = Get32u(raw + 16, false);
    info.biSizeImage = Get32u(raw + 20, false);
    info.biXPelsPerMeter = Get32s(raw + 24, false);
    info.biYPelsPerMeter = Get32s(raw + 28, false);
    info.biClrUsed = Get32u(raw + 32, false);
    info.biClrImportant = Get32u(raw + 36, false);
  }
  // What the size rules below need to stay inside memory: a real size, a
  // plain depth, and a table no larger than the depth allows.
  // Only rows can be top-down: a compressed picture's block is sized by
  // biSizeImage and holds no rows that could be turned over.
  const int bits = info.biBitCount;
  const bool plainDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  const bool rows = info.biCompression == BI_RGB || info.biCompression == BI_BITFIELDS;
  // INT32_MIN is excluded because it has no positive counterpart, and a top-down height is negated
  // later on.
  if (info.biWidth <= 0 || info.biHeight == 0 || info.biHeight == INT32_MIN || !plainDepth ||
      (info.biHeight < 0 && !rows) || info.biClrUsed > 256)
    return ShowGraphicError(GRAPHIC_ERROR_HEADER_SIZE), none;

  // For 5 × 3 pixels of 24 bits the stride is 16 and the result 48 bytes. The limit is checked
  // before anything of that size is allocated.
  const uint64_t computed = LpbiStride(info.biWidth, bits) * LpbiAbsHeight(info.biHeight);
  if (computed > LPBI_MAX_BLOCK) return ShowGraphicError(GRAPHIC_ERROR_NO_MEMORY), none;
  // Uncompressed pictures get the computed size, whatever the file claims. A compressed one keeps
  // its own size as long as it is neither 0 nor larger than the computed one.
  if (info.biSizeImage == 0 || info.biSizeImage > computed || info.biCompression == BI_RGB ||
      info.biCompression == BI_BITFIELDS)
    info.biSizeImage = static_cast<DWORD>(computed);

  // A count of 0 stands for the full table of the depth: 16 entries for 4 bits, 256 for 8 bits,
  // and none from 16 bits upwards.
  const DWORD colours = info.biClrUsed != 0 ? info.biClrUsed : (bits < 16 ? 1u << bits : 0u);
  // Written back so that the header names the number of entries that are really read.
  if (info.biClrUsed == 0) info.biClrUsed = colours;
  const DWORD headerAndTable = GetLpbiHeaderAndTableSize(&info);
  std::vector<BYTE> block(headerAndTable, 0);
  std::memcpy(block.data(), &info, sizeof info);
  if (os2) {
    // Three bytes an entry, widened in place from the last entry to the first.
    BYTE* table = block.data() + LPBI_HEADER_SIZE;
    SeekFileHandle(file, kBmpFileHeaderSize + LPBI_CORE_HEADER_SIZE, kSeekFromStart);
    const LONG bytes = static_cast<LONG>(3 * colours);
    if (bytes > 0 && ReadFileHandle(file, table, bytes, nullptr, FALSE) != bytes)
      return ShowGraphicError(GRAPHIC_ERROR_INFO_HEADER), none;
    // Going backwards keeps unread entries intact. Entry 1 is read from bytes 3 to 5 and written
    // to 4 to 7; if entry 0 went first, its fourth byte would overwrite byte 3, the blue of entry
    // 1.
    for (DWORD i = colours; i-- > 0;) {
      const BYTE b = table[3 * i], g = table[3 * i + 1], r = table[3 * i + 2];
      table[4 * i] = b;
      table[4 * i + 1] = g;
      table[4 * i + 2] = r;
      table[4 * i + 3] = 0;
    }
  } else {
    const LONG bytes = static_cast<LONG>(headerAndTable - LPBI_HEADER_SIZE);
    if (bytes > 0 && ReadFileHandle(file, block.data() + LPBI_HEADER_SIZE, bytes, nullptr, FALSE) != bytes)
      return ShowGraphicError(GRAPHIC_ERROR_INFO_HEADER), none;
  }
  // An offset of 0 leaves the file where it is, directly behind the colour table.
  if (pixelOffset != 0) SeekFileHandle(file, pixelOffset, kSeekFromStart);
  return block;
}

}  // namespace

BITMAPINFOHEADER* LoadBmpFileToLpbi(const char* fileName) {
  if (!fileName) return nullptr;
  HMMIO file = OpenFileHandle(fileName, kOpenRead, TRUE);
  if (!file) return nullptr;
  std::vector<BYTE> info = ReadBmpFileInfo(file, fileName);
  BITMAPINFOHEADER* block = nullptr;
  if (!info.empty()) {
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    // Uncompressed rows the file cannot hold would only be read short: refuse
    // them before taking memory for them.
    const LONGLONG position = SeekFileHandle(file, 0, kSeekFromCurrent);
    const LONGLONG end = SeekFileHandle(file, 0, kSeekFromEnd);
    // Measuring moved the file to its end; the read below has to start at the pixels again.
    SeekFileHandle(file, position, kSeekFromStart);
    const bool uncompressed = header->biCompression == BI_RGB || header->biCompression == BI_BITFIELDS;
    // A picture of 100 × 50 pixels at 24 bits needs 300 × 50 = 15000 bytes from here on.
    // Compressed pictures skip this test because they may be shorter than announced.
    if (uncompressed && (position < 0 || end - position < static_cast<LONGLONG>(GetLpbiImageSize(header)))) {
      TraceLog("%s(%ld) %s: the file is shorter than its pixels\n", "bm_lpbi", static_cast<long>(__LINE__), fileName);
    } else if (!(block = AllocLpbiWithHeader(header))) {
      ShowGraphicError(GRAPHIC_ERROR_NO_MEMORY);
    } else {
      const DWORD imageSize = GetLpbiImageSize(block);
      const bool compressed = block->biCompression != BI_RGB && block->biCompression != BI_BITFIELDS;
      const LONG got = ReadFileHandle(file, GetLpbiPixels(block), static_cast<LONG>(imageSize), fileName,
                                      compressed ? FALSE : TRUE);
      // Noted before biSizeImage can change below, since the block must be released with the size
      // it was allocated with.
      const DWORD total = GetLpbiBlockSize(block);
      // Uncompressed pixels must be complete; a compressed picture passes with any amount above 0.
      if (got <= 0 || (!compressed && static_cast<DWORD>(got) != imageSize)) {
        FreeTypedMemory(block, static_cast<int32_t>(total), MEMTYPE_GRAPHICS);
        block = nullptr;
      } else if (compressed && static_cast<DWORD>(got) < imageSize) {
        // A short compressed picture keeps what was read, in a block that fits.
        BITMAPINFOHEADER* whole = block;
        // The smaller size in the header makes DuplicatePictureLpbi allocate and copy just the
        // bytes that were read. If it fails, the result is null and the original is still
        // released.
        whole->biSizeImage = static_cast<DWORD>(got);
        block = DuplicatePictureLpbi(whole);
        FreeTypedMemory(whole, static_cast<int32_t>(total), MEMTYPE_GRAPHICS);
      } else if (block->biHeight < 0 && !compressed) {
        // The sign of the height is changed after the rows are turned, so that header and row
        // order agree again.
        FlipRows(GetLpbiPixels(block), imageSize, static_cast<size_t>(LpbiStride(block->biWidth, block->biBitCount)),
                 -block->biHeight);
        block->biHeight = -block->biHeight;
      }
    }
  }
  CloseFileHandle(file);
  return block;
}

BITMAPINFOHEADER* LoadBmpFileToLpbi24(const char* fileName) {
  BITMAPINFOHEADER* block = LoadBmpFileToLpbi(fileName);
  // A failed load leaves here as null too. Any other depth or compression is converted into a
  // second block and the first is released, so the caller owns exactly one block.
  if (!block || (block->biBitCount == 24 && block->biCompression == BI_RGB)) return block;
  BITMAPINFOHEADER* converted = CreateLpbi24From(block);
  FreePictureLpbi(block);
  return converted;
}

// --- JPEG --------------------------------------------------------------------

int DecodeJpegBufferToLpbi24(const BYTE* data, size_t length, BITMAPINFOHEADER** out, DWORD* size) {
  ClearOut(out);
  if (size) *size = 0;
  if (!data || !out) return 0;
  CJpegDecoder decoder;
  int width = 0, height = 0;
  if (!decoder.ReadSize(data, length, &width, &height)) return 0;
  BITMAPINFOHEADER* block = CreateLpbi(width, height, 24, MEMTYPE_GRAPHICS);
  if (!block) return 0;
  const ptrdiff_t stride = static_cast<ptrdiff_t>(LpbiStride(width, 24));
  BYTE* pixels = GetLpbiPixels(block);
  // Clears the pad bytes at the row ends along with the pixels, so their content is defined after
  // decoding.
  std::memset(pixels, 0, block->biSizeImage);
  // The decoder starts at the last row in memory and steps backwards. With height 3 and stride 16,
  // its rows land at offsets 32, 16 and 0, which makes the block bottom-up without a second pass.
  if (!decoder.DecodeBgr24(data, length, pixels + stride * (height - 1), -stride, width, height)) {
    FreePictureLpbi(block);
    return 0;
  }
  *out = block;
  if (size) *size = LPBI_HEADER_SIZE + block->biSizeImage;
  return 1;
}

int LoadJpegFileToLpbi(const char* fileName, BITMAPINFOHEADER** out, DWORD* size, bool headerOnly) {
  if (!fileName || !out) return 0;
  *out = nullptr;
  if (size) *size = 0;
  // A header-only request reads the sections up to the first scan; a full
  // load reads the file once and takes the parameters from its bytes.
  std::vector<BYTE> data;
  CJpegDecoder decoder;
  int width = 0, height = 0;
  bool read = false;
  if (headerOnly) {
    HMMIO file = OpenFileHandle(fileName, kOpenRead, FALSE);
    read = file && ReadJpegHeaderBytes(file, data);
    if (file) CloseFileHandle(file);
  } else {
    // The same bytes serve for the size and for the decoding, so the file is read once.
    read = ReadWholeFile(fileName, data);
  }
  read = read && decoder.ReadSize(data.data(), data.size(), &width, &height);
  if (!read) {
    TraceLog("Cannot read JPEG file header from file:  %s\n", fileName);
    return 0;
  }
  // Computed in 64 bits from sizes the file supplies, and compared with the limit before the cast
  // to int32_t.
  const uint64_t imageSize = LpbiStride(width, 24) * static_cast<uint64_t>(height);
  // A header-only block is just the header, although biSizeImage in it gives the full picture: for
  // 4000 × 3000 pixels that is 36,000,000 bytes that are not there. Whoever receives it must not
  // touch pixels and must free it with LPBI_HEADER_SIZE.
  const uint64_t total = headerOnly ? LPBI_HEADER_SIZE : LPBI_HEADER_SIZE + imageSize;
  auto* block = total > LPBI_MAX_BLOCK ? nullptr
                                       : static_cast<BITMAPINFOHEADER*>(
                                             AllocTypedMemory(static_cast<int32_t>(total), MEMTYPE_GRAPHICS));
  if (!block) {
    TraceLog("Cannot allocate memory for image\n");
    return 0;
  }
  // Positive height: bottom-up rows; biSizeImage is the full image either way.
  std::memset(block, 0, LPBI_HEADER_SIZE);
  InitLpbiHeader(block, width, height, 24, 0, false);
  if (!headerOnly) {
    const ptrdiff_t stride = static_cast<ptrdiff_t>(LpbiStride(width, 24));
    BYTE* pixels = GetLpbiPixels(block);
    if (!decoder.DecodeBgr24(data.data(), data.size(), pixels + stride * (height - 1), -stride, width, height)) {
      TraceLog("Cannot read image data from %s file\n", fileName);
      FreeTypedMemory(block, static_cast<int32_t>(total), MEMTYPE_GRAPHICS);
      return 0;
    }
    // The pad bytes at the row ends are not written by the decoder.
    const size_t used = static_cast<size_t>(width) * 3;
    if (static_cast<size_t>(stride) != used)
      for (int y = 0; y < height; ++y) std::memset(pixels + stride * y + used, 0, static_cast<size_t>(stride) - used);
  }
  *out = block;
  if (size) *size = static_cast<DWORD>(total);
  return 1;
}

// A header request takes precedence over a preview request. If there is no thumbnail, the preview
// bit is cleared and the full picture is loaded, so the caller can tell from the bit which of the
// two it got.
int LoadJpegPicture(const char* fileName, BITMAPINFOHEADER** out, DWORD* size, DWORD* flags) {
  if (flags && (*flags & PICTURE_LOAD_HEADER_ONLY)) return LoadJpegFileToLpbi(fileName, out, size, true);
  if (flags && (*flags & PICTURE_LOAD_PREVIEW)) {
    if (LoadJpegThumbnail(fileName, out, size)) return 1;
    *flags &= ~PICTURE_LOAD_PREVIEW;
  }
  return LoadJpegFileToLpbi(fileName, out, size, false);
}

// --- Other kinds -------------------------------------------------------------

int LoadPictureWithImagingKit(BITMAPINFOHEADER** colour, BITMAPINFOHEADER** alpha, const char* fileName) {
  ClearOut(colour);
  ClearOut(alpha);
  if (!fileName || !*fileName) return 0;
  // The whole name goes to the reader; nothing is cut to a fixed buffer.
  QImageReader reader(QString::fromStdString(JxToNativePath(fileName)));
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  if (image.isNull()) return 0;
  BITMAPINFOHEADER* picture = nullptr;
  // Without an alpha channel in the image, no mask is built at all and the caller's alpha stays
  // null.
  if (!LpbisFromImage(image, &picture, alpha && image.hasAlphaChannel() ? alpha : nullptr)) return 0;
  if (colour)
    *colour = picture;
  else
    FreePictureLpbi(picture);
  return 1;
}

// --- Dispatcher --------------------------------------------------------------

int LoadPictureFileToLpbi(BITMAPINFOHEADER** colour, BITMAPINFOHEADER** alpha, const char* fileName, DWORD* flags) {
  if (!fileName || !*fileName) return 0;
  // From here on a failure leaves both outputs null. With a null or empty name the function has
  // already returned and the outputs are as the caller left them.
  ClearOut(colour);
  ClearOut(alpha);
  DWORD none = 0;
  // Flags are changed through this reference throughout; with a null pointer the changes go into a
  // local that is dropped.
  DWORD& f = flags ? *flags : none;
  HMMIO file = OpenFileHandle(fileName, kOpenRead, (f & PICTURE_LOAD_QUIET) ? FALSE : TRUE);
  int kind = PICTURE_KIND_NONE;
  if (file) {
    kind = DetectPictureFileKind(file, fileName);
    CloseFileHandle(file);
  }
  BITMAPINFOHEADER* result = nullptr;
  DWORD size = 0;
  // Only JPEG pictures can be read as a header alone; the others load fully
  // when a preview was acceptable instead.
  auto headerOnlyRefused = [&f]() {
    // Clears the header bit and answers whether to give up. Header-only alone means yes; together
    // with the preview bit it means no, and the full picture is loaded.
    if (!(f & PICTURE_LOAD_HEADER_ONLY)) return false;
    f &= ~PICTURE_LOAD_HEADER_ONLY;
    return !(f & PICTURE_LOAD_PREVIEW);
  };
  switch (kind) {
    case PICTURE_KIND_BMP:
      if (headerOnlyRefused()) return 0;
      f &= ~PICTURE_LOAD_PREVIEW;
      result = LoadBmpFileToLpbi24(fileName);
      break;
    case PICTURE_KIND_JPEG:
      // If the JPEG reader fails, the kit tries the same file. A header-only request normally ends
      // there, as the kit cannot serve it.
      if (LoadJpegPicture(fileName, &result, &size, &f)) break;
      [[fallthrough]];
    case PICTURE_KIND_KIT: {
      if (headerOnlyRefused()) return 0;
      f &= ~PICTURE_LOAD_PREVIEW;
      BITMAPINFOHEADER* alphaResult = nullptr;
      const int loaded = LoadPictureWithImagingKit(&result, alpha ? &alphaResult : nullptr, fileName);
      if (!loaded || !result) {
        // The alpha goes into a local first, so nothing reaches the caller unless the colour block
        // is there as well.
        FreePictureLpbi(alphaResult);
        return 0;
      }
      if (alpha) *alpha = alphaResult;
      if (colour)
        *colour = result;
      else
        FreePictureLpbi(result);
      return loaded;
    }
    case PICTURE_KIND_JXB:
      if (headerOnlyRefused()) return 0;
      // Without the picture scrambler there is nothing to decode.
      f &= ~PICTURE_LOAD_PREVIEW;
      return 0;
    default:
      return 0;
  }
  if (!result) return 0;
  if (colour) {
    *colour = result;
  } else if (result->biSize == LPBI_HEADER_SIZE && (f & PICTURE_LOAD_HEADER_ONLY)) {
    // The block is a header alone, but its fields describe a whole picture, so the size
    // FreePictureLpbi would compute does not fit it.
    FreeTypedMemory(result, LPBI_HEADER_SIZE, MEMTYPE_GRAPHICS);
  } else {
    FreePictureLpbi(result);
  }
  return 1;
}

CVideoFrame* LoadPictureFileToVideoFrame(const char* fileName, DWORD* flags) {
  DWORD none = 0;
  DWORD& f = flags ? *flags : none;
  // The load itself runs quietly in any case. The caller's own quiet bit is remembered and put
  // back afterwards, while the other bits return as the load left them.
  const DWORD callerQuiet = f & PICTURE_LOAD_QUIET;
  DWORD loadFlags = f | PICTURE_LOAD_QUIET;
  BITMAPINFOHEADER* colour = nullptr;
  BITMAPINFOHEADER* alpha = nullptr;
  const int loaded = LoadPictureFileToLpbi(&colour, &alpha, fileName, &loadFlags);
  f = (loadFlags & ~PICTURE_LOAD_QUIET) | callerQuiet;
  if (!loaded || !colour) return nullptr;
  // The bit is still set only if a JPEG header came back; other kinds clear it or fail.
  if (loadFlags & PICTURE_LOAD_HEADER_ONLY) {
    // A header without pixels is no frame.
    FreeTypedMemory(colour, LPBI_HEADER_SIZE, MEMTYPE_GRAPHICS);
    FreePictureLpbi(alpha);
    return nullptr;
  }
  CVideoFrame* frame = WrapLpbisInVideoFrame(colour, alpha, true, MEMTYPE_GRAPHICS);
  // The blocks are released here only when no frame was made; after success they are left to the
  // frame.
  if (!frame) {
    FreePictureLpbi(colour);
    FreePictureLpbi(alpha);
  }
  return frame;
}

bool IsJpegFileWithinSize(const char* fileName, LONGLONG maxSize, bool jpegOnly) {
  if (!fileName || !*fileName) return false;
  const LONGLONG size = GetFileSizeByName(fileName);
  if (size < 0) return false;
  // -1 means no limit. The limit itself is already too large: with 1000, a file of 999 bytes
  // passes and one of 1000 does not. The size is tested before the file is opened.
  if (maxSize != -1 && size >= maxSize) return false;
  HMMIO file = OpenFileHandle(fileName, kOpenRead, FALSE);
  if (!file) return false;
  const bool jpeg = IsJpegPictureFile(file, fileName);
  CloseFileHandle(file);
  if (jpeg) return true;
  // Reached when the JPEG test says no. With jpegOnly the answer is final; otherwise the format Qt
  // finds in the content decides.
  return !jpegOnly && IsKitJpegFormat(GetKitPictureFormat(fileName));
}
