// A sound card's simple mixer elements laid out as mixer lines: what it
// plays, what it records, and how the recording source is chosen.
#include <gtest/gtest.h>

#include "outside/devices/alsa/AlsaMixer.h"

namespace {

// Sets the playing side only; the capture fields keep what AlsaMixerElement gives them. The
// maximum of 31 differs from the capture maximums used below, so a mixed-up range shows.
AlsaMixerElement Playback(const char* name, bool volume = true, bool onOff = true) {
  AlsaMixerElement e;
  e.name = name;
  e.playbackVolume = volume;
  e.playbackSwitch = onOff;
  e.playbackMaximum = 31;
  return e;
}

// Takes the element by copy and adds a recording side to it, so WithCapture(Playback("Line"),
// true) both plays up to 31 and records up to 15.
AlsaMixerElement WithCapture(AlsaMixerElement e, bool exclusive) {
  e.captureVolume = true;
  e.captureSwitch = true;
  e.captureSwitchExclusive = exclusive;
  e.captureMaximum = 15;
  return e;
}

std::vector<DWORD> Types(const JxMixerDestinationInfo& d) {
  std::vector<DWORD> types;
  for (const auto& s : d.sources) types.push_back(s.componentType);
  return types;
}

TEST(AlsaMixer, ATvCardsElementsBecomeAPlaybackAndARecordingDestination) {
  AlsaMixerElement capture;
  capture.name = "Capture";
  capture.captureVolume = capture.captureSwitch = true;
  capture.captureMaximum = 63;
  const std::vector<AlsaMixerElement> elements = {
      Playback("Master"), Playback("PCM"),          WithCapture(Playback("Line"), true),
      Playback("Video"),  WithCapture(Playback("Mic"), true), capture,
      Playback("Beep", false, true)};
  const AlsaMixerLayout layout = MapAlsaMixerElements(elements);
  ASSERT_EQ(2u, layout.lines.size());
  const JxMixerDestinationInfo& speakers = layout.lines[0];
  EXPECT_EQ(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, speakers.line.componentType);
  // Master becomes the playback destination itself, so its volume and mute are controls of that
  // line and Master is missing from the sources below.
  ASSERT_EQ(2u, speakers.line.controls.size());
  EXPECT_EQ(31, speakers.line.controls[0].maximum);
  EXPECT_EQ((std::vector<DWORD>{MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERLINE_COMPONENTTYPE_SRC_LINE,
                                MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE,
                                MIXERLINE_COMPONENTTYPE_SRC_ANALOG}),
            Types(speakers));
  // A switch without a volume is a mute alone; the mute is the switch turned round.
  ASSERT_EQ(1u, speakers.sources[4].controls.size());
  EXPECT_EQ(MIXERCONTROL_CONTROLTYPE_MUTE, speakers.sources[4].controls[0].type);
  // A binding's key is destination, source and control, counted from 0. {0, 4, 0} is the first
  // control of the fifth playback source, which is Beep.
  EXPECT_EQ(AlsaControlBinding::kPlaybackMute, layout.bindings.at({0, 4, 0}).kind);
  EXPECT_EQ(6u, layout.bindings.at({0, 4, 0}).element);

  const JxMixerDestinationInfo& wave = layout.lines[1];
  EXPECT_EQ(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, wave.line.componentType);
  // Only Line and Mic both record and have a name of their own. Capture, the general recording
  // element, supplies the destination's controls and is no source.
  EXPECT_EQ((std::vector<DWORD>{MIXERLINE_COMPONENTTYPE_SRC_LINE, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE}),
            Types(wave));
  // The same Line element gives 31 when played and 15 when recorded, so the recording source must
  // take the capture range.
  EXPECT_EQ(15, wave.sources[0].controls[0].maximum);
  // Capture volume, its switch as the mute, and the exclusive switches as
  // the multiplexer over the sources.
  ASSERT_EQ(3u, wave.line.controls.size());
  EXPECT_EQ(63, wave.line.controls[0].maximum);
  EXPECT_EQ(MIXERCONTROL_CONTROLTYPE_MUTE, wave.line.controls[1].type);
  EXPECT_EQ(MIXERCONTROL_CONTROLTYPE_MUX, wave.line.controls[2].type);
  // These are numbers of sources within the recording destination. The items of the binding below
  // are positions in the element list, so source 0 goes with element 2 and source 1 with element
  // 4.
  EXPECT_EQ((std::vector<DWORD>{0, 1}), wave.line.controls[2].itemSources);
  // A source of -1 stands for the destination's own line, and 2 is its third control, after the
  // volume and the mute.
  const AlsaControlBinding& mux = layout.bindings.at({1, -1, 2});
  EXPECT_EQ(AlsaControlBinding::kCaptureExclusive, mux.kind);
  EXPECT_EQ((std::vector<size_t>{2, 4}), mux.items);
}

TEST(AlsaMixer, ACaptureSourceEnumerationListsItsItemsAsTheRecordingSources) {
  AlsaMixerElement source;
  source.name = "Capture Source";
  source.captureEnumeration = true;
  source.items = {"Mic", "Line", "TV Tuner"};
  AlsaMixerElement line = WithCapture(Playback("Line"), false);
  const AlsaMixerLayout layout = MapAlsaMixerElements({Playback("Master"), line, source});
  ASSERT_EQ(2u, layout.lines.size());
  const JxMixerDestinationInfo& wave = layout.lines[1];
  // The three items make three sources, although only one other element can record.
  ASSERT_EQ(3u, wave.sources.size());
  EXPECT_EQ("TV Tuner", wave.sources[2].name);
  EXPECT_EQ(MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY, wave.sources[2].componentType);
  // The item that an element of the same name records takes its volume.
  ASSERT_EQ(1u, wave.sources[1].controls.size());
  EXPECT_EQ(AlsaControlBinding::kCaptureVolume, layout.bindings.at({1, 1, 0}).kind);
  EXPECT_EQ(1u, layout.bindings.at({1, 1, 0}).element);
  // No element is called "Mic", so that item can be chosen but has no volume.
  EXPECT_TRUE(wave.sources[0].controls.empty());
  // No capture element: the destination has only the selection.
  ASSERT_EQ(1u, wave.line.controls.size());
  EXPECT_EQ(AlsaControlBinding::kCaptureEnumeration, layout.bindings.at({1, -1, 0}).kind);
  // For an enumeration the items are the numbers of its own entries, not positions in the element
  // list as with exclusive switches.
  EXPECT_EQ((std::vector<size_t>{0, 1, 2}), layout.bindings.at({1, -1, 0}).items);
}

TEST(AlsaMixer, ACardThatOnlyPlaysHasOneDestinationAndAMasterlessOneHasABareLine) {
  // PCM is not promoted to take the place of Master: it stays a source, and the destination above
  // it has no controls.
  const AlsaMixerLayout layout = MapAlsaMixerElements({Playback("PCM")});
  ASSERT_EQ(1u, layout.lines.size());
  EXPECT_TRUE(layout.lines[0].line.controls.empty());
  ASSERT_EQ(1u, layout.lines[0].sources.size());
  EXPECT_EQ("PCM", layout.lines[0].sources[0].shortName);
}

}  // namespace
