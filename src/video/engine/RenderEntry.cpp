// The render entry of Video1: the engine mutex and re-entry guard around one
// render, the output device records, the output format of the video mode
// and the frame-cache bypass.
#include "video/engine/RenderEntry.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <new>

#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/VideoEngineServices.h"
#include "model/services/Traversal.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/dib/GlyphText.h"
#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheMonitor.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/engine/EngineLock.h"
#include "video/media/FrameReaderThread.h"
#include "video/engine/EngineServices.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/PaintVideo.h"
#include "video/engine/PerfStage.h"
#include "video/engine/VideoEngine.h"
#include "video/geometry/AspectRatio.h"

namespace {

constexpr const char* kFile = "Video1";

// Holds 1 while a render runs, whichever thread runs it.
std::atomic<int32_t> g_reentry{0};
// The nesting depth of the bypass; any value above 0 means bypassed.
std::atomic<int32_t> g_bypass{0};
// Nonzero while the colour buffer may hold something drawn, which tells a render without objects
// whether it must clear.
std::atomic<int32_t> g_frameDrawn{0};
// When set, it is called in place of the cache thread's own job removal as the bypass begins.
std::atomic<FrameReaderJobRemover> g_removeJobs{nullptr};

// Clears the re-entry flag on every way out of a render.
struct ReentryGuard {
  // Set only by the call that won the flag. Without it, a refused second call would clear the flag
  // of the render still running.
  bool entered = false;
  ~ReentryGuard() {
    if (entered) g_reentry.store(0);
  }
};

CVideoFormat& FormatInstance() {
  // One instance for the program, created at first use; QueryOutputVideoFormat fills it and
  // GetVideoFormat hands it out.
  static CVideoFormat format;
  return format;
}

uint64_t RowBytes(LONG width, int bits) {
  const uint64_t w = width < 0 ? 0 : static_cast<uint64_t>(width);
  // Rounds a row up to a multiple of four bytes. Five pixels of 24 bits need 15 bytes: (120 + 31)
  // >> 3 is 18, and masking gives 16. The 64-bit type keeps large widths from overflowing.
  return ((w * static_cast<uint64_t>(bits) + 31) >> 3) & ~uint64_t{3};
}

// What the playback mode wants to be fed, in the engine's eight words:
// width 1, height 2, pitch width 3, FOURCC 6.
bool QueryModeFormat(IJxVideoMode* mode, DWORD block[8]) {
  // On the early failures the block is left unwritten, so callers must test the result before they
  // read it.
  if (!mode) return false;
  IJxPlaybackVideoMode* playback = nullptr;
  if (mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)) < 0 || !playback)
    return false;
  PlaybackVideoModeInfo info{};
  info.cbSize = VIDEOMODE_FORMAT_SIZE;
  const HRESULT r = playback->GetInfo(&info, 0);
  // The reference from QueryInterface is given back whether or not GetInfo succeeded; the copied
  // info does not depend on it.
  playback->Release();
  std::memset(block, 0, VIDEOMODE_FORMAT_SIZE);
  block[0] = VIDEOMODE_FORMAT_SIZE;
  block[1] = static_cast<DWORD>(info.nWidth);
  block[2] = static_cast<DWORD>(info.nHeight);
  block[3] = static_cast<DWORD>(info.nLineWidth);
  block[6] = info.dwFourcc;
  return r >= 0;
}

// The window a mode paints into; null when it has none.
HWND ModeWindow(IJxVideoMode* mode) {
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  params.dwMask = VMP_WINDOW;
  return mode && mode->GetParams(&params) >= 0 ? params.hWnd : nullptr;
}

uint32_t DrawHint(SIZE renderSize) {
  const auto& s = GetVideoOutputServices();
  // The hint is 0 only with a ready draw surface and at least 480 lines; a missing service counts
  // as not ready.
  return (s.isDrawSurfaceReady && s.isDrawSurfaceReady() && renderSize.cy >= 480) ? 0 : 4;
}

// The device for a target: the active video mode when there is one, else
// the target's DC.
VideoOutputDevice* DeviceFor(HDC dc, int kind) {
  const auto& s = GetVideoOutputServices();
  IJxVideoMode* mode = nullptr;
  if (s.getCurrentVideoMode && s.getCurrentVideoMode(&mode) >= 0 && mode) {
    VideoOutputDevice* device = CreateVideoModeOutputDevice(mode);
    // The new device has taken its own reference to the mode, so the one received here is dropped
    // even when creating the device failed. In that case the DC is used.
    mode->Release();
    if (device) return device;
  }
  return CreateDCOutputDevice(dc, kind);
}

