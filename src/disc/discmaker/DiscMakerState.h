// The disc authoring's globals, which live on the user-interface thread only
// (the library calls back on that thread, one callback at a time): the loaded
// library, the current disc project and its disc, the disc type with its
// exporter, the sums of a used-size pass and the estimate cache.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "disc/discmaker/DiscTypes.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "outside/discmaker/DiscMakerApi.h"
#include "records/Projekt.h"

namespace jx::disc {

using jx::discmaker::DiscHandle;

struct EstimateRecord {
  ProjektInfo* movie = nullptr;
  double seconds = 0.0;
  double smartSeconds = 0.0;
  int64_t smartBytes = 0;
};

struct UsedSizePass {
  bool active = false;
  double movieSeconds = 0.0, stillMenuSeconds = 0.0, animatedMenuSeconds = 0.0;
  int64_t movieBytes = 0, stillMenuBytes = 0, animatedMenuBytes = 0;
};

// What the program notes of a movie loaded from an OnDisc editing restore:
// its length and the objects it had then, and the size of its title file on
// the disc (-1 when that could not be read).
struct RestoredMovie {
  int64_t length = 0;
  int64_t titleFileSize = 0;
  std::vector<int32_t> objectIds;
};

struct DiscMakerState {
  void* library = nullptr;
  std::string libraryName = "vorivedi.so";
  // The disc project: a project of kind 4 with its disc in the library.
  ProjektInfo projekt{};
  bool projektSet = false;
  DiscHandle handle = 0;
  int32_t editCount = 0;
  // Set after a save of the disc project, read by the main frame's title.
  bool discProjektChanged = false;
  // The disc type, its content format code and menu command, the type the
  // library last reported, the exporter and its option record.
  uint32_t discType = 0, formatCode = 0, command = 2884, lastReportedType = 0;
  IJXVideoExport* exporter = nullptr;
  DiscExporterKind exporterKind = DiscExporterKind::kNone;
  uint64_t stateFlags = 0;
  DiscExporterOptions options;
  int32_t useBufferBurn = 0;
  // Backup folders of OnDisc editing that this program made (full paths).
  std::vector<std::string> ownBackupFolders;
  // The folder an OnDisc editing restore reads the disc's backup from.
  std::string backupSourcePath;
  std::map<const ProjektInfo*, RestoredMovie> restored;
  // The folder the media file dialog of the burn screen starts in next.
  std::string mediaFileFolder;
  UsedSizePass pass;
  std::map<ProjektInfo*, EstimateRecord> estimates;
};

DiscMakerState& DiscState();

// The library's export of that name, looked up now; null without the library
// or the export.
void* DiscMakerExport(const char* name);
template <class Fn>
Fn DiscExport(const char* name) {
  return reinterpret_cast<Fn>(DiscMakerExport(name));
}
inline bool IsDiscMakerLoaded() { return DiscState().library != nullptr; }

// Writes one line to the disc maker's log category.
void DiscLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace jx::disc
