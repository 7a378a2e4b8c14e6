// The channel controls' laws: fader travel, decibels, volumes and texts at
// the curve's points, pan and aux texts, typed values and their snapping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/mixer/MixerChannelLaws.h"
#include "records/Sample.h"

namespace {

// Checks the conversions between a control's travel from 0 to 1 and the decibels, volumes, gains
// and texts it stands for, mostly at fixed points and back again. Three small helpers turn the
// formatters' buffer output into strings, so that comparisons look at the text and not at
// addresses. The later tests apply travels to a SampleInfo, and the last one builds a small panel
// to see two faders move as a pair.
std::string Fader(double travel) {
  char out[16];
  FormatFaderDb(travel, out, sizeof out);
  return out;
}
std::string Pan(double travel) {
  char out[16];
  FormatPanValue(travel, out, sizeof out);
  return out;
}
std::string Aux(double travel) {
  char out[16];
  FormatAuxValue(travel, out, sizeof out);
  return out;
}

TEST(MixerChannelLawsTest, TheFaderLawAtItsPoints) {
  struct Case {
    double travel, db;
    const char* text;
  } cases[] = {
      {0, -70, "off"},           {0.1739, 0.3947 * 76 - 70, " -40.0"}, {0.3665, 0.6579 * 76 - 70, " -20.0"},
      {0.5714, 0.8421 * 76 - 70, " -6.0"}, {0.7826, 0.921 * 76 - 70, " 0.0"}, {0.9, 0.96 * 76 - 70, " 3.0"},
      {1.0, 6, " 6.0"},          {-0.5, -70, "off"},                 {1.5, 6, " 6.0"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(FaderToDb(c.travel), c.db, 1e-9) << c.travel;
    EXPECT_EQ(Fader(c.travel), c.text) << c.travel;
    // The way back is checked only inside the range, because a held travel cannot be recovered:
    // 1.5 gives 6 dB, and 6 dB gives 1.0.
    if (c.travel > 0 && c.travel <= 1) EXPECT_NEAR(DbToFader(c.db), c.travel, 1e-9) << c.travel;
  }
  EXPECT_EQ(DbToFader(-70), 0);
  EXPECT_EQ(DbToFader(-90), 0);
  EXPECT_NEAR(FaderCurve(FaderCurve(0.42, 0), 1), 0.42, 1e-12);
  // A table whose points fall ends there.
  const double xs[] = {0, 1, 2, 1.5, 4};
  const double ys[] = {0, 10, 20, 99, 99};
  // The x values drop from 2 to 1.5, so the point (2, 20) counts as the last one and x = 3 is held
  // at 20 instead of reaching the 99s.
  EXPECT_DOUBLE_EQ(InterpolateCurve(3, xs, ys, 5), 20);
  EXPECT_DOUBLE_EQ(InterpolateCurve(0.5, xs, ys, 5), 5);
}

TEST(MixerChannelLawsTest, VolumesSnapToUnityAndComeBack) {
  struct Case {
    double db;
    int32_t volume;
  } cases[] = {{0, 32767}, {-70, static_cast<int32_t>(std::pow(10.0, -3.5) * 65535) - 32768}, {6, 98000}};
  for (const Case& c : cases) {
    // Volume is gain * 65535 - 32768, with gain 10^(dB / 20): 0 dB gives 32767, and -70 dB gives
    // 20 - 32768 = -32748. At 6 dB the result is about 97991, and a difference of 1 is allowed for
    // rounding on the way through the fader.
    int32_t v = TrackVolumeFromFader(DbToFader(c.db));
    if (c.db == 6) EXPECT_NEAR(v, static_cast<int32_t>(std::pow(10.0, 0.3) * 65535) - 32768, 1) << c.db;
    else EXPECT_EQ(v, c.volume) << c.db;
  }
  // Snapping works only from just below unity: 32600 is pulled up to 32767, while 32500 is too far
  // away and 33000, already above, stays.
  EXPECT_EQ(SnapTrackVolume(32600), 32767);
  EXPECT_EQ(SnapTrackVolume(32500), 32500);
  EXPECT_EQ(SnapTrackVolume(33000), 33000);
  EXPECT_NEAR(FaderToDb(FaderFromTrackVolume(32767)), 0, 1e-3);
  EXPECT_EQ(FaderFromTrackVolume(-40000), 0);
  EXPECT_NEAR(MasterGainFromFader(DbToFader(-6)), std::pow(10.0, -6 / 20.0), 1e-6);
  EXPECT_NEAR(FaderFromMasterGain(1.0f), DbToFader(0), 1e-9);
  EXPECT_EQ(FaderFromMasterGain(0), 0);
  // A fader moved while the track's automation is on leaves the volume.
  SampleInfo track{};
  track.si_MixChannel.mc_Volume = 1234;
  ApplyTrackVolumeFader(&track, DbToFader(0));
  EXPECT_EQ(track.si_MixChannel.mc_Volume, 32767);
  track.si_MixChannel.mc_State |= 0x100;
  // Travel 0 would otherwise drive the volume far down, so finding 32767 again proves that the
  // write was skipped.
  ApplyTrackVolumeFader(&track, 0);
  EXPECT_EQ(track.si_MixChannel.mc_Volume, 32767);
}

TEST(MixerChannelLawsTest, PanAndAuxTextsAndTypedValues) {
  struct PanCase {
    double travel;
    // Left of the middle the text is 20 * log10(2 * travel), so 0.25 gives about -6.0, and the
    // right side mirrors it. The exact ends print without a decimal, whereas 0.004, close to the
    // end, prints "-90.0".
    const char* text;
  } pans[] = {{0.25, "-6.0"}, {0.75, "6.0"}, {0.5, "0.0"}, {0, "-90"}, {1, "90"}, {0.004, "-90.0"}};
  for (const PanCase& c : pans) EXPECT_EQ(Pan(c.travel), c.text) << c.travel;
  EXPECT_EQ(PanFromKnob(0.5), 0);
  EXPECT_EQ(PanFromKnob(0), -32768);
  EXPECT_EQ(PanFromKnob(1), 32767);
  EXPECT_NEAR(KnobFromPan(0), 0.5, 1e-4);
  struct Typed {
    double db, travel;
  } typed[] = {{-90, 0}, {90, 1}, {0, 0.5}, {-20 * std::log10(2.0), 0.25}, {20 * std::log10(2.0), 0.75}};
  for (const Typed& t : typed) EXPECT_NEAR(PanParse(t.db), t.travel, 1e-9) << t.db;
  struct AuxCase {
    double travel;
    const char* text;
  } auxes[] = {{0.5, "0.0"}, {0, "off"}, {1, "6.0"}, {0.25, "-6.0"}};
  for (const AuxCase& c : auxes) EXPECT_EQ(Aux(c.travel), c.text) << c.travel;
  // Twice the travel is the gain, so 0.001 would be about -54 dB; the display stops at -40. Typing
  // -50, below that floor, turns the knob fully down.
  EXPECT_DOUBLE_EQ(AuxDisplay(0.001), -40);
  EXPECT_NEAR(AuxParse(0), 0.5, 1e-12);
  EXPECT_EQ(AuxParse(-50), 0);
  EXPECT_EQ(AuxSendFromKnob(0.5), 16384);
  EXPECT_FLOAT_EQ(AuxReturnFromKnob(0.5), 1.0f);
  SampleInfo track{};
  // The aux index counts from 0: index 1 sets si_AuxSend2, and index 2 touches neither of the two
  // sends checked here.
  ApplyTrackAuxKnob(&track, 1, 1.0);
  ApplyTrackAuxKnob(&track, 2, 0.5);
  EXPECT_EQ(track.si_AuxSend2, 32768);
  EXPECT_EQ(track.si_AuxSend1, 0);
  ApplyTrackPanKnob(&track, 0.25);
  EXPECT_EQ(track.si_MixChannel.mc_Pan, PanFromKnob(0.25));
}

TEST(MixerChannelLawsTest, TheMasterLinkButtonMovesBothMasterFadersTogether) {
  SCtrlPanel panel{};
  InitSCtrl(&panel, SCTRL_ROOTPANEL, 0, 0, 200, 200);
  SCtrl* left = CreateChildSCtrl(&panel, SCTRL_FADER, 0, 0, 30, 100);
  SCtrl* right = CreateChildSCtrl(&panel, SCTRL_FADER, 40, 0, 30, 100);
  SCtrl* link = CreateChildSCtrl(&panel, SCTRL_BUTTON, 80, 0, 20, 10);
  SetSCtrlIds(left, 210, kSCtrlNoIndex, 0);
  SetSCtrlIds(right, 210, kSCtrlNoIndex, 1);
  SetSCtrlIds(link, 310, kSCtrlNoIndex, 0);
  link->onChange = OnMasterLinkButton;
  left->value = 0.6;
  right->value = 0.4;
  SetSCtrlValue(link, 1.0, SCV_NOTIFY);
  EXPECT_EQ(left->linkGroup, kMasterFaderLinkGroup);
  // Linked faders keep their distance instead of taking one value: left goes from 0.6 to 0.7, so
  // right goes from 0.4 to 0.5. Once the link is off, moving left to 0.2 leaves right at 0.5.
  SetSCtrlValue(left, 0.7, SCV_LINK);
  EXPECT_NEAR(right->value, 0.5, 1e-9);
  SetSCtrlValue(link, 0.0, SCV_NOTIFY);
  EXPECT_EQ(right->linkGroup, 0);
  SetSCtrlValue(left, 0.2, SCV_LINK);
  EXPECT_NEAR(right->value, 0.5, 1e-9);
  FreeSCtrl(&panel);
  ReleaseSCtrlPanel(&panel);
}

}  // namespace
