/*
 * Turns a thumbnail bitmap into the two cache streams and back. Storing writes the picture as a
 * format-tagged record and then the stamp of its source file; a look-up compares the stored stamp
 * with the file on disk and decodes the record separately. SetFile must come first, since the
 * later calls work on whichever entry the container has selected. The settings are read from the
 * registry whenever an object is constructed, and a record that does not match the current format
 * and size reads as absent.
 */
#include "explorer/thumbs/ThumbnailCache.h"

#include "core/memory/DiagnosticOutput.h"
#include "core/memory/TypedMemory.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/win/Files.h"
#include "platform/win/Registry.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/pictures/PictureLoaders.h"

#include <cstdlib>
#include <cstring>

namespace {

// A 4-byte value of the key; writes `fallback` with `type` when missing.
int32_t ReadOrWriteValue(HKEY key, const char* name, DWORD type, int32_t fallback) {
  // Only a value of exactly four bytes counts. The type is not compared, so REG_NONE and REG_DWORD
  // values are read alike. The fallback is returned whether or not writing it succeeds.
  DWORD stored = 0, storedType = 0, size = sizeof stored;
  if (RegQueryValueEx(key, name, nullptr, &storedType, reinterpret_cast<BYTE*>(&stored), &size) == ERROR_SUCCESS &&
      size == sizeof stored)
    return static_cast<int32_t>(stored);
  const DWORD value = static_cast<DWORD>(fallback);
  RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(&value), sizeof value);
  return fallback;
}

// Shifts keep the stored order independent of the machine: 0x01020304 is written as 04 03 02 01.
void PutLE32(BYTE* p, uint32_t v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
  p[2] = static_cast<BYTE>(v >> 16);
  p[3] = static_cast<BYTE>(v >> 24);
}

// Each byte is widened before its shift; as a plain int, a top byte of 128 or more would run into
// the sign bit.
uint32_t GetLE32(const BYTE* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Time (last write, else creation) and size of a file; false when it is missing.
bool FileTimeAndSize(const std::string& path, DWORD out[4]) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesEx(path.c_str(), GetFileExInfoStandard, &data)) return false;
  FILETIME time = data.ftLastWriteTime;
  if (!time.dwLowDateTime && !time.dwHighDateTime) time = data.ftCreationTime;
  out[0] = time.dwLowDateTime;
  out[1] = time.dwHighDateTime;
  out[2] = data.nFileSizeLow;
  out[3] = data.nFileSizeHigh;
  return true;
}

// A dot counts only after the last separator: "a/clip.avi" gives "a/clip.jpx", while "a.b/clip"
// gives "a.b/clip.jpx".
std::string CompanionOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return base + ".jpx";
}

}  // namespace

// --- Settings and the thumbnail record -------------------------------------------------

CThumbnailCacheObjectBase::CThumbnailCacheObjectBase() {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kThumbnailCacheKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;  // the defaults stand
  m_enabled = ReadOrWriteValue(key, "Enabled", REG_DWORD, 1);
  if (m_enabled) {
    m_format = ReadOrWriteValue(key, "Format", REG_DWORD, m_format);
    m_size = ReadOrWriteValue(key, "Size", REG_NONE, m_size);
    m_jpgQuality = ReadOrWriteValue(key, "JpgQuality", REG_DWORD, m_jpgQuality);
  }
  RegCloseKey(key);
}

void* CThumbnailCacheObjectBase::AllocateBitmapMemory(DWORD bytes) {
  if (bytes == 0 || bytes > LPBI_MAX_BLOCK) return nullptr;
  return AllocTypedMemory(static_cast<int32_t>(bytes), MEMTYPE_GRAPHICS);
}

void CThumbnailCacheObjectBase::FreeBitmapMemory(void* block, DWORD bytes) {
  if (block) FreeTypedMemory(block, static_cast<int32_t>(bytes), MEMTYPE_GRAPHICS);
}

