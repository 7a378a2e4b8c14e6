// The TV & Media Center as a user opens and closes it from the main screen:
// the video monitor's TV button opens it in the monitor's place, its close
// button closes it, and the main screen stands as before with the movie
// window's mode buttons shown and drawn.
#include "RunningProgram.h"
#include "formats/support/ReaderFixtures.h"
#include "gui/layout/CLayoutWndManager.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/services/MonitorServices.h"
#include "support/Deadline.h"
#include "tv/recorder/VideoRecorder.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

constexpr UINT kModeButtons[] = {34736, 34735, 34734};  // Timeline, Storyboard, Overview
constexpr UINT kDvd = 34603;

class RecorderClose : public ::testing::Test, protected walktest::RunningProgram {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram("recorder-close")); }
  void TearDown() override { EndProgram(); }

  // The draw-mode window shown over the movie window's view.
  HWND ShownModeWindow() {
    if (!View()) return nullptr;
    for (HWND child = GetWindow(View()->m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (IsWindowVisible(child) && GetDlgItem(child, static_cast<int>(kModeButtons[0]))) return child;
    return nullptr;
  }
  void ClickCentre(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    JxAdvanceClock(1000);  // a click of its own, never the second of a double click
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  }
  bool WaitFor(const std::function<bool()>& condition) {
    return jxtest::PollUntil(condition, [this] {
      JxAdvanceClock(50);
      Pump();
    });
  }
  // A video played in the recorder is a movie of its own, in a movie window
  // that takes the draw-mode windows.
  void PlayAVideo(CRecorder* recorder) {
    const std::string clip = (media_ / "clip.avi").string();
    readerfix::VideoRecipe recipe;
    recipe.width = 160;
    recipe.height = 120;
    ASSERT_TRUE(readerfix::WriteVideo(clip, recipe));
    ASSERT_NE(nullptr, recorder->OpenFileForPlayback(clip.c_str(), 0));
    Pump();
  }
};

// Opened by the monitor's TV button and closed by its own close button, the
// recorder leaves the movie window with its Timeline, Storyboard and Overview
// buttons in their row, each one drawn.
TEST_F(RecorderClose, TheMovieWindowKeepsItsModeButtonsAfterTheRecorderCloses) {
  CWnd* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  HWND tv = GetDlgItem(monitor->m_hWnd, ID_MONITOR_TV_RECORDER);
  ASSERT_NE(nullptr, tv);
  ASSERT_TRUE(IsWindowVisible(tv));
  ASSERT_NE(nullptr, ShownModeWindow());
  ClickCentre(tv);
  ASSERT_TRUE(WaitFor([] { return GetRecorderWindow() != nullptr; })) << "no TV & Media Center";
  CRecorder* recorder = GetRecorderWindow();
  // The recorder closes the video's movie again.
  ProjektInfo* first = Movie();
  ASSERT_NO_FATAL_FAILURE(PlayAVideo(recorder));
  EXPECT_NE(first, Movie());
  recorder->ClosePlaybackProject();
  Pump();
  ASSERT_EQ(first, Movie());
  HWND close = GetDlgItem(recorder->m_hWnd, static_cast<int>(ID_RECORDER_CLOSE_MC));
  ASSERT_NE(nullptr, close);
  ASSERT_TRUE(IsWindowVisible(close));
  ClickCentre(close);
  ASSERT_TRUE(WaitFor([] { return GetRecorderWindow() == nullptr && GetVideoMonitor() != nullptr; }))
      << "the TV & Media Center stays open";

  HWND window = ShownModeWindow();
  ASSERT_NE(nullptr, window);
  RECT area{};
  GetWindowRect(window, &area);
  RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  const QImage shown = JxReadWindowPixels(main_, true);
  ASSERT_FALSE(shown.isNull());
  RECT frame{};
  GetWindowRect(main_, &frame);
  for (UINT id : kModeButtons) {
    SCOPED_TRACE(id);
    HWND button = GetDlgItem(window, static_cast<int>(id));
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(IsWindowVisible(button));
    RECT r{};
    GetWindowRect(button, &r);
    EXPECT_GE(r.top, area.top);
    // The button's face: its text is drawn in a colour of its own over the
    // row's ground.
    const QRgb ground = shown.pixel(r.left - frame.left - 3, (r.top + r.bottom) / 2 - frame.top);
    int drawn = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x)
        if (shown.pixel(x - frame.left, y - frame.top) != ground) ++drawn;
    EXPECT_GT(drawn, 100) << "the button is not drawn";
  }
}

// Closed again, the recorder leaves the movie's Play and Stop and the File
// menu's "Program settings..." lit, as they were before it opened.
TEST_F(RecorderClose, PlayStopAndProgramSettingsAreLitAgainAfterTheRecorderCloses) {
  constexpr UINT kCommands[] = {33220, 33221, 32980};  // Play, Stop, Program settings...
  for (UINT id : kCommands) ASSERT_TRUE(CommandEnabled(id)) << "before the recorder, command " << id;
  CWnd* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  HWND tv = GetDlgItem(monitor->m_hWnd, ID_MONITOR_TV_RECORDER);
  ASSERT_NE(nullptr, tv);
  ClickCentre(tv);
  ASSERT_TRUE(WaitFor([] { return GetRecorderWindow() != nullptr; })) << "no TV & Media Center";
  HWND close = GetDlgItem(GetRecorderWindow()->m_hWnd, static_cast<int>(ID_RECORDER_CLOSE_MC));
  ASSERT_NE(nullptr, close);
  ClickCentre(close);
  ASSERT_TRUE(WaitFor([] { return GetRecorderWindow() == nullptr && GetVideoMonitor() != nullptr; }))
      << "the TV & Media Center stays open";
  ASSERT_NE(nullptr, Movie());
  for (UINT id : kCommands) EXPECT_TRUE(CommandEnabled(id)) << "command " << id;
}

