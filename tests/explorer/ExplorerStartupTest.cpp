// The program starts with its explorer on the main screen: the "File manager"
// window stands in the explorer's place of the layout, opens the folder the
// last run left in the view remembered for it, and the state it ends with
// is what the next run reads. Each run is a fresh process of its own.
#include "app/application/CBex4App.h"
#include "app/document/DocumentServices.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/DeviceEvents.h"
#include "app/frame/MainFrameAccess.h"
#include "app/progress/StatusLine.h"
#include "app/services/InstallServices.h"
#include "core/memory/EditModes.h"
#include "core/settings/ProgramProfile.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "explorer/list/FileList.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "gui/layout/CLayoutWnd.h"
#include "gui/layout/LayoutTypes.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Profile.h"
#include "platform/win/Volumes.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "video/pictures/HelpImages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void InFreshProcess(void (*body)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("JX_TEST_PROGRAM_HOME", std::getenv("JXSTUDIO_HOME"), 1);
  EXPECT_EXIT(
      {
        setenv("JXSTUDIO_HOME", std::getenv("JX_TEST_PROGRAM_HOME"), 1);
        body();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

std::string Folder() { return std::string(std::getenv("JXSTUDIO_HOME")) + "/Holiday/"; }

void StartsInTheRememberedFolderAndView() {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  InstallServices();
  InstallDocumentServices();
  {
    CBex4App app;
    app.SetCommandLine({"-nocheck"});
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CExplorerLayoutWindowInterface* explorer = GetExplorerLayoutWindow();
    ASSERT_NE(explorer, nullptr);
    const HWND window = explorer->GetWindowHandle();
    ASSERT_TRUE(IsWindow(window));
    // In the explorer's place of the layout, docked into the frame, shown.
    auto* layout = dynamic_cast<CLayoutWnd*>(CWnd::FromHandlePermanent(window));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetLayoutWndId(), LAYOUT_WINDOW_VISIBLE_EXPLORER);
    EXPECT_TRUE(IsChild(frame->m_hWnd, window));
    EXPECT_TRUE(IsWindowVisible(window));
    char title[64] = {};
    GetWindowText(window, title, sizeof title);
    EXPECT_STREQ(title, "File manager");
    // The explorer main window fills it.
    const HWND main = GetExplorerMainWindow();
    ASSERT_TRUE(IsWindow(main));
    RECT outer{}, inner{};
    GetClientRect(window, &outer);
    GetWindowRect(main, &inner);
    EXPECT_EQ(inner.right - inner.left, outer.right);
    EXPECT_EQ(inner.bottom - inner.top, outer.bottom);
    EXPECT_GT(outer.right, 300);
    // The folder the last run left, in the view remembered for it.
    EXPECT_EQ(ExplorerGetCurrentFolderPath(), Folder());
    CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetExplorerViewMode(), kFileListThumbnails);
    CJX_JXTLCView* view = list->GetView();
    int rows = 0;
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(nullptr); i; i = view->GetNextSiblingItem(i)) ++rows;
    EXPECT_EQ(rows, 3) << "the folder Later, beach.avi and sea.wav";
    // Closing only hides it (the layout leaves it out); shown again by the
    // layout, the same explorer comes back.
    SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    layout->ToggleLayoutVisibility();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetExplorerMainWindow(), main);
    MINMAXINFO limits{};
    SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 350);
    EXPECT_EQ(limits.ptMinTrackSize.y, 230);
    // Message 0x8053 browses the current list to the text it carries and frees it.
    char* text = static_cast<char*>(std::malloc(512));
    std::snprintf(text, 512, "fs::%sLater/", Folder().c_str());
    EXPECT_EQ(SendMessage(window, 0x8053, reinterpret_cast<WPARAM>(text), 7), 7);
    EXPECT_EQ(ExplorerGetCurrentFolderPath(), Folder() + "Later/");
    EXPECT_EQ(SendMessage(window, 0x8053, 0, 9), 9);
    // A volume that comes reaches the explorer through the main frame's
    // device changes: the media database reads it afresh.
    static std::vector<std::string> invalidated;
    ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
      s.invalidateDatabaseDrive = [](const char* root) { invalidated.push_back(root); };
    });
    fs::create_directories(Folder() + "stick");
    JxSimulatedVolume stick;
    stick.root = Folder() + "stick";
    stick.driveType = DRIVE_REMOVABLE;
    JxAddSimulatedVolume(stick);
    char drives[8192] = {};
    const DWORD length = GetLogicalDriveStrings(sizeof drives, drives);
    DWORD unit = 0;
    int index = 0;
    for (size_t at = 0; at < length && drives[at]; at += std::strlen(drives + at) + 1, ++index)
      if (Folder() + "stick/" == drives + at) unit = 1u << (2 + index);
    ASSERT_NE(unit, 0u);
    DEV_BROADCAST_VOLUME arrival{sizeof(DEV_BROADCAST_VOLUME), DBT_DEVTYP_VOLUME, 0, unit, 0};
    SendMessage(frame->m_hWnd, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&arrival));
    EXPECT_EQ(invalidated, std::vector<std::string>{Folder() + "stick/"});
    JxRemoveSimulatedVolume(Folder() + "stick");
    // The user moves on; the state goes into the settings at exit.
    ExplorerBrowseTo(0, Folder() + "Later/");
    HWND frameWindow = frame->m_hWnd;
    PostMessage(frameWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(GetExplorerLayoutWindow(), nullptr);
  }
  JxDestroyThreadWindows();
}

