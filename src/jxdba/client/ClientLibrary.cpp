/*
 * Loads the database client library with dlopen and fills one process-wide table of its entry
 * points. Call() takes a lock, prepares the engine's lock folder, then lets Load try the places of
 * a LibrarySearch until one opens. The gateway counts as ready only after each entry point was
 * found, so a failed attempt raises LogicException and the next Call() tries again. Once ready,
 * Call() just returns the gateway.
 */
#include "jxdba/client/ClientLibrary.h"

#include "jxdba/client/Client.h"
#include "platform/win/Folders.h"
#include "platform/win/Registry.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace jxdba::client {

namespace {

const char kInstallationKey[] = "Software\\Korva\\Common\\Database";

// readlink writes no terminating zero, which is why one byte of the buffer is held back for it. An
// empty result makes Defaults() leave besideProgram empty.
std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  path[n] = 0;
  std::string full(path);
  size_t slash = full.rfind('/');
  return slash == std::string::npos ? std::string() : full.substr(0, slash);
}

// Makes each parent before its child: "/run/a/b" gives mkdir of "/run", "/run/a" and "/run/a/b".
// Starting at 1 skips the root, and a folder that exists only makes its own mkdir fail, which is
// ignored.
void MakeFolders(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '/') mkdir(path.substr(0, at).c_str(), 0700);
  }
}

}  // namespace

std::string EngineLockFolder() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  std::string base = runtime && *runtime ? std::string(runtime) + "/jxstudio" : JxHomeDir() + "/run";
  return base + "/firebird";
}

LibrarySearch LibrarySearch::Defaults() {
  LibrarySearch search;
  std::string folder = ProgramFolder();
  if (!folder.empty()) {
    search.besideProgram = {folder + "/libfbembed.so", folder + "/libfbclient.so.2"};
  }
  return search;
}

Gateway& Gateway::Call() {
  static std::mutex lock;
  static Gateway gateway;
  std::lock_guard<std::mutex> hold(lock);
  if (!gateway.m_ready) {
    // The embedded engine keeps its lock files in the program's run folder;
    // the variable is read once, when the client first starts the engine.
    if (!getenv("FIREBIRD_LOCK")) {
      std::string folder = EngineLockFolder();
      MakeFolders(folder);
      setenv("FIREBIRD_LOCK", folder.c_str(), 0);
    }
    gateway.Load(LibrarySearch::Defaults());
  }
  return gateway;
}

// A handle kept from an earlier attempt skips the whole search, so that only the entry points are
// resolved again. Each registry step that fails adds its line to the diagnostic, which is raised
// only if the system names fail too.
void Gateway::Load(const LibrarySearch& search) {
  if (m_ready) return;
  std::string diagnostic = "GDS::Call()";
  void* handle = m_handle;
  std::string from = m_loadedFrom;
  for (const std::string& path : search.besideProgram) {
    if (handle) break;
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) from = path;
  }
  if (!handle && search.readDefaultInstance) {
    HKEY key = nullptr;
    LONG opened = RegOpenKeyEx(HKEY_LOCAL_MACHINE, kInstallationKey, 0, KEY_READ, &key);
    if (opened != ERROR_SUCCESS) {
      diagnostic += std::string("\nCould not open reg key ") + kInstallationKey + " Last Error :" + std::to_string(opened);
    } else {
      char value[261] = {};
      DWORD size = sizeof value - 1;
      DWORD type = 0;
      LONG read = RegQueryValueEx(key, "DefaultInstance", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
      if (read != ERROR_SUCCESS || type != REG_SZ) {
        diagnostic += std::string("\nCould not query reg key ") + "DefaultInstance" + " Last Error :" +
                      std::to_string(read != ERROR_SUCCESS ? read : ERROR_INVALID_PARAMETER);
      } else {
        // The value ends with its separator: the library's name follows directly.
        std::string path = std::string(value) + search.instanceLibrary;
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle) {
          from = path;
        } else {
          const char* error = dlerror();
          diagnostic += "\nCould not load dll from " + path + " Last Error :" + (error ? error : "");
        }
      }
      RegCloseKey(key);
    }
  }
  for (const std::string& name : search.systemNames) {
    if (handle) break;
    handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) from = name;
  }
  if (!handle) throw LogicException("GDS::Call()", diagnostic);
  m_handle = handle;
  m_loadedFrom = from;
  m_clientVersion = 60;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// decltype takes each pointer's type from ibase.h, so a call through the gateway is type-checked
// like a direct one.
#define JXDBA_RESOLVE_ENTRY(name)                                                 \
  m_##name = reinterpret_cast<decltype(&::name)>(dlsym(m_handle, #name));         \
  if (!m_##name) throw LogicException("GDS:gds()", "Entry-point " #name " not found");
  JXDBA_CLIENT_ENTRY_POINTS(JXDBA_RESOLVE_ENTRY)
#undef JXDBA_RESOLVE_ENTRY
#pragma GCC diagnostic pop
  m_ready = true;
}

}  // namespace jxdba::client
