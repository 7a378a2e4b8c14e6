// The explorer's database location in its window over a real database: the
// database button logs in (the notice for a database of few files, its
// don't-show-again key), the tree is browsed level by level, a failed login
// is shown once, a search is shown as a location, and the trace goes to the
// home folder as the owner's only, without the values bound to statements.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/list/FileList.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/settings/ExplorerSettings.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/controls/treelist/TreeListTestSupport.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "gui/legacy/requester/CReq.h"
#include "gui/legacy/requester/Requesters.h"
#include "jxdba/connection/Trace.h"
#include "jxdba/explorer/DatabaseExplorerServices.h"
#include "jxdba/explorer/ExplorerTreeFixture.h"
#include "jxdba/search/DBSearchDlg.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace jxtest {
namespace {

namespace fs = std::filesystem;

// Runs the explorer's window over the fixture's database. Settings, services, the usable flag and
// the requester hook are shared by the whole program, so SetUp puts them into a known state and
// TearDown has to undo it for the next test.
class DatabaseViewsTest : public ExplorerTreeTest {
 protected:
  void SetUp() override {
    // Taken before the database services are installed, so that TearDown can put back what was
    // there.
    m_services = ExplorerLocationServiceSlot().Get();
    InstallDatabaseExplorerServices();
    jxdba::DeleteExplorerDatabaseTree();
    // A failed login clears this flag for the whole program; without the reset a later test would
    // not be able to log in.
    CExplorerConfigEasy::SetDatabaseUsable(true);
    // The base class calls the virtual EnterCatalogue, so m_photos must have its final value
    // before this point.
    ExplorerTreeTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JXTLCSetAvailable(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DatabaseViewsParent";
    RegisterClass(&wc);
    m_parent = CreateWindowEx(0, "DatabaseViewsParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr,
                              nullptr, nullptr);
    m_settingsBefore = ProgramSettings;
    InitExplorerSettings();
    // Answers each requester as it opens. The clicks are posted, not sent, so they wait in the
    // queue until the requester handles messages, and the box is ticked before the button closes
    // it.
    SetCReqOpenedHook([this](CReq& req) {
      m_notices.push_back(req.m_strMessage + "|" + req.m_strCheck);
      if (m_tickDontShow) {
        HWND box = ::GetDlgItem(req.GetSafeHwnd(), 1026);  // the don't-show-again box
        ::PostMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        ::PostMessage(box, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
      }
      // The requester's first button is 197.
      HWND ok = ::GetDlgItem(req.GetSafeHwnd(), 197);
      ::PostMessage(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      ::PostMessage(ok, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    });
  }
  void TearDown() override {
    // The window goes first, while the hook, the database tree and the settings it works with
    // still exist.
    m_config.reset();
    SetCReqOpenedHook(nullptr);
    jxdba::DeleteExplorerDatabaseTree();
    CExplorerConfigEasy::SetDatabaseUsable(true);
    ProgramSettings = m_settingsBefore;
    InitExplorerSettings();
    JxDestroyThreadWindows();
    ExplorerTreeTest::TearDown();
    ExplorerLocationServiceSlot().Update([this](ExplorerLocationServices& s) { s = m_services; });
  }
  // Replaces the large catalogue with photos only. Odd numbers lie in "sea", even ones in "home",
  // and the years 2004 to 2006 take turns: of 30 photos each folder gets 15 and each year 10.
  void EnterCatalogue() override {
    for (int i = 0; i < m_photos; ++i)
      Enter("photos/" + std::string(i % 2 ? "sea/" : "home/") + "p" + std::to_string(i) + ".jpg", {}, {}, {},
            2004 + i % 3);
    Commit();
    // An UPDATE reaches only rows that exist, so it has to follow the photos that bring in the
    // extension.
    Execute("UPDATE T_Extension SET C_MediatypeFlags=4 WHERE LOWER(C_Extension)='jpg'");
  }
  // Builds the configuration and its window, and finds the file list. It doesn't log in; that is
  // left to the tests. A failed ASSERT ends only this method, not the calling test.
  void Make() {
    m_config = std::make_unique<CExplorerConfigEasyFotos>();
    // Keeps the tests from writing settings when the window closes.
    m_config->SetSaveSettingsOnClose(false);
    ASSERT_TRUE(m_config->CreateMainWindow(CWnd::FromHandle(m_parent), 77, true));
    ::SetWindowPos(m_config->GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    JxPumpMessages();
    m_list = m_config->GetCurrentFileList();
    ASSERT_NE(m_list, nullptr);
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    CJX_JXTLCView* view = m_list->GetView();
    for (CJX_JXTLCViewItem* item = view->GetFirstItem(); item; item = view->GetNextSiblingItem(item))
      rows.push_back(item->GetText());
    // Sorted, so the tests compare which rows are there, not the order the list shows them in.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  void PressDatabaseButton() {
    auto* button = dynamic_cast<CJX_UniButton*>(m_config->GetToolBar()->FindControlByName("IDC_BUTTON_DATABASE"));
    ASSERT_NE(button, nullptr);
    JxClickClient(button->GetSafeHwnd(), POINT{6, 6}, VK_LBUTTON);
    JxPumpMessages();
  }
  // Gives a marker in angle brackets if the box or its display button is missing, so a failed
  // comparison tells which one it was.
  std::string PathBoxText() {
    DesignerControlInfo info;
    if (m_config->GetMainWindow()->FindControlInfo("IDC_CBB_EXPPATH", &info) < 0) return "<none>";
    auto* box = dynamic_cast<CJX_ComboBox*>(info.control);
    CJX_UniButton* shown = box ? box->GetDisplayButton() : nullptr;
    return shown ? shown->GetText() : "<no display>";
  }

  // Has to be set before DatabaseViewsTest::SetUp runs; later changes have no effect on the
  // catalogue.
  int m_photos = 30;
  // Read when a requester opens, so a test may change it between two logins.
  bool m_tickDontShow = false;
  std::vector<std::string> m_notices;
  std::unique_ptr<CExplorerConfigEasyFotos> m_config;
  // Not owned: the list comes from m_config, and Make must fetch it again whenever the
  // configuration is replaced.
  CJXExplorerJxtlcFileList* m_list = nullptr;
  HWND m_parent = nullptr;
  ExplorerLocationServices m_services;
  ProgramSettingsRecord m_settingsBefore;
};

TEST_P(DatabaseViewsTest, TheDatabaseButtonLogsInWithTheNoticeAndTheTreeIsBrowsed) {
  Make();
  PressDatabaseButton();
  ASSERT_EQ(m_notices.size(), 1u);
  EXPECT_EQ(m_notices[0].find("At the moment, the database only contains a few entries."), 0u) << m_notices[0];
  EXPECT_TRUE(m_config->HasDatabaseTree());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Audio", "My photo albums", "Photos", "Playlists", "Videos"}));
  EXPECT_EQ(m_config->CountDatabaseFiles(), 30);
  std::string root;
  EXPECT_TRUE(m_config->GetRootLocationName(&root));
  EXPECT_EQ(root, "Database");
  // A database path is "db::" and then the names of the levels, with a line break after each part.
  m_list->BrowseTo("db::\nPhotos\nYear of creation\n");
  JxPumpMessages();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2004", "2005", "2006"}));
  m_list->BrowseTo("db::\nPhotos\nYear of creation\n2005\n");
  JxPumpMessages();
  // Photos 1, 4, 7 and so on up to 28 have the year 2005.
  EXPECT_EQ(Rows().size(), 10u);
  m_list->BrowseTo("db::\nPhotos\nPhoto folder\n");
  JxPumpMessages();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"home", "sea"}));
  // Up from a level reaches the root again.
  m_config->BrowseUpOneLevel();
  JxPumpMessages();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Categories", "Photo folder", "Year of creation"}));
  m_config->BrowseUpOneLevel();
  JxPumpMessages();
  EXPECT_EQ(Rows().size(), 5u);
  // A second press neither logs in again nor shows the notice again.
  m_notices.clear();
  // Leaves the database first, so that the second press has somewhere to come back from.
  m_list->BrowseTo("fs::" + m_disk);
  JxPumpMessages();
  PressDatabaseButton();
  EXPECT_TRUE(m_notices.empty());
}

TEST_P(DatabaseViewsTest, AFailedLoginIsShownOnceAndNeverTriedAgain) {
  // Only the login is replaced, after SetUp installed the real services; TearDown restores the
  // whole set.
  ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
    s.loginDatabase = [](int32_t, const char*) -> int32_t { return -1; };
  });
  // Must exist before the login is tried, as it records the error requester that the test counts.
  ScriptedRequesters requesters;
  Make();
  EXPECT_EQ(m_config->GetDatabaseRootScanner(), nullptr);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text.find("Database error: The KORVA media database could not be started."), 0u);
  // The second request and the explicit login both fail without another requester, so the count
  // below stays at one.
  EXPECT_EQ(m_config->GetDatabaseRootScanner(), nullptr);
  EXPECT_FALSE(m_config->LoginDatabase());
  EXPECT_EQ(requesters.Shown().size(), 1u);
  EXPECT_FALSE(CExplorerConfigEasy::IsDatabaseUsable());
  EXPECT_TRUE(m_notices.empty());
}

