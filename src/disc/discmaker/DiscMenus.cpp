/*
 * Answers the library's two requests to encode a menu, one for a still picture and one for a
 * sequence of picture files. Both check the records and copy the animation info; without a target
 * they only work out the expected size. Otherwise they close movies that are in the way, turn the
 * library's pictures into files for the menu movie, let RenderMenuMovie do the work and translate
 * its HRESULT into a callback result. The size answers also feed the running used-size pass in the
 * shared disc state.
 */
#include "disc/discmaker/DiscMenus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "disc/discmaker/DiscConversion.h"
#include "audio/preview/SmartPreviewObject.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscMenuMovie.h"
#include "disc/discmaker/DiscMonitor.h"
#include "disc/discmaker/DiscProgress.h"
#include "disc/discmaker/DiscProjekt.h"
#include "platform/gdi/Gdi.h"
#include "formats/pictures/PictureFiles.h"
#include "model/records/Lookups.h"

namespace jx::disc {

namespace {

using namespace jx::discmaker;

// The four digits of a picture's number allow 0000 to 9999.
constexpr int kMaxMenuPictures = 10000;

namespace fs = std::filesystem;

// The expected size of a menu, into the record: its length counted in the
// samples of the background movie (44,100 a second without one); the
// used-size pass counts it among the still or the animated menus.
int32_t AnswerMenuSize(ContentFormat* format, const EncodeAnimInfo& info, const MenuDescription* menu, bool animated) {
  // The background counts as a movie only for kind 1 and while it is loaded; for a media file the
  // pointer is a path and must not be read as a movie.
  const auto* movie = menu && menu->kind == 1 && IsLoadedProjekt(menu->background)
                          ? static_cast<const ProjektInfo*>(menu->background)
                          : nullptr;
  const int64_t rate = movie && movie->pi_Periods > 0 ? movie->pi_Periods : 44100;
  const int64_t length = std::max<int64_t>(GetEncodeAnimLength(info, movie), 0);
  int64_t bytesPerSecond = -1;
  if (!GetDiscBytesPerSecond(&bytesPerSecond) || bytesPerSecond < 0) return kCbFailed;
  // Multiplied before dividing, so that parts of a second count: 1,000,000 bytes a second over
  // 463,050 samples at 44,100 give 10,500,000 bytes.
  const int64_t size = bytesPerSecond * length / rate;
  UsedSizePass& pass = DiscState().pass;
  // The pass adds whole seconds plus 0.3 for each menu: the same 463,050 samples, 10.5 s, count as
  // 10.3.
  if (pass.active) {
    (animated ? pass.animatedMenuBytes : pass.stillMenuBytes) += size;
    (animated ? pass.animatedMenuSeconds : pass.stillMenuSeconds) += static_cast<double>(length / rate) + 0.3;
  }
  // Copied as bytes, because the record offers only a reserved field for the 64-bit size.
  std::memcpy(format->reserved32, &size, sizeof size);
  return kCbDone;
}

// Whether `path` lies inside `folder` (both made absolute and normal first).
bool IsInsideFolder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code error;
  const fs::path file = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error) return false;
  const fs::path base = fs::weakly_canonical(fs::absolute(folder, error), error);
  if (error) return false;
  // Compared part by part rather than as text, so "/tmp/menus2" is not taken to lie inside
  // "/tmp/menu". An empty part, left by a trailing slash of the folder, ends the comparison.
  auto b = base.begin(), f = file.begin();
  for (; b != base.end() && !b->empty(); ++b, ++f)
    if (f == file.end() || *f != *b) return false;
  // The folder itself does not count as inside; at least one more part must follow.
  return f != file.end();
}

