/*
 * Copies packed DIBs into bitmaps that own their lines, and back again. LpbiToLeadBitmap builds
 * the handle, effects change it, and LeadBitmapToLpbi writes it back and ends its life;
 * LeadBitmapToNewLpbi and IsLeadBitmapEmpty only read it. Lines are held bottom-up whatever the
 * source's order, so both directions apply the same row flip for top-down pictures.
 */
#include "video/bitmaps/LeadBitmap.h"

#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The picture's lines, bottom-up, into a new allocated bitmap.
std::unique_ptr<LeadBitmap> FromPicture(const BITMAPINFOHEADER* block, const void* pixels) {
  LpbiGeometry g;
  if (!pixels || !GetLpbiGeometry(block, &g) || (g.bitCount != 8 && g.bitCount != 24 && g.bitCount != 32) ||
      block->biCompression != BI_RGB)
    return nullptr;
  auto bitmap = std::make_unique<LeadBitmap>();
  bitmap->width = g.width;
  bitmap->height = g.height;
  bitmap->bitsPerPixel = g.bitCount;
  bitmap->bytesPerLine = g.stride;
  bitmap->data.resize(g.imageBytes);
  const auto* in = static_cast<const BYTE*>(pixels);
  for (LONG line = 0; line < g.height; ++line)
    std::memcpy(bitmap->data.data() + g.stride * line,
                in + g.stride * static_cast<size_t>(g.topDown ? g.height - 1 - line : line), g.stride);
  if (g.bitCount == 8) {
    // The colour table is read only where the block holds one right before
    // its pixels; masks carry none and read as grey.
    const DWORD colours = std::min<DWORD>(block->biClrUsed, 256);
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(block) + block->biSize);
    // The table counts as present only if it ends exactly where the pixels start: with a 40-byte
    // header and 256 colours, at byte 1064. The full biClrUsed fixes that position even when it
    // exceeds the 256 entries kept.
    if (colours && reinterpret_cast<const BYTE*>(table + block->biClrUsed) == in) {
      bitmap->palette.assign(table, table + colours);
    } else {
      for (int i = 0; i < 256; ++i)
        bitmap->palette.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    }
  }
  bitmap->allocated = true;
  return bitmap;
}

}  // namespace

LeadBitmap* LpbiToLeadBitmap(const BITMAPINFOHEADER* block, const void* pixels, const BITMAPINFOHEADER* alpha,
                             const void* alphaPixels, bool withAlpha) {
  try {
    std::unique_ptr<LeadBitmap> bitmap = FromPicture(block, pixels);
    if (!bitmap) return nullptr;
    // A missing mask just gives a bitmap without alpha, but a mask of another depth or size fails
    // the whole call.
    if (withAlpha && alpha && alphaPixels) {
      if (alpha->biBitCount != 8) return nullptr;
      std::unique_ptr<LeadBitmap> mask = FromPicture(alpha, alphaPixels);
      if (!mask || mask->width != bitmap->width || mask->height != bitmap->height) return nullptr;
      bitmap->alpha = std::move(mask);
    }
    return bitmap.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void LeadBitmapToLpbi(BITMAPINFOHEADER* block, void* pixels, BITMAPINFOHEADER* alpha, void* alphaPixels,
                      LeadBitmap* handle) {
  // Ownership is taken before any check, so the handle is deleted on every return path and the
  // caller must not use it afterwards.
  std::unique_ptr<LeadBitmap> bitmap(handle);
  if (!bitmap || !bitmap->allocated) return;
  LpbiGeometry g;
  // The mask is handled on its own: it is written even if the colour picture is refused further
  // down, and g is then refilled for that picture.
  if (bitmap->alpha && alpha && alphaPixels && GetLpbiGeometryOf(alpha, 8, &g) && g.width == bitmap->width &&
      g.height == bitmap->height) {
    auto* out = static_cast<BYTE*>(alphaPixels);
    for (LONG line = 0; line < g.height; ++line)
      std::memcpy(out + g.stride * static_cast<size_t>(g.topDown ? g.height - 1 - line : line),
                  bitmap->alpha->data.data() + bitmap->alpha->bytesPerLine * line, static_cast<size_t>(g.width));
  }
  if (!pixels || !GetLpbiGeometryOf(block, 24, &g) || g.width != bitmap->width || g.height != bitmap->height) return;
  auto* out = static_cast<BYTE*>(pixels);
  // Source pixels take 1, 3 or 4 bytes while the output always takes 3, so the fourth byte of a
  // 32-bit pixel is dropped.
  const size_t step = static_cast<size_t>(bitmap->bitsPerPixel / 8);
  for (LONG line = 0; line < g.height; ++line) {
    const BYTE* in = bitmap->data.data() + bitmap->bytesPerLine * line;
    BYTE* o = out + g.stride * static_cast<size_t>(g.topDown ? g.height - 1 - line : line);
    for (LONG x = 0; x < g.width; ++x, in += step, o += 3) {
      if (step == 1) {
        // An index past the palette falls back to entry 0, which needs a palette that is not
        // empty; FromPicture always fills one for 8-bit pictures.
        const RGBQUAD& c = bitmap->palette[*in < bitmap->palette.size() ? *in : 0];
        o[0] = c.rgbBlue, o[1] = c.rgbGreen, o[2] = c.rgbRed;
      } else {
        o[0] = in[0], o[1] = in[1], o[2] = in[2];
      }
    }
  }
}

BITMAPINFOHEADER* LeadBitmapToNewLpbi(const LeadBitmap* handle) {
  // Comparing against the limit less the header keeps header and lines together within
  // LPBI_MAX_BLOCK without an addition that could overflow.
  if (!handle || !handle->allocated || handle->data.empty() || handle->data.size() > LPBI_MAX_BLOCK - LPBI_HEADER_SIZE)
    return nullptr;
  auto* block = static_cast<BITMAPINFOHEADER*>(
      AllocTypedMemory(static_cast<int32_t>(LPBI_HEADER_SIZE + handle->data.size()), MEMTYPE_GRAPHICS));
  if (!block) return nullptr;
  *block = JXMakeDibHeader(handle->width, handle->height, handle->bitsPerPixel);
  block->biSizeImage = static_cast<DWORD>(handle->data.size());
  // Zero has to match the layout: the lines start right after the header, and readers find the
  // pixels by skipping biClrUsed entries. The palette and the alpha channel are not carried over.
  block->biClrUsed = 0;
  std::memcpy(reinterpret_cast<BYTE*>(block) + LPBI_HEADER_SIZE, handle->data.data(), handle->data.size());
  return block;
}

bool IsLeadBitmapEmpty(const LeadBitmap* handle) {
  if (!handle || handle->height <= 0) return true;
  const size_t width = static_cast<size_t>(handle->width);
  for (LONG line = 0; line < handle->height; ++line) {
    const BYTE* p = handle->data.data() + handle->bytesPerLine * line;
    // The smaller of the two lengths keeps the scan inside its own line. In an 8-bit mask this
    // tests each pixel and leaves out the padding.
    if (std::any_of(p, p + std::min(width, handle->bytesPerLine), [](BYTE b) { return b != 0; })) return false;
  }
  return true;
}
