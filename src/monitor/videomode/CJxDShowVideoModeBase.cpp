/*
 * Drives a DirectShow filter graph and the video window its renderer draws into. The graph comes
 * from SetGraph or is created in Initialize; AttachVideoWindow then makes its video window a child
 * of the owner window, Run and Stop switch the graph, and Close with bit 0x4 gives it up.
 * CheckVideoWindowOwner is meant for repeated calls: one call moves the video window to a
 * temporary owner while the real owner is hidden, a later one moves it back. BuildMediaType turns
 * m_Params into the format description that GetMediaType hands out. Run, Stop and
 * CheckVideoWindowOwner hold m_pLock while they work.
 */
#include "monitor/videomode/CJxDShowVideoModeBase.h"

#include <cmath>

#include "core/log/Logger.h"
#include "core/log/LoggerRegistry.h"
#include "model/records/ShellServices.h"
#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"

namespace {

constexpr const char* kFile = "JxVideoMode";
constexpr DWORD kStyleMask = 0xff3bffff;  // no caption, no sizing border

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

// The lock given up for a call that sends to another thread's window.
class LockRelease {
 public:
  // The lock must be held on entry, because the constructor unlocks it and the destructor takes it
  // again. A null lock makes both do nothing. Keep the object in a narrow scope, so that the code
  // after it runs locked again.
  explicit LockRelease(IJxVideoModeLock* lock) : lock_(lock) {
    if (lock_) lock_->Unlock();
  }
  ~LockRelease() {
    if (lock_) lock_->Lock();
  }

 private:
  IJxVideoModeLock* lock_;
};

}  // namespace

// Hands the result back unchanged, so JX_VM_STEP can wrap a call inside an assignment. Success is
// tested by sign, so S_FALSE is logged as a success as well.
HRESULT LogVideoModeStep(HRESULT result, long line) {
  const int level = VideoModeLogCategory().GetLevel();
  if (result >= 0)
    LogPrintf(level, "JxVideoMode: success at file: %s, line: %ld, successcode: 0x%X", kFile, line,
              static_cast<unsigned>(result));
  else
    LogPrintf(level, "JxVideoMode: Failed at file: %s, line: %ld, errorcode: 0x%X", kFile, line,
              static_cast<unsigned>(result));
  return result;
}

CJxDShowVideoModeBase::~CJxDShowVideoModeBase() {
  if (m_pRenderer) m_pRenderer->Release();
  if (m_pGraph) m_pGraph->Release();
}

HRESULT CJxDShowVideoModeBase::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  // The cast picks the IJxDShowVideoMode base explicitly: with two interface bases the pointers
  // differ, and the caller must get the one for the interface it asked for. Other interfaces are
  // left to the base class.
  if (IsEqualIID(riid, IID_IJxDShowVideoMode)) {
    *out = static_cast<IJxDShowVideoMode*>(this);
    AddRef();
    return S_OK;
  }
  return CJxVideoModeBase::QueryInterface(riid, out);
}

