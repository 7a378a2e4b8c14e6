/*
 * Keeps the folder paths the program works with in fixed MAX_PATH buffers and looks up the user's
 * own folders through the environment. The numbered folders share one table that GetProgramFolder
 * and SetProgramFolder index by type, while the further settings folders have a buffer each.
 * Choosing a recording or temporary media folder creates it, tells the explorer hook, stores the
 * path, then repeats this for a subfolder. Special folders come from XDG variables or
 * "user-dirs.dirs", some with a named folder below the documents folder as second choice. The last
 * dialog folders and the last export file go to the program INI and the registry, so they outlast
 * the process.
 */
#include "core/files/ProgramFolders.h"

#include "core/files/Drives.h"
#include "core/files/Paths.h"
#include "core/memory/DiagnosticOutput.h"
#include "core/settings/ProgramProfile.h"

#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "platform/win/StringTable.h"
#include "platform/win/VersionInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

// Slot type - 1 holds the folder of that type, so kFolderMovie (1) is slot 0 and kFolderExport (7)
// slot 6. As static storage the slots start as empty strings, which is what the getters report
// until a folder is set.
char g_programFolders[7][MAX_PATH];

char g_myVideoFolder[MAX_PATH];
char g_myAudioFolder[MAX_PATH];
char g_myPictureFolder[MAX_PATH];
char g_imageFxFolder[MAX_PATH];
char g_morvellFxFolder[MAX_PATH];
char g_borderFolder[MAX_PATH];
char g_visualsFolder[MAX_PATH];
char g_slideFolder[MAX_PATH];
char g_alternateHDFolder[MAX_PATH];
char g_alternateImportFolder[MAX_PATH];
char g_downloadFolder[MAX_PATH];
char g_oclLastDownloadFolder[MAX_PATH];

JxExplorerButtonFolderHook g_explorerButtonHook = nullptr;

bool FoldersIsFolderType(int type) { return type >= kFolderMovie && type <= kFolderExport; }

// Copies a folder text whole or not at all: a cut path would name another folder.
int FoldersStoreFolderText(char* folder, const char* path) {
  // Returns the bytes copied with the terminator: "/a/b" gives 5 and "" gives 1, so clearing a
  // folder counts as success. Null or a text of 260 characters or more gives 0 and leaves the
  // folder as it was.
  if (!path) return 0;
  size_t length = strlen(path);
  if (length + 1 > MAX_PATH) return 0;
  memcpy(folder, path, length + 1);
  return static_cast<int>(length + 1);
}

void FoldersTellExplorer(int kind, const char* folder) {
  if (g_explorerButtonHook) g_explorerButtonHook(kind, folder);
}

std::string FoldersHomeFolderOfUser() {
  const char* home = getenv("HOME");
  return home && home[0] ? home : std::string();
}

// A user folder (XDG_DOCUMENTS_DIR …): the environment variable of that name
// when it holds an absolute path, else the folder named in the user's
// "user-dirs.dirs" with "$HOME" expanded; "" when it is named nowhere.
std::string FoldersXdgUserFolder(const char* key) {
  // A relative value in the variable is ignored here and the lookup goes on to the configuration
  // file.
  if (const char* own = getenv(key); own && own[0] == '/') return own;
  std::string config;
  if (const char* c = getenv("XDG_CONFIG_HOME"); c && c[0]) config = c;
  else if (!FoldersHomeFolderOfUser().empty()) config = FoldersHomeFolderOfUser() + "/.config";
  else return std::string();
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line, wanted = std::string(key) + "=";
  while (std::getline(in, line)) {
    // The name has to start the line and be followed directly by "=", so comment lines and
    // indented entries are passed over. The first line that matches decides the result, even if
    // its value is then rejected.
    if (line.compare(0, wanted.size(), wanted) != 0) continue;
    std::string value = line.substr(wanted.size());
    // The quotes go first, because "$HOME" is looked for at the very start of the value. With
    // HOME=/home/u the entry "$HOME/Music" becomes /home/u/Music.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) value = FoldersHomeFolderOfUser() + value.substr(5);
    if (value.empty() || value[0] != '/') return std::string();
    return value;
  }
  return std::string();
}

