/*
 * Takes encoded sound and video chunks and carries them to disk and to a ring buffer.
 * WriteProprietaryData passes a chunk to the multiplexer library, whose output returns through
 * MuxerWrite to WriteMuxed, or sends already multiplexed sound to WriteMuxed directly. WriteMuxed
 * writes the file, starts a new part near the size limit and then feeds the ring buffer. A run
 * needs Configure, InitWriter, the chunks and EndWriting, in that order, and EndWriting clears the
 * configured bit, so the next run starts with Configure again. Where locks nest, the object lock
 * is taken before the write lock.
 */
#include "export/vidx_MPEGMux/MPEGMuxExport.h"

#include <dlfcn.h>

#include <cstring>

#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "export/vidx_MPEGMux/DVBRingBuffer.h"
#include "export/vidx_export/ExportLog.h"
#include "export/vidx_export/ExportOperations.h"
#include "platform/win/Files.h"
#include "platform/win/Handles.h"
#include "platform/win/Threads.h"

namespace {

int32_t MuxLevel() { return MpegMuxExporterLogCategory().GetLevel(); }

// Holds a critical section for one scope, so the early returns below release it too. Critical
// sections are recursive: InitWriter can call EndWriting, which enters objectLock_ a second time
// on the same thread.
class Section {
 public:
  explicit Section(CRITICAL_SECTION* section) : section_(section) { EnterCriticalSection(section_); }
  ~Section() { LeaveCriticalSection(section_); }
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

 private:
  CRITICAL_SECTION* section_;
};

// The multiplexer calls this with the context given to InitWriter's initMuxer_ call, which is the
// module itself. The two time halves form one 64-bit value: high 1 and low 0 give 4294967296. The
// time is noted even when WriteMuxed then drops the data.
int32_t MuxerWrite(const void* data, uint32_t size, void* context, uint32_t timeLow, uint32_t timeHigh) {
  auto* module = static_cast<CMPEGMuxExport*>(context);
  module->NoteOutputTime((static_cast<ULONGLONG>(timeHigh) << 32) | timeLow);
  return module->WriteMuxed(data, size);
}

// memcpy keeps the record free of alignment demands, since the caller supplies it as plain bytes.
void Put32(BYTE* record, size_t offset, uint32_t value) { std::memcpy(record + offset, &value, 4); }
void Put64(BYTE* record, size_t offset, uint64_t value) { std::memcpy(record + offset, &value, 8); }
uint32_t HandleWord(HANDLE handle) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)); }

}  // namespace

std::string MpegMuxerLibraryPath() {
  char path[MAX_PATH] = {};
  // An empty result makes the constructor skip loading, and InitWriter then fails because the
  // three functions stay null.
  if (GetPathInProgramFolder(path, "RegModule/mpeg2.so", sizeof path) <= 0 || !path[0]) return {};
  return path;
}

CMPEGMuxExport* CreateMPEGMuxExport() {
  LogPrintf(MuxLevel(), "CreateMuxer\n");
  return new CMPEGMuxExport(MpegMuxerLibraryPath());
}

CMPEGMuxExport::CMPEGMuxExport(const std::string& libraryPath) {
  InitializeCriticalSection(&objectLock_);
  InitializeCriticalSection(&writeLock_);
  // Only an absolute path is loaded, so the library search never picks up a
  // library of the same name elsewhere.
  if (!libraryPath.empty() && libraryPath[0] == '/') library_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  // A symbol that is not found leaves its pointer null. Nothing is reported here; InitWriter
  // checks all three pointers before it starts a run.
  if (library_) {
    initMuxer_ = reinterpret_cast<InitXMuxerFunction>(dlsym(library_, "InitXMuxer"));
    setMuxData_ = reinterpret_cast<SetXMuxDataFunction>(dlsym(library_, "SetXMuxData"));
    exitMuxer_ = reinterpret_cast<ExitXMuxerFunction>(dlsym(library_, "ExitXMuxer"));
  }
}

CMPEGMuxExport::~CMPEGMuxExport() {
  // The order matters: EndWriting calls exitMuxer_, which lives in the library, and enters both
  // critical sections. The library can be closed and the sections deleted only after it.
  EndWriting();
  if (library_) dlclose(library_);
  DeleteCriticalSection(&writeLock_);
  DeleteCriticalSection(&objectLock_);
  LogPrintf(MuxLevel(), "DestroyMuxer\n");
}