// One side must equal the configured size and the other lie between 1 and it. At 48, 48 × 27 and
// 27 × 48 pass, 40 × 30 and 48 × 60 do not. The height is taken without its sign because a
// top-down DIB has a negative one.
bool CThumbnailCacheObjectBase::FitsSize(LONG width, LONG height) const {
  height = std::abs(height);
  return (width == m_size && height <= m_size && height > 0) || (height == m_size && width <= m_size && width > 0);
}

bool CThumbnailCacheObjectBase::CreateJpgBufferFromBitmap(const BITMAPINFOHEADER* bitmap, std::vector<BYTE>* out) const {
  out->clear();
  LpbiGeometry g;
  if (!GetLpbiGeometry(bitmap, &g) || (g.bitCount != 24 && g.bitCount != 32) || bitmap->biCompression != BI_RGB)
    return false;
  // The rows follow the header directly, as the depths and compression admitted above need no
  // colour table.
  const BYTE* rows = reinterpret_cast<const BYTE*>(bitmap) + bitmap->biSize;
  CJpegEncoder encoder;
  encoder.SetLumaSampling(4, 1);
  // The rows go in as they lie in memory: the first in memory is the JPEG's top row.
  if (!encoder.Encode(rows, static_cast<ptrdiff_t>(g.stride), g.width, g.height,
                      g.bitCount == 24 ? JpegPixelLayout::Bgr24 : JpegPixelLayout::Bgrx32, m_jpgQuality, *out)) {
    DiagnosticTrace("Cannot write to Jpg Buffer CThumbnailCacheObjectBase::CreateJpgBufferFromBitmap\n");
    return false;
  }
  return true;
}

BITMAPINFOHEADER* CThumbnailCacheObjectBase::CreateBitmapFromJpgBuffer(const BYTE* buffer, size_t length, DWORD* size) {
  CJpegDecoder decoder;
  int width = 0, height = 0;
  if (!decoder.ReadSize(buffer, length, &width, &height)) {
    DiagnosticTrace("Cannot read JPEG header! : CThumbnailCacheObjectBase::CreateBitmapFromJpgBuffer \n");
    return nullptr;
  }
  // Tested from the JPEG header alone, before memory is allocated, so a damaged record cannot ask
  // for a huge bitmap. It also turns away thumbnails made under another size setting.
  if (!FitsSize(width, height)) return nullptr;
  BITMAPINFOHEADER* dib = CreateLpbi(width, height, 24, MEMTYPE_GRAPHICS);
  if (!dib) {
    DiagnosticTrace("Cannot allocate memory for image\n");
    return nullptr;
  }
  BYTE* rows = reinterpret_cast<BYTE*>(dib) + dib->biSize;
  if (!decoder.DecodeBgr24(buffer, length, rows, static_cast<ptrdiff_t>(LpbiStride(width, 24)), width, height)) {
    DiagnosticTrace("Cannot read image data from %s file\n", "thumbnail");
    FreePictureLpbi(dib);
    return nullptr;
  }
  if (size) *size = GetLpbiBlockSize(dib);
  return dib;
}

