// The whole start-up and close inside one process: the main frame with a
// first, empty movie, then the close a user gives, through the message loop.
// Each runs in a fresh process of its own (the test binary started again for
// that test alone), so that nothing of a whole program's life stays behind
// for the other tests of the binary.
#include "app/application/CBex4App.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/DocumentServices.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/services/InstallServices.h"
#include "core/system/Requesters.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Registry.h"
#include "platform/win/StoreFile.h"
#include "platform/win/Threads.h"
#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

void OpensAndCloses() {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  InstallServices();
  InstallDocumentServices();
  int exitCode = -1;
  {
    CBex4App app;
    app.SetCommandLine({"-nocheck"});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.m_startState, kStartStateComplete);
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetMainFrame(), frame);
    EXPECT_TRUE(IsWindowVisible(frame->m_hWnd));
    // The edit screen's layout gives the keyboard to the movies' frame.
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus == frame->m_hWnd || IsChild(frame->m_hWnd, focus));
    ASSERT_NE(GetBexDocTemplate(), nullptr);
    POSITION pos = GetBexDocTemplate()->GetFirstDocPosition();
    ASSERT_NE(pos, nullptr);
    GetBexDocTemplate()->GetNextDoc(pos);
    EXPECT_EQ(pos, nullptr) << "one movie";
    EXPECT_NE(GetActiveProjekt(), nullptr);
    // The video monitor stands in the layout.
    EXPECT_NE(GetVideoMonitor(), nullptr);
    HWND main = frame->m_hWnd;
    PostMessage(main, WM_CLOSE, 0, 0);
    exitCode = app.Run();
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(GetBexDocTemplate(), nullptr);
    EXPECT_EQ(GetVideoMonitor(), nullptr);
  }
  EXPECT_EQ(exitCode, 0);
  JxDestroyThreadWindows();
}

}  // namespace

TEST(InProcessStart, OpensTheMainFrameWithAnEmptyMovieAndClosesWithZero) { jxtest::InFreshProcess(OpensAndCloses); }

namespace {

struct ScreenCase {
  LONG width, height;
  bool starts;
};

}  // namespace

