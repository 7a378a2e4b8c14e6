/*
 * Keeps the planned recordings in memory and mirrors them to a profile file with one numbered
 * section per entry. Loading checks and filters the entries, then AdvanceRecurringRecords moves
 * repeating ones whose start has passed to their next date and gives them a fresh file name.
 * Methods that change the list end in RecordListChanged, which rewrites the file unless a load is
 * running or the file was unusable. The list owns its records through raw pointers, so a pointer
 * taken from it dies when that record is removed or the backup is restored.
 */
#include "tv/epg/ExtRecCtrl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <list>
#include <string>
#include <vector>

#include "core/log/Logger.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "platform/win/StringTable.h"
#include "tv/epg/RecorderClock.h"

namespace {

constexpr UINT kStampPatternString = 4230;
constexpr UINT kRecordingsTooCloseString = 5022;
// Two hours, the least gap between the first two recordings that passes without a warning.
constexpr time_t kBurnGapSeconds = 7200;
constexpr char kMainSection[] = "REC_EVENTS";
// The stamp's seconds are the counter that makes a name unique.
constexpr int kCounterDigits = 2;
constexpr int kLastCounter = 99;

std::string StampPattern() {
  std::string pattern;
  // Falls back to a fixed pattern when the string is missing or empty. MakeUniqueFileName
  // overwrites the last two characters of the stamp with its counter, so a pattern has to end in a
  // two-digit field.
  if (!JxLoadString(kStampPatternString, pattern) || pattern.empty()) pattern = "%d-%m-%Y_%H%M-%S";
  return pattern;
}

// Position where the stamp goes: before the last "." of the file's own name;
// a name without an extension takes it at its end.
size_t StampPosition(const std::string& name) {
  size_t dot = name.rfind('.');
  size_t slash = name.find_last_of("\\/");
  // A dot before the last separator belongs to a folder: in "rec.d/show" the dot is at 3 and the
  // slash at 5, so the stamp goes to the end, position 10.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name.size();
  return dot;
}

// The month must already be 1 to 12, because it indexes the table directly. The century rule gives
// February 29 days in 2000 but 28 in 2100.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The same wall-clock time `days` calendar days later, whatever daylight
// saving does in between.
CTime AddDays(const CTime& time, int days) {
  struct tm local = time.Local();
  // The day may run past the end of the month (31 + 1 gives 32); the constructor is relied on to
  // carry it into the next month. Adding 86400 seconds instead would shift the hour across a clock
  // change.
  return CTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday + days, local.tm_hour, local.tm_min, local.tm_sec);
}

std::string ProfileValue(const char* text) {
  std::string value = text ? text : "";
  // A line break would end the key and start another one.
  std::replace(value.begin(), value.end(), '\r', ' ');
  std::replace(value.begin(), value.end(), '\n', ' ');
  return value;
}

// The month is tested before DaysInMonth is called, and the short-circuit keeps a bad month away
// from its table. Fields missing from the file read as 0 and fail here.
bool ValidFields(int year, int month, int day, int hour, int minute) {
  return year >= 1970 && year <= 2200 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

bool Overlaps(const struct_ExtendedRecordList* entry, const CTime& start, const CTime& end) {
  const CTime& s = *entry->pStartTime;
  const CTime& e = *entry->pEndTime;
  // Recordings that merely touch are apart: 10:00-11:00 against 11:00-12:00 has its end equal to
  // the new start. An entry of zero length lying exactly on either boundary counts as overlapping.
  bool apart = (s < start && e <= start) || (s >= end && e > end);
  return !apart;
}

}  // namespace

std::string JxRecordFileStamp(const CTime& time) { return time.Format(StampPattern().c_str()); }

