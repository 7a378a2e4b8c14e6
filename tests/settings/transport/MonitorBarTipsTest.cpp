// The transport bar under the program's monitor, by mouse: resting on one of
// its buttons shows the prompt of the button's command with its keyboard
// shortcut in the monitor's tip and the prompt's first part in the status
// line. Through the monitor, a tip request of a bar control shows in the
// main frame's skinned tip, and a key goes to the main frame in the name of
// the active movie window. Under a monitor wider than the bar, the bar
// stands on one ground from edge to edge.
#include "monitor/MonitorFixture.h"

#include <string>
#include <vector>

#include "arranger/view/ViewShellServices.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "model/records/Markers.h"
#include "monitor/graphics/MonitorTransport.h"
#include "monitor/services/MonitorCommands.h"
#include "platform/ui/Input.h"
#include "platform/ui/CommCtrl.h"
#include "settings/transport/TransportShellServices.h"
#include "settings/transport/TransportWindow.h"
#include "support/ProgramPump.h"

#include <cstring>
#include <utility>

namespace {

std::vector<std::string> g_status;

// What the bar asked of the main frame.
struct FrameCalls {
  CJXPirv_ToolTip* tip = nullptr;
  HWND frame = nullptr;
  HWND movie = nullptr;
  std::vector<std::pair<HWND, UINT>> offered;
};
FrameCalls g_frame;

TransportShellServices RecordingFrame() {
  TransportShellServices set;
  set.styledToolTip = [] { return g_frame.tip; };
  set.mainFrameWindow = [] { return g_frame.frame; };
  set.activeMovieWindow = [] { return g_frame.movie; };
  set.mainFramePreTranslate = [](MSG* msg) {
    g_frame.offered.emplace_back(msg->hwnd, msg->message);
    return true;
  };
  return set;
}

class MonitorBarTips : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    g_status.clear();
    savedTransport_ = MonitorTransportServiceSlot().Get();
    savedShell_ = ViewShellServiceSlot().Get();
    savedFrame_ = TransportShellServiceSlot().Exchange(RecordingFrame());
    g_frame = FrameCalls{};
    InstallTransportWindowServices();
    ViewShellServiceSlot().Update([](ViewShellServices& s) {
      // The shell's prompts carry the shortcut of the command's key.
      s.commandText = [](UINT command, std::string* text) {
        if (command == 33221) *text = "Stops playback\nStop (Space)";
        return !text->empty();
      };
      s.setStatusText = [](const char* text) { g_status.push_back(text ? text : ""); };
    });
  }
  void TearDown() override {
    DestroyMainVideoMonitor();
    MonitorTransportServiceSlot().Exchange(savedTransport_);
    ViewShellServiceSlot().Exchange(savedShell_);
    TransportShellServiceSlot().Exchange(savedFrame_);
    MonitorTest::TearDown();
  }
  // The monitor's tip after the mouse came to rest on the bar's control.
  static std::string TipOver(CGraphics* monitor, int id) {
    HWND control = ::GetDlgItem(monitor->m_hWnd, id);
    EXPECT_NE(nullptr, control) << id;
    if (!control) return "";
    RECT r;
    ::GetWindowRect(control, &r);
    // The button the mouse leaves lets it go on the first move; the second
    // reaches the new one.
    for (int x : {0, 1}) {
      JxInputMouseMove(POINT{(r.left + r.right) / 2 + x, (r.top + r.bottom) / 2});
      JxPumpMessages();
    }
    char tip[80] = "";
    ::GetWindowText(monitor->GetToolTip()->m_hWnd, tip, sizeof tip);
    return tip;
  }

 private:
  MonitorTransportServices savedTransport_;
  ViewShellServices savedShell_;
  TransportShellServices savedFrame_;
};

// The shipped skin asks for the bar's controls after the monitor's creation:
// the monitor posts itself the request and makes them when it arrives.
TEST_F(MonitorBarTips, TheBarsControlsAreMadeWhenTheMonitorsLateRequestArrives) {
  SetVideoOutputType(0);
  ProgramSettings.VideoOptimizationMode = 0;
  ASSERT_TRUE(CreateMainVideoMonitor(&owner_, true));
  CGraphics* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  EXPECT_EQ(nullptr, ::GetDlgItem(monitor->m_hWnd, ID_DURUR_PLAY)) << "nothing made before the request arrives";
  JxPumpMessages();
  EXPECT_NE(nullptr, ::GetDlgItem(monitor->m_hWnd, ID_DURUR_PLAY));
  EXPECT_NE(nullptr, ::GetDlgItem(monitor->m_hWnd, ID_DURUR_SCROLL));
}

