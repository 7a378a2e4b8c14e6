/*
 * Converts packed DIB frames into one reused buffer that starts with a header. Convert compares
 * the incoming headers with the pair stored by the last Prepare and prepares again when either
 * differs. It then takes one of three paths, YUY2 to RGB, plain copy or stretch, and deinterlaces
 * the result in place if asked. Reset frees the buffer and returns to the unprepared state;
 * Prepare goes through it both when it refuses a pair and before it allocates. Stage timing and
 * field interpolation come through a service slot whose entries may be null.
 */
#include "formats/video/VideoFrameConverter.h"

#include <cstring>

#include "core/memory/TypedMemory.h"
#include "core/system/FastMemory.h"
#include "formats/video/FrameAccess.h"
#include "formats/video/VideoStream.h"
#include "video/bitmaps/LpbiStretch.h"

// The static is built on the first call, so code running during another unit's static
// initialisation can already reach the slot.
ServiceSlot<FrameConverterServices>& FrameConverterServiceSlot() {
  static ServiceSlot<FrameConverterServices> slot;
  return slot;
}

namespace {

constexpr DWORD kHeaderBytes = 40;

// Times the scope it lives in, early returns included. Timers nest: the Whole timer in Convert
// runs around those of the single stages.
class StageTimer {
 public:
  explicit StageTimer(FrameConverterStage stage) : stage_(stage) {
    if (auto* start = FrameConverterServiceSlot().Get().startStageTimer) start(stage_);
  }
  ~StageTimer() {
    if (auto* stop = FrameConverterServiceSlot().Get().stopStageTimer) stop(stage_);
  }
  StageTimer(const StageTimer&) = delete;
  StageTimer& operator=(const StageTimer&) = delete;

 private:
  FrameConverterStage stage_;
};

LONG Rows(const BITMAPINFOHEADER& h) { return h.biHeight < 0 ? -h.biHeight : h.biHeight; }

// Bytes of the pixels a header describes (rows padded to 32 bits for RGB).
uint64_t PixelBytes(const BITMAPINFOHEADER& h) {
  if (h.biWidth <= 0 || h.biHeight == 0) return 0;
  if (h.biCompression == JX_FOURCC_YUY2)
    return static_cast<uint64_t>(h.biWidth) * 2 * static_cast<uint64_t>(Rows(h));
  // For other compressions the dimensions tell nothing about the size, so the header's own figure
  // counts; if that is 0, Prepare refuses the target.
  if (h.biCompression != BI_RGB) return h.biSizeImage;
  // Rounds the bits of a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4
  // words or 16 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  return stride * static_cast<uint64_t>(Rows(h));
}

bool ProcessorHasMmx() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool mmx = __builtin_cpu_supports("mmx");
  return mmx;
#else
  return false;
#endif
}

}  // namespace

void VideoFrameConverter::Init() {
  // Reset then finds nothing to free, so a converter that holds a buffer must be Reset before Init
  // or that memory is lost.
  vfc_Buffer = nullptr;
  vfc_BufferSize = 0;
  Reset();
}

void VideoFrameConverter::Reset() {
  vfc_PassThrough = true;
  vfc_SourceFormat = BITMAPINFOHEADER{};
  vfc_TargetFormat = BITMAPINFOHEADER{};
  // The size is handed back with the pointer, so vfc_BufferSize must not be cleared before this
  // call.
  if (vfc_Buffer) FreeTypedMemory(vfc_Buffer, static_cast<int32_t>(vfc_BufferSize), MEMTYPE_POINTER);
  vfc_Buffer = nullptr;
  vfc_BufferSize = 0;
}

HRESULT VideoFrameConverter::Prepare(const BITMAPINFOHEADER* source, const BITMAPINFOHEADER* target, DWORD flags) {
  if (!source || !target) return E_POINTER;
  // Heights compare with their sign: 240 and -240 count as different sizes and must meet the rules
  // for a stretch.
  const bool sameSize = source->biWidth == target->biWidth && source->biHeight == target->biHeight;
  const bool targetRgb = target->biCompression == BI_RGB;
  bool ok = target->biWidth > 0 && target->biHeight != 0 && source->biWidth > 0 && source->biHeight != 0;
  // Only uncompressed frames are stretched, and into 24 bits.
  if (!sameSize && (source->biCompression != BI_RGB || !targetRgb || target->biBitCount != 24)) ok = false;
  if (source->biCompression != target->biCompression) {
    // YUY2 becomes 24-bit RGB; nothing else changes its compression.
    if (!targetRgb || source->biCompression != JX_FOURCC_YUY2 || target->biBitCount != 24) ok = false;
  } else if (sameSize && source->biBitCount != target->biBitCount) {
    ok = false;  // a copy keeps the source's depth, which the target buffer must hold
  }
  if ((flags & kConvertDeinterlaceMask) && !targetRgb) ok = false;
  const uint64_t pixels = PixelBytes(*target);
  if (ok && (pixels == 0 || pixels + kHeaderBytes > 0x7FFFFFFF)) ok = false;
  if (!ok) {
    Reset();
    return E_FAIL;
  }
  // The buffer holds what the target's dimensions need even when its stated
  // image size is smaller (or 0, as RGB headers may say).
  const uint64_t image = pixels > target->biSizeImage ? pixels : target->biSizeImage;
  // Reset clears both formats and sets pass-through, so the new state may be stored only after it.
  Reset();
  vfc_SourceFormat = *source;
  vfc_TargetFormat = *target;
  vfc_PassThrough = false;
  vfc_BufferSize = static_cast<DWORD>(image + kHeaderBytes);
  vfc_Buffer = static_cast<BYTE*>(AllocTypedMemory(static_cast<int32_t>(vfc_BufferSize), MEMTYPE_POINTER));
  if (!vfc_Buffer) {
    vfc_BufferSize = 0;
    Reset();
    return E_FAIL;
  }
  std::memcpy(vfc_Buffer, target, kHeaderBytes);
  return S_OK;
}

