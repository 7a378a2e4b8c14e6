// The outside TV application's command words: it plans ("+") and cancels
// ("-") one-off recordings by a line of words that reaches the program over
// its owner-only local socket or on the program's own command line; and the
// program can start the application.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "gui/legacy/requester/CReq.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/mfc/Time.h"
#include "platform/ui/User.h"
#include "platform/win/ProgramStart.h"
#include "platform/win/Registry.h"
#include "platform/win/StringTable.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"
#include "tv/recorder/RecorderUsageServices.h"
#include "tv/recorder/VideoRecorder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCommandWord = "zentavio";
constexpr UINT kNoChannelsMessage = 5024;
constexpr UINT kStartPassedMessage = 212;
// The question whether to add an overlapping recording, with its buttons.
constexpr UINT kOverlapQuestion = 211;
constexpr UINT kApplyAnywayButton = 176;
constexpr UINT kDoNotAddButton = 179;
constexpr UINT kDigitalOnlyMessage = 5427;
constexpr UINT kOkButton = 2719;
constexpr UINT kDontShowAgain = 183;
constexpr const char* kDigitalOnlyKey = "IDS_ZENTAVIO_DISABLED_MSG";
constexpr const char* kHiddenSection = "Hidden Dialogs";
constexpr const char* kFailureMark = "!!! Fehler";
// Counted in bytes. AppendParameterLog compares it with the size before writing, so the file can
// pass it by the line that is added last.
constexpr long kParameterLogLimit = 5000000;
constexpr size_t kTitleFileMax = 120;
constexpr const char* kApplicationKey = "Software\\Zentavio\\Zentavio";
constexpr const char* kApplicationFile = "Zentavio.exe";

std::string StringOf(UINT id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

std::string LogLineStart(const std::string& text) {
  // Takes the recorder's clock, so a clock set through JxSetRecorderClock also stamps the log, as
  // in " - 05.03.2030 - 20:15:00 - ".
  const time_t now = JxRecorderNow().GetTime();
  struct tm local {};
  localtime_r(&now, &local);
  char stamp[64] = {};
  strftime(stamp, sizeof stamp, " - %d.%m.%Y - %H:%M:%S - ", &local);
  return text + stamp;
}

// The record a command describes; freed on every path that keeps it not.
struct RecordHolder {
  struct_ExtendedRecordList* record = new struct_ExtendedRecordList();
  ~RecordHolder() {
    if (record) {
      ClearRecordEntry(record);
      delete record;
    }
  }
  // After this the destructor finds null and frees nothing, so the caller must hand the pointer on
  // at once.
  struct_ExtendedRecordList* Release() {
    struct_ExtendedRecordList* kept = record;
    record = nullptr;
    return kept;
  }
};

}  // namespace

// Only spaces separate words. Two spaces in a row give an empty word between them: "a  b" becomes
// "a", "-", "b" with fromMessage and "a", "", "b" without it. The result has at least one word,
// since the last one is stored even when it is empty.
std::vector<std::string> JxSplitCommandWords(const std::string& text, bool fromMessage) {
  std::vector<std::string> words;
  std::string word;
  auto quoted = [](const std::string& w) { return w.size() >= 2 && w.front() == '"' && w.back() == '"'; };
  auto end = [&](bool last) {
    if (quoted(word)) word = word.substr(1, word.size() - 2);
    if (fromMessage && word.empty() && !last) word = "-";
    words.push_back(word);
    word.clear();
  };
  for (char c : text) {
    if (c != ' ') {
      word += c;
      continue;
    }
    // A word that begins with a quote keeps its spaces until it also ends with one: at the first
    // space of "A B" in quotes the word is still open, at the space after the closing quote it
    // ends. A lone quote counts as open, which the size test decides. Without a closing quote the
    // rest of the text stays one word and keeps its opening quote.
    const bool open = !word.empty() && word.front() == '"' && (word.size() == 1 || word.back() != '"');
    if (open) {
      word += c;
      continue;
    }
    end(false);
  }
  end(true);
  return words;
}

