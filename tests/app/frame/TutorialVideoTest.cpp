// The main frame plays a tutorial video of the program folder's "Tutorials"
// when a sender of this process hands it the video's name (message 1184,
// type 1): the name must be a plain file name there; a name with a separator
// or "..", or a name that was not handed in, plays nothing.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "MainFrameFixture.h"
#include "formats/support/FfmpegTool.h"
#include "gui/dialogs/requester/CReqJXGUI.h"
#include "gui/legacy/requester/CReq.h"
#include "monitor/services/MonitorServices.h"
#include "platform/mfc/WinApp.h"
#include "support/Deadline.h"
#include "tv/recorder/VideoRecorder.h"
#include "app/menus/MenuBarPopups.h"
#include "audio/preview/PreviewStates.h"
#include "platform/ui/HandedPointers.h"
#include "platform/win/Folders.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Set in the copy of this binary that the installed-program test starts: the
// folder the copy's program folder must be.
constexpr char kChildFolder[] = "JX_TUTORIAL_CHILD_FOLDER";

class TutorialVideoTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    ResetPreviewGlobals();
  }
  void TearDown() override {
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    ResetPreviewGlobals();
    MainFrameTest::TearDown();
  }
  // Message 1184 with `name` as the recorder sends it: handed in or not.
  void Send(const char* name, bool handed) {
    if (handed) {
      const JxHandedPointer hand(name);
      ::SendMessage(FrameWindow(), WM_JX_HELPWIZARDACTION, 1, reinterpret_cast<LPARAM>(name));
    } else {
      ::SendMessage(FrameWindow(), WM_JX_HELPWIZARDACTION, 1, reinterpret_cast<LPARAM>(name));
    }
    JxPumpMessages();
  }
};

TEST_F(TutorialVideoTest, AHandedNameOfTheTutorialsFolderPlaysAsAFilePreview) {
  ASSERT_NE(nullptr, OpenFrame());
  static const char kName[] = "recorder.wmv";
  Send(kName, true);
  EXPECT_EQ(JxProgramDir() + "/Tutorials/recorder.wmv", GetCurrentPreviewFile());
  EXPECT_TRUE(GetPreviewSmartFlag());
}

TEST_F(TutorialVideoTest, ANameThatLeavesTheFolderOrWasNotHandedInPlaysNothing) {
  ASSERT_NE(nullptr, OpenFrame());
  struct Case {
    const char* name;
    bool handed;
  };
  static const Case kCases[] = {
      {"../recorder.wmv", true}, {"sub/recorder.wmv", true}, {"sub\\recorder.wmv", true},
      {"..", true},              {"", true},                 {"recorder.wmv", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Send(c.name, c.handed);
    EXPECT_EQ("", GetCurrentPreviewFile());
  }
}

}  // namespace

namespace {

// The recorder's first opening in an installed program whose "Tutorials"
// holds "recorder.wmv": "Watch video now" puts the recorder in its tutorial
// state and the frame plays the clip; a handed name that climbs out of the
// folder (to a clip that is there) plays nothing. Runs only in the copy that
// the test below starts.
TEST_F(TutorialVideoTest, InstalledStepTheRecordersOfferPlaysTheIntroductoryVideo) {
  const char* folder = std::getenv(kChildFolder);
  if (!folder) GTEST_SKIP() << "run by TutorialVideoInstalled";
  ASSERT_EQ(std::string(folder), JxProgramDir());
  ASSERT_NE(nullptr, OpenFrame());
  // The program's application object names the frame as its main window.
  CWinApp app("jxstudio");
  app.m_pMainWnd = frame_;
  static const char kClimbing[] = "../recorder.wmv";
  Send(kClimbing, true);
  EXPECT_EQ("", GetCurrentPreviewFile());
  int asked = 0;
  auto answer = [&](HWND dialog) {
    ++asked;
    const HWND button = ::GetDlgItem(dialog, JxReqId::kButton1);
    ASSERT_NE(nullptr, button);
    RECT r{};
    ::GetWindowRect(button, &r);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  SetCReqOpenedHook([&](CReq& req) { answer(req.GetSafeHwnd()); });
  SetRequesterOpenedHook([&](CReqJXGUI& box) { answer(box.GetSafeHwnd()); });
  const bool opened = OpenVideoRecorderWindow();
  SetRequesterOpenedHook(nullptr);
  SetCReqOpenedHook(nullptr);
  ASSERT_TRUE(opened);
  JxPumpMessages();
  EXPECT_EQ(1, asked) << "the offer was asked once";
  ASSERT_NE(nullptr, GetRecorderWindow());
  EXPECT_EQ(7, GetRecorderWindow()->GetRecorderState());
  EXPECT_EQ(JxProgramDir() + "/Tutorials/recorder.wmv", GetCurrentPreviewFile());
  EXPECT_TRUE(IsTutorialPreview());
  HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
  CloseVideoRecorderWindow();
  DestroyMainVideoMonitor();
  app.m_pMainWnd = nullptr;
}

void LinkOrCopy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// This binary installed as the program (<prefix>/bin, <prefix>/share/jxstudio
// with the program's data) and a generated clip as Tutorials/recorder.wmv,
// another beside the program folder; the step above runs in it.
TEST(TutorialVideoInstalled, TheRecordersOfferAnsweredWithWatchPlaysTheClip) {
  const std::string clip = readerfix::FfmpegFixture(
      "tutorial.wmv", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-t", "1", "-c:v", "wmv2"});
  ASSERT_FALSE(clip.empty());
  const fs::path prefix = jxtest::ScratchDir("installed");
  const fs::path folder = prefix / "share" / "jxstudio";
  fs::create_directories(prefix / "bin");
  fs::create_directories(folder / "Tutorials");
  const fs::path program = prefix / "bin" / "jxstudio";
  LinkOrCopy(fs::read_symlink("/proc/self/exe"), program);
  for (const auto& entry : fs::directory_iterator(JxProgramDir()))
    if (entry.path().filename() != "Tutorials") fs::create_symlink(entry.path(), folder / entry.path().filename());
  fs::copy_file(clip, folder / "Tutorials" / "recorder.wmv");
  fs::copy_file(clip, prefix / "share" / "recorder.wmv");
  const fs::path home = jxtest::ScratchDir("home");

  std::vector<std::string> args{program.string(),
                                "--gtest_filter=TutorialVideoTest.InstalledStepTheRecordersOfferPlaysTheIntroductoryVideo"};
  std::vector<std::string> env{std::string(kChildFolder) + "=" + folder.string(), "JXSTUDIO_HOME=" + home.string()};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "GTEST_", 6) != 0 && std::strncmp(*e, "JXSTUDIO_HOME=", 14) != 0 &&
        std::strncmp(*e, kChildFolder, sizeof kChildFolder - 1) != 0)
      env.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const fs::path log = prefix / "step.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(0, spawned);
  int status = 0;
  const bool ended = jxtest::PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  const std::string output = jxtest::ReadFileText(log);
  EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
}

}  // namespace
