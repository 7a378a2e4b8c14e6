// The capture engine's sound-card mixer on a simulated TV card's mixer: the
// lines it finds, the volumes and mutes it sets, the recording source it
// selects, the card put back as it was, and the user's saved values.
#include "capture/cmixer/CMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "TvCardMixer.h"
#include "core/system/ProgramVersion.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "outside/devices/sim/SimulatedMixer.h"
#include "platform/win/Registry.h"

namespace {

// The same name goes into the card's description, opens the mixer, and selects the simulated card
// whose control values and write log the tests read back, so all three must agree.
constexpr const char* kName = "Simulated TV Card";

const std::string kCard = mixerfix::TvCardMixerIni(kName);

using mixerfix::Place;
const std::vector<Place>& kControls = mixerfix::TvCardMixerControls();

// Changes the first match only, so the searched text must be long enough to single out the
// intended line of the card. A text that is not found fails the test but returns the card
// unchanged, and the test goes on with the unaltered card.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Gives each test a freshly described card. The tests act through CMixer and then check the
// simulation's raw values directly, so a wrong percent conversion in the mixer cannot hide behind
// its own getters. Sources are numbered from 0, and -1 stands for the destination line itself. Raw
// values have to be read while the CMixer is still alive, because its destructor puts the card
// back.
class CMixerTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/devices";
    std::filesystem::create_directories(folder_);
    // The variable has to name the folder before the simulated mixers are installed and the first
    // card is written.
    setenv(kDeviceSimulationVariable, folder_.c_str(), 1);
    InstallSimulatedMixers();
    UseCard(kCard);
  }
  void TearDown() override {
    unsetenv(kDeviceSimulationVariable);
    ResetSimulatedMixers();
  }
  // Replaces the card for mixers opened from now on. The temporary stream is closed at the end of
  // its statement, so the description is completely on disk before the reset. A CMixer opened on
  // the previous card should be gone by then, since its destructor still writes to the card.
  void UseCard(const std::string& text) {
    std::ofstream(folder_ + "/card.ini") << text;
    ResetSimulatedMixers();
  }
  static std::vector<LONG> Value(DWORD destination, int source, const char* control) {
    return SimulatedMixerValues(kName, destination, source, control);
  }
  // Reads the first channel or item. The value -999 stands for a control that was not found and
  // lies outside every range used here, so a misspelled control name cannot pass for a volume of
  // 0.
  static LONG First(DWORD destination, int source, const char* control) {
    const auto values = Value(destination, source, control);
    return values.empty() ? -999 : values[0];
  }
  // Collects the raw values of every listed control, so two snapshots compare equal only if no
  // control differs on any channel. Raw values matter here: a control put back by its rounded
  // percent would show up as a difference.
  static std::map<Place, std::vector<LONG>> Snapshot() {
    std::map<Place, std::vector<LONG>> values;
    for (const Place& p : kControls) values[p] = Value(std::get<0>(p), std::get<1>(p), std::get<2>(p).c_str());
    return values;
  }
  // Builds the key from the program's version strings, as a literal path would stop matching when
  // those strings change. The saved values are the unnamed default value of this key.
  static std::string Key() {
    return "Software\\" + GetVersionInfoString("CompanyName") + "\\" + GetVersionInfoString("InternalName") +
           "\\VCRMixer";
  }
  // Returns an empty vector if the key cannot be opened, so callers assert the size before they
  // index into the result.
  static std::vector<BYTE> ReadBlob() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, Key().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD type = 0, size = 0;
    // The first query passes no buffer and only learns the size; the second one fetches the bytes
    // into a vector of that size.
    RegQueryValueEx(key, nullptr, nullptr, &type, nullptr, &size);
    std::vector<BYTE> blob(size);
    RegQueryValueEx(key, nullptr, nullptr, &type, blob.data(), &size);
    RegCloseKey(key);
    EXPECT_EQ(REG_BINARY, type);
    return blob;
  }
  // Creates the key if it does not exist, so a test can plant values without a mixer having saved
  // any before.
  static void WriteBlob(const std::vector<BYTE>& blob) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, Key().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegSetValueEx(key, nullptr, 0, REG_BINARY, blob.data(), static_cast<DWORD>(blob.size()));
    RegCloseKey(key);
  }
  // Takes the given number of bytes, zeros included, so a comparison with Padded also checks the
  // padding after the name. The range must lie inside the blob.
  static std::string Text(const std::vector<BYTE>& blob, size_t at, size_t size) {
    return std::string(reinterpret_cast<const char*>(&blob[at]), size);
  }
  // Fills a name up to its fixed field width with zero bytes; a longer name would be cut to that
  // width.
  static std::string Padded(const char* text, size_t size) {
    std::string padded(text);
    padded.resize(size, '\0');
    return padded;
  }
  // Reads four bytes, lowest first: 4C 00 00 00 gives 76. The top byte is widened to unsigned
  // before the shift so that it can reach the sign bit, and FF FF FF FF comes out as -1.
  static int32_t Number(const std::vector<BYTE>& blob, size_t at) {
    return static_cast<int32_t>(blob[at] | blob[at + 1] << 8 | blob[at + 2] << 16 | uint32_t{blob[at + 3]} << 24);
  }

  // Another program (the system's own mixer) sets a control of the card to
  // a raw value on every channel.
  static void SetByHand(DWORD destination, int source, DWORD type, LONG raw) {
    HMIXER mixer = nullptr;
    ASSERT_EQ(0u, mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER));
    const auto object = reinterpret_cast<HMIXEROBJ>(mixer);
    MIXERLINE line{};
    line.cbStruct = sizeof line;
    line.dwDestination = destination;
    line.dwSource = source < 0 ? 0 : static_cast<DWORD>(source);
    ASSERT_EQ(0u, mixerGetLineInfo(object, &line, MIXER_OBJECTF_HMIXER | (source < 0 ? MIXER_GETLINEINFOF_DESTINATION
                                                                                      : MIXER_GETLINEINFOF_SOURCE)));
    MIXERCONTROL control{};
    MIXERLINECONTROLS request{};
    request.cbStruct = sizeof request;
    request.dwLineID = line.dwLineID;
    request.dwControlType = type;
    request.cControls = 1;
    request.cbmxctrl = sizeof control;
    request.pamxctrl = &control;
    // Asking by type fills exactly one control structure, which yields the control ID that the
    // write below needs.
    ASSERT_EQ(0u, mixerGetLineControls(object, &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE));
    // At least one value is sent even if the line reports no channels, and the channel count
    // passed below is taken from this vector so that the two cannot disagree.
    std::vector<LONG> values(std::max<DWORD>(1, line.cChannels), raw);
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control.dwControlID;
    details.cChannels = static_cast<DWORD>(values.size());
    details.cbDetails = sizeof(LONG);
    details.paDetails = values.data();
    ASSERT_EQ(0u, mixerSetControlDetails(object, &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE));
    mixerClose(mixer);
  }
  // Looks at the value the mixer object remembers for a restore, not at the card, which lets a
  // test tell loaded values from applied ones. It is a percent, such as 61 for a raw 40001.
  static LONG SavedVolume(const CMixerLine* line) {
    const CMixerControl* volume = line->FindControl(MIXERCONTROL_CONTROLTYPE_VOLUME);
    return volume ? volume->m_nSavedValue : -999;
  }

  std::string folder_;
};

