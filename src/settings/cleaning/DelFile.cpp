/*
 * Answers, for one file at a time, what kind of file it is, whether it may be offered for deletion
 * and what speaks against deleting it. The folder tests compare paths as text against the running
 * program's folders and, on request, against those of programs found in the registry and their INI
 * files. Records add the links between files, and the warnings are worked out from those links,
 * the flags and the folder tests each time they are asked for. Flags, parents, children and
 * partners therefore have to be in place before the warnings mean anything. A folder cache living
 * on the thread spares the repeated registry reads.
 */
#include "settings/cleaning/DelFile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"

namespace {

std::string DfSlashes(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

bool DfExtensionIn(const CProjectFileName& name, std::initializer_list<const char*> extensions) {
  for (const char* e : extensions)
    if (name.HasExtension(e)) return true;
  return false;
}

std::string DfProgramFolder(int kind) {
  char buffer[MAX_PATH] = {};
  // A failed lookup gives an empty folder, which PathLiesInFolder takes as holding nothing, so the
  // tests built on it simply say no.
  if (GetProgramFolder(kind, nullptr, buffer, MAX_PATH, 0) != 0) return std::string();
  return buffer;
}

std::string DfDownloadFolder() {
  const char* folder = GetDownloadFolder();
  return folder ? folder : "";
}

std::string DfExecutableFolder() { return FolderWithSeparator(GetPathInProgramFolderString("", MAX_PATH)); }

// The program's own data folder, as it is named and with its links resolved
// (the cleaner compares resolved paths); worked out again only when its name
// changes.
const std::string* DfHomeFolders() {
  thread_local std::string named, folders[2];
  // The folder follows from these variables; asking for it makes sure it is
  // there, which is too dear for every file a search takes.
  std::string from;
  // The line feed after each value, set or not, keeps the borders visible: "a" followed by nothing
  // differs from nothing followed by "a".
  for (const char* variable : {"JXSTUDIO_HOME", "XDG_CONFIG_HOME", "HOME"}) {
    const char* value = std::getenv(variable);
    from += value ? value : "";
    from += '\n';
  }
  // from holds at least three line feeds, so it differs from the empty text a thread starts with
  // and the first call always fills both folders.
  if (from != named) {
    named = from;
    const std::string home = JxHomeDir();
    folders[0] = FolderWithSeparator(home);
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::path(home), error);
    // When the links cannot be resolved, both entries are the folder as named, and callers can go
    // through the pair without asking.
    folders[1] = error ? folders[0] : FolderWithSeparator(real.string());
  }
  return folders;
}

// Directly in the program's data folder: its settings file, log and
// registry, which no search may offer, even when the export folder is that
// folder.
bool DfIsProgramDataFile(const std::string& path) {
  const std::string* folders = DfHomeFolders();
  // With the folder "/h/u/", "/h/u/log.txt" matches, but "/h/u/sub/log.txt" does not because of
  // its further slash. Letter case counts here, and the path must already have "/" separators.
  for (int i = 0; i < 2; ++i) {
    const std::string& f = folders[i];
    if (!f.empty() && path.size() > f.size() && path.compare(0, f.size(), f) == 0 &&
        path.find('/', f.size()) == std::string::npos)
      return true;
  }
  return false;
}

}  // namespace

namespace {

// Paths and names are UTF-8: only ASCII letters have another case byte by byte.
char DfLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Compares the way paths are compared here: either separator, any case.
char DfPathChar(char c) { return c == '\\' ? '/' : DfLower(c); }

}  // namespace

std::string LowerCaseText(std::string text) {
  for (char& c : text) c = DfLower(c);
  return text;
}

bool SameTextNoCase(const std::string& a, const std::string& b) {
  // The lengths are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return DfLower(x) == DfLower(y); });
}

// "C:\Data\\" becomes "C:/Data/", and "/" stays as it is. Only separators at the end are merged;
// doubled ones inside the path remain.
std::string FolderWithSeparator(const std::string& folder) {
  if (folder.empty()) return folder;
  std::string out = DfSlashes(folder);
  while (out.size() > 1 && out[out.size() - 1] == '/' && out[out.size() - 2] == '/') out.pop_back();
  if (out.back() != '/') out += '/';
  return out;
}

