// Threaded rendering and single-object drawing (Video1).
#include "video/engine/ThreadedRender.h"

#include <chrono>

#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "platform/ui/User.h"
#include "platform/win/Threads.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/engine/EngineLock.h"
#include "video/engine/EngineServices.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "video/engine/VideoEngine.h"
#include "video/engine/VideoListEntry.h"
#include "video/media/FrameReaderThread.h"
#include "video/media/MediaReaderServices.h"
#include "video/geometry/AspectRatio.h"

namespace {

// Draws frames on a worker thread or for one object alone. DrawVIPFrameThreaded hands the cursor
// position to one shared worker, whose loop sleeps until a request is stored under m_Lock and then
// renders with that lock released. m_ReadyCv reports the end of a render, and a message hook uses
// it to hold commands back. Object drawing fills a list entry, renders it into graphic buffers and
// paints the result; when the frame is fetched in the background, a callback repeats the drawing
// on arrival. The monitor functions hold the engine mutex from creating the output record until
// releasing it.
constexpr const char* kFile = "Video1";
constexpr uint32_t kReadyWaitMs = 2000;
constexpr uint32_t kQuitWaitMs = 300;
std::atomic<uint32_t> g_idleTimeoutMs{300000};
std::atomic<HHOOK> g_hook{nullptr};

// "ThreadedArrangerHandlingPriority_0" and "_1" of section "system".
int ConfiguredPriority(int index) { return ProgramSettings.ThreadedArrangerHandlingPriority[index == 0 ? 0 : 1]; }

}  // namespace

// A worker already waiting keeps its old time-out, because Run reads the value afresh at the start
// of each wait.
void CThreadedDRBAA::SetIdleTimeout(uint32_t ms) { g_idleTimeoutMs.store(ms); }

CThreadedDRBAA::CThreadedDRBAA() {
  // Commands on the constructing (user-interface) thread wait for a render
  // in progress.
  HHOOK expected = nullptr;
  HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, &WaitForRenderBeforeCommand, nullptr, GetCurrentThreadId());
  // Only the first hook gets into the slot. If it is taken, the exchange fails and the new hook is
  // removed at once, so a command does not run through the same wait twice.
  if (!g_hook.compare_exchange_strong(expected, hook) && hook) UnhookWindowsHookEx(hook);
}

// The worker is ended first, while the members it uses still exist; the exchange then empties the
// slot in the same step that fetches the hook to remove.
CThreadedDRBAA::~CThreadedDRBAA() {
  Stop();
  if (HHOOK hook = g_hook.exchange(nullptr)) UnhookWindowsHookEx(hook);
}

// joinable() alone is not enough: a worker that ended after its idle time stays joinable until
// Start or Stop joins it, and m_bDone tells the two apart.
bool CThreadedDRBAA::IsRunning() {
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_Thread.joinable() && !m_bDone;
}

bool CThreadedDRBAA::Start(int priority) {
  std::unique_lock<std::mutex> guard(m_Lock);
  // Stored even when a worker is already running; Run compares it with the applied priority when
  // it takes the next request.
  m_nPriority = priority;
  if (m_Thread.joinable() && !m_bDone) return true;
  if (m_Thread.joinable()) {
    // A worker that ended by itself (idle) is collected before the next.
    std::thread old = std::move(m_Thread);
    // The handle has been moved out, so the join needs no lock, and other callers are not held up
    // while the old thread finishes.
    guard.unlock();
    old.join();
    guard.lock();
  }
  // Both flags must be cleared before the thread exists: a leftover m_bQuit would make the new
  // worker leave its loop at once.
  m_bQuit = false;
  m_bDone = false;
  try {
    m_Thread = std::thread([this] { Run(); });
  } catch (...) {
    // Thread creation can throw when the system has no resources left. m_bDone goes back to true
    // so that no one waits for a worker that was never started.
    m_bDone = true;
    return false;
  }
  return true;
}

void CThreadedDRBAA::Request(ProjektInfo* vip, int32_t position, uint32_t flags, int priority) {
  if (IsVideoEngineShutDown()) {
    TraceLog("%s(%ld): CThreadedDRBAA::Request ERROR: render requested after the video engine was shut down\n", kFile,
             static_cast<long>(__LINE__));
    return;
  }
  if (!Start(priority)) return;
  std::lock_guard<std::mutex> guard(m_Lock);
  // A request still pending is replaced: only the newest position counts.
  m_pVIP = vip;
  m_nPosition = position;
  m_nFlags = flags;
  m_bRequest = true;
  m_Wake.notify_all();
}

