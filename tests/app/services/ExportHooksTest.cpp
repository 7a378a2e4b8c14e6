// What the export's start-up hooks give the rest of the program.
#include "app/services/ExportHooks.h"
#include "app/application/AppHooks.h"
#include "core/log/LoggerRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The hooks the export installs, given back as they were when the test ends:
// the pool's close left behind would run at the end of every later program
// run in this process and leave the next one without its exporters (the disc
// could no longer tell its size).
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

TEST(ExportHooks, TheLoggingConsoleListsTheExportsCategoriesFromTheStart) {
  const SavedExportHooks hooks;
  InstallExportHooks();
  std::vector<std::string> shown;
  LoggingConsolePresenter saved = SetLoggingConsolePresenter([&](LoggingConsoleRecord& record) {
    for (const LoggingConsoleEntry& entry : record.entries) shown.push_back(entry.name);
    return kLoggingConsoleCancel;
  });
  ShowLoggingConsole();
  SetLoggingConsolePresenter(saved);
  for (const char* name : {"Export: Engine", "Export: Segmenter", "Export: Modules", "Dll pool", "UserInterfaceCallback",
                           "MPEG Mux exporter", "PlayoutEngine", "Export: DiscMaker"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name;
}

}  // namespace
