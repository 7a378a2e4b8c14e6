// Bitmaps: device bitmaps (32-bit colour or monochrome), DIB sections in any
// of the usual bit counts with their pixels at the caller's hand, and the
// conversions between DIB layouts and 32-bit pixels.
#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/gdi/GdiDib.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/win/Handles.h"

namespace jxgdi {

namespace bmpdetail {

// Position of the lowest set bit: 0x03E0 gives 5. The zero check is needed because the loop would
// never meet a set bit and would not end.
int MaskShift(DWORD m) {
  int s = 0;
  if (!m) return 0;
  while (!(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}
int MaskBits(DWORD m) {
  int n = 0;
  // Each round clears the lowest set bit, so the loop runs once per set bit: 5 times for 0x7C00.
  for (; m; m &= m - 1) ++n;
  return n;
}
// Takes one colour field out of a pixel and widens it to 8 bits. With mask 0x7C00, pixel 0x4000
// holds 16: shifted up it is 128, and its high bits repeated below add 128 >> 5 = 4, giving 132.
// An absent mask reads as 0.
inline uint32_t Expand(uint32_t v, DWORD mask) {
  if (!mask) return 0;
  int shift = MaskShift(mask), bits = MaskBits(mask);
  uint32_t c = (v & mask) >> shift;
  // Fields wider than 8 bits lose their low bits.
  if (bits >= 8) return c >> (bits - 8);
  // Replicate the high bits so that full scale maps to 255.
  uint32_t out = c << (8 - bits);
  // Steps by the field's own width until 8 bits are filled, so even a one-bit field reaches 255
  // and not 128.
  for (int filled = bits; filled < 8; filled += bits) out |= c << (8 - bits) >> filled;
  return out & 0xFF;
}
// The reverse of Expand: the low bits are cut off, not rounded. 132 in a 5-bit field becomes 132
// >> 3 = 16, the value Expand started from, so a pixel that is only read and written back does not
// drift.
inline uint32_t Compress(uint32_t c8, DWORD mask) {
  if (!mask) return 0;
  int shift = MaskShift(mask), bits = MaskBits(mask);
  uint32_t c = bits >= 8 ? c8 << (bits - 8) : c8 >> (8 - bits);
  return (c << shift) & mask;
}

}  // namespace bmpdetail

// Reads a header into the layout that RowTo32 and RowFrom32 work from: size, row order, row
// stride, masks and colour table. On false the fields may be partly filled and must not be used.
// The memory behind info has to hold the masks and table that the header announces.
bool DibFormat::Parse(const BITMAPINFO* info, UINT usage, const PaletteObject* palette) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  DWORD size = h.biSize ? h.biSize : 40;
  if (size < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes > 1) return false;
  width = h.biWidth;
  height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  bottomUp = h.biHeight > 0;
  bpp = h.biBitCount;
  compression = h.biCompression;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // Headers come from files: sizes beyond any real picture are refused before
  // they reach an allocation or an offset.
  if (width > 65535 || height > 65535 || static_cast<uint64_t>(width) * height > (uint64_t(1) << 28)) return false;
  // Run-length pictures stop here, since the row functions rely on a fixed stride. Masks are
  // accepted only for the two bit counts that use them.
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return false;
  // Rows are padded to 32 bits. Three pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so
  // 12 bytes.
  stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  // Points at whatever follows the header and is moved on past the masks when they stand there, so
  // that the table is read from the right place.
  const uint8_t* after = reinterpret_cast<const uint8_t*>(info) + size;
  if (compression == BI_BITFIELDS) {
    if (size >= 52) {
      // A larger header carries the masks inside itself.
      std::memcpy(masks, reinterpret_cast<const uint8_t*>(info) + 40, 12);
    } else {
      std::memcpy(masks, after, 12);
      after += 12;
    }
  } else if (bpp == 16) {
    // 16-bit pixels without masks are 5-5-5, with the top bit unused.
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else if (bpp == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0xFF00;
    masks[2] = 0xFF;
  }
  // Marks pixels that already have the layout of the working images, so rows can be copied whole
  // and CreateDIBSection can do without a second buffer.
  plain32 = bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
  palette32.clear();
  if (bpp <= 8) {
    size_t n = h.biClrUsed ? std::min<size_t>(h.biClrUsed, size_t(1) << bpp) : size_t(1) << bpp;
    // The table always gets its full size, whatever the header's count, because RowTo32 indexes it
    // without a check. At 4 bits with biClrUsed 3, three entries are read and the other 13 stay
    // opaque black.
    palette32.resize(size_t(1) << bpp, 0xFF000000u);
    if (usage == DIB_PAL_COLORS) {
      const WORD* idx = reinterpret_cast<const WORD*>(after);
      for (size_t i = 0; i < n; ++i) {
        if (palette && idx[i] < palette->entries.size()) {
          const PALETTEENTRY& e = palette->entries[idx[i]];
          palette32[i] = 0xFF000000u | (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
        }
      }
    } else {
      const RGBQUAD* q = reinterpret_cast<const RGBQUAD*>(after);
      for (size_t i = 0; i < n; ++i)
        palette32[i] = 0xFF000000u | (uint32_t(q[i].rgbRed) << 16) | (uint32_t(q[i].rgbGreen) << 8) | q[i].rgbBlue;
    }
  }
  return true;
}

#if defined(__x86_64__)
namespace {

bool HasSsse3() {
  // The processor is asked once, at the first call; later rows reuse the answer.
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Four pixels a step, each from a 16-byte load of which 12 bytes are used:
// it stops while 16 bytes are still inside the row's n pixels. Returns the
// pixels done.
__attribute__((target("ssse3"))) int Row24To32Ssse3(const uint8_t* p, uint32_t* out, int n) {
  // Moves each three-byte pixel into a four-byte slot. An index of −1 writes a zero byte, which
  // the OR with alpha then turns into 0xFF.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  // A 16-byte load reaches into the sixth pixel, hence the 6 although 4 are converted. With n = 10
  // it runs at i = 0 and 4 and returns 8; the caller converts the last two.
  for (; i + 6 <= n; i += 4, p += 12) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_shuffle_epi8(v, spread), alpha));
  }
  return i;
}

}  // namespace
#endif

// Converts n pixels from column x0 of a stored row; the output starts at out[0]. Results are
// opaque, except that the plain 32-bit copy keeps the top byte as stored.
void DibFormat::RowTo32(const uint8_t* in, uint32_t* out, int x0, int n) const {
  switch (bpp) {
    case 32:
      if (plain32) {
        std::memcpy(out, in + static_cast<size_t>(x0) * 4, static_cast<size_t>(n) * 4);
      } else {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(in) + x0;
        for (int i = 0; i < n; ++i)
          out[i] = 0xFF000000u | (bmpdetail::Expand(p[i], masks[0]) << 16) | (bmpdetail::Expand(p[i], masks[1]) << 8) |
                   bmpdetail::Expand(p[i], masks[2]);
      }
      return;
    case 24: {
      const uint8_t* p = in + static_cast<size_t>(x0) * 3;
      int i = 0;
#if defined(__x86_64__)
      if (HasSsse3()) {
        i = Row24To32Ssse3(p, out, n);
        p += static_cast<size_t>(i) * 3;
      }
#endif
      // The word arithmetic assumes that the first byte in memory is the lowest. Elsewhere the
      // byte loop below does the whole row.
      if constexpr (std::endian::native == std::endian::little) {
        // Four pixels from three words: B0G0R0B1 G1R1B2G2 R2B3G3R3.
        for (; i + 4 <= n; i += 4, p += 12) {
          uint32_t a, b, c;
          std::memcpy(&a, p, 4);
          std::memcpy(&b, p + 4, 4);
          std::memcpy(&c, p + 8, 4);
          out[i] = 0xFF000000u | (a & 0xFFFFFFu);
          out[i + 1] = 0xFF000000u | (a >> 24) | ((b & 0xFFFFu) << 8);
          out[i + 2] = 0xFF000000u | (b >> 16) | ((c & 0xFFu) << 16);
          out[i + 3] = 0xFF000000u | (c >> 8);
        }
      }
      // Finishes the pixels that the faster steps left, or the whole row if neither ran.
      for (; i < n; ++i, p += 3) out[i] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      return;
    }
    case 16: {
      const uint8_t* p = in + static_cast<size_t>(x0) * 2;
      for (int i = 0; i < n; ++i, p += 2) {
        // Put together from bytes, so it depends neither on the machine's byte order nor on the
        // row's alignment.
        uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        out[i] = 0xFF000000u | (bmpdetail::Expand(v, masks[0]) << 16) | (bmpdetail::Expand(v, masks[1]) << 8) |
                 bmpdetail::Expand(v, masks[2]);
      }
      return;
    }
    default: {
      int perByte = 8 / bpp;
      unsigned m = (1u << bpp) - 1;
      for (int i = 0; i < n; ++i) {
        int x = x0 + i;
        unsigned byte = in[x / perByte];
        // The leftmost pixel is in the high bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        unsigned idx = (byte >> ((perByte - 1 - x % perByte) * bpp)) & m;
        out[i] = palette32[idx];
      }
    }
  }
}

// Writes n pixels from column 0 in the stored layout. Padding at the end of the row is not
// touched, so callers that hand rows out clear it beforehand.
void DibFormat::RowFrom32(const uint32_t* in, uint8_t* out, int n) const {
  switch (bpp) {
    case 32:
      if (plain32) {
        std::memcpy(out, in, static_cast<size_t>(n) * 4);
      } else {
        uint32_t* p = reinterpret_cast<uint32_t*>(out);
        for (int i = 0; i < n; ++i)
          p[i] = bmpdetail::Compress((in[i] >> 16) & 0xFF, masks[0]) |
                 bmpdetail::Compress((in[i] >> 8) & 0xFF, masks[1]) | bmpdetail::Compress(in[i] & 0xFF, masks[2]);
      }
      return;
    case 24:
      for (int i = 0; i < n; ++i) {
        out[3 * i] = static_cast<uint8_t>(in[i]);
        out[3 * i + 1] = static_cast<uint8_t>(in[i] >> 8);
        out[3 * i + 2] = static_cast<uint8_t>(in[i] >> 16);
      }
      return;
    case 16:
      for (int i = 0; i < n; ++i) {
        uint32_t v = bmpdetail::Compress((in[i] >> 16) & 0xFF, masks[0]) |
                     bmpdetail::Compress((in[i] >> 8) & 0xFF, masks[1]) | bmpdetail::Compress(in[i] & 0xFF, masks[2]);
        out[2 * i] = static_cast<uint8_t>(v);
        out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
      }
      return;
    default: {
      int perByte = 8 / bpp;
      // The indices are ORed in below, so bits left from earlier contents would mix with them.
      std::memset(out, 0, (static_cast<size_t>(n) * bpp + 7) / 8);
      uint32_t lastIn = 0;
      // Reads the first pixel before the loop, so n has to be at least 1. The last colour and its
      // index are remembered: a run of equal pixels costs one table search.
      unsigned lastIdx = NearestIndex(in[0]);
      lastIn = in[0];
      for (int i = 0; i < n; ++i) {
        if (in[i] != lastIn) {
          lastIn = in[i];
          lastIdx = NearestIndex(in[i]);
        }
        out[i / perByte] |= static_cast<uint8_t>(lastIdx << ((perByte - 1 - i % perByte) * bpp));
      }
    }
  }
}

// Finds the table entry with the smallest squared distance in red, green and blue; the top byte
// does not count. Of equally near entries the lowest index wins, and an empty table gives 0.
unsigned DibFormat::NearestIndex(uint32_t px) const {
  unsigned best = 0;
  // Above any possible distance, the largest being 3 × 255 × 255 = 195075, so the first entry is
  // always taken.
  int bestD = 1 << 30;
  int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
  for (size_t i = 0; i < palette32.size(); ++i) {
    uint32_t c = palette32[i];
    int dr = r - int((c >> 16) & 0xFF), dg = g - int((c >> 8) & 0xFF), db = b - int(c & 0xFF);
    int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = static_cast<unsigned>(i);
      if (d == 0) break;
    }
  }
  return best;
}

// The colour table GetDIBits hands out for bit counts up to 8.
std::vector<uint32_t> DefaultTable(int bpp, bool monoBitmap) {
  // Gives 2, 16 or 256 entries for 1, 4 or 8 bits and an empty table for other bit counts.
  std::vector<uint32_t> t;
  if (bpp == 1) {
    t = {0xFF000000u, 0xFFFFFFFFu};
  } else if (bpp == 4) {
    static const uint32_t k16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                     0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (uint32_t c : k16) t.push_back(0xFF000000u | c);
  } else if (bpp == 8) {
    // A 6 × 6 × 6 colour cube, then 40 greys.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          t.push_back(0xFF000000u | (uint32_t(r * 51) << 16) | (uint32_t(g * 51) << 8) | uint32_t(b * 51));
    // Black and white are already in the cube, so the greys lie between them: the first is 255 /
    // 41 = 6, the last 40 × 255 / 41 = 248. With the cube's 216 colours they make 256.
    for (int i = 0; i < 40; ++i) {
      uint32_t v = static_cast<uint32_t>((i + 1) * 255 / 41);
      t.push_back(0xFF000000u | (v << 16) | (v << 8) | v);
    }
  }
  (void)monoBitmap;
  return t;
}

// Gives access to the 32-bit pixels with row 0 at the top, whatever the storage order. A bottom-up
// store is entered at its last row with a negative stride. With a shadow the view shows the
// shadow, so Pull has to come before reading and Push after writing.
PixelView BitmapObject::View() {
  if (shadow) return PixelView{shadow.get(), static_cast<ptrdiff_t>(width) * 4, width, height};
  if (bottomUp)
    return PixelView{store.get() + nativeStride * static_cast<size_t>(height - 1),
                     -static_cast<ptrdiff_t>(nativeStride), width, height};
  return PixelView{store.get(), static_cast<ptrdiff_t>(nativeStride), width, height};
}

namespace bmpdetail {
DibFormat FormatOf(const BitmapObject& b) {
  // Describes a bitmap's own storage so that the row functions can convert it. A monochrome device
  // bitmap has 1 bit as its bit count but 32-bit storage and no colours, so callers handle mono &&
  // !dib separately.
  DibFormat f;
  f.width = b.width;
  f.height = b.height;
  f.bottomUp = b.bottomUp;
  f.bpp = b.bpp;
  f.compression = b.header.biCompression;
  std::memcpy(f.masks, b.masks, sizeof f.masks);
  f.plain32 = b.bpp == 32 && b.masks[0] == 0xFF0000 && b.masks[1] == 0xFF00 && b.masks[2] == 0xFF;
  f.stride = b.nativeStride;
  for (const RGBQUAD& q : b.colors)
    f.palette32.push_back(0xFF000000u | (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue);
  // Fills up a short table for the same reason as in Parse: a pixel's index must stay inside it.
  if (b.bpp <= 8) f.palette32.resize(size_t(1) << b.bpp, 0xFF000000u);
  return f;
}
}  // namespace bmpdetail

// Refreshes the 32-bit shadow from the native pixels. The owner of a DIB section can write to
// those directly through the pointer from CreateDIBSection, so the shadow may be out of date
// before any read.
void BitmapObject::Pull() {
  if (!shadow) return;
  DibFormat f = bmpdetail::FormatOf(*this);
  PixelView v = View();
  for (int y = 0; y < height; ++y) {
    // The view counts rows from the top, so a bottom-up store is walked from its end: in 10 rows,
    // row 0 is stored as row 9.
    int mem = bottomUp ? height - 1 - y : y;
    f.RowTo32(store.get() + nativeStride * static_cast<size_t>(mem), v.Row(y), 0, width);
  }
}

// Writes the whole shadow back to the native pixels. Rows not refreshed by Pull beforehand would
// overwrite what the owner stored there. With a colour table each pixel takes the nearest entry.
void BitmapObject::Push() {
  if (!shadow) return;
  DibFormat f = bmpdetail::FormatOf(*this);
  PixelView v = View();
  for (int y = 0; y < height; ++y) {
    int mem = bottomUp ? height - 1 - y : y;
    f.RowFrom32(v.Row(y), store.get() + nativeStride * static_cast<size_t>(mem), width);
  }
}

// Makes a device bitmap that has no handle yet; callers register it. Gives null for a size outside
// 1 to 65535 or when the pixels cannot be allocated.
BitmapPtr MakeBitmap(int width, int height, bool mono) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return nullptr;
  auto b = std::make_shared<BitmapObject>();
  b->width = width;
  b->height = height;
  b->mono = mono;
  b->bpp = mono ? 1 : 32;
  // Four bytes per pixel for monochrome too; there bpp describes the bitmap to callers and not its
  // storage.
  b->nativeStride = static_cast<size_t>(width) * 4;
  b->store = AllocPixels(b->nativeStride * static_cast<size_t>(height));
  if (!b->store) return nullptr;
  if (mono) {
    // Monochrome bitmaps start black, stored as 32-bit black and white.
    uint32_t* p = reinterpret_cast<uint32_t*>(b->store.get());
    std::fill_n(p, static_cast<size_t>(width) * height, 0xFF000000u);
  }
  b->masks[0] = 0xFF0000;
  b->masks[1] = 0xFF00;
  b->masks[2] = 0xFF;
  // The image works on the store without copying it, so the store has to live as long as the
  // image. Both belong to the same object.
  b->image = QImage(b->store.get(), width, height, static_cast<qsizetype>(b->nativeStride), QImage::Format_RGB32);
  return b;
}

QImage ViewToImage(const PixelView& v, QRect r) {
  // Clipping to the view keeps the copy inside it. The result can therefore be smaller than the
  // rectangle asked for, and empty if the two do not meet.
  r &= QRect(0, 0, v.width, v.height);
  QImage img(r.size(), QImage::Format_RGB32);
  for (int y = 0; y < r.height(); ++y)
    std::memcpy(img.scanLine(y), v.Row(r.top() + y) + r.left(), static_cast<size_t>(r.width()) * 4);
  return img;
}

}  // namespace jxgdi

