// The framework's configuration: filters per location, the remembered view
// modes with their ancestor rule, the translation handlers it makes and its
// neutral answers.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/locations/ScannerFactory.h"
#include "explorer/translation/SubPathTranslation.h"
#include "explorer/view/ViewHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

CJXFolderScannerFilter FilterOfMode(uint32_t mode) {
  CJXFolderScannerFilter filter;
  filter.SetModeWord(mode);
  return filter;
}

TEST(ExplorerConfigTest, AFolderTakesTheFilterOfItselfElseOfItsShortestFilteredAncestor) {
  CJXExplorerConfig config;
  config.SetFilterForPath("/video", FilterOfMode(1));
  config.SetFilterForPath("/video/clips", FilterOfMode(2));
  struct Case {
    const char* path;
    int mode;  // 0: no filter
  } cases[] = {
      {"/video/clips/old", 1},  // both keys begin it: the shorter wins
      {"/video/clips", 2},      // an exact key first
      {"/video", 1},
      {"/music", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    CJXFolderScannerFilter* filter = config.GetFilterForPath(c.path);
    if (c.mode == 0) {
      EXPECT_EQ(filter, nullptr) << c.path;
    } else {
      ASSERT_NE(filter, nullptr) << c.path;
      EXPECT_EQ(filter->GetModeWord(), static_cast<uint32_t>(c.mode)) << c.path;
    }
  }
  // Setting a path again replaces its filter in place.
  CJXFolderScannerFilter* before = config.GetFilterForPath("/video");
  config.SetFilterForPath("/video", FilterOfMode(4));
  EXPECT_EQ(config.GetFilterForPath("/video"), before);
  EXPECT_EQ(before->GetModeWord(), 4u);
  // Where no filter applies, the default one (all files and folders).
  EXPECT_EQ(config.GetDefaultFilter()->GetModeWord(), kFilterAllFiles | kFilterAllFolders);
}

TEST(ExplorerConfigTest, ALocationShowsItsRememberedModeOrThatOfItsShortestRememberedAncestor) {
  CJXExplorerConfig config;
  CJXExplorerViewHandler* views = config.GetViewHandler();
  ASSERT_NE(views, nullptr);
  views->SetViewMode("/video", 3);           // a bare path is a file-system one
  views->SetViewMode("fs::/video/clips/", 1);  // nested in it
  views->SetViewMode("fs::/photos/", 2);
  views->SetViewMode("db::\nKeywords\n", 2);
  views->SetViewMode("fs::", 4);  // the drive list
  views->SetViewMode("", 5);      // ignored
  struct Case {
    const char* location;
    int mode;
  } cases[] = {
      {"fs::/video/", 3},
      {"fs::/video", 3},
      {"/video/other/", 3},
      {"fs::/video/clips/old/", 3},  // the shorter ancestor wins
      {"fs::/video/clips/", 1},      // its own mode first
      {"fs::/videos/", 0},           // only whole levels match
      {"fs::/photos/2024/", 2},
      {"db::\nKeywords\nHoliday\n", 2},
      {"db::\nPeople\n", 0},
      {"fs::\\", 4},
      {"", 4},
      {"fs::/", 0},  // the root folder is not the drive list
      {"oa::\nKeywords\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(config.GetViewModeForPath(c.location), c.mode) << c.location;
  views->SetViewMode("fs::/video/", 2);
  EXPECT_EQ(config.GetViewModeForPath("fs::/video/other/"), 2);
}

TEST(ExplorerConfigTest, OnlyTheSubPathKindMakesATranslationHandler) {
  CJXExplorerConfig config;
  EXPECT_EQ(config.GetTranslationHandler(), nullptr);
  for (int kind : {0, 2, -1}) EXPECT_EQ(config.CreateTranslationHandler(kind), nullptr) << kind;
  CJXExplorerAbstractTranslationHandler* handler = config.CreateTranslationHandler(kTranslationSubPath);
  ASSERT_NE(dynamic_cast<CJXExplorerSubPathTranslationHandler*>(handler), nullptr);
  config.SetTranslationHandler(handler);
  EXPECT_EQ(config.GetTranslationHandler(), handler);
}

TEST(ExplorerConfigTest, TheFrameworkAnswersNeutrallyAndOwnsItsFactoryAndScanner) {
  CJXExplorerConfig config;
  std::string root;
  EXPECT_TRUE(config.GetRootLocationName(&root));
  EXPECT_EQ(root, "Root");
  config.SetSkin("/skins/explorer", "ExplorerMain.ini");
  EXPECT_EQ(config.GetSkinFolder(), "/skins/explorer");
  EXPECT_EQ(config.GetSkinIniName(), "ExplorerMain.ini");
  EXPECT_EQ(config.GetLocationKind(), kLocationKindNone);
  config.SetLocationKind(kLocationKindDatabase);
  EXPECT_EQ(config.GetLocationKind(), kLocationKindDatabase);
  EXPECT_FALSE(config.IsChangeHandlingPaused());
  EXPECT_FALSE(config.PauseChangeHandling(true));
  EXPECT_TRUE(config.IsChangeHandlingPaused());
  EXPECT_TRUE(config.PauseChangeHandling(true));
  EXPECT_TRUE(config.PauseChangeHandling(false));
  EXPECT_FALSE(config.IsChangeHandlingPaused());
  EXPECT_TRUE(config.GetFolderTreeCaption().empty());
  EXPECT_EQ(config.GetCurrentListControl(), nullptr);
  EXPECT_FALSE(config.PreTranslateExplorerMessage(nullptr));
  EXPECT_FALSE(config.DrawItemImage(nullptr, nullptr, nullptr, 0));
  EXPECT_FALSE(config.DrawItemMark(nullptr, nullptr, POINT{0, 0}, 0));
  std::string text = "kept";
  EXPECT_FALSE(config.GetItemTextOverride(nullptr, &text));
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(config.OnDropOnList(nullptr));
  UINT cursor = 7;
  EXPECT_TRUE(config.jxtlcflDoDragNDrop(nullptr, &cursor));
  EXPECT_EQ(cursor, 7u);
  EXPECT_TRUE(config.OnBeginDrag(nullptr));
  EXPECT_TRUE(config.ApplyFolderViews());
  EXPECT_EQ(config.ShowControlToolTip(0, nullptr, nullptr), 0u);
  EXPECT_TRUE(config.GetLinkGroups().empty());
  // The factory is bound to the configuration and lists the file system.
  ASSERT_NE(config.GetScannerFactory(), nullptr);
  EXPECT_NE(config.GetScannerFactory()->GetScanner("fs::/"), nullptr);
  EXPECT_NE(config.GetFolderScanner(), nullptr);
}

}  // namespace
