/*
 * Gathers small helpers that work independently: resource queries, three-value records, the
 * program folder, a version test and the registered steps that end previews and projects. The
 * steps live in one slot, filled by SetPreviewAndProjectServices and read on each call of
 * EndPreviewsAndCloseAllProjekts.
 */
#include "core/system/SystemFunctions.h"

#include "core/system/WindowsVersion.h"
#include "platform/win/Folders.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

// Either output may be null; both values are still queried and the result is still 1.
int32_t QueryFreeSystemResources(void* library, int32_t* userResources, int32_t* gdiResources) {
  if (!library) return 0;
  using FreeResourcesProc = uint32_t (*)(uint32_t which);
  void* symbol = dlsym(library, "_GetFreeSystemResources32@4");
  if (!symbol) return 0;
  auto proc = reinterpret_cast<FreeResourcesProc>(symbol);
  uint32_t user = proc(2);
  if (userResources) *userResources = static_cast<int32_t>(user);
  uint32_t gdi = proc(1);
  if (gdiResources) *gdiResources = static_cast<int32_t>(gdi);
  return 1;
}

void TrackedFree(void* block) { std::free(block); }

void ClearThreeInts(ThreeIntRecord* record) {
  if (record) std::memset(record->values, 0, sizeof record->values);
}

// Copies nothing when either pointer is null, but hands back destination in every case.
ThreeIntRecord* CopyThreeInts(ThreeIntRecord* destination, const ThreeIntRecord* source) {
  if (destination && source) std::memcpy(destination->values, source->values, sizeof destination->values);
  return destination;
}

std::string GetProgramExeFolder() {
  // The zeroed extra byte keeps the path terminated even when it fills MAX_PATH bytes.
  char path[MAX_PATH + 1] = {};
  if (GetModuleFileName(nullptr, path, MAX_PATH) == 0) return {};
  std::string folder(path);
  size_t slash = folder.rfind('/');
  // "/opt/app/prog" gives "/opt/app/"; a path without a slash gives an empty string.
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

bool IsOldNtVersion() {
  OsVersionRecord version;
  if (!ReadOsVersion(&version) || version.platformId != VER_PLATFORM_WIN32_NT) return false;
  return version.majorVersion <= 4 || version.minorVersion == 0;
}

ServiceSlot<PreviewAndProjectServices>& PreviewAndProjectServiceSlot() {
  static ServiceSlot<PreviewAndProjectServices> slot;
  return slot;
}

PreviewAndProjectServices SetPreviewAndProjectServices(const PreviewAndProjectServices& services) {
  return PreviewAndProjectServiceSlot().Exchange(services);
}

// Each step is tested by itself, so an unregistered one does not stop those after it.
void EndPreviewsAndCloseAllProjekts() {
  const PreviewAndProjectServices& services = PreviewAndProjectServiceSlot().Get();
  if (services.endFilePreview) services.endFilePreview();
  if (services.clearPreviewProject) services.clearPreviewProject();
  if (services.stopPreviewPlayback) services.stopPreviewPlayback();
  if (services.closeAllProjekts) services.closeAllProjekts();
}