// Runs on the worker. m_Lock is held except during the render itself, so Request can store a newer
// position while the old one is still being drawn.
void CThreadedDRBAA::Run() {
  int applied = THREAD_PRIORITY_NORMAL;
  std::unique_lock<std::mutex> guard(m_Lock);
  for (;;) {
    // The predicate is tested before sleeping, so a request stored before the worker reached this
    // line, or during the last render, is not lost. False means the full idle time passed with
    // neither a request nor a quit.
    const bool woke = m_Wake.wait_for(guard, std::chrono::milliseconds(g_idleTimeoutMs.load()),
                                      [this] { return m_bRequest || m_bQuit; });
    if (!woke || m_bQuit) break;  // idle for long: the next request starts a new worker
    // The job is copied while the lock is held, because Request may overwrite the members as soon
    // as it is released. With positions 10, 20 and 30 requested during one render, only 30 is
    // drawn next.
    ProjektInfo* vip = m_pVIP;
    const int32_t position = m_nPosition;
    const uint32_t flags = m_nFlags;
    m_bRequest = false;
    m_bReady = false;
    if (m_nPriority != applied) {
      // A thread sets its own priority here, and only when the value differs from the one last
      // applied.
      SetThreadPriority(GetCurrentThread(), m_nPriority);
      applied = m_nPriority;
    }
    guard.unlock();
    // The project may have been closed between request and render, so the pointer is looked up
    // among the loaded ones before it is used. If it is gone the job is dropped, yet still
    // reported as ready below.
    if (IsLoadedProjekt(vip)) {
      m_bBusy = true;
      DrawRealTimeBMPandAVI(vip, position, flags);
      m_bBusy = false;
    }
    guard.lock();
    m_bReady = true;
    m_ReadyCv.notify_all();
  }
  // Set under the lock on the way out, for idle end and quit alike. Waiters in Stop test m_bDone,
  // so they must be notified here too.
  m_bDone = true;
  m_bReady = true;
  m_ReadyCv.notify_all();
}

// Returns true at once when no worker is alive. Otherwise a request not yet taken also counts as
// unfinished, so the wait covers the newest position and not just the render in progress.
bool CThreadedDRBAA::WaitForReady() {
  std::unique_lock<std::mutex> guard(m_Lock);
  if (!m_Thread.joinable() || m_bDone) return true;
  const bool ready = m_ReadyCv.wait_for(guard, std::chrono::milliseconds(kReadyWaitMs),
                                        [this] { return m_bReady && !m_bRequest; });
  if (!ready)
    TraceLog("%s(%ld): CThreadedDRBAA::WaitForReady WARNING timeout while waiting for DrawRealtimeBMPandAvi\n", kFile,
             static_cast<long>(__LINE__));
  return ready;
}

void CThreadedDRBAA::Stop() {
  std::unique_lock<std::mutex> guard(m_Lock);
  if (!m_Thread.joinable()) return;
  m_bQuit = true;
  m_Wake.notify_all();
  bool done = m_ReadyCv.wait_for(guard, std::chrono::milliseconds(kQuitWaitMs), [this] { return m_bDone; });
  if (!done) {
    // Never killed: a render in progress ends within the engine mutex's
    // time-out, so the worker is waited for that long.
    TraceLog("%s(%ld): CThreadedDRBAA::Stop WARNING worker still rendering after %lu ms, waiting for it to end\n",
             kFile, static_cast<long>(__LINE__), static_cast<unsigned long>(kQuitWaitMs));
    done = m_ReadyCv.wait_for(guard, std::chrono::milliseconds(kEngineLockTimeoutMs + 5000),
                              [this] { return m_bDone; });
  }
  // With the handle moved out, m_Thread is no longer joinable, so a second Stop returns at once
  // and a later Start creates a new worker.
  std::thread worker = std::move(m_Thread);
  guard.unlock();
  if (done) {
    worker.join();
  } else {
    TraceLog("%s(%ld): CThreadedDRBAA::Stop ERROR worker did not end; it is left to finish on its own\n", kFile,
             static_cast<long>(__LINE__));
    worker.detach();
  }
}

CThreadedDRBAA& GetThreadedDRBAA() {
  // Constructed on first use, which also decides the thread whose commands are hooked: the
  // constructor installs the hook for the calling thread.
  static CThreadedDRBAA worker;
  return worker;
}

LRESULT WaitForRenderBeforeCommand(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && lParam) {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (cwp->message == WM_COMMAND) {
      CThreadedDRBAA& worker = GetThreadedDRBAA();
      // IsBusy reads an atomic and takes no lock, so commands sent while nothing is rendering pass
      // without delay. A time-out in WaitForReady is ignored and the command goes on.
      if (worker.IsBusy()) worker.WaitForReady();
    }
  }
  return CallNextHookEx(g_hook.load(), code, wParam, lParam);
}