// Creates the graph unless SetGraph supplied one, then prepares two helper windows: the shared one
// that DetachVideoWindow parks the video in, and this mode's own temporary owner. The result of
// the graph creation is kept in r and returned at the end, after the windows are set up.
HRESULT CJxDShowVideoModeBase::Initialize(const VideoModeParams* params, DWORD reserved, IJxVideoModeLock* lock) {
  HRESULT r = CJxVideoModeBase::Initialize(params, reserved, lock);
  if (r < 0) return r;
  // A graph counts as the caller's when bit 0x1 of hasGraph is set and a pointer is there. After
  // Close with 0x4 the pointer is null while the bit may still be set, so a new graph is created
  // then.
  if (!(m_Creation.hasGraph & 1) || !m_pGraph) {
    if (m_pGraph) m_pGraph->Release();
    m_pGraph = nullptr;
    r = JX_VM_STEP(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                    reinterpret_cast<void**>(&m_pGraph)));
  }
  CJxVideoModeHelperWindow& helper = VideoModeDestroyHelper();
  if (!helper.GetHwnd()) helper.Create(0, "JxVideoMode DestroyHelper", WS_POPUP, RECT{0, 0, 0, 0}, MainWindow());
  RECT parking;
  GetParkingRect(&parking);
  if (HWND h = helper.GetHwnd()) {
    SetWindowPos(h, nullptr, parking.left, parking.top, parking.right - parking.left, parking.bottom - parking.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // Shown without activation, so that the helper does not take the focus from the window in use.
    ShowWindow(h, SW_SHOWNOACTIVATE);
  }
  if (!m_pTempOwner || !m_pTempOwner->GetHwnd()) {
    if (!m_pTempOwner) m_pTempOwner = std::make_unique<CJxVideoModeHelperWindow>();
    m_pTempOwner->Create(WS_EX_TOOLWINDOW, "JxVideoMode TemporaryRendererOwner", WS_POPUP, RECT{0, 0, 0, 0},
                         nullptr);
    if (!m_pTempOwner->GetHwnd()) return r;
  }
  RECT owner;
  GetRendererOwnerRect(&owner);
  SetWindowPos(m_pTempOwner->GetHwnd(), nullptr, owner.left, owner.top, owner.right - owner.left,
               owner.bottom - owner.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  return r;
}

HRESULT CJxDShowVideoModeBase::Close(DWORD flags) {
  if (flags == 0) return E_UNEXPECTED;
  if (flags & 0x4) {
    if (m_pGraph) m_pGraph->Release();
    m_pGraph = nullptr;
    // The mode's own reference was the one in m_pGraph, released above; this pointer is cleared so
    // that it does not refer to a graph already given up.
    m_Creation.graph = nullptr;
    m_pTempOwner.reset();
  }
  return CJxVideoModeBase::Close(flags);
}

HRESULT CJxDShowVideoModeBase::GetGraph(VideoModeCreationData* data) {
  if (!data || !m_pGraph) return E_POINTER;
  // The caller asks for the graph by setting bit 0x1 beforehand, and then owns the reference added
  // here. Without the bit the call succeeds and leaves data as it was.
  if (data->hasGraph & 1) {
    m_pGraph->AddRef();
    data->graph = m_pGraph;
  }
  return S_OK;
}

HRESULT CJxDShowVideoModeBase::SetGraph(const VideoModeCreationData* data) {
  if (!data) return E_POINTER;
  if (data->hasGraph & 1) {
    if (!data->graph) return E_POINTER;
    IGraphBuilder* graph = nullptr;
    // The new interface is obtained before the old graph is released. A failed query therefore
    // leaves the mode as it was, and passing in the graph already in use does not drop its last
    // reference.
    const HRESULT hr = data->graph->QueryInterface(IID_IGraphBuilder, reinterpret_cast<void**>(&graph));
    if (FAILED(hr)) return hr;
    if (m_pGraph) m_pGraph->Release();
    m_pGraph = graph;
  }
  m_Creation = *data;
  return S_OK;
}

HRESULT CJxDShowVideoModeBase::GetRendererFilter(IBaseFilter** filter) {
  if (!filter) return E_POINTER;
  *filter = m_pRenderer;
  if (!m_pRenderer) return E_FAIL;
  m_pRenderer->AddRef();
  return S_OK;
}

HRESULT CJxDShowVideoModeBase::GetMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  JxMediaType built;
  const HRESULT hr = BuildMediaType(&built);
  if (FAILED(hr)) return hr;
  return CopyMediaType(type, &built.Get());
}

// The returned pointer carries a reference that the caller must release; the methods here hand it
// to JxComPtr with Attach, which takes it over without adding another.
IVideoWindow* CJxDShowVideoModeBase::VideoWindow() const {
  IVideoWindow* window = nullptr;
  if (!m_pGraph || FAILED(m_pGraph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&window))))
    return nullptr;
  return window;
}

HRESULT CJxDShowVideoModeBase::AttachVideoWindow(const RECT* rect, HWND window) {
  if (!rect) return E_POINTER;
  if (!m_pGraph || !window) return E_FAIL;
  JxComPtr<IVideoWindow> video;
  const HRESULT hr = JX_VM_STEP(m_pGraph->QueryInterface(IID_IVideoWindow, video.ReceiveVoid()));
  if (FAILED(hr) || !video) return FAILED(hr) ? hr : E_NOINTERFACE;
  video->put_Owner(reinterpret_cast<OAHWND>(window));
  video->put_MessageDrain(reinterpret_cast<OAHWND>(window));
  LONG style = 0;
  if (SUCCEEDED(video->get_WindowStyle(&style))) {
    // WS_CHILD is needed for the window to live inside its owner and be placed in the owner's
    // client coordinates. For example, style 0x00CF0000 becomes 0x000B0000 under the mask and
    // 0x400B0000 with WS_CHILD.
    video->put_WindowStyle(static_cast<LONG>((static_cast<DWORD>(style) & kStyleMask) | WS_CHILD));
    video->put_Left(rect->left);
    video->put_Top(rect->top);
    video->put_Height(rect->bottom - rect->top);
    video->put_Width(rect->right - rect->left);
    video->put_Visible((m_Params.dwPropertyFlags & VIDEOMODE_HIDDEN) ? OAFALSE : OATRUE);
  }
  return hr;
}

