#include "platform/gdi/DrawDib.h"

#include <cstdlib>
#include <mutex>
#include <set>

namespace {

// Open handles, so that a closed or made-up handle draws nothing.
std::mutex& HandleMutex() {
  static std::mutex m;
  return m;
}
std::set<HDRAWDIB>& Handles() {
  static std::set<HDRAWDIB> handles;
  return handles;
}

bool IsOpen(HDRAWDIB handle) {
  std::lock_guard<std::mutex> lock(HandleMutex());
  return handle && Handles().count(handle) != 0;
}

int AbsHeight(const BITMAPINFOHEADER* p) { return p->biHeight < 0 ? -p->biHeight : p->biHeight; }

// Where the pixels start when the caller gives none: after the header, the
// bit-field masks and the colour table.
const BYTE* PixelsAfterHeader(const BITMAPINFOHEADER* p) {
  DWORD headerSize = p->biSize ? p->biSize : 40;
  DWORD colors = p->biClrUsed;
  if (colors == 0 && p->biBitCount <= 8) colors = 1u << p->biBitCount;
  DWORD masks = (p->biCompression == BI_BITFIELDS && headerSize == 40) ? 12 : 0;
  return reinterpret_cast<const BYTE*>(p) + headerSize + masks + colors * 4;
}

}  // namespace

HDRAWDIB DrawDibOpen() {
  // The handle only has to be unique; a one-byte block gives that.
  auto* handle = static_cast<HDRAWDIB>(std::malloc(1));
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(HandleMutex());
  Handles().insert(handle);
  return handle;
}

BOOL DrawDibClose(HDRAWDIB handle) {
  {
    std::lock_guard<std::mutex> lock(HandleMutex());
    if (!handle || Handles().erase(handle) == 0) return FALSE;
  }
  std::free(handle);
  return TRUE;
}

BOOL DrawDibBegin(HDRAWDIB handle, HDC dc, int dxDst, int dyDst, const BITMAPINFOHEADER* picture, int dxSrc, int dySrc,
                  UINT flags) {
  (void)dc, (void)dxDst, (void)dyDst, (void)dxSrc, (void)dySrc, (void)flags;
  return IsOpen(handle) && picture && picture->biWidth > 0 && picture->biHeight != 0 ? TRUE : FALSE;
}

BOOL DrawDibDraw(HDRAWDIB handle, HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* picture,
                 const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags) {
  (void)flags;
  if (!IsOpen(handle) || !dc || !picture || picture->biWidth <= 0 || picture->biHeight == 0) return FALSE;
  const int height = AbsHeight(picture);
  if (dxSrc < 0) dxSrc = picture->biWidth;
  if (dySrc < 0) dySrc = height;
  if (dxDst < 0) dxDst = dxSrc;
  if (dyDst < 0) dyDst = dySrc;
  if (!bits) bits = PixelsAfterHeader(picture);
  // StretchDIBits counts the source rows of a bottom-up picture from the
  // bottom; the rectangle here counts from the top.
  const int sy = picture->biHeight > 0 ? height - ySrc - dySrc : ySrc;
  // A picture drawn smaller keeps one of each run of source rows and columns
  // whatever stretch mode the DC was left in: merging them, as a DC does by
  // default, would darken the picture with stripes.
  const int mode = SetStretchBltMode(dc, COLORONCOLOR);
  const int lines = StretchDIBits(dc, xDst, yDst, dxDst, dyDst, xSrc, sy, dxSrc, dySrc, bits,
                                  reinterpret_cast<const BITMAPINFO*>(picture), DIB_RGB_COLORS, SRCCOPY);
  if (mode) SetStretchBltMode(dc, mode);
  return lines != 0 ? TRUE : FALSE;
}
