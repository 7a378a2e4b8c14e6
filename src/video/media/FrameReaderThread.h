// The frame reader: one background thread that reads frames of media files
// (thumbnails for the views, source frames for the engine) one after
// another. A requester describes a read with reader parameters and a
// callback and queues it as a job; results go back to the user-interface
// thread through a message-only window, where the callback stores them.
// The thread is never killed: a stop is asked for, waited for with a
// time-out, and logged.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>

#include "formats/video/VideoStream.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/LockRank.h"
#include "platform/win/WinTypes.h"

// Results of AddJob besides failures.
constexpr HRESULT JX_S_JOB_ALREADY_QUEUED = static_cast<HRESULT>(0x60000001);
constexpr HRESULT JX_S_JOB_QUEUED = static_cast<HRESULT>(0x60000002);
// Messages of the frame reader's window.
constexpr UINT WM_FRAMEREADER_RESULT = 1025;
constexpr UINT WM_FRAMEREADER_PROGRESS = 1026;
constexpr WPARAM FRAMEREADER_PROGRESS_BEGIN = 1;
constexpr WPARAM FRAMEREADER_PROGRESS_POSITION = 2;
constexpr WPARAM FRAMEREADER_PROGRESS_END = 3;
// Job priority words: bit 16 replaces queued jobs that carry it too.
constexpr DWORD JOB_PRIORITY_REPLACE = 0x10000;
constexpr DWORD JOB_PRIORITY_SLOT = 0;      // appended
constexpr DWORD JOB_PRIORITY_REQUEST = 1;   // before the slot loads
constexpr DWORD JOB_PRIORITY_FIRST = 2;     // before requests and slot loads
constexpr DWORD JOB_PRIORITY_ENGINE = JOB_PRIORITY_REPLACE | JOB_PRIORITY_FIRST;
// Owner value of RemoveJobs that removes every job.
constexpr DWORD JOB_OWNER_ALL = 0xFFFFFFFFu;
// Purposes of IsThreadedRefreshEnabled ("ThreadedArrangerHandlingFlags").
constexpr DWORD THREADED_USE = 0x1;
constexpr DWORD THREADED_CURSOR = 0x2;
constexpr DWORD THREADED_THUMBNAILS = 0x4;
constexpr DWORD THREADED_OBJECTS = 0x8;
// Green marks thumbnails that the frame reader made (COLORREF).
constexpr COLORREF kThumbnailMarkThread = 0x00FF00;

// A reference count behind a table of virtual operations; the last release
// deletes the object.
class CReleasable {
 public:
  explicit CReleasable(bool startWithOne = false) : m_refs(startWithOne ? 1 : 0) {}
  virtual ~CReleasable() = default;
  CReleasable(const CReleasable&) = delete;
  CReleasable& operator=(const CReleasable&) = delete;
  LONG AddRefCount() { return ++m_refs; }
  LONG ReleaseCount() {
    const LONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<LONG> m_refs;
};

JX_DEFINE_GUID(IID_IThreadedGetFrameCallback, 0x5B1E6A41, 0x2C7D, 0x4F0B, 0x9A, 0x33, 0x61, 0x0E, 0x4D, 0x72, 0xC5, 0x18);

// Learns of a frame read on the frame reader thread. OnFrame answers 0 when
// the callee took the bitmap over.
struct IThreadedGetFrameCallback : IUnknown {
  virtual HRESULT OnFrame(BITMAPINFOHEADER* bitmap, IJXVideoStream* reader, LONGLONG position) = 0;
};

class CThreadedGetFrameCallback : public IThreadedGetFrameCallback, public CReleasable {
 public:
  CThreadedGetFrameCallback() : CReleasable(true) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return static_cast<ULONG>(AddRefCount()); }
  ULONG Release() override { return static_cast<ULONG>(ReleaseCount()); }
};

