// Layouts in their files: what the skin layout file defines, what the
// settings file keeps of the user's arrangement, and the exact keys written
// back at exit.
#include "LayoutTestSupport.h"

namespace layout_test {
namespace {

// Runs each case as a round trip through files: write the skin and, where needed, the settings,
// build a manager that reads them, then query its layouts or delete it and compare the settings
// text. The files must exist before MakeManager, and the text is read back only after
// DeleteManager, because the manager writes when it is destroyed. In this shared skin both layouts
// inherit the GLOBAL window sections, and only Edit adds one of its own. The rule joined on at the
// end is a bare align line, so it must directly follow the GLOBAL:VIDEO section.
const std::string kSkin = R"(
[LAYOUT]
count = 2
0 = Edit
1 = Burn

[LAYOUT:EDIT]
number = LAYOUT_NUM_EDIT
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO
options = LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_ACTUAL_SET
allowedWindows = LAYOUT_WINDOW_VISIBLE_VIDEO
defaultFocus = LAYOUT_WINDOW_VISIBLE_PROJECT

[LAYOUT:BURN]
number = LAYOUT_NUM_BURN
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_BURN
options = LAYOUT_OPT_EMBEDDED

[LAYOUT:EDIT:VIDEO]
flags = LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED

)" + kFrameFillsWorkArea + R"(
[LAYOUT:GLOBAL:VIDEO]
flags = LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE
defaultPosition = 0, 0, 360, 288
)" + kVideoTopRightRule;

class LayoutPersistenceTest : public LayoutFixture {};

TEST_F(LayoutPersistenceTest, TheSkinFileDefinesLayoutsAndWindowDefaults) {
  WriteSkin(kSkin);
  MakeManager(LAYOUT_NUM_EDIT);
  ASSERT_EQ(2u, manager->GetLayoutCount());
  CLayout* edit = manager->FindLayout(LAYOUT_NUM_EDIT);
  ASSERT_NE(nullptr, edit);
  EXPECT_STREQ("Edit", edit->GetName());
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO, edit->GetVisibleMask());
  EXPECT_EQ(LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_ACTUAL_SET, edit->GetOptions());
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_VIDEO, edit->GetAllowedWindows());
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_PROJECT, edit->GetDefaultFocus());
  _tLayoutWindowInfo video;
  ASSERT_TRUE(edit->GetDefaultWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &video));
  // The layout's own section adds to the flags of "GLOBAL".
  EXPECT_EQ(LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE | LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED, video.flags);
  ExpectRectEq({0, 0, 360, 288}, video.defaultPosition);
  ASSERT_EQ(1u, video.alignCount);
  const _tLayoutAlignInfo& rule = video.align[0];
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_MAINFRAME, rule.window);
  EXPECT_EQ(0u, rule.left);
  EXPECT_EQ(JXGUI_TOP, rule.top);
  EXPECT_EQ(JXGUI_RIGHT, rule.right);
  // Offsets are subtracted from their edge. With the frame at 0, 0, 1024, 728 the top becomes 0 -
  // (-8) = 8 and the right edge 1024 - 8 = 1016, so a 360 by 288 monitor lands at 656, 8, 1016,
  // 296.
  EXPECT_EQ(-8, rule.offsetTop);
  EXPECT_EQ(8, rule.offsetRight);
  CLayout* burn = manager->FindLayout(LAYOUT_NUM_BURN);
  ASSERT_NE(nullptr, burn);
  _tLayoutWindowInfo burnVideo;
  ASSERT_TRUE(burn->GetDefaultWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &burnVideo));
  // Burn has no VIDEO section of its own, so it gets the GLOBAL flags alone; ALWAYS_MAXIMIZED from
  // Edit's section must not leak into it.
  EXPECT_EQ(LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE, burnVideo.flags);
}

