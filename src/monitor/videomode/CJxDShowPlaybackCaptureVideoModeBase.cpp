/*
 * Runs the modes that serve both capture and playback: it picks the derived class's methods by
 * usage, stores parameters, paints frames and probes which subtypes connect. A painted frame goes
 * through the handler to SendFrame and Handle_DoPaintVideo, which passes it to the source filter.
 * Initialize has to succeed before Connect, and a new size or property is taken by disconnecting
 * and connecting again with the same filters. Methods that hold m_pLock call others that take it
 * too, so the lock must let its own thread enter again.
 */
#include "monitor/videomode/CJxDShowPlaybackCaptureVideoModeBase.h"

#include <atomic>
#include <mutex>
#include <cstdlib>
#include <cstring>

#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/User.h"
#include "video/bitmaps/LpbiLayout.h"

namespace {
constexpr const char* kFile = "JxVideoMode";
std::atomic<int> g_probes{0};
}  // namespace

int DShowSubtypeProbeCount() { return g_probes.load(); }

CJxDShowPlaybackCaptureVideoModeBase::~CJxDShowPlaybackCaptureVideoModeBase() {
  if (m_pConnectorFilter) m_pConnectorFilter->Release();
  if (m_pSourceFilter) m_pSourceFilter->Release();
}

// The casts choose the base part the caller expects; with several base classes its address can
// differ from this.
HRESULT CJxDShowPlaybackCaptureVideoModeBase::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IJxPlaybackVideoMode)) {
    *out = static_cast<IJxPlaybackVideoMode*>(this);
    AddRef();
    return S_OK;
  }
  // The handler's buffers, for the default frame callback (no reference).
  if (IsEqualIID(riid, IID_CVMGraphicBuffers)) {
    *out = static_cast<CVMGraphicBuffers*>(this);
    return S_OK;
  }
  return CJxDShowVideoModeBase::QueryInterface(riid, out);
}

HRESULT CJxDShowPlaybackCaptureVideoModeBase::Initialize(const VideoModeParams* params, DWORD reserved,
                                                         IJxVideoModeLock* lock) {
  VideoModeLockHold hold(lock);
  const HRESULT r = CJxDShowVideoModeBase::Initialize(params, reserved, lock);
  if (r < 0) return r;
  // Without VMP_USAGE in the mask nUsage counts as not given, and no filters are created.
  if (!m_pGraph || !(params->dwMask & VMP_USAGE)) return E_FAIL;
  if (params->nUsage == VIDEOMODE_USAGE_CAPTURE) return CreateCaptureFilters();
  if (params->nUsage == VIDEOMODE_USAGE_PLAYBACK) return CreatePlaybackFilters();
  return E_FAIL;
}

HRESULT CJxDShowPlaybackCaptureVideoModeBase::GetParams(VideoModeParams* params) {
  VideoModeLockHold hold(m_pLock);
  return CJxVideoModeBase::GetParams(params);
}

// The kinds take the deinterlace mode and flags in ApplyParams by their own
// rules; what they refused is not stored afterwards.
HRESULT CJxDShowPlaybackCaptureVideoModeBase::SetParams(const VideoModeParams* params) {
  VideoModeLockHold hold(m_pLock);
  HRESULT r = ValidateParams(params);
  if (r < 0) return r;
  r = ApplyParams(params);
  if (r < 0) return r;
  // A copy is masked so that the caller's block keeps its mask. Accepted deinterlace values are
  // already in m_Params, put there by TakeProperties.
  VideoModeParams rest = *params;
  rest.dwMask &= ~(VMP_DEINTERLACE_MODE | VMP_DEINTERLACE_FLAGS);
  StoreParams(&rest);
  TakeSettingsFromParams();
  return r;
}