void DrawVIPFrameThreaded(ProjektInfo* vip, int32_t position, uint32_t flags) {
  if (IsThreadedRefreshEnabled(THREADED_CURSOR))
    GetThreadedDRBAA().Request(vip, position, flags, ConfiguredPriority(0));
  else
    DrawRealTimeBMPandAVI(vip, position, flags);
}

// The frame an object preview asked the media frame cache for has arrived:
// the object is drawn again on the main monitor.
class CDrawRealtimeBMPandAviForObjectCB : public CThreadedGetFrameCallback {
 public:
  CDrawRealtimeBMPandAviForObjectCB(PlayListEntry* object, CVideoListEntry* entry)
      : m_bOwnsObject(object != nullptr), m_bOwnsEntry(entry != nullptr), m_pObject(object), m_pEntry(entry) {}
  // No other interface is offered; the out pointer is cleared so that a caller never reads a stale
  // value.
  HRESULT QueryInterface(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
  }
  HRESULT OnFrame(BITMAPINFOHEADER*, IJXVideoStream*, LONGLONG) override;

 private:
  // Private, so the object can only end through its reference count. The entry goes first because
  // it points to the object copy.
  ~CDrawRealtimeBMPandAviForObjectCB() override {
    if (m_bOwnsEntry) delete m_pEntry;
    if (m_bOwnsObject) FreePlayListEntry(m_pObject);
  }
  uint8_t m_bOwnsObject;
  uint8_t m_bOwnsEntry;
  PlayListEntry* m_pObject;
  CVideoListEntry* m_pEntry;
};

HRESULT CDrawRealtimeBMPandAviForObjectCB::OnFrame(BITMAPINFOHEADER*, IJXVideoStream*, LONGLONG) {
  if (!m_pEntry || IsVideoPlaybackRunning()) return E_UNEXPECTED;
  ProjektInfo* vip = m_pEntry->m_pVIP;
  const auto& output = GetVideoOutputServices();
  const bool active = output.getActiveProjekt && output.getActiveProjekt() == vip;
  // The active output project is accepted even if it is not in the loaded list; for any other
  // pointer the late frame is dropped.
  if (!IsLoadedProjekt(vip) && !active) return E_INVALIDARG;
  if (!LockMsgCriticalSection(GetEngineMutex(), kFile, __LINE__)) return E_UNEXPECTED;
  VideoOutputDeviceData* record = CreateMonitorOutputDeviceData(vip, false, true);
  // Buffers that already hold a picture are left alone, so a late preview does not draw over it.
  if (record && record->buffers && !record->buffers->HasPicture()) {
    m_pEntry->Prepare(record->renderSize, record->aspectRatio, 0, m_pEntry->m_nRenderFlags);
    // Tells the entry that the frame it waited for is now in the cache. No new callback is
    // attached, so this drawing does not queue a further one.
    m_pEntry->m_nFlags |= VLE_CACHED_FRAMES | VLE_FRAME_IN_CACHE;
    if (BITMAPINFOHEADER* result = m_pEntry->CalcRealtimeBMPandAVI(record->buffers)) {
      PlayListEntry* o = m_pEntry->m_pPLE;
      CVideoEngine::PaintVideo(o ? o->ple_SourceProjekt : nullptr, m_pEntry->m_nLocalPosition, record->device,
                               &record->paintRect, result, record->aspectRatio, record->buffers, false);
      record->buffers->m_nRecordedFormat = result->biCompression;
    }
  }
  VideoEngineReleaseOutputDevice(record);
  UnlockMsgCriticalSection(GetEngineMutex());
  return 0;
}

CDrawRealtimeBMPandAviForObjectCB* CreateObjectFrameCallback(PlayListEntry* object, CVideoListEntry* entry) {
  return new CDrawRealtimeBMPandAviForObjectCB(object, entry);
}

