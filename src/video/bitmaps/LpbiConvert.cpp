/*
 * Turns packed bitmaps of one depth or layout into another. The general route runs through
 * ConvertLpbiViaGdi: it checks both headers, has Decode expand the source into a top-first array
 * of Bgr with a mark per pixel, then writes that array out in the destination's depth and row
 * order. ConvertLpbiTo24 chooses between this route and a plain copy, and the functions that build
 * a 24-bit block prepare the header first because the conversion reads the destination's geometry
 * from it. The grey and alpha functions bypass the decoder and walk memory rows of their blocks
 * side by side. No state is kept between calls.
 */
#include "video/bitmaps/LpbiConvert.h"

#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"

#include <cstring>
#include <vector>

namespace {

struct Bgr {
  BYTE b, g, r;
};

// Shift and width of a bit-field mask, for scaling a field to 8 bits.
struct Field {
  // The mask 0x03E0 gives shift 5 and bits 5. A zero mask must return early, since the first loop
  // would never meet a set bit; both values then stay 0 and Get answers 0.
  int shift = 0, bits = 0;
  explicit Field(DWORD mask) {
    if (!mask) return;
    while (!(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    while (mask & 1) {
      mask >>= 1;
      ++bits;
    }
  }
  BYTE Get(DWORD v) const {
    if (!bits) return 0;
    const DWORD x = (v >> shift) & ((1u << bits) - 1);
    // Narrow fields are stretched with rounding so that their maximum becomes 255: the 5-bit value
    // 16 gives (16 * 255 + 15) / 31 = 132, and 31 gives 255. Fields of 8 bits or more keep their
    // top 8 bits.
    return bits >= 8 ? static_cast<BYTE>(x >> (bits - 8)) : static_cast<BYTE>((x * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
  }
};

// The source decoded into rows of Bgr (picture rows, top first); `set`
// marks the pixels that run-length data wrote.
struct Decoded {
  // Both vectors share one index, y * width + x, with no padding between rows.
  LONG width = 0, height = 0;
  std::vector<Bgr> pixels;
  std::vector<bool> set;
};

// The table lies between the header and the pixels when they follow it: a
// count that claims more entries than fit there (biClrUsed 0 on a block
// without a table) reads only those that do.
bool DecodePalette(const BITMAPINFOHEADER* s, const void* pixels, std::vector<Bgr>* palette) {
  const size_t header = s->biSize == 0 ? LPBI_HEADER_SIZE : s->biSize;
  DWORD n = s->biClrUsed;
  // A zero count stands for the full table of the depth, 16 entries at 4 bits. The cap of 256
  // matches the palette built below, which any byte index can address.
  if (n == 0) n = 1u << s->biBitCount;
  if (n > 256) n = 256;
  const auto* table = reinterpret_cast<const BYTE*>(s) + header;
  const auto* start = static_cast<const BYTE*>(pixels);
  // With pixels starting 64 bytes after the table start, a claimed 256 entries shrinks to 16.
  // Pixels held in a separate buffer leave the count alone.
  if (start >= table && start < table + 4 * static_cast<size_t>(n)) n = static_cast<DWORD>((start - table) / 4);
  // Indices past the table read black rather than bytes beyond it.
  palette->assign(256, Bgr{0, 0, 0});
  for (DWORD i = 0; i < n; ++i) (*palette)[i] = Bgr{table[4 * i], table[4 * i + 1], table[4 * i + 2]};
  return true;
}

bool DecodeRle(const BITMAPINFOHEADER* s, const BYTE* data, const std::vector<Bgr>& palette, Decoded* out) {
  const bool four = s->biCompression == BI_RLE4;
  const size_t size = s->biSizeImage;  // the only bound the data has
  if (size == 0) return false;
  LONG x = 0, row = 0;  // row 0 is the bottom
  // x advances even when the pixel falls outside the picture, so a run that is too long loses its
  // tail instead of wrapping into the next row. The data counts rows from the bottom, hence the
  // flip into the top-first array.
  auto put = [&](BYTE index) {
    if (x >= 0 && x < out->width && row >= 0 && row < out->height) {
      const size_t at = static_cast<size_t>(out->height - 1 - row) * out->width + x;
      out->pixels[at] = palette[index];
      out->set[at] = true;
    }
    ++x;
  };
  size_t i = 0;
  // Each step needs a pair of bytes. Data that ends without an end mark stops the loop, and what
  // was decoded so far still counts as success.
  while (i + 1 < size) {
    const BYTE count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      // A 4-bit run alternates between the high and low half of the value: count 3 with 0x12
      // writes 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? (k & 1 ? value & 0x0F : value >> 4) : value);
    } else if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (i + 1 >= size) break;
      // The jump moves right and up without calling put, so the pixels passed over keep their
      // `set` mark at false.
      x += data[i];
      row += data[i + 1];
      i += 2;
    } else {
      const size_t bytes = four ? (value + 1) / 2 : value;
      // A literal run that would reach beyond the data is dropped whole, before any of its bytes
      // are read.
      if (i + bytes > size) break;
      for (int k = 0; k < value; ++k) put(four ? (k & 1 ? data[i + k / 2] & 0x0F : data[i + k / 2] >> 4) : data[i + k]);
      // Literal runs are padded to an even number of bytes: five 4-bit indices occupy 3 bytes, and
      // the position moves on by 4.
      i += (bytes + 1) & ~size_t{1};
    }
  }
  return true;
}

bool Decode(const BITMAPINFOHEADER* s, const void* pixels, Decoded* out) {
  out->width = s->biWidth;
  out->height = static_cast<LONG>(LpbiAbsHeight(s->biHeight));
  const size_t count = static_cast<size_t>(out->width) * out->height;
  out->pixels.assign(count, Bgr{0, 0, 0});
  // Uncompressed formats supply a value for each pixel, so the marks start as true; the run-length
  // branch resets them before it decodes.
  out->set.assign(count, true);
  const int bits = s->biBitCount;
  const auto* data = static_cast<const BYTE*>(pixels);
  // Run-length rows have no fixed stride to compute with, so this branch returns before the
  // geometry is needed.
  if (s->biCompression == BI_RLE8 || s->biCompression == BI_RLE4) {
    std::vector<Bgr> palette;
    DecodePalette(s, pixels, &palette);
    out->set.assign(count, false);
    return DecodeRle(s, data, palette, out);
  }
  LpbiGeometry g;
  if (!GetLpbiGeometry(s, &g)) return false;
  std::vector<Bgr> palette;
  if (bits <= 8) DecodePalette(s, pixels, &palette);
  // The order is red, green, blue, the same as in the masks that may follow the header. These
  // defaults split 16 bits into three fields of 5.
  DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0xFF00;
    masks[2] = 0xFF;
  }
  if (s->biCompression == BI_BITFIELDS) {
    if (bits != 16 && bits != 32) return false;
    // The three masks sit directly after the header and replace the defaults.
    std::memcpy(masks, reinterpret_cast<const BYTE*>(s) + (s->biSize == 0 ? LPBI_HEADER_SIZE : s->biSize), 12);
  }
  const Field red(masks[0]), green(masks[1]), blue(masks[2]);
  for (LONG y = 0; y < out->height; ++y) {
    // The row is chosen by the source's own order, so the decoded array is top-first for either
    // kind.
    const BYTE* row = data + g.stride * static_cast<size_t>(g.topDown ? y : out->height - 1 - y);
    Bgr* o = &out->pixels[static_cast<size_t>(y) * out->width];
    for (LONG x = 0; x < out->width; ++x) {
      switch (bits) {
        // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, bit 5.
        case 1: o[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
        // Even columns lie in the high half of the byte, odd ones in the low half.
        case 4: o[x] = palette[(row[x >> 1] >> (x & 1 ? 0 : 4)) & 0x0F]; break;
        case 8: o[x] = palette[row[x]]; break;
        case 16: {
          const DWORD v = row[2 * x] | row[2 * x + 1] << 8;
          o[x] = Bgr{blue.Get(v), green.Get(v), red.Get(v)};
          break;
        }
        case 24: o[x] = Bgr{row[3 * x], row[3 * x + 1], row[3 * x + 2]}; break;
        case 32: {
          DWORD v;
          std::memcpy(&v, row + 4 * x, 4);
          o[x] = Bgr{blue.Get(v), green.Get(v), red.Get(v)};
          break;
        }
        default: return false;
      }
    }
  }
  return true;
}

}  // namespace

int ConvertLpbiViaGdi(BITMAPINFOHEADER* destination, void* destinationPixels, const BITMAPINFOHEADER* source,
                      const void* sourcePixels) {
  if (!destination || !destinationPixels || !source || !sourcePixels) return 0;
  // Heights are compared without their sign, so a bottom-up source can be converted into a
  // top-down destination and the reverse. Nothing is scaled.
  if (destination->biWidth != source->biWidth || LpbiAbsHeight(destination->biHeight) != LpbiAbsHeight(source->biHeight))
    return 0;
  if (!IsLpbiCompressionValid(source) && source->biCompression != BI_BITFIELDS) return 0;
  LpbiGeometry dg;
  if (!GetLpbiGeometry(destination, &dg) || destination->biCompression != BI_RGB ||
      (dg.bitCount != 24 && dg.bitCount != 32))
    return 0;
  Decoded d;
  if (!Decode(source, sourcePixels, &d)) return 0;
  auto* out = static_cast<BYTE*>(destinationPixels);
  const bool runLength = source->biCompression == BI_RLE8 || source->biCompression == BI_RLE4;
  // Pixels the run-length data skipped are not written below, so the image has to be zeroed
  // beforehand. For other sources the padding at the row ends keeps whatever it held.
  if (runLength) std::memset(out, 0, dg.imageBytes);
  const size_t step = static_cast<size_t>(dg.bitCount / 8);
  for (LONG y = 0; y < dg.height; ++y) {
    BYTE* row = out + dg.stride * static_cast<size_t>(dg.topDown ? y : dg.height - 1 - y);
    const size_t base = static_cast<size_t>(y) * d.width;
    for (LONG x = 0; x < dg.width; ++x) {
      if (!d.set[base + x]) continue;
      const Bgr& p = d.pixels[base + x];
      BYTE* o = row + step * static_cast<size_t>(x);
      o[0] = p.b;
      o[1] = p.g;
      o[2] = p.r;
      // At 32 bits the fourth byte is written as 0; no alpha is carried over from the source.
      if (step == 4) o[3] = 0;
    }
  }
  return dg.height;
}

bool ConvertLpbiTo24(BITMAPINFOHEADER* destination, void* destinationPixels, BITMAPINFOHEADER* source,
                     const void* sourcePixels) {
  if (!destination || !destinationPixels || !source || !sourcePixels) return false;
  // A 24-bit source takes the copy path, which also overwrites the destination's header and fails
  // when the sizes of the two blocks differ.
  if (source->biBitCount != 24) return ConvertLpbiViaGdi(destination, destinationPixels, source, sourcePixels) != 0;
  return CopyLpbiSameLayout(destination, destinationPixels, source, sourcePixels, false);
}

HPALETTE CreatePaletteFromLpbi(const BITMAPINFOHEADER* block, size_t blockBytes) {
  if (!block || blockBytes < LPBI_HEADER_SIZE) return nullptr;
  const DWORD n = GetLpbiNumColors(block);
  // palNumEntries is a 16-bit field, so a larger count could not be stored in it.
  if (n == 0 || n > 0xFFFF) return nullptr;
  // The colour count comes from the header: the table it claims must lie
  // inside the block, or the header is refused rather than read past.
  const uint64_t headerBytes = block->biSize == 0 ? LPBI_HEADER_SIZE : block->biSize;
  // The sum is done in 64 bits so that a huge count cannot wrap round. A 40-byte header with 256
  // colours needs a block of at least 1064 bytes.
  if (headerBytes < LPBI_HEADER_SIZE || headerBytes + 4 * static_cast<uint64_t>(n) > blockBytes) return nullptr;
  std::vector<BYTE> memory(4 * static_cast<size_t>(n) + 8, 0);
  auto* palette = reinterpret_cast<LOGPALETTE*>(memory.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(n);
  const auto* table = reinterpret_cast<const BYTE*>(block) + headerBytes;
  // The table stores blue first while PALETTEENTRY starts with red, hence the reversed indices.
  for (DWORD i = 0; i < n; ++i)
    palette->palPalEntry[i] = PALETTEENTRY{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
  return CreatePalette(palette);
}

BITMAPINFOHEADER* CreateLpbi24From(BITMAPINFOHEADER* source) {
  if (!source) return nullptr;
  BITMAPINFOHEADER* block = CreateLpbi(source->biWidth, source->biHeight, 24, MEMTYPE_GRAPHICS);
  if (!block) return nullptr;
  // The new block's pixels begin right after its header. On failure the block is released with the
  // memory type it was created with; on success it belongs to the caller.
  if (!ConvertLpbiTo24(block, reinterpret_cast<BYTE*>(block) + LPBI_HEADER_SIZE, source, GetLpbiPixels(source))) {
    FreeLpbiBlock(block, MEMTYPE_GRAPHICS);
    return nullptr;
  }
  return block;
}

bool InitLpbiTo24(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* source, const void* sourcePixels) {
  if (!destination || !source || !sourcePixels) return false;
  // The header has to be filled in first, because both GetLpbiBits and the conversion read it. If
  // the conversion then fails, the new header stays in place.
  if (!InitLpbiHeader(destination, source->biWidth, source->biHeight, 24, 0, false)) return false;
  return ConvertLpbiTo24(destination, GetLpbiBits(destination), source, sourcePixels);
}

BITMAPINFOHEADER* ExpandLpbi8To24(const BITMAPINFOHEADER* block8, const void* pixels8, int32_t memoryType) {
  LpbiGeometry g;
  if (!pixels8 || !GetLpbiGeometryOf(block8, 8, &g)) return nullptr;
  const size_t stride24 = static_cast<size_t>(LpbiStride(g.width, 24));
  // The size is computed in 64 bits and checked before it is narrowed to int32_t for the
  // allocation.
  const uint64_t size = LPBI_HEADER_SIZE + static_cast<uint64_t>(stride24) * g.height;
  if (size > LPBI_MAX_BLOCK) return nullptr;
  auto* block = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(size), memoryType));
  if (!block) return nullptr;
  *block = *block8;
  // Fields not replaced here come from the mask's header, including the sign of biHeight. The row
  // order is therefore the same on both sides, and the rows can be expanded in memory order.
  block->biSize = LPBI_HEADER_SIZE;
  block->biBitCount = 24;
  block->biSizeImage = static_cast<DWORD>(stride24 * g.height);
  // The pixels follow the header directly; a table count kept from the mask
  // would send every block-level reader past them.
  block->biClrUsed = 0;
  BYTE* out = reinterpret_cast<BYTE*>(block) + LPBI_HEADER_SIZE;
  const auto* in = static_cast<const BYTE*>(pixels8);
  for (LONG y = 0; y < g.height; ++y) {
    const BYTE* s = in + g.stride * y;
    BYTE* d = out + stride24 * y;
    for (LONG x = 0; x < g.width; ++x, d += 3) d[0] = d[1] = d[2] = s[x];
    // After the inner loop d stands just past the last pixel, so this clears the row's padding:
    // one byte for 5 pixels in a 16-byte stride.
    std::memset(d, 0, stride24 - 3 * static_cast<size_t>(g.width));
  }
  return block;
}

bool PackLpbi24To8(const BITMAPINFOHEADER* block24, const void* pixels24, const BITMAPINFOHEADER* block8, void* pixels8) {
  LpbiGeometry g24, g8;
  if (!pixels24 || !pixels8 || !GetLpbiGeometryOf(block24, 24, &g24) || !GetLpbiGeometryOf(block8, 8, &g8)) return false;
  // Sizes are compared but row order is not. Memory row y goes to memory row y, so both blocks
  // need the same order for the picture to stay upright.
  if (g24.width != g8.width || g24.height != g8.height) return false;
  const auto* in = static_cast<const BYTE*>(pixels24);
  auto* out = static_cast<BYTE*>(pixels8);
  for (LONG y = 0; y < g24.height; ++y) {
    const BYTE* s = in + g24.stride * y;
    BYTE* d = out + g8.stride * y;
    for (LONG x = 0; x < g24.width; ++x) d[x] = s[3 * x];
  }
  return true;
}

BITMAPINFOHEADER* CombineLpbiWithAlpha(const BITMAPINFOHEADER* block24, const void* pixels24,
                                       const BITMAPINFOHEADER* alpha, const void* alphaPixels) {
  LpbiGeometry gc, ga;
  if (!pixels24 || !alphaPixels || !GetLpbiGeometryOf(block24, 24, &gc) || !GetLpbiGeometryOf(alpha, 8, &ga))
    return nullptr;
  if (gc.width != ga.width || gc.height != ga.height) return nullptr;
  // The result takes the colour block's height with its sign, and with it the row order; the alpha
  // rows are paired by memory position.
  BITMAPINFOHEADER* block = CreateLpbi(block24->biWidth, block24->biHeight, 32, MEMTYPE_TEMPORARY);
  if (!block) return nullptr;
  BYTE* out = reinterpret_cast<BYTE*>(block) + LPBI_HEADER_SIZE;
  const auto* c = static_cast<const BYTE*>(pixels24);
  const auto* a = static_cast<const BYTE*>(alphaPixels);
  // Rows of 4-byte pixels are already a multiple of 4 bytes long and need no padding.
  const size_t stride32 = 4 * static_cast<size_t>(gc.width);
  for (LONG y = 0; y < gc.height; ++y) {
    const BYTE* cs = c + gc.stride * y;
    const BYTE* as = a + ga.stride * y;
    BYTE* d = out + stride32 * y;
    for (LONG x = 0; x < gc.width; ++x, d += 4, cs += 3) {
      d[0] = cs[0];
      d[1] = cs[1];
      d[2] = cs[2];
      d[3] = as[x];
    }
  }
  return block;
}

bool SplitLpbi32(const BITMAPINFOHEADER* block32, const void* pixels32, const BITMAPINFOHEADER* block24,
                 void* pixels24, const BITMAPINFOHEADER* alpha, void* alphaPixels) {
  LpbiGeometry g32, gc, ga;
  if (!pixels32 || !pixels24 || !alphaPixels || !GetLpbiGeometryOf(block32, 32, &g32) ||
      !GetLpbiGeometryOf(block24, 24, &gc) || !GetLpbiGeometryOf(alpha, 8, &ga))
    return false;
  // All three sizes must agree before the first byte is written, so a refusal leaves both outputs
  // untouched.
  if (g32.width != gc.width || g32.width != ga.width || g32.height != gc.height || g32.height != ga.height) return false;
  const auto* in = static_cast<const BYTE*>(pixels32);
  auto* c = static_cast<BYTE*>(pixels24);
  auto* a = static_cast<BYTE*>(alphaPixels);
  for (LONG y = 0; y < g32.height; ++y) {
    const BYTE* s = in + g32.stride * y;
    BYTE* cd = c + gc.stride * y;
    BYTE* ad = a + ga.stride * y;
    for (LONG x = 0; x < g32.width; ++x, s += 4, cd += 3) {
      cd[0] = s[0];
      cd[1] = s[1];
      cd[2] = s[2];
      ad[x] = s[3];
    }
  }
  return true;
}
