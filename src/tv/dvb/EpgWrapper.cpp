// The digital TV controller's guide data: the foreground collection of an
// EPG channel's schedule sections, and the background event thread's
// answers.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>

#include "capture/common/CaptureTvServices.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "platform/win/Handles.h"
#include "platform/win/Sync.h"
#include "platform/win/Time.h"
#include "platform/win/Waitable.h"
#include "tv/dvb/BdaCaptureController.h"
#include "tv/dvb/EitSectionCheck.h"
#include "tv/dvb/EpgStore.h"
#include "tv/dvb/EventWorkerThread.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

// Shared by the whole process, not held per controller. It decides whether guide calls work on the
// controller's own table and stream or turn to the event thread's guard.
std::atomic<bool> g_epgCollection{false};

constexpr int32_t kVidRecBackgroundEpg = 0x400;
constexpr DWORD kEpgBufferSize = 4096;
constexpr DWORD kFirstSectionMs = 5000;

bool SameTuning(const DVB_TUNING& a, const DVB_TUNING& b) {
  return a.nNetworkType == b.nNetworkType && a.lFrequency == b.lFrequency && a.lSymbolRate == b.lSymbolRate &&
         a.nModulation == b.nModulation && a.nPolarisation == b.nPolarisation && a.nBandwidth == b.nBandwidth &&
         a.nSpectralInversion == b.nSpectralInversion && a.lLnbRange == b.lLnbRange &&
         a.lLowOscillator == b.lLowOscillator && a.lHighOscillator == b.lHighOscillator &&
         a.lLnbSwitch == b.lLnbSwitch && a.nInnerFecRate == b.nInnerFecRate;
}

}  // namespace

bool IsEpgCollectionMode() { return g_epgCollection.load(); }
void SetEpgCollectionMode(bool on) { g_epgCollection = on; }

// Counts requested programmes in stream order, then programme order. With two of them in stream 0,
// ordinal 2 is the first requested one of a later stream. On false, as for a negative ordinal, the
// outputs keep their old values.
bool CBDACaptureCtrl::EpgChannelAt(int ordinal, int* transponder, int* program) const {
  int n = 0;
  for (size_t t = 0; t < m_Streams.size(); ++t)
    for (size_t p = 0; p < m_Streams[t]->Programs.size(); ++p) {
      if (!(m_Streams[t]->Programs[p]->dwFlags & kProgramEpgRequested)) continue;
      if (n++ == ordinal) {
        *transponder = static_cast<int>(t);
        *program = static_cast<int>(p);
        return true;
      }
    }
  return false;
}

int CBDACaptureCtrl::GetEpgChannelCount() {
  int n = 0;
  for (const auto& t : m_Streams)
    for (const auto& p : t->Programs)
      if (p->dwFlags & kProgramEpgRequested) ++n;
  return n;
}

void CBDACaptureCtrl::GetEpgChannelName(std::string* out) {
  DVB_PROGRAM* program = nullptr;
  if (out && GetProgram(&program, m_nActiveTransponder, m_nActiveProgram) && program)
    *out = program->strServiceName;
}

BOOL CBDACaptureCtrl::TakeEpgChannel(int transponder, int program) {
  const bool collecting = IsEpgCollectionMode();
  // The thread's end comes before the active programme and the tuning change, and its restart
  // after them. In collection mode the controller reads the sections itself and leaves the thread
  // alone.
  if (!collecting) EndTempEventThread();
  m_nActiveTransponder = transponder;
  m_nActiveProgram = program;
  const DVB_STREAM_INFO& record = *m_Streams[static_cast<size_t>(transponder)];
  if (!SameTuning(m_Tuning, record)) {
    SetTuning(record, false);
    UpdateDeviceSettings();
  }
  if (!collecting) StartTempEventThread(kEventThreadScheduled);
  return 1;
}

BOOL CBDACaptureCtrl::SetFirstEpgInfoChannel() {
  m_nEpgChannel = 0;
  int t = 0, p = 0;
  if (!EpgChannelAt(0, &t, &p)) {
    Log("SetFirstEpgInfoChannel: failed\n");
    return 0;
  }
  return TakeEpgChannel(t, p);
}

BOOL CBDACaptureCtrl::SetNextEpgInfoChannel() {
  // The ordinal moves on even when the call fails, so once the walk has passed the last channel,
  // further calls go on failing until SetFirstEpgInfoChannel resets it.
  const int old = m_nEpgChannel++;
  if (old < 0) return 0;
  int t = 0, p = 0;
  if (!EpgChannelAt(m_nEpgChannel, &t, &p)) {
    Log("SetNextEpgInfoChannel: failed\n");
    return 0;
  }
  return TakeEpgChannel(t, p);
}

