// The statistics filters of the capture graphs ("Statistics AVI" and
// "Statistics WAVE"): each passes its stream on unchanged, counts what went
// through, and hands every buffer to a registered sink (the peak sub-file
// writer on the sound branch). Their counters are plain atomics: the
// streaming thread neither allocates nor takes a lock that the user
// interface holds while it reads them.
#pragma once

#include <cstdint>

#include "capture/capturebase/SubFileWriter.h"
#include "platform/media/dshow/DShow.h"

JX_DEFINE_GUID(CLSID_JXStatisticsWave, 0xB6E33EB2, 0x8C6D, 0x49E6, 0xBB, 0xA9, 0x9C, 0xF3, 0x37, 0x59, 0xD3, 0x5F);
JX_DEFINE_GUID(CLSID_JXStatisticsAvi, 0xB6E33EB1, 0x8C6D, 0x49E6, 0xBB, 0xA9, 0x9C, 0xF3, 0x37, 0x59, 0xD3, 0x5F);
JX_DEFINE_GUID(IID_IRZStatisticsControl, 0x3E045E01, 0x22BB, 0x11D5, 0xB2, 0xF0, 0x00, 0x48, 0x54, 0x6B, 0xC5, 0x99);
JX_DEFINE_GUID(IID_IRZStatisticsTiming, 0xFAF02BCE, 0x1844, 0x433C, 0x9A, 0x27, 0x12, 0xD7, 0x26, 0x7F, 0xA0, 0x28);

// The 40-byte record the filters fill.
struct CaptureStatistics {
  int64_t streamTime;  // 0: 100 ns units covered so far
  int64_t bytes;       // 8
  int64_t frames;      // 16: buffers passed
  BYTE reserved[16];
};
static_assert(sizeof(CaptureStatistics) == 40);

struct IRZStatisticsControl : IUnknown {
  // Operation 3: the sink of every buffer (null: none).
  virtual HRESULT SetSink(IRZBufferCallback* sink) = 0;
  virtual HRESULT GetStatistics(CaptureStatistics* record) = 0;
};

// The timing record (24 bytes, six 32-bit words). Times are milliseconds of
// the graph's reference clock: a buffer's time stamp from the run's start,
// or its arrival when it carries none.
struct CaptureTimingRecord {
  uint32_t count;        // 0: sound samples or video frames after the first buffer
  uint32_t elapsedMs;    // 4: from the first buffer's arrival to the latest one's
  uint32_t firstCount;   // 8: samples (frames) the first buffer carried
  uint32_t reserved[2];  // 12
  uint32_t startMs;      // 20: the first buffer's arrival
};
static_assert(sizeof(CaptureTimingRecord) == 24);

struct IRZStatisticsTiming : IUnknown {
  // Operation 3.
  virtual HRESULT GetTiming(CaptureTimingRecord* record) = 0;
};

// Enters both classes in the class table (again is harmless).
void JxRegisterStatisticsClasses();
