// The cleaning dialogs' value logic: slider positions and effect values both
// ways, the preset table, storing a position into an object, the bypass and
// the copy of cleaning settings between objects.
#include <gtest/gtest.h>

#include <vector>

#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "records/PlayListEntry.h"
#include "video/engine/EngineFixture.h"
#include "videofx/videocleaningdlg/CleaningValues.h"

namespace {

// Runs the cleaning value logic without a dialog, against a real movie and object built by the
// engine fixture. A test stores slider positions through values_ or sets effects directly with On,
// then reads the object's switches and values, or the movie's margins, to see what arrived. SetUp
// must point values_ at the object and movie before anything is converted or stored. GoogleTest
// builds a new fixture for each test, so a bypass or the chosen sharpness kind does not carry
// over, but inside one test the steps build on each other and their order matters.
class CleaningValuesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Two tracks, because the copy test puts its title and sound objects on the second one.
    movie_ = NewMovie(2);
    media_ = FlatMedia(0, 0, 200, 64, 48);
    object_ = AddVideo(Track(movie_, 0), 0, 441000, media_);
    values_.object = object_;
    values_.movie = movie_;
  }
  // Writes value and switch straight into the object, so that a test's starting state does not
  // depend on the storing code under test.
  void On(PlayListEntry* o, int32_t id, int32_t value) {
    o->ple_EffectValues[id] = value;
    SFXSetActive(o, id);
  }
  // A position stored the way a page's control stores it.
  void Store(int32_t position, int32_t id) {
    // The switch is worked out from the position first and handed over with it; StoreCleaningValue
    // is told whether the effect is on.
    values_.StoreCleaningValue(position, id, vfx::CleaningEffectOnAt(id, position));
  }

  ProjektInfo* movie_ = nullptr;
  ProjektInfo* media_ = nullptr;
  PlayListEntry* object_ = nullptr;
  vfx::CleaningValues values_;
};

TEST_F(CleaningValuesTest, PositionsAndValuesConvertBothWays) {
  struct Case {
    const char* what;
    int32_t id;
    int32_t switchedOn;  // 19 or 26 on for the threshold, else 0
    int32_t position, value;
  };
  // The brightness rows fit position * 65535 / 100 - 32768, cut towards zero: 51 gives 654.85 and
  // so 654, while 50 gives -0.5 and so exactly 0. Blur and sharpen instead share one slider, each
  // using the half on its own side of 50.
  const Case toValue[] = {
      {"brightness bottom", RFX_BRIGHTNESS, 0, 0, -32768},
      {"brightness middle", RFX_BRIGHTNESS, 0, 50, 0},
      {"brightness one step up", RFX_BRIGHTNESS, 0, 51, 654},
      {"brightness top", RFX_BRIGHTNESS, 0, 100, 32767},
      {"blur full", RFX_BLUR, 0, 0, 32767},
      {"blur at the middle", RFX_BLUR, 0, 50, -32767},
      {"sharpen full", RFX_SHARPEN, 0, 100, 32767},
      {"threshold under blur, low", FX_SEL_BLUR, RFX_BLUR, 20, -19917},
      {"threshold under blur, knee", FX_SEL_BLUR, RFX_BLUR, 40, -7067},
      {"threshold under blur, above", FX_SEL_BLUR, RFX_BLUR, 60, 32767},
      {"threshold under sharpen, low", FX_SEL_BLUR, RFX_SHARPEN, 40, -32768},
      {"threshold under sharpen", FX_SEL_BLUR, RFX_SHARPEN, 70, -19917},
      {"threshold under sharpen, high", FX_SEL_BLUR, RFX_SHARPEN, 95, 12850},
      {"gamma type as it is", FX_GAMMA_TYPE, 0, 34, 34},
  };
  for (const Case& c : toValue) {
    // The rows share one object, so both switches are cleared first; a blur switch left from an
    // earlier row would change how the threshold rows convert.
    SFXSetPassive(object_, RFX_BLUR);
    SFXSetPassive(object_, RFX_SHARPEN);
    if (c.switchedOn) SFXSetActive(object_, c.switchedOn);
    EXPECT_EQ(values_.SliderToEffectValue(c.position, c.id), c.value) << c.what;
  }
  // The way back loses precision: 1000 reads as 51, yet 51 converts to 654. The threshold value
  // -19917 has no position of its own: it is 70 under sharpen and 50 with neither effect on.
  const Case toPosition[] = {
      {"top", RFX_BRIGHTNESS, 0, 100, 32767},        {"bottom", RFX_CONTRAST, 0, 0, -32768},
      {"middle", RFX_SATURATION, 0, 50, 0},           {"1000 is 51", RFX_RED, 0, 51, 1000},
      {"blur full", RFX_BLUR, 0, 0, 32767},            {"blur weak", RFX_BLUR, 0, 40, -19660},
      {"sharpen weak", RFX_SHARPEN, 0, 60, -19660},    {"threshold under sharpen", FX_SEL_BLUR, RFX_SHARPEN, 70, -19917},
      {"threshold alone", FX_SEL_BLUR, 0, 50, -19917},
  };
  for (const Case& c : toPosition) {
    SFXSetPassive(object_, RFX_BLUR);
    SFXSetPassive(object_, RFX_SHARPEN);
    if (c.switchedOn) SFXSetActive(object_, c.switchedOn);
    EXPECT_EQ(values_.EffectValueToSlider(c.value, c.id), c.position) << c.what;
  }
  // Without an object there is nothing to convert for, and the answer is -1.
  vfx::CleaningValues none;
  EXPECT_EQ(none.SliderToEffectValue(70, RFX_BRIGHTNESS), -1);
  // An input below the range 10 to 20, and a range of no width, which could not be divided by,
  // both give -1.
  EXPECT_EQ(vfx::MapCleaningLinear(5, 10, 20, 0, 100), -1);
  EXPECT_EQ(vfx::MapCleaningLinear(5, 5, 5, 0, 100), -1);
}

