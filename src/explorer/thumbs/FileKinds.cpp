/*
 * Chooses the image the explorer shows for a file, folder or drive: a thumbnail bitmap where one
 * can be made, else an icon number. A file's kind code is the offset of its extension in one
 * joined list, and the icon and thumbnail rules are written against those offsets. GetFileImage
 * leads the way: the preview of a package first, then a thumbnail from the content, then one from
 * an import module, and finally an icon. Pictures travel as packed DIBs that the receiving
 * function must free, and the extension list is guarded by a mutex.
 */
#include "explorer/thumbs/FileKinds.h"

#include "core/memory/TypedMemory.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/locations/FolderScanner.h"
#include "explorer/thumbs/TakeThumbnail.h"
#include "formats/import/ImportController.h"
#include "model/media/ImportFileInfo.h"
#include "model/insert/InsertServices.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"
#include "platform/win/Registry.h"
#include "platform/win/Volumes.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/pictures/PictureLoaders.h"
#include "video/pictures/Thumbnails.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace {

// Order and length of these entries define the kind codes: ".wav" is 0, ".mp3" 4, ".avi" 42 and
// ".jpg" 128. Inserting, removing or reordering an extension shifts the codes after it and breaks
// the numeric ranges below; appending at the end leaves them intact.
const char* const kExtensionGroups[] = {
    ".wav.mp3.wma.aif.aiff.aifc.mpa.m1a.m2a.ogg", ".avi.mov.mpg.jxv.mp2.qt.m1v.m2v.mpeg.dv.raw.dif", ".mp4.3gp",
    ".wmv.asf.vob.m2t.pva.ts", ".vis", ".bmp.jpg.tif.tga.jpeg.tiff.gif", ".jxb",
    ".dib.rle.jpe.jfif.pcx.png.ppm.pgm.psd.ras.sun.pdp.pcd", ".cda", ".mid", ".vfx", ".ttl", ".RTF", ".tpt.tfx",
    ".VIP", ".VKT", ".NKB", ".QPD", ".LRF", ".DIP", ".syn", ".asx.url.cmf", ".tak", ".cfx", ".afx.ifx.3fx", ".snd",
    ".lms", ".alb", ".plr", ".M3D", ".T3D", ".SIS", ".MTP", ".S3D", ".MIS"};

std::mutex& ExtensionLock() {
  static std::mutex lock;
  return lock;
}