HRESULT CJxDShowVideoModeBase::DetachVideoWindow() {
  JxComPtr<IVideoWindow> video;
  video.Attach(VideoWindow());
  if (!video) return E_FAIL;
  CJxVideoModeHelperWindow& helper = VideoModeDestroyHelper();
  if (HWND h = helper.GetHwnd()) {
    EnableWindow(h, TRUE);
    RECT parking;
    GetParkingRect(&parking);
    SetWindowPos(h, nullptr, parking.left, parking.top, parking.right - parking.left, parking.bottom - parking.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    ShowWindow(h, SW_SHOWNOACTIVATE);
    // The video window goes to the parked helper first, which takes it out of the owner window
    // before it is hidden and released.
    video->put_Owner(reinterpret_cast<OAHWND>(h));
  }
  // Hide before clearing the owner: a visible video window without an owner would appear as a
  // top-level window on the desktop.
  video->put_Visible(OAFALSE);
  video->put_Owner(0);
  return video->put_MessageDrain(0);
}

HRESULT CJxDShowVideoModeBase::BuildMediaType(JxMediaType* type) {
  if (!type) return E_POINTER;
  const VideoModeParams& p = m_Params;
  int bits = 0;
  try {
    // BitsPerPixelOfSubtype reports a failure by throwing an HRESULT, which is turned into a
    // return value here so that no exception reaches the caller.
    bits = BitsPerPixelOfSubtype(p.guidSubtype);
  } catch (HRESULT failure) {
    return failure;
  }
  const LONG width = p.rcSource.right - p.rcSource.left;
  const LONG height = p.rcSource.bottom - p.rcSource.top;
  VIDEOINFOHEADER2 v{};
  v.rcSource = p.rcSource;
  v.rcTarget = p.rcSourceCrop;
  // The rate is rounded up to whole frames and falls back to 25 when none is set. 29.97 gives 30
  // and a frame time of 333333 units of 100 ns; the fallback gives 400000.
  const LONG rate = static_cast<LONG>(std::ceil(p.dFrameRate > 0 ? p.dFrameRate : 25.0));
  v.dwBitRate = static_cast<DWORD>(rate) * static_cast<DWORD>(bits) * static_cast<DWORD>(height) *
                static_cast<DWORD>(width);
  v.AvgTimePerFrame = rate > 0 ? 10000000 / rate : 0;
  v.dwInterlaceFlags = p.dwDeinterlaceFlags;
  RECT dest = p.rcDest;
  if ((p.dwPropertyFlags & VIDEOMODE_KEEP_ASPECT) && p.dAspectRatio > 0) {
    // Letterbox or pillarbox, centred.
    const LONG dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    if (dw > 0 && dh > 0) {
      // Works on a copy, so m_Params.rcDest keeps its size. An 800x400 destination at ratio 4:3 is
      // too wide and becomes 533x400, moved right by 133; 640x480 at 16:9 becomes 640x360, moved
      // down by 60.
      if (static_cast<double>(dw) / dh > p.dAspectRatio) {
        const LONG w = static_cast<LONG>(dh * p.dAspectRatio + 0.5);
        dest.left += (dw - w) / 2;
        dest.right = dest.left + w;
      } else {
        const LONG h = static_cast<LONG>(dw / p.dAspectRatio + 0.5);
        dest.top += (dh - h) / 2;
        dest.bottom = dest.top + h;
      }
    }
  }
  const LONG ax = dest.right - dest.left, ay = dest.bottom - dest.top;
  // The size in pixels serves as the picture aspect ratio, and an empty destination falls back to
  // 4:3.
  v.dwPictAspectRatioX = ax > 0 ? static_cast<DWORD>(ax) : 4;
  v.dwPictAspectRatioY = ay > 0 ? static_cast<DWORD>(ay) : 3;
  v.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  v.bmiHeader.biWidth = width;
  v.bmiHeader.biHeight = height;
  v.bmiHeader.biPlanes = 1;
  v.bmiHeader.biBitCount = static_cast<WORD>(bits);
  v.bmiHeader.biCompression = FourccOfSubtype(p.guidSubtype);
  // Each line is rounded up to a multiple of four bytes and is based on nLineWidth, not on the
  // source width. At 24 bits, 721 pixels take 2163 bytes: (17304 + 31) / 8 is 2166, and clearing
  // the low two bits gives 2164.
  v.bmiHeader.biSizeImage =
      static_cast<DWORD>(height) * ((static_cast<DWORD>(bits * p.nLineWidth + 31) / 8) & ~3u);
  JxMediaType built(MEDIATYPE_Video, p.guidSubtype, FORMAT_VideoInfo2);
  built.SetFormat(&v, sizeof v);
  built.Get().bFixedSizeSamples = TRUE;
  built.Get().bTemporalCompression = FALSE;
  built.Get().lSampleSize = v.bmiHeader.biSizeImage;
  *type = built;
  return S_OK;
}

HRESULT CJxDShowVideoModeBase::Run(DWORD flags) {
  VideoModeLockHold hold(m_pLock);
  if (!m_pGraph || !(flags & 0x1)) return E_FAIL;
  JxComPtr<IMediaControl> control;
  if (FAILED(m_pGraph->QueryInterface(IID_IMediaControl, control.ReceiveVoid())) || !control) return E_FAIL;
  const HRESULT hr = control->Run();
  if (hr == S_OK) return S_OK;
  if (hr != S_FALSE) return E_FAIL;
  // S_FALSE means that the graph is still changing state, so it gets up to 100 ms to arrive. The
  // variable starts as State_Stopped, so it cannot pass for running unless GetState says so.
  OAFilterState state = State_Stopped;
  return control->GetState(100, &state) >= 0 && state == State_Running ? S_OK : E_FAIL;
}

HRESULT CJxDShowVideoModeBase::Stop() {
  VideoModeLockHold hold(m_pLock);
  if (!m_pGraph) return E_FAIL;
  JxComPtr<IMediaControl> control;
  if (FAILED(m_pGraph->QueryInterface(IID_IMediaControl, control.ReceiveVoid())) || !control) return E_FAIL;
  const HRESULT hr = control->Stop();
  if (hr == S_OK) return S_OK;
  if (hr != S_FALSE) return E_FAIL;
  OAFilterState state = State_Running;
  return control->GetState(100, &state) >= 0 && state == State_Stopped ? S_OK : E_FAIL;
}

// Finds an input pin of the mode's input filter, follows its connection and returns the filter
// that owns the pin at the other end. An unconnected pin gives a failure.
HRESULT CJxDShowVideoModeBase::GetUpstreamFilter(IBaseFilter** filter) {
  if (!filter) return E_POINTER;
  *filter = nullptr;
  JxComPtr<IBaseFilter> input;
  HRESULT hr = GetInputFilter(input.Receive());
  if (FAILED(hr)) return hr;
  JxComPtr<IPin> pin;
  hr = FindInputPin(input.Get(), pin.Receive(), FALSE);
  if (hr != S_OK || !pin) return E_FAIL;
  JxComPtr<IPin> peer;
  hr = pin->ConnectedTo(peer.Receive());
  if (FAILED(hr) || !peer) return FAILED(hr) ? hr : E_FAIL;
  // QueryPinInfo adds a reference to pFilter; it passes to the caller, so it is not released here.
  PIN_INFO info{};
  hr = peer->QueryPinInfo(&info);
  if (FAILED(hr)) return hr;
  *filter = info.pFilter;
  return *filter ? S_OK : E_FAIL;
}

HRESULT CJxDShowVideoModeBase::ConnectToInput(IBaseFilter* upstream, DWORD flags) {
  // A null upstream filter skips the linking and goes straight to Connect. Otherwise the second
  // ConnectFilters call is a fallback, tried when the first one fails.
  if (upstream) {
    JxComPtr<IBaseFilter> input;
    HRESULT hr = GetInputFilter(input.Receive());
    if (FAILED(hr)) return hr;
    hr = ConnectFilters(m_pGraph, upstream, input.Get(), nullptr, TRUE);
    if (FAILED(hr)) hr = ConnectFilters(m_pGraph, upstream, input.Get(), nullptr, FALSE);
    if (FAILED(hr)) return hr;
  }
  return Connect(flags);
}

void CJxDShowVideoModeBase::GetParkingRect(RECT* rect) {
  if (!rect) return;
  const int cx = GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // At least 30000 and never less than the size of the virtual screen: a width of 3840 gives
  // 30000, one of 40000 gives 40000. The rectangle handed out has left and top beyond right and
  // bottom.
  rect->left = cx > 30000 ? cx : 30000;
  rect->top = cy > 30000 ? cy : 30000;
  rect->right = rect->bottom = 0;
}

void CJxDShowVideoModeBase::GetRendererOwnerRect(RECT* rect) {
  if (!rect) return;
  GetParkingRect(rect);
  const HWND temporary = TemporaryRendererOwner();
  JxComPtr<IVideoWindow> video;
  video.Attach(VideoWindow());
  OAHWND owner = 0;
  // The parking rectangle set above stays in force unless the temporary owner holds the video
  // window at this moment. In that case the answer becomes a single pixel at the corner of a
  // monitor's work area, so the owner stays on screen.
  if (!temporary || !video || FAILED(video->get_Owner(&owner)) || reinterpret_cast<HWND>(owner) != temporary) return;
  const RECT origin{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 1, 1};
  HMONITOR monitor = MonitorFromRect(&origin, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!monitor || !GetMonitorInfo(monitor, &info)) return;
  *rect = RECT{info.rcWork.left, info.rcWork.top, info.rcWork.left + 1, info.rcWork.top + 1};
}

// Bit 0x1 is required and bit 0x2 permits moving windows. S_OK means that the owner found at the
// start was visible; a hidden owner gives E_FAIL even when the video window has just been moved.
HRESULT CJxDShowVideoModeBase::CheckVideoWindowOwner(DWORD flags) {
  VideoModeLockHold hold(m_pLock);
  if (!(flags & 0x1) || !m_pGraph) return E_FAIL;
  JxComPtr<IVideoWindow> video;
  video.Attach(VideoWindow());
  OAHWND ownerWord = 0;
  if (!video || FAILED(video->get_Owner(&ownerWord)) || !ownerWord) return E_FAIL;
  const HWND owner = reinterpret_cast<HWND>(ownerWord);
  const HWND temporary = TemporaryRendererOwner();
  if (!IsWindowVisible(owner)) {
    if ((flags & 0x2) && owner == m_Params.hWnd && temporary) {
      {
        // Changing the owner sends messages to windows that may belong to another thread. If that
        // thread were waiting for this lock, both would hang, so the lock is given up for the
        // call.
        LockRelease unlocked(m_pLock);
        video->put_Owner(reinterpret_cast<OAHWND>(temporary));
      }
      RECT r;
      // Must follow put_Owner, because the rectangle depends on the current owner: the temporary
      // one now gets the visible pixel instead of the parking place.
      GetRendererOwnerRect(&r);
      SetWindowPos(temporary, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      EnableWindow(temporary, TRUE);
      ShowWindow(temporary, SW_SHOWNOACTIVATE);
    }
    return E_FAIL;
  }
  if (flags & 0x2) {
    if (owner == temporary && temporary) {
      if (m_Params.hWnd && IsWindowVisible(m_Params.hWnd)) {
        RECT r;
        GetParkingRect(&r);  // the video window leaves the temporary owner
        {
          LockRelease unlocked(m_pLock);
          video->put_Owner(reinterpret_cast<OAHWND>(m_Params.hWnd));
        }
        SetWindowPos(temporary, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      }
    } else if (m_nWindowCheck++ % 50 == 0 && temporary) {
      RECT r;
      GetRendererOwnerRect(&r);
      SetWindowPos(temporary, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  return S_OK;
}

HRESULT CJxDShowVideoModeBase::ApplyParams(const VideoModeParams* params) {
  if (params->dwMask & (VMP_DEST | VMP_WINDOW)) {
    if (params->dwMask & VMP_DEST) m_Params.rcDest = params->rcDest;
    if (params->dwMask & VMP_WINDOW) m_Params.hWnd = params->hWnd;
    AttachVideoWindow(&m_Params.rcDest, m_Params.hWnd);
  }
  if (params->dwMask & VMP_PROPERTY_FLAGS) {
    JxComPtr<IVideoWindow> video;
    video.Attach(VideoWindow());
    LONG visible = OAFALSE;
    if (video && SUCCEEDED(video->get_Visible(&visible))) {
      const bool hidden = (params->dwPropertyFlags & VIDEOMODE_HIDDEN) != 0;
      // The window is touched only when its state differs from the one requested.
      if (hidden && visible != OAFALSE) video->put_Visible(OAFALSE);
      if (!hidden && visible == OAFALSE) video->put_Visible(OATRUE);
    }
  }
  return S_OK;
}
