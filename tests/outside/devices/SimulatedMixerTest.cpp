// The platform's mixer functions over a simulated sound card's mixer: its
// lines and controls as a caller walks them, values read and written, and
// the card keeping its values between opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "outside/devices/sim/SimulatedDevices.h"
#include "outside/devices/sim/SimulatedMixer.h"
#include "platform/media/Mixer.h"

namespace {

// The expected values in the tests come from this text. A volume lists its minimum, maximum and
// value, so "volume 0 31 20" starts at 20. "broken" marks a control whose writes fail, "mux 1"
// selects Source1, and ItemOrder=reverse turns round the list of the multiplexer's items but not
// the sources.
constexpr const char* kCard =
    "[Device]\nCategory=mixer\nFriendlyName=Simulated TV Card\nDestinations=2\n"
    "[Destination0]\nType=4\nShortName=Master\nName=Master Volume\nControls=volume 0 65535 40001; mute 0\n"
    "Sources=2\n"
    "[Destination0.Source0]\nType=0x1008\nShortName=Wave\nControls=volume 0 65535 30000; mute 1\n"
    "[Destination0.Source1]\nType=0x1009\nShortName=TV Tuner\nName=TV Tuner Audio\nChannels=1\n"
    "Controls=volume 0 65535 10000; mute 1 broken\n"
    "[Destination1]\nType=7\nShortName=Recording\nControls=volume 0 31 20; mux 1\nSources=3\nItemOrder=reverse\n"
    "[Destination1.Source0]\nType=0x1002\nShortName=Line\nName=Line In\nControls=volume 0 31 10\n"
    "[Destination1.Source1]\nType=0x1009\nShortName=Tuner\nName=TV Tuner\nControls=volume 0 31 12\n"
    "[Destination1.Source2]\nType=0x1003\nShortName=Mic\nName=Microphone\n";

class SimulatedMixerTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/devices";
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ + "/card.ini") << kCard;
    // A capture device's description beside it is no mixer.
    std::ofstream(folder_ + "/camera.ini") << "[Device]\nCategory=video\nSource=missing.yuv\n";
    setenv(kDeviceSimulationVariable, folder_.c_str(), 1);
    // The simulated cards keep their values within the process, so those left by an earlier test
    // are dropped before this one starts.
    ResetSimulatedMixers();
    InstallSimulatedMixers();
  }
  void TearDown() override {
    // The variable goes first, so that nothing points to the folder any more when the cards are
    // dropped.
    unsetenv(kDeviceSimulationVariable);
    ResetSimulatedMixers();
  }

  // A negative source asks for the destination's own line, and 0 or more for one of its sources.
  // The check is an EXPECT because the function returns a value, which an ASSERT does not allow;
  // after a failure the caller goes on with whatever the line holds.
  static MIXERLINE Line(HMIXER mixer, DWORD destination, int source) {
    MIXERLINE line{};
    line.cbStruct = sizeof line;
    line.dwDestination = destination;
    line.dwSource = source < 0 ? 0 : static_cast<DWORD>(source);
    EXPECT_EQ(MMSYSERR_NOERROR,
              mixerGetLineInfo(reinterpret_cast<HMIXEROBJ>(mixer), &line,
                               MIXER_OBJECTF_HMIXER |
                                   (source < 0 ? MIXER_GETLINEINFOF_DESTINATION : MIXER_GETLINEINFOF_SOURCE)));
    return line;
  }
  // Asks for the one control of the given type on a line. cbmxctrl is the size of a single
  // MIXERCONTROL, and pamxctrl points to the local that is returned.
  static MIXERCONTROL Control(HMIXER mixer, DWORD lineId, DWORD type) {
    MIXERCONTROL control{};
    MIXERLINECONTROLS request{};
    request.cbStruct = sizeof request;
    request.dwLineID = lineId;
    request.dwControlType = type;
    request.cControls = 1;
    request.cbmxctrl = sizeof control;
    request.pamxctrl = &control;
    EXPECT_EQ(MMSYSERR_NOERROR, mixerGetLineControls(reinterpret_cast<HMIXEROBJ>(mixer), &request,
                                                     MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE));
    return control;
  }
  // Reads or writes a control's values. The array must hold channels values, or channels times
  // items when items is not 0: a stereo volume takes 2, the multiplexer with 1 channel and 3 items
  // takes 3. cbDetails is the size of one value, not of the array.
  static MMRESULT Details(HMIXER mixer, DWORD control, DWORD channels, DWORD items, LONG* values, bool set) {
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control;
    details.cChannels = channels;
    details.cMultipleItems = items;
    details.cbDetails = sizeof(LONG);
    details.paDetails = values;
    auto* object = reinterpret_cast<HMIXEROBJ>(mixer);
    return set ? mixerSetControlDetails(object, &details, MIXER_OBJECTF_HMIXER)
               : mixerGetControlDetails(object, &details, MIXER_OBJECTF_HMIXER);
  }

  std::string folder_;
};