// The user's documents folder: the named one, else "Documents" of the home
// folder when there is one, else the home folder.
std::string FoldersDocumentsFolder() {
  std::string folder = FoldersXdgUserFolder("XDG_DOCUMENTS_DIR");
  if (!folder.empty()) return folder;
  const std::string home = FoldersHomeFolderOfUser();
  struct stat st;
  if (!home.empty() && stat((home + "/Documents").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return home + "/Documents";
  return home;
}


// A fallback folder name from the string table; a missing entry is empty.
std::string FoldersSpecialFolderFallbackName(int id) {
  std::string name;
  if (!JxLoadString(static_cast<UINT>(id), name)) name.clear();
  return name;
}

// A text of the program's own version block ("" when it has none).
std::string FoldersOwnVersionText(const char* name) {
  char module[MAX_PATH];
  if (!GetModuleFileName(nullptr, module, sizeof module)) return std::string();
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSize(module, &handle);
  if (size == 0) return std::string();
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfo(module, handle, size, block.data())) return std::string();
  void* translation = nullptr;
  UINT length = 0;
  // The text table is named after a language and a code page, two WORDs, so fewer than 4 bytes
  // can't be used. The words 0x0409 and 0x04b0 lead to the query
  // "\StringFileInfo\040904b0\CompanyName".
  if (!VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &translation, &length) || length < 4)
    return std::string();
  const auto* t = static_cast<const WORD*>(translation);
  char query[96];
  snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", t[0], t[1], name);
  void* text = nullptr;
  if (!VerQueryValue(block.data(), query, &text, &length) || !text) return std::string();
  // The text points into `block`, which is freed on return, so it has to be copied into the
  // returned string here.
  return static_cast<const char*>(text);
}

// The key of the last export file; false when the version block lacks a name.
bool FoldersOpenExportConfiguratorKey(HKEY* key) {
  std::string company = FoldersOwnVersionText("CompanyName"), internal = FoldersOwnVersionText("InternalName");
  if (company.empty() || internal.empty()) return false;
  std::string path = "Software\\" + company + "\\" + internal + "\\ExportConfigurator";
  // Creates the key when it doesn't exist yet, so reading the last export file can also leave an
  // empty key behind. On true the caller owns the handle and has to close it.
  return RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, key, nullptr) == ERROR_SUCCESS;
}

// False means the folder is unknown or too long, and the buffer is then untouched so that the
// caller can try another place.
bool FoldersPutSpecialFolder(char* buffer, const std::string& folder, bool create) {
  if (folder.empty() || folder.size() + 1 > MAX_PATH) return false;
  // The result is ignored because the folder usually exists already. mkdir makes just the last
  // level, so a missing parent leaves the folder missing while the path is still handed out.
  if (create) mkdir(folder.c_str(), 0700);
  memcpy(buffer, folder.c_str(), folder.size() + 1);
  return true;
}

}  // namespace

HRESULT GetProgramFolder(int type, void* /*project*/, char* buffer, int size, DWORD flags) {
  if (!buffer || size < 0) return E_INVALIDARG;
  // The buffer is cleared before the type and the length are checked, so a failed call leaves an
  // empty string. With kProgramFolderNoZeroFill a failed call leaves the old contents in place.
  if (!(flags & kProgramFolderNoZeroFill)) memset(buffer, 0, size);
  if (!FoldersIsFolderType(type)) return E_INVALIDARG;
  const char* folder = g_programFolders[type - 1];
  size_t length = strlen(folder);
  // The terminator needs a byte too: a folder of 10 characters is refused at size 10 and copied at
  // size 11.
  if (static_cast<size_t>(size) <= length) return E_INVALIDARG;
  memcpy(buffer, folder, length + 1);
  return S_OK;
}

HRESULT GetProgramFolderString(int type, void* project, CString* output, DWORD flags) {
  if (!output) return E_INVALIDARG;
  char buffer[MAX_PATH];
  // The no-fill flag is masked out because `buffer` is uninitialised; the clearing gives it a
  // defined content on every path.
  HRESULT result = GetProgramFolder(type, project, buffer, sizeof buffer, flags & ~kProgramFolderNoZeroFill);
  *output = SUCCEEDED(result) ? buffer : "";
  return result;
}

