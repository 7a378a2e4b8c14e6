/*
 * Finds and starts companion programs and plays the videos named in the configuration. The photo
 * editor's path is gathered from the program settings, the registry and the installation's
 * configuration, and its version is reduced to one number; the search may rewrite
 * ProgramSettings.PhotoEditorPath. Organizers are looked up in a similar chain and started at
 * once. Video paths come from numbered configuration values, lose their drive part and are looked
 * for again on a CD drive or below the program folder before the desktop opens them.
 */
#include "settings/outside/OutsidePrograms.h"

#include "core/log/Logger.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/ProgramStart.h"
#include "platform/win/Registry.h"
#include "platform/win/Shell.h"
#include "platform/win/Volumes.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// The order is the preference: FindOrganizerInRegistry takes the first key that opens, so the 9
// keys win over the 8 keys.
const char* const kMediaOrganizerKeys[7] = {
    "Software\\Korva\\MediaOrganizer\\9\\Premium", "Software\\Korva\\MediaOrganizer\\9\\Plus",
    "Software\\Korva\\MediaOrganizer\\9",          "Software\\Korva\\MediaOrganizer\\8",
    "Software\\Korva\\MediaOrganizer\\8\\Plus",    "Software\\Korva\\MediaOrganizer\\8\\Premium",
    "Software\\Korva\\MediaOrganizer\\8\\Studio"};

namespace {

const char kCompanyKey[] = "Software\\Korva\\";

// "12b" gives 12, and text without a leading digit gives 0. Stopping above 100000000 keeps the
// next multiplication from overflowing a 32-bit long.
long LeadingNumber(const std::string& text) {
  long number = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    number = number * 10 + (c - '0');
    if (number > 100000000) break;
  }
  return number;
}

// A folder and a file name with one separator between them.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A text value of an open key; false when it is missing or no text.
bool ReadText(HKEY key, const char* name, std::string* out, DWORD limit = MAX_PATH) {
  // One zeroed byte beyond the limit keeps the text terminated even when the registry stored it
  // without its final zero.
  std::vector<char> buffer(limit + 1, 0);
  DWORD type = 0, size = limit;
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
    return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  *out = std::string(buffer.data(), strnlen(buffer.data(), size));
  return true;
}

// A missing key, a missing value and a value that is no text all come back as an empty string.
std::string ReadKeyText(const std::string& keyName, const char* name) {
  HKEY key = nullptr;
  std::string text;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return text;
  ReadText(key, name, &text);
  RegCloseKey(key);
  return text;
}

// The joined "ProgramPath" and "ProgramExe" of a release key; false when
// the key or a value is missing.
bool ReleaseExecutable(const std::string& keyName, std::string* path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  std::string folder, program;
  const bool read = ReadText(key, "ProgramPath", &folder) && ReadText(key, "ProgramExe", &program);
  // Closed before the result is tested, so the failing path releases the key too.
  RegCloseKey(key);
  if (!read) return false;
  *path = JoinPath(folder, program);
  return true;
}

void SetPhotoEditorPath(const std::string& path) {
  std::strncpy(ProgramSettings.PhotoEditorPath, path.c_str(), MAX_PATH - 1);
  // strncpy writes no terminator when the path fills the buffer; longer paths are cut to MAX_PATH
  // - 1 characters.
  ProgramSettings.PhotoEditorPath[MAX_PATH - 1] = 0;
}

bool PhotoEditorInstalled() { return JxIsExecutableFile(ProgramSettings.PhotoEditorPath); }

// The releases below the company key whose names begin with "dravik".
std::vector<std::string> RegisteredReleases() {
  std::vector<std::string> names;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kCompanyKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  char name[256];
  // The index runs until the enumeration fails. The comparison ignores case and looks at six
  // characters, so "DraVik5" is taken as well.
  for (DWORD index = 0; RegEnumKey(key, index, name, sizeof name) == ERROR_SUCCESS; ++index)
    if (strncasecmp(name, "dravik", 6) == 0) names.push_back(name);
  RegCloseKey(key);
  return names;
}

