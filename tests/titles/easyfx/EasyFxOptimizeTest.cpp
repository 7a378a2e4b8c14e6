// The optimisation page: the rows' 0..100 values over the object's static
// effects, the sharpness row's two effects, the slider keys, and "Apply to
// all" reaching the track's other objects after the question.
#include "EasyFxFixture.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "titles/easyfx/EasyFxOptimize.h"

namespace {

class EasyFxOptimizeTest : public EasyFxTest {};

TEST_F(EasyFxOptimizeTest, TheSharpnessRowDrivesSharpenAboveTheMiddleAndSoftenBelow) {
  struct Case {
    int value;
    bool sharpen, soften;
    int32_t sharpenValue;
  };
  const Case cases[] = {{50, false, false, -32768}, {51, true, false, -31457}, {49, false, true, -32768},
                        {100, true, false, 32767}};
  for (const Case& c : cases) {
    SetEffectSliderValue(video_, RFX_SHARPEN, c.value);
    EXPECT_EQ(SFXIsActive(video_, RFX_SHARPEN), c.sharpen) << c.value;
    EXPECT_EQ(SFXIsActive(video_, RFX_BLUR), c.soften) << c.value;
    EXPECT_EQ(video_->ple_EffectValues[RFX_SHARPEN], c.sharpenValue) << c.value;
    EXPECT_EQ(GetEffectSliderValue(video_, RFX_SHARPEN), c.value) << c.value;
  }
  // The other rows: 50 stores its value and switches the effect off.
  SetEffectSliderValue(video_, RFX_CONTRAST, 80);
  EXPECT_TRUE(SFXIsActive(video_, RFX_CONTRAST));
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_CONTRAST), 80);
  SetEffectSliderValue(video_, RFX_CONTRAST, 50);
  EXPECT_FALSE(SFXIsActive(video_, RFX_CONTRAST));
  EXPECT_EQ(video_->ple_EffectValues[RFX_CONTRAST], -1);  // round(50 x 655.35 - 32768), halves away from zero
}

TEST_F(EasyFxOptimizeTest, SlidersAndCheckBoxesOfThePageChangeTheObject) {
  CEasyFxDialog* editor = Open(3);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(TextOf(editor, 4462), "50");
  EXPECT_FALSE(Checked(editor, 4461));
  // Page up on a slider at 10 gives 0.
  SetEffectSliderValue(video_, FX_BRIGHT_GAMMA, 10);
  editor->SendMessage(WM_HSCROLL, MAKEWPARAM(2, 0), reinterpret_cast<LPARAM>(editor->m_optSlider[0].m_hWnd));
  EXPECT_EQ(GetEffectSliderValue(video_, FX_BRIGHT_GAMMA), 0);
  EXPECT_EQ(editor->m_optSlider[0].GetPos(), 0);
  EXPECT_TRUE(Checked(editor, 4461));
  EXPECT_TRUE(Enabled(editor, 4470));
  // The number typed into the edit, clamped to 100.
  TypeInto(editor, 4466, "140");
  JxPressKey(VK_RETURN);
  JxPumpMessages();
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_SHARPEN), 100);
  EXPECT_EQ(TextOf(editor, 4466), "100");
  // The check box switches the row off, "Reset" puts every row back to 50.
  Click(editor, 4465);
  EXPECT_FALSE(SFXIsActive(video_, RFX_SHARPEN));
  Click(editor, 4470);
  for (const EasyFxOptimizeRow& row : kEasyFxOptimizeRows) EXPECT_EQ(GetEffectSliderValue(video_, row.effect), 50);
  EXPECT_FALSE(Enabled(editor, 4470));
  EXPECT_TRUE(editor->m_bUndoPending);
}

TEST_F(EasyFxOptimizeTest, ApplyToAllWithoutASelectionReachesTheTracksOtherObjects) {
  PlayListEntry* second = AddVideo(Track(movie_, 0), Samples(3.0), Samples(5.0), media_);
  PlayListEntry* title = NewTitle(movie_, Samples(5.0), Samples(6.0));
  PlayListEntry* elsewhere = AddVideo(Track(movie_, 1), 0, Samples(2.0), media_);
  const std::vector<PlayListEntry*> targets = FindApplyTargets(movie_, video_);
  EXPECT_EQ(targets, (std::vector<PlayListEntry*>{second, title}));
  // Selected objects come first; the members of one group count as none.
  elsewhere->ple_Flags |= 1;
  EXPECT_EQ(FindApplyTargets(movie_, video_), (std::vector<PlayListEntry*>{elsewhere}));
  elsewhere->ple_GroupId = 7;
  EXPECT_EQ(FindApplyTargets(movie_, video_), targets);
  elsewhere->ple_Flags &= ~1u;

  CEasyFxDialog* editor = Open(3);
  ASSERT_NE(editor, nullptr);
  SetEffectSliderValue(video_, RFX_SATURATION, 70);
  Click(editor, 4469);  // headless the question answers its first button, "Yes"
  EXPECT_EQ(GetEffectSliderValue(second, RFX_SATURATION), 70);
  EXPECT_EQ(GetEffectSliderValue(title, RFX_SATURATION), 70);
  EXPECT_EQ(GetEffectSliderValue(elsewhere, RFX_SATURATION), 50);
}

}  // namespace