// One hundred files is the smallest number without the notice; FewFilesNoticeTest covers 99, the
// largest number with it.
class ManyFilesViewsTest : public DatabaseViewsTest {
 protected:
  void SetUp() override {
    m_photos = 100;
    DatabaseViewsTest::SetUp();
  }
};

TEST_P(ManyFilesViewsTest, AHundredFilesNeedNoNoticeAndASearchIsShownAsALocation) {
  Make();
  ASSERT_TRUE(m_config->LoginDatabase());
  EXPECT_TRUE(m_notices.empty());
  ScriptedRequesters requesters;
  auto* search = ExplorerLocationServiceSlot().Get().createDatabaseTextSearch;
  ASSERT_NE(search, nullptr);
  // Nothing found: the message, the list keeps what it showed, the search is kept.
  m_list->BrowseTo("fs::" + m_disk);
  JxPumpMessages();
  const std::vector<std::string> before = Rows();
  // Not deleted here: the configuration keeps the scanner as its last search, even though nothing
  // was found, and the pointers are compared below.
  IScanner* none = search("no such file anywhere", 50);
  EXPECT_FALSE(m_config->ShowDatabaseSearch(none));
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "No suitable entries found for the database search criteria.");
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(m_config->GetLastSearch(), none);
  // Found: at most the limit, described in the path box.
  ASSERT_TRUE(m_config->ShowDatabaseSearch(search("sea", 20)));
  // Fifty photos lie in "sea", so it is the limit that gives 20 rows. No file name contains the
  // text; the folder is what matches.
  EXPECT_EQ(Rows().size(), 20u);
  EXPECT_EQ(PathBoxText(), "Search for: \"sea\"");
}