TEST_F(LayoutPersistenceTest, RuleKeysWithAGapKeepTheirNumbers) {
  // An align value lists the window, four edges, the options, four offsets and the screen width
  // and height. The last six numbers of align002 are separated by blanks instead of commas and
  // must still be read one by one.
  WriteSkin(kSkin + R"(
[LAYOUT:GLOBAL:EXPLORER]
align000 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, JXGUI_LEFT, 0, 0, 0, 0, -4, 0, 0, 0, 0, 0
align002 = LAYOUT_WINDOW_VISIBLE_VIDEO | LAYOUT_WINDOW_VISIBLE_MAINFRAME, 0, 0, JXGUI_LEFT, 0, LAYOUT_CENTERY | LAYOUT_OBSERVE_WORKAREA, 0 0 8 0 1920 1080
alignScreenRes002 = 0, 0, JXGUI_TOP, 0, 0, 0, 0, 0, 0, 0, 1920, 0
aspectRatio = 16:9
minSize = 200, 100
positionFlags = POS_VALUE_MIN_SIZE_IS_WINDOW | POS_VALUE_ALIGNMENT_PERCENT
)");
  MakeManager(LAYOUT_NUM_EDIT);
  _tLayoutWindowInfo info;
  ASSERT_TRUE(manager->FindLayout(LAYOUT_NUM_EDIT)->GetDefaultWindowInfo(LAYOUT_WINDOW_VISIBLE_EXPLORER, &info));
  // Rules are packed without holes while the number keeps the key: with no align001, align002 sits
  // at index 1 with number 2. A rule's number is therefore not its index.
  ASSERT_EQ(2u, info.alignCount);
  EXPECT_EQ(0, info.align[0].number);
  EXPECT_EQ(2, info.align[1].number);
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_VIDEO | LAYOUT_WINDOW_VISIBLE_MAINFRAME, info.align[1].window);
  EXPECT_EQ(JXGUI_LEFT, info.align[1].right);
  EXPECT_EQ(LAYOUT_CENTERY | LAYOUT_OBSERVE_WORKAREA, info.align[1].options);
  EXPECT_EQ(8, info.align[1].offsetRight);
  EXPECT_EQ(1920, info.align[1].screenWidth);
  EXPECT_EQ(1080, info.align[1].screenHeight);
  ASSERT_EQ(1u, info.screenResCount);
  EXPECT_EQ(2, info.screenRes[0].number);
  EXPECT_DOUBLE_EQ(16.0 / 9.0, info.aspectRatio);
  EXPECT_EQ(200, info.minWidth);
  EXPECT_EQ(100, info.minHeight);
  EXPECT_EQ(POS_VALUE_MIN_SIZE_IS_WINDOW | POS_VALUE_ALIGNMENT_PERCENT, info.positionFlags);
}

// Three entries are counted but one survives: Bad resolves to no known number and the third has an
// empty name. Neither may stop the load or end up in the list.
TEST_F(LayoutPersistenceTest, ALayoutWhoseNumberNamesNoneIsSkipped) {
  WriteSkin(R"(
[LAYOUT]
count = 3
0 = Good
1 = Bad
2 =

[LAYOUT:GOOD]
number = LAYOUT_NUM_VCR
options = LAYOUT_OPT_FREE

[LAYOUT:BAD]
number = LAYOUT_NUM_NOTHING
)");
  MakeManager(LAYOUT_NUM_VCR);
  ASSERT_EQ(1u, manager->GetLayoutCount());
  EXPECT_STREQ("Good", manager->GetFirstLayout()->GetName());
  EXPECT_EQ(LAYOUT_NUM_VCR, manager->GetFirstLayout()->GetNumber());
}

