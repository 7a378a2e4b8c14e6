// The digital TV controller's section reads, table dumps and channel search.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "core/log/Logger.h"
#include "core/settings/ConfigFiles.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/Requesters.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/BdaCaptureController.h"
#include "tv/dvb/ProgramAssociationTable.h"

namespace {

using Sections = std::vector<std::vector<uint8_t>>;

// One section as the section file holds it: table id, the two header bytes,
// then the section_length bytes after them. The bytes written.
size_t WriteSection(FILE* file, const std::vector<uint8_t>& s) {
  // A section too short for its header, or shorter than the length it announces, is skipped and
  // counts as 0 bytes, so the file never holds a truncated one.
  if (s.size() < 3) return 0;
  // The length is 12 bits: the low nibble of byte 1, then byte 2. Bytes 0xF1 0x2A give 0x12A =
  // 298, so 301 bytes are written with the header.
  const size_t n = static_cast<size_t>((s[1] & 0x0F) << 8 | s[2]);
  if (s.size() < n + 3) return 0;
  return fwrite(s.data(), 1, n + 3, file) == n + 3 ? n + 3 : 0;
}

void RemoveFile(const std::string& path) {
  // The error_code overload keeps a missing or locked file from throwing; callers also come here
  // when the file could not be created.
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// The names keep what a guide or channel name may show: the control codes
// (0-31, 127-159) go, an empty name is "Unknown".
void CleanName(std::string* name) {
  if (name->empty()) *name = GetResStringOrDefault(4808, "Unknown");
  std::string kept;
  for (const char c : *name) {
    // Where plain char is signed, a byte such as 0xFC would be negative and fall under the "< 32"
    // test; the cast keeps it.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || (u >= 127 && u <= 159)) continue;
    kept += c;
  }
  *name = kept;
}

}  // namespace

// PID 0x11 and table 0x42 give "DVB_wegschreibe_PID(17)_TID(66)" plus a local time stamp. The
// stamp counts whole seconds, so two calls with the same arguments within one second return the
// same name.
std::string CBDACaptureCtrl::SectionFileName(const char* prefix, uint16_t pid, uint8_t tableId) const {
  char name[128];
  std::snprintf(name, sizeof name, "%sDVB_wegschreibe_PID(%d)_TID(%d)", prefix, pid, tableId);
  char stamp[64];
  const time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "_%d%m%Y_%H_%M_%S.ts", &local);
  const std::string folder = GetConfigFolder(0) + "Bitmaps/Default/SatFiles/";
  std::error_code ec;
  // A failure here is not reported; it shows up later, when the file cannot be opened and the read
  // returns 0.
  std::filesystem::create_directories(folder, ec);
  return folder + name + stamp;
}

