/*
 * Keeps the disc authoring's state in one object made at the first call, and looks up library
 * exports and logs through it.
 */
#include "disc/discmaker/DiscMakerState.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

#include "core/log/Logger.h"
#include "export/vidx_export/ExportLog.h"

namespace jx::disc {

DiscMakerState& DiscState() {
  static DiscMakerState state;
  return state;
}

void* DiscMakerExport(const char* name) {
  void* library = DiscState().library;
  return library && name ? dlsym(library, name) : nullptr;
}

void DiscLog(const char* format, ...) {
  // A longer line is cut at 1,023 characters.
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  LogPrintf(DiscMakerLogCategory().GetLevel(), "%s", line);
}

}  // namespace jx::disc
