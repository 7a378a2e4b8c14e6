#include "app/services/InstallServices.h"

#include "core/settings/ConfigFiles.h"
#include "core/settings/UsageStatistics.h"
#include "gui/legacy/LegacySkinServices.h"
#include "model/insert/InsertServices.h"
#include "platform/win/Folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ShellSettingsServices, TheImportRoadCountsAndTheSkinsFindTheirConfiguration) {
  InsertServices insert = GetInsertServices();
  LegacySkinServices skin = GetLegacySkinServices();
  InstallServices(kShellSettingsServices);
  ClearUsageLists();

  ASSERT_NE(GetInsertServices().addToProgramFileLists, nullptr);
  GetInsertServices().addToProgramFileLists("ExplorerDragDrop", ".dipaction");
  EXPECT_EQ(GetUsageList("DIP_ACTIONS"), std::vector<std::string>{"ExplorerDragDrop"});

  ASSERT_NE(GetLegacySkinServices().defaultConfigFilePath, nullptr);
  EXPECT_EQ(GetLegacySkinServices().defaultConfigFilePath(0x70009), JxProgramDir() + "/install.cfg");
  EXPECT_EQ(GetLegacySkinServices().defaultConfigFilePath(kSkinLayoutConfigSelector),
            JxProgramDir() + "/Bitmaps/Default/surface.ini");

  ClearUsageLists();
  SetInsertServices(insert);
  SetLegacySkinServices(skin);
}