TEST_F(SimulatedMixerTest, TheCardsLinesAndControlsAreWalkedAsTheDescriptionGivesThem) {
  // The folder holds two descriptions, but camera.ini has Category=video and must not count as a
  // mixer.
  ASSERT_EQ(1u, mixerGetNumDevs());
  MIXERCAPS caps{};
  ASSERT_EQ(MMSYSERR_NOERROR, mixerGetDevCaps(0, &caps, sizeof caps));
  EXPECT_STREQ("Simulated TV Card", caps.szPname);
  EXPECT_EQ(2u, caps.cDestinations);
  EXPECT_EQ(MMSYSERR_BADDEVICEID, mixerGetDevCaps(1, &caps, sizeof caps));

  HMIXER mixer = nullptr;
  ASSERT_EQ(MMSYSERR_NOERROR, mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER));
  const MIXERLINE master = Line(mixer, 0, -1);
  EXPECT_EQ(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, master.dwComponentType);
  // cConnections is the number of sources below the destination, here Sources=2. cControls counts
  // the volume and the mute.
  EXPECT_EQ(2u, master.cConnections);
  EXPECT_EQ(2u, master.cControls);
  EXPECT_STREQ("Master Volume", master.szName);
  const MIXERLINE tuner = Line(mixer, 0, 1);
  EXPECT_EQ(MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY, tuner.dwComponentType);
  EXPECT_STREQ("TV Tuner", tuner.szShortName);
  // This source is described with Channels=1, while the master, which gives no number, is read as
  // two channels in the next test.
  EXPECT_EQ(1u, tuner.cChannels);
  EXPECT_NE(0u, tuner.fdwLine & MIXERLINE_LINEF_SOURCE);

  // A line found again by its identifier and by its component type.
  MIXERLINE byId{};
  byId.cbStruct = sizeof byId;
  byId.dwLineID = tuner.dwLineID;
  ASSERT_EQ(MMSYSERR_NOERROR,
            mixerGetLineInfo(reinterpret_cast<HMIXEROBJ>(mixer), &byId, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_LINEID));
  EXPECT_STREQ("TV Tuner", byId.szShortName);
  MIXERLINE byType{};
  byType.cbStruct = sizeof byType;
  // No destination is given, so the search has to cover both: the line-in source exists only below
  // destination 1.
  byType.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_LINE;
  ASSERT_EQ(MMSYSERR_NOERROR, mixerGetLineInfo(reinterpret_cast<HMIXEROBJ>(mixer), &byType,
                                               MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE));
  EXPECT_EQ(1u, byType.dwDestination);
  EXPECT_STREQ("Line In", byType.szName);
  MIXERLINE none{};
  none.cbStruct = sizeof none;
  // The card has destinations 0 and 1, so 2 is the first one out of range. The call needs no query
  // flag, because MIXER_GETLINEINFOF_DESTINATION is 0.
  none.dwDestination = 2;
  EXPECT_EQ(MIXERR_INVALLINE, mixerGetLineInfo(reinterpret_cast<HMIXEROBJ>(mixer), &none, MIXER_OBJECTF_HMIXER));

  // Every control of a line at once.
  MIXERCONTROL controls[2] = {};
  MIXERLINECONTROLS all{};
  all.cbStruct = sizeof all;
  all.dwLineID = master.dwLineID;
  // When all controls are asked for, this must be the line's own count, and the array must have
  // room for that many. It matches the cControls checked for the master above.
  all.cControls = 2;
  all.cbmxctrl = sizeof(MIXERCONTROL);
  all.pamxctrl = controls;
  ASSERT_EQ(MMSYSERR_NOERROR,
            mixerGetLineControls(reinterpret_cast<HMIXEROBJ>(mixer), &all, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL));
  EXPECT_EQ(MIXERCONTROL_CONTROLTYPE_VOLUME, controls[0].dwControlType);
  EXPECT_EQ(65535, controls[0].Bounds.lMaximum);
  EXPECT_EQ(MIXERCONTROL_CONTROLTYPE_MUTE, controls[1].dwControlType);
  // The description gives controls no names, so this one comes from the type of the control.
  EXPECT_STREQ("Mute", controls[1].szShortName);

  // The multiplexer lists the recording sources last to first, each item
  // naming its line.
  const MIXERLINE recording = Line(mixer, 1, -1);
  const MIXERCONTROL mux = Control(mixer, recording.dwLineID, MIXERCONTROL_CONTROLTYPE_MUX);
  ASSERT_EQ(3u, mux.cMultipleItems);
  MIXERCONTROLDETAILS_LISTTEXT texts[3] = {};
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = mux.dwControlID;
  details.cChannels = 1;
  details.cMultipleItems = 3;
  // The size of one text entry. The array holds cChannels times cMultipleItems of them, here 1 x
  // 3.
  details.cbDetails = sizeof(MIXERCONTROLDETAILS_LISTTEXT);
  details.paDetails = texts;
  ASSERT_EQ(MMSYSERR_NOERROR, mixerGetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                                                     MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_LISTTEXT));
  EXPECT_STREQ("Microphone", texts[0].szName);
  EXPECT_STREQ("TV Tuner", texts[1].szName);
  EXPECT_STREQ("Line In", texts[2].szName);
  // dwParam1 is the identifier of the line that the item stands for. The last item is source 0,
  // Line In, so a caller can match items to lines without relying on their order.
  EXPECT_EQ(Line(mixer, 1, 0).dwLineID, texts[2].dwParam1);
  LONG items[3] = {};
  ASSERT_EQ(MMSYSERR_NOERROR, Details(mixer, mux.dwControlID, 1, 3, items, false));
  // "mux 1" selects Source1, the TV tuner. It is in the middle of three, so it has position 1 in
  // the reversed list too.
  EXPECT_EQ((std::vector<LONG>{0, 1, 0}), std::vector<LONG>(items, items + 3));
  EXPECT_EQ(MMSYSERR_NOERROR, mixerClose(mixer));
  // The first close ended the handle, so a second one must be refused.
  EXPECT_EQ(MMSYSERR_INVALHANDLE, mixerClose(mixer));
}

