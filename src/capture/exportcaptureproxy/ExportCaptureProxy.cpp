/*
 * Sits between the capture threads and an export module, so that a slow module does not hold up
 * the capture. WriteVideoFrame and WriteAudioBuffer copy the incoming data into buffers made
 * beforehand and queue them by frame number, the sound cut into pieces of one frame each. One
 * worker thread matches picture and sound of the same number, hands them to the module and returns
 * the buffers to the free lists. CCaptureTimer decides which pictures are dropped or doubled to
 * follow the sound. SetExporter comes first, then InitWriter, the write calls and EndWriting,
 * which writes out what is still queued before the module is closed.
 */
#include "capture/exportcaptureproxy/ExportCaptureProxy.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "capture/exportcaptureproxy/CaptureTimer.h"
#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "formats/video/VideoStream.h"

namespace {

constexpr const char* kSourceName = "ExportCaptureProxy";
constexpr const char* P = kExportCaptureProxyLogPrefix;
constexpr int kBufferRuleFrames = 20;
constexpr int kQuietFrames = 10;  // storing frames 0 to 10 does not wake the worker
// Used for both waits in StopWorker: how long the worker may go without writing anything before
// the drain is given up, and how long its exit may take before a message is logged.
constexpr auto kStopWait = std::chrono::milliseconds(800);
// Entries in each of the two fill rings. GetAverageBufferFill divides by 30, the entries of both
// rings together, so a change here needs a change there.
constexpr int kFillRing = 15;

// Leaves a trace of the place and the code, then throws. InitWriter, the two write calls and
// Export catch the exception and turn it back into an HRESULT, so it does not cross the COM
// boundary or end the worker thread.
[[noreturn]] void Raise(long line, HRESULT code, const char* text = nullptr) {
  TraceInfoExceptionThrown(kSourceName, line, code);
  if (text) throw CInfoException(code, text);
  throw CInfoException(code);
}
#define ECP_RAISE(...) Raise(__LINE__, __VA_ARGS__)

// Cuts towards zero, which equals rounding down only for values that are not negative. The frame
// arithmetic counts on that, and SizeAt refuses negative positions.
inline LONGLONG Trunc64(double value) { return static_cast<LONGLONG>(value); }

// One entry of the link lists: which buffer, holding which frame.
struct SBufferLink {
  int state = 0;  // 0 none, 1 free or queued, 2 taken by a thread
  int index = -1;
  // A frame number for sound as well as for pictures, which is what lets GetNextPair compare the
  // two. -1 means no frame; GetNextPair takes it as "no front entry looked at yet".
  LONGLONG position = -1;
  void Clear() { state = 0, index = -1, position = -1; }
};

// A list of links with room for every buffer, made when the buffers are:
// a queue (first in, first out) or a free list (taken from and returned to
// its end). Moving links allocates nothing.
class CLinkList {
 public:
  bool Reserve(int capacity) {
    try {
      items_.assign(static_cast<size_t>(capacity), SBufferLink{});
    } catch (const std::bad_alloc&) {
      return false;
    }
    Clear();
    return true;
  }
  void Release() {
    // Swapping with an empty vector gives the memory back, which clear() alone need not do.
    std::vector<SBufferLink>().swap(items_);
    Clear();
  }
  void Clear() { head_ = size_ = 0; }
  int Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  bool PushBack(const SBufferLink& link) {
    // This test also protects Slot from a division by zero when the list has no room at all.
    // Callers do not look at the result: every list has a slot for each buffer, and a buffer index
    // is in one place at a time, so a list cannot overflow.
    if (size_ >= static_cast<int>(items_.size())) return false;
    items_[Slot(size_)] = link;
    ++size_;
    return true;
  }
  const SBufferLink& Front() const { return items_[head_]; }
  // The list must not be empty; neither this nor Front and PopBack checks it. The callers test the
  // size under the same lock first.
  SBufferLink PopFront() {
    const SBufferLink link = items_[head_];
    head_ = Slot(1);
    --size_;
    return link;
  }
  SBufferLink PopBack() {
    // The size goes down first, so that it is the offset of the last entry. With room for 4, the
    // head at 3 and 2 entries, the size becomes 1 and Slot(1) = (3 + 1) % 4 = 0, the entry that
    // had wrapped round.
    --size_;
    return items_[Slot(size_)];
  }

 private:
  size_t Slot(int offset) const { return (static_cast<size_t>(head_) + offset) % items_.size(); }
  std::vector<SBufferLink> items_;
  int head_ = 0, size_ = 0;
};

// One picture slot, which owns its pixel memory. The lock is held while a capture thread fills it
// and while the module reads it. The frame is the number after the sync correction, not the
// incoming one, and the capacity is in bytes.
struct SBufferDataVideo {
  ~SBufferDataVideo() { delete[] data; }
  std::mutex lock;
  int unit = 0;
  LONGLONG frame = 0;
  int flags = 0;
  BYTE* data = nullptr;
  unsigned capacity = 0;
};

// One sound slot, holding at most the sound of one frame. Position and count are in samples,
// unlike the position in its link, which is a frame number. The count grows in AppendHalfBuffer
// while a piece is being completed.
struct SBufferDataAudio {
  ~SBufferDataAudio() { delete[] data; }
  std::mutex lock;
  int unit = 0;
  int count = 0;
  LONGLONG position = 0;
  int flags = 0;
  BYTE* data = nullptr;
  unsigned capacity = 0;
};

// Counts calls of the queue fill record, for the whole process: every second
// call records the length.
std::atomic<int> g_VideoFillCalls{0};
std::atomic<int> g_AudioFillCalls{0};

// The bytes of a packed bitmap: its header and its pixels.
size_t PackedBitmapBytes(const BITMAPINFOHEADER* header) {
  // A header may leave the image size at 0, and then it is worked out from rows padded to four
  // bytes; a negative height marks a top-down picture. At 24 bits, width 5 and height -2: (5 * 24
  // + 31) / 32 = 4, times 4 is 16 bytes a row, 32 for both rows, and 72 with the 40-byte header.
  size_t image = header->biSizeImage;
  if (image == 0) {
    const LONG rows = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    image = static_cast<size_t>(((header->biWidth * header->biBitCount + 31) / 32) * 4) * static_cast<size_t>(rows);
  }
  return sizeof(BITMAPINFOHEADER) + image;
}

// A write call counted in the proxy's writers for as long as it runs.
class WriterInside {
 public:
  // The count goes up before the caller tests Refusing, while StopWorker sets its stop flag before
  // it reads the count. So either the write call sees the stop or StopWorker sees the call and
  // waits for it. Turning round either order would let a write slip past the end of the capture.
  explicit WriterInside(std::atomic<int>& writers) : writers_(writers) { ++writers_; }
  ~WriterInside() { --writers_; }
  WriterInside(const WriterInside&) = delete;
  WriterInside& operator=(const WriterInside&) = delete;

 private:
  std::atomic<int>& writers_;
};

// The COM object the capture sees in place of the module. Only the write calls pass through the
// queues; the settings, status, splitter, colour format, bitrate and parameter calls go straight
// to the module on the caller's thread, and give E_FAIL when it does not offer the interface.
class CExportCaptureProxy : public IJXVideoExport,
                            public IJXStatus,
                            public IJXExportSettings,
                            public IJXExportFileSplitter,
                            public IJXColorFormatSupport,
                            public IJXCaptureVideoExportProxy,
                            public IJXBitrateInfoAndControl,
                            public IJXParameter {
 public:
  // The timer gets the clock pointer either way; ecp_OwnedClock holds it only when the proxy has
  // to delete it. That member is declared before the timer and so is destroyed after it, which
  // keeps the clock alive as long as the timer.
  CExportCaptureProxy(ICaptureClock* clock, bool ownsClock) : ecp_OwnedClock(ownsClock ? clock : nullptr), ecp_Timer(clock) {}
  virtual ~CExportCaptureProxy();

  // IUnknown
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return ++ecp_RefCount; }
  ULONG Release() override {
    // The new count is kept in a local because no member may be read once the object has deleted
    // itself.
    const ULONG left = --ecp_RefCount;
    if (left == 0) delete this;
    return left;
  }

