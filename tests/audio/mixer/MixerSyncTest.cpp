// The mixer and the movies: it shows the movie it is opened for and follows
// a switch to another, fills its controls from the track and master records
// without counting a change, and what its controls write is what the
// renderer mixes: a mixdown after a fader and a pan move differs from the
// one before by the gain and pan laws; solo silences the other tracks, mute
// its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/ThreeObjectMovie.h"
#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/MixerWindowFixture.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixerStrips.h"
#include "core/memory/MinList.h"
#include "model/edit/Tracks.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "records/Sample.h"

namespace mixertest {
namespace {

using audiotest::ReadWaveSamples;
using audiotest::Signal;

class MixerSyncTest : public MixerWindowTest {
 protected:
  // Two stereo tracks, each one object over the whole length, master at unity.
  void TwoTrackMovie() {
    ASSERT_NE(NewMovie(2, kFrames), nullptr);
    srcA_ = Signal(kFrames, 2, 440, 9000, 1);
    srcB_ = Signal(kFrames, 2, 300, 7000, 2);
    SampleInfo* a = NewSource("a", srcA_, 2);
    SampleInfo* b = NewSource("b", srcB_, 2);
    ASSERT_TRUE(a && b);
    AddObject(0, 0, kFrames, a, 0);
    objB_ = AddObject(1, 0, kFrames, b, 0);
    for (int i = 0; i < 2; ++i) {
      Track(i)->si_Channels = 2;
      Track(i)->si_Volume = 32767;
      Track(i)->si_Pan = 0;
    }
    GetMixMaster(movie_)->mm_VolumeLeft = GetMixMaster(movie_)->mm_VolumeRight = 1.0f;
  }
  std::vector<int16_t> Mixdown(const char* name) {
    const auto target = folder_ / name;
    if (MixdownToFile(movie_, target.c_str(), MIXDOWN_RENDER_ONLY, 0, kFrames, -1) != 1) return {};
    return ReadWaveSamples(target);
  }
  // One track's stereo sample through the renderer's volume and pan laws.
  static double Through(int16_t sample, int32_t volume, int32_t pan, int ch) {
    const float x = static_cast<float>(sample / 32768.0);
    float v = static_cast<float>(x * static_cast<float>((volume + 32768.0) * 0.0000152590219));
    if (ch == 0 && pan > 0) v *= static_cast<float>(32768 - pan) / 32768.0f;
    if (ch == 1 && pan < 0) v *= static_cast<float>(pan + 32768) / 32768.0f;
    return v;
  }
  static int16_t ToSample(double v) {
    return static_cast<int16_t>(std::clamp(std::nearbyint(v * 32767.99609375), -32768.0, 32767.0));
  }
  static constexpr int32_t kFrames = 12000;
  std::vector<int16_t> srcA_, srcB_;
  PlayListEntry* objB_ = nullptr;
};

TEST_F(MixerSyncTest, AFaderAndAPanMoveChangeTheMixdownByTheirLaws) {
  TwoTrackMovie();
  ASSERT_NE(OpenMixer(), nullptr);
  const std::vector<int16_t> before = Mixdown("before.WAV");
  ASSERT_EQ(before.size(), 2u * kFrames);
  for (int32_t t = 0; t < kFrames; t += 101)
    for (int ch = 0; ch < 2; ++ch)
      ASSERT_NEAR(before[2 * t + ch], srcA_[2 * t + ch] + srcB_[2 * t + ch], 1) << t;
  // Through the controls, with notification as the mouse and the wheel give it.
  SetSCtrlValue(FindStripSCtrl(movie_, Track(0), 200, 0), DbToFader(-6), SCV_NOTIFY);
  SetSCtrlValue(FindStripSCtrl(movie_, Track(0), 201, 0), 0.75, SCV_NOTIFY | SCV_LABEL);
  const int32_t volume = Track(0)->si_Volume;
  const int32_t pan = Track(0)->si_Pan;
  EXPECT_EQ(volume, TrackVolumeFromFader(DbToFader(-6)));
  EXPECT_NEAR(volume, 0.501187 * 65535 - 32768, 2);
  EXPECT_EQ(pan, PanFromKnob(0.75));
  const std::vector<int16_t> after = Mixdown("after.WAV");
  ASSERT_EQ(after.size(), before.size());
  int32_t off = 0;
  for (int32_t t = 0; t < kFrames; ++t)
    for (int ch = 0; ch < 2; ++ch) {
      const double want = Through(srcA_[2 * t + ch], volume, pan, ch) + Through(srcB_[2 * t + ch], 32767, 0, ch);
      ASSERT_LE(std::abs(after[2 * t + ch] - ToSample(want)), 1) << t << " " << ch;
      off += after[2 * t + ch] != ToSample(want);
    }
  EXPECT_LT(off, kFrames / 500);
  // Left at 0.75 is -6 dB by the pan law: the left of track A at about a quarter.
  EXPECT_STREQ(FindStripSCtrl(movie_, Track(0), 201, 0)->label, "6.0");
}

TEST_F(MixerSyncTest, SoloSilencesTheOtherTracksAndMuteItsOwn) {
  TwoTrackMovie();
  ASSERT_NE(OpenMixer(), nullptr);
  SetSCtrlValue(FindStripSCtrl(movie_, Track(1), 302, 0), 1, SCV_NOTIFY);
  std::vector<int16_t> soloed = Mixdown("solo.WAV");
  ASSERT_EQ(soloed.size(), 2u * kFrames);
  for (int32_t t = 0; t < kFrames; t += 37) EXPECT_NEAR(soloed[2 * t], srcB_[2 * t], 1) << t;
  EXPECT_FALSE(Track(0)->si_MixChannel.mc_State & MIXSTATE_AUDIBLE);
  // Muting the soloed track keeps it audible while the solo is on.
  SetSCtrlValue(FindStripSCtrl(movie_, Track(1), 301, 0), 1, SCV_NOTIFY);
  EXPECT_TRUE(Track(1)->si_MixChannel.mc_State & MIXSTATE_AUDIBLE);
  SetSCtrlValue(FindStripSCtrl(movie_, Track(1), 302, 0), 0, SCV_NOTIFY);
  std::vector<int16_t> muted = Mixdown("mute.WAV");
  ASSERT_EQ(muted.size(), 2u * kFrames);
  for (int32_t t = 0; t < kFrames; t += 37) EXPECT_NEAR(muted[2 * t + 1], srcA_[2 * t + 1], 1) << t;
}

TEST_F(MixerSyncTest, TheMixerFollowsASwitchToAnotherMovie) {
  ASSERT_NE(NewMovie(3, 48000), nullptr);
  ProjektInfo* other = OtherMovie(6);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  EXPECT_EQ(GetMixerProject(), movie_);
  EXPECT_EQ(Panel()->window, GetMixerWindow(nullptr));
  MixerActivateProject(other);
  JxPumpMessages();
  EXPECT_EQ(GetMixerProject(), other);
  SCtrlPanel* shown = GetProjectMixerPanel(other, 1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->window, GetMixerWindow(nullptr));
  EXPECT_EQ(Panel()->window, nullptr);
  EXPECT_EQ(shown->stripCount, 6);
  // Its faders are the other movie's: a move there leaves the first alone.
  SampleInfo* track = reinterpret_cast<SampleInfo*>(other->pi_SampleInfoList.mlh_Head);
  SetSCtrlValue(FindStripSCtrl(other, track, 200, 0), DbToFader(-12), SCV_NOTIFY);
  EXPECT_EQ(track->si_Volume, TrackVolumeFromFader(DbToFader(-12)));
  EXPECT_EQ(Track(0)->si_Volume, 32767);
  // The other movie's panel goes with it; the mixer opens for this one after.
  MixerToggleWindow(movie_);
  MixerFreePanel(other, true);
  ASSERT_NE(OpenMixer(), nullptr);
  EXPECT_EQ(GetMixerProject(), movie_);
  // A track added to the movie gets its strip at the next tick.
  MixerActivateProject(movie_);
  SampleInfo* added = CreateTrackLike(movie_, Track(2), 3);
  ASSERT_NE(added, nullptr);
  AddTail(&movie_->pi_SampleInfoList, &added->si_MinNode, &movie_->pi_SampleInfos);
  MixerMeterTick();
  EXPECT_EQ(Panel()->stripCount, 4);
  EXPECT_NE(GetTrackStrip(movie_, added), nullptr);
}

// A skin change builds every panel anew: the links of strips and of the
// master, the values and the open window are as they were.
TEST_F(MixerSyncTest, AfterASkinChangeTheLinksValuesAndTheOpenWindowAreAsBefore) {
  ASSERT_NE(NewMovie(3, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  SetSCtrlLinkGroup(FindStripSCtrl(movie_, Track(0), 200, 0), 7, SCL_RELATIVE);
  SetSCtrlLinkGroup(FindStripSCtrl(movie_, Track(2), 200, 0), 7, SCL_RELATIVE | SCL_INVERTED);
  SetSCtrlLinkGroup(FindStripSCtrl(movie_, Track(1), 301, 0), 9, 0);
  SetSCtrlValue(FindMasterSCtrl(movie_, 310, 0), 1, SCV_NOTIFY);
  SetSCtrlValue(FindStripSCtrl(movie_, Track(1), 200, 0), DbToFader(-9), SCV_NOTIFY);
  MixerReloadSkin(1);
  JxPumpMessages();
  EXPECT_TRUE(MixerIsWindowOpen());
  EXPECT_EQ(GetMixerProject(), movie_);
  EXPECT_EQ(Panel()->window, GetMixerWindow(nullptr));
  EXPECT_EQ(FindStripSCtrl(movie_, Track(0), 200, 0)->linkGroup, 7);
  EXPECT_EQ(FindStripSCtrl(movie_, Track(2), 200, 0)->linkFlags, SCL_RELATIVE | SCL_INVERTED);
  EXPECT_EQ(FindStripSCtrl(movie_, Track(1), 301, 0)->linkGroup, 9);
  EXPECT_EQ(FindStripSCtrl(movie_, Track(1), 200, 0)->linkGroup, 0);
  EXPECT_EQ(FindMasterSCtrl(movie_, 210, 1)->linkGroup, kMasterFaderLinkGroup);
  EXPECT_NEAR(FaderToDb(FindStripSCtrl(movie_, Track(1), 200, 0)->value), -9, 0.01);
  // Each strip's table ends after its rows, within its 100 entries.
  EXPECT_GT(SavedLinkEntries(Track(0)), 1u);
  EXPECT_LE(SavedLinkEntries(Track(0)), 100u);
}

TEST_F(MixerSyncTest, TheResetPutsEveryChannelAndTheMasterBackAndTheSendsDecideTheAuxBuses) {
  ASSERT_NE(NewMovie(3, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  MixMaster* m = GetMixMaster(movie_);
  SetSCtrlValue(FindStripSCtrl(movie_, Track(0), 200, 0), DbToFader(-20), SCV_NOTIFY);
  SetSCtrlValue(FindStripSCtrl(movie_, Track(1), 201, 0), 0.1, SCV_NOTIFY);
  SetSCtrlValue(FindStripSCtrl(movie_, Track(2), 301, 0), 1, SCV_NOTIFY);
  SetSCtrlValue(FindMasterSCtrl(movie_, 210, 0), DbToFader(3), SCV_NOTIFY);
  // A send to aux 1 with its return up switches the bus's effect (the
  // built-in reverb a new movie routes it to) on; a return of 0 switches it
  // off although the track still sends.
  SetSCtrlValue(FindStripSCtrl(movie_, Track(1), 202, 0), 0.5, SCV_NOTIFY);
  EXPECT_EQ(Track(1)->si_AuxSend1, 16384);
  EXPECT_TRUE(m->mm_Flags & MIX_AUX1_SEND);
  EXPECT_TRUE(m->mm_Flags & MIX_AUX1_RETURN);
  EXPECT_EQ(FindMasterSCtrl(movie_, 316, 0)->stateWord, 1);
  EXPECT_STREQ(FindMasterSCtrl(movie_, 316, 0)->text, "Reverb");
  SetSCtrlValue(FindMasterSCtrl(movie_, 211, 0), 0, SCV_NOTIFY);
  EXPECT_FLOAT_EQ(m->mm_Aux1Level, 0.0f);
  EXPECT_FALSE(m->mm_Flags & MIX_AUX1_RETURN);
  EXPECT_EQ(FindMasterSCtrl(movie_, 316, 0)->stateWord, 0);
  MixerResetAll(movie_);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Track(i)->si_Volume, 32767) << i;
    EXPECT_EQ(Track(i)->si_Pan, PanFromKnob(0.5)) << i;
    EXPECT_FALSE(Track(i)->si_TrackFlags & TRACK_MUTE) << i;
    EXPECT_EQ(FindStripSCtrl(movie_, Track(i), 301, 0)->stateWord, 0) << i;
  }
  EXPECT_FLOAT_EQ(m->mm_VolumeLeft, MasterGainFromFader(DbToFader(-6)));
  EXPECT_FLOAT_EQ(m->mm_VolumeRight, m->mm_VolumeLeft);
  EXPECT_TRUE(m->mm_Flags & 0x1);
  EXPECT_EQ(FindMasterSCtrl(movie_, 210, 1)->linkGroup, kMasterFaderLinkGroup);
  EXPECT_FLOAT_EQ(m->mm_Aux1Level, 1.0f);
  EXPECT_NEAR(FaderToDb(FindMasterSCtrl(movie_, 210, 0)->value), -6, 0.01);
}

// A track whose send knob is at 0 still sends to a bus while one of its
// objects has the bus's send rubber band on; the bus's effect follows the
// return knob and the band.
TEST_F(MixerSyncTest, AnObjectsSendBandKeepsTheBusInUseWithTheTracksKnobAtZero) {
  TwoTrackMovie();
  ASSERT_NE(OpenMixer(), nullptr);
  PlayListEntry* object = objB_;
  ASSERT_NE(object, nullptr);
  MixMaster* m = GetMixMaster(movie_);
  SCtrl* aux1Return = FindMasterSCtrl(movie_, MIXID_MASTER_AUX, 0);
  SCtrl* aux1Effect = FindMasterSCtrl(movie_, MIXID_MASTER_AUXDIRX, 0);
  ASSERT_TRUE(aux1Return && aux1Effect);
  struct Step {
    const char* what;
    bool band;
    double returnKnob;
    bool on;
  } steps[] = {
      {"no send: the bus stays off", false, 0.5, false},
      {"the object's band sends", true, 0.6, true},
      {"a return of 0 switches it off", true, 0.0, false},
      {"the return up again", true, 0.5, true},
      {"the band off: nothing sends", false, 0.6, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.band)
      RFXSetActive(object, RFX_AUX1);
    else
      RFXSetPassive(object, RFX_AUX1);
    EXPECT_EQ(Track(0)->si_AuxSend1, 0);
    EXPECT_EQ(Track(1)->si_AuxSend1, 0);
    SetSCtrlValue(aux1Return, step.returnKnob, SCV_NOTIFY);
    EXPECT_EQ(aux1Effect->stateWord, step.on ? 1 : 0);
    EXPECT_EQ((m->mm_Flags & MIX_AUX1_RETURN) != 0, step.on);
  }
}

TEST_F(MixerSyncTest, TheResetFlattensTheChannelAndMasterEqualisersAsTheMixdownHears) {
  TwoTrackMovie();
  ASSERT_NE(OpenMixer(), nullptr);
  MixerResetAll(movie_);
  const std::vector<int16_t> flat = Mixdown("flat.WAV");
  ASSERT_EQ(flat.size(), 2u * kFrames);
  struct Case {
    const char* what;
    float* gain;
  } cases[] = {
      {"a band of the first track", &Track(0)->si_MixChannel.mc_EqGain[0]},
      {"a band of the second track", &Track(1)->si_MixChannel.mc_EqGain[2]},
      {"a band of the master", &GetMixMaster(movie_)->mm_EqGain[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *c.gain = 6.0f;
    EXPECT_NE(Mixdown("band.WAV"), flat);
    MixerResetAll(movie_);
    EXPECT_EQ(*c.gain, 0.0f);
    EXPECT_EQ(Mixdown("reset.WAV"), flat);
  }
}

// The mono tracks of a movie go in pairs (left and right channel): the
// reset pans each pair hard left and right and links it; tracks that are
// no pair's are centred and keep their link as it was.
TEST_F(MixerSyncTest, TheResetPansAndLinksThePairsOfMonoTracks) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  for (int i = 0; i < 4; ++i) Track(i)->si_Channels = 1;
  UpdateTrackPairsAndSolo(movie_);
  ASSERT_NE(OpenMixer(), nullptr);
  MixerResetAll(movie_);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const double knob = i % 2 ? 1.0 : 0.0;
    EXPECT_EQ(Track(i)->si_Pan, PanFromKnob(knob));
    EXPECT_EQ(FindStripSCtrl(movie_, Track(i), MIXID_PAN_KNOB, 0)->defaultValue, knob);
    EXPECT_EQ((Track(i)->si_MixChannel.mc_State & MIXSTATE_LINKED) != 0, i % 2 == 0);
  }
  for (int i = 0; i < 4; ++i) {
    Track(i)->si_Kind &= ~(SF_PAIR_LEFT | SF_PAIR_RIGHT);
    Track(i)->si_MixChannel.mc_State &= ~MIXSTATE_LINKED;
  }
  MixerResetAll(movie_);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Track(i)->si_Pan, PanFromKnob(0.5)) << i;
    EXPECT_FALSE(Track(i)->si_MixChannel.mc_State & MIXSTATE_LINKED) << i;
  }
}

// A track's channel effect settings start at their defaults and the reset
// gives them back, with their four bands off.
TEST_F(MixerSyncTest, TheResetGivesEveryChannelsEffectSettingsTheirDefaults) {
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  const float defaults[kChannelEffectValues] = {50.0f, 150.0f, -10.0f, 1.0f, -100.0f, 0.0f, -20.0f, 1.0f};
  for (int i = 0; i < 2; ++i) {
    ChannelEffects& effects = GetTrackEqualiser(Track(i))->te_Effects;
    for (int v = 0; v < kChannelEffectValues; ++v) EXPECT_EQ(effects.ce_Values[v], defaults[v]) << i << " " << v;
    for (float& value : effects.ce_Values) value = 7.5f;
    for (float& gain : effects.ce_EqGain) gain = 3.0f;
  }
  MixerResetAll(movie_);
  for (int i = 0; i < 2; ++i) {
    const ChannelEffects& effects = GetTrackEqualiser(Track(i))->te_Effects;
    for (int v = 0; v < kChannelEffectValues; ++v) EXPECT_EQ(effects.ce_Values[v], defaults[v]) << i << " " << v;
    for (float gain : effects.ce_EqGain) EXPECT_EQ(gain, 0.0f) << i;
  }
}

TEST_F(MixerSyncTest, TheMasterAndItsSettingsOutliveAChangeOfTheTrackList) {
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  MixMaster* master = GetMixMaster(movie_);
  ASSERT_NE(master, nullptr);
  SetSCtrlValue(FindMasterSCtrl(movie_, 210, 0), DbToFader(-3), SCV_NOTIFY);
  SetSCtrlValue(FindMasterSCtrl(movie_, 211, 0), 0.25, SCV_NOTIFY);
  const float volume = master->mm_VolumeLeft;
  const float aux = master->mm_Aux1Level;
  ASSERT_NE(volume, 1.0f);

  ASSERT_NE(InsertTracks(movie_, IT_ADD_TRACK_COMMAND, 1), nullptr);
  ASSERT_EQ(movie_->pi_SampleInfos, 3);
  EXPECT_EQ(GetMixMaster(movie_), master);
  EXPECT_FLOAT_EQ(master->mm_VolumeLeft, volume);
  EXPECT_FLOAT_EQ(master->mm_Aux1Level, aux);
  EXPECT_NEAR(FaderToDb(FindMasterSCtrl(movie_, 210, 0)->value), -3, 0.01);

  SetMarkedTrackRange(movie_, 2, 2);
  ASSERT_EQ(DeleteMarkedTracksOrRange(movie_, true, false, false), 1);
  ASSERT_EQ(movie_->pi_SampleInfos, 2);
  EXPECT_EQ(GetMixMaster(movie_), master);
  EXPECT_FLOAT_EQ(master->mm_VolumeLeft, volume);
  EXPECT_FLOAT_EQ(master->mm_Aux1Level, aux);
  EXPECT_NEAR(FaderToDb(FindMasterSCtrl(movie_, 210, 0)->value), -3, 0.01);
}

TEST_F(MixerSyncTest, ARefreshShowsTheRecordsAndCountsNoChange) {
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  Track(0)->si_Volume = TrackVolumeFromFader(DbToFader(-20));
  Track(1)->si_Pan = PanFromKnob(0.25);
  Track(1)->si_AuxSend1 = 16384;
  GetMixMaster(movie_)->mm_VolumeLeft = MasterGainFromFader(DbToFader(-3));
  GetMixMaster(movie_)->mm_Aux1Level = 0.5f;
  Track(1)->si_MixChannel.mc_State |= MIXSTATE_MUTED;
  movie_->pi_ChangeCount = 0;
  RefreshMixerFromProject(movie_);
  EXPECT_EQ(movie_->pi_ChangeCount, 0);
  EXPECT_NEAR(FaderToDb(FindStripSCtrl(movie_, Track(0), 200, 0)->value), -20, 0.01);
  EXPECT_STREQ(FindStripSCtrl(movie_, Track(1), 201, 0)->label, "-6.0");
  EXPECT_STREQ(FindStripSCtrl(movie_, Track(1), 202, 0)->label, "0.0");
  EXPECT_NEAR(FaderToDb(FindMasterSCtrl(movie_, 210, 0)->value), -3, 0.01);
  EXPECT_DOUBLE_EQ(FindMasterSCtrl(movie_, 211, 0)->value, 0.25);
  EXPECT_EQ(FindStripSCtrl(movie_, Track(1), 301, 0)->stateWord, 1);
  // The mixer takes only movies: a media project leaves it, null clears it.
  ProjektInfo* media = reinterpret_cast<ProjektInfo*>(0);
  SetMixerProject(media);
  EXPECT_EQ(GetMixerProject(), nullptr);
  SetMixerProject(movie_);
  NewSource("m", Signal(100, 1, 100, 100, 1), 1);
  SetMixerProject(media_.back());
  EXPECT_EQ(GetMixerProject(), movie_);
}

}  // namespace
}  // namespace mixertest
