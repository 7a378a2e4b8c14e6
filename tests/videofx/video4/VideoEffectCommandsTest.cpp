// The quick video effect commands on a selection of objects: symmetry and
// mirror switches, colour shifts, quarter turns, switching the video effects
// off and every effect off, and their undo.
#include <gtest/gtest.h>

#include <vector>

#include "app/services/VideoEffectCommandServices.h"
#include "core/files/NameRules.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Undo.h"
#include "core/system/Requesters.h"
#include "records/MinNode.h"
#include "records/PlayListEntry.h"
#include "video/engine/EngineFixture.h"
#include "videofx/pointlist/ColorMask.h"
#include "videofx/pointlist/EffectValues.h"
#include "videofx/video4/PictureZoomMode.h"
#include "videofx/video4/VideoEffectCommands.h"

namespace {

// Kinds handed to Add besides the MEDIA_KIND values: a sound, which the video commands have to
// pass over, and a title that brings its own alpha.
constexpr uint32_t kSound = 0x1;
constexpr uint32_t kOwnAlpha = 0x10000;

// The tests share one movie with a picture and a video on track 0 and a sound on track 1, all
// selected. The sound is the counter-check: video commands must leave it alone. The object
// pointers hold only until an undo, which replaces the objects.
class VideoEffectCommandsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    movie_ = NewMovie(2);
    movie_->pi_Res[0] = 320;
    movie_->pi_Res[1] = 240;
    media_ = FlatMedia(0, 0, 200, 320, 240);
    picture_ = Add(0, 0, MEDIA_KIND_PICTURE);
    // Each object is 441000 long, so the video follows the picture directly and the next free
    // start on the track is 882000.
    video_ = Add(0, 441000, MEDIA_KIND_VIDEO);
    sound_ = Add(1, 0, kSound);
  }
  PlayListEntry* Add(int32_t track, int32_t start, uint32_t kind) {
    PlayListEntry* o = AddVideo(Track(movie_, track), start, start + 441000, media_, VMF_STAMP, kind);
    // The commands work on the selection, so new objects join it at once; a test that wants one
    // left out clears the flag itself.
    o->ple_Flags |= PLE_SELECTED;
    return o;
  }
  // The static effects of the range that are on.
  static std::vector<int32_t> OnIn(const PlayListEntry* o, int32_t first, int32_t last) {
    // Both ends of the range count, so a caller that wants the whole table passes the slot count
    // less one.
    std::vector<int32_t> on;
    for (int32_t id = first; id <= last; ++id)
      if (SFXIsActive(o, id)) on.push_back(id);
    return on;
  }
  // The objects of a track after an undo replaced them.
  PlayListEntry* First(int32_t track) {
    MinNode* n = Track(movie_, track)->si_PlayListEntryList.mlh_Head;
    // In an empty list the head is the closing node, which has no successor; the check keeps it
    // from being taken for an object.
    return n && n->mln_Succ ? reinterpret_cast<PlayListEntry*>(n) : nullptr;
  }

  ProjektInfo* movie_ = nullptr;
  ProjektInfo* media_ = nullptr;
  PlayListEntry* picture_ = nullptr;
  PlayListEntry* video_ = nullptr;
  PlayListEntry* sound_ = nullptr;
};