  // IJXVideoExport
  HRESULT Configure(void* data, DWORD size, DWORD silent, DWORD options, void* extra) override {
    return ecp_pExporter ? ecp_pExporter->Configure(data, size, silent, options, extra) : E_FAIL;
  }
  HRESULT SetAudioFormat(const WAVEFORMATEX* format, DWORD reserved) override {
    return ecp_pExporter ? ecp_pExporter->SetAudioFormat(format, reserved) : E_FAIL;
  }
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD reserved) override {
    return ecp_pExporter ? ecp_pExporter->GetExportInfo(info, reserved) : E_FAIL;
  }
  HRESULT InitWriter(LPCSTR fileName, const BITMAPINFOHEADER* picture, LONGLONG frameCount,
                     const WAVEFORMATEX* audioFormat, DWORD moduleOptions) override;
  HRESULT EndWriting() override;
  HRESULT WriteVideoFrame(DWORD unit, LONGLONG frame, const BITMAPINFOHEADER* bitmap, DWORD* written,
                          DWORD flags) override;
  HRESULT WriteAudioBuffer(DWORD unit, LONGLONG position, const void* data, DWORD count, DWORD* written,
                           DWORD flags) override;
  HRESULT WriteProprietaryData(DWORD unit, LONGLONG position, const void* data, DWORD size, DWORD kind) override {
    return ecp_pExporter ? ecp_pExporter->WriteProprietaryData(unit, position, data, size, kind) : E_FAIL;
  }
  HRESULT PreviewResult() override { return ecp_pExporter ? ecp_pExporter->PreviewResult() : E_FAIL; }

  // IJXStatus
  HRESULT GetStatusData(void* data, DWORD* size, DWORD flags) override {
    return ecp_pStatus ? ecp_pStatus->GetStatusData(data, size, flags) : E_FAIL;
  }
  HRESULT SetStatusData(const void* data, DWORD sizeLow, DWORD sizeHigh, DWORD flags) override {
    return ecp_pStatus ? ecp_pStatus->SetStatusData(data, sizeLow, sizeHigh, flags) : E_FAIL;
  }
  HRESULT SetStatusRecord(void* record) override {
    return ecp_pStatus ? ecp_pStatus->SetStatusRecord(record) : E_FAIL;
  }
  // IJXExportSettings
  HRESULT DoWithSettings(ExportSettingsRecord* record, DWORD code) override {
    return ecp_pSettings ? ecp_pSettings->DoWithSettings(record, code) : E_FAIL;
  }
  HRESULT ShowSettingsDialog(HWND parent, void* data, DWORD size, DWORD options) override {
    return ecp_pSettings ? ecp_pSettings->ShowSettingsDialog(parent, data, size, options) : E_FAIL;
  }
  // IJXExportFileSplitter
  HRESULT SetMaxFileSize(DWORD sizeLow, DWORD sizeHigh, DWORD options) override {
    return ecp_pSplitter ? ecp_pSplitter->SetMaxFileSize(sizeLow, sizeHigh, options) : E_FAIL;
  }
  HRESULT ClearFiles() override { return ecp_pSplitter ? ecp_pSplitter->ClearFiles() : E_FAIL; }
  HRESULT QueryMaxFileSize(ULONGLONG* size) override {
    return ecp_pSplitter ? ecp_pSplitter->QueryMaxFileSize(size) : E_FAIL;
  }
  HRESULT SplitFile() override { return ecp_pSplitter ? ecp_pSplitter->SplitFile() : E_FAIL; }
  HRESULT GetFileCount(LONG* count) override { return ecp_pSplitter ? ecp_pSplitter->GetFileCount(count) : E_FAIL; }
  HRESULT GetFile(LONG index, ULONGLONG* value, LPSTR name, DWORD* length) override {
    return ecp_pSplitter ? ecp_pSplitter->GetFile(index, value, name, length) : E_FAIL;
  }
  // IJXColorFormatSupport
  HRESULT SetColorFormat(REFGUID subtype) override {
    return ecp_pColorFormat ? ecp_pColorFormat->SetColorFormat(subtype) : E_FAIL;
  }
  // IJXCaptureVideoExportProxy
  HRESULT SetExporter(IJXVideoExport* exporter, DWORD reserved) override;
  HRESULT GetSampleRate(double* rate) override;
  HRESULT GetFrameRate(double* rate) override;
  HRESULT GetSkippedFrames(LONGLONG* frames) override;
  HRESULT GetAverageBufferFill(LONGLONG* fill) override;
  HRESULT SetBufferCounts(int video, int audio, DWORD reserved) override;
  HRESULT GetBufferCounts(int* video, int* audio, DWORD reserved) override;
  // IJXBitrateInfoAndControl
  HRESULT GetBitrate(DWORD* value, DWORD* defaultValue, DWORD* minimum, DWORD* maximum, DWORD kind) override {
    return ecp_pBitrate ? ecp_pBitrate->GetBitrate(value, defaultValue, minimum, maximum, kind) : E_FAIL;
  }
  HRESULT SetBitrate(const DWORD* value, DWORD kind) override {
    return ecp_pBitrate ? ecp_pBitrate->SetBitrate(value, kind) : E_FAIL;
  }
  // IJXParameter
  HRESULT GetParameter(DWORD id, DWORD* type, void* value, DWORD* size, DWORD reserved) override {
    return ecp_pParameter ? ecp_pParameter->GetParameter(id, type, value, size, reserved) : E_FAIL;
  }
  HRESULT SetParameter(DWORD id, DWORD type, const void* value, DWORD size, DWORD reserved) override {
    return ecp_pParameter ? ecp_pParameter->SetParameter(id, type, value, size, reserved) : E_FAIL;
  }

  void ReadStatistics(ExportCaptureStatistics* out);

 private:
  // InitWriter sets these flags after the buffers, the frame arithmetic and the timer are ready,
  // so a thread that sees true also sees all of those. EndWriting leaves them set: the skip counts
  // stay readable, and late writes are turned away by Refusing instead.
  bool HasVideo() const { return ecp_HasVideo.load(std::memory_order_acquire); }
  bool HasAudio() const { return ecp_HasAudio.load(std::memory_order_acquire); }
  bool Refusing() const { return ecp_StopRequested.load() || ecp_Shutdown.load(); }
  void Log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
  void ReleaseInterfaces();

  // Frame arithmetic on the samples per frame.
  LONGLONG FrameOfSample(LONGLONG position) const;
  int FrameSize(LONGLONG frame) const {
    // Takes the difference of two cut-off frame starts, so that a fraction never adds up to a
    // drift. At 44100 Hz and 24 frames a second a frame has 1837.5 samples: frame 0 gets 1837 - 0
    // = 1837 and frame 1 gets 3675 - 1837 = 1838.
    return static_cast<int>(Trunc64((frame + 1) * ecp_SamplesPerFrame) - Trunc64(frame * ecp_SamplesPerFrame));
  }
  int SizeAt(LONGLONG position) const {
    if (position < 0) ECP_RAISE(E_FAIL);
    return FrameSize(FrameOfSample(position));
  }

  HRESULT AllocateBuffers(int videoCount, unsigned videoSize, int audioCount, unsigned audioSize);
  void FreeBuffers();
  HRESULT StoreVideoFrame(int unit, LONGLONG position, const BITMAPINFOHEADER* bitmap, int flags);
  HRESULT AudioPush(int unit, LONGLONG position, const BYTE* data, int count, int flags);
  HRESULT AudioGather(int unit, LONGLONG position, const BYTE* data, int count, int flags);
  HRESULT AppendHalfBuffer(int frameSize, const BYTE* data, int toFill);
  void DiscardPendingAudio();
  void QueuePendingAudio();
  void ReportWritten(DWORD* written) {
    // The exchange takes the sum and sets it to zero in one step, so that every amount is reported
    // once. The figure is what the worker has written since the last report, pictures and sound
    // together, and not what became of the data of this call.
    if (written) *written = static_cast<DWORD>(ecp_Written.exchange(0));
  }

  // The worker.
  int StartWorker();
  void StopWorker();
  void WorkerLoop();
  HRESULT Export();
  bool GetNextPair(SBufferLink& video, SBufferLink& audio, bool final);
  void ReturnVideoLink(SBufferLink& link);
  void ReturnAudioLink(SBufferLink& link);
  // Takes a free sound buffer and fills it with the piece; false (the piece
  // dropped) when none is free. A piece larger than the buffer is refused,
  // or with `cut` cut to it.
  bool FillFreeAudioBuffer(const char* how, int unit, LONGLONG position, const BYTE* data, int count, int flags,
                           bool cut, SBufferLink* taken);
  void RecordFill(bool video, int length);

  // The events, auto-reset: quit, work, drained, exited.
  void Signal(bool CExportCaptureProxy::*flag) {
    {
      // The flag is set under the lock the waiters test it with. Without the lock a signal could
      // fall between a waiter's test and its sleep and be missed.
      std::lock_guard<std::mutex> hold(ecp_EventLock);
      this->*flag = true;
    }
    // All waiters are woken because the worker and the stopping thread wait on the same condition
    // variable for different flags; waking just one could reach the wrong thread.
    ecp_Events.notify_all();
  }
  bool WaitFor(bool CExportCaptureProxy::*flag, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> hold(ecp_EventLock);
    if (!ecp_Events.wait_for(hold, timeout, [&] { return this->*flag; })) return false;
    // Reset only when the wait succeeded. After a timeout the flag is left as it is, so a signal
    // that comes later is still there for the next wait.
    this->*flag = false;
    return true;
  }

  // Refuses new capture calls while the worker goes on writing what is queued.
  std::atomic<bool> ecp_StopRequested{false};
  // Goes further than the stop request: Export also ends before its next pair, with whatever is
  // left in the queues.
  std::atomic<bool> ecp_Shutdown{false};
  // Set once the last piece of sound is queued: passes after it write out
  // everything left.
  std::atomic<bool> ecp_FlushRequested{false};
  std::atomic<int> ecp_ActiveWriters{0};
  std::mutex ecp_EventLock;
  std::condition_variable ecp_Events;
  bool ecp_Quit = false, ecp_Work = false, ecp_Drained = false, ecp_Exited = false;
  std::thread ecp_Worker;
  std::atomic<ULONG> ecp_RefCount{1};
  std::atomic<int> ecp_LogLevel{1};
  std::atomic<int> ecp_LogDelta{-1};
  // E_PENDING when no capture runs, S_OK while one does, otherwise the error that ended it, left
  // by InitWriter or the worker. E_PENDING is itself a negative code, so the write calls fail on
  // it too. SetExporter and SetBufferCounts want exactly E_PENDING, so after an error EndWriting
  // must come first.
  std::atomic<HRESULT> ecp_StateResult{E_PENDING};
  std::vector<SBufferDataVideo*> ecp_VideoBuffers;
  std::vector<SBufferDataAudio*> ecp_AudioBuffers;
  int ecp_VideoBufferCount = kExportCaptureVideoBuffers;
  int ecp_AudioBufferCount = kExportCaptureAudioBuffers;
  // The sound buffer that still lacks the rest of its frame; ecp_HalfAudioFill counts the samples
  // in it. It has no lock: during a capture only the sound thread uses it, and StopWorker touches
  // it after the last write call has left. The worker does not see it until it is queued.
  SBufferLink ecp_PendingAudio;
  int ecp_HalfAudioFill = 0;
  // Where both list locks are needed, the picture lock is taken before the sound lock; another
  // order could deadlock with GetNextPair. The lock of a single buffer is never held together with
  // a list lock.
  std::mutex ecp_VideoLock;
  std::mutex ecp_AudioLock;
  CLinkList ecp_VideoQueue, ecp_AudioQueue, ecp_FreeVideo, ecp_FreeAudio;
  VideoStreamInfo ecp_Info{};
  std::atomic<bool> ecp_HasVideo{false}, ecp_HasAudio{false};
  // Bytes of one sample across all channels: 4 for 16-bit stereo.
  int ecp_BytesPerSample = 0;
  double ecp_SamplesPerFrame = 0;
  std::atomic<LONGLONG> ecp_Written{0};
  // ecp_VideoIn is the highest stored frame number plus one, not a count of calls, whereas
  // ecp_VideoOut counts the frames the module took. Their difference therefore also covers numbers
  // that never arrived.
  std::atomic<LONGLONG> ecp_VideoIn{0}, ecp_VideoOut{0}, ecp_LastStoredVideo{0}, ecp_LastWrittenVideo{0},
      ecp_VideoSkipped{0};
  // The sound figures are in samples. ecp_LastAudioSample is the index of the last sample received
  // and starts at -1, so that a first buffer at position 0 counts as following on.
  std::atomic<LONGLONG> ecp_AudioIn{0}, ecp_AudioOut{0}, ecp_LastAudioSample{-1}, ecp_LastWrittenAudioEnd{0},
      ecp_AudioSkipped{0};
  std::atomic<LONGLONG> ecp_DroppedForSync{0}, ecp_Doubled{0}, ecp_VideoReceived{0}, ecp_AudioReceived{0};
  std::mutex ecp_TimerLock;
  std::unique_ptr<ICaptureClock> ecp_OwnedClock;
  CCaptureTimer ecp_Timer;
  IJXVideoExport* ecp_pExporter = nullptr;
  IJXStatus* ecp_pStatus = nullptr;
  IJXExportSettings* ecp_pSettings = nullptr;
  IJXExportFileSplitter* ecp_pSplitter = nullptr;
  IJXColorFormatSupport* ecp_pColorFormat = nullptr;
  IJXBitrateInfoAndControl* ecp_pBitrate = nullptr;
  IJXParameter* ecp_pParameter = nullptr;
  int ecp_VideoFill[kFillRing] = {};
  int ecp_AudioFill[kFillRing] = {};
  int ecp_VideoFillIndex = 0, ecp_AudioFillIndex = 0;
  std::atomic<int> ecp_FillSum{0};
  bool ecp_StartOffsetMode = false;
};

