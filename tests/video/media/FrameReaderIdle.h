// Waiting until the frame reader thread has handed over every frame it was
// asked for: the thread tells its progress sink when it begins and when it
// ends a run of jobs, on the user-interface thread. The reader is idle when
// its queue is empty and the last run it began has ended.
#pragma once

#include "platform/ui/UiTest.h"
#include "support/Deadline.h"
#include "video/media/FrameReaderThread.h"

#include <string>

namespace jxtest {

class FrameReaderIdle : public IJXUserInterfaceCallback {
 public:
  // Listens from now on (before the jobs are queued) until destroyed.
  FrameReaderIdle() { GetCacheThread().SetProgressSink(this); }
  ~FrameReaderIdle() { GetCacheThread().SetProgressSink(nullptr); }
  FrameReaderIdle(const FrameReaderIdle&) = delete;
  FrameReaderIdle& operator=(const FrameReaderIdle&) = delete;

  HRESULT QueryInterface(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT OpenProgress(LPCSTR, LONG, LONG) override {
    running_ = true;
    return S_OK;
  }
  HRESULT SetProgressPos(LONG) override { return S_OK; }
  HRESULT CloseProgress() override {
    running_ = false;
    return S_OK;
  }
  HRESULT SetStatusText(LPCSTR, DWORD) override { return S_OK; }
  HRESULT CloseUI() override { return S_OK; }
  HRESULT CheckContinue() override { return S_OK; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return S_OK; }
  HRESULT SetMode(DWORD, void*, DWORD) override { return S_OK; }

  bool Idle() { return !running_ && GetCacheThread().QueuedCount() == 0; }

  // Handles this thread's messages (the frames arrive through them) until
  // the reader is idle.
  ::testing::AssertionResult Wait() {
    return WaitFor(
        "the frame reader to deliver every queued frame", [this] { return Idle(); },
        [this] {
          return "jobs queued " + std::to_string(GetCacheThread().QueuedCount()) +
                 (running_ ? ", a run under way" : ", no run under way");
        },
        [] { JxPumpMessages(); });
  }

 private:
  bool running_ = false;  // touched on the user-interface thread only
};

}  // namespace jxtest
