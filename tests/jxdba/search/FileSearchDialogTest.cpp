// The file search dialog as the user meets it: the date and size controls
// enabled by their switches, the refusals and the question of OK, and the
// search it sets up over a folder tree made by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "jxdba/search/FileSearchDlg.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

namespace jxtest {
namespace {

using jxdba::CFileSearchDlg;
namespace fs = std::filesystem;

// Operates the dialog with simulated input and then runs the search it has set up over four small
// files made for each test. The dialog object exists from the start, so a test can preset values
// before Open creates the window. Click, Type and Choose need that window, and Search comes after
// an Ok that closed it. Search returns paths relative to root_, which the cases compare with the
// files they expect.
class FileSearchDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileText(HomeDir() / kProgramIniName, "");
    app_ = std::make_unique<CWinApp>("FileSearchDialogTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxClearMessageBoxLog();
    // The process id keeps test processes running side by side in separate trees. The closing
    // slash is needed: Make appends relative paths to it, and Search cuts off exactly this many
    // characters.
    root_ = (HomeDir() / ("search-dialog-" + std::to_string(::getpid()))).string() + "/";
    // Sizes and ages are chosen for the filters: 3000 bytes lie above a 2 kB limit, 500 and 100
    // below it, and one file alone is old.
    Make("holiday/beach.jpg", 3000, 0);
    Make("holiday/old beach.jpg", 3000, 400);  // written 400 days ago
    Make("music/beach boys.mp3", 500, 0);
    Make("music/sub/deep.mp3", 100, 0);
  }
  // Windows and application go first, then the folder tree they may have worked on.
  void TearDown() override {
    dialog_.reset();
    JxDestroyThreadWindows();
    app_.reset();
    fs::remove_all(root_);
  }
  void Make(const std::string& relative, size_t bytes, int daysAgo) {
    const fs::path path = root_ + relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << std::string(bytes, 'x');
    // Set after the temporary stream has been closed at the end of the statement above; writing
    // the content later would renew the time.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * daysAgo));
  }
  // Creates the window for the existing dialog object instead of making a new one, so values
  // preset on it are kept.
  HWND Open() {
    EXPECT_TRUE(dialog_->Create(CFileSearchDlg::IDD, nullptr));
    dialog_->ShowWindow(SW_SHOW);
    JxPumpMessages();
    return dialog_->GetSafeHwnd();
  }
  HWND Item(int id) { return GetDlgItem(dialog_->GetSafeHwnd(), id); }
  void Click(int id) {
    HWND item = Item(id);
    RECT r{};
    GetClientRect(item, &r);
    // Clicks near the left edge, where a check box or radio button has its mark. In an edit field
    // the same click sets the focus.
    JxClickClient(item, POINT{6, (r.bottom - r.top) / 2});
    JxPumpMessages();
  }
  // Starts with a real click for the focus, so whatever the dialog does on a click into that field
  // happens here too.
  void Type(int id, const std::string& text) {
    Click(id);
    SendMessage(Item(id), EM_SETSEL, 0, -1);
    JxPressKey(VK_DELETE);
    JxTypeText(text);
    JxPumpMessages();
  }
  void Choose(int id, const char* text) {
    HWND list = Item(id);
    const auto at = static_cast<int>(
        SendMessage(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
    ASSERT_GE(at, 0) << text;
    SendMessage(list, CB_SETCURSEL, at, 0);
    // Sent by hand because setting the selection by message does not notify the dialog.
    SendMessage(dialog_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    JxPumpMessages();
  }
  bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  bool Checked(int id) { return SendMessage(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // OK clicked; whether the dialog closed.
  bool Ok() {
    SendMessage(dialog_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(Item(IDOK)));
    JxPumpMessages();
    // A refusal leaves the window visible. Hidden and destroyed windows both count as closed.
    return !IsWindowVisible(dialog_->GetSafeHwnd());
  }
  std::set<std::string> Search() {
    std::set<std::string> found;
    dialog_->m_Search.SetFileCallback([&](const std::string& path) { found.insert(path.substr(root_.size())); });
    const int count = dialog_->RunSearch();
    // The returned count must equal the number of different paths, so a file reported twice would
    // fail here.
    EXPECT_EQ(count, static_cast<int>(found.size()));
    return found;
  }

  std::unique_ptr<CWinApp> app_;
  // Made together with the fixture, before SetUp runs; a test that needs several dialogs replaces
  // it itself.
  std::unique_ptr<CFileSearchDlg> dialog_ = std::make_unique<CFileSearchDlg>(nullptr);
  std::string root_;
};

// Follows one dialog through its switches. The presets must already be visible in the controls
// when it opens: the date kind as the list's text, the minimum size as a checked switch with an
// enabled field.
TEST_F(FileSearchDialogTest, TheSwitchesEnableTheirControls) {
  dialog_->m_nDateKind = 2;
  dialog_->PresetMinSize(5);
  Open();
  char kind[64] = {};
  GetWindowText(Item(CFileSearchDlg::kDateKindId), kind, sizeof kind);
  // The blank at the end belongs to the list's text; Choose needs it as well, since it looks for
  // the whole text.
  EXPECT_STREQ(kind, "only for rendered files ");
  EXPECT_TRUE(Enabled(CFileSearchDlg::kNumberId) && Enabled(CFileSearchDlg::kUnitId));
  // Joined with "or" inside EXPECT_FALSE, so both date fields must be disabled.
  EXPECT_FALSE(Enabled(CFileSearchDlg::kFirstDateId) || Enabled(CFileSearchDlg::kSecondDateId));
  Click(CFileSearchDlg::kBetweenId);
  EXPECT_FALSE(Enabled(CFileSearchDlg::kNumberId) || Enabled(CFileSearchDlg::kUnitId));
  EXPECT_TRUE(Enabled(CFileSearchDlg::kFirstDateId) && Enabled(CFileSearchDlg::kSecondDateId));
  // Without a date kind the two radio buttons are disabled as well, not only the fields that
  // depend on them.
  Choose(CFileSearchDlg::kDateKindId, " - Don't use date -");
  for (int id : {CFileSearchDlg::kWithinId, CFileSearchDlg::kBetweenId, CFileSearchDlg::kNumberId,
                 CFileSearchDlg::kUnitId, CFileSearchDlg::kFirstDateId, CFileSearchDlg::kSecondDateId})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Checked(CFileSearchDlg::kLargerId));
  EXPECT_TRUE(Enabled(CFileSearchDlg::kMinSizeId));
  EXPECT_FALSE(Enabled(CFileSearchDlg::kMaxSizeId));
  Click(CFileSearchDlg::kSmallerId);
  EXPECT_TRUE(Enabled(CFileSearchDlg::kMaxSizeId));
  // Every local directory takes the subdirectories along; the folder's edit gives them up.
  Click(CFileSearchDlg::kSubfoldersId);
  EXPECT_FALSE(Checked(CFileSearchDlg::kSubfoldersId));
  Click(CFileSearchDlg::kAllLocalId);
  EXPECT_TRUE(Checked(CFileSearchDlg::kAllLocalId) && Checked(CFileSearchDlg::kSubfoldersId));
  // The click alone is enough to give up the search over all local drives; no text has to be
  // typed.
  Click(CFileSearchDlg::kFolderId);
  EXPECT_FALSE(Checked(CFileSearchDlg::kAllLocalId));
}

// A control in a group stands inside the group's frame: its place ends
// before the frame's right line, so its ground never covers that line.
TEST_F(FileSearchDialogTest, EveryControlOfAGroupEndsInsideTheGroupsFrame) {
  HWND dialog = Open();
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child)) children.push_back(child);
  // Group boxes share the class "Button" with push buttons and check boxes, so the type bits of
  // the style must decide.
  auto isGroup = [](HWND hwnd) {
    char name[32] = {};
    GetClassName(hwnd, name, sizeof name);
    return std::string(name) == "Button" && (GetWindowLong(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
  };
  int inside = 0;
  for (HWND group : children) {
    if (!isGroup(group)) continue;
    RECT frame{};
    GetWindowRect(group, &frame);
    for (HWND child : children) {
      if (child == group || isGroup(child)) continue;
      RECT place{};
      GetWindowRect(child, &place);
      // A control belongs to a group when its top left corner lies in the frame. The right edge is
      // left out of this test, since it is what gets checked.
      if (place.left < frame.left || place.left >= frame.right || place.top < frame.top || place.top >= frame.bottom)
        continue;
      ++inside;
      // Leaves room for the frame's line: with a frame ending at 200, a control may reach 197 at
      // most.
      EXPECT_LE(place.right, frame.right - 3) << "control " << GetDlgCtrlID(child) << " reaches the frame's line";
    }
  }
  // Guards against an empty pass: if the corner test matched hardly any control, the loop would
  // have checked next to nothing.
  EXPECT_GE(inside, 15);
}

// The first OK has a text but no folder and is refused outright. With a folder but no text, OK
// asks, and the answer decides whether the dialog closes.
TEST_F(FileSearchDialogTest, OkRefusesAMissingFolderAndAsksAboutAMissingText) {
  ScriptedRequesters requesters;
  Open();
  Type(CFileSearchDlg::kSearchTextId, "beach");
  EXPECT_FALSE(Ok());
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "Path not found");
  Type(CFileSearchDlg::kFolderId, root_);
  Type(CFileSearchDlg::kSearchTextId, "");
  // The answers are used in the order queued: No keeps the dialog open at the next OK, Yes closes
  // it at the one after.
  requesters.QueueAnswer(IDNO);
  requesters.QueueAnswer(IDYES);
  EXPECT_FALSE(Ok());
  // The refusal and the first question make two boxes; the second question comes only with the
  // last OK.
  ASSERT_EQ(requesters.Shown().size(), 2u);
  EXPECT_EQ(requesters.Shown()[1].text, "No search string. Continue?");
  EXPECT_EQ(requesters.Shown()[1].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_TRUE(Ok());  // yes: every file
  EXPECT_EQ(Search(), (std::set<std::string>{"holiday/beach.jpg", "holiday/old beach.jpg", "music/beach boys.mp3",
                                            "music/sub/deep.mp3"}));
}

// Each case changes one thing about the search and names the files that remain. Thirty days drop
// the picture written 400 days ago, and a minimum of 2 kB drops the 500 byte mp3. Without
// subdirectories nothing is found, because no file lies directly in the root.
TEST_F(FileSearchDialogTest, TheInputSetsUpTheSearch) {
  struct Case {
    const char* name;
    const char* text;
    bool patternMode, subfolders, larger;
    const char* dateKind;  // null: none
    int days;
    std::set<std::string> found;
  } cases[] = {
      {"keywords anywhere in the path", "holiday beach", false, true, false, nullptr, 0,
       {"holiday/beach.jpg", "holiday/old beach.jpg"}},
      {"a pattern in order", "*beach*.mp3", true, true, false, nullptr, 0, {"music/beach boys.mp3"}},
      {"larger than 2 kB", "beach", false, true, true, nullptr, 0, {"holiday/beach.jpg", "holiday/old beach.jpg"}},
      {"written within the last 30 days", "beach", false, true, false, "only for rendered files ", 30,
       {"holiday/beach.jpg", "music/beach boys.mp3"}},
      {"without subdirectories", ".mp3", false, false, false, nullptr, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog per case, so that the clicks below start from the default switches. A click
    // toggles: the one on the subdirectories turns them off.
    dialog_ = std::make_unique<CFileSearchDlg>(nullptr);
    Open();
    Type(CFileSearchDlg::kSearchTextId, c.text);
    Type(CFileSearchDlg::kFolderId, root_);
    if (c.patternMode) Click(CFileSearchDlg::kPatternKeywordsId);
    if (!c.subfolders) Click(CFileSearchDlg::kSubfoldersId);
    if (c.larger) {
      // The switch comes before the number, because it enables the size field.
      Click(CFileSearchDlg::kLargerId);
      Type(CFileSearchDlg::kMinSizeId, "2");
    }
    if (c.dateKind) {
      // Likewise the date kind comes first, as the number of days cannot be entered while no date
      // is used.
      Choose(CFileSearchDlg::kDateKindId, c.dateKind);
      Type(CFileSearchDlg::kNumberId, std::to_string(c.days));
    }
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Search(), c.found);
    dialog_->DestroyWindow();
  }
}

TEST_F(FileSearchDialogTest, PresetDatesSearchBetweenThemInEitherOrder) {
  // Makes a FILETIME for a moment some days ago. FILETIME counts 100 ns units from 1601, so the
  // 11644473600 seconds between 1601 and 1970 are added before multiplying by 10^7. The first cast
  // keeps the low 32 bits, and the shift gives the high ones.
  const auto stamp = [](int daysAgo) {
    const auto when = std::chrono::system_clock::now() - std::chrono::hours(24 * daysAgo);
    const uint64_t units = static_cast<uint64_t>(
        (std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count() + 11644473600LL) * 10000000LL);
    return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
  };
  dialog_->m_nDateKind = 2;
  // The span runs from 500 to 300 days ago whichever date comes first. The file written 400 days
  // ago lies in it; those written today do not.
  dialog_->PresetDates(stamp(300), stamp(500));  // the later one first
  Open();
  // Presetting the dates must also have switched the dialog from a number of days to the two
  // dates.
  EXPECT_TRUE(Checked(CFileSearchDlg::kBetweenId));
  Type(CFileSearchDlg::kSearchTextId, "beach");
  Type(CFileSearchDlg::kFolderId, root_);
  ASSERT_TRUE(Ok());
  EXPECT_EQ(Search(), (std::set<std::string>{"holiday/old beach.jpg"}));
}

}  // namespace
}  // namespace jxtest
