/*
 * Works out from a packed DIB's header where its pixels start and how many bytes they take;
 * IsUsableHeader belongs before PixelBits, which follows biSize and the palette count as it finds
 * them.
 */
#include "formats/pictures/DibRecords.h"

namespace jxdib {

DWORD ColorTableEntries(const BITMAPINFOHEADER& header) {
  if (header.biClrUsed != 0) return header.biClrUsed;
  // A zero count means the full palette: 256 entries at 8 bits, 16 at 4.
  if (header.biBitCount <= 8) return 1u << header.biBitCount;
  return 0;
}

uint64_t ImageBytes(const BITMAPINFOHEADER& header) {
  if (header.biWidth <= 0 || header.biHeight == 0) return 0;
  // Widened before negating, since INT32_MIN has no positive 32-bit counterpart.
  uint64_t rows = static_cast<uint64_t>(header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight);
  return static_cast<uint64_t>(RowStride(header.biWidth, header.biBitCount)) * rows;
}

const BYTE* PixelBits(const BITMAPINFOHEADER* header) {
  const BYTE* p = reinterpret_cast<const BYTE*>(header) + header->biSize;
  // A 40-byte header has the three DWORD masks behind it; longer headers hold them inside.
  if (header->biCompression == BI_BITFIELDS && header->biSize == sizeof(BITMAPINFOHEADER)) p += 12;
  return p + ColorTableEntries(*header) * sizeof(RGBQUAD);
}

bool IsUsableHeader(const BITMAPINFOHEADER* header) {
  if (!header || header->biSize < sizeof(BITMAPINFOHEADER)) return false;
  if (header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == INT32_MIN) return false;
  switch (header->biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  if (header->biBitCount <= 8 && header->biClrUsed > (1u << header->biBitCount)) return false;
  return header->biCompression == BI_RGB || header->biCompression == BI_BITFIELDS;
}

}  // namespace jxdib