// Returns 1 when stored events were handed over or collection has begun, 0 when it could not
// start. Collection then needs repeated calls of GetEPGRequestState. This call may itself wait
// about five seconds for the first section.
BOOL CBDACaptureCtrl::RequestEPGInfo(time_t from, time_t until) {
  Log("RequestEPGInfo\n");
  DVB_PROGRAM* program = nullptr;
  GetProgram(&program, m_nActiveTransponder, m_nActiveProgram);
  if (!IsEpgCollectionMode()) {
    // Without a store to hand them to, the stored events are no answer: the
    // graph collects anew.
    IDvbEventGuide* target = RecorderGuideTarget();
    if (program && CProgramAssociationTable::InformationAlwaysThere(program->nProgramNumber) && target) {
      Log("GetEvents\n");
      GetEvents(target);
      return 1;
    }
    // The graph collects in the foreground: the tuner part alone.
    EndTempEventThread();
    // The graph is halted before it is rebuilt, and the mode is switched on last. From then on
    // further requests skip the rebuild, and SaveEpgTable takes its collection branch.
    Stop();
    StopPreview();
    BuildPreviewGraph(GRAPH_EPG_ONLY);
    Run();
    SetEpgCollectionMode(true);
  }
  m_dwRequestStart = timeGetTime();
  Log("CEPGWrapper::RequestEPGInfo\n");
  // A fresh table starts each request. RequestNextEPGInfo keeps it, so the events of the channel's
  // further schedule tables gather in the same one.
  m_pEpgTable = std::make_unique<CProgramAssociationTable>();
  if (!SectionsFilter()) {
    Log("FAILED m_pMPEG2SectionsAndTables->QueryInterface(IID_IMpeg2Data)\n");
    SaveEpgTable();
    return 0;
  }
  if (!program) {
    SaveEpgTable();
    return 0;
  }
  m_EpgFilter = MPEG2_FILTER{};
  m_EpgFilter.fSpecifyTableIdExtension = TRUE;
  m_EpgFilter.TableIdExtension = static_cast<WORD>(program->nProgramNumber);
  int firstSection = 0;
  m_pEpgTable->BeginEventCollection(static_cast<uint16_t>(program->nProgramNumber), until - from, from, &firstSection);
  if (!m_bNextTablePending) {
    // 0x50 is the first schedule table for the stream being received, 0x60 the first for other
    // streams.
    const int base = program->nEitSchedule ? 0x50 : 0x60;
    m_nCurrentTableId = base;
    // A table id covers 256 sections, so a first section of 300 gives base + 1. This is an
    // estimate, which ProcessEpgData replaces with the last table id named in the broadcast.
    m_nLastTableId = base + firstSection / 256;
  }
  return ReadEpgTable();
}

BOOL CBDACaptureCtrl::RequestNextEPGInfo() {
  if (!IsEpgCollectionMode()) return 0;
  Log("RequestNextEPGInfo\n");
  Log("CEPGWrapper::RequestEPGInfo\n");
  m_dwRequestStart = timeGetTime();
  if (!SectionsFilter()) {
    Log("FAILED m_pMPEG2SectionsAndTables->QueryInterface(IID_IMpeg2Data)\n");
    SaveEpgTable();
    return 0;
  }
  return ReadEpgTable();
}

EitSectionWant CBDACaptureCtrl::EpgSectionWant(int lastSection) const {
  EitSectionWant want;
  want.tableId = static_cast<uint8_t>(m_nCurrentTableId);
  want.serviceId = m_EpgFilter.TableIdExtension;
  want.lastSection = lastSection;
  want.bufferSize = kEpgBufferSize;
  return want;
}

