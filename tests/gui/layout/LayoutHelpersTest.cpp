// The texts of the layout files (name lists, numbers, ratios), monitors and
// the dependency graph of window placement.
#include "LayoutTestSupport.h"

#include "gui/layout/CLayoutCalculator.h"
#include "gui/layout/CLayoutDependencyGraph.h"

namespace layout_test {
namespace {

TEST(LayoutFlagText, NameListsReadAndWriteAsTheFilesUseThem) {
  struct Case {
    const char* text;
    bool single;
    uint32_t defaultValue;
    uint32_t expected;
  } cases[] = {
      {"LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_USER", false, 0, 0x101},
      {" layout_opt_free | LAYOUT_OPT_READ_ONLY ", false, 0, 0x42},  // blanks and case do not matter
      {"LAYOUT_OPT_FREE|NO_SUCH_NAME|LAYOUT_OPT_USER", false, 0, 0x102},
      {"0", false, 0x20, 0x20},  // nothing matches: the default
      {"", false, 7, 7},
      {"LAYOUT_OPT_FREE", false, 0x20, 0x22},  // ORed into the default
      {"LAYOUT_OPT_FREE|LAYOUT_OPT_USER", true, 0, 0x100},  // single: the last match wins
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, ParseLayoutFlagString(c.text, kLayoutOptionNames, kLayoutOptionNameCount, c.single,
                                                c.defaultValue))
        << c.text;
  EXPECT_EQ("0", FormatLayoutFlagString(0, kLayoutOptionNames, kLayoutOptionNameCount, false));
  EXPECT_EQ("LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_ACTUAL_SET",
            FormatLayoutFlagString(0x81, kLayoutOptionNames, kLayoutOptionNameCount, false));
  EXPECT_EQ("LAYOUT_NUM_BURN_DVDAUDIO",
            FormatLayoutFlagString(static_cast<uint32_t>(-1), kLayoutNumberNames, kLayoutNumberNameCount, true));
  // Codes that share a bit are written with the first name of the table.
  EXPECT_EQ("JXGUI_SIZEX|LAYOUT_CENTERX",
            FormatLayoutFlagString(JXGUI_SIZEX | LAYOUT_CENTERX, kLayoutAlignNames, kLayoutAlignNameCount, false));
  char small[12];
  FormatLayoutFlagString(0x81, small, sizeof small, kLayoutOptionNames, kLayoutOptionNameCount, false);
  EXPECT_STREQ("LAYOUT_OPT_", small);
  std::string numbers = " 1, 2 ,3,4 ";
  NormalizeNumberList(numbers);
  EXPECT_EQ("1 2 3 4", numbers);
  std::string text = "a|b|c";
  RemoveCharFromString(text, '|');
  EXPECT_EQ("abc", text);
  EXPECT_STREQ("MAINFRAME", GetLayoutWindowName(LAYOUT_WINDOW_VISIBLE_MAINFRAME));
  EXPECT_STREQ("MDICLIENT", GetLayoutWindowName(LAYOUT_WINDOW_VISIBLE_MDICLIENT));
  EXPECT_EQ(nullptr, GetLayoutWindowName(8192));
}

TEST(LayoutRatioText, RatiosReadBackAsTheyAreWritten) {
  EXPECT_DOUBLE_EQ(16.0 / 9.0, ParseLayoutRatioText("16:9"));
  EXPECT_DOUBLE_EQ(1.5, ParseLayoutRatioText("1.5"));
  EXPECT_EQ(-1.0, ParseLayoutRatioText(""));
  EXPECT_EQ(0.0, ParseLayoutRatioText("wide"));
  EXPECT_EQ(0.0, ParseLayoutRatioText("4:0"));
  EXPECT_EQ(0.0, ParseLayoutRatioText("nan"));
  for (double ratio : {16.0 / 9.0, 16.0 / 10.0, 2.21, 4.0 / 3.0, 1.0, 0.123456})
    EXPECT_NEAR(ratio, ParseLayoutRatioText(FormatLayoutAspectRatio(ratio).c_str()), 1e-6) << ratio;
  EXPECT_EQ("16:9", FormatLayoutAspectRatio(16.0 / 9.0));
  EXPECT_EQ("4:3", FormatLayoutAspectRatio(4.0 / 3.0));
  RECT fit = FitLayoutRectToAspect(RECT{0, 0, 400, 100}, 2.0);
  ExpectRectEq({100, 0, 300, 100}, fit);
}

class LayoutMonitorTest : public LayoutFixture {};

TEST_F(LayoutMonitorTest, TheDesignAreaIsOnlyForcedOnWideScreens) {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  SetScreen(1024, 768, 40);
  WriteSettings("[system]\nForce1024Design=1\n");
  ASSERT_TRUE(GetLayoutMonitorInfo(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi));
  ExpectRectEq({0, 0, 1024, 768}, mi.rcMonitor, "not wider than 1024");
  SetScreen(1920, 1080, 40);
  ASSERT_TRUE(GetLayoutMonitorInfo(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi));
  // 1920 / 1080 = 16:9 → 1024 × 576 in the middle.
  ExpectRectEq({448, 252, 1472, 828}, mi.rcMonitor, "design area");
  ExpectRectEq({448, 252, 1472, 788}, mi.rcWork, "work area");
  WriteSettings("[system]\nForce1024Design=0\n");
  ASSERT_TRUE(GetLayoutMonitorInfo(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi));
  ExpectRectEq({0, 0, 1920, 1080}, mi.rcMonitor, "off");
  EXPECT_FALSE(GetLayoutMonitorInfo(reinterpret_cast<HMONITOR>(0x9999), &mi));
}

TEST_F(LayoutMonitorTest, ARectMovesToTheSamePlaceOnTheOtherMonitor) {
  JxSetScreens({RECT{0, 0, 1000, 800}, RECT{1000, 0, 3000, 1600}});
  RECT r{100, 200, 300, 300};
  EXPECT_FALSE(MoveRectToMonitorOf(RECT{10, 10, 20, 20}, &r));
  EXPECT_TRUE(MoveRectToMonitorOf(RECT{1500, 10, 1600, 20}, &r));
  ExpectRectEq({1200, 400, 1400, 500}, r);
}

TEST(LayoutDependencyGraph, FindsDescendantsAndSurvivesWindowsTiedToEachOther) {
  CLayoutDependencyGraph graph;
  auto* frame = graph.AddNode(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  auto* video = graph.AddNode(LAYOUT_WINDOW_VISIBLE_VIDEO);
  auto* explorer = graph.AddNode(LAYOUT_WINDOW_VISIBLE_EXPLORER);
  frame->AddChild(video);
  video->AddChild(explorer);
  EXPECT_EQ(graph.GetRoot(), graph.FindNode(0));
  EXPECT_EQ(explorer, frame->Find(LAYOUT_WINDOW_VISIBLE_EXPLORER));
  EXPECT_EQ(nullptr, explorer->Find(LAYOUT_WINDOW_VISIBLE_MAINFRAME));
  EXPECT_FALSE(frame->HasDescendant(frame));
  // Explorer and video placed relative to each other: a cycle.
  explorer->AddChild(video);
  EXPECT_TRUE(video->HasDescendant(explorer));
  EXPECT_TRUE(explorer->HasDescendant(video));
  EXPECT_EQ(nullptr, video->Find(LAYOUT_WINDOW_VISIBLE_PROJECT));
  EXPECT_EQ(3u, graph.GetNodeCount());
}

TEST_F(LayoutMonitorTest, WindowsTiedToEachOtherAreOrderedByTheirParents) {
  WriteSkin(R"(
[LAYOUT]
count = 1
0 = Edit
[LAYOUT:EDIT]
number = LAYOUT_NUM_EDIT
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_EXPLORER
options = LAYOUT_OPT_EMBEDDED
)" + kFrameFillsWorkArea + R"(
[LAYOUT:GLOBAL:VIDEO]
align000 = LAYOUT_WINDOW_VISIBLE_EXPLORER, JXGUI_RIGHT, 0, 0, 0, 0, -8, 0, 0, 0, 0, 0
[LAYOUT:GLOBAL:EXPLORER]
align000 = LAYOUT_WINDOW_VISIBLE_VIDEO, 0, 0, JXGUI_LEFT, 0, 0, 0, 0, 8, 0, 0, 0
)");
  MakeManager(LAYOUT_NUM_EDIT);
  AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  AddWindow(LAYOUT_WINDOW_VISIBLE_VIDEO);
  // The explorer is a child of the video window: it goes after it.
  TestWnd* explorer = AddWindow(LAYOUT_WINDOW_VISIBLE_EXPLORER);
  SetParent(explorer->GetLayoutHwnd(), manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_VIDEO)->GetLayoutHwnd());
  StartUp();  // ends, whatever the cycle
  CEmbeddedLayoutCalculator calculator(manager->GetCurrentLayout());
  auto sorted = calculator.GetSortedWindowInfos();
  ASSERT_EQ(3u, sorted.size());
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_MAINFRAME, sorted[0].info.id);
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_VIDEO, sorted[1].info.id);
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_EXPLORER, sorted[2].info.id);
}

}  // namespace
}  // namespace layout_test