HRESULT CMPEGMuxExport::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  Section hold(&objectLock_);
  if (riid == IID_IJXVideoExport || riid == IID_IUnknown) {
    *object = static_cast<IJXVideoExport*>(this);
  } else if (riid == IID_IJXExportFileSplitter) {
    *object = static_cast<IJXExportFileSplitter*>(this);
  } else if (riid == IID_IJXStatus) {
    *object = static_cast<IJXStatus*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The reference is counted only for an interface that was found; the E_NOINTERFACE path leaves
  // the count alone and hands back null.
  AddRef();
  return S_OK;
}

ULONG CMPEGMuxExport::AddRef() { return ++refs_; }

ULONG CMPEGMuxExport::Release() {
  // The decremented value is kept in a local because the object may be gone when the method
  // returns. The count starts at 1, which is the reference CreateMPEGMuxExport hands out.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT CMPEGMuxExport::Configure(void* data, DWORD, DWORD, DWORD, void*) {
  // A second call fails until EndWriting has cleared the state or InitWriter has replaced it. Only
  // the first byte of the data is read, and null data keeps the byte from before.
  if (state_ & MPEGMUX_STATE_CONFIGURED) return E_FAIL;
  if (data) configuration_ = *static_cast<const BYTE*>(data);
  state_ |= MPEGMUX_STATE_CONFIGURED;
  return S_OK;
}

HRESULT CMPEGMuxExport::SetAudioFormat(const WAVEFORMATEX* format, DWORD) { return format ? S_OK : E_FAIL; }
HRESULT CMPEGMuxExport::GetExportInfo(VideoStreamInfo*, DWORD) { return S_OK; }
// Raw pictures and samples are accepted and ignored, as the recording arrives through
// WriteProprietaryData.
HRESULT CMPEGMuxExport::WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER*, DWORD*, DWORD) { return S_OK; }
HRESULT CMPEGMuxExport::WriteAudioBuffer(DWORD, LONGLONG, const void*, DWORD, DWORD*, DWORD) { return S_OK; }
HRESULT CMPEGMuxExport::PreviewResult() { return E_FAIL; }

HRESULT CMPEGMuxExport::OpenTarget(const char* name, HANDLE* handle) {
  // CREATE_ALWAYS empties a file that already has this name, and FILE_SHARE_READ lets others open
  // it for reading while it grows.
  HANDLE file = CreateFile(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || !file) {
    LogPrintf(MuxLevel(), "MPEG MUX export: Could not open target file! LastError = 0x%X", GetLastError());
    return E_FAIL;
  }
  *handle = file;
  // Position and part size start anew for each file, but only once it is open, so a failed open
  // leaves the counters of the current file as they were. total_ goes on across the parts.
  filePosition_ = 0;
  partBytes_ = 0;
  return S_OK;
}

// Callers hold the write lock. Before the first split current_ equals target_ and the parts are
// null, so only the last CloseHandle runs. After a split current_ equals one of the parts and is
// nulled in the loop, which prevents a second close.
void CMPEGMuxExport::CloseTargets() {
  // The current file is the target or one of the parts; each closes once.
  for (HANDLE& part : parts_) {
    if (part && part != target_) CloseHandle(part);
    if (part == current_) current_ = nullptr;
    part = nullptr;
  }
  if (current_ && current_ != target_) CloseHandle(current_);
  if (target_) CloseHandle(target_);
  target_ = current_ = nullptr;
}

// Keeps the first failure of the run; a later one changes only this call's return value. With the
// files closed, current_ is null, and WriteMuxed answers failure_ for later chunks. Callers hold
// the write lock.
HRESULT CMPEGMuxExport::FailWriting(HRESULT code) {
  CloseTargets();
  if (SUCCEEDED(failure_)) failure_ = code;
  return code;
}