CExportCaptureProxy::~CExportCaptureProxy() {
  // The worker uses both the buffers and the module, so it has to be gone before either is given
  // up.
  StopWorker();
  FreeBuffers();
  ReleaseInterfaces();
}

void CExportCaptureProxy::Log(int level, const char* format, ...) const {
  // ecp_LogDelta is worked out in InitWriter and is -1 until then, so nothing is logged through
  // here before the first capture.
  if (ecp_LogDelta < 0) return;
  va_list args;
  va_start(args, format);
  LogVPrintf(level, 0, format, args);
  va_end(args);
}

HRESULT CExportCaptureProxy::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // IUnknown gives the same pointer on every call, as COM identity asks. The interfaces the module
  // may lack are offered only when SetExporter found them, so a caller can learn from the proxy
  // what the module supports.
  if (riid == IID_IUnknown) *object = static_cast<IJXVideoExport*>(this);
  else if (riid == IID_IJXVideoExport && ecp_pExporter) *object = static_cast<IJXVideoExport*>(this);
  else if (riid == IID_IJXStatus && ecp_pStatus) *object = static_cast<IJXStatus*>(this);
  else if (riid == IID_IJXExportSettings && ecp_pSettings) *object = static_cast<IJXExportSettings*>(this);
  else if (riid == IID_IJXExportFileSplitter && ecp_pSplitter) *object = static_cast<IJXExportFileSplitter*>(this);
  else if (riid == IID_IJXColorFormatSupport && ecp_pColorFormat) *object = static_cast<IJXColorFormatSupport*>(this);
  else if (riid == IID_IJXCaptureVideoExportProxy) *object = static_cast<IJXCaptureVideoExportProxy*>(this);
  else if (riid == IID_IJXBitrateInfoAndControl && ecp_pBitrate) *object = static_cast<IJXBitrateInfoAndControl*>(this);
  else if (riid == IID_IJXParameter && ecp_pParameter) *object = static_cast<IJXParameter*>(this);
  if (!*object) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

void CExportCaptureProxy::ReleaseInterfaces() {
  // Takes the pointer by reference and clears it, so a second call releases nothing twice and the
  // forwarding methods see at once that the interface is gone.
  auto drop = [](auto*& p) {
    if (p) p->Release();
    p = nullptr;
  };
  drop(ecp_pStatus);
  drop(ecp_pSettings);
  drop(ecp_pSplitter);
  drop(ecp_pColorFormat);
  drop(ecp_pBitrate);
  drop(ecp_pParameter);
  drop(ecp_pExporter);
}

// ------------------------------------------------------------ own interface

HRESULT CExportCaptureProxy::SetExporter(IJXVideoExport* exporter, DWORD) {
  // The module may be exchanged only while no capture is open, because the worker uses the pointer
  // without a lock. A null exporter just detaches the present one.
  if (ecp_StateResult.load() != E_PENDING) return E_FAIL;
  ReleaseInterfaces();
  if (!exporter) return S_OK;
  exporter->AddRef();
  ecp_pExporter = exporter;
  auto ask = [&](REFIID iid, auto*& out) {
    // A failed query leaves null, which is what the forwarding methods and QueryInterface test.
    // Each successful query brings a reference of its own, given back in ReleaseInterfaces.
    if (FAILED(exporter->QueryInterface(iid, reinterpret_cast<void**>(&out)))) out = nullptr;
  };
  ask(IID_IJXStatus, ecp_pStatus);
  ask(IID_IJXExportSettings, ecp_pSettings);
  ask(IID_IJXExportFileSplitter, ecp_pSplitter);
  ask(IID_IJXColorFormatSupport, ecp_pColorFormat);
  ask(IID_IJXBitrateInfoAndControl, ecp_pBitrate);
  ask(IID_IJXParameter, ecp_pParameter);
  return S_OK;
}

HRESULT CExportCaptureProxy::GetSampleRate(double* rate) {
  if (!rate) return E_FAIL;
  std::lock_guard<std::mutex> hold(ecp_TimerLock);
  *rate = ecp_Timer.GetSampleRate();
  return S_OK;
}

HRESULT CExportCaptureProxy::GetFrameRate(double* rate) {
  if (!rate) return E_FAIL;
  std::lock_guard<std::mutex> hold(ecp_TimerLock);
  *rate = ecp_Timer.GetFrameRate();
  return S_OK;
}

HRESULT CExportCaptureProxy::GetSkippedFrames(LONGLONG* frames) {
  if (!frames) return E_INVALIDARG;
  // Pictures take precedence when there are any. A capture of sound alone turns its skipped
  // samples into whole frames: 4000 samples at 1837.5 a frame give 2.
  if (HasVideo()) {
    *frames = ecp_VideoSkipped.load();
    return S_OK;
  }
  if (HasAudio() && ecp_SamplesPerFrame > 0) {
    *frames = Trunc64(static_cast<double>(ecp_AudioSkipped.load()) / ecp_SamplesPerFrame);
    return S_OK;
  }
  return E_FAIL;
}

HRESULT CExportCaptureProxy::GetAverageBufferFill(LONGLONG* fill) {
  // The half added before the cut rounds to the nearest frame: a sum of 50 gives 1.67 + 0.5, cut
  // to 2. Ring entries not yet recorded count as zero, so the value starts low at the beginning of
  // a capture.
  if (!fill) return E_INVALIDARG;
  *fill = Trunc64(ecp_FillSum.load() * (1.0 / 30.0) + 0.5);
  return S_OK;
}

HRESULT CExportCaptureProxy::SetBufferCounts(int video, int audio, DWORD) {
  // The counts are used by the next InitWriter and cannot change under a running capture. Negative
  // values become 0.
  if (ecp_StateResult.load() != E_PENDING) return E_FAIL;
  ecp_VideoBufferCount = video < 0 ? 0 : video;
  ecp_AudioBufferCount = audio < 0 ? 0 : audio;
  return S_OK;
}

HRESULT CExportCaptureProxy::GetBufferCounts(int* video, int* audio, DWORD) {
  if (video) *video = ecp_VideoBufferCount;
  if (audio) *audio = ecp_AudioBufferCount;
  return S_OK;
}

void CExportCaptureProxy::ReadStatistics(ExportCaptureStatistics* out) {
  {
    // Both locks are held so that the two queue lengths belong to the same moment. The counters
    // after them are read one by one while the capture may go on, so they need not agree exactly
    // with each other.
    std::lock_guard<std::mutex> video(ecp_VideoLock);
    std::lock_guard<std::mutex> audio(ecp_AudioLock);
    out->videoQueued = ecp_VideoQueue.Size();
    out->audioQueued = ecp_AudioQueue.Size();
  }
  out->videoIn = ecp_VideoIn.load();
  out->videoOut = ecp_VideoOut.load();
  out->videoSkipped = ecp_VideoSkipped.load();
  out->audioIn = ecp_AudioIn.load();
  out->audioOut = ecp_AudioOut.load();
  out->audioSkipped = ecp_AudioSkipped.load();
  out->videoDroppedForSync = ecp_DroppedForSync.load();
  out->videoDoubled = ecp_Doubled.load();
  out->videoReceived = ecp_VideoReceived.load();
  out->audioReceived = ecp_AudioReceived.load();
}

