// The one list of planned (timer) recordings and the record events file that
// keeps it between runs. The list is kept in ascending order of start time;
// the video recorder takes its first entry as the next recording.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/mfc/Time.h"
#include "platform/win/WinTypes.h"

class CWnd;

enum RecordContinuity {
  CONTINUITY_ONCE = 0,
  CONTINUITY_DAILY = 1,
  CONTINUITY_WORKDAYS = 2,  // Monday to Friday
  CONTINUITY_WEEKLY = 3,
  CONTINUITY_MONTHLY = 4,  // same day of the month
};

constexpr DWORD RECFLAG_TIMESHIFT = 0x1;

// One planned recording. It owns its two times and its four strings
// (ClearRecordEntry frees them); the list owns the records.
struct struct_ExtendedRecordList {
  CTime* pStartTime = nullptr;
  CTime* pEndTime = nullptr;
  // Channel key of the channel map: low 24 bits the channel, high 8 bits the
  // device; -1 none.
  int32_t nChannel = -1;
  char szChannelName[256] = {};
  int32_t nContinuity = CONTINUITY_ONCE;
  char* pszTitle = nullptr;
  char* pszFileName = nullptr;
  char* pszCaptureDeviceVideo = nullptr;
  char* pszCaptureDeviceAudio = nullptr;
  DWORD nFlags = 0;
  // The day of the month a monthly recording keeps (0: its start's day); a
  // shorter month takes its last day instead and the next one goes back.
  int32_t nMonthDay = 0;
};

void ClearRecordEntry(struct_ExtendedRecordList* record);
// A heap copy of a record with copies of its times and strings.
struct_ExtendedRecordList* JxCopyRecordEntry(const struct_ExtendedRecordList& record);
// A heap copy of `text` that ClearRecordEntry frees (null for null).
char* JxDupRecordString(const char* text);
void JxSetRecordString(char*& field, const char* text);

struct CChannelMap;
class CJXEPG;

// The words of a command line. On the program's own command line an empty
// word (two blanks) stays empty; in a command message of the outside TV
// application it becomes "-". A word in double quotes keeps its blanks and
// loses the quotes.
std::vector<std::string> JxSplitCommandWords(const std::string& text, bool fromMessage);
// "%d.%d.%d" (day, month, year 1970-2037) and "%d:%d" as a local time.
bool JxParseCommandDateTime(const std::string& date, const std::string& time, CTime* out);
// The file of a recording named by an outside title: the title without
// separators, "..", control characters and leading dots, at most 120 bytes,
// inside `folder`; empty when no such file can be named.
std::string JxRecordingFileForTitle(const std::string& folder, const std::string& title);
// Starts the outside TV application: the executable "Zentavio.exe" directly
// inside the folder its "InstallDir" value names (the user's key, else the
// machine's), with an argument vector. Above 31 when started; the registry
// error when no key opens; 2 when the file is missing, not executable or
// lies outside the folder.
int StartZentavio(int showCommand);

class CExtRecCtrl {
 public:
  // The record events file of the program folder.
  CExtRecCtrl();
  // Tests and tools: the list kept in `recordListFile`.
  explicit CExtRecCtrl(const std::string& recordListFile);
  virtual ~CExtRecCtrl();
  CExtRecCtrl(const CExtRecCtrl&) = delete;
  CExtRecCtrl& operator=(const CExtRecCtrl&) = delete;

  bool LoadRecordList();
  // Written whole in one crash-safe replacement of the file.
  bool SaveRecordList();

  int InsertRecord(struct_ExtendedRecordList* record);
  int RemoveRecord(struct_ExtendedRecordList* record);
  struct_ExtendedRecordList* FindRecord(const struct_ExtendedRecordList* record) const;
  bool FindRecordByFileName(const char* fileName, struct_ExtendedRecordList** entry) const;
  bool IsOverlapping(const struct_ExtendedRecordList* record) const;
  bool IsTimeRangePlanned(const CTime& start, const CTime& end) const;
  void SortRecords();
  void AdvanceRecurringRecords();
  // False (name unchanged) when no free name is left among the 99 that the
  // seconds of the stamp count through.
  bool MakeUniqueFileName(struct_ExtendedRecordList* record, const CTime* previousStart);
  void SetRecordFolder(const char* folder);
  void WarnIfRecordingsTooClose();
  virtual void RemoveRecordsWithTimes(const CTime& start, const CTime& end);
  // Callers that change an entry in place tell the list, which saves itself.
  void RecordListChanged();
  // A deep copy of the planned recordings, taken when the timer dialog
  // opens, so that Cancel can bring the list back as it was: the restore
  // replaces the list by the copies, writes the file at once and arms the
  // recorder again; discarding frees the copies and keeps the list.
  void BackupRecordList();
  void DiscardRecordListBackup();
  void RestoreRecordListBackup();
  bool HasRecordListBackup() const { return !m_RecordListBackup.empty(); }

  // The outside TV application's command words. The program's own command
  // line is executed when its first word is "zentavio" and then emptied
  // (a failed command leaves it as it was).
  void ProcessStartupCommandLine(std::string* commandLine);
  // A command message that reached the program over its local socket;
  // false when it is not a command or failed.
  bool ProcessCommandMessage(const std::string& text);
  static bool IsExternalCommand(const std::string& text);
  // The words after "zentavio": true when the command was carried out or
  // declined by the user.
  virtual bool HandleExternalCommand(const std::vector<std::string>& words);
  virtual int ShowDialog() { return 1; }
  // The guide's "Online TV guide" window, modal over `parent`; the key of
  // the channel the user chose to watch there, or 0.
  virtual DWORD ShowGuideOverview(CWnd* /*parent*/) { return 0; }
  // The guide's event store that a receiver hands its collected events to;
  // null without one.
  virtual CJXEPG* GuideData() const { return nullptr; }
  // The received command lines, one a line, when "ZentavioLog" is set; the
  // file is emptied past 5000000 bytes.
  std::string ParameterLogFile() const;
  void AppendParameterLog(const std::string& line) const;

  // The video recorder as the commands see it; the guide dialog and tests
  // put theirs in its place.
  virtual bool IsRecorderOpen() const;
  virtual bool IsRecorderDigital() const;
  virtual void ArmRecorder();
  void SetChannelMap(CChannelMap* map) { m_pChannelMap = map; }
  CChannelMap* ChannelMap() const { return m_pChannelMap; }

  // Refills a list view, `select` chosen (null: the last); the dialog that
  // shows the list overrides it.
  virtual void FillRecordList(struct_ExtendedRecordList* /*select*/) {}

  struct_ExtendedRecordList* GetFirstRecordEntry() const;
  const std::list<struct_ExtendedRecordList*>& Records() const { return m_RecordList; }
  const std::string& RecordListFile() const { return m_szRecordListFile; }
  const std::string& DefaultRecordFolder() const { return m_DefaultRecordFolder; }

 private:
  std::list<struct_ExtendedRecordList*> m_RecordList;
  std::list<struct_ExtendedRecordList*> m_RecordListBackup;  // owns its copies
  std::string m_szRecordListFile;
  std::string m_DefaultRecordFolder;
  // Whether the file could be opened at start-up: a list that could not be
  // loaded is not written over it.
  bool m_fileUsable = false;
  bool m_loading = false;
  CChannelMap* m_pChannelMap = nullptr;
};

// The stamp of string 4230 ("%d-%m-%Y_%H%M-%S") for `time`.
std::string JxRecordFileStamp(const CTime& time);