HRESULT CJxDShowPlaybackCaptureVideoModeBase::Connect(DWORD flags) {
  VideoModeLockHold hold(m_pLock);
  if (!m_pGraph || !(m_Params.dwMask & VMP_USAGE)) return E_FAIL;
  HRESULT r = E_FAIL;
  if (m_Params.nUsage == VIDEOMODE_USAGE_CAPTURE) r = ConnectCapture();
  else if (m_Params.nUsage == VIDEOMODE_USAGE_PLAYBACK) r = ConnectPlayback();
  else return E_FAIL;
  // The result is that of the chain alone; a failure to attach the window or to run is not
  // reported. A capture chain has no source filter to send a black frame into, so only playback is
  // blanked.
  if (r >= 0) {
    AttachVideoWindow(&m_Params.rcDest, m_Params.hWnd);
    if ((flags & 0x1) && Run(flags) >= 0 && m_Params.nUsage == VIDEOMODE_USAGE_PLAYBACK) Blank();
  }
  return r;
}

HRESULT CJxDShowPlaybackCaptureVideoModeBase::Command(DWORD code) {
  VideoModeLockHold hold(m_pLock);
  // Blanking comes first, so code 0x9 clears the picture and then paints the current frame over
  // it.
  if (code & 0x8) Blank();
  if ((code & 0x1) && !IsRefreshDisabled()) Refresh(code);
  return S_OK;
}

HRESULT CJxDShowPlaybackCaptureVideoModeBase::PaintVideo(BITMAPINFOHEADER* frame, double aspect, DWORD flags) {
  VideoModeLockHold hold(m_pLock);
  if (!frame) return E_POINTER;
  return HandlerPaintVideo(frame, aspect, flags);
}

// Keeps the frame for later without painting it.
HRESULT CJxDShowPlaybackCaptureVideoModeBase::HandOverFrame(BITMAPINFOHEADER* frame, double, DWORD) {
  VideoModeLockHold hold(m_pLock);
  KeepLastFrame(frame);
  return S_OK;
}

HRESULT CJxDShowPlaybackCaptureVideoModeBase::GetInfo(PlaybackVideoModeInfo* info, DWORD) {
  if (!info) return E_POINTER;
  VideoModeLockHold hold(m_pLock);
  info->cbSize = VIDEOMODE_FORMAT_SIZE;
  info->nWidth = m_Params.rcSource.right - m_Params.rcSource.left;
  info->nHeight = m_Params.rcSource.bottom - m_Params.rcSource.top;
  info->nLineWidth = m_Params.nLineWidth;
  info->dAspectRatio = m_Params.dAspectRatio;
  // Reported whatever subtype the chain is connected with.
  info->dwFourcc = FOURCC_YUY2;
  info->dwReserved = 0;
  return S_OK;
}

// Returns S_OK when the frame fits and E_FAIL when it does not and bit 0x1 forbids no change by
// being clear. S_FALSE says the mode was adapted, but does not carry the result of the
// reconnection.
HRESULT CJxDShowPlaybackCaptureVideoModeBase::PrepareFormat(const BITMAPINFOHEADER* frame, double aspect,
                                                            DWORD flags) {
  VideoModeLockHold hold(m_pLock);
  if (!frame) return E_POINTER;
  if (CheckBitmapSize(&m_Params, frame, aspect) < 0) {
    if (!(flags & 0x1)) return E_FAIL;
    // The size is part of the connection, so the pins are parted before m_Params changes and
    // joined again after it. Bit 0x2 alone keeps the filters in the graph.
    Close(0x2);
    AdaptToFrame(frame, aspect, &m_Params);
    Connect(1);
    return S_FALSE;
  }
  if (CheckAspectRatio(&m_Params, aspect) < 0) {
    if (!(flags & 0x1)) return E_FAIL;
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = VMP_ASPECT;
    p.dAspectRatio = aspect;
    // TakeProperties copies these flags into m_Params along with the aspect, so passing zero would
    // clear them. SetParams then reconnects through ApplyParams.
    p.dwPropertyFlags = m_Params.dwPropertyFlags;
    SetParams(&p);
    return S_FALSE;
  }
  return S_OK;
}

