// What every object effect shares: the view of a 24-bit frame (header and
// pixels, rows bottom-up and padded to 4 bytes), an effect's effective value
// (static plus key-framed, clamped to 16 bits), the render flags, the timing
// of one step by its stopwatch and the video effect lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "video/engine/RenderTypes.h"

class CStopWatch;
struct PlayListEntry;
struct SampleInfo;

namespace vfx {

// Mix words of an object: word 0 is the one the engine mixes by.
constexpr uint32_t kMixSolid = 0x400;
constexpr uint32_t kMixBlueBox = 0x800;
constexpr uint32_t kMixColourKeying = 0x1000;
constexpr uint32_t kMixBlackKeying = 0x2000;
constexpr uint32_t kMixWhiteKeying = 0x4000;
constexpr uint32_t kMixGreyPicture = 0x8000;
constexpr uint32_t kMixOwnAlpha = 0x10000000;
constexpr uint32_t kMixGreenBox = 0x20000000;
constexpr uint32_t kMixWord0Modes = 0x62007C00;
constexpr uint32_t kMixWord2Modes = 0x3000;
constexpr uint32_t kKeepBrightnessRgbShift = 0x2000;  // word 1
uint32_t MixWord0(const PlayListEntry* object);

// Render state bits the engine and the pipeline share.
constexpr uint32_t kStateAlphaKeyingMixer = 0x40;
constexpr uint32_t kStateLevelApplied = 0x80;

// Media kinds of an object's source.
constexpr uint32_t kKindVideo = 0x10;
constexpr uint32_t kKindPicture = 0x2000;
constexpr uint32_t kKindNoVideoEffects = 0x4000;
constexpr uint32_t kKindOwnAlpha = 0x10000;

// A 24-bit frame or an 8-bit plane as the effects see it. Rows are
// addressed from the bottom (row 0 is the lowest line of the picture).
struct FrameView {
  BYTE* bits = nullptr;
  LONG width = 0;
  LONG height = 0;
  size_t stride = 0;
  bool topDown = false;
  int bytesPerPixel = 3;
  BYTE* Row(LONG fromBottom) const {
    const LONG memoryRow = topDown ? height - 1 - fromBottom : fromBottom;
    return bits + static_cast<size_t>(memoryRow) * stride;
  }
  size_t Bytes() const { return stride * static_cast<size_t>(height); }
};
// False (and nothing to touch) for a missing frame, a header that is not an
// uncompressed 24-bit (8-bit) one, or one whose size disagrees with its rows.
bool ViewFrame24(const BITMAPINFOHEADER* header, void* bits, FrameView* view);
bool ViewPlane8(const BITMAPINFOHEADER* header, void* bits, FrameView* view);

// Whether the identifier is a valid effect id; an invalid one is logged
// with the asking operation's name and counts as off.
bool IsValidEffectId(int32_t id, const char* operation);
// Static switches as the effects read them: while the pipeline suppresses
// an object's static effects for one frame (on this thread only), they read
// as off; the object's own switches stay as they are.
bool IsStaticOn(const PlayListEntry* object, int32_t id);
bool IsKeyedOn(const PlayListEntry* object, int32_t id);
bool IsStaticOrKeyedOn(const PlayListEntry* object, int32_t id);
int32_t StaticValue(const PlayListEntry* object, int32_t id);
int32_t KeyedValue(const PlayListEntry* object, int32_t id, int32_t position);
// Static value (0 when off) plus the rubber band's value at the position (0
// when off), clamped to -32768..32767.
int32_t EffectiveValue(const PlayListEntry* object, int32_t id, int32_t position);
int32_t Clamp16(int64_t value);
class StaticSuppression {
 public:
  explicit StaticSuppression(const PlayListEntry* object);
  ~StaticSuppression();
  StaticSuppression(const StaticSuppression&) = delete;
  StaticSuppression& operator=(const StaticSuppression&) = delete;

 private:
  const PlayListEntry* m_Previous;
};
uint32_t SourceKind(const PlayListEntry* object);

// Times one effect step with its stopwatch unless the render flags ask for
// no timing; a test may watch the steps that start, in order.
class StepTimer {
 public:
  StepTimer(CStopWatch** watch, uint32_t renderFlags, const char* name);
  ~StepTimer();
  StepTimer(const StepTimer&) = delete;
  StepTimer& operator=(const StepTimer&) = delete;

 private:
  CStopWatch** m_Watch;
};
using StepObserver = void (*)(const char* name);
// Installs the observer (null: none); returns the previous one.
StepObserver SetStepObserver(StepObserver observer);

// The lock held while an effect uses the image-processing kit's shared
// scratch images and maps.
std::mutex& VideoEffectLock();

}  // namespace vfx
