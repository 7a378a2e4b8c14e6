// What the export's start-up hooks give the rest of the program.
#include "app/services/ExportHooks.h"
#include "core/log/LoggerRegistry.h"
#include "support/SavedExportHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Opens the logging console with a presenter that collects the entry names, and checks that the
// eight names listed at the end are among them after the hooks are installed; further entries do
// not fail the test.
TEST(ExportHooks, TheLoggingConsoleListsTheExportsCategoriesFromTheStart) {
  const jxtest::SavedExportHooks hooks;
  InstallExportHooks();
  std::vector<std::string> shown;
  LoggingConsolePresenter saved = SetLoggingConsolePresenter([&](LoggingConsoleRecord& record) {
    for (const LoggingConsoleEntry& entry : record.entries) shown.push_back(entry.name);
    return kLoggingConsoleCancel;
  });
  ShowLoggingConsole();
  // The presenter refers to the local list, so the earlier one goes back before that list ends.
  SetLoggingConsolePresenter(saved);
  for (const char* name : {"Export: Engine", "Export: Segmenter", "Export: Modules", "Dll pool", "UserInterfaceCallback",
                           "MPEG Mux exporter", "PlayoutEngine", "Export: DiscMaker"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name;
}

}  // namespace
