// What the export engine asks of the program above it once an export has
// ended: showing the written file in the media explorer, and shutting the
// computer down when the export was set to.
#pragma once

#include "core/system/ServiceSlot.h"

struct ExportEngineServices {
  // The media explorer: shows the file's folder with the file marked.
  void (*revealFile)(const char* path) = nullptr;
  // The application: saves the open work, then shuts the computer down.
  void (*shutDownComputer)() = nullptr;
};
ServiceSlot<ExportEngineServices>& ExportEngineServiceSlot();
