/*
 * Creates the video modes and feeds them with frames. CreateVideoModeForWindow has
 * BuildVideoModeParams fill a parameter block from the settings and the project, then passes it to
 * CreateVideoModeObject, which picks the DirectDraw/VfW or the DirectShow creator by kind. A full
 * parameter block also carries GetMonitorFrameForVideoMode, the callback that renders the current
 * project's picture, or falls back on the mode's last frame. That callback takes the engine mutex
 * before the out-frame lock and waits a limited time for each.
 */
#include "monitor/videomode/VideoModeFactory.h"

#include <new>

#include "core/log/LoggerRegistry.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/ShellServices.h"
#include "monitor/videomode/CJxDDrawVideoMode.h"
#include "monitor/videomode/CJxDShowOverlayVideoMode.h"
#include "monitor/videomode/CJxDShowRendererVideoMode.h"
#include "monitor/videomode/CJxDShowVMR9VideoMode.h"
#include "monitor/videomode/CJxVfWVideoMode.h"
#include "monitor/videomode/CJxVideoModeSettings.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheServices.h"
#include "video/engine/EngineLock.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/PaintVideo.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "video/geometry/AspectRatio.h"

namespace {

constexpr double kDefaultAspect = 4.0 / 3.0;
// One frame at 25 frames per second. It applies to each of two locks, so a frame request can wait
// about 80 ms in all.
constexpr DWORD kFrameWaitMs = 40;

// Reversed edges count as empty too, which keeps zero and negative sizes out of the aspect
// division and the fitting.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The mode fits a frame of its render size into its destination itself.
bool ScalesItself(IJxVideoMode* mode) {
  VideoModeCapabilities caps{VIDEOMODE_CAPS_SIZE, 0x2, 0, nullptr, 0};
  // A mode that cannot report its capabilities is treated as one that does not scale, so its
  // frames are fitted beforehand.
  return mode->GetCapabilities(&caps) >= 0 && (caps.dwCaps & VIDEOMODE_CAPS_SELF_SCALING);
}

}  // namespace

CLoggerRegistryItem& VideoModeLogCategory() {
  // Constructed on first use, so it does not depend on the order in which static objects of
  // different source files are initialised.
  static CLoggerRegistryItem category("JxVideoMode", 1);
  return category;
}

bool IsKeepAspectOptionOn() { return ProgramSettings.KeepAspRatioForVideoMonitor != 0; }

SIZE DefaultVideoSize() { return ProgramBaseIsNtscCountry() ? SIZE{720, 480} : SIZE{720, 576}; }

double DefaultVideoFrameRate() { return ProgramBaseIsNtscCountry() ? 30000.0 / 1001.0 : 25.0; }

HRESULT ValidateVideoModeParams(const VideoModeParams* params) {
  if (!params) return E_POINTER;
  // The size must match exactly; a larger block is refused as well as a smaller one.
  return params->cbSize == VIDEOMODE_PARAMS_SIZE ? S_OK : E_UNEXPECTED;
}

// Common entry for all kinds: checks that kind and usage are both marked as present, then
// delegates. On success the caller owns the reference in *result.
HRESULT CreateVideoModeObject(const VideoModeParams* params, const VideoModeCreationData* creation,
                              IJxVideoMode** result, IJxVideoModeLock* lock, DWORD flags) {
  // The cast makes a negative kind a very large number, so one comparison refuses both ends: -1
  // becomes 4294967295, which is above 5.
  if (!params || params->cbSize != VIDEOMODE_PARAMS_SIZE || (params->dwMask & (VMP_KIND | VMP_USAGE)) !=
                                                                  (VMP_KIND | VMP_USAGE) ||
      static_cast<DWORD>(params->nKind) > 5)
    return E_FAIL;
  // Relies on the numbering of the kinds: those handled by the first creator must not lie above
  // VIDEOMODE_KIND_DDRAW_OVERLAY.
  const HRESULT r = params->nKind <= VIDEOMODE_KIND_DDRAW_OVERLAY
                        ? CreateDDrawOrVfWVideoMode(params, creation, result, lock, flags)
                        : CreateDShowVideoMode(params, creation, result, lock, flags);
  if (r >= 0 && result && *result) (*result)->Command(1);
  return r;
}

