/*
 * The working parts of an export: the range to write, names for split files, free space and file
 * size limits, and conversions of sound, pictures and aspect ratios. Free space and file system
 * type are read through two replaceable function pointers, which CheckFreeDiskSpace and
 * GetMaxFileSize share with their setters. A file size limit comes from the program's settings
 * first, then from the file system of the target folder. The sound functions work in place, and
 * the other helpers write into buffers of the caller, whose sizes are preconditions.
 */
#include "export/vidx_export/ExportOperations.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/memory/AskUserChoice.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/FastMemory.h"
#include "core/text/ResString.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "records/Projekt.h"

namespace {

// Counts f_bavail, the blocks open to ordinary users, and not the larger f_bfree, which includes
// blocks reserved for root.
bool StatvfsFreeBytes(const char* folder, ULONGLONG* freeBytes) {
  struct statvfs s {};
  if (statvfs(folder, &s) != 0) return false;
  *freeBytes = static_cast<ULONGLONG>(s.f_bavail) * s.f_frsize;
  return true;
}

bool StatfsType(const char* folder, long* type) {
  struct statfs s {};
  if (statfs(folder, &s) != 0) return false;
  *type = static_cast<long>(s.f_type);
  return true;
}

ExportFreeBytesFunc g_freeBytes = StatvfsFreeBytes;
ExportFileSystemTypeFunc g_fileSystemType = StatfsType;

// The folder part of a path ("" when it has none).
std::string FolderOf(const char* path) {
  // "/film.mpg" gives "/", "/a/film.mpg" gives "/a", and a bare "film.mpg" gives an empty string,
  // which callers treat differently.
  const char* slash = std::strrchr(path, '/');
  if (!slash) return std::string();
  if (slash == path) return "/";
  return std::string(path, slash);
}

bool PathExists(const char* path) {
  struct stat st {};
  // lstat looks at the link itself, so a name held by a dangling symbolic link still counts as
  // taken.
  return lstat(path, &st) == 0;
}

constexpr double kMiB = 1048576.0;

}  // namespace

void GetExportRange(ProjektInfo* movie, LONGLONG* start, LONGLONG* length, BOOL noQuestion, BOOL useRange) {
  if (!movie || !start || !length) return;
  const LONGLONG first = GetFirstObjectStartTime(movie);
  // The whole movie starts at 0, not at the first object, so leading empty time is exported too.
  const LONGLONG end = GetEndOfLastObject(movie, true);
  if (!useRange) {
    *start = 0;
    *length = end;
    return;
  }
  const LONGLONG rangeStart = GetStartMarkerPos(movie);
  const LONGLONG rangeEnd = GetEndMarkerPos(movie);
  // The question comes only when the range would cut something off. With objects from 100 to 900,
  // a range of 200 to 900 asks, while 0 to 1000 does not.
  if (!noQuestion && (first < rangeStart || end > rangeEnd)) {
    // True unless the second answer ("All") was taken.
    if (!AskUserChoice(GetResString(196), GetResString(197), GetResString(198), GetResString(199))) {
      *start = 0;
      *length = end;
      return;
    }
  }
  *start = rangeStart;
  *length = rangeEnd - rangeStart;
}

// The buffer must hold MAX_PATH characters, because the new name is written back into it.
// "film.mpg" becomes "film_001.mpg" and "film_007.mpg" becomes "film_008.mpg" if those names are
// free. On failure the buffer may hold the last name tried.
HRESULT MakeNextSplitFileName(char* path, BOOL deleteExisting, const std::function<bool(const char*)>& ownFile) {
  if (!path) return E_POINTER;
  const std::string whole(path, strnlen(path, MAX_PATH - 1));
  const size_t slash = whole.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : whole.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? whole : whole.substr(slash + 1);
  std::string extension;
  // The folder has been split off before, so a dot in a folder name is not mistaken for the start
  // of an extension.
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) {
    extension = name.substr(dot);
    name.resize(dot);
  }
  int first = 1;
  const size_t n = name.size();
  // More than four characters are required so that something is left before the number: "_007"
  // alone is kept as a name and becomes "_007_001".
  if (n > 4 && name[n - 4] == '_' && std::isdigit(static_cast<unsigned char>(name[n - 3])) &&
      std::isdigit(static_cast<unsigned char>(name[n - 2])) && std::isdigit(static_cast<unsigned char>(name[n - 1]))) {
    first = std::atoi(name.c_str() + n - 3) + 1;
    name.resize(n - 4);
  }
  for (int number = first; number <= 1000; ++number) {
    char numbered[16];
    std::snprintf(numbered, sizeof numbered, "_%.3d", number);
    const std::string candidate = folder + name + numbered + extension;
    // Reaching MAX_PATH would leave no room for the terminating zero.
    if (candidate.size() >= MAX_PATH) return E_FAIL;
    std::memcpy(path, candidate.c_str(), candidate.size() + 1);
    if (!PathExists(path)) return S_OK;
    // A file this export did not write is never removed.
    if (deleteExisting && ownFile && ownFile(path) && unlink(path) == 0) return S_OK;
  }
  return E_FAIL;
}