// A packed picture of the library (24 or 32 bits, or 8 bits with its
// palette) written as a BMP file; false for a picture that is not one.
bool WritePicture(const void* dib, const std::string& path) {
  const auto* header = static_cast<const BITMAPINFOHEADER*>(dib);
  if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 || header->biHeight == 0 ||
      (header->biBitCount != 24 && header->biBitCount != 32 && header->biBitCount != 8))
    return false;
  // A negative height marks rows stored from the top; the sign stays in the header and only the
  // sizes use the absolute value.
  const int32_t height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  // Rows are padded to four bytes: 10 pixels of 24 bits take 30 bytes and are stored in 32.
  const auto stride = static_cast<size_t>((header->biWidth * header->biBitCount / 8 + 3) / 4 * 4);
  // A colour count of 0 in an 8-bit picture stands for the full 256 entries of four bytes each.
  const size_t colours = header->biBitCount == 8 ? (header->biClrUsed ? header->biClrUsed : 256) * 4 : 0;
  // With a plain header, bit-field pictures carry three colour masks of four bytes after it; they
  // are skipped, not copied.
  const size_t masks = header->biCompression == BI_BITFIELDS && header->biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
  const auto* source = static_cast<const uint8_t*>(dib);
  const uint8_t* rows = source + header->biSize + masks;
  // The picture as one packed block with its image size set.
  std::vector<uint8_t> packed(source, source + sizeof(BITMAPINFOHEADER));
  packed.insert(packed.end(), rows, rows + colours + stride * height);
  auto* fixed = reinterpret_cast<BITMAPINFOHEADER*>(packed.data());
  // A longer header is shortened to the plain one, so size and compression must be set to match
  // what the block now holds.
  fixed->biSize = sizeof(BITMAPINFOHEADER);
  fixed->biCompression = BI_RGB;
  fixed->biSizeImage = static_cast<DWORD>(stride * height);
  std::remove(path.c_str());
  return SaveDibAsBmpFile(path.c_str(), fixed) != FALSE;
}

}  // namespace

// From "menu0000.bmp" come "menu0000.bmp", "menu0001.bmp" and so on up to the first number without
// a file. A name that does not end in 0000 gives an empty list.
std::vector<std::string> AnimatedMenuPictures(const std::string& firstPicturePath) {
  std::vector<std::string> pictures;
  const fs::path first(firstPicturePath);
  const std::string stem = first.stem().string();
  if (stem.size() < 4 || stem.compare(stem.size() - 4, 4, "0000") != 0) return pictures;
  const std::string base = stem.substr(0, stem.size() - 4);
  for (int i = 0; i < kMaxMenuPictures; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d", i);
    const fs::path picture = first.parent_path() / (base + name + first.extension().string());
    std::error_code error;
    if (!fs::is_regular_file(picture, error)) break;
    pictures.push_back(picture.string());
  }
  return pictures;
}

HRESULT SetEncodeAnimInfo(EncodeAnimInfo* copy, const EncodeAnimInfo* given) {
  if (!copy || !given) return E_FAIL;
  // A larger record is accepted, but only the known part is copied and the copy states that size.
  if (given->cbSize < kEncodeAnimInfoSize) {
    DiscLog("%sSetEncodeAnimInfo failed (sizeof(TEncodeAnimInfo) > pDvdAnim->cbSize)!", "DiskMaker: ");
    return E_FAIL;
  }
  *copy = EncodeAnimInfo{};
  copy->aspect = 4.0f / 3.0f;
  std::memcpy(copy, given, kEncodeAnimInfoSize);
  copy->cbSize = kEncodeAnimInfoSize;
  return S_OK;
}

