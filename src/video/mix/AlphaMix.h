// Mixing through an 8-bit alpha image or mask, the weighted cross-fade of two
// frames that keeps an 8-bit alpha of the result, and the 8-bit mask
// operations that build and combine alpha masks. Volumes: 256 is full
// strength.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

bool AlphaMix(const BITMAPINFOHEADER* destination, void* destinationPixels, const RECT* destinationRect,
              const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT* sourceRect,
              const BITMAPINFOHEADER* alpha, const void* alphaPixels, uint32_t volume, uint32_t total,
              bool premultiplied, bool saturate);
bool AlphaMixPremultiplied(const BITMAPINFOHEADER* destination, void* destinationPixels, const RECT* destinationRect,
                           const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT* sourceRect,
                           const BITMAPINFOHEADER* alpha, const void* alphaPixels, uint32_t volume, bool saturate);

// 0 blended, 1 nothing to blend or the source copied, E_INVALIDARG nothing
// left after clipping, E_FAIL any other failure.
HRESULT CrossFade(const BITMAPINFOHEADER* destination, void* destinationPixels, const RECT* destinationRect,
                  const BITMAPINFOHEADER* destinationAlpha, void* destinationAlphaPixels, uint8_t* pbDstAlphaActive,
                  uint32_t ulDstVolume, const BITMAPINFOHEADER* source, const void* sourcePixels,
                  const RECT* sourceRect, const BITMAPINFOHEADER* sourceAlpha, const void* sourceAlphaPixels,
                  uint32_t ulSrcVolume);

bool AddMix8Bit(const BITMAPINFOHEADER* destination, void* destinationPixels, const RECT* destinationRect,
                const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT* sourceRect);
// The intersection of two masks: inside, d × s / 255; outside the matched
// rectangle the destination becomes 0.
bool MulMix_8Bit(const BITMAPINFOHEADER* destination, void* destinationPixels, const RECT* destinationRect,
                 const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT* sourceRect);
bool MatchMixRects(const BITMAPINFOHEADER* destination, RECT* destinationRect, const BITMAPINFOHEADER* source,
                   RECT* sourceRect);

bool FillColorThroughMask24(const BITMAPINFOHEADER* image, void* pixels, const RECT* rect, COLORREF colour,
                            const BITMAPINFOHEADER* mask, const void* maskPixels);
bool FillValueThroughMask8(const BITMAPINFOHEADER* image, void* pixels, const RECT* rect, uint32_t value,
                           const BITMAPINFOHEADER* mask, const void* maskPixels);
