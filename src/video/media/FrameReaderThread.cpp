/*
 * Reads media frames on one background thread and hands the results to the thread that owns a
 * message window. AddJob makes the window, starts the thread if needed, queues a job and signals
 * the work event; the thread then takes jobs from the head, runs each read and sends the job to
 * the window, whose procedure offers the result to the job's callback. Jobs, parameters and
 * callbacks are reference counted, and a job in delivery carries a reference of its own. The run
 * gate pauses the work between reads. Shutdown belongs on the thread that made the window, because
 * only that thread can destroy it.
 */
#include "video/media/FrameReaderThread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "formats/video/FrameAccess.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Handles.h"
#include "platform/win/Sync.h"
#include "platform/win/Threads.h"
#include "platform/win/Waitable.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/media/MediaFrameServices.h"
#include "video/media/MediaFrameTable.h"

namespace {

constexpr const char* kSource = "AviCache";
constexpr const char* kWindowClass = "JxCacheThreadMsgWindow";
// Atomic, so jobs made on different threads draw different numbers; the first job gets 1.
std::atomic<DWORD> g_jobSequence{0};


}  // namespace

HRESULT CThreadedGetFrameCallback::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IThreadedGetFrameCallback) {
    *ppv = static_cast<IThreadedGetFrameCallback*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

CWrapperCallback::CWrapperCallback(IThreadedGetFrameCallback* inner) : m_pInner(inner) {
  if (m_pInner) m_pInner->AddRef();
}

CWrapperCallback::~CWrapperCallback() {
  if (m_pInner) m_pInner->Release();
}

// The count starts at one for the creator, who must release it. The reference on the stream keeps
// it alive while the job waits in the queue.
CReaderParams::CReaderParams(IJXVideoStream* reader, LONGLONG position, DWORD readMode, BYTE readFlag)
    : CReleasable(true), m_pReader(reader), m_llPosition(position), m_dwReadMode(readMode), m_bReadFlag(readFlag) {
  if (m_pReader) m_pReader->AddRef();
}

// Calls FreeResultBlock directly: the derived part is already gone here, so the virtual FreeResult
// would reach the empty base version.
CReaderParams::~CReaderParams() {
  // A result nobody took (its delivery never came) goes with the parameters.
  FreeResultBlock();
  if (m_pReader) m_pReader->Release();
  // Whoever sets the private block must allocate it with the malloc family.
  std::free(m_pPrivate);
}

void CReaderParams::GetRequest(IJXVideoStream** reader, LONGLONG* position, void** privateBlock, DWORD* readMode,
                               BYTE* readFlag) const {
  if (reader) {
    *reader = m_pReader;
    if (m_pReader) m_pReader->AddRef();
  }
  if (position) *position = m_llPosition;
  // The block is only lent: the parameters keep ownership and free it in their destructor.
  if (privateBlock) *privateBlock = m_pPrivate;
  if (readMode) *readMode = m_dwReadMode;
  if (readFlag) *readFlag = m_bReadFlag;
}

// Compares the stream and the private block by address, not by content, so two streams opened on
// one file count as different.
bool CReaderParams::IsEqual(const CReaderParams* other) const {
  return other && other->m_pReader == m_pReader && other->m_llPosition == m_llPosition &&
         other->m_pPrivate == m_pPrivate && other->m_dwReadMode == m_dwReadMode && other->m_bReadFlag == m_bReadFlag;
}

bool CReaderParams::IsSameJob(const CReaderParams* other) const {
  // IsEqual comes first because it rejects null, which typeid must not dereference.
  return IsEqual(other) && typeid(*other) == typeid(*this);
}

void CReaderParams::SetTargetSize(SIZE size, LONG pitchWidth, DWORD fourcc) {
  m_lTargetWidth = size.cx;
  m_lTargetHeight = size.cy;
  m_lPitchWidth = pitchWidth;
  m_dwFourcc = fourcc;
}

void CReaderParams::FreeResultBlock() {
  if (m_pResult) {
    // Header, colour table and image, measured on a copy (an image size of 0
    // is computed from the rows).
    BITMAPINFOHEADER measured = *m_pResult;
    // The size is worked out from the header, so the header must keep describing the block for as
    // long as the parameters own it.
    FreeTypedMemory(m_pResult, static_cast<int32_t>(GetLpbiBlockSize(&measured)), MEMTYPE_VIDEO_CACHE);
  }
  // Cleared so that a later call, such as the one in the destructor after FreeResult, finds
  // nothing to free twice.
  m_pResult = nullptr;
}

HRESULT CThumbReaderParams::Read() {
  if (!m_pReader) return E_UNEXPECTED;
  IJXVideoFrame* frame = nullptr;
  const HRESULT hr = ReaderGetVideoFrame(m_pReader, m_llPosition, &frame, m_dwReadMode, kSource, __LINE__);
  if (hr == S_OK && frame) {
    // A result from an earlier call is kept, so a repeated read does not leak it.
    if (!m_pResult) m_pResult = MakeThumbnail(frame->GetColorLpbi(), kThumbnailMarkThread);
  }
  if (frame) frame->Release();
  return hr;
}

HRESULT CVideoEngineReaderParams::Read() {
  if (!m_pReader) return E_UNEXPECTED;
  IJXVideoFrame* frame = nullptr;
  const HRESULT hr = ReaderGetVideoFrame(m_pReader, m_llPosition, &frame, m_dwReadMode, kSource, __LINE__);
  // Without a frame, each success code becomes S_OK. Success therefore does not promise a result,
  // and the callback can be handed a null bitmap.
  if (!frame) return hr < 0 ? hr : S_OK;
  // The image is copied because the frame is released right below, while the result has to last
  // until its delivery.
  if (hr == S_OK && !m_pResult && frame->GetColorLpbi())
    m_pResult = CloneLpbi(frame->GetColorLpbi(), frame->GetColorBits(), MEMTYPE_VIDEO_CACHE);
  frame->Release();
  return hr;
}

CThreadCacheElement::CThreadCacheElement(CReaderParams* params, IThreadedGetFrameCallback* callback, DWORD priority,
                                         DWORD owner, DWORD mode)
    : CReleasable(true),
      m_pParams(params),
      m_pCallback(callback),
      m_dwPriority(priority),
      m_dwOwner(owner),
      m_dwMode(mode),
      m_dwSequence(++g_jobSequence) {
  // With references of its own, the job does not depend on the requester, who may release the
  // parameters and the callback as soon as AddJob returns.
  if (m_pParams) m_pParams->AddRefCount();
  if (m_pCallback) m_pCallback->AddRef();
}

CThreadCacheElement::~CThreadCacheElement() {
  if (m_pParams) m_pParams->ReleaseCount();
  if (m_pCallback) m_pCallback->Release();
}

HRESULT CThreadCacheElement::GetCallback(IThreadedGetFrameCallback** callback) const {
  if (!callback) return E_POINTER;
  *callback = m_pCallback;
  if (!m_pCallback) return E_UNEXPECTED;
  m_pCallback->AddRef();
  return S_OK;
}

// Sees waiting jobs only. The job being read has already left the list, so the same request can be
// queued again during its read.
bool CCacheJobQueue::Contains(const CReaderParams* params) {
  std::lock_guard guard(m_lock);
  return std::any_of(m_jobs.begin(), m_jobs.end(),
                     [params](const CThreadCacheElement* job) { return job->m_pParams->IsSameJob(params); });
}

void CCacheJobQueue::Add(CThreadCacheElement* element) {
  if (!element) return;
  // Replaced jobs are let go after the lock: the last release frees what the
  // job holds (objects, readers), which takes locks of lower rank.
  std::list<CThreadCacheElement*> replaced;
  {
    std::lock_guard guard(m_lock);
    if (element->m_dwPriority & JOB_PRIORITY_REPLACE) {
      for (auto at = m_jobs.begin(); at != m_jobs.end();) {
        // Only jobs that carry the replace bit themselves give way; ordinary thumbnail requests
        // stay queued.
        if ((*at)->m_dwPriority & JOB_PRIORITY_REPLACE) {
          replaced.push_back(*at);
          at = m_jobs.erase(at);
        } else {
          ++at;
        }
      }
    }
    // The replace bit must not take part in the ordering: JOB_PRIORITY_ENGINE, 0x10002, ranks as
    // 2.
    const DWORD priority = element->m_dwPriority & ~JOB_PRIORITY_REPLACE;
    if (priority <= JOB_PRIORITY_FIRST) {  // else not queued
      auto at = m_jobs.end();
      if (priority > JOB_PRIORITY_SLOT) {
        // Inserts before the first job of lower priority, so equal priorities keep their order of
        // arrival. With 2, 1, 1, 0 queued, a new 1 lands just before the 0.
        at = std::find_if(m_jobs.begin(), m_jobs.end(), [priority](const CThreadCacheElement* job) {
          return (job->m_dwPriority & ~JOB_PRIORITY_REPLACE) < priority;
        });
      }
      // This reference belongs to the list; RemoveHead passes it on to its caller, and the removal
      // methods release it.
      element->AddRefCount();
      m_jobs.insert(at, element);
    }
  }
  for (CThreadCacheElement* job : replaced) job->ReleaseCount();
}

CThreadCacheElement* CCacheJobQueue::RemoveHead() {
  std::lock_guard guard(m_lock);
  if (m_jobs.empty()) return nullptr;
  CThreadCacheElement* head = m_jobs.front();
  m_jobs.pop_front();
  return head;
}

bool CCacheJobQueue::IsEmpty() {
  std::lock_guard guard(m_lock);
  return m_jobs.empty();
}

int32_t CCacheJobQueue::Count() {
  std::lock_guard guard(m_lock);
  return static_cast<int32_t>(m_jobs.size());
}

void CCacheJobQueue::RemoveJobsOf(DWORD owner) {
  if (owner == JOB_OWNER_ALL) {
    RemoveAll();
    return;
  }
  // Collected here and released after the lock is dropped, for the same reason as in Add. A job
  // already being read is not affected.
  std::list<CThreadCacheElement*> removed;
  {
    std::lock_guard guard(m_lock);
    for (auto at = m_jobs.begin(); at != m_jobs.end();) {
      if ((*at)->m_dwOwner == owner) {
        removed.push_back(*at);
        at = m_jobs.erase(at);
      } else {
        ++at;
      }
    }
  }
  for (CThreadCacheElement* job : removed) job->ReleaseCount();
}

void CCacheJobQueue::RemoveAll() {
  std::list<CThreadCacheElement*> jobs;
  {
    std::lock_guard guard(m_lock);
    // The swap empties the queue under the lock, while the releases run outside it.
    jobs.swap(m_jobs);
  }
  for (CThreadCacheElement* job : jobs) job->ReleaseCount();
}

// The message window's procedure, on the thread that made the window.
LRESULT FrameReaderWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CCacheThread*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  // The owner is stored only after CreateWindowEx returns, so messages sent during creation take
  // the default path.
  if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
  if (message == WM_FRAMEREADER_RESULT) {
    auto* job = reinterpret_cast<CThreadCacheElement*>(lParam);
    if (!job) return 1;
    if (CReaderParams* params = job->m_pParams) {
      IJXVideoStream* reader = nullptr;
      LONGLONG position = 0;
      params->GetRequest(&reader, &position, nullptr, nullptr, nullptr);
      bool taken = false;
      if (reader) {
        IThreadedGetFrameCallback* callback = nullptr;
        if (job->GetCallback(&callback) == S_OK && callback) {
          // The bitmap changes hands only on S_OK; with any other answer, or without a callback,
          // it still belongs to the parameters.
          taken = callback->OnFrame(params->GetResult(), reader, position) == S_OK;
          callback->Release();
        }
        reader->Release();
      }
      // Detaching keeps the destructor from freeing a bitmap that the callback now owns.
      if (taken) params->DetachResult();
      else params->FreeResult();
    }
    job->ReleaseCount();  // the reference the thread added for the delivery
    return 1;
  }
  if (message == WM_FRAMEREADER_PROGRESS) {
    // Held during the sink's calls so that SetProgressSink on another thread cannot release the
    // sink in the middle of one.
    std::lock_guard guard(self->m_sinkLock);
    if (IJXUserInterfaceCallback* sink = self->m_pSink) {
      switch (wParam) {
        case FRAMEREADER_PROGRESS_BEGIN:
          // The low and high words carry the range: MAKELPARAM(0, 1000) opens the progress from 0
          // to 1000.
          sink->OpenProgress(nullptr, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
          break;
        case FRAMEREADER_PROGRESS_POSITION: sink->SetProgressPos(LOWORD(static_cast<DWORD>(lParam))); break;
        case FRAMEREADER_PROGRESS_END: sink->CloseProgress(); break;
        default: break;
      }
    }
    return 1;
  }
  return 1;
}

// A manual-reset event that starts signalled: the gate stays open for each wait until SetPaused
// closes it.
CCacheThread::CCacheThread() { m_hRunGate = CreateEvent(nullptr, TRUE, TRUE, nullptr); }

CCacheThread::~CCacheThread() {
  Shutdown();
  if (m_hRunGate) CloseHandle(m_hRunGate);
}

bool CCacheThread::CreateMessageWindow() {
  // The window belongs to the thread whose call created it, and results are handled there. That
  // thread must therefore process messages.
  if (m_hWindow && IsWindow(m_hWindow)) return true;
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FrameReaderWindowProc;
    wc.hInstance = JxProgramInstance();
    wc.lpszClassName = kWindowClass;
    RegisterClass(&wc);
  });
  m_hWindow = CreateWindowEx(WS_EX_TOOLWINDOW, kWindowClass, kWindowClass, WS_POPUPWINDOW, 0, 0, 0, 0, HWND_MESSAGE,
                             nullptr, JxProgramInstance(), nullptr);
  // If no message-only window can be made, an ordinary popup that is never shown takes its place.
  if (!m_hWindow)
    m_hWindow = CreateWindowEx(WS_EX_TOOLWINDOW, kWindowClass, kWindowClass, WS_POPUPWINDOW, 0, 0, 0, 0, nullptr,
                               nullptr, JxProgramInstance(), nullptr);
  if (!m_hWindow) return false;
  SetWindowLongPtr(m_hWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void CCacheThread::JoinEndedThread() {
  // A thread that ended by itself (five idle minutes) is gone or about to be.
  if (!m_bRunning && m_thread.joinable()) m_thread.join();
}

HRESULT CCacheThread::Start(int priority) {
  // All three events reset themselves after waking one wait. They outlive a thread that ended from
  // idleness and serve the next one.
  if (!m_hExitAck) m_hExitAck = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_hQuit) m_hQuit = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_hWork) m_hWork = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_hExitAck || !m_hQuit || !m_hWork) return E_UNEXPECTED;
  JoinEndedThread();
  if (m_bRunning) return S_OK;
  m_nPriority = priority;
  m_bQuit = false;
  // Set before the thread exists; set afterwards, it could overwrite the false that a quickly
  // ending thread stores.
  m_bRunning = true;
  try {
    m_thread = std::thread([this] { ThreadProc(); });
  } catch (...) {
    m_bRunning = false;
    return E_UNEXPECTED;
  }
  return S_OK;
}

