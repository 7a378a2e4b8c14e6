// The online services' progress window: the program's progress dialog as
// the downloads and the package installer reach it, with a range beyond the
// dialog's int, its message line and Cancel; and a real package's unpacking
// shown in it from start to end.
#include "app/progress/CProgressDlg1.h"
#include "app/services/OnlineProgressWindow.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "online/http/OnlineProgress.h"
#include "online/packages/TaskIniParser.h"
#include "online/support/ZipFixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace online_progress_window_test {

namespace fs = std::filesystem;

// Drives the progress window through the callback interface that the downloads and the installer
// use, and reads the result back from the dialog's own controls. The fixture installs the progress
// services in a process-wide slot and puts the earlier set back afterwards. One test opens the
// window itself and moves it through its ranges, messages and Cancel. The other wraps the
// installed open and close functions, lets a package unpack, and judges what the wrappers noted in
// globals.
std::string Text(HWND window) {
  char text[256] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

std::string Percent(CProgressDlg1& dlg) {
  char text[128] = {};
  GetDlgItemText(dlg.GetSafeHwnd(), CProgressDlg1::kPercentId, text, sizeof text);
  return text;
}

// The click enters through the input layer at a screen position, the middle of the button: edges
// at 100 and 180 give x = 140. Press and release share that point.
void ClickCancel(CProgressDlg1& dlg) {
  RECT r{};
  GetWindowRect(GetDlgItem(dlg.GetSafeHwnd(), IDCANCEL), &r);
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  JxInputMouseMove(p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxInputMouseButton(p, VK_LBUTTON, false);
}

class OnlineProgressWindow : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    // Read before the install, so that TearDown gives back the set that was there earlier.
    saved_ = OnlineProgressServiceSlot().Get();
    InstallOnlineProgressServices();
  }
  void TearDown() override {
    OnlineProgressServiceSlot().Exchange(saved_);
    // A failed ASSERT leaves a test before its own clean-up; windows still open on the thread go
    // here.
    JxDestroyThreadWindows();
  }
  OnlineProgressServices saved_;
};

TEST_F(OnlineProgressWindow, AHugeDownloadShowsItsShareItsStatusAndCancelsOncePerClick) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "JxTestOnlineProgressOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindowEx(0, wc.lpszClassName, "library", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  CUserInterfaceCallback* progress = OpenOnlineProgressWindow(7297, owner);
  ASSERT_NE(progress, nullptr);
  // The cast is unchecked. It holds because the callback came from OpenOnlineProgressWindow.
  CProgressDlg1& dlg = static_cast<COnlineProgressWindow*>(progress)->Dialog();
  const HWND window = dlg.GetSafeHwnd();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
  EXPECT_EQ(Text(window), GetResString(7297));

  // Six gigabytes: beyond the dialog's int range, the shares still hold.
  const int64_t size = 6'000'000'000;
  progress->StartProgress("Downloading", 0, size);
  EXPECT_EQ(Text(window), "Downloading");
  // Half is 3,000,000,000, itself above the largest int of 2,147,483,647.
  progress->SetProgress(size / 2);
  // With position 0, rfind can match only at the start, so any text after the percentage is left
  // out of the check.
  EXPECT_EQ(Percent(dlg).rfind("50%", 0), 0u) << Percent(dlg);
  // The share is measured between the bar's own limits, in floating point, and the tolerance
  // leaves room for whole bar steps.
  EXPECT_NEAR(static_cast<double>(dlg.Bar().GetPos() - dlg.Bar().GetLower()) /
                  (dlg.Bar().GetUpper() - dlg.Bar().GetLower()),
              0.5, 0.01);
  progress->SetProgress(size);
  EXPECT_EQ(Percent(dlg).rfind("100%", 0), 0u) << Percent(dlg);
  EXPECT_EQ(dlg.Bar().GetPos(), dlg.Bar().GetUpper());

  // A range that does not start at nought.
  progress->StartProgress("Again", 1000, 3000);
  // (2500 - 1000) / (3000 - 1000) is 75%; leaving out the start would give 2500 / 3000, about 83%.
  progress->SetProgress(2500);
  EXPECT_EQ(Percent(dlg).rfind("75%", 0), 0u) << Percent(dlg);

  // The status text shows on the message line, and goes with an empty one.
  HWND line = GetDlgItem(window, CProgressDlg1::kMessageLineId);
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(IsWindowVisible(line));
  progress->SetStatusText("Connecting to the server");
  EXPECT_TRUE(IsWindowVisible(line));
  EXPECT_EQ(Text(line), "Connecting to the server");
  progress->SetStatusText("");
  EXPECT_FALSE(IsWindowVisible(line));

  // Cancel stops the work once per click.
  EXPECT_EQ(progress->ContinueCheck(), 1);
  ClickCancel(dlg);
  // The check that reports the click also uses it up, so a caller has to act on the first 0.
  EXPECT_EQ(progress->ContinueCheck(), 0);
  EXPECT_EQ(progress->ContinueCheck(), 1);

  // An error is told to the user.
  {
    ScriptedRequesters requesters;
    progress->ShowError("The file could not be written.");
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_EQ(requesters.Shown()[0].text, "The file could not be written.");
  }

  CloseOnlineProgressWindow(progress);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