TEST_F(CleaningValuesTest, StoringAPositionSwitchesAndStoresTheEffect) {
  struct Case {
    const char* what;
    int32_t id, position;
    bool on;
    int32_t value;
  };
  // The order counts: brightness is raised to 70 before 50 must switch it off again, and auto
  // exposure goes on before 0 clears it. The red-eye row is on with the value 0, so a value of 0
  // does not mean that an effect is off.
  const Case cases[] = {
      {"brightness up", RFX_BRIGHTNESS, 70, true, 13106},
      {"brightness back to the middle", RFX_BRIGHTNESS, 50, false, 0},
      {"contrast down", RFX_CONTRAST, 30, true, -13107},
      {"red at the middle", RFX_RED, 50, false, 0},
      {"gamma up", FX_BRIGHT_GAMMA, 60, true, 6553},
      {"auto exposure", FX_COLOR_RED_AUTO_EXPOSURE, 1, true, 65538},
      {"auto exposure off", FX_COLOR_RED_AUTO_EXPOSURE, 0, false, 0},
      {"white balance", FX_WHITE_BALANCE, 1, true, 0xF0F0F0},
      {"red eyes", FX_RED_EYE_FILTER, 1, true, 0},
  };
  for (const Case& c : cases) {
    Store(c.position, c.id);
    EXPECT_EQ(SFXIsActive(object_, c.id), c.on) << c.what;
    EXPECT_EQ(object_->ple_EffectValues[c.id], c.value) << c.what;
  }
  // The TV screen margins go to the movie: 6 top, 7 left, 9 right, 10 bottom.
  Store(12, RFX_X_POSITION);
  // Four different numbers make a swapped pair visible: 12, stored through RFX_X_POSITION, must
  // land in slot 1, and 13, through RFX_Y_POSITION, in slot 0.
  Store(13, RFX_Y_POSITION);
  Store(14, RFX_WIDTH);
  Store(15, RFX_HEIGHT);
  // The movie keeps them left, top, right, bottom.
  EXPECT_EQ(movie_->pi_AntiCroppingPercent[0], 13);
  EXPECT_EQ(movie_->pi_AntiCroppingPercent[1], 12);
  EXPECT_EQ(movie_->pi_AntiCroppingPercent[2], 14);
  EXPECT_EQ(movie_->pi_AntiCroppingPercent[3], 15);
  EXPECT_FALSE(SFXIsActive(object_, RFX_X_POSITION));
}

