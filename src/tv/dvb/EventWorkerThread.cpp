/*
 * Gathers guide data and the broadcast time on a background thread. The thread procedure builds a
 * worker from what the guard holds, fetches the present and following events once, then in each
 * round takes one programme's schedule and the time, as the flags ask. Both kinds of event request
 * run through the same receiving code, polled rather than blocking; schedules end in store files,
 * present events in a list. Other threads reach the worker through the guard, whose lock keeps it
 * alive during a call, while the worker's own lock covers its tables, lists and time.
 */
#include "tv/dvb/EventWorkerThread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/log/Logger.h"
#include "platform/win/Handles.h"
#include "platform/win/Sync.h"
#include "platform/win/Time.h"
#include "platform/win/Waitable.h"
#include "tv/dvb/EitSectionCheck.h"
#include "tv/dvb/EpgStore.h"
#include "tv/dvb/TsSections.h"

namespace {

// Counted from the start of a request and anew from each accepted section, so for events it limits
// the silence between sections, not the whole collection. The time request counts from its start
// alone.
constexpr DWORD kRequestTimeoutMs = 20000;
constexpr int kPollMs = 100;
constexpr DWORD kSectionBufferSize = 4096;

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs)); }

bool SetClockWithPrivilege(time_t utc) {
  struct timespec ts = {};
  ts.tv_sec = utc;
  if (clock_settime(CLOCK_REALTIME, &ts) != 0) {
    TraceLog("Systemtime not synchronized: %s\n", std::strerror(errno));
    return false;
  }
  return true;
}

// The instant whose UTC reading is the local reading of `t`: the parser's
// broadcast times are UTC clock fields read as local time.
time_t LocalFieldsAsUtc(time_t t) {
  // In a zone one hour ahead of UTC, a broadcast 12:00 was parsed as 12:00 local, which is 11:00
  // UTC. localtime_r gives back the fields 12:00, and timegm reads them as 12:00 UTC, the instant
  // that was meant.
  struct tm fields = {};
  localtime_r(&t, &fields);
  return timegm(&fields);
}

void ResetBuffer(MPEG_STREAM_BUFFER& buffer, uint8_t* data) {
  buffer.hr = 0;
  buffer.dwDataBufferSize = kSectionBufferSize;
  buffer.dwSizeOfDataRead = 0;
  buffer.pDataBuffer = data;
}

}  // namespace

EventThreadClock SystemEventThreadClock() {
  EventThreadClock clock;
  clock.ticks = [] { return timeGetTime(); };
  clock.now = [] { return time(nullptr); };
  clock.setSystemTime = SetClockWithPrivilege;
  return clock;
}

// ---- the guard ----

CEventWorkerThreadGuard::CEventWorkerThreadGuard(DWORD flags, int32_t recorderFlags, EventThreadClock clock)
    : m_Clock(std::move(clock)) {
  // Without the recorder's own time option the clock is left alone, though the time sync flag
  // stays and the broadcast time is still read.
  if (!(recorderFlags & kVidRecSynchronizeTime)) flags &= ~kEventThreadSetClock;
  m_dwFlags = flags;
}