HRESULT CJxDShowPlaybackCaptureVideoModeBase::Handle_DoPaintVideo(BITMAPINFOHEADER* frame, double, DWORD flags) {
  VideoModeLockHold hold(m_pLock);
  if (!frame) return E_POINTER;
  if (!m_pSourceFilter || !m_pGraph) return E_FAIL;
  // Done before the owner is read below, which decides whether the frame is sent.
  if (flags & 0x1) CheckVideoWindowOwner(3);
  JxComPtr<IVideoWindow> video;
  video.Attach(VideoWindow());
  OAHWND owner = 0;
  if (video && SUCCEEDED(video->get_Owner(&owner)) && owner && IsWindowVisible(reinterpret_cast<HWND>(owner))) {
    JxComPtr<IRZVideoSource> source;
    HRESULT hr = m_pSourceFilter->QueryInterface(IID_IRZVideoSource, source.ReceiveVoid());
    if (SUCCEEDED(hr)) hr = source->SendVideoFrame(frame, 1);
    if (FAILED(hr)) {
      TraceLog("%s(%ld) CJxDShowPlaybackCaptureVideoModeBase::Handle_DoPaintVideo: SendVideoFrame failed!\n", kFile,
               static_cast<long>(__LINE__));
      return hr;
    }
    return S_OK;
  }
  // A hidden or ownerless window is not an error: the frame is dropped with S_OK, so Refresh does
  // not go on to blank.
  TraceLog(
      "%s(%ld) CJxDShowPlaybackCaptureVideoModeBase::Handle_DoPaintVideo: did't sent a bitmap because the window is "
      "not visible!\n",
      kFile, static_cast<long>(__LINE__));
  return S_OK;
}

HRESULT CJxDShowPlaybackCaptureVideoModeBase::Refresh(DWORD code) {
  VideoModeParams* p = &m_Params;
  if (!p->pfnGetFrame) return E_FAIL;
  BITMAPINFOHEADER* frame = p->pfnGetFrame(this, p->rcSource.right - p->rcSource.left,
                                           p->rcSource.bottom - p->rcSource.top, p->nLineWidth, code);
  if (frame) {
    // A frame the engine rendered at another size since the last connection
    // (the monitor was resized) is taken by reconnecting for it.
    if (CheckBitmapSize(p, frame, p->dAspectRatio) < 0) PrepareFormat(frame, p->dAspectRatio, 1);
    if (PaintVideo(frame, p->dAspectRatio, 1) >= 0) return S_OK;
  }
  // Reached when the callback gave no frame or painting it failed.
  return Blank();
}

HRESULT CJxDShowPlaybackCaptureVideoModeBase::Blank() {
  const LONG w = m_Params.rcSource.right - m_Params.rcSource.left;
  const LONG h = m_Params.rcSource.bottom - m_Params.rcSource.top;
  BITMAPINFOHEADER* black = CreateLpbi(w, h, 24, MEMTYPE_TEMPORARY);
  if (!black) return E_FAIL;
  // A 24-bit bitmap has no palette, so the pixels start right after the header, and zero bytes are
  // black.
  std::memset(black + 1, 0, ImageSizeOf(w, h, 24));
  PaintVideo(black, m_Params.dAspectRatio, 1);
  // The black frame is painted twice, and the second result is the one returned.
  const HRESULT r = PaintVideo(black, m_Params.dAspectRatio, 1);
  FreeLpbiBlock(black, MEMTYPE_TEMPORARY);
  return r;
}

// Needs a mode that was not initialized, because it builds a chain of its own and destroys it.
// Success only means that the chain could be created; the list may still be empty.
HRESULT CJxDShowPlaybackCaptureVideoModeBase::EnumerateSupportedSubtypes(const std::vector<GUID>& candidates,
                                                                         std::vector<GUID>* result) {
  if (!result) return E_POINTER;
  if (m_pRenderer || m_pGraph || m_pSourceFilter) return E_FAIL;
  ++g_probes;
  VideoModeParams local{};
  InitDefaultParams(&local);
  const HRESULT r = JX_VM_STEP(Initialize(&local, 0, nullptr));
  if (r < 0) return r;
  for (const GUID& candidate : candidates) {
    m_Params.guidSubtype = candidate;
    // Connect(0) joins the chain without running it. Close(0x2) then parts the pins but keeps the
    // filters for the next candidate.
    if (JX_VM_STEP(Connect(0)) >= 0) result->push_back(candidate);
    Close(0x2);
  }
  Close(31);
  return r;
}