// ------------------------------------------------------------ frame arithmetic

// The frame whose samples hold the position: frame k holds the samples from
// trunc(k × spf) to before trunc((k + 1) × spf). The quick estimate can be
// one off at the last sample of a frame, so it is checked against the
// frame's bounds.
LONGLONG CExportCaptureProxy::FrameOfSample(LONGLONG position) const {
  // With 1600 samples a frame, position 1599 is estimated as 1600 / 1600 = frame 1. Frame 1 starts
  // at 1600, which is past the position, so the first test takes it back to 0. The second test
  // catches an estimate that rounding has left one too low.
  LONGLONG frame = Trunc64(static_cast<double>(position + 1) / ecp_SamplesPerFrame);
  if (frame > 0 && Trunc64(frame * ecp_SamplesPerFrame) > position) --frame;
  else if (Trunc64((frame + 1) * ecp_SamplesPerFrame) <= position) ++frame;
  return frame;
}

// ------------------------------------------------------------ start and end

HRESULT CExportCaptureProxy::InitWriter(LPCSTR fileName, const BITMAPINFOHEADER* picture, LONGLONG frameCount,
                                        const WAVEFORMATEX* audioFormat, DWORD moduleOptions) {
  // A capture that runs keeps its buffers: the worker uses them.
  if (ecp_StateResult.load() == S_OK) return E_FAIL;
  ecp_StartOffsetMode = false;
  std::memset(ecp_VideoFill, 0, sizeof ecp_VideoFill);
  std::memset(ecp_AudioFill, 0, sizeof ecp_AudioFill);
  ecp_VideoFillIndex = ecp_AudioFillIndex = 0;
  ecp_FillSum = 0;
  std::memset(&ecp_Info, 0, sizeof ecp_Info);
  ecp_HasVideo = ecp_HasAudio = false;
  ecp_Written = 0;
  ecp_LogLevel = ExportCaptureProxyLogCategory().GetLevel();
  ecp_LogDelta = IsLogLevelEnabled(ecp_LogLevel) ? ecp_LogLevel - GetLogLevel() : -1;
  try {
    if (!ecp_pExporter) ECP_RAISE(E_FAIL);
    ecp_StartOffsetMode = (moduleOptions & kExportCaptureStartOffsetMode) != 0;
    // The module is opened before anything is allocated, because the size and the rates it reports
    // afterwards decide how large the buffers are.
    HRESULT hr = ecp_pExporter->InitWriter(fileName, picture, frameCount, audioFormat, moduleOptions);
    if (FAILED(hr)) ECP_RAISE(hr);
    VideoStreamInfo info{};
    info.vsi_Size = kVideoStreamInfoSize;
    info.vsi_Mask = VSI_ALL;
    hr = ecp_pExporter->GetExportInfo(&info, 0);
    if (FAILED(hr)) ECP_RAISE(hr);
    ecp_Info = info;
    // The samples per frame are divided by this rate further down.
    if (info.vsi_FrameRate <= 0) ECP_RAISE(E_FAIL);
    const LONG width = info.vsi_Frame.right;
    const LONG height = info.vsi_Frame.bottom;
    const bool video = width > 0;
    const bool audio = info.vsi_AudioSampleRate > 0;
    unsigned videoSize = 0, audioSize = 0;
    if (video) {
      if (info.vsi_Frame.left > 0 || info.vsi_Frame.top > 0 || height < 1) ECP_RAISE(E_FAIL);
      // Room for a 24-bit picture with rows padded to four bytes, and 42 bytes more, enough for
      // the 40-byte header. At 720 by 576 that is 2160 * 576 + 42 = 1244202 bytes. StoreVideoFrame
      // refuses a bitmap that needs more, such as one of the same size at 32 bits.
      videoSize = static_cast<unsigned>(((width * 3 + 3) & ~3) * height + 42);
    }
    ecp_SamplesPerFrame = 0;
    ecp_BytesPerSample = 0;
    if (audio) {
      if (info.vsi_AudioChannels < 1 || info.vsi_AudioBits < 1) ECP_RAISE(E_FAIL);
      ecp_BytesPerSample = info.vsi_AudioChannels * info.vsi_AudioBits / 8;
      ecp_SamplesPerFrame = info.vsi_AudioSampleRate / info.vsi_FrameRate;
      // The extra sample is for frames that get the larger size when the rate does not divide
      // evenly: at 1837.5 samples and 4 bytes there is room for 7354 bytes, and a frame of 1838
      // samples takes 7352.
      audioSize = static_cast<unsigned>((ecp_SamplesPerFrame + 1) * ecp_BytesPerSample);
    }
    if (FAILED(AllocateBuffers(ecp_VideoBufferCount, videoSize, ecp_AudioBufferCount, audioSize))) ECP_RAISE(E_FAIL);
    for (auto* counter : {&ecp_VideoIn, &ecp_VideoOut, &ecp_LastStoredVideo, &ecp_LastWrittenVideo, &ecp_VideoSkipped,
                          &ecp_AudioIn, &ecp_AudioOut, &ecp_LastWrittenAudioEnd, &ecp_AudioSkipped,
                          &ecp_DroppedForSync, &ecp_Doubled, &ecp_VideoReceived, &ecp_AudioReceived})
      *counter = 0;
    ecp_LastAudioSample = -1;
    {
      std::lock_guard<std::mutex> hold(ecp_TimerLock);
      ecp_Timer.SetLogLevel(ecp_LogLevel - 1);
      // The mode settles who adds the start offset. In the start offset mode the timer keeps it
      // apart and WriteVideoFrame adds it; otherwise it is already in the running correction.
      ecp_Timer.Start(info.vsi_FrameRate, static_cast<int>(info.vsi_AudioSampleRate), kBufferRuleFrames,
                      ecp_StartOffsetMode ? CCaptureTimer::kModeStartOffset : CCaptureTimer::kModeCorrect);
    }
    // Set once buffers, counters and timer are ready, but before the worker starts, since
    // GetNextPair reads them to know which streams to pair.
    ecp_HasVideo = video;
    ecp_HasAudio = audio;
    if (StartWorker() != 0) ECP_RAISE(E_FAIL);
    Log(ecp_LogLevel, "%s start capturing", P);
    // Comes last: until the state is S_OK, a write call still fails with the earlier state.
    ecp_StateResult = S_OK;
    return S_OK;
  } catch (const CInfoException& e) {
    const HRESULT code = e.GetErrorResult();
    FormatInfoExceptionMessage(e, ecp_LogLevel, "%s CExportCaptureProxy::InitWriter failed!", P);
    std::memset(&ecp_Info, 0, sizeof ecp_Info);
    // Cleared before EndWriting, so that it logs no statistics for a capture that never began.
    ecp_HasVideo = ecp_HasAudio = false;
    EndWriting();
    // EndWriting sets the state back to E_PENDING, so the error has to be stored after it.
    ecp_StateResult = code;
    return code;
  }
}

HRESULT CExportCaptureProxy::EndWriting() {
  // The worker must have written the rest and ended before the module is told that the writing is
  // over. The buffers go last, when no thread uses them any more.
  StopWorker();
  Log(ecp_LogLevel, "%s end capturing", P);
  const HRESULT result = ecp_pExporter ? ecp_pExporter->EndWriting() : S_OK;
  double frameRate, sampleRate, stretch;
  {
    std::lock_guard<std::mutex> hold(ecp_TimerLock);
    frameRate = ecp_Timer.GetFrameRate();
    sampleRate = ecp_Timer.GetSampleRate();
    stretch = ecp_Timer.GetStretchFactor();
  }
  if (HasVideo())
    Log(ecp_LogLevel, "%s video statistics: in=%dvf, out=%dvf, drop=%d, average framerate=%.4ff/s", P,
        static_cast<int>(ecp_VideoIn.load()), static_cast<int>(ecp_VideoOut.load()),
        static_cast<int>(ecp_VideoIn.load() - ecp_VideoOut.load()), frameRate);
  if (HasAudio()) {
    const double spf = ecp_SamplesPerFrame;
    const LONGLONG in = ecp_AudioIn.load(), out = ecp_AudioOut.load();
    Log(ecp_LogLevel,
        "%s audio statistics: in=%das(%.1fvf); out=%das(%.1fvf); drop=%das(%.2fvf), average samplerate=%.4fHz", P,
        static_cast<int>(in), in / spf, static_cast<int>(out), out / spf, static_cast<int>(in - out), (in - out) / spf,
        sampleRate);
  }
  if (stretch != 1.0) Log(ecp_LogLevel, "%s statistics: stretch factor=%.6f)", P, stretch);
  // Back to "no capture", which again allows SetExporter, SetBufferCounts and another InitWriter.
  ecp_StateResult = E_PENDING;
  FreeBuffers();
  return result;
}