std::string& Extensions() {
  static std::string list;
  return list;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string ExtensionOf(const char* path) {
  if (!path) return {};
  const char* slash = std::max(std::strrchr(path, '/'), std::strrchr(path, '\\'));
  const char* dot = std::strrchr(path, '.');
  // A dot before the last separator belongs to a folder, so "/my.folder/file" has no extension.
  if (!dot || (slash && dot < slash)) return {};
  return Lower(dot);
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributes(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Between(int32_t code, int32_t low, int32_t high) { return code >= low && code <= high; }

// The preview picture of a preset: "Icons/<name>.jpg" beside it, else
// "Icons/_default_.jpg"; empty when neither exists.
std::string PresetPicture(const std::string& path) {
  const std::filesystem::path file(path);
  const std::filesystem::path icons = file.parent_path() / "Icons";
  for (const std::string& name : {file.stem().string() + ".jpg", std::string("_default_.jpg")}) {
    const std::string candidate = (icons / name).string();
    if (IsFile(candidate)) return candidate;
  }
  return {};
}

// A JPEG picture read reduced in the decoder's transform to no less than the
// thumbnail needs, turned as its companion file says, and stored in the
// thumbnail cache when `store` is set; null when the file is no readable JPEG.
BITMAPINFOHEADER* LoadReducedJpeg(const std::string& path, int width, int height, bool store) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  const std::vector<BYTE> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The content decides, not the name: data without the JPEG start marker gives null, and the
  // caller turns to the general picture loaders.
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) return nullptr;
  // For a 48 by 36 thumbnail and one quarter turn, the stored picture has to be decoded to cover
  // 36 by 48.
  const int turns = GetPictureFileRotation(path.c_str());
  // A quarter turn swaps the sides the thumbnail needs.
  const int needW = turns % 2 ? height : width, needH = turns % 2 ? width : height;
  CJpegDecoder decoder;
  std::vector<BYTE> rows;
  int w = 0, h = 0;
  if (!decoder.DecodeBgr24Reduced(data.data(), data.size(), needW, needH, &rows, &w, &h)) return nullptr;
  BITMAPINFOHEADER* picture = CreateLpbi(w, h, 24, MEMTYPE_GRAPHICS);
  if (!picture) return nullptr;
  const size_t stride = LpbiStride(w, 24);
  // The first decoded row is the top one and goes to the end of the bitmap: with three rows, row 0
  // lands in place 2. Source and target are stepped with the same stride.
  for (int y = 0; y < h; ++y)  // bottom-up
    std::memcpy(GetLpbiBits(picture) + stride * (h - 1 - y), rows.data() + stride * y, stride);
  // When no turned picture comes back, the decoded one is used as it is; otherwise the decoded one
  // is freed and replaced.
  if (BITMAPINFOHEADER* turned = RotatePictureQuarterTurns(picture, GetLpbiBits(picture), turns)) {
    FreePictureLpbi(picture);
    picture = turned;
  }
  const ThumbnailCacheServices& cache = ThumbnailCacheServiceSlot().Get();
  // Storing comes after the turn, so the cached thumbnail already stands the right way up.
  if (store && cache.isEnabled && cache.isEnabled()) StoreStretchedThumbnail(path.c_str(), picture);
  return picture;
}

// The file's cached thumbnail when it is large enough for a width × height
// thumbnail, else null; *held tells whether the cache holds one at all.
BITMAPINFOHEADER* CachedThumbnailFor(const std::string& file, int width, int height, bool* held) {
  BITMAPINFOHEADER* cached = GetCachedThumbnail(file.c_str(), nullptr);
  *held = cached != nullptr;
  // A thumbnail that is too small is freed here, but *held stays true, which lets the caller avoid
  // storing over it.
  if (cached && !PictureCoversFit(cached, width, height)) {
    FreePictureLpbi(cached);
    cached = nullptr;
  }
  return cached;
}

// The codes are the offsets of ".jpg", ".jpeg" and ".jfif". A ".jpe" file is covered as well,
// since the search finds ".jpe" inside ".jpeg" at 140.
bool IsJpegKind(int32_t code) { return code == 128 || code == 140 || code == 170; }

}  // namespace

void BuildKnownExtensionList() {
  std::string list;
  for (const char* group : kExtensionGroups) list += group;
  std::lock_guard<std::mutex> hold(ExtensionLock());
  // The list is put in lower case because ExtensionOf lowers what it looks for; ".RTF" would
  // otherwise never match.
  Extensions() = Lower(list);
}

const std::string& KnownExtensionList() {
  std::lock_guard<std::mutex> hold(ExtensionLock());
  return Extensions();
}

