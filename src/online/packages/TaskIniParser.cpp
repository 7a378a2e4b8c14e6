/*
 * Runs the tasks a content package brings along. Entries from a task file or a built-in list go
 * into one table keyed by section and key; Parse picks the first product that fits this program,
 * HandleProduct walks its tasks, and DispatchTask picks the handler by the task's type.
 * Placeholders are expanded when a task reads its entries, so what an earlier task defined is seen
 * by later ones. RunContentPackage uses one parser twice: first to unpack task.ini from the
 * package, then to run what it says.
 */
#include "online/packages/TaskIniParser.h"
#include "online/packages/TaskIniInfoZip.h"

#include "core/files/InfoZip.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "formats/import/Recognisers.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/insert/ExplorerAdd.h"
#include "model/insert/InsertServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  // The character goes in as unsigned because tolower is undefined for the negative values that a
  // plain char can give for bytes above 0x7F.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool EqualNoCase(const std::string& a, const char* b) { return Lower(a) == Lower(b); }

std::string Trim(const std::string& text) {
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(start, end - start + 1);
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  std::string s = Lower(text);
  std::string x = Lower(suffix);
  // The lengths are compared first, as s.size() - x.size() would wrap round for a text shorter
  // than the suffix.
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Packs up to four numbers into 64 bits, 16 bits each with the first one highest, so that versions
// compare as plain integers. "2.1" leaves the last two at 0 and gives 0x0002000100000000. Text
// that does not begin with a number returns false and leaves the result untouched.
bool ParseVersion(const std::string& text, unsigned long long* out) {
  unsigned short parts[4] = {0, 0, 0, 0};
  if (std::sscanf(text.c_str(), "%hu.%hu.%hu.%hu", &parts[0], &parts[1], &parts[2], &parts[3]) < 1) return false;
  *out = static_cast<unsigned long long>(parts[0]) << 48 | static_cast<unsigned long long>(parts[1]) << 32 |
         static_cast<unsigned long long>(parts[2]) << 16 | parts[3];
  return true;
}

// Packed the same way as in ParseVersion, so the two can be compared. Without version information
// it is 0, which lies below every versionstart except 0 itself.
unsigned long long ProgramVersion() {
  VS_FIXEDFILEINFO info{};
  if (!GetProgramFixedFileInfo(&info)) return 0;
  return static_cast<unsigned long long>(info.dwFileVersionMS) << 32 | info.dwFileVersionLS;
}

// The setting names of the task files and the settings they stand for; the
// ones that name programs may be read but never written by a task. Where the
// rest of the program works with a copy of the setting (a folder it asks for
// by number, a folder of the explorer's buttons), a task's value goes there
// too, or the program would go on with the old one and write that at exit.
struct SettingName {
  const char* name;
  // Where the setting's text lives, handled as MAX_PATH bytes. Null in the list for a kept
  // setting, until FindSetting loads it.
  char* buffer;
  bool namesProgram;
  // Called by TaskSsbModify with the new text once the buffer holds it; null where the buffer is
  // all there is to set.
  void (*alsoSet)(const char* value) = nullptr;
};

// The settings that no other part of the program keeps: a task may set them
// and read them back, and they last from run to run in the program INI.
constexpr const char* kKeptSettingsSection = "TaskSettings";
// A name's position is its index in g_keptSettings and in KeepSetting. The INI key is the name
// without its first four characters: "ssb_SynthDirectory" is stored as "SynthDirectory".
constexpr const char* kKeptSettingNames[] = {
    "ssb_RecordDirectory",    "ssb_SessionDirectory",    "ssb_PPIRecordName",
    "ssb_VPIRecordName",      "ssb_OutputProjektName",   "ssb_OutputDirectoryName",
    "ssb_MixToFilePath",      "ssb_SynthDirectory",      "ssb_DVDBackupDirectory",
};
constexpr size_t kKeptSettingCount = sizeof kKeptSettingNames / sizeof kKeptSettingNames[0];
char g_keptSettings[kKeptSettingCount][MAX_PATH];

// The kept setting as the program INI holds it now.
char* KeptSetting(size_t index) {
  const CString value = ReadProgramIniString(kKeptSettingsSection, kKeptSettingNames[index] + 4, "");
  // Longer INI text is cut to 259 characters, so the buffer keeps its ending zero.
  std::snprintf(g_keptSettings[index], MAX_PATH, "%s", value.GetString());
  return g_keptSettings[index];
}

// The index is a template parameter because alsoSet is a plain function pointer that receives
// nothing but the value; each kept setting thus gets its own function.
template <size_t index>
void KeepSetting(const char* value) {
  WriteProgramIniString(kKeptSettingsSection, kKeptSettingNames[index] + 4, value);
}

template <int type>
void SetFolderOfType(const char* value) {
  SetProgramFolder(type, nullptr, value);
}

// The buffers point at the live settings, so writing through them takes effect at once. Two names
// may share one buffer: ssb_MediaAndMovieDirectory and ssb_PlayListDirectory both stand for
// vipDirectory, and the later write wins.
std::vector<SettingName> SettingNames() {
  ProgramSettingsRecord& s = ProgramSettings;
  InitialProgramSettings& i = InitialSettings;
  std::vector<SettingName> names = {
      {"ssb_ExportDirectory", i.exportDirectory, false, SetFolderOfType<kFolderExport>},
      {"ssb_HDDirectory", i.hdDirectory, false, SetFolderOfType<kFolderSampleData>},
      {"ssb_MediaAndMovieDirectory", i.vipDirectory, false, SetFolderOfType<kFolderMovie>},
      {"ssb_PlayListDirectory", i.vipDirectory, false, SetFolderOfType<kFolderMovie>},
      {"ssb_TakeDirectory", i.takeDirectory, false, SetFolderOfType<kFolderTakes>},
      {"ssb_ImportDirectory0", i.importDirectory1, false},
      {"ssb_ImportDirectory1", s.ImportDirectory2, false},
      {"ssb_ImportDirectory2", s.ImportDirectory3, false},
      {"ssb_CustomImportDirectory0", i.userImportDirectory[0], false},
      {"ssb_CustomImportDirectory1", i.userImportDirectory[1], false},
      {"ssb_CustomImportDirectory2", i.userImportDirectory[2], false},
      {"ssb_ProjektName", i.name, false},
      {"ssb_ExternAVIEncoderPath", s.ExternAVIEncoderPath, true},
      {"ssb_AlternateImportDirectory", s.AlternateImportDirectory, false,
       [](const char* value) { SetAlternateImportFolder(value); }},
      {"ssb_AlternateHDDirectory", s.AltHDDirectory, false, [](const char* value) { SetAlternateHDFolder(value); }},
      {"ssb_InternetDirectory", s.InternetDirectory, false},
      {"ssb_CaptureDirectory", s.CaptureDirectory, false, SetFolderOfType<kFolderCapture>},
      {"ssb_SoundPoolHDDirectory", s.SoundPoolHDDirectory, false},
      {"ssb_SoundPoolCurrentDirectory", s.SoundPoolCurrentDirectory, false},
      {"ssb_FileNameForExternBitmapEditor", s.PhotoEditorPath, true},
      {"ssb_FileNameForExternCoverEditor", s.CoverEditorPath, true},
      {"ssb_FileNameForExternWaveEditor", s.MusicEditorPath, true},
      {"ssb_FileNameForQuivrorJukeBox", s.JukeboxPath, true},
      {"ssb_AudioFXDirectory", s.AFXDirectory, false},
      {"ssb_ImageFXDirectory", s.IFXDirectory, false, [](const char* value) { SetImageFxFolder(value); }},
      {"ssb_TitleDirectory", s.TitleDirectory, false},
      {"ssb_SlideDirectory", s.SlideDirectory, false, [](const char* value) { SetSlideFolder(value); }},
      {"ssb_VisualsDirectory", s.VisualsDirectory, false, [](const char* value) { SetVisualsFolder(value); }},
      {"ssb_BorderDirectory", s.BorderDirectory, false, [](const char* value) { SetBorderFolder(value); }},
      {"ssb_MyVideoDirectory", s.ContentPath[0], false, [](const char* value) { SetMyVideoFolder(value); }},
      {"ssb_MyAudioDirectory", s.ContentPath[1], false, [](const char* value) { SetMyAudioFolder(value); }},
      {"ssb_MyPictureDirectory", s.ContentPath[2], false, [](const char* value) { SetMyPictureFolder(value); }},
      {"ssb_StyleDirectory", s.StyleDirectory, false},
      {"ssb_MyAudioDirectoryForStyles", s.AudioDirectoryForStyles, false},
      {"ssb_DVDRestoreDirectory", s.RestoreDirectory, false},
      {"ssb_DownloadDiretory", GetDownloadFolder(), false},
      {"ssb_DefaultFilesDirectory", s.DefaultPresetDirectory, false},
      {"ssb_OclPreferredAudioFormat", s.PreferredAudioFormat, false},
      {"ssb_OclPreferredVideoFormat", s.PreferredVideoFormat, false},
      {"ssb_OclPreferredBitmapFormat", s.PreferredBitmapFormat, false},
      {"ssb_OclLastDownloadDirectory", s.OclLastDownloadDirectory, false,
       [](const char* value) { SetOclLastDownloadFolder(value); }},
      {"ssb_TempDirectory", s.TempDirectory, false, SetFolderOfType<kFolderTemp>},
      {"ssb_RubberPresetDirectory", s.RubberPresets, false},
  };
  // Adds one row for each kept name, index 0 to 8. A fold over an index sequence is needed because
  // KeepSetting wants its index at compile time, which a loop variable is not.
  [&]<size_t... index>(std::index_sequence<index...>) {
    (names.push_back({kKeptSettingNames[index], nullptr, false, KeepSetting<index>}), ...);
  }(std::make_index_sequence<kKeptSettingCount>{});
  return names;
}

// The result points into a per-thread list that the next call replaces, and expanding a
// placeholder may make such a call. Expand all entries first and look up the setting last, as
// TaskSsbModify does. Null for an unknown name.
const SettingName* FindSetting(const std::string& name) {
  static thread_local std::vector<SettingName> names;
  names = SettingNames();
  for (SettingName& s : names) {
    // Names match without regard to case. The check for kept settings below can compare pointers,
    // because their rows took the name pointers from that same array.
    if (!EqualNoCase(name, s.name)) continue;
    // A kept setting is read from the program INI each time it is asked for.
    for (size_t k = 0; k < kKeptSettingCount; ++k)
      if (s.name == kKeptSettingNames[k]) s.buffer = KeptSetting(k);
    return &s;
  }
  return nullptr;
}

}  // namespace