// Builds the record that one render or paint uses. It takes a DC from the window when the target
// brings none, and null means that the DC or the memory was not to be had.
VideoOutputDeviceData* RecordFromTarget(const VideoOutputTarget& t, int kind, ProjektInfo* vip, bool offline,
                                        bool previewSize) {
  HDC dc = t.dc;
  bool ownsDc = false;
  if (!dc && t.window) {
    dc = GetDC(t.window);
    ownsDc = dc != nullptr;
  }
  // Monitor and style wizard targets are refused without a DC; the other kinds go on, since a
  // video mode may still supply their device.
  if (!dc && (kind == OUTPUT_KIND_MONITOR || kind == OUTPUT_KIND_STYLE_WIZARD)) return nullptr;
  VideoOutputDeviceData* record = NewOutputDeviceData();
  if (!record) {
    if (ownsDc) ReleaseDC(t.window, dc);
    return nullptr;
  }
  record->kind = kind;
  const auto& s = GetVideoOutputServices();
  record->outputType = s.getVideoOutputType ? s.getVideoOutputType() : 0;
  record->dc = dc;
  // The window is stored only when the DC was taken here. VideoEngineReleaseOutputDevice goes by
  // it, so a DC that came with the target is not released.
  record->window = ownsDc ? t.window : nullptr;
  record->paintRect = t.rect;
  SIZE size = t.renderSize;
  // A target without a usable render size is rendered at the size of its rectangle.
  if (size.cx <= 0 || size.cy <= 0) size = {t.rect.right - t.rect.left, t.rect.bottom - t.rect.top};
  record->renderSize = size;
  // The target's own ratio comes first, then the quotient of the size: 720x576 gives 1.25. A
  // height of 0 gives 0.0 instead of a division by zero.
  record->aspectRatio = t.aspect > 0 ? t.aspect
                                     : (size.cy > 0 ? static_cast<double>(size.cx) / static_cast<double>(size.cy) : 0.0);
  // The project's preview size replaces the target's size, and its ratio replaces the one above
  // when it is positive.
  if (previewSize && vip) {
    record->renderSize = CalcProjectPreviewSize(vip, GetPreviewSizeFlags(vip, nullptr));
    const double aspect = GetProjectAspectRatio(vip);
    if (aspect > 0) record->aspectRatio = aspect;
  }
  if (record->renderSize.cx <= 0 || record->renderSize.cy <= 0) record->aspectRatio = 0.0;
  // The buffers are borrowed: releasing the record leaves them alone, so pictures in them outlive
  // it.
  record->buffers = t.buffers;
  if (!offline) record->drawHint = DrawHint(record->renderSize);
  record->device = DeviceFor(dc, kind);
  return record;
}

}  // namespace

// The planar formats with quarter-size chroma take 8 bits of luma plus twice 2 bits of chroma, 12
// in all; packed 4:2:2 takes 16. An unlisted code gives 0.
uint16_t BitsPerPixelOfFourCC(DWORD fourcc) {
  for (DWORD c : {MakeFourCC('I', '4', '2', '0'), MakeFourCC('Y', '4', '1', '1'), MakeFourCC('Y', 'V', '1', '2'),
                  MakeFourCC('I', 'Y', 'U', 'V')})
    if (fourcc == c) return 12;
  for (DWORD c : {MakeFourCC('Y', 'U', 'Y', '2'), MakeFourCC('Y', 'V', 'Y', 'U'), MakeFourCC('Y', 'U', 'Y', 'V'),
                  MakeFourCC('V', 'Y', 'U', 'Y'), MakeFourCC('U', 'Y', 'V', 'Y')})
    if (fourcc == c) return 16;
  if (fourcc == MakeFourCC('Y', 'V', 'U', '9')) return 9;
  return 0;
}

// This list differs from the one in BitsPerPixelOfFourCC: UYVY has a bit count there but is not
// native here, so neither answer can stand for the other.
bool IsNativeYuvFourCC(DWORD fourcc) {
  for (DWORD c : {MakeFourCC('I', '4', '2', '0'), MakeFourCC('Y', '4', '1', '1'), MakeFourCC('Y', 'V', '1', '2'),
                  MakeFourCC('V', '4', '2', '2'), MakeFourCC('Y', 'U', 'Y', '2'), MakeFourCC('Y', 'U', 'N', 'V'),
                  MakeFourCC('I', 'Y', 'U', 'V'), MakeFourCC('Y', 'U', 'Y', 'V')})
    if (fourcc == c) return true;
  return false;
}