HRESULT SetProgramFolder(int type, void* /*project*/, const char* path) {
  if (!path || !FoldersIsFolderType(type)) return E_INVALIDARG;
  // The longest accepted path has 259 characters, which together with the terminator fills the
  // 260-byte slot.
  if (strlen(path) > MAX_PATH - 1) return E_INVALIDARG;  // refused, never cut
  char* folder = g_programFolders[type - 1];
  // Clearing the whole slot leaves no tail of a longer earlier path behind the new terminator.
  memset(folder, 0, MAX_PATH);
  strcpy(folder, path);
  return S_OK;
}

HRESULT SetProgramFolderPath(int type, void* project, const char* path, void* /*unused*/) {
  return SetProgramFolder(type, project, path);
}

namespace {
// The INI key of a dialog kind; kLastFolderMidiExport (8) gives "Type8".
std::string LastFolderKey(int type) { return "Type" + std::to_string(type); }
}  // namespace

std::string GetLastFolderForType(int type, void* project) {
  const CString kept = ReadProgramIniString("LastFolders", LastFolderKey(type).c_str(), "");
  struct stat info;
  // The remembered folder is tested on each call, as it may have been deleted or unmounted since
  // it was written. The INI entry itself stays, so it's used again once the folder is back.
  if (!kept.IsEmpty() && ::stat(kept.GetString(), &info) == 0 && S_ISDIR(info.st_mode)) return kept.GetString();
  char folder[MAX_PATH];
  if (FAILED(GetProgramFolder(kFolderMovie, project, folder, sizeof folder, 0))) return std::string();
  return folder;
}

void RememberFolderForType(int type, void* /*project*/, const char* path) {
  if (!path || !*path) return;
  std::string folder = path;
  const size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos) return;
  // Keeps the slash, so "/a/b.wav" is remembered as "/a/" and a path already ending in "/" is kept
  // whole. A bare file name has no folder part and leaves the old entry alone.
  folder.resize(slash + 1);
  if (folder.size() + 1 > MAX_PATH) return;  // refused, never cut
  WriteProgramIniString("LastFolders", LastFolderKey(type).c_str(), folder.c_str());
}

void JxSetExplorerButtonFolderHook(JxExplorerButtonFolderHook hook) { g_explorerButtonHook = hook; }

void SetCaptureFolder(const char* path) {
  // The hook runs before the store, so a hook that asks GetProgramFolder for this type still gets
  // the previous folder.
  FoldersTellExplorer(1, path);
  SetProgramFolder(kFolderCapture, nullptr, path);
}

void SetMyTVFolder(const char* path) {
  FoldersTellExplorer(13, path);
  SetProgramFolder(kFolderMyTV, nullptr, path);
}

void SetMovieFolder(const char* path) {
  FoldersTellExplorer(2, path);
  SetProgramFolder(kFolderMovie, nullptr, path);
}

void SetTempFolder(const char* path) { SetProgramFolder(kFolderTemp, nullptr, path); }

void OnRecordingFolderChosen(const char* folder) {
  if (!folder) return;
  char work[MAX_PATH];
  SafeStrCopy(work, folder, MAX_PATH);
  EnsureFolderExists(work, work);
  SetCaptureFolder(work);
  // The recording folder is already stored here, so a path too long for the subfolder keeps that
  // change and leaves the MyTV folder as it was. "MyTV/" has 5 characters, so up to 254 characters
  // pass: 254 + 5 + 1 fills the buffer.
  if (strlen(work) + strlen("MyTV/") >= MAX_PATH) return;
  // The name is appended without a separator of its own, so the text has to end in one at this
  // point.
  strcat(work, "MyTV/");
  EnsureFolderExists(work, work);
  SetMyTVFolder(work);
}

void OnTempMediaFolderChosen(const char* folder) {
  if (!folder) return;
  char work[MAX_PATH];
  SafeStrCopy(work, folder, MAX_PATH);
  EnsureFolderExists(work, work);
  SetMovieFolder(work);
  // "DiskTemp/" has 9 characters, so a folder of up to 250 characters still fits. With a longer
  // one the movie folder has changed but the temporary folder hasn't.
  if (strlen(work) + strlen("DiskTemp/") >= MAX_PATH) return;
  strcat(work, "DiskTemp/");
  EnsureFolderExists(work, work);
  SetTempFolder(work);
}