// Starts with the download folder as the content folder; RunContentPackage replaces it with the
// package's own. With neither, the folder is empty and ConfinedPath refuses every path.
CTaskIniParser::CTaskIniParser() : m_version(ProgramVersion()) {
  const char* downloads = GetDownloadFolder();
  m_contentFolder = downloads ? downloads : "";
}

// Must come before Parse, whose product choice compares against both. The version is in
// ParseVersion's packed form.
void CTaskIniParser::SetProgramIdentity(const std::string& productPath, unsigned long long version) {
  m_productPath = productPath;
  m_version = version;
}

void CTaskIniParser::AddEntry(const std::string& section, const std::string& key, const std::string& value) {
  LogPrintf(1, "AddEntry '%s' -> '%s'", key.c_str(), value.c_str());
  // The separator keeps section "ab" with key "c" apart from section "a" with key "bc". A key that
  // comes twice keeps its last value.
  m_entries[Lower(section) + '\x01' + Lower(key)] = value;
}

void CTaskIniParser::LoadTaskIni(const std::string& fileName) {
  LogPrintf(1, "CTaskIniParser::LoadTaskIni fileName=%s", fileName.c_str());
  // Only the entries go; the values from SetValue and Define stay, so the new file can use them.
  // If the file cannot be opened the table is empty, and Parse then reads a count of 0 and returns
  // false.
  m_entries.clear();
  std::ifstream in(Slashes(fileName), std::ios::binary);
  if (!in) {
    LogPrintf(1, "::GetPrivateProfileSectionNames failed. Error=0x%08lx", 2UL);
  } else {
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
      std::string t = Trim(line);
      if (t.empty() || t[0] == ';') continue;
      if (t.front() == '[' && t.back() == ']') {
        section = t.substr(1, t.size() - 2);
        LogPrintf(1, "LoadTaskIniSection() fileName=%s sectionName=%s", fileName.c_str(), section.c_str());
        continue;
      }
      // The first equals sign divides the line, so a value may contain more of them: "option=a=b"
      // gives the key "option" and the value "a=b". A line without one is ignored.
      size_t equals = t.find('=');
      if (equals == std::string::npos) continue;
      AddEntry(section, Trim(t.substr(0, equals)), Trim(t.substr(equals + 1)));
    }
  }
  LogPrintf(1, "CTaskIniParser::LoadTaskIni exit m_IniFileEntries.GetCount() -> %ld",
            static_cast<long>(m_entries.size()));
}