// Works in two steps: a blocking read of one section tells how many the table has, then a stream
// is opened whose sections ProcessEpgData fetches. Only the header of that first section is used
// here, so its events are taken when the stream delivers it again.
BOOL CBDACaptureCtrl::ReadEpgTable() {
  // The table's first section gives its last section number: one that is
  // damaged or does not belong to the table is passed over while the read's
  // time lasts.
  std::vector<uint8_t> first;
  EIT_HEADER header;
  bool parsed = false;
  const DWORD readStart = timeGetTime();
  // Each attempt gets what is left of the time: a section refused after 1200 ms leaves 3800 ms for
  // the next. The unsigned difference stays right when the tick counter wraps.
  for (DWORD spent = 0; spent < kFirstSectionMs; spent = timeGetTime() - readStart) {
    IJxSectionsFilter* sections = SectionsFilter();
    std::vector<std::vector<uint8_t>> list;
    if (!sections || FAILED(sections->GetSection(0x12, static_cast<uint8_t>(m_nCurrentTableId), &m_EpgFilter,
                                                 kFirstSectionMs - spent, &list)) ||
        list.empty()) {
      Log("FAILED pMpeg2Data->GetSection (%d sec)\n", static_cast<int>(kFirstSectionMs));
      break;
    }
    first = std::move(list.front());
    if (const char* why = RefusedEitSection(EpgSectionWant(-1), first.data(), first.size())) {
      Log("EPG section refused: %s\n", why);
      continue;
    }
    parsed = CProgramAssociationTable::ParseEitHeader(&header, first.data(), first.size());
    break;
  }
  if (CaptureTvServiceSlot().Get().refreshChannelListWindow && ChannelMap())
    CaptureTvServiceSlot().Get().refreshChannelListWindow(ChannelMap());
  if (!parsed) {
    Log("!!! no EPG info available !!!\n");
    SaveEpgTable();
    return 0;
  }
  m_nEpgFirstSection = -1;
  m_bEpgWrapped = false;
  // Auto-reset, so a successful wait in ProcessEpgData uses up the signal. The event serves the
  // channel's further tables until SaveEpgTable closes it.
  if (!m_hEpgEvent) m_hEpgEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (m_hEpgEvent) {
    if (m_pEpgStream) m_pEpgStream->Release();
    m_pEpgStream = nullptr;
    IJxSectionsFilter* sections = SectionsFilter();
    m_EpgBytes.assign(kEpgBufferSize, 0);
    m_EpgBuffer = MPEG_STREAM_BUFFER{};
    m_EpgBuffer.pDataBuffer = m_EpgBytes.data();
    m_EpgBuffer.dwDataBufferSize = kEpgBufferSize;
    if (!sections ||
        FAILED(sections->Data()->GetStreamOfSections(0x12, static_cast<uint8_t>(m_nCurrentTableId), &m_EpgFilter,
                                                     m_hEpgEvent, &m_pEpgStream)) ||
        FAILED(m_pEpgStream->SupplyDataBuffer(&m_EpgBuffer))) {
      SaveEpgTable();
      return 0;
    }
  }
  m_nEpgLastSection = header.lastSectionNumber;
  // Rounded up to whole segments of eight: a last section number of 20 gives 24, and 255 gives
  // 256. Numbers a segment leaves out are struck off when one of its sections arrives.
  m_nEpgExpected = m_nEpgRemaining = (header.lastSectionNumber + 8) & ~7;
  std::memset(m_EpgSections, 0, sizeof m_EpgSections);
  // In m_EpgSections 0 is awaited, 1 is received or known not to come, and 2 lies beyond the table
  // and is never counted.
  for (int n = m_nEpgExpected; n < 256; ++n) m_EpgSections[n] = 2;
  Log("CEPGWrapper::RequestEPGInfo Init Needs %d ms\n", static_cast<int>(timeGetTime() - m_dwRequestStart));
  m_dwRequestStart = timeGetTime();
  return 1;
}

