// Small system services shared by several subsystems.
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

// The free USER and GDI resources in percent, from a library that exports
// "_GetFreeSystemResources32@4" (handle as given by the loader). 1 when asked;
// 0, outputs untouched, for a null handle or a library without the export.
int32_t QueryFreeSystemResources(void* library, int32_t* userResources, int32_t* gdiResources);

// Releases a block from TrackedAlloc (which takes its blocks from malloc).
void TrackedFree(void* block);

// The three-value record of the database layer's columns, tables and conditions.
struct ThreeIntRecord {
  int32_t values[3];
};
void ClearThreeInts(ThreeIntRecord* record);
ThreeIntRecord* CopyThreeInts(ThreeIntRecord* destination, const ThreeIntRecord* source);

// The folder of the program's own file, with its trailing "/".
std::string GetProgramExeFolder();

// True on the NT platform with major version 4 or lower, or minor version 0.
bool IsOldNtVersion();

// Ends every preview and closes all projects, as before burning a disc: the
// file preview and its project (video output), the preview playback (audio),
// then every project (application shell). Those subsystems register their
// steps at start-up; a step not registered has nothing to end.
struct PreviewAndProjectServices {
  void (*endFilePreview)() = nullptr;
  void (*clearPreviewProject)() = nullptr;
  void (*stopPreviewPlayback)() = nullptr;
  void (*closeAllProjekts)() = nullptr;
};
ServiceSlot<PreviewAndProjectServices>& PreviewAndProjectServiceSlot();
PreviewAndProjectServices SetPreviewAndProjectServices(const PreviewAndProjectServices& services);
void EndPreviewsAndCloseAllProjekts();