int SetMyVideoFolder(const char* path) { return FoldersStoreFolderText(g_myVideoFolder, path); }
char* GetMyVideoFolder() { return g_myVideoFolder; }
int SetMyAudioFolder(const char* path) { return FoldersStoreFolderText(g_myAudioFolder, path); }
char* GetMyAudioFolder() { return g_myAudioFolder; }
int SetMyPictureFolder(const char* path) { return FoldersStoreFolderText(g_myPictureFolder, path); }
char* GetMyPictureFolder() { return g_myPictureFolder; }
int SetImageFxFolder(const char* path) { return FoldersStoreFolderText(g_imageFxFolder, path); }
char* GetImageFxFolder() { return g_imageFxFolder; }
int SetMorvellFxFolder(const char* path) { return FoldersStoreFolderText(g_morvellFxFolder, path); }
char* GetMorvellFxFolder() { return g_morvellFxFolder; }
int SetBorderFolder(const char* path) { return FoldersStoreFolderText(g_borderFolder, path); }
char* GetBorderFolder() { return g_borderFolder; }
int SetVisualsFolder(const char* path) { return FoldersStoreFolderText(g_visualsFolder, path); }
char* GetVisualsFolder() { return g_visualsFolder; }
int SetSlideFolder(const char* path) { return FoldersStoreFolderText(g_slideFolder, path); }
char* GetSlideFolder() { return g_slideFolder; }
int SetAlternateHDFolder(const char* path) { return FoldersStoreFolderText(g_alternateHDFolder, path); }
char* GetAlternateHDFolder() { return g_alternateHDFolder; }
int SetAlternateImportFolder(const char* path) { return FoldersStoreFolderText(g_alternateImportFolder, path); }
char* GetAlternateImportFolder() { return g_alternateImportFolder; }
int SetDownloadFolder(const char* path) { return FoldersStoreFolderText(g_downloadFolder, path); }
char* GetDownloadFolder() { return g_downloadFolder; }

void SetOclLastDownloadFolder(const char* path) {
  if (!path || strlen(path) + 1 > MAX_PATH) return;
  // The separator is added in a copy, so that a failure can't leave the stored folder half
  // changed.
  char work[MAX_PATH];
  strcpy(work, path);
  // The separator must fit as well, or the folder stays as it was.
  if (!EnsureTrailingBackslash(work, MAX_PATH) && work[0]) return;
  strcpy(g_oclLastDownloadFolder, work);
}

char* GetOclLastDownloadFolder() { return g_oclLastDownloadFolder; }

void MakeTempReplayPath(char* output, const char* suffix) {
  if (!output) return;
  std::string folder = g_programFolders[kFolderSampleData - 1];
  // Drops one trailing separator because the next line adds its own: "/data/" with the suffix
  // ".wav" gives "/data/TempReplay.wav".
  if (!folder.empty() && folder.back() == kPathSeparator) folder.pop_back();
  std::string path = folder + "/TempReplay" + (suffix ? suffix : "");
  SafeStrCopy(output, path.c_str(), MAX_PATH);
}

// The buffer is input and output at once: "/p" with the name "/x.fx" becomes "/p/fx-preset/x.fx".
// The path is put together in a string first, since its beginning is read from the buffer that is
// overwritten at the end.
void GetFxPresetPath(char* folderBuffer, const char* relativeName) {
  if (!folderBuffer) return;
  EnsureTrailingBackslash(folderBuffer, MAX_PATH);
  std::string path = folderBuffer;
  path += "fx-preset/";
  if (relativeName && relativeName[0]) {
    while (IsAnyPathSeparator(*relativeName)) ++relativeName;
    path += relativeName;
  }
  SafeStrCopy(folderBuffer, path.c_str(), MAX_PATH);
}