// Takes entries of the form "section|key|value". An entry with an empty section belongs to the one
// before: after "product|count|1", the entry "|task1|task1" also goes to "product". The value is
// all that follows the second bar, further bars included.
void CTaskIniParser::LoadEntryList(const std::vector<std::string>& list) {
  m_entries.clear();
  std::string section;
  for (const std::string& entry : list) {
    // An empty entry ends the list, even if others follow; an entry with fewer than two bars is
    // merely passed over.
    if (entry.empty()) break;
    size_t first = entry.find('|');
    if (first == std::string::npos) continue;
    size_t second = entry.find('|', first + 1);
    if (second == std::string::npos) continue;
    if (first > 0) section = entry.substr(0, first);
    AddEntry(section, entry.substr(first + 1, second - first - 1), entry.substr(second + 1));
  }
}

void CTaskIniParser::SetValue(const std::string& name, const std::string& value) { m_values[name] = value; }

// Gives the raw value with its placeholders still in it. The default stands in for a missing key
// only: a key that is there with an empty value gives an empty string.
std::string CTaskIniParser::GetEntry(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const {
  auto it = m_entries.find(Lower(section) + '\x01' + Lower(key));
  return it == m_entries.end() ? defaultValue : Trim(it->second);
}

std::string CTaskIniParser::GetExpandedEntry(const std::string& section, const std::string& key,
                                             const std::string& defaultValue) {
  std::string raw = GetEntry(section, key, defaultValue);
  // The default is expanded as well, which is how TaskDeflate can name "#mtpname#" as its default
  // archive.
  std::string expanded = ExpandPlaceholders(raw);
  LogPrintf(1, "\t[%s/%s (%s)] -> %s -> %s", section.c_str(), key.c_str(), defaultValue.c_str(), raw.c_str(),
            expanded.c_str());
  return expanded;
}

// Used for reading, so it also resolves the settings that name programs; TaskSsbModify is where
// those are refused. The size limits how far the caller looks for the ending zero.
bool CTaskIniParser::ResolveSettingName(const std::string& name, char** buffer, int* size) {
  const SettingName* setting = FindSetting(name);
  if (!setting || !setting->buffer) return false;
  *buffer = setting->buffer;
  *size = 260;
  return true;
}

// Looks first among the values set from outside or by tasks, then among the settings, then at the
// built-in names and last at the character codes. A Define can therefore take the place of any
// later meaning. An unknown name gives an empty string.
std::string CTaskIniParser::GetPlaceholderValue(const std::string& name) {
  auto defined = m_values.find(name);
  if (defined != m_values.end()) return defined->second;
  char* buffer = nullptr;
  int size = 0;
  if (ResolveSettingName(name, &buffer, &size)) return std::string(buffer, strnlen(buffer, size));
  std::string lower = Lower(name);
  if (lower == "installdir") {
    std::string folder = JxProgramDir();
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
  }
  if (lower == "windir" || lower == "winsysdir") return "/usr";
  if (lower == "tempdir") {
    char temp[MAX_PATH] = {};
    GetTempPath(sizeof(temp), temp);
    return temp;
  }
  if (lower == "folder_mydocuments" || lower == "folder_mypictures" || lower == "folder_mymusic" ||
      lower == "folder_myvideos") {
    const char* home = std::getenv("HOME");
    return home ? home : "";
  }
  // Any name that begins with "tempfile" gets a file of its own. The path is stored under the
  // name, so "#tempfile1#" means the same file each time, while "#tempfile2#" is a different one.
  if (lower.compare(0, 8, "tempfile") == 0) {
    char temp[MAX_PATH] = {};
    char file[MAX_PATH] = {};
    GetTempPath(sizeof(temp), temp);
    if (GetTempFileName(temp, "jx", 0, file) == 0) return {};
    m_values[name] = file;
    return file;
  }
  if (lower == "r") return "\r";
  if (lower == "n") return "\n";
  if (lower == "t") return "\t";
  // Two hex digits stand for the character with that code: "#41#" gives "A", and "#23#" gives "#",
  // a way to write the placeholder sign itself.
  if (name.size() == 2 && std::isxdigit(static_cast<unsigned char>(name[0])) &&
      std::isxdigit(static_cast<unsigned char>(name[1]))) {
    unsigned long code = std::strtoul(name.c_str(), nullptr, 16);
    char back[8];
    std::snprintf(back, sizeof(back), "%02lx", code);
    if (Lower(back) == lower) return std::string(1, static_cast<char>(code));
  }
  return {};
}

// Goes through the text once and does not expand what it inserted, so a "#" inside a value stays
// as it is. With contentdir set to "/c", "#contentdir#\task.ini" becomes "/c\task.ini"; the
// backslash is turned round later by Slashes.
std::string CTaskIniParser::ExpandPlaceholders(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '#') {
      out += text[i++];
      continue;
    }
    size_t close = text.find('#', i + 1);
    if (close == std::string::npos) break;  // an open placeholder drops the rest
    std::string name = text.substr(i + 1, close - i - 1);
    i = close + 1;
    // "##" has no name and adds nothing.
    if (name.empty()) continue;
    // A leading star drops one separator from the end of the value, a leading backslash makes sure
    // there is one. With contentdir as "/c/", "#*contentdir#" gives "/c"; with "/c",
    // "#\contentdir#" gives "/c\". An empty value becomes a lone backslash in the second case.
    if (name[0] == '*') {
      std::string value = GetPlaceholderValue(name.substr(1));
      if (!value.empty() && (value.back() == '\\' || value.back() == '/')) value.pop_back();
      out += value;
    } else if (name[0] == '\\') {
      std::string value = GetPlaceholderValue(name.substr(1));
      if (value.empty() || (value.back() != '\\' && value.back() != '/')) value += '\\';
      out += value;
    } else {
      out += GetPlaceholderValue(name);
    }
  }
  return out;
}

