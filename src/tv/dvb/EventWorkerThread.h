// The background collection of guide events while a programme is tuned: a
// thread that asks the section filter for the programme's present and
// following events, then for the schedules of the programme and of further
// programmes (saved into the temp store), and for the broadcast time, which
// may set the PC clock. The guard is the hand-over between the controller
// and the thread; the worker is the thread's own state.
//
// The PC clock is set only when the user switched "Synchronize time" on, the
// TOT's CRC is right and its time lies within a day of the PC clock: the
// broadcast is outside input.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/WinTypes.h"
#include "tv/dvb/DvbTypes.h"
#include "tv/dvb/ProgramAssociationTable.h"
#include "tv/dvb/SectionFilter.h"

// Request flags of the guard.
constexpr DWORD kEventThreadScheduled = 2;
constexpr DWORD kEventThreadTimeSync = 4;
constexpr DWORD kEventThreadSetClock = 8;

// The video recorder's option bit "Synchronize time" (setting "VidRecFlags").
constexpr int32_t kVidRecSynchronizeTime = 0x200;

// The largest difference between a broadcast time and the PC clock that may
// set the clock.
constexpr time_t kPlausibleClockDifference = 24 * 3600;

// The clocks the thread reads and the setter of the PC clock; tests give
// their own. The default setter is clock_settime, which needs a privilege
// the program does not have: its refusal is logged, never worked around.
struct EventThreadClock {
  std::function<DWORD()> ticks;
  std::function<time_t()> now;
  std::function<bool(time_t utc)> setSystemTime;
};
EventThreadClock SystemEventThreadClock();

class CWorkerThreadGuard {
 public:
  virtual ~CWorkerThreadGuard() = default;
  std::atomic<int> m_bRunning{0};
  std::atomic<int> m_bStopRequest{0};
  std::atomic<int> m_nCallerPriority{0};
  std::atomic<int> m_nThreadPriority{0};
};

class CEventWorkerThread;

class CEventWorkerThreadGuard : public CWorkerThreadGuard {
 public:
  // Flag 8 is kept only when the user's "Synchronize time" bit is among
  // `recorderFlags` (the video recorder's option word, read by the caller on
  // its own thread).
  CEventWorkerThreadGuard(DWORD flags, int32_t recorderFlags, EventThreadClock clock = SystemEventThreadClock());
  ~CEventWorkerThreadGuard() override = default;

  int SetProgram(IMpeg2Data* data, DVB_PROGRAM* program);
  void GetProgram(IMpeg2Data** data, DVB_PROGRAM** program);
  int GetNextCurrentEvent(TJXEvent* event);
  int GetNextScheduledEvent(TJXEvent* event);
  int GetScheduledProgress(int* percentage);
  int GetBroadcastTime(time_t* out);
  void ResetEventIteration();

  DVB_PROGRAM* m_pProgram = nullptr;
  std::vector<DVB_PROGRAM*> m_FurtherPrograms;
  IMpeg2Data* m_pMpeg2Data = nullptr;
  std::atomic<DWORD> m_dwFlags{0};
  std::atomic<int> m_bCurrentResult{0};
  std::atomic<int> m_bScheduledResult{0};
  std::atomic<CEventWorkerThread*> m_pWorker{nullptr};
  EventThreadClock m_Clock;
  // Held by every call that reaches the worker and by the thread while it
  // takes the worker away: no call reaches a worker being destroyed.
  std::mutex m_workerLock;
};

class CEventWorkerThread {
 public:
  CEventWorkerThread(IMpeg2Data* data, DVB_PROGRAM* program, EventThreadClock clock);
  virtual ~CEventWorkerThread();
  CEventWorkerThread(const CEventWorkerThread&) = delete;
  CEventWorkerThread& operator=(const CEventWorkerThread&) = delete;

  void CopyPrograms(const std::vector<DVB_PROGRAM*>& programs);
  int StartCurrentRequest();
  void UpdateCurrentRequest();
  int StartScheduledRequest();
  void UpdateScheduledEPGRequest();
  int StartTimeSyncRequest();
  void UpdateTimeSyncRequest(bool setClock);
  void EndTimeSyncRequest();
  void SetSystemTimeFromBroadcast();

  int GetNextCurrentEvent(TJXEvent* event);
  int GetNextScheduledEvent(TJXEvent* event);
  int GetScheduledProgress(int* percentage);
  int GetBroadcastTime(time_t* out);
  void ResetEventIteration();

  bool CurrentDone() const { return m_Current.done.load(); }
  bool ScheduledDone() const { return m_Scheduled.done.load(); }
  bool AllScheduledDone() const { return m_bAllScheduledDone.load(); }
  bool TimeSyncDone() const { return m_bTimeSyncDone.load(); }
  size_t CurrentEventCount();

 private:
  struct SectionRequest {
    IMpeg2Stream* stream = nullptr;
    HANDLE event = nullptr;
    MPEG_STREAM_BUFFER buffer;
    uint8_t data[4096] = {};
    MPEG2_FILTER filter;
    uint8_t tableId = 0;
    bool map[256] = {};
    int expected = -1;
    int lastSection = 0;  // of the first section taken
    int remaining = 0;
    DWORD startTick = 0;
    std::atomic<bool> done{false};
  };
  int OpenStream(SectionRequest& request, uint16_t pid, const MPEG2_FILTER* filter);
  void CloseStream(SectionRequest& request);
  // Receives one section if one is there; true when the request is done.
  bool Receive(SectionRequest& request, CProgramAssociationTable& table, const char* timeoutLine);
  // Why a delivered section cannot serve the request (damaged, of another
  // table or programme, numbered outside its table or segment), or null.
  static const char* RefusedSection(const SectionRequest& request, const uint8_t* section, size_t count);
  void CompleteCurrent();
  void CompleteScheduled();
  void FinishProgramme();

  IMpeg2Data* m_pData;
  DVB_PROGRAM* m_pProgram;
  uint16_t m_wServiceId;
  std::vector<DVB_PROGRAM*> m_Further;
  int m_nNextFurther = -1;
  EventThreadClock m_Clock;

  // The tables and results; the controller's and the wrapper's threads read
  // them while the worker thread fills them.
  std::mutex m_lock;
  CProgramAssociationTable m_CurrentTable;
  CProgramAssociationTable m_ScheduledTable;
  std::unique_ptr<CProgramAssociationTable> m_pTimeSyncTable;
  SectionRequest m_Current;
  SectionRequest m_Scheduled;
  std::atomic<bool> m_bAllScheduledDone{false};
  IMpeg2Stream* m_pTimeStream = nullptr;
  HANDLE m_hTimeEvent = nullptr;
  MPEG_STREAM_BUFFER m_TimeBuffer;
  uint8_t m_TimeData[4096] = {};
  DWORD m_dwTimeStart = 0;
  std::atomic<bool> m_bTimeSyncDone{false};
  std::vector<TJXEvent> m_CurrentEvents;
  size_t m_nCurrentCursor = 0;
  time_t m_tBroadcastUtc = 0;  // the instant the last good TOT gave
  DWORD m_dwBroadcastTick = 0;
};

// The thread procedure: 1 when no worker could be set up, 0 after a normal end.
DWORD TemporaryEventThreadProc(CEventWorkerThreadGuard* guard);
