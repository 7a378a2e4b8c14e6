/*
 * Allocates, fills, measures and frees packed DIB blocks. Sizes follow the stride and height
 * rules, computed in 64 bits and checked before they are narrowed. The free functions work the
 * size out again from the header, so the fields they read must still hold what the creating
 * function stored. Two table rules live side by side: GetLpbiNumColors assumes a full palette
 * below 16 bits when biClrUsed is 0, while GetLpbiTableBytes then counts no table.
 */
#include "video/bitmaps/LpbiLayout.h"

#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"

#include <cstring>

// Writes *geometry after the last check, so on false the caller's struct is unchanged. A
// biSizeImage of 0 is accepted as not set. Example: width 5, height -4 at 24 bits gives stride 16,
// height 4, topDown true and 64 image bytes.
bool GetLpbiGeometry(const BITMAPINFOHEADER* block, LpbiGeometry* geometry) {
  if (!block || !geometry) return false;
  if (block->biWidth <= 0 || block->biHeight == 0) return false;
  if (block->biCompression != BI_RGB && block->biCompression != BI_BITFIELDS) return false;
  const int bits = block->biBitCount;
  if (bits == 0 || bits > 32) return false;
  const uint64_t stride = LpbiStride(block->biWidth, bits);
  const uint64_t rows = LpbiAbsHeight(block->biHeight);
  const uint64_t image = stride * rows;  // both below 2^35: no wrap
  if (image > LPBI_MAX_BLOCK) return false;
  if (block->biSizeImage != 0 && block->biSizeImage < image) return false;
  geometry->width = block->biWidth;
  geometry->height = static_cast<LONG>(rows);
  geometry->topDown = block->biHeight < 0;
  geometry->bitCount = bits;
  geometry->stride = static_cast<size_t>(stride);
  geometry->imageBytes = static_cast<size_t>(image);
  return true;
}

bool GetLpbiGeometryOf(const BITMAPINFOHEADER* block, int bitCount, LpbiGeometry* geometry) {
  return block && block->biBitCount == bitCount && block->biCompression == BI_RGB &&
         GetLpbiGeometry(block, geometry);
}

// Returns the size of the whole block, or 0 with *out untouched. Example: 5 × 2 at 8 bits with 256
// colours takes 16 image bytes, 1024 table bytes and 40 header bytes, 1080 in total. This function
// clears just the header; table and pixels are left to the caller.
DWORD AllocLpbi(BITMAPINFOHEADER** out, LONG width, LONG height, int bitCount, int colors) {
  if (!out) return 0;
  const uint64_t image = LpbiStride(width, bitCount) * LpbiAbsHeight(height);
  const uint64_t size = image + static_cast<uint64_t>(colors < 0 ? 0 : colors) * 4 + LPBI_HEADER_SIZE;
  if (bitCount < 0 || size > LPBI_MAX_BLOCK) {
    TraceLog("Not enough memory to Create DIB\n");
    return 0;
  }
  auto* block = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(size), MEMTYPE_DIB));
  if (!block) {
    TraceLog("Not enough memory to Create DIB\n");
    return 0;
  }
  std::memset(block, 0, LPBI_HEADER_SIZE);
  block->biSize = LPBI_HEADER_SIZE;
  block->biWidth = width;
  block->biHeight = height;
  block->biPlanes = 1;
  block->biBitCount = static_cast<WORD>(bitCount);
  // FreeLpbi adds up the header, biClrUsed × 4 and biSizeImage; both fields are stored here so
  // that it arrives at the size allocated above.
  block->biSizeImage = static_cast<DWORD>(image);
  block->biClrUsed = static_cast<DWORD>(colors < 0 ? 0 : colors);
  *out = block;
  return static_cast<DWORD>(size);
}

void FreeLpbi(BITMAPINFOHEADER** block) {
  if (!block || !*block) return;
  FreeTypedMemory(*block, static_cast<int32_t>(GetLpbiBlockSize(*block)), MEMTYPE_DIB);
  *block = nullptr;
}