// A read of whole sections (a table, or what arrives within the time-out)
// into a section file: the bytes written, 0 when nothing came.
size_t CBDACaptureCtrl::ReadIntoFile(const std::string& path, uint16_t pid, uint8_t tableId,
                                     const MPEG2_FILTER* filter, DWORD timeoutMs, bool wholeTable) {
  IJxSectionsFilter* sections = SectionsFilter();
  if (!sections) {
    Log("FAILED m_pMPEG2SectionsAndTables->QueryInterface(IID_IMpeg2Data)\n");
    return 0;
  }
  // The file is created before anything is received, so a read that brings nothing leaves an empty
  // file behind. Callers that get 0 therefore remove it.
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return 0;
  const auto start = std::chrono::steady_clock::now();
  Sections list;
  const HRESULT hr = wholeTable ? sections->GetTable(pid, tableId, filter, timeoutMs, &list)
                                : sections->GetSection(pid, tableId, filter, timeoutMs, &list);
  if (hr != S_OK) {
    if (wholeTable) Log("FAILED pMpeg2Data->GetTable\n");
    else Log("FAILED pMpeg2Data->GetSection (%d sec)\n", static_cast<int>(timeoutMs));
  } else {
    Log(wholeTable ? "GetTable needs %d ms\n" : "GetSection needs %d ms\n",
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
  }
  size_t written = 0;
  // The test is wider than the one for the log: a success code other than S_OK is logged as
  // failed, yet the sections that came are still written.
  if (SUCCEEDED(hr))
    for (const std::vector<uint8_t>& s : list) written += WriteSection(file, s);
  fclose(file);
  return written;
}

size_t CBDACaptureCtrl::ReadTable(const std::string& path, uint16_t pid, uint8_t tableId) {
  return ReadIntoFile(path, pid, tableId, nullptr, 5000, true);
}

size_t CBDACaptureCtrl::ReadSections(const std::string& path, uint16_t pid, uint8_t tableId,
                                     const MPEG2_FILTER* filter, DWORD timeoutMs) {
  return ReadIntoFile(path, pid, tableId, filter, timeoutMs, false);
}

size_t CBDACaptureCtrl::ReadOneSection(std::vector<uint8_t>* out, uint16_t pid, uint8_t tableId,
                                       const MPEG2_FILTER* filter, DWORD timeoutMs) {
  if (!out) return 0;
  // Emptied before the first exit, so after a return of 0 the caller never sees bytes of an
  // earlier read.
  out->clear();
  IJxSectionsFilter* sections = SectionsFilter();
  if (!sections) {
    Log("FAILED m_pMPEG2SectionsAndTables->QueryInterface(IID_IMpeg2Data)\n");
    return 0;
  }
  Sections list;
  const HRESULT hr = sections->GetSection(pid, tableId, filter, timeoutMs, &list);
  if (FAILED(hr) || list.empty()) {
    Log("FAILED pMpeg2Data->GetSection (%d sec)\n", static_cast<int>(timeoutMs));
    return 0;
  }
  if (list.size() > 1) Log("TOO MUCH SECTIONS AVAILABLE !!! (GetSection should result only one section)\n");
  const std::vector<uint8_t>& s = list.front();
  const size_t n = s.size() >= 3 ? static_cast<size_t>((s[1] & 0x0F) << 8 | s[2]) : 0;
  if (s.size() < n + 3) return 0;
  // Bytes after the announced length are cut off; only the first section of the list is used.
  out->assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n + 3));
  return out->size();
}

void CBDACaptureCtrl::DumpServiceDescriptionTable() {
  // Kept beside the other section files, not on a drive of its own.
  const std::string path = SectionFileName("", 0x11, 0x42);
  if (ReadTable(path, 0x11, 0x42) == 0) {
    RemoveFile(path);
    return;
  }
  CProgramAssociationTable table;
  // The section file stays on disk after parsing, unlike those of the channel search, which are
  // removed at once.
  table.ParseSectionFile(path.c_str());
}

void CBDACaptureCtrl::DumpNetworkInformationTable() {
  // Two reads of the same table, each with a 15000 ms time-out; the prefix keeps the second file
  // from overwriting the first when both fall in the same second.
  for (const char* prefix : {"", "2"}) {
    const std::string path = SectionFileName(prefix, 0x10, 0x40);
    if (ReadSections(path, 0x10, 0x40, nullptr, 15000) == 0) {
      RemoveFile(path);
    } else {
      CProgramAssociationTable table;
      table.ParseSectionFile(path.c_str());
    }
    if (!*prefix) Log("Next ***********************************************************************\n");
  }
}

HRESULT CBDACaptureCtrl::StartScan() {
  // Only the state changes here; GetTuningState scans a transponder only while it is 2.
  m_nScanState = 2;
  return S_OK;
}

HRESULT CBDACaptureCtrl::StopScan() {
  m_nScanState = 0;
  if (CChannelMap* map = ChannelMap()) map->SaveChannelMap();
  return S_OK;
}