std::string IniText() {
  std::ifstream in(JxProfilePath(kProgramIniName));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ExplorerStartup, TheExplorerOpensWhereTheLastRunLeftItAndRemembersWhereItEnds) {
  fs::create_directories(Folder() + "Later");
  jxtest::WriteFileText(Folder() + "beach.avi", "a");
  jxtest::WriteFileText(Folder() + "sea.wav", "w");
  const std::string ini = JxProfilePath(kProgramIniName);
  WritePrivateProfileString("ExplorerV3", "lastActiveDirectory", ("fs::" + Folder()).c_str(), ini.c_str());
  WritePrivateProfileString("ExplorerV3", "Default View", "3", ini.c_str());
  WritePrivateProfileString("ExplorerV3", "showAllFiles", "1", ini.c_str());
  InFreshProcess(StartsInTheRememberedFolderAndView);
  const std::string text = IniText();
  EXPECT_NE(text.find("lastActiveDirectory=fs::" + Folder() + "Later/"), std::string::npos) << text;
  EXPECT_NE(text.find("Default View=3"), std::string::npos);
}

std::vector<std::string> RowNames();

// One run of the program: the explorer opens, runs |step| and the program
// closes as a user closes it, saving where the explorer ends.
void RunTheProgram(void (*step)()) {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  InstallServices();
  InstallDocumentServices();
  {
    CBex4App app;
    app.SetCommandLine({"-nocheck"});
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(GetExplorerConfig(), nullptr);
    step();
    PostMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
  }
  JxDestroyThreadWindows();
}

// The value a key has in the program's ini, "-" when it is not there.
std::string IniValue(const std::string& text, const std::string& key) {
  const size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "-";
  const size_t from = at + key.size() + 2;
  std::string value = text.substr(from, text.find('\n', from) - from);
  if (!value.empty() && value.back() == '\r') value.pop_back();
  return value;
}

std::string TabRootFile() { return std::string(std::getenv("JXSTUDIO_HOME")) + "/tab-root.txt"; }

std::string TabRoot() {
  std::ifstream in(TabRootFile());
  std::string root;
  std::getline(in, root);
  return root;
}