HRESULT CheckFreeDiskSpace(const char* path, LONG* countdown, LONGLONG required) {
  if (!path) return E_POINTER;
  const std::string folder = FolderOf(path);
  // A bare file name is refused here, whereas GetMaxFileSize takes it as lying in the current
  // folder.
  if (folder.empty()) return E_INVALIDARG;
  if (required < 0) required = kExportDefaultFreeSpace;
  ULONGLONG free = 0;
  // Space that cannot be read counts as none, so any requirement above 0 then reports a full disk.
  if (!g_freeBytes(folder.c_str(), &free)) free = 0;
  if (countdown) {
    if (static_cast<double>(free) <= 60 * kMiB) {
      *countdown = 20;
    } else {
      // Works out at about a third of the free MiB: 301 MiB give 100. It joins the fixed 20 at 60
      // MiB and stops at 600, which also keeps the conversion to LONG in range on huge volumes.
      const double steps = static_cast<double>(free) / (20 * kMiB) * 6.666666666666666;
      *countdown = steps >= 600 ? 600 : static_cast<LONG>(steps);
    }
  }
  return free < static_cast<ULONGLONG>(required) ? VID_E_EXP_DISK_FULL : S_OK;
}

ULONGLONG GetMaxFileSizeOfFileSystem(int kind) {
  switch (kind) {
    case kFileSystemFat: return kMaxFileSizeFat;
    case kFileSystemFat32: return kMaxFileSizeFat32;
    case kFileSystemNtfs: return kMaxFileSizeNtfs;
    default: return 0;
  }
}

int FileSystemKindOfType(long type) {
  // The mask keeps the low 32 bits, so a type that was sign-extended into a wider long still
  // matches its constant.
  switch (static_cast<unsigned long>(type) & 0xFFFFFFFFul) {
    case 0x4D44:      // vfat, msdos
      return kFileSystemFat32;
    case 0x5346544E:  // ntfs
    case 0x7366746E:  // ntfs3
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0x2011BAB0:  // exFAT
      // The kind stands here for a size limit, not for the file system itself: all types listed
      // above share the NTFS limit.
      return kFileSystemNtfs;
    default: return 0;
  }
}

ULONGLONG GetMaxFileSize(const char* path) {
  if (!path) return 0;
  const int megabytes = ReadProgramIniInt("Video", "MaxFileSizeInMegaByte", 0);
  // A positive setting overrides the file system. The cast comes before the multiplication, so
  // values above 4 GiB do not overflow an int; 700 gives 734,003,200 bytes.
  if (megabytes > 0) return static_cast<ULONGLONG>(megabytes) * 1048576ull;
  std::string folder = FolderOf(path);
  if (folder.empty()) folder = ".";
  long type = 0;
  // An unreadable type, like an unknown one below, falls back to the FAT limit and not to 0.
  if (!g_fileSystemType(folder.c_str(), &type)) return kMaxFileSizeFat;
  const int kind = FileSystemKindOfType(type);
  return kind ? GetMaxFileSizeOfFileSystem(kind) : kMaxFileSizeFat;
}

ULONGLONG GetMaxFileSizeOfPath(const char* path) {
  // An empty path is stopped here, since GetMaxFileSize would answer for the current folder.
  if (!path || !*path) return 0;
  return GetMaxFileSize(path);
}

ExportFreeBytesFunc SetExportFreeBytesFunc(ExportFreeBytesFunc func) {
  ExportFreeBytesFunc before = g_freeBytes;
  // Null puts the built-in function back. The returned pointer lets a caller restore what was set
  // before.
  g_freeBytes = func ? func : StatvfsFreeBytes;
  return before;
}

ExportFileSystemTypeFunc SetExportFileSystemTypeFunc(ExportFileSystemTypeFunc func) {
  ExportFileSystemTypeFunc before = g_fileSystemType;
  g_fileSystemType = func ? func : StatfsType;
  return before;
}