BITMAPINFOHEADER* CThumbnailCacheObjectBase::ReadThumbnail(IFileRelatedCacheObjectData* data, DWORD* size) {
  if (size) *size = 0;
  const DWORD length = data->GetDataSize(kThumbnailStream);
  // Four format bytes and at least one byte of payload.
  if (length < 5) return nullptr;
  BYTE format[4];
  // A record in the other format counts as a miss, even though its own branch below could read it.
  if (!data->ReadData(kThumbnailStream, format, 4, 0) || static_cast<int32_t>(GetLE32(format)) != m_format)
    return nullptr;
  const DWORD payload = length - 4;
  if (m_format == kThumbnailFormatRaw) {
    if (payload < sizeof(BITMAPINFOHEADER)) return nullptr;
    // The header goes into a local first, so that its claims are checked before a block is
    // allocated. For 48 × 48 at 24 bits the rows take 144 × 48 = 6912 bytes, so the payload must
    // be 6952 and the stream 6956.
    BITMAPINFOHEADER header{};
    if (!data->ReadData(kThumbnailStream, &header, sizeof header, 4)) return nullptr;
    LpbiGeometry g;
    // A record whose header claims more rows than the stream holds is damage.
    if (header.biSize != sizeof header || header.biCompression != BI_RGB ||
        (header.biBitCount != 24 && header.biBitCount != 32) || !GetLpbiGeometry(&header, &g) ||
        g.imageBytes + sizeof header != payload || !FitsSize(g.width, g.height))
      return nullptr;
    auto* dib = static_cast<BITMAPINFOHEADER*>(AllocateBitmapMemory(payload));
    if (!dib) return nullptr;
    // Starts at offset 4 again, so the header is read a second time and the block becomes one
    // packed DIB.
    if (!data->ReadData(kThumbnailStream, dib, payload, 4)) {
      FreeBitmapMemory(dib, payload);
      return nullptr;
    }
    // BI_RGB allows a zero here, so the computed size replaces whatever was stored.
    dib->biSizeImage = static_cast<DWORD>(g.imageBytes);
    if (size) *size = payload;
    return dib;
  }
  if (m_format != kThumbnailFormatJpeg) return nullptr;
  std::vector<BYTE> jpeg(payload);
  if (!data->ReadData(kThumbnailStream, jpeg.data(), payload, 4)) return nullptr;
  return CreateBitmapFromJpgBuffer(jpeg.data(), jpeg.size(), size);
}

// The bitmap must already have the configured size: that is not tested here, and ReadThumbnail
// returns null for any other. Both writes name the full stream length, tag included.
bool CThumbnailCacheObjectBase::WriteThumbnail(IFileRelatedCacheObjectData* data, const BITMAPINFOHEADER* bitmap) {
  BYTE format[4];
  PutLE32(format, static_cast<uint32_t>(m_format));
  if (m_format == kThumbnailFormatRaw) {
    BITMAPINFOHEADER measured = *bitmap;
    const DWORD bytes = GetLpbiBlockSize(&measured);
    if (!bytes) return false;
    return data->WriteData(kThumbnailStream, format, 4, 0, bytes + 4) &&
           data->WriteData(kThumbnailStream, bitmap, bytes, 4, bytes + 4);
  }
  if (m_format != kThumbnailFormatJpeg) return false;
  std::vector<BYTE> jpeg;
  const BITMAPINFOHEADER* source = bitmap;
  BITMAPINFOHEADER* copy = nullptr;
  // CreateJpgBufferFromBitmap takes only uncompressed 24- and 32-bit rows, so anything else is
  // first converted to a 24-bit copy of the same dimensions.
  if ((bitmap->biBitCount != 24 && bitmap->biBitCount != 32) || bitmap->biCompression != BI_RGB) {
    copy = CreateLpbi(bitmap->biWidth, std::abs(bitmap->biHeight), 24, MEMTYPE_GRAPHICS);
    if (!copy || !StretchLpbiTo24(bitmap, copy, 0, 0, copy->biWidth, copy->biHeight)) {
      FreePictureLpbi(copy);
      return false;
    }
    source = copy;
  }
  const bool coded = CreateJpgBufferFromBitmap(source, &jpeg);
  // Released before the result is tested, so success and failure both free it; it is null when no
  // conversion was needed.
  FreePictureLpbi(copy);
  if (!coded || jpeg.empty()) return false;
  const auto bytes = static_cast<DWORD>(jpeg.size());
  return data->WriteData(kThumbnailStream, format, 4, 0, bytes + 4) &&
         data->WriteData(kThumbnailStream, jpeg.data(), bytes, 4, bytes + 4);
}

// Builds a temporary object, so every call reads the registry and sees a changed setting at once.
bool IsThumbnailCacheEnabled() { return CThumbnailCacheObjectBase().IsEnabled(); }

int32_t GetThumbnailCacheSize() { return CThumbnailCacheObjectBase().Size(); }

