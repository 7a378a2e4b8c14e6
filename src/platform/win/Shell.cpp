#include "platform/win/Shell.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace {

std::mutex g_shellOpenerLock;
std::string& ShellOpener() {
  static std::string opener = "xdg-open";
  return opener;
}

HINSTANCE ShellResult(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

bool ShellHasScheme(const std::string& text, const char* scheme) {
  size_t n = std::strlen(scheme);
  return text.size() > n && strncasecmp(text.c_str(), scheme, n) == 0;
}

// "scheme:" at the start: letters first, then letters, digits, "+", "-", ".".
bool ShellLooksLikeAddress(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon < 2) return false;  // "C:" stays a drive-like path
  for (size_t i = 0; i < colon; ++i) {
    char c = text[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string JxSetShellOpener(const char* program) {
  std::lock_guard<std::mutex> guard(g_shellOpenerLock);
  std::string before = ShellOpener();
  ShellOpener() = program && *program ? program : "xdg-open";
  return before;
}

HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT) {
  if (operation && *operation && strcasecmp(operation, "open") != 0) return ShellResult(SE_ERR_NOASSOC);
  if (!file || !*file) return ShellResult(SE_ERR_FNF);
  if (parameters && *parameters) return ShellResult(SE_ERR_ACCESSDENIED);
  std::string target = file;
  if (ShellLooksLikeAddress(target)) {
    if (!ShellHasScheme(target, "http://") && !ShellHasScheme(target, "https://") && !ShellHasScheme(target, "mailto:"))
      return ShellResult(SE_ERR_ACCESSDENIED);
    for (char c : target) {
      if (static_cast<unsigned char>(c) < 0x20) return ShellResult(SE_ERR_ACCESSDENIED);
    }
  } else {
    for (char& c : target) {
      if (c == '\\') c = '/';
    }
    if (target[0] != '/') {
      std::string folder = directory && *directory ? directory : ".";
      if (folder.back() != '/') folder += '/';
      target = folder + target;
    }
    // An absolute path never reads as an option of the opener.
    if (target[0] != '/') {
      char cwd[4096];
      if (!getcwd(cwd, sizeof cwd)) return ShellResult(SE_ERR_PNF);
      target = std::string(cwd) + "/" + target;
    }
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) return ShellResult(SE_ERR_FNF);
  }
  std::string opener;
  {
    std::lock_guard<std::mutex> guard(g_shellOpenerLock);
    opener = ShellOpener();
  }
  char* argv[] = {opener.data(), target.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv, environ) != 0) return ShellResult(SE_ERR_FNF);
  // Not waited for by the caller; reaped when it ends.
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return ShellResult(kShellExecuteDone);
}