bool CTaskIniParser::CheckVersionRange(const std::string& product) {
  std::string id = Lower(GetEntry(product, "id", ""));
  if (!id.empty() && Lower(m_productPath).compare(0, id.size(), id) != 0) return false;
  unsigned long long bound = 0;
  std::string start = GetEntry(product, "versionstart", "");
  if (!start.empty() && ParseVersion(start, &bound) && m_version < bound) return false;
  std::string end = GetEntry(product, "versionend", "");
  if (!end.empty() && ParseVersion(end, &bound) && m_version > bound) return false;
  return true;
}

bool CTaskIniParser::Parse() {
  LogPrintf(1, "CTaskIniParser::Parse()");
  long count = std::strtol(GetEntry("start", "count", "0").c_str(), nullptr, 10);
  for (long i = 1; i <= count; ++i) {
    std::string product = GetEntry("start", "item" + std::to_string(i), "");
    // The first fitting product decides the result; later ones are not tried, even when its tasks
    // fail.
    if (!product.empty() && CheckVersionRange(product)) return HandleProduct(product);
  }
  return false;
}

bool CTaskIniParser::HandleProduct(const std::string& product) {
  LogPrintf(1, "CTaskIniParser::HandleProduct() productName=%s", product.c_str());
  // Each run works off its own product's tasks only: tasks of an earlier run
  // (the package runner's built-in unpacking) never run again.
  m_tasks.clear();
  long count = std::strtol(GetEntry(product, "count", "0").c_str(), nullptr, 10);
  for (long i = 1; i <= count; ++i) {
    std::string task = GetEntry(product, "task" + std::to_string(i), "");
    // Empty task numbers are left out, so a gap in the numbering does not end the list.
    if (!task.empty()) m_tasks.push_back(task);
  }
  m_index = 0;
  bool overall = true;
  // Each dispatch has to move m_index, or this loop would repeat the same task for good.
  // TaskAskUser may also move it backwards.
  while (m_index < m_tasks.size()) {
    LogPrintf(1, "Next task: %s(%ld)", m_tasks[m_index].c_str(), static_cast<long>(m_index));
    // Closes a branch. With the tasks ask, action_ok, a, end, action_cancel, b, the answer "ok"
    // runs action_ok and a, then stops here before the other branch.
    if (EqualNoCase(m_tasks[m_index], "end")) break;
    bool result = DispatchTask();
    LogPrintf(1, "RESULT: %s", result ? "true" : "false");
    // A failed task marks the whole run as failed but does not stop the tasks after it.
    if (!result) overall = false;
  }
  LogPrintf(1, "CTaskIniParser::HandleProduct() Overall Result=%s", overall ? "true" : "false");
  return overall;
}

bool CTaskIniParser::DispatchTask() {
  const std::string task = m_tasks[m_index];
  std::string type = GetExpandedEntry(task, "task", "");
  using Handler = bool (CTaskIniParser::*)(const std::string&);
  static const std::pair<const char*, Handler> handlers[] = {
      {"Deflate", &CTaskIniParser::TaskDeflate},     {"Execute", &CTaskIniParser::TaskExecute},
      {"Fileop", &CTaskIniParser::TaskFileop},       {"AskUser", &CTaskIniParser::TaskAskUser},
      {"Cmdid", &CTaskIniParser::TaskCmdid},         {"IniModify", &CTaskIniParser::TaskIniModify},
      {"RegModify", &CTaskIniParser::TaskRegModify}, {"SsbModify", &CTaskIniParser::TaskSsbModify},
      {"Define", &CTaskIniParser::TaskDefine},       {"DropFile", &CTaskIniParser::TaskDropFile},
      {"OpenProject", &CTaskIniParser::TaskOpenProject},
  };
  for (const auto& [name, handler] : handlers) {
    if (!EqualNoCase(type, name)) continue;
    // This handler sets m_index to the chosen branch itself; moving on here as well would skip the
    // branch's first task.
    if (handler == &CTaskIniParser::TaskAskUser) return (this->*handler)(task);
    bool result = (this->*handler)(task);
    ++m_index;
    return result;
  }
  // An unknown type counts as a failed task, yet the index still moves so that the run goes on.
  ++m_index;
  return false;
}