void CMPEGMuxExport::NewRingBuffer() {
  // A negative or zero setting gives a threshold of 0. For a stream that is already multiplexed
  // only 5 percent is used: 500000 becomes 25000.
  const int preBuffer = ReadProgramIniInt("Video", "DVBPreBufferSizeInBytes", 500000);
  ULONGLONG threshold = preBuffer > 0 ? static_cast<ULONGLONG>(preBuffer) : 0;
  if (decodeMode_ == 1) threshold = threshold * 5 / 100;
  auto* fresh = new CDVBRingBuffer(this, threshold);
  CDVBRingBuffer* old = nullptr;
  {
    // Only the pointer swap happens under the lock. The old buffer is detached and released
    // outside it, so its own code never runs with ringLock_ held from here.
    std::lock_guard<std::mutex> hold(ringLock_);
    old = ring_;
    ring_ = fresh;
  }
  if (old) {
    old->DetachOwner();
    old->Release();
  }
}

void CMPEGMuxExport::DropRingBuffer() {
  CDVBRingBuffer* old = nullptr;
  {
    std::lock_guard<std::mutex> hold(ringLock_);
    old = ring_;
    ring_ = nullptr;
  }
  // A reader that still holds it keeps it; the module's reference goes.
  if (old) {
    old->DetachOwner();
    old->Release();
  }
}

void CMPEGMuxExport::AddToRingBuffer(const void* data, DWORD size) {
  std::lock_guard<std::mutex> hold(ringLock_);
  // A buffer that refuses the data is only logged: the recording on disk goes on without it.
  if (ring_ && FAILED(ring_->AddData(0, data, size))) LogPrintf(MuxLevel(), "!!! can't add data to DVBRingBuffer\n");
}

HRESULT CMPEGMuxExport::InitWriter(LPCSTR fileName, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX*,
                                   DWORD moduleOptions) {
  // Muxed sound selects mode 1, in which WriteProprietaryData ignores video chunks because the
  // sound stream carries the pictures already.
  decodeMode_ = (moduleOptions & MPEGMUX_OPTION_MUXED_SOUND) ? 1 : 3;
  options_ = moduleOptions;
  const bool toFile = !(moduleOptions & MPEGMUX_OPTION_NO_FILE);
  if (toFile && (!fileName || !fileName[0])) return E_INVALIDARG;
  if (state_ & MPEGMUX_STATE_RUNNING) return E_FAIL;
  // The configured bit is tested before EndWriting below, which resets the whole state. After a
  // successful start of a file run only the running bit is left.
  if (!(state_ & MPEGMUX_STATE_CONFIGURED)) return static_cast<HRESULT>(0x80040001u);

  Section hold(&objectLock_);
  LogPrintf(MuxLevel(), "MPEG Mux export: Start");
  HRESULT hr = S_OK;
  // Closes files and the ring buffer left from before, and must precede the assignment of the new
  // names because it clears them.
  if (toFile) EndWriting();
  // The files and counters change under the write lock, which the part
  // state's readers take.
  {
    Section write(&writeLock_);
    if (toFile) {
      targetName_ = fileName;
      firstName_ = fileName;
      HANDLE file = nullptr;
      hr = OpenTarget(fileName, &file);
      if (SUCCEEDED(hr)) {
        target_ = file;
        LogPrintf(MuxLevel(), "File Open for writing");
        // The splitter's file list starts again with the first file; SplitFile appends each
        // further part to it.
        ClearFiles();
        AddFile(fileName, nullptr);
        ULONGLONG max = 0;
        QueryMaxFileSize(&max);
        maxFileSize_ = max;
        if (max)
          LogPrintf(MuxLevel(), "%sSplitting info: MaxFileSize=%lld", "MPEG Mux export: ",
                    static_cast<long long>(max));
      }
    }
    if (SUCCEEDED(hr)) {
      // In a run without a file target_ is null here, so current_ becomes null as well and
      // WriteMuxed feeds the ring buffer only.
      total_ = filePosition_ = partBytes_ = singleEnd_ = 0;
      diskCountdown_ = 0;
      largestVideo_ = largestSound_ = 0;
      gopTime_ = 0;
      failure_ = S_OK;
      keepParts_ = false;
      raisedPriority_ = false;
      partIndex_ = -1;
      for (int i = 0; i < kMuxMaxParts; ++i) {
        parts_[i] = nullptr;
        partEnds_[i] = 0;
      }
      current_ = target_;
    }
  }
  // The ring buffer is made with the write lock released: its readers ask
  // the part state under their own lock.
  if (SUCCEEDED(hr)) {
    // Failure is assumed until the multiplexer has both answered without an error and given an
    // object.
    hr = E_FAIL;
    if (initMuxer_ && setMuxData_ && exitMuxer_) {
      void* muxer = nullptr;
      const int32_t started = initMuxer_(target_, MuxerWrite, this, &muxer);
      if (started >= 0 && muxer) {
        muxer_ = muxer;
        LogPrintf(MuxLevel(), "m_pJxMuxer %p\n", muxer);
        state_ |= MPEGMUX_STATE_RUNNING;
        if (!(moduleOptions & MPEGMUX_OPTION_NO_RING)) NewRingBuffer();
        hr = S_OK;
      }
    }
  }
  if (FAILED(hr)) {
    // Undoes a partial start: the file is closed and the state cleared, so the caller must call
    // Configure before another attempt.
    EndWriting();
    LogPrintf(MuxLevel(), "MPEG Mux exporter: Init failed (0x%08x)", static_cast<unsigned>(hr));
  }
  return hr;
}