int CEventWorkerThreadGuard::SetProgram(IMpeg2Data* data, DVB_PROGRAM* program) {
  if (!data || !program) return 0;
  m_pMpeg2Data = data;
  m_pProgram = program;
  TraceLog("m_pProgram = %X\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(program)));
  return 1;
}

void CEventWorkerThreadGuard::GetProgram(IMpeg2Data** data, DVB_PROGRAM** program) {
  if (data) *data = m_pMpeg2Data;
  if (program) *program = m_pProgram;
  TraceLog("m_pProgram = %X\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pProgram)));
}

// The lock is held for the whole call, as in the other calls passed on to the worker. The thread
// clears m_pWorker under the same lock before it deletes the worker, so the object cannot vanish
// in the middle of a call.
int CEventWorkerThreadGuard::GetNextCurrentEvent(TJXEvent* event) {
  std::lock_guard<std::mutex> hold(m_workerLock);
  CEventWorkerThread* worker = m_pWorker.load();
  return event && worker ? worker->GetNextCurrentEvent(event) : 0;
}

int CEventWorkerThreadGuard::GetNextScheduledEvent(TJXEvent* event) {
  std::lock_guard<std::mutex> hold(m_workerLock);
  CEventWorkerThread* worker = m_pWorker.load();
  return event && worker ? worker->GetNextScheduledEvent(event) : 0;
}

int CEventWorkerThreadGuard::GetScheduledProgress(int* percentage) {
  std::lock_guard<std::mutex> hold(m_workerLock);
  CEventWorkerThread* worker = m_pWorker.load();
  return worker ? worker->GetScheduledProgress(percentage) : 0;
}

int CEventWorkerThreadGuard::GetBroadcastTime(time_t* out) {
  std::lock_guard<std::mutex> hold(m_workerLock);
  CEventWorkerThread* worker = m_pWorker.load();
  return out && worker ? worker->GetBroadcastTime(out) : 0;
}

void CEventWorkerThreadGuard::ResetEventIteration() {
  std::lock_guard<std::mutex> hold(m_workerLock);
  if (CEventWorkerThread* worker = m_pWorker.load())
    worker->ResetEventIteration();
  else
    TraceLog("!!!!! can't set first event\n");
}

// ---- the worker ----

CEventWorkerThread::CEventWorkerThread(IMpeg2Data* data, DVB_PROGRAM* program, EventThreadClock clock)
    : m_pData(data), m_pProgram(program), m_wServiceId(program ? program->nProgramNumber : 0),
      m_Clock(std::move(clock)) {
  // A clock with even one function missing is replaced as a whole, so the worker does not mix two
  // sources of time.
  if (!m_Clock.ticks || !m_Clock.now || !m_Clock.setSystemTime) m_Clock = SystemEventThreadClock();
}

CEventWorkerThread::~CEventWorkerThread() {
  CloseStream(m_Current);
  CloseStream(m_Scheduled);
  if (m_pTimeStream) m_pTimeStream->Release();
  if (m_hTimeEvent) CloseHandle(m_hTimeEvent);
}

void CEventWorkerThread::CopyPrograms(const std::vector<DVB_PROGRAM*>& programs) { m_Further = programs; }

size_t CEventWorkerThread::CurrentEventCount() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_CurrentEvents.size();
}

int CEventWorkerThread::OpenStream(SectionRequest& request, uint16_t pid, const MPEG2_FILTER* filter) {
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  CloseStream(request);
  if (!event) {
    request.startTick = m_Clock.ticks();
    return 1;
  }
  request.event = event;
  IMpeg2Stream* stream = nullptr;
  if (!m_pData || FAILED(m_pData->GetStreamOfSections(pid, request.tableId, filter, event, &stream)) || !stream)
    return 0;
  request.stream = stream;
  ResetBuffer(request.buffer, request.data);
  const HRESULT supplied = stream->SupplyDataBuffer(&request.buffer);
  request.startTick = m_Clock.ticks();
  return FAILED(supplied) ? 0 : 1;
}

void CEventWorkerThread::CloseStream(SectionRequest& request) {
  if (request.stream) request.stream->Release();
  if (request.event) CloseHandle(request.event);
  request.stream = nullptr;
  request.event = nullptr;
}

// Looks once, without waiting, for a delivered section and returns true when the request is over,
// either because its sections are accounted for or because it timed out. The caller holds m_lock
// and then completes the request; on false the stream stays open for the next poll.
bool CEventWorkerThread::Receive(SectionRequest& request, CProgramAssociationTable& table, const char* kind) {
  if (!request.stream) return false;
  if (WaitForSingleObject(request.event, 0) != WAIT_OBJECT_0) {
    const DWORD now = m_Clock.ticks();
    if (now - request.startTick > kRequestTimeoutMs) {
      if (std::strcmp(kind, "Current") == 0)
        TraceLog("!!!!!!!!!!!!!!!!!!! Current - timeout (timeGetTime (%d) - m_dwCurrentRequestStartTime (%d) > "
                 "20000)\n", static_cast<int>(now), static_cast<int>(request.startTick));
      else
        TraceLog("!!!!!!!!!!!!!!!!!!! Scheduled - timeout (timeGetTime (%d) - m_dwScheduledRequestStartTime (%d) > "
                 "20000)\n", static_cast<int>(now), static_cast<int>(request.startTick));
      // A time-out counts as an end, not as a failure, so the caller still keeps the events
      // received up to now.
      return true;
    }
    return false;
  }
  const uint8_t* s = request.data;
  const size_t count = request.buffer.dwSizeOfDataRead;
  // The section comes from the broadcast: one that is damaged or does not
  // belong to the request is passed over. It neither counts nor reaches the
  // table, and it does not put off the request's time-out. A section the
  // buffer could not hold is passed over too, or the stream would not
  // deliver again.
  if (const char* why = FAILED(request.buffer.hr) ? "larger than its buffer" : RefusedSection(request, s, count)) {
    TraceLog("EIT section refused: %s\n", why);
    ResetBuffer(request.buffer, request.data);
    if (FAILED(request.stream->SupplyDataBuffer(&request.buffer))) TraceLog("SupplyDataBuffer FAILED\n");
    return false;
  }
  bool done = false;
  if (request.expected == -1) {
    // The first accepted section fixes the size of the table, in whole segments of eight: a last
    // section number of 1 gives 8, and 20 gives 24. Higher numbers are marked beforehand and never
    // counted.
    request.expected = (s[7] & ~7) + 8;
    request.lastSection = s[7];
    for (int i = request.expected; i < 256; ++i) request.map[i] = true;
    request.remaining = request.expected;
  }
  if (request.remaining <= 0) {
    request.remaining = 0;
    done = true;
  } else {
    const int segmentLast = EitSegmentLast(request.tableId, s);
    const int segmentEnd = (segmentLast / 8 + 1) * 8;
    // Numbers the segment will not send are struck off at once. With 8 expected and a segment last
    // of 1, 2 to 7 go and 2 remain; the section itself then brings that to 1.
    for (int i = segmentLast + 1; i < segmentEnd && i < 256; ++i) {
      if (!request.map[i]) {
        request.map[i] = true;
        --request.remaining;
      }
    }
    if (!request.map[s[6]]) {
      request.map[s[6]] = true;
      --request.remaining;
    }
  }
  table.ParseEitSection(s, EitSectionBytes(s));
  if (!done && request.remaining != 0) {
    ResetBuffer(request.buffer, request.data);
    if (FAILED(request.stream->SupplyDataBuffer(&request.buffer))) TraceLog("SupplyDataBuffer FAILED\n");
  } else {
    done = true;
  }
  request.startTick = m_Clock.ticks();
  return done;
}

const char* CEventWorkerThread::RefusedSection(const SectionRequest& request, const uint8_t* s, size_t count) {
  EitSectionWant want;
  want.tableId = request.tableId;
  want.serviceId = request.filter.TableIdExtension;
  // Until a section has been accepted the last section number is unknown and goes as -1; later
  // sections are checked against the noted one.
  want.lastSection = request.expected == -1 ? -1 : request.lastSection;
  want.bufferSize = sizeof request.data;
  return RefusedEitSection(want, s, count);
}

int CEventWorkerThread::StartCurrentRequest() {
  m_Current.done = false;
  if (!m_pProgram) return 0;
  const uint16_t number = m_pProgram->nProgramNumber;
  if (CProgramAssociationTable::InformationAlwaysThere(number)) {
    TraceLog("Info always complete");
    std::lock_guard<std::mutex> hold(m_lock);
    CProgramAssociationTable::GetCurrentEvents(&m_CurrentEvents, number);
    m_Current.done = true;
    return 1;
  }
  // Held while the stream is opened. The mutex is not recursive, so OpenStream, Receive and the
  // two Complete methods rely on their caller's lock and must not take it themselves.
  std::lock_guard<std::mutex> hold(m_lock);
  m_Current.filter.fSpecifyTableIdExtension = TRUE;
  m_Current.filter.TableIdExtension = number;
  m_CurrentTable.BeginEventCollection(number, 3600, m_Clock.now(), nullptr);
  // The present and following events of the programme's own stream.
  m_Current.tableId = 0x4E;
  m_Current.expected = -1;
  std::memset(m_Current.map, 0, sizeof m_Current.map);
  m_Current.remaining = 0;
  return OpenStream(m_Current, 0x12, &m_Current.filter);
}

void CEventWorkerThread::UpdateCurrentRequest() {
  std::unique_lock<std::mutex> hold(m_lock);
  if (!Receive(m_Current, m_CurrentTable, "Current")) return;
  CompleteCurrent();
  hold.unlock();
  m_Current.done = true;
}

void CEventWorkerThread::CompleteCurrent() {
  CloseStream(m_Current);
  // Sorting and rewinding come before the loop that empties the table into m_CurrentEvents, so the
  // list is in order of start and readers begin at its first event.
  m_CurrentTable.SortEventsByStart();
  m_CurrentTable.ResetEventIterator();
  m_CurrentEvents.clear();
  m_nCurrentCursor = 0;
  const uint16_t number = m_pProgram ? m_pProgram->nProgramNumber : 0;
  for (;;) {
    TJXEvent event;
    if (!m_CurrentTable.GetNextEvent(&event, number)) break;
    m_CurrentEvents.push_back(event);
  }
  m_Current.expected = -1;
  m_Current.remaining = 0;
}

void CEventWorkerThread::FinishProgramme() {
  // m_nNextFurther has already moved past the programme being finished. From -1 with two further
  // programmes, the first programme ends at 0, the further ones at 1 and 2, and only 2 sets the
  // flag. With none, 0 is enough.
  if (m_nNextFurther >= static_cast<int>(m_Further.size())) m_bAllScheduledDone = true;
}

// Takes one programme per call, the worker's first one and then the further ones in order. It
// moves m_pProgram along, and CompleteScheduled names the store file by it. Programmes with
// nothing to fetch are marked done at once, so the thread does not wait for them.
int CEventWorkerThread::StartScheduledRequest() {
  m_Scheduled.done = false;
  m_bAllScheduledDone = false;
  if (m_nNextFurther >= 0) {
    if (m_nNextFurther >= static_cast<int>(m_Further.size())) {
      m_bAllScheduledDone = true;
      m_Scheduled.done = true;
      return 1;
    }
    TraceLog("Analyze Additional Programs: %d/%d\n", m_nNextFurther + 1, static_cast<int>(m_Further.size()));
    m_pProgram = m_Further[static_cast<size_t>(m_nNextFurther)];
  }
  ++m_nNextFurther;
  if (!m_pProgram) {
    FinishProgramme();
    m_Scheduled.done = true;
    return 0;
  }
  const uint16_t number = m_pProgram->nProgramNumber;
  // A programme that broadcasts no schedule is not asked for one.
  if (!m_pProgram->nEitSchedule) {
    TraceLog("No EIT schedule for programme %d\n", number);
    FinishProgramme();
    m_Scheduled.done = true;
    return 1;
  }
  if (CProgramAssociationTable::InformationAlwaysThere(number)) {
    TraceLog("Info always complete");
    FinishProgramme();  // the further programmes still have their turn
    m_Scheduled.done = true;
    return 1;
  }
  std::lock_guard<std::mutex> hold(m_lock);
  m_Scheduled.filter.fSpecifyTableIdExtension = TRUE;
  m_Scheduled.filter.TableIdExtension = number;
  m_ScheduledTable.BeginEventCollection(number, 3600, m_Clock.now(), nullptr);
  m_Scheduled.tableId = 0x50;
  m_Scheduled.expected = -1;
  std::memset(m_Scheduled.map, 0, sizeof m_Scheduled.map);
  m_Scheduled.remaining = 0;
  return OpenStream(m_Scheduled, 0x12, &m_Scheduled.filter);
}

void CEventWorkerThread::UpdateScheduledEPGRequest() {
  std::unique_lock<std::mutex> hold(m_lock);
  if (!Receive(m_Scheduled, m_ScheduledTable, "Scheduled")) return;
  CompleteScheduled();
  hold.unlock();
  m_Scheduled.done = true;
}

void CEventWorkerThread::CompleteScheduled() {
  CloseStream(m_Scheduled);
  // A timed-out schedule is written too. The section counts are left standing, so
  // GetScheduledProgress keeps its last value until the next programme starts.
  if (m_pProgram) m_ScheduledTable.SaveTable(EpgStoreFile(m_pProgram->nProgramNumber).c_str());
  FinishProgramme();
}

int CEventWorkerThread::StartTimeSyncRequest() {
  m_bTimeSyncDone = false;
  if (!m_pData) return 0;
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_pTimeSyncTable) m_pTimeSyncTable = std::make_unique<CProgramAssociationTable>();
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (m_pTimeStream) m_pTimeStream->Release();
  if (m_hTimeEvent) CloseHandle(m_hTimeEvent);
  m_pTimeStream = nullptr;
  m_hTimeEvent = event;
  m_dwTimeStart = m_Clock.ticks();
  if (!event) return 1;
  if (FAILED(m_pData->GetStreamOfSections(0x14, 0x73, nullptr, event, &m_pTimeStream)) || !m_pTimeStream) {
    m_pTimeStream = nullptr;
    return 0;
  }
  ResetBuffer(m_TimeBuffer, m_TimeData);
  return FAILED(m_pTimeStream->SupplyDataBuffer(&m_TimeBuffer)) ? 0 : 1;
}