HRESULT VideoFrameConverter::Convert(const BITMAPINFOHEADER* frame, const BITMAPINFOHEADER* target,
                                     BITMAPINFOHEADER** out, DWORD flags) {
  if (!frame || !target || !out) return E_POINTER;
  StageTimer whole(FrameConverterStage::Whole);
  // The comparison is byte for byte, so even a change in biSizeImage alone prepares again. A
  // failed Prepare leaves pass-through on, which makes the next call try again.
  if (vfc_PassThrough || std::memcmp(frame, &vfc_SourceFormat, kHeaderBytes) != 0 ||
      std::memcmp(target, &vfc_TargetFormat, kHeaderBytes) != 0) {
    Reset();
    const HRESULT hr = Prepare(frame, target, flags);
    if (FAILED(hr)) return hr;
  }
  auto* result = reinterpret_cast<BITMAPINFOHEADER*>(vfc_Buffer);
  BYTE* resultPixels = vfc_Buffer + kHeaderBytes;
  const BYTE* framePixels = reinterpret_cast<const BYTE*>(frame) + kHeaderBytes;
  // The caller gets a writable pointer to this header, so it is written afresh for every frame.
  std::memcpy(result, target, kHeaderBytes);

  if (frame->biCompression == JX_FOURCC_YUY2 && target->biCompression == BI_RGB) {
    StageTimer yuy2(FrameConverterStage::Yuy2);
    // DIB rows run bottom-up, YUY2 rows top-down: the first YUY2 row goes to
    // the last row in memory and each next one a row above it (a top-down
    // target, of negative height, takes them in order).
    const LONG rows = Rows(*target);
    const int stride = static_cast<int>(((static_cast<int64_t>(target->biWidth) * 24 + 31) / 32) * 4);
    const bool bottomUp = target->biHeight > 0;
    // With a width of 6 the stride is 20; for 3 bottom-up rows the first YUY2 row goes to offset
    // 40, the next to 20 and the last to 0.
    BYTE* firstRow = bottomUp ? resultPixels + static_cast<ptrdiff_t>(stride) * (rows - 1) : resultPixels;
    const int step = bottomUp ? -stride : stride;
    // YUY2 packs two pixels into 4 bytes sharing their colour, so the kernels count in pairs: 640
    // pixels are 320.
    const int pairs = frame->biWidth / 2;
    if (ProcessorHasMmx())
      Yuy2ToRgb24Mmx(firstRow, framePixels, pairs, rows, step);
    else
      Yuy2ToRgb24(firstRow, framePixels, pairs, rows, step);
  } else if (frame->biWidth == target->biWidth && frame->biHeight == target->biHeight) {
    StageTimer copy(FrameConverterStage::Copy);
    // Prepare saw the same depth on both sides: the frame's pixels fit.
    const uint64_t bytes = PixelBytes(*frame);
    // The frame's header replaces the target's here, so the result carries the source's
    // biSizeImage and other fields.
    CopyMemoryFast(vfc_Buffer, frame, kHeaderBytes);
    CopyMemoryFast(resultPixels, framePixels, static_cast<size_t>(bytes));
  } else {
    StageTimer stretch(FrameConverterStage::Stretch);
    // On failure *out stays untouched, while the prepared buffer is kept for the next frame.
    if (!StretchLpbiTo24(frame, result, 0, 0, target->biWidth, Rows(*target))) return E_FAIL;
  }

  if (const DWORD mode = flags & kConvertDeinterlaceMask) {
    StageTimer deinterlace(FrameConverterStage::Deinterlace);
    // Either bit of a pair is enough, and doubling wins over interpolation: 0x06 matches 0x22
    // below and its 0x04 is ignored.
    if (mode & 0x11) {
      DoubleFieldLines(result, 0);
    } else if (mode & 0x22) {
      DoubleFieldLines(result, 1);
    } else {
      // Only 0x04 and 0x08 can be left at this point; with both set, the first field is kept.
      const int32_t field = (mode & kConvertInterpolateFirst) ? 0 : 1;
      if (auto* interpolate = FrameConverterServiceSlot().Get().interpolateField)
        interpolate(result, resultPixels, field);
      else
        DoubleFieldLines(result, field);
    }
  }
  *out = result;
  return S_OK;
}
