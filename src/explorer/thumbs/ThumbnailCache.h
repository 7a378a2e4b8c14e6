// The thumbnail cache: a small picture of each video or picture file, kept
// in the file-related cache beside the media (stream 1: the thumbnail,
// stream 2: the date-and-size stamp of the file it was made from), shared by
// every running program instance through the locked cache file.
//
// Settings, machine-wide, under HKEY_LOCAL_MACHINE
// "SOFTWARE\Korva\Common\ThumbnailCache\": "Enabled" (REG_DWORD, 1),
// and only while enabled "Format" (REG_DWORD, 1 raw bitmap, 2 JPEG; 2),
// "Size" (REG_NONE, 4 bytes: the longer side in pixels; 48) and
// "JpgQuality" (REG_DWORD, 75). A missing value is written with its default.
//
// Stream 1: 4-byte format (little-endian), then format 1: the packed DIB
// (40-byte header and rows); format 2: a baseline JPEG (YCbCr, 4:1:1) whose
// first row is the DIB's first row in memory, so a bottom-up thumbnail is
// stored upside down and comes back as it went in.
// Stream 2 (32 bytes, 32-bit little-endian fields): file time low, high
// (last write, or creation when that is zero), size low, high, then the same
// of the file's ".jpx" companion (zero when it has none).
#pragma once

#include "core/files/FileRelatedCache.h"
#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char kThumbnailCacheKey[] = "SOFTWARE\\Korva\\Common\\ThumbnailCache\\";
constexpr DWORD kThumbnailStream = 1;
constexpr DWORD kThumbnailStampStream = 2;
constexpr int32_t kThumbnailFormatRaw = 1;
constexpr int32_t kThumbnailFormatJpeg = 2;

// The settings, read afresh from the registry on construction, and the
// thumbnail record.
class CThumbnailCacheObjectBase {
 public:
  CThumbnailCacheObjectBase();
  virtual ~CThumbnailCacheObjectBase() = default;

  // Bitmaps are packed DIBs of memory type 17 (free with FreePictureLpbi).
  virtual void* AllocateBitmapMemory(DWORD bytes);
  virtual void FreeBitmapMemory(void* block, DWORD bytes);

  bool IsEnabled() const { return m_enabled != 0; }
  int32_t Format() const { return m_format; }
  int32_t Size() const { return m_size; }
  int32_t JpgQuality() const { return m_jpgQuality; }

  // A thumbnail counts only when its longer side is the configured size.
  bool FitsSize(LONG width, LONG height) const;

  // The thumbnail of stream 1; null on any mismatch or damage.
  BITMAPINFOHEADER* ReadThumbnail(IFileRelatedCacheObjectData* data, DWORD* size);
  bool WriteThumbnail(IFileRelatedCacheObjectData* data, const BITMAPINFOHEADER* bitmap);

  // JPEG of a 24- or 32-bit DIB (rows in memory order); false on failure.
  bool CreateJpgBufferFromBitmap(const BITMAPINFOHEADER* bitmap, std::vector<BYTE>* out) const;
  // A 24-bit DIB of a JPEG whose size fits; null otherwise.
  BITMAPINFOHEADER* CreateBitmapFromJpgBuffer(const BYTE* buffer, size_t length, DWORD* size);

 protected:
  int32_t m_enabled = 1;
  int32_t m_format = kThumbnailFormatJpeg;
  int32_t m_size = 48;
  int32_t m_jpgQuality = 75;
};

bool IsThumbnailCacheEnabled();
int32_t GetThumbnailCacheSize();

// The date-and-size stamp of a media file and its ".jpx" companion.
class CJxFileDateSizeInfoObject {
 public:
  static constexpr size_t kBytes = 32;
  bool IsZero() const;
  void Clear();
  // False when the media file cannot be found.
  bool ComputeFromFile(const std::string& path);
  void ToBytes(BYTE out[kBytes]) const;
  void FromBytes(const BYTE in[kBytes]);
  bool operator==(const CJxFileDateSizeInfoObject& other) const;

  DWORD fields[8] = {};
};

// One cached thumbnail of one media file.
class CJxExtendedThumbnailInfoObject : public CThumbnailCacheObjectBase, public CJxFileDateSizeInfoObject {
 public:
  explicit CJxExtendedThumbnailInfoObject(CFileRelatedCacheObject* container);

  // Selects the entry of the media file; mode is unused (0).
  bool SetFile(const char* path, int mode = 0);
  // The stored stamp equals the file's on disk.
  bool IsCurrent();
  // The stored thumbnail (whatever IsCurrent says); the caller frees it.
  bool Load(BITMAPINFOHEADER** bitmap, DWORD* size);
  bool Store(const BITMAPINFOHEADER* bitmap);

 private:
  bool Ready();

  CFileRelatedCacheObject* m_container;
  std::string m_path;
  CJxFileDateSizeInfoObject m_current;
};