// Makes no room for a colour table, even at 8 bits: pixels start at byte 40 and biClrUsed is 0.
// GetLpbiPixels finds them there, whereas GetLpbiBits would step over 256 assumed entries of an
// 8-bit block.
BITMAPINFOHEADER* CreateLpbi(LONG width, LONG height, int bitCount, int32_t memoryType) {
  if (width <= 0 || height == 0 || bitCount <= 0 || bitCount > 32) return nullptr;
  const uint64_t size = LpbiStride(width, bitCount) * LpbiAbsHeight(height) + LPBI_HEADER_SIZE;
  if (size > LPBI_MAX_BLOCK) return nullptr;
  auto* block = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(size), memoryType));
  if (!block) return nullptr;
  InitLpbiHeader(block, width, height, bitCount, 0, false);
  return block;
}

BITMAPINFOHEADER* CloneLpbi(const BITMAPINFOHEADER* source, const void* sourcePixels, int32_t memoryType) {
  if (!source || !sourcePixels) return nullptr;
  BITMAPINFOHEADER* clone = CreateLpbi(source->biWidth, source->biHeight, source->biBitCount, memoryType);
  if (!clone) return nullptr;
  // The size rules may store biSize and biSizeImage; measure a copy so that
  // the source stays untouched.
  BITMAPINFOHEADER measured = *source;
  const DWORD headerAndTable = GetLpbiHeaderAndTableSize(&measured);
  const DWORD image = GetLpbiImageSize(&measured);
  // Copies only when both sizes agree with the new block, which has no table and so measures 40
  // bytes before its pixels. Otherwise the clone is returned with the header CreateLpbi wrote, and
  // no pixels are copied.
  if (headerAndTable == GetLpbiHeaderAndTableSize(clone) && image != 0 && image == GetLpbiImageSize(clone)) {
    std::memcpy(clone, source, headerAndTable);
    std::memcpy(reinterpret_cast<BYTE*>(clone) + headerAndTable, sourcePixels, image);
  }
  return clone;
}

// Makes a header and grey table without pixels: 8 bits takes 40 + 4 × 256 = 1064 bytes, and from
// 16 bits on the table is empty. biSizeImage still describes a full picture, so release the block
// with FreeLpbiHeader, which does not add it.
BITMAPINFOHEADER* CreateLpbiHeader(LONG width, LONG height, int bitCount) {
  if (width <= 0 || height == 0) return nullptr;
  const int colors = bitCount >= 0 && bitCount <= 15 ? 1 << bitCount : 0;
  const int32_t size = static_cast<int32_t>(LPBI_HEADER_SIZE) + 4 * colors;
  auto* block = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(size, MEMTYPE_GRAPHICS));
  if (!block) return nullptr;
  if (!InitLpbiHeader(block, width, height, bitCount, colors, true)) {
    FreeTypedMemory(block, size, MEMTYPE_GRAPHICS);
    return nullptr;
  }
  return block;
}

void FreeLpbiHeader(BITMAPINFOHEADER* block) {
  if (!block) return;
  FreeTypedMemory(block, static_cast<int32_t>(LPBI_HEADER_SIZE + 4 * GetLpbiNumColors(block)), MEMTYPE_GRAPHICS);
}

// Counts biSize and biSizeImage but no table, which fits the blocks of CreateLpbi; memoryType must
// be the one given there.
void FreeLpbiBlock(BITMAPINFOHEADER* block, int32_t memoryType) {
  if (!block) return;
  FreeTypedMemory(block, static_cast<int32_t>(block->biSizeImage + block->biSize), memoryType);
}

// The checks come before the first write, so a refused header keeps its old contents. With grey
// set, the block must have room for the palette behind its 40 bytes.
bool InitLpbiHeader(BITMAPINFOHEADER* block, LONG width, LONG height, int bitCount, int colors, bool grey) {
  if (!block || width <= 0 || height == 0) return false;
  const uint64_t image = LpbiStride(width, bitCount) * LpbiAbsHeight(height);
  if (image > LPBI_MAX_BLOCK) return false;
  block->biSize = LPBI_HEADER_SIZE;
  block->biBitCount = static_cast<WORD>(bitCount);
  block->biWidth = width;
  block->biHeight = height;
  block->biPlanes = 1;
  block->biCompression = BI_RGB;
  block->biSizeImage = static_cast<DWORD>(image);
  block->biClrUsed = static_cast<DWORD>(colors < 0 ? 0 : colors);
  block->biXPelsPerMeter = 0;
  block->biYPelsPerMeter = 0;
  block->biClrImportant = 0;
  if (grey) return SetLpbiGrayPalette(block);
  return true;
}