CVideoFormat& GetVideoFormat() { return FormatInstance(); }

void QueryOutputVideoFormat(uint32_t flags) {
  CVideoFormat& format = FormatInstance();
  // Resetting first means that each early return leaves an empty format and not that of the
  // previous render.
  format.Reset();
  if (IsFrameCacheBypassed() || (flags & 0x70)) return;
  const auto& s = GetVideoOutputServices();
  IJxVideoMode* mode = nullptr;
  if (!s.getCurrentVideoMode || s.getCurrentVideoMode(&mode) < 0 || !mode) return;
  DWORD block[8];
  // A mode that reports no FOURCC is treated like no mode, and the format stays reset.
  if (QueryModeFormat(mode, block) && block[6] != 0) {
    format.width = static_cast<LONG>(block[1]);
    format.height = format.height2 = static_cast<LONG>(block[2]);
    format.pitchWidth = static_cast<LONG>(block[3]);
    format.fourcc = block[6];
    format.bitsPerPixel = BitsPerPixelOfFourCC(block[6]);
  }
  mode->Release();
}

int32_t GetVideoFrameDrawn() { return g_frameDrawn.load(); }
void SetVideoFrameDrawn(int32_t drawn) { g_frameDrawn.store(drawn); }

FrameReaderJobRemover SetFrameReaderJobRemover(FrameReaderJobRemover remover) {
  // The previous remover is returned, so a caller can put it back later.
  return g_removeJobs.exchange(remover);
}

void InstallVideoEngineServices() {
  // A decoded sample's reads are plotted in the frame cache monitor's time
  // strip. They are timed in milliseconds of the steady clock; the strip
  // counts the system's milliseconds, so the span is placed back from now.
  SampleDecoderServiceSlot().Update([](SampleDecoderServices& decoder) {
    decoder.plotCacheTiming = [](uint32_t colour, double startMs, double endMs) -> int32_t {
      const double nowMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
      const DWORD now = timeGetTime();
      // Turns a steady-clock time into its age and subtracts that from the system tick: a read
      // that began 40 ms ago lands at now - 40. A time ahead of now counts as age 0.
      auto at = [&](double ms) { return now - static_cast<DWORD>(std::max(0.0, nowMs - ms)); };
      MarkCacheTimeSpan(static_cast<COLORREF>(colour), at(startMs), at(endMs));
      return 1;
    };
  });
  // The model's edits, undo steps and freed media frames leave no frame of a
  // movie as it was in the out-frame cache.
  VideoEngineServiceSlot().Update([](VideoEngineServices& s) { s.clearOutFrameCache = ClearOutFrameCache; });
}

// The playback tick paints a cached frame while it holds the out-frame
// cache's lock, and a render holds the engine mutex when it stores its frame
// in that cache: the paint must not wait for the engine mutex. It touches no
// graphic buffers (the device record is made without fitting them), and the
// paint targets guard themselves (video mode lock, drawing lock).
void PaintFrameToOutputDevice(ProjektInfo* project, BITMAPINFOHEADER* bitmap) {
  VideoOutputDeviceData* record = VideoEngineGetOutputDeviceData(project, false, false);
  // Without a record or a device nothing is painted, and the release below accepts a null record.
  if (record && record->device)
    CVideoEngine::PaintVideoDirect(project, record->device, &record->paintRect, bitmap, record->aspectRatio);
  VideoEngineReleaseOutputDevice(record);
}

// Calls nest, and each entry needs its own leave. The first entry returns what the remover
// returns, or 1; a nested one returns the new depth. A leave returns the depth before it, so 0
// means there was nothing to leave.
int32_t EnterFrameCacheBypass(bool enter) {
  if (enter) {
    // The count goes up before the jobs are removed, so the bypass is already visible to others
    // during the removal.
    const int32_t before = g_bypass.fetch_add(1);
    if (before == 0) {
      FrameReaderJobRemover remove = g_removeJobs.load();
      if (remove) return remove(-1);
      GetCacheThread().RemoveJobs(static_cast<DWORD>(-1));
      return 1;
    }
    return before + 1;
  }
  int32_t old = g_bypass.load();
  // A failed exchange reloads old, so the loop retries with the current depth and stops at 0. The
  // count cannot go negative when leaves outnumber entries; from depth 2 it goes to 1 and returns
  // 2.
  while (old > 0 && !g_bypass.compare_exchange_weak(old, old - 1)) {
  }
  return old;
}

