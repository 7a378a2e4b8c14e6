// The effects that look at neighbouring pixels or earlier frames: blur and
// sharpen (plain or selective), echo, motion detection, the opacity and
// fades of an object (video level) and anti-flicker (selective
// deinterlacing). Frames are 24-bit bottom-up bitmaps, changed in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct SampleInfo;

namespace vfx {

void RunBlurSharpen(BITMAPINFOHEADER* frame, void* bits, BITMAPINFOHEADER* alpha, void* alphaBits,
                    PlayListEntry* object, SampleInfo* track, int32_t position, uint32_t renderFlags);
void RunEcho(BITMAPINFOHEADER* frame, void* bits, BITMAPINFOHEADER* alpha, void* alphaBits, PlayListEntry* object,
             SampleInfo* track, int32_t position, uint32_t renderFlags);
void RunMotionDetect(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, uint32_t renderFlags);

// The fade factor 0..1 at the position (1 outside the fade zones or with
// render flag 2); *fadeLevel = round(factor × 256), *fadingIn false only in
// the fade-out zone.
double ComputeFadeFactor(const PlayListEntry* object, int32_t position, uint32_t renderFlags, uint16_t* fadeLevel,
                         uint8_t* fadingIn);
// The object's level 0..256: its own level, its track's, the video level
// effect (static, key-framed) and the fade.
int32_t ComputeVideoLevel(const PlayListEntry* object, const SampleInfo* track, int32_t position,
                          uint32_t renderFlags, float* unscaled, uint16_t* fadeLevel, uint8_t* fadingIn);
void ApplyVideoLevel(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track,
                     int32_t position, uint32_t renderFlags);
// Each pair of rows (from the bottom) blended by how much they differ.
void SelectiveDeinterlace(BITMAPINFOHEADER* frame, void* bits);

// Plain blur of a 24-bit frame for an effect value g: kernel size
// s = 2 × ((g + 32768) / 25000) + 3, the outer ring weighted d, the inner
// cells e; at the borders the kernel is cut to the frame and renormalised.
// Each result is rounded to the nearest integer.
void PlainBlur(BITMAPINFOHEADER* frame, void* bits, int32_t value);
// Plain sharpen: a 3 × 3 kernel, -k outside and 8k + 32 in the centre,
// shifted right by 5 (toward minus infinity) and clamped; the border
// replicated. Nothing for values below -32767.
void PlainSharpen(BITMAPINFOHEADER* frame, void* bits, int32_t value);
void SelectiveBlur(BITMAPINFOHEADER* frame, void* bits, int32_t value, int32_t thresholdValue);
void SelectiveSharpen(BITMAPINFOHEADER* frame, void* bits, int32_t value, int32_t thresholdValue);

// Frame buffers of one frame size, one per key, for the echo and the
// motion detection. A store belongs to the render thread that uses it
// (ThreadEchoStore, ThreadMotionStore), so the threads never share one.
class FrameStore {
 public:
  // The key's buffer (zero-filled when new) of the 24-bit frame size; a new
  // width or height frees every buffer first and sets *isNew. Null (and a
  // log line) when it cannot be allocated.
  uint8_t* GetFrameBuffer(uintptr_t key, LONG width, LONG height, bool* isNew);
  void Clear();
  size_t Count() const { return m_Buffers.size(); }
  int32_t limit = 1000;          // the motion accumulator's limit
  bool suppressHighlight = false;
  double weights[3] = {0.9, 0.7, 0.2};  // echo: blue, green, red

 private:
  struct Entry {
    uintptr_t key;
    std::vector<uint8_t> bytes;
  };
  std::vector<Entry> m_Buffers;
  LONG m_Width = 0, m_Height = 0;
};
FrameStore& ThreadEchoStore();
FrameStore& ThreadMotionStore();

}  // namespace vfx