// The value the newest usable registered release gives, 0 when none.
int NewestRegisteredRelease() {
  // Each round picks the highest version left and tries it. An unusable release is erased and the
  // next best gets its turn, so the loop ends after at most one round per release.
  std::vector<std::string> releases = RegisteredReleases();
  while (!releases.empty()) {
    int best = -1;
    std::string bestVersion;
    for (size_t i = 0; i < releases.size(); ++i) {
      HKEY key = nullptr;
      // A key that can't be opened is passed over; when none opens, best stays -1 and the search
      // ends with 0.
      if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, (kCompanyKey + releases[i]).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        continue;
      std::string version;
      ReadText(key, "Version", &version);
      RegCloseKey(key);
      if (best < 0 || CompareVersionStrings(bestVersion.c_str(), version.c_str()) < 0) {
        best = static_cast<int>(i);
        bestVersion = version;
      }
    }
    if (best < 0) return 0;
    int value = 0;
    std::string joined;
    if (ReleaseExecutable(kCompanyKey + releases[best], &joined)) {
      const std::string old = ProgramSettings.PhotoEditorPath;
      if (joined == old || JxIsExecutableFile(old) || JxIsExecutableFile(joined)) {
        // A release whose program can be executed replaces the path in the settings, even one that
        // worked. If it can't be executed, the old path is put back and value stays 0.
        SetPhotoEditorPath(joined);
        if (JxIsExecutableFile(joined))
          value = DraVikVersionValue(bestVersion.c_str());
        else
          SetPhotoEditorPath(old);
      }
    }
    if (value != 0) return value;
    releases.erase(releases.begin() + best);
  }
  return 0;
}

// An organizer's own path: the installer's value under the program's key,
// the installation's configuration over it (never the user's file).
std::string OrganizerPath(const char* name) {
  const std::string installed = ReadKeyText(kCompanyKey + std::string(ProgramSettings.RegKey), name);
  // The registry text serves as the default, so it counts only where the configuration has no
  // value of its own.
  return ReadConfigFileString(kConfigInstallCfg, "Install", name, installed.c_str());
}

// The organizer's own path first, then the player program, then the
// registry's edition.
bool StartOrganizer(const char* own) {
  std::string path = OrganizerPath(own);
  if (!JxIsExecutableFile(path)) {
    path.clear();
    if (JxIsExecutableFile(ProgramSettings.JukeboxPath))
      path = ProgramSettings.JukeboxPath;
    else
      FindOrganizerInRegistry(&path);
  }
  // FindOrganizerInRegistry leaves path empty when it fails, so this test covers its error codes
  // as well.
  if (path.empty()) return false;
  return JxStartProgram(path, {});
}

}  // namespace

// Compares part by part as numbers, not as text: for 5.9 and 5.10 the equal 5s are cut off, then 9
// against 10 gives -1. Null counts as an empty string.
int CompareVersionStrings(const char* a, const char* b) {
  std::string left = a ? a : "", right = b ? b : "";
  for (;;) {
    if (left.empty() && right.empty()) return 0;
    if (right.empty()) return -1;
    if (left.empty()) return 1;
    const size_t leftDot = left.find('.'), rightDot = right.find('.');
    const std::string leftPart = left.substr(0, leftDot), rightPart = right.substr(0, rightDot);
    left = leftDot == std::string::npos ? std::string() : left.substr(leftDot + 1);
    right = rightDot == std::string::npos ? std::string() : right.substr(rightDot + 1);
    if (leftPart != rightPart) return LeadingNumber(leftPart) <= LeadingNumber(rightPart) ? -1 : 1;
  }
}

// Ten times the first number plus the second: 4.5 gives 40 + 5 = 45, and 5.0.1 gives 50. Empty or
// null text gives 10, so a release without version text still has a value other than 0, the mark
// for none found.
int DraVikVersionValue(const char* versionText) {
  std::string v = versionText ? versionText : "";
  long value = 1;
  size_t dot = v.empty() ? std::string::npos : v.find('.', 1);
  if (dot != std::string::npos) {
    value = 10 * LeadingNumber(v.substr(0, dot));
    v = v.substr(dot + 1);
  }
  dot = v.empty() ? std::string::npos : v.find('.', 1);
  if (dot == std::string::npos) {
    if (!v.empty()) value += std::isdigit(static_cast<unsigned char>(v[0])) ? v[0] - '0' : 0;
    if (value < 10) value *= 10;
  } else {
    value += LeadingNumber(v.substr(0, dot));
  }
  return static_cast<int>(value);
}

