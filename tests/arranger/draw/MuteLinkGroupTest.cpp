// The arranger's mute of a track takes along the tracks whose mixer mute
// buttons the user put into the same link group, an inverted one the other
// way; an exclusive mute (Shift, or the second click) takes none along.
#include "arranger/draw/TrackDecorations.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/mixer/MixerWindowFixture.h"
#include "audio/mixer/SCtrl.h"
#include "records/Sample.h"

namespace {

class MuteLinkGroupTest : public mixertest::MixerWindowTest {
 protected:
  // The mute state of the first four tracks.
  std::vector<bool> Muted() {
    std::vector<bool> out;
    for (int32_t i = 0; i < 4; ++i) out.push_back((Track(i)->si_TrackFlags & TRACK_MUTE) != 0);
    return out;
  }
};

TEST_F(MuteLinkGroupTest, TheMuteButtonsLinkGroupMutesItsTracksTogether) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  SetSCtrlLinkGroup(FindStripSCtrl(movie_, Track(0), MIXID_MUTE, 0), 9, 0);
  SetSCtrlLinkGroup(FindStripSCtrl(movie_, Track(2), MIXID_MUTE, 0), 9, 0);
  SetSCtrlLinkGroup(FindStripSCtrl(movie_, Track(3), MIXID_MUTE, 0), 9, SCL_INVERTED);
  // Track 3 starts muted: the inverted member goes the other way.
  SetTrackMute(movie_, 3, true, 1, false, false);
  EXPECT_EQ(Muted(), (std::vector<bool>{false, false, false, true}));
  SetTrackMute(movie_, 0, false, 1, false, false);
  EXPECT_EQ(Muted(), (std::vector<bool>{true, false, true, false}));
  SetTrackMute(movie_, 2, false, -1, false, false);  // toggled off, the group with it
  EXPECT_EQ(Muted(), (std::vector<bool>{false, false, false, true}));
  SetTrackMute(movie_, 1, false, 1, false, false);  // in no group
  EXPECT_EQ(Muted(), (std::vector<bool>{false, true, false, true}));
  SetTrackMute(movie_, 0, true, 1, false, false);  // exclusive: this one only
  EXPECT_EQ(Muted(), (std::vector<bool>{true, true, false, true}));
}

}  // namespace