int32_t GetFileKindCode(const char* path) {
  const std::string extension = ExtensionOf(path);
  if (extension.empty()) return -1;
  std::lock_guard<std::mutex> hold(ExtensionLock());
  // The list is built on first use if nobody has built it yet. The steps are repeated here because
  // BuildKnownExtensionList takes the same mutex, which this thread already holds.
  if (Extensions().empty()) {
    std::string list;
    for (const char* group : kExtensionGroups) list += group;
    Extensions() = Lower(list);
  }
  // The first occurrence wins, so where one extension begins another, the earlier entry supplies
  // the code.
  const size_t at = Extensions().find(extension);
  return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

// The tests run upwards and rely on that order. A single code with its own icon has to precede the
// range that contains it: 120 comes before the test up to 207, and 227 before the one up to 235. A
// result of 0 or -1 tells GetFileImage to use the entry's general icon instead.
int GetFileKindIcon(int32_t code) {
  if (code < 0) return -1;
  if (code <= 38) return 29;
  if (code <= 116) return 30;
  if (code == 120) return 40;
  if (code <= 207) return 31;
  if (code == 211) return 44;
  if (code <= 211) return 29;
  if (code <= 215) return 33;
  if (code <= 219) return 38;
  if (code == 227) return 10;
  if (code <= 235) return 36;
  if (code <= 255) return 34;
  if (code <= 259) return 47;
  if (code <= 263) return 42;
  if (code <= 275) return 32;
  if (code <= 279) return 43;
  switch (code) {
    case 283: return 45;
    case 287: return 37;
    case 291: return 35;
    case 295: case 315: case 319: return 41;
    case 307: case 311: return 34;
    case 327: case 335: return 10;
    case 331: return 49;
    case kFileKindNotAvailable: return 48;
    default: return 0;
  }
}

int GetEntryIcon(int entryKind, const char* path) {
  switch (entryKind) {
    case kEntryRoot: return 12;
    case kEntryDrive:
      switch (GetDriveType(path)) {
        case DRIVE_REMOVABLE: return 2;
        case DRIVE_REMOTE: return 5;
        case DRIVE_CDROM: return 1;
        case DRIVE_RAMDISK: return 4;
        default: return 3;
      }
    case kEntryFolder: return 7;
    case kEntryFile: {
      const std::string extension = ExtensionOf(path);
      if (extension.empty()) return 26;
      if (extension == ".exe" || extension == ".bat") return 19;
      HKEY key = nullptr;
      // Only the existence of the key matters: an extension registered with the system gets 10, an
      // unregistered one 26.
      if (RegOpenKeyEx(HKEY_CLASSES_ROOT, extension.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegCloseKey(key);
        return 10;
      }
      return 26;
    }
    default: return -1;
  }
}

SIZE GetThumbnailSizeFor(bool large) { return large ? SIZE{48, 36} : SIZE{16, 16}; }

// The answer also steers the import fallback: a kind refused here ends as kThumbnailNothing, and
// no import module is asked. Code 0 is accepted although it has no picture of its own, so that it
// ends as kThumbnailFailed and does reach the fallback.
bool KindHasThumbnail(int32_t code) {
  if (Between(code, 39, 207) || Between(code, 280, 295)) return true;
  switch (code) {
    case 0: case 219: case 231: case 235: case 263: case 279: case 315: case 319: case 331: return true;
    default: return false;
  }
}

// Scales the picture to fit inside the given size with its proportions kept, centred on magenta,
// and returns a new bitmap that the caller frees. The input is left to its owner. Smaller pictures
// are enlarged as well.
BITMAPINFOHEADER* FitPictureOnMagenta(const BITMAPINFOHEADER* picture, int width, int height) {
  if (!picture || width <= 0 || height <= 0 || picture->biWidth <= 0 || picture->biHeight == 0) return nullptr;
  BITMAPINFOHEADER* out = CreateLpbi(width, height, 24, MEMTYPE_GRAPHICS);
  if (!out) return nullptr;
  const size_t stride = LpbiStride(width, 24);
  for (int y = 0; y < height; ++y) {
    BYTE* row = GetLpbiBits(out) + stride * y;
    for (int x = 0; x < width; ++x) {
      row[3 * x] = 255;
      row[3 * x + 1] = 0;
      row[3 * x + 2] = 255;
    }
  }
  // A negative height marks a top-down DIB, so the size is taken without its sign.
  const LONG w = picture->biWidth, h = std::abs(picture->biHeight);
  // The smaller ratio makes both sides fit: 1920 by 1080 into 48 by 36 gives 0.025, so 48 by 27,
  // placed 4 rows from the edge.
  const double scale = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
  const int fw = std::clamp(static_cast<int>(std::floor(w * scale + 0.5)), 1, width);
  // The lower bound keeps very flat pictures visible: 1000 by 10 into 48 by 36 would round to a
  // height of 0 and is drawn 1 high.
  const int fh = std::clamp(static_cast<int>(std::floor(h * scale + 0.5)), 1, height);
  if (!ScalePictureSmoothly(picture, out, (width - fw) / 2, (height - fh) / 2, fw, fh)) {
    FreePictureLpbi(out);
    return nullptr;
  }
  return out;
}

// Returns a picture of exactly the wanted size, or null with the reason in *result.
// kThumbnailNothing means the kind or path is not handled; kThumbnailFailed means a picture was
// expected but could not be had, and CreateFileThumbnail then tries the import modules. The caller
// frees the picture.
BITMAPINFOHEADER* MakeFileThumbnailPicture(const char* path, int32_t code, int width, int height, int* result) {
  int ignored = 0;
  int& outcome = result ? *result : ignored;
  outcome = kThumbnailNothing;
  if (!path || !*path || !KindHasThumbnail(code)) return nullptr;
  std::string source = path;
  bool video = false;
  if (Between(code, 39, 117)) {
    video = true;  // video files: their first frame
  } else if (Between(code, 121, 207)) {
    // pictures: themselves
  } else if (code == 120 || code == 219 || code == 231 || code == 235 || code == 263 || Between(code, 280, 295) ||
             code == 315 || code == 319 || code == 331) {
    // From here on the preset's preview picture stands in for the file, so cache lookups and
    // loading go by its path, not the preset's.
    source = PresetPicture(path);
    if (source.empty()) {
      outcome = kThumbnailFailed;
      return nullptr;
    }
  } else if (code == 0) {
    // sound files have no picture
    outcome = kThumbnailFailed;
    return nullptr;
  } else if (code == 279) {
    // a take shows its scene's first frame
    BITMAPINFOHEADER* scene = LoadTakeThumbnail(path, width, height);
    BITMAPINFOHEADER* fitted = scene ? FitPictureOnMagenta(scene, width, height) : nullptr;
    FreePictureLpbi(scene);
    if (!fitted) outcome = kThumbnailFailed;
    return fitted;
  } else {
    return nullptr;
  }
  // A cached thumbnail smaller than the one wanted is not enlarged: the
  // picture is read again, and the cache keeps what it holds.
  DWORD size = 0;
  bool held = false;
  BITMAPINFOHEADER* picture = CachedThumbnailFor(source, width, height, &held);
  if (!picture && video) {
    // When the cache holds a thumbnail that is too small, the frame is read directly rather than
    // through the caching loader.
    picture = held ? ReadVideoFrameAt(source.c_str(), 0) : LoadThumbnailFrameCached(source.c_str(), &size, 0);
  } else if (!picture) {
    // The kind is taken from source again, because for a preset the code passed in is that of the
    // preset, while source is its ".jpg" preview. If the reduced read fails, one of the two
    // general loaders below takes over, depending on held.
    if (IsJpegKind(GetFileKindCode(source.c_str()))) picture = LoadReducedJpeg(source, width, height, !held);
    if (!picture && held) picture = LoadTurnedPicture(source.c_str(), false);
    if (!picture && !held) picture = LoadThumbnailCached(source.c_str(), &size, false);
  }
  if (!picture) {
    outcome = kThumbnailFailed;
    return nullptr;
  }
  BITMAPINFOHEADER* fitted = FitPictureOnMagenta(picture, width, height);
  FreePictureLpbi(picture);
  if (!fitted) outcome = kThumbnailFailed;
  return fitted;
}

HBITMAP CreateImportedFileThumbnail(const char* path, int32_t code, HWND window, const SIZE& size) {
  if (!path || !*path || size.cx <= 0 || size.cy <= 0) return nullptr;
  // Asked with the AVI module's identity; the media descriptions' module
  // makes no pictures of its own.
  static const GUID kDescriptionModule = {0xD42AB085, 0x7E24, 0x460F, {0x9B, 0xFB, 0x9A, 0xDE, 0x54, 0x2A, 0x81, 0xB9}};
  uint8_t identity[16];
  // The identity is compared and passed on after the query, which may have replaced it with that
  // of another module.
  std::memcpy(identity, &JX_MODULE_ID_AVI, sizeof identity);
  if (QueryFileImportInfo(path, identity) != JX_TYPE_VIDEO) return nullptr;
  if (std::memcmp(identity, &kDescriptionModule, sizeof identity) == 0) return nullptr;
  DWORD module[4];
  // Copying the bytes avoids reading a byte array through a DWORD pointer, which could break
  // alignment and aliasing rules.
  std::memcpy(module, identity, sizeof module);
  HDC screen = GetDC(window);
  HBITMAP bitmap = CreateImportedThumbnail(path, code, module, screen, size.cx, size.cy, RGB(255, 0, 255));
  ReleaseDC(window, screen);
  return bitmap;
}

// The return value is -1 on every path, so success shows solely in *bitmap being non-null. Small
// images are turned away at once, which leaves them to the icons.
int CreateFileThumbnail(const char* path, int32_t code, bool large, HBITMAP* bitmap, HWND window, const SIZE* size) {
  if (bitmap) *bitmap = nullptr;
  if (!large || !bitmap) return -1;
  const SIZE wanted = size && size->cx > 0 && size->cy > 0 ? *size : GetThumbnailSizeFor(true);
  int outcome = kThumbnailNothing;
  BITMAPINFOHEADER* picture = MakeFileThumbnailPicture(path, code, wanted.cx, wanted.cy, &outcome);
  if (!picture) {
    // A file the thumbnail from its content did not picture: the import
    // module that reads it as a video may.
    if (outcome == kThumbnailFailed) *bitmap = CreateImportedFileThumbnail(path, code, window, wanted);
    return -1;
  }
  HDC screen = GetDC(window);
  *bitmap = CreateDIBitmap(screen, picture, CBM_INIT, GetLpbiBits(picture), reinterpret_cast<const BITMAPINFO*>(picture),
                           DIB_RGB_COLORS);
  ReleaseDC(window, screen);
  // CBM_INIT has had the pixels copied into the new bitmap, so the picture is no longer needed.
  FreePictureLpbi(picture);
  return -1;
}

bool GetImageSize(SIZE* size, bool large) {
  if (size) *size = GetThumbnailSizeFor(large);
  return true;
}

int GetEntryKind(const CJXExplorerFileEntryBase* entry) {
  if (!entry || entry->IsRootEntry()) return kEntryRoot;
  // Drives are asked about before directories, so an entry that answers yes to both counts as a
  // drive.
  if (entry->IsDrive()) return kEntryDrive;
  if (entry->IsDirectory()) return kEntryFolder;
  if (entry->IsFile()) return kEntryFile;
  return kEntryRoot;
}

namespace {

// Turns the preview extracted from a package into a bitmap of the wanted size. Each failure gives
// null, so that GetFileImage can go on to its next source.
HBITMAP MakePackagePreviewBitmap(const char* path, HWND window, const SIZE& wanted) {
  const std::string preview = ExtractExplorerPackagePreview(path);
  if (preview.empty() || !IsFile(preview)) return nullptr;
  BITMAPINFOHEADER* picture = nullptr;
  DWORD flags = PICTURE_LOAD_QUIET;
  if (!LoadPictureFileToLpbi(&picture, nullptr, preview.c_str(), &flags) || !picture) return nullptr;
  BITMAPINFOHEADER* fitted = FitPictureOnMagenta(picture, wanted.cx, wanted.cy);
  FreePictureLpbi(picture);
  if (!fitted) return nullptr;
  HDC screen = GetDC(window);
  HBITMAP bitmap = CreateDIBitmap(screen, fitted, CBM_INIT, GetLpbiBits(fitted),
                                  reinterpret_cast<const BITMAPINFO*>(fitted), DIB_RGB_COLORS);
  ReleaseDC(window, screen);
  FreePictureLpbi(fitted);
  return bitmap;
}

}  // namespace

int ApplyStyleIcon(const char* path, int icon) {
  // The service may not be installed, so the pointer is tested before the call; without it the
  // icon passes through unchanged.
  auto* hasCompanion = GetInsertServices().hasStyleCompanionFile;
  return path && hasCompanion && hasCompanion(path) ? kStyleIcon : icon;
}

// Delivers either a bitmap with the result -1, or an icon number with *bitmap null. A caller that
// passes no bitmap pointer gets the icon directly, without thumbnail work.
int GetFileImage(const char* path, bool isFile, int entryKind, bool large, HBITMAP* bitmap, HWND window,
                 const SIZE* size) {
  if (bitmap) *bitmap = nullptr;
  // Folders and drives get -1, which finds no icon by kind and so leads to GetEntryIcon at the
  // end.
  const int32_t code = isFile ? GetFileKindCode(path) : -1;
  const SIZE wanted = size && size->cx > 0 && size->cy > 0 ? *size : GetThumbnailSizeFor(large);
  if (bitmap && (code == kFileKindContentPackage || code == kFileKindMediaPackage)) {
    // A content package shows the picture it carries, small images too.
    *bitmap = MakePackagePreviewBitmap(path, window, wanted);
    if (*bitmap) return -1;
  }
  // The flag tells what the entry claims to be, while IsFile asks the disk, so a file that has
  // gone falls through to its icon.
  if (bitmap && isFile && path && IsFile(path)) {
    const int result = CreateFileThumbnail(path, code, large, bitmap, window, &wanted);
    if (*bitmap) return result;
  }
  const int icon = isFile ? ApplyStyleIcon(path, GetFileKindIcon(code)) : GetFileKindIcon(code);
  if (icon != -1 && icon != 0) return icon;
  return GetEntryIcon(entryKind, path);
}

int GetFileImageForPath(const char* path, bool large, HBITMAP* bitmap, HWND window, const SIZE* size) {
  if (bitmap) *bitmap = nullptr;
  if (!path || !*path) return -1;
  // The entry serves just to find out the kind of the path and is released when the function
  // returns.
  std::unique_ptr<CJXExplorerFileEntry> entry(CreateEntryForPath(path));
  if (!entry) return -1;
  return GetFileImage(path, entry->IsFile(), GetEntryKind(entry.get()), large, bitmap, window, size);
}
