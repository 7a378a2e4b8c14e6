// The program given a FIFO where a movie is wanted, on its command line and
// through File > Open: it says that it cannot open or read the file, naming
// it, and goes on with its empty movie, without waiting for a writer. Each runs in a fresh process
// of its own, watched so that a hang fails the test instead of stopping it.
#include "app/application/CBex4App.h"
#include "app/document/DocumentServices.h"
#include "app/frame/MainFrameAccess.h"
#include "app/services/InstallServices.h"
#include "core/system/Requesters.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "support/FifoCall.h"
#include "support/FreshProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& Shown() {
  static std::vector<std::string> shown;
  return shown;
}

void Prepare() {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  InstallServices();
  InstallDocumentServices();
  SetRequesterPresenter([](const RequesterRequest& request) {
    Shown().push_back(request.text);
    return DefaultRequesterAnswer(request);
  });
}

bool Said(const std::string& part) {
  for (const std::string& text : Shown())
    if (text.find(part) != std::string::npos) return true;
  return false;
}

std::string ShownText() {
  std::string all;
  for (const std::string& text : Shown()) all += "[" + text + "] ";
  return all;
}

fs::path Fifo(const char* name) {
  const fs::path fifo = jxtest::ScratchDir("fifos") / name;
  EXPECT_TRUE(jxtest::MakeFifo(fifo));
  return fifo;
}

void StartedWithAFifoAsItsMovie() {
  Prepare();
  const fs::path fifo = Fifo("pipe.LRF");
  jxtest::FifoWatchdog watchdog(fifo);
  CBex4App app;
  app.SetCommandLine({fifo.string()});
  ASSERT_TRUE(app.InitInstance());
  // Said as a file the program cannot read as a movie, by its name.
  EXPECT_TRUE(Said(fifo.string())) << ShownText();
  ProjektInfo* active = GetActiveProjekt();
  ASSERT_NE(active, nullptr);
  EXPECT_STRNE(active->pi_FileName, "pipe.LRF");
  PostMessage(app.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(app.Run(), 0);
  watchdog.Stop();
  EXPECT_FALSE(watchdog.Helped()) << "the start waited on the FIFO";
  JxDestroyThreadWindows();
}

void OpensAFifoThroughFileOpen() {
  Prepare();
  CBex4App app;
  app.SetCommandLine({"-nocheck"});
  ASSERT_TRUE(app.InitInstance());
  for (const char* name : {"pipe.LRF", "pipe.avi", "pipe.wav"}) {
    SCOPED_TRACE(name);
    const fs::path fifo = Fifo(name);
    ProjektInfo* before = GetActiveProjekt();
    ASSERT_NE(before, nullptr);
    const std::string beforeName = before->pi_FileName;
    Shown().clear();
    jxtest::FifoWatchdog watchdog(fifo);
    JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {fifo.string()}, 0}});
    SendMessage(app.m_pMainWnd->m_hWnd, WM_COMMAND, 57601, 0);
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Helped()) << "File > Open waited on the FIFO";
    EXPECT_TRUE(Said("Cannot open file")) << ShownText();
    ASSERT_NE(GetActiveProjekt(), nullptr);
    EXPECT_EQ(std::string(GetActiveProjekt()->pi_FileName), beforeName);
  }
  PostMessage(app.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(app.Run(), 0);
  JxDestroyThreadWindows();
}

}  // namespace

TEST(FifoStart, AFifoOnTheCommandLineIsRefusedByNameAndTheEmptyMovieStays) {
  jxtest::InFreshProcess(StartedWithAFifoAsItsMovie);
}

TEST(FifoStart, AFifoChosenInFileOpenIsSaidUnopenable) { jxtest::InFreshProcess(OpensAFifoThroughFileOpen); }
