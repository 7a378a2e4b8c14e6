// The styles folder as the explorer lists it: each style's folder shows the
// name its style gives itself; everything else keeps its own name.
#include "EasyExplorerFixture.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "platform/win/Folders.h"
#include "wizards/styles/VideoStyles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class StyleNamesTest : public easy_test::EasyExplorerTest {
 protected:
  void SetUp() override {
    EasyExplorerTest::SetUp();
    // Styles are installed below the program folder, where names are translated.
    base_ = fs::path(JxProgramDir()) / ("style-names-" + std::to_string(getpid()));
    fs::remove_all(base_);
    styles_ = base_ / "Styles";
    Style(styles_ / "holiday", "[Style]\nname=Summer holiday\n[1]\nname=Intro\ntype=7\nfile1=intro.tfx\n");
    Style(styles_ / "holiday" / "winter", "[Style]\nname=Winter holiday\n");
    Style(styles_ / "Autumn.v2", "[Style]\nname=Golden autumn\n");
    fs::create_directories(styles_ / "plain");
    // The same folder name elsewhere is no style of the styles folder.
    Style(base_ / "Other" / "holiday", "[Style]\nname=Not here\n");
    const std::string folder = styles_.string() + "/";
    std::strncpy(ProgramSettings.StyleDirectory, folder.c_str(), sizeof ProgramSettings.StyleDirectory - 1);
    kept_ = ExplorerLocationServiceSlot().Update(
        [](ExplorerLocationServices& s) { s.styleDisplayName = FindFolderStyleName; });
    ClearIniCache();
  }
  void TearDown() override {
    ExplorerLocationServiceSlot().Exchange(kept_);
    fs::remove_all(base_);
    ClearIniCache();
    EasyExplorerTest::TearDown();
  }
  static void Style(const fs::path& folder, const std::string& ini) {
    jxtest::WriteFileText(folder / "style.ini", ini);
  }
  std::string RowText(const fs::path& path) {
    CJX_JXTLCViewItem* row = list_->FindItemByPath(path.string());
    return row ? std::string(row->GetText()) : std::string("(no row)");
  }
  void Show(const fs::path& folder) {
    list_->BrowseTo("fs::" + folder.string() + "/");
    JxPumpMessages();
  }
  fs::path base_, styles_;
  ExplorerLocationServices kept_;
};

TEST_F(StyleNamesTest, AStylesFolderShowsItsStylesByTheirNames) {
  Show(styles_);
  EXPECT_EQ("Summer holiday", RowText(styles_ / "holiday"));
  EXPECT_EQ("Golden autumn", RowText(styles_ / "Autumn.v2"));
  EXPECT_EQ("plain", RowText(styles_ / "plain")) << "a folder without a style";
  EXPECT_EQ(0, StyleCount()) << "naming loads no style";
  // Inside a style and outside the styles folder names stay as they are.
  Show(styles_ / "holiday");
  EXPECT_EQ("winter", RowText(styles_ / "holiday" / "winter"));
  Show(base_ / "Other");
  EXPECT_EQ("holiday", RowText(base_ / "Other" / "holiday"));
}

TEST_F(StyleNamesTest, WithoutTheStylesTheFoldersKeepTheirNames) {
  ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) { s.styleDisplayName = nullptr; });
  Show(styles_);
  EXPECT_EQ("holiday", RowText(styles_ / "holiday"));
  std::string name = "kept";
  EXPECT_FALSE(config_->TranslateLocationName("", styles_.string() + "/", "holiday", "x", &name));
  EXPECT_EQ("kept", name);
}

}  // namespace
