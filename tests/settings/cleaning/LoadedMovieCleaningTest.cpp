// A chosen movie that the program still has loaded: without a main window to
// ask whether to close it the answer is "No", the search goes on, and the
// movie's file counts as in use, so that its line cannot be checked. With the
// main window the question names the movie, and "Yes" closes it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "../../model/objects/ArrangementFixture.h"
#include "CleaningTree.h"
#include "disc/discmaker/DiscProjekt.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "model/records/Lookups.h"
#include "records/Projekt.h"
#include "settings/cleaning/HardDiskCleaner.h"
#include "support/Deadline.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"

namespace cleaning_test {
namespace {

class Finish : public CHDCleanerListener {
 public:
  void OnFinished(CHardDiskCleaner*) override { finished = true; }
  std::atomic<bool> finished{false};
};

class LoadedMovieCleaning : public ArrangementTest {};

TEST_F(LoadedMovieCleaning, ALoadedMovieStaysAndItsFileCountsAsInUse) {
  const fs::path folder = jxtest::ScratchDir("loaded");
  WriteMovie(folder / "Trip.LRF", {});
  ProjektInfo* movie = NewMovie(1);
  std::strcpy(movie->pi_DirName, (folder.string() + "/").c_str());
  std::strcpy(movie->pi_FileName, "Trip.LRF");
  ASSERT_EQ(movie, FindProjektByPath((folder / "Trip.LRF").string().c_str()));
  // The listener outlives the cleaner, which tells it of the cleared results as it goes.
  Finish finish;
  CHardDiskCleaner cleaner;
  cleaner.AddListener(&finish);
  const std::string path = (folder / "Trip.LRF").string();
  const std::vector<std::string> chosen{path, path};
  const std::vector<std::string> folders{folder.string()};
  cleaner.SetJob(&chosen, &folders, true);
  ASSERT_EQ(0, cleaner.Start(kCleanSpecificFiles));
  EXPECT_TRUE(jxtest::WaitFor("the run's end", [&] { return finish.finished.load(); }, {}, [] { JxPumpMessages(); }));
  cleaner.Stop();
  const IDelFile* record = cleaner.FindFile(path.c_str());
  ASSERT_NE(nullptr, record);
  EXPECT_TRUE(record->GetFlags() & kDelFileInUse);
  EXPECT_TRUE(GetDeleteWarnings(record) & kWarnInUse);
}

// The main window runs the requesters handed to it, as the program's does.
class RequesterMainWindow : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

std::vector<ProjektInfo*>* g_closed = nullptr;

TEST_F(LoadedMovieCleaning, TheQuestionNamesTheLoadedMovieAndYesClosesIt) {
  JxUsePresenter(JxPresenterKind::Null);
  const fs::path folder = jxtest::ScratchDir("loaded");
  WriteMovie(folder / "Trip.LRF", {});
  ProjektInfo* movie = NewMovie(1);
  std::strcpy(movie->pi_DirName, (folder.string() + "/").c_str());
  std::strcpy(movie->pi_FileName, "Trip.LRF");
  int view = 0;
  movie->pi_BexView = &view;  // shown in a view of its own
  std::vector<ProjektInfo*> closed;
  g_closed = &closed;
  const ShellServices savedShell = ShellServiceSlot().Get();
  ShellServiceSlot().Update([](ShellServices& shell) {
    shell.closeProjekt = [](ProjektInfo* p) { g_closed->push_back(p); };
  });
  CWinApp app;
  RequesterMainWindow main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  app.m_pMainWnd = &main;
  std::vector<std::string> asked;
  SetCReqOpenedHook([&](CReq& req) {
    char text[4096] = {};
    GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    asked.emplace_back(text);
    HWND yes = GetDlgItem(req.GetSafeHwnd(), 197);
    RECT r{};
    GetClientRect(yes, &r);
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    PostMessage(yes, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(yes, WM_LBUTTONUP, 0, at);
  });
  {
    Finish finish;
    CHardDiskCleaner cleaner;
    cleaner.AddListener(&finish);
    const std::vector<std::string> chosen{(folder / "Trip.LRF").string()};
    const std::vector<std::string> folders{folder.string()};
    cleaner.SetJob(&chosen, &folders, true);
    ASSERT_EQ(0, cleaner.Start(kCleanSpecificFiles));
    EXPECT_TRUE(jxtest::WaitFor("the run's end", [&] { return finish.finished.load(); }, {}, [] { JxPumpMessages(); }));
    cleaner.Stop();
  }
  SetCReqOpenedHook(nullptr);
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
  ShellServiceSlot().Exchange(savedShell);
  g_closed = nullptr;
  movie->pi_BexView = nullptr;
  ASSERT_EQ(1u, asked.size());
  EXPECT_NE(std::string::npos, asked[0].find("Trip.LRF")) << asked[0];
  EXPECT_EQ(std::vector<ProjektInfo*>{movie}, closed);
}

// A chosen disc project that the program holds open: the question names its
// movies that are still loaded, each once, and "Yes" closes them; a closed
// disc project of the same file asks nothing.
TEST_F(LoadedMovieCleaning, AChosenOpenDiscProjectNamesItsLoadedMoviesOnce) {
  JxUsePresenter(JxPresenterKind::Null);
  const fs::path folder = jxtest::ScratchDir("loadeddisc");
  WriteMovie(folder / "Trip.LRF", {});
  WriteMovie(folder / "Away.LRF", {});
  WriteBytes(folder / "clip.avi", 3);
  const fs::path disc = folder / "Holiday.DIP";
  WriteDiscProject(disc, {folder / "Trip.LRF", folder / "Trip.LRF", folder / "Away.LRF", folder / "clip.avi"}, "Holiday");
  ProjektInfo* movie = NewMovie(1);
  std::strcpy(movie->pi_DirName, (folder.string() + "/").c_str());
  std::strcpy(movie->pi_FileName, "Trip.LRF");
  int view = 0;
  movie->pi_BexView = &view;
  jx::disc::SetDiscMakerLibraryName("");
  ASSERT_TRUE(jx::disc::InitDiscMaker(nullptr));
  ProjektInfo* discProjekt = jx::disc::GetDiscProjekt();
  ASSERT_NE(nullptr, discProjekt);
  jx::disc::SetDiscProjektFolder(discProjekt, disc.string().c_str());
  jx::disc::SetDiscProjektFileName(discProjekt, "Holiday");
  std::vector<ProjektInfo*> closed;
  g_closed = &closed;
  const ShellServices savedShell = ShellServiceSlot().Get();
  ShellServiceSlot().Update([](ShellServices& shell) {
    shell.closeProjekt = [](ProjektInfo* p) { g_closed->push_back(p); };
  });
  CWinApp app;
  RequesterMainWindow main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  app.m_pMainWnd = &main;
  std::vector<std::string> asked;
  SetCReqOpenedHook([&](CReq& req) {
    char text[4096] = {};
    GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    asked.emplace_back(text);
    HWND yes = GetDlgItem(req.GetSafeHwnd(), 197);
    RECT r{};
    GetClientRect(yes, &r);
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    PostMessage(yes, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(yes, WM_LBUTTONUP, 0, at);
  });
  auto clean = [&] {
    Finish finish;
    CHardDiskCleaner cleaner;
    cleaner.AddListener(&finish);
    const std::vector<std::string> chosen{disc.string()};
    const std::vector<std::string> folders{folder.string()};
    cleaner.SetJob(&chosen, &folders, true);
    ASSERT_EQ(0, cleaner.Start(kCleanSpecificFiles));
    EXPECT_TRUE(jxtest::WaitFor("the run's end", [&] { return finish.finished.load(); }, {}, [] { JxPumpMessages(); }));
    cleaner.Stop();
  };
  SetHasProjektFile(discProjekt, true);
  clean();
  SetHasProjektFile(discProjekt, false);  // no longer the program's open disc project file
  clean();
  SetCReqOpenedHook(nullptr);
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
  ShellServiceSlot().Exchange(savedShell);
  g_closed = nullptr;
  movie->pi_BexView = nullptr;
  ASSERT_EQ(1u, asked.size());
  // Named once, though the disc project lists it twice; Away.LRF is not loaded.
  const size_t first = asked[0].find("Trip.LRF");
  EXPECT_NE(std::string::npos, first) << asked[0];
  EXPECT_EQ(std::string::npos, asked[0].find("Trip.LRF", first + 1)) << asked[0];
  EXPECT_EQ(std::string::npos, asked[0].find("Away.LRF")) << asked[0];
  EXPECT_EQ(std::vector<ProjektInfo*>{movie}, closed);
}

}  // namespace
}  // namespace cleaning_test
