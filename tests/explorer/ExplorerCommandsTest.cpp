// The explorer's commands as a person meets them: every command's menu state
// for what is shown and selected, the file list's context menu per location
// kind with the recent folders, the command table, the explorer's keys
// through the program's message loop, and the status line under the pointer.
#include "EasyExplorerFixture.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "core/files/Paths.h"
#include "disc/cdrburn/Burner.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/view/ViewHandler.h"
#include "gui/legacy/menu/LegacyMenuServices.h"
#include "platform/ui/Menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using easy_test::EasyExplorerTest;

// The status hook captures nothing, so it reaches the running test's record through this pointer.
// While it is null, the hook drops the text.
std::vector<std::string>* g_status = nullptr;

// Adds to the fixture a record of the status line's texts, and clicks and keys that go in as input
// instead of as calls on the list.
class ExplorerCommandsTest : public EasyExplorerTest {
 protected:
  // The window is built by the base before the hook goes in, so texts shown during its creation
  // are not in status_.
  void SetUp() override {
    EasyExplorerTest::SetUp();
    LegacyMenuServices services = GetLegacyMenuServices();
    services.setStatusText = [](const char* text) {
      if (g_status) g_status->push_back(text ? text : "");
    };
    // Only setStatusText differs from the services in force, and the other members keep working.
    // The table handed back is kept so that TearDown can put it in again.
    savedMenus_ = SetLegacyMenuServices(services);
    g_status = &status_;
  }
  // The pointer and the services go back before the base destroys the window, so a status text
  // sent while it closes is not recorded.
  void TearDown() override {
    g_status = nullptr;
    SetLegacyMenuServices(savedMenus_);
    EasyExplorerTest::TearDown();
  }
  // A click on the row, as a person selects it.
  void Select(CJX_JXTLCViewItem* row) {
    // A failed ASSERT leaves only this helper. The test itself runs on, with nothing newly
    // selected.
    ASSERT_NE(row, nullptr);
    RECT r{};
    ASSERT_TRUE(list_->GetView()->GetItemRect(row, &r));
    // A second between clicks keeps two Select calls in a row from counting as a double click.
    JxAdvanceClock(1000);
    JxClickClient(list_->GetView()->GetControlWindow(), POINT{r.left + 20, (r.top + r.bottom) / 2});
  }
  // The program's message loop: the windows from the target up see a
  // message before it is dispatched.
  void Loop() {
    // Stands in for the main loop: a message goes to the target's PreTranslateMessage, then to its
    // parent's and so on up. The first that answers TRUE ends the walk, and the message is then
    // not dispatched. Windows without a permanent CWnd are passed over.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      bool taken = false;
      for (HWND h = msg.hwnd; h && !taken; h = ::GetParent(h))
        if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&msg) != FALSE;
      if (!taken) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
  }
  // Control encloses the key, and the loop runs after the last event: Key('A', true) gives Control
  // down, A down, A up, Control up.
  void Key(int vk, bool control = false) {
    if (control) JxInputKey(VK_CONTROL, true);
    JxInputKey(vk, true);
    JxInputKey(vk, false);
    if (control) JxInputKey(VK_CONTROL, false);
    Loop();
  }
  // Command ids in menu order. Separators have id 0 and are left out, so the expected lists do not
  // show them; an item that opens a sub-menu would appear as UINT(-1). A null menu gives an empty
  // list.
  std::vector<UINT> Ids(HMENU menu) {
    std::vector<UINT> ids;
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i)
      if (UINT id = ::GetMenuItemID(menu, i); id != 0) ids.push_back(id);
    return ids;
  }
  LegacyMenuServices savedMenus_;
  // The texts in the order they were set, with a null text kept as an empty string.
  std::vector<std::string> status_;
};