TEST_F(VideoEffectCommandsTest, AGroupHoldsAtMostOneSwitch) {
  struct Case {
    const char* what;
    std::vector<uint32_t> commands;
    std::vector<int32_t> symmetryOn;  // of 42..46
    std::vector<int32_t> shiftOn;     // of 33..35
  };
  // Within a group the effect follows from the command number: the mirrors subtract 33402 (33446
  // gives 44), the colour shifts 33416 (33450 gives 34). Choosing the active effect again switches
  // it off, choosing another replaces it, and the two groups do not disturb each other.
  const Case cases[] = {
      {"kaleidoscope once", {33446}, {44}, {}},
      {"kaleidoscope twice", {33446, 33446}, {}, {}},
      {"a symmetry, then a mirror", {33444, 33448}, {46}, {}},
      {"colour shift 1, then 2", {33449, 33450}, {}, {34}},
      {"a mirror and a colour shift", {33447, 33451}, {45}, {35}},
  };
  for (const Case& c : cases) {
    // The commands toggle, so their result depends on what is on already; every case has to start
    // with both groups off.
    for (PlayListEntry* o : {picture_, video_, sound_})
      for (int32_t id = 33; id <= 46; ++id) SFXSetPassive(o, id);
    for (uint32_t command : c.commands)
      for (PlayListEntry* o : {picture_, video_, sound_}) {
        // The mirror commands are numbered below the first colour shift, so one comparison picks
        // the function.
        if (command >= vfx::kCmdColourShift1)
          vfx::ToggleColourShift(o, movie_, command);
        else
          vfx::ToggleMirrorEffect(o, movie_, command);
      }
    for (PlayListEntry* o : {picture_, video_}) {
      EXPECT_EQ(OnIn(o, 42, 46), c.symmetryOn) << c.what;
      EXPECT_EQ(OnIn(o, 33, 35), c.shiftOn) << c.what;
      EXPECT_TRUE(o->ple_Flags & PLE_CHANGED) << c.what;
    }
    EXPECT_TRUE(OnIn(sound_, 33, 46).empty()) << c.what << ": the sound stays as it was";
  }
}

TEST_F(VideoEffectCommandsTest, ResettingTheVideoEffectsGivesBackTheDefaults) {
  struct Case {
    const char* what;
    uint32_t kind;
    uint32_t mixBefore;
    bool keepMix;
    uint32_t mixModeAfter;  // the word's mix bits
  };
  // The mix mode after a reset depends on the kind. A video turns solid unless its mode is to be
  // kept; a title with its own alpha needs a keying and gets white, except that black keying
  // already set stays while colour keying beside it goes.
  const Case cases[] = {
      {"a video goes solid", MEDIA_KIND_VIDEO, GRAPHIC_WHITE_KEYING | GRAPHIC_ADD_MIX, false, GRAPHIC_SOLID},
      {"a video keeps its mode when asked", MEDIA_KIND_VIDEO, GRAPHIC_ADD_MIX, true, GRAPHIC_ADD_MIX},
      {"a title with its own alpha takes white keying", kOwnAlpha, GRAPHIC_COLOR_KEYING, false,
       GRAPHIC_WHITE_KEYING},
      {"a title keeps its black keying", kOwnAlpha, GRAPHIC_BLACK_KEYING | GRAPHIC_COLOR_KEYING, false,
       GRAPHIC_BLACK_KEYING},
  };
  for (const Case& c : cases) {
    PlayListEntry* o = Add(0, 882000, c.kind);
    o->ple_VideoMixFlags = c.mixBefore | 0x8000;  // and a grey picture
    o->ple_VideoWarpFlags = GRAPHIC2_GHOST;
    // One value that is no default and an active switch on each, so that the reset has to undo
    // both.
    for (int32_t id : {RFX_BRIGHTNESS, FX_MIRROR_HORIZ, RFX_WIDTH}) {
      o->ple_EffectValues[id] = 1234;
      SFXSetActive(o, id);
    }
    // A colour mask is allocated so that the check below can see the reset remove it.
    AllocObjectColorMask(o);
    o->ple_Volume = 100;
    vfx::ResetObjectVideoEffects(o, c.keepMix);
    EXPECT_EQ(o->ple_VideoMixFlags & kMixFlagsWord0, c.mixModeAfter) << c.what;
    EXPECT_FALSE(o->ple_VideoMixFlags & 0x8000) << c.what;
    // The top bit is looked at apart from the mix mode: after the reset the title carries it and
    // the videos do not.
    EXPECT_EQ((o->ple_VideoMixFlags & 0x80000000u) != 0, c.kind == kOwnAlpha) << c.what;
    // Keeping the mix mode covers the second flag word too, so the ghost bit survives in that case
    // only.
    EXPECT_EQ(o->ple_VideoWarpFlags & kMixFlagsWord2, c.keepMix ? GRAPHIC2_GHOST : 0u) << c.what;
    EXPECT_TRUE(OnIn(o, 0, kEffectSlotCount - 1).empty()) << c.what;
    EXPECT_EQ(o->ple_EffectValues[RFX_WIDTH], SFXGetDefaultValue(RFX_WIDTH, 0)) << c.what;
    EXPECT_EQ(o->ple_EffectValues[RFX_BRIGHTNESS], SFXGetDefaultValue(RFX_BRIGHTNESS, 0)) << c.what;
    EXPECT_EQ(GetObjectColorMask(o), nullptr) << c.what;
    EXPECT_EQ(o->ple_Volume, kVolumeUnity) << c.what;
  }
  // A sound object is no video object.
  sound_->ple_EffectValues[RFX_BRIGHTNESS] = 99;
  SFXSetActive(sound_, RFX_BRIGHTNESS);
  vfx::ResetObjectVideoEffects(sound_, false);
  EXPECT_TRUE(SFXIsActive(sound_, RFX_BRIGHTNESS));
}