void CEventWorkerThread::UpdateTimeSyncRequest(bool setClock) {
  std::unique_lock<std::mutex> hold(m_lock);
  if (!m_pTimeSyncTable || !m_pTimeStream) return;
  if (WaitForSingleObject(m_hTimeEvent, 0) != WAIT_OBJECT_0) {
    if (m_Clock.ticks() - m_dwTimeStart > kRequestTimeoutMs) m_bTimeSyncDone = true;
    // Released first because EndTimeSyncRequest takes the same lock. That call does nothing until
    // the request is marked done, so it may follow each poll.
    hold.unlock();
    EndTimeSyncRequest();
    return;
  }
  if (SUCCEEDED(m_TimeBuffer.hr)) {
    const uint8_t* s = m_TimeData;
    const size_t count = m_TimeBuffer.dwSizeOfDataRead;
    // Three header bytes plus the 12-bit section length: 0x70 and 0x1A in the second and third
    // byte give 3 + 26 = 29. Fewer than three bytes give 0, which the check below refuses.
    const size_t whole = count >= 3 ? 3 + ((static_cast<size_t>(s[1] & 0x0F) << 8) | s[2]) : 0;
    // Cleared before the new section is judged, so an earlier time does not outlive a section that
    // is refused.
    m_dwBroadcastTick = 0;
    // Seven bytes are the header and the CRC alone. Run over a whole section with its stored CRC
    // included, the CRC comes to 0 when the data is intact.
    if (whole >= 7 && whole <= count && count <= sizeof m_TimeData && Crc32Mpeg2(s, whole) == 0) {
      CProgramAssociationTable tot;
      time_t utc = 0;
      if (tot.ParseSectionBuffer(s, whole) && tot.GetUtcTime(&utc)) {
        m_tBroadcastUtc = LocalFieldsAsUtc(utc);
        m_dwBroadcastTick = m_Clock.ticks();
        if (m_dwBroadcastTick == 0) m_dwBroadcastTick = 1;  // 0 means none
      }
    } else {
      TraceLog("TOT refused: its CRC is wrong\n");
    }
    // One delivered section ends the request, accepted or refused; the thread asks again in its
    // next round while the flag stays set.
    m_bTimeSyncDone = true;
    hold.unlock();
    if (setClock) SetSystemTimeFromBroadcast();
  } else {
    hold.unlock();
  }
  EndTimeSyncRequest();
}

