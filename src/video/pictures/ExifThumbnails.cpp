/*
 * Finds the small JPEG picture stored inside a larger JPEG and has it decoded to a bitmap. For a
 * file, LoadJpegThumbnail opens it, lets FindJpegFileThumbnail step over the sections up to the
 * Exif one, then reads the byte range found there and hands it to the decoder. The range comes
 * from a recursive walk through the Exif directories, which share one ExifWalk with the bounds,
 * byte order and result. FindEmbeddedJpegInBytes is a separate way for data in memory: it looks
 * for start and end markers and reads no directories.
 */
#include "video/pictures/ExifThumbnails.h"

#include "core/files/FileHandles.h"
#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "video/pictures/PictureLoaders.h"

#include <cstring>
#include <vector>

namespace {

// Indexed directly by the format code of an entry; valid codes start at 1, so a code must be
// range-checked before it is used here.
constexpr int kExifFormatBytes[EXIF_FORMAT_COUNT + 1] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
// Sections looked at before the Exif segment, and 0xFF fill bytes in a row.
constexpr int kMaxSectionsBeforeExif = 20;
constexpr int kMaxFillBytes = 7;
// A directory may name other directories in every entry; without a bound a
// small segment could ask for exponentially many walks.
constexpr int kMaxDirectoriesPerSegment = 256;

// One walk over one segment, passed by reference so that the directory count covers all branches
// together. Offsets in the data count from base, and length is 64 bits wide so that sums of 32-bit
// offsets and sizes are compared without wrapping.
struct ExifWalk {
  const BYTE* base;
  uint64_t length;
  bool bigEndian;
  int directories;
  ExifPreviewInfo* info;
};

// Declared ahead because FollowDirectory and WalkDirectory call each other.
bool WalkDirectory(ExifWalk& walk, uint64_t dirOffset, int nesting);

// Reads the directory offset a tag names and walks it when it lies inside.
void FollowDirectory(ExifWalk& walk, double value, int nesting) {
  // Written so that a value that is not a number is refused as well.
  if (!(value >= 0 && value < static_cast<double>(walk.length))) return;
  WalkDirectory(walk, static_cast<uint64_t>(value), nesting + 1);
}

// True means that this directory could be read, not that a preview was found; callers look at the
// info for that. Results of nested walks are ignored, so a broken subdirectory does not spoil its
// parent. Directories that point back at each other end at the nesting limit or the directory
// count.
bool WalkDirectory(ExifWalk& walk, uint64_t dirOffset, int nesting) {
  if (!walk.info || nesting >= EXIF_MAX_NESTING) return false;
  if (++walk.directories > kMaxDirectoriesPerSegment) return false;
  if (dirOffset + 2 > walk.length) return false;
  const BYTE* start = walk.base + dirOffset;
  const uint64_t entries = Get16u(start, walk.bigEndian);
  const uint64_t dirEnd = dirOffset + 2 + 12 * entries;
  // Accepts a directory followed by its 4-byte link, by exactly two bytes, or by nothing. With
  // offset 8 and 3 entries dirEnd is 46: lengths 46, 48 and 50 or more pass, 47 and 49 do not.
  // Whatever passes has its entries wholly inside the data, which the loop below relies on.
  if (dirEnd + 4 > walk.length && dirEnd + 2 != walk.length && dirEnd != walk.length) return false;

  bool haveOffset = false, haveLength = false;
  uint64_t previewOffset = 0, previewLength = 0;
  for (uint64_t i = 0; i < entries; ++i) {
    const BYTE* entry = start + 2 + 12 * i;
    const WORD tag = Get16u(entry, walk.bigEndian);
    const int format = Get16u(entry + 2, walk.bigEndian);
    if (format < 1 || format > EXIF_FORMAT_COUNT) continue;
    const uint64_t components = Get32u(entry + 4, walk.bigEndian);
    const uint64_t byteCount = components * static_cast<uint64_t>(kExifFormatBytes[format]);
    const BYTE* value = entry + 8;
    // Up to four bytes stand in the entry itself; a longer value is replaced by its offset from
    // base. One component of format 4 is read in place, one of format 5 takes 8 bytes and is
    // fetched from elsewhere.
    if (byteCount > 4) {
      const uint64_t offset = Get32u(entry + 8, walk.bigEndian);
      // Skips just this entry; the rest of the directory is still read.
      if (offset + byteCount > walk.length) continue;
      value = walk.base + offset;
    }
    // A value of no components has no bytes to read.
    const double number =
        byteCount >= static_cast<uint64_t>(kExifFormatBytes[format]) ? ConvertAnyFormat(value, format, walk.bigEndian) : 0;
    switch (tag) {
      case EXIF_TAG_PREVIEW_OFFSET:
        // Refuses negative numbers and NaN before the cast, and keeps the value within 32 bits so
        // that offset plus length cannot wrap further down.
        if (number >= 0 && number <= 4294967295.0) previewOffset = static_cast<uint64_t>(number), haveOffset = true;
        break;
      case EXIF_TAG_PREVIEW_LENGTH:
        if (number >= 0 && number <= 4294967295.0) previewLength = static_cast<uint64_t>(number), haveLength = true;
        break;
      case EXIF_TAG_EXIF_DIRECTORY:
      case EXIF_TAG_INTEROP_DIRECTORY:
        FollowDirectory(walk, number, nesting);
        break;
      default:
        break;
    }
  }
  // The link to the next directory counts as one more nesting level, so a long chain is cut off by
  // the same limit as subdirectories. Zero ends the chain.
  if (dirEnd + 4 <= walk.length) {
    const uint64_t link = Get32u(walk.base + dirEnd, walk.bigEndian);
    if (link != 0 && link < walk.length) WalkDirectory(walk, link, nesting + 1);
  }
  // Stored after the nested and linked walks, so a directory with both tags replaces what those
  // found. The pointer leads into the caller's segment and lives no longer than that buffer.
  if (haveOffset && haveLength && previewOffset + previewLength <= walk.length) {
    walk.info->epi_Data = walk.base + previewOffset;
    walk.info->epi_Length = static_cast<DWORD>(previewLength);
  }
  return true;
}

bool ReadByte(HMMIO file, BYTE* out) { return ReadFileHandle(file, out, 1, nullptr, FALSE) == 1; }

}  // namespace