// Holds an inner callback (with a reference) that hears of every frame too.
class CWrapperCallback : public CThreadedGetFrameCallback {
 public:
  explicit CWrapperCallback(IThreadedGetFrameCallback* inner);
  ~CWrapperCallback() override;

 protected:
  IThreadedGetFrameCallback* m_pInner;
};

// Stores a read thumbnail in its frame table slot (media frame table).
class CWrapperCallbackStaticCache : public CWrapperCallback {
 public:
  using CWrapperCallback::CWrapperCallback;
  HRESULT OnFrame(BITMAPINFOHEADER* bitmap, IJXVideoStream* reader, LONGLONG position) override;
};

// Stores a read frame in the media frame cache under its mode.
class CWrapperCallbackDynamicCache : public CWrapperCallback {
 public:
  CWrapperCallbackDynamicCache(IThreadedGetFrameCallback* inner, int32_t mode)
      : CWrapperCallback(inner), m_nMode(mode) {}
  HRESULT OnFrame(BITMAPINFOHEADER* bitmap, IJXVideoStream* reader, LONGLONG position) override;

 private:
  int32_t m_nMode;
};

// One frame read.
class CReaderParams : public CReleasable {
 public:
  CReaderParams(IJXVideoStream* reader, LONGLONG position, DWORD readMode, BYTE readFlag);
  ~CReaderParams() override;
  virtual HRESULT Read() { return E_NOTIMPL; }
  virtual void FreeResult() {}
  // Each output optional; the reader gets a reference.
  void GetRequest(IJXVideoStream** reader, LONGLONG* position, void** privateBlock, DWORD* readMode,
                  BYTE* readFlag) const;
  bool IsEqual(const CReaderParams* other) const;
  // IsEqual, and the same kind of read: a thumbnail and an engine copy of one
  // frame are two jobs, each delivered to its own receiver.
  bool IsSameJob(const CReaderParams* other) const;
  BITMAPINFOHEADER* GetResult() const { return m_pResult; }
  // The callee took the result over.
  void DetachResult() { m_pResult = nullptr; }
  // Stored for the engine's use.
  void SetTargetSize(SIZE size, LONG pitchWidth, DWORD fourcc);

 protected:
  // Frees the result with its full size (memory type 19) and clears it.
  void FreeResultBlock();

  IJXVideoStream* m_pReader;
  LONGLONG m_llPosition;
  void* m_pPrivate = nullptr;
  DWORD m_dwReadMode;
  BYTE m_bReadFlag;
  BITMAPINFOHEADER* m_pResult = nullptr;
  LONG m_lTargetWidth = 0;
  LONG m_lTargetHeight = 0;
  LONG m_lPitchWidth = 0;
  DWORD m_dwFourcc = 0;
};

// A thumbnail of the frame (MakeThumbnail, green mark).
class CThumbReaderParams : public CReaderParams {
 public:
  using CReaderParams::CReaderParams;
  HRESULT Read() override;
  void FreeResult() override { FreeResultBlock(); }
};

// A full copy of the frame for the engine.
class CVideoEngineReaderParams : public CReaderParams {
 public:
  using CReaderParams::CReaderParams;
  HRESULT Read() override;
  void FreeResult() override { FreeResultBlock(); }
};

// One queued job.
class CThreadCacheElement : public CReleasable {
 public:
  CThreadCacheElement(CReaderParams* params, IThreadedGetFrameCallback* callback, DWORD priority, DWORD owner,
                      DWORD mode);
  ~CThreadCacheElement() override;
  // E_POINTER without out, E_UNEXPECTED without callback.
  HRESULT GetCallback(IThreadedGetFrameCallback** callback) const;

  CReaderParams* m_pParams;
  IThreadedGetFrameCallback* m_pCallback;
  DWORD m_dwPriority;
  DWORD m_dwOwner;
  DWORD m_dwMode;
  DWORD m_dwSequence;
};