// Takes no lock itself; DrawObjectFrameOnMonitor calls it with the engine mutex held. buffers must
// be valid, as the format of a finished picture is recorded there. Null means nothing was drawn.
BITMAPINFOHEADER* DrawObjectFrame(PlayListEntry* object, int32_t position, VideoOutputDevice* device,
                                  const RECT* paintRect, SIZE frameSize, double aspectRatio, CGraphicBuffers* buffers,
                                  uint32_t effectMode, uint32_t flags) {
  if (!object || !paintRect || paintRect->right <= paintRect->left || paintRect->bottom <= paintRect->top ||
      frameSize.cx <= 0 || frameSize.cy <= 0)
    return nullptr;
  if (mediareaders::IsMediaSourceUnavailable(object->ple_SourceProjekt)) return nullptr;
  if (IsVideoPlaybackRunning() && !(flags & DRBAA_WHILE_PLAYING)) return nullptr;
  if (IsVideoEngineShutDown()) return nullptr;
  // An object without a picture of its own, such as sound, is replaced by the drawable object
  // linked to it; everything after this works on that one.
  if (!(GetPLEMediaKind(object) & SOURCE_KIND_DRAWABLE)) {
    object = FindLinkedVisualObject(object->ple_AttachmentId);
    if (!object) return nullptr;
  }
  CVideoListEntry entry;
  entry.m_pPLE = object;
  entry.m_nPosition = position;
  entry.m_pVIP = FindProjektOfObjectInclTemp(object);
  entry.m_pTrack = GetTrackOfObjectAnyProjekt(object);
  entry.m_nTrackIndex = entry.m_pTrack ? entry.m_pTrack->si_TrackIndex : 0;
  entry.m_nMixFlags = object->ple_VideoMixFlags;
  entry.m_nWarpFlags = object->ple_VideoWarpFlags;
  entry.m_nSerial = NextVideoListEntrySerial();
  entry.m_nLocalPosition = CalcLocalPosition(object, position);
  entry.Prepare(frameSize, aspectRatio, 0, effectMode | flags);
  CDrawRealtimeBMPandAviForObjectCB* callback = nullptr;
  if ((flags & DRBAA_THREADED_FRAMES) && (GetPLEMediaKind(object) & SOURCE_KIND_VIDEO)) {
    // The request outlives this call: it gets a copy of the object and an
    // entry of its own, which the callback frees.
    PlayListEntry* copy = CreatePlayListEntry(kFile, __LINE__, false);
    if (copy) {
      CopyPlayListEntry(copy, object, 0);
      auto* heapEntry = new CVideoListEntry();
      heapEntry->m_pPLE = copy;
      heapEntry->m_nPosition = position;
      heapEntry->m_pVIP = entry.m_pVIP;
      heapEntry->m_pTrack = entry.m_pTrack;
      heapEntry->m_nTrackIndex = entry.m_nTrackIndex;
      heapEntry->m_nLocalPosition = entry.m_nLocalPosition;
      // The heap entry is not prepared here: OnFrame does that with the monitor's size at that
      // time and needs these flags for it.
      heapEntry->m_nRenderFlags = effectMode | flags;
      heapEntry->m_nSerial = NextVideoListEntrySerial();
      callback = CreateObjectFrameCallback(copy, heapEntry);
      entry.m_nFlags |= VLE_CACHED_FRAMES;
      entry.m_pFrameCallback = callback;
    }
  }
  BITMAPINFOHEADER* result = entry.CalcRealtimeBMPandAVI(buffers);
  SetVideoFrameDrawn(1);
  if (result) {
    buffers->m_nRecordedFormat = result->biCompression;
    if (device && !(flags & DRBAA_NO_DEVICE))
      CVideoEngine::PaintVideo(object->ple_SourceProjekt, entry.m_nLocalPosition, device, paintRect, result,
                               aspectRatio, buffers, false);
  }
  // A queued frame request holds a reference of its own.
  if (callback) callback->Release();
  return result;
}

BITMAPINFOHEADER* DrawObjectFrameOnMonitor(PlayListEntry* object, int32_t position, uint32_t effectMode,
                                           uint32_t flags) {
  if (!object) return nullptr;
  if (!LockMsgCriticalSection(GetEngineMutex(), kFile, __LINE__)) return nullptr;
  BITMAPINFOHEADER* result = nullptr;
  VideoOutputDeviceData* record = CreateMonitorOutputDeviceData(FindProjektOfObjectInclTemp(object), false, true);
  // A failed record or one with a picture skips only the drawing; release and unlock below still
  // run.
  if (record && record->buffers && !record->buffers->HasPicture())
    result = DrawObjectFrame(object, position, record->device, &record->paintRect, record->renderSize,
                             record->aspectRatio, record->buffers, effectMode, flags);
  VideoEngineReleaseOutputDevice(record);
  UnlockMsgCriticalSection(GetEngineMutex());
  return result;
}

BITMAPINFOHEADER* DrawObjectFrameOnMonitorEx(PlayListEntry* object, int32_t position, uint32_t effectMode,
                                             uint32_t flags) {
  if (IsThreadedRefreshEnabled(THREADED_OBJECTS)) flags |= DRBAA_THREADED_FRAMES;
  return DrawObjectFrameOnMonitor(object, position, effectMode, flags);
}