// Gives the absolute form of a path inside the content folder, or an empty string for one that
// leads out of it. With the content folder "/c", "a/../b" gives "/c/b", while "../x" resolves to
// "/x" and is refused. The path need not exist yet: links are followed for the part that does. The
// content folder itself is accepted.
std::string CTaskIniParser::ConfinedPath(const std::string& path) const {
  if (path.empty() || m_contentFolder.empty()) return {};
  std::error_code error;
  fs::path root = fs::weakly_canonical(fs::path(Slashes(m_contentFolder)), error);
  if (error) return {};
  fs::path given(Slashes(path));
  // A relative path counts from the content folder, not from the process's current directory.
  if (given.is_relative()) given = root / given;
  fs::path resolved = fs::weakly_canonical(given, error);
  if (error) return {};
  fs::path relative = resolved.lexically_relative(root);
  // Compared folder by folder, not letter by letter: seen from "/c", the path "/c2/x" is "../c2/x"
  // and so lies outside, although the text begins alike.
  if (relative.empty() || *relative.begin() == "..") return {};
  return resolved.string();
}

// Redirects paths below the install folder to the folders of the matching settings. Callers do
// this before ConfinedPath, so that the path checked is the one used.
void CTaskIniParser::RemapPath(std::string* path, const std::string& condition) {
  struct Entry {
    const char* from;
    const char* to;
    const char* condition;
  };
  // The longer prefix comes first, since the second one is its beginning and would match those
  // paths too. The second applies only if the condition text, TaskDeflate's source, contains
  // "Styles".
  static const Entry table[] = {{"#installdir#\\Styles\\", "#ssb_StyleDirectory#", ""},
                                {"#installdir#", "#ssb_ImageFXDirectory#", "Styles"}};
  for (const Entry& entry : table) {
    std::string from = ExpandPlaceholders(entry.from);
    if (from.empty()) from = entry.from;
    std::string to = ExpandPlaceholders(entry.to);
    if (to.empty()) to = entry.to;
    if (*entry.condition && condition.find(entry.condition) == std::string::npos) continue;
    bool replaced = false;
    // The search goes on behind the inserted text, or a replacement that contains the searched
    // text would be replaced again without end. An empty search text would match everywhere and is
    // left out.
    for (size_t at = path->find(from); !from.empty() && at != std::string::npos; at = path->find(from, at + to.size())) {
      path->replace(at, from.size(), to);
      replaced = true;
    }
    if (replaced) return;
  }
}

bool CTaskIniParser::TaskDeflate(const std::string& task) {
  std::string zip = GetExpandedEntry(task, "zipfile", "#mtpname#");
  if (zip.empty()) return false;
  // Without a target the files go next to the archive.
  std::string defaultTarget = fs::path(Slashes(zip)).parent_path().string();
  std::string target = GetExpandedEntry(task, "target", defaultTarget);
  // Exactly "*.*" means the whole archive, files without a dot included; any other text is passed
  // on as the pattern to extract.
  std::string source = GetExpandedEntry(task, "source", "*.*");
  while (!target.empty() && (target.back() == '\\' || target.back() == '/')) target.pop_back();
  RemapPath(&target, source);
  std::string confined = ConfinedPath(target);
  if (confined.empty()) {
    LogPrintf(1, "\tTask_Deflate: target %s is outside the content folder, refused", target.c_str());
    return false;
  }
  const bool createDirs = std::atol(GetExpandedEntry(task, "createdirs", "1").c_str()) != 0;
  std::error_code error;
  fs::create_directories(confined, error);
  CTaskIniInfoZip unzip(true);
  if (!unzip.LoadUnzipDll()) return false;
  // Without the archive's folders the files are unpacked into a folder of
  // their own inside the target first and then moved up, flat.
  std::string into = confined;
  if (!createDirs) {
    std::string pattern = confined + "/.unpack-XXXXXX";
    // mkdtemp replaces the six X in place, so it needs a writable, zero-terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return false;
    into = name.data();
  }
  // The zip layer extracts inside the target only: no "..", no absolute
  // names, no links followed.
  BOOL ok = source == "*.*" ? unzip.ExtractAll(Slashes(zip).c_str(), into.c_str())
                            : unzip.ExtractFile(Slashes(zip).c_str(), source.c_str(), into.c_str());
  if (!createDirs) {
    // The list is complete before the first move, because renaming files while the iterator walks
    // their folders could disturb it.
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(into, error), end; ok && !error && it != end; it.increment(error))
      if (it->is_regular_file(error) && !it->is_symlink(error)) files.push_back(it->path());
    for (const fs::path& file : files) {
      // Files from different archive folders can meet under one name: of a/x.wav and b/x.wav, the
      // one moved later replaces the other. One failed move fails the task, but the rest are still
      // moved.
      fs::rename(file, fs::path(confined) / file.filename(), error);
      if (error) ok = FALSE;
      error.clear();
    }
    // Takes away the emptied folders and, after a failed extraction, whatever had been unpacked.
    fs::remove_all(into, error);
  }
  return ok != FALSE;
}

bool CTaskIniParser::TaskExecute(const std::string& task) {
  // A downloaded package never starts a program.
  LogPrintf(1, "\tTask_Execute[%s] refused: packages do not run programs",
            GetEntry(task, "file", "").c_str());
  return false;
}

