// The main screen as the program starts it on screens of 1024 x 768,
// 1280 x 1024 and 1920 x 1080, arranged by the shipped skin's layouts: the
// main frame fills the screen, the video monitor stands centred below the
// frame's tool bar at its size for the screen, and the MDI client with the
// movie windows takes the rest down to the information bar; the record screen
// shows the import window in the room left of the monitor, the edit screen
// the monitor at the frame's left border with the explorer beside it; closing
// the monitor gives its room to the movie windows.
#include "app/application/CBex4App.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/WorkScreens.h"
#include "app/services/InstallServices.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/layout/CLayoutWnd.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutTypes.h"
#include "gui/legacy/requester/CReq.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "settings/transport/TransportWindow.h"
#include "RunningProgram.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Screen {
  LONG width, height;
  // The monitor's window (its picture, its margins and sizing border).
  LONG monitorWidth, monitorHeight;
};

std::ostream& operator<<(std::ostream& out, const Screen& s) { return out << s.width << "x" << s.height; }

// Rectangles compared as text, so that a failure shows both.
std::string Text(const RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + "}";
}
std::string Rect(LONG left, LONG top, LONG right, LONG bottom) { return Text(RECT{left, top, right, bottom}); }

// The frame's tool bar above the movie area, its information bar and border
// below, its border at the sides.
constexpr LONG kTop = 41, kBottom = 35, kSide = 1;

class MainScreenLayout : public ::testing::TestWithParam<Screen>, protected walktest::RunningProgram {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartProgram("layout", RECT{0, 0, GetParam().width, GetParam().height}));
  }
  void TearDown() override {
    // A question to keep changes is answered with its second button (No).
    const bool running = app_ && IsWindow(main_);
    const int exitCode = EndProgram([] {
      SetCReqOpenedHook([](CReq& req) { PostMessage(GetDlgItem(req.GetSafeHwnd(), kNoButton), BM_CLICK, 0, 0); });
    });
    if (running) EXPECT_EQ(0, exitCode);
  }
  static RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }
  static std::string Place(HWND window) { return Text(WindowRect(window)); }
  HWND Monitor() const { return GetVideoMonitor() ? GetVideoMonitor()->m_hWnd : nullptr; }
  HWND MdiClient() const { return GetMainFrame()->GetMdiClient().m_hWnd; }
  // Where the frame's own bars leave room for the movie area, in screen pixels.
  RECT MovieArea() const {
    CRect area;
    GetMainFrame()->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &area);
    POINT origin{0, 0};
    ClientToScreen(main_, &origin);
    area.OffsetRect(origin.x, origin.y);
    return area;
  }
  static HWND LayoutWindow(_tLayoutWndID id) {
    CLayoutWnd* window = GetLayoutWndManager() ? GetLayoutWndManager()->FindLayoutWnd(id) : nullptr;
    return window ? window->GetLayoutHwnd() : nullptr;
  }
  void Click(UINT command) {
    SendMessage(main_, WM_COMMAND, command, 0);
    JxPumpMessages();
  }

};

TEST_P(MainScreenLayout, TheMonitorStandsAboveTheMovieWindowsInTheFrame) {
  const Screen s = GetParam();
  EXPECT_EQ(LAYOUT_NUM_IMPORT, GetCurrentLayoutId()) << "the program starts in the record screen";
  EXPECT_EQ(Rect(0, 0, s.width, s.height), Place(main_));
  const RECT area = MovieArea();
  EXPECT_EQ(Rect(kSide, kTop, s.width - kSide, s.height - kBottom), Text(area)) << "the frame's bars";

  ASSERT_TRUE(IsWindowVisible(Monitor()));
  EXPECT_EQ(main_, GetParent(Monitor())) << "embedded in the frame";
  const LONG left = (s.width - s.monitorWidth) / 2;
  const RECT monitor{left, area.top, left + s.monitorWidth, area.top + s.monitorHeight};
  EXPECT_EQ(Text(monitor), Place(Monitor()));
  const RECT picture = GetMonitorVideoRect(1);
  EXPECT_EQ(picture.right * 3, picture.bottom * 4) << "a 4:3 picture";

  EXPECT_TRUE(IsWindowVisible(MdiClient()));
  EXPECT_EQ(Rect(area.left, monitor.bottom, area.right, area.bottom), Place(MdiClient()));
  // The movie window lies inside the MDI client, below the monitor.
  CMDIChildWnd* movie = GetMainFrame()->MDIGetActive();
  ASSERT_NE(nullptr, movie);
  RECT both{};
  const RECT movieRect = WindowRect(movie->m_hWnd);
  EXPECT_FALSE(IntersectRect(&both, &movieRect, &monitor)) << Text(movieRect);
  // It fills the MDI client, so its lower edge stays above the frame's
  // information bar and on the screen.
  EXPECT_EQ(Place(MdiClient()), Text(movieRect));
}

