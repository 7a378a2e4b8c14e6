// The hints of the standard folders: the status line's text and the help
// topic of a folder, and the hints of the location button under the pointer.
#include "EasyExplorerFixture.h"
#include "core/text/ResString.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "gui/legacy/menu/LegacyMenuServices.h"
#include "video/engine/EngineServices.h"
#include "video/pictures/HelpImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using easy_test::EasyExplorerTest;

// Checks the status text, help topic, pointer hint and help image that belong to a folder. SetUp
// replaces the status line service with one that records into status_, reached through this global
// because the lambda captures nothing, and points the program's folder settings at scratch
// folders. The first two tests call the lookup functions directly, while the last two go through
// mouse input and browsing. TearDown puts the services back, so later tests do not write into a
// dead fixture.
std::vector<std::string>* g_status = nullptr;

std::string Text(int id) {
  std::string text;
  LoadResString(id, text);
  // Keeps the part before the first line break; without one, find gives npos and substr returns
  // the whole string.
  return text.substr(0, text.find('\n'));
}

class FolderHintsTest : public EasyExplorerTest {
 protected:
  void SetUp() override {
    EasyExplorerTest::SetUp();
    // Starts from the services in force and replaces one member, so the others keep working.
    LegacyMenuServices services = GetLegacyMenuServices();
    services.setStatusText = [](const char* text) {
      if (g_status) g_status->push_back(text ? text : "");
    };
    savedMenus_ = SetLegacyMenuServices(services);
    g_status = &status_;
    // Standard folders of the scratch directory, written as the settings may
    // hold them (other capitals, backslashes, with or without separator).
    for (const char* folder : {"AudioFX", "Slides", "Titles/Takes", "IFX", "Styles/Winter", "Visuals"})
      std::filesystem::create_directories(dir_ / folder);
    Put(ProgramSettings.AFXDirectory, Plain("AudioFX") + "/");
    // Written in capitals while the folder on disk is Slides, so the lookups must match without
    // regard to case.
    Put(ProgramSettings.SlideDirectory, Plain("SLIDES"));
    Put(ProgramSettings.TitleDirectory, Plain("Titles") + "/");
    Put(ProgramSettings.IFXDirectory, Plain("IFX"));
    Put(ProgramSettings.StyleDirectory, Plain("Styles"));
    Put(ProgramSettings.VisualsDirectory, Plain("Visuals"));
  }
  void TearDown() override {
    // Cleared first, so a status text that arrives during the rest of the teardown is dropped by
    // the lambda's null test.
    g_status = nullptr;
    SetLegacyMenuServices(savedMenus_);
    EasyExplorerTest::TearDown();
  }
  // The setting must have room for MAX_PATH characters. A longer value is cut, and strncpy then
  // writes no terminator, hence the explicit one.
  static void Put(char* setting, const std::string& value) {
    std::strncpy(setting, value.c_str(), MAX_PATH - 1);
    setting[MAX_PATH - 1] = '\0';
  }
  LegacyMenuServices savedMenus_;
  std::vector<std::string> status_;
};