HRESULT CMPEGMuxExport::EndWriting() {
  Section hold(&objectLock_);
  HRESULT result = S_OK;
  if (muxer_) {
    void* muxer = muxer_;
    // The multiplexer's last output still goes out through the write path.
    const int32_t ended = exitMuxer_(muxer);
    // A write, disk or split failure of the run goes before the multiplexer's own end code, as it
    // names the cause.
    if (FAILED(failure_))
      result = failure_;
    else if (ended < 0)
      result = E_FAIL;
  }
  muxer_ = nullptr;
  state_ = 0;
  {
    Section write(&writeLock_);
    total_ = filePosition_ = partBytes_ = 0;
    if (!targetName_.empty()) LogPrintf(MuxLevel(), "MPEG Mux exporter: Finish (%s)", firstName_.c_str());
    CloseTargets();
    targetName_.clear();
    firstName_.clear();
  }
  DropRingBuffer();
  return result;
}

HRESULT CMPEGMuxExport::WriteProprietaryData(DWORD, LONGLONG, const void* data, DWORD size, DWORD kind) {
  Section hold(&objectLock_);
  // Chunks that arrive before a start or after the end are dropped with S_OK, so the delivering
  // thread sees no error.
  if (!muxer_) {
    LogPrintf(MuxLevel(), "CMPEGMuxExport::WriteProprietaryData m_pJxMuxer = 0!\n");
    return S_OK;
  }
  int32_t result = 0;
  if (kind == MPEGMUX_KIND_SOUND) {
    if (size > largestSound_) largestSound_ = size;
    if (options_ & MPEGMUX_OPTION_MUXED_SOUND)
      result = WriteMuxed(data, size);
    else if (options_ & MPEGMUX_OPTION_MUX)
      result = setMuxData_(muxer_, data, size, XMUX_STREAM_AUDIO);
    else
      LogPrintf(MuxLevel(), "Write other Audio\n");
  } else if (kind == MPEGMUX_KIND_VIDEO) {
    if (size > largestVideo_) largestVideo_ = size;
    if (decodeMode_ == 3) {
      if (options_ & MPEGMUX_OPTION_MUX)
        result = setMuxData_(muxer_, data, size, XMUX_STREAM_VIDEO);
      else
        LogPrintf(MuxLevel(), "Write other Video\n");
    }
  } else {
    return E_FAIL;
  }
  if (result >= 0) return S_OK;
  // The write path's own code when it failed; the multiplexer's other
  // failures are E_FAIL.
  return FAILED(failure_) ? failure_ : E_FAIL;
}

