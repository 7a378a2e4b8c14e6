// Exif preview thumbnails: the small picture that cameras put into the Exif
// segment of a JPEG photo, found by walking the JPEG sections and the Exif
// directories, and the preview of a scrambled ".JXB" picture, found as the
// second JPEG start marker of its bytes. Both decode into a 24-bit packed DIB
// of memory type 17.
//
// Every length and offset read from the file is checked against the bytes of
// the segment before it is used, in 64-bit arithmetic, so that no value a
// file holds can send a read outside the segment.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/Mmio.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>

// Where the preview lies inside the segment buffer; both 0 when not found.
struct ExifPreviewInfo {
  const BYTE* epi_Data;
  DWORD epi_Length;
};

// Exif value formats 1 to 12 and their bytes per component.
constexpr int EXIF_FORMAT_COUNT = 12;
int GetExifFormatBytes(int format);

// Tags this reader follows.
constexpr WORD EXIF_TAG_PREVIEW_OFFSET = 0x0201;
constexpr WORD EXIF_TAG_PREVIEW_LENGTH = 0x0202;
constexpr WORD EXIF_TAG_EXIF_DIRECTORY = 0x8769;
constexpr WORD EXIF_TAG_INTEROP_DIRECTORY = 0xA005;
// Directories nested this deep are not read.
constexpr int EXIF_MAX_NESTING = 5;

// Numbers in the byte order of the Exif data.
WORD Get16u(const void* p, bool bigEndian);
LONG Get32s(const void* p, bool bigEndian);
DWORD Get32u(const void* p, bool bigEndian);
// A value of the format as a number: integers, rationals (0 for a zero
// denominator) and floats; strings and undefined bytes give 0. The caller
// guarantees the format's bytes behind `value`.
double ConvertAnyFormat(const void* value, int format, bool bigEndian);

// `segment` starts with the two length bytes of an APP1 segment of `length`
// bytes (the length counts itself). True when it holds a valid Exif TIFF
// structure; the record then tells the preview, if any.
bool ProcessExifSegment(const BYTE* segment, DWORD length, ExifPreviewInfo* info);
// One directory at `start`, offsets counted from `base`, `exifLength` bytes of
// TIFF data behind `base`.
bool ProcessExifDir(const BYTE* start, const BYTE* base, DWORD exifLength, int nesting, ExifPreviewInfo* info,
                    bool bigEndian);

// The preview of an open JPEG file: its absolute offset and length.
bool FindJpegFileThumbnail(HMMIO file, LONGLONG* offset, DWORD* length);
// The second picture inside JPEG bytes (the preview behind the main picture's
// start marker): its offset in the bytes and its length up to and including
// its end marker.
bool FindEmbeddedJpegInBytes(const BYTE* data, size_t size, size_t* offset, size_t* length);

// Decodes the preview of a JPEG file into a new 24-bit packed DIB (memory type
// 17); `size` receives header plus image bytes. 1 on success, 0 otherwise.
int LoadJpegThumbnail(const char* fileName, BITMAPINFOHEADER** colour, DWORD* size);