// What the user does in the search dialog once it is up: a quick search
// text typed and OK, or the text it shows read and Cancel.
struct SearchDialogUser {
  std::string type;     // empty: cancel
  std::string shown;    // the quick search text the dialog opened with
  bool met = false;
};
// A timer procedure has no parameter for data of its own, so the acting user is handed over here.
// The tests clear it afterwards because it points to their local variable.
SearchDialogUser* g_searchUser = nullptr;

// Knows the dialog by its quick search field, not by its title. Returning FALSE ends the
// enumeration at the first match; found stays null if there is none.
BOOL FindSearchDialog(HWND hwnd, LPARAM found) {
  if (!IsWindowVisible(hwnd) || !GetDlgItem(hwnd, jxdba::CDBSearchDlg::kQuickTextId)) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

void ClickItem(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  RECT r{};
  GetClientRect(item, &r);
  JxClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

// Runs from a timer while the dialog is up. Ticks that come before the dialog is visible do
// nothing and wait for the next; the first that finds it stops the timer and sets met, so the
// dialog is operated only once.
void ActInSearchDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  EnumWindows(FindSearchDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog || !g_searchUser || g_searchUser->met) return;
  KillTimer(nullptr, timer);
  g_searchUser->met = true;
  HWND text = GetDlgItem(dialog, jxdba::CDBSearchDlg::kQuickTextId);
  char shown[256] = {};
  GetWindowText(text, shown, sizeof shown);
  g_searchUser->shown = shown;
  if (g_searchUser->type.empty()) {
    ClickItem(dialog, IDCANCEL);
    return;
  }
  // The click gives the field the focus, without which the typed keys would go elsewhere.
  // Selecting and deleting then removes the text of an earlier search.
  ClickItem(dialog, jxdba::CDBSearchDlg::kQuickTextId);
  SendMessage(text, EM_SETSEL, 0, -1);
  JxPressKey(VK_DELETE);
  JxTypeText(g_searchUser->type);
  ClickItem(dialog, IDOK);
}

TEST_P(ManyFilesViewsTest, TheSearchCommandOpensTheDialogAndShowsWhatItFinds) {
  Make();
  ASSERT_TRUE(m_config->LoginDatabase());
  m_list->BrowseTo("fs::" + m_disk);
  JxPumpMessages();
  // The user types a text and presses OK: the photos of the sea folder.
  SearchDialogUser user{"sea"};
  g_searchUser = &user;
  // Started before the command, because SearchDatabase does not return until the dialog is closed,
  // and only the timer closes it.
  ASSERT_NE(SetTimer(nullptr, 0, 10, ActInSearchDialog), 0u);
  const bool shown = m_config->SearchDatabase();
  g_searchUser = nullptr;
  ASSERT_TRUE(user.met);
  EXPECT_EQ(user.shown, "");
  ASSERT_TRUE(shown);
  JxPumpMessages();
  const std::vector<std::string> found = Rows();
  EXPECT_EQ(found.size(), 50u);
  for (const std::string& name : found) {
    // For "p37.jpg" the letter is dropped and stoi stops at the dot, which gives 37.
    const int number = std::stoi(name.substr(1));
    EXPECT_EQ(number % 2, 1) << name;  // odd photos lie in "sea"
  }
  EXPECT_EQ(PathBoxText(), "Search for: \"sea\"");
  // Opened again, the dialog shows that search; cancelled, nothing changes.
  SearchDialogUser again;
  g_searchUser = &again;
  ASSERT_NE(SetTimer(nullptr, 0, 10, ActInSearchDialog), 0u);
  EXPECT_FALSE(m_config->SearchDatabase());
  g_searchUser = nullptr;
  ASSERT_TRUE(again.met);
  EXPECT_EQ(again.shown, "sea");
  JxPumpMessages();
  EXPECT_EQ(Rows(), found);
}

TEST_P(ManyFilesViewsTest, TheTraceIsTheOwnersInTheHomeFolderWithoutBoundValues) {
  const fs::path trace = fs::path(JxHomeDir()) / "jxDataBase.log";
  fs::remove(trace);
  // Closed so that the next trace opens a new file instead of going on with the one just removed.
  jxdba::CloseTrace();
  const fs::path before = fs::current_path();
  // Works from another folder than the home folder, so a log opened by its bare name would land
  // here and be found below.
  fs::current_path(m_disk);
  Make();
  // Set on the new configuration and ahead of the login, so that the statements of the login,
  // search and view can be traced.
  m_config->GetSettings()->databaseLogLevel = 4;
  ASSERT_TRUE(m_config->LoginDatabase());
  IScanner* found = ExplorerLocationServiceSlot().Get().createDatabaseTextSearch("p1", 5);
  ASSERT_TRUE(m_config->ShowDatabaseSearch(found));
  m_list->BrowseTo("db::\nPhotos\nPhoto folder\n");  // a grouped view, its values written into its body
  JxPumpMessages();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"home", "sea"}));
  // Tracing ends and the log is closed before it is read, so the checks see the complete text.
  m_config->GetSettings()->databaseLogLevel = 0;
  jxdba::SetTraceLevel(0);
  jxdba::CloseTrace();
  fs::current_path(before);
  EXPECT_FALSE(fs::exists(fs::path(m_disk) / "jxDataBase.log"));
  ASSERT_TRUE(fs::exists(trace));
  struct stat info {};
  ASSERT_EQ(::stat(trace.c_str(), &info), 0);
  // The mask leaves the permission bits: reading and writing for the owner, nothing for group and
  // others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::stringstream text;
  text << std::ifstream(trace).rdbuf();
  // Shows that the search statement was traced at all; only then does the absence of its value
  // "p1" mean something.
  EXPECT_NE(text.str().find("CONTAINING"), std::string::npos) << text.str().substr(0, 2000);
  EXPECT_EQ(text.str().find("p1"), std::string::npos);
  // The creation of the view is traced by name, but its body, with the GROUP BY and the values
  // written into it, must not be.
  EXPECT_NE(text.str().find("CREATE VIEW DYN_VIEW_"), std::string::npos);
  EXPECT_EQ(text.str().find("GROUP BY"), std::string::npos);
}