TEST_F(CleaningValuesTest, TheSharpnessSliderChoosesBlurOrSharpen) {
  // The slider is addressed as RFX_BLUR on both sides of the middle; the position alone decides
  // which effect receives the value.
  Store(60, RFX_BLUR);
  EXPECT_EQ(values_.sharpnessKind, RFX_SHARPEN);
  EXPECT_TRUE(SFXIsActive(object_, RFX_SHARPEN));
  EXPECT_FALSE(SFXIsActive(object_, RFX_BLUR));
  EXPECT_EQ(object_->ple_EffectValues[RFX_SHARPEN], -19660);
  Store(70, FX_SEL_BLUR);
  ASSERT_EQ(values_.PositionOf(FX_SEL_BLUR), 70);
  // To 40: blur takes over, and the threshold is stored anew from the
  // position it showed, under the new switch.
  Store(40, RFX_BLUR);
  EXPECT_EQ(values_.sharpnessKind, RFX_BLUR);
  EXPECT_TRUE(SFXIsActive(object_, RFX_BLUR));
  EXPECT_FALSE(SFXIsActive(object_, RFX_SHARPEN));
  // 40 and 60 both lie ten steps from the middle, so blur now holds the same -19660 that sharpen
  // held before.
  EXPECT_EQ(object_->ple_EffectValues[RFX_BLUR], -19660);
  // The expected value is computed after the switch, on blur's scale. Had the old -19917 been
  // kept, it would now stand for position 20 instead of 70.
  EXPECT_EQ(object_->ple_EffectValues[FX_SEL_BLUR], values_.SliderToEffectValue(70, FX_SEL_BLUR));
  // At exactly 50 the kind stays and the effect goes off.
  Store(50, RFX_BLUR);
  EXPECT_EQ(values_.sharpnessKind, RFX_BLUR);
  EXPECT_FALSE(SFXIsActive(object_, RFX_BLUR));
}

