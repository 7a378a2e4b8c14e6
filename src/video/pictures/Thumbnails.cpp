/*
 * Hands out small pictures of files, either as memory blocks or as bitmaps for a window. A request
 * first asks the cache service; on a miss the file is read (a picture turned by its companion
 * file, or one frame of a video), offered to the cache at its edge length and returned. The bitmap
 * functions take that result, fit it into the wanted size and free it. Cache access runs under one
 * recursive lock, while turning and scaling work on the blocks they are given and share no state.
 */
#include "video/pictures/Thumbnails.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "core/memory/TypedMemory.h"
#include "formats/import/ImportController.h"
#include "formats/video/VideoStream.h"
#include "platform/ui/User.h"
#include "platform/win/Profile.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/pictures/PictureLoaders.h"

ServiceSlot<ThumbnailCacheServices>& ThumbnailCacheServiceSlot() {
  static ServiceSlot<ThumbnailCacheServices> slot;
  return slot;
}

namespace {

// Recursive because LoadThumbnailCached holds it while GetCachedThumbnail and
// StoreStretchedThumbnail take it again on the same thread; a plain mutex would hang there.
std::recursive_mutex& ThumbnailLock() {
  static std::recursive_mutex lock;
  return lock;
}

// A service slot left at its defaults has null function pointers, which counts as a cache that is
// off.
bool CacheEnabled(const ThumbnailCacheServices& cache) { return cache.isEnabled && cache.isEnabled(); }

DWORD PictureBytes(BITMAPINFOHEADER* picture) {
  return picture ? GetLpbiHeaderSize(picture) + GetLpbiImageSize(picture) : 0;
}

// The side scaled as the longer one goes to `edge`, rounded half up, never above the edge.
LONG ScaledSide(LONG side, LONG longer, LONG edge) {
  // Computed in double so that side * edge cannot overflow a LONG. With edge 160, the side 1080 of
  // a 1920 wide picture gives 90. A side of 10 beside 4000 gives 0.4, rounds to 0 and is raised to
  // 1, so no picture loses a dimension.
  const LONG scaled = static_cast<LONG>(std::floor(static_cast<double>(side) * edge / longer + 0.5));
  return std::clamp<LONG>(scaled, 1, edge);
}

}  // namespace

int GetPictureFileRotation(const char* file) {
  if (!file || !*file) return 0;
  std::string companion = file;
  const size_t dot = companion.find_last_of('.'), slash = companion.find_last_of("/\\");
  // A dot counts as the start of an extension only behind the last slash: "a.b\pic" keeps its
  // folder name and becomes "a.b\pic.jpx".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) companion.resize(dot);
  companion += ".jpx";
  char text[64] = {};
  GetPrivateProfileString("Detail", "Rotation", "0", text, sizeof text, companion.c_str());
  // fmod keeps the sign, hence the correction below: 450 becomes 90, and -90 stays -90 and then
  // becomes 270, three quarter turns. Text that is no number reads as 0.
  double degrees = std::fmod(std::atof(text), 360.0);
  if (degrees < 0) degrees += 360.0;
  // Goes to the nearest quarter turn, with each limit belonging to the smaller angle: 45 gives 0,
  // 46 gives 1, 315 gives 3, and 316 is back at 0.
  if (degrees <= 45) return 0;
  if (degrees <= 135) return 1;
  if (degrees <= 225) return 2;
  return degrees <= 315 ? 3 : 0;
}