// --- The stamp -------------------------------------------------------------------------

bool CJxFileDateSizeInfoObject::IsZero() const {
  for (DWORD f : fields)
    if (f) return false;
  return true;
}

void CJxFileDateSizeInfoObject::Clear() { std::memset(fields, 0, sizeof fields); }

bool CJxFileDateSizeInfoObject::ComputeFromFile(const std::string& path) {
  Clear();
  if (path.empty() || !FileTimeAndSize(path, fields)) return false;
  // The result is ignored on purpose: without a companion the last four fields stay zero from
  // Clear, and a ".jpx" that appears or vanishes later changes the stamp.
  FileTimeAndSize(CompanionOf(path), fields + 4);
  return true;
}

void CJxFileDateSizeInfoObject::ToBytes(BYTE out[kBytes]) const {
  for (int i = 0; i < 8; ++i) PutLE32(out + 4 * i, fields[i]);
}

void CJxFileDateSizeInfoObject::FromBytes(const BYTE in[kBytes]) {
  for (int i = 0; i < 8; ++i) fields[i] = GetLE32(in + 4 * i);
}

bool CJxFileDateSizeInfoObject::operator==(const CJxFileDateSizeInfoObject& other) const {
  return std::memcmp(fields, other.fields, sizeof fields) == 0;
}

// --- One cached thumbnail --------------------------------------------------------------

CJxExtendedThumbnailInfoObject::CJxExtendedThumbnailInfoObject(CFileRelatedCacheObject* container)
    : m_container(container) {}

// Both stamps are cleared, because IsCurrent takes a non-zero one as already loaded and would
// judge the new file by the old one's values.
bool CJxExtendedThumbnailInfoObject::SetFile(const char* path, int) {
  Clear();
  m_current.Clear();
  m_path = path ? path : "";
  if (!m_container || m_path.empty()) return false;
  return m_container->Select(m_path.c_str(), nullptr);
}

bool CJxExtendedThumbnailInfoObject::Ready() {
  return IsEnabled() && m_container && !m_path.empty() && m_container->IsOpen() && m_container->IsOpenData();
}

bool CJxExtendedThumbnailInfoObject::IsCurrent() {
  if (!Ready()) return false;
  // Each stamp is fetched once and then kept, so a later change on disk is noticed only after
  // another SetFile.
  if (IsZero()) {
    BYTE stored[kBytes];
    if (m_container->GetDataSize(kThumbnailStampStream) != kBytes ||
        !m_container->ReadData(kThumbnailStampStream, stored, kBytes, 0))
      return false;
    FromBytes(stored);
  }
  if (m_current.IsZero() && !m_current.ComputeFromFile(m_path)) return false;
  return static_cast<const CJxFileDateSizeInfoObject&>(*this) == m_current;
}

bool CJxExtendedThumbnailInfoObject::Load(BITMAPINFOHEADER** bitmap, DWORD* size) {
  if (bitmap) *bitmap = nullptr;
  if (size) *size = 0;
  if (!bitmap || !Ready()) return false;
  *bitmap = ReadThumbnail(m_container, size);
  return *bitmap != nullptr;
}

bool CJxExtendedThumbnailInfoObject::Store(const BITMAPINFOHEADER* bitmap) {
  if (!Ready() || !bitmap || bitmap->biWidth <= 0 || bitmap->biHeight == 0) return false;
  // The picture goes before the stamp: if it cannot be written, no new stamp vouches for it.
  if (!WriteThumbnail(m_container, bitmap)) return false;
  if (m_current.IsZero() && !m_current.ComputeFromFile(m_path)) return false;
  // Keeps the inherited stamp equal to the one being stored, so a following IsCurrent need not
  // read it back.
  std::memcpy(fields, m_current.fields, sizeof fields);
  BYTE stamp[kBytes];
  ToBytes(stamp);
  return m_container->WriteData(kThumbnailStampStream, stamp, kBytes, 0, kBytes);
}