HRESULT CreateDDrawOrVfWVideoMode(const VideoModeParams* params, const VideoModeCreationData*,
                                  IJxVideoMode** result, IJxVideoModeLock* lock, DWORD flags) {
  if (!params || !result) return E_POINTER;
  if (params->cbSize != VIDEOMODE_PARAMS_SIZE || (params->dwMask & (VMP_KIND | VMP_USAGE)) != (VMP_KIND | VMP_USAGE))
    return E_FAIL;
  // Held through the base class so that the kinds share the initialisation and clean-up below.
  CJxVideoModeBase* mode = nullptr;
  switch (params->nKind) {
    case VIDEOMODE_KIND_VFW: mode = new (std::nothrow) CJxVfWVideoMode(); break;
    case VIDEOMODE_KIND_DDRAW_BLIT: mode = new (std::nothrow) CJxDDrawBlitVideoMode(); break;
    case VIDEOMODE_KIND_DDRAW_OVERLAY: mode = new (std::nothrow) CJxDDrawOverlayVideoMode(); break;
    default: return E_FAIL;
  }
  if (!mode) return E_FAIL;
  if (!(flags & VIDEOMODE_CREATE_UNINITIALISED)) {
    const HRESULT r = mode->Initialize(params, 0, lock);
    if (r < 0) {
      // Gives up the reference from creation, as the caller gets no mode. *result is not written
      // on failure.
      mode->Release();
      return r;
    }
  }
  *result = mode;
  return S_OK;
}

// The renderer kinds: the mode takes the caller's graph from the creation
// data, if any, before it is initialised.
HRESULT CreateDShowVideoMode(const VideoModeParams* params, const VideoModeCreationData* creation,
                             IJxVideoMode** result, IJxVideoModeLock* lock, DWORD flags) {
  if (!params || !result) return E_POINTER;
  if (params->cbSize != VIDEOMODE_PARAMS_SIZE || (params->dwMask & (VMP_KIND | VMP_USAGE)) != (VMP_KIND | VMP_USAGE))
    return E_FAIL;
  CJxDShowVideoModeBase* mode = nullptr;
  switch (params->nKind) {
    case VIDEOMODE_KIND_DEFAULT_RENDERER: mode = new (std::nothrow) CJxDShowRendererVideoMode(); break;
    case VIDEOMODE_KIND_OVERLAY_MIXER: mode = new (std::nothrow) CJxDShowOverlayVideoMode(); break;
    case VIDEOMODE_KIND_VMR9: mode = new (std::nothrow) CJxDShowVMR9VideoMode(); break;
    default: return E_FAIL;
  }
  if (!mode) return E_FAIL;
  HRESULT r = S_OK;
  // A graph that is refused skips initialisation and ends in the shared clean-up below. The graph
  // is set even when the flags ask for an uninitialised mode.
  if (creation) r = mode->SetGraph(creation);
  if (r >= 0 && !(flags & VIDEOMODE_CREATE_UNINITIALISED)) {
    r = mode->Initialize(params, 0, lock);
    // A playback mode owns its graph: connected, attached and running, it
    // shows black until the first frame.
    if (r >= 0 && params->nUsage == VIDEOMODE_USAGE_PLAYBACK) r = mode->Connect(1);
  }
  // Reached by a failure of SetGraph, Initialize or Connect alike, so a half-built mode is not
  // handed out.
  if (r < 0) {
    mode->Release();
    return r;
  }
  *result = mode;
  return S_OK;
}