bool PathLiesInFolder(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.empty()) return false;
  // Asked for every file a search takes, against every program folder: the
  // folder is only made whole when it lacks its separator.
  const bool whole = folder.size() > 1 && DfPathChar(folder.back()) == '/' &&
                     DfPathChar(folder[folder.size() - 2]) != '/';
  // A lone "/" and a folder ending in two separators also take this way, as neither counts as
  // whole.
  const std::string made = whole ? std::string() : FolderWithSeparator(folder);
  const std::string& f = whole ? folder : made;
  // The closing separator of the folder keeps "/a/Music2/x" out of "/a/Music". The length test
  // keeps the comparison inside the path; it also means that "/a/Music" without its separator does
  // not lie in itself.
  return path.size() >= f.size() && std::equal(f.begin(), f.end(), path.begin(), [](char x, char y) {
           return DfPathChar(x) == DfPathChar(y);
         });
}

// ---------------------------------------------------------------- the name

CHDCFileName::CHDCFileName(const char* path, uint32_t options) : CProjectFileName(path), m_options(options) {}

bool CHDCFileName::IsMovieOrDescriptionFile() const { return DfExtensionIn(*this, {".QPD", ".DUZ", ".MRM", ".LRF"}); }

bool CHDCFileName::IsGeneralFile() const {
  if (IsSideFile() || IsMovieOrDescriptionFile()) return false;
  // The list names exceptions, so a file with an unknown extension, or with none, counts as
  // general.
  return !DfExtensionIn(*this, {".DIP", ".lms", ".ALB", ".PLR", ".VIS", ".H0", ".SYN", ".TFX", ".TPT", ".VFX",
                                ".M3D", ".T3D"});
}

bool CHDCFileName::LiesInAny(const std::vector<std::string>& folders) const {
  for (const std::string& f : folders)
    if (PathLiesInFolder(GetPath(), f)) return true;
  return false;
}

bool CHDCFileName::IsInProgramFolder(bool useRegistry) const {
  std::vector<std::string> folders{DfExecutableFolder()};
  // Three nulls ask for the plain folder of each registered program.
  if (useRegistry) CollectProgramFolders(folders, nullptr, nullptr, nullptr);
  return LiesInAny(folders);
}

bool HasProtectedExtension(std::string_view extension) {
  for (std::string_view e : {".VIS", ".TFX", ".TPT", ".VFX", ".M3D", ".T3D"})
    if (extension.size() == e.size() && strncasecmp(extension.data(), e.data(), e.size()) == 0) return true;
  return false;
}

bool CHDCFileName::IsProtected(bool useRegistry) const {
  // The extension and the data folder protect a file wherever it lies; the folder rules after them
  // matter only inside a program folder.
  if (HasProtectedExtension(GetExtension())) return true;
  if (DfIsProgramDataFile(DfSlashes(GetPath()))) return true;
  if (!IsInProgramFolder(useRegistry)) return false;
  // Asked before the export folder, so that a styles folder lying inside it stays protected.
  if (PathLiesInFolder(GetPath(), ProgramSettings.AudioDirectoryForStyles)) return true;
  if (PathLiesInFolder(GetPath(), DfProgramFolder(kFolderExport))) return false;
  if (PathLiesInFolder(GetPath(), GetPathInProgramFolderString("DiskTemp", MAX_PATH)) ||
      PathLiesInFolder(GetPath(), GetPathInProgramFolderString("My Record", MAX_PATH)))
    return false;
  // Without the registry there are no further exceptions to look for: what is left in the program
  // folder is protected.
  if (!useRegistry) return true;
  std::vector<std::string> folders;
  CollectProgramFolders(folders, "My Audio Video", "Paths", "VipDirectory");
  CollectProgramFolders(folders, "DiskTemp", "Paths", "TempDirectory");
  CollectProgramFolders(folders, "My Record", "VideoCapture", "CaptureDirectory");
  // Inside a registered program only these three working folders are open: a recording in its "My
  // Record" may be offered, a file beside its executable may not.
  return !LiesInAny(folders);
}

bool CHDCFileName::IsDiscImageInTempFolder(bool useRegistry) const {
  if (!DfExtensionIn(*this, {".VOB", ".BUP", ".IFO", ".AOB", ".PLV"})) return false;
  if (PathLiesInFolder(GetPath(), DfProgramFolder(kFolderTemp))) return true;
  if (!useRegistry) return false;
  std::vector<std::string> folders;
  CollectProgramFolders(folders, "My Audio Video/DiskTemp", "Paths", "TempDirectory");
  // The call before this one gives the INI value or the default subfolder. Without section and key
  // this one adds the plain "DiskTemp" as well, even when the INI file names another place.
  CollectProgramFolders(folders, "DiskTemp", nullptr, nullptr);
  return LiesInAny(folders);
}