void CEventWorkerThread::EndTimeSyncRequest() {
  std::lock_guard<std::mutex> hold(m_lock);
  // A stream still under way is kept. If it never gets done, the next StartTimeSyncRequest or the
  // destructor releases it.
  if (!m_bTimeSyncDone) return;
  if (m_pTimeStream) m_pTimeStream->Release();
  if (m_hTimeEvent) CloseHandle(m_hTimeEvent);
  m_pTimeStream = nullptr;
  m_hTimeEvent = nullptr;
}

void CEventWorkerThread::SetSystemTimeFromBroadcast() {
  time_t broadcast = 0;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_dwBroadcastTick) return;
    broadcast = m_tBroadcastUtc;
  }
  const time_t now = m_Clock.now();
  const time_t difference = broadcast > now ? broadcast - now : now - broadcast;
  if (difference > kPlausibleClockDifference) {
    TraceLog("Systemtime not synchronized: the broadcast time is %ld s away from the PC clock\n",
             static_cast<long>(difference));
    return;
  }
  if (m_Clock.setSystemTime(broadcast)) TraceLog("Systemtime synchronized!!!\n");
}

int CEventWorkerThread::GetNextCurrentEvent(TJXEvent* event) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!event || m_nCurrentCursor >= m_CurrentEvents.size()) return 0;
  const TJXEvent& e = m_CurrentEvents[m_nCurrentCursor++];
  event->start = e.start;
  event->end = e.end;
  for (int i = 0; i < 6; ++i) event->text[i] = e.text[i];
  return 1;
}