// The queue of jobs, under its own lock.
class CCacheJobQueue {
 public:
  ~CCacheJobQueue() { RemoveAll(); }
  bool Contains(const CReaderParams* params);
  // Takes a reference of its own.
  void Add(CThreadCacheElement* element);
  // The head with the queue's reference, or null.
  CThreadCacheElement* RemoveHead();
  bool IsEmpty();
  int32_t Count();
  void RemoveJobsOf(DWORD owner);
  void RemoveAll();

 private:
  RankedMutex<std::mutex> m_lock{LockRank::Reader, "frame reader job lock"};
  std::list<CThreadCacheElement*> m_jobs;
};

// The background-work display the frame reader drives while it has jobs is
// an IJXUserInterfaceCallback (formats/jxv/ExportModuleInterfaces.h): the
// reader opens its progress, sets positions and closes it.

// The one frame reader of the program.
class CCacheThread {
 public:
  CCacheThread();
  ~CCacheThread();

  HRESULT AddJob(CReaderParams* params, IThreadedGetFrameCallback* callback, DWORD mode, DWORD priority, DWORD owner,
                 int threadPriority);
  HRESULT Start(int priority);
  // Asks the thread to end and waits for it (bounded); false when it had
  // not ended in time (it is then left to end on its own).
  bool Stop();
  void SetPaused(bool paused);
  bool IsPaused() const { return m_bPaused; }
  void RemoveJobs(DWORD owner);
  bool IsJobQueued(const CReaderParams* params);
  void SetProgressSink(IJXUserInterfaceCallback* sink);
  int GetThreadPriority() const { return m_nPriority; }
  bool IsRunning() const { return m_bRunning; }
  HWND GetMessageWindow() const { return m_hWindow; }
  int32_t QueuedCount() { return m_queue.Count(); }
  // Program end: sink released, thread stopped, window destroyed, gate closed,
  // queue emptied.
  void Shutdown();

  // Milliseconds the thread waits for work before it ends by itself.
  static constexpr DWORD kIdleTimeoutMs = 300000;
  // How long a stop waits for the thread's acknowledgement, and then at most
  // for a read that is still running.
  static constexpr DWORD kStopWaitMs = 300;
  static constexpr DWORD kStopGraceMs = 5000;
  // How long the thread waits for the user-interface thread to take a result.
  static constexpr DWORD kDeliverTimeoutMs = 10000;

 private:
  friend LRESULT FrameReaderWindowProc(HWND, UINT, WPARAM, LPARAM);
  bool CreateMessageWindow();
  void ThreadProc();
  void ThreadLoop();
  bool WaitForRunGate();
  void SendProgress(WPARAM kind, LPARAM value);
  void ApplyPriority();
  void JoinEndedThread();

  std::thread m_thread;
  HANDLE m_hExitAck = nullptr;
  HANDLE m_hQuit = nullptr;
  HANDLE m_hWork = nullptr;
  HANDLE m_hRunGate = nullptr;
  std::atomic<bool> m_bRunning{false};
  std::atomic<bool> m_bQuit{false};
  HWND m_hWindow = nullptr;
  CCacheJobQueue m_queue;
  RankedMutex<std::mutex> m_sinkLock{LockRank::Reader, "frame reader sink lock"};
  IJXUserInterfaceCallback* m_pSink = nullptr;
  std::atomic<bool> m_bPaused{false};
  std::atomic<int> m_nPriority{0};
  int m_nAppliedPriority = 0;
};

CCacheThread& GetCacheThread();

// "ThreadedArrangerHandlingFlags" (section "system", default 15) and the
// two thread priorities "ThreadedArrangerHandlingPriority_0" (default -1,
// the arranger worker) and "_1" (default -15, the frame reader).
DWORD GetThreadedRefreshFlags();
int GetThreadedRefreshPriority(int index);
// False while the recorder's window is the active graphics window; else
// whether bit 0 and the purpose's bit are both set.
bool IsThreadedRefreshEnabled(DWORD purpose);
