// The video monitor across the work screens, headless: a wide movie's
// picture on the monitor, the trip Record screen -> Edit screen -> Record
// screen through the screen buttons' commands, and after each switch the
// monitor's area keeps the movie's shape and its window shows the picture.
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/WorkScreens.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeWindowInterfaces.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutTypes.h"
#include "model/services/Traversal.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "monitor/graphics/MonitorPresets.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "RunningProgram.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr UINT kTimelineButton = 34736;
// The picture's colour, far from the black of an empty monitor.
constexpr int kRed = 210, kGreen = 140, kBlue = 40;

struct Screen {
  LONG width, height;
};

class WorkScreenMonitor : public ::testing::TestWithParam<Screen>, protected walktest::RunningProgram {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartProgram("work-screen-monitor", RECT{0, 0, GetParam().width, GetParam().height}));
  }
  void TearDown() override { EndProgram(); }

  HWND ShownWindow() {
    for (HWND child = GetWindow(View()->m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (IsWindowVisible(child) && dynamic_cast<IDrawModeWindow*>(CWnd::FromHandlePermanent(child))) return child;
    return nullptr;
  }
  void ClickScreen(POINT at) {
    JxAdvanceClock(1000);  // a click of its own, never the second of a double click
    JxClickAt(at);
    Pump();
  }
  void Command(UINT id) {
    SendMessage(main_, WM_COMMAND, id, 0);
    Pump();
  }
  SampleInfo* FirstTrack() {
    for (SampleInfo* track : TracksOf(Movie())) return track;
    return nullptr;
  }
  size_t ObjectCount() {
    size_t n = 0;
    if (SampleInfo* t = FirstTrack())
      for (PlayListEntry* o : ObjectsOf(t))
        if (!(o->ple_Flags & PLE_PLACEHOLDER_END)) ++n;
    return n;
  }
  // A wide movie on the timeline: a flat picture of its shape dropped at its
  // start, the movie made 16:9 as a wide clip's format question makes it,
  // and the play cursor a little into the picture.
  void AWideMovieOnTheTimeline() {
    HWND window = ShownWindow();
    HWND button = window ? GetDlgItem(window, static_cast<int>(kTimelineButton)) : nullptr;
    ASSERT_NE(nullptr, button);
    RECT r{};
    GetWindowRect(button, &r);
    ClickScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    ASSERT_EQ(0, Movie()->pi_DrawMode) << "the timeline";
    const std::string path = (media_ / "wide.png").string();
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(qRgb(kRed, kGreen, kBlue));
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    const SampleInfoView& row = FirstTrack()->si_View[0];
    POINT at{ViewSampleToX(&FirstTrack()->si_View[0], 0) + 4, row.siv_Top + row.siv_Height / 2};
    ::ClientToScreen(View()->m_hWnd, &at);
    ASSERT_NE(nullptr, JxInputDropFiles(at, {path}));
    Pump();
    ASSERT_EQ(1u, ObjectCount());
    SetProjectRenderResolution(Movie(), SIZE{1280, 720}, 16.0 / 9.0, 25.0, 0x5);
    Pump();
    for (int i = 0; i < 5; ++i) Key(VK_RIGHT);
  }
  // The monitor's video area, "W x H".
  static std::string Area() {
    const MonitorGeometry& g = GetMonitorGeometry();
    return std::to_string(g.videoWidth) + " x " + std::to_string(g.videoHeight);
  }
  static std::string Title() {
    char text[64] = {};
    if (GetVideoMonitor()) GetWindowText(GetVideoMonitor()->m_hWnd, text, sizeof text);
    return text;
  }
  // Whether the monitor's picture window shows the picture's colour at its
  // centre and near its top and bottom edges (a 4:3 area would show black
  // bands there); `seen` says what it shows.
  static bool ShowsThePicture(std::string* seen) {
    CGraphics* monitor = GetVideoMonitor();
    if (!monitor || !monitor->GetPreviewWindow()) return false;
    const QImage shown = JxReadWindowPixels(monitor->GetPreviewWindow()->m_hWnd, true);
    if (shown.isNull()) return false;
    bool all = true;
    seen->clear();
    for (double y : {0.04, 0.5, 0.96}) {
      const QRgb p = shown.pixel(shown.width() / 2, static_cast<int>(y * (shown.height() - 1)));
      *seen += std::to_string(qRed(p)) + "," + std::to_string(qGreen(p)) + "," + std::to_string(qBlue(p)) + " ";
      all = all && std::abs(qRed(p) - kRed) <= 12 && std::abs(qGreen(p) - kGreen) <= 12 && std::abs(qBlue(p) - kBlue) <= 12;
    }
    *seen += "in " + std::to_string(shown.width()) + " x " + std::to_string(shown.height());
    return all;
  }
  // The monitor's area and picture after a switch.
  void ExpectTheWidePicture(const std::string& area, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(area, Area());
    EXPECT_EQ("Video (" + area + ")", Title());
    ASSERT_TRUE(IsWindowVisible(GetVideoMonitor()->m_hWnd));
    std::string seen;
    // Only the window's own messages: nothing else is changed to make it paint.
    EXPECT_TRUE(jxtest::WaitFor("the picture on the monitor", [&] { return ShowsThePicture(&seen); },
                                [&] { return seen; }, [&] { Pump(); }));
  }
};

TEST_P(WorkScreenMonitor, TheMonitorKeepsTheWideMoviesShapeAndPictureThroughTheEditScreenAndBack) {
  ASSERT_EQ(kWorkModeRecord, GetWorkMode()) << "the program starts in the record screen";
  ASSERT_NO_FATAL_FAILURE(AWideMovieOnTheTimeline());
  const MonitorGeometry& g = GetMonitorGeometry();
  ASSERT_NEAR(g.videoWidth * 9.0 / g.videoHeight, 16.0, 0.1) << Area();
  const std::string wide = Area();
  ExpectTheWidePicture(wide, "the record screen at first");

  Command(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  ASSERT_EQ(LAYOUT_NUM_EDIT, GetCurrentLayoutId());
  ExpectTheWidePicture(wide, "the edit screen");

  Command(ID_WORKSCREEN_FIRST + kWorkModeRecord);
  ASSERT_EQ(LAYOUT_NUM_IMPORT, GetCurrentLayoutId());
  ExpectTheWidePicture(wide, "the record screen again");

  Command(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  ExpectTheWidePicture(wide, "the edit screen again");
}

INSTANTIATE_TEST_SUITE_P(Screens, WorkScreenMonitor, ::testing::Values(Screen{1366, 768}, Screen{1920, 1080}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
