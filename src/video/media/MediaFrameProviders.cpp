// The frame reads of media projects wired to their neighbours in the engine:
// the render core's working format and cache bypass, the frame caches with
// their settings, window marks and render counter, and the performance
// timers. Installed with the media frame services.
#include "video/media/MediaFrameServices.h"

#include <cstring>

#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheMonitor.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/diag/PerfTimers.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "video/media/FrameReads.h"

namespace {

// Copies the render core's format field by field, so a later reset of the engine's format does not
// reach a caller that is still working with its copy. It answers true in each case, so
// GetWorkingFormat keeps what is filled in here.
bool WorkingFormat(MediaWorkingFormat* out) {
  const CVideoFormat& format = GetVideoFormat();
  out->width = format.width;
  out->height = format.height;
  out->pitchWidth = format.pitchWidth;
  out->fourcc = format.fourcc;
  out->bitCount = format.bitsPerPixel;
  return true;
}

// The engine's timers by the names the frame reads use.
CStopWatch** TimerVariable(const char* name) {
  // The entries hold the address of each timer pointer, not the pointer's value. A timer that is
  // made or replaced after this table was built is therefore still reached.
  struct Entry {
    const char* name;
    CStopWatch** variable;
  };
  static const Entry kTimers[] = {{"GetVideoFrame", &PT_GetVideoFrame},
                                  {"FrameRead", &PT_FrameRead},
                                  {"Decompress", &PT_Decompress},
                                  {"BitmapCopy2Cache", &PT_InCacheBitmapCopy2Cache},
                                  {"Commercial Frame Analysis", &PT_CommercialFrameAnalysis},
                                  {"YUY2 Restore", &PT_YUY2Restore},
                                  {"Source Deinterlace", &PT_SourceDeinterlace}};
  // The names must match exactly, case and spaces included. An unknown name gives null, and the
  // start and stop members below then do nothing.
  for (const Entry& e : kTimers)
    if (std::strcmp(e.name, name) == 0) return e.variable;
  return nullptr;
}

BITMAPINFOHEADER* PutInFrame(ProjektInfo* movie, ProjektInfo* media, const BITMAPINFOHEADER* bitmap, int32_t local,
                             int32_t arrangement, int32_t tag, bool consumed) {
  // The lock spans the store, the consumed mark and the reading of the bitmap pointer, so the node
  // cannot be changed under the same lock between these steps.
  EnterInFrameLock("avi_project", __LINE__);
  FrameCacheNode* node = PutInFrameIntoCache(movie, media, const_cast<BITMAPINFOHEADER*>(bitmap), local, arrangement,
                                             static_cast<uint32_t>(tag));
  BITMAPINFOHEADER* stored = node ? node->fcn_Bitmap : nullptr;
  // The mark is only ever set here: storing with `consumed` false leaves the node's mark as the
  // cache made it.
  if (node && consumed) node->fcn_Consumed = 1;
  LeaveInFrameLock();
  return stored;
}

}  // namespace

// Assigns its own members one by one inside Update, so members that other owners fill keep their
// values whichever side installs first.
void InstallMediaFrameProviders() {
  MediaFrameServiceSlot().Update([](MediaFrameServices& s) {
    s.getWorkingFormat = WorkingFormat;
    s.resetWorkingFormat = [] { GetVideoFormat().Reset(); };
    s.isFrameCacheBypassed = IsFrameCacheBypassed;
    s.isFrameCacheActive = IsFrameCacheActive;
    s.isFrameCacheOverloaded = IsFrameCacheOverloaded;
    // The settings are looked up at each call, not captured at installation, so a changed setting
    // counts from the next read on.
    s.useDynamicInFrameCache = [] { return GetFrameCacheSettings().useDynamicInFrameCache != 0; };
    s.inFrameBlockSize = [] { return GetFrameCacheSettings().inFrameBlockSize; };
    s.cursorDrawMode = [] { return GetFrameCacheSettings().cursorDrawMode; };
    s.getInFrameFromCache = [](ProjektInfo* movie, ProjektInfo* media, int32_t local) {
      return GetInFrameFromCache(movie, media, local);
    };
    s.putInFrameIntoCache = PutInFrame;
    s.findInFrameCacheNode = [](ProjektInfo* movie, ProjektInfo* media, int32_t local) {
      return FindInFrameCacheNode(movie, media, local) != nullptr;
    };
    s.getCacheFlags = [] { return FrameCaches().sb_CacheFlags.load(); };
    s.getRenderCount = [] { return FrameCaches().sb_RenderCount.load(); };
    s.setRenderCount = [](int32_t count) { FrameCaches().sb_RenderCount.store(count); };
    // The monitor takes the colour first, the service takes it last; this lambda reorders the
    // arguments.
    s.markCacheTimeSpan = [](DWORD start, DWORD end, COLORREF colour) { MarkCacheTimeSpan(colour, start, end); };
    s.startTimer = [](const char* name) {
      if (CStopWatch** variable = TimerVariable(name)) StartPerformanceTimer(variable, false, false);
    };
    s.stopTimer = [](const char* name) {
      if (CStopWatch** variable = TimerVariable(name)) StopPerformanceTimer(variable, false);
    };
  });
}