HRESULT CCacheThread::AddJob(CReaderParams* params, IThreadedGetFrameCallback* callback, DWORD mode, DWORD priority,
                             DWORD owner, int threadPriority) {
  if (!params) return E_POINTER;
  if (!CreateMessageWindow()) return E_UNEXPECTED;
  if (!m_bRunning) Start(threadPriority);
  if (!m_bRunning) return E_UNEXPECTED;
  // Only noted here; the reader thread applies the new priority itself before its next read.
  if (m_nPriority != threadPriority) m_nPriority = threadPriority;
  // The callback of a duplicate request is not kept, so only the first requester hears of the
  // frame.
  if (m_queue.Contains(params)) return JX_S_JOB_ALREADY_QUEUED;
  auto* element = new (std::nothrow) CThreadCacheElement(params, callback, priority, owner, mode);
  if (!element) return E_OUTOFMEMORY;
  m_queue.Add(element);
  // Drops the creator's reference; the job now lives by the one the queue took.
  element->ReleaseCount();
  // Several signals may merge into a single wake-up, which is enough because ThreadLoop works
  // until the queue is empty.
  SetEvent(m_hWork);
  return JX_S_JOB_QUEUED;
}

void CCacheThread::ApplyPriority() {
  const int wanted = m_nPriority;
  if (wanted == m_nAppliedPriority) return;
  // Acts on the calling thread, so this method must run on the reader thread, which alone touches
  // m_nAppliedPriority.
  SetThreadPriority(GetCurrentThread(), wanted);
  m_nAppliedPriority = wanted;
}