// The whole settings file the manager writes at exit, key by key: the video
// monitor is always maximised in "Edit" (its record says so; its flags equal
// the defaults and are left out), the windows of "Burn" were never placed.
TEST_F(LayoutPersistenceTest, LayoutsAndWindowStatesAreWrittenAtExit) {
  WriteSkin(kSkin);
  WriteSettings("[SaveLayout]\nSaveLayout=1\n");
  MakeManager(LAYOUT_NUM_EDIT);
  AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  AddWindow(LAYOUT_WINDOW_VISIBLE_VIDEO);
  StartUp();
  DeleteManager();
  // The text is compared whole, so key order and blanks matter. The frame's 728 is the 768-pixel
  // screen less the 40-pixel task bar. The maximised video monitor keeps its normal rectangle, not
  // the area it covers. The skin's allowedWindows and defaultFocus are not copied into the
  // settings.
  const std::string expected =
      "[SaveLayout]\n"
      "SaveLayout=1\n"
      "[LAYOUT]\n"
      "0=Edit\n"
      "1=Burn\n"
      "count=2\n"
      "[LAYOUT:EDIT]\n"
      "flags=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO\n"
      "options=LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_ACTUAL_SET\n"
      "wasCalculated=1\n"
      "number=LAYOUT_NUM_EDIT\n"
      "[LAYOUT:EDIT:MAINFRAME]\n"
      "position=0, 0, 1024, 728\n"
      "isMaximized=0\n"
      "isFirstCalculated=1\n"
      "[LAYOUT:EDIT:VIDEO]\n"
      "position=656, 8, 1016, 296\n"
      "isMaximized=1\n"
      "isFirstCalculated=1\n"
      "[LAYOUT:BURN]\n"
      "flags=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_BURN\n"
      "options=LAYOUT_OPT_EMBEDDED\n"
      "number=LAYOUT_NUM_BURN\n"
      "[LAYOUT:BURN:MAINFRAME]\n"
      "isMaximized=0\n"
      "isFirstCalculated=0\n"
      "[LAYOUT:BURN:VIDEO]\n"
      "isMaximized=0\n"
      "isFirstCalculated=0\n";
  EXPECT_EQ(expected, ReadSettings());
}

// The user's file from an earlier run: "Edit" shows the burn window too and
// was arranged before; the video monitor had been moved and maximised.
const char* kUserSettings =
    "[SaveLayout]\n"
    "SaveLayout=1\n"
    "[LAYOUT]\n"
    "0=Edit\n"
    "count=1\n"
    "[LAYOUT:EDIT]\n"
    "flags=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_BURN\n"
    "options=LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_ACTUAL_SET\n"
    "wasCalculated=1\n"
    "fallbackCalculator=free\n"
    "number=LAYOUT_NUM_EDIT\n"
    "[LAYOUT:EDIT:VIDEO]\n"
    "position=100,  50, 460,338\n"
    "flags=LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE|LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT\n"
    "isMaximized=0\n"
    "isFirstCalculated=1\n";

TEST_F(LayoutPersistenceTest, TheUsersArrangementIsReadBackOverTheSkinsDefinition) {
  WriteSkin(kSkin);
  WriteSettings(kUserSettings);
  MakeManager(LAYOUT_NUM_EDIT);
  EXPECT_EQ(2u, manager->GetLayoutCount());  // the same "Edit", and "Burn"
  CLayout* edit = manager->FindLayout(LAYOUT_NUM_EDIT);
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO | LAYOUT_WINDOW_VISIBLE_BURN,
            edit->GetVisibleMask());
  // The defined mask still holds what the skin gives; only the visible mask takes the burn window
  // from the user's file.
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO, edit->GetDefinedMask());
  EXPECT_TRUE(edit->WasCalculated());
  EXPECT_EQ("free", edit->GetFallbackCalculator());
  // Values the settings file does not give stay as the skin had them.
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_VIDEO, edit->GetAllowedWindows());
  AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  TestWnd* video = AddWindow(LAYOUT_WINDOW_VISIBLE_VIDEO);
  _tLayoutWindowInfo info;
  ASSERT_TRUE(edit->GetWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &info));
  ExpectRectEq({100, 50, 460, 338}, info.position, "position with blanks and commas");
  // Stored flags replace the skin's instead of adding to them: the merged default holds
  // ALWAYS_MAXIMIZED, which is gone here.
  EXPECT_EQ(LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE | LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT, info.flags);
  EXPECT_EQ(0, info.isMaximized);
  EXPECT_EQ(1, info.isFirstCalculated);
  // Placed once already: the video monitor goes where the user left it.
  StartUp();
  // The skin's top right rule would have given 656, 8, 1016, 296; the stored rectangle wins.
  ExpectRectEq({100, 50, 460, 338}, ClientOnScreen(video));
  // Written back, the user's keys come out as they went in (in the writer's
  // order and spelling).
  DeleteManager();
  std::string text = ReadSettings();
  EXPECT_NE(std::string::npos,
            text.find("[LAYOUT:EDIT]\n"
                      "flags=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_BURN\n"
                      "options=LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_ACTUAL_SET\n"
                      "wasCalculated=1\n"
                      "fallbackCalculator=free\n"
                      "number=LAYOUT_NUM_EDIT\n"
                      "[LAYOUT:EDIT:MAINFRAME]\n"))
      << text;
  // Unlike in the exit test above, a flags line is written, because the user's flags differ from
  // the skin's merged default.
  EXPECT_NE(std::string::npos,
            text.find("[LAYOUT:EDIT:VIDEO]\n"
                      "position=100, 50, 460, 338\n"
                      "flags=LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE|LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT\n"
                      "isMaximized=0\n"
                      "isFirstCalculated=1\n"))
      << text;
}