TEST_F(ExplorerCommandsTest, EveryCommandsStateWordFollowsWhatIsShownAndSelected) {
  // The order matters: each place here is the column of the same place in every case's words, so a
  // command added here needs a word in all the cases.
  const UINT commands[] = {33285, 33286, 33288, 33293, 33408, 33621, 33622, 33623, 33415, 33421, 34996, 34974};
  struct Case {
    const char* situation;
    // 3 means decided and enabled, 1 decided and disabled, 0 not decided, so that the menu item
    // keeps the state it has.
    std::vector<uint32_t> words;  // in the order of `commands`
  };
  // Brings the list into the named situation. A name that matches no branch changes nothing, and
  // the case would then be checked against the situation before it.
  auto show = [&](const char* situation) {
    const std::string s = situation;
    if (s == "nothing selected" || s == "one file" || s == "one folder") Browse("Holiday");
    if (s == "one file") Select(Row("Holiday/beach.tak"));
    if (s == "one folder") Select(Row("Holiday/Empty"));
    if (s == "the drive list" || s == "a drive") {
      list_->BrowseTo("fs::");
      JxPumpMessages();
    }
    if (s == "a drive") Select(list_->GetFirstItem(nullptr));
    if (s == "a database location") {
      list_->BrowseTo("db::\nAudio\n");
      JxPumpMessages();
    }
  };
  // Read by column: the first three, the view commands, are 3 throughout. 34996 is 3 for a file
  // alone. A drive turns 33293, 33621 and 33622 from 3 to 1, while 33623, 33415 and 33421 stay at
  // 3.
  const Case cases[] = {
      {"nothing selected", {3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"one file", {3, 3, 3, 3, 1, 3, 3, 3, 3, 3, 3, 0}},
      {"one folder", {3, 3, 3, 3, 1, 3, 3, 3, 3, 3, 1, 0}},
      {"the drive list", {3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"a drive", {3, 3, 3, 1, 1, 1, 1, 3, 3, 3, 1, 0}},
      {"a database location", {3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    show(c.situation);
    std::vector<uint32_t> words;
    for (UINT command : commands) words.push_back(config_->GetCommandState(command));
    EXPECT_EQ(words, c.words) << c.situation;
  }
  // In tree mode the view commands are disabled.
  list_->SetViewMode(kFileListTree);
  // The list still stands at the database location of the last case, where 33286 had the word 3,
  // so the change to 1 comes from the mode alone.
  EXPECT_EQ(config_->GetCommandState(33286), 1u);
}

TEST_F(ExplorerCommandsTest, AMenuItemIsEnabledDisabledOrLeftAsItsWordSays) {
  Browse("Holiday");
  // The starting states make a wrong step visible: 33286 starts greyed and must end enabled, 34996
  // starts enabled and must end disabled, and the other two must stay as they were added.
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenu(menu, MF_STRING | MF_GRAYED, 33286, "Details");  // decided, enabled
  ::AppendMenu(menu, MF_STRING, 33621, "Delete");               // left: nothing selected
  ::AppendMenu(menu, MF_STRING | MF_GRAYED, 4711, "Other");     // no explorer command
  ::AppendMenu(menu, MF_STRING, 34996, "Open folder");          // decided, disabled
  for (UINT i = 0; i < 4; ++i) config_->UpdateMenuItemState(menu, i, 0, FALSE);
  // For an item that does not exist GetMenuState gives all bits set, so 0 here also shows that the
  // item is still in the menu.
  EXPECT_EQ(::GetMenuState(menu, 33286, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
  EXPECT_EQ(::GetMenuState(menu, 33621, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
  EXPECT_NE(::GetMenuState(menu, 4711, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(::GetMenuState(menu, 34996, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), static_cast<UINT>(MF_DISABLED))
      << "disabled, not greyed";
  ::DestroyMenu(menu);
}

TEST_F(ExplorerCommandsTest, TheContextMenusItemsFollowTheLocationKindAndTheRecentFoldersThatExist) {
  Browse("Holiday");
  // The argument tells whether the click was off the rows: false builds the menu for a row, true
  // the one for empty space. The caller owns the menu and has to destroy it.
  HMENU withItem = config_->BuildContextMenu(false);
  EXPECT_EQ(Ids(withItem),
            (std::vector<UINT>{33288, 33286, 33285, 33293, 33408, 33621, 33622, 33623, 33421, 33415, 35192}));
  ::DestroyMenu(withItem);
  // Off the rows the view commands have ids of their own, 33292, 33291 and 33290, and the commands
  // on a selection, 33293 and 33621 to 33623, are gone.
  HMENU empty = config_->BuildContextMenu(true);
  EXPECT_EQ(Ids(empty), (std::vector<UINT>{33292, 33291, 33290, 33408, 33421, 33415, 35192})) << "no Copy";
  ::DestroyMenu(empty);
  // Three recent folders, the middle one gone: its number stays free.
  AddRecentFolder(Location("Music").c_str());
  AddRecentFolder(Location("Gone").c_str());
  // The newest comes first: Photos takes 32790, Gone would be 32791 and Music is 32792. Closing
  // the gap would make an id stand for another folder than the one it runs.
  AddRecentFolder(Location("Photos").c_str());
  HMENU recent = config_->BuildContextMenu(true);
  const std::vector<UINT> ids = Ids(recent);
  // Without two entries, the iterator end() - 2 below would lie before the beginning.
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(std::vector<UINT>(ids.end() - 2, ids.end()), (std::vector<UINT>{32790, 32792}));
  char text[256] = {};
  ::GetMenuString(recent, 32790, text, sizeof text, MF_BYCOMMAND);
  // Shortened to 40 characters, shown without the scheme.
  EXPECT_LE(std::string(text).size(), 40u);
  EXPECT_EQ(std::string(text).rfind("fs::", 0), std::string::npos) << text;
  ::DestroyMenu(recent);
  ASSERT_TRUE(config_->ExecuteExplorerCommand(32792, nullptr));
  EXPECT_EQ(Shown(), "fs::" + Plain("Music"));
  // No messages are pumped before the menu is built, so the new location's kind has to count as
  // soon as BrowseTo returns.
  list_->BrowseTo("db::\nAudio\n");
  HMENU database = config_->BuildContextMenu(true);
  const std::vector<UINT> databaseIds = Ids(database);
  ASSERT_GE(databaseIds.size(), 5u);
  // Only the first five are compared, because recent folders added above can follow them.
  EXPECT_EQ(std::vector<UINT>(databaseIds.begin(), databaseIds.begin() + 5),
            (std::vector<UINT>{33288, 33286, 33285, 33623, 35192}));
  ::DestroyMenu(database);
}

TEST_F(ExplorerCommandsTest, AMenuLosesTheCommandsTheProgramDoesNotOfferAlsoInItsSubMenus) {
  HMENU menu = ::CreatePopupMenu();
  // Once appended as a popup, the sub-menu belongs to the menu and is destroyed with it.
  HMENU sub = ::CreatePopupMenu();
  ::AppendMenu(menu, MF_STRING, 33286, "Details");
  ::AppendMenu(menu, MF_STRING, 34523, "Export A");  // never offered
  ::AppendMenu(menu, MF_STRING, 34524, "Export B");  // never offered, right after
  ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenu(sub, MF_STRING, 34524, "Export B");
  ::AppendMenu(sub, MF_STRING, 33621, "Delete");
  ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
  // Each removal moves the later items up one place. When 34523 goes from place 1, 34524 moves
  // from 2 to 1, and a loop that went straight on to 2 would leave it in.
  config_->PruneUnavailableMenuItems(menu);
  // Of five items, Details, the separator and More are left.
  ASSERT_EQ(::GetMenuItemCount(menu), 3);
  EXPECT_EQ(::GetMenuItemID(menu, 0), 33286u);
  EXPECT_NE(::GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_EQ(Ids(::GetSubMenu(menu, 2)), std::vector<UINT>{33621});
  ::DestroyMenu(menu);
}

TEST_F(ExplorerCommandsTest, ARightClickInTheListOpensTheMenuAndRunsTheChosenCommand) {
  Browse("Holiday");
  Select(Row("Holiday/beach.tak"));
  bool opened = false;
  // The open menu can call this more than once. The flag lets the keys go in a single time, as
  // further Down keys would move the choice.
  JxOnMenuIdle([&](HWND) {
    if (opened) return;
    opened = true;
    // Down to "Large symbols", the third item.
    for (int i = 0; i < 3; ++i) JxInputKey(VK_DOWN, true), JxInputKey(VK_DOWN, false);
    JxInputKey(VK_RETURN, true);
    JxInputKey(VK_RETURN, false);
  });
  RECT r{};
  list_->GetView()->GetItemRect(Row("Holiday/sea.tak"), &r);
  // The row's rectangle is in client coordinates, while the mouse input takes screen coordinates.
  POINT at{r.left + 20, (r.top + r.bottom) / 2};
  ::ClientToScreen(list_->GetView()->GetControlWindow(), &at);
  JxAdvanceClock(1000);
  JxInputMouseMove(at);
  JxInputMouseButton(at, VK_RBUTTON, true);
  JxInputMouseButton(at, VK_RBUTTON, false);
  JxPumpMessages();
  // The callback refers to a local of this test, so it must be taken out before the test returns.
  JxOnMenuIdle(nullptr);
  EXPECT_TRUE(opened);
  EXPECT_EQ(list_->GetExplorerViewMode(), kFileListThumbnails);
}

TEST_F(ExplorerCommandsTest, TheCommandTableSetsViewsSelectsMakesFoldersAndLinksAndOpensAFilesFolder) {
  Browse("Holiday");
  struct ViewCase {
    UINT command;
    int32_t mode;
  };
  // Each mode differs from the one before it (3, 2, 1, 3), so a command that did nothing would
  // fail. 33285 and 33290 are two ids for the same view.
  for (const ViewCase& c : {ViewCase{33285, 3}, ViewCase{33291, 2}, ViewCase{33288, 1}, ViewCase{33290, 3}}) {
    ASSERT_TRUE(config_->ExecuteExplorerCommand(c.command, nullptr));
    EXPECT_EQ(list_->GetExplorerViewMode(), c.mode) << c.command;
  }
  EXPECT_EQ(config_->GetDefaultViewMode(), 3) << "no remembered view for the folder: the default";
  config_->ExecuteExplorerCommand(35192, nullptr);
  std::vector<std::string> selected;
  // Two files and the folder Empty: folders count as selected paths too.
  EXPECT_EQ(list_->GetSelectedPaths(&selected), 3);
  config_->ExecuteExplorerCommand(33421, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "Holiday" / "new folder"));
  EXPECT_NE(Row("Holiday/new folder"), nullptr);
  config_->ExecuteExplorerCommand(33415, nullptr);
  // at() throws when there is no such button, which fails the test instead of adding an empty
  // entry as operator[] would.
  EXPECT_EQ(config_->GetLinkButtons().at("IDC_USER_BUTTON_00000").path, Location("Holiday"));
  EXPECT_FALSE(config_->ExecuteExplorerCommand(4711, nullptr));
}

TEST_F(ExplorerCommandsTest, BurnHandsTheSelectedFilesToTheDiscBurnerAsOneList) {
  ASSERT_NE(jx::disc::GetBurnerProgramPath(), nullptr) << "the program folder's burner";
  std::vector<std::vector<std::string>> launched;
  // The burner's start is recorded instead, until the test ends however it ends.
  struct Launcher {
    // The launcher is declared after `launched` and so destroyed before it: the recording function
    // is out again while the vector it writes to still exists.
    jx::disc::BurnerLauncher previous;
    ~Launcher() { jx::disc::SetBurnerLauncher(previous); }
  } launcher{jx::disc::SetBurnerLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  })};
  Browse("Holiday");
  EXPECT_EQ(config_->GetCommandState(33391), 0u) << "nothing selected: the item keeps its state";
  config_->RunListCommand(33391);
  EXPECT_TRUE(launched.empty()) << "no selection, no burner";
  Select(Row("Holiday/beach.tak"));
  EXPECT_EQ(config_->GetCommandState(33391), 3u);
  // Widens the selection from one file to the three rows of the folder.
  config_->ExecuteExplorerCommand(35192, nullptr);
  config_->RunListCommand(33391);
  ASSERT_EQ(launched.size(), 1u);
  // The burner reads the files from its exchange file, one a line.
  const std::string exchange = jx::disc::LastExchangeFile();
  ASSERT_FALSE(exchange.empty());
  EXPECT_NE(std::find(launched[0].begin(), launched[0].end(), "/loadfilesfrom=" + exchange), launched[0].end());
  std::vector<std::string> lines;
  std::string text = jxtest::ReadFileText(exchange);
  // Only lines closed by CR LF are counted: "a\r\nb" would give "a" alone. So the last path must
  // have its line end too.
  for (size_t end; (end = text.find("\r\n")) != std::string::npos; text.erase(0, end + 2))
    lines.push_back(text.substr(0, end));
  std::sort(lines.begin(), lines.end());
  // The folder Empty is handed over as a path of its own, not opened for its files. It comes first
  // because the sort goes by bytes, with capitals before small letters.
  EXPECT_EQ(lines, (std::vector<std::string>{Plain("Holiday/Empty"), Plain("Holiday/beach.tak"),
                                             Plain("Holiday/sea.tak")}));
  // This deletes everything beside the exchange file too, so that file must have a folder to
  // itself.
  std::filesystem::remove_all(std::filesystem::path(exchange).parent_path());
  // A name holding a double quote is no other path to the burner: the job is refused.
  jxtest::WriteFileText(dir_ / "Holiday" / "say \"/etc\" now.tak", "x");
  Browse("Holiday");
  // The selection now holds three plain names beside the quoted one, and the single bad name has
  // to stop them all.
  config_->ExecuteExplorerCommand(35192, nullptr);
  launched.clear();
  config_->RunListCommand(33391);
  EXPECT_TRUE(launched.empty());
}

// What the online services were asked: the service (0 album, 1 prints), the
// files, and whether it was to send them.
struct AlbumServiceCall {
  int32_t mode;
  std::vector<std::string> files;
  bool send;
  bool operator==(const AlbumServiceCall&) const = default;
};
// The service hooks capture nothing and find the test's record here. It must be set before they go
// in and may be cleared only after the saved services are back.
std::vector<AlbumServiceCall>* g_albumCalls = nullptr;

TEST_F(ExplorerCommandsTest, TheSelectedFilesGoToTheOnlineAlbumOrItsPrintServiceWhenTheServiceTakesThem) {
  std::vector<AlbumServiceCall> calls;
  g_albumCalls = &calls;
  // Update hands back the services as they were before the change, which is what the test restores
  // at the end.
  const ExplorerLocationServices saved = ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
    // The print service takes nothing of these; the album takes them.
    s.canSendFilesToAlbumService = [](int32_t mode, const std::vector<std::string>& files) {
      g_albumCalls->push_back({mode, files, false});
      return mode == 0;
    };
    s.sendFilesToAlbumService = [](int32_t mode, const std::vector<std::string>& files) {
      g_albumCalls->push_back({mode, files, true});
      return true;
    };
  });
  Browse("Holiday");
  Select(Row("Holiday/beach.tak"));
  EXPECT_EQ(config_->GetCommandState(34280), 3u) << "the album takes the file";
  EXPECT_EQ(config_->GetCommandState(34283), 1u) << "the print service does not";
  const std::vector<std::string> files{Plain("Holiday/beach.tak")};
  // Each state query asks the service once, with the mode of its command (34280 is 0, 34283 is 1),
  // and sends nothing.
  EXPECT_EQ(calls, (std::vector<AlbumServiceCall>{{0, files, false}, {1, files, false}}));
  calls.clear();
  EXPECT_TRUE(config_->ExecuteExplorerCommand(34280, nullptr));
  EXPECT_TRUE(config_->ExecuteExplorerCommand(34283, nullptr));
  // Running a command sends without asking first: 34283 goes through although its state was
  // disabled. The service's answer decides the menu state only.
  EXPECT_EQ(calls, (std::vector<AlbumServiceCall>{{0, files, true}, {1, files, true}}));
  // Without the online services both stay disabled.
  ExplorerLocationServiceSlot().Update([&](ExplorerLocationServices& s) { s = saved; });
  // The file is still selected, so the 1 comes from the services and not from an empty selection.
  EXPECT_EQ(config_->GetCommandState(34280), 1u);
  EXPECT_EQ(config_->GetCommandState(34283), 1u);
  g_albumCalls = nullptr;
}

TEST_F(ExplorerCommandsTest, ASelectedFolderIsCollectedAsTheFilesItHoldsInNameOrder) {
  // The capital tells the two orders apart: by bytes Zoo would come before beach, while the
  // expected order, which ignores case, puts it last.
  jxtest::WriteFileText(dir_ / "Holiday" / "Zoo.tak", "x");
  jxtest::WriteFileText(dir_ / "Holiday" / "nothing.tak", "");  // an empty file is no media
  list_->BrowseTo("fs::" + dir_.string() + "/");
  JxPumpMessages();
  Select(Row("Holiday"));
  std::vector<std::string> files;
  config_->CollectListFiles(&files, true);
  // The sub-folder Empty holds no files and so adds nothing, not even its own path.
  EXPECT_EQ(files, (std::vector<std::string>{Plain("Holiday/beach.tak"), Plain("Holiday/sea.tak"),
                                             Plain("Holiday/Zoo.tak")}));
}

TEST_F(ExplorerCommandsTest, BackspaceGoesUpCtrlASelectsAllAndTheArrowsStayWithTheList) {
  Browse("Holiday");
  Select(Row("Holiday/beach.tak"));
  Key('A', true);
  std::vector<std::string> selected;
  EXPECT_EQ(list_->GetSelectedPaths(&selected), 3);
  Select(Row("Holiday/Empty"));
  // Folders stand above files, so Down from Empty lands on beach.tak. The plain click before it
  // had reduced the selection of three to one.
  Key(VK_DOWN);
  EXPECT_EQ(list_->GetSelectedPaths(&selected), 1);
  EXPECT_EQ(selected, std::vector<std::string>{Plain("Holiday/beach.tak")}) << "the list moved its selection";
  Key(VK_BACK);
  EXPECT_EQ(Shown(), "fs::" + dir_.string());
}

TEST_F(ExplorerCommandsTest, TheStatusLineShowsTheRowUnderThePointerOnceAndIsClearedOnceOffTheRows) {
  Browse("Holiday");
  HWND control = list_->GetView()->GetControlWindow();
  auto move = [&](CJX_JXTLCViewItem* row) {
    // Without a row the pointer goes to a spot below the folder's three rows.
    POINT at{200, 300};
    if (row) {
      RECT r{};
      list_->GetView()->GetItemRect(row, &r);
      at = POINT{r.left + 20, (r.top + r.bottom) / 2};
    }
    ::ClientToScreen(control, &at);
    JxInputMouseMove(at);
    JxPumpMessages();
  };
  move(Row("Holiday/beach.tak"));
  move(Row("Holiday/beach.tak"));
  move(nullptr);
  move(nullptr);
  move(Row("Holiday/Empty"));
  // Each row's full path, shortened to 70 characters when longer.
  auto shown = [&](const char* name) {
    return std::string(static_cast<const char*>(AbbreviatePath(Plain(name).c_str(), 70, true)));
  };
  // Five moves give three texts: the second move on beach.tak and the second off the rows add
  // nothing.
  EXPECT_EQ(status_, (std::vector<std::string>{shown("Holiday/beach.tak"), "", shown("Holiday/Empty")}));
  for (const std::string& text : status_) EXPECT_LE(text.size(), 70u) << text;
}

TEST_F(ExplorerCommandsTest, ADoubleClickOnAFileShowsItsFolderInThePathBoxAndAFolderOpens) {
  Browse("Holiday");
  auto twice = [&](CJX_JXTLCViewItem* row) {
    RECT r{};
    ASSERT_TRUE(list_->GetView()->GetItemRect(row, &r));
    const POINT at{r.left + 20, (r.top + r.bottom) / 2};
    JxAdvanceClock(1000);
    JxClickClient(list_->GetView()->GetControlWindow(), at);
    // A double click arrives as down, up, double-click message, up. The click above gives the
    // first two, and the messages sent below the rest, 50 ms later.
    JxAdvanceClock(50);
    ::SendMessage(list_->GetView()->GetControlWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::SendMessage(list_->GetView()->GetControlWindow(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    JxPumpMessages();
  };
  twice(Row("Holiday/beach.tak"));
  // The recent folder has no closing slash while the path box shows one, so the two expected texts
  // are not interchangeable.
  EXPECT_EQ(RecentFolders(), std::vector<std::string>{"fs::" + Plain("Holiday")});
  EXPECT_EQ(Shown(), Location("Holiday"));
  twice(Row("Holiday/Empty"));
  EXPECT_EQ(Shown(), Location("Holiday/Empty"));
}

TEST_F(ExplorerCommandsTest, TheOptionsBoxOffersTheOptionsMenuAndItsChoiceRuns) {
  Browse("Holiday");
  // The cast gives null for a control that is not found as well as for one of another type, so the
  // check below covers both.
  auto* options = dynamic_cast<CJX_ComboBox*>(Control("IDC_CBB_EXPOPTIONS"));
  ASSERT_NE(options, nullptr);
  bool opened = false;
  JxOnMenuIdle([&](HWND) {
    if (opened) return;
    opened = true;
    // Down twice: "Details".
    for (int i = 0; i < 2; ++i) JxInputKey(VK_DOWN, true), JxInputKey(VK_DOWN, false);
    JxInputKey(VK_RETURN, true);
    JxInputKey(VK_RETURN, false);
  });
  // Starts from another view, so that Details at the end can only come from the menu.
  list_->SetViewMode(kFileListIcons);
  options->ShowDropDownMenu();
  JxPumpMessages();
  JxOnMenuIdle(nullptr);
  EXPECT_TRUE(opened);
  EXPECT_EQ(list_->GetExplorerViewMode(), kFileListDetails);
}

TEST_F(ExplorerCommandsTest, TheBrowseButtonsAndBoxesHaveTheirHelpTexts) {
  EXPECT_EQ(config_->GetControlHelpText("IDC_BTN_EXPBROWSEPREV"),
            "Browses backwards through recently opened directories");
  EXPECT_EQ(config_->GetControlHelpText("IDC_BTN_EXPBROWSEUP"), "Change to the parent directory");
  EXPECT_EQ(config_->GetControlHelpText("IDC_CBB_EXPPATH"), "Selects the active directory");
  EXPECT_EQ(config_->GetControlHelpText("IDC_CBB_EXPOPTIONS"), "Opens the options menu");
  EXPECT_EQ(config_->GetControlHelpText("IDC_CBB_EXPDRIVE"), "") << "not in this window";
}

TEST_F(ExplorerCommandsTest, TheSelectedFilesAreQuotedWholeAsFarAsTheyFitAndTheTotalCountsThemAll) {
  for (const char* name : {"a.tak", "b.tak"}) jxtest::WriteFileText(dir_ / "Q" / name, "x");
  Browse("Q");
  config_->SelectAllListItems();
  const std::string a = Plain("Q/a.tak"), b = Plain("Q/b.tak");
  // The 5 is four quotes and one comma. The terminating null is not counted.
  const int32_t whole = static_cast<int32_t>(a.size() + b.size() + 5);
  // Must hold the whole text and its null, so the scratch directory's path has to stay short
  // enough for two files in 256 bytes.
  char big[256];
  EXPECT_EQ(config_->GetSelectedFilesQuoted(big, sizeof big), whole);
  EXPECT_EQ(std::string(big), "\"" + a + "\",\"" + b + "\"");
  // Room for the first path only: the second is left out, not cut.
  std::vector<char> small(a.size() + 2 + 4, 'z');
  EXPECT_EQ(config_->GetSelectedFilesQuoted(small.data(), static_cast<int32_t>(small.size())), whole);
  // The buffer was filled with 'z', so an equal string shows that the null was written right after
  // the closing quote. The four bytes beyond the quoted path hold that null but not a comma and a
  // second path.
  EXPECT_EQ(std::string(small.data()), "\"" + a + "\"");
  // A null buffer is refused and not answered with the total, so the size needed cannot be asked
  // for that way.
  EXPECT_EQ(config_->GetSelectedFilesQuoted(nullptr, 10), -1);
  EXPECT_EQ(config_->GetSelectedFilesQuoted(big, 0), -1);
}

}  // namespace