void CCacheThread::ThreadProc() {
  m_nAppliedPriority = THREAD_PRIORITY_NORMAL;
  ApplyPriority();
  try {
    for (;;) {
      HANDLE events[3] = {m_hExitAck, m_hQuit, m_hWork};
      // When several events are signalled the lowest index is reported, so a request to quit goes
      // before new work.
      const DWORD woke = WaitForMultipleObjects(3, events, FALSE, kIdleTimeoutMs);
      if (woke == WAIT_TIMEOUT) {
        TraceLog("%s(%ld) CCacheThread: no work for five minutes, the frame reader ends\n", kSource,
                 static_cast<long>(__LINE__));
        break;
      }
      if (woke == WAIT_OBJECT_0 + 1 || m_bQuit) break;
      // Index 0 can be an acknowledgement left behind by an earlier thread that ended from
      // idleness. The wait has then reset it, and the loop simply waits again.
      if (woke == WAIT_OBJECT_0 + 2) ThreadLoop();
      else if (woke != WAIT_OBJECT_0) break;  // a failed wait ends the thread rather than spin
      if (m_bQuit) break;
    }
  } catch (...) {
    // An exception that left the thread function would terminate the whole program.
    TraceLog("%s(%ld) CCacheThread: the frame reader ended on an exception\n", kSource, static_cast<long>(__LINE__));
  }
  // Cleared before the event is set, so that Stop, once woken by it, finds the thread marked as
  // ended.
  m_bRunning = false;
  SetEvent(m_hExitAck);
}