bool CHDCFileName::IsInRecordFolder(bool useRegistry) const {
  if (PathLiesInFolder(GetPath(), DfProgramFolder(kFolderCapture))) return true;
  if (!useRegistry) return false;
  std::vector<std::string> folders;
  CollectProgramFolders(folders, "My Audio Video/My Record", "VideoCapture", "CaptureDirectory");
  // Adds the plain "My Record" of each program, whatever its INI file says, as for the temp
  // folders above.
  CollectProgramFolders(folders, "My Record", nullptr, nullptr);
  return LiesInAny(folders);
}

bool CHDCFileName::IsInDownloadFolder(bool useRegistry) const {
  if (PathLiesInFolder(GetPath(), DfDownloadFolder())) return true;
  if (!useRegistry) return false;
  std::vector<std::string> folders;
  CollectProgramFolders(folders, "My Audio Video/Downloaded Media", "OCL", "LastDownloadDirectory");
  return LiesInAny(folders);
}

// ---------------------------------------------------------------- records

CDelFileBase::CDelFileBase(const char* path, uint32_t options) : CHDCFileName(path, options) {}

CDelFileBase::~CDelFileBase() { m_parents.clear(); }

void CDelFileBase::AddParent(IDelFile* record) {
  if (!record || record == this || HasParent(record)) return;
  // Entered before its ancestors are followed, so that meeting the record again on the way up ends
  // at HasParent. Ancestors are taken as they stand now; a parent the record gains later does not
  // reach this one.
  m_parents.push_back(record);
  // Copied first: a cycle may reach this record's own set again.
  const DelFileSet ancestors = record->GetParents();
  for (IDelFile* ancestor : ancestors) AddParent(ancestor);
}

bool CDelFileBase::HasParent(IDelFile* record) const {
  return std::find(m_parents.begin(), m_parents.end(), record) != m_parents.end();
}

void CDelFileBase::RemoveParent(IDelFile* record) {
  if (!record) return;
  // Takes out this one record; the ancestors that came in through it stay.
  m_parents.erase(std::remove(m_parents.begin(), m_parents.end(), record), m_parents.end());
}

void CDelFileBase::SetPartner(IDelFile* record) {
  // Null clears the partner, while the record itself is ignored and leaves the old partner in
  // place.
  if (record != this) m_partner = record;
}

void CDelFileBase::SetComment(const char* text) {
  // Null keeps the comment there is; an empty text clears it.
  if (text) m_comment = text;
}

void CDelFileBase::AddChild(IDelFile* record) {
  if (!record || record == this) return;
  // The link goes one way: the child does not get this record as its parent, which takes a call to
  // AddParent.
  if (std::find(m_children.begin(), m_children.end(), record) == m_children.end()) m_children.push_back(record);
}

// During construction the virtual call runs the ReadSize of this class, also when a derived object
// is being built.
CDelFile::CDelFile(const char* path, uint32_t options) : CDelFileBase(path, options) { ReadSize(); }

CDelFile::CDelFile(const char* path, uint32_t options, const DelFileStatus& status) : CDelFileBase(path, options) {
  TakeStatus(status);
}

DelFileStatus ReadDelFileStatus(int folder, const char* name) {
  struct stat info;
  // The flag 0 makes the call follow links. A file that is missing or cannot be asked about gives
  // the default status, not readable and size 0, and TakeStatus then marks it as in use.
  if (!name || !*name || ::fstatat(folder, name, &info, 0) != 0) return DelFileStatus();
  return DelFileStatusOf(info, folder, name);
}

DelFileStatus DelFileStatusOf(const struct stat& info, int folder, const char* name) {
  DelFileStatus status;
  // A file this program cannot read is in use; nobody here can deny a
  // second reader, so the size of such a file cannot be read either. One
  // status call answers both when the file's mode lets everyone read it or
  // lets its owner, this process, read it; only other files are asked again.
  bool plain = S_ISREG(info.st_mode);
  // Mode 0644 is settled here for everyone, mode 0600 only when the file belongs to this process;
  // a 0600 file of another user goes on to faccessat. Folders and devices have already failed the
  // test for a plain file.
  if (plain && !(info.st_mode & S_IROTH) && !((info.st_mode & S_IRUSR) && info.st_uid == ::geteuid()))
    plain = ::faccessat(folder, name, R_OK, 0) == 0;
  if (!plain) return status;
  status.readable = true;
  status.size = static_cast<int64_t>(info.st_size);
  return status;
}

void CDelFile::ReadSize() { TakeStatus(ReadDelFileStatus(AT_FDCWD, JxToNativePath(GetPath().c_str()).c_str())); }