// The source is left untouched and the caller owns both blocks afterwards. Null can mean that
// nothing had to be turned as well as a failure, so a caller keeps its original on null.
BITMAPINFOHEADER* RotatePictureQuarterTurns(const BITMAPINFOHEADER* picture, const BYTE* bits, int turns) {
  // Wraps any count into 0..3, so 5 acts as 1 and -1 as 3.
  turns &= 3;
  if (!turns || !picture || !bits || picture->biCompression != BI_RGB || picture->biWidth <= 0 ||
      picture->biHeight == 0 || (picture->biBitCount != 24 && picture->biBitCount != 8))
    return nullptr;
  const LONG w = picture->biWidth, h = std::abs(picture->biHeight);
  const LONG nw = turns == 2 ? w : h, nh = turns == 2 ? h : w;
  const int bpp = picture->biBitCount / 8;
  const DWORD table = GetLpbiColorTableSize(picture);
  // The row length has to be worked out anew because rows are padded to four bytes: a 24-bit row
  // of 5 pixels takes 16 bytes, while a row of 3 takes 12.
  const uint64_t stride = LpbiStride(w, picture->biBitCount), nstride = LpbiStride(nw, picture->biBitCount);
  const uint64_t total = picture->biSize + table + nstride * nh;
  // Checked while the sum is still 64 bits wide, before the allocation narrows it to int32_t.
  if (total > LPBI_MAX_BLOCK) return nullptr;
  auto* out = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(total), MEMTYPE_GRAPHICS));
  if (!out) return nullptr;
  // Header and palette are copied as one run, so the palette has to follow the header directly.
  std::memcpy(out, picture, picture->biSize + table);
  out->biWidth = nw;
  // The sign of the height carries the row order, which the turned picture shares with its source.
  out->biHeight = picture->biHeight > 0 ? nh : -nh;
  out->biSizeImage = static_cast<DWORD>(nstride * nh);
  BYTE* to = reinterpret_cast<BYTE*>(out) + picture->biSize + table;
  const bool bottomUp = picture->biHeight > 0;
  // Rows counted from the top in both pictures.
  auto row = [bottomUp](const BYTE* base, uint64_t s, LONG height, LONG y) { return base + s * (bottomUp ? height - 1 - y : y); };
  for (LONG y = 0; y < nh; ++y) {
    BYTE* d = const_cast<BYTE*>(row(to, nstride, nh, y));
    // The pixel loop never reaches the padding at the row's end, so it is cleared here.
    std::memset(d + static_cast<size_t>(nw) * bpp, 0, nstride - static_cast<size_t>(nw) * bpp);
    for (LONG x = 0; x < nw; ++x) {
      LONG sx, sy;  // clockwise: the source pixel that lands at (x, y)
      // For a picture 3 wide and 2 high turned once, the new one is 2 by 3: (0, 0) takes the
      // source pixel (0, 1), the lower left corner, and (1, 0) takes (0, 0).
      if (turns == 1) sx = y, sy = h - 1 - x;
      else if (turns == 2) sx = w - 1 - x, sy = h - 1 - y;
      else sx = w - 1 - y, sy = x;
      std::memcpy(d + static_cast<size_t>(x) * bpp, row(bits, stride, h, sy) + static_cast<size_t>(sx) * bpp, bpp);
    }
  }
  return out;
}

bool StoreStretchedThumbnail(const char* file, const BITMAPINFOHEADER* picture) {
  std::lock_guard<std::recursive_mutex> hold(ThumbnailLock());
  const ThumbnailCacheServices& cache = ThumbnailCacheServiceSlot().Get();
  const LONG edge = cache.edgeLength ? cache.edgeLength() : 0;
  if (!file || !*file || !picture || edge <= 0 || !cache.store) return false;
  const LONG w = picture->biWidth, h = std::abs(picture->biHeight);
  if (w <= 0 || h <= 0) return false;
  // A picture whose longer side already equals the edge goes in as it is, in its own colour depth.
  if ((w == edge || h == edge) && w <= edge && h <= edge) return cache.store(file, picture);
  const LONG longer = std::max(w, h);
  // With edge 160, a 1920x1080 picture becomes 160x90 and an 80x60 one grows to 160x120.
  BITMAPINFOHEADER* copy = CreateLpbi(ScaledSide(w, longer, edge), ScaledSide(h, longer, edge), 24, MEMTYPE_GRAPHICS);
  if (!copy) return false;
  // The copy is freed right after the store call, so the service must not hold on to the pointer.
  const bool stored =
      ScalePictureSmoothly(picture, copy, 0, 0, copy->biWidth, copy->biHeight) && cache.store(file, copy);
  FreePictureLpbi(copy);
  return stored;
}

BITMAPINFOHEADER* GetCachedThumbnail(const char* file, DWORD* size) {
  std::lock_guard<std::recursive_mutex> hold(ThumbnailLock());
  // Cleared before the early return, so a miss reports 0 bytes whichever condition caused it.
  if (size) *size = 0;
  const ThumbnailCacheServices& cache = ThumbnailCacheServiceSlot().Get();
  if (!file || !*file || !CacheEnabled(cache) || !cache.load) return nullptr;
  BITMAPINFOHEADER* picture = cache.load(file);
  if (size) *size = PictureBytes(picture);
  return picture;
}