void CBDACaptureCtrl::ProcessEpgData(int) {
  if (!m_pEpgTable || !m_pEpgStream) return;
  auto mark = [this](int number) {
    number &= 0xFF;
    if (m_EpgSections[number] == 0) --m_nEpgRemaining;
    if (m_EpgSections[number] != 2) m_EpgSections[number] = 1;
  };
  auto take = [&](const uint8_t* s) {
    // The rest of the section's segment will not come: the numbers after its
    // segment_last_section_number up to the segment's end.
    const int number = s[6];
    const int segmentLast = s[12];
    // Section 9 with a segment last of 10 strikes off 11 to 15, since its segment runs from 8 to
    // 15.
    for (int k = segmentLast + 1; k <= ((number & ~7) + 7) && k < 256; ++k) mark(k);
    mark(number);
    m_pEpgTable->ParseEitSection(s, EitSectionBytes(s));
  };
  for (;;) {
    if (WaitForSingleObject(m_hEpgEvent, 0) != WAIT_OBJECT_0) return;
    const uint8_t* s = m_EpgBytes.data();
    const size_t n = m_EpgBuffer.dwSizeOfDataRead;
    bool more = false;
    // The section comes from the broadcast: one that is damaged or does not
    // belong to the table neither counts nor reaches it, and the buffer is
    // handed back for the next one (a section the buffer could not hold
    // too, or the stream would wait for ever).
    const char* why = FAILED(m_EpgBuffer.hr) ? "larger than its buffer"
                                             : RefusedEitSection(EpgSectionWant(m_nEpgLastSection), s, n);
    if (why) Log("EPG section refused: %s\n", why);
    if (!why) {
      // The section's last table id tells GetEPGRequestState whether another table follows this
      // one.
      m_nLastTableId = s[13];
      m_nEpgRemaining = std::max(m_nEpgRemaining, 0);
      const int number = s[6];
      // Once the first number has come round again, only numbers still awaited are parsed. If one
      // of the next 15 is awaited, counting on from 255 to 0, the loop looks for another delivery
      // before returning.
      if (m_bEpgWrapped && m_nEpgRemaining > 0) {
        if (m_EpgSections[number] == 0) take(s);
        for (int k = 1; k <= 15 && !more; ++k)
          if (m_EpgSections[(number + k) & 0xFF] == 0) more = true;
      } else {
        // In the first pass accepted sections are parsed as they come, until the starting number
        // returns; that repeat is not parsed.
        if (m_nEpgFirstSection == -1) m_nEpgFirstSection = number;
        else if (number == m_nEpgFirstSection) m_bEpgWrapped = true;
        if (!m_bEpgWrapped) take(s);
      }
    }
    if (FAILED(m_pEpgStream->SupplyDataBuffer(&m_EpgBuffer))) Log("SupplyDataBuffer FAILED\n");
    if (!m_pEpgStream || !more) return;
  }
}

// Carries a collection on as well as reporting it, so the caller has to keep polling. The
// percentage covers the current table alone: 8 of 24 sections give 33, and the next table starts
// again at 0.
BOOL CBDACaptureCtrl::GetEPGRequestState(int* percent) {
  auto progress = [this] {
    return m_nEpgExpected > 0
               ? static_cast<int>((m_nEpgExpected - m_nEpgRemaining) / (m_nEpgExpected * 0.01))
               : 0;
  };
  if (IsEpgCollectionMode()) {
    ProcessEpgData(0);
    if (!m_pEpgTable) return 0;
    int p = progress();
    if (percent) *percent = p;
    if (p < 100) return 0;
    Log("Next Channel Table\n");
    if (m_nCurrentTableId >= m_nLastTableId) {
      SaveEpgTable();
      Log("Ready: Next Channel\n");
      m_bNextTablePending = false;
      return 1;
    }
    if (percent) *percent = 0;
    m_bNextTablePending = true;
    ++m_nCurrentTableId;
    // The failed request has already saved and released its data through SaveEpgTable, so the
    // channel counts as finished with the tables it has.
    if (!RequestNextEPGInfo()) {
      if (percent) *percent = 100;
      m_bNextTablePending = false;
      return 1;
    }
    return 0;
  }
  // Only a first look at the pointer: the guard reads it again under its own lock before it uses
  // the worker.
  if (m_pThreadGuard && m_pThreadGuard->m_pWorker.load()) return m_pThreadGuard->GetScheduledProgress(percent);
  if (!m_pEpgTable) return 0;
  const int p = progress();
  if (percent) *percent = p;
  if (p < 100) return 0;
  Log("CEPGWrapper::GetEPGRequestState Complete needs %d\n", static_cast<int>(timeGetTime() - m_dwRequestStart));
  SaveEpgTable();
  return 1;
}

// Ends a request whether it finished or failed. Collection mode writes the table to the service's
// store file; with an event thread only its flags are cleared; otherwise table and stream are
// dropped and the preview returns.
void CBDACaptureCtrl::SaveEpgTable() {
  auto releaseStream = [this] {
    if (m_pEpgStream) m_pEpgStream->Release();
    m_pEpgStream = nullptr;
    if (m_hEpgEvent) CloseHandle(m_hEpgEvent);
    m_hEpgEvent = nullptr;
  };
  auto restorePreview = [this] {
    Stop();
    StopPreview();
    BuildPreviewGraph(1);
    Run();
  };
  if (IsEpgCollectionMode()) {
    DVB_PROGRAM* program = nullptr;
    if (m_pEpgTable && GetProgram(&program, m_nActiveTransponder, m_nActiveProgram) && program)
      m_pEpgTable->SaveTable(EpgStoreFile(program->nProgramNumber).c_str());
    m_pEpgTable.reset();
    releaseStream();
    // Unless this callback is set and answers true, the mode and the reduced graph stay, and the
    // next channel's RequestEPGInfo skips the rebuild.
    if (m_epgDialogOpen && m_epgDialogOpen()) {
      restorePreview();
      SetEpgCollectionMode(false);
    }
    return;
  }
  if (m_pThreadGuard) {
    // The thread goes on running but begins no further schedule or time request, because its loop
    // reads these flags in each round.
    m_pThreadGuard->m_dwFlags = 0;
    return;
  }
  m_pEpgTable.reset();
  releaseStream();
  restorePreview();
}

