// The main screen arranged by the embedded calculator on screens of several
// sizes: the main frame fills the work area, the video monitor keeps its size
// in the top right corner, the explorer fills the room beside it and the
// project window the room below, all from the rules of a skin layout file.
#include "LayoutTestSupport.h"

#include "gui/layout/CLayoutCalculator.h"

namespace layout_test {
namespace {

class LayoutCalculationTest : public LayoutFixture {
 protected:
  // The program's order: the frame first (it parents the others), then the
  // windows in an order the rules do not follow.
  void BuildMainScreen(const std::string& skin = kMainScreenSkin) {
    WriteSkin(skin);
    MakeManager(LAYOUT_NUM_EDIT);
    frame = AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    project = AddWindow(LAYOUT_WINDOW_VISIBLE_PROJECT);
    explorer = AddWindow(LAYOUT_WINDOW_VISIBLE_EXPLORER);
    video = AddWindow(LAYOUT_WINDOW_VISIBLE_VIDEO);
    StartUp();
  }
  TestWnd* frame = nullptr;
  TestWnd* project = nullptr;
  TestWnd* explorer = nullptr;
  TestWnd* video = nullptr;
};

struct ScreenCase {
  int width, height, bar;
  RECT frame, video, explorer, project;
};

TEST_F(LayoutCalculationTest, TheMainScreenFollowsTheScreenItIsShownOn) {
  const ScreenCase cases[] = {
      {1024, 768, 40, {0, 0, 1024, 728}, {656, 8, 1016, 296}, {8, 8, 648, 296}, {8, 304, 1016, 720}},
      {1280, 1024, 40, {0, 0, 1280, 984}, {912, 8, 1272, 296}, {8, 8, 904, 296}, {8, 304, 1272, 976}},
      // The resolution entry gives the video monitor 640 × 360 here.
      {1920, 1080, 40, {0, 0, 1920, 1040}, {1272, 8, 1912, 368}, {8, 8, 1264, 368}, {8, 376, 1912, 1032}},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SetScreen(c.width, c.height, c.bar);
    BuildMainScreen();
    ExpectRectEq(c.frame, ClientOnScreen(frame), "frame");
    ExpectRectEq(c.video, ClientOnScreen(video), "video");
    ExpectRectEq(c.explorer, ClientOnScreen(explorer), "explorer");
    ExpectRectEq(c.project, ClientOnScreen(project), "project");
    for (CLayoutWnd* w : {static_cast<CLayoutWnd*>(frame), static_cast<CLayoutWnd*>(video),
                          static_cast<CLayoutWnd*>(explorer), static_cast<CLayoutWnd*>(project)})
      EXPECT_TRUE(Visible(w)) << w->GetLayoutWndName();
    // Every window was placed by its rules once, and its place is kept.
    _tLayoutWindowInfo info;
    ASSERT_TRUE(manager->GetCurrentLayout()->GetWindowInfo(LAYOUT_WINDOW_VISIBLE_PROJECT, &info));
    EXPECT_EQ(1, info.isFirstCalculated);
    ExpectRectEq(c.project, info.position, "stored");
    DeleteManager();
    windows.clear();
  }
}

TEST_F(LayoutCalculationTest, WindowsArePlacedAfterTheWindowsTheyDependOn) {
  BuildMainScreen();
  CEmbeddedLayoutCalculator calculator(manager->GetCurrentLayout());
  std::vector<_tLayoutWndID> order;
  for (const auto& entry : calculator.GetSortedWindowInfos()) order.push_back(entry.info.id);
  ASSERT_EQ(4u, order.size());
  auto at = [&](_tLayoutWndID id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
  EXPECT_EQ(0, at(LAYOUT_WINDOW_VISIBLE_MAINFRAME));
  EXPECT_EQ(1, at(LAYOUT_WINDOW_VISIBLE_VIDEO));
  EXPECT_LT(at(LAYOUT_WINDOW_VISIBLE_VIDEO), at(LAYOUT_WINDOW_VISIBLE_EXPLORER));
  EXPECT_LT(at(LAYOUT_WINDOW_VISIBLE_VIDEO), at(LAYOUT_WINDOW_VISIBLE_PROJECT));
  // The graph: the monitor (root) places the frame, the frame the others.
  CLayoutDependencyGraph& graph = manager->GetCurrentLayout()->GetGraph();
  auto* frameNode = graph.FindNode(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  ASSERT_NE(nullptr, frameNode);
  EXPECT_TRUE(graph.GetRoot()->HasDescendant(frameNode));
  EXPECT_TRUE(frameNode->HasDescendant(graph.FindNode(LAYOUT_WINDOW_VISIBLE_PROJECT)));
  EXPECT_FALSE(graph.FindNode(LAYOUT_WINDOW_VISIBLE_PROJECT)->HasDescendant(frameNode));
}

TEST_F(LayoutCalculationTest, AForcedDesignAreaPlacesWindowsAsOnACentred1024PixelScreen) {
  SetScreen(1280, 1024, 40);
  WriteSettings("[system]\nForce1024Design=1\n");
  BuildMainScreen();
  // 1280 × 1024 has the ratio 1.25: a design area of 1024 × 819 centred at
  // (128, 102), its work area keeping the 40-pixel bar.
  ExpectRectEq({128, 102, 1152, 881}, ClientOnScreen(frame), "frame");
  ExpectRectEq({784, 110, 1144, 398}, ClientOnScreen(video), "video");
}

TEST_F(LayoutCalculationTest, ARuleWhoseReferenceIsHiddenUsesItsAlternate) {
  WriteSkin(kMainScreenSkin + R"(
[LAYOUT:EDIT:PROJECT]
alignAlternate001 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, 0, JXGUI_TOP, 0, 0, JXGUI_SIZEY, 0, -8, 0, 0, 0, 0
)");
  MakeManager(LAYOUT_NUM_EDIT);
  frame = AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  project = AddWindow(LAYOUT_WINDOW_VISIBLE_PROJECT);
  video = AddWindow(LAYOUT_WINDOW_VISIBLE_VIDEO);
  StartUp();
  ExpectRectEq({8, 304, 1016, 720}, ClientOnScreen(project), "under the video monitor");
  // Hiding the video monitor: the project window's top rule now follows the
  // frame.
  manager->UpdateLayout(manager->GetCurrentMask() & ~LAYOUT_WINDOW_VISIBLE_VIDEO, manager->GetCurrentOptions(), 1, 0,
                        0);
  EXPECT_FALSE(Visible(video));
  ExpectRectEq({8, 8, 1016, 720}, ClientOnScreen(project), "video hidden");
}

TEST_F(LayoutCalculationTest, AWindowPlacedOnlyByDefaultKeepsItsPlaceWhenItsReferenceMoves) {
  BuildMainScreen(kMainScreenSkin + R"(
[LAYOUT:EDIT:VIDEO]
flags = LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT
)");
  ExpectRectEq({656, 8, 1016, 296}, ClientOnScreen(video), "first place");
  // A larger screen moves the frame's right edge; the video monitor stays.
  SetScreen(1280, 1024, 40);
  manager->UpdateLayout(manager->GetCurrentMask(), manager->GetCurrentOptions(), 1, 0, 0);
  ExpectRectEq({0, 0, 1280, 984}, ClientOnScreen(frame), "frame");
  ExpectRectEq({656, 8, 1016, 296}, ClientOnScreen(video), "kept");
  ExpectRectEq({8, 304, 1272, 976}, ClientOnScreen(project), "project");
}

TEST_F(LayoutCalculationTest, TheRequiredRectHoldsTheWindowsPlacedRelativeToOthers) {
  BuildMainScreen(kMainScreenSkin + "\n[LAYOUT:EDIT:EXPLORER]\nminSize = 300, 100\n");
  // The video monitor (no size rule) and the explorer (stretched, but with a
  // minimum size); the project window stretches without one and is left out.
  ExpectRectEq({8, 8, 1016, 296}, manager->GetCurrentLayout()->GetRequiredRect());
}

// The main screen with the size check on and a minimum size for the video
// monitor that no arrangement can give.
std::string TooSmallSkin() {
  std::string skin = kMainScreenSkin;
  const std::string plain = "options = LAYOUT_OPT_EMBEDDED\n";
  skin.replace(skin.find(plain), plain.size(), "options = LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_CHECK_WINDOW_SIZES\n");
  return skin + "\n[LAYOUT:EDIT:VIDEO]\nminSize = 2000, 2000\n";
}

TEST_F(LayoutCalculationTest, AWindowThatNeverFitsEndsTheAdaptationAfterItsSteps) {
  BuildMainScreen(TooSmallSkin());
  CLayoutRectMap rects;
  uint32_t result = manager->GetCurrentLayout()->Calculate(&rects, kLayoutPartAllButMainFrame, nullptr, 0);
  // Steps 6, 3, 4 and 5 ran, then the check gave up: finished, nothing left.
  EXPECT_EQ(0x10100u | kLayoutCalcComputed, result);
  EXPECT_EQ(3u, rects.size());
}

TEST_F(LayoutCalculationTest, AWindowThatCanShrinkIsAskedFirstAndTheLoopStopsAfterTwentyPasses) {
  WriteSkin(TooSmallSkin());
  MakeManager(LAYOUT_NUM_EDIT);
  frame = AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  auto* shrinking = AddWindow<ShrinkingWnd>(LAYOUT_WINDOW_VISIBLE_VIDEO);
  shrinking->offer = RECT{0, 0, 10, 10};  // adapts every time, never fits
  StartUp();
  shrinking->asked = 0;
  CLayoutRectMap rects;
  uint32_t result = manager->GetCurrentLayout()->Calculate(&rects, kLayoutPartAllButMainFrame, nullptr, 0);
  EXPECT_EQ(20, shrinking->asked);
  EXPECT_EQ(kLayoutStepWindowAdaptation, LayoutStepOf(result));
}

TEST_F(LayoutCalculationTest, ALayoutWithoutTheSizeCheckIsComputedInOnePass) {
  WriteSkin(kMainScreenSkin);
  MakeManager(LAYOUT_NUM_EDIT);
  frame = AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  auto* shrinking = AddWindow<ShrinkingWnd>(LAYOUT_WINDOW_VISIBLE_VIDEO);
  shrinking->offer = RECT{0, 0, 10, 10};
  StartUp();
  CLayoutRectMap rects;
  EXPECT_EQ(0x10105u, manager->GetCurrentLayout()->Calculate(&rects, kLayoutPartAllButMainFrame, nullptr, 0));
  EXPECT_EQ(0, shrinking->asked);
}

TEST_F(LayoutCalculationTest, WithoutAMainFrameNothingIsComputed) {
  WriteSkin(kMainScreenSkin);
  MakeManager(LAYOUT_NUM_EDIT);
  video = AddWindow(LAYOUT_WINDOW_VISIBLE_VIDEO, WS_POPUP);
  CLayoutRectMap rects;
  EXPECT_EQ(0x101u, manager->GetCurrentLayout()->Calculate(&rects, kLayoutPartAllButMainFrame, nullptr, 0));
  EXPECT_TRUE(rects.empty());
}

// Two layouts of one number: the embedded one checks its sizes and may turn
// into the free one.
const std::string kForceFreeSkin = R"(
[LAYOUT]
count = 2
0 = Edit
1 = EditFree

[LAYOUT:EDIT]
number = LAYOUT_NUM_EDIT
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO
options = LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_CHECK_WINDOW_SIZES | LAYOUT_OPT_FORCE_FREE | LAYOUT_OPT_ACTUAL_SET

[LAYOUT:EDITFREE]
number = LAYOUT_NUM_EDIT
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO
options = LAYOUT_OPT_FREE

[LAYOUT:EDIT:VIDEO]
minSize = 1100, 400
)" + kFrameFillsWorkArea + R"(
[LAYOUT:GLOBAL:VIDEO]
defaultPosition = 0, 0, 360, 288
align000 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, JXGUI_LEFT, JXGUI_TOP, JXGUI_RIGHT, JXGUI_BOTTOM, JXGUI_SIZEX | JXGUI_SIZEY, -8, -8, 8, 8, 0, 0
)";

TEST_F(LayoutCalculationTest, AnArrangementThatDoesNotFitTurnsIntoItsFreeCounterpart) {
  WriteSkin(kForceFreeSkin);
  MakeManager(LAYOUT_NUM_EDIT);
  frame = AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  auto* monitor = AddWindow<TestVideoWnd>(LAYOUT_WINDOW_VISIBLE_VIDEO);
  StartUp();
  EXPECT_STREQ("Edit", manager->GetCurrentLayout()->GetName());
  // Only an update that allows it switches.
  manager->UpdateLayout(manager->GetCurrentMask(), manager->GetCurrentOptions(),
                        kLayoutUpdateForce | kLayoutUpdateMayForceFree, 0, 0);
  CLayout* now = manager->GetCurrentLayout();
  EXPECT_STREQ("EditFree", now->GetName());
  EXPECT_EQ(LAYOUT_OPT_FREE, GetCurrentLayoutFlags() & kLayoutCalculatorBits);
  // The video monitor is a top-level window with a caption now.
  LONG style = GetWindowLong(monitor->GetLayoutHwnd(), GWL_STYLE);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_EQ(nullptr, GetParent(monitor->GetLayoutHwnd()));
  // And back: the toggle makes it a child of the main frame again.
  EXPECT_GE(ToggleLayoutCalculator(), 0);
  EXPECT_STREQ("Edit", manager->GetCurrentLayout()->GetName());
  style = GetWindowLong(monitor->GetLayoutHwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_EQ(frame->GetLayoutHwnd(), GetParent(monitor->GetLayoutHwnd()));
}

}  // namespace
}  // namespace layout_test