void CCacheThread::SendProgress(WPARAM kind, LPARAM value) {
  if (!m_hWindow) return;
  DWORD_PTR answer = 0;
  // Blocks the reader until the window's thread answers or the time-out passes; a lost progress
  // message is ignored.
  SendMessageTimeout(m_hWindow, WM_FRAMEREADER_PROGRESS, kind, value, SMTO_NORMAL, kDeliverTimeoutMs, &answer);
}

bool CCacheThread::WaitForRunGate() {
  if (WaitForSingleObject(m_hRunGate, 1) == WAIT_OBJECT_0) return true;
  // The progress display is closed during a pause and opened afresh when the gate opens; an open
  // gate passes above without touching it.
  SendProgress(FRAMEREADER_PROGRESS_END, 0);
  // Paused while playback runs: wait in slices so that a stop is seen.
  while (WaitForSingleObject(m_hRunGate, 100) != WAIT_OBJECT_0) {
    if (m_bQuit) return false;
  }
  SendProgress(FRAMEREADER_PROGRESS_BEGIN, MAKELPARAM(0, 1000));
  return true;
}

void CCacheThread::ThreadLoop() {
  int32_t most = m_queue.Count();
  SendProgress(FRAMEREADER_PROGRESS_BEGIN, MAKELPARAM(0, 1000));
  int32_t delivered = 0;
  try {
    while (!m_queue.IsEmpty() && !m_bQuit) {
      if (!WaitForRunGate()) break;
      // The total only grows within one run, so jobs added meanwhile extend the scale while
      // finished ones do not shrink it.
      most = std::max(most, m_queue.Count());
      CThreadCacheElement* job = m_queue.RemoveHead();
      if (!job) break;
      if (!job->m_pParams) {
        job->ReleaseCount();
        break;
      }
      ApplyPriority();
      const HRESULT hr = job->m_pParams->Read();
      // A failed read is not delivered: the callback hears nothing and the job is just released.
      if (hr >= 0 && m_hWindow) {
        // This reference travels with the message and is released by the window procedure, so the
        // job survives even if the wait below gives up first.
        job->AddRefCount();
        DWORD_PTR answer = 0;
        if (!SendMessageTimeout(m_hWindow, WM_FRAMEREADER_RESULT, 0, reinterpret_cast<LPARAM>(job), SMTO_NORMAL,
                                kDeliverTimeoutMs, &answer)) {
          // The message stays queued and is still handled (and the job
          // released) when the user-interface thread gets to it.
          TraceLog("%s(%ld) CCacheThread: a read frame waits for the user interface\n", kSource,
                   static_cast<long>(__LINE__));
        }
        // Computed before the count goes up: four jobs queued at the start show 0, 250, 500 and
        // 750.
        const double share = std::round(static_cast<double>(delivered) * 1000.0 / std::max(most, 1));
        SendProgress(FRAMEREADER_PROGRESS_POSITION, MAKELPARAM(static_cast<WORD>(share), 0));
        ++delivered;
      }
      // Gives up the reference that came from the queue with RemoveHead.
      job->ReleaseCount();
    }
  } catch (...) {
    // The display is closed before the exception goes on to ThreadProc, which logs it and ends the
    // thread.
    SendProgress(FRAMEREADER_PROGRESS_END, 0);
    throw;
  }
  SendProgress(FRAMEREADER_PROGRESS_END, 0);
}

