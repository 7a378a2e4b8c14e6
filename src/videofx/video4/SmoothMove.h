// Sub-pixel moves: a 24-bit picture (with its 8-bit alpha plane) placed into
// a frame at a fractional position in one direction, each destination byte
// the weighted mean of two neighbouring source bytes (or of the frame's own
// byte and the first or last source column or line at the edges).
//
// The bitmaps are packed: a header followed by its pixels. The position is
// where the source's top-left pixel goes, counted from the frame's top-left
// corner; SmoothMoveX takes x as a fraction and y whole, SmoothMoveY the
// other way round.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

namespace vfx {

constexpr HRESULT kSmoothMoveNoPointer = static_cast<HRESULT>(0x80004003);
// The position is whole: nothing is drawn, the caller places the picture.
constexpr HRESULT kSmoothMoveWholePosition = static_cast<HRESULT>(0x80041000);
// The composing moves drew through the alpha planes: the frame's colours
// are now weighted by its alpha.
constexpr HRESULT kSmoothMoveComposed = 0x41001;

// 0 when moved, or when the source does not reach into the frame (nothing
// drawn); E_INVALIDARG for a bitmap whose header disagrees with its rows. The alpha planes (null: none) move the same way when both are
// given.
HRESULT SmoothMoveX(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha, double x, int32_t y,
                    const BITMAPINFOHEADER* source, const BITMAPINFOHEADER* sourceAlpha);
HRESULT SmoothMoveY(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha, int32_t x, double y,
                    const BITMAPINFOHEADER* source, const BITMAPINFOHEADER* sourceAlpha);
// The same moves laid over the frame through the source's alpha: the moved
// picture covers the frame by its moved alpha, and the frame's alpha gains
// it. Without both alpha planes they move as the plain ones do.
HRESULT SmoothMoveXCompose(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha, double x, int32_t y,
                           const BITMAPINFOHEADER* source, const BITMAPINFOHEADER* sourceAlpha);
HRESULT SmoothMoveYCompose(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha, int32_t x, double y,
                           const BITMAPINFOHEADER* source, const BITMAPINFOHEADER* sourceAlpha);

}  // namespace vfx
