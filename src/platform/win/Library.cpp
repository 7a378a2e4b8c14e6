/*
 * Wraps the dynamic loader in two ways of opening a library. A plain name is joined to the
 * executable's folder, while the extended form takes an absolute path as given. The module handle
 * is the dlopen pointer itself, so freeing and symbol look-up pass it straight on without the
 * handle table.
 */
#include "platform/win/Library.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "platform/win/Folders.h"
#include "platform/win/Handles.h"

namespace {

// A bare file name: no separator of either kind and no "..".
bool IsPlainName(const char* name) {
  if (!name || !*name) return false;
  if (std::strchr(name, '/') || std::strchr(name, '\\')) return false;
  return std::strstr(name, "..") == nullptr;
}

// For /opt/app/bin/tool this gives /opt/app/bin; a failed query has n = 0 and ends as an empty
// string, on which LoadLibraryA gives up.
std::string ProgramFolder() {
  char path[4096] = {};
  const DWORD n = GetModuleFileName(nullptr, path, sizeof path);
  std::string exe(path, n);
  const size_t slash = exe.find_last_of('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR name) {
  if (!IsPlainName(name)) return nullptr;
  const std::string folder = ProgramFolder();
  if (folder.empty()) return nullptr;
  const std::string path = folder + "/" + name;
  // RTLD_LOCAL: the library's names do not serve libraries loaded later.
  return static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

HMODULE LoadLibraryExA(LPCSTR path, HANDLE, DWORD) {
  if (!path || path[0] != '/') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // RTLD_NOW makes an unresolved function fail the load here instead of at its first call.
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!module) SetLastError(ERROR_MOD_NOT_FOUND);
  return static_cast<HMODULE>(module);
}

BOOL FreeLibrary(HMODULE module) {
  if (!module) return FALSE;
  return dlclose(module) == 0 ? TRUE : FALSE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!module || !name || !*name) return nullptr;
  void* symbol = dlsym(module, name);
  FARPROC proc = nullptr;
  static_assert(sizeof proc == sizeof symbol, "entry points fit a data pointer");
  // Copying the bytes avoids a cast between object and function pointers.
  std::memcpy(&proc, &symbol, sizeof proc);
  return proc;
}