bool CCacheThread::Stop() {
  if (!m_thread.joinable()) return true;
  // The flag is set before the events so that a thread woken by either of them already sees it.
  // Opening the gate frees a reader held by a pause.
  m_bQuit = true;
  if (m_hRunGate) SetEvent(m_hRunGate);
  if (m_hQuit) SetEvent(m_hQuit);
  // The thread may be handing a result to this thread: messages sent here are
  // handled while waiting.
  const auto waitFor = [this](DWORD ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (m_bRunning) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= until) return false;
      // Slices of at most 20 ms make the loop look at m_bRunning regularly; the added 1 keeps a
      // remainder below one millisecond from becoming a zero wait.
      const DWORD slice = static_cast<DWORD>(
          std::min<int64_t>(20, std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1));
      MsgWaitForMultipleObjects(1, &m_hExitAck, FALSE, slice, QS_SENDMESSAGE);
      MSG message;
      // Peeking runs the window procedure for messages sent from other threads, even though
      // nothing is removed. Without it the reader would sit in SendMessageTimeout while this
      // thread waits for the reader.
      PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    return true;
  };
  bool ended = waitFor(kStopWaitMs);
  if (!ended) {
    TraceLog("%s(%ld) CCacheThread::Stop: the frame reader did not stop within %lu ms, waiting for its read\n",
             kSource, static_cast<long>(__LINE__), static_cast<unsigned long>(kStopWaitMs));
    ended = waitFor(kStopGraceMs);
  }
  if (ended) {
    m_thread.join();
  } else {
    TraceLog("%s(%ld) CCacheThread::Stop: the frame reader is still reading; it is left to end on its own\n",
             kSource, static_cast<long>(__LINE__));
    // A std::thread that is still joinable must not be destroyed or assigned to, hence the detach.
    // The running thread goes on using this object, which must outlive it.
    m_thread.detach();
  }
  for (HANDLE* event : {&m_hExitAck, &m_hQuit, &m_hWork}) {
    // A thread left running still waits on its events: they stay open then.
    if (ended && *event) CloseHandle(*event);
    // Cleared handles make the next Start create new events.
    if (ended) *event = nullptr;
  }
  return ended;
}

