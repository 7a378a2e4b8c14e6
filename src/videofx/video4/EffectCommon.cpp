/*
 * Gives the effects their checked view of a frame, their switches and values, and the timing of
 * their steps. Values are built on the switches: EffectiveValue adds StaticValue and KeyedValue,
 * which read 0 while their switch is off. Suppression is kept per thread, while the step observer
 * and the effect lock are shared by all threads.
 */
#include "videofx/video4/EffectCommon.h"

#include <algorithm>
#include <atomic>

#include "core/log/Logger.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "records/PlayListEntry.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/diag/PerfTimers.h"
#include "video/geometry/AspectRatio.h"

namespace vfx {
namespace {
// Highest accepted effect id; the check against it comes before StaticValue indexes the object's
// values.
constexpr int32_t kLastId = 106;
std::atomic<StepObserver> g_observer{nullptr};
thread_local const PlayListEntry* t_suppressed = nullptr;

// Fills the view only after every check has passed, so a failed call leaves it as it was. The size
// of the pixel buffer cannot be checked here; the caller must supply all rows.
bool View(const BITMAPINFOHEADER* header, void* bits, int bitCount, FrameView* view) {
  if (!header || !bits || !view) return false;
  if (header->biCompression != BI_RGB) return false;
  LpbiGeometry g;
  if (!GetLpbiGeometryOf(header, bitCount, &g)) return false;
  view->bits = static_cast<BYTE*>(bits);
  view->width = g.width;
  view->height = g.height;
  view->stride = g.stride;
  view->topDown = g.topDown;
  view->bytesPerPixel = bitCount / 8;
  return true;
}
}  // namespace

uint32_t MixWord0(const PlayListEntry* object) { return object ? object->ple_VideoMixFlags : 0; }

bool ViewFrame24(const BITMAPINFOHEADER* header, void* bits, FrameView* view) {
  return View(header, bits, 24, view);
}
bool ViewPlane8(const BITMAPINFOHEADER* header, void* bits, FrameView* view) { return View(header, bits, 8, view); }

bool IsValidEffectId(int32_t id, const char* operation) {
  if (id >= 0 && id <= kLastId) return true;
  TraceLog("%s(%ld) %s error: invalid effect ID (ListNumber) %ld\n", "Video4.cpp", static_cast<long>(__LINE__),
           operation ? operation : "effect", static_cast<long>(id));
  return false;
}

bool IsStaticOn(const PlayListEntry* object, int32_t id) {
  return object && object != t_suppressed && IsValidEffectId(id, "SFXIsActive") && SFXIsActive(object, id);
}
// Remembers the object suppressed before, so scopes can nest; they must end in reverse order on
// the thread that began them.
StaticSuppression::StaticSuppression(const PlayListEntry* object) : m_Previous(t_suppressed) {
  t_suppressed = object;
}
StaticSuppression::~StaticSuppression() { t_suppressed = m_Previous; }
// Suppression is not consulted here, so key-framed effects keep running while the static ones are
// off.
bool IsKeyedOn(const PlayListEntry* object, int32_t id) {
  return object && IsValidEffectId(id, "RFXIsActive") && RFXIsActive(object, id);
}
bool IsStaticOrKeyedOn(const PlayListEntry* object, int32_t id) { return IsStaticOn(object, id) || IsKeyedOn(object, id); }

int32_t StaticValue(const PlayListEntry* object, int32_t id) {
  return IsStaticOn(object, id) ? object->ple_EffectValues[id] : 0;
}
int32_t KeyedValue(const PlayListEntry* object, int32_t id, int32_t position) {
  return IsKeyedOn(object, id) ? GetRubberBandValueAt(const_cast<PlayListEntry*>(object), position, id) : 0;
}
int32_t Clamp16(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, -32768, 32767)); }
// Adds in 64 bits before clamping: 30000 + 10000 gives 32767.
int32_t EffectiveValue(const PlayListEntry* object, int32_t id, int32_t position) {
  return Clamp16(static_cast<int64_t>(StaticValue(object, id)) + KeyedValue(object, id, position));
}
uint32_t SourceKind(const PlayListEntry* object) { return object ? GetPLEMediaKind(object) : 0; }

// A null m_Watch marks an untimed step: no observer call, no start, and no stop in the destructor.
// The observer runs before the watch starts, so its own time is not counted.
StepTimer::StepTimer(CStopWatch** watch, uint32_t renderFlags, const char* name)
    : m_Watch((renderFlags & RENDER_NO_TIMING) ? nullptr : watch) {
  if (!m_Watch) return;
  if (StepObserver observer = g_observer.load()) observer(name);
  StartPerformanceTimer(m_Watch, true, false);
}
StepTimer::~StepTimer() {
  if (m_Watch) StopPerformanceTimer(m_Watch, false);
}
// Swaps in one atomic step, so the caller can later put the returned observer back.
StepObserver SetStepObserver(StepObserver observer) { return g_observer.exchange(observer); }

std::mutex& VideoEffectLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace vfx