TEST_F(VideoEffectCommandsTest, TheSelectionCommandsActOnTheirKindsAndUndo) {
  for (PlayListEntry* o : {picture_, video_, sound_}) {
    // Each object gets a static effect and a key-framed one, because the first reset must spare
    // the key frames and the second must remove them.
    o->ple_EffectValues[RFX_BRIGHTNESS] = 500;
    SFXSetActive(o, RFX_BRIGHTNESS);
    ASSERT_TRUE(SetPointValueAt(o, RFX_X_POSITION, o->ple_StartZeit, 1000));
    RFXSetActive(o, RFX_X_POSITION);
  }
  picture_->ple_Flags &= ~PLE_SELECTED;  // not in the selection
  // Undo starts after the preparation and before the first command, so that undoing all the
  // commands leads back to exactly this state.
  CreateUndoProjekt(movie_);

  // Video effects off: the selected video only; the sound keeps its effects.
  ASSERT_TRUE(RunVideoEffectCommand(vfx::kCmdResetVideoEffects, movie_));
  EXPECT_FALSE(SFXIsActive(video_, RFX_BRIGHTNESS));
  EXPECT_TRUE(SFXIsActive(picture_, RFX_BRIGHTNESS));
  EXPECT_TRUE(SFXIsActive(sound_, RFX_BRIGHTNESS));
  EXPECT_TRUE(RFXIsActive(video_, RFX_X_POSITION));

  // Every effect off: key frames go from the sound too.
  ASSERT_TRUE(RunVideoEffectCommand(vfx::kCmdResetAllEffects, movie_));
  // A head without a successor is the closing node: the list of key frames is empty.
  EXPECT_EQ(video_->ple_RubberBandList.mlh_Head->mln_Succ, nullptr);
  EXPECT_EQ(sound_->ple_RubberBandList.mlh_Head->mln_Succ, nullptr);
  EXPECT_FALSE(RFXIsActive(sound_, RFX_X_POSITION));
  EXPECT_EQ(sound_->ple_StoryBoardObjectType, -1);
  EXPECT_TRUE(RFXIsActive(picture_, RFX_X_POSITION));

  // A quarter turn right, then left and half: the sound stays unturned.
  ASSERT_TRUE(RunVideoEffectCommand(vfx::kCmdRotateRight, movie_));
  // The two lowest bits count quarter turns to the right, modulo 4: right gives 1, the half turn 1
  // + 2 = 3, left 3 - 1 = 2.
  EXPECT_EQ(video_->ple_Rotation & 3u, 1u);
  ASSERT_TRUE(RunVideoEffectCommand(vfx::kCmdRotate180, movie_));
  EXPECT_EQ(video_->ple_Rotation & 3u, 3u);
  ASSERT_TRUE(RunVideoEffectCommand(vfx::kCmdRotateLeft, movie_));
  EXPECT_EQ(video_->ple_Rotation & 3u, 2u);
  EXPECT_EQ(sound_->ple_Rotation & 3u, 0u);
  EXPECT_EQ(picture_->ple_Rotation & 3u, 0u);
  // An unknown number is reported as not handled and must not be mistaken for a command that found
  // nothing to do.
  EXPECT_FALSE(RunVideoEffectCommand(33999, movie_));

  // Undo steps back through the turns to the resets and to the start.
  for (int i = 0; i < 3; ++i) UndoProjekt(movie_);
  PlayListEntry* sound = First(1);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->ple_StoryBoardObjectType, -1);
  UndoProjekt(movie_);
  UndoProjekt(movie_);
  // Fetched again, since the undos replaced the objects once more and the earlier pointer must not
  // be used.
  sound = First(1);
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(RFXIsActive(sound, RFX_X_POSITION));
  EXPECT_TRUE(SFXIsActive(sound, RFX_BRIGHTNESS));
}