// Stores the values as given, without working out the image size. For an uncompressed picture an
// imageSize of 0 lets GetLpbiImageSize compute it later.
bool SetLpbiHeader(BITMAPINFOHEADER* block, LONG width, LONG height, int bitCount, DWORD compression,
                   DWORD imageSize, LONG xPelsPerMeter, LONG yPelsPerMeter, DWORD colorsUsed,
                   DWORD colorsImportant) {
  if (!block || width < 1 || height == 0) return false;
  block->biSize = LPBI_HEADER_SIZE;
  block->biWidth = width;
  block->biHeight = height;
  block->biPlanes = 1;
  block->biBitCount = static_cast<WORD>(bitCount);
  block->biCompression = compression;
  block->biSizeImage = imageSize;
  block->biXPelsPerMeter = xPelsPerMeter;
  block->biYPelsPerMeter = yPelsPerMeter;
  block->biClrUsed = colorsUsed;
  block->biClrImportant = colorsImportant;
  return true;
}

bool SetLpbiGrayPalette(BITMAPINFOHEADER* block) {
  if (!block) return false;
  const DWORD n = GetLpbiNumColors(block);
  auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(block) + LPBI_HEADER_SIZE);
  for (DWORD i = 0; i < n; ++i) {
    // Spreads the greys evenly from 0 to 255: 16 entries step by 17, and 256 entries each get
    // their own index. A single entry becomes black, which also avoids dividing by n - 1 = 0.
    const BYTE v = n > 1 ? static_cast<BYTE>(i * 255u / (n - 1)) : 0;
    table[i] = RGBQUAD{v, v, v, 0};
  }
  return true;
}

LONG GetLpbiWidth(const BITMAPINFOHEADER* block) {
  if (!block) return 0;
  return block->biWidth < 0 ? 0 : block->biWidth;
}

LONG GetLpbiAbsHeight(const BITMAPINFOHEADER* block) {
  if (!block) return 0;
  const uint64_t h = LpbiAbsHeight(block->biHeight);
  return h > INT32_MAX ? INT32_MAX : static_cast<LONG>(h);
}

DWORD GetLpbiHeaderSize(BITMAPINFOHEADER* block) {
  if (!block) return 0;
  if (block->biSize == 0) block->biSize = LPBI_HEADER_SIZE;
  return block->biSize;
}

bool IsLpbiInfoHeader(const BITMAPINFOHEADER* block) { return block && block->biSize != LPBI_CORE_HEADER_SIZE; }