int GetBrowserDownloadFolder(char* buffer) {
  if (!buffer) return 1;
  buffer[0] = 0;
  std::string folder = FoldersXdgUserFolder("XDG_DOWNLOAD_DIR");
  // A path that doesn't fit is left out whole. The result is 1 in that case too, so callers have
  // to look at the buffer to learn whether a folder was found.
  if (folder.size() + 1 <= MAX_PATH) memcpy(buffer, folder.c_str(), folder.size() + 1);
  return 1;
}

std::string GetUserDocumentsFolder() {
  // Trailing slashes are stripped before one is added, so "/home/u/Documents//" comes back as
  // "/home/u/Documents/". An unknown folder stays empty and doesn't turn into "/", which would
  // name the root.
  std::string folder = FoldersDocumentsFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder.empty() ? folder : folder + "/";
}

int GetSpecialWindowsFolder(char* buffer, int type) {
  if (!buffer) return 1;
  if (type == 6) return GetBrowserDownloadFolder(buffer);
  bool create = (type & kSpecialFolderCreate) != 0;
  // Splits the request: 0x8002 means kind 2 with the folder created, plain 2 just asks for the
  // path.
  int kind = type & 0x7FFF;
  std::string folder;
  int fallbackName = 0;
  switch (kind) {
    case 1: folder = FoldersDocumentsFolder(); break;
    case 2: folder = FoldersXdgUserFolder("XDG_PICTURES_DIR"); fallbackName = 2608; break;
    case 3: folder = FoldersXdgUserFolder("XDG_MUSIC_DIR"); fallbackName = 2609; break;
    case 4: folder = FoldersXdgUserFolder("XDG_VIDEOS_DIR"); fallbackName = 2610; break;
    case 5: fallbackName = 5041; break;  // there is no "Send To" folder here
    case 7:
    case 8: break;                       // no common program menu or files folder
    default: {
      DiagnosticTrace("unknown foldertype specified in call to GetSpecialWindowsFolder\n");
      folder = FoldersXdgUserFolder("XDG_DESKTOP_DIR");
      if (folder.empty() && !FoldersHomeFolderOfUser().empty()) folder = FoldersHomeFolderOfUser() + "/Desktop";
      break;
    }
  }
  // Kinds without a fallback name end here, and if no folder was found the buffer keeps what the
  // caller had in it. Callers should therefore empty it before the call.
  if (FoldersPutSpecialFolder(buffer, folder, create)) return 1;
  if (fallbackName == 0) return 1;
  std::string documents = FoldersDocumentsFolder();
  if (documents.empty()) return 1;
  // The documents folder is made whether or not creation was asked for; the named folder below it
  // waits for the flag.
  mkdir(documents.c_str(), 0700);
  std::string path = documents + "/" + FoldersSpecialFolderFallbackName(fallbackName) + "/";
  if (path.size() + 1 > MAX_PATH) return 1;
  memcpy(buffer, path.c_str(), path.size() + 1);
  if (create) CreateFolderOfPath(buffer);
  return 1;
}

int GetPathInProgramFolder(char* buffer, const char* relativeName, int size) {
  if (!buffer) return 0;
  std::string path = JxProgramDir() + "/" + (relativeName ? relativeName : "");
  // The path needs one byte more than its length, so a size of 20 takes at most 19 characters.
  if (size <= 0 || static_cast<size_t>(size) <= path.size()) return size;
  memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<int>(path.size() + 1);
}

void GetLastExportFile(char* buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  HKEY key = nullptr;
  if (!FoldersOpenExportConfiguratorKey(&key)) return;
  // The query may fill at most MAX_PATH - 1 bytes, which keeps the last byte free for the
  // terminator set below; registry text can come without one.
  DWORD type = 0, size = MAX_PATH - 1;
  LONG result = RegQueryValueEx(key, "LastFile", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) buffer[0] = 0;
  buffer[MAX_PATH - 1] = 0;
  if (buffer[0]) return;
  BuildPath(buffer, g_programFolders[kFolderExport - 1], "export.wav");
}

void SetLastExportFile(const char* path) {
  if (!path) return;
  HKEY key = nullptr;
  if (!FoldersOpenExportConfiguratorKey(&key)) return;
  // The length includes the terminator, as REG_SZ data is expected to contain it.
  RegSetValueEx(key, "LastFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), static_cast<DWORD>(strlen(path) + 1));
  RegCloseKey(key);
}