// A user opens the explorer on its default tab, browses from it into a
// folder and quits: the next start opens that folder, not the tab's own
// location. A run that ends on the tab's own
// location keeps the tab. (Each run is a process of its own, which also
// does its checks: the test's body runs again in each.)
TEST(ExplorerStartup, AFolderBrowsedToFromATabIsWhereTheNextStartOpens) {
  InFreshProcess([] {
    const std::string ini = JxProfilePath(kProgramIniName);
    WritePrivateProfileString("ExplorerV3", "lastActiveTab", "IDC_BUTTON_MYOWN", ini.c_str());
    WritePrivateProfileString("ExplorerV3", "lastActiveDirectory", "", ini.c_str());
    WritePrivateProfileString("ExplorerV3", "Default View", "3", ini.c_str());
    RunTheProgram([] {
      // The tab's own location: the run ends there.
      const std::string root = ExplorerGetCurrentFolderPath();
      ASSERT_FALSE(root.empty());
      jxtest::WriteFileText(TabRootFile(), root);
      fs::create_directories(root + "Trip");
      jxtest::WriteFileText(root + "Trip/harbour.avi", "a");
    });
  });
  InFreshProcess([] {
    const std::string text = IniText();
    EXPECT_EQ(IniValue(text, "lastActiveTab"), "IDC_BUTTON_MYOWN") << text;
    EXPECT_EQ(IniValue(text, "lastActiveDirectory"), "fs::" + TabRoot());
    RunTheProgram([] {
      EXPECT_EQ(ExplorerGetCurrentFolderPath(), TabRoot());
      ExplorerBrowseTo(0, TabRoot() + "Trip/");
      EXPECT_EQ(ExplorerGetCurrentFolderPath(), TabRoot() + "Trip/");
    });
  });
  InFreshProcess([] {
    const std::string text = IniText();
    EXPECT_EQ(IniValue(text, "lastActiveTab"), "") << text;
    EXPECT_EQ(IniValue(text, "lastActiveDirectory"), "fs::" + TabRoot() + "Trip/");
    RunTheProgram([] {
      EXPECT_EQ(ExplorerGetCurrentFolderPath(), TabRoot() + "Trip/");
      CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(RowNames(), (std::vector<std::string>{"harbour.avi"}));
      // A folder under the tab's folder shows in the view kept for that one.
      const int mode = list->GetExplorerViewMode();
      ExplorerBrowseTo(0, TabRoot());
      EXPECT_EQ(GetExplorerCurrentList()->GetExplorerViewMode(), mode);
    });
  });
}

// The names of the current list's rows, top to bottom.
std::vector<std::string> RowNames() {
  std::vector<std::string> names;
  CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
  if (!list) return names;
  CJX_JXTLCView* view = list->GetView();
  for (CJX_JXTLCViewItem* i = view->GetFirstItem(nullptr); i; i = view->GetNextSiblingItem(i))
    if (CJXExplorerFileEntry* entry = list->GetItemEntry(i)) names.push_back(entry->GetFileName());
  return names;
}