bool IsFrameCacheBypassed() { return g_bypass.load() > 0; }

bool IsMonitorFilePreviewActive() {
  const auto& s = GetVideoOutputServices();
  return s.isFilePreviewActive && s.isFilePreviewActive();
}

bool IsBufferLargeEnough(const BITMAPINFOHEADER* buffer, DWORD size, int bitsPerPixel, SIZE size2) {
  // A null buffer fails here, which lets CheckRenderBuffersSize reject absent buffers as well as
  // small ones. For 720x576 at 24 bits the rows take 2160 * 576 = 1244160 bytes, and the header
  // comes on top.
  if (!buffer || size2.cx <= 0 || size2.cy <= 0) return false;
  // The header sits in the same block as the pixels: a block of exactly the
  // pixel bytes would be written 40 bytes past its end.
  return uint64_t{size} >= RowBytes(size2.cx, bitsPerPixel) * static_cast<uint64_t>(size2.cy) + LPBI_HEADER_SIZE;
}

bool CheckRenderBuffersSize(DWORD colourSize, DWORD alphaSize, const BITMAPINFOHEADER* colour1,
                            const BITMAPINFOHEADER* alpha1, const BITMAPINFOHEADER* colour2,
                            const BITMAPINFOHEADER* alpha2, const BITMAPINFOHEADER* colour3, SIZE renderSize) {
  // The three colour buffers share one size and the two alphas another; a single failure refuses
  // the whole set.
  return IsBufferLargeEnough(colour1, colourSize, 24, renderSize) &&
         IsBufferLargeEnough(colour2, colourSize, 24, renderSize) &&
         IsBufferLargeEnough(colour3, colourSize, 24, renderSize) &&
         IsBufferLargeEnough(alpha1, alphaSize, 8, renderSize) && IsBufferLargeEnough(alpha2, alphaSize, 8, renderSize);
}

