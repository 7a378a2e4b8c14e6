// What the media frame reading asks of its neighbours in the engine and of
// later subsystems: the render core's working format and cache bypass, the
// frame caches (in-frame cache, cache window marks, performance timers,
// render counter), the playback's pending events, the video effects'
// deinterlacer and the recorder's frame analysis. Each owner fills its
// members at start-up; an empty member answers what the program does
// without that part: the working format stays reset (RGB24), no frame cache
// is active or bypassed, nothing is timed or marked, frames are not
// deinterlaced or analysed.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct ProjektInfo;

// The engine's working format as the frame reads see it: width, height,
// pitch width, FOURCC (0: RGB) and bits per pixel. Reset: all 0, bits 24.
struct MediaWorkingFormat {
  LONG width = 0;
  LONG height = 0;
  LONG pitchWidth = 0;
  DWORD fourcc = 0;
  WORD bitCount = 24;
};

struct MediaFrameServices {
  // Render core.
  bool (*getWorkingFormat)(MediaWorkingFormat* format) = nullptr;
  void (*resetWorkingFormat)() = nullptr;
  bool (*isFrameCacheBypassed)() = nullptr;
  // Frame caches.
  bool (*isFrameCacheActive)(ProjektInfo* movie) = nullptr;
  bool (*isFrameCacheOverloaded)() = nullptr;
  // The settings "UseDynamicInFrameCache" and "InFrameBlockSize".
  bool (*useDynamicInFrameCache)() = nullptr;
  int32_t (*inFrameBlockSize)() = nullptr;
  // The in-frame cache: a cached colour bitmap of the media project at the
  // local position (owned by the cache) or null; a copy of the bitmap stored
  // for the position (marked consumed when `consumed`), the stored copy or
  // null; whether a node exists.
  BITMAPINFOHEADER* (*getInFrameFromCache)(ProjektInfo* movie, ProjektInfo* media, int32_t local) = nullptr;
  BITMAPINFOHEADER* (*putInFrameIntoCache)(ProjektInfo* movie, ProjektInfo* media, const BITMAPINFOHEADER* bitmap,
                                           int32_t local, int32_t arrangement, int32_t tag, bool consumed) = nullptr;
  bool (*findInFrameCacheNode)(ProjektInfo* movie, ProjektInfo* media, int32_t local) = nullptr;
  // The cache flags word (bit 0x2: preloading) and the render counter.
  uint32_t (*getCacheFlags)() = nullptr;
  int32_t (*getRenderCount)() = nullptr;
  void (*setRenderCount)(int32_t count) = nullptr;
  // The cache window's time strip: a span of timeGetTime values in a colour.
  void (*markCacheTimeSpan)(DWORD start, DWORD end, COLORREF colour) = nullptr;
  // Starts and stops the engine's performance timer of that name, when the
  // diagnostics made it.
  void (*startTimer)(const char* name) = nullptr;
  void (*stopTimer)(const char* name) = nullptr;
  // The setting "CursorDrawMode" (1: the play cursor follows read-ahead frames).
  int32_t (*cursorDrawMode)() = nullptr;
  // Playback: the movie's play unit delivers its pending playback events.
  void (*deliverPlaybackEvents)(ProjektInfo* movie) = nullptr;
  // Video effects: the deinterlaced frame (null: keep the bitmap).
  BITMAPINFOHEADER* (*deinterlaceFrame)(ProjektInfo* media, PlayListEntry* object, BITMAPINFOHEADER* bitmap,
                                        BYTE* bits, int32_t option, bool firstField, bool restore) = nullptr;
  // Video recorder: a frame for the commercial analysis, with its frame number.
  void (*feedRecorderFrameAnalysis)(BITMAPINFOHEADER* bitmap, double frameNumber) = nullptr;
  // Video recorder: whether its window is the active graphics window.
  bool (*isRecorderWindowActive)() = nullptr;
  // Video recorder: whether its window shows TV or VCR (the deinterlacer
  // then leaves the pictures alone).
  bool (*isRecorderInTvOrVcrMode)() = nullptr;
  // Arranger: the next value of the project's ruler grid at or above the
  // length (its index in *index), and the value at an index (-1.0: the
  // time display has no grid table).
  double (*roundUpToRulerGrid)(ProjektInfo* project, double samples, int32_t* index) = nullptr;
  double (*getRulerGridValue)(ProjektInfo* project, int32_t index) = nullptr;
};

ServiceSlot<MediaFrameServices>& MediaFrameServiceSlot();

// Fills the members that the render core and the frame caches provide, and
// hands the frame caches the coverage count (MediaFrameProviders.cpp).
void InstallMediaFrameProviders();

namespace mediaframes {

// The working format; reset values without a render core.
MediaWorkingFormat GetWorkingFormat();
void ResetWorkingFormat();
bool IsFrameCacheBypassed();
bool IsFrameCacheActive(ProjektInfo* movie);
bool IsFrameCacheOverloaded();
bool UseDynamicInFrameCache();
int32_t InFrameBlockSize();
BITMAPINFOHEADER* GetInFrameFromCache(ProjektInfo* movie, ProjektInfo* media, int32_t local);
BITMAPINFOHEADER* PutInFrameIntoCache(ProjektInfo* movie, ProjektInfo* media, const BITMAPINFOHEADER* bitmap,
                                      int32_t local, int32_t arrangement, int32_t tag, bool consumed);
bool FindInFrameCacheNode(ProjektInfo* movie, ProjektInfo* media, int32_t local);
uint32_t GetCacheFlags();
int32_t GetRenderCount();
void SetRenderCount(int32_t count);
void MarkCacheTimeSpan(DWORD start, DWORD end, COLORREF colour);
void StartTimer(const char* name);
void StopTimer(const char* name);
int32_t CursorDrawMode();
void DeliverPlaybackEvents(ProjektInfo* movie);
BITMAPINFOHEADER* DeinterlaceFrame(ProjektInfo* media, PlayListEntry* object, BITMAPINFOHEADER* bitmap, BYTE* bits,
                                   int32_t option, bool firstField, bool restore);
void FeedRecorderFrameAnalysis(BITMAPINFOHEADER* bitmap, double frameNumber);
bool IsRecorderWindowActive();
// Without an arranger there is no grid: -1.0.
double RoundUpToRulerGrid(ProjektInfo* project, double samples, int32_t* index);
double GetRulerGridValue(ProjektInfo* project, int32_t index);

// Times the scope on a named timer when it exists.
class ScopedStopWatch {
 public:
  explicit ScopedStopWatch(const char* name) : name_(name) { StartTimer(name_); }
  ~ScopedStopWatch() { StopTimer(name_); }
  ScopedStopWatch(const ScopedStopWatch&) = delete;
  ScopedStopWatch& operator=(const ScopedStopWatch&) = delete;

 private:
  const char* name_;
};

}  // namespace mediaframes
