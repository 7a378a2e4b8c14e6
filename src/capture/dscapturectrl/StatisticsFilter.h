// The statistics filters of the capture graphs ("Statistics AVI" and
// "Statistics WAVE"): each passes its stream on unchanged, counts what went
// through, and hands every buffer to a registered sink (the peak sub-file
// writer on the sound branch).
#pragma once

#include <cstdint>

#include "capture/capturebase/SubFileWriter.h"
#include "platform/media/dshow/DShow.h"

JX_DEFINE_GUID(CLSID_JXStatisticsWave, 0xB6E33EB2, 0x8C6D, 0x49E6, 0xBB, 0xA9, 0x9C, 0xF3, 0x37, 0x59, 0xD3, 0x5F);
JX_DEFINE_GUID(CLSID_JXStatisticsAvi, 0xB6E33EB1, 0x8C6D, 0x49E6, 0xBB, 0xA9, 0x9C, 0xF3, 0x37, 0x59, 0xD3, 0x5F);
JX_DEFINE_GUID(IID_IRZStatisticsControl, 0x3E045E01, 0x22BB, 0x11D5, 0xB2, 0xF0, 0x00, 0x48, 0x54, 0x6B, 0xC5, 0x99);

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

// Enters both classes in the class table (again is harmless).
void JxRegisterStatisticsClasses();