namespace {

// (A screen that is large enough is the other tests' 1920 x 1080.)
void RefusesSmallScreens() {
  JxUsePresenter(JxPresenterKind::Null);
  InstallServices();
  InstallDocumentServices();
  for (const ScreenCase& c : {ScreenCase{1280, 720, false}, ScreenCase{800, 1024, false}}) {
    JxSetScreens({RECT{0, 0, c.width, c.height}});
    std::vector<std::string> shown;
    RequesterPresenter before = SetRequesterPresenter([&shown](const RequesterRequest& request) {
      shown.push_back(request.text);
      return 1;
    });
    {
      CBex4App app;
      app.SetCommandLine({"-nocheck"});
      EXPECT_EQ(app.InitInstance() != FALSE, c.starts) << c.width << "x" << c.height;
      if (c.starts) {
        PostMessage(app.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
        EXPECT_EQ(app.Run(), 0);
      } else {
        EXPECT_NE(app.m_startState, kStartStateComplete);
        app.ExitInstance();
      }
    }
    SetRequesterPresenter(before);
    const bool told = std::find(shown.begin(), shown.end(), "KORVA Reelcraft needs a screen of at least 1024 x 768 pixels.") !=
                      shown.end();
    EXPECT_EQ(told, !c.starts) << c.width << "x" << c.height;
    EXPECT_EQ(GetMainFrame(), nullptr);
    JxDestroyThreadWindows();
  }
  JxSetScreens({RECT{0, 0, 1920, 1080}});
}

}  // namespace

TEST(InProcessStart, TheScreenMustBeLargeEnough) { jxtest::InFreshProcess(RefusesSmallScreens); }

TEST(InProcessStart, DestroyedDialogControlsLeaveTheCommandUpdateList) {
  JxUsePresenter(JxPresenterKind::Null);
  CBex4App app;
  HWND a = CreateWindowEx(0, "Static", "a", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowEx(0, "Static", "b", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  app.AddCmdUIWindow(a);
  app.AddCmdUIWindow(b);
  app.AddCmdUIWindow(a);
  DestroyWindow(a);
  EXPECT_EQ(app.CmdUIWindows(), std::vector<HWND>{b});
  app.UpdateCmdUIWindows();
  DestroyWindow(b);
  EXPECT_TRUE(app.CmdUIWindows().empty());
}

namespace {

// A process started at real-time priority (a recorder's helper may start it
// so) runs at normal priority once started; every other class is left alone.
void LeavesRealTimePriorityOnly() {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  InstallServices();
  InstallDocumentServices();
  struct {
    DWORD before, after;
  } const cases[] = {{REALTIME_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS},
                     {HIGH_PRIORITY_CLASS, HIGH_PRIORITY_CLASS},
                     {IDLE_PRIORITY_CLASS, IDLE_PRIORITY_CLASS}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SetPriorityClass(GetCurrentProcess(), c.before));
    {
      CBex4App app;
      app.SetCommandLine({"-nocheck"});
      ASSERT_TRUE(app.InitInstance());
      EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), c.after) << std::hex << c.before;
      PostMessage(app.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
      EXPECT_EQ(app.Run(), 0);
    }
    JxDestroyThreadWindows();
  }
}

}  // namespace

TEST(InProcessStart, RealTimePriorityBecomesNormalAndOtherClassesStay) { jxtest::InFreshProcess(LeavesRealTimePriorityOnly); }

namespace {

// Whole-file replacements during the start-up, with the step that was
// running when each was made.
struct StartupWrite {
  int step;
  std::string file;
};
std::vector<StartupWrite>* startupWrites = nullptr;
const CBex4App* startingApp = nullptr;

void NoteStartupWrite(const char* target) {
  if (startupWrites) startupWrites->push_back({startingApp ? startingApp->StartupStepIndex() : -1, target});
}

void WritesEachFileOncePerStep() {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  InstallServices();
  InstallDocumentServices();
  std::vector<StartupWrite> writes;
  startupWrites = &writes;
  JxSetAtomicFileCommitObserver(&NoteStartupWrite);
  const size_t registryBefore = JxRegistryFileWriteCount();
  {
    CBex4App app;
    startingApp = &app;
    app.SetCommandLine({"-nocheck"});
    ASSERT_TRUE(app.InitInstance());
    startingApp = nullptr;
    JxSetAtomicFileCommitObserver(nullptr);
    const size_t registryWrites = JxRegistryFileWriteCount() - registryBefore;
    std::map<std::pair<int, std::string>, int> perStep;
    std::set<std::string> files;
    size_t registryFiles = 0;
    for (const StartupWrite& w : writes) {
      files.insert(w.file);
      EXPECT_EQ(++perStep[std::make_pair(w.step, w.file)], 1) << w.file << " written twice in step " << w.step;
      if (w.file.find("/registry/") != std::string::npos) ++registryFiles;
    }
    EXPECT_EQ(registryFiles, registryWrites);
    EXPECT_GT(registryWrites, 0u) << "a fresh home registers the program";
    // Far fewer replacements than values written: no file once for every value.
    EXPECT_LE(writes.size(), 3 * files.size()) << writes.size() << " writes of " << files.size() << " files";
    // The files are whole and readable after the start-up.
    for (const std::string& file : files) EXPECT_TRUE(JxReadWholeFile(file).has_value()) << file;
    PostMessage(app.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
  }
  startupWrites = nullptr;
  JxDestroyThreadWindows();
}

}  // namespace

TEST(InProcessStart, AFreshStartWritesEachFileOnceForEveryStepThatChangedIt) { jxtest::InFreshProcess(WritesEachFileOncePerStep); }