void CDelFile::TakeStatus(const DelFileStatus& status) {
  m_size = status.readable ? status.size : 0;
  // The bit is added to the flags already set, as SetFlags replaces the whole word. It is never
  // taken back here: a later successful read changes the size and leaves the mark.
  if (!status.readable) SetFlags(GetFlags() | kDelFileInUse);
}

// ---------------------------------------------------------------- program folders

std::string GetPathInProgramFolderString(const char* name, int length) {
  // Zero-filled and one character longer than asked for, so the result is an empty text when
  // nothing gets written.
  std::vector<char> buffer(static_cast<size_t>(length) + 1, 0);
  GetPathInProgramFolder(buffer.data(), name ? name : "", length + 1);
  return buffer.data();
}

bool ReadProgramIniValue(const char* programFile, const char* section, const char* key, char* output, int size) {
  if (!key || !programFile || !*programFile) return false;
  std::string ini = programFile;
  const size_t slash = ini.find_last_of('/'), dot = ini.find_last_of('.');
  // The dot has to stand behind the last slash to start an extension: "/v1.2/prog.exe" and
  // "/v1.2/prog" both lead to "/v1.2/prog.ini".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ini.resize(dot);
  ini += ".ini";
  if (::GetFileAttributes(ini.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  char value[4096] = {};
  ::GetPrivateProfileString(section, key, "", value, sizeof value, ini.c_str());
  // An empty entry counts as missing, which lets ReadProgramFolders fall back to the default
  // subfolder.
  if (!value[0]) return false;
  // Without an output the call only tells whether there is a value. One too long for the output is
  // cut and still counts as found.
  if (output && size > 0) {
    std::strncpy(output, value, static_cast<size_t>(size) - 1);
    output[size - 1] = 0;
  }
  return true;
}

namespace {
thread_local CProgramFolderCache* tActiveFolderCache = nullptr;

void ReadProgramFolders(std::vector<std::string>& list, const char* defaultSubfolder, const char* section,
                        const char* key);
}  // namespace

// Caches nest: the newest one answers, and its destructor puts the one before it back. They must
// therefore end in reverse order, on the thread that made them.
CProgramFolderCache::CProgramFolderCache() : m_outer(tActiveFolderCache) { tActiveFolderCache = this; }

CProgramFolderCache::~CProgramFolderCache() { tActiveFolderCache = m_outer; }

// The pointer holds only until the next Add, which may move the stored answers.
std::vector<std::string>* CProgramFolderCache::Find(const std::string& question) {
  for (auto& [q, answer] : m_answers)
    if (q == question) return &answer;
  return nullptr;
}

std::vector<std::string>& CProgramFolderCache::Add(const std::string& question) {
  m_answers.emplace_back(question, std::vector<std::string>());
  return m_answers.back().second;
}

void CollectProgramFolders(std::vector<std::string>& list, const char* defaultSubfolder, const char* section,
                           const char* key) {
  CProgramFolderCache* cache = tActiveFolderCache;
  if (!cache) return ReadProgramFolders(list, defaultSubfolder, section, key);
  // A missing text and an empty one ask different questions.
  std::string question;
  // "DiskTemp" with two nulls gives "+DiskTemp", "-" and "-", each ended by a line feed.
  for (const char* part : {defaultSubfolder, section, key}) question += part ? std::string("+") + part + '\n' : "-\n";
  std::vector<std::string>* answer = cache->Find(question);
  if (!answer) {
    // Stored before it is filled, so an answer without folders is remembered too and the registry
    // is not read again for it.
    answer = &cache->Add(question);
    ReadProgramFolders(*answer, defaultSubfolder, section, key);
  }
  // Appended behind what the list already holds; IsInProgramFolder relies on this to keep its own
  // first entry.
  list.insert(list.end(), answer->begin(), answer->end());
}

namespace {

void ReadProgramFolders(std::vector<std::string>& list, const char* defaultSubfolder, const char* section,
                        const char* key) {
  HKEY root = nullptr;
  if (::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\KORVA", 0, KEY_ENUMERATE_SUB_KEYS, &root) != ERROR_SUCCESS) return;
  for (DWORD index = 0;; ++index) {
    char name[259] = {};
    // Set anew in each round, because the call overwrites it with the length of the name it found.
    DWORD nameSize = 258;
    if (::RegEnumKeyEx(root, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY program = nullptr;
    if (::RegOpenKeyEx(root, name, 0, KEY_QUERY_VALUE, &program) != ERROR_SUCCESS) continue;
    char path[260] = {}, exe[260] = {};
    // The size is one less than the zeroed buffers, since a registry text may be stored without
    // its terminator. It is set again before the second query, as the first one overwrites it.
    DWORD type = 0, size = 259;
    const bool hasPath = ::RegQueryValueEx(program, "ProgramPath", nullptr, &type, reinterpret_cast<LPBYTE>(path),
                                           &size) == ERROR_SUCCESS && type == REG_SZ;
    size = 259;
    const bool hasExe = ::RegQueryValueEx(program, "ProgramEXE", nullptr, &type, reinterpret_cast<LPBYTE>(exe),
                                          &size) == ERROR_SUCCESS && type == REG_SZ;
    ::RegCloseKey(program);
    if (!hasPath || !hasExe || !path[0]) continue;
    const std::string folder = FolderWithSeparator(path);
    const std::string programFile = folder + exe;
    char value[260] = {};
    // The INI value comes first and is taken as written, with no separator added. Next comes the
    // subfolder: "C:\Prog" with "DiskTemp" gives "C:/Prog/DiskTemp/". The bare folder is used only
    // when neither section nor key was given; otherwise the program adds nothing.
    if (section && key && ReadProgramIniValue(programFile.c_str(), section, key, value, sizeof value))
      list.push_back(value);
    else if (defaultSubfolder)
      list.push_back(FolderWithSeparator(folder + defaultSubfolder));
    else if (!section && !key)
      list.push_back(folder);
  }
  ::RegCloseKey(root);
}

}  // namespace

// ---------------------------------------------------------------- warnings

namespace {

uint32_t DfWarnings(const IDelFile* record, int depth) {
  const CHDCFileName* name = record ? record->GetName() : nullptr;
  if (!name) return 0;
  const uint32_t flags = record->GetFlags();
  uint32_t w = 0;
  if (IsNeededByKeptFile(record)) w = kWarnNeededByKept;
  if (name->IsDiscImageInTempFolder(true)) w |= kWarnDiscImage;
  if (flags & kDelFileInUse) w |= kWarnInUse;
  // Media found on its own, not through a movie. With flags 0x20 it gets no warning for lying
  // outside the program; with 0x22 (found by search) or 0x30 (through a movie) it can, unless the
  // user chose it (0x80).
  const bool standalone = (flags & kDelFileMedia) && !(flags & kDelFileViaMovie);
  if (name->IsGeneralFile() && (!standalone || (flags & kDelFileFoundBySearch)) && !name->IsInProgramFolder(true) &&
      !(flags & kDelFileChosen))
    w |= kWarnOutsideProgram;
  if (name->IsInDownloadFolder(true) && !name->IsSideFile()) w |= kWarnDownloaded;
  if (name->IsSideFile() || name->HasExtension(".WAV")) {
    const IDelFile* partner = record->GetPartner();
    // Partners of partners could name each other; a short chain is all there is.
    if (partner && partner->GetName() && partner->GetName()->IsGeneralFile() && depth < 8) {
      const uint32_t p = DfWarnings(partner, depth + 1);
      // A partner that is merely in use or needed by a kept file does not count here; only being
      // held back or one of these three warnings passes on to the side file.
      if ((partner->GetFlags() & kDelFileHeldBack) || (p & (kWarnDiscImage | kWarnOutsideProgram | kWarnDownloaded)))
        w |= kWarnMediaKept;
    }
  }
  if (name->IsDiscProject())
    for (const IDelFile* child : record->GetChildren()) {
      // A child that was never offered, or that can go without a warning, says nothing against
      // deleting the project; one offered child with a warning is enough to set the bit.
      if ((child->GetFlags() & kDelFileHeldBack) || IsDeletableWithoutWarning(child)) continue;
      w |= kWarnChildrenKept;
    }
  return w;
}

}  // namespace

// Nothing is stored, so each call reflects the flags and links of the moment and asks for the
// registered folders again unless a CProgramFolderCache is alive.
uint32_t GetDeleteWarnings(const IDelFile* record) { return DfWarnings(record, 0); }

bool IsDeletableWithoutWarning(const IDelFile* record) {
  if (!record || !record->GetName()) return true;
  // The option is tested first: it settles the answer whatever the warnings are, and spares
  // working them out.
  return record->GetName()->IsOptionExcluded() || GetDeleteWarnings(record) == 0;
}

bool IsNeededByKeptFile(const IDelFile* record) {
  if (!record) return false;
  // One pass is enough for the whole chain, as AddParent has already put the ancestors into this
  // set.
  for (const IDelFile* parent : record->GetParents())
    if (parent->GetFlags() & kDelFileHeldBack) return true;
  return false;
}
