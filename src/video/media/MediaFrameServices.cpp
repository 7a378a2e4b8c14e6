/*
 * Forwards each request of the frame reading to a function pointer that its owner put into one
 * shared table. The functions fetch the table, test their member and call it, or answer a neutral
 * value (false, 0, null or -1.0) while the member is empty. Callers can therefore run before or
 * without the part they ask.
 */
#include "video/media/MediaFrameServices.h"

#include "core/log/StopWatch.h"

// The slot is made at the first call, so an owner may install its members from start-up code
// without regard to the order in which source files are initialised.
ServiceSlot<MediaFrameServices>& MediaFrameServiceSlot() {
  static ServiceSlot<MediaFrameServices> slot;
  return slot;
}

namespace mediaframes {
namespace {
const MediaFrameServices& Services() { return MediaFrameServiceSlot().Get(); }
}  // namespace

MediaWorkingFormat GetWorkingFormat() {
  // The defaults of the structure are the reset format. They are put back when the provider
  // answers false, because it may have filled some of the fields before it gave up.
  MediaWorkingFormat format;
  if (auto* call = Services().getWorkingFormat) {
    if (!call(&format)) format = MediaWorkingFormat{};
  }
  return format;
}

void ResetWorkingFormat() {
  if (auto* call = Services().resetWorkingFormat) call();
}

bool IsFrameCacheBypassed() {
  // The pointer is copied once and that copy is both tested and called, so an update of the slot
  // in between cannot turn a passed test into a call through null.
  auto* call = Services().isFrameCacheBypassed;
  return call && call();
}

bool IsFrameCacheActive(ProjektInfo* movie) {
  auto* call = Services().isFrameCacheActive;
  return call && call(movie);
}

bool IsFrameCacheOverloaded() {
  auto* call = Services().isFrameCacheOverloaded;
  return call && call();
}

bool UseDynamicInFrameCache() {
  auto* call = Services().useDynamicInFrameCache;
  return call && call();
}

int32_t InFrameBlockSize() {
  auto* call = Services().inFrameBlockSize;
  return call ? call() : 0;
}

BITMAPINFOHEADER* GetInFrameFromCache(ProjektInfo* movie, ProjektInfo* media, int32_t local) {
  auto* call = Services().getInFrameFromCache;
  // The bitmap belongs to the in-frame cache; the caller does not free it.
  return call ? call(movie, media, local) : nullptr;
}

BITMAPINFOHEADER* PutInFrameIntoCache(ProjektInfo* movie, ProjektInfo* media, const BITMAPINFOHEADER* bitmap,
                                      int32_t local, int32_t arrangement, int32_t tag, bool consumed) {
  auto* call = Services().putInFrameIntoCache;
  // Null tells the caller that there is no stored copy, so it has to go on with the bitmap it
  // passed in.
  return call ? call(movie, media, bitmap, local, arrangement, tag, consumed) : nullptr;
}

bool FindInFrameCacheNode(ProjektInfo* movie, ProjektInfo* media, int32_t local) {
  auto* call = Services().findInFrameCacheNode;
  return call && call(movie, media, local);
}

uint32_t GetCacheFlags() {
  auto* call = Services().getCacheFlags;
  return call ? call() : 0;
}

int32_t GetRenderCount() {
  auto* call = Services().getRenderCount;
  return call ? call() : 0;
}

void SetRenderCount(int32_t count) {
  // Without an owner the count is dropped, and GetRenderCount goes on answering 0.
  if (auto* call = Services().setRenderCount) call(count);
}

void MarkCacheTimeSpan(DWORD start, DWORD end, COLORREF colour) {
  if (auto* call = Services().markCacheTimeSpan) call(start, end, colour);
}

CStopWatch* FindStopWatch(const char* name) {
  auto* call = Services().findStopWatch;
  return call ? call(name) : nullptr;
}

int32_t CursorDrawMode() {
  auto* call = Services().cursorDrawMode;
  return call ? call() : 0;
}

void DeliverPlaybackEvents(ProjektInfo* movie) {
  if (auto* call = Services().deliverPlaybackEvents) call(movie);
}

BITMAPINFOHEADER* DeinterlaceFrame(ProjektInfo* media, PlayListEntry* object, BITMAPINFOHEADER* bitmap, BYTE* bits,
                                   int32_t option, bool firstField, bool restore) {
  auto* call = Services().deinterlaceFrame;
  // Null means that the picture was left as it is, so callers keep using their own bitmap.
  return call ? call(media, object, bitmap, bits, option, firstField, restore) : nullptr;
}

void FeedRecorderFrameAnalysis(BITMAPINFOHEADER* bitmap, double frameNumber) {
  if (auto* call = Services().feedRecorderFrameAnalysis) call(bitmap, frameNumber);
}

bool IsRecorderWindowActive() {
  auto* call = Services().isRecorderWindowActive;
  return call && call();
}

double RoundUpToRulerGrid(ProjektInfo* project, double samples, int32_t* index) {
  auto* call = Services().roundUpToRulerGrid;
  // The index is cleared before the call, so it is defined even without a provider.
  // BuildFrameTable then asks for the value at index -1, gets -1.0 as well, and keeps its even
  // spacing.
  if (index) *index = 0;
  return call ? call(project, samples, index) : -1.0;
}

double GetRulerGridValue(ProjektInfo* project, int32_t index) {
  auto* call = Services().getRulerGridValue;
  return call ? call(project, index) : -1.0;
}

ScopedStopWatch::ScopedStopWatch(const char* name) : watch_(FindStopWatch(name)) {
  if (watch_) watch_->Start();
}

ScopedStopWatch::~ScopedStopWatch() {
  if (watch_) watch_->Stop();
}

}  // namespace mediaframes