void TheEntryFunctionsReachTheExplorerAndTheMainFrame() {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  InstallServices();
  InstallDocumentServices();
  {
    CBex4App app;
    app.SetCommandLine({"-nocheck"});
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CExplorerConfigEasy* config = GetExplorerConfig();
    ASSERT_NE(config, nullptr);
    CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
    ASSERT_NE(list, nullptr);

    // The recordings' button takes the folder and opens it; a kind that
    // names no button does nothing.
    EXPECT_EQ(ExplorerOpenStandardFolder(Folder() + "Records/", 1), 1);
    EXPECT_EQ(ExplorerGetCurrentFolderPath(), Folder() + "Records/");
    EXPECT_EQ(config->GetLinkButtons().at("IDC_RECORDS").path, Folder() + "Records");
    EXPECT_EQ(ExplorerOpenStandardFolder(Folder(), 3), 0);
    EXPECT_EQ(ExplorerGetCurrentFolderPath(), Folder() + "Records/");
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.wav", "b.wav"}));

    // After a download the lists show as lists in the order of their files'
    // dates, the oldest first, and keep their own order for the next sorting.
    ASSERT_EQ(list->GetExplorerViewMode(), kFileListThumbnails);
    ExplorerUpdateAllTabs();
    EXPECT_EQ(list->GetExplorerViewMode(), kFileListIcons);
    const int key = list->GetSortKey(), direction = list->GetSortDirection();
    ExplorerRefreshAllTabViews();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"b.wav", "a.wav"}));
    EXPECT_EQ(list->GetSortKey(), key);
    EXPECT_EQ(list->GetSortDirection(), direction);
    list->SortChildItems(nullptr);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.wav", "b.wav"}));

    // The arranger's mouse mode goes through the main frame's command; the
    // answer is the mode before.
    const int32_t before = CommandFromEditMode(CurrentMouseMode);
    EXPECT_EQ(ExplorerSetMouseMode(484), before);
    EXPECT_EQ(CurrentMouseMode, static_cast<uint32_t>(EditModeFromCommand(484)));
    EXPECT_EQ(ExplorerSetMouseMode(483), 484);
    EXPECT_EQ(CurrentMouseMode, static_cast<uint32_t>(EditModeFromCommand(483)));

    // The video service's command waits in the main frame's queue.
    PostVideoServiceCommand();
    MSG message{};
    bool posted = false;
    while (!posted && PeekMessage(&message, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      posted = message.wParam == 52003u;
    EXPECT_TRUE(posted);

    PostMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
  }
  JxDestroyThreadWindows();
  // Without the explorer the main frame is not reached.
  EXPECT_EQ(ExplorerOpenStandardFolder(Folder(), 1), 0);
  EXPECT_EQ(ExplorerSetMouseMode(484), 0);
}

TEST(ExplorerStartup, TheEntryFunctionsOpenAStandardFolderRefreshTheListsAndReachTheMainFrame) {
  fs::create_directories(Folder() + "Records");
  jxtest::WriteFileText(Folder() + "Records/a.wav", "a");
  jxtest::WriteFileText(Folder() + "Records/b.wav", "b");
  fs::last_write_time(Folder() + "Records/b.wav", fs::file_time_type::clock::now() - std::chrono::hours(48));
  const std::string ini = JxProfilePath(kProgramIniName);
  WritePrivateProfileString("ExplorerV3", "lastActiveDirectory", ("fs::" + Folder()).c_str(), ini.c_str());
  WritePrivateProfileString("ExplorerV3", "Default View", "3", ini.c_str());
  WritePrivateProfileString("ExplorerV3", "showAllFiles", "1", ini.c_str());
  InFreshProcess(TheEntryFunctionsReachTheExplorerAndTheMainFrame);
}