TEST_F(SimulatedMixerTest, ValuesAreWrittenWithinTheirBoundsAndTheCardKeepsThemBetweenOpens) {
  HMIXER mixer = nullptr;
  ASSERT_EQ(MMSYSERR_NOERROR, mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER));
  // The identifier found here is used again after the mixer has been closed and reopened, so it
  // must not change between opens.
  const MIXERCONTROL volume = Control(mixer, Line(mixer, 0, -1).dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME);
  LONG both[2] = {};
  ASSERT_EQ(MMSYSERR_NOERROR, Details(mixer, volume.dwControlID, 2, 0, both, false));
  EXPECT_EQ(40001, both[0]);
  EXPECT_EQ(40001, both[1]);
  // One value for every channel; a value beyond the range is held to it.
  LONG one = 70000;
  // With cChannels at 1 the single value goes to both channels, and 70000 is cut to the maximum of
  // 65535.
  ASSERT_EQ(MMSYSERR_NOERROR, Details(mixer, volume.dwControlID, 1, 0, &one, true));
  // Looks at the card directly by name, not through the open handle. The -1 again means the
  // destination's own line.
  EXPECT_EQ((std::vector<LONG>{65535, 65535}), SimulatedMixerValues("Simulated TV Card", 0, -1, "Volume"));
  // Two different values show that the channels are stored apart. They are read back after the
  // reopen below.
  LONG channels[2] = {100, 200};
  ASSERT_EQ(MMSYSERR_NOERROR, Details(mixer, volume.dwControlID, 2, 0, channels, true));
  // A multiplexer takes exactly one item.
  const MIXERCONTROL mux = Control(mixer, Line(mixer, 1, -1).dwLineID, MIXERCONTROL_CONTROLTYPE_MUX);
  // Two items are selected, so the write is refused. The next one is refused for its length: 2
  // values for a multiplexer with 3 items.
  LONG two[3] = {1, 1, 0};
  EXPECT_EQ(MMSYSERR_INVALPARAM, Details(mixer, mux.dwControlID, 1, 3, two, true));
  LONG wrongCount[2] = {1, 0};
  EXPECT_EQ(MMSYSERR_INVALPARAM, Details(mixer, mux.dwControlID, 1, 2, wrongCount, true));
  // Selects the last item, which is Line In because of the reversed order.
  LONG line[3] = {0, 0, 1};
  ASSERT_EQ(MMSYSERR_NOERROR, Details(mixer, mux.dwControlID, 1, 3, line, true));
  // A control whose writes fail says so, and is not logged.
  const MIXERCONTROL brokenMute = Control(mixer, Line(mixer, 0, 1).dwLineID, MIXERCONTROL_CONTROLTYPE_MUTE);
  LONG off = 0;
  EXPECT_EQ(MMSYSERR_ERROR, Details(mixer, brokenMute.dwControlID, 1, 0, &off, true));
  // No control has this identifier, and the error must differ from that of a control which exists
  // but fails.
  EXPECT_EQ(MIXERR_INVALCONTROL, Details(mixer, 999, 1, 0, &off, true));
  ASSERT_EQ(MMSYSERR_NOERROR, mixerClose(mixer));

  ASSERT_EQ(MMSYSERR_NOERROR, mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER));
  // The old identifier is used on the new handle, and the values must be the 100 and 200 written
  // before the close.
  ASSERT_EQ(MMSYSERR_NOERROR, Details(mixer, volume.dwControlID, 2, 0, both, false));
  EXPECT_EQ(100, both[0]);
  EXPECT_EQ(200, both[1]);
  mixerClose(mixer);
  const auto log = SimulatedMixerLog("Simulated TV Card");
  // Three writes were accepted: the single 70000, the pair 100 and 200, and the choice of Line In.
  // The two refused selections, the broken mute and the unknown control leave no entry.
  ASSERT_EQ(3u, log.size());
  EXPECT_EQ("Master", log[0].line);
  EXPECT_EQ("Volume", log[0].control);
  EXPECT_EQ((std::vector<LONG>{0, 0, 1}), log[2].values);
  EXPECT_EQ("Recording", log[2].line);
  // Read afresh, the card has its described values again.
  ResetSimulatedMixers();
  MIXERCAPS caps{};
  ASSERT_EQ(MMSYSERR_NOERROR, mixerGetDevCaps(0, &caps, sizeof caps));
  EXPECT_EQ((std::vector<LONG>{40001, 40001}), SimulatedMixerValues("Simulated TV Card", 0, -1, "Volume"));
  // The reset clears the log together with the values.
  EXPECT_TRUE(SimulatedMixerLog("Simulated TV Card").empty());
}

TEST_F(SimulatedMixerTest, WithoutTheFolderThereIsNoMixer) {
  // The card's description is still in the folder, so it is the variable alone that decides
  // whether there is a mixer.
  unsetenv(kDeviceSimulationVariable);
  EXPECT_EQ(0u, mixerGetNumDevs());
  // Starts as something other than null, so that the last check proves that a failed mixerOpen
  // clears the handle.
  HMIXER mixer = reinterpret_cast<HMIXER>(1);
  EXPECT_EQ(MMSYSERR_BADDEVICEID, mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER));
  EXPECT_EQ(nullptr, mixer);
}

}  // namespace