TEST_F(FolderHintsTest, TheStatusTextNamesTheStandardFolderTheLastHoldingTestFinds) {
  struct Case {
    std::string folder;
    // Counted from zero and shown from one: 0 gives "1" and 9 gives "10". With -1 or 10 the text
    // gets no shortcut part.
    int shortcut;
    std::string text;
  };
  const std::string shortcut = Text(2035);
  const Case cases[] = {
      {Plain("AudioFX"), -1, Text(33389)},
      {Plain("audiofx") + "/Echo", -1, Text(33389)},
      {Plain("Slides"), -1, Text(32828)},
      {Plain("IFX"), 10, Text(33388)},
      {Plain("Visuals"), 0, Text(32832) + " (" + shortcut + " 1)"},
      // A takes folder inside the titles folder: the later titles test wins.
      {Plain("Titles/Takes"), 2, Text(32829) + " (" + shortcut + " 3)"},
      // No standard folder: the folder itself.
      {Plain("Holiday"), -1, Plain("Holiday")},
      {Plain("Holiday"), 9, Plain("Holiday") + " (" + shortcut + " 10)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderStatusText(c.folder, c.shortcut), c.text) << c.folder;
  // A standard folder that is not set holds no folder.
  ProgramSettings.VisualsDirectory[0] = '\0';
  EXPECT_EQ(FolderStatusText(Plain("Holiday"), -1), Plain("Holiday"));
}

// Where folders overlap, the first match decides here, unlike the status text, where the last one
// does. Most topics also hold for folders below the standard one, as Echo under AudioFX shows, but
// Photos/Holiday gets none. The rows with an empty folder are decided by the location, in either
// case.
TEST_F(FolderHintsTest, TheHelpTopicIsTheFirstTestThatHolds) {
  struct Case {
    std::string folder;
    std::string location;
    std::string topic;
    // Zero goes with an empty topic: no help for this folder.
    int text;
  };
  const Case cases[] = {
      {Plain("AUDIOFX") + "/Echo", "", "help_afx", 32786},
      {Plain("Photos"), "", "help_foto", 3510},
      {Plain("Photos") + "/Holiday", "", "", 0},
      {"", "db::", "help_Database", 6505},
      {"", "DB::", "help_Database", 6505},
      {"", "oa::", "help_OnlineAlbum", 7289},
      {"", "", "", 0},
      {Plain("Slides") + "/Wipes", "", "help_slide", 2058},
      // The titles folder holds the takes folder, and comes first.
      {Plain("Titles/Takes"), "", "help_title", 2049},
      {Plain("IFX"), "", "help_ifx", 32787},
      {Plain("Styles/Winter"), "", "help_styles", 3942},
      {Plain("Visuals"), "", "help_visuals", 2052},
      {Plain("Holiday"), "", "", 0},
  };
  for (const Case& c : cases) {
    const FolderHelp help = FindFolderHelp(c.folder, c.location);
    EXPECT_EQ(help.topic, c.topic) << c.folder << " " << c.location;
    EXPECT_EQ(help.textId, c.text) << c.folder << " " << c.location;
  }
}

TEST_F(FolderHintsTest, TheButtonUnderThePointerPutsItsFolderOnTheStatusLine) {
  CJX_UniButton* pictures = Button("IDC_BUTTON_OWN_PICTURES");
  CJX_UniButton* database = Button("IDC_BUTTON_DATABASE");
  ASSERT_NE(pictures, nullptr);
  ASSERT_NE(database, nullptr);
  auto rest = [&](CJX_UniButton* button) {
    // Emptied before the pointer moves, so the hint of the button before cannot end the wait.
    status_.clear();
    POINT at{20, 8};
    ::ClientToScreen(button->GetSafeHwnd(), &at);
    // The input takes screen coordinates, so the client point is converted first.
    JxInputMouseMove(at);
    JxPumpMessages();
    return jxtest::WaitFor("the hint", [&] {
      // Each poll moves the test clock on and then pumps, so a delayed hint comes due without real
      // waiting.
      JxAdvanceClock(200);
      JxPumpMessages();
      // Tests whether a text was recorded, not whether it has characters; an emptied status line
      // still adds one entry and ends the wait.
      return !status_.empty();
    });
  };
  ASSERT_TRUE(rest(pictures));
  EXPECT_EQ(status_.back(), Plain("Photos"));
  // The database has no folder: the status line is emptied.
  ASSERT_TRUE(rest(database));
  EXPECT_EQ(status_.back(), "");
}

TEST_F(FolderHintsTest, BrowsingIntoAStandardFolderShowsItsHelpImageOnTheMonitor) {
  // The monitor: a memory picture the help image is drawn into.
  static HDC monitor = nullptr;
  // Assigned apart from the declaration, since a static is initialised only once and the DC is
  // deleted at the end. The static lets the lambda below use it without a capture.
  monitor = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateCompatibleBitmap(monitor, 460, 280);
  // A new memory DC holds only a one-pixel bitmap, so the surface must be selected before drawing.
  // The old bitmap is kept for the cleanup.
  HGDIOBJ old = SelectObject(monitor, surface);
  VideoOutputServices output = GetVideoOutputServices();
  output.acquireMonitorDC = []() -> HDC { return monitor; };
  // Does nothing because the test owns the DC and deletes it itself.
  output.releaseMonitorDC = [](HDC) {};
  output.refreshMonitor = [] {};
  const VideoOutputServices saved = SetVideoOutputServices(output);
  DrawHelpImage(false, nullptr, nullptr, nullptr);

  Browse("Holiday");
  EXPECT_STREQ(GetShownHelpImage(), "") << "no standard folder, no help image";
  Browse("Styles/Winter");
  // Winter is no setting of its own; it gets the topic of Styles, which holds it.
  EXPECT_STREQ(GetShownHelpImage(), "help_styles");
  EXPECT_EQ(config_->GetCurrentPath(), Location("Styles/Winter"));

  // Called while the memory DC still stands behind the services. Afterwards the services go back
  // first, so nobody is handed a deleted DC, and the surface is deselected before it is deleted,
  // since GDI does not delete a selected bitmap.
  DrawHelpImage(false, nullptr, nullptr, nullptr);
  SetVideoOutputServices(saved);
  SelectObject(monitor, old);
  DeleteObject(surface);
  DeleteDC(monitor);
  monitor = nullptr;
}

}  // namespace