// Renders one frame into the colour buffers, then caches it or paints it. The result is the
// destination buffer, which stays the property of whoever supplied it, or null when the render was
// refused. Both callers hold a lock, but not the same one, so the re-entry flag is what keeps two
// renders apart.
BITMAPINFOHEADER* DrawRealTimeBMPandAVI_(ProjektInfo* vip, int32_t position, VideoOutputDevice* device,
                                         const RECT* paintRect, SIZE renderSize, double aspectRatio,
                                         DWORD colourBufferSize, DWORD alphaBufferSize, BITMAPINFOHEADER* colour1,
                                         BITMAPINFOHEADER* alpha1, BITMAPINFOHEADER* colour2,
                                         BITMAPINFOHEADER* alpha2, BITMAPINFOHEADER* colour3,
                                         CGraphicBuffers* graphicBuffers, uint32_t flags) {
  // A record's fresh kind counts as no device, so the paint step at the end is skipped for it.
  if (!device || device->kind == OUTPUT_KIND_FRESH) flags |= DRBAA_NO_DEVICE;
  const bool bypass = IsFrameCacheBypassed();
  // The bypass stops renders for the screen, while offline ones go on.
  if ((bypass && !(flags & DRBAA_OFFLINE)) || !vip) return nullptr;
  if (IsVideoEngineShutDown()) {
    TraceLog("%s(%ld) DrawRealTimeBMPandAVI_ ERROR: render requested after the video engine was shut down\n", kFile,
             static_cast<long>(__LINE__));
    return nullptr;
  }
  ReentryGuard guard;
  // The exchange tests and sets in one step, so of two simultaneous calls exactly one sees 0. The
  // other returns null at once instead of waiting.
  if (g_reentry.exchange(1) != 0) {
    TraceLog("%s(%ld) DrawRealTimeBMPandAVI_ ERROR: called recursively by the same thread or simultaneously by two or "
             "more threads\n",
             kFile, static_cast<long>(__LINE__));
    return nullptr;
  }
  guard.entered = true;
  // Without the device the frame is still prepared and may go into the cache, but the direct paint
  // below is skipped.
  if (!bypass && device && device->kind == OUTPUT_KIND_MONITOR && (flags & DRBAA_NO_DIRECT_PAINT)) device = nullptr;

  // The address returned to the caller. The master effects, the clearing and the painting all work
  // on it.
  BITMAPINFOHEADER* destination = graphicBuffers ? graphicBuffers->GetColorBuffer() : colour1;
  // Must come before any mixing, which writes into these buffers at the full render size.
  if (!CheckRenderBuffersSize(colourBufferSize, alphaBufferSize, colour1, alpha1, colour2, alpha2, colour3,
                              renderSize)) {
    // This figure serves the message only and counts the pixels without the header; a negative
    // height is taken as 0.
    const uint64_t need = RowBytes(renderSize.cx, 24) * static_cast<uint64_t>(std::max<LONG>(renderSize.cy, 0));
    TraceLog("%s(%ld) DrawRealTimeBMPandAVI_ ERROR: graphic buffers too small (render res = %ldx%ld = %ld bytes @ 24 "
             "bit, buffer res = %ldx%ld, buffer size = %ld)\n",
             kFile, static_cast<long>(__LINE__), static_cast<long>(renderSize.cx), static_cast<long>(renderSize.cy),
             static_cast<long>(need), static_cast<long>(destination ? destination->biWidth : 0),
             static_cast<long>(destination ? destination->biHeight : 0), static_cast<long>(colourBufferSize));
    return nullptr;
  }

  const bool offline = (flags & DRBAA_OFFLINE) != 0;
  if (!offline) StartFrameTimer();
  // Its destructor stops the timers on each way out, including the early return after a failed
  // format check. The frame timer is stopped only if it was started.
  struct FrameTimers {
    bool offline;
    ~FrameTimers() {
      StopPerformanceTimer(&PT_DrawBMPAVI, false);
      if (!offline) StopFrameTimer();
    }
  } timers{offline};
  StartPerformanceTimer(&PT_DrawBMPAVI, false, false);
  CVideoEngine engine(vip, position, renderSize.cx, renderSize.cy, aspectRatio, flags);
  // Refreshes the shared format from the current video mode for this render, before the object
  // list is built.
  QueryOutputVideoFormat(flags);
  engine.BuildObjectList();
  const uint32_t effectMode = flags & DRBAA_EFFECT_MODE;
  // A still held by the buffers is shown as it is: neither mixing nor clearing touches it, and
  // only the steps after this block apply.
  if (graphicBuffers && graphicBuffers->HasPicture()) {
    // A still of the buffers' own stays.
  } else if (engine.Count() > 0) {
    engine.PrepareList();
    // A refused format ends the render before anything is mixed, so the list must be freed here.
    if (!engine.CheckVideoFormat(colourBufferSize, alphaBufferSize, colour1, alpha1, colour2, alpha2, colour3,
                                 effectMode)) {
      engine.FreeObjectList();
      return nullptr;
    }
    PerfStage mix(&PT_Mix);
    MixAllVfxAndAlphaKeyingObjects(&engine, colourBufferSize, alphaBufferSize, colour1, colour2, colour3, alpha1,
                                   alpha2, effectMode);
    // The order sets the layers: graphics objects go over the mixed video, and the master effects
    // then change the finished picture.
    engine.MixAllGraphicsObject(colourBufferSize, colour1, colour3, alpha1, effectMode);
    ApplyMasterVideoEffects(vip, destination, position, effectMode);
    g_frameDrawn.store(1);
  } else {
    const bool timeWindow = (InitialSettings.timeWindowFlags & 1) != 0;
    // With no objects the buffer is cleared only when something may be in it, so repeated renders
    // of an empty movie skip the work. An active time window or the bypass forces the clearing.
    if (timeWindow || g_frameDrawn.load() != 0 || bypass) {
      if (destination) {
        BITMAPINFOHEADER measured = *destination;
        const DWORD start = GetLpbiHeaderAndTableSize(&measured);
        // Clears from behind the header and colour table to the end of the buffer, leaving the
        // header valid. The comparison keeps the unsigned difference from wrapping.
        if (colourBufferSize > start) std::memset(reinterpret_cast<BYTE*>(destination) + start, 0, colourBufferSize - start);
      }
      // The time window may be drawn into this buffer afterwards, so the flag stays set and the
      // next empty render clears again.
      g_frameDrawn.store(timeWindow ? 1 : 0);
    }
  }
  if (graphicBuffers && destination) graphicBuffers->m_nRecordedFormat = destination->biCompression;

  // Offline frames are not painted or cached; the caller takes the picture from the returned
  // buffer.
  if (flags & DRBAA_OFFLINE) {
    const int marks = ProgramSettings.DebugMarkFrames;
    if ((marks & DEBUGMARK_EXPORT_TIMESTAMP) && destination && destination->biBitCount == 24) {
      // The stamp is written into the returned picture itself and so becomes part of the exported
      // frame.
      const ProjectTimeInfo time = GetProjektTimeInfo(vip);
      DrawTimecodeIntoFrame(destination, &time, position);
    }
  } else if (!(flags & DRBAA_NO_DEVICE) && destination) {
    PerfStage paint(&PT_PaintVideo, true);
    BITMAPINFOHEADER* temporary = nullptr;
    BITMAPINFOHEADER* bitmap = PaintVideoPrepareLPBI(vip, position, device, paintRect, destination, aspectRatio,
                                                     graphicBuffers, &temporary, (flags & DRBAA_NO_OVERLAYS) != 0);
    bool cached = false;
    if (bitmap && GetFrameCacheSettings().useDynamicFrameCache) {
      PerfStage outCache(&PT_OutCache);
      // A frame accepted by the cache is not painted here, as the playback tick paints it from
      // there. A refused one is painted directly below.
      cached = PutOutFrameIntoCache(vip, bitmap, position);
    }
    if (device && bitmap && !cached) CVideoEngine::PaintVideoDirect(vip, device, paintRect, bitmap, aspectRatio);
    // Must follow both the caching and the painting, because bitmap may point to this block.
    if (temporary) FreeLpbiBlock(temporary, MEMTYPE_VIDEO);
  }
  engine.FreeObjectList();
  return destination;
}

