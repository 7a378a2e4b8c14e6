// The path box, the back, forward and parent-folder buttons and the recent
// folders of the main screen's explorer, driven by clicks on its buttons.
#include "EasyExplorerFixture.h"
#include "core/text/ResString.h"
#include "explorer/list/TreeListFileEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using easy_test::EasyExplorerTest;

class PathBoxTest : public EasyExplorerTest {
 protected:
  CJX_ComboBox* Box() { return dynamic_cast<CJX_ComboBox*>(Control("IDC_CBB_EXPPATH")); }
  // What the box shows: the location without its scheme.
  std::string BoxText() {
    CJX_UniButton* shown = Box()->GetDisplayButton();
    return shown ? shown->GetText() : "<no display>";
  }
  std::vector<std::string> Entries() {
    std::vector<std::string> entries;
    for (int i = 0; i < Box()->GetCount(); ++i) {
      CString text;
      Box()->GetLBText(i, text);
      entries.push_back(static_cast<const char*>(text));
    }
    return entries;
  }
  bool Enabled(const char* name) { return ::IsWindowEnabled(Control(name)->GetSafeHwnd()) != FALSE; }
  // A double-clicked file's folder joins the recent folders.
  void Remember(const std::string& file) {
    config_->ShowItemLocationInPathBox(Row(file));
  }
};

TEST_F(PathBoxTest, BackForwardAndUpFollowTheHistoryAndTheBoxShowsTheLocation) {
  Browse("Holiday");
  Browse("Music");
  Browse("Photos");
  EXPECT_EQ(BoxText(), Plain("Photos") + "/");
  EXPECT_TRUE(Enabled("IDC_BTN_EXPBROWSEPREV"));
  EXPECT_FALSE(Enabled("IDC_BTN_EXPBROWSENEXT")) << "after a new browse";
  Click(Control("IDC_BTN_EXPBROWSEPREV"));
  EXPECT_EQ(Shown(), Location("Music"));
  EXPECT_TRUE(Enabled("IDC_BTN_EXPBROWSENEXT"));
  Click(Control("IDC_BTN_EXPBROWSEPREV"));
  EXPECT_EQ(Shown(), Location("Holiday"));
  Click(Control("IDC_BTN_EXPBROWSENEXT"));
  EXPECT_EQ(Shown(), Location("Music"));
  EXPECT_EQ(BoxText(), Plain("Music") + "/");
  Click(Control("IDC_BTN_EXPBROWSEUP"));
  EXPECT_EQ(config_->GetCurrentLocationText(list_), "fs::" + dir_.string());
  EXPECT_FALSE(Enabled("IDC_BTN_EXPBROWSENEXT"));
  // From the root folder up is the drive list.
  list_->BrowseTo("fs::/");
  Click(Control("IDC_BTN_EXPBROWSEUP"));
  std::string computer;
  ASSERT_TRUE(LoadResString(3806, computer));
  EXPECT_EQ(BoxText(), computer) << "the drive list";
}

// A location wider than the box keeps its start and the folder one is in: the
// folders between give way to "...". Shortened, a folder still ends in its
// separator, as it does when it fits.
TEST_F(PathBoxTest, ALocationTooWideForTheBoxIsShortenedInItsMiddle) {
  const std::string deep = "Holiday/A long folder of the first summer/Another long folder inside it/Last stop";
  std::filesystem::create_directories(dir_ / deep);
  Browse(deep);
  const std::string shown = BoxText();
  const std::string full = Plain(deep) + "/";
  ASSERT_LT(shown.size(), full.size()) << "the box is narrower than the location: " << shown;
  EXPECT_NE(shown.find("..."), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(0, 4), full.substr(0, 4)) << shown;
  EXPECT_TRUE(shown.size() >= 10 && shown.compare(shown.size() - 10, 10, "Last stop/") == 0)
      << "the folder one is in stays readable, ending in its separator: " << shown;
}

TEST_F(PathBoxTest, TheRecentFoldersAreTheNewestFirstOnceEachAndAtMostSixteen) {
  Browse("Holiday");
  Remember("Holiday/beach.tak");
  Browse("Photos");
  Browse("Holiday");
  Remember("Holiday/sea.tak");
  EXPECT_EQ(RecentFolders(), std::vector<std::string>{"fs::" + Plain("Holiday")});
  EXPECT_EQ(Entries(), RecentFolders());
  for (int i = 0; i < 17; ++i) {
    std::filesystem::create_directories(dir_ / ("F" + std::to_string(i)));
    jxtest::WriteFileText(dir_ / ("F" + std::to_string(i)) / "clip.tak", "x");
    Browse("F" + std::to_string(i));
    Remember("F" + std::to_string(i) + "/clip.tak");
  }
  ASSERT_EQ(RecentFolders().size(), 16u);
  EXPECT_EQ(RecentFolders().front(), "fs::" + Plain("F16"));
  EXPECT_EQ(RecentFolders().back(), "fs::" + Plain("F1")) << "Holiday and F0 went out";
  EXPECT_EQ(Entries(), RecentFolders());
}

TEST_F(PathBoxTest, AnEntryChosenInTheBoxIsBrowsedAndAFolderThatWentIsDroppedWhenTheBoxOpens) {
  Browse("Holiday");
  Remember("Holiday/beach.tak");
  std::filesystem::create_directories(dir_ / "Gone");
  jxtest::WriteFileText(dir_ / "Gone" / "clip.tak", "x");
  Browse("Gone");
  Remember("Gone/clip.tak");
  Browse("Music");
  ASSERT_EQ(Entries(), (std::vector<std::string>{"fs::" + Plain("Gone"), "fs::" + Plain("Holiday")}));
  // A good folder chosen in the box is shown.
  Box()->SetCurSel(1);
  CJX_Sender fromBox(Box(), 0);
  config_->OnSelChange(&fromBox);
  EXPECT_EQ(Shown(), "fs::" + Plain("Holiday"));
  // A folder that went is not offered when the box drops down.
  std::filesystem::remove_all(dir_ / "Gone");
  config_->OnComboEvent4(&fromBox);
  EXPECT_EQ(Entries(), std::vector<std::string>{"fs::" + Plain("Holiday")});
}

}  // namespace
