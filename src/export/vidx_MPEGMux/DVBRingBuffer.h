// The sliding window of a recording that is still being written: the MPEG
// multiplexing module copies every byte it writes into it, and the video
// recorder plays the recording from it while it grows (time shift). It keeps
// the newest 8 to 16 MiB of the stream; the older half is dropped at once
// when a chunk does not fit.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/system/ServiceSlot.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "formats/video/StreamBufferRead.h"
#include "platform/com/Unknown.h"

// Answers of GetData besides 0 and E_FAIL.
constexpr HRESULT DVB_S_NOT_YET = 0x4000F;    // not there yet: the writer is behind the reader
constexpr HRESULT DVB_S_DROPPED = 0x40010;    // already dropped: the reader fell behind
constexpr ULONGLONG kDvbRingBufferSize = 0x1000000;  // 16 MiB
constexpr ULONGLONG kDvbRingBufferMove = 0x800000;   // 8 MiB
// Not-yet answers for position 0 before a read fails.
constexpr int32_t kDvbMaxStartWaits = 20;

// What the ring buffer asks of the video recorder when its reader runs out
// of data; without a recorder nothing is asked.
struct DvbRecorderServices {
  // The reader is ahead of the writer: move the read position back by
  // `milliseconds`.
  void (*moveReadPosition)(int32_t milliseconds) = nullptr;
  // The reader fell behind the window: restart the buffered playback.
  void (*resetPlayback)() = nullptr;
};
ServiceSlot<DvbRecorderServices>& DvbRecorderServiceSlot();

class CMPEGMuxExport;

class CDVBRingBuffer : public IJXAbstractStreamRead, public IJXStatus {
 public:
  // One reference, the owning module's. `startThreshold`: the bytes that
  // must have arrived before a read at position 0 is answered.
  CDVBRingBuffer(CMPEGMuxExport* owner, ULONGLONG startThreshold);

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetStreamCount(DWORD* count) override;
  HRESULT GetStreamRange(DWORD stream, const DWORD* sizeRecord, StreamRangeRecord** range) override;
  // 0 with `length` bytes from `position`; DVB_S_NOT_YET while they have not
  // all arrived (also for position 0 before the start threshold, until more
  // than kDvbMaxStartWaits such answers, then E_FAIL); DVB_S_DROPPED with the
  // distance (64-bit, when length >= 8) at the start of the destination when
  // they were dropped already.
  HRESULT GetData(DWORD stream, void* destination, LONGLONG position, DWORD length) override;

  // Forwarded to the owning module while it holds the buffer; E_FAIL after.
  HRESULT GetStatusData(void* data, DWORD* size, DWORD flags) override;
  HRESULT SetStatusData(const void* data, DWORD sizeLow, DWORD sizeHigh, DWORD flags) override;
  HRESULT SetStatusRecord(void* record) override;

  // Appends a chunk (stream 0 only). A chunk that would not fit even after
  // the older half is dropped is refused with E_INVALIDARG and the buffer
  // stays as it was.
  HRESULT AddData(DWORD stream, const void* data, DWORD length);
  // The owning module lets go: later status calls no longer reach it.
  void DetachOwner();

  ULONGLONG Base();
  ULONGLONG Fill();
  // The position the last read of a stream (0 or 1) asked for; 0 before
  // its first read.
  LONGLONG LastReadPosition(DWORD stream);

 private:
  ~CDVBRingBuffer() override;

  std::atomic<ULONG> refs_{1};
  std::mutex lock_;
  BYTE* buffer_ = nullptr;
  ULONGLONG base_ = 0;
  ULONGLONG fill_ = 0;
  ULONGLONG startThreshold_;
  int32_t waits_ = 0;
  LONGLONG lastRead_[2] = {0, 0};
  int64_t firstWaitMs_ = 0;
  bool waiting_ = false;
  int64_t lastOverflowMs_ = -1;
  int32_t overflowRepeats_ = 0;
  int64_t lastUnderrunMs_ = -1;
  ULONGLONG lastUnderrunDistance_ = 0;
  std::mutex ownerLock_;
  CMPEGMuxExport* owner_;
};
