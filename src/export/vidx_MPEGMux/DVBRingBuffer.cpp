/*
 * Holds the tail of a growing stream in one flat buffer, where the byte at stream position p sits
 * at offset p - base_. AddData appends at fill_ and, when space runs out, slides the contents down
 * and raises base_ by the same amount, so stream positions stay valid. GetData copies from that
 * window; a miss on either side is reported through its result and passed to the recorder
 * callbacks. lock_ guards the window, while ownerLock_ guards only the link to the owner that
 * answers status calls.
 */
#include "export/vidx_MPEGMux/DVBRingBuffer.h"

#include <chrono>
#include <cstring>

#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "export/vidx_MPEGMux/MPEGMuxExport.h"
#include "export/vidx_export/ExportLog.h"
#include "platform/com/ComRuntime.h"

ServiceSlot<DvbRecorderServices>& DvbRecorderServiceSlot() {
  static ServiceSlot<DvbRecorderServices> slot;
  return slot;
}

namespace {

// Steady time, so measured intervals do not jump when the system clock is changed.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int32_t MuxLevel() { return MpegMuxExporterLogCategory().GetLevel(); }

}  // namespace

CDVBRingBuffer::CDVBRingBuffer(CMPEGMuxExport* owner, ULONGLONG startThreshold)
    : startThreshold_(startThreshold), owner_(owner) {
  buffer_ = static_cast<BYTE*>(AllocTypedMemory(static_cast<int32_t>(kDvbRingBufferSize), MEMTYPE_BUFFER));
}

CDVBRingBuffer::~CDVBRingBuffer() {
  if (buffer_) FreeTypedMemory(buffer_, static_cast<int32_t>(kDvbRingBufferSize), MEMTYPE_BUFFER);
}

HRESULT CDVBRingBuffer::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  std::lock_guard<std::mutex> hold(lock_);
  if (riid == IID_IJXAbstractStreamRead || riid == IID_IUnknown) {
    *object = static_cast<IJXAbstractStreamRead*>(this);
  } else if (riid == IID_IJXStatus) {
    *object = static_cast<IJXStatus*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CDVBRingBuffer::AddRef() { return ++refs_; }

ULONG CDVBRingBuffer::Release() {
  // The count is kept in a local because the members are gone after the delete.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT CDVBRingBuffer::GetStreamCount(DWORD* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT CDVBRingBuffer::GetStreamRange(DWORD stream, const DWORD* sizeRecord, StreamRangeRecord** range) {
  if (stream != 0 || !sizeRecord || sizeRecord[0] != 1 || !range) return E_FAIL;
  // The record is handed to the caller, who frees it with CoTaskMemFree.
  auto* record = static_cast<StreamRangeRecord*>(CoTaskMemAlloc(sizeof(StreamRangeRecord)));
  if (!record) return E_OUTOFMEMORY;
  std::lock_guard<std::mutex> hold(lock_);
  record->srr_Reserved[0] = record->srr_Reserved[1] = 0;
  record->srr_BufferSize = kDvbRingBufferSize;
  record->srr_Begin = base_;
  // The end is exclusive: with base_ at 8 MiB and 10 MiB filled, the range is 8 to 18 MiB.
  record->srr_End = base_ + fill_;
  *range = record;
  return S_OK;
}

HRESULT CDVBRingBuffer::GetData(DWORD stream, void* destination, LONGLONG position, DWORD length) {
  enum class After { None, Move, Reset } after = After::None;
  HRESULT result = S_OK;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Noted before any check, so refused and unanswered reads count as well.
    if (stream <= 1) lastRead_[stream] = position;
    if (position == 0) {
      if (waits_ > kDvbMaxStartWaits) return E_FAIL;
      // Once the window has slid, base_ is no longer 0 and a read at 0 falls through to the
      // dropped case instead of waiting.
      if (fill_ < startThreshold_ && base_ == 0) {
        ++waits_;
        if (!waiting_) firstWaitMs_ = NowMs();
        waiting_ = true;
        return DVB_S_NOT_YET;
      }
    }
    if (stream > 1 || !destination || length == 0 || position < 0) {
      LogPrintf(MuxLevel(), "!!!!!!!!! StreamIndex not supported !!!!!!!!!\n");
      return E_FAIL;
    }
    const ULONGLONG at = static_cast<ULONGLONG>(position);
    if (at >= base_) {
      // All or nothing: with base_ at 8 MiB and 10 MiB filled, 1 MiB at 17 MiB is copied from
      // offset 9 MiB, but at 17.5 MiB nothing is copied.
      if (at + length <= base_ + fill_) {
        std::memcpy(destination, buffer_ + (at - base_), length);
        waiting_ = false;
        return S_OK;
      }
      LogPrintf(MuxLevel(), "Buffer Overflow\n");
      const int64_t now = NowMs();
      overflowRepeats_ = lastOverflowMs_ >= 0 && now - lastOverflowMs_ < 1000 ? overflowRepeats_ + 1 : 0;
      lastOverflowMs_ = now;
      after = After::Move;
      result = DVB_S_NOT_YET;
    } else {
      LogPrintf(MuxLevel(), "Buffer Underrun\n");
      const ULONGLONG distance = base_ - at;
      // A read at 5 MiB with base_ at 8 MiB gets 3 MiB as its distance; a shorter destination gets
      // only the result code.
      if (length >= 8) std::memcpy(destination, &distance, 8);
      lastUnderrunMs_ = NowMs();
      lastUnderrunDistance_ = distance;
      after = After::Reset;
      result = DVB_S_DROPPED;
    }
  }
  // The recorder is asked with the buffer's lock released.
  const DvbRecorderServices& recorder = DvbRecorderServiceSlot().Get();
  // lock_ is not recursive, so a callback that came back into this buffer while it was held would
  // deadlock.
  if (after == After::Move) {
    LogPrintf(MuxLevel(), "GlobalMoveDVBBuffer from CMPEGMuxExport\n");
    if (recorder.moveReadPosition) recorder.moveReadPosition(500);
  } else if (after == After::Reset) {
    LogPrintf(MuxLevel(), "GlobalResetDVBBuffer from CMPEGMuxExport\n");
    if (recorder.resetPlayback) recorder.resetPlayback();
  }
  return result;
}

