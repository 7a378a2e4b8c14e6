// Packed DIBs ("lpbi"): one block holding a BITMAPINFOHEADER, its colour
// table and the pixel rows (bottom-up, each padded to 4 bytes). These are the
// layout rules and the helpers that allocate, free and measure such blocks;
// every picture of the engine, the titles and the skinned GUI goes through
// them.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>

// Header bytes of the blocks the system creates; a core header is 12 bytes.
constexpr DWORD LPBI_HEADER_SIZE = 40;
constexpr DWORD LPBI_CORE_HEADER_SIZE = 12;
// Bytes of the three bit-field masks that follow a BI_BITFIELDS header.
constexpr DWORD LPBI_BITFIELDS_SIZE = 12;
// The largest block the typed allocator hands out; a picture whose pixels
// would not fit is refused rather than wrapped around.
constexpr uint64_t LPBI_MAX_BLOCK = 0x7FFFFFFF;

// Bytes per row: ((width × bitCount + 31) / 32) × 4; a negative width counts
// as 0. Computed in 64 bits, so it cannot wrap.
inline uint64_t LpbiStride(LONG width, int bitCount) {
  const uint64_t w = width < 0 ? 0 : static_cast<uint64_t>(width);
  const uint64_t bits = bitCount < 0 ? 0 : static_cast<uint64_t>(bitCount);
  return ((w * bits + 31) / 32) * 4;
}
// |height| without the overflow of -INT32_MIN.
inline uint64_t LpbiAbsHeight(LONG height) {
  return height < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(height)) : static_cast<uint64_t>(height);
}

// What the pixel kernels need to know of a block before they touch a byte:
// width and height positive, an uncompressed or bit-field depth, a stride
// and image size that fit the allocator, and a biSizeImage (when set) that
// is not smaller than the rows the header describes. A header that fails is
// refused, so a lying header can never send a kernel past its buffer.
struct LpbiGeometry {
  LONG width = 0;
  LONG height = 0;        // |biHeight|
  bool topDown = false;   // biHeight < 0
  int bitCount = 0;
  size_t stride = 0;      // bytes per row
  size_t imageBytes = 0;  // stride × height
};
bool GetLpbiGeometry(const BITMAPINFOHEADER* block, LpbiGeometry* geometry);
// Geometry of an uncompressed block of exactly bitCount bits, false otherwise.
bool GetLpbiGeometryOf(const BITMAPINFOHEADER* block, int bitCount, LpbiGeometry* geometry);
// The whole picture as a rectangle.
inline RECT LpbiPictureRect(const LpbiGeometry& g) { return RECT{0, 0, g.width, g.height}; }
// The overlap of two rectangles into *out; false (and *out unchanged) when it is empty.
inline bool IntersectLpbiRects(const RECT& a, const RECT& b, RECT* out) {
  const RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
               a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.left >= r.right || r.top >= r.bottom) return false;
  *out = r;
  return true;
}

// Allocation and release.
DWORD AllocLpbi(BITMAPINFOHEADER** out, LONG width, LONG height, int bitCount, int colors);
void FreeLpbi(BITMAPINFOHEADER** block);
BITMAPINFOHEADER* CreateLpbi(LONG width, LONG height, int bitCount, int32_t memoryType);
BITMAPINFOHEADER* CloneLpbi(const BITMAPINFOHEADER* source, const void* sourcePixels, int32_t memoryType);
BITMAPINFOHEADER* CreateLpbiHeader(LONG width, LONG height, int bitCount);
void FreeLpbiHeader(BITMAPINFOHEADER* block);
void FreeLpbiBlock(BITMAPINFOHEADER* block, int32_t memoryType);

// Header filling.
bool InitLpbiHeader(BITMAPINFOHEADER* block, LONG width, LONG height, int bitCount, int colors, bool grey);
bool SetLpbiHeader(BITMAPINFOHEADER* block, LONG width, LONG height, int bitCount, DWORD compression,
                   DWORD imageSize, LONG xPelsPerMeter, LONG yPelsPerMeter, DWORD colorsUsed,
                   DWORD colorsImportant);
bool SetLpbiGrayPalette(BITMAPINFOHEADER* block);

// Measuring.
LONG GetLpbiWidth(const BITMAPINFOHEADER* block);
LONG GetLpbiAbsHeight(const BITMAPINFOHEADER* block);
// biSize, with 0 written back as 40.
DWORD GetLpbiHeaderSize(BITMAPINFOHEADER* block);
// Colours for palette purposes (1 → 2, 4 → 16, 8 → 256; biClrUsed first).
DWORD GetLpbiColorCount(const BITMAPINFOHEADER* block);
bool IsLpbiInfoHeader(const BITMAPINFOHEADER* block);
DWORD GetLpbiNumColors(const BITMAPINFOHEADER* block);
DWORD GetLpbiColorTableSize(const BITMAPINFOHEADER* block);
DWORD GetLpbiTotalSize(BITMAPINFOHEADER* block);
BYTE* GetLpbiBits(const BITMAPINFOHEADER* block);
bool IsLpbiCompressionValid(const BITMAPINFOHEADER* block);
SIZE GetRectSize(const RECT* rect, SIZE* size);

// Headers as picture files and other programs carry them (biSize may be
// larger than 40): whether pixels can be read through it (width and height
// set, a plain depth, an uncompressed or bit-field layout, a palette no
// larger than the depth allows), and where its pixels start (after the
// header, the masks of a 40-byte bit-field header and biClrUsed entries, or
// 2^bits up to 8 bits when biClrUsed is 0).
bool IsLpbiUsable(const BITMAPINFOHEADER* block);
const BYTE* GetLpbiFileBits(const BITMAPINFOHEADER* block);

// A BI_RGB header of width × height at bitCount bits; a negative height
// means top-down rows. Every other field is zero.
inline BITMAPINFOHEADER JXMakeDibHeader(int width, int height, int bitCount) {
  BITMAPINFOHEADER h{};
  h.biSize = LPBI_HEADER_SIZE;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biCompression = BI_RGB;
  return h;
}
// The description of a 32-bit top-down picture, for StretchDIBits and
// CreateDIBSection.
inline BITMAPINFO JXMakeTopDown32Info(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader = JXMakeDibHeader(width, -height, 32);
  return info;
}

// The size rule of frames and blocks: biSizeImage when set; otherwise for
// uncompressed and bit-field pictures stride × |height|, stored into
// biSizeImage; 0 for other compressions.
DWORD GetLpbiImageSize(BITMAPINFOHEADER* block);

// The block-level rules (biClrUsed × 4 table bytes, 12 with bit fields),
// shared by frames, clones and copies.
DWORD GetLpbiTableBytes(const BITMAPINFOHEADER* block);
// Header (0 read as 40 and written back) plus table.
DWORD GetLpbiHeaderAndTableSize(BITMAPINFOHEADER* block);
// Header, table and image: the size a block is freed with.
DWORD GetLpbiBlockSize(BITMAPINFOHEADER* block);
// The pixels after header and block-level table.
BYTE* GetLpbiPixels(BITMAPINFOHEADER* block);
