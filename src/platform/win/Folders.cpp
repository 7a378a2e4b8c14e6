#include "platform/win/Folders.h"

#include "platform/win/Handles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>
#include <pwd.h>
#include <unistd.h>

#ifndef JX_BUILD_PROGRAM_DIR
#define JX_BUILD_PROGRAM_DIR ""
#endif

namespace {

std::string FoldersStripSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// mkdir -p with the given mode for the folders it makes.
void FoldersMakePath(const std::string& path, mode_t mode) {
  if (path.empty()) return;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return;
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) FoldersMakePath(path.substr(0, slash), mode);
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return;
}

std::string FoldersExecutablePath() {
  std::string buffer(4096, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool FoldersIsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string JxHomeDir() {
  std::string home;
  const char* own = std::getenv("JXSTUDIO_HOME");
  if (own && *own) {
    home = own;
  } else {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') {
      home = std::string(config) + "/jxstudio";
    } else {
      const char* user = std::getenv("HOME");
      std::string userHome = user && *user ? user : "";
      if (userHome.empty()) {
        if (struct passwd* pw = getpwuid(getuid())) userHome = pw->pw_dir ? pw->pw_dir : "";
      }
      if (userHome.empty()) userHome = "/tmp";
      home = userHome + "/.config/jxstudio";
    }
  }
  home = FoldersStripSlashes(home);
  FoldersMakePath(home, 0700);
  // The home folder holds the user's settings and logs: owner-only, also when
  // it was there before (an older version or another tool made it 0755). A
  // shared folder (sticky, as /tmp) named as home is not ours to close.
  struct stat st;
  if (stat(home.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && !(st.st_mode & S_ISVTX) &&
      (st.st_mode & 077) != 0)
    chmod(home.c_str(), st.st_mode & 07700);
  return home;
}

std::string JxProgramDir() {
  // The executable does not move while it runs: its folder is resolved once
  // (the explorer asks for it for every name it sorts).
  static const std::string programDir = [] {
    std::string exe = FoldersExecutablePath();
    size_t slash = exe.find_last_of('/');
    if (slash != std::string::npos) {
      std::string installed = exe.substr(0, slash) + "/../share/jxstudio";
      if (FoldersIsFolder(installed)) {
        char resolved[PATH_MAX];
        if (realpath(installed.c_str(), resolved)) return std::string(resolved);
        return installed;
      }
    }
    return FoldersStripSlashes(JX_BUILD_PROGRAM_DIR);
  }();
  return programDir;
}

HINSTANCE JxProgramInstance() {
  // Any stable non-null value that no other module handle takes.
  static char anchor;
  return reinterpret_cast<HINSTANCE>(&anchor);
}

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size) {
  if (module != nullptr && module != JxProgramInstance()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string exe = FoldersExecutablePath();
  if (exe.empty()) {
    fileName[0] = '\0';
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  if (exe.size() >= size) {
    std::memcpy(fileName, exe.data(), size - 1);
    fileName[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(fileName, exe.c_str(), exe.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(exe.size());
}
