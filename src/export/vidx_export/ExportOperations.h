// Small operations the export engine, the program's export modules and the
// disc side share: the export range, numbered names for split files, the
// free-space check while writing, the largest file a volume takes, sound
// channel folding, field copies, frame buffer sizes and a few texts and
// roundings. Each is a plain function without state of its own.
#pragma once

#include <sys/statfs.h>

#include <cstdarg>
#include <functional>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

// The range to export in samples. useRange 0: the whole movie. Otherwise the
// markers' range; when the markers leave material outside and noQuestion is
// 0, the user chooses between the range and the whole movie.
void GetExportRange(ProjektInfo* movie, LONGLONG* start, LONGLONG* length, BOOL noQuestion, BOOL useRange);

// The next free numbered name of a split file in place (clip.mpg →
// clip_001.mpg, clip_007.mpg → clip_008.mpg) in a buffer of MAX_PATH bytes.
// An existing file is skipped; with deleteExisting it is removed and its name
// taken only when `ownFile` says this export wrote it. E_FAIL when no number
// up to 1000 is free (the buffer then holds the last name tried), E_POINTER
// for a null path.
HRESULT MakeNextSplitFileName(char* path, BOOL deleteExisting,
                              const std::function<bool(const char* path)>& ownFile = {});

// The free space at the path's folder against `required` bytes (negative:
// 20 MiB). The countdown, when given, receives the number of write steps
// until the next check: 20 with no more than 60 MiB free, else one step per
// 3 MiB free, at most 600. VID_E_EXP_DISK_FULL when less is free;
// E_POINTER, E_INVALIDARG for a null path or one without a folder.
HRESULT CheckFreeDiskSpace(const char* path, LONG* countdown, LONGLONG required);
constexpr LONGLONG kExportDefaultFreeSpace = 20971520;

// File system kinds and the largest file each takes.
constexpr int kFileSystemFat = 1;
constexpr int kFileSystemFat32 = 2;
constexpr int kFileSystemNtfs = 3;
constexpr ULONGLONG kMaxFileSizeFat = 2139095040ull;      // 2040 MiB
constexpr ULONGLONG kMaxFileSizeFat32 = 4278190080ull;    // 4080 MiB
constexpr ULONGLONG kMaxFileSizeNtfs = 1099511627776ull;  // 2^40
ULONGLONG GetMaxFileSizeOfFileSystem(int kind);
// The kind of a file system by its statfs f_type: vfat and msdos are FAT32;
// ntfs and file systems without a 4 GiB file limit (ext2/3/4, xfs, btrfs,
// tmpfs, exFAT) count as NTFS; anything else 0 (unknown).
int FileSystemKindOfType(long fileSystemType);
// The largest file the volume of the path takes: the setting "Video" /
// "MaxFileSizeInMegaByte" in MiB when above 0, else by the file system of
// the path's folder; an unknown file system gives the FAT limit. 0 for null.
ULONGLONG GetMaxFileSize(const char* path);
// 0 for a null or empty path, else GetMaxFileSize.
ULONGLONG GetMaxFileSizeOfPath(const char* path);

// Test seams: where the free bytes and the file system type of a folder come
// from (statvfs and statfs). Return the previous one; null restores them.
using ExportFreeBytesFunc = bool (*)(const char* folder, ULONGLONG* freeBytes);
using ExportFileSystemTypeFunc = bool (*)(const char* folder, long* fileSystemType);
ExportFreeBytesFunc SetExportFreeBytesFunc(ExportFreeBytesFunc func);
ExportFileSystemTypeFunc SetExportFileSystemTypeFunc(ExportFileSystemTypeFunc func);

// In place on interleaved 16-bit stereo: frame i becomes its left sample,
// its right sample, or the mean (sum >> 1). The pointer behind the last mono
// sample; null does nothing (and answers null).
int16_t* ExtractLeftChannel(int16_t* samples, LONG frames);
int16_t* ExtractRightChannel(int16_t* samples, LONG frames);
int16_t* MixChannelsToMono(int16_t* samples, LONG frames);

// Copies every second row (the first or the second field) of a picture of
// that header from source to the same rows of target.
void CopyField(const BITMAPINFOHEADER* header, void* target, const void* source, BOOL secondField);

// The bytes of a frame buffer: format 0 is 24-bit RGB, else "YV12" or
// "YUY2" as FOURCC; 0 for another format or an empty size.
ULONG FrameBufferSize(DWORD format, LONG width, LONG height, BOOL aligned);

// Whether a code is one of the protected-media errors of the media runtime.
BOOL IsWindowsMediaDrmError(HRESULT code);

// "4:3", "16:9", "16:10", "2.21:1", "1:1", a small pair "i:j" or the ratio
// with six decimals; "???" for 0 or less. The text buffer holds 32 bytes.
void FormatAspectRatioLabel(double ratio, char* text, double tolerance);
// Fits the width to the height and the aspect ratio in multiples of
// `multiple`, falling back to 4:3 and to 320 x 240.
void FitWidthToAspect(LONG* width, LONG* height, double* aspect, LONG multiple);
// A value that is not a multiple goes down to one, and with `up` one further.
LONG RoundToMultiple(LONG value, LONG multiple, BOOL up);

// 0 for the kinds that are never revealed in the file browser, else 1.
BOOL IsNotSpecialExportKind(DWORD kind);

// Appends the formatted text to the buffer's text as far as it fits
// (capacity counts the terminator); false for null arguments, a capacity of
// 1 or less, or no memory.
bool AppendFormatted(char* buffer, size_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The movie takes the module's frame rate (twice it when `fields` is set)
// when the module reports one above 0.
void TakeExporterFrameRate(ProjektInfo* movie, IJXVideoExport* module, BOOL fields);
