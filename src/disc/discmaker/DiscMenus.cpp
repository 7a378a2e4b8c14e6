#include "disc/discmaker/DiscMenus.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "platform/gdi/Gdi.h"

namespace jx::disc {

namespace {

using namespace jx::discmaker;

constexpr int64_t kTicks = 48000;  // time records count 1/48000 s

}  // namespace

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

  if (!target || !*target) {
    int64_t bytesPerSecond = -1;
    if (!GetDiscBytesPerSecond(&bytesPerSecond) || bytesPerSecond < 0) return kCbFailed;
    const int64_t size = bytesPerSecond * length / kTicks;
    UsedSizePass& pass = DiscState().pass;
    if (pass.active) {
      pass.stillMenuBytes += size;
      pass.stillMenuSeconds += static_cast<double>(length / kTicks) + 0.3;
    }
    std::memcpy(format->reserved32, &size, sizeof size);
    return kCbDone;
  }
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
  const double rate = GetCurrentVideoNorm() == 1 ? 30000.0 / 1001.0 : 25.0;
  const auto frames = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(length) * rate / kTicks + 0.5));
  return ConvertBitmapToMPEGForMenu(target, fixed, frames, progress, userData) ? kCbDone : kCbFailed;
}

}  // namespace jx::disc