bool CTaskIniParser::TaskFileop(const std::string& task) {
  std::string op = GetExpandedEntry(task, "op", "");
  std::string file = GetExpandedEntry(task, "file", "");
  std::string target = GetExpandedEntry(task, "targetfile", "");
  std::string override_ = GetExpandedEntry(task, "override", "");
  // Both paths are redirected before they are checked, so the check sees the final ones.
  RemapPath(&file, "");
  RemapPath(&target, "");
  LogPrintf(1, "\tTask_Fileop[op=%s, %s->%s]", op.c_str(), file.c_str(), target.c_str());
  if (file.empty()) return false;
  std::string from = ConfinedPath(file);
  if (from.empty()) {
    LogPrintf(1, "\tTask_Fileop: %s is outside the content folder, refused", file.c_str());
    return false;
  }
  // Stays empty only when the task names no target; copy and move then fail, while the other
  // operations do not need one.
  std::string to;
  if (!target.empty()) {
    to = ConfinedPath(target);
    if (to.empty()) {
      LogPrintf(1, "\tTask_Fileop: %s is outside the content folder, refused", target.c_str());
      return false;
    }
  }
  // Collects errors so that the calls taking it do not throw. The branches below report that the
  // operation was tried, not how it ended.
  std::error_code error;
  std::string lower = Lower(op);
  if (lower == "delete") {
    // Package files stay where they are; the task still counts as done.
    if (!EndsWithNoCase(from, ".mtp") && !EndsWithNoCase(from, ".mis")) fs::remove(from, error);
    return true;
  }
  if (lower == "copy") {
    if (to.empty()) return false;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    return true;
  }
  if (lower == "move") {
    if (to.empty()) return false;
    // Without "override", or with "1", the file goes straight to the target. Any other value takes
    // the careful way below, which also remembers where the file went.
    if (override_.empty() || override_ == "1") {
      fs::rename(from, to, error);
      return true;
    }
    // TaskOpenProject looks here for the project after the move.
    m_moveTarget = to;
    std::string place = to;
    // The target is an existing folder, so a free name beside it is sought by adding three digits
    // before the extension: "/c/Song" becomes "/c/Song000", then "/c/Song001", up to 999.
    if (fs::is_directory(place)) {
      bool found = false;
      fs::path base(to);
      for (int n = 0; n < 1000 && !found; ++n) {
        char number[8];
        std::snprintf(number, sizeof(number), "%03d", n);
        fs::path candidate = base.parent_path() / (base.stem().string() + number + base.extension().string());
        if (!fs::is_directory(candidate)) {
          // The slash marks the place as a folder for TaskOpenProject; it is taken off again for
          // the rename.
          place = candidate.string() + "/";
          found = true;
        }
      }
      if (!found) return false;
      m_moveTarget = place;
    }
    // If something already stands at the place, nothing is moved.
    if (!fs::exists(place)) fs::rename(from, place.back() == '/' ? place.substr(0, place.size() - 1) : place, error);
    return true;
  }
  if (lower == "mkdir") {
    fs::create_directories(from, error);
    return true;
  }
  if (lower == "rmdir") {
    // Removes a folder only when it is empty.
    fs::remove(from, error);
    return true;
  }
  return false;
}

bool CTaskIniParser::TaskAskUser(const std::string& task) {
  std::string question = GetExpandedEntry(task, "question", "");
  std::string existing = GetExpandedEntry(task, "existing", "");
  std::string ok = GetExpandedEntry(task, "name_ok", "");
  std::string cancel = GetExpandedEntry(task, "name_cancel", "");
  // Remains the answer for a mere message with one button, and when nothing can be asked.
  std::string choice = "cancel";
  if (!question.empty() && !ok.empty() && !cancel.empty()) {
    if (Req::ShowRequesterShort(0x2400, question.c_str(), ok.c_str(), cancel.c_str(), nullptr, nullptr, 0,
                                nullptr) == 1) {
      choice = "ok";
    }
  } else if (!question.empty() && !cancel.empty()) {
    Req::ShowRequesterShort(0x200, question.c_str(), cancel.c_str(), nullptr, nullptr, nullptr, 0, nullptr);
  }
  // A non-empty "existing" entry overrules the answer, though the question has been shown by then.
  if (!existing.empty()) choice = "ok";
  std::string next = "action_" + choice;
  // Searches the whole list, so the branch may also lie before the question. The index is set to
  // the branch entry itself, which the next dispatch runs as a task.
  for (size_t i = 0; i < m_tasks.size(); ++i) {
    if (EqualNoCase(m_tasks[i], next.c_str())) {
      m_index = i;
      return true;
    }
  }
  // No such branch in the list: go on with the next task and count this one as failed.
  ++m_index;
  return false;
}

bool CTaskIniParser::TaskCmdid(const std::string& task) {
  long command = std::strtol(GetExpandedEntry(task, "cmdid", "0").c_str(), nullptr, 10);
  if (command == 0) return false;
  // SendMessage returns after the window has handled the command, so the next task finds its
  // effects in place.
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
  return true;
}