HRESULT CMPEGMuxExport::WriteMuxed(const void* data, DWORD size) {
  // Empty data and data outside a run count as success and reach neither the file nor the ring
  // buffer.
  if (!data || size == 0 || !muxer_ || state_ == 0) return S_OK;
  HRESULT result = S_OK;
  if (!(state_ & MPEGMUX_STATE_PAUSED)) {
    if (current_) {
      bool split = false;
      {
        Section write(&writeLock_);
        // The countdown starts at 0, so the first write of a run checks the disk. With the default
        // of 20 the next check comes 20 writes later; CheckFreeDiskSpace can change that number.
        if (--diskCountdown_ <= 0) {
          LONG next = 20;
          const HRESULT space = CheckFreeDiskSpace(targetName_.c_str(), &next, kExportDefaultFreeSpace);
          diskCountdown_ = static_cast<int>(next);
          if (space == VID_E_EXP_DISK_FULL) {
            LogPrintf(MuxLevel(), "MPEG Mux exporter: disk space is too small!");
            return FailWriting(VID_E_EXP_DISK_FULL);
          }
        }
        // Done once per run, on whichever thread writes first.
        if (!raisedPriority_) {
          SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
          raisedPriority_ = true;
        }
        // The position is set for each write because GetStatusData hands out this file's handle,
        // and a reader using it can move the shared file pointer.
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(filePosition_);
        DWORD written = 0;
        if (!SetFilePointerEx(current_, at, nullptr, FILE_BEGIN) ||
            !WriteFile(current_, data, size, &written, nullptr) || written != size) {
          LogPrintf(MuxLevel(), "MPEG MUX export: Couldn't write data! LastError = 0x%X", GetLastError());
          return FailWriting(E_FAIL);
        }
        total_ += size;
        filePosition_ += size;
        // Before the first split the end of the data is kept in singleEnd_, afterwards in the
        // entry of the part being written, so a reader knows how far each file is filled.
        if (partIndex_ < 0)
          singleEnd_ = filePosition_;
        else
          partEnds_[partIndex_] = filePosition_;
        partBytes_ += size;
        // The first comparison keeps the unsigned subtraction from wrapping when the limit is
        // small or 0. With a limit of 100000000 bytes a part ends once it holds more than
        // 89514240. The chunk that crosses the border stays whole in the old part.
        split = maxFileSize_ > kMuxSplitReserve && partBytes_ > maxFileSize_ - kMuxSplitReserve;
      }
      if (split && FAILED(SplitFile())) {
        Section write(&writeLock_);
        result = FailWriting(E_FAIL);
      }
    } else if (FAILED(failure_)) {
      // The run lost its files earlier: the recording is no longer written.
      result = failure_;
    }
  }
  // Runs without the write lock, as the buffer's readers ask for the part state under their own
  // lock. A paused run still gets here, so playback goes on while the file stands still.
  AddToRingBuffer(data, size);
  return result;
}

HRESULT CMPEGMuxExport::SplitFile() {
  Section write(&writeLock_);
  // At most 8 files: the target and 7 more parts.
  if (partIndex_ + 2 >= kMuxMaxParts) {
    LogPrintf(MuxLevel(), "MPEG Mux exporter: split failed");
    return E_FAIL;
  }
  char name[MAX_PATH] = {};
  if (targetName_.size() >= sizeof name) return E_FAIL;
  std::memcpy(name, targetName_.c_str(), targetName_.size() + 1);
  const std::string next = SUCCEEDED(MakeNextSplitFileName(name, FALSE)) ? name : "";
  HANDLE file = nullptr;
  // The new file is opened before the old one is closed.
  if (next.empty() || FAILED(OpenTarget(next.c_str(), &file))) {
    LogPrintf(MuxLevel(), "MPEG Mux exporter: split failed");
    return E_FAIL;
  }
  // Once a reader has asked for the part state, earlier parts stay open because it holds their
  // handles. Otherwise the finished file is closed and its entry nulled, so CloseTargets does not
  // close it again.
  if (!keepParts_ && current_) {
    CloseHandle(current_);
    if (current_ == target_) target_ = nullptr;
    if (partIndex_ >= 0) parts_[partIndex_] = nullptr;
  }
  ++partIndex_;
  parts_[partIndex_] = file;
  current_ = file;
  targetName_ = next;
  AddFile(next.c_str(), nullptr);
  return S_OK;
}