namespace {
namespace bmpapi {

// Bits of a row as CreateBitmap / Get/SetBitmapBits see them: padded to 16
// bits, for DIB sections too (whose own rows are padded to 32).
size_t DeviceStride(const jxgdi::BitmapObject& b) {
  // Three pixels at 24 bits are 72 bits, (72 + 15) / 16 = 5 words, so 10 bytes, where a DIB row
  // takes 12.
  return ((static_cast<size_t>(b.width) * b.bpp + 15) / 16) * 2;
}

void MonoRowIn(const uint8_t* in, uint32_t* out, int n) {
  // The high bit of a byte is the leftmost pixel; 1 is white and 0 is black.
  for (int i = 0; i < n; ++i) out[i] = (in[i / 8] >> (7 - i % 8)) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
}

void MonoRowOut(const uint32_t* in, uint8_t* out, size_t bytes, int n) {
  // Clears the padding too, and leaves just the white bits to be set. Any colour but black counts
  // as white.
  std::memset(out, 0, bytes);
  for (int i = 0; i < n; ++i)
    if (in[i] & 0xFFFFFF) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
}

bool CompatibleIsMono(HDC hdc) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  // A null or unknown DC answers false, so a bitmap made for it is in colour.
  return dc && dc->type == jxgdi::DcObject::Type::Memory && dc->st.bitmap && dc->st.bitmap->mono;
}

}  // namespace bmpapi
}  // namespace

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  if (hdc && !jxgdi::LookupDc(hdc)) return nullptr;
  // Tested before the negative sizes: if either side is 0 the result is a 1 × 1 monochrome bitmap,
  // even when the other side is negative.
  if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  if (width < 0 || height < 0) return nullptr;
  // As on the original platform: a memory DC still holding its 1 × 1 default
  // bitmap is monochrome, and so are the bitmaps made compatible with it.
  jxgdi::BitmapPtr b = jxgdi::MakeBitmap(width, height, bmpapi::CompatibleIsMono(hdc));
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return static_cast<HBITMAP>(jxgdi::RegisterObject(b));
}