TEST_F(LayoutPersistenceTest, WithSaveLayoutOffTheSettingsFileKeepsItsLayouts) {
  WriteSkin(kSkin);
  std::string old = kUserSettings;
  // 12 is the length of "SaveLayout=1". The search cannot stop at the section header, where a
  // bracket follows the name.
  old.replace(old.find("SaveLayout=1"), 12, "SaveLayout=0");
  WriteSettings(old);
  MakeManager(LAYOUT_NUM_EDIT);
  AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  AddWindow(LAYOUT_WINDOW_VISIBLE_VIDEO);
  StartUp();
  manager->SwitchToLayout(LAYOUT_NUM_BURN);
  DeleteManager();
  EXPECT_EQ(old, ReadSettings());
}

TEST_F(LayoutPersistenceTest, APositionEqualToTheDefaultIsNotWritten) {
  WriteSkin(kSkin);
  WriteSettings("[SaveLayout]\nSaveLayout=1\n");
  MakeManager(LAYOUT_NUM_EDIT);
  CLayout* burn = manager->FindLayout(LAYOUT_NUM_BURN);
  _tLayoutWindowInfo info;
  ASSERT_TRUE(burn->GetDefaultWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &info));
  // An unplaced window has no position to write at all, so the default rectangle is stored
  // explicitly to check the comparison with the default itself.
  info.position = info.defaultPosition;
  burn->SetWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, info);
  CLayout* edit = manager->FindLayout(LAYOUT_NUM_EDIT);
  // The record is reused for Edit with a rectangle that differs from the default. No window is
  // registered in this case, so records are saved from the layouts alone.
  info.position = RECT{1, 2, 301, 202};
  edit->SetWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, info);
  DeleteManager();
  std::string text = ReadSettings();
  // With isMaximized directly after the header, neither a position nor a flags line can have been
  // written.
  EXPECT_NE(std::string::npos, text.find("[LAYOUT:BURN:VIDEO]\nisMaximized=0\n")) << text;
  EXPECT_NE(std::string::npos, text.find("[LAYOUT:EDIT:VIDEO]\nposition=1, 2, 301, 202\n")) << text;
}

TEST_F(LayoutPersistenceTest, WithoutAnyLayoutTheMainFrameIsStillShown) {
  WriteSkin("[LAYOUT]\ncount = 0\n");
  MakeManager(LAYOUT_NUM_EDIT);
  // An empty list still leaves one layout, which the manager supplies itself under the start id
  // given to MakeManager.
  ASSERT_EQ(1u, manager->GetLayoutCount());
  TestWnd* frame = AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  manager->SetRequireAllWindows(true);
  // StartUp passes the same 12 as the other argument before the first update. The frame is
  // registered before the two windows below because AddWindow makes them its children.
  manager->ModifyStateFlags(12, 0);
  TestWnd* project = AddWindow(LAYOUT_WINDOW_VISIBLE_PROJECT);
  TestWnd* client = AddWindow(LAYOUT_WINDOW_VISIBLE_MDICLIENT);
  StartUp();
  EXPECT_TRUE(Visible(frame));
  EXPECT_TRUE(Visible(project));
  EXPECT_TRUE(Visible(client));
  EXPECT_EQ(LAYOUT_NUM_EDIT, GetCurrentLayoutId());
}

}  // namespace
}  // namespace layout_test