// Closed again, the recorder leaves the main screen in the layout it showed
// before, and the movie window's frame drawn afresh: paint left on its top
// rows while the recorder stood over the main screen does not stay.
TEST_F(RecorderClose, TheMainScreenComesBackInItsLayoutWithTheMovieWindowsFrameDrawnWhole) {
  const int32_t layout = GetCurrentLayoutId();
  ASSERT_NE(nullptr, View());
  CFrameWnd* child = View()->GetParentFrame();
  ASSERT_NE(nullptr, child);
  const HWND movieWindow = child->m_hWnd;
  const QImage before = JxReadWindowPixels(movieWindow);
  ASSERT_FALSE(before.isNull());
  CWnd* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  ClickCentre(GetDlgItem(monitor->m_hWnd, ID_MONITOR_TV_RECORDER));
  ASSERT_TRUE(WaitFor([] { return GetRecorderWindow() != nullptr; })) << "no TV & Media Center";
  EXPECT_EQ(layout, GetStoredLayoutId()) << "the layout to come back to";
  // Stale paint over the movie window's frame rows, as a window that stood
  // over them leaves it.
  constexpr QRgb kStale = 0xffff00ff;
  Pump();
  RECT whole{};
  GetWindowRect(movieWindow, &whole);
  const int width = whole.right - whole.left;
  RECT frame{};
  GetWindowRect(main_, &frame);
  HDC dc = GetWindowDC(main_);
  ASSERT_NE(nullptr, dc);
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
  const RECT rows{whole.left - frame.left, whole.top - frame.top, whole.right - frame.left, whole.top - frame.top + 2};
  FillRect(dc, &rows, brush);
  DeleteObject(brush);
  ReleaseDC(main_, dc);
  ASSERT_EQ(kStale, JxReadWindowPixels(movieWindow).pixel(width / 2, 0)) << "the stale paint is not there";
  ClickCentre(GetDlgItem(GetRecorderWindow()->m_hWnd, static_cast<int>(ID_RECORDER_CLOSE_MC)));
  ASSERT_TRUE(WaitFor([] { return GetRecorderWindow() == nullptr && GetVideoMonitor() != nullptr; }))
      << "the TV & Media Center stays open";

  EXPECT_EQ(layout, GetCurrentLayoutId());
  EXPECT_EQ(GetStoredLayoutId(), GetCurrentLayoutId());
  ASSERT_TRUE(IsWindow(movieWindow));
  const QImage after = JxReadWindowPixels(movieWindow);
  ASSERT_EQ(before.size(), after.size());
  for (int y = 0; y < 2; ++y) {
    int stale = 0;
    for (int x = 0; x < after.width(); ++x)
      if (after.pixel(x, y) == kStale) ++stale;
    EXPECT_EQ(0, stale) << "frame row " << y;
    EXPECT_EQ(before.pixel(after.width() / 2, y), after.pixel(after.width() / 2, y)) << "frame row " << y;
  }
}

// The information bar describes the movie shown after the recorder closes:
// the video the recorder played was a movie of its own, measured with the
// others while it was open; the first movie that comes back shows the figures
// it had before.
class RecorderCloseBar : public RecorderClose {};

TEST_F(RecorderCloseBar, TheInformationBarDescribesTheMovieShownAfterTheRecorderCloses) {
  auto bar = [this] {
    std::vector<std::string> shown;
    for (UINT id : {ID_DISCSIZE_STATIC, ID_CHAPTERSIZE_STATIC, ID_DISCTIME_STATIC}) shown.push_back(InfoBarText(id));
    return shown;
  };
  // Choosing the disc type measures the first movie.
  ::SendMessage(main_, WM_COMMAND, kDvd, 0);
  Pump();
  const std::vector<std::string> before = bar();
  ASSERT_EQ("0", before[1]) << "the first movie holds no scene";
  CWnd* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  ClickCentre(GetDlgItem(monitor->m_hWnd, ID_MONITOR_TV_RECORDER));
  ASSERT_TRUE(WaitFor([] { return GetRecorderWindow() != nullptr; })) << "no TV & Media Center";
  CRecorder* recorder = GetRecorderWindow();
  ProjektInfo* first = Movie();
  ASSERT_NO_FATAL_FAILURE(PlayAVideo(recorder));
  ASSERT_NE(first, Movie());
  ASSERT_EQ("1", bar()[1]) << "the played video is measured as the movie shown";
  ASSERT_NE(before[2], bar()[2]);
  recorder->ClosePlaybackProject();
  Pump();
  ASSERT_EQ(first, Movie());
  EXPECT_EQ(before, bar()) << "once the video's movie is closed";
  ClickCentre(GetDlgItem(recorder->m_hWnd, static_cast<int>(ID_RECORDER_CLOSE_MC)));
  ASSERT_TRUE(WaitFor([] { return GetRecorderWindow() == nullptr && GetVideoMonitor() != nullptr; }))
      << "the TV & Media Center stays open";
  EXPECT_EQ(before, bar()) << "after the recorder closed";
}

}  // namespace
