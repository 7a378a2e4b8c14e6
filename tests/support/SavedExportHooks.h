// The hooks the export installs in the application's hook table, given back
// as they were when the guard ends, also after a failed assertion: the pool's
// close left behind would run at the end of every later program run in the
// process and leave the next one without its exporters (the disc could no
// longer tell its size).
#pragma once

#include "app/application/AppHooks.h"

#include <utility>
#include <vector>

namespace jxtest {

class SavedExportHooks {
 public:
  SavedExportHooks() {
    for (const char* name : {"ExitExportHost", "DeleteProgramRegistryKey", "CleanUpExportConfiguration"}) {
      AppHook before = SetAppHook(name, {});
      SetAppHook(name, before);
      saved_.emplace_back(name, std::move(before));
    }
  }
  ~SavedExportHooks() {
    for (auto& [name, hook] : saved_) SetAppHook(name, std::move(hook));
  }
  SavedExportHooks(const SavedExportHooks&) = delete;
  SavedExportHooks& operator=(const SavedExportHooks&) = delete;

 private:
  std::vector<std::pair<const char*, AppHook>> saved_;
};

}  // namespace jxtest