TEST_P(MainScreenLayout, TheRecordScreenShowsTheImportWindowInTheRoomLeftOfTheMonitor) {
  ASSERT_EQ(LAYOUT_NUM_IMPORT, GetCurrentLayoutId());
  const HWND import = LayoutWindow(LAYOUT_WINDOW_VISIBLE_IMPORT);
  ASSERT_NE(nullptr, import) << "the manager makes the import window for the record screen";
  EXPECT_TRUE(IsWindowVisible(import));
  EXPECT_EQ(main_, GetParent(import)) << "embedded in the frame";
  const RECT area = MovieArea();
  const RECT monitor = WindowRect(Monitor());
  EXPECT_EQ(Rect(area.left, area.top, monitor.left, monitor.bottom), Place(import));
  const RECT placed = WindowRect(import);
  for (HWND other : {Monitor(), LayoutWindow(LAYOUT_WINDOW_VISIBLE_EXPLORER), MdiClient()}) {
    ASSERT_NE(nullptr, other);
    const RECT r = WindowRect(other);
    RECT both{};
    EXPECT_FALSE(IntersectRect(&both, &placed, &r)) << Text(placed) << " covers " << Text(r);
  }
  // Its four ways in stand whole inside it, under its heading.
  for (int button : {33048, 34745, 33049, 34377}) {
    SCOPED_TRACE(button);
    const HWND control = GetDlgItem(import, button);
    ASSERT_NE(nullptr, control);
    EXPECT_TRUE(IsWindowVisible(control));
    const RECT r = WindowRect(control);
    RECT inside{};
    IntersectRect(&inside, &r, &placed);
    EXPECT_EQ(Text(r), Text(inside));
  }
  EXPECT_EQ(nullptr, LayoutWindow(LAYOUT_WINDOW_VISIBLE_VIP_SELECT)) << "no screen shows the movie selector";
}

TEST_P(MainScreenLayout, TheImportWindowGoesWithTheRecordScreenAndComesBackWithIt) {
  const HWND import = LayoutWindow(LAYOUT_WINDOW_VISIBLE_IMPORT);
  ASSERT_NE(nullptr, import);
  const std::string place = Place(import);
  Click(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  ASSERT_EQ(LAYOUT_NUM_EDIT, GetCurrentLayoutId());
  EXPECT_FALSE(IsWindow(LayoutWindow(LAYOUT_WINDOW_VISIBLE_IMPORT)) &&
               IsWindowVisible(LayoutWindow(LAYOUT_WINDOW_VISIBLE_IMPORT)))
      << "the edit screen does not show it";
  Click(ID_WORKSCREEN_FIRST + kWorkModeRecord);
  ASSERT_EQ(LAYOUT_NUM_IMPORT, GetCurrentLayoutId());
  const HWND again = LayoutWindow(LAYOUT_WINDOW_VISIBLE_IMPORT);
  ASSERT_NE(nullptr, again);
  EXPECT_TRUE(IsWindowVisible(again));
  EXPECT_EQ(place, Place(again));
}

// The main frame's procedure, watched for the commands that reach it. The
// clicks are taken there and not carried out, since the recording and the
// disc copy open dialogs of their own.
WNDPROC g_frameProcedure = nullptr;
std::vector<UINT>* g_frameCommands = nullptr;
LRESULT WatchFrameCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && g_frameCommands) {
    // A command comes without a control (with code 1 from an accelerator);
    // a control's notification would carry its window, recorded as 0.
    g_frameCommands->push_back(lParam == 0 ? static_cast<UINT>(wParam) : 0);
    return 0;
  }
  return CallWindowProc(g_frameProcedure, window, message, wParam, lParam);
}