int GetExifFormatBytes(int format) {
  return format >= 1 && format <= EXIF_FORMAT_COUNT ? kExifFormatBytes[format] : 0;
}

WORD Get16u(const void* p, bool bigEndian) {
  const BYTE* b = static_cast<const BYTE*>(p);
  return bigEndian ? static_cast<WORD>((b[0] << 8) | b[1]) : static_cast<WORD>((b[1] << 8) | b[0]);
}

// Built byte by byte, so p needs no alignment; the caller guarantees four readable bytes. The
// casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit a signed
// int.
DWORD Get32u(const void* p, bool bigEndian) {
  const BYTE* b = static_cast<const BYTE*>(p);
  if (bigEndian)
    return (static_cast<DWORD>(b[0]) << 24) | (static_cast<DWORD>(b[1]) << 16) | (static_cast<DWORD>(b[2]) << 8) | b[3];
  return (static_cast<DWORD>(b[3]) << 24) | (static_cast<DWORD>(b[2]) << 16) | (static_cast<DWORD>(b[1]) << 8) | b[0];
}

LONG Get32s(const void* p, bool bigEndian) { return static_cast<LONG>(Get32u(p, bigEndian)); }

// Reads the first component only. A double holds any 32-bit integer exactly, so offsets and
// lengths pass through unchanged. A fraction with a zero denominator gives 0.
double ConvertAnyFormat(const void* value, int format, bool bigEndian) {
  const BYTE* b = static_cast<const BYTE*>(value);
  switch (format) {
    case 1: return b[0];
    case 6: return static_cast<int8_t>(b[0]);
    case 3: return Get16u(b, bigEndian);
    case 8: return static_cast<int16_t>(Get16u(b, bigEndian));
    case 4: return Get32u(b, bigEndian);
    case 9: return Get32s(b, bigEndian);
    case 5: {
      const DWORD den = Get32u(b + 4, bigEndian);
      return den == 0 ? 0.0 : static_cast<double>(Get32u(b, bigEndian)) / den;
    }
    case 10: {
      const LONG den = Get32s(b + 4, bigEndian);
      return den == 0 ? 0.0 : static_cast<double>(Get32s(b, bigEndian)) / den;
    }
    case 11: {
      const DWORD bits = Get32u(b, bigEndian);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return f;
    }
    case 12: {
      uint64_t bits = 0;
      // Puts the least significant byte at the bottom: b[0] for little endian, b[7] for big
      // endian.
      for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(b[bigEndian ? 7 - i : i]) << (8 * i);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
    default: return 0;  // strings, undefined bytes
  }
}

// For a directory whose place is already known as a pointer; it is turned into an offset from
// base, and the directory count starts afresh with each call.
bool ProcessExifDir(const BYTE* start, const BYTE* base, DWORD exifLength, int nesting, ExifPreviewInfo* info,
                    bool bigEndian) {
  if (!start || !base || start < base) return false;
  ExifWalk walk{base, exifLength, bigEndian, 0, info};
  return WalkDirectory(walk, static_cast<uint64_t>(start - base), nesting);
}

// The segment starts at its two length bytes, not at the marker before them.
bool ProcessExifSegment(const BYTE* segment, DWORD length, ExifPreviewInfo* info) {
  // Two length bytes, "Exif\0\0", and at least the 8-byte TIFF header.
  if (!segment || !info || length < 2 + 6 + 8) return false;
  static const BYTE kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (std::memcmp(segment + 2, kExifId, sizeof kExifId) != 0) return false;
  const BYTE* tiff = segment + 8;
  bool bigEndian;
  if (tiff[0] == 0x49 && tiff[1] == 0x49)
    bigEndian = false;
  else if (tiff[0] == 0x4D && tiff[1] == 0x4D)
    bigEndian = true;
  else
    return false;
  // Read in the byte order just chosen, so a header whose order mark does not match its contents
  // fails here.
  if (Get16u(tiff + 2, bigEndian) != 42) return false;
  // The TIFF data are the segment's bytes behind the eight of length and id.
  const DWORD tiffLength = length - 8;
  // Not checked here; WalkDirectory refuses an offset outside the data.
  const uint64_t first = Get32u(tiff + 4, bigEndian);
  ExifWalk walk{tiff, tiffLength, bigEndian, 0, info};
  return WalkDirectory(walk, first, 0);
}

// On success the offset counts from the start of the file; on failure neither output is touched.
// The file position is moved either way.
bool FindJpegFileThumbnail(HMMIO file, LONGLONG* offset, DWORD* length) {
  if (!file || !offset || !length) return false;
  BYTE soi[2];
  if (SeekFileHandle(file, 0, kSeekFromStart) != 0 || ReadFileHandle(file, soi, 2, nullptr, FALSE) != 2) return false;
  if (soi[0] != 0xFF || soi[1] != 0xD8) return false;
  for (int sections = 0; sections < kMaxSectionsBeforeExif;) {
    BYTE marker = 0;
    int fill = 0;
    for (;;) {
      if (!ReadByte(file, &marker)) return false;
      if (marker != 0xFF) break;
      // The 0xFF that belongs to the marker is counted too: six in a row before the code pass, the
      // seventh ends the search.
      if (++fill >= kMaxFillBytes) return false;
    }
    // File position of the length bytes, which become buffer[0], so a distance within the buffer
    // added to it is a file offset. With position 22 and a preview 500 bytes into the TIFF data,
    // the result is 22 + 8 + 500 = 530.
    const LONGLONG position = SeekFileHandle(file, 0, kSeekFromCurrent);
    BYTE lengthBytes[2];
    if (position < 0 || ReadFileHandle(file, lengthBytes, 2, nullptr, FALSE) != 2) return false;
    const DWORD sectionLength = (static_cast<DWORD>(lengthBytes[0]) << 8) | lengthBytes[1];
    // The length includes its own two bytes; a smaller one would make the subtraction below wrap.
    if (sectionLength < 2) return false;
    if (marker != 0xE1) {
      if (SeekFileHandle(file, sectionLength - 2, kSeekFromCurrent) < 0) return false;
      ++sections;
      continue;
    }
    std::vector<BYTE> buffer(sectionLength);
    buffer[0] = lengthBytes[0];
    buffer[1] = lengthBytes[1];
    const LONG rest = static_cast<LONG>(sectionLength - 2);
    if (rest > 0 && ReadFileHandle(file, buffer.data() + 2, rest, nullptr, FALSE) != rest) return false;
    if (sectionLength < 6 || std::memcmp(buffer.data() + 2, "Exif", 4) != 0) return false;
    ExifPreviewInfo info{};
    // The walk also succeeds without a preview, so pointer and length are checked separately.
    if (!ProcessExifSegment(buffer.data(), sectionLength, &info) || !info.epi_Data || info.epi_Length == 0) return false;
    *offset = position + (info.epi_Data - buffer.data());
    *length = info.epi_Length;
    return true;
  }
  return false;
}

bool FindEmbeddedJpegInBytes(const BYTE* data, size_t size, size_t* offset, size_t* length) {
  if (!data || !offset || !length) return false;
  size_t i = 0;
  // The main picture's start marker.
  for (;;) {
    if (i + 1 >= size) return false;
    if (data[i] == 0xFF) {
      if (data[i + 1] == 0xD8) break;
      i += 2;
    } else {
      ++i;
    }
  }
  // Steps past the main picture's marker, or the next search would find it again.
  i += 2;
  // The next start marker, unless the main picture ends first.
  for (;;) {
    if (i + 1 >= size) return false;
    if (data[i] == 0xFF) {
      if (data[i + 1] == 0xD8) break;
      if (data[i + 1] == 0xD9) return false;
      i += 2;
    } else {
      ++i;
    }
  }
  TraceLog("place_in_file=%ld\n", static_cast<long>(i));
  const size_t start = i;
  for (;;) {
    if (i + 1 >= size) return false;
    if (data[i] == 0xFF) {
      // The index moves on before the loop ends, so the end marker belongs to the length: a start
      // at 100 and an end marker at 598 give 500 bytes.
      const bool end = data[i + 1] == 0xD9;
      i += 2;
      if (end) break;
    } else {
      ++i;
    }
  }
  *offset = start;
  *length = i - start;
  return true;
}

// Returns 0 on failure, otherwise the decoder's result. The outputs are cleared first, so an early
// return leaves null and 0 behind.
int LoadJpegThumbnail(const char* fileName, BITMAPINFOHEADER** colour, DWORD* size) {
  if (colour) *colour = nullptr;
  if (size) *size = 0;
  if (!fileName || !*fileName) return 0;
  HMMIO file = OpenFileHandle(fileName, kOpenRead, FALSE);
  if (!file) {
    TraceLog("Couln't open file.\n");
    return 0;
  }
  LONGLONG offset = 0;
  DWORD length = 0;
  const bool found = FindJpegFileThumbnail(file, &offset, &length);
  if (!found) {
    CloseFileHandle(file);
    TraceLog("No thumbnail found.\n");
    return 0;
  }
  int result = 0;
  // The length fits the signed casts, because the preview lies within one section and its size
  // field has 16 bits.
  auto* buffer = static_cast<BYTE*>(AllocTypedMemory(static_cast<int32_t>(length), MEMTYPE_GRAPHICS));
  if (buffer) {
    if (SeekFileHandle(file, offset, kSeekFromStart) == offset &&
        ReadFileHandle(file, buffer, static_cast<LONG>(length), nullptr, FALSE) == static_cast<LONG>(length))
      result = DecodeJpegBufferToLpbi24(buffer, length, colour, size);
    FreeTypedMemory(buffer, static_cast<int32_t>(length), MEMTYPE_GRAPHICS);
  }
  CloseFileHandle(file);
  return result;
}