BITMAPINFOHEADER* DrawRealTimeBMPandAVI(ProjektInfo* vip, int32_t position, uint32_t flags) {
  // These two refusals are made before waiting for the mutex and are tested again inside the
  // render, since the state can change during the wait.
  if (IsFrameCacheBypassed() && !(flags & DRBAA_OFFLINE)) return nullptr;
  if (IsVideoEngineShutDown()) {
    TraceLog("%s(%ld) DrawRealTimeBMPandAVI ERROR: render requested after the video engine was shut down\n", kFile,
             static_cast<long>(__LINE__));
    return nullptr;
  }
  // Held from the fitting of the buffers to the release of the device, so buffers are not resized
  // under a render that takes this same mutex.
  if (!LockMsgCriticalSection(GetEngineMutex(), kFile, __LINE__)) return nullptr;
  BITMAPINFOHEADER* result = nullptr;
  // Asks for fitted buffers, so their sizes match the render size before the render checks them.
  VideoOutputDeviceData* record = VideoEngineGetOutputDeviceData(vip, (flags & DRBAA_OFFLINE) != 0, true);
  if (record) {
    double aspect = record->aspectRatio;
    // On request the project's ratio replaces the one of the output target, provided that it is
    // positive.
    if ((flags & DRBAA_VIP_ASPECT) && vip && vip->pi_AspectRatio > 0) aspect = vip->pi_AspectRatio;
    if (CGraphicBuffers* b = record->buffers) {
      result = DrawRealTimeBMPandAVI_(vip, position, (flags & DRBAA_NO_DEVICE) ? nullptr : record->device,
                                      &record->paintRect, record->renderSize, aspect, b->m_nColorBufferSize,
                                      b->m_nAlphaBufferSize, b->m_pColor[0], b->m_pAlpha[0], b->m_pColor[1],
                                      b->m_pAlpha[1], b->m_pColor[2], b, flags);
    }
    // The result remains valid after this, because it lies in the buffers and not in the record.
    VideoEngineReleaseOutputDevice(record);
  }
  UnlockMsgCriticalSection(GetEngineMutex());
  return result;
}

// Renders into buffers the caller supplies, under their own lock instead of the engine mutex. If
// another render is running at the time, the re-entry flag refuses this one and the result is
// null.
BITMAPINFOHEADER* DrawRealTimeBMPandAVIToBuffers(ProjektInfo* vip, int32_t position, VideoOutputDevice* device,
                                                 const RECT* paintRect, SIZE renderSize, double aspectRatio,
                                                 CGraphicBuffers* b, uint32_t flags) {
  if (!b) return nullptr;
  if (!b->Lock()) return nullptr;
  BITMAPINFOHEADER* result = nullptr;
  // The buffers are checked for the render size first; if that fails, the lock is still released
  // and null returned.
  if (b->CheckBuffersSize(renderSize.cx, renderSize.cy, kFile, __LINE__))
    result = DrawRealTimeBMPandAVI_(vip, position, device, paintRect, renderSize, aspectRatio, b->m_nColorBufferSize,
                                    b->m_nAlphaBufferSize, b->m_pColor[0], b->m_pAlpha[0], b->m_pColor[1],
                                    b->m_pAlpha[1], b->m_pColor[2], b, flags);
  b->Unlock();
  return result;
}