// Allocated with new[], which is what the delete[] in ClearRecordEntry and JxSetRecordString
// needs.
char* JxDupRecordString(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

void JxSetRecordString(char*& field, const char* text) {
  // The copy is made before the old string is freed, so `text` may point into the field itself. A
  // null `text` leaves the field null.
  char* copy = JxDupRecordString(text);
  delete[] field;
  field = copy;
}

// Frees what the record points to but not the record, which the caller deletes. The pointers are
// nulled so that a second call does no harm.
void ClearRecordEntry(struct_ExtendedRecordList* record) {
  if (!record) return;
  delete record->pStartTime;
  delete record->pEndTime;
  delete[] record->pszTitle;
  delete[] record->pszFileName;
  delete[] record->pszCaptureDeviceVideo;
  delete[] record->pszCaptureDeviceAudio;
  record->pStartTime = nullptr;
  record->pEndTime = nullptr;
  record->pszTitle = nullptr;
  record->pszFileName = nullptr;
  record->pszCaptureDeviceVideo = nullptr;
  record->pszCaptureDeviceAudio = nullptr;
}

CExtRecCtrl::CExtRecCtrl() : CExtRecCtrl(JxProgramDir() + "/Bitmaps\\Default\\JX_RecEventList.log") {}

CExtRecCtrl::CExtRecCtrl(const std::string& recordListFile) : m_szRecordListFile(recordListFile) {
  m_fileUsable = LoadRecordList();
}

CExtRecCtrl::~CExtRecCtrl() {
  // A file that failed to load is not overwritten here either. Saving has to come before the
  // records are freed.
  if (m_fileUsable) SaveRecordList();
  DiscardRecordListBackup();
  for (struct_ExtendedRecordList* record : m_RecordList) {
    ClearRecordEntry(record);
    delete record;
  }
  m_RecordList.clear();
}

bool CExtRecCtrl::LoadRecordList() {
  const char* file = m_szRecordListFile.c_str();
  // Opened, and created when missing, only to see that it can be used. A
  // pipe or a device in its place would hold the start-up up or feed it
  // without end: only a plain file is read.
  int fd = ::open(JxProfilePath(file).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return false;
  struct stat info {};
  const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!plain) {
    TraceLog("Record events file %s is no plain file and is left alone\n", file);
    return false;
  }
  // Holds back the saves that RemoveRecord and AdvanceRecurringRecords would otherwise trigger, so
  // a half-read list cannot replace the file.
  m_loading = true;
  // A missing or freshly created file gives 0 entries, and a negative count skips the loop.
  int count = static_cast<int>(GetPrivateProfileInt(kMainSection, "EntrySize", 0, file));
  CTime now = JxRecorderNow();
  char section[32];
  char probe[4];
  for (int index = 0; index < count; ++index) {
    std::snprintf(section, sizeof section, "REC_EVENTS%d", index);
    // A count larger than the sections written ends at the first one missing.
    if (GetPrivateProfileString(section, nullptr, "", probe, sizeof probe, file) == 0) break;
    auto number = [&](const char* key) { return static_cast<int>(GetPrivateProfileInt(section, key, 0, file)); };
    int sy = number("SY"), sm = number("SM"), sd = number("SD"), sh = number("Sh"), smin = number("Smin");
    int ey = number("EY"), em = number("EM"), ed = number("ED"), eh = number("Eh"), emin = number("Emin");
    if (!ValidFields(sy, sm, sd, sh, smin) || !ValidFields(ey, em, ed, eh, emin)) {
      TraceLog("Record events file: entry %d has no valid time and is dropped\n", index);
      continue;
    }
    auto* record = new struct_ExtendedRecordList;
    // Times are kept to the minute in the file, so the seconds always come back as 0.
    record->pStartTime = new CTime(sy, sm, sd, sh, smin, 0);
    record->pEndTime = new CTime(ey, em, ed, eh, emin, 0);
    record->nChannel = number("CHN");
    record->nContinuity = number("CON");
    record->nFlags = static_cast<DWORD>(number("Flag"));
    record->nMonthDay = number("MDAY");
    // A day out of range becomes 0, which AdvanceRecurringRecords replaces by the day of the
    // start.
    if (record->nMonthDay < 0 || record->nMonthDay > 31) record->nMonthDay = 0;
    char text[260];
    GetPrivateProfileString(section, "TITLE", "", text, sizeof text, file);
    record->pszTitle = JxDupRecordString(text);
    GetPrivateProfileString(section, "FNAME", "", text, sizeof text, file);
    record->pszFileName = JxDupRecordString(text);
    GetPrivateProfileString(section, "CHANNELNAME", "", record->szChannelName, sizeof record->szChannelName, file);
    GetPrivateProfileString(section, "CAPTUREDEVICEVIDEO", "", text, sizeof text, file);
    // An absent device stays null, whereas an absent title or file name becomes an empty string.
    if (text[0]) record->pszCaptureDeviceVideo = JxDupRecordString(text);
    GetPrivateProfileString(section, "CAPTUREDEVICEAUDIO", "", text, sizeof text, file);
    if (text[0]) record->pszCaptureDeviceAudio = JxDupRecordString(text);
    if (*record->pEndTime < *record->pStartTime) {
      TraceLog("Record events file: entry %d ends before it starts and is dropped\n", index);
      ClearRecordEntry(record);
      delete record;
      continue;
    }
    // A one-time recording that has already ended is dropped, but a repeating one is kept however
    // old it is, since AdvanceRecurringRecords below finds its next date.
    if (!(*record->pEndTime < now) || record->nContinuity != CONTINUITY_ONCE) {
      m_RecordList.push_back(record);
    } else {
      ClearRecordEntry(record);
      delete record;
    }
  }
  AdvanceRecurringRecords();
  m_loading = false;
  return true;
}

bool CExtRecCtrl::SaveRecordList() {
  const char* file = m_szRecordListFile.c_str();
  // Opened before the first change, so the deletions and the new entries all belong to the one
  // Commit at the end.
  JxProfileBatch batch(file);
  // The file is written anew: every section it held goes first.
  std::vector<char> names(1 << 16);
  for (;;) {
    DWORD length = GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), file);
    // A full buffer means the names were cut off, so it doubles from 65536 bytes and the call is
    // repeated, up to 16 MiB.
    if (length + 2 < names.size() || names.size() >= (1u << 24)) break;
    names.resize(names.size() * 2);
  }
  std::vector<std::string> sections;
  for (const char* name = names.data(); *name; name += std::strlen(name) + 1) sections.emplace_back(name);
  // A null key removes the whole section. Without this, sections of a formerly longer list would
  // stay behind, and so would optional keys such as MDAY.
  for (const std::string& name : sections) WritePrivateProfileString(name.c_str(), nullptr, nullptr, file);

  WritePrivateProfileString(kMainSection, "EntrySize", std::to_string(m_RecordList.size()).c_str(), file);
  int index = 0;
  char section[32];
  for (const struct_ExtendedRecordList* record : m_RecordList) {
    std::snprintf(section, sizeof section, "REC_EVENTS%d", index++);
    auto number = [&](const char* key, long long value) {
      WritePrivateProfileString(section, key, std::to_string(value).c_str(), file);
    };
    auto text = [&](const char* key, const char* value) {
      // A null value removes the key instead of writing an empty one, so null device names survive
      // a round trip as null.
      WritePrivateProfileString(section, key, value ? ProfileValue(value).c_str() : nullptr, file);
    };
    // A missing time is written as year 1900, month 1, day 0, which ValidFields rejects at the
    // next load, so such an entry does not come back.
    struct tm start = record->pStartTime ? record->pStartTime->Local() : tm{};
    struct tm end = record->pEndTime ? record->pEndTime->Local() : tm{};
    number("SY", start.tm_year + 1900);
    number("SM", start.tm_mon + 1);
    number("SD", start.tm_mday);
    number("Sh", start.tm_hour);
    number("Smin", start.tm_min);
    number("EY", end.tm_year + 1900);
    number("EM", end.tm_mon + 1);
    number("ED", end.tm_mday);
    number("Eh", end.tm_hour);
    number("Emin", end.tm_min);
    number("CHN", record->nChannel);
    number("CON", record->nContinuity);
    number("flag", record->nFlags);
    text("TITLE", record->pszTitle);
    text("FNAME", record->pszFileName);
    text("CHANNELNAME", record->szChannelName);
    text("CAPTUREDEVICEVIDEO", record->pszCaptureDeviceVideo);
    text("CAPTUREDEVICEAUDIO", record->pszCaptureDeviceAudio);
    if (record->nContinuity == CONTINUITY_MONTHLY && record->nMonthDay > 0) number("MDAY", record->nMonthDay);
  }
  if (!batch.Commit()) {
    TraceLog("Record events file %s cannot be written\n", file);
    return false;
  }
  return true;
}