TEST_P(MainScreenLayout, AClickOnAButtonOfTheImportWindowReachesTheMainFramesCommand) {
  const HWND import = LayoutWindow(LAYOUT_WINDOW_VISIBLE_IMPORT);
  ASSERT_NE(nullptr, import);
  std::vector<UINT> commands;
  g_frameCommands = &commands;
  g_frameProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(main_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchFrameCommands)));
  ASSERT_NE(nullptr, g_frameProcedure);
  // Record, import file, disc copy and the recorder, each pressed with the mouse.
  const std::vector<UINT> buttons{33048, 34745, 33049, 34377};
  for (UINT id : buttons) {
    const HWND button = GetDlgItem(import, static_cast<int>(id));
    ASSERT_NE(nullptr, button);
    RECT r{};
    GetClientRect(button, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    SendMessage(button, WM_MOUSEMOVE, 0, at);
    SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(button, WM_LBUTTONUP, 0, at);
    JxPumpMessages();
    // The button's other notifications stay with the panel.
    for (WORD code : {BN_SETFOCUS, BN_KILLFOCUS, BN_DOUBLECLICKED})
      SendMessage(import, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(button));
  }
  // An accelerator's command reaching the panel goes on as it came.
  SendMessage(import, WM_COMMAND, MAKEWPARAM(buttons[0], 1), 0);
  SetWindowLongPtr(main_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProcedure));
  g_frameCommands = nullptr;
  std::vector<UINT> expected = buttons;
  expected.push_back(MAKEWPARAM(buttons[0], 1));
  EXPECT_EQ(expected, commands);
}

