// The start-up check of the recording folders on drives made up by the
// test: when the question comes, what it suggests, and what each answer does
// to the folder.
#include <filesystem>
#include <map>
#include <string>

#include "app/frame/FreeSpaceCheck.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Drives: root -> free bytes, in drive order.
std::vector<std::pair<std::string, int64_t>> g_drives;

// Gives the free bytes of the longest root that starts the path, or -1 if none does. With roots
// "/a/" and "/a/b/", the path "/a/b/Rec/" takes the second. The match is on plain text, so roots
// need their closing slash; without it "own1" would also match "own10".
int64_t FakeFree(const char* path) {
  const std::string p = path;
  int64_t found = -1;
  size_t length = 0;
  for (const auto& [root, free] : g_drives)
    if (p.compare(0, root.size(), root) == 0 && root.size() > length) {
      found = free;
      length = root.size();
    }
  return found;
}
// Keeps the order of g_drives, which matters because the first drive with room is the one
// suggested.
std::vector<std::string> FakeRoots() {
  std::vector<std::string> roots;
  for (const auto& d : g_drives) roots.push_back(d.first);
  return roots;
}
// What the folder choice returns; empty stands for a cancelled choice.
std::string g_chosen;
std::string FakeChoose(const char*) { return g_chosen; }

// Stays empty until the callback runs, so a test can tell an uncalled callback from one given the
// old path.
std::string g_changedTo;
void Changed(const char* folder) { g_changedTo = folder; }

// Answers the requester by clicking its button (197 first, 399 second, 834
// third) and keeps its text.
struct ClickRequester {
  // The hook captures nothing, so button and texts are static. Only one ClickRequester may live at
  // a time, and each new one clears the texts of the last.
  explicit ClickRequester(int button) {
    s_button = button;
    s_texts.clear();
    SetCReqOpenedHook([](CReq& req) {
      char text[4096] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      s_texts.push_back(text);
      HWND item = GetDlgItem(req.GetSafeHwnd(), s_button);
      RECT r{};
      GetClientRect(item, &r);
      const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
      // Posted, not sent, so the click is handled from the message loop after the hook has
      // returned. The point is the button's middle in its own coordinates: 80 by 20 gives 40, 10.
      PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessage(item, WM_LBUTTONUP, 0, at);
    });
  }
  ~ClickRequester() { SetCReqOpenedHook(nullptr); }
  static inline int s_button = 0;
  static inline std::vector<std::string> s_texts;
};
constexpr int kKeep = 197, kApply = 399, kChoose = 834;

// Replaces the free space probe and the program profile for each test and restores both
// afterwards. The drives are real folders below a scratch directory; only their free bytes are
// made up.
class FreeSpaceCheck : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    before_ = SetFreeSpaceProbe(FreeSpaceProbe{FakeFree, FakeRoots, FakeChoose});
    previousProfile_ = SetProgramProfile(&profile_);
    base_ = jxtest::ScratchDir("drives").string() + "/";
    g_changedTo.clear();
  }
  void TearDown() override {
    SetFreeSpaceProbe(before_);
    SetProgramProfile(previousProfile_);
    g_drives.clear();
    JxDestroyThreadWindows();
  }
  // Creates the folder and returns it with the closing slash that FakeFree's prefix match relies
  // on.
  std::string Drive(const char* name) {
    const std::string root = base_ + name + "/";
    std::filesystem::create_directories(root);
    return root;
  }
  FreeSpaceProbe before_;
  CProgramProfile profile_;
  CProgramProfile* previousProfile_ = nullptr;
  std::string base_;
};