struct_ExtendedRecordList* JxCopyRecordEntry(const struct_ExtendedRecordList& record) {
  // The member-wise copy brings over the plain values and the channel name, but its pointers still
  // belong to the source. Each one is replaced below; a pointer field added to the struct needs
  // the same here and in ClearRecordEntry, or two records would free one block.
  auto* copy = new struct_ExtendedRecordList(record);
  copy->pStartTime = record.pStartTime ? new CTime(*record.pStartTime) : nullptr;
  copy->pEndTime = record.pEndTime ? new CTime(*record.pEndTime) : nullptr;
  copy->pszTitle = JxDupRecordString(record.pszTitle);
  copy->pszFileName = JxDupRecordString(record.pszFileName);
  copy->pszCaptureDeviceVideo = JxDupRecordString(record.pszCaptureDeviceVideo);
  copy->pszCaptureDeviceAudio = JxDupRecordString(record.pszCaptureDeviceAudio);
  return copy;
}

void CExtRecCtrl::BackupRecordList() {
  // Appends to the backup without emptying it, so an earlier one has to be discarded or restored
  // first.
  for (const struct_ExtendedRecordList* record : m_RecordList) m_RecordListBackup.push_back(JxCopyRecordEntry(*record));
}

void CExtRecCtrl::DiscardRecordListBackup() {
  for (struct_ExtendedRecordList* copy : m_RecordListBackup) {
    ClearRecordEntry(copy);
    delete copy;
  }
  m_RecordListBackup.clear();
}

