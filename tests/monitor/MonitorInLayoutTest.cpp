// The monitor in the main screen's layouts: maximised through the layout
// manager (out of the main frame and back in an embedded layout) and dragged
// by its frame in a free one, all by mouse input.
#include "monitor/MonitorFixture.h"

#include <filesystem>
#include <vector>

#include "gui/layout/LayoutTestSupport.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "monitor/services/MonitorCommands.h"

namespace {

// A printf template with two gaps: the first takes the options of the layout, the second whole
// lines of the video section. A literal percent sign added here would have to be doubled.
const char* const kLayouts = R"(
[LAYOUT]
count = 1
0 = Edit

[LAYOUT:EDIT]
number = LAYOUT_NUM_EDIT
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO
options = %s

[LAYOUT:GLOBAL:MAINFRAME]
align000 = 0, JXGUI_LEFT, JXGUI_TOP, JXGUI_RIGHT, JXGUI_BOTTOM, JXGUI_SIZEX|JXGUI_SIZEY, 0, 0, 0, 0, 0, 0

[LAYOUT:GLOBAL:VIDEO]
%s
)";

// The cases fill this by position, so a new field belongs at the end with a default; otherwise the
// existing initialisers shift to the wrong members.
struct LayoutCase {
  const char* options;
  // This is the expectation and not an input: it has to agree with the options, which alone decide
  // how the monitor is laid out.
  bool embedded;
  // It replaces a whole line of the template, so it may hold several settings joined by line
  // feeds, as the rule cases do with a position and an align000 line.
  const char* video = "defaultPosition = 300, 120, 660, 420";
  bool twoScreens = false;
  // The expected state right after SetUp, read by StoredMaximised alone; the other suites leave it
  // at false.
  bool maximised = false;  // at first
};

// Before a test body runs, SetUp has written the skin, started a layout manager on it, registered
// a frame window, created the monitor with that frame as its owner and run one layout update. The
// tests then work on monitor_ with real mouse input and compare window rectangles.
class MonitorInLayout : public MonitorTest, public testing::WithParamInterface<LayoutCase> {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    // MonitorTest::SetUp has set one display already; this replaces it before any layout exists.
    // The second display begins at x = 1280, so a stored position of 1500 falls on it.
    if (GetParam().twoScreens)
      JxSetScreens({RECT{0, 0, 1280, 1024}, RECT{1280, 0, 2560, 1024}},
                   {RECT{0, 0, 1280, 984}, RECT{1280, 0, 2560, 984}});
    std::filesystem::remove(layout_test::SettingsFile());
    char skin[1024];
    // snprintf cuts what does not fit into the 1024 bytes without an error, so a much longer case
    // needs a larger buffer.
    std::snprintf(skin, sizeof skin, kLayouts, GetParam().options, GetParam().video);
    jxtest::WriteFileText(layout_test::SkinFile(), skin);
    LayoutConfigServices services;
    services.configFile = layout_test::TestConfigFile;
    // The call hands back the services that were installed before, and TearDown puts them in
    // again.
    savedConfig_ = SetLayoutConfigServices(services);
    manager_ = std::make_unique<CLayoutWndManager>();
    // The slot takes a plain pointer; manager_ stays the owner, so TearDown has to clear the slot
    // as well.
    SetLayoutWndManager(manager_.get());
    ASSERT_TRUE(manager_->Init(nullptr, LAYOUT_NUM_EDIT));
    ASSERT_TRUE(frame_.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    frame_.InitLayoutWnd("MainFrame", LAYOUT_WINDOW_VISIBLE_MAINFRAME, manager_.get());
    ColourMovie(40, 160, 40);
    // The same two settings as in OpenMonitor, which cannot be used here: it creates the monitor
    // for owner_ and moves it to a place of its own, while here the layout has to place it.
    SetVideoOutputType(0);
    ProgramSettings.VideoOptimizationMode = 0;
    ASSERT_TRUE(CreateMainVideoMonitor(&frame_, true));
    monitor_ = GetVideoMonitor();
    manager_->ModifyStateFlags(0, 12);
    // Mask and options are passed back as they are, so this lays the windows out anew without
    // choosing another layout. The sizes the tests start from come from here.
    manager_->UpdateLayout(manager_->GetCurrentMask(), manager_->GetCurrentOptions(), 0x201, 0, 0);
    JxPumpMessages();
  }
  void TearDown() override {
    // The monitor goes while its frame and the layout manager still exist. MonitorTest::TearDown
    // makes the same call again, by then without a monitor.
    DestroyMainVideoMonitor();
    // GoogleTest runs TearDown even after a failed ASSERT in SetUp, so the frame may never have
    // been created.
    if (frame_.m_hWnd) frame_.DestroyWindow();
    manager_.reset();
    SetLayoutWndManager(nullptr);
    SetLayoutConfigServices(savedConfig_);
    std::filesystem::remove(layout_test::SettingsFile());
    MonitorTest::TearDown();
  }

