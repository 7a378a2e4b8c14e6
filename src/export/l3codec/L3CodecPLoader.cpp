/*
 * Loads a codec library with dlopen and registers its "DriverProc" with the audio compression
 * manager. The library handle and the driver id form one state: Load first undoes any earlier one,
 * and Unload takes both down in reverse order. A driver id is held only while a library handle is
 * held too.
 */
#include "export/l3codec/L3CodecPLoader.h"

#include <dlfcn.h>

#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "export/vidx_export/ExportLog.h"

namespace {

// Null for a code without a text here; Load then returns the code without logging.
const char* RegistrationText(MMRESULT result) {
  switch (result) {
    case MMSYSERR_NOTENABLED: return "The driver is not enabled.\n";
    case MMSYSERR_INVALHANDLE: return "The specified handle is invalid.\n";
    case MMSYSERR_NOMEM: return "The system is unable to allocate resources.\n";
    case MMSYSERR_INVALFLAG: return "At least one flag is invalid.\n";
    case MMSYSERR_INVALPARAM: return "At least one parameter is invalid.\n";
    default: return nullptr;
  }
}

}  // namespace

std::string L3CodecDriverPath() {
  char path[MAX_PATH] = {};
  if (GetPathInProgramFolder(path, "l3codecp.acm", sizeof path) <= 0 || !path[0]) return {};
  return path;
}

CL3CodecPLoader::CL3CodecPLoader() { Load(L3CodecDriverPath()); }

CL3CodecPLoader::~CL3CodecPLoader() { Unload(); }

MMRESULT CL3CodecPLoader::Load(const std::string& path) {
  Unload();
  // Only the program folder's file, by its absolute path: never one found on
  // a library search path.
  if (path.empty() || path[0] != '/') return MMSYSERR_NODRIVER;
  module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module_) return MMSYSERR_NODRIVER;
  void* proc = dlsym(module_, "DriverProc");
  const MMRESULT result = acmDriverAdd(&driver_, static_cast<HINSTANCE>(module_), reinterpret_cast<LPARAM>(proc), 0,
                                       ACM_DRIVERADDF_FUNCTION);
  if (result != MMSYSERR_NOERROR) {
    if (const char* text = RegistrationText(result)) LogPrintf(ExportModulesLogCategory().GetLevel(), "%s", text);
    // Cleared before Unload, so that a driver whose registration was refused is not passed to
    // acmDriverRemove.
    driver_ = nullptr;
    Unload();
  }
  return result;
}

void CL3CodecPLoader::Unload() {
  if (!module_) return;
  // The driver goes before the library, because its procedure lies in the code that dlclose may
  // unmap.
  if (driver_) acmDriverRemove(driver_, 0);
  driver_ = nullptr;
  dlclose(module_);
  module_ = nullptr;
}

CL3CodecPLoader& TheL3CodecPLoader() {
  static CL3CodecPLoader loader;
  return loader;
}