void CExtRecCtrl::RestoreRecordListBackup() {
  for (struct_ExtendedRecordList* record : m_RecordList) {
    ClearRecordEntry(record);
    delete record;
  }
  m_RecordList.clear();
  // Moves the nodes and with them the ownership, leaving the backup empty; a later discard
  // therefore frees nothing twice. Pointers to the former entries are invalid from here on.
  m_RecordList.splice(m_RecordList.end(), m_RecordListBackup);
  RecordListChanged();
  if (IsRecorderOpen()) ArmRecorder();
}

void CExtRecCtrl::RecordListChanged() {
  if (m_loading || !m_fileUsable) return;
  SaveRecordList();
}

// The list takes ownership of the record and the result is its index. It goes before the first
// entry that ends after the new start: with 10:00-11:00 and 12:00-13:00 planned, 11:00-12:00 lands
// at position 1. Among recordings that do not overlap this keeps the order of start times.
int CExtRecCtrl::InsertRecord(struct_ExtendedRecordList* record) {
  int position = 0;
  auto at = m_RecordList.begin();
  for (; at != m_RecordList.end(); ++at, ++position) {
    const struct_ExtendedRecordList* entry = *at;
    if (entry->pEndTime && record->pStartTime && *entry->pEndTime > *record->pStartTime) break;
  }
  m_RecordList.insert(at, record);
  RecordListChanged();
  return position;
}

// Matches by pointer, not by content; FindRecord turns an equal description into the listed
// pointer. On success the record is freed and its former index returned. A record not in the list
// gives -1 and stays with the caller.
int CExtRecCtrl::RemoveRecord(struct_ExtendedRecordList* record) {
  if (!record) return -1;
  int position = 0;
  for (auto at = m_RecordList.begin(); at != m_RecordList.end(); ++at, ++position) {
    if (*at != record) continue;
    m_RecordList.erase(at);
    ClearRecordEntry(record);
    delete record;
    RecordListChanged();
    return position;
  }
  return -1;
}

// Compares channel, title and both times by value. A null title equals an empty one, but a missing
// time on either side never matches.
struct_ExtendedRecordList* CExtRecCtrl::FindRecord(const struct_ExtendedRecordList* record) const {
  if (!record) return nullptr;
  for (struct_ExtendedRecordList* entry : m_RecordList) {
    if (entry->nChannel != record->nChannel) continue;
    if (std::strcmp(entry->pszTitle ? entry->pszTitle : "", record->pszTitle ? record->pszTitle : "") != 0) continue;
    if (!entry->pStartTime || !record->pStartTime || *entry->pStartTime != *record->pStartTime) continue;
    if (!entry->pEndTime || !record->pEndTime || *entry->pEndTime != *record->pEndTime) continue;
    return entry;
  }
  return nullptr;
}

bool CExtRecCtrl::FindRecordByFileName(const char* fileName, struct_ExtendedRecordList** entry) const {
  if (entry) *entry = nullptr;
  if (!fileName) return false;
  for (struct_ExtendedRecordList* record : m_RecordList) {
    if (record->pszFileName && std::strcmp(record->pszFileName, fileName) == 0) {
      if (entry) *entry = record;
      return true;
    }
  }
  return false;
}

bool CExtRecCtrl::IsOverlapping(const struct_ExtendedRecordList* record) const {
  if (!record || !record->pStartTime || !record->pEndTime) return false;
  for (const struct_ExtendedRecordList* entry : m_RecordList) {
    // The record itself is skipped by address only, so a separate copy of a planned entry is
    // reported as overlapping the original.
    if (entry == record || !entry->pStartTime || !entry->pEndTime) continue;
    if (Overlaps(entry, *record->pStartTime, *record->pEndTime)) return true;
  }
  return false;
}