int16_t* ExtractLeftChannel(int16_t* samples, LONG frames) {
  if (!samples) return nullptr;
  // Working upwards is what makes this possible in place: sample i is written after 2 * i has been
  // read, and the write position never passes the read position. L0 R0 L1 R1 becomes L0 L1, and
  // the result points just behind the mono data.
  for (LONG i = 0; i < frames; ++i) samples[i] = samples[2 * i];
  return samples + std::max<LONG>(frames, 0);
}

int16_t* ExtractRightChannel(int16_t* samples, LONG frames) {
  if (!samples) return nullptr;
  for (LONG i = 0; i < frames; ++i) samples[i] = samples[2 * i + 1];
  return samples + std::max<LONG>(frames, 0);
}

int16_t* MixChannelsToMono(int16_t* samples, LONG frames) {
  if (!samples) return nullptr;
  for (LONG i = 0; i < frames; ++i) {
    // The sum is formed in 32 bits, as two loud samples exceed 16: 32767 + 32767 is 65534 and
    // halves to 32767. The shift rounds down, so a sum of -3 gives -2.
    const int32_t sum = static_cast<int32_t>(samples[2 * i]) + samples[2 * i + 1];
    samples[i] = static_cast<int16_t>(sum >> 1);
  }
  return samples + std::max<LONG>(frames, 0);
}

void CopyField(const BITMAPINFOHEADER* header, void* target, const void* source, BOOL secondField) {
  if (!header || !target || !source) return;
  // Bitmap rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
  const size_t row = static_cast<size_t>((header->biBitCount * header->biWidth + 31) / 32) * 4;
  auto* to = static_cast<uint8_t*>(target);
  const auto* from = static_cast<const uint8_t*>(source);
  if (secondField) {
    to += row;
    from += row;
  }
  // The height may be negative for top-down bitmaps, hence abs. Every second row is copied and the
  // other field in the target stays as it was; with an odd height the halving drops a row.
  const LONG rows = std::abs(header->biHeight) / 2;
  for (LONG r = 0; r < rows; ++r) CopyMemoryFast(to + 2 * row * r, from + 2 * row * r, row);
}

ULONG FrameBufferSize(DWORD format, LONG width, LONG height, BOOL aligned) {
  if (width <= 0 || height <= 0) return 0;
  const ULONG n = static_cast<ULONG>(width) * static_cast<ULONG>(height);
  auto down4 = [](ULONG v) { return v & ~3ul; };
  if (format == 0) {
    // Each row is padded on its own: 5 by 4 pixels take 16 * 4 = 64 bytes aligned and 60
    // unaligned.
    return aligned ? down4(static_cast<ULONG>(width) * 3 + 3) * static_cast<ULONG>(height) : n * 3;
  }
  // One full plane and two quarter planes: 720 by 576 gives 414,720 + 2 * 103,680 = 622,080 bytes.
  // Aligned, each plane is rounded up separately.
  if (format == mmioFOURCC('Y', 'V', '1', '2')) return aligned ? down4(n + 3) + 2 * down4(n / 4 + 3) : n + 2 * (n / 4);
  if (format == mmioFOURCC('Y', 'U', 'Y', '2')) return 2 * (aligned ? down4(n + 3) : n);
  return 0;
}

BOOL IsWindowsMediaDrmError(HRESULT code) {
  // The comparison is done unsigned, because failure codes are negative as HRESULT.
  const uint32_t c = static_cast<uint32_t>(code);
  if (c == 0xC00D1B8Fu || c == 0xC00D1B93u) return TRUE;
  static const uint32_t ranges[][2] = {{0xC00D2711u, 0xC00D2719u}, {0xC00D271Bu, 0xC00D2744u},
                                       {0xC00D2748u, 0xC00D2765u}, {0xC00D27D8u, 0xC00D27E1u},
                                       {0xC00D280Au, 0xC00D280Du}, {0xC00D283Du, 0xC00D283Fu},
                                       {0xC00D2840u, 0xC00D2846u}};
  for (const auto& r : ranges)
    if (c >= r[0] && c <= r[1]) return TRUE;
  return FALSE;
}