// Covers opening by an unknown name and by a number beyond the devices. Each operation must answer
// 1 and leave the caller's buffer alone. The master volume reads 255 here, unlike the -1 of an
// open mixer that lacks a volume control.
TEST_F(CMixerTest, AMixerOfANameNoDeviceHasHoldsNoHandleAndDoesNothing) {
  for (auto* mixer : {new CMixer("No Such Card"), new CMixer(7u)}) {
    EXPECT_EQ(nullptr, mixer->m_hMixer);
    EXPECT_EQ(nullptr, mixer->GetDeviceName());
    EXPECT_EQ(255, mixer->GetMasterVolume());
    char name[kTunerSourceNameSize] = "keep";
    EXPECT_EQ(1u, mixer->SelectTunerSource(name));
    EXPECT_STREQ("keep", name);
    for (MMRESULT result : {mixer->SetMasterVolume(50), mixer->SetMasterMute(TRUE), mixer->SetLineInputVolume(50),
                            mixer->SelectLineInput(FALSE), mixer->SetWaveOutVolume(50),
                            mixer->SelectWaveOutSource(FALSE), mixer->SetRecordSourceVolume(50),
                            mixer->SetRecordMasterVolume(50), mixer->SelectRecordSource("Line"),
                            mixer->RestoreControls(), mixer->SaveControls(), mixer->LoadControls()})
      EXPECT_EQ(1u, result);
    EXPECT_EQ(0, mixer->GetRecordSourceCount());
    EXPECT_EQ(nullptr, mixer->GetCurrentRecordSourceName());
    delete mixer;
  }
  // Checked after both mixers are deleted, so their destructors are also shown to write nothing to
  // the card.
  EXPECT_TRUE(SimulatedMixerLog(kName).empty());
}