// Fills a local block and copies it out at the end, so fields that are not set reach the caller as
// zero and not as leftovers.
HRESULT BuildVideoModeParams(VideoModeParams* params, HWND window, const RECT* destination, LONG kind,
                             ProjektInfo* project, DWORD flags, LONG settingsUsage) {
  if (!params) return E_POINTER;
  CJxVideoModeSettings settings(kind, settingsUsage);
  VideoModeParams p{};
  p.cbSize = VIDEOMODE_PARAMS_SIZE;
  p.nUsage = VIDEOMODE_USAGE_PLAYBACK;
  p.nKind = kind;
  p.nSettingsUsage = settingsUsage;
  p.dwMask = VMP_KIND | VMP_USAGE;
  // With bit 0 set, the block holds just kind and usage, and the mask says so; otherwise all
  // fields are filled and marked valid.
  if (!(flags & 0x1)) {
    p.dwMask = VMP_ALL;
    p.dFrameRate = project && project->pi_FrameRate > 0 ? project->pi_FrameRate : DefaultVideoFrameRate();
    const bool keep = IsKeepAspectOptionOn();
    p.dwPropertyFlags = settings.GetPropertyFlags() | (keep ? VIDEOMODE_KEEP_ASPECT : 0);
    p.dwDeinterlaceFlags = settings.GetDeinterlaceFlags();
    p.guidDeinterlaceMode = settings.GetDeinterlaceMode();
    p.guidSubtype = settings.GetConnectionSubtype();
    // The window and the destination go together: without a rectangle the mode gets no window and
    // an empty destination.
    p.hWnd = destination ? window : nullptr;
    SIZE size = DefaultVideoSize();
    if (project) {
      // The preview size depends on what the kind is capable of. A result without area is replaced
      // by the default size, since source rectangle and line width are derived from it.
      size = CalcProjectPreviewSize(project, RenderSizeFlagsFromCaps(GetVideoModeKindCaps(kind)));
      if (size.cx <= 0 || size.cy <= 0) size = DefaultVideoSize();
    }
    p.rcSource = p.rcSourceCrop = RECT{0, 0, size.cx, size.cy};
    p.nLineWidth = size.cx;
    p.rcDest = destination ? *destination : RECT{0, 0, 0, 0};
    if (keep) {
      // No project, or one without a positive ratio, counts as 4:3.
      const double aspect = project ? GetProjectAspectRatio(project) : 0.0;
      p.dAspectRatio = aspect > 0 ? aspect : kDefaultAspect;
    } else {
      // When proportions need not be kept, the ratio is that of the destination itself, so the
      // picture fills it: 1280 x 720 gives about 1.78. An empty destination gives 0.0, which
      // avoids dividing by a zero height.
      p.dAspectRatio = IsEmpty(p.rcDest) ? 0.0
                                         : static_cast<double>(p.rcDest.right - p.rcDest.left) /
                                               static_cast<double>(p.rcDest.bottom - p.rcDest.top);
    }
    p.pfnGetFrame = GetMonitorFrameForVideoMode;
  }
  *params = p;
  return S_OK;
}

// The same flags steer both steps, the filling of the block and the creation of the mode.
HRESULT CreateVideoModeForWindow(IJxVideoMode** result, HWND window, const RECT* destination, LONG kind,
                                 ProjektInfo* project, IJxVideoModeLock* lock, DWORD flags) {
  CJxVideoModeSettings settings(kind, VIDEOMODE_USAGE_PLAYBACK);
  VideoModeParams params{};
  const HRESULT r = BuildVideoModeParams(&params, window, destination, kind, project, flags, VIDEOMODE_USAGE_PLAYBACK);
  if (r < 0) return r;
  return CreateVideoModeObject(&params, nullptr, result, lock, flags);
}