// Unlike GetLpbiNumColors, this also reads core headers and knows just three palette depths: with
// biClrUsed 0, 2 bits gives 0 here and 4 there.
DWORD GetLpbiColorCount(const BITMAPINFOHEADER* block) {
  if (!block) return 0;
  WORD bits;
  if (!IsLpbiInfoHeader(block)) {
    // Core layout: DWORD size, WORD width, WORD height, WORD planes, WORD bits.
    std::memcpy(&bits, reinterpret_cast<const BYTE*>(block) + 10, sizeof bits);
  } else {
    if (block->biClrUsed != 0) return block->biClrUsed;
    bits = block->biBitCount;
  }
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

DWORD GetLpbiNumColors(const BITMAPINFOHEADER* block) {
  if (!block) return 0;
  if (block->biClrUsed != 0) return block->biClrUsed;
  return block->biBitCount < 16 ? 1u << block->biBitCount : 0;
}

DWORD GetLpbiColorTableSize(const BITMAPINFOHEADER* block) {
  if (!block) return 0;
  if (block->biCompression == BI_BITFIELDS) return LPBI_BITFIELDS_SIZE;
  return 4 * GetLpbiNumColors(block);
}

DWORD GetLpbiTotalSize(BITMAPINFOHEADER* block) {
  if (!block) return 0;
  return GetLpbiHeaderSize(block) + GetLpbiColorTableSize(block) + GetLpbiImageSize(block);
}

BYTE* GetLpbiBits(const BITMAPINFOHEADER* block) {
  if (!block) return nullptr;
  auto* p = reinterpret_cast<BYTE*>(const_cast<BITMAPINFOHEADER*>(block)) + LPBI_HEADER_SIZE +
            4 * static_cast<size_t>(GetLpbiNumColors(block));
  if (block->biCompression == BI_BITFIELDS) p += LPBI_BITFIELDS_SIZE;
  return p;
}

// Bit fields count as invalid here, although GetLpbiGeometry and IsLpbiUsable accept them.
// Run-length coding must match its depth.
bool IsLpbiCompressionValid(const BITMAPINFOHEADER* block) {
  if (!block) return false;
  if (block->biCompression == BI_RGB) return true;
  if (block->biBitCount == 8) return block->biCompression == BI_RLE8;
  if (block->biBitCount == 4) return block->biCompression == BI_RLE4;
  return false;
}

SIZE GetRectSize(const RECT* rect, SIZE* size) {
  SIZE s{rect->right - rect->left, rect->bottom - rect->top};
  if (size) *size = s;
  return s;
}

// The computed size is kept in biSizeImage, so code that changes width, height or depth afterwards
// must reset that field to 0, or the old size is returned.
DWORD GetLpbiImageSize(BITMAPINFOHEADER* block) {
  if (!block) return 0;
  if (block->biSizeImage != 0) return block->biSizeImage;
  if (block->biCompression != BI_RGB && block->biCompression != BI_BITFIELDS) return 0;
  // Unsigned as the rule has it; a picture beyond 4 GiB has no size.
  const uint64_t image = LpbiStride(block->biWidth, block->biBitCount) * LpbiAbsHeight(block->biHeight);
  if (image > UINT32_MAX) return 0;
  block->biSizeImage = static_cast<DWORD>(image);
  return block->biSizeImage;
}

DWORD GetLpbiTableBytes(const BITMAPINFOHEADER* block) {
  if (!block) return 0;
  return block->biCompression == BI_BITFIELDS ? LPBI_BITFIELDS_SIZE : block->biClrUsed * 4;
}

DWORD GetLpbiHeaderAndTableSize(BITMAPINFOHEADER* block) {
  if (!block) return 0;
  return GetLpbiHeaderSize(block) + GetLpbiTableBytes(block);
}

DWORD GetLpbiBlockSize(BITMAPINFOHEADER* block) {
  if (!block) return 0;
  return GetLpbiHeaderAndTableSize(block) + GetLpbiImageSize(block);
}

BYTE* GetLpbiPixels(BITMAPINFOHEADER* block) {
  if (!block) return nullptr;
  return reinterpret_cast<BYTE*>(block) + GetLpbiHeaderAndTableSize(block);
}

// A core header fails the first test, its 12 bytes being less than 40. INT32_MIN is refused
// because its absolute value does not fit a LONG.
bool IsLpbiUsable(const BITMAPINFOHEADER* block) {
  if (!block || block->biSize < LPBI_HEADER_SIZE) return false;
  if (block->biWidth <= 0 || block->biHeight == 0 || block->biHeight == INT32_MIN) return false;
  switch (block->biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  if (block->biBitCount <= 8 && block->biClrUsed > (1u << block->biBitCount)) return false;
  return block->biCompression == BI_RGB || block->biCompression == BI_BITFIELDS;
}

// Expects a non-null header that passed IsLpbiUsable. Masks are stepped over only after a 40-byte
// header, since larger ones hold them inside. Example: 8 bits, biSize 40 and biClrUsed 0 put the
// pixels at 40 + 256 × 4 = 1064.
const BYTE* GetLpbiFileBits(const BITMAPINFOHEADER* block) {
  const BYTE* p = reinterpret_cast<const BYTE*>(block) + block->biSize;
  if (block->biCompression == BI_BITFIELDS && block->biSize == LPBI_HEADER_SIZE) p += LPBI_BITFIELDS_SIZE;
  DWORD entries = block->biClrUsed;
  if (entries == 0 && block->biBitCount <= 8) entries = 1u << block->biBitCount;
  return p + static_cast<size_t>(entries) * sizeof(RGBQUAD);
}