// Reads day.month.year and hour:minute as local time. Text after the numbers is ignored, so
// "20:15:30" gives 20:15. The result is written only on success, and out may be null.
bool JxParseCommandDateTime(const std::string& date, const std::string& time, CTime* out) {
  int day = 0, month = 0, year = 0, hour = -1, minute = -1;
  if (std::sscanf(date.c_str(), "%d.%d.%d", &day, &month, &year) != 3) return false;
  if (std::sscanf(time.c_str(), "%d:%d", &hour, &minute) != 2) return false;
  if (minute < 0 || minute > 59 || hour < 0 || hour > 23 || day < 1 || day > 31 || month < 1 || month > 12 ||
      year < 1970 || year > 2037)
    return false;
  // The -1 leaves it to the time library whether summer time applies on that day.
  const CTime when(year, month, day, hour, minute, 0, -1);
  // 31 February and the like are no dates.
  if (when.GetDay() != day || when.GetMonth() != month) return false;
  TraceLog("tvtime %d %d %d %d %d\n", year, month, day, hour, minute);
  if (out) *out = when;
  return true;
}

// Builds a path directly inside the folder from a title that comes from outside. An empty result
// means that no usable name or folder was left; the caller must then refuse the title.
std::string JxRecordingFileForTitle(const std::string& folder, const std::string& title) {
  if (folder.empty()) return std::string();
  std::string name;
  for (char c : title) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Without separators "a/b" becomes "ab" and stays one path component. Bytes from 0x80 up are
    // kept, so UTF-8 letters survive.
    if (u < 0x20 || u == 0x7F || c == '/' || c == '\\') continue;
    name += c;
  }
  // Searches again after each removal, as longer runs need several rounds: "...." shrinks to ".."
  // and then to nothing, while "a...b" becomes "a.b".
  for (size_t at; (at = name.find("..")) != std::string::npos;) name.erase(at, 2);
  const size_t first = name.find_first_not_of(". ");
  name = first == std::string::npos ? std::string() : name.substr(first);
  if (name.size() > kTitleFileMax) {
    // The limit counts bytes. If a two-byte letter lies at bytes 119 and 120, byte 120 is a
    // continuation byte, so the cut moves to 119 and drops the whole letter. Trailing blanks and
    // dots are trimmed afterwards because the cut can expose new ones.
    size_t cut = kTitleFileMax;
    // Not inside a character of several bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  if (name.empty()) return std::string();
  std::string base = folder;
  for (char& c : base)
    if (c == '\\') c = '/';
  std::error_code error;
  // The weak form accepts a folder that does not exist yet and still resolves links in the part
  // that does.
  fs::path root = fs::weakly_canonical(fs::path(base), error);
  if (error || root.empty()) return std::string();
  // A folder given as "/tv/" can keep its last slash and then has an empty file name. It is
  // reduced to "/tv", or the parent comparison below would refuse every title.
  if (root.filename().empty()) root = root.parent_path();
  const fs::path file = root / name;
  // Resolved once more with the name: if a link of that name already exists and leads to another
  // folder, its parent differs and the title is refused.
  const fs::path resolved = fs::weakly_canonical(file, error);
  if (error || resolved.parent_path() != root) return std::string();
  return file.string();
}

