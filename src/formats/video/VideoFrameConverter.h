// Turns the frames a reader delivers (packed DIBs: the 40-byte header, then
// the pixels, uncompressed RGB or YUY2) into the format its caller asks for:
// YUY2 into 24-bit RGB, equal sizes copied, uncompressed frames stretched,
// and the result optionally deinterlaced. One target buffer is kept and made
// again only when the source or target format changes, so a reader calls it
// for every frame without allocating.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "formats/video/DibHeader.h"
#include "platform/win/WinTypes.h"

// Deinterlace flags of Convert and Prepare (the low six bits), tested in this
// order; the first that matches is applied.
constexpr DWORD kConvertDoubleFirstField = 0x01;   // or 0x10: line doubling keeping the first field
constexpr DWORD kConvertDoubleSecondField = 0x02;  // or 0x20: keeping the second field
constexpr DWORD kConvertInterpolateFirst = 0x04;   // the first field kept, the second interpolated
constexpr DWORD kConvertInterpolateSecond = 0x08;  // the second field kept, the first interpolated
constexpr DWORD kConvertDeinterlaceMask = 0x3F;

struct VideoFrameConverter {
  BITMAPINFOHEADER vfc_SourceFormat{};  // the source the converter was prepared for
  BITMAPINFOHEADER vfc_TargetFormat{};  // the target it was prepared for, as the caller gave it
  BYTE* vfc_Buffer = nullptr;           // packed DIB: the target's header, then its pixels
  DWORD vfc_BufferSize = 0;             // bytes of the buffer (header included)
  bool vfc_PassThrough = true;          // not prepared

  VideoFrameConverter() = default;
  ~VideoFrameConverter() { Reset(); }
  VideoFrameConverter(const VideoFrameConverter&) = delete;
  VideoFrameConverter& operator=(const VideoFrameConverter&) = delete;

  // Forgets the buffer pointer without freeing it, then Reset.
  void Init();
  // Pass-through on, source format cleared, buffer freed.
  void Reset();
  // Prepares for one pair of formats: E_POINTER for a null header; E_FAIL
  // (and reset) when the pair cannot be converted: sizes differ and either
  // frame is compressed, compressions differ and the pair is not RGB or YUY2
  // into RGB, a deinterlace flag with a target that is not RGB, YUY2 or a
  // stretch into anything but 24 bits, a copy between different depths, or
  // no memory for the buffer.
  HRESULT Prepare(const BITMAPINFOHEADER* source, const BITMAPINFOHEADER* target, DWORD flags);
  // Converts one packed DIB `frame` into the target; *out points into the
  // converter's buffer and stays valid until the next Convert, Prepare or
  // Reset. A frame or target that differs from the prepared pair prepares
  // again first.
  HRESULT Convert(const BITMAPINFOHEADER* frame, const BITMAPINFOHEADER* target, BITMAPINFOHEADER** out,
                  DWORD flags);
};

// What the converter asks of the video engine and the effects: the field
// interpolation kernel and the engine's stage stopwatches. Without the
// effects an interpolation flag falls back to line doubling of the same
// field; without the engine nothing is timed.
enum class FrameConverterStage { Whole, Yuy2, Stretch, Copy, Deinterlace };
struct FrameConverterServices {
  // Keeps `field` (0: the first line shown and every second one after it)
  // and fills the other field's lines from their neighbours, in place.
  void (*interpolateField)(BITMAPINFOHEADER* frame, void* bits, int32_t field) = nullptr;
  void (*startStageTimer)(FrameConverterStage stage) = nullptr;
  void (*stopStageTimer)(FrameConverterStage stage) = nullptr;
};
ServiceSlot<FrameConverterServices>& FrameConverterServiceSlot();