// All or nothing: buffers that could not be made are passed over in the loops, and the comparison
// of the counts afterwards then frees the rest and fails.
HRESULT CExportCaptureProxy::AllocateBuffers(int videoCount, unsigned videoSize, int audioCount, unsigned audioSize) {
  FreeBuffers();
  if (videoSize > 0) {
    ecp_VideoBuffers.reserve(static_cast<size_t>(videoCount));
    for (int i = 0; i < videoCount; ++i) {
      auto* buffer = new (std::nothrow) SBufferDataVideo;
      if (!buffer) continue;
      buffer->data = new (std::nothrow) BYTE[videoSize];
      if (!buffer->data) {
        delete buffer;
        continue;
      }
      // Touched now, so that no page is first faulted in on a capture thread.
      std::memset(buffer->data, 0, videoSize);
      buffer->capacity = videoSize;
      ecp_VideoBuffers.push_back(buffer);
    }
  }
  if (audioSize > 0) {
    ecp_AudioBuffers.reserve(static_cast<size_t>(audioCount));
    for (int i = 0; i < audioCount; ++i) {
      auto* buffer = new (std::nothrow) SBufferDataAudio;
      if (!buffer) continue;
      buffer->data = new (std::nothrow) BYTE[audioSize];
      if (!buffer->data) {
        delete buffer;
        continue;
      }
      std::memset(buffer->data, 0, audioSize);
      buffer->capacity = audioSize;
      ecp_AudioBuffers.push_back(buffer);
    }
  }
  const int videoHeld = static_cast<int>(ecp_VideoBuffers.size());
  const int audioHeld = static_cast<int>(ecp_AudioBuffers.size());
  if (videoHeld != videoCount || audioHeld != audioCount || !ecp_VideoQueue.Reserve(videoHeld) ||
      !ecp_FreeVideo.Reserve(videoHeld) || !ecp_AudioQueue.Reserve(audioHeld) || !ecp_FreeAudio.Reserve(audioHeld)) {
    FreeBuffers();
    return E_FAIL;
  }
  // At first every buffer is free. PopBack takes from the end, so the buffer returned last is the
  // first to be used again.
  for (int i = 0; i < videoHeld; ++i) ecp_FreeVideo.PushBack(SBufferLink{1, i, -1});
  for (int i = 0; i < audioHeld; ++i) ecp_FreeAudio.PushBack(SBufferLink{1, i, -1});
  ecp_PendingAudio.Clear();
  ecp_HalfAudioFill = 0;
  return S_OK;
}

// May be called only when the worker has been joined and no write call is inside, because the
// buffers themselves are deleted without a lock. The lists are released under theirs, since
// ReadStatistics may ask for the queue lengths meanwhile.
void CExportCaptureProxy::FreeBuffers() {
  {
    std::lock_guard<std::mutex> video(ecp_VideoLock);
    std::lock_guard<std::mutex> audio(ecp_AudioLock);
    ecp_VideoQueue.Release();
    ecp_FreeVideo.Release();
    ecp_AudioQueue.Release();
    ecp_FreeAudio.Release();
  }
  for (SBufferDataVideo* buffer : ecp_VideoBuffers) delete buffer;
  for (SBufferDataAudio* buffer : ecp_AudioBuffers) delete buffer;
  ecp_VideoBuffers.clear();
  ecp_AudioBuffers.clear();
  ecp_PendingAudio.Clear();
  ecp_HalfAudioFill = 0;
}

// ------------------------------------------------------------ video in

HRESULT CExportCaptureProxy::WriteVideoFrame(DWORD unit, LONGLONG frame, const BITMAPINFOHEADER* bitmap,
                                             DWORD* written, DWORD flags) {
  Log(ecp_LogLevel - 2, "%s WriteVideoFrame enter (Frame number: Income=%dvf)", P, static_cast<int>(frame));
  if (written) *written = 0;
  if (!HasVideo()) {
    Log(ecp_LogLevel - 2, "%s WriteVideoFrame leave (no video)", P);
    return S_OK;
  }
  // Counted in before the stop is looked at: the end of a capture waits
  // for the calls already inside.
  const WriterInside inside(ecp_ActiveWriters);
  if (Refusing()) {
    Log(ecp_LogLevel - 2, "%s WriteVideoFrame leave (shutdown)", P);
    // 1 is a success code that is not S_OK: the frame was not taken, but nothing has failed. The
    // same value reports a frame dropped for sync.
    return 1;
  }
  HRESULT result = S_OK;
  try {
    // An error of the worker comes back to the capture here: WorkerLoop stores it in the state,
    // and the next write call returns it.
    if (ecp_StateResult.load() < 0) ECP_RAISE(ecp_StateResult.load(), "FAILED(ecp_StateResult)");
    int corr = 0, g = 0;
    ++ecp_VideoReceived;
    {
      // Arrival, decision and account are made under one lock, so that a sound buffer cannot
      // change the timer between them.
      std::lock_guard<std::mutex> hold(ecp_TimerLock);
      ecp_Timer.OnVideoFrame(frame);
      corr = ecp_Timer.GetVideoCorrection(ecp_LastAudioSample.load());
      if (corr < 0) {
        // A drop moves the numbers of the following frames down by one. With the correction at 0,
        // frame 100 is dropped and frame 101 is then stored as 100, so the module sees no gap.
        ecp_Timer.AdjustCorrection(-1);
      } else {
        g = ecp_Timer.GetCorrectionFrames();
        // Only in this mode is the offset not yet in the correction; adding it in the other would
        // count it twice.
        if (ecp_StartOffsetMode) g += ecp_Timer.GetStartOffsetFrames();
      }
    }
    const bool quiet = frame >= 0 && frame <= kQuietFrames;
    if (corr < 0) {
      ++ecp_DroppedForSync;
      Log(ecp_LogLevel, "%s vi (Frame number: Income=%dvf) -> dropped because sync", P, static_cast<int>(frame));
      result = 1;
    } else if (frame + g < 0) {
      // The picture belongs before the start of the sound: frame 2 with a correction of -5 would
      // get the number -3. It is left out and the call still returns S_OK.
      Log(ecp_LogLevel, "%s vi (Frame number: Income=%dvf) -> dropped because negative sync correction (%d)", P,
          static_cast<int>(frame), g);
      Signal(&CExportCaptureProxy::ecp_Work);
    } else {
      Log(ecp_LogLevel - 2, "%s vi (Frame number: Income=%dvf, InsertAs=%dvf)", P, static_cast<int>(frame),
          static_cast<int>(frame + g));
      const HRESULT stored = StoreVideoFrame(static_cast<int>(unit), frame + g, bitmap, static_cast<int>(flags));
      // Only a failure code ends the call here. The 1 that reports a lack of free buffers lets it
      // go on.
      if (FAILED(stored)) ECP_RAISE(stored);
      if (!quiet) Signal(&CExportCaptureProxy::ecp_Work);
      // With correction 0 and an answer of 1, frame 100 is stored as 100, the correction becomes 1
      // and the copy goes in as 101; the next incoming frame, 101, is then stored as 102. The
      // timer is asked again after every copy, so the loop runs until it wants no more.
      while (corr > 0) {
        LONGLONG at = 0;
        {
          // Held only for the account and the number, and released before the picture is copied,
          // so that the sound thread does not wait for the copy.
          std::lock_guard<std::mutex> hold(ecp_TimerLock);
          ecp_Timer.AdjustCorrection(+1);
          // The copy goes where the frame itself would now go, start offset
          // included, so it lands beside its original.
          at = frame + ecp_Timer.GetCorrectionFrames();
          if (ecp_StartOffsetMode) at += ecp_Timer.GetStartOffsetFrames();
        }
        ++ecp_Doubled;
        Log(ecp_LogLevel, "%s vi (Frame number: Income=%dvf, InsertAs=%dvf) -> doubled because sync", P,
            static_cast<int>(frame), static_cast<int>(at));
        const HRESULT again = StoreVideoFrame(static_cast<int>(unit), at, bitmap, static_cast<int>(flags));
        if (FAILED(again)) ECP_RAISE(again);
        if (!quiet) Signal(&CExportCaptureProxy::ecp_Work);
        std::lock_guard<std::mutex> hold(ecp_TimerLock);
        corr = ecp_Timer.GetVideoCorrection(ecp_LastAudioSample.load());
      }
      result = S_OK;
    }
  } catch (const CInfoException& e) {
    FormatInfoExceptionMessage(e, ecp_LogLevel, "%s CExportCaptureProxy::WriteVideoFrame failed!", P);
    return e.GetErrorResult();
  }
  ReportWritten(written);
  Log(ecp_LogLevel - 2, "%s WriteVideoFrame leave", P);
  return result;
}

HRESULT CExportCaptureProxy::StoreVideoFrame(int unit, LONGLONG position, const BITMAPINFOHEADER* bitmap, int flags) {
  if (!bitmap) ECP_RAISE(E_INVALIDARG);
  // Reading and then storing is not one atomic step. It works because a single thread brings the
  // pictures.
  if (position + 1 > ecp_VideoIn.load()) ecp_VideoIn = position + 1;
  const LONGLONG last = ecp_LastStoredVideo.load();
  // A jump in the numbers is only logged; the frame is stored all the same, and GetNextPair deals
  // with what finds no partner.
  if (position != last + 1 && position != 0)
    Log(ecp_LogLevel, "%s video gaps (last=%d, curr=%d)", P, static_cast<int>(last), static_cast<int>(position));
  ecp_LastStoredVideo = position;
  SBufferLink link;
  {
    std::lock_guard<std::mutex> hold(ecp_VideoLock);
    // With every buffer in use the picture is dropped at once. The capture thread does not wait
    // for the module to catch up.
    if (ecp_FreeVideo.Empty()) {
      Log(ecp_LogLevel - 1, "%s drop video frame (%d) - no free link", P, static_cast<int>(position));
      return 1;
    }
    link = ecp_FreeVideo.PopBack();
    link.state = 2;
  }
  try {
    if (link.index < 0 || link.index >= static_cast<int>(ecp_VideoBuffers.size()) || !ecp_VideoBuffers[link.index])
      ECP_RAISE(E_FAIL);
    SBufferDataVideo* buffer = ecp_VideoBuffers[link.index];
    {
      // The copy runs under the lock of this one buffer, not under the list lock, so the worker
      // can go on taking and returning others.
      std::lock_guard<std::mutex> hold(buffer->lock);
      buffer->unit = unit;
      buffer->frame = position;
      buffer->flags = flags;
      const size_t bytes = PackedBitmapBytes(bitmap);
      // Tested before the copy, since the size comes from the caller's header. The exception leads
      // to the handler below, which puts the buffer back.
      if (buffer->capacity < bytes) ECP_RAISE(E_FAIL);
      std::memcpy(buffer->data, bitmap, bytes);
    }
    std::lock_guard<std::mutex> hold(ecp_VideoLock);
    // Queued only when completely filled: from here on the worker may take it at any moment.
    ecp_VideoQueue.PushBack(SBufferLink{1, link.index, position});
  } catch (...) {
    // Without this the buffer would be in no list any more and lost to the rest of the capture.
    // The buffer lock has already been released when the handler runs.
    ReturnVideoLink(link);
    throw;
  }
  return S_OK;
}