// Besides returning the version this fills in PhotoEditorPath, so the order matters: the
// installer's paths are tried before the registered releases, and the two fixed keys come last.
int GetInstalledDraVikVersion() {
  int result = 1;
  // The installer's path, when the program setting names no executable.
  const std::string installed = ReadKeyText(kCompanyKey + std::string(ProgramSettings.RegKey), "PhotoEditorPath");
  if (!PhotoEditorInstalled()) {
    // Text of four characters or fewer is not taken as a path, and the configuration is asked
    // instead.
    if (installed.size() > 4) {
      SetPhotoEditorPath(installed);
    } else {
      // The installation's own configuration (the program folder's, which
      // the user's files do not override).
      const std::string configured = ReadConfigFileString(kConfigInstallCfg, "Install", "PhotoEditorPath", "");
      if (configured.size() > 4) SetPhotoEditorPath(configured);
    }
  }
  if (const int value = NewestRegisteredRelease()) return value;
  // Two releases that kept fixed keys.
  const std::pair<const char*, int> fixed[] = {{"dravik45", 45}, {"dravik5", 50}};
  for (const auto& [name, value] : fixed) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, (kCompanyKey + std::string(name)).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      continue;
    RegCloseKey(key);
    std::string joined;
    if (!PhotoEditorInstalled() && ReleaseExecutable(kCompanyKey + std::string(name), &joined))
      SetPhotoEditorPath(joined);
    // With both keys present the later entry decides, and the result is 50.
    result = value;
  }
  // 1 means an executable editor whose release was not recognized; 0 means that the path in the
  // settings can't be executed.
  return PhotoEditorInstalled() ? result : 0;
}

// Returns 0 on success and otherwise the registry's error code, or 1 for a null out. After any
// failure *out is empty.
int FindOrganizerInRegistry(std::string* out) {
  if (!out) return 1;
  out->clear();
  HKEY key = nullptr;
  LONG error = ERROR_FILE_NOT_FOUND;
  // The search stops at the first key that opens; if that one has no ProgramEXE, later keys are
  // not tried.
  for (const char* name : kMediaOrganizerKeys) {
    error = RegOpenKeyEx(HKEY_LOCAL_MACHINE, name, 0, KEY_READ, &key);
    if (error == ERROR_SUCCESS) break;
  }
  if (error != ERROR_SUCCESS) return static_cast<int>(error);
  std::string folder, program;
  // The folder may be missing: JoinPath then returns the program name alone.
  ReadText(key, "ProgramPath", &folder, 512);
  std::vector<char> buffer(513, 0);
  DWORD type = 0, size = 512;
  error = RegQueryValueEx(key, "ProgramEXE", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  RegCloseKey(key);
  if (error != ERROR_SUCCESS) return static_cast<int>(error);
  program = std::string(buffer.data(), strnlen(buffer.data(), size));
  *out = JoinPath(folder, program);
  return 0;
}

bool LaunchMusicOrganizer() { return StartOrganizer(kMusicOrganizerKey); }
bool LaunchPhotoOrganizer() { return StartOrganizer(kPhotoOrganizerKey); }

namespace {

// The layers the videos and the logo are read from.
constexpr DWORD kVideoConfig = 0x8000B;
constexpr DWORD kLogoConfig = 0x3000B;
constexpr int kInsertCdString = 2028, kOkButton = 2719, kCancelButton = 1583;

// out must hold MAX_PATH characters; longer text is cut. Null is allowed, for callers that only
// want to know whether there is a value.
void OpCopyOut(char* out, const std::string& text) {
  if (out) std::snprintf(out, MAX_PATH, "%s", text.c_str());
}

// The format must take exactly one long: "Commercial_%ld" with 3 reads the value Commercial_3.
std::string OpNumberedValue(const char* format, long n) {
  char key[32];
  std::snprintf(key, sizeof key, format, n);
  return ReadConfigFileString(kVideoConfig, "WEB", key, "");
}

// The path below its drive part: "D:\Videos\a.avi" and "/Videos/a.avi" give
// "Videos/a.avi".
std::string OpPathOnDrive(const char* path) {
  std::string rest = path;
  if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') rest.erase(0, 2);
  for (char& c : rest)
    if (c == '\\') c = '/';
  // A path made only of slashes becomes empty; otherwise just the leading ones go, so the rest can
  // be appended to any root.
  rest.erase(0, rest.find_first_not_of('/') == std::string::npos ? rest.size() : rest.find_first_not_of('/'));
  return rest;
}

}  // namespace

// Gives the value as configured, drive part included; whether the file exists is left to
// FindFileOnCdDrive.
bool GetTutorialVideoPath(char* out, long n) {
  const std::string value = OpNumberedValue("TutorialVideo_%ld", n);
  OpCopyOut(out, value);
  return !value.empty();
}

bool GetCommercialVideoPath(char* out, long n) {
  const std::string value = OpNumberedValue("Commercial_%ld", n);
  if (!value.empty()) {
    std::string path = JxProgramDir();
    if (!path.empty() && path.back() != '/') path += '/';
    // D:\Videos\a.avi is looked for as Videos/a.avi below the program folder.
    path += OpPathOnDrive(value.c_str());
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
      OpCopyOut(out, path);
      return true;
    }
  }
  OpCopyOut(out, "");
  return false;
}

