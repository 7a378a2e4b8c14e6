// The folder chooser and use counter of the interactive backups, and the names
// proposed for the files that the import of disc material creates (the copy
// of a title-set file, the separately saved original audio of a video).
#pragma once

#include "core/system/ServiceSlot.h"
#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;

// The dialogs and counters these need belong to the window layout, the disc
// authoring, the online statistics and the application shell; each fills
// its members at start-up. Without a dialog the user cannot choose: the
// question counts as cancelled.
struct CopyNameServices {
  // The folder chooser (title and label string ids, start folder); false
  // when cancelled, else the folder in `chosen` (MAX_PATH bytes).
  bool (*chooseFolder)(int titleId, int labelId, const char* startFolder, char* chosen) = nullptr;
  // The program's file dialog (title id, folder, proposed name, filter
  // string id); false when cancelled, else the path in `chosen`.
  bool (*showFileDialog)(int titleId, const char* folder, const char* name, int filterId, char* chosen) = nullptr;
  // One use of a module for the usage statistics (section "MODULES").
  void (*countModuleUse)(const char* name) = nullptr;
  bool (*saveDiscProjekt)() = nullptr;
  const char* (*discProjektPath)() = nullptr;
  // The movies of the documents the application holds open.
  int32_t (*openMovieCount)() = nullptr;
  ProjektInfo* (*openMovieAt)(int32_t index) = nullptr;
};
const CopyNameServices& GetCopyNameServices();
CopyNameServices SetCopyNameServices(const CopyNameServices& services);
// Installers change the set in one step: CopyNameServiceSlot().Update(…).
ServiceSlot<CopyNameServices>& CopyNameServiceSlot();

// The folder chooser, starting in the export folder; false when there is
// none or the user cancels, else the folder in `chosen` (MAX_PATH bytes).
bool ChooseCopyFolder(int titleId, int labelId, char* chosen);
// Counts one use of a module when the statistics are there.
void CountModuleUse(const char* name);
// path: MAX_PATH bytes, in and out. Returns 0.
int32_t ChooseOriginalAudioFileName(char* path, const char* sourceVideo, bool ask, int32_t forceStamp);
// vobPath: MAX_PATH bytes, in and out. 1 when the path is no title-set
// name, 0 when cancelled, else the dialog's result.
int32_t ChooseVobCopyFileName(char* vobPath, const char* source);