HRESULT CMPEGMuxExport::GetStatusData(void* data, DWORD* size, DWORD kind) {
  // size points to two words: the needed size in the first and 0 in the second. A call with null
  // data fills both in, and the call with data must bring exactly these values.
  if (!size) return E_POINTER;
  DWORD needed = 0;
  switch (kind) {
    case MPEGMUX_STATUS_RING_BUFFER: needed = sizeof(MuxRingBufferStatus); break;
    case MPEGMUX_STATUS_PARTS: needed = kMuxPartStateSize; break;
    case MPEGMUX_STATUS_WRITE_LOCK: needed = sizeof(CRITICAL_SECTION*); break;
    case MPEGMUX_STATUS_GOP_TIME: needed = 8; break;
    case MPEGMUX_STATUS_DECODE_MODE: needed = 4; break;
    default: return E_FAIL;
  }
  // Asking for the size alone is enough to keep the parts open from here on.
  if (kind == MPEGMUX_STATUS_PARTS) {
    Section write(&writeLock_);
    keepParts_ = true;
  }
  if (!data) {
    size[0] = needed;
    size[1] = 0;
    return S_OK;
  }
  if (size[0] != needed || size[1] != 0) return E_FAIL;
  switch (kind) {
    case MPEGMUX_STATUS_RING_BUFFER: {
      auto* status = static_cast<MuxRingBufferStatus*>(data);
      status->mrs_Size = 8;
      status->mrs_Reserved = 0;
      // The reference is added under ringLock_, so the buffer cannot be swapped and released
      // between reading the pointer and counting the caller in.
      std::lock_guard<std::mutex> hold(ringLock_);
      status->mrs_Buffer = ring_;
      if (ring_) ring_->AddRef();
      break;
    }
    case MPEGMUX_STATUS_PARTS: {
      Section write(&writeLock_);
      auto* record = static_cast<BYTE*>(data);
      Put32(record, kMuxPartFirstHandle, HandleWord(target_));
      for (int i = 0; i < kMuxMaxParts; ++i) {
        Put32(record, kMuxPartHandles + 4 * i, HandleWord(parts_[i]));
        Put64(record, kMuxPartEnds + 8 * i, partEnds_[i]);
      }
      Put64(record, kMuxPartSingleEnd, singleEnd_);
      Put64(record, kMuxPartTotal, total_);
      const size_t room = kMuxPartStateSize - kMuxPartFileName;
      // The name is cut to leave room for its zero: 384 - 120 bytes hold at most 263 characters.
      const size_t length = firstName_.size() < room - 1 ? firstName_.size() : room - 1;
      std::memcpy(record + kMuxPartFileName, firstName_.c_str(), length);
      record[kMuxPartFileName + length] = 0;
      break;
    }
    case MPEGMUX_STATUS_WRITE_LOCK: {
      CRITICAL_SECTION* lock = &writeLock_;
      std::memcpy(data, &lock, sizeof lock);
      break;
    }
    case MPEGMUX_STATUS_GOP_TIME: {
      LogPrintf(MuxLevel(),
                "autsch! it seems to be not possible to go this way -> we need something for GOPtime\n");
      const ULONGLONG time = gopTime_;
      std::memcpy(data, &time, 8);
      break;
    }
    case MPEGMUX_STATUS_DECODE_MODE:
      LogPrintf(MuxLevel(), "Set Decode Mode [%d]\n", static_cast<int>(decodeMode_));
      std::memcpy(data, &decodeMode_, 4);
      break;
  }
  return S_OK;
}

HRESULT CMPEGMuxExport::SetStatusData(const void* data, DWORD size, DWORD reserved, DWORD mode) {
  // Only a 4-byte value in a mode with bit 2 set is taken. The value 1 pauses and any other value
  // resumes.
  if (!(mode & 2) || size != 4 || reserved != 0 || !data) return E_FAIL;
  DWORD value = 0;
  std::memcpy(&value, data, 4);
  if (value == 1)
    state_ |= MPEGMUX_STATE_PAUSED;
  else
    state_ &= ~MPEGMUX_STATE_PAUSED;
  return S_OK;
}

HRESULT CMPEGMuxExport::SetStatusRecord(void*) { return E_NOTIMPL; }

HRESULT CMPEGMuxExport::GetCurrentPartSize(ULONGLONG* size) {
  if (!size) return E_FAIL;
  Section write(&writeLock_);
  *size = partBytes_;
  return S_OK;
}

HRESULT CMPEGMuxExport::ResetRingBuffer() {
  LogPrintf(MuxLevel(), "Handle Init Writer for Reset\n");
  NewRingBuffer();
  return S_OK;
}