int CEventWorkerThread::GetNextScheduledEvent(TJXEvent* event) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!event || !m_pTimeSyncTable) return 0;
  // Asks for the service the worker was created with, although m_pProgram may have moved on to a
  // further programme.
  return m_ScheduledTable.GetNextEvent(event, m_wServiceId);
}

int CEventWorkerThread::GetScheduledProgress(int* percentage) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (percentage) *percentage = 0;
  if (m_Scheduled.expected == -1 || m_Scheduled.expected == 0) return 0;
  const int done = static_cast<int>((m_Scheduled.expected - m_Scheduled.remaining) / (m_Scheduled.expected * 0.01));
  if (percentage) *percentage = done;
  return done >= 100 ? 1 : 0;
}

// Adds the whole seconds since reception to the received time: 12:00:00 asked for 2500 ms later
// gives 12:00:02. Returns 0 while no valid time has been received.
int CEventWorkerThread::GetBroadcastTime(time_t* out) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!out || !m_dwBroadcastTick) return 0;
  // The instant itself: its local reading follows the zone's rules for that
  // day, daylight saving only while it is in force.
  *out = m_tBroadcastUtc + static_cast<time_t>((m_Clock.ticks() - m_dwBroadcastTick) / 1000);
  return 1;
}

void CEventWorkerThread::ResetEventIteration() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_nCurrentCursor = 0;
  if (m_pTimeSyncTable) m_pTimeSyncTable->ResetEventIterator();
  m_ScheduledTable.ResetEventIterator();
  m_CurrentTable.ResetEventIterator();
}