TEST_F(FreeSpaceCheck, TheQuestionComesOnlyWhenAnotherFixedDriveHasRoom) {
  struct Case {
    const char* what;
    int64_t ownFree;
    std::vector<int64_t> others;  // free bytes of further drives
    bool folderExists;
    int suggested;  // index into others, -1: no question, -2: the folder's own drive
  } cases[] = {
      {"one drive only, full", 10, {}, true, -1},
      {"exactly the minimum passes", kMinimumFolderFreeBytes, {5 * kMinimumFolderFreeBytes}, true, -1},
      {"another drive must have more than the minimum", 10, {kMinimumFolderFreeBytes}, true, -1},
      {"the first drive with room, not the roomiest", 10, {2 * kMinimumFolderFreeBytes, 9 * kMinimumFolderFreeBytes}, true, 0},
      {"a missing folder is checked though its drive has room", 5 * kMinimumFolderFreeBytes, {2 * kMinimumFolderFreeBytes}, false, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, which also empties the texts kept from the case before.
    ClickRequester requesters(kKeep);
    g_drives.clear();
    // The distance from the start of the array is the case's index. It makes every folder name
    // unique, so a folder left by an earlier case cannot pass for one that should be missing.
    const std::string own = Drive((std::string("own") + std::to_string(&c - cases)).c_str());
    g_drives.push_back({own, c.ownFree});
    std::vector<std::string> roots;
    for (size_t i = 0; i < c.others.size(); ++i) {
      roots.push_back(Drive((std::string("other") + std::to_string(&c - cases) + "-" + std::to_string(i)).c_str()));
      g_drives.push_back({roots.back(), c.others[i]});
    }
    char folder[260] = {};
    std::snprintf(folder, sizeof folder, "%sMy Record/", own.c_str());
    if (c.folderExists) std::filesystem::create_directories(folder);
    // The last argument is the pattern for a suggestion, filled with a drive's root. The folder
    // buffer is passed writable, because an answer can replace its text.
    CheckFolderFreeSpace(folder, Changed, kMinimumFolderFreeBytes, 2126, "%sMy Record/");
    if (c.suggested == -1) {
      EXPECT_TRUE(ClickRequester::s_texts.empty());
    } else {
      ASSERT_EQ(1u, ClickRequester::s_texts.size());
      const std::string& text = ClickRequester::s_texts[0];
      EXPECT_NE(std::string::npos, text.find("Standard path for audio- and video recording")) << text;
      // For the case at index 3 this is "other3-0", although "other3-1" has more room. For the
      // missing folder at index 4 it is "own4", its own drive.
      const std::string drive = c.suggested == -2 ? "own" + std::to_string(&c - cases)
                                                  : "other" + std::to_string(&c - cases) + "-" + std::to_string(c.suggested);
      EXPECT_NE(std::string::npos, text.rfind(drive + "/My Record")) << text;
    }
    // The folder is there afterwards, whatever happened.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(g_changedTo.empty());  // kept
  }
}

TEST_F(FreeSpaceCheck, EachAnswerDecidesTheFolder) {
  struct Case {
    const char* what;
    int button;
    const char* chosen;
    const char* expected;  // "old", "suggested", "chosen"
  } cases[] = {
      {"keep the old path", kKeep, "", "old"},
      {"apply the new path", kApply, "", "suggested"},
      {"choose another path", kChoose, "picked", "chosen"},
      {"choosing cancelled keeps the old path", kChoose, "", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp clears this only once per test, so each case has to clear it again.
    g_changedTo.clear();
    const std::string tag = std::to_string(&c - cases);
    const std::string own = Drive(("full" + tag).c_str());
    const std::string roomy = Drive(("roomy" + tag).c_str());
    // 10 bytes against three times the minimum, so the question comes in every case and only the
    // answer differs.
    g_drives = {{own, 10}, {roomy, 3 * kMinimumFolderFreeBytes}};
    // The picked drive is not in g_drives, so FakeFree gives -1 for it, and the choice must be
    // taken all the same. "Rec/" is not created here; the check has to make it.
    g_chosen = *c.chosen ? Drive(("picked" + tag).c_str()) + "Rec/" : std::string();
    ClickRequester requesters(c.button);
    char folder[260] = {};
    std::snprintf(folder, sizeof folder, "%sMy Record/", own.c_str());
    CheckFolderFreeSpace(folder, Changed, kMinimumFolderFreeBytes, 2126, "%sMy Record/");
    const std::string expected = std::string(c.expected) == "old"         ? own + "My Record/"
                                 : std::string(c.expected) == "suggested" ? roomy + "My Record/"
                                                                          : g_chosen;
    EXPECT_EQ(expected, folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Only the keep button leaves the callback uncalled. A cancelled choice keeps the old path
    // too, but still reports it through the callback.
    EXPECT_EQ(c.button == kKeep ? std::string() : expected, g_changedTo);
  }
}

}  // namespace