// Takes effect between jobs: a read already running is finished and delivered.
void CCacheThread::SetPaused(bool paused) {
  m_bPaused = paused;
  if (!m_hRunGate) return;
  if (paused) ResetEvent(m_hRunGate);
  else SetEvent(m_hRunGate);
}

void CCacheThread::RemoveJobs(DWORD owner) { m_queue.RemoveJobsOf(owner); }

bool CCacheThread::IsJobQueued(const CReaderParams* params) { return m_queue.Contains(params); }

void CCacheThread::SetProgressSink(IJXUserInterfaceCallback* sink) {
  std::lock_guard guard(m_sinkLock);
  // The new sink is referenced before the old one is released, so setting the same sink again
  // cannot destroy it.
  if (sink) sink->AddRef();
  if (m_pSink) m_pSink->Release();
  m_pSink = sink;
}

void CCacheThread::Shutdown() {
  // Goes first, so that progress messages handled while Stop waits no longer reach a sink.
  SetProgressSink(nullptr);
  Stop();
  if (m_hWindow) {
    if (IsWindow(m_hWindow)) {
      // Results still queued for the window are handled before it goes.
      MSG message;
      PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
      DestroyWindow(m_hWindow);
    }
    m_hWindow = nullptr;
  }
  if (m_hRunGate) ResetEvent(m_hRunGate);
  m_queue.RemoveAll();
  // The next job opens the gate again with a fresh start.
  if (m_hRunGate) SetEvent(m_hRunGate);
  m_bPaused = false;
}

CCacheThread& GetCacheThread() {
  // Never destroyed: the program's end calls Shutdown while the window system
  // still stands, and nothing runs the thread's teardown after it is gone.
  static CCacheThread* thread = new CCacheThread();
  return *thread;
}

DWORD GetThreadedRefreshFlags() {
  return static_cast<DWORD>(ReadAppIniInt("system", "ThreadedArrangerHandlingFlags", 15));
}

int GetThreadedRefreshPriority(int index) {
  char key[64];
  std::snprintf(key, sizeof key, "ThreadedArrangerHandlingPriority_%d", index);
  return ReadAppIniInt("system", key, index == 0 ? THREAD_PRIORITY_BELOW_NORMAL : THREAD_PRIORITY_IDLE);
}

bool IsThreadedRefreshEnabled(DWORD purpose) {
  if (mediaframes::IsRecorderWindowActive()) return false;
  const DWORD flags = GetThreadedRefreshFlags();
  // Both tests must hold: with flags 15 and purpose 0x4 the answer is true, with flags 14 it is
  // false because bit 0 is missing.
  return (flags & THREADED_USE) && (flags & purpose);
}