TEST_F(CleaningValuesTest, PresetsUnpackIntoTheirEffects) {
  struct Case {
    int32_t combo, item, packed;
  };
  // Several positions are packed a byte each, lowest first: 0x323246 is 70, 50, 50, and 0x3C5A is
  // 90, 60. Since 0 is a real preset value (1093, item 1), -1 marks an entry without one, an item
  // past the end and an unknown combo.
  const Case cases[] = {{1091, 0, -1},       {1091, 4, 70},       {1239, 2, 0x2237}, {1093, 1, 0},
                        {1094, 1, 0x323246}, {1195, 8, 0x3C5A},   {1195, 9, -1},     {1000, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(vfx::GetCleaningPresetValue(c.combo, c.item), c.packed) << c.combo;
  EXPECT_EQ(vfx::SelectMatchingPreset(1094, 70 | (50 << 8) | (50 << 16)), 1);
  EXPECT_EQ(vfx::SelectMatchingPreset(1093, 0), 1);
  // No preset holds 51, so the choice falls back to item 0, the entry whose value is -1.
  EXPECT_EQ(vfx::SelectMatchingPreset(1091, 51), 0);
  EXPECT_EQ(vfx::SelectMatchingPreset(1195, 0x321E), 4);
  int32_t rows = 0;
  for (const vfx::CleaningPresetRow& row : vfx::kCleaningPresetTable) rows += row.combo == 1195;
  // Nine rows are items 0 to 8, which is why item 9 above gives -1.
  EXPECT_EQ(rows, 9);
}

TEST_F(CleaningValuesTest, TheBypassSwitchesOffAndBackOnlyWhatWasOn) {
  On(object_, RFX_BRIGHTNESS, 9000);
  On(object_, RFX_SATURATION, -3000);
  // Automatic colour is these three effects together; automatic exposure is the first of them
  // alone.
  for (int32_t id : {FX_COLOR_RED_AUTO_EXPOSURE, FX_COLOR_GREEN_AUTO_COLOR, FX_COLOR_BLUE_AUTO_COLOR})
    On(object_, id, 65538);
  object_->ple_EffectValues[RFX_CONTRAST] = 4000;  // off
  values_.SetBypass(true);
  for (int32_t id : {RFX_BRIGHTNESS, RFX_SATURATION, FX_COLOR_RED_AUTO_EXPOSURE, FX_COLOR_BLUE_AUTO_COLOR})
    EXPECT_FALSE(SFXIsActive(object_, id)) << id;
  // The bypass clears switches and leaves the values in place, so ending it needs only the
  // switches back.
  EXPECT_EQ(object_->ple_EffectValues[RFX_BRIGHTNESS], 9000);
  // A slider change ends the bypass before it stores its value.
  EXPECT_TRUE(values_.EndBypass());
  Store(60, RFX_CONTRAST);
  for (int32_t id : {RFX_BRIGHTNESS, RFX_SATURATION, FX_COLOR_RED_AUTO_EXPOSURE, FX_COLOR_GREEN_AUTO_COLOR,
                     FX_COLOR_BLUE_AUTO_COLOR, RFX_CONTRAST})
    EXPECT_TRUE(SFXIsActive(object_, id)) << id;
  // The bypass has already ended, so a second call reports that there was nothing to end.
  EXPECT_FALSE(values_.EndBypass());
  // Automatic exposure alone comes back alone.
  SFXSetPassive(object_, FX_COLOR_GREEN_AUTO_COLOR);
  SFXSetPassive(object_, FX_COLOR_BLUE_AUTO_COLOR);
  // With only the exposure effect on, restoring must not bring back the whole automatic colour
  // group.
  values_.SetBypass(true);
  values_.SetBypass(false);
  EXPECT_TRUE(SFXIsActive(object_, FX_COLOR_RED_AUTO_EXPOSURE));
  EXPECT_FALSE(SFXIsActive(object_, FX_COLOR_GREEN_AUTO_COLOR));
  EXPECT_FALSE(SFXIsActive(object_, RFX_BLUR));
}

TEST_F(CleaningValuesTest, CleaningSettingsGoToEveryVideoOfTheMovie) {
  PlayListEntry* video = AddVideo(Track(movie_, 0), 441000, 882000, media_);
  PlayListEntry* title = AddVideo(Track(movie_, 1), 0, 441000, media_, VMF_STAMP, 0x10000);
  PlayListEntry* sound = AddVideo(Track(movie_, 1), 441000, 882000, media_, VMF_STAMP, 0x1);
  On(object_, RFX_BRIGHTNESS, 5000);
  On(object_, RFX_ANTI_CROPPING, 0);
  // An unusual value on purpose: the target must end up with 65538, the value that switching auto
  // exposure on stores, and not with a copy of 12345.
  On(object_, FX_COLOR_RED_AUTO_EXPOSURE, 12345);
  On(object_, RFX_CLRCORR_LEVEL, 70);
  // The angle is set without a switch of its own; it must be copied as a value beside
  // RFX_CLRCORR_LEVEL, which carries the switch.
  object_->ple_EffectValues[RFX_CLRCORR_ANGLE] = 1200;
  // 0x11 combines a state bit with one quarter turn; the target must receive 0x10 and keep its own
  // orientation.
  object_->ple_Rotation = 0x10 | 1;
  On(video, RFX_CONTRAST, 3000);
  On(video, FX_MIRROR_HORIZ, 0);
  vfx::ApplyCleaningToAllObjects(object_, movie_);
  EXPECT_TRUE(SFXIsActive(video, RFX_BRIGHTNESS));
  EXPECT_EQ(video->ple_EffectValues[RFX_BRIGHTNESS], 5000);
  // Copying replaces the target's cleaning and does not merge it: contrast, off in the source,
  // goes off here too.
  EXPECT_FALSE(SFXIsActive(video, RFX_CONTRAST));
  EXPECT_TRUE(SFXIsActive(video, FX_MIRROR_HORIZ)) << "no cleaning effect";
  EXPECT_TRUE(SFXIsActive(video, RFX_ANTI_CROPPING));
  EXPECT_EQ(video->ple_EffectValues[FX_COLOR_RED_AUTO_EXPOSURE], 65538);
  EXPECT_EQ(video->ple_EffectValues[RFX_CLRCORR_ANGLE], 1200);
  EXPECT_TRUE(SFXIsActive(video, RFX_CLRCORR_LEVEL));
  EXPECT_EQ(video->ple_Rotation, 0x10u) << "the state bits, not the turns";
  EXPECT_TRUE(video->ple_Flags & PLE_CHANGED);
  // Neither a source with its own alpha (which is no video) nor a sound.
  EXPECT_FALSE(SFXIsActive(title, RFX_BRIGHTNESS));
  EXPECT_FALSE(SFXIsActive(sound, RFX_BRIGHTNESS));
  // Onto a source with its own alpha the border cropping does not go.
  vfx::CopyCleaningSettings(title, object_);
  EXPECT_TRUE(SFXIsActive(title, RFX_BRIGHTNESS));
  EXPECT_FALSE(SFXIsActive(title, RFX_ANTI_CROPPING));
  // A null on either side must simply return; the test passes by not crashing.
  vfx::CopyCleaningSettings(nullptr, object_);
  vfx::CopyCleaningSettings(title, nullptr);
}

}  // namespace