bool CExtRecCtrl::IsTimeRangePlanned(const CTime& start, const CTime& end) const {
  for (const struct_ExtendedRecordList* entry : m_RecordList) {
    // Both comparisons are strict, so a recording that ends exactly at `start` or begins exactly
    // at `end` does not count.
    if (entry->pStartTime && entry->pEndTime && *entry->pStartTime<end&& * entry->pEndTime> start) return true;
  }
  return false;
}

void CExtRecCtrl::SortRecords() {
  // Stable: entries with the same start keep their order; one without a
  // start sorts first.
  m_RecordList.sort([](const struct_ExtendedRecordList* a, const struct_ExtendedRecordList* b) {
    time_t sa = a->pStartTime ? a->pStartTime->GetTime() : 0;
    time_t sb = b->pStartTime ? b->pStartTime->GetTime() : 0;
    return sa < sb;
  });
}

void CExtRecCtrl::AdvanceRecurringRecords() {
  CTime now = JxRecorderNow();
  bool changed = false;
  for (auto at = m_RecordList.begin(); at != m_RecordList.end();) {
    // The iterator moves on before the record is handled, because RemoveRecord may erase the node
    // it stood on.
    struct_ExtendedRecordList* record = *at++;
    if (!record->pStartTime || !(*record->pStartTime < now)) continue;
    changed = true;
    int mode = record->nContinuity;
    if (mode != CONTINUITY_DAILY && mode != CONTINUITY_WORKDAYS && mode != CONTINUITY_WEEKLY &&
        mode != CONTINUITY_MONTHLY) {
      // Anything that does not repeat is removed as soon as its start has passed.
      RemoveRecord(record);
      continue;
    }
    CTime previous = *record->pStartTime;
    // The length in seconds is carried over to the new start, so a recording from 23:30 to 00:30
    // keeps its 3600 seconds and still ends on the following day.
    time_t duration = record->pEndTime ? record->pEndTime->GetTime() - previous.GetTime() : 0;
    CTime start = previous;
    // Fixed before the first step, because afterwards the start may sit on a shortened day and the
    // wanted one would be lost.
    if (mode == CONTINUITY_MONTHLY && record->nMonthDay <= 0) record->nMonthDay = start.GetDay();
    // Steps one period at a time until the start is no longer past, so several missed dates are
    // skipped in one call.
    while (start < now) {
      if (mode == CONTINUITY_DAILY) {
        start = AddDays(start, 1);
      } else if (mode == CONTINUITY_WORKDAYS) {
        int weekday = start.GetDayOfWeek();  // 6 Friday, 7 Saturday
        // Friday plus 3 and Saturday plus 2 both give Monday; Sunday, as day 1, moves on by one.
        start = AddDays(start, weekday == 6 ? 3 : (weekday == 7 ? 2 : 1));
      } else if (mode == CONTINUITY_WEEKLY) {
        start = AddDays(start, 7);
      } else {
        struct tm local = start.Local();
        int year = local.tm_year + 1900;
        // tm_mon counts from 0, so adding 2 gives the following month counted from 1; December
        // gives 13 and wraps to January of the next year.
        int month = local.tm_mon + 2;
        if (month > 12) {
          month = 1;
          ++year;
        }
        // With day 31 kept, 31 January goes to 28 February (29 in a leap year) and then back to 31
        // March.
        int day = std::min(record->nMonthDay, DaysInMonth(year, month));
        start = CTime(year, month, day, local.tm_hour, local.tm_min, 0);
      }
    }
    *record->pStartTime = start;
    if (record->pEndTime) *record->pEndTime = CTime(start.GetTime() + duration);
    // Gets the old start so that the old stamp can be found in the name and replaced. On failure
    // the entry keeps its new times and its former name.
    if (!MakeUniqueFileName(record, &previous))
      TraceLog("Planned recording %s: no free file name for its next date\n",
               record->pszFileName ? record->pszFileName : "");
  }
  SortRecords();
  if (changed) RecordListChanged();
}

