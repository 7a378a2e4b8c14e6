#include "disc/discmaker/DiscMenus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscMonitor.h"
#include "disc/discmaker/DiscProjekt.h"
#include "platform/gdi/Gdi.h"
#include "video/pictures/PictureLoaders.h"

namespace jx::disc {

namespace {

using namespace jx::discmaker;

constexpr int64_t kTicks = 48000;  // time records count 1/48000 s
constexpr int kMaxMenuPictures = 10000;

namespace fs = std::filesystem;

// The expected size of a menu of `length` ticks, into the record; the
// used-size pass counts it among the still or the animated menus.
int32_t AnswerMenuSize(ContentFormat* format, int64_t length, bool animated) {
  int64_t bytesPerSecond = -1;
  if (!GetDiscBytesPerSecond(&bytesPerSecond) || bytesPerSecond < 0) return kCbFailed;
  const int64_t size = bytesPerSecond * length / kTicks;
  UsedSizePass& pass = DiscState().pass;
  if (pass.active) {
    (animated ? pass.animatedMenuBytes : pass.stillMenuBytes) += size;
    (animated ? pass.animatedMenuSeconds : pass.stillMenuSeconds) += static_cast<double>(length / kTicks) + 0.3;
  }
  std::memcpy(format->reserved32, &size, sizeof size);
  return kCbDone;
}

// The menu's length in whole frames of the disc's norm (at least 1).
int64_t MenuFrames(int64_t length) {
  const double rate = GetCurrentVideoNorm() == 1 ? 30000.0 / 1001.0 : 25.0;
  return std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(length) * rate / kTicks + 0.5));
}

// Whether `path` lies inside `folder` (both made absolute and normal first).
bool IsInsideFolder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code error;
  const fs::path file = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error) return false;
  const fs::path base = fs::weakly_canonical(fs::absolute(folder, error), error);
  if (error) return false;
  auto b = base.begin(), f = file.begin();
  for (; b != base.end() && !b->empty(); ++b, ++f)
    if (f == file.end() || *f != *b) return false;
  return f != file.end();
}

struct PictureDeleter {
  void operator()(BITMAPINFOHEADER* picture) const { FreePictureLpbi(picture); }
};
using Picture = std::unique_ptr<BITMAPINFOHEADER, PictureDeleter>;

}  // namespace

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

int64_t GetEncodeAnimLength(const EncodeAnimInfo& info) {
  const int64_t video = info.videoLength.value, audio = info.audioLength.value;
  if (info.lengthMode == 0) return video > audio ? video : audio;
  return info.lengthMode == 2 ? audio : video;
}

int32_t CBEncodeMenu(const char* target, const MenuDescription* menu, const char*, const void* menuPicture,
                     const void*, EncodeAnimInfo* given, ContentFormat* format, ProgressFunction progress,
                     void* userData, MessageFunction) {
  if (!format || format->cbSize != kContentFormatSize || !FillContentFormatFromMPEGEncoderSettings(format, true, nullptr))
    return kCbFailed;
  EncodeAnimInfo info;
  if (FAILED(SetEncodeAnimInfo(&info, given))) return kCbFailed;
  const int64_t length = std::max<int64_t>(GetEncodeAnimLength(info), 0);

  if (!target || !*target) return AnswerMenuSize(format, length, false);
  CloseMediaPlayMovie();
  if (!menu || !menuPicture) return kCbFailed;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(menuPicture);
  if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 || header->biHeight == 0 ||
      (header->biBitCount != 24 && header->biBitCount != 32))
    return kCbFailed;
  // The picture as one packed block with its image size set.
  const int32_t height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  const auto stride = static_cast<size_t>((header->biWidth * header->biBitCount / 8 + 3) / 4 * 4);
  const auto* source = static_cast<const uint8_t*>(menuPicture);
  std::vector<uint8_t> packed(source, source + sizeof(BITMAPINFOHEADER));
  packed.insert(packed.end(), source + header->biSize, source + header->biSize + stride * height);
  auto* fixed = reinterpret_cast<BITMAPINFOHEADER*>(packed.data());
  fixed->biSize = sizeof(BITMAPINFOHEADER);
  fixed->biSizeImage = static_cast<DWORD>(stride * height);
  // The still lasts the menu's length in whole frames of the disc's norm.
  return ConvertBitmapToMPEGForMenu(target, fixed, MenuFrames(length), progress, userData) ? kCbDone : kCbFailed;
}

int32_t CBEncodeAnimatedMenu(const char* target, const MenuDescription*, const char*, const char* firstPicturePath,
                             const void*, EncodeAnimInfo* given, ContentFormat* format, ProgressFunction progress,
                             void* userData, MessageFunction) {
  EncodeAnimInfo info;
  if (FAILED(SetEncodeAnimInfo(&info, given))) return kCbFailed;
  if (!format || format->cbSize != kContentFormatSize) return kCbBadRecord;
  FillContentFormatFromMPEGEncoderSettings(format, true, nullptr);
  const int64_t length = std::max<int64_t>(GetEncodeAnimLength(info), 0);
  if (!target || !*target) return AnswerMenuSize(format, length, true);
  CloseMediaPlayMovie();
  if (!firstPicturePath) return kCbFailed;

  const std::vector<std::string> files = AnimatedMenuPictures(firstPicturePath);
  if (files.empty()) {
    DiscLog("%sCBEncodeAnimatedMenu: no picture sequence at %s", "DiskMaker: ", firstPicturePath);
    return kCbFailed;
  }
  // Every picture as the first one is: a picture that cannot be taken ends the menu.
  std::vector<Picture> pictures;
  for (const std::string& file : files) {
    BITMAPINFOHEADER* loaded = nullptr;
    DWORD flags = PICTURE_LOAD_QUIET;
    if (!LoadPictureFileToLpbi(&loaded, nullptr, file.c_str(), &flags) || !loaded) return kCbFailed;
    Picture picture(loaded);
    const BITMAPINFOHEADER& first = pictures.empty() ? *loaded : *pictures.front();
    if (loaded->biWidth != first.biWidth || loaded->biHeight != first.biHeight ||
        loaded->biBitCount != first.biBitCount || (loaded->biBitCount != 24 && loaded->biBitCount != 32))
      return kCbFailed;
    pictures.push_back(std::move(picture));
  }
  const int64_t frames = MenuFrames(length);
  const bool encoded = ConvertBitmapsToMPEGForMenu(
      target, pictures.front().get(), frames,
      [&pictures](int64_t frame) {
        return pictures[static_cast<size_t>(std::min<int64_t>(frame, static_cast<int64_t>(pictures.size()) - 1))].get();
      },
      progress, userData);
  pictures.clear();
  // The library's own pictures go; the user's stay where they are.
  if (IsInsideFolder(files.front(), DiscTempFolder()))
    for (const std::string& file : files) std::remove(file.c_str());
  return encoded ? kCbDone : kCbFailed;
}

}  // namespace jx::disc