// What the installed window showed when the installer closed it.
struct SeenAtClose {
  HWND window = nullptr;
  std::string title;
  // -1 tells a bar that was never read from one standing at 0.
  int position = -1;
  int upper = -1;
  int opened = 0;
};
// Global because the two wrappers capture nothing; the test clears it first, so a repeated run
// starts counting at 0.
SeenAtClose g_seen;
OnlineProgressServices g_installed;

TEST_F(OnlineProgressWindow, APackagesUnpackingRunsInTheWindowUntilItEnds) {
  // Taken before the watched set enters the slot. Read afterwards it would hold the wrappers,
  // which would then call themselves without end.
  g_installed = OnlineProgressServiceSlot().Get();
  g_seen = {};
  // The installed window, watched as it opens and closes.
  OnlineProgressServices watched = g_installed;
  watched.openProgressWindow = [](UINT title, HWND parent) {
    ++g_seen.opened;
    return g_installed.openProgressWindow(title, parent);
  };
  watched.closeProgressWindow = [](CUserInterfaceCallback* window) {
    // The dialog is read before the call is passed on, since closing destroys its window.
    CProgressDlg1& dlg = static_cast<COnlineProgressWindow*>(window)->Dialog();
    g_seen.window = dlg.GetSafeHwnd();
    g_seen.title = Text(g_seen.window);
    g_seen.position = dlg.Bar().GetPos();
    g_seen.upper = dlg.Bar().GetUpper();
    g_installed.closeProgressWindow(window);
  };
  OnlineProgressServiceSlot().Exchange(watched);

  const fs::path content = jxtest::ScratchDir("onlineprogress") / "content";
  fs::create_directories(content);
  // The start section leads to item p, p to the task unpack; the names between # signs match the
  // values given to the parser below.
  const std::string taskIni =
      "[start]\ncount=1\nitem1=p\n[p]\ncount=1\ntask1=unpack\n"
      "[unpack]\ntask=Deflate\nzipfile=#mtpname#\ntarget=#contentdir#\\songs\n";
  std::vector<jxtest::ZipEntry> files{{"task.ini", taskIni}};
  // Five songs and task.ini make the six files counted at the end.
  for (int i = 0; i < 5; ++i) files.push_back({"media/song" + std::to_string(i) + ".ogg", "x"});
  const fs::path package = content / "songs.MTP";
  jxtest::MakeZip(package, files);
  jxtest::WriteFileText(content / "task.ini", taskIni);

  COCLTaskIniParser parser;
  parser.SetContentFolder(content.string());
  parser.SetValue("contentdir", content.string());
  parser.SetValue("mtpname", package.string());
  parser.LoadTaskIni((content / "task.ini").string());
  ASSERT_TRUE(parser.Parse());
  EXPECT_TRUE(fs::exists(content / "songs" / "media" / "song4.ogg"));

  EXPECT_EQ(g_seen.opened, 1);
  ASSERT_NE(g_seen.window, nullptr) << "the window closed when the unpacking ended";
  EXPECT_EQ(g_seen.title, "Unzipping files...");
  EXPECT_EQ(g_seen.upper, 99);
  // The position counts files and is no share of the range, so it ends at 6 although the upper
  // limit is 99.
  EXPECT_EQ(g_seen.position, 6) << "one step for each of the six files";
  EXPECT_FALSE(IsWindow(g_seen.window));
}

}  // namespace online_progress_window_test