bool CTaskIniParser::TaskIniModify(const std::string& task) {
  std::string file = GetExpandedEntry(task, "file", "");
  std::string op = Lower(GetExpandedEntry(task, "op", ""));
  std::string section = GetExpandedEntry(task, "section", "");
  std::string key = GetExpandedEntry(task, "key", "");
  std::string value = GetExpandedEntry(task, "value", "");
  std::string counterName = GetExpandedEntry(task, "countername", "");
  long counterIdx = std::strtol(GetExpandedEntry(task, "counterIdx", "0").c_str(), nullptr, 10);
  if (file.empty() || section.empty()) return false;
  std::string path = ConfinedPath(file);
  if (path.empty()) {
    LogPrintf(1, "\tTask_IniModify: %s is outside the content folder, refused", file.c_str());
    return false;
  }
  if (key.empty()) return false;
  const char* ini = path.c_str();
  if (op == "add") {
    WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), ini);
    return true;
  }
  if (op == "delete") {
    // A null value removes the key from the section.
    WritePrivateProfileString(section.c_str(), key.c_str(), nullptr, ini);
    return true;
  }
  if (op == "addlist") {
    // The key becomes a printf format that receives one long, so it must hold "%ld" and no other
    // percent sign. "item%ld" with index 3 gives "item3"; "item%ld%s" is refused, as it would read
    // an argument that is not there.
    if (std::count(key.begin(), key.end(), '%') != 1 || key.find("%ld") == std::string::npos) return false;
    auto keyAt = [&](long index) {
      char name[512];
      std::snprintf(name, sizeof(name), key.c_str(), index);
      return std::string(name);
    };
    // Without a counter the first free number from counterIdx on is taken. The odd default text
    // comes back only for a missing key, so a key that exists with an empty value counts as used.
    if (counterName.empty()) {
      for (long index = counterIdx; index < counterIdx + 100000; ++index) {
        char buffer[64] = {};
        GetPrivateProfileString(section.c_str(), keyAt(index).c_str(), "n1x2d", buffer, sizeof(buffer), ini);
        if (std::strcmp(buffer, "n1x2d") == 0) {
          WritePrivateProfileString(section.c_str(), keyAt(index).c_str(), value.c_str(), ini);
          return true;
        }
      }
      return false;
    }
    // The counter holds how many entries were added. With a counterIdx of 1 and a stored 4, the
    // value goes to number 5 and the counter becomes 5. A missing counter starts at 0.
    long stored = static_cast<long>(GetPrivateProfileInt(section.c_str(), counterName.c_str(), 0, ini));
    WritePrivateProfileString(section.c_str(), keyAt(counterIdx + stored).c_str(), value.c_str(), ini);
    WritePrivateProfileString(section.c_str(), counterName.c_str(), std::to_string(stored + 1).c_str(), ini);
    return true;
  }
  return false;
}