// Pixels passed at 8, 16 or 24 bits are converted once, and the bitmap is kept at 32 bits from
// then on. Only 1 bit per pixel gives a monochrome bitmap; 4 bits are refused.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width <= 0 || height <= 0 || planes != 1) return nullptr;
  bool mono = bitsPerPixel == 1;
  if (!mono && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  jxgdi::BitmapPtr b = jxgdi::MakeBitmap(width, height, mono);
  if (!b) return nullptr;
  if (bits) {
    const uint8_t* in = static_cast<const uint8_t*>(bits);
    size_t inStride = ((static_cast<size_t>(width) * bitsPerPixel + 15) / 16) * 2;
    jxgdi::PixelView v = b->View();
    jxgdi::DibFormat f;
    f.width = width;
    f.bpp = static_cast<int>(bitsPerPixel);
    // Counts only for 32-bit input, which is copied as it is. The 5-5-5 masks below are used only
    // for 16-bit input.
    f.plain32 = true;
    f.masks[0] = 0x7C00;
    f.masks[1] = 0x03E0;
    f.masks[2] = 0x1F;
    // The call carries no colour table, so 8-bit pixels are read as indices into the default one.
    if (bitsPerPixel == 8) f.palette32 = jxgdi::DefaultTable(8, false);
    for (int y = 0; y < height; ++y) {
      if (mono)
        bmpapi::MonoRowIn(in + inStride * static_cast<size_t>(y), v.Row(y), width);
      else
        f.RowTo32(in + inStride * static_cast<size_t>(y), v.Row(y), 0, width);
    }
  }
  return static_cast<HBITMAP>(jxgdi::RegisterObject(b));
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared first, so the caller finds null after any failure.
  if (bits) *bits = nullptr;
  if (section) return nullptr;  // file-mapping sections are not offered
  jxgdi::DcPtr dc = hdc ? jxgdi::LookupDc(hdc) : nullptr;
  jxgdi::DibFormat f;
  if (!f.Parse(info, usage, dc && dc->st.palette ? dc->st.palette.get() : nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (f.width > 65535 || f.height > 65535) return nullptr;
  auto b = std::make_shared<jxgdi::BitmapObject>();
  b->width = f.width;
  b->height = f.height;
  b->bpp = f.bpp;
  // A 1-bit section is mono and dib at once. The pixel functions check both, because it has a
  // colour table of its own and need not be black and white.
  b->mono = f.bpp == 1;
  b->dib = true;
  b->bottomUp = f.bottomUp;
  b->nativeStride = f.stride;
  std::memcpy(b->masks, f.masks, sizeof b->masks);
  b->header = info->bmiHeader;
  // Masks and colours are kept in their own fields, so the stored header is described as the plain
  // 40-byte kind even when a larger one was passed.
  b->header.biSize = 40;
  b->header.biSizeImage = static_cast<DWORD>(f.stride * static_cast<size_t>(f.height));
  // Palette indices have been turned into colours by now, so later changes to the DC's palette do
  // not affect this section.
  for (uint32_t c : f.palette32)
    b->colors.push_back(RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0});
  b->store = jxgdi::AllocPixels(f.stride * static_cast<size_t>(f.height));
  if (!b->store) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Plain 32-bit sections are drawn on directly, in the memory the caller sees. Other layouts are
  // drawn on through a 32-bit shadow that Pull and Push keep in step.
  if (f.plain32) {
    b->image = QImage(b->store.get(), f.width, f.height, static_cast<qsizetype>(f.stride), QImage::Format_RGB32);
  } else {
    b->shadow = jxgdi::AllocPixels(static_cast<size_t>(f.width) * 4 * static_cast<size_t>(f.height));
    if (!b->shadow) return nullptr;
    b->image = QImage(b->shadow.get(), f.width, f.height, static_cast<qsizetype>(f.width) * 4, QImage::Format_RGB32);
    b->Pull();
  }
  // The memory stays the bitmap's own: the caller may read and write it while the bitmap lives,
  // but must not free it.
  if (bits) *bits = b->store.get();
  return static_cast<HBITMAP>(jxgdi::RegisterObject(b));
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  // Only the size is taken from this header; the layout of the pixels comes from info. The result
  // is a device bitmap with 32-bit storage, whatever the bit count in either header.
  if (!header || header->biWidth <= 0 || header->biHeight == 0) return nullptr;
  int h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  jxgdi::BitmapPtr b = jxgdi::MakeBitmap(header->biWidth, h, bmpapi::CompatibleIsMono(hdc));
  if (!b) return nullptr;
  // Registered before it is filled, because SetDIBits finds the bitmap by its handle.
  HBITMAP handle = static_cast<HBITMAP>(jxgdi::RegisterObject(b));
  if ((init & CBM_INIT) && bits && info) SetDIBits(hdc, handle, 0, static_cast<UINT>(h), bits, info, usage);
  return handle;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID bits) {
  auto b = jxgdi::LookupAs<jxgdi::BitmapObject>(bitmap, jxgdi::ObjKind::Bitmap);
  if (!b) return 0;
  size_t stride = bmpapi::DeviceStride(*b);
  size_t total = stride * static_cast<size_t>(b->height);
  // Without a buffer the call answers the number of bytes a full copy needs.
  if (!bits) return static_cast<LONG>(total);
  if (bytes <= 0) return 0;
  size_t want = std::min(total, static_cast<size_t>(bytes));
  if (b->HasShadow()) b->Pull();
  jxgdi::PixelView v = b->View();
  uint8_t* out = static_cast<uint8_t*>(bits);
  // Each row is built here first, so that the last one can be cut off in the middle when the
  // caller's buffer is shorter than the bitmap. It starts zeroed, which keeps the padding zero.
  std::vector<uint8_t> row(stride);
  jxgdi::DibFormat f = jxgdi::bmpdetail::FormatOf(*b);
  size_t done = 0;
  for (int y = 0; y < b->height && done < want; ++y) {
    if (b->mono && !b->dib)
      bmpapi::MonoRowOut(v.Row(y), row.data(), stride, b->width);
    else if (b->bpp == 32)
      std::memcpy(row.data(), v.Row(y), static_cast<size_t>(b->width) * 4);
    else
      f.RowFrom32(v.Row(y), row.data(), b->width);
    size_t n = std::min(stride, want - done);
    std::memcpy(out + done, row.data(), n);
    done += n;
  }
  return static_cast<LONG>(done);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
  auto b = jxgdi::LookupAs<jxgdi::BitmapObject>(bitmap, jxgdi::ObjKind::Bitmap);
  // Stock bitmaps are shared, so they are refused here and in SetDIBits.
  if (!b || !bits || b->stock) return 0;
  size_t stride = bmpapi::DeviceStride(*b);
  size_t total = stride * static_cast<size_t>(b->height);
  size_t have = std::min<size_t>(total, bytes);
  const uint8_t* in = static_cast<const uint8_t*>(bits);
  // Push below writes back all rows, so those the caller's data does not reach have to be current
  // first.
  if (b->HasShadow()) b->Pull();
  jxgdi::PixelView v = b->View();
  jxgdi::DibFormat f = jxgdi::bmpdetail::FormatOf(*b);
  std::vector<uint8_t> row(stride);
  size_t done = 0;
  for (int y = 0; y < b->height && done < have; ++y) {
    size_t n = std::min(stride, have - done);
    // A partial last row keeps the pixels it does not reach.
    int pixels = b->width;
    if (n < stride) pixels = static_cast<int>(n * 8 / static_cast<size_t>(b->bpp));
    std::memcpy(row.data(), in + done, n);
    if (b->mono && !b->dib)
      bmpapi::MonoRowIn(row.data(), v.Row(y), pixels);
    else if (b->bpp == 32)
      std::memcpy(v.Row(y), row.data(), static_cast<size_t>(pixels) * 4);
    else {
      std::vector<uint32_t> px(static_cast<size_t>(b->width));
      f.RowTo32(row.data(), px.data(), 0, pixels);
      std::memcpy(v.Row(y), px.data(), static_cast<size_t>(pixels) * 4);
    }
    done += n;
  }
  if (b->HasShadow()) b->Push();
  return static_cast<LONG>(done);
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  auto b = jxgdi::LookupAs<jxgdi::BitmapObject>(bitmap, jxgdi::ObjKind::Bitmap);
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!b || !dc || !info) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < 40) return 0;
  // No buffer and no bit count is a question about the bitmap itself: only the header is filled,
  // and no table is written.
  if (!bits && h.biBitCount == 0) {
    // Describe the bitmap.
    h.biWidth = b->width;
    // Device bitmaps are reported as bottom-up. Only a top-down DIB section gets a negative
    // height.
    h.biHeight = b->bottomUp || !b->dib ? b->height : -b->height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(((static_cast<size_t>(b->width) * b->bpp + 31) / 32) * 4 * b->height);
    h.biXPelsPerMeter = h.biYPelsPerMeter = 0;
    h.biClrUsed = h.biClrImportant = 0;
    return b->height;
  }
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 &&
      h.biBitCount != 32)
    return 0;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return 0;
  if (h.biWidth <= 0 || h.biHeight == 0) return 0;
  // Fill the colour table callers read for low bit counts.
  if (h.biBitCount <= 8) {
    std::vector<uint32_t> table;
    // A section of the same bit count hands out its own colours, so its indices keep their
    // meaning. Otherwise the default table is used and pixels take the nearest entry.
    if (b->dib && b->bpp == h.biBitCount) {
      for (const RGBQUAD& q : b->colors)
        table.push_back(0xFF000000u | (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue);
    } else {
      table = jxgdi::DefaultTable(h.biBitCount, b->mono);
    }
    // The caller's record needs room for the full table behind the header: 1024 bytes at 8 bits.
    RGBQUAD* q = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(info) + h.biSize);
    if (usage == DIB_RGB_COLORS)
      for (size_t i = 0; i < table.size(); ++i)
        q[i] = RGBQUAD{static_cast<BYTE>(table[i]), static_cast<BYTE>(table[i] >> 8), static_cast<BYTE>(table[i] >> 16),
                       0};
  } else if (h.biCompression == BI_BITFIELDS && h.biSize == 40) {
    DWORD* m = reinterpret_cast<DWORD*>(reinterpret_cast<uint8_t*>(info) + 40);
    if (h.biBitCount == 32) {
      m[0] = 0xFF0000;
      m[1] = 0xFF00;
      m[2] = 0xFF;
    } else if (m[0] == 0 && m[1] == 0 && m[2] == 0) {
      m[0] = 0xF800;
      m[1] = 0x07E0;
      m[2] = 0x001F;
    }
  }
  jxgdi::DibFormat f;
  // Comes after the table and masks are written, so the pixels below are converted with the same
  // colours the caller receives.
  if (!f.Parse(info, DIB_RGB_COLORS, nullptr)) return 0;
  h.biSizeImage = static_cast<DWORD>(f.stride * static_cast<size_t>(f.height));
  if (!bits) return static_cast<int>(f.height);
  if (b->HasShadow()) b->Pull();
  jxgdi::PixelView v = b->View();
  uint8_t* out = static_cast<uint8_t*>(bits);
  int copied = 0;
  // Starts opaque black, and only the first n pixels are replaced per row: a DIB wider than the
  // bitmap is black on its right side.
  std::vector<uint32_t> row(static_cast<size_t>(f.width), 0xFF000000u);
  int n = std::min(f.width, b->width);
  // Added in 64 bits so that a huge line count cannot wrap round: start 10 with 0xFFFFFFFF lines
  // still ends at the DIB's height.
  const uint64_t end = std::min<uint64_t>(uint64_t(start) + lines, static_cast<uint64_t>(f.height));
  for (UINT k = start; k < end; ++k) {
    // Scan line k counts from the bottom of a bottom-up DIB.
    int visual = f.bottomUp ? b->height - 1 - static_cast<int>(k) : static_cast<int>(k);
    if (visual < 0 || visual >= b->height) continue;
    std::memcpy(row.data(), v.Row(visual), static_cast<size_t>(n) * 4);
    uint8_t* dst = out + f.stride * (k - start);
    std::memset(dst, 0, f.stride);
    f.RowFrom32(row.data(), dst, f.width);
    ++copied;
  }
  return copied;
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto b = jxgdi::LookupAs<jxgdi::BitmapObject>(bitmap, jxgdi::ObjKind::Bitmap);
  if (!b || !bits || !info || b->stock) return 0;
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  jxgdi::DibFormat f;
  // An unknown DC is accepted: it just means there is no palette, which matters only for
  // DIB_PAL_COLORS.
  if (!f.Parse(info, usage, dc && dc->st.palette ? dc->st.palette.get() : nullptr)) return 0;
  // Needed because rows and columns outside the DIB keep their pixels, and Push at the end writes
  // them back too.
  if (b->HasShadow()) b->Pull();
  jxgdi::PixelView v = b->View();
  const uint8_t* in = static_cast<const uint8_t*>(bits);
  int n = std::min(f.width, b->width);
  std::vector<uint32_t> row(static_cast<size_t>(f.width));
  int done = 0;
  const uint64_t end = std::min<uint64_t>(uint64_t(start) + lines, static_cast<uint64_t>(f.height));
  for (UINT k = start; k < end; ++k) {
    int visual = f.bottomUp ? b->height - 1 - static_cast<int>(k) : static_cast<int>(k);
    if (visual < 0 || visual >= b->height) continue;
    f.RowTo32(in + f.stride * (k - start), row.data(), 0, f.width);
    uint32_t* d = v.Row(visual);
    // A monochrome device bitmap may hold only black and white, so MonoOf reduces each pixel. A
    // 1-bit section takes the full colours, and Push then picks the nearest of its two entries.
    if (b->mono && !b->dib)
      for (int i = 0; i < n; ++i) d[i] = jxgdi::MonoOf(row[static_cast<size_t>(i)]);
    else
      std::memcpy(d, row.data(), static_cast<size_t>(n) * 4);
    ++done;
  }
  // Until this runs the new pixels are only in the shadow, and the owner of the section would
  // still see the old ones through its pointer.
  if (b->HasShadow()) b->Push();
  return done;
}