// Uses a program profile of its own, so a remembered "don't show again" starts out empty and does
// not reach other tests.
class FewFilesNoticeTest : public DatabaseViewsTest {
 protected:
  void SetUp() override {
    m_photos = 99;
    m_profile = std::make_unique<CProgramProfile>();
    m_profileBefore = SetProgramProfile(m_profile.get());
    DatabaseViewsTest::SetUp();
  }
  void TearDown() override {
    // The window is closed while the test's profile is still in place; the earlier one returns
    // only after that.
    DatabaseViewsTest::TearDown();
    SetProgramProfile(m_profileBefore);
  }
  // A configuration of its own logging in afresh.
  void LogInAgain() {
    m_config.reset();
    jxdba::DeleteExplorerDatabaseTree();
    Make();
    ASSERT_TRUE(m_config->LoginDatabase());
  }
  std::unique_ptr<CProgramProfile> m_profile;
  CProgramProfile* m_profileBefore = nullptr;
};

TEST_P(FewFilesNoticeTest, NinetyNineFilesGiveTheNoticeUntilItsBoxIsTicked) {
  const char* const key = "TEXT_DONT_SHOW_TOO_LITTLE_DATABASE_ENTRIES";
  Make();
  ASSERT_TRUE(m_config->LoginDatabase());
  EXPECT_EQ(m_config->CountDatabaseFiles(), 99);
  ASSERT_EQ(m_notices.size(), 1u);
  // The hook joins message and check box text with "|", so this finds the text at the start of the
  // box's label.
  EXPECT_NE(m_notices[0].find("|Don't show this message again"), std::string::npos) << m_notices[0];
  // Not ticked: shown again at the next login.
  LogInAgain();
  ASSERT_EQ(m_notices.size(), 2u);
  EXPECT_EQ(m_profile->ReadIniInt(Req::kHiddenDialogsSection, key, Req::kNoStoredAnswer), Req::kNoStoredAnswer);
  // Ticked: remembered under its key, and not shown any more.
  m_tickDontShow = true;
  LogInAgain();
  ASSERT_EQ(m_notices.size(), 3u);
  EXPECT_NE(m_profile->ReadIniInt(Req::kHiddenDialogsSection, key, Req::kNoStoredAnswer), Req::kNoStoredAnswer);
  m_tickDontShow = false;
  LogInAgain();
  EXPECT_EQ(m_notices.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Modes, FewFilesNoticeTest, ::testing::Values(DbMode::Embedded), ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, DatabaseViewsTest, ::testing::Values(DbMode::Embedded), ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, ManyFilesViewsTest, ::testing::Values(DbMode::Embedded), ModeName);

}  // namespace
}  // namespace jxtest
