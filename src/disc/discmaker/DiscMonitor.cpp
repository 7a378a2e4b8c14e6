#include "disc/discmaker/DiscMonitor.h"

#include <cstdlib>
#include <cstring>

#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscTime.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "platform/gdi/Gdi.h"
#include "records/Projekt.h"
#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/pictures/PictureLoaders.h"

namespace jx::disc {

namespace {

using namespace jx::discmaker;

int32_t Up4(int64_t value) { return static_cast<int32_t>((value + 3) / 4 * 4); }

size_t Stride(const BITMAPINFOHEADER* h) { return static_cast<size_t>((h->biWidth * h->biBitCount / 8 + 3) / 4 * 4); }

// Row y counted from the top of a picture, whichever way it is stored.
uint8_t* Row(const BITMAPINFOHEADER* h, uint8_t* bits, int32_t y) {
  const int32_t height = std::abs(h->biHeight);
  const int32_t stored = h->biHeight < 0 ? y : height - 1 - y;
  return bits + Stride(h) * static_cast<size_t>(stored);
}

// Nearest-neighbour copy of a 24-bit rectangle into another.
void StretchCopy24(const BITMAPINFOHEADER* from, const uint8_t* fromBits, const RECT& source,
                   const BITMAPINFOHEADER* to, uint8_t* toBits, const RECT& destination) {
  const int32_t sw = source.right - source.left, sh = source.bottom - source.top;
  const int32_t dw = destination.right - destination.left, dh = destination.bottom - destination.top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  for (int32_t y = 0; y < dh; ++y) {
    const int32_t ty = destination.top + y;
    if (ty < 0 || ty >= std::abs(to->biHeight)) continue;
    const int32_t sy = source.top + static_cast<int32_t>(static_cast<int64_t>(y) * sh / dh);
    const uint8_t* in = Row(from, const_cast<uint8_t*>(fromBits), sy);
    uint8_t* out = Row(to, toBits, ty);
    for (int32_t x = 0; x < dw; ++x) {
      const int32_t tx = destination.left + x;
      if (tx < 0 || tx >= to->biWidth) continue;
      const int32_t sx = source.left + static_cast<int32_t>(static_cast<int64_t>(x) * sw / dw);
      std::memcpy(out + tx * 3, in + sx * 3, 3);
    }
  }
}

size_t ColourPartSize(const BITMAPINFOHEADER* h) {
  if (h->biCompression == BI_BITFIELDS) return 12;
  const DWORD colours = h->biClrUsed ? h->biClrUsed : (h->biBitCount <= 8 ? (1u << h->biBitCount) : 0);
  return colours * 4;
}

DWORD ImageSize(const BITMAPINFOHEADER* h) {
  if (h->biSizeImage) return h->biSizeImage;
  if (h->biCompression != BI_RGB && h->biCompression != BI_BITFIELDS) return 0;
  return static_cast<DWORD>(Stride(h) * static_cast<size_t>(std::abs(h->biHeight)));
}

}  // namespace

bool PlaceFrame(RECT target, double aspect, FramePlacement* p) {
  if (!p || !(aspect >= 0.1 && aspect <= 10.0)) return false;
  if (target.top < 0) {
    target.bottom -= target.top;
    target.top = 0;
  }
  if (target.left < 0) {
    target.right -= target.left;
    target.left = 0;
  }
  const int32_t w = target.right - target.left, h = target.bottom - target.top;
  if (w < 1 || h < 1) return false;
  if (static_cast<double>(w) / h > aspect) {
    p->height = Up4(h);
    p->width = Up4(static_cast<int64_t>(p->height * aspect));
  } else {
    p->width = Up4(w);
    p->height = Up4(static_cast<int64_t>(p->width / aspect));
  }
  p->source = RECT{0, 0, p->width, p->height};
  p->destination = target;
  if (h > p->height) {
    p->destination.top = target.top + (h - p->height) / 2;
    p->destination.bottom = p->destination.top + p->height;
  } else if (h < p->height) {
    p->source.top = (p->height - h) / 2;
    p->source.bottom = p->source.top + h;
  }
  if (w > p->width) {
    p->destination.left = target.left + (w - p->width) / 2;
    p->destination.right = p->destination.left + p->width;
  } else if (w < p->width) {
    p->source.left = (p->width - w) / 2;
    p->source.right = p->source.left + w;
  }
  return true;
}

int32_t CBShowFrame(void* movie, FrameRequest* request) {
  auto* projekt = static_cast<ProjektInfo*>(movie);
  FramePlacement place;
  auto* header = request ? static_cast<BITMAPINFOHEADER*>(request->header) : nullptr;
  if (!request || !projekt || !header || !request->bits || header->biBitCount != 24 ||
      !PlaceFrame(RECT{request->left, request->top, request->right, request->bottom}, projekt->pi_AspectRatio, &place)) {
    DiscLog("%s%s failed", "DiskMaker: ", "CBShowFrame");
    return kCbFailed;
  }
  const int64_t position = TimeRecordToSamples(request->position, GetProjektTimeInfo(projekt).periods);
  CGraphicBuffers buffers;
  const SIZE size{place.width, place.height};
  const RECT paint{0, 0, place.width, place.height};
  BITMAPINFOHEADER* frame = buffers.CheckBuffers(size, size, "CBShowFrame", __LINE__)
                                ? DrawRealTimeBMPandAVIToBuffers(projekt, static_cast<int32_t>(position), nullptr,
                                                                 &paint, size, projekt->pi_AspectRatio, &buffers, 112)
                                : nullptr;
  if (!frame || frame->biBitCount != 24) {
    DiscLog("%s%s failed", "DiskMaker: ", "CBShowFrame");
    return kCbFailed;
  }
  const auto* frameBits = reinterpret_cast<const uint8_t*>(frame) + frame->biSize + ColourPartSize(frame);
  StretchCopy24(frame, frameBits, place.source, header, static_cast<uint8_t*>(request->bits), place.destination);
  return kCbDone;
}

int32_t CBGetPictureInfo(const char* path, PictureInfoAnswer* answer) {
  if (!path || !answer) return kCbBadRecord;
  BITMAPINFOHEADER* picture = nullptr;
  DWORD flags = PICTURE_LOAD_HEADER_ONLY;
  if (!LoadPictureFileToLpbi(&picture, nullptr, path, &flags) || !picture) {
    flags = 0;
    if (!LoadPictureFileToLpbi(&picture, nullptr, path, &flags) || !picture) return kCbFailed;
  }
  answer->imageSize = picture->biSizeImage;
  answer->width = picture->biWidth;
  answer->height = picture->biHeight;
  // A header alone is freed as the header it is.
  if (flags & PICTURE_LOAD_HEADER_ONLY) {
    FreeTypedMemory(picture, LPBI_HEADER_SIZE, MEMTYPE_GRAPHICS);
  } else {
    FreePictureLpbi(picture);
  }
  return kCbDone;
}

int32_t CBLoadPicture(const char* path, PictureBuffers* buffers) {
  if (!path || !buffers || !buffers->header || !buffers->bits) return kCbBadRecord;
  BITMAPINFOHEADER* picture = nullptr;
  DWORD flags = 0;
  if (!LoadPictureFileToLpbi(&picture, nullptr, path, &flags) || !picture) return kCbFailed;
  auto* header = static_cast<BITMAPINFOHEADER*>(buffers->header);
  std::memcpy(header, picture, sizeof(BITMAPINFOHEADER));
  const DWORD size = ImageSize(picture);
  int32_t result = kCbFailed;
  if (size && size == ImageSize(header)) {
    const size_t colours = ColourPartSize(picture);
    std::memcpy(reinterpret_cast<uint8_t*>(header) + sizeof(BITMAPINFOHEADER),
                reinterpret_cast<const uint8_t*>(picture) + picture->biSize, colours);
    std::memcpy(buffers->bits, reinterpret_cast<const uint8_t*>(picture) + picture->biSize + colours, size);
    result = kCbDone;
  }
  FreePictureLpbi(picture);
  return result;
}

}  // namespace jx::disc