// The edit screen has no import window: the monitor moves to the frame's left
// border and the explorer beside it reaches to the right border, so that the
// three windows fill the movie area with no bare frame ground between them.
TEST_P(MainScreenLayout, TheEditScreenPutsTheMonitorAtTheLeftBorderAndLeavesNoRoomEmpty) {
  const Screen s = GetParam();
  const std::string recordMonitor = Place(Monitor());
  const std::string client = Place(MdiClient());
  Click(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  ASSERT_EQ(LAYOUT_NUM_EDIT, GetCurrentLayoutId());
  const RECT area = MovieArea();
  ASSERT_TRUE(IsWindowVisible(Monitor()));
  const RECT monitor{area.left, area.top, area.left + s.monitorWidth, area.top + s.monitorHeight};
  EXPECT_EQ(Text(monitor), Place(Monitor()));
  const HWND explorer = LayoutWindow(LAYOUT_WINDOW_VISIBLE_EXPLORER);
  ASSERT_NE(nullptr, explorer);
  EXPECT_TRUE(IsWindowVisible(explorer));
  EXPECT_EQ(Rect(monitor.right, area.top, area.right, monitor.bottom), Place(explorer));
  EXPECT_EQ(client, Place(MdiClient()));
  // Every point of the movie area belongs to one shown window of the frame.
  std::vector<RECT> shown;
  for (HWND child = GetWindow(main_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child)) shown.push_back(WindowRect(child));
  int bare = 0;
  for (LONG y = area.top; y < area.bottom; y += 4)
    for (LONG x = area.left; x < area.right; x += 4) {
      const POINT at{x, y};
      bool covered = false;
      for (const RECT& r : shown) covered = covered || PtInRect(&r, at);
      if (!covered && bare++ == 0) ADD_FAILURE() << "bare frame ground at " << x << ", " << y;
    }
  EXPECT_EQ(0, bare);
  Click(ID_WORKSCREEN_FIRST + kWorkModeRecord);
  EXPECT_EQ(LAYOUT_NUM_IMPORT, GetCurrentLayoutId());
  EXPECT_EQ(recordMonitor, Place(Monitor())) << "the record screen centres it again";
  EXPECT_EQ(client, Place(MdiClient()));
}

TEST_P(MainScreenLayout, AClosedMonitorLeavesItsRoomToTheMovieWindows) {
  PostMessage(Monitor(), WM_CLOSE, 0, 0);
  JxPumpMessages();
  EXPECT_FALSE(IsWindowVisible(Monitor()));
  EXPECT_EQ(0u, GetCurrentLayoutMask() & LAYOUT_WINDOW_VISIBLE_VIDEO);
  EXPECT_EQ(Text(MovieArea()), Place(MdiClient()));
  CMDIChildWnd* movie = GetMainFrame()->MDIGetActive();
  ASSERT_NE(nullptr, movie);
  EXPECT_EQ(Place(MdiClient()), Place(movie->m_hWnd)) << "the movie window takes the room";
}

// A wide movie asks for a wider picture than the layout gives the monitor
// room for: the picture takes the largest 16:9 size the room holds and the
// monitor covers none of the windows beside it.
TEST_P(MainScreenLayout, AWidePictureFitsTheMonitorsRoomAndCoversNoWindowBesideIt) {
  const Screen s = GetParam();
  const RECT before = WindowRect(Monitor());
  const LONG height = s.monitorHeight * 2 / 3;
  ASSERT_TRUE(SetMonitorVideoSize(height * 16 / 9, height, false));
  JxPumpMessages();
  const RECT monitor = WindowRect(Monitor());
  EXPECT_LE(monitor.right - monitor.left, before.right - before.left);
  EXPECT_LE(monitor.bottom - monitor.top, before.bottom - before.top);
  const MonitorGeometry& g = GetMonitorGeometry();
  EXPECT_NEAR(g.videoWidth * 9.0 / g.videoHeight, 16.0, 0.1) << g.videoWidth << " x " << g.videoHeight;
  for (HWND child = GetWindow(main_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == Monitor() || !IsWindowVisible(child)) continue;
    const RECT other = WindowRect(child);
    RECT both{};
    char name[64] = {};
    GetWindowText(child, name, sizeof name);
    EXPECT_FALSE(IntersectRect(&both, &monitor, &other))
        << "the monitor " << Text(monitor) << " covers '" << name << "' " << Text(other);
  }
}

// A 16:9 movie's picture is lower than the monitor's 4:3 room: the windows
// placed below the monitor move up to its new lower edge in both screens, so
// no band of bare frame ground is left between them.
TEST_P(MainScreenLayout, AfterA16To9PictureTheMovieWindowsMeetTheMonitorsLowerEdge) {
  for (const int screen : {kWorkModeEdit, kWorkModeRecord}) {
    SCOPED_TRACE(screen == kWorkModeEdit ? "edit screen" : "record screen");
    Click(ID_WORKSCREEN_FIRST + screen);
    const MonitorGeometry& g = GetMonitorGeometry();
    const LONG width = g.videoWidth;
    SetMonitorVideoSize(width, width * 9 / 16, false);
    JxPumpMessages();
    EXPECT_NEAR(g.videoWidth * 9.0 / g.videoHeight, 16.0, 0.1) << g.videoWidth << " x " << g.videoHeight;
    const RECT monitor = WindowRect(Monitor());
    const RECT client = WindowRect(MdiClient());
    EXPECT_EQ(monitor.bottom, client.top) << "monitor " << Text(monitor) << ", MDI client " << Text(client);
    const RECT area = MovieArea();
    EXPECT_EQ(area.bottom, client.bottom);
    const HWND beside = LayoutWindow(screen == kWorkModeEdit ? LAYOUT_WINDOW_VISIBLE_EXPLORER : LAYOUT_WINDOW_VISIBLE_IMPORT);
    if (beside && IsWindowVisible(beside)) EXPECT_EQ(monitor.bottom, WindowRect(beside).bottom);
    // A 4:3 picture gives the monitor its room back.
    SetMonitorVideoSize(width, width * 3 / 4, false);
    JxPumpMessages();
  }
}

// The extended transport bar makes the monitor taller through the layout:
// the movie windows and the explorer move down with its lower edge, with a
// picture of the room's shape and with a wide one.
TEST_P(MainScreenLayout, TheExtendedTransportBarMovesTheMovieWindowsDownWithTheMonitor) {
  Click(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  MonitorGeometry& g = GetMonitorGeometry();
  const LONG width = g.videoWidth;
  for (const LONG height : {width * 3 / 4, width * 9 / 16}) {
    SCOPED_TRACE(height * 4 == width * 3 ? "4:3" : "16:9");
    SetMonitorVideoSize(width, height, false);
    JxPumpMessages();
    const LONG normal = g.bottom;
    for (const bool extended : {true, false}) {
      SCOPED_TRACE(extended ? "extended bar" : "normal bar");
      SendMessage(Monitor(), WM_COMMAND, ID_DURUR_ENHANCED_NORMAL, 0);
      JxPumpMessages();
      if (extended) ASSERT_GT(g.bottom, normal) << "the bar's extended row";
      else ASSERT_EQ(normal, g.bottom);
      const RECT monitor = WindowRect(Monitor());
      const RECT client = WindowRect(MdiClient());
      EXPECT_EQ(monitor.bottom, client.top) << "monitor " << Text(monitor) << ", MDI client " << Text(client);
      EXPECT_EQ(MovieArea().bottom, client.bottom);
      const HWND explorer = LayoutWindow(LAYOUT_WINDOW_VISIBLE_EXPLORER);
      if (explorer && IsWindowVisible(explorer)) EXPECT_EQ(monitor.bottom, WindowRect(explorer).bottom);
      const RECT picture = GetMonitorVideoRect(1);
      EXPECT_NEAR(static_cast<double>(width) / height, static_cast<double>(picture.right) / picture.bottom, 0.02)
          << Text(picture);
    }
  }
}

// Opening and closing the extended row moves the monitor's lower edge and the
// movie windows with it: what the frame then shows around the monitor's old
// and new lower edges, and where the monitor stood, is what it shows when
// drawn again from scratch, with no picture of the movie windows or of the
// bar left where they were.
TEST_P(MainScreenLayout, TheExtendedTransportBarLeavesNothingStaleWhereTheMonitorAndTheMovieWindowsWere) {
  Click(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  MonitorGeometry& g = GetMonitorGeometry();
  const LONG width = g.videoWidth;
  for (const LONG height : {width * 9 / 16, width * 3 / 4}) {
    SCOPED_TRACE(height * 4 == width * 3 ? "4:3" : "16:9");
    SetMonitorVideoSize(width, height, false);
    JxPumpMessages();
    for (const bool extended : {true, false}) {
      SCOPED_TRACE(extended ? "extended bar" : "normal bar");
      // Only what the bar's row leaves is looked at.
      ::RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
      JxPumpMessages();
      const RECT before = WindowRect(Monitor());
      SendMessage(Monitor(), WM_COMMAND, ID_DURUR_ENHANCED_NORMAL, 0);
      JxPumpMessages();
      const RECT after = WindowRect(Monitor());
      ASSERT_NE(Text(before), Text(after)) << "the monitor follows the bar";
      ::UpdateWindow(main_);
      const QImage shown = JxReadWindowPixels(main_);
      ::RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
      JxPumpMessages();
      const QImage fresh = JxReadWindowPixels(main_);
      ASSERT_EQ(fresh.size(), shown.size());
      // The monitor's old and new places, and a band across the frame round
      // its old and new lower edges, where the movie windows' top edge was
      // and now is (the frame window stands at the screen's origin).
      RECT both;
      UnionRect(&both, &before, &after);
      const RECT band{0, std::min(before.bottom, after.bottom) - 4, fresh.width(),
                      std::max(before.bottom, after.bottom) + 4};
      for (const RECT& area : {both, band}) {
        int stale = 0;
        POINT first{-1, -1};
        for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(fresh.height(), area.bottom); ++y)
          for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(fresh.width(), area.right); ++x)
            if (shown.pixel(x, y) != fresh.pixel(x, y) && stale++ == 0) first = POINT{x, y};
        EXPECT_EQ(0, stale) << "in " << Text(area) << ", first at " << first.x << "," << first.y << "; monitor "
                            << Text(before) << " to " << Text(after);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, MainScreenLayout,
                         ::testing::Values(Screen{1024, 768, 352, 336}, Screen{1280, 800, 352, 336}, Screen{1280, 1024, 480, 432},
                                           Screen{1920, 1080, 608, 528}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