// ------------------------------------------------------------ audio in

HRESULT CExportCaptureProxy::WriteAudioBuffer(DWORD unit, LONGLONG position, const void* data, DWORD count,
                                              DWORD* written, DWORD flags) {
  Log(ecp_LogLevel - 2, "%s WriteAudioBuffer enter (Frame number: Income=%das, Count=%das)", P,
      static_cast<int>(position), static_cast<int>(count));
  if (written) *written = 0;
  if (!HasAudio()) {
    Log(ecp_LogLevel - 2, "%s WriteAudioBuffer leave (no audio)", P);
    return S_OK;
  }
  const WriterInside inside(ecp_ActiveWriters);
  if (Refusing()) {
    Log(ecp_LogLevel - 2, "%s WriteAudioBuffer leave (shutdown)", P);
    return 1;
  }
  const double spf = ecp_SamplesPerFrame;
  HRESULT result = S_OK;
  try {
    if (ecp_StateResult.load() < 0) ECP_RAISE(ecp_StateResult.load(), "FAILED(ecp_StateResult)");
    // A null pointer is accepted together with a count of 0, as then nothing is read from it.
    if (!data && count > 0) ECP_RAISE(E_INVALIDARG);
    int left = static_cast<int>(count);
    // Counts the samples that really came in, whereas ecp_AudioIn below follows the highest end
    // position and so includes gaps.
    ecp_AudioReceived += left;
    {
      std::lock_guard<std::mutex> hold(ecp_TimerLock);
      ecp_Timer.OnAudioBuffer(position, left);
    }
    Log(ecp_LogLevel - 2, "%s ai (Pos=%das/%.1fvf, SampleCount=%das/%.1fvf)", P, static_cast<int>(position),
        position / spf, left, left / spf);
    if (position + left > ecp_AudioIn.load()) ecp_AudioIn = position + left;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    LONGLONG at = position;
    const LONGLONG last = ecp_LastAudioSample.load();
    if (position == last + 1 || position == 0) {
      // Completes the piece left by the call before. With 1600 samples a frame and buffers of
      // 1000, the first call leaves 1000 waiting; the second adds min(600, 1000) = 600, which
      // queues frame 0, and goes on with 400 samples at position 1600, the start of frame 1.
      if (ecp_PendingAudio.state == 2) {
        const int n = FrameSize(ecp_PendingAudio.position);
        const int toFill = std::min(n - ecp_HalfAudioFill, left);
        Log(ecp_LogLevel - 2, "%s ai: append half buffer (SamplesToFill=%d, ecp_HalfAudioFill=%d)", P, toFill,
            ecp_HalfAudioFill);
        if (toFill < 1) ECP_RAISE(E_FAIL);
        result = AppendHalfBuffer(n, bytes, toFill);
        bytes += static_cast<size_t>(toFill) * ecp_BytesPerSample;
        left -= toFill;
        at += toFill;
      }
    } else {
      Log(ecp_LogLevel, "%s audio gaps (last=%d, curr=%d)", P, static_cast<int>(last), static_cast<int>(position));
      // After a jump the rest of the waiting piece will not come, and new samples put behind it
      // would land at the wrong time. Its buffer goes back to the free list.
      DiscardPendingAudio();
    }
    // Covers the whole incoming buffer, whatever is skipped or dropped below. The next call tests
    // continuity against it, and the picture thread passes it to the timer as the position of the
    // sound.
    ecp_LastAudioSample = position + static_cast<LONGLONG>(count) - 1;
    if (left > 0) {
      // Pieces have to begin on a frame boundary to pair with a picture, so after a gap the
      // samples up to the next boundary are skipped. At 1600 samples a frame, position 2000 lies
      // 400 into frame 1: 1600 - 400 = 1200 samples go, and the sound continues at 3200. The same
      // happens when the front part of a frame found no free buffer.
      const LONGLONG start = Trunc64(FrameOfSample(at) * spf);
      if (start != at) {
        const int n = SizeAt(at);
        const int skip = std::min(static_cast<int>(n - (at - start)), left);
        Log(ecp_LogLevel, "%s audio position corrected (old=%d; new=%d)", P, static_cast<int>(at),
            static_cast<int>(at + skip));
        left -= skip;
        bytes += static_cast<size_t>(skip) * ecp_BytesPerSample;
        at += skip;
      }
    }
    while (left > 0) {
      // Asked anew for each piece, because neighbouring frames can differ by one sample.
      const int n = SizeAt(at);
      if (n > left) break;
      const HRESULT pushed = AudioPush(static_cast<int>(unit), at, bytes, n, static_cast<int>(flags));
      if (!FAILED(result)) result = pushed;
      left -= n;
      bytes += static_cast<size_t>(n) * ecp_BytesPerSample;
      at += n;
    }
    // What is left is less than a frame and waits as the pending piece for the next call, or for
    // StopWorker.
    if (left > 0) {
      Log(ecp_LogLevel - 2, "%s ai: save half buffer (ecp_HalfAudioFill=%d)", P, left);
      const HRESULT gathered = AudioGather(static_cast<int>(unit), at, bytes, left, static_cast<int>(flags));
      if (!FAILED(result)) result = gathered;
    }
    // One signal for the whole call is enough, since a pass of the worker goes on until it finds
    // no more pairs.
    Signal(&CExportCaptureProxy::ecp_Work);
  } catch (const CInfoException& e) {
    FormatInfoExceptionMessage(e, ecp_LogLevel, "%s CExportCaptureProxy::WriteAudioBuffer failed!", P);
    return e.GetErrorResult();
  }
  ReportWritten(written);
  Log(ecp_LogLevel - 2, "%s WriteAudioBuffer leave", P);
  return result;
}

bool CExportCaptureProxy::FillFreeAudioBuffer(const char* how, int unit, LONGLONG position, const BYTE* data,
                                              int count, int flags, bool cut, SBufferLink* taken) {
  SBufferLink link;
  {
    std::lock_guard<std::mutex> hold(ecp_AudioLock);
    // As with pictures, the piece is dropped rather than waited for. The callers pass this on as
    // result 1.
    if (ecp_FreeAudio.Empty()) {
      Log(ecp_LogLevel - 1, "%s drop audio frame (%s; %.1f) - no free link", P, how, position / ecp_SamplesPerFrame);
      return false;
    }
    link = ecp_FreeAudio.PopBack();
    link.state = 2;
  }
  try {
    if (link.index < 0 || link.index >= static_cast<int>(ecp_AudioBuffers.size()) || !ecp_AudioBuffers[link.index])
      ECP_RAISE(E_FAIL);
    SBufferDataAudio* buffer = ecp_AudioBuffers[link.index];
    std::lock_guard<std::mutex> hold(buffer->lock);
    buffer->unit = unit;
    buffer->position = position;
    buffer->count = count;
    buffer->flags = flags;
    size_t bytes = static_cast<size_t>(count) * ecp_BytesPerSample;
    if (bytes > buffer->capacity) {
      if (!cut) ECP_RAISE(E_FAIL);
      bytes = buffer->capacity;
    }
    std::memcpy(buffer->data, data, bytes);
  } catch (...) {
    // Puts the buffer back before the error goes on, so that a refused piece does not shrink the
    // pool.
    ReturnAudioLink(link);
    throw;
  }
  *taken = link;
  return true;
}

HRESULT CExportCaptureProxy::AudioPush(int unit, LONGLONG position, const BYTE* data, int count, int flags) {
  const LONGLONG frame = FrameOfSample(position);
  Log(ecp_LogLevel - 2, "%s AudioPush: Pos=%das, Count=%das, Frame=%dvf", P, static_cast<int>(position), count,
      static_cast<int>(frame));
  SBufferLink link;
  if (!FillFreeAudioBuffer("push", unit, position, data, count, flags, false, &link)) return 1;
  std::lock_guard<std::mutex> hold(ecp_AudioLock);
  // The link carries the frame number for the pairing, while the buffer keeps the sample position
  // that is given to the module.
  ecp_AudioQueue.PushBack(SBufferLink{1, link.index, frame});
  return S_OK;
}