// Meant for two calls. For a list of two, the first call without an array sets nCount to 2 and the
// second fills an array of 2. With nCount 3 the array and r stay as they were.
void CJxDShowPlaybackCaptureVideoModeBase::AnswerGuidList(VideoModeCapabilities* caps, const std::vector<GUID>& list,
                                                          HRESULT* r) {
  if (!caps->pGuids) {
    caps->nCount = static_cast<DWORD>(list.size());
    *r = S_OK;
  } else if (caps->nCount == list.size()) {
    for (size_t i = 0; i < list.size(); ++i) caps->pGuids[i] = list[i];
    *r = S_OK;
  }
}

std::vector<GUID> CJxDShowPlaybackCaptureVideoModeBase::CachedSubtypes(std::vector<GUID>* cache,
                                                                       const std::vector<GUID>& candidates) {
  // One lock serves the caches of all kinds. It is not held during the probe, so two threads may
  // probe at once; the first to store a list wins and both return it.
  static std::mutex lock;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!cache->empty()) return *cache;
  }
  std::vector<GUID> found;
  EnumerateSupportedSubtypes(candidates, &found);
  std::lock_guard<std::mutex> guard(lock);
  // An empty result leaves the cache empty, so the next call probes again.
  if (cache->empty()) *cache = found;
  return *cache;
}

void CJxDShowPlaybackCaptureVideoModeBase::ForgetConnectionSubtype() {
  m_Settings.SetConnectionSubtype(GUID_NULL);
}

bool CJxDShowPlaybackCaptureVideoModeBase::TakeProperties(VideoModeParams* params,
                                                          bool (*accept)(CJxDShowPlaybackCaptureVideoModeBase*,
                                                                         REFGUID, DWORD)) {
  bool reconnect = false;
  if (params->dwMask & VMP_DEINTERLACE_MODE) {
    const DWORD flags =
        (params->dwMask & VMP_DEINTERLACE_FLAGS) ? params->dwDeinterlaceFlags : m_Settings.GetDeinterlaceFlags();
    // Flags are taken only together with a changed mode; new flags for the current mode have no
    // effect here.
    if (!IsEqualGUID(params->guidDeinterlaceMode, m_Params.guidDeinterlaceMode)) {
      const bool none = IsEqualGUID(params->guidDeinterlaceMode, GUID_NULL);
      if (none || accept(this, params->guidDeinterlaceMode, flags)) {
        // GUID_NULL turns the mode off without asking the kind, and its flags become 128 whatever
        // the caller passed.
        const DWORD taken = none ? 128 : flags;
        m_Params.guidDeinterlaceMode = params->guidDeinterlaceMode;
        m_Params.dwDeinterlaceFlags = taken;
        params->dwDeinterlaceFlags = taken;
        reconnect = true;
      }
    }
  }
  // Of the property flags only a change of VIDEOMODE_KEEP_ASPECT counts, found by the exclusive
  // or. Once it or the aspect differs, all the property flags are copied.
  if ((params->dwMask & VMP_ASPECT) &&
      (params->dAspectRatio != m_Params.dAspectRatio ||
       ((params->dwPropertyFlags ^ m_Params.dwPropertyFlags) & VIDEOMODE_KEEP_ASPECT))) {
    m_Params.dAspectRatio = params->dAspectRatio;
    m_Params.dwPropertyFlags = params->dwPropertyFlags;
    reconnect = true;
  }
  return reconnect;
}

HRESULT CJxDShowPlaybackCaptureVideoModeBase::Reconnect(const char* kindName) {
  Stop();
  JxComPtr<IBaseFilter> upstream;
  // Must come before Close(0x2), which breaks the pin connection that leads to the upstream
  // filter.
  GetUpstreamFilter(upstream.Receive());
  Close(0x2);
  const HRESULT r = ConnectToInput(upstream.Get(), 1);
  if (r < 0)
    TraceLog("%s(%ld) %s::Handle_UpdateProperties ERROR: could not reconnect (code: %lx)\n", kFile,
             static_cast<long>(__LINE__), kindName, static_cast<unsigned long>(r));
  return r;
}