BITMAPINFOHEADER* LoadTurnedPicture(const char* file, bool allowVideo) {
  if (!file || !*file) return nullptr;
  BITMAPINFOHEADER* picture = nullptr;
  DWORD flags = allowVideo ? 0 : PICTURE_LOAD_PREVIEW;
  if (!LoadPictureFileToLpbi(&picture, nullptr, file, &flags) || !picture) return nullptr;
  // On null the loaded picture stays in use. That covers a rotation of 0 and also formats the
  // turning does not handle, which are then returned unturned.
  if (BITMAPINFOHEADER* turned =
          RotatePictureQuarterTurns(picture, GetLpbiBits(picture), GetPictureFileRotation(file))) {
    FreePictureLpbi(picture);
    picture = turned;
  }
  return picture;
}

// Cross-multiplying finds the limiting side without division. A 160x90 picture in 200x200 compares
// 200 * 90 with 200 * 160, so the width limits, and 160 < 200 gives false.
bool PictureCoversFit(const BITMAPINFOHEADER* picture, int width, int height) {
  if (!picture || width <= 0 || height <= 0 || picture->biWidth <= 0 || picture->biHeight == 0) return false;
  const LONG w = picture->biWidth, h = std::abs(picture->biHeight);
  // Fitted, the limiting side takes the whole length: no enlargement when
  // that side already has it.
  return static_cast<int64_t>(width) * h <= static_cast<int64_t>(height) * w ? w >= width : h >= height;
}

bool ScalePictureSmoothly(const BITMAPINFOHEADER* picture, BITMAPINFOHEADER* destination, LONG x, LONG y, LONG width,
                          LONG height) {
  if (!picture || !destination || width <= 0 || height <= 0 || picture->biWidth <= 0 || picture->biHeight == 0)
    return false;
  const LONG w = picture->biWidth, h = std::abs(picture->biHeight);
  // At equal size there is nothing to filter, so one direct conversion is enough.
  if (w == width && h == height) return StretchLpbiTo24(picture, destination, x, y, width, height) != 0;
  // Other depths and layouts are read through a bottom-up 24-bit copy at
  // their own size, which the nearest-neighbour stretcher makes exactly.
  BITMAPINFOHEADER* plain = nullptr;
  const BITMAPINFOHEADER* from = picture;
  if (picture->biBitCount != 24 || picture->biCompression != BI_RGB || picture->biHeight < 0) {
    plain = CreateLpbi(w, h, 24, MEMTYPE_GRAPHICS);
    if (!plain || !StretchLpbiTo24(picture, plain, 0, 0, w, h)) {
      // Also reached with a null pointer when the allocation failed, as are the two calls at the
      // end; the function relies on FreePictureLpbi accepting that.
      FreePictureLpbi(plain);
      return false;
    }
    from = plain;
  }
  BITMAPINFOHEADER* scaled = CreateLpbi(width, height, 24, MEMTYPE_GRAPHICS);
  // Averaging is chosen when neither side grows. 200x100 to 100x200 shrinks one side but enlarges
  // the other, and so takes linear interpolation.
  const int interpolation = w >= width && h >= height ? IPL_INTER_SUPER : IPL_INTER_LINEAR;
  const bool ok = scaled &&
                  ResizeLpbiIpl(scaled, GetLpbiBits(scaled), from, GetLpbiBits(from), interpolation) &&
                  StretchLpbiTo24(scaled, destination, x, y, width, height);
  FreePictureLpbi(scaled);
  FreePictureLpbi(plain);
  return ok;
}

namespace {

// A picture read past the cache, handed out after it was stored as the
// file's thumbnail.
BITMAPINFOHEADER* StoredAsThumbnail(const char* file, BITMAPINFOHEADER* picture, DWORD* size) {
  if (!picture) return nullptr;
  // The result of storing is ignored: a failed store still hands out the picture. What the caller
  // gets here has the size that was read, whereas a later hit returns the stored copy at the edge
  // length.
  if (CacheEnabled(ThumbnailCacheServiceSlot().Get())) StoreStretchedThumbnail(file, picture);
  if (size) *size = PictureBytes(picture);
  return picture;
}

}  // namespace

BITMAPINFOHEADER* LoadThumbnailCached(const char* file, DWORD* size, bool allowVideo) {
  // Held across the loading too, so a second thread asking for the same file waits and can then
  // find the stored thumbnail.
  std::lock_guard<std::recursive_mutex> hold(ThumbnailLock());
  if (BITMAPINFOHEADER* cached = GetCachedThumbnail(file, size)) return cached;
  if (size) *size = 0;
  return StoredAsThumbnail(file, LoadTurnedPicture(file, allowVideo), size);
}