// The pointer rests on the explorer's Up button on the main screen: the
// button's prompt stands in the main frame's status line and its short help
// in the main window's own tip display just below the button, so the
// explorer's tip has nothing of its own to show; moving on clears the line.
// A help text that has a help picture shows it on the monitor until the
// pointer moves on.
void TheExplorersControlHelpShowsInTheMainFrame() {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  JxUseManualClock(true);
  InstallServices();
  InstallDocumentServices();
  // The windows the program's services show, the main window's tip display among them.
  InstallWindowServices();
  {
    CBex4App app;
    app.SetCommandLine({"-nocheck"});
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CExplorerLayoutWindowInterface* explorer = GetExplorerLayoutWindow();
    ASSERT_NE(explorer, nullptr);
    CExplorerConfigEasy* config = GetExplorerConfig();
    ASSERT_NE(config, nullptr);
    // The user wants tips.
    ExplorerEnableToolTips(true);
    DesignerControlInfo info;
    ASSERT_GE(config->GetMainWindow()->FindControlInfo("IDC_BTN_EXPBROWSEUP", &info), 0);
    const HWND up = info.control->GetSafeHwnd();
    RECT button{};
    ::GetWindowRect(up, &button);
    ASSERT_GT(button.right, button.left);
    CJXPirv_ToolTip* display = frame->GetToolTip();
    ASSERT_NE(display, nullptr);
    auto displayText = [display] {
      char text[128] = {};
      if (::IsWindowVisible(display->GetSafeHwnd())) ::GetWindowText(display->GetSafeHwnd(), text, sizeof text);
      return std::string(text);
    };
    // What another tip window than the main window's shows.
    static HWND mainTip;
    mainTip = display->GetSafeHwnd();
    auto ownTipText = [] {
      std::string found;
      ::EnumWindows(
          [](HWND window, LPARAM param) -> BOOL {
            char name[64] = {}, text[128] = {};
            ::GetClassName(window, name, sizeof name);
            if (window != mainTip && std::strcmp(name, JX_TIP_CLASS) == 0 && ::IsWindowVisible(window) &&
                ::GetWindowText(window, text, sizeof text) > 0)
              *reinterpret_cast<std::string*>(param) = text;
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&found));
      return found;
    };
    JxInputMouseMove(POINT{1900, 1070});
    JxPumpMessages();
    JxInputMouseMove(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    JxPumpMessages();
    EXPECT_TRUE(jxtest::WaitFor(
        "the Up button's help", [&] { return displayText() == "Parent directory (Backspace)"; },
        [&] { return "the main window's tip says \"" + displayText() + "\""; },
        [] {
          JxAdvanceClock(JxTipInitialDelay());
          JxPumpMessages();
        }));
    EXPECT_STREQ(frame->GetStatusLine().GetStatusText(), "Change to the parent directory");
    RECT shown{};
    ::GetWindowRect(display->GetSafeHwnd(), &shown);
    EXPECT_GE(shown.left, button.left);
    EXPECT_LT(shown.left, button.right);
    EXPECT_GE(shown.top, button.bottom) << "below the button";
    EXPECT_EQ(ownTipText(), "");
    // The pointer moves on to the explorer's own background: the prompt goes.
    const HWND main = GetExplorerMainWindow();
    RECT area{};
    ::GetWindowRect(main, &area);
    POINT bare{-1, -1};
    for (LONG y = area.top; y < area.bottom && bare.x < 0; y += 3)
      for (LONG x = area.left; x < area.right && bare.x < 0; x += 3)
        if (::WindowFromPoint(POINT{x, y}) == main) bare = POINT{x, y};
    ASSERT_GE(bare.x, 0) << "a point of the explorer's window outside its controls";
    JxInputMouseMove(bare);
    JxPumpMessages();
    EXPECT_STREQ(frame->GetStatusLine().GetStatusText(), "");

    // A text with a help picture shows the picture; the next move of the
    // pointer over the explorer takes it down.
    NMTTDISPINFOA request{};
    EXPECT_EQ(explorer->ShowControlHelp(6018, up, &request), 1u);
    EXPECT_TRUE(explorer->IsHelpPictureShown());
    EXPECT_STREQ(GetShownHelpImage(), "help_portal");
    JxInputMouseMove(POINT{bare.x, bare.y + 1});
    JxPumpMessages();
    EXPECT_FALSE(explorer->IsHelpPictureShown());
    EXPECT_STREQ(GetShownHelpImage(), "");
    // One without a picture leaves the monitor alone.
    EXPECT_EQ(explorer->ShowControlHelp(1400, up, &request), 1u);
    EXPECT_FALSE(explorer->IsHelpPictureShown());
    EXPECT_STREQ(GetShownHelpImage(), "");

    PostMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
  }
  JxDestroyThreadWindows();
  JxUseManualClock(false);
}

TEST(ExplorerStartup, TheExplorersControlHelpShowsInTheMainFramesStatusLineAndTip) {
  InFreshProcess(TheExplorersControlHelpShowsInTheMainFrame);
}

}  // namespace