TEST_F(VideoEffectCommandsTest, EveryEffectOffPutsThePictureBackInPlaceAndEndsTheMonitorsZoom) {
  for (int32_t id : {RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION, RFX_X_POSITION, RFX_Y_POSITION}) {
    picture_->ple_EffectValues[id] = 4000;
    SFXSetActive(picture_, id);
  }
  const int32_t zooms[] = {vfx::kPictureZoomFree, vfx::kPictureZoomProportional, vfx::kPictureZoomAll};
  // The first pass already resets the picture's values; the others show that the zoom ends
  // whichever mode was set.
  for (int32_t zoom : zooms) {
    vfx::SetPictureZoomMode(zoom);
    ASSERT_TRUE(RunVideoEffectCommand(vfx::kCmdResetAllEffects, movie_));
    EXPECT_EQ(vfx::GetPictureZoomMode(), vfx::kPictureZoomNone) << "after zoom mode " << zoom;
  }
  // Scale 1.0 for the sizes, the centre for the position, all switched off.
  for (int32_t id : {RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION}) {
    EXPECT_FALSE(SFXIsActive(picture_, id)) << id;
    EXPECT_EQ(picture_->ple_EffectValues[id], -26215) << id;
  }
  for (int32_t id : {RFX_X_POSITION, RFX_Y_POSITION}) {
    EXPECT_FALSE(SFXIsActive(picture_, id)) << id;
    EXPECT_EQ(picture_->ple_EffectValues[id], 0) << id;
  }
  // Switching only the video effects off leaves the zoom alone.
  vfx::SetPictureZoomMode(vfx::kPictureZoomFree);
  ASSERT_TRUE(RunVideoEffectCommand(vfx::kCmdResetVideoEffects, movie_));
  EXPECT_EQ(vfx::GetPictureZoomMode(), vfx::kPictureZoomFree);
  // The zoom mode belongs to no movie or object, so the fixture does not reset it and the test has
  // to put it back for those that follow.
  vfx::SetPictureZoomMode(vfx::kPictureZoomNone);
}

TEST_F(VideoEffectCommandsTest, VideoCleaningWithoutAVideoInTheSelectionSaysSo) {
  ScriptedRequesters requesters;
  // The sound stays selected, so the selection is not empty; what it lacks is a video or picture.
  for (PlayListEntry* o : {picture_, video_}) o->ple_Flags &= ~PLE_SELECTED;
  // The command counts as handled although it only shows a message.
  ASSERT_TRUE(RunVideoEffectCommand(33370, movie_));
  // This has to be an ASSERT, because the next check reads the first entry and must not run on an
  // empty list.
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text,
            "There is no video or picture object selected to start the Video Cleaning dialog");
}

}  // namespace