BITMAPINFOHEADER* ReadVideoFrameAt(const char* file, LONGLONG positionMs) {
  iFileImportController* controller = JxGetImportController();
  IJXVideoStream* reader = nullptr;
  if (!file || !*file || !controller ||
      controller->CreateReaderForFile(file, 0, IID_IJXVideoStream, reinterpret_cast<void**>(&reader)) != S_OK || !reader)
    return nullptr;
  BITMAPINFOHEADER* picture = nullptr;
  if (reader->Open(file, &MEDIASUBTYPE_RGB24, 0) == S_OK) {
    IJXVideoFrame* frame = nullptr;
    if (reader->GetFrame(JX_SEEK_MS, positionMs, &MEDIASUBTYPE_RGB24, 0, &frame) == S_OK && frame) {
      // Cloned because the frame, which owns the pixels, is released on the next line.
      picture = CloneLpbi(frame->GetColorLpbi(), frame->GetColorBits(), MEMTYPE_GRAPHICS);
      frame->Release();
    }
    // Close pairs with a successful Open, while Release below is due whenever a reader was
    // created.
    reader->Close();
  }
  reader->Release();
  return picture;
}

BITMAPINFOHEADER* LoadThumbnailFrameCached(const char* file, DWORD* size, LONGLONG positionMs) {
  std::lock_guard<std::recursive_mutex> hold(ThumbnailLock());
  // The cache is asked by file name alone, so positionMs matters only on a miss.
  if (BITMAPINFOHEADER* cached = GetCachedThumbnail(file, size)) return cached;
  if (size) *size = 0;
  return StoredAsThumbnail(file, ReadVideoFrameAt(file, positionMs), size);
}

HBITMAP StretchToBitmap(const BITMAPINFOHEADER* picture, HWND window, int width, int height) {
  // A null picture yields a null bitmap, which lets the functions below pass on a failed load
  // unchecked.
  if (!picture || width <= 0 || height <= 0 || picture->biWidth <= 0 || picture->biHeight == 0) return nullptr;
  HDC screen = GetDC(window);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's context, not from dc: a new memory context holds a monochrome bitmap,
  // and a bitmap compatible with it would be monochrome too.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(window, screen);
  if (!dc || !bitmap) {
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  // The fitted picture may leave strips at two sides, which would otherwise show undefined pixels.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const LONG w = picture->biWidth, h = std::abs(picture->biHeight);
  // Fitted: the side that limits takes the whole length, the other keeps the aspect.
  const double scale = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
  // 1920x1080 in 100x100 has the scale 0.052, giving 100x56 drawn 22 rows from the top.
  const int fw = std::clamp(static_cast<int>(std::floor(w * scale + 0.5)), 1, width);
  const int fh = std::clamp(static_cast<int>(std::floor(h * scale + 0.5)), 1, height);
  SetStretchBltMode(dc, HALFTONE);
  StretchDIBits(dc, (width - fw) / 2, (height - fh) / 2, fw, fh, 0, 0, w, h, GetLpbiBits(picture),
                reinterpret_cast<const BITMAPINFO*>(picture), DIB_RGB_COLORS, SRCCOPY);
  // The bitmap has to be out of the context before it is handed to the caller, so the old one is
  // selected back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

HBITMAP GetThumbnailBitmap(const char* file, HWND window, int width, int height, bool allowVideo) {
  BITMAPINFOHEADER* picture = LoadThumbnailCached(file, nullptr, allowVideo);
  HBITMAP bitmap = StretchToBitmap(picture, window, width, height);
  FreePictureLpbi(picture);
  return bitmap;
}

HBITMAP GetThumbnailFrameBitmap(const char* file, HWND window, int width, int height, LONGLONG positionMs) {
  BITMAPINFOHEADER* picture = LoadThumbnailFrameCached(file, nullptr, positionMs);
  HBITMAP bitmap = StretchToBitmap(picture, window, width, height);
  FreePictureLpbi(picture);
  return bitmap;
}

// Reads no picture file, so a file without a stored thumbnail gives null at once.
HBITMAP GetCachedThumbnailBitmap(const char* file, HWND window, int width, int height) {
  BITMAPINFOHEADER* picture = GetCachedThumbnail(file, nullptr);
  HBITMAP bitmap = StretchToBitmap(picture, window, width, height);
  FreePictureLpbi(picture);
  return bitmap;
}
