// The monitor's size presets and its placement on the displays, on screens
// set up as the Qt presenter reports them.
#include "monitor/MonitorFixture.h"

#include "gui/layout/LayoutTestSupport.h"

#include "monitor/ddraw/Displays.h"
#include "monitor/graphics/MonitorPresets.h"
#include "platform/win/Profile.h"
#include "video/geometry/AspectRatio.h"

namespace {

class Presets : public MonitorTest {};

// One row of the table below. The expected size is compared only when found is true, so the rows
// that find nothing leave it at zero.
struct PresetCase {
  SIZE size;
  double aspect;
  int mode;
  bool found;
  SIZE expected;
};

TEST_F(Presets, APresetIsFoundForASizeAndAspectByItsMode) {
  // The rows fix the meaning of each mode. PRESET_MATCHING accepts an equal height as well as an
  // equal width: 720 × 576 gives 768 × 576. PRESET_NEXT_SMALLER never returns the size it was
  // given: 768 × 576 is itself a preset, yet gives 640 × 480. With aspect 0.0 the ratio comes from
  // the size: 700 / 525 is 4:3, so 640 × 480 qualifies.
  const PresetCase cases[] = {
      {{720, 576}, 4.0 / 3.0, PRESET_MATCHING, true, {768, 576}},  // no 4:3 preset is 720 wide
      {{640, 400}, 4.0 / 3.0, PRESET_MATCHING, true, {640, 480}},  // the same width wins at once
      {{100, 75}, 4.0 / 3.0, PRESET_MATCHING, false, {0, 0}},
      {{100, 75}, 4.0 / 3.0, PRESET_NEXT_SMALLER, false, {0, 0}},
      {{768, 576}, 4.0 / 3.0, PRESET_NEXT_SMALLER, true, {640, 480}},  // 720 × 576 is not 4:3
      {{700, 525}, 0.0, PRESET_NEXT_SMALLER, true, {640, 480}},  // no usable aspect: the size's own
      {{700, 500}, 0.0, PRESET_NEXT_SMALLER, false, {0, 0}},    // no preset of ratio 1.4
      {{160, 120}, 4.0 / 3.0, PRESET_NEXT_SMALLER, false, {0, 0}},
      {{1280, 720}, 16.0 / 9.0, PRESET_NEXT_SMALLER, true, {1024, 576}},
      {{640, 480}, 4.0 / 3.0, 2, false, {0, 0}},  // other modes find nothing
  };
  for (const PresetCase& c : cases) {
    // Reset for each row, so a size found by an earlier row cannot satisfy a later one.
    SIZE found{0, 0};
    EXPECT_EQ(c.found, FindMonitorSizePreset(c.size, &found, c.aspect, c.mode)) << c.size.cx << "x" << c.size.cy;
    if (c.found) {
      EXPECT_EQ(c.expected.cx, found.cx) << c.size.cx << "x" << c.size.cy;
      EXPECT_EQ(c.expected.cy, found.cy) << c.size.cx << "x" << c.size.cy;
    }
  }
  // The start value 1 × 1 is no preset, so 768 × 576 must come from the first call. The second
  // call fails and must leave the width as it was.
  SIZE size{1, 1};
  EXPECT_TRUE(FindMonitorLayoutPreset(34985, &size));
  EXPECT_EQ(768, size.cx);
  EXPECT_EQ(576, size.cy);
  EXPECT_FALSE(FindMonitorLayoutPreset(34000, &size));
  EXPECT_EQ(768, size.cx);
}

TEST_F(Presets, TheRenderResolutionIsStoredWithinItsLimitsAndTheMonitorFollowsIt) {
  ProjektInfo* movie = ColourMovie(0, 0, 0);
  CGraphics* monitor = OpenMonitor();
  // Each value is judged on its own: the size is stored although the aspect and the frame rate
  // passed with it are refused.
  SetProjectRenderResolution(movie, SIZE{640, 360}, 0.05, 0.0, 0);
  EXPECT_EQ(640, movie->pi_Res[0]);
  EXPECT_EQ(360, movie->pi_Res[1]);
  EXPECT_DOUBLE_EQ(4.0 / 3.0, movie->pi_AspectRatio);  // 0.05 is no aspect ratio
  EXPECT_DOUBLE_EQ(25.0, movie->pi_FrameRate);         // nor 0 a frame rate
  SetProjectRenderResolution(movie, SIZE{640, 360}, 16.0 / 9.0, 30.0, 0x4);
  EXPECT_DOUBLE_EQ(16.0 / 9.0, movie->pi_AspectRatio);
  EXPECT_DOUBLE_EQ(30.0, movie->pi_FrameRate);
  // The monitor now shows a 16:9 preset.
  const RECT video = monitor->GetVideoRect();
  // The cast avoids an integer division, which would turn 16:9 into 1. The tolerance below allows
  // for a rectangle of whole pixels.
  const double ratio = static_cast<double>(video.right - video.left) / (video.bottom - video.top);
  EXPECT_NEAR(16.0 / 9.0, ratio, 0.01);
  // A tiny size for 4:3 becomes the smallest monitor.
  SetProjectRenderResolution(movie, SIZE{100, 75}, 4.0 / 3.0, 25.0, 0);
  // The table above finds no preset for 100 × 75, so this size has to come from a lower limit and
  // not from a preset search.
  const SIZE small = ComputeMonitorVideoSize(movie, false);
  EXPECT_EQ(160, small.cx);
  EXPECT_EQ(120, small.cy);
  // The preview reduction follows high-definition heights.
  const int32_t savedPrecision = ProgramSettings.RealtimePrecision;
  // Starts at 17 so that the first row shows a change to 18. The 576 row comes last because it
  // must bring the word back from 18 to 17, which it could not show if it ran first.
  ProgramSettings.RealtimePrecision = 17;
  for (const auto& [height, word] : {std::pair{1080, 18}, std::pair{720, 18}, std::pair{576, 17}}) {
    // Multiplying before dividing keeps the widths exact: 1080 gives 17280 / 9 = 1920, 720 gives
    // 1280 and 576 gives 1024.
    SetProjectRenderResolution(movie, SIZE{height * 16 / 9, height}, 16.0 / 9.0, 25.0, 0x2);
    EXPECT_EQ(word, GetRealtimePrecisionSetting()) << height;
    EXPECT_EQ(word, ProgramSettings.RealtimePrecision) << height;
  }
  // ProgramSettings outlives the test. The checks in the loop are EXPECTs, which do not leave the
  // function, so this line is reached even when one fails.
  ProgramSettings.RealtimePrecision = savedPrecision;
  EXPECT_EQ("DirectDraw (Overlay)", GetVideoModeKindDisplayName(2));
  EXPECT_EQ("unknown", GetVideoModeKindDisplayName(5));
}

class Displays : public MonitorTest {};

TEST_F(Displays, TheDisplayListSplitsSpannedDesktopsAndFindsTheHalfOfARectangle) {
  struct ScreenCase {
    std::vector<RECT> screens;
    int count;
    int wideFirst;
  };
  // A screen is split only when it is more than twice as wide as high: 3840 / 1024 is 3.75, 2048 /
  // 1024 is exactly 2. In the last row each screen has the ratio 1.25 and counts as not wide.
  const ScreenCase cases[] = {
      {{RECT{0, 0, 3840, 1024}}, 2, 1},  // split in two halves
      {{RECT{0, 0, 2048, 1024}}, 1, 1},  // exactly twice as wide: wide, not split
      {{RECT{0, 0, 1280, 1024}, RECT{1280, 0, 2560, 1024}}, 2, 0},
  };
  for (const ScreenCase& c : cases) {
    JxSetScreens(c.screens);
    DisplayList list;
    EXPECT_EQ(0, BuildDisplayList(&list));
    EXPECT_EQ(c.count, list.count);
    EXPECT_EQ(c.wideFirst, list.wide[0]);
    EXPECT_EQ(0, list.primary);
  }
  // The loop ended on the row with two real screens, so the spanned desktop is set again before a
  // fresh list is built.
  JxSetScreens({RECT{0, 0, 3840, 1024}});
  DisplayList list;
  BuildDisplayList(&list);
  // The halves meet at 3840 / 2 = 1920. A right edge is exclusive, so the same number ends the
  // first half and starts the second.
  EXPECT_EQ(1920, list.rect[0].right);
  EXPECT_EQ(1920, list.rect[1].left);
  EXPECT_STREQ("DISPLAY", list.name[0]);
  // Lies wholly within 1920 to 3840, the second half, hence index 1. The rectangle after it
  // touches neither half and gives -1.
  const RECT right{2500, 100, 2900, 400};
  EXPECT_EQ(1, FindDisplayOfRect(list, right));
  const RECT off{-900, -900, -800, -800};
  EXPECT_EQ(-1, FindDisplayOfRect(list, off));
}

TEST_F(Displays, TheMonitorMaximisesOnTheDisplayItIsOnAndFitsToItsWorkArea) {
  // The second list holds the work areas, each 40 pixels shorter than its screen. That difference
  // lets the checks tell the full display (bottom 1080) from the work area (bottom 1040).
  JxSetScreens({RECT{0, 0, 1280, 1024}, RECT{1280, 0, 3200, 1080}}, {RECT{0, 0, 1280, 984}, RECT{1280, 0, 3200, 1040}});
  ColourMovie(10, 200, 10);
  CGraphics* monitor = OpenMonitor();
  // A left edge of 1500 puts the window on the second display, which spans 1280 to 3200, so
  // results for the first one would show up as wrong.
  monitor->SetWindowPos(nullptr, 1500, 100, 400, 300, SWP_NOZORDER);
  RECT area{0, 0, 0, 0};
  ASSERT_EQ(0, GetMonitorDisplayArea(&area, true));
  EXPECT_EQ(1280, area.left);
  EXPECT_EQ(1040, area.bottom);
  EXPECT_TRUE(HasSeveralDisplays());
  // Maximised, the window covers the whole display, including the strip outside the work area.
  monitor->SetMaximized(true);
  RECT full;
  monitor->GetWindowRect(&full);
  EXPECT_EQ(1280, full.left);
  EXPECT_EQ(3200, full.right);
  EXPECT_EQ(1080, full.bottom);
  monitor->SetMaximized(false);
  ASSERT_EQ(0, FitMonitorWindowToDisplay(nullptr, nullptr, false));
  RECT fitted;
  monitor->GetWindowRect(&fitted);
  EXPECT_EQ(1280, fitted.left);
  EXPECT_EQ(1040, fitted.bottom);
}

TEST_F(Displays, SwitchingToOverlayOutputRemakesTheModeOnce) {
  ColourMovie(200, 10, 10);
  OpenMonitor(0);
  // The result tells whether anything was switched: true from type 0 here, false below once type 2
  // is already set.
  EXPECT_TRUE(SwitchToOverlayOutput());
  // The overlay mixer cannot be made here: the monitor falls back.
  IJxVideoMode* mode = nullptr;
  ASSERT_EQ(S_OK, GetActiveVideoMode(&mode));
  // The mode was handed out with a reference of its own, which the caller has to give back.
  mode->Release();
  // Sets the type directly, so the second switch does not depend on what the fallback left behind.
  SetVideoOutputType(2);
  EXPECT_FALSE(SwitchToOverlayOutput());
}

}  // namespace