// Shows the frame at the left edge of the range. The result is nonzero on success, either the
// picture's address or 1 for a mere refresh, so it must not be used as a pointer without knowing
// which.
intptr_t RedrawVIPAtPlayPosition(ProjektInfo* vip) {
  if (!vip || vip->pi_Type != PROJEKT_MOVIE) return 0;
  const int32_t left = vip->pi_RangeInfo.ri_Left;
  if (CountProjectObjects(vip) > 0) return reinterpret_cast<intptr_t>(DrawRealTimeBMPandAVI(vip, left, 0));
  // Without objects there may still be a picture in the buffers. This look at them leaves their
  // size alone, as fitBuffers is false.
  VideoOutputDeviceData* record = VideoEngineGetOutputDeviceData(vip, false, false);
  const bool picture = record && record->buffers && record->buffers->HasPicture();
  // The answer is read before the record goes, and the drawing below fetches a record of its own.
  VideoEngineReleaseOutputDevice(record);
  if (picture) return reinterpret_cast<intptr_t>(DrawRealTimeBMPandAVI(vip, left, 0));
  const auto& s = GetVideoOutputServices();
  if (s.refreshMonitor) {
    s.refreshMonitor();
    return 1;
  }
  return 0;
}

VideoOutputDeviceData* NewOutputDeviceData() {
  auto* record = new (std::nothrow) VideoOutputDeviceData{};
  // Marks a record whose target is not set yet; RecordFromTarget overwrites the kind.
  if (record) record->kind = OUTPUT_KIND_FRESH;
  return record;
}

// The DC stays with its owner: the owns-DC flag is not set, so FreeOutputDevice does not release
// it.
VideoOutputDevice* CreateDCOutputDevice(HDC dc, int kind) {
  if (!dc) return nullptr;
  auto* device = new (std::nothrow) VideoOutputDevice{};
  if (!device) return nullptr;
  device->dc = dc;
  device->kind = kind;
  return device;
}

VideoOutputDevice* CreateVideoModeOutputDevice(IJxVideoMode* mode) {
  if (!mode) return nullptr;
  auto* device = new (std::nothrow) VideoOutputDevice{};
  if (!device) return nullptr;
  // The device keeps this reference until FreeOutputDevice, so the caller may drop its own right
  // away.
  mode->AddRef();
  device->mode = mode;
  device->kind = OUTPUT_KIND_MONITOR;
  if (HWND window = ModeWindow(mode)) {
    device->dc = GetDC(window);
    // The flag is set only when GetDC succeeded. A mode without a window gives a device with a
    // null DC, which can paint only through the mode.
    if (device->dc) device->flags |= OUTPUT_DEVICE_OWNS_DC;
  }
  return device;
}

void FreeOutputDevice(VideoOutputDevice* device) {
  if (!device) return;
  if (device->mode) {
    // The DC goes back before the mode is released, because the mode has to be asked for the
    // window the DC came from.
    if (device->flags & OUTPUT_DEVICE_OWNS_DC) {
      if (HWND window = ModeWindow(device->mode)) ReleaseDC(window, device->dc);
    }
    device->mode->Release();
  }
  delete device;
}

// Sets the size the buffers should have, while the render size stays as it is. The line width of
// the mode replaces the width: a 720x576 render for a mode with lines of 768 gets buffers of
// 768x576.
void FitBufferSizeToVideoMode(VideoOutputDeviceData* record) {
  if (!record) return;
  record->bufferSize = record->renderSize;
  DWORD block[8];
  if (record->device && QueryModeFormat(record->device->mode, block) && block[3] > 0)
    record->bufferSize.cx = static_cast<LONG>(block[3]);
}

// Makes the record for the main monitor, with the active project standing in for a null one. Null
// means there is no monitor or its record could not be made.
VideoOutputDeviceData* CreateMonitorOutputDeviceData(ProjektInfo* vip, bool offline, bool fitBuffers) {
  const auto& s = GetVideoOutputServices();
  VideoOutputTarget target;
  if (!s.mainMonitor || !s.mainMonitor(&target)) return nullptr;
  if (!vip && s.getActiveProjekt) vip = s.getActiveProjekt();
  VideoOutputDeviceData* record = RecordFromTarget(target, OUTPUT_KIND_MONITOR, vip, offline, vip != nullptr);
  if (!record) return nullptr;
  FitBufferSizeToVideoMode(record);
  if (fitBuffers && record->buffers) record->buffers->CheckBuffers(record->bufferSize, record->renderSize, kFile, __LINE__);
  return record;
}