  // Screen coordinates with the window's frame included, also for a child window. Embedded and
  // free layouts can therefore be compared by the same numbers.
  RECT WindowRect() const {
    RECT r;
    ::GetWindowRect(monitor_->m_hWnd, &r);
    return r;
  }
  // The point comes by value and is converted in place. Mouse input takes screen points, while
  // GetVideoRect gives client ones.
  POINT OnScreen(POINT client) const {
    ::ClientToScreen(monitor_->m_hWnd, &client);
    return client;
  }
  // Each step is handled before the next one comes.
  static void Button(POINT screen, bool down) {
    JxInputMouseButton(screen, VK_LBUTTON, down);
    // DoubleClick queues its four button messages and pumps once; a drag needs the press handled
    // before the first move arrives.
    JxPumpMessages();
  }
  static void Move(POINT screen) {
    JxInputMouseMove(screen);
    JxPumpMessages();
  }
  // Both tests are needed: for a popup window GetParent returns the owner, so a free monitor owned
  // by the frame would pass the second test alone.
  bool IsChildOfFrame() const {
    return (::GetWindowLong(monitor_->m_hWnd, GWL_STYLE) & WS_CHILD) && ::GetParent(monitor_->m_hWnd) == frame_.m_hWnd;
  }

  layout_test::TestWnd frame_;
  std::unique_ptr<CLayoutWndManager> manager_;
  // Borrowed from GetVideoMonitor and of use only until TearDown destroys the monitor.
  CGraphics* monitor_ = nullptr;
  LayoutConfigServices savedConfig_;
};

// One body for both layouts: the maximised state has to look the same in each, and only the way
// back differs, to a child of the frame or to a top-level window.
TEST_P(MonitorInLayout, ADoubleClickMaximisesThroughTheLayoutAndASecondOneBringsTheMonitorBack) {
  const bool embedded = GetParam().embedded;
  ASSERT_EQ(embedded, IsChildOfFrame());
  const RECT before = WindowRect();
  const RECT video = monitor_->GetVideoRect();
  DoubleClick(OnScreen(POINT{(video.left + video.right) / 2, (video.top + video.bottom) / 2}));
  // An ASSERT, because the second double click toggles: had the first one failed, it would
  // maximise the monitor instead of restoring it.
  ASSERT_TRUE(IsVideoMonitorMaximized());
  // The layout knows it maximised, and the monitor stands over the whole
  // display as a top-level window.
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_VIDEO, manager_->GetCurrentLayout()->GetMaximizedMask() & LAYOUT_WINDOW_VISIBLE_VIDEO);
  EXPECT_FALSE(::GetWindowLong(monitor_->m_hWnd, GWL_STYLE) & WS_CHILD);
  // The root ancestor of a top-level window is the window itself; for an embedded monitor it would
  // be the frame.
  EXPECT_EQ(monitor_->m_hWnd, ::GetAncestor(monitor_->m_hWnd, GA_ROOT));
  EXPECT_TRUE(::IsWindowVisible(monitor_->m_hWnd));
  const RECT full = WindowRect();
  EXPECT_EQ(0, full.left);
  EXPECT_EQ(0, full.top);
  EXPECT_EQ(1280, full.right);
  // The full display height, not the 984 of the work area.
  EXPECT_EQ(1024, full.bottom);

  // A screen point near the middle of the display. The maximised monitor starts at 0, 0, so no
  // conversion from client coordinates is needed.
  DoubleClick(POINT{640, 500});
  ASSERT_FALSE(IsVideoMonitorMaximized());
  EXPECT_EQ(0u, manager_->GetCurrentLayout()->GetMaximizedMask() & LAYOUT_WINDOW_VISIBLE_VIDEO);
  EXPECT_EQ(embedded, IsChildOfFrame());
  const RECT after = WindowRect();
  EXPECT_TRUE(EqualRect(&before, &after)) << after.left << "," << after.top << "," << after.right << ","
                                          << after.bottom;
  // The margins are checked apart from the rectangle, since a window of the right size could still
  // have its picture in the wrong place.
  EXPECT_EQ(11, GetMonitorGeometry().left);
  EXPECT_EQ(36, GetMonitorGeometry().top);
}