// Returns the mode's own copy of the last frame, which the caller must not free. The result is
// null without a project or mode, when a needed interface is missing, when GetParams fails, or
// when no frame has been kept yet.
BITMAPINFOHEADER* GetMonitorFrameForVideoMode(IJxVideoMode* mode, LONG, LONG, LONG, DWORD code) {
  // The project being played takes precedence over the one that is active in the program.
  ProjektInfo* project = frame_cache::CurrentPlaybackProject();
  if (!project) project = shell::GetActiveProjekt();
  if (!project || !mode) return nullptr;
  IJxPlaybackVideoMode* playback = nullptr;
  if (mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)) < 0 || !playback)
    return nullptr;
  // The query merely tests that this is a playback mode, so the reference is returned at once.
  playback->Release();
  CVMGraphicBuffers* handler = nullptr;
  if (mode->QueryInterface(IID_CVMGraphicBuffers, reinterpret_cast<void**>(&handler)) < 0 || !handler) return nullptr;
  BITMAPINFOHEADER* frame = nullptr;
  bool fits = false;
  SIZE renderSize{0, 0};
  // Without a device record fits stays false, which forces a render. What is needed from the
  // record is evaluated before it is released.
  if (VideoOutputDeviceData* record = VideoEngineGetOutputDeviceData(project, false, false)) {
    CGraphicBuffers* buffers = record->buffers;
    renderSize = record->renderSize;
    const BITMAPINFOHEADER* colour = buffers ? buffers->GetColorBuffer() : nullptr;
    // The buffer must have exactly the render size; the sign of its height, which gives the row
    // order, does not matter.
    fits = colour && colour->biWidth == renderSize.cx && std::abs(colour->biHeight) == renderSize.cy;
    VideoEngineReleaseOutputDevice(record);
  }
  // Renders after a reset, when the buffer does not match, or when the caller sets bit 0x10;
  // otherwise the kept frame is enough.
  if (handler->m_bReset || !fits || (code & 0x10)) {
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = VMP_DEST | VMP_ASPECT | VMP_WINDOW;
    if (mode->GetParams(&p) >= 0) {
      // Rendered without painting, then fitted to the mode's destination as
      // the engine fits what it paints: a mode that does not scale the
      // picture itself gets it at its destination's size, with the movie's
      // proportions kept inside when the keep-aspect option is on.
      // The caller holds the mode's lock, which a render on another thread
      // may be waiting for while it holds the engine mutex, and the playback
      // tick while it holds the out-frame cache lock (a render stores its
      // frame under it): wait at most a frame's time for each and otherwise
      // show the last frame. The render lives in the monitor's buffers, so
      // the mode keeps a copy taken under the mutex, which is also its last
      // frame from then on.
      const bool engine = TryLockMsgCriticalSection(GetEngineMutex(), "JxVideoMode", __LINE__, kFrameWaitMs);
      const bool cache = engine && TryEnterOutFrameLock(kFrameWaitMs);
      // If the second lock times out, the first must be given back here, because the unlocking
      // below runs only when both were obtained.
      if (engine && !cache) UnlockMsgCriticalSection(GetEngineMutex());
      if (cache) {
        frame = DrawRealTimeBMPandAVI(project, project->pi_RangeInfo.ri_Left, DRBAA_NO_DIRECT_PAINT | DRBAA_NO_DEVICE);
        if (frame) {
          BITMAPINFOHEADER* temporary = nullptr;
          BITMAPINFOHEADER* prepared = frame;
          if (!IsEmpty(p.rcDest) && frame->biCompression == BI_RGB && !ScalesItself(mode))
            prepared = FitVideo(&p.rcDest, frame, p.dAspectRatio, IsKeepAspectOptionOn(), &temporary);
          // If fitting yields nothing, the unfitted frame is kept. The copy has to precede the
          // free below, because prepared may point into temporary.
          handler->KeepLastFrame(prepared ? prepared : frame);
          if (temporary) FreeLpbiBlock(temporary, MEMTYPE_VIDEO);
        }
        // Released in the reverse of the order they were taken, and only after the copy, since a
        // render on another thread may overwrite the shared buffers.
        LeaveOutFrameLock();
        UnlockMsgCriticalSection(GetEngineMutex());
      }
      // Cleared only after a successful render, so a timeout or failed render leaves the request
      // standing for the next call.
      if (frame) handler->m_bReset = false;
      // Replaces the engine's pointer, which is not protected once the locks are gone, with the
      // mode's copy. After a timeout this is the previous frame.
      frame = handler->m_pLastFrame;
    }
  } else {
    frame = handler->m_pLastFrame;
  }
  return frame;
}