// The inner block closes both mixers before the card is replaced by one whose master line has a
// mute but no volume.
TEST_F(CMixerTest, TheMasterVolumeIsThePercentReadAtTheOpenAndMinusOneWithoutAVolumeControl) {
  {
    CMixer byName(kName);
    ASSERT_NE(nullptr, byName.m_hMixer);
    EXPECT_STREQ(kName, byName.GetDeviceName());
    // 40001 of 65535, truncated.
    EXPECT_EQ(61, byName.GetMasterVolume());
    CMixer byNumber(0u);
    EXPECT_STREQ(kName, byNumber.GetDeviceName());
  }
  UseCard(Replaced(kCard, "Controls=volume 0 65535 40001; mute 1", "Controls=mute 1"));
  CMixer mixer(0u);
  EXPECT_EQ(-1, mixer.GetMasterVolume());
  EXPECT_EQ(1u, mixer.SetMasterVolume(50));
}

// Results are truncated: 50 % of 65535 is 32767.5 and becomes 32767, and 50 % of the microphone's
// range of 31 is 15.5 and becomes 15. A percent of 300 keeps its low 8 bits, 44, which gives
// 28835. Master, wave and line input start muted, so their expected mute of 0 shows that setting a
// volume also unmutes the line.
TEST_F(CMixerTest, VolumesAreSetInPercentOfEachControlsRangeOnTheLineEachOperationMeans) {
  struct Case {
    const char* what;
    std::function<MMRESULT(CMixer&)> run;
    DWORD destination;
    int source;
    LONG volume;  // raw
    LONG mute;    // -1: the line has none to check
  };
  const Case cases[] = {
      {"master", [](CMixer& m) { return m.SetMasterVolume(50); }, 0, -1, 32767, 0},
      {"low 8 bits of the percent", [](CMixer& m) { return m.SetMasterVolume(300); }, 0, -1, 28835, 0},
      {"wave out", [](CMixer& m) { return m.SetWaveOutVolume(85); }, 0, 0, 55704, 0},
      {"line input", [](CMixer& m) { return m.SetLineInputVolume(85); }, 0, 1, 55704, 0},
      {"recording master", [](CMixer& m) { return m.SetRecordMasterVolume(85); }, 1, -1, 55704, 0},
      {"recording line without a chosen source", [](CMixer& m) { return m.SetRecordSourceVolume(50); }, 1, 0, 32767,
       -1},
      {"microphone's own range",
       [](CMixer& m) {
         m.SelectRecordSource("Microphone");
         return m.SetRecordSourceVolume(50);
       },
       1, 2, 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new mixer for each case is enough to start from the same card, because the previous one
    // restored it on leaving the loop body.
    CMixer mixer(kName);
    EXPECT_EQ(0u, c.run(mixer));
    EXPECT_EQ(c.volume, First(c.destination, c.source, "Volume"));
    if (c.mute >= 0) {
      EXPECT_EQ(c.mute, First(c.destination, c.source, "Mute"));
    }
  }
}

// The wave line gets an on/off switch in place of its mute, and the tuner's recording line has
// just a volume, so the three ways of muting are each met once. The switch has the opposite sense
// of a mute: muting writes 0 and unmuting writes 1.
TEST_F(CMixerTest, MuteTakesTheMuteElseTheSwitchElseTheVolume) {
  UseCard(Replaced(kCard, "Controls=volume 0 65535 30000; mute 1", "Controls=volume 0 65535 30000; onoff 1"));
  CMixer mixer(kName);
  EXPECT_EQ(0u, mixer.SetMasterMute(TRUE));
  EXPECT_EQ(1, First(0, -1, "Mute"));
  // The wave line's switch is on when the line is not muted.
  CMixerLine* wave = mixer.FindLineByType(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0, nullptr);
  ASSERT_NE(nullptr, wave);
  EXPECT_EQ(0u, wave->SetMute(TRUE));
  EXPECT_EQ(0, First(0, 0, "Switch"));
  EXPECT_EQ(0u, mixer.SelectWaveOutSource(FALSE));
  EXPECT_EQ(1, First(0, 0, "Switch"));
  // A line with only a volume is muted at 0 and unmuted at 100 %.
  CMixerLine* tuner = mixer.FindLineByName("Tuner", MIXERLINE_COMPONENTTYPE_DST_WAVEIN, FALSE);
  ASSERT_NE(nullptr, tuner);
  EXPECT_EQ(0u, tuner->SetMute(TRUE));
  EXPECT_EQ(0, First(1, 1, "Volume"));
  EXPECT_EQ(0u, tuner->SetMute(FALSE));
  EXPECT_EQ(65535, First(1, 1, "Volume"));
  // A destination line selects no destination.
  EXPECT_EQ(1u, tuner->SelectSource(mixer.m_pLines[0][0]));
}

// The caller's buffer is both input and output: an empty name asks for a search, and the short
// name of the line found is written back. The playback twin is the line on the playback
// destination that carries the same tuner's sound; once known, it takes the place of the ordinary
// line input.
TEST_F(CMixerTest, AnEmptyTunerNameFindsTheTunerLineElseTheTvLineAndItsPlaybackTwin) {
  {
    CMixer mixer(kName);
    char name[kTunerSourceNameSize];
    // The buffer is filled with a visible character first, so the check of its last byte proves
    // that the call wrote a terminator there.
    std::memset(name, 'x', sizeof name);
    name[0] = 0;
    // The result is 1 even though a tuner is found, so success has to be judged by the name and
    // the current source, not by the return value.
    EXPECT_EQ(1u, mixer.SelectTunerSource(name));
    EXPECT_STREQ("Tuner", name);
    EXPECT_EQ('\0', name[kTunerSourceNameSize - 1]);
    EXPECT_STREQ("Tuner", mixer.GetCurrentRecordSourceName());
    ASSERT_NE(nullptr, mixer.m_pPlaybackSource);
    EXPECT_STREQ("TV Tuner Audio", mixer.m_pPlaybackSource->m_Line.szName);
    // The tuner's playback twin is the line input now.
    EXPECT_EQ(0u, mixer.SetLineInputVolume(85));
    EXPECT_EQ(55704, First(0, 2, "Volume"));
    EXPECT_EQ(0, First(0, 2, "Mute"));
    EXPECT_EQ(20000, First(0, 1, "Volume"));
    // Recording from the tuner selects it in the multiplexer.
    EXPECT_EQ(0u, mixer.SetRecordSourceVolume(60));
    // The tuner is recording source 1 of three, so the middle item is set. It would be the middle
    // one in either item order, which is why the order has a test of its own.
    EXPECT_EQ((std::vector<LONG>{0, 1, 0}), Value(1, -1, "Mux"));
    EXPECT_EQ(39321, First(1, 1, "Volume"));
    // An empty name selects nothing.
    EXPECT_EQ(1u, mixer.SelectRecordSource(""));
    EXPECT_STREQ("Tuner", mixer.GetCurrentRecordSourceName());
  }
  // With no line called Tuner left among the recording sources, the search has to fall back to the
  // one called TV.
  UseCard(Replaced(kCard, "ShortName=Tuner\nName=TV Tuner\n", "ShortName=TV\nName=TV Audio\n"));
  CMixer mixer(kName);
  char name[kTunerSourceNameSize] = "";
  mixer.SelectTunerSource(name);
  EXPECT_STREQ("TV", name);
  ASSERT_NE(nullptr, mixer.m_pPlaybackSource);
  EXPECT_STREQ("TV Tuner", mixer.m_pPlaybackSource->m_Line.szShortName);
}

// The index goes in as a position in the list and comes out as source times 16 plus destination.
// Position 2 on recording destination 1 becomes 33, and position 0 becomes 1. A position equal to
// the count yields null.
TEST_F(CMixerTest, TheRecordingSourcesAreListedWithTheirPackedLineNumbers) {
  CMixer mixer(kName);
  ASSERT_EQ(3, mixer.GetRecordSourceCount());
  int index = 2;
  EXPECT_STREQ("Microphone", mixer.GetRecordSourceName(&index));
  EXPECT_EQ(2 * 16 + 1, index);
  index = 0;
  EXPECT_STREQ("Line In", mixer.GetRecordSourceName(&index));
  EXPECT_EQ(1, index);
  index = 3;
  EXPECT_EQ(nullptr, mixer.GetRecordSourceName(&index));
}

// Line In is recording source 0, yet its item is the last of three on a card listing them in
// reverse. Taking the source number as the item index would therefore select the microphone.
// Choosing a source by name comes first; the multiplexer is checked after the recording volume is
// set.
TEST_F(CMixerTest, TheMultiplexerSelectsTheSourceWhicheverOrderTheCardListsItsItemsIn) {
  struct Case {
    const char* order;
    std::vector<LONG> states;
  };
  for (const Case& c : {Case{"reverse", {0, 0, 1}}, Case{"forward", {1, 0, 0}}}) {
    SCOPED_TRACE(c.order);
    UseCard(Replaced(kCard, "ItemOrder=reverse", std::string("ItemOrder=") + c.order));
    CMixer mixer(kName);
    mixer.SelectRecordSource("Line In");
    EXPECT_EQ(0u, mixer.SetRecordSourceVolume(40));
    EXPECT_EQ(c.states, Value(1, -1, "Mux"));
  }
}

// The broken control is the wave line's mute. Its failure must be reported by the calls that touch
// it, yet must not keep the remaining controls from being restored.
TEST_F(CMixerTest, EveryControlIsPutBackExactlyWhenTheMixerGoesEvenAfterAControlFails) {
  for (bool broken : {false, true}) {
    SCOPED_TRACE(broken ? "with a broken control" : "all controls work");
    UseCard(broken ? Replaced(kCard, "Controls=volume 0 65535 30000; mute 1",
                              "Controls=volume 0 65535 30000; mute 1 broken")
                   : kCard);
    // Held by pointer so that the destructor can be run at a chosen moment, between two looks at
    // the card.
    auto mixer = std::make_unique<CMixer>(kName);
    const auto before = Snapshot();
    char name[kTunerSourceNameSize] = "";
    mixer->SelectTunerSource(name);
    mixer->SetLineInputVolume(85);
    EXPECT_EQ(broken ? 1u : 0u, mixer->SelectWaveOutSource(FALSE));
    mixer->SetWaveOutVolume(85);
    mixer->SetRecordMasterVolume(85);
    mixer->SetRecordSourceVolume(60);
    mixer->SetMasterVolume(30);
    mixer->SetMasterMute(TRUE);
    EXPECT_NE(before, Snapshot());
    EXPECT_EQ(broken ? 1u : 0u, mixer->RestoreControls());
    EXPECT_EQ(before, Snapshot());
    // Changes the card again after the explicit restore, so the destructor has real work to do and
    // must use the original values a second time.
    mixer->SetMasterVolume(10);
    mixer->SetRecordSourceVolume(5);
    const size_t writes = SimulatedMixerLog(kName).size();
    mixer.reset();
    EXPECT_EQ(before, Snapshot());
    // The card was written back control by control, not skipped.
    EXPECT_GT(SimulatedMixerLog(kName).size(), writes);
  }
}

// The blob starts with a 32-byte card name. Each line then takes a 16-byte short name plus 20
// bytes per control: a 16-byte name and a 4-byte value. Four playback lines with two controls take
// 56 bytes each and end at 256; the recording lines take 56, 36, 36 and 76 and end at 460. Volumes
// are stored as truncated percents, such as 22 for 7 of 31.
TEST_F(CMixerTest, TheSavedValuesAreLaidOutLineByLineFromTheLastSourceDown) {
  CMixer mixer(kName);
  ASSERT_EQ(0u, mixer.SaveControls());
  const std::vector<BYTE> blob = ReadBlob();
  ASSERT_EQ(460u, blob.size());
  EXPECT_EQ(Padded(kName, 32), Text(blob, 0, 32));
  // The playback destination from its tuner line down to the master.
  EXPECT_EQ(Padded("TV Tuner", 16), Text(blob, 32, 16));
  EXPECT_EQ(Padded("Volume", 16), Text(blob, 48, 16));
  EXPECT_EQ(15, Number(blob, 64));
  EXPECT_EQ(Padded("Mute", 16), Text(blob, 68, 16));
  EXPECT_EQ(1, Number(blob, 84));
  EXPECT_EQ(Padded("Master", 16), Text(blob, 200, 16));
  EXPECT_EQ(61, Number(blob, 232));
  // The recording destination: the microphone in its own range, the
  // multiplexer as -1.
  EXPECT_EQ(Padded("Mic", 16), Text(blob, 256, 16));
  EXPECT_EQ(22, Number(blob, 288));
  EXPECT_EQ(Padded("Recording", 16), Text(blob, 384, 16));
  EXPECT_EQ(76, Number(blob, 416));
  EXPECT_EQ(Padded("Mux", 16), Text(blob, 440, 16));
  EXPECT_EQ(-1, Number(blob, 456));
}

// The size still counts every line, but the walk over the recording destination meets the bare
// microphone first and stops before writing even its name. From byte 256 on, the buffer therefore
// keeps its fill value of 0xAB, while the playback part is complete.
TEST_F(CMixerTest, ALineWithoutControlsEndsItsDestinationsWalkAndLeavesTheFill) {
  UseCard(Replaced(kCard, "Name=Microphone\nControls=volume 0 31 7; mute 0\n", "Name=Microphone\n"));
  CMixer mixer(kName);
  ASSERT_EQ(0u, mixer.SaveControls());
  const std::vector<BYTE> blob = ReadBlob();
  // 32 + 4 playback lines of two controls + the recording lines (16 for the
  // bare microphone, 36, 36, 76).
  ASSERT_EQ(420u, blob.size());
  EXPECT_EQ(Padded("Master", 16), Text(blob, 200, 16));
  for (size_t at = 256; at < blob.size(); ++at) ASSERT_EQ(0xAB, blob[at]) << at;
}

// Values are accepted when both the card name and the exact size match; one byte fewer or more is
// refused. A refused load leaves the values read at the open, here 76 for the recording master.
TEST_F(CMixerTest, SavedValuesAreTakenOnlyForThisCardAndReachTheCardOnlyOnARestore) {
  std::vector<BYTE> blob;
  {
    CMixer mixer(kName);
    ASSERT_EQ(0u, mixer.SaveControls());
    blob = ReadBlob();
  }
  ASSERT_EQ(460u, blob.size());
  // Each mixer puts its loaded values on the card when it goes: each case
  // starts from the card as described.
  auto loadedRecordingVolume = [&](const std::vector<BYTE>& stored, MMRESULT expected) {
    UseCard(kCard);
    WriteBlob(stored);
    CMixer mixer(kName);
    EXPECT_EQ(expected, mixer.LoadControls());
    return SavedVolume(mixer.m_pLines[1][0]);
  };
  std::vector<BYTE> changed = blob;
  // Changing the low byte is enough, since the old value 76 and the new one 42 both leave the
  // three higher bytes at zero.
  changed[416] = 42;  // the recording master's volume
  EXPECT_EQ(42, loadedRecordingVolume(changed, 0u));
  // Another card's values, or values of another layout, are not taken.
  std::vector<BYTE> otherCard = changed;
  std::memcpy(otherCard.data(), "Another Card\0", 13);
  EXPECT_EQ(76, loadedRecordingVolume(otherCard, 1u));
  std::vector<BYTE> shorter(changed.begin(), changed.end() - 1);
  EXPECT_EQ(76, loadedRecordingVolume(shorter, 1u));
  std::vector<BYTE> longer = changed;
  longer.push_back(0);
  EXPECT_EQ(76, loadedRecordingVolume(longer, 1u));

  // A line whose name differs ends its destination's walk there; the other
  // destination is still taken.
  changed[32] = 'X';
  changed[232] = 10;  // the master's volume, after the renamed line
  UseCard(kCard);
  WriteBlob(changed);
  CMixer mixer(kName);
  const size_t writes = SimulatedMixerLog(kName).size();
  ASSERT_EQ(0u, mixer.LoadControls());
  EXPECT_EQ(61, SavedVolume(mixer.m_pLines[0][0]));
  EXPECT_EQ(42, SavedVolume(mixer.m_pLines[1][0]));
  // An unchanged log shows that loading alone writes nothing to the card; the restore below is
  // what applies the values.
  EXPECT_EQ(writes, SimulatedMixerLog(kName).size());
  EXPECT_EQ(50000, First(1, -1, "Volume"));
  ASSERT_EQ(0u, mixer.RestoreControls());
  EXPECT_EQ(27524, First(1, -1, "Volume"));
  // The master was not loaded, so it returns to its exact raw value. Going through its percent,
  // 61, would have given 39976.
  EXPECT_EQ(40001, First(0, -1, "Volume"));
}

// The percents 40 and 20 map to the whole raw values 26214 and 13107, so truncation does not
// disturb the way back; 50 % would be stored as 32767, just short of half.
TEST_F(CMixerTest, VolumesAreAnsweredAsTheCardHoldsThemNowWhoeverChangedThem) {
  CMixer mixer(kName);
  EXPECT_EQ(61, mixer.GetMasterVolume());
  ASSERT_EQ(0u, mixer.SetMasterVolume(40));
  EXPECT_EQ(40, mixer.GetMasterVolume());
  ASSERT_EQ(0u, mixer.SetRecordMasterVolume(20));
  EXPECT_EQ(20, mixer.m_pLines[1][0]->GetVolume());
  // 13107 of 65535 set by another program.
  SetByHand(0, -1, MIXERCONTROL_CONTROLTYPE_VOLUME, 13107);
  EXPECT_EQ(20, mixer.GetMasterVolume());
}

// A save must tell a control the user moved from one that still holds what the mixer put there. A
// control that was loaded but not yet applied also differs from the card, and has to keep its
// loaded value.
TEST_F(CMixerTest, ControlsChangedByHandAfterTheLoadAreSavedAndTheOthersKeepTheLoadedValues) {
  std::vector<BYTE> stored;
  {
    CMixer mixer(kName);
    ASSERT_EQ(0u, mixer.SaveControls());
    stored = ReadBlob();
  }
  ASSERT_EQ(460u, stored.size());
  stored[232] = 80;  // the master's volume
  stored[416] = 42;  // the recording master's volume
  WriteBlob(stored);
  {
    // Values loaded but never put on the card are saved as they were loaded.
    CMixer mixer(kName);
    ASSERT_EQ(0u, mixer.LoadControls());
    ASSERT_EQ(0u, mixer.SaveControls());
    const std::vector<BYTE> blob = ReadBlob();
    EXPECT_EQ(80, Number(blob, 232));
    EXPECT_EQ(42, Number(blob, 416));
  }
  UseCard(kCard);
  CMixer mixer(kName);
  ASSERT_EQ(0u, mixer.LoadControls());
  ASSERT_EQ(0u, mixer.RestoreControls());
  // The user turns the master down to 20 % and unmutes the line input.
  SetByHand(0, -1, MIXERCONTROL_CONTROLTYPE_VOLUME, 13107);
  SetByHand(0, 1, MIXERCONTROL_CONTROLTYPE_MUTE, 0);
  ASSERT_EQ(0u, mixer.SaveControls());
  const std::vector<BYTE> blob = ReadBlob();
  ASSERT_EQ(460u, blob.size());
  EXPECT_EQ(Padded("Master", 16), Text(blob, 200, 16));
  EXPECT_EQ(20, Number(blob, 232));
  EXPECT_EQ(Padded("Line", 16), Text(blob, 88, 16));
  EXPECT_EQ(Padded("Mute", 16), Text(blob, 124, 16));
  EXPECT_EQ(0, Number(blob, 140));
  // The card holds 27524 for this volume, which truncates to 41 %. Still finding 42 shows that the
  // loaded value was kept and not read back, so repeated saves do not creep downwards.
  EXPECT_EQ(42, Number(blob, 416));
}

// Line input and tuner exist on both destinations, so a search that took the first match would
// turn up the recording line on this card. The unchanged recording volumes show that this does not
// happen.
TEST_F(CMixerTest, APlaybackLineIsNeverFoundOnTheRecordingDestinationWhenThatComesFirst) {
  // The same card with the recording destination listed first.
  std::string card = kCard;
  // The swap goes through a temporary name, as otherwise the second rename would also catch the
  // sections just renamed by the first. The open bracket without a closing one lets the source
  // sections of each destination match too.
  const std::pair<const char*, const char*> renames[] = {
      {"[Destination0", "[DestinationX"}, {"[Destination1", "[Destination0"}, {"[DestinationX", "[Destination1"}};
  for (const auto& [from, to] : renames)
    for (size_t at = card.find(from); at != std::string::npos; at = card.find(from, at + 1))
      card.replace(at, std::strlen(from), to);
  UseCard(card);
  struct Case {
    const char* what;
    bool tuner;
    int playbackSource;   // on destination 1
    int recordingSource;  // on destination 0
    LONG recordingVolume;
  };
  const Case cases[] = {
      {"the line input", false, 1, 0, 25000},
      {"the tuner's playback twin", true, 2, 1, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMixer mixer(kName);
    if (c.tuner) {
      char name[kTunerSourceNameSize] = "";
      mixer.SelectTunerSource(name);
      EXPECT_STREQ("Tuner", name);
      ASSERT_NE(nullptr, mixer.m_pPlaybackSource);
      EXPECT_STREQ("TV Tuner Audio", mixer.m_pPlaybackSource->m_Line.szName);
    }
    EXPECT_EQ(0u, mixer.SetLineInputVolume(85));
    EXPECT_EQ(55704, First(1, c.playbackSource, "Volume"));
    EXPECT_EQ(0, First(1, c.playbackSource, "Mute"));
    EXPECT_EQ(c.recordingVolume, First(0, c.recordingSource, "Volume"));
  }
}

// The added selector starts on its third item, so {0, 0, 1} means it was left alone and {0, 1, 0}
// that the line input was chosen. Muting a line must set its mute without selecting it.
TEST_F(CMixerTest, APlaybackSelectorSelectsALineOnlyWhenItIsToBeHeardAndAMutedLineIsMuted) {
  std::string card = Replaced(kCard, "Controls=volume 0 65535 40001; mute 1\n",
                              "Controls=volume 0 65535 40001; mute 1; select 2\n");
  // The wave and line input lines start unmuted.
  card = Replaced(card, "ShortName=Wave\nControls=volume 0 65535 30000; mute 1",
                  "ShortName=Wave\nControls=volume 0 65535 30000; mute 0");
  card = Replaced(card, "Name=Line In\nControls=volume 0 65535 20000; mute 1",
                  "Name=Line In\nControls=volume 0 65535 20000; mute 0");
  struct Case {
    const char* what;
    std::function<MMRESULT(CMixer&)> run;
    std::vector<LONG> selected;
    LONG waveMute;
    LONG lineMute;
  };
  const Case cases[] = {
      {"line input heard", [](CMixer& m) { return m.SelectLineInput(FALSE); }, {0, 1, 0}, 0, 0},
      {"line input muted", [](CMixer& m) { return m.SelectLineInput(TRUE); }, {0, 0, 1}, 0, 1},
      {"playback muted", [](CMixer& m) { return m.SelectWaveOutSource(TRUE); }, {0, 0, 1}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseCard(card);
    CMixer mixer(kName);
    EXPECT_EQ(0u, c.run(mixer));
    EXPECT_EQ(c.selected, Value(0, -1, "Select"));
    EXPECT_EQ(c.waveMute, First(0, 0, "Mute"));
    EXPECT_EQ(c.lineMute, First(0, 1, "Mute"));
  }
}

}  // namespace