// The monitor is hidden while it changes between the layouts: every size it
// takes on the way comes while it is hidden, and it shows again only when
// the current layout shows it.
namespace shown_while_sized {
// A window procedure carries no pointer to the test, so the replaced procedure and the record live
// at namespace scope and serve one window at a time.
WNDPROC monitorProc = nullptr;
std::vector<bool> visibleAtSize;
LRESULT Recording(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Visibility is read before the message is passed on, so the entry tells the state in which the
  // size arrived and not what the handler made of it.
  if (message == WM_SIZE) visibleAtSize.push_back(::IsWindowVisible(hwnd) != FALSE);
  return CallWindowProc(monitorProc, hwnd, message, wParam, lParam);
}
}  // namespace shown_while_sized

TEST_P(MonitorInLayout, TheMonitorIsHiddenWhileItMaximisesAndShowsOnlyInALayoutThatShowsIt) {
  using namespace shown_while_sized;
  // The record outlives a test and the body runs once per layout, so entries of the earlier run
  // must go.
  visibleAtSize.clear();
  // Hooked only after SetUp, which leaves the sizes of the first layout update out of the record.
  monitorProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(monitor_->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Recording)));
  const RECT video = monitor_->GetVideoRect();
  DoubleClick(OnScreen(POINT{(video.left + video.right) / 2, (video.top + video.bottom) / 2}));
  ASSERT_TRUE(IsVideoMonitorMaximized());
  // IsWindowVisible asks the parents too, so in the embedded layout this also needs a visible
  // frame.
  EXPECT_TRUE(::IsWindowVisible(monitor_->m_hWnd));
  DoubleClick(POINT{640, 500});
  ASSERT_FALSE(IsVideoMonitorMaximized());
  EXPECT_TRUE(::IsWindowVisible(monitor_->m_hWnd));
  // Without this an empty record would pass the comparison below, which builds its list from the
  // recorded length: three sizes are compared with three times false.
  ASSERT_GE(visibleAtSize.size(), 2u);
  EXPECT_EQ(std::vector<bool>(visibleAtSize.size(), false), visibleAtSize);

  // A layout mask without the monitor: the layout manager's maximise and
  // restore leave it hidden.
  const uint32_t mask = manager_->GetCurrentMask();
  // Clears the monitor's bit alone and keeps the other windows in the mask.
  manager_->SetCurrentMask(mask & ~LAYOUT_WINDOW_VISIBLE_VIDEO);
  auto* layoutWnd = dynamic_cast<CGraphicsLayoutWnd*>(monitor_);
  // Maximise comes first and restore second, so the loop also ends with a normal monitor.
  for (const bool maximise : {true, false}) {
    layoutWnd->SetLayoutMaximized(maximise);
    JxPumpMessages();
    EXPECT_EQ(maximise, IsVideoMonitorMaximized());
    EXPECT_FALSE(::IsWindowVisible(monitor_->m_hWnd));
  }
  manager_->SetCurrentMask(mask);
  ::SetWindowLongPtr(monitor_->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(monitorProc));
}

