// The end on SIGTERM as a desktop's log-out sends it, on a real X display
// (Qt's xcb platform, with openbox when it is installed): the program ends
// with exit code 0 while its Open dialog is up and its movie is changed,
// asks nothing and keeps the changed movie's backup for the next start.
// Uses $DISPLAY (or, with JX_TEST_OWN_XVFB=1, an Xvfb display of its own); input comes from xdotool.
#include "app/application/CBex4App.h"
#include "app/document/DocumentServices.h"
#include "app/services/InstallServices.h"
#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Registry.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using jxtest::Installed;

// The X display the test runs on: $DISPLAY, else an Xvfb of its own (with
// openbox when installed); ends what it started.
class Display {
 public:
  explicit Display(const fs::path& logs) {
    if (const char* given = std::getenv("DISPLAY"); given && *given) {
      name_ = given;
      return;
    }
    if (!Installed("Xvfb")) return;
    own_ = std::make_unique<jxtest::OwnXDisplay>(logs.string(), "");
    name_ = own_->Name();
    if (!name_.empty() && Installed("openbox")) own_->StartWindowManager();
  }
  const std::string& Name() const { return name_; }
  bool Run(const std::string& command) const {
    return std::system(("DISPLAY=" + name_ + " " + command + " >/dev/null 2>&1").c_str()) == 0;
  }

 private:
  std::string name_;
  std::unique_ptr<jxtest::OwnXDisplay> own_;
};

void WriteTone(const fs::path& path) {
  const uint32_t rate = 44100, samples = rate / 2, bytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 50) % 2 ? 8000 : -8000));
}

const fs::path& Documents() {
  static const fs::path documents = std::getenv("XDG_DOCUMENTS_DIR");
  return documents;
}

// A first run, headless and in a process of its own, saves its movie as
// holiday.LRF.
void SaveAMovie() {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1280, 800}});
  InstallServices();
  InstallDocumentServices();
  SetRequesterPresenter([](const RequesterRequest& request) { return DefaultRequesterAnswer(request); });
  CBex4App app;
  app.SetCommandLine({"-nocheck"});
  ASSERT_TRUE(app.InitInstance());
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(Documents() / "holiday").string()}, 0}});
  app.m_pMainWnd->SendMessage(WM_COMMAND, 33116, 0);
  ASSERT_TRUE(fs::exists(Documents() / "holiday.LRF"));
  PostMessage(app.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(app.Run(), 0);
  JxDestroyThreadWindows();
}

TEST(EndOnADisplay, SigtermEndsTheProgramWithItsOpenDialogUpAndKeepsTheChangedMoviesBackup) {
  const fs::path home = jxtest::HomeDir();
  const fs::path logs = jxtest::ScratchDir("x-display");
  if (!Installed("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  // Typed input through xdotool loses its shift state on a loaded machine, so
  // the test runs only on a display it is given (as the desktop checks do).
  if (!(std::getenv("DISPLAY") && *std::getenv("DISPLAY")) && !std::getenv("JX_TEST_OWN_XVFB"))
    GTEST_SKIP() << "no X display given (JX_TEST_OWN_XVFB=1 starts an Xvfb of its own)";
  const pid_t saving = fork();
  ASSERT_GE(saving, 0);
  if (saving == 0) {
    SaveAMovie();
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int saved = -1;
  ASSERT_EQ(waitpid(saving, &saved, 0), saving);
  ASSERT_TRUE(WIFEXITED(saved) && WEXITSTATUS(saved) == 0) << saved;
  Display display(logs);
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start: " << jxtest::ReadFileText(logs / "xvfb.log");
  // The end's own lines ("Ending on signal 15") are of detail level 1.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, GetGlobalLoggerKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &key, nullptr),
            ERROR_SUCCESS);
  DWORD level = 1;
  RegSetValueEx(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), sizeof level);
  RegCloseKey(key);
  const fs::path movie = Documents() / "holiday.LRF";
  ASSERT_TRUE(fs::exists(movie));
  const fs::path tone = Documents() / "tone.wav";
  WriteTone(tone);
  fs::remove(home / "jxstudio.log");

  const fs::path runtime = jxtest::ScratchDir("x-runtime");
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  // The X keyboard library and the xcb platform's D-Bus connection trip the
  // address checks' strict strings and leak scan (as in the pop-up test).
  const char* asan = std::getenv("ASAN_OPTIONS");
  const pid_t pid = jxtest::Spawn({fs::read_symlink("/proc/self/exe").parent_path() / "jxstudio", movie.string()},
                          {"DISPLAY=" + display.Name(), "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy",
                           "JXSTUDIO_DESKTOP_TEST=1", "JXSTUDIO_CLOSE_AFTER_START=0",
                           "XDG_RUNTIME_DIR=" + runtime.string(),
                           "ASAN_OPTIONS=" + std::string(asan ? asan : "") +
                               ":strict_string_checks=0:detect_leaks=0"},
                          logs / "program.log");
  ASSERT_GT(pid, 0);
  int status = -1;
  bool ended = false;
  auto log = [&] { return jxtest::ReadFileText(home / "jxstudio.log"); };
  // The windows the program shows now (the last of its window lists).
  auto shown = [&] {
    const std::string text = log();
    const size_t at = text.rfind("Desktop test: windows");
    return at == std::string::npos ? std::string() : text.substr(at, text.find("Desktop test: end", at) - at);
  };
  auto openDialogShown = [&] { return shown().find("\"Open\"") != std::string::npos; };
  auto keys = [&](const std::string& keys) { return display.Run("xdotool " + keys); };
  // Ctrl+O in the main window, then waits for the Open dialog.
  auto openDialog = [&] {
    EXPECT_TRUE(keys("mousemove 300 250 click 1 key ctrl+o"));
    return jxtest::WaitFor("the Open dialog", openDialogShown);
  };
  [&] {
    ASSERT_TRUE(jxtest::WaitFor("the start with the movie",
                                [&] { return shown().find("\"holiday.LRF\"") != std::string::npos; }));
    // The sound goes into the movie: a change the auto-save has not yet seen.
    ASSERT_TRUE(openDialog());
    ASSERT_TRUE(keys("type --delay 5 '" + tone.string() + "'"));
    ASSERT_TRUE(keys("key Return"));
    ASSERT_TRUE(jxtest::WaitFor("the Open dialog to close", [&] { return !openDialogShown(); }));
    // The dialog is up again when the log-out's signal comes.
    ASSERT_TRUE(openDialog());
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ended = jxtest::PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  }();
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended) << "still running after SIGTERM\n" << shown();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
  EXPECT_EQ(WEXITSTATUS(status), 0) << jxtest::ReadFileText(logs / "program.log");
  const std::string text = log();
  EXPECT_NE(text.find("Ending on signal 15"), std::string::npos);
  // Nothing asked (a question would have waited for an answer): the whole
  // shut-down ran.
  EXPECT_NE(text.find("ExitInstance: WriteSettings"), std::string::npos);
  // The changed movie's backup is there and noted for the next start.
  EXPECT_TRUE(fs::exists(Documents() / "holiday_BAK0.LR_"));
  const std::string ini = jxtest::ReadFileText(home / "jxstudio.ini");
  EXPECT_NE(ini.find("[Recovery]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("holiday_BAK0.LR_"), std::string::npos) << ini;
  EXPECT_NE(ini.find("NormalAbort=1"), std::string::npos) << ini;
}

}  // namespace