IDvbEventGuide* CBDACaptureCtrl::RecorderGuideTarget() const {
  if (m_pRecorderGuide) return m_pRecorderGuide;
  if (!vrec::GetRecorderWindow()) return nullptr;
  CExtRecCtrl* guide = vrec::GetRecorderGuide();
  return guide ? guide->GuideData() : nullptr;
}

void CBDACaptureCtrl::GetEvents(IDvbEventGuide* target) {
  if (!target) return;
  if (!IsEpgCollectionMode()) {
    // The thread and its guard go before the stored events are read, since the thread writes store
    // files as well.
    EndTempEventThread();
    m_pThreadGuard.reset();
  }
  CProgramAssociationTable::GetEvents(target);
}

void CBDACaptureCtrl::ClearEpgFiles(BOOL all) {
  DVB_PROGRAM* current = nullptr;
  if (!GetProgram(&current, m_nActiveTransponder, m_nActiveProgram) || !current) return;
  if (!all) {
    CProgramAssociationTable::ClearInformation(current->nProgramNumber);
    return;
  }
  for (const auto& t : m_Streams)
    for (const auto& p : t->Programs)
      if (p->dwFlags & kProgramEpgRequested) CProgramAssociationTable::ClearInformation(p->nProgramNumber);
  // With the error code, a missing folder gives an empty loop instead of an exception, and a file
  // that cannot be removed is passed over.
  std::error_code ec;
  const std::filesystem::path folder = EpgFolder();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if ((name.rfind("EPGtemp", 0) == 0 && name.size() > 4 && name.ends_with(".ini")) || name == "EPGChannelTable.ini")
      std::filesystem::remove(entry.path(), ec);
  }
}

void CBDACaptureCtrl::SetFirstEvent() {
  if (!IsEpgCollectionMode() && m_pThreadGuard) {
    m_pThreadGuard->ResetEventIteration();
    return;
  }
  if (m_pEpgTable) m_pEpgTable->ResetEventIterator();
}

BOOL CBDACaptureCtrl::GetNextEvent(TJXEvent* out) {
  if (!out) return 0;
  DVB_PROGRAM* program = nullptr;
  GetProgram(&program, m_nActiveTransponder, m_nActiveProgram);
  const uint16_t service = program ? static_cast<uint16_t>(program->nProgramNumber) : 0;
  if (IsEpgCollectionMode()) return m_pEpgTable ? m_pEpgTable->GetNextEvent(out, service) : 0;
  if (m_pThreadGuard) return m_pThreadGuard->GetNextScheduledEvent(out);
  return m_pEpgTable ? m_pEpgTable->GetNextEvent(out, service) : 0;
}

int CBDACaptureCtrl::IsCurrentEventInfoReady() { return m_pThreadGuard ? m_pThreadGuard->m_bCurrentResult.load() : 0; }

// One option bit turns on both reading the broadcast time and setting the clock by it. The thread
// is started even with no flags, for it requests the present and following events without looking
// at them.
int CBDACaptureCtrl::StartBackgroundEpg() {
  const int32_t options = ReadProgramIniInt("VCR", "VidRecFlags", 0);
  DWORD flags = 0;
  if (options & kVidRecSynchronizeTime) flags |= kEventThreadTimeSync | kEventThreadSetClock;
  if (options & kVidRecBackgroundEpg) flags |= kEventThreadScheduled;
  StartTempEventThread(flags);
  return 1;
}

BOOL CBDACaptureCtrl::GetNextCurrentEvent(TJXEvent* out) {
  return m_pThreadGuard ? m_pThreadGuard->GetNextCurrentEvent(out) : 0;
}

BOOL CBDACaptureCtrl::GetBroadcastTime(time_t* out) {
  return out && m_pThreadGuard ? m_pThreadGuard->GetBroadcastTime(out) : 0;
}
