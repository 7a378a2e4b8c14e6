/*
 * Loads shared libraries after checking where they lie and who may write to them, and makes COM
 * objects from their class factories. A pooled request goes through the one process-wide pool,
 * which keeps a loaded library under its path until Close; an unpooled one loads directly and
 * keeps no record of the handle. Both end in CreateFromLibrary, which treats result codes
 * differently for the two. The exporter functions use the pool and hand over the host, so their
 * objects must be released before CloseModulePool. The Windows Media proxy has a handle of its
 * own, apart from the pool.
 */
#include "export/vidx/ModulePool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/log/ProcessMonitor.h"
#include "export/vidx/ExportHost.h"
#include "export/vidx_export/ExportLog.h"
#include "platform/win/Folders.h"
#include "platform/win/Handles.h"
#include "platform/win/Library.h"

namespace {

constexpr const char* kTraceSource = "Formate\\vidx";
constexpr const char* kPrefix = "DllPool:";

int PoolLevel() { return DllPoolLogCategory().GetLevel(); }

// The trace line of a failure, then the failure itself.
HRESULT Traced(long line, HRESULT result) {
  TraceInfoExceptionThrown(kTraceSource, line, result);
  return result;
}
// A macro, so that __LINE__ is the line of the failing return and not one fixed line inside
// Traced.
#define JX_TRACED(result) Traced(__LINE__, (result))

// Looks up an exported function and returns it as Function, or null when the name is not exported.
// The bits are copied because FARPROC and the target are unrelated function pointer types; the
// assertion keeps their sizes equal.
template <class Function>
Function EntryPoint(HMODULE module, const char* name) {
  FARPROC proc = GetProcAddress(module, name);
  Function function = nullptr;
  static_assert(sizeof function == sizeof proc, "entry points fit a function pointer");
  std::memcpy(&function, &proc, sizeof function);
  return function;
}

// Keeps a name from leading out of the folder it is joined to: "jxexp.so" passes, while
// "../jxexp.so", "..", and an empty or null name fail.
bool IsPlainFileName(const char* name) {
  return name && *name && !std::strchr(name, '/') && !std::strchr(name, '\\') && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

// Neither writable by group members nor by others, and owned by this user
// or the system.
bool OwnerOnlyWritable(const struct stat& info) {
  return !(info.st_mode & (S_IWGRP | S_IWOTH)) && (info.st_uid == getuid() || info.st_uid == 0);
}

// Resolves links and dot parts to an absolute path. An empty string stands for failure, as when
// the file does not exist.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The library and the class factory's object, the road both paths share.
HRESULT CreateFromLibrary(HMODULE module, REFCLSID classId, REFIID interfaceId, void** object, bool pooled) {
  auto getClassObject = EntryPoint<DllGetClassObjectFunction>(module, "DllGetClassObject");
  if (!getClassObject) return JX_TRACED(E_FAIL);
  void* found = nullptr;
  HRESULT hr = getClassObject(classId, IID_IClassFactory, &found);
  // A pooled request goes on with any success code, an unpooled one only with exactly S_OK:
  // S_FALSE from getClassObject continues in the pool but is handed back at once outside it.
  if (pooled ? FAILED(hr) : hr != S_OK) return pooled ? JX_TRACED(hr) : hr;
  auto* factory = static_cast<IClassFactory*>(found);
  if (!factory) return pooled ? JX_TRACED(E_FAIL) : S_OK;
  hr = factory->CreateInstance(nullptr, interfaceId, object);
  // The factory serves this one call, so its reference is given back before the result is looked
  // at, on success and failure alike.
  factory->Release();
  if (FAILED(hr)) return pooled ? JX_TRACED(hr) : hr;
  return pooled ? S_OK : hr;
}

HRESULT SetModuleHost(HMODULE module, const char* path) {
  if (!module) return E_FAIL;
  auto setHost = EntryPoint<JXSetHostFunction>(module, "JXSetHost");
  if (!setHost) {
    LogPrintf(PoolLevel(), "%s function JXSetHost not found in \"%s\" !", kPrefix, path);
    return E_FAIL;
  }
  return setHost(&ExportHostObject(), 0);
}

// Gives the library a null host through the entry point that SetModuleHost uses. It is looked up
// again, since a pool entry stores only the module and its flags.
HRESULT ClearModuleHost(HMODULE module) {
  auto setHost = module ? EntryPoint<JXSetHostFunction>(module, "JXSetHost") : nullptr;
  if (!setHost) return E_FAIL;
  return setHost(nullptr, 0);
}

HRESULT FreePooledModule(const std::string& path, const ModulePoolEntry& entry) {
  if (!entry.module) {
    LogPrintf(PoolLevel(), "%s dll couldn't freed (HINSTANCE hDll = NULL !)", kPrefix);
    return E_FAIL;
  }
  // The host must be withdrawn while the library is still loaded; after FreeLibrary the JXSetHost
  // address may no longer be valid. The result is ignored, so a library that refuses is freed all
  // the same.
  if (entry.flags & MODULE_POOL_HOST_GIVEN) ClearModuleHost(entry.module);
  if (!FreeLibrary(entry.module)) {
    LogPrintf(PoolLevel(), "%s dll couldn't freed (GetLastError=%d; Path=%s)", kPrefix,
              static_cast<int>(GetLastError()), path.c_str());
    return E_FAIL;
  }
  return S_OK;
}

HMODULE g_windowsMediaProxy = nullptr;

}  // namespace

std::string ModuleLibraryPath(const char* name) { return JxProgramDir() + "/RegModule/" + (name ? name : ""); }

HMODULE LoadTrustedModuleLibrary(const char* path) {
  if (!path || path[0] != '/') {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // The folder is resolved as well as the library, so a program folder that is itself reached
  // through a link still compares equal below.
  const std::string folder = RealPath(JxProgramDir() + "/RegModule");
  const std::string library = RealPath(path);
  if (library.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  struct stat folderInfo {}, libraryInfo {};
  // Everything before the last slash must equal the folder: with /app/RegModule, the file
  // /app/RegModule/jxexp.so matches, but /app/RegModule/sub/jxexp.so does not.
  const size_t slash = library.find_last_of('/');
  if (folder.empty() || library.substr(0, slash) != folder || stat(folder.c_str(), &folderInfo) != 0 ||
      stat(library.c_str(), &libraryInfo) != 0 || !S_ISREG(libraryInfo.st_mode) || !OwnerOnlyWritable(folderInfo) ||
      !OwnerOnlyWritable(libraryInfo)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // The resolved path is loaded, the same one that was checked, and not the caller's spelling of
  // it.
  return LoadLibraryEx(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

CModulePool::~CModulePool() { Close(); }

HRESULT CModulePool::Load(const char* path, HMODULE* module, bool giveHost) {
  // Cleared first, so each failing return below leaves the caller with null rather than an old
  // handle.
  if (module) *module = nullptr;
  if (closed_) return E_FAIL;
  if (!path || !*path) {
    LogPrintf(PoolLevel(), "%s dll couldn't load (no path)", kPrefix);
    return E_INVALIDARG;
  }
  // A hit returns before giveHost is looked at, so the first load of a path decides whether the
  // host is handed over.
  if (auto found = entries_.find(path); found != entries_.end()) {
    if (module) *module = found->second.module;
    return S_OK;
  }
  HMODULE loaded = LoadTrustedModuleLibrary(path);
  if (!loaded) {
    LogPrintf(PoolLevel(), "%s dll couldn't load (GetLastError=%d; Path=%s)", kPrefix,
              static_cast<int>(GetLastError()), path);
    return E_FAIL;
  }
  // The entry is made before the host is offered, so a library that does not take it stays pooled:
  // the first Load returns S_FALSE, the next one for that path S_OK. The flag records the request,
  // and FreePooledModule acts on it.
  entries_[path] = ModulePoolEntry{loaded, giveHost ? MODULE_POOL_HOST_GIVEN : 0u};
  if (module) *module = loaded;
  if (giveHost && FAILED(SetModuleHost(loaded, path))) return S_FALSE;
  return S_OK;
}

HRESULT CModulePool::CreateObject(const char* path, REFCLSID classId, REFIID interfaceId, void** object,
                                  bool giveHost) {
  // Load would refuse too; returning here leaves out the log and trace lines once the pool is
  // closed.
  if (closed_) return E_FAIL;
  HMODULE module = nullptr;
  HRESULT hr = Load(path, &module, giveHost);
  if (FAILED(hr)) {
    LogPrintf(PoolLevel(), "%s %s", kPrefix, path ? path : "");
    return JX_TRACED(hr);
  }
  hr = CreateFromLibrary(module, classId, interfaceId, object, true);
  return FAILED(hr) ? hr : S_OK;
}

// A second call has no effect, which lets the destructor follow an explicit Close. Failures to
// free are logged by FreePooledModule but do not change the S_OK. Objects from these libraries
// must be released first, since their code may be unmapped here.
HRESULT CModulePool::Close() {
  if (!closed_) {
    for (const auto& [path, entry] : entries_) FreePooledModule(path, entry);
    entries_.clear();
  }
  closed_ = true;
  return S_OK;
}

CModulePool& ProcessModulePool() {
  // Created with new and never deleted, so the destructor does not run at process exit and the
  // libraries are freed only by an explicit Close.
  static CModulePool* pool = new CModulePool;
  return *pool;
}

// Checks the name, builds the full path and picks the route by the flags: 3 loads through the pool
// and hands over the host, 1 uses the pool without it. MODULE_FLAG_SET_HOST alone changes nothing
// on the direct route.
HRESULT CreateModuleObject(const char* name, REFCLSID classId, REFIID interfaceId, void** object, DWORD flags) {
  if (!name) return E_POINTER;
  if (!IsPlainFileName(name)) return E_INVALIDARG;
  const std::string path = ModuleLibraryPath(name);
  if (flags & MODULE_FLAG_POOLED)
    return CreatePooledModuleObject(path.c_str(), classId, interfaceId, object, (flags & MODULE_FLAG_SET_HOST) != 0);
  // Outside the pool the library stays loaded until the process ends.
  HMODULE module = LoadTrustedModuleLibrary(path.c_str());
  if (!module) return E_FAIL;
  return CreateFromLibrary(module, classId, interfaceId, object, false);
}

HRESULT CreatePooledModuleObject(const char* path, REFCLSID classId, REFIID interfaceId, void** object,
                                 BOOL giveHost) {
  return ProcessModulePool().CreateObject(path, classId, interfaceId, object, giveHost != FALSE);
}

HRESULT LoadPooledModule(const char* path, HMODULE* module, BOOL giveHost) {
  return ProcessModulePool().Load(path, module, giveHost != FALSE);
}

HRESULT CloseModulePool() { return ProcessModulePool().Close(); }

namespace {

// The cast from void* is valid only when interfaceId is the id of Interface, so the two must be
// chosen together. The caller owns the returned reference.
template <class Interface>
Interface* CreateProxied(const char* library, REFCLSID classId, REFIID interfaceId) {
  void* object = nullptr;
  if (FAILED(CreateModuleObject(library, classId, interfaceId, &object, MODULE_FLAG_POOLED | MODULE_FLAG_SET_HOST)))
    return nullptr;
  return static_cast<Interface*>(object);
}

}  // namespace

IJXVideoExport* CreateJxMp3sExporter() {
  return CreateProxied<IJXVideoExport>(kJxMp3sLibrary, CLSID_JxMp3sExporter, IID_IJXVideoExport);
}
IJXVideoExport* CreateJxExpExporter() {
  return CreateProxied<IJXVideoExport>(kJxExpLibrary, CLSID_JxExpExporter, IID_IJXVideoExport);
}
IJXVideoExport* CreateJxExpAviExporter() {
  return CreateProxied<IJXVideoExport>(kJxExpLibrary, CLSID_JxExpAviExporter, IID_IJXVideoExport);
}
IJXVideoExport* CreateJxExpAviExporter2() {
  return CreateProxied<IJXVideoExport>(kJxExpLibrary, CLSID_JxExpAviExporter2, IID_IJXVideoExport);
}
IJXVideoExport* CreateJxExpRealExporter() {
  return CreateProxied<IJXVideoExport>(kJxExpLibrary, CLSID_JxExpRealExporter, IID_IJXVideoExport);
}
IJXVideoExport* CreateJxExpBmpExporter() {
  return CreateProxied<IJXVideoExport>(kJxExpLibrary, CLSID_JxExpBmpExporter, IID_IJXVideoExport);
}
IJXVideoExport* CreateJxQtmExporter() {
  return CreateProxied<IJXVideoExport>(kJxQtmLibrary, CLSID_JxQtmExporter, IID_IJXVideoExport);
}
IJXVideoExport* CreateJxMcMpegExporter() {
  return CreateProxied<IJXVideoExport>(kJxMcMpegLibrary, CLSID_JxMcMpegExporter, IID_IJXVideoExport);
}
IJXVideoImportPlugIn* CreateJxQtmReader() {
  // The reader is asked for its stream; the import table keeps its plug-in
  // interface, the same object's.
  IUnknown* stream = CreateProxied<IUnknown>(kJxQtmLibrary, CLSID_JxQtmReader, IID_IJXVideoStream);
  if (!stream) return nullptr;
  void* plugIn = nullptr;
  if (FAILED(stream->QueryInterface(IID_IJXVideoImportPlugIn, &plugIn))) plugIn = nullptr;
  // The plug-in pointer holds a reference of its own, so the object outlives this release when the
  // query succeeded.
  stream->Release();
  return static_cast<IJXVideoImportPlugIn*>(plugIn);
}

// The monitor message goes out on each call, but a library already loaded is not loaded again, so
// one FreeWindowsMediaProxy balances it. After a failed load the handle stays null and a later
// call tries again.
void LoadWindowsMediaProxy() {
  ProcessMonitorMessage("Initializing Windows Media proxy", kTraceSource, __LINE__, 0);
  if (g_windowsMediaProxy) return;
  g_windowsMediaProxy = LoadLibrary(kWindowsMediaProxyLibrary);
}

void FreeWindowsMediaProxy() {
  if (!g_windowsMediaProxy) return;
  FreeLibrary(g_windowsMediaProxy);
  g_windowsMediaProxy = nullptr;
}

bool IsWindowsMediaProxyLoaded() { return g_windowsMediaProxy != nullptr; }

bool IsAiffFileName(const char* name) {
  if (!name) return false;
  const char* dot = std::strrchr(name, '.');
  // The last dot must belong to the file name and not to a folder: in "set.aif/readme" the text
  // from the dot on holds a slash, so the answer is false. "take.2.aiff" is judged by ".aiff"
  // alone.
  if (!dot || std::strchr(dot, '/') || std::strchr(dot, '\\')) return false;
  return strcasecmp(dot, ".aif") == 0 || strcasecmp(dot, ".aiff") == 0;
}