// In the embedded layout the same drag is carried out but the expected offset is zero.
TEST_P(MonitorInLayout, ThePressedFrameDragsTheMonitorInAFreeLayoutOnly) {
  const RECT before = WindowRect();
  const POINT press = OnScreen(POINT{5, 100});  // the left edge of the frame
  Button(press, true);
  Move(POINT{press.x + 20, press.y + 10});
  // Both moves count from the press point, not from each other: the expected offset is 45, 30 and
  // not the sum 65, 40.
  Move(POINT{press.x + 45, press.y + 30});
  Button(POINT{press.x + 45, press.y + 30}, false);
  const int dx = GetParam().embedded ? 0 : 45, dy = GetParam().embedded ? 0 : 30;
  const RECT after = WindowRect();
  EXPECT_EQ(before.left + dx, after.left);
  EXPECT_EQ(before.top + dy, after.top);
  EXPECT_EQ(before.right - before.left, after.right - after.left);
  EXPECT_EQ(before.bottom - before.top, after.bottom - after.top);
  // The release has to give up the mouse capture; a kept one would go on sending moves to the
  // monitor.
  EXPECT_EQ(nullptr, ::GetCapture());
  // A later move without the button moves nothing.
  Move(POINT{press.x + 80, press.y + 80});
  const RECT later = WindowRect();
  EXPECT_TRUE(EqualRect(&after, &later));
}

TEST_P(MonitorInLayout, TheStandardResolutionIsTheSizeTheLayoutGivesTheMonitor) {
  RECT layoutRect;
  ASSERT_TRUE(dynamic_cast<CLayoutWnd*>(monitor_)->GetLayoutRect(&layoutRect, 0));
  // Worked out before the size is changed below, as the picture area inside the rectangle the
  // layout gives the monitor.
  const RECT expected = monitor_->GetVideoRect(&layoutRect);
  ASSERT_TRUE(SetMonitorVideoSize(176, 144, true));
  // Makes sure that the picture has really left its standard size; otherwise the command could do
  // nothing and still pass.
  ASSERT_EQ(176, GetMonitorGeometry().videoWidth);
  ASSERT_TRUE(CanRunMonitorCommand(33208, active_));
  EXPECT_TRUE(RunMonitorCommand(33208, active_, 0));
  EXPECT_EQ(expected.right - expected.left, GetMonitorGeometry().videoWidth);
  EXPECT_EQ(expected.bottom - expected.top, GetMonitorGeometry().videoHeight);
}

TEST_P(MonitorInLayout, WindowAndVideoRectanglesConvertBothWays) {
  RECT window;
  ASSERT_TRUE(GetMonitorWindowRect(&window));
  const RECT video = GetMonitorVideoRect(2);
  // Each conversion is compared with a rectangle obtained without it. A mere round trip would miss
  // two errors that cancel each other.
  const RECT converted = monitor_->WindowRectToVideoRect(window);
  EXPECT_TRUE(EqualRect(&video, &converted)) << converted.left << "," << converted.top << "," << converted.right;
  const RECT back = monitor_->VideoRectToWindowRect(video);
  EXPECT_TRUE(EqualRect(&window, &back)) << back.left << "," << back.top << "," << back.right << "," << back.bottom;
}