bool CExtRecCtrl::MakeUniqueFileName(struct_ExtendedRecordList* record, const CTime* previousStart) {
  if (!record || !record->pStartTime) return false;
  std::string name = record->pszFileName ? record->pszFileName : "";
  if (previousStart) {
    // The old stamp's seconds may have been counted on to make it unique.
    std::string old = JxRecordFileStamp(*previousStart);
    size_t at = StampPosition(name);
    // Looks for the old stamp directly before the extension. With the default pattern it is 18
    // characters long: "Show", a stamp and ".mpg" put the dot at 22, so the comparison begins at
    // 4. The first 16 characters must agree and the last two need only be digits.
    if (at >= old.size()) {
      std::string found = name.substr(at - old.size(), old.size());
      size_t fixed = old.size() - kCounterDigits;
      bool digits = std::isdigit(static_cast<unsigned char>(found[fixed])) &&
                    std::isdigit(static_cast<unsigned char>(found[fixed + 1]));
      if (found.compare(0, fixed, old, 0, fixed) == 0 && digits) name.erase(at - old.size(), old.size());
    }
  }
  std::string stamp = JxRecordFileStamp(*record->pStartTime);
  name.insert(StampPosition(name), stamp);
  // Taken again after the insertion, since the dot has moved; the counter is the last two
  // characters before it, 20 and 21 in the example above.
  size_t counterAt = StampPosition(name) - kCounterDigits;
  // A name is taken when a file of that name exists or another planned recording holds it; the
  // record's own present name does not block it.
  auto taken = [&](const std::string& candidate) {
    struct_ExtendedRecordList* owner = nullptr;
    return GetFileAttributes(candidate.c_str()) != INVALID_FILE_ATTRIBUTES ||
           (FindRecordByFileName(candidate.c_str(), &owner) && owner != record);
  };
  // The plain stamp is tried first, then 01 to 99 in place of its seconds. The record's field is
  // set only after the loop, so giving up leaves it unchanged.
  for (int counter = 1; taken(name); ++counter) {
    if (counter > kLastCounter) return false;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%0*d", kCounterDigits, counter);
    name.replace(counterAt, kCounterDigits, digits);
  }
  JxSetRecordString(record->pszFileName, name.c_str());
  return true;
}

void CExtRecCtrl::SetRecordFolder(const char* folder) {
  if (!folder || !*folder) return;
  std::string base = folder;
  if (base.back() != '\\' && base.back() != '/') base += '\\';
  for (struct_ExtendedRecordList* record : m_RecordList) {
    if (!record->pszFileName || !*record->pszFileName) continue;
    std::string path = record->pszFileName;
    // Either kind of separator ends the folder part: "D:\old\a.mpg" moved to "E:\rec" becomes
    // "E:\rec\a.mpg".
    size_t slash = path.find_last_of("\\/");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    JxSetRecordString(record->pszFileName, (base + file).c_str());
  }
  m_DefaultRecordFolder = base;
  RecordListChanged();
}

void CExtRecCtrl::WarnIfRecordingsTooClose() {
  // Looks at the first two entries only, so it depends on the list being in start order.
  if (m_RecordList.size() < 2) return;
  auto at = m_RecordList.begin();
  const struct_ExtendedRecordList* first = *at++;
  const struct_ExtendedRecordList* second = *at;
  if (!first->pStartTime || !first->pEndTime || !second->pStartTime || !second->pEndTime) return;
  // If the first ends at 20:00, a second start at 21:59 warns and one at 22:00 does not.
  if (second->pStartTime->GetTime() < first->pEndTime->GetTime() + kBurnGapSeconds) {
    std::string text;
    JxLoadString(kRecordingsTooCloseString, text);
    AfxMessageBox(text.c_str());
  }
}

void CExtRecCtrl::RemoveRecordsWithTimes(const CTime& start, const CTime& end) {
  // Repeating entries are moved on first, so the given times are compared with the next dates and
  // not with past ones.
  AdvanceRecurringRecords();
  for (auto at = m_RecordList.begin(); at != m_RecordList.end();) {
    struct_ExtendedRecordList* record = *at++;
    if (record->pStartTime && record->pEndTime && *record->pStartTime == start && *record->pEndTime == end)
      RemoveRecord(record);
  }
  // Runs even when nothing matched, because the advance above may have changed the list that is
  // shown.
  FillRecordList(nullptr);
}

struct_ExtendedRecordList* CExtRecCtrl::GetFirstRecordEntry() const {
  // The record still belongs to the list; the caller must not free it.
  return m_RecordList.empty() ? nullptr : m_RecordList.front();
}