// Finds where the next frame goes. The order decides: disc preview, playback window, style wizard,
// media database monitor, then the main monitor. The first two are skipped offline. The caller
// must hand the record back to VideoEngineReleaseOutputDevice.
VideoOutputDeviceData* VideoEngineGetOutputDeviceData(ProjektInfo* vip, bool offline, bool fitBuffers) {
  const auto& s = GetVideoOutputServices();
  if (!vip) {
    TraceLog("%s(%ld) VideoEngineGetOutputDeviceData: WARNING - VIP is NULL so we must rely on GetActiveVIPSafe to "
             "supply the correct VIP for render res. and aspect ratio\n",
             kFile, static_cast<long>(__LINE__));
    if (s.getActiveProjekt) vip = s.getActiveProjekt();
  }
  VideoOutputDeviceData* record = nullptr;
  VideoOutputTarget target;
  bool monitor = false;
  if (!offline && s.discMakerPreview && s.discMakerPreview(&target)) {
    // The disc preview is rendered at the size of its rectangle, whatever size the target carried.
    // The null project passed below keeps the project's preview size from replacing it.
    target.renderSize = {target.rect.right - target.rect.left, target.rect.bottom - target.rect.top};
    record = RecordFromTarget(target, OUTPUT_KIND_DISC_PREVIEW, nullptr, offline, false);
  } else if (!offline && s.videoPlaybackWindow && s.videoPlaybackWindow(&target)) {
    record = RecordFromTarget(target, OUTPUT_KIND_VIDEO_WINDOW, nullptr, offline, false);
  } else if (s.videoStyleWizardPreview && s.videoStyleWizardPreview(&target)) {
    record = RecordFromTarget(target, OUTPUT_KIND_STYLE_WIZARD, vip, offline, vip != nullptr);
  } else if (s.mediaDatabaseMonitorRecord && vip && (!s.getActiveProjekt || vip != s.getActiveProjekt()) &&
             (record = s.mediaDatabaseMonitorRecord(vip)) != nullptr) {
  } else {
    monitor = true;
    // Buffers are not fitted here, because the code below does that for the records of all targets
    // alike.
    record = CreateMonitorOutputDeviceData(vip, offline, false);
  }
  (void)monitor;
  if (!record) {
    TraceLog("%s(%ld) VideoEngineGetOutputDeviceData: ERROR failed to create video engine output device data\n", kFile,
             static_cast<long>(__LINE__));
    return nullptr;
  }
  // An invalid size is logged and the record still returned, with its buffers unfitted; the size
  // check in the render then refuses it.
  if (record->renderSize.cx <= 0 || record->renderSize.cy <= 0) {
    TraceLog("%s(%ld) VideoEngineGetOutputDeviceData: ERROR invalid render res\n", kFile, static_cast<long>(__LINE__));
  } else {
    // Must precede CheckBuffers, which takes the buffer size computed here.
    FitBufferSizeToVideoMode(record);
    if (!record->buffers)
      TraceLog("%s(%ld) VideoEngineGetOutputDeviceData: ERROR no graphic buffers available\n", kFile,
               static_cast<long>(__LINE__));
    else if (fitBuffers)
      record->buffers->CheckBuffers(record->bufferSize, record->renderSize, kFile, __LINE__);
  }
  if (!record->device)
    TraceLog("%s(%ld): VideoEngineGetOutputDeviceData: WARNING: no VideoOutputDevice pointer available - drawing will "
             "likely fail\n",
             kFile, static_cast<long>(__LINE__));
  return record;
}

// Releases the DC if the record took it from a window, then the device with its mode reference,
// then the record. The buffers are left alone, and null is accepted.
void VideoEngineReleaseOutputDevice(VideoOutputDeviceData* record) {
  if (!record) return;
  if (record->window && record->dc && !ReleaseDC(record->window, record->dc))
    TraceLog("%s(%ld) VideoEngineReleaseOutputDevice: failed to release DC\n", kFile, static_cast<long>(__LINE__));
  FreeOutputDevice(record->device);
  delete record;
}
