// The monitor's transport part and its full-screen button, by mouse: the
// buttons come once the window is up, the object buttons walk the track,
// and the full-screen button stands in the top right.
#include "monitor/MonitorFixture.h"

#include <vector>

#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Markers.h"
#include "monitor/graphics/MonitorPresets.h"
#include "monitor/graphics/MonitorTransport.h"
#include "monitor/services/MonitorCommands.h"
#include "monitor/services/MonitorLaunchServices.h"
#include "platform/ui/UiTest.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/ui/Input.h"
#include "records/PlayListEntry.h"

namespace {

// Drives the transport buttons, the full-screen button and the TV button, and tells apart what the
// monitor answers itself from what it hands to the main window, which shows as an entry in
// commands_. The current object is looked up in the project held by active_, so the object buttons
// work on the movie a test has built. Buttons are made and updated through messages, so the queue
// has to be pumped before their state is read. Settings, launch services and screens belong to the
// whole process, not to one monitor.
class MonitorTransport : public OwnerCommandsTest {
 protected:
  void SetUp() override {
    OwnerCommandsTest::SetUp();
    // The lambda reads active_ when it is called, not here, so it finds a movie that a test makes
    // current later.
    ShellServiceSlot().Update(
        [](ShellServices& s) { s.getCurrentObject = [] { return GetCurrentFlaggedObject(active_, nullptr); }; });
  }
  void TearDown() override {
    OwnerCommandsTest::TearDown();
  }
  // Both halves of the click are sent before the messages are pumped, so a caller sees only the
  // result of the finished click.
  static void Click(CWnd* window) {
    RECT r;
    window->GetWindowRect(&r);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    JxInputMouseButton(at, VK_LBUTTON, true);
    JxInputMouseButton(at, VK_LBUTTON, false);
    JxPumpMessages();
  }
  // Converts both corners from screen to the parent's client coordinates: a child at screen column
  // 500, with the parent's client area starting at 400, gives 100.
  static RECT ClientRectOf(CWnd* child, CWnd* parent) {
    RECT r;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
  }
};

TEST_F(MonitorTransport, TheButtonsAreMadeOnceTheWindowIsUp) {
  // Creates the monitor directly, so that the state before the first pumped message can be looked
  // at.
  ASSERT_TRUE(CreateMainVideoMonitor(&owner_, true));
  CGraphics* monitor = GetVideoMonitor();
  EXPECT_EQ(nullptr, monitor->GetTransportButton(510)) << "the skin asks for them late";
  JxPumpMessages();
  VQ_UniButton* play = monitor->GetTransportButton(510);
  ASSERT_NE(nullptr, play);
  EXPECT_TRUE(play->IsWindowVisible());
  EXPECT_NE(nullptr, monitor->GetTransportButton(ID_TRANSPORT_NEXT_OBJECT));
}

TEST_F(MonitorTransport, TheFullScreenButtonStandsTopRightAndAsksTheMainWindow) {
  CGraphics* monitor = OpenMonitor();
  VQ_UniButton* button = monitor->GetToolButton();
  ASSERT_NE(nullptr, button);
  ASSERT_TRUE(button->IsWindowVisible());
  RECT client;
  monitor->GetClientRect(&client);
  const RECT r = ClientRectOf(button, monitor);
  RECT screen;
  button->GetWindowRect(&screen);
  // The skin's place (61, 7, 83, 29 in its 96 wide frame) from the right.
  EXPECT_EQ(client.right - 13, r.right);
  EXPECT_EQ(7, r.top);
  // In the skin's numbers, 83 - 61 = 22 is the width and 96 - 83 = 13 the margin, which is kept
  // from the right edge whatever the window's width.
  EXPECT_EQ(22, r.right - r.left);
  EXPECT_FALSE(button->IsChecked());
  ASSERT_TRUE(RunMonitorCommand(33261, nullptr, 1));  // tips on
  JxInputMouseMove(POINT{(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2});
  JxPumpMessages();
  char tip[80] = "";
  ::GetWindowText(monitor->GetToolTip()->m_hWnd, tip, sizeof tip);
  EXPECT_STREQ("Fullscreen video monitor (Ctrl+H)", tip);
  Click(button);
  // The count covers the whole test: switching the tips on and hovering must not have left an
  // entry either.
  ASSERT_EQ(1u, commands_.size());
  EXPECT_EQ(static_cast<UINT>(ID_FULLSCREEN_MONITOR), commands_[0]);
}

// The TV button stands left of the full-screen button, shows its television
// in the skin's light glyph colour and says what it opens; a click on it (a
// press and a release) opens the TV & Media Center once and asks nothing of
// the main window.
TEST_F(MonitorTransport, TheTvButtonBesideTheFullScreenButtonOpensTheRecorderOnce) {
  // A local static, because the lambda below has no capture and couldn't use an ordinary local
  // variable.
  static int recorders = 0;
  // The initialiser of a static runs only once in the process, so a repeated run of the test needs
  // this reset.
  recorders = 0;
  const MonitorLaunchServices saved = MonitorLaunchServiceSlot().Get();
  // Counts the call and returns true, as an opening that succeeded would.
  MonitorLaunchServiceSlot().Update([](MonitorLaunchServices& s) { s.openVideoRecorder = [] { return ++recorders > 0; }; });
  CGraphics* monitor = OpenMonitor();
  VQ_UniButton* tv = monitor->GetTvButton();
  ASSERT_NE(nullptr, tv);
  ASSERT_TRUE(tv->IsWindowVisible());
  EXPECT_EQ(ID_MONITOR_TV_RECORDER, ::GetDlgCtrlID(tv->m_hWnd));
  const RECT r = ClientRectOf(tv, monitor), full = ClientRectOf(monitor->GetToolButton(), monitor);
  // The skin's place (35, 7, 57, 29 in its 96 wide frame), 4 pixels left of the full-screen button.
  EXPECT_EQ(full.left - 4, r.right);
  EXPECT_EQ(full.top, r.top);
  EXPECT_EQ(22, r.right - r.left);
  EXPECT_EQ(22, r.bottom - r.top);
  // Its picture: the screen's light frame across the button's middle row,
  // the button's darker face inside the screen and outside the frame.
  ::RedrawWindow(monitor->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const QImage face = JxReadWindowPixels(tv->m_hWnd, true);
  // Makes sure the fixed pixel positions below fit the picture that was read.
  ASSERT_EQ(22, face.width());
  // Grey runs from 0 to 255. The paired points are mirrored in the 22 columns, each pair adding up
  // to 21: 4 and 17, 5 and 16, 7 and 14, 2 and 19.
  auto light = [&](int x, int y) { return qGray(face.pixel(x, y)) > 170; };
  EXPECT_TRUE(light(4, 13) && light(5, 13) && light(16, 13) && light(17, 13)) << "the screen's sides";
  EXPECT_TRUE(light(11, 7) && light(11, 16)) << "its top and bottom";
  EXPECT_FALSE(light(11, 12)) << "the screen inside";
  EXPECT_FALSE(light(2, 12) || light(19, 12)) << "the face beside it";
  EXPECT_TRUE(light(7, 3) && light(14, 3)) << "the aerials";
  ASSERT_TRUE(RunMonitorCommand(33261, nullptr, 1));  // tips on
  RECT screen;
  tv->GetWindowRect(&screen);
  JxInputMouseMove(POINT{(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2});
  JxPumpMessages();
  char tip[80] = "";
  ::GetWindowText(monitor->GetToolTip()->m_hWnd, tip, sizeof tip);
  EXPECT_STREQ("KORVA TV & Media Center", tip);
  Click(tv);
  EXPECT_EQ(1, recorders) << "one click, one opening (not one for the press and the release too)";
  // Other commands would be tolerated here; only the TV button's own number must not reach the
  // main window.
  for (UINT id : commands_) EXPECT_NE(static_cast<UINT>(ID_MONITOR_TV_RECORDER), id) << "not the main window's";
  MonitorLaunchServiceSlot().Exchange(saved);
}

struct MaximisedCase {
  int showControls;
  bool shown;
};

class MaximisedToolButton : public MonitorTransport, public testing::WithParamInterface<MaximisedCase> {};

TEST_P(MaximisedToolButton, ItFollowsTheMaximisedFrameAndShowsPressed) {
  const int saved = ProgramSettings.DDrawShowControlsForMaximized;
  ProgramSettings.DDrawShowControlsForMaximized = GetParam().showControls;
  CGraphics* monitor = OpenMonitor();
  monitor->SetMaximized(true);
  JxPumpMessages();
  VQ_UniButton* button = monitor->GetToolButton();
  EXPECT_EQ(GetParam().shown, button->IsWindowVisible() != FALSE);
  // Place and checked state matter only while the button is shown; with the controls off, being
  // hidden is all that is asked.
  if (GetParam().shown) {
    RECT client;
    monitor->GetClientRect(&client);
    EXPECT_EQ(client.right - 13, ClientRectOf(button, monitor).right);
    // The checked state stands for the maximised monitor and has to go again once it is restored.
    EXPECT_TRUE(button->IsChecked());
  }
  monitor->SetMaximized(false);
  JxPumpMessages();
  EXPECT_TRUE(button->IsWindowVisible());
  EXPECT_FALSE(button->IsChecked());
  ProgramSettings.DDrawShowControlsForMaximized = saved;
}

INSTANTIATE_TEST_SUITE_P(Controls, MaximisedToolButton,
                         testing::Values(MaximisedCase{1, true}, MaximisedCase{0, false}));

// Three objects on the track; the current one is the middle one.
struct NeighbourCase {
  UINT control;
  // Index into the three objects, counted from 0 in track order.
  int current;
  int selected;  // -1: nothing changes, the button is disabled
};

class NeighbourButtons : public MonitorTransport, public testing::WithParamInterface<NeighbourCase> {};

TEST_P(NeighbourButtons, AClickSelectsTheObjectBesideTheCurrentOne) {
  ProjektInfo* movie = ColourMovie(40, 80, 120);
  SampleInfo* track = Track(movie, 0);
  // ColourMovie already supplies the first object, taken from the head of the list; the cast
  // relies on the list link lying at the very start of the entry.
  PlayListEntry* objects[3] = {reinterpret_cast<PlayListEntry*>(GetHead(&track->si_PlayListEntryList))};
  objects[1] = AddVideo(track, 4 * 48000, 6 * 48000, FlatMedia(1, 2, 3, 320, 240));
  objects[2] = AddVideo(track, 6 * 48000, 9 * 48000, FlatMedia(3, 2, 1, 320, 240));
  // The start marker begins at 0, so a jump to another object can be seen: in the first case it
  // has to reach 6 * 48000 = 288000.
  SetCursorEntry(movie, nullptr, MARKER_START, 0);
  SetCurrentObject(movie, objects[GetParam().current], false);
  // Being current and being selected are separate states, so both are set. The click has to clear
  // this flag when it selects a neighbour.
  objects[GetParam().current]->ple_Flags |= PLE_SELECTED;
  CGraphics* monitor = OpenMonitor();
  VQ_UniButton* button = monitor->GetTransportButton(static_cast<int>(GetParam().control));
  ASSERT_NE(nullptr, button);
  ASSERT_TRUE(button->IsWindowVisible());
  // MFC sends this message from its idle loop to refresh the enabled state; sending it here does
  // so at once.
  monitor->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_EQ(GetParam().selected >= 0, button->IsWindowEnabled() != FALSE);
  Click(button);
  // At the end of the track the click must change nothing: from object 2 with no next one, object
  // 2 is still expected.
  const int expected = GetParam().selected >= 0 ? GetParam().selected : GetParam().current;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(i == expected, (objects[i]->ple_Flags & PLE_SELECTED) != 0) << i;
  EXPECT_EQ(objects[expected], GetCurrentFlaggedObject(movie, nullptr));
  if (GetParam().selected >= 0) EXPECT_EQ(objects[expected]->ple_StartSample, GetStartMarkerPos(movie));
  EXPECT_TRUE(commands_.empty()) << "the transport part answers itself";
}

INSTANTIATE_TEST_SUITE_P(Objects, NeighbourButtons,
                         testing::Values(NeighbourCase{ID_TRANSPORT_NEXT_OBJECT, 1, 2},
                                         NeighbourCase{ID_TRANSPORT_PREVIOUS_OBJECT, 1, 0},
                                         NeighbourCase{ID_TRANSPORT_NEXT_OBJECT, 2, -1},
                                         NeighbourCase{ID_TRANSPORT_PREVIOUS_OBJECT, 0, -1}));

// A larger display, or the movie's size given to the monitor: the maximised
// monitor covers its display again.
class MaximisedRefresh : public MonitorTransport, public testing::WithParamInterface<bool> {};

TEST_P(MaximisedRefresh, TheMaximisedMonitorCoversItsDisplayAgain) {
  ProjektInfo* movie = ColourMovie(10, 20, 30);
  CGraphics* monitor = OpenMonitor();
  monitor->SetMaximized(true);
  JxPumpMessages();
  // The display's size when the case doesn't change it; the other case overwrites both values.
  LONG right = 1280, bottom = 1024;
  if (GetParam()) {
    right = 1600, bottom = 1200;
    // The second rectangle leaves out the bottom 40 rows. The window must still reach 1200, not
    // 1160, so it covers the display and not just that smaller area.
    JxSetScreens({RECT{0, 0, right, bottom}}, {RECT{0, 0, right, bottom - 40}});
    ::SendMessage(HWND_BROADCAST, WM_DISPLAYCHANGE, 32, MAKELPARAM(right, bottom));
  } else {
    // Giving the movie's size to the monitor must not shrink the maximised window, so 1280 x 1024
    // is still expected.
    ASSERT_TRUE(ApplyMonitorVideoSize(movie, true));
  }
  JxPumpMessages();
  RECT r;
  monitor->GetWindowRect(&r);
  EXPECT_TRUE(monitor->IsMaximized());
  EXPECT_EQ(0, r.left);
  EXPECT_EQ(right, r.right);
  EXPECT_EQ(bottom, r.bottom);
  // The video is 24 columns narrower than the window and has to follow it: 1256 for 1280, 1576 for
  // 1600.
  EXPECT_EQ(right - 24, GetMonitorGeometry().videoWidth);
}

INSTANTIATE_TEST_SUITE_P(Causes, MaximisedRefresh, testing::Values(false, true));

TEST_F(MonitorTransport, TheFullScreenCommandTogglesTheMonitor) {
  CGraphics* monitor = OpenMonitor();
  // Sent to the monitor, this command is answered there and toggles the state on each call,
  // whereas a click on the full-screen button sends ID_FULLSCREEN_MONITOR to the main window.
  monitor->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TRANSPORT_FULL_SCREEN, 0), 0);
  JxPumpMessages();
  EXPECT_TRUE(monitor->IsMaximized());
  monitor->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TRANSPORT_FULL_SCREEN, 0), 0);
  JxPumpMessages();
  EXPECT_FALSE(monitor->IsMaximized());
  EXPECT_TRUE(commands_.empty());
}

}  // namespace