namespace {

class MonitorLayoutWindow : public MonitorTest {};

TEST_F(MonitorLayoutWindow, ACalculatedSizeIsBroughtDownToTheNextSmallerPresetOfItsAspect) {
  OpenMonitor();
  CLayoutWnd* layout = dynamic_cast<CLayoutWnd*>(GetVideoMonitor());
  ASSERT_NE(nullptr, layout);
  const MonitorGeometry& g = GetMonitorGeometry();
  // When adapted is false the rectangle must come back unchanged, so expected then repeats video.
  struct Case {
    SIZE video;
    bool adapted;
    SIZE expected;
  };
  const Case cases[] = {
      {{768, 576}, true, {640, 480}},
      {{700, 525}, true, {640, 480}},
      {{700, 500}, false, {700, 500}},  // no preset of ratio 1.4
      {{160, 120}, false, {160, 120}},  // no smaller 4:3 preset
  };
  for (const Case& c : cases) {
    // AdaptRectToFit takes a window rectangle, so the monitor's edges are added around the picture
    // here and taken off again in the checks. The left edge stays at 100: the window shrinks from
    // the right.
    RECT rect{100, 50, 100 + g.left + c.video.cx + g.right, 50 + g.top + c.video.cy + g.bottom};
    EXPECT_EQ(c.adapted, layout->AdaptRectToFit(&rect, 0)) << c.video.cx << "x" << c.video.cy;
    EXPECT_EQ(100, rect.left);
    EXPECT_EQ(c.expected.cx, rect.right - rect.left - g.left - g.right) << c.video.cx;
    EXPECT_EQ(c.expected.cy, rect.bottom - rect.top - g.top - g.bottom) << c.video.cy;
  }
}

TEST_F(MonitorLayoutWindow, AMonitorMaximisedBesideTheMainWindowIsStoredAsNotMaximised) {
  JxSetScreens({RECT{0, 0, 1280, 1024}, RECT{1280, 0, 2560, 1024}});
  OpenMonitor();
  CGraphics* monitor = GetVideoMonitor();
  CLayoutWnd* layout = dynamic_cast<CLayoutWnd*>(monitor);
  EXPECT_FALSE(layout->SetLayoutMaximized(false));  // no change: nothing done
  EXPECT_FALSE(IsVideoMonitorMaximized());
  layout->SetLayoutMaximized(true);
  ASSERT_TRUE(IsVideoMonitorMaximized());
  _tLayoutWindowInfo record;
  // The flag is both input and output: OnWindowInfoChanged clears it when the monitor covers the
  // main window's display and keeps it otherwise.
  record.isMaximized = 1;
  layout->OnWindowInfoChanged(&record);
  EXPECT_EQ(0, record.isMaximized);  // on the main window's display
  layout->SetLayoutMaximized(false);
  // Moved while not maximised; a left edge of 1400 lies on the second display, 1280 to 2560, which
  // the next maximising then fills.
  monitor->SetWindowPos(nullptr, 1400, 100, 400, 300, SWP_NOZORDER);
  layout->SetLayoutMaximized(true);
  RECT full;
  monitor->GetWindowRect(&full);
  EXPECT_EQ(1280, full.left);
  // Set again because the first call cleared it; otherwise a 1 afterwards could not show that the
  // flag was kept.
  record.isMaximized = 1;
  layout->OnWindowInfoChanged(&record);
  EXPECT_EQ(1, record.isMaximized);  // on a display of its own
  layout->SetLayoutMaximized(false);
}

}  // namespace