HRESULT CBDACaptureCtrl::StartChannelSearch(bool askKeep) {
  if (m_Transponders.empty()) return E_FAIL;
  if (askKeep) {
    m_bSortOnBuild = 0;
    if (!m_Streams.empty()) {
      // "Abort" is the question's cancel: closing it deletes nothing.
      const int answer = Req::AskThreeChoices(GetResString(213), 1634, 1506, 1580, 0);
      if (answer == Req::kLastChoice) return E_FAIL;  // "Abort"
      if (answer == Req::kMiddleChoice) {             // "Delete"
        ClearStreams();
        if (CChannelMap* map = ChannelMap()) map->ForgetCurrentChannel();
        // Both are positions in the stream list just cleared, so they must not outlive it.
        m_nActiveTransponder = m_nActiveProgram = -1;
        m_bSortOnBuild = 1;
      }
    }
  }
  // Reached only once the search really starts: an abort above leaves the failed list and the
  // transponder position of the previous search as they were.
  m_FailedTransponders.clear();
  m_nTransponderIndex = 0;
  NextTransponder();
  SubmitTuneRequest();
  return S_OK;
}

HRESULT CBDACaptureCtrl::GetTuningState(TuningState* state, int step) {
  // The size is compared with the fixed 20 that TuningState sets by default, not with sizeof; a
  // caller must leave it alone.
  if (!state || state->size != 20) return E_FAIL;
  state->state = m_nScanState;
  // Any other step, or no running search, merely reports the state. Step 1 blocks the calling
  // thread for the settling time and all table reads.
  if (m_nScanState != 2 || step != 1) return S_OK;
  Run();
  // The receiver settles on the new transponder.
  std::this_thread::sleep_for(std::chrono::milliseconds(m_nSettleMs));
  int count = 0;
  const HRESULT hr = ScanTransponder(&count);
  // Stopped before the result is looked at, so the graph does not keep running after a failed
  // scan.
  Stop();
  if (hr == E_FAIL) return E_FAIL;
  if (state->newPrograms) *state->newPrograms = count;
  return S_OK;
}

HRESULT CBDACaptureCtrl::ScanTransponder(int* newCount) {
  if (!newCount) return E_FAIL;
  m_FoundPrograms.clear();
  m_bTablesMissing = false;
  // A failed or empty transponder still returns S_OK, with *newCount at 0. E_FAIL is left for a
  // null argument or trouble with the channel map.
  if (FAILED(ScanTransponderTables(newCount)) || *newCount == 0) {
    // The search goes on with the next transponder; one whose tables did
    // not come is named.
    if (m_bTablesMissing) {
      m_FailedTransponders.push_back(m_Tuning.lFrequency);
      Log("no tables on transponder %d\n", m_Tuning.lFrequency);
    }
    return S_OK;
  }
  CChannelMap* map = ChannelMap();
  if (!map || !map->FindDeviceByTuner(TunerInterface())) return E_FAIL;
  // A count above 0 means ScanTransponderTables has just appended its record, so the last index is
  // this transponder.
  const int transponder = static_cast<int>(m_Streams.size()) - 1;
  if (FAILED(AddChannelsOfTransponder(transponder))) return E_FAIL;
  const DVB_STREAM_INFO& t = *m_Streams.back();
  // Programmes that are not receivable stay in the stream record but get no place in the order, so
  // *newCount can exceed the entries added here.
  for (size_t p = 0; p < t.Programs.size(); ++p)
    if (IsReceivable(*t.Programs[p])) m_ChannelOrder.push_back({transponder, static_cast<int32_t>(p)});
  return S_OK;
}

