// Thumbnails of picture files: loaded turned as the picture's companion file
// says, kept in the thumbnail cache at its edge length, and fitted into
// bitmaps for lists and menus. One program-wide lock serialises every use
// of the cache.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/gdi/Gdi.h"

// The thumbnail cache of the media explorer. Without it the cache is off:
// every thumbnail is loaded from its file.
struct ThumbnailCacheServices {
  bool (*isEnabled)() = nullptr;
  // The longer side of a stored thumbnail, in pixels.
  int32_t (*edgeLength)() = nullptr;
  // The file's stored thumbnail while the file is unchanged (a picture the
  // caller frees with FreePictureLpbi), else null.
  BITMAPINFOHEADER* (*load)(const char* file) = nullptr;
  bool (*store)(const char* file, const BITMAPINFOHEADER* picture) = nullptr;
};
ServiceSlot<ThumbnailCacheServices>& ThumbnailCacheServiceSlot();

// Quarter turns 0..3 from "Rotation" (degrees) of section "Detail" in the
// picture's companion file (extension ".jpx"); 0 without one.
int GetPictureFileRotation(const char* file);
// A new picture (memory type 17) turned clockwise by the quarter turns; null
// for 0 turns or a picture that is not uncompressed 24- or 8-bit.
BITMAPINFOHEADER* RotatePictureQuarterTurns(const BITMAPINFOHEADER* picture, const BYTE* bits, int turns);

// Stores the picture as the file's thumbnail: a picture larger than the
// edge length, or one whose sides both fall short of it, goes in as a 24-bit
// copy whose longer side is the edge length, scaled smoothly.
bool StoreStretchedThumbnail(const char* file, const BITMAPINFOHEADER* picture);
// The file's thumbnail from the cache, else its picture loaded (video files
// only with allowVideo), turned, and stored. *size: header, palette and
// pixel bytes. Free with FreePictureLpbi.
BITMAPINFOHEADER* LoadThumbnailCached(const char* file, DWORD* size, bool allowVideo);
// The same for the frame of a video file shown at the time (milliseconds).
BITMAPINFOHEADER* LoadThumbnailFrameCached(const char* file, DWORD* size, LONGLONG positionMs);
// That frame read afresh, past the cache, as a new RGB24 picture (memory type
// 17); null when the file cannot be read there.
BITMAPINFOHEADER* ReadVideoFrameAt(const char* file, LONGLONG positionMs);
// Only what the cache holds.
BITMAPINFOHEADER* GetCachedThumbnail(const char* file, DWORD* size);
// The file's picture read afresh, past the cache, and turned as its
// companion file says (video files only with allowVideo); null when it
// cannot be read. Free with FreePictureLpbi.
BITMAPINFOHEADER* LoadTurnedPicture(const char* file, bool allowVideo);
// Whether the picture fitted into width × height keeps at least its own
// size: a cached thumbnail smaller than that would show its pixels as blocks.
bool PictureCoversFit(const BITMAPINFOHEADER* picture, int width, int height);
// The whole picture scaled into a width × height area of a 24-bit bottom-up
// destination at (x, y from the top), filtered: averaged over the source
// pixels when shrinking, interpolated when enlarging.
bool ScalePictureSmoothly(const BITMAPINFOHEADER* picture, BITMAPINFOHEADER* destination, LONG x, LONG y, LONG width,
                          LONG height);

// A width × height bitmap for the window's screen with the picture fitted
// inside, centred; the caller deletes it.
HBITMAP StretchToBitmap(const BITMAPINFOHEADER* picture, HWND window, int width, int height);
HBITMAP GetThumbnailBitmap(const char* file, HWND window, int width, int height, bool allowVideo);
HBITMAP GetThumbnailFrameBitmap(const char* file, HWND window, int width, int height, LONGLONG positionMs);
HBITMAP GetCachedThumbnailBitmap(const char* file, HWND window, int width, int height);
