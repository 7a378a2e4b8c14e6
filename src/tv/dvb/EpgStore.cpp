// The guide's temp store of CProgramAssociationTable: store files in the
// archive form (version, count, records, reference time) and the INI index.
#include "tv/dvb/EpgStore.h"

#include "tv/dvb/ArchiveStream.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/log/Logger.h"
#include "core/settings/ConfigFiles.h"
#include "platform/win/Profile.h"
#include "platform/win/Time.h"
#include "tv/dvb/ProgramAssociationTable.h"

namespace fs = std::filesystem;

namespace {

constexpr DWORD kEpgFolderSelector = 0x10000A;
// Version 2 added the flags word to each record; ReadStore still takes files without it. Any
// change to the record layout needs a new number here and a matching branch there.
constexpr uint16_t kStoreVersion = 2;
constexpr time_t kFreshSeconds = 172800;  // 48 hours

std::atomic<time_t (*)()> g_clock{nullptr};

time_t StoreNow() {
  // The pointer is loaded once, so the test and the call use the same function even if another
  // thread swaps the clock in between.
  time_t (*clock)() = g_clock.load();
  return clock ? clock() : time(nullptr);
}

// The first lines of a description: up to its fourth line feed (after its
// first character), or nothing when it has fewer.
std::string DescriptionHead(const std::string& description) {
  const long length = static_cast<long>(description.size());
  long p = 0;
  int c = 0;
  // Each round looks for the next line feed after p, so one at position 0 is not counted. For
  // "a\nb\nc\nd\ne" p goes 1, 3, 5, 7 and the result is the first four lines; "a\nb" runs out, p
  // becomes -1 and the result is empty. Text without any line feed leaves p at 0, which is empty
  // too.
  while (p < length) {
    if (description.find('\n', static_cast<size_t>(p)) == std::string::npos) break;
    const size_t next = description.find('\n', static_cast<size_t>(p) + 1);
    p = next == std::string::npos ? -1 : static_cast<long>(next);
    ++c;
    if (c > 3 || p < 0) break;
  }
  return p < 0 ? std::string() : description.substr(0, static_cast<size_t>(p));
}

// Reads a store file's records, appending each event as it is read; the
// reference time at the end. False on an archive error, with its cause.
template <class Append>
bool ReadStore(FILE* file, Append append, time_t* reference, int* cause) {
  // The reading order must mirror SaveTable. Events appended before an error stay with the caller;
  // only the return value tells that the file is damaged.
  tvarchive::ArchiveReader in(file);
  uint16_t version = 0;
  uint32_t count = 0;
  bool ok = in.U16(&version) && in.U32(&count);
  for (uint32_t i = 0; ok && i < count; ++i) {
    auto event = std::make_unique<TJXEvent>();
    std::string title, description;
    uint32_t start = 0, end = 0, flags = 0;
    ok = in.String(&title) && in.String(&description) && in.U32(&start) && in.U32(&end) &&
         (version <= 1 || in.U32(&flags));
    if (!ok) break;
    // TJXEvent's description counts its texts and words from one, so the title, text 2, has index
    // 1 and the flags, word 2, index 1. The short text at index 2 is not in the store and stays
    // empty.
    event->text[1] = title;
    event->text[3] = description;
    event->text[4] = DescriptionHead(description);
    // The stored 32 bits are widened as a signed number: FFFFFFFF comes back as -1, not as
    // 4294967295.
    event->start = static_cast<time_t>(static_cast<int32_t>(start));
    event->end = static_cast<time_t>(static_cast<int32_t>(end));
    if (version > 1) event->word[1] = flags;
    append(std::move(event));
  }
  uint32_t ref = 0;
  if (ok) ok = in.U32(&ref);
  if (ok && reference) *reference = static_cast<time_t>(static_cast<int32_t>(ref));
  if (!ok && cause) *cause = in.Cause() ? in.Cause() : tvarchive::kArchiveGeneric;
  return ok;
}

template <class T, class Start>
void OrderByStart(std::vector<T>& events, Start start) {
  // Compares every pair, so the time grows with the square of the count. The accessor lets the
  // same code sort events held by value and by pointer.
  for (size_t i = 0; i < events.size(); ++i)
    for (size_t j = i + 1; j < events.size(); ++j)
      if (start(events[j]) < start(events[i])) std::swap(events[i], events[j]);
}

void RemoveFile(const std::string& path) {
  // The error code overload does not throw for a failed removal, and a file that is already gone
  // is no error.
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace

std::string EpgFolder() { return GetConfigFolder(kEpgFolderSelector); }

// The service id is kept only in the file's name, not in its records. GetEvents cuts it out by
// position, so a change to the seven letters of the prefix must be made there as well.
std::string EpgStoreFile(int serviceId) { return EpgFolder() + "EPGtemp" + std::to_string(serviceId) + ".ini"; }

std::string EpgIndexFile() { return EpgFolder() + "EPGtemp.ini"; }

// Null brings back the system time.
void SetEpgStoreClock(time_t (*now)()) { g_clock.store(now); }

bool IsInsideEpgFolder(const std::string& path) {
  std::error_code error;
  // Both paths are resolved before the comparison, so ".." and links cannot make an outside file
  // look like an inside one. Only direct children count: a file in a subfolder is refused, as is
  // any path that cannot be resolved.
  fs::path folder = fs::weakly_canonical(fs::path(EpgFolder()), error);
  if (error || folder.empty()) return false;
  // A folder written with a trailing separator has an empty last part, which would never equal the
  // file's parent.
  if (folder.filename().empty()) folder = folder.parent_path();
  const fs::path file = fs::weakly_canonical(fs::path(path), error);
  if (error || file.filename().empty()) return false;
  return file.parent_path() == folder;
}

int CProgramAssociationTable::SaveTable(const char* path) {
  if (!path) return 0;
  TraceLog("CProgramAssociationTable:: Save Table: ");
  const DWORD started = timeGetTime();
  time_t reference = StoreNow();
  std::error_code ignored;
  fs::create_directories(fs::path(path).parent_path(), ignored);
  FILE* file = fopen(path, "wb");
  if (!file) return 0;
  tvarchive::ArchiveWriter out(file);
  out.U16(kStoreVersion);
  out.U32(static_cast<uint32_t>(m_Events.size()));
  for (const auto& e : m_Events) {
    // The reference becomes the earlier of now and the first event's start. A table saved at 12:00
    // with a programme running since 11:00 therefore counts as fresh until 11:00 two days later;
    // an empty table counts from the time of saving.
    if (e->start < reference) reference = e->start;
    // The cleaning changes the table's own events, not copies.
    CleanEventText(&e->name);
    CleanEventText(&e->text);
    CleanEventText(&e->extendedText);
    out.String(e->name);
    out.String(e->extendedText);
    out.U32(static_cast<uint32_t>(e->start));
    out.U32(static_cast<uint32_t>(e->start + static_cast<time_t>(e->duration)));
    out.U32(e->flags);
  }
  out.U32(static_cast<uint32_t>(reference));
  // Flushing here brings out write errors, such as a full disk, while the file can still be
  // judged.
  const bool written = out.Ok() && fflush(file) == 0;
  fclose(file);
  if (!written) {
    // A half-written store would read as damaged: take it away.
    RemoveFile(path);
    return 0;
  }
  // The index is touched only once the store is completely written.
  const std::string index = EpgIndexFile();
  const int k = static_cast<int>(GetPrivateProfileInt("Base", "NumOfEntrys", 0, index.c_str()));
  bool listed = false;
  for (int i = 0; i < k && !listed; ++i) {
    char entry[MAX_PATH] = {};
    const std::string key = "Entry" + std::to_string(i);
    GetPrivateProfileString("Base", key.c_str(), "", entry, MAX_PATH - 1, index.c_str());
    listed = std::strcmp(entry, path) == 0;
  }
  if (!listed) {
    // Entries are numbered from zero: with two present the count becomes 3 and the path goes into
    // Entry2. Saving the same path again finds it listed and adds nothing.
    WritePrivateProfileString("Base", "NumOfEntrys", std::to_string(k + 1).c_str(), index.c_str());
    WritePrivateProfileString("Base", ("Entry" + std::to_string(k)).c_str(), path, index.c_str());
  }
  TraceLog("%s needs %d ms\n", path, static_cast<int>(timeGetTime() - started));
  return 1;
}

int CProgramAssociationTable::InformationAlwaysThere(int serviceId) {
  FILE* file = fopen(EpgStoreFile(serviceId).c_str(), "rb");
  if (!file) return 0;
  time_t reference = 0;
  int cause = 0;
  // The reference time is the last field, so the whole file has to be read to reach it; the events
  // are dropped on the way. A missing, damaged or old store all give 0.
  const bool ok = ReadStore(file, [](std::unique_ptr<TJXEvent>) {}, &reference, &cause);
  fclose(file);
  if (!ok) {
    TraceLog("CProgramAssociationTable::InformationAlwaysThere: CArchiveException -> m_cause = %d\n", cause);
    return 0;
  }
  if (StoreNow() - reference < kFreshSeconds) {
    TraceLog("InformationAlwaysThere\n");
    return 1;
  }
  return 0;
}

void CProgramAssociationTable::ClearInformation(int serviceId) {
  // The index keeps its entry. GetEvents skips it while the file is missing, and the next
  // SaveTable finds it already listed.
  RemoveFile(EpgStoreFile(serviceId));
  TraceLog("ClearInformation: Information Deleted\n");
}

void CProgramAssociationTable::GetCurrentEvents(std::vector<TJXEvent>* events, int serviceId) {
  if (!events) return;
  TraceLog("CProgramAssociationTable:: GetCurrentEvents: ");
  const DWORD started = timeGetTime();
  const std::string path = EpgStoreFile(serviceId);
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return;
  int cause = 0;
  const bool ok = ReadStore(file, [&](std::unique_ptr<TJXEvent> e) { events->push_back(std::move(*e)); }, nullptr,
                            &cause);
  fclose(file);
  if (!ok) {
    TraceLog(
        "CProgramAssociationTable::GetCurrentEvents: CArchiveException -> m_cause = %d [now file will be deleted]\n",
        cause);
    RemoveFile(path);
    // Without the index GetEvents finds none of the other services' stores either, until they are
    // saved again.
    RemoveFile(EpgIndexFile());
    TraceLog("[file deleted]\n");
    return;
  }
  OrderByStart(*events, [](const TJXEvent& e) { return e.start; });
  const time_t now = StoreNow();
  // Drops programmes that are over and keeps at most two, normally the running one and the next.
  // At 20:30, of 19:00-20:00, 20:00-21:00, 21:00-22:00 and 22:00-23:00, the second and third
  // remain. Events already in the vector are sorted and trimmed along with the new ones.
  while (!events->empty() && events->front().start < now && events->front().end < now)
    events->erase(events->begin());
  while (events->size() > 2) events->pop_back();
  TraceLog("needs %d ms\n", static_cast<int>(timeGetTime() - started));
}

void CProgramAssociationTable::GetEvents(IDvbEventGuide* guide) {
  if (!guide) return;
  TraceLog("CProgramAssociationTable:: GetEvents: ");
  const DWORD started = timeGetTime();
  const std::string index = EpgIndexFile();
  const int k = static_cast<int>(GetPrivateProfileInt("Base", "NumOfEntrys", 0, index.c_str()));
  for (int i = 0; i < k; ++i) {
    char entry[MAX_PATH] = {};
    const std::string key = "Entry" + std::to_string(i);
    GetPrivateProfileString("Base", key.c_str(), "", entry, 259, index.c_str());
    const std::string path = entry;
    if (path.empty()) continue;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) continue;
    std::vector<std::unique_ptr<TJXEvent>> read;
    int cause = 0;
    const bool ok = ReadStore(file, [&](std::unique_ptr<TJXEvent> e) { read.push_back(std::move(e)); }, nullptr,
                              &cause);
    fclose(file);
    if (!ok) {
      TraceLog(
          "CProgramAssociationTable::GetEvents: CArchiveException -> m_cause = %d [now file will be deleted]\n",
          cause);
      // The index names the file: only one inside the EPG folder is deleted.
      if (IsInsideEpgFolder(path)) RemoveFile(path);
      RemoveFile(index);
      TraceLog("[file deleted]: now free temporary entries\n");
      // The remaining entries are not read, but events of the stores before this one are already
      // with the guide.
      break;
    }
    OrderByStart(read, [](const std::unique_ptr<TJXEvent>& e) { return e->start; });
    const size_t separator = path.find_last_of("/\\");
    // The size test comes first so that the subtraction cannot wrap. The 8 skips the separator and
    // the seven letters "EPGtemp": a name EPGtemp28106.ini yields service 28106.
    const bool named = path.size() > 4 && path.compare(path.size() - 4, 4, ".ini") == 0 &&
                       separator != std::string::npos && separator + 8 <= path.size() - 4;
    if (!named) continue;  // the events are freed with `read`
    const std::string digits = path.substr(separator + 8, path.size() - 4 - (separator + 8));
    const int serviceId = std::atoi(digits.c_str());
    // Releasing the pointer passes ownership of the event to the guide.
    for (auto& e : read) guide->AddDvbEvent(e.release(), serviceId);
  }
  TraceLog("needs %d ms\n", static_cast<int>(timeGetTime() - started));
}