// ---- the thread ----

DWORD TemporaryEventThreadProc(CEventWorkerThreadGuard* guard) {
  TraceLog("EventThread Started (ThreadID = 0x%08x)", static_cast<unsigned>(syscall(SYS_gettid)));
  if (!guard) return 1;
  const int caller = guard->m_nCallerPriority.load();
  // One step below the caller, so 0 gives -1, but -15 is kept as the floor. The value is only
  // recorded in the guard here.
  guard->m_nThreadPriority = caller > -15 ? caller - 1 : caller;
  guard->m_bRunning = 1;
  IMpeg2Data* data = nullptr;
  DVB_PROGRAM* program = nullptr;
  guard->GetProgram(&data, &program);
  if (!data || !program) {
    guard->m_bRunning = 0;  // the controller waits for this flag
    return 1;
  }
  auto* worker = new CEventWorkerThread(data, program, guard->m_Clock);
  worker->CopyPrograms(guard->m_FurtherPrograms);
  // Published only after the further programmes are copied, so other threads do not find a
  // half-prepared worker.
  guard->m_pWorker = worker;
  auto stop = [guard] { return guard->m_bStopRequest.load() != 0; };

  if (!stop()) {
    worker->StartCurrentRequest();
    while (!stop() && !worker->CurrentDone()) {
      worker->UpdateCurrentRequest();
      if (worker->CurrentDone()) break;
      Pause();
    }
  }
  guard->m_bCurrentResult = worker->CurrentDone() ? 1 : 0;

  while (!stop()) {
    // The flags are read afresh in each round, so clearing them stops new work without ending the
    // thread. One round takes one programme, which gives the time request its turn between two
    // schedules.
    if (!worker->AllScheduledDone() && (guard->m_dwFlags.load() & kEventThreadScheduled)) {
      worker->StartScheduledRequest();
      while (!stop() && !worker->ScheduledDone()) {
        worker->UpdateScheduledEPGRequest();
        if (worker->ScheduledDone()) break;
        Pause();
      }
      TraceLog("UpdateScheduledEPGRequest finished\n");
    }
    guard->m_bScheduledResult = worker->ScheduledDone() ? 1 : 0;
    if (!stop() && (guard->m_dwFlags.load() & kEventThreadTimeSync)) {
      worker->StartTimeSyncRequest();
      while (!stop() && !worker->TimeSyncDone() && (guard->m_dwFlags.load() & kEventThreadTimeSync)) {
        worker->UpdateTimeSyncRequest((guard->m_dwFlags.load() & kEventThreadSetClock) != 0);
        if (worker->TimeSyncDone()) break;
        Pause();
      }
      if (!(guard->m_dwFlags.load() & kEventThreadTimeSync)) worker->EndTimeSyncRequest();
      TraceLog("UpdateTimeSyncRequest finished\n");
    }
    Pause();
  }

  {
    // The pointer is withdrawn under the lock before the delete. A call already inside the worker
    // finishes first, and later ones find null.
    std::lock_guard<std::mutex> hold(guard->m_workerLock);
    guard->m_pWorker = nullptr;
  }
  delete worker;
  TraceLog("Thread Ends 0 \n");
  // Cleared last, after the worker is gone, because the controller waits for this flag; the guard
  // is not touched again afterwards.
  guard->m_bRunning = 0;
  return 0;
}