bool CTaskIniParser::TaskRegModify(const std::string& task) {
  std::string op = Lower(GetExpandedEntry(task, "op", ""));
  std::string keyName = GetExpandedEntry(task, "keyname", "");
  std::string valName = GetExpandedEntry(task, "valname", "");
  std::string value = GetExpandedEntry(task, "value", "");
  struct Root {
    const char* prefix;
    HKEY key;
  };
  // The roots with a null key are recognised only to be refused below. A key name without any of
  // these prefixes belongs to HKEY_CURRENT_USER.
  const Root roots[] = {{"HKEY_CLASSES_ROOT\\", nullptr},     {"HKEY_CURRENT_CONFIG\\", nullptr},
                        {"HKEY_CURRENT_USER\\", HKEY_CURRENT_USER}, {"HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE},
                        {"HKEY_USERS\\", nullptr},            {"HKEY_PERFORMANCE_DATA\\", nullptr},
                        {"HKEY_DYN_DATA\\", nullptr}};
  HKEY root = HKEY_CURRENT_USER;
  for (const Root& r : roots) {
    size_t n = std::strlen(r.prefix);
    if (Lower(keyName.substr(0, n)) == Lower(r.prefix)) {
      root = r.key;
      keyName = keyName.substr(n);
      break;
    }
  }
  // Only the program's own key and what lies below it.
  std::string own = Lower(kTaskRegistryRoot);
  std::string lowerKey = Lower(keyName);
  // The next character has to be a backslash or the end, or a neighbour whose name merely begins
  // like the program's key would pass.
  bool below = lowerKey.compare(0, own.size(), own) == 0 &&
               (lowerKey.size() == own.size() || lowerKey[own.size()] == '\\');
  if (!root || !below || lowerKey.find("\\..") != std::string::npos) {
    LogPrintf(1, "\tTask_RegModify: key %s is not the program's own, refused", keyName.c_str());
    return false;
  }
  // Without a value name, "delete" removes the key with everything below it; with one, only that
  // value goes.
  if (op == "delete" && valName.empty()) {
    if (keyName.size() == own.size()) return false;  // the program's key itself stays
    return RegDeleteTree(root, keyName.c_str()) == ERROR_SUCCESS;
  }
  // Tested before the key is opened, because RegCreateKeyEx would create a missing key even for an
  // unknown operation.
  if (op != "addstring" && op != "adddword" && op != "delete") return false;
  HKEY key = nullptr;
  if (RegCreateKeyEx(root, keyName.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // "@" means the key's default value, which the registry functions address by a null name.
  const char* name = valName == "@" ? nullptr : valName.c_str();
  LONG result = ERROR_INVALID_PARAMETER;
  if (op == "addstring") {
    // The length of a REG_SZ value includes its ending zero.
    result = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
  } else if (op == "adddword") {
    // Read as hexadecimal: "10" stores 16.
    DWORD number = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 16));
    result = RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
  } else {
    result = RegDeleteValue(key, name);
  }
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

bool CTaskIniParser::TaskSsbModify(const std::string& task) {
  std::string field = GetExpandedEntry(task, "field", "");
  std::string value = GetExpandedEntry(task, "value", "");
  const SettingName* setting = FindSetting(field);
  if (!setting || !setting->buffer) return false;
  // A package may point a content setting at the content folder; settings
  // that name programs stay as the user set them.
  if (setting->namesProgram) {
    LogPrintf(1, "\tTask_SsbModify: %s names a program, refused", field.c_str());
    return false;
  }
  const std::string lower = Lower(field);
  // The second spelling is the one in ssb_DownloadDiretory. As the folder test comes first,
  // ssb_OutputDirectoryName counts as a folder although it ends in "name"; ssb_ProjektName is a
  // plain name.
  const bool isFolder = lower.find("directory") != std::string::npos || lower.find("diretory") != std::string::npos ||
                        EndsWithNoCase(lower, "path");
  const bool isName = !isFolder && EndsWithNoCase(lower, "name");
  // A name (of new movies, of recordings) is put into a folder: it must not lead out of it.
  if (isName && (value.find_first_of("/\\") != std::string::npos || value == "." || value == "..")) {
    LogPrintf(1, "\tTask_SsbModify: %s is no plain name, refused", value.c_str());
    return false;
  }
  if (isFolder) {
    std::string folder = ConfinedPath(value);
    if (folder.empty()) {
      LogPrintf(1, "\tTask_SsbModify: %s is outside the content folder, refused", value.c_str());
      return false;
    }
    // The absolute path is stored, so the setting does not depend on the current directory. An
    // empty value never gets here, as ConfinedPath turns it down.
    value = folder;
  }
  // A value cut to the setting's 260 characters would name another folder.
  if (value.size() >= MAX_PATH) {
    LogPrintf(1, "\tTask_SsbModify: the value for %s is longer than %d characters, refused", field.c_str(), MAX_PATH - 1);
    return false;
  }
  // Clears what is left of a longer old value. The new one has at most 259 characters, so an
  // ending zero remains.
  std::memset(setting->buffer, 0, MAX_PATH);
  std::memcpy(setting->buffer, value.c_str(), value.size());
  // For a kept setting this call writes the program INI; without it the next FindSetting would
  // load the old value again.
  if (setting->alsoSet) setting->alsoSet(setting->buffer);
  return true;
}

bool CTaskIniParser::TaskDefine(const std::string& task) {
  std::string name = GetExpandedEntry(task, "name", "");
  if (name.empty()) return false;
  // The value is expanded now, not when it is used, so a name can build on its own old value: with
  // x as "a", defining x as "#x#b" gives "ab".
  m_values[name] = GetExpandedEntry(task, "value", "");
  return true;
}

bool CTaskIniParser::TaskDropFile(const std::string& task) {
  std::string file = GetExpandedEntry(task, "file", "");
  std::string expanded = GetExpandedEntry(task, "option", "#dodropfile#");
  std::string raw = GetEntry(task, "option", "");
  // The file is added unless the option is exactly "#dodropfile#" and that expands to a text
  // without a "1". RunContentPackage sets the value to "1" or to nothing, so its caller decides
  // for packages that use this option.
  bool drop = expanded.find('1') != std::string::npos || raw.empty() || raw != "#dodropfile#";
  if (!drop || file.empty()) return false;
  std::string path = ConfinedPath(file);
  if (path.empty()) return false;
  AddExplorerFileToArrangement(path.c_str(), -1, 8);
  return true;
}

bool CTaskIniParser::TaskOpenProject(const std::string& task) {
  std::string file = GetExpandedEntry(task, "file", "");
  // A move may have put the project under a new name. With the move target "/c/Song000/" and the
  // file "Song\a.prj", "/c/Song000/a.prj" is tried; if it does not exist, the path from the task
  // stays. A target with an extension is taken as a file, and its folder is searched.
  if (!m_moveTarget.empty() && !file.empty()) {
    fs::path target(m_moveTarget);
    fs::path folder = target.has_extension() ? target.parent_path() : target;
    fs::path candidate = folder / fs::path(Slashes(file)).filename();
    if (fs::exists(candidate)) file = candidate.string();
  }
  if (file.empty()) return false;
  std::string path = ConfinedPath(file);
  if (path.empty()) return false;
  // The arrangement windows open it in place of the open ones.
  const InsertServices& services = GetInsertServices();
  if (!services.openProjekt || !services.openProjekt(path.c_str(), true)) {
    LogPrintf(1, "\tTask_OpenProject[%s]: not opened", path.c_str());
    return false;
  }
  // RunContentPackage reports this to its caller as a request to close.
  m_projectOpened = true;
  return true;
}

// Handles the one extra task type and leaves the rest to the base class. Whichever takes the task
// also moves the index, so it must not be moved twice.
bool COCLTaskIniParser::DispatchTask() {
  std::string type = GetExpandedEntry(m_tasks[m_index], "task", "");
  if (EqualNoCase(type, "CloseOCL")) {
    bool result = TaskCloseOCL(m_tasks[m_index]);
    ++m_index;
    return result;
  }
  return CTaskIniParser::DispatchTask();
}

bool COCLTaskIniParser::TaskCloseOCL(const std::string& /*task*/) {
  // Only notes the wish; the tasks that follow still run, and the caller learns of it at the end.
  m_close = true;
  return true;
}

// True means that the package's task.ini was unpacked and its run was started, whatever its tasks
// returned. A package path without a folder gives an empty target, so the unpacking is refused and
// the result is false.
bool RunContentPackage(const std::string& packagePath, bool dropFiles, bool* close) {
  if (close) *close = false;
  if (!EndsWithNoCase(packagePath, ".mtp") && !EndsWithNoCase(packagePath, ".mis")) return false;
  COCLTaskIniParser parser;
  std::string folder = fs::path(packagePath).parent_path().string();
  parser.SetContentFolder(folder);
  parser.SetValue("contentdir", folder);
  // A built-in task file in short form: one product with one task, which extracts only task.ini
  // into the package's folder.
  parser.LoadEntryList({"start|count|1", "|item1|product", "product|count|1", "|task1|task1",
                        "task1|task|deflate", "|source|task.ini", "|target|#contentdir#\\"});
  // Has to be set before Parse, because the built-in task names no archive and so falls back on
  // "#mtpname#".
  parser.SetValue("mtpname", packagePath);
  parser.SetValue("dodropfile", dropFiles ? "1" : "");
  if (!parser.Parse()) return false;
  // Replaces the built-in entries, while contentdir, mtpname and dodropfile stay defined for the
  // package's own tasks.
  parser.LoadTaskIni(parser.ExpandPlaceholders("#contentdir#\\task.ini"));
  parser.Parse();
  if (close) *close = parser.CloseRequested() || parser.ProjectOpened();
  return true;
}