HRESULT CExportCaptureProxy::AudioGather(int unit, LONGLONG position, const BYTE* data, int count, int flags) {
  const LONGLONG frame = FrameOfSample(position);
  Log(ecp_LogLevel - 2, "%s AudioGather: Pos=%das, Count=%das", P, static_cast<int>(position), count);
  SBufferLink link;
  if (!FillFreeAudioBuffer("gather", unit, position, data, count, flags, true, &link)) return 1;
  ecp_HalfAudioFill = count;
  // Marked as taken and put in no queue, so the worker cannot pick it up half full.
  ecp_PendingAudio = SBufferLink{2, link.index, frame};
  return S_OK;
}

HRESULT CExportCaptureProxy::AppendHalfBuffer(int frameSize, const BYTE* data, int toFill) {
  const int index = ecp_PendingAudio.index;
  if (index < 0 || index >= static_cast<int>(ecp_AudioBuffers.size()) || !ecp_AudioBuffers[index]) ECP_RAISE(E_FAIL);
  SBufferDataAudio* buffer = ecp_AudioBuffers[index];
  bool complete = false;
  {
    std::lock_guard<std::mutex> hold(buffer->lock);
    const size_t offset = static_cast<size_t>(ecp_HalfAudioFill) * ecp_BytesPerSample;
    const size_t bytes = static_cast<size_t>(toFill) * ecp_BytesPerSample;
    // Checked before the copy, because offset and length come from separate counts and together
    // must stay inside the buffer.
    if (offset + bytes > buffer->capacity) ECP_RAISE(E_FAIL);
    std::memcpy(buffer->data + offset, data, bytes);
    buffer->count += toFill;
    // The caller adds no more than the frame still lacks, so the count reaches the frame size but
    // does not pass it.
    complete = buffer->count >= frameSize;
  }
  ecp_HalfAudioFill += toFill;
  if (complete) {
    {
      std::lock_guard<std::mutex> hold(ecp_AudioLock);
      ecp_AudioQueue.PushBack(SBufferLink{1, ecp_PendingAudio.index, ecp_PendingAudio.position});
    }
    ecp_PendingAudio.Clear();
    ecp_HalfAudioFill = 0;
  }
  return S_OK;
}

void CExportCaptureProxy::DiscardPendingAudio() {
  if (ecp_PendingAudio.state != 2) return;
  // Copied first, because Clear wipes the index the free list needs.
  SBufferLink link = ecp_PendingAudio;
  ecp_PendingAudio.Clear();
  ecp_HalfAudioFill = 0;
  ReturnAudioLink(link);
}

// The last piece of sound goes out with what it holds.
void CExportCaptureProxy::QueuePendingAudio() {
  // Called by StopWorker when no write call is inside any more, so the pending piece can be read
  // without a lock; the list lock is only for the queue.
  if (ecp_PendingAudio.state == 2 && ecp_HalfAudioFill > 0) {
    std::lock_guard<std::mutex> hold(ecp_AudioLock);
    ecp_AudioQueue.PushBack(SBufferLink{1, ecp_PendingAudio.index, ecp_PendingAudio.position});
    ecp_PendingAudio.Clear();
    ecp_HalfAudioFill = 0;
    return;
  }
  DiscardPendingAudio();
}

void CExportCaptureProxy::ReturnVideoLink(SBufferLink& link) {
  // An empty link is ignored, and the link is cleared after the return. A second attempt therefore
  // does nothing, which keeps one buffer from being in the free list twice.
  if (link.index < 0) return;
  std::lock_guard<std::mutex> hold(ecp_VideoLock);
  ecp_FreeVideo.PushBack(SBufferLink{1, link.index, -1});
  link.Clear();
}

void CExportCaptureProxy::ReturnAudioLink(SBufferLink& link) {
  if (link.index < 0) return;
  std::lock_guard<std::mutex> hold(ecp_AudioLock);
  ecp_FreeAudio.PushBack(SBufferLink{1, link.index, -1});
  link.Clear();
}

// ------------------------------------------------------------ the worker

int CExportCaptureProxy::StartWorker() {
  // A worker that has not been joined yet, even one that has ended after an error, blocks a new
  // start until StopWorker has run.
  if (ecp_Worker.joinable()) return -1;
  ecp_StopRequested = false;
  ecp_Shutdown = false;
  ecp_FlushRequested = false;
  {
    // Wipes signals left from an earlier capture; an old quit flag would end the new worker at
    // once. It has to be done before the thread exists.
    std::lock_guard<std::mutex> hold(ecp_EventLock);
    ecp_Quit = ecp_Work = ecp_Drained = ecp_Exited = false;
  }
  try {
    ecp_Worker = std::thread([this] { WorkerLoop(); });
  } catch (const std::system_error&) {
    return -1;
  }
  return 0;
}

void CExportCaptureProxy::StopWorker() {
  // Makes a second call harmless, as when the destructor follows EndWriting.
  if (!ecp_Worker.joinable()) return;
  ecp_StopRequested = true;
  // The capture calls already inside finish first; later ones are refused.
  while (ecp_ActiveWriters.load() != 0) std::this_thread::yield();
  // Possible only after the wait above: the pending piece belongs to the sound call, which might
  // still be adding to it.
  QueuePendingAudio();
  // Set after the last piece is queued and before the signal, so that the pass this signal causes
  // sees it and finds all the data. A pass already running does not count as the final one; the
  // signal makes the worker start another.
  ecp_FlushRequested = true;
  Signal(&CExportCaptureProxy::ecp_Work);
  // What is queued is written out; the wait goes on while the module keeps
  // taking it.
  LONGLONG progress = ecp_VideoOut.load() + ecp_AudioOut.load();
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(ecp_EventLock);
      // Exited is waited for as well, because a worker that ended after an error never reports
      // drained.
      const bool done = ecp_Events.wait_for(hold, kStopWait, [&] { return ecp_Drained || ecp_Exited; });
      if (done) {
        ecp_Drained = false;
        break;
      }
    }
    const LONGLONG now = ecp_VideoOut.load() + ecp_AudioOut.load();
    // Gives up only when a whole wait has passed without a single write. A module that needs 300
    // ms for each frame moves the sum in every wait and is given all the time it needs.
    if (now == progress) break;
    progress = now;
  }
  // Set before the quit signal: a worker in the middle of a pass looks at this flag between pairs,
  // but at the quit event only after the pass.
  ecp_Shutdown = true;
  Signal(&CExportCaptureProxy::ecp_Quit);
  if (!WaitFor(&CExportCaptureProxy::ecp_Exited, kStopWait) && ecp_LogDelta >= 0)
    LogPrintf(5, "%s we must kill the workerthread!", P);
  // A thread cannot be ended from outside without leaving its locks and
  // the module's state behind; it is waited for.
  ecp_Worker.join();
}

void CExportCaptureProxy::WorkerLoop() {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(ecp_EventLock);
      ecp_Events.wait(hold, [&] { return ecp_Quit || ecp_Work; });
      // Quit is looked at before work, so a waiting work signal does not bring on another pass.
      if (ecp_Quit) {
        ecp_Quit = false;
        break;
      }
      // Cleared before the pass, not after it: a frame queued while Export runs sets it again and
      // is not forgotten.
      ecp_Work = false;
    }
    const HRESULT hr = Export();
    if (FAILED(hr)) {
      // Kept for the capture threads, whose next write call returns it. The thread ends here but
      // stays joinable until StopWorker collects it.
      ecp_StateResult = hr;
      break;
    }
    // A short pause between passes during the capture, left out at the end so that the rest is
    // written without delay.
    if (!ecp_StopRequested.load() && !ecp_Shutdown.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Signal(&CExportCaptureProxy::ecp_Exited);
}