TEST_F(MonitorBarTips, ABarButtonShowsItsCommandsPromptWithTheShortcut) {
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  ASSERT_TRUE(RunMonitorCommand(33261, nullptr, 1));  // tips on
  EXPECT_EQ("Stop (Space)", TipOver(monitor, ID_DURUR_STOP));
  ASSERT_FALSE(g_status.empty());
  EXPECT_EQ("Stops playback", g_status.back());
  // A button whose command the shell gives no prompt for shows the string
  // table's own.
  EXPECT_EQ("Looped Playback (Spacebar)", TipOver(monitor, ID_DURUR_PLAY));
  EXPECT_EQ("The range between start and end marker will be played back looped", g_status.back());
}

// A tool tip asks the monitor for a bar control's text: the status part goes
// to the status line and the tip to the main frame's skinned tip over the
// control's place in the frame, leaving the request's own text empty.
TEST_F(MonitorBarTips, ATipRequestOverABarControlShowsTheFramesSkinnedTip) {
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  auto* styled = new CJXPirv_ToolTip();
  ASSERT_TRUE(styled->Create(&owner_, 0, "TT_DEFAULT_STYLE"));
  g_frame.tip = styled;
  g_frame.frame = owner_.m_hWnd;
  HWND stop = ::GetDlgItem(monitor->m_hWnd, ID_DURUR_STOP);
  ASSERT_NE(nullptr, stop);
  NMTTDISPINFOA info{};
  info.hdr.hwndFrom = styled->m_hWnd;
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(stop);
  info.hdr.code = TTN_NEEDTEXTA;
  info.uFlags = TTF_IDISHWND;
  std::strcpy(info.szText, "old");
  ::SendMessage(monitor->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
  ASSERT_FALSE(g_status.empty());
  EXPECT_EQ("Stops playback", g_status.back());
  const JXToolTipTool* tool = styled->FindTool(0);
  ASSERT_NE(nullptr, tool);
  EXPECT_EQ("Stop (Space)", tool->text);
  RECT area{};
  ::GetWindowRect(stop, &area);
  ::MapWindowPoints(nullptr, owner_.m_hWnd, reinterpret_cast<POINT*>(&area), 2);
  EXPECT_TRUE(::EqualRect(&tool->rc, &area));
  EXPECT_STREQ("", info.lpszText);
  styled->DestroyWindow();
  delete styled;
}

// A key pressed while the monitor has the focus goes to the main frame in
// the name of the active movie window; without one it takes the monitor's
// own way to the main window.
TEST_F(MonitorBarTips, AKeyGoesToTheFrameInTheNameOfTheActiveMovieWindow) {
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  CWnd movie;
  ASSERT_TRUE(movie.CreateEx(0, AfxRegisterWndClass(0), "movie", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  g_frame.movie = movie.m_hWnd;
  ::PostMessage(monitor->m_hWnd, WM_KEYDOWN, 'N', 1);
  jxtest::PumpAsTheProgram();
  EXPECT_EQ((std::vector<std::pair<HWND, UINT>>{{movie.m_hWnd, WM_KEYDOWN}}), g_frame.offered);
  EXPECT_TRUE(owner_.keys.empty());

  g_frame.offered.clear();
  g_frame.movie = nullptr;
  ::PostMessage(monitor->m_hWnd, WM_KEYDOWN, 'M', 1);
  jxtest::PumpAsTheProgram();
  EXPECT_TRUE(g_frame.offered.empty());
  EXPECT_EQ((std::vector<UINT>{'M'}), owner_.keys);
  movie.DestroyWindow();
}

// The bar's looks under the monitor.
class MonitorBar : public MonitorBarTips {};

// The bar under a monitor wider than the bar: its picture fills the bar's
// middle and the monitor's plate the rest, and the fader runs over both.
// Row by row, the ground just inside the bar's picture and beside it is the
// same, so that the bar stands on one plate with no edge through its fader.
TEST_F(MonitorBar, UnderAWideMonitorTheBarStandsOnOneGroundFromEdgeToEdge) {
  SetVideoOutputType(0);
  ProgramSettings.VideoOptimizationMode = 0;
  ASSERT_TRUE(CreateMainVideoMonitor(&owner_, true));
  CGraphics* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  JxPumpMessages();
  for (LONG width : {760L, 1000L}) {
    monitor->SetWindowPos(nullptr, 20, 20, width, 338, SWP_NOZORDER);
    ::RedrawWindow(monitor->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    JxPumpMessages();
    const QImage pixels = JxReadWindowPixels(monitor->m_hWnd, true);
    RECT client;
    ::GetClientRect(monitor->m_hWnd, &client);
    ASSERT_EQ(client.right, pixels.width());
    // The first button stands 4 pixels inside the bar's picture, the fader
    // runs from 4 pixels inside the strip's left edge.
    HWND first = ::GetDlgItem(monitor->m_hWnd, ID_DURUR_JUMP_TO_START);
    HWND fader = ::GetDlgItem(monitor->m_hWnd, ID_DURUR_SCROLL);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, fader);
    auto placeOf = [&](HWND control) {
      RECT r;
      ::GetWindowRect(control, &r);
      ::MapWindowPoints(nullptr, monitor->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      return r;
    };
    const RECT button = placeOf(first), track = placeOf(fader);
    ASSERT_GT(button.left - 4, width / 4) << "the bar's picture stands in the middle of a wider monitor";
    const LONG inside = button.left - 2, beside = button.left - 12;
    // Whether a visible control of the monitor covers the point.
    auto covered = [&](LONG x, LONG y) {
      for (HWND child = ::GetWindow(monitor->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child)) continue;
        const RECT r = placeOf(child);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
      }
      return false;
    };
    int compared = 0;
    for (LONG y = track.top - 4; y < client.bottom - 3; ++y) {
      if (covered(inside, y) || covered(beside, y)) continue;
      ++compared;
      EXPECT_EQ(pixels.pixel(beside, y), pixels.pixel(inside, y))
          << "width " << width << ", row " << y << " (the fader's top at " << track.top << "): " << std::hex
          << pixels.pixel(beside, y) << " beside the bar's picture, " << pixels.pixel(inside, y) << " inside";
    }
    EXPECT_GT(compared, 20) << width;
    // Along the fader's top edge, the rows above it are one ground across
    // the bar's picture's edges.
    for (LONG y = track.top - 2; y < track.top; ++y)
      for (LONG x = track.left; x < track.right; x += 7)
        if (!covered(x, y))
          EXPECT_EQ(pixels.pixel(track.left, y), pixels.pixel(x, y)) << "row " << y << ", column " << x;
  }
}

// The shipped skin makes the bar's controls once the monitor is up: the
// monitor's transport part is drawn again then, now with the bar's ground.
TEST_F(MonitorBar, OnceTheLateControlsAreMadeTheMonitorDrawsItsTransportPartAgain) {
  SetVideoOutputType(0);
  ProgramSettings.VideoOptimizationMode = 0;
  ASSERT_TRUE(CreateMainVideoMonitor(&owner_, true));
  CGraphics* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  MSG late{};
  ASSERT_TRUE(::PeekMessage(&late, monitor->m_hWnd, WM_TRANSPORT_LATE_CREATION, WM_TRANSPORT_LATE_CREATION,
                            PM_REMOVE));
  ::ValidateRect(monitor->m_hWnd, nullptr);
  ::DispatchMessage(&late);
  ASSERT_NE(nullptr, ::GetDlgItem(monitor->m_hWnd, ID_DURUR_PLAY));
  RECT client, update{};
  ::GetClientRect(monitor->m_hWnd, &client);
  ASSERT_TRUE(::GetUpdateRect(monitor->m_hWnd, &update, FALSE));
  EXPECT_LE(update.left, 0);
  EXPECT_GE(update.right, client.right);
  EXPECT_GE(update.bottom, client.bottom);
  EXPECT_LE(update.top, client.bottom - GetMonitorGeometry().bottom);
  JxPumpMessages();
}

}  // namespace

namespace {

// A user's click at the middle of one of the monitor's bar buttons.
void ClickBarButton(CGraphics* monitor, int id) {
  HWND button = ::GetDlgItem(monitor->m_hWnd, id);
  ASSERT_NE(nullptr, button) << id;
  ASSERT_TRUE(::IsWindowVisible(button)) << id;
  RECT r;
  ::GetWindowRect(button, &r);
  const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
}

}  // namespace

// Opening the extended bar makes the monitor taller by the bar's growth, the
// video keeping its size; closing it gives the height back.
TEST_F(MonitorBarTips, TheExtendedBarMakesTheMonitorTallerByItsGrowth) {
  const bool wanted = DururExtendedWanted();
  DururExtendedWanted() = false;
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  monitor->UpdateDialogControls(monitor, FALSE);
  JxPumpMessages();
  RECT before;
  ::GetWindowRect(monitor->m_hWnd, &before);
  ASSERT_EQ(52, GetMonitorGeometry().bottom) << "the shipped skin's normal bar: 42 and its 10";
  ClickBarButton(monitor, ID_DURUR_ENHANCED_NORMAL);
  EXPECT_TRUE(DururExtendedWanted());
  EXPECT_EQ(80, GetMonitorGeometry().bottom);
  RECT r;
  ::GetWindowRect(monitor->m_hWnd, &r);
  EXPECT_EQ(before.bottom - before.top + 28, r.bottom - r.top);
  EXPECT_EQ(before.right - before.left, r.right - r.left);
  monitor->UpdateDialogControls(monitor, FALSE);
  JxPumpMessages();
  ClickBarButton(monitor, ID_DURUR_ENHANCED);
  EXPECT_FALSE(DururExtendedWanted());
  EXPECT_EQ(52, GetMonitorGeometry().bottom);
  ::GetWindowRect(monitor->m_hWnd, &r);
  EXPECT_EQ(before.bottom - before.top, r.bottom - r.top);
  DururExtendedWanted() = wanted;
}

// The bar's full-screen button maximises the monitor and shows it pressed,
// the extended bar then keeping the maximised size; a second click gives the
// monitor its normal place back.
TEST_F(MonitorBarTips, TheFullScreenButtonMaximisesTheMonitorAndGivesItBack) {
  const bool wanted = DururExtendedWanted();
  DururExtendedWanted() = false;
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  monitor->UpdateDialogControls(monitor, FALSE);
  JxPumpMessages();
  RECT normal;
  ::GetWindowRect(monitor->m_hWnd, &normal);
  ClickBarButton(monitor, ID_DURUR_FULLSCREEN);
  ASSERT_TRUE(monitor->IsMaximized());
  monitor->UpdateDialogControls(monitor, FALSE);
  JxPumpMessages();
  auto* full =
      dynamic_cast<VQ_UniButton*>(CWnd::FromHandlePermanent(::GetDlgItem(monitor->m_hWnd, ID_DURUR_FULLSCREEN)));
  ASSERT_NE(nullptr, full);
  EXPECT_TRUE(full->IsPressed());
  RECT r, maximised;
  ::GetWindowRect(monitor->m_hWnd, &maximised);
  EXPECT_GT(maximised.right - maximised.left, normal.right - normal.left);
  // The extended bar does not make a maximised monitor taller: it lays
  // itself out again in its place.
  ClickBarButton(monitor, ID_DURUR_ENHANCED_NORMAL);
  ::GetWindowRect(monitor->m_hWnd, &r);
  EXPECT_TRUE(::EqualRect(&maximised, &r));
  monitor->UpdateDialogControls(monitor, FALSE);
  JxPumpMessages();
  ClickBarButton(monitor, ID_DURUR_ENHANCED);
  monitor->UpdateDialogControls(monitor, FALSE);
  JxPumpMessages();
  ClickBarButton(monitor, ID_DURUR_FULLSCREEN);
  EXPECT_FALSE(monitor->IsMaximized());
  ::GetWindowRect(monitor->m_hWnd, &r);
  EXPECT_TRUE(::EqualRect(&normal, &r));
  monitor->UpdateDialogControls(monitor, FALSE);
  JxPumpMessages();
  EXPECT_FALSE(full->IsPressed());
  DururExtendedWanted() = wanted;
}

// Under the monitor, the extended bar's jog wheel dragged by half its width
// (one unit) moves the movie's start marker on by 15 frames, and back again
// when dragged the other way.
TEST_F(MonitorBarTips, TheJogWheelUnderTheMonitorMovesTheStartMarkerByFifteenFramesAUnit) {
  const bool wanted = DururExtendedWanted();
  DururExtendedWanted() = true;
  ProjektInfo* movie = ColourMovie(10, 20, 30);
  // Five frames in (the movie is a second long).
  SetCursorEntry(movie, nullptr, MARKER_START, 5 * 1920);
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  monitor->UpdateDialogControls(monitor, FALSE);
  JxPumpMessages();
  HWND jog = ::GetDlgItem(monitor->m_hWnd, ID_DURUR_JOG);
  ASSERT_NE(nullptr, jog);
  ASSERT_TRUE(::IsWindowVisible(jog));
  ASSERT_TRUE(::IsWindowEnabled(jog));
  RECT r;
  ::GetWindowRect(jog, &r);
  const int half = (r.right - r.left) / 2, y = (r.top + r.bottom) / 2;
  const auto drag = [&](int from, int to) {
    JxInputMouseButton(POINT{from, y}, VK_LBUTTON, true);
    JxPumpMessages();
    JxInputMouseMove(POINT{to, y});
    JxPumpMessages();
    JxInputMouseButton(POINT{to, y}, VK_LBUTTON, false);
    JxPumpMessages();
  };
  drag(r.left + 2, r.left + 2 + half);
  EXPECT_EQ((5 + 15) * 1920, GetStartMarkerPos(movie));
  drag(r.left + 2 + half, r.left + 2);
  EXPECT_EQ(5 * 1920, GetStartMarkerPos(movie));
  DururExtendedWanted() = wanted;
}