HRESULT CBDACaptureCtrl::ScanTransponderTables(int* newCount) {
  if (!newCount) return E_FAIL;
  *newCount = 0;
  auto record = std::make_unique<DVB_STREAM_INFO>();
  // Copies only the tuning part of the record; its programme list starts empty.
  static_cast<DVB_TUNING&>(*record) = m_Tuning;
  CProgramAssociationTable table;

  std::string path = SectionFileName("", 0, 0);
  const size_t patBytes = ReadTable(path, 0, 0);
  if (patBytes == 0) {
    RemoveFile(path);
    m_bTablesMissing = true;
    return E_FAIL;
  }
  const int parsed = table.ParseSectionFile(path.c_str());
  RemoveFile(path);
  if (!parsed) return E_FAIL;

  table.ResetProgramIterator();
  uint16_t number = 0, pmtPid = 0;
  while (table.GetNextProgram(&number, &pmtPid)) {
    // Programme number 0 in the association table points to the network information PID, not to a
    // programme.
    if (number == 0) continue;
    auto program = std::make_unique<DVB_PROGRAM>();
    program->nProgramNumber = number;
    program->nPmtPid = pmtPid;
    program->nEitSchedule = 1;
    program->nEitPresentFollowing = 1;
    path = SectionFileName("", pmtPid, 2);
    // One missing programme map gives up the whole transponder; nothing has reached m_Streams yet,
    // so no half-read record remains.
    if (ReadTable(path, pmtPid, 2) == 0) {
      RemoveFile(path);
    m_bTablesMissing = true;
      return E_FAIL;
    }
    const int pmt = table.ParsePmtFile(path.c_str(), pmtPid);
    RemoveFile(path);
    if (!pmt) return E_FAIL;
    record->Programs.push_back(std::move(program));
  }

  path = SectionFileName("", 0x11, 0x42);
  if (ReadTable(path, 0x11, 0x42) == 0) {
    RemoveFile(path);
    m_bTablesMissing = true;
    return E_FAIL;
  }
  // Parsed into the same table object as the earlier tables, because GetServiceInfo below is asked
  // per programme once all of them are in.
  table.ParseSectionFile(path.c_str());
  RemoveFile(path);

  std::vector<std::unique_ptr<DVB_PROGRAM>> kept;
  for (std::unique_ptr<DVB_PROGRAM>& program : record->Programs) {
    table.GetServiceInfo(program.get());
    // Must be decided before CleanName, which turns an empty name into "Unknown" and would make
    // every programme look named.
    const bool valid = (program->wVideoPid || program->wAudioPid) &&
                       (!program->strProviderName.empty() || !program->strServiceName.empty());
    DVB_PROGRAM* existing = nullptr;
    for (const DVB_SIMPLE_LIST& item : m_ChannelOrder) {
      DVB_PROGRAM* p = nullptr;
      if (GetProgram(&p, item.nTransponder, item.nProgram) && p && p->nProgramNumber == program->nProgramNumber) {
        existing = p;
        break;
      }
    }
    if (existing) {
      CleanName(&program->strProviderName);
      CleanName(&program->strServiceName);
      // A programme already in the channel order is refreshed in place, so its indices stay valid;
      // its flags are put back after the overwrite.
      const uint32_t flags = existing->dwFlags;
      *existing = *program;
      existing->dwFlags = flags;
      continue;  // the new one is dropped
    }
    if (!valid) continue;
    CleanName(&program->strProviderName);
    CleanName(&program->strServiceName);
    kept.push_back(std::move(program));
  }
  record->Programs = std::move(kept);
  *newCount = static_cast<int>(record->Programs.size());
  // Known programmes do not count. Of 8 programmes with 5 known and 1 without PIDs, 2 are new; if
  // all 8 are known the result is E_FAIL, but m_bTablesMissing stays false and the transponder is
  // not listed as failed.
  if (*newCount == 0) return E_FAIL;
  // Copied before the record is moved away on the next line, which leaves the local pointer null.
  for (const std::unique_ptr<DVB_PROGRAM>& p : record->Programs) m_FoundPrograms.push_back(*p);
  m_Streams.push_back(std::move(record));
  return S_OK;
}
