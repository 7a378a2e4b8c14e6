// The export library's log categories: the eight names, each at level 1 and
// registered once for the logging console.
#include <gtest/gtest.h>

#include <string>

#include "export/vidx_export/ExportLog.h"

namespace {

// Reads the name of each log category back through a fixed buffer and compares it, along with its
// level and registration, against a table of accessor functions. Registration has to come before
// the checks, because the registry is asked for each item.
std::string NameOf(CLoggerRegistryItem& item) {
  char buffer[kLogCategoryNameMax + 1] = {};
  item.GetName(buffer, sizeof buffer);
  return buffer;
}

TEST(ExportLog, TheEightCategoriesAreRegisteredAtLevelOne) {
  struct Case {
    CLoggerRegistryItem& (*category)();
    const char* name;
  };
  const Case cases[] = {
      {ExportEngineLogCategory, "Export: Engine"},      {ExportSegmenterLogCategory, "Export: Segmenter"},
      {ExportModulesLogCategory, "Export: Modules"},    {DllPoolLogCategory, "Dll pool"},
      {UserInterfaceCallbackLogCategory, "UserInterfaceCallback"}, {MpegMuxExporterLogCategory, "MPEG Mux exporter"},
      {PlayoutEngineLogCategory, "PlayoutEngine"},      {DiscMakerLogCategory, "Export: DiscMaker"},
  };
  RegisterExportLogCategories();
  // Registering a second time must do no harm: the checks that follow run on the state after both
  // calls.
  RegisterExportLogCategories();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameOf(c.category()), c.name);
    EXPECT_EQ(c.category().GetLevel(), 1);
    EXPECT_TRUE(GetLoggerRegistry()->IsRegistered(&c.category()));
  }
  EXPECT_STREQ(kExportEngineLogPrefix, "ExportEngine: ");
  EXPECT_STREQ(kDiscMakerLogPrefix, "DiskMaker: ");
}

}  // namespace