int32_t CBEncodeMenu(const char* target, const MenuDescription* menu, const char* soundPath, const void* menuPicture,
                     const void* alphaPicture, EncodeAnimInfo* given, ContentFormat* format, ProgressFunction progress,
                     void* userData, MessageFunction message) {
  if (!format || format->cbSize != kContentFormatSize || !FillContentFormatFromMPEGEncoderSettings(format, true, nullptr))
    return kCbFailed;
  EncodeAnimInfo info;
  const HRESULT copied = SetEncodeAnimInfo(&info, given);
  if (FAILED(copied)) return DiscMakerResultFromHResult(copied);
  // Without a target the library asks for the size alone, so nothing is closed or rendered.
  if (!target || !*target) return AnswerMenuSize(format, info, menu, false);
  // Only the movies marked for closing go: the library encodes its menus
  // while the disc's movies wait to be converted.
  CloseProjektsMarkedForClose();
  CloseMediaPlayMovie();
  HRESULT hr = menu && menuPicture ? S_OK : E_FAIL;
  MenuMovieParts parts;
  parts.menu = menu;
  parts.soundPath = soundPath;
  if (SUCCEEDED(hr)) {
    // The pictures go through files because the menu movie takes its objects from files. The names
    // are fixed, so each menu replaces the pictures of the one before.
    parts.menuPicture = MenuTempFile("_MenuPicture_.bmp");
    if (!WritePicture(menuPicture, parts.menuPicture)) hr = E_FAIL;
  }
  if (SUCCEEDED(hr) && alphaPicture) {
    parts.alphaPicture = MenuTempFile("_MenuAlpha_.bmp");
    if (!WritePicture(alphaPicture, parts.alphaPicture)) hr = E_FAIL;
  }
  if (SUCCEEDED(hr))
    hr = RenderMenuMovie(target, parts, info, format, ProgressParms{kProgressParmsSize, progress, message, userData});
  if (FAILED(hr)) DiscLog("DiskMaker: CDiscMaker::CBEncodeMenu failed (0x%.8x)", static_cast<unsigned>(hr));
  return DiscMakerResultFromHResult(hr);
}

int32_t CBEncodeAnimatedMenu(const char* target, const MenuDescription* menu, const char* soundPath,
                             const char* firstPicturePath, const void* alphaPicture, EncodeAnimInfo* given,
                             ContentFormat* format, ProgressFunction progress, void* userData, MessageFunction message) {
  EncodeAnimInfo info;
  if (FAILED(SetEncodeAnimInfo(&info, given))) return kCbFailed;
  // A record of the wrong size is told apart here with kCbBadRecord, where CBEncodeMenu answers
  // kCbFailed.
  if (!format || format->cbSize != kContentFormatSize) return kCbBadRecord;
  FillContentFormatFromMPEGEncoderSettings(format, true, nullptr);
  if (!target || !*target) return AnswerMenuSize(format, info, menu, true);
  CloseProjektsMarkedForClose();
  CloseMediaPlayMovie();
  if (!menu || !firstPicturePath) return kCbFailed;

  MenuMovieParts parts;
  parts.menu = menu;
  parts.soundPath = soundPath;
  parts.animated = true;
  parts.sequence = AnimatedMenuPictures(firstPicturePath);
  if (parts.sequence.empty()) {
    DiscLog("%sCBEncodeAnimatedMenu: no picture sequence at %s", "DiskMaker: ", firstPicturePath);
    return kCbFailed;
  }
  if (alphaPicture) {
    parts.alphaPicture = MenuTempFile("_MenuAlpha_.bmp");
    if (!WritePicture(alphaPicture, parts.alphaPicture)) return kCbFailed;
  }
  // The picture files are needed until the render ends, so they are removed after it, whether it
  // succeeded or not.
  HRESULT hr = RenderMenuMovie(target, parts, info, format, ProgressParms{kProgressParmsSize, progress, message, userData});
  // The library's own pictures go; the user's stay where they are.
  if (IsInsideFolder(parts.sequence.front(), DiscTempFolder()))
    for (const std::string& file : parts.sequence) std::remove(file.c_str());
  // An abort noted by the progress object overrides a success.
  if (SUCCEEDED(hr) && DiscBurnerUI().Status() == E_ABORT) hr = E_ABORT;
  if (FAILED(hr)) DiscLog("DiskMaker: CDiscMaker::CBEncodeAnimatedMenu failed (0x%.8x)", static_cast<unsigned>(hr));
  return DiscMakerResultFromHResult(hr);
}

}  // namespace jx::disc