namespace {

class MonitorSizeInLayout : public MonitorTest {};

// The explorer left of the monitor needs 300 pixels, else the layout turns free.
TEST_F(MonitorSizeInLayout, FollowingTheLayoutTheSizeShrinksUntilTheOtherWindowsFit) {
  std::string skin = layout_test::kMainScreenSkin;
  // 30 is the length of the searched line with its line break. If the skin lacked that line, find
  // would return npos and replace would throw.
  skin.replace(skin.find("options = LAYOUT_OPT_EMBEDDED\n"), 30,
               "options = LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_CHECK_WINDOW_SIZES | LAYOUT_OPT_FORCE_FREE\n"
               "[LAYOUT:EDIT:EXPLORER]\nminSize = 300, 50\n");
  jxtest::WriteFileText(layout_test::SkinFile(), skin);
  LayoutConfigServices services;
  services.configFile = layout_test::TestConfigFile;
  const LayoutConfigServices savedConfig = SetLayoutConfigServices(services);
  auto manager = std::make_unique<CLayoutWndManager>();
  // Only the raw pointer is passed on; the unique_ptr here stays the owner.
  SetLayoutWndManager(manager.get());
  ASSERT_TRUE(manager->Init(nullptr, LAYOUT_NUM_EDIT));
  layout_test::TestWnd frame, explorer;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP, 0, 0, 1280, 984, nullptr, nullptr));
  frame.InitLayoutWnd("MainFrame", LAYOUT_WINDOW_VISIBLE_MAINFRAME, manager.get());
  ASSERT_TRUE(explorer.CreateEx(0, AfxRegisterWndClass(0), "explorer", WS_CHILD, 0, 0, 9, 9, frame.m_hWnd, nullptr));
  explorer.InitLayoutWnd("Explorer", LAYOUT_WINDOW_VISIBLE_EXPLORER, manager.get());
  ProjektInfo* movie = ColourMovie(40, 160, 40);
  movie->pi_Res[0] = 1024;
  movie->pi_Res[1] = 576;
  movie->pi_AspectRatio = 16.0 / 9.0;
  ASSERT_TRUE(CreateMainVideoMonitor(&frame, true));
  manager->UpdateLayout(manager->GetCurrentMask(), manager->GetCurrentOptions(), 0x201, 0, 0);
  RECT before{}, after{};
  ASSERT_TRUE(manager->GetLayoutWndRect(LAYOUT_ID_GRAPHICS, &before, 0));
  // Without the fitting flag the movie's own width comes back, although the explorer would not fit
  // beside it: 1280 - 1024 leaves 256 pixels.
  EXPECT_EQ(1024, ComputeMonitorVideoSize(movie, false, false).cx);
  // 1024 and 960 wide leave the explorer less than 300 pixels.
  const SIZE fitted = ComputeMonitorVideoSize(movie, false, true);
  // 768 leaves 512 of the frame's 1280 pixels, and 768 × 9 / 16 gives the height 432.
  EXPECT_EQ(768, fitted.cx);
  EXPECT_EQ(432, fitted.cy);
  ASSERT_TRUE(manager->GetLayoutWndRect(LAYOUT_ID_GRAPHICS, &after, 0));
  // The sizes tried on the way must not remain in the layout: the monitor's rectangle is the same
  // as before the search.
  EXPECT_TRUE(EqualRect(&before, &after));
  // The monitor and the explorer go before the frame they were created in, and all the windows
  // before the manager they were registered with.
  DestroyMainVideoMonitor();
  explorer.DestroyWindow();
  frame.DestroyWindow();
  manager.reset();
  SetLayoutWndManager(nullptr);
  SetLayoutConfigServices(savedConfig);
}

}  // namespace