HRESULT CExportCaptureProxy::Export() {
  // A pass that begins after the end of the capture was asked for writes
  // everything left, also what lacks its partner.
  const bool final = ecp_FlushRequested.load();
  Log(ecp_LogLevel - 2, "%s Export enter", P);
  SBufferLink video, audio;
  HRESULT result = S_OK;
  try {
    bool found = true;
    for (;;) {
      if (ecp_Shutdown.load() || !found) {
        // Only the final pass reports drained, whether it has emptied the queues or was cut short
        // by the shutdown. StopWorker waits for this.
        if (final) Signal(&CExportCaptureProxy::ecp_Drained);
        break;
      }
      video.Clear();
      audio.Clear();
      found = GetNextPair(video, audio, final);
      // Goes back to the test at the head of the loop, which ends the pass.
      if (!found) continue;
      if (video.state == 2) {
        if (video.index < 0 || video.index >= static_cast<int>(ecp_VideoBuffers.size())) ECP_RAISE(E_FAIL);
        SBufferDataVideo* buffer = ecp_VideoBuffers[video.index];
        DWORD w = 0;
        LONGLONG frame = 0;
        HRESULT hr;
        {
          // The module writes straight from the buffer, so the buffer stays locked during the
          // call. No list lock is held, and the capture threads can go on filling other buffers
          // however long the module takes.
          std::lock_guard<std::mutex> hold(buffer->lock);
          frame = buffer->frame;
          hr = ecp_pExporter->WriteVideoFrame(buffer->unit, frame, reinterpret_cast<const BITMAPINFOHEADER*>(buffer->data),
                                              &w, buffer->flags);
        }
        if (FAILED(hr)) ECP_RAISE(hr);
        ++ecp_VideoOut;
        Log(ecp_LogLevel - 2, "%s vo (Pos=%dvf, Result=%d)", P, static_cast<int>(video.position), static_cast<int>(hr));
        const LONGLONG last = ecp_LastWrittenVideo.load();
        // 0 stands for nothing written yet, so the first frame counts no gap. After frame 10,
        // frame 13 adds 13 - 10 - 1 = 2 skipped frames; a step backwards is logged but not
        // counted.
        if (last != 0 && frame != last + 1) {
          Log(ecp_LogLevel - 1, "%s vo skipped (last=%dvf, curr=%dvf)", P, static_cast<int>(last),
              static_cast<int>(frame));
          if (frame - last - 1 > 0) ecp_VideoSkipped += frame - last - 1;
        }
        ecp_LastWrittenVideo = frame;
        ecp_Written += w;
      }
      if (audio.state == 2) {
        if (audio.index < 0 || audio.index >= static_cast<int>(ecp_AudioBuffers.size())) ECP_RAISE(E_FAIL);
        SBufferDataAudio* buffer = ecp_AudioBuffers[audio.index];
        DWORD w = 0;
        LONGLONG position = 0;
        int count = 0;
        HRESULT hr;
        {
          std::lock_guard<std::mutex> hold(buffer->lock);
          position = buffer->position;
          count = buffer->count;
          hr = ecp_pExporter->WriteAudioBuffer(buffer->unit, position, buffer->data, static_cast<DWORD>(count), &w,
                                               buffer->flags);
        }
        if (FAILED(hr)) ECP_RAISE(hr, "ecp_pExporter->WriteAudioBuffer failed!");
        ecp_AudioOut += count;
        Log(ecp_LogLevel - 2, "%s ao (Pos=%dvf, Result=%d)", P, static_cast<int>(audio.position), static_cast<int>(hr));
        const LONGLONG lastEnd = ecp_LastWrittenAudioEnd.load();
        // Here the end position is kept, one past the last sample, so the gap is a plain
        // difference: an end at 3200 and a next piece at 4800 make 1600 skipped samples.
        if (lastEnd != 0 && position != lastEnd) {
          Log(ecp_LogLevel - 1, "%s ao skipped (last=%das, curr=%das)", P, static_cast<int>(lastEnd),
              static_cast<int>(position));
          if (position - lastEnd > 0) ecp_AudioSkipped += position - lastEnd;
        }
        ecp_LastWrittenAudioEnd = position + count;
        ecp_Written += w;
      }
      // Returned only after both writes. Returning clears the state, so if a later round throws,
      // the handler below does not return the same buffer again.
      if (video.state == 2) ReturnVideoLink(video);
      if (audio.state == 2) ReturnAudioLink(audio);
    }
  } catch (const CInfoException& e) {
    // State 2 marks buffers really taken out of a queue. An entry GetNextPair has only looked at
    // still has state 1 and stays where it is.
    if (video.state == 2) ReturnVideoLink(video);
    if (audio.state == 2) ReturnAudioLink(audio);
    FormatInfoExceptionMessage(e, ecp_LogLevel, "%s CExportCaptureProxy::Export failed!", P);
    result = e.GetErrorResult();
  }
  Log(ecp_LogLevel - 2, "%s Export leave (%.8x", P, static_cast<unsigned>(result));
  return result;
}

bool CExportCaptureProxy::GetNextPair(SBufferLink& video, SBufferLink& audio, bool final) {
  const bool withVideo = HasVideo(), withAudio = HasAudio();
  if (withVideo && withAudio) {
    for (;;) {
      // The locks are taken anew in every round, so the capture threads can get in between when
      // several entries are dropped in a row.
      std::lock_guard<std::mutex> holdVideo(ecp_VideoLock);
      std::lock_guard<std::mutex> holdAudio(ecp_AudioLock);
      const int videoLength = ecp_VideoQueue.Size(), audioLength = ecp_AudioQueue.Size();
      // The front entries are copied and compared while they remain in their queues. A stream has
      // nothing only if no copy is held from an earlier round and its queue is empty.
      const bool noVideo = video.position < 0 && videoLength == 0;
      const bool noAudio = audio.position < 0 && audioLength == 0;
      if (noVideo || noAudio) {
        RecordFill(true, videoLength);
        RecordFill(false, audioLength);
        // During the capture the partner may still come, so the entry stays queued for a later
        // pass. Only the final pass sends it out alone, pictures before sound.
        if (!final || (noVideo && noAudio)) return false;
        // The end of the capture: what has no partner any more goes alone.
        if (!noVideo) {
          video = ecp_VideoQueue.PopFront();
          if (video.index < 0) ECP_RAISE(E_FAIL);
          video.state = 2;
        } else {
          audio = ecp_AudioQueue.PopFront();
          if (audio.index < 0) ECP_RAISE(E_FAIL);
          audio.state = 2;
        }
        return true;
      }
      if (video.position < 0) {
        video = ecp_VideoQueue.Front();
        if (video.index < 0) ECP_RAISE(E_FAIL);
      }
      if (audio.position < 0) {
        audio = ecp_AudioQueue.Front();
        if (audio.index < 0) ECP_RAISE(E_FAIL);
      }
      if (video.position == audio.position) {
        // These remove the very entries that were compared: nobody but the worker takes from the
        // front, and the capture threads add at the end.
        ecp_VideoQueue.PopFront();
        ecp_AudioQueue.PopFront();
        video.state = audio.state = 2;
        RecordFill(true, videoLength);
        RecordFill(false, audioLength);
        return true;
      }
      // The queues normally rise in frame number, so the lower of two fronts has lost its partner.
      // With pictures 5 and 6 and sound 6, picture 5 is dropped and the next round pairs the
      // sixes.
      if (video.position < audio.position) {
        Log(ecp_LogLevel - 1, "%s drop video frame (%d) - audio missing", P, static_cast<int>(video.position));
        const SBufferLink dropped = ecp_VideoQueue.PopFront();
        // Done directly rather than through ReturnVideoLink, which would lock ecp_VideoLock a
        // second time and hang.
        ecp_FreeVideo.PushBack(SBufferLink{1, dropped.index, -1});
        // Resets the position to -1, so that the next round looks at the new front. The other
        // stream's copy is kept.
        video.Clear();
      } else {
        Log(ecp_LogLevel - 1, "%s drop audio frame (%d) - video missing", P, static_cast<int>(audio.position));
        const SBufferLink dropped = ecp_AudioQueue.PopFront();
        ecp_FreeAudio.PushBack(SBufferLink{1, dropped.index, -1});
        audio.Clear();
      }
    }
  }
  // With only one stream there is nothing to pair, and entries go out in the order they came.
  if (withVideo) {
    std::lock_guard<std::mutex> hold(ecp_VideoLock);
    const int length = ecp_VideoQueue.Size();
    RecordFill(true, length);
    if (length == 0) return false;
    video = ecp_VideoQueue.PopFront();
    if (video.index < 0) ECP_RAISE(E_FAIL);
    video.state = 2;
    return true;
  }
  if (withAudio) {
    std::lock_guard<std::mutex> hold(ecp_AudioLock);
    const int length = ecp_AudioQueue.Size();
    RecordFill(false, length);
    if (length == 0) return false;
    audio = ecp_AudioQueue.PopFront();
    if (audio.index < 0) ECP_RAISE(E_FAIL);
    audio.state = 2;
    return true;
  }
  return false;
}

void CExportCaptureProxy::RecordFill(bool video, int length) {
  std::atomic<int>& calls = video ? g_VideoFillCalls : g_AudioFillCalls;
  // The first call makes the count 1 and leaves; the second makes it 2, resets it and records.
  if (calls.fetch_add(1) + 1 < 2) return;
  calls = 0;
  int* ring = video ? ecp_VideoFill : ecp_AudioFill;
  int& index = video ? ecp_VideoFillIndex : ecp_AudioFillIndex;
  if (index >= kFillRing) index = 0;
  // Keeps the sum over both rings up to date without adding them up again: when a 7 replaces a 4,
  // the sum rises by 3. The rings need no lock, as only the worker writes them and InitWriter
  // clears them while none runs; the sum is atomic because GetAverageBufferFill reads it from
  // other threads.
  ecp_FillSum += length - ring[index];
  ring[index] = length;
  ++index;
}

}  // namespace

CLoggerRegistryItem& ExportCaptureProxyLogCategory() {
  // Made on first use and the same object ever after, which the registration in NewProxy relies
  // on, since it goes by the address.
  static CLoggerRegistryItem category("Capture: ExporterProxy", 1);
  return category;
}

namespace {

IJXVideoExport* NewProxy(ICaptureClock* clock, bool ownsClock) {
  CLoggerRegistryImpl* registry = GetLoggerRegistry();
  CLoggerRegistryItem& category = ExportCaptureProxyLogCategory();
  if (registry && !registry->IsRegistered(&category)) registry->Add(&category);
  auto* proxy = new (std::nothrow) CExportCaptureProxy(clock, ownsClock);
  // Ownership of the clock has passed to this function, so it must be deleted when there is no
  // proxy to take it over.
  if (!proxy && ownsClock) delete clock;
  return proxy ? static_cast<IJXVideoExport*>(proxy) : nullptr;
}

}  // namespace

// The caller keeps the clock and must let it live as long as the proxy, whose timer goes on using
// it. A null clock means the performance counter. The proxy comes back with one reference, which
// belongs to the caller.
IJXVideoExport* CreateExportCaptureProxy(ICaptureClock* clock) { return NewProxy(clock, false); }

IJXVideoExport* CreateExportCaptureProxyOwningClock(ICaptureClock* clock) {
  // With a null clock there is nothing to own, and the timer falls back to the performance
  // counter.
  return clock ? NewProxy(clock, true) : NewProxy(nullptr, false);
}

bool GetExportCaptureStatistics(IJXVideoExport* proxy, ExportCaptureStatistics* out) {
  // Gives null for a null pointer and for an exporter that is not this proxy, so either returns
  // false and leaves the output untouched.
  auto* own = dynamic_cast<CExportCaptureProxy*>(proxy);
  if (!own || !out) return false;
  own->ReadStatistics(out);
  return true;
}