void FormatAspectRatioLabel(double ratio, char* text, double tolerance) {
  if (!text) return;
  // The caller's buffer must hold 32 characters; the size is not passed in.
  constexpr size_t kSize = 32;
  if (ratio <= 0) {
    std::snprintf(text, kSize, "???");
    return;
  }
  auto near = [tolerance](double a, double b) { return std::fabs(a - b) <= tolerance; };
  const struct {
    double value;
    const char* label;
  } named[] = {{1.0, "1:1"}, {4.0 / 3.0, "4:3"}, {16.0 / 9.0, "16:9"}, {1.6, "16:10"},
               {static_cast<double>(2.21f), "2.21:1"}};
  // The named ratios go first, so 1.6 reads "16:10" and not the "8:5" the search below would find.
  for (const auto& n : named) {
    if (near(ratio, n.value)) {
      std::snprintf(text, kSize, "%s", n.label);
      return;
    }
  }
  // Small denominators are tried first, which gives the shortest fraction: 1.5 fails with 1 and
  // becomes "3:2". The tolerance applies to the multiplied value, and numerators stop at 30, so a
  // ratio of 31 is printed as a decimal number.
  for (int j = 1; j <= 16; ++j) {
    const double t = j * ratio;
    const int from = std::max(1, static_cast<int>(std::floor(t)));
    const int to = std::min(30, static_cast<int>(std::ceil(t)));
    for (int i = from; i <= to; ++i) {
      if (near(t, i)) {
        std::snprintf(text, kSize, "%d:%d", i, j);
        return;
      }
    }
  }
  std::snprintf(text, kSize, "%.6f", ratio);
}

void FitWidthToAspect(LONG* width, LONG* height, double* aspect, LONG multiple) {
  if (!width || !height || !aspect) return;
  auto fallback = [&] {
    *width = 320;
    *height = 240;
  };
  if (*width <= 0 || *height <= 0) {
    fallback();
    *aspect = 4.0 / 3.0;
    return;
  }
  const LONG step = multiple > 0 ? multiple : 1;
  *width = static_cast<LONG>(std::lround(*height * *aspect));
  // The height is kept if possible. For height 480 and 16:9 the width is 853; with a multiple of 8
  // that does not fit, so 4:3 gives 640. If that fails too, 320 by 240 is taken.
  if (*width % step != 0) {
    *width = static_cast<LONG>(*height * 4.0 / 3.0);
    if (*width % step != 0) fallback();
  }
  *aspect = static_cast<double>(*width) / *height;
}

LONG RoundToMultiple(LONG value, LONG multiple, BOOL up) {
  if (multiple <= 0 || value % multiple == 0) return value;
  LONG down = value - value % multiple;
  // The remainder takes the sign of the value: -5 with multiple 4 first gives -4, and this step
  // makes it -8. Rounding up then yields -4.
  if (value < 0) down -= multiple;  // towards minus infinity
  return up ? down + multiple : down;
}

BOOL IsNotSpecialExportKind(DWORD kind) {
  return kind == EXPORT_KIND_NO_BROWSER_1 || kind == EXPORT_KIND_NO_BROWSER_2 ? FALSE : TRUE;
}

bool AppendFormatted(char* buffer, size_t capacity, const char* format, ...) {
  if (!buffer || !format || capacity <= 1) return false;
  // Formatting goes into a separate block first, so an argument may point into the buffer that is
  // being extended.
  std::unique_ptr<char[]> work(new (std::nothrow) char[capacity]);
  if (!work) return false;
  va_list args;
  va_start(args, format);
  std::vsnprintf(work.get(), capacity, format, args);
  va_end(args);
  const size_t used = strnlen(buffer, capacity - 1);
  const size_t room = capacity - used - 1;
  // Text that does not fit is cut off and the function still answers true; the terminating zero is
  // written in every case.
  const size_t add = std::min(room, std::strlen(work.get()));
  std::memcpy(buffer + used, work.get(), add);
  buffer[used + add] = '\0';
  return true;
}

void TakeExporterFrameRate(ProjektInfo* movie, IJXVideoExport* module, BOOL fields) {
  if (!movie || !module) return;
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_FRAMERATE;
  if (module->GetExportInfo(&info, 0) < 0) return;
  // The mask is read back to see whether the module supplied a rate. Writing the test as !(rate >
  // 0) also turns away NaN, and the movie then keeps its old rate.
  if (!(info.vsi_Mask & VSI_FRAMERATE) || !(info.vsi_FrameRate > 0)) return;
  // With fields the rate is doubled: 25 frames become 50.
  movie->pi_FrameRate = fields ? 2 * info.vsi_FrameRate : info.vsi_FrameRate;
}