HRESULT CDVBRingBuffer::GetStatusData(void* data, DWORD* size, DWORD flags) {
  // The owner is asked under the owner lock, so it cannot let go meanwhile;
  // the module takes that lock only to let go, never while writing.
  std::lock_guard<std::mutex> hold(ownerLock_);
  if (!owner_) return E_FAIL;
  return owner_->GetStatusData(data, size, flags);
}

HRESULT CDVBRingBuffer::SetStatusData(const void*, DWORD, DWORD, DWORD) { return E_NOTIMPL; }
HRESULT CDVBRingBuffer::SetStatusRecord(void*) { return E_NOTIMPL; }

HRESULT CDVBRingBuffer::AddData(DWORD stream, const void* data, DWORD length) {
  if (stream != 0) {
    LogPrintf(MuxLevel(), "!!!!!!!!! StreamIndex not supported !!!!!!!!!\n");
    return E_FAIL;
  }
  if (!data) return E_FAIL;
  // Without a buffer the data is discarded but success is returned, and fill_ stays 0.
  if (length == 0 || !buffer_) return S_OK;
  std::lock_guard<std::mutex> hold(lock_);
  if (fill_ + length > kDvbRingBufferSize) {
    // One move drops the older half; a chunk that would still not fit is
    // refused before anything changes.
    if (fill_ < kDvbRingBufferMove || fill_ - kDvbRingBufferMove + length > kDvbRingBufferSize)
      return E_INVALIDARG;
    // The move needs the old fill_, so it comes before the two updates, which leave base_ + fill_
    // unchanged.
    std::memmove(buffer_, buffer_ + kDvbRingBufferMove, static_cast<size_t>(fill_ - kDvbRingBufferMove));
    base_ += kDvbRingBufferMove;
    fill_ -= kDvbRingBufferMove;
  }
  std::memcpy(buffer_ + fill_, data, length);
  fill_ += length;
  // Each stored chunk offsets one not-yet answer in the count that GetData checks for position 0.
  --waits_;
  return S_OK;
}

void CDVBRingBuffer::DetachOwner() {
  // Waits for a status call in progress; once this returns, the owner is no longer called.
  std::lock_guard<std::mutex> hold(ownerLock_);
  owner_ = nullptr;
}

ULONGLONG CDVBRingBuffer::Base() {
  std::lock_guard<std::mutex> hold(lock_);
  return base_;
}

LONGLONG CDVBRingBuffer::LastReadPosition(DWORD stream) {
  std::lock_guard<std::mutex> hold(lock_);
  return stream <= 1 ? lastRead_[stream] : 0;
}

ULONGLONG CDVBRingBuffer::Fill() {
  std::lock_guard<std::mutex> hold(lock_);
  return fill_;
}