TEST_P(MonitorInLayout, TheWindowRectangleIsPlacedOnTheScreenAndTheLayoutPutsItBack) {
  RECT layoutRect;
  ASSERT_TRUE(GetMonitorLayoutRect(&layoutRect));
  const RECT moved{400, 300, 820, 690};
  ::ShowWindow(monitor_->m_hWnd, SW_HIDE);
  // The monitor was hidden just before, so the call has to show it as well as move it.
  ASSERT_TRUE(SetMonitorWindowRect(moved));
  EXPECT_TRUE(::IsWindowVisible(monitor_->m_hWnd));
  RECT now;
  ASSERT_TRUE(GetMonitorWindowRect(&now));
  EXPECT_TRUE(EqualRect(&moved, &now)) << now.left << "," << now.top << "," << now.right << "," << now.bottom;
  // Asked for a hidden monitor, the shown one stays where it is.
  UpdateMonitorLayoutState(true);
  ASSERT_TRUE(GetMonitorWindowRect(&now));
  EXPECT_TRUE(EqualRect(&moved, &now));
  UpdateMonitorLayoutState(false);
  RECT client;
  ::GetClientRect(monitor_->m_hWnd, &client);
  ::MapWindowPoints(monitor_->m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  // The layout rectangle describes the client area, hence the mapping of the client corners to the
  // screen instead of a comparison with the window rectangle.
  EXPECT_TRUE(EqualRect(&layoutRect, &client)) << client.left << "," << client.top << "," << client.right;
  EXPECT_EQ(GetParam().embedded, IsChildOfFrame());
}

TEST_P(MonitorInLayout, ANewLayoutWindowGivesTheBottomMarginBackToTheTransportPart) {
  // A reference to the live geometry: the later reads of g.bottom see what the layout updates
  // write.
  MonitorGeometry& g = GetMonitorGeometry();
  g.bottom = 90;
  const uint32_t mask = manager_->GetCurrentMask(), options = manager_->GetCurrentOptions();
  // A plain refresh keeps the margin.
  manager_->UpdateLayout(mask, options, 1, 0, 0);
  JxPumpMessages();
  EXPECT_EQ(90, g.bottom);

  layout_test::TestWnd other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "other", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  other.InitLayoutWnd("Explorer", LAYOUT_WINDOW_VISIBLE_EXPLORER, manager_.get());
  // The same update as above. The only difference is the window registered in between, so the
  // reset of the margin comes from that registration.
  manager_->UpdateLayout(mask, options, 1, 0, 0);
  JxPumpMessages();
  EXPECT_EQ(52, g.bottom);
  // The picture and the buttons stand above and in the new margin.
  RECT client, preview;
  ::GetClientRect(monitor_->m_hWnd, &client);
  ::GetWindowRect(monitor_->GetPreviewWindow()->m_hWnd, &preview);
  ::MapWindowPoints(nullptr, monitor_->m_hWnd, reinterpret_cast<POINT*>(&preview), 2);
  EXPECT_EQ(client.bottom - 52, preview.bottom);
  // What is left between the two margins: with a client height of 300 and a top margin of 36, the
  // picture would be 300 - 36 - 52 = 212 high.
  EXPECT_EQ(client.bottom - g.top - 52, g.videoHeight);
  VQ_UniButton* play = monitor_->GetTransportButton(IDC_GRAPHICS_PLAY);
  ASSERT_NE(nullptr, play);
  if (::IsWindowVisible(play->m_hWnd)) {
    RECT button;
    ::GetWindowRect(play->m_hWnd, &button);
    ::MapWindowPoints(nullptr, monitor_->m_hWnd, reinterpret_cast<POINT*>(&button), 2);
    EXPECT_GE(button.top, client.bottom - 52);
  }
  // The window is a local object while the manager lives on until TearDown, so it leaves the
  // layout before it is destroyed.
  other.Unregister();
  other.DestroyWindow();
}

TEST_P(MonitorInLayout, TheMaximisedMonitorKnowsWhetherItKeepsItsControls) {
  // MonitorTest saves only VideoOptimizationMode of these settings, so the test keeps this value
  // itself.
  const int32_t saved = ProgramSettings.DDrawShowControlsForMaximized;
  // Both values are tried on the same monitor: the setting counts at the moment of maximising, not
  // at creation.
  for (int32_t controls : {1, 0}) {
    ProgramSettings.DDrawShowControlsForMaximized = controls;
    const RECT video = monitor_->GetVideoRect();
    DoubleClick(OnScreen(POINT{(video.left + video.right) / 2, (video.top + video.bottom) / 2}));
    ASSERT_TRUE(IsVideoMonitorMaximized());
    EXPECT_EQ(controls != 0, monitor_->HasMaximizedControls());
    DoubleClick(POINT{640, 500});
    ASSERT_FALSE(IsVideoMonitorMaximized());
  }
  ProgramSettings.DDrawShowControlsForMaximized = saved;
}

// A monitor that its layout's rule places top right: the layout keeps the
// sizes given to it.
class RulePlaced : public MonitorInLayout {};

// The three cases cover a size that marks the monitor as changed, one that does not, and one given
// as a rectangle.
TEST_P(RulePlaced, AVideoSizeIsKeptByTheLayoutWhichPlacesTheMonitorAgain) {
  struct SizeCase {
    LONG width, height;
    bool markChanged, fromRect;
  };
  for (const SizeCase& c : {SizeCase{352, 288, true, false}, SizeCase{480, 270, false, false},
                            SizeCase{320, 240, false, true}}) {
    SCOPED_TRACE(c.width);
    // Cleared for each case, or the 1 left by the first one would fail the second, which expects
    // 0.
    SampleBase->sb_MonitorChanged = 0;
    ASSERT_TRUE(c.fromRect ? monitor_->SetVideoSizeFromRect(RECT{0, 0, c.width, c.height})
                           : SetMonitorVideoSize(c.width, c.height, c.markChanged));
    EXPECT_EQ(c.markChanged ? 1 : 0, SampleBase->sb_MonitorChanged);
    RECT layoutRect;
    ASSERT_TRUE(GetMonitorLayoutRect(&layoutRect));
    const RECT video = monitor_->GetVideoRect(&layoutRect);
    EXPECT_EQ(c.width, video.right - video.left);
    EXPECT_EQ(c.height, video.bottom - video.top);
    // The rule keeps the window 8 pixels from the frame's top right.
    EXPECT_EQ(1272, WindowRect().right);
    // The frame fills the 1280 wide work area from 0, 0, so the rule's offsets -8 and 8 give a
    // right edge of 1280 - 8 = 1272 and a top of 8.
    EXPECT_EQ(8, WindowRect().top);
    RECT client;
    ::GetClientRect(monitor_->m_hWnd, &client);
    ::MapWindowPoints(monitor_->m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_TRUE(EqualRect(&layoutRect, &client)) << client.left << "," << client.top << "," << client.right;
    char title[64];
    ::GetWindowText(monitor_->m_hWnd, title, sizeof title);
    EXPECT_EQ("Video (" + std::to_string(c.width) + " x " + std::to_string(c.height) + ")", std::string(title));
  }
  // The standard resolution is the layout's first size again.
  EXPECT_TRUE(RunMonitorCommand(33208, active_, 0));
  // The default position runs from 300 to 660, which is 360 wide; 24 of it lie beside the picture,
  // leaving 336.
  EXPECT_EQ(360 - 24, GetMonitorGeometry().videoWidth);
}

// A suite of its own: the tests written for MonitorInLayout do not run with these cases, only
// those of RulePlaced do.
INSTANTIATE_TEST_SUITE_P(Layouts, RulePlaced,
                         testing::Values(LayoutCase{"LAYOUT_OPT_EMBEDDED", true,
                                                    "defaultPosition = 300, 120, 660, 420\n"
                                                    "align000 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, 0, JXGUI_TOP, "
                                                    "JXGUI_RIGHT, 0, 0, 0, -8, 8, 0, 0, 0"},
                                         LayoutCase{"LAYOUT_OPT_FREE", false,
                                                    "defaultPosition = 300, 120, 660, 420\n"
                                                    "align000 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, 0, JXGUI_TOP, "
                                                    "JXGUI_RIGHT, 0, 0, 0, -8, 8, 0, 0, 0"}),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                           // The suffix of the test name. GoogleTest wants it unique within the
                           // suite, which holds while the cases differ in embedded.
                           return std::string(info.param.embedded ? "Embedded" : "Free");
                         });

// A layout that keeps the monitor maximised shows it maximised at first only
// on another display than the main window's.
class StoredMaximised : public MonitorInLayout {};

// There is no input here: SetUp's layout update alone has to produce the state.
TEST_P(StoredMaximised, AtFirstOnlyAMonitorBesideTheMainWindowComesMaximised) {
  EXPECT_EQ(GetParam().maximised, IsVideoMonitorMaximized());
  if (GetParam().maximised) EXPECT_EQ(1280, WindowRect().left) << "maximised over its own display";
}

// Both cases store isMaximized = 1. At x = 300 the monitor shares the main window's display and
// comes up normal; at 1500 it lies on the second one and comes up maximised.
INSTANTIATE_TEST_SUITE_P(Displays, StoredMaximised,
                         testing::Values(LayoutCase{"LAYOUT_OPT_FREE", false,
                                                    "defaultPosition = 300, 120, 660, 420\nisMaximized = 1", true},
                                         LayoutCase{"LAYOUT_OPT_FREE", false,
                                                    "defaultPosition = 1500, 120, 1860, 420\nisMaximized = 1", true, true}));

INSTANTIATE_TEST_SUITE_P(Layouts, MonitorInLayout,
                         testing::Values(LayoutCase{"LAYOUT_OPT_EMBEDDED", true},
                                         LayoutCase{"LAYOUT_OPT_FREE", false}),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                           return std::string(info.param.embedded ? "Embedded" : "Free");
                         });

}  // namespace