bool HasCreationLogo() { return !ReadConfigFileString(kLogoConfig, "Web", "CreationLogo", "").empty(); }

// path is both input and output and needs room for MAX_PATH characters. It is overwritten only on
// success, so a caller can try again with the same text after a disc was inserted.
bool FindFileOnCdDrive(char* path) {
  if (!path || !*path) return false;
  const std::string rest = OpPathOnDrive(path);
  char roots[4096] = {};
  const DWORD length = GetLogicalDriveStrings(sizeof roots, roots);
  if (length == 0 || length >= sizeof roots) return false;
  // The roots stand one after another, each with its own zero; an empty string ends the list.
  for (const char* root = roots; *root; root += std::strlen(root) + 1) {
    if (GetDriveType(root) != DRIVE_CDROM) continue;
    const std::string candidate = std::string(root) + rest;
    std::error_code error;
    // A path that would not fit the caller's buffer is skipped rather than cut.
    if (candidate.size() < MAX_PATH && std::filesystem::exists(candidate, error)) {
      OpCopyOut(path, candidate);
      return true;
    }
  }
  return false;
}

bool PlayVideoWithSystemPlayer(char* path, bool onCd) {
  if (!path) return false;
  if (onCd && !FindFileOnCdDrive(path)) return false;
  // The desktop's opener plays it; a failure to start it is only logged.
  const auto started = reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", path, nullptr, nullptr, SW_SHOWMAXIMIZED));
  if (started <= 32) LogPrintf(3, "The video %s could not be handed to the desktop (%ld)", path, static_cast<long>(started));
  // True even when the desktop refused the file; false means a null path or a file not found on a
  // CD. PlayTutorialVideo therefore asks for the disc only when it is missing, not after a failed
  // player start.
  return true;
}

void PlayTutorialVideo(long n) {
  char path[MAX_PATH] = {};
  if (!GetTutorialVideoPath(path, n)) return;
  // Asks for the disc until the file is found or the user declines.
  while (!PlayVideoWithSystemPlayer(path, true))
    if (AskTwoChoices(GetResStringOrDefault(kInsertCdString, ""), kOkButton, kCancelButton) != 1) return;
}

void PlayCommercialVideo(long n) {
  char path[MAX_PATH] = {};
  // This path already lies below the program folder, so no CD is searched.
  if (GetCommercialVideoPath(path, n)) PlayVideoWithSystemPlayer(path, false);
}