// Returns 33 when the program was started, otherwise the registry's error code or
// ERROR_FILE_NOT_FOUND.
int StartZentavio(int) {
  CountRecorderUse("RunZentavio");
  char folder[MAX_PATH] = {};
  // One byte less than the buffer, so the last zero stays and the text is terminated even if the
  // registry value was stored without its end.
  DWORD size = sizeof folder - 1;
  DWORD type = 0;
  HKEY key = nullptr;
  LONG result = RegOpenKeyEx(HKEY_CURRENT_USER, kApplicationKey, 0, KEY_READ, &key);
  bool read = false;
  if (result == ERROR_SUCCESS) {
    read = RegQueryValueEx(key, "InstallDir", nullptr, &type, reinterpret_cast<LPBYTE>(folder), &size) ==
               ERROR_SUCCESS &&
           type == REG_SZ;
    RegCloseKey(key);
  }
  // The user's own entry wins; the machine's is read only when that one is missing, unreadable or
  // not a plain string.
  if (!read) {
    result = RegOpenKeyEx(HKEY_LOCAL_MACHINE, kApplicationKey, 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS) return static_cast<int>(result);
    // The first query may have changed the size and left bytes in the buffer, so both are set
    // afresh.
    size = sizeof folder - 1;
    std::memset(folder, 0, sizeof folder);
    if (RegQueryValueEx(key, "InstallDir", nullptr, &type, reinterpret_cast<LPBYTE>(folder), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
      folder[0] = 0;
    RegCloseKey(key);
  }
  // The executable must lie directly inside the recorded folder, links
  // resolved, and the folder must be given in full.
  std::string base = folder;
  for (char& c : base)
    if (c == '\\') c = '/';
  if (base.empty() || base[0] != '/') return ERROR_FILE_NOT_FOUND;
  std::error_code error;
  fs::path root = fs::canonical(fs::path(base), error);
  if (error) return ERROR_FILE_NOT_FOUND;
  // Unlike the weak form, this fails when the file does not exist.
  const fs::path program = fs::canonical(root / kApplicationFile, error);
  if (error || program.parent_path() != root || !JxIsExecutableFile(program.string())) return ERROR_FILE_NOT_FOUND;
  if (!JxStartProgram(program.string(), {})) return ERROR_FILE_NOT_FOUND;
  return 33;
}

// Splits in the same mode as ProcessCommandMessage, so both judge a line alike. The comparison is
// exact, case included.
bool CExtRecCtrl::IsExternalCommand(const std::string& text) {
  const std::vector<std::string> words = JxSplitCommandWords(text, true);
  return !words.empty() && words[0] == kCommandWord;
}

bool CExtRecCtrl::IsRecorderOpen() const { return GetRecorderWindow() != nullptr; }

bool CExtRecCtrl::IsRecorderDigital() const {
  CRecorder* recorder = GetRecorderWindow();
  return recorder && recorder->IsDigitalSource();
}

void CExtRecCtrl::ArmRecorder() {
  if (CRecorder* recorder = GetRecorderWindow()) recorder->ArmNextScheduledRecording();
}

// The log lies beside the record list file; a list path without a folder gives the bare name.
std::string CExtRecCtrl::ParameterLogFile() const {
  std::string file = m_szRecordListFile;
  for (char& c : file)
    if (c == '\\') c = '/';
  const size_t slash = file.find_last_of('/');
  return (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + "~params.log";
}

void CExtRecCtrl::AppendParameterLog(const std::string& line) const {
  const std::string path = ParameterLogFile();
  std::error_code error;
  const auto size = fs::file_size(path, error);
  // A log above the limit is emptied and begun again. A missing file sets the error, which selects
  // appending, and that creates it.
  FILE* file = std::fopen(path.c_str(), !error && size > static_cast<uintmax_t>(kParameterLogLimit) ? "wb" : "ab");
  if (!file) return;
  std::fprintf(file, "%s\n", line.c_str());
  std::fclose(file);
}

// The line is cleared only when its command succeeded; otherwise the caller still finds it there.
// With logging on, lines without the command word are logged too.
void CExtRecCtrl::ProcessStartupCommandLine(std::string* commandLine) {
  if (!commandLine || commandLine->empty()) return;
  std::string log = LogLineStart(*commandLine);
  std::vector<std::string> words = JxSplitCommandWords(*commandLine, false);
  if (!words.empty() && words[0] == kCommandWord) {
    words.erase(words.begin());
    if (CExtRecCtrl::HandleExternalCommand(words))
      commandLine->clear();
    else
      log += kFailureMark;
  }
  if (ProgramSettings.ZentavioLog) AppendParameterLog(log);
}

bool CExtRecCtrl::ProcessCommandMessage(const std::string& text) {
  if (text.empty()) return false;
  std::string log = LogLineStart(text);
  std::vector<std::string> words = JxSplitCommandWords(text, true);
  if (words.empty() || words[0] != kCommandWord) return false;
  if (IsRecorderOpen() && IsRecorderDigital()) {
    // Digital recordings are planned in the guide itself.
    CProgramProfile* profile = GetProgramProfile();
    // Without a profile the choice cannot be stored, so the message appears each time.
    if (!profile || profile->ReadIniInt(kHiddenSection, kDigitalOnlyKey, 0) == 0) {
      const std::string message = StringOf(kDigitalOnlyMessage), ok = StringOf(kOkButton),
                        check = StringOf(kDontShowAgain);
      const int code = Req::ShowRequesterWithCheckboxEx(0x2000, message.c_str(), check.c_str(), ok.c_str(), 0, "", 0,
                                                   "", 0, "", 0, 0, nullptr);
      if (code > 0 && (code & kReqChecked) && profile) profile->WriteIniInt(kHiddenSection, kDigitalOnlyKey, 1, nullptr);
    }
    return false;
  }
  // HandleExternalCommand expects the action as its first word.
  words.erase(words.begin());
  const bool done = HandleExternalCommand(words);
  if (done)
    ShowDialog();
  else
    log += kFailureMark;
  if (ProgramSettings.ZentavioLog) AppendParameterLog(log);
  return done;
}

// Word 0 is the action, 4 and 5 are the start's date and time, 6 and 7 the end's, and 8 is the
// title. True means that the command was dealt with, even if the user declined or nothing matched;
// false makes the callers log the failure mark.
bool CExtRecCtrl::HandleExternalCommand(const std::vector<std::string>& words) {
  CChannelMap* map = ChannelMap();
  if (!IsRecorderOpen() || !map) return false;
  if (words.empty() || words[0].size() > 1) return false;
  RecordHolder holder;
  struct_ExtendedRecordList* record = holder.record;
  record->nChannel = -1;
  record->nContinuity = CONTINUITY_ONCE;
  if (map->HasNoChannels(true)) {
    ShowMessageById(kNoChannelsMessage, MB_OK);
    return false;
  }
  CTime start, end;
  // The count is tested first because the parsing after it reads up to word 7.
  if (words.size() < 8 || !JxParseCommandDateTime(words[4], words[5], &start) ||
      !JxParseCommandDateTime(words[6], words[7], &end))
    return false;
  record->pStartTime = new CTime(start);
  record->pEndTime = new CTime(end);
  // The title as given, without control characters; the file name only
  // from its cleaned form, inside the TV recording folder.
  std::string title;
  for (char c : words.size() > 8 ? words[8] : std::string())
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) title += c;
  JxSetRecordString(record->pszTitle, title.c_str());
  const std::string file = JxRecordingFileForTitle(ProgramSettings.MyTVPath, title);
  // A missing title ends here as well, for "+" and "-" alike, since an empty title yields no file
  // name.
  if (file.empty()) return false;
  JxSetRecordString(record->pszFileName, file.c_str());
  if (CHANNEL_LIST_ENTRY* channel = map->FindChannelByKey(static_cast<uint32_t>(record->nChannel), 0))
    std::snprintf(record->szChannelName, sizeof record->szChannelName, "%s", channel->szName);

  const std::string& action = words[0];
  if (action == "+") {
    // A start equal to the present moment is refused too.
    if (!(start > JxRecorderNow())) {
      ShowMessageById(kStartPassedMessage, MB_OK);
      return false;
    }
    if (IsOverlapping(record)) {
      const std::string question = StringOf(kOverlapQuestion);
      // Any answer but the first button drops the recording. The holder frees the record, and true
      // is returned because the user has decided.
      if (AskTwoChoices(question.c_str(), kApplyAnywayButton, kDoNotAddButton) != 1) return true;
    }
    // The list saves itself at once: a planned recording outlives a crash.
    InsertRecord(holder.Release());
    // Armed after the insert, as the new recording may now be the next one due.
    ArmRecorder();
    return true;
  }
  if (action == "-") {
    // The holder's record is only the search pattern and is freed on return; the match belongs to
    // the list.
    struct_ExtendedRecordList* planned = FindRecord(record);
    // Repeating recordings are left alone.
    if (planned && planned->nContinuity == CONTINUITY_ONCE) {
      // The removed recording may have been the one the recorder was armed for.
      if (RemoveRecord(planned) >= 0) ArmRecorder();
    }
    return true;
  }
  return false;
}
