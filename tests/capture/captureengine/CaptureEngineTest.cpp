// The recorder's capture engine on a simulated TV card with its sound
// device and its sound card's mixer: the device opened from the settings,
// the mixer routed in each mode and put back, the settings in the profile,
// the time-stamped names, and a tuned channel recorded into an MPEG file.
#include "capture/captureengine/CaptureEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "../capturedlg/CaptureDialogFixture.h"
#include "../cmixer/TvCardMixer.h"
#include "capture/capturedlg/CaptureAdv.h"
#include "capture/cmixer/CMixer.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/dvrecord/DVRecordServices.h"
#include "capture/exportcaptureproxy/ExportCaptureProxy.h"
#include "capture/common/DeviceIdentification.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/dscapturectrl/SourcePages.h"
#include "audio/output/MixerStrips.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/FrameWnd.h"
#include "model/records/ShellServices.h"
#include "records/Projekt.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "formats/support/FfmpegTool.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "outside/devices/sim/SimulatedMixer.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/mfc/Controls.h"
#include "platform/media/dshow/DShow.h"
#include "platform/media/dshow/DeviceControlsPage.h"
#include "platform/mfc/Wnd.h"
#include "support/Deadline.h"

namespace fs = std::filesystem;

namespace {

// The one name ties the pieces together: the audio device's friendly name in SetUp, the mixer's
// description and each query of the simulated mixer use it. If they differed, the engine would
// open a sound device for which the tests read no mixer values.
constexpr const char* kSound = "Simulated TV Card Sound";

const std::string kMixer = mixerfix::TvCardMixerIni(kSound);

using mixerfix::Place;
const std::vector<Place>& kControls = mixerfix::TvCardMixerControls();

// Takes the values of the controls listed in kControls, keyed by place. Two such snapshots
// compared with == show whether a run left any listed control changed, on any of its channels; a
// control that isn't in the list goes unnoticed.
std::map<Place, std::vector<LONG>> MixerNow() {
  std::map<Place, std::vector<LONG>> values;
  for (const Place& p : kControls)
    values[p] = SimulatedMixerValues(kSound, std::get<0>(p), std::get<1>(p), std::get<2>(p));
  return values;
}

// Reads the first channel of one control. Destination 0 is the playback side and 1 the recording
// side; source -1 means the destination's own control, such as its master volume. A control
// without values gives -999, which no expectation here uses, so a wrong place fails the check
// instead of indexing an empty vector.
LONG First(DWORD destination, int source, const char* control) {
  const auto values = SimulatedMixerValues(kSound, destination, source, control);
  return values.empty() ? -999 : values[0];
}

using capturefix::SteppedClock;

// SetClock takes the plain function FixedClock, so the time it reports is kept in a global that
// the test sets first. It stands still until a test changes it.
time_t g_now = 0;
time_t FixedClock() { return g_now; }

class CaptureEngineTest : public capturefix::SimulatedCaptureTest {
 protected:
  // Builds the simulated card before any engine exists. The order matters: stored settings go
  // first, then the device files and descriptions, then the mixers made from them, and last the
  // snapshot that later comparisons rest on.
  void SetUp() override {
    SimulatedCaptureTest::SetUp();
    // Headless, without the monitors' renderers (which a test before may
    // have registered): the preview has no picture output.
    for (const GUID& renderer : {CLSID_VideoRenderer, CLSID_OverlayMixer, CLSID_VideoMixingRenderer9})
      JxUnregisterComClass(renderer);
    CDirectShowController::DeleteCaptureRegistryKey();
    // A null key with a null value removes the whole section, so that a test starts from the
    // engine's defaults and not from what the test before it saved. TearDown does the same for the
    // next one.
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    // JXSTUDIO_HOME has to be set by now, because a std::string can't be built from a null
    // pointer; the base fixture's SetUp therefore runs first.
    records_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/records";
    fs::create_directories(records_);
    std::snprintf(ProgramSettings.CaptureDirectory, sizeof ProgramSettings.CaptureDirectory, "%s",
                  records_.c_str());
    // Ten pictures at 25 per second are 0.4 seconds of material, at two bytes a pixel 720 * 576 *
    // 2 = 829440 bytes each. The five-second recording gets its pictures because the description
    // below says Loop=1.
    const std::string card = readerfix::FfmpegFixture(
        "card720.yuv", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-frames:v", "10", "-f", "rawvideo",
                        "-pix_fmt", "yuyv422"});
    Provide(card, "card.yuv");
    Provide(capturefix::SineSound(), "sine.raw");
    // Size, rate and pixel format must agree with the raw file made above, which has no header to
    // tell them. Channel 5 is the one given a signal, and the recording test tunes to it.
    Describe("card", "[Device]\nCategory=video\nFriendlyName=Simulated TV Card\nBus=pci\nMedia=video/yuy2\n"
                     "Width=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\n"
                     "Formats=720x576@25/yuy2\nStandards=0x11\nStandard=0x10\n"
                     "Inputs=tuner,composite,svideo\nAudioInputs=tuner,line\nChannels=2-69\n"
                     "ChannelPlan=48250000+7000000\nChannel5=signal\n");
    Describe("sound", std::string("[Device]\nCategory=audio\nFriendlyName=") + kSound +
                          "\nBus=pci\nMedia=audio/pcm\nFrameRate=25\nLoop=1\nSource=sine.raw\n");
    Describe("mixer", kMixer);
    InstallSimulatedMixers();
    ResetSimulatedMixers();
    { CMixer read(kSound); }  // the card's values as it starts
    before_ = MixerNow();
    // Guards the later comparisons: if the mixer gave no values at all, an empty snapshot before
    // would equal an empty one after, and the check that the mixer is put back would pass without
    // testing anything.
    ASSERT_FALSE(before_.begin()->second.empty());
  }
  void TearDown() override {
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    ResetSimulatedMixers();
    SimulatedCaptureTest::TearDown();
  }
  std::string records_;
  std::map<Place, std::vector<LONG>> before_;
};

TEST_F(CaptureEngineTest, ATunedChannelIsRecordedIntoATimeStampedMpegFileAndTheMixerIsPutBack) {
  ScriptedRequesters requesters;
  std::string file;
  {
    auto* engine = new CCaptureEngine();
    // The engine is reference counted. The test takes its own reference here and gives it up with
    // Release at the end, so the object is not deleted directly.
    engine->AddRef();
    ASSERT_TRUE(engine->OpenDevice(true));
    ASSERT_NE(engine->Controller(), nullptr);
    EXPECT_EQ(std::string(CaptureEngineSettings().szVideoDriver), "Simulated TV Card");
    EXPECT_EQ(std::string(CaptureEngineSettings().szAudioDriver), kSound);
    EXPECT_TRUE(engine->HasTvTuner());
    ASSERT_NE(engine->Mixer(), nullptr);
    // The card's tuner line is the recording source at the stored record
    // level (85 by default); its twin on the playback side and the
    // program's playback play at 85 %, the record master is at 85 %; the
    // master keeps its volume and is unmuted.
    EXPECT_EQ(engine->GetRecordSourceName(), "Tuner");
    // The selector has one value for each of its inputs, and the 1 marks the chosen one, here the
    // second. The levels that follow are whole-number results: 65535 * 85 / 100 is 55704, the
    // fraction being cut off.
    EXPECT_EQ(SimulatedMixerValues(kSound, 1, -1, "Mux"), (std::vector<LONG>{0, 1, 0}));
    EXPECT_EQ(First(1, 1, "Volume"), 65535 * 85 / 100);
    EXPECT_EQ(First(0, 2, "Volume"), 65535 * 85 / 100);
    EXPECT_EQ(First(0, 2, "Mute"), 0);
    EXPECT_EQ(First(0, 0, "Volume"), 65535 * 85 / 100);
    EXPECT_EQ(First(1, -1, "Volume"), 65535 * 85 / 100);
    EXPECT_EQ(First(0, -1, "Volume"), 39976);
    EXPECT_EQ(First(0, -1, "Mute"), 0);

    int32_t mpeg = -1;
    // Presets have a fixed id and a position in the controller's list. SelectPresetByIndex wants
    // the position, so the id 46 is looked up first; -1 stays in the variable if the lookup sets
    // nothing.
    ASSERT_EQ(engine->Controller()->FindPresetById(46, &mpeg), S_OK);
    engine->SelectPresetByIndex(mpeg);
    EXPECT_EQ(engine->SetTunerChannel(5), S_OK);
    EXPECT_EQ(engine->GetTunerChannelOrInput(), 5);
    EXPECT_EQ(engine->GetInputDescription(), "TV 5");

    // What the media explorer hears of the recording.
    static std::vector<int32_t> explorerStates;
    // The list is static so that the lambda below reaches it without a capture. A static keeps its
    // contents when the test is repeated in one process, hence the clearing.
    explorerStates.clear();
    DVRecordServices explorer;
    explorer.setExplorerRecordingState = [](int32_t state) { explorerStates.push_back(state); };
    const DVRecordServices servicesBefore = DVRecordServiceSlot().Exchange(explorer);
    // The graph runs on a clock that the test moves by hand, so the length of the recording
    // doesn't depend on how fast the machine is. The clock must be set before StartCapture and
    // taken out again before this local object goes out of scope.
    SteppedClock clock;
    JxComPtr<IMediaFilter> timing;
    ASSERT_EQ(engine->Controller()->Graph()->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid()), S_OK);
    ASSERT_EQ(timing->SetSyncSource(&clock), S_OK);
    ASSERT_EQ(engine->StartCapture(kCaptureFlagRecordSound), S_OK);
    EXPECT_TRUE(engine->IsCapturing());
    // A second start while a recording runs is turned down and must leave the running one alone;
    // the file checked at the end is still that of the first start.
    EXPECT_EQ(engine->StartCapture(kCaptureFlagRecordSound), E_FAIL);
    // The clock counts in units of 100 ns, so a picture at 25 per second lasts 400000 units.
    // Pictures 0 to 124 are due at 0 to 49600000; picture 125 would be due at 50000000. Stopping
    // one unit earlier gives 125 pictures, exactly five seconds.
    capturefix::AdvanceInFrameSteps(clock, 50000000 - 1, engine->Controller()->RecordExporter());
    EXPECT_TRUE(jxtest::PollUntil([&] {
      CaptureStatistics statistics{};
      engine->Controller()->GetVideoStatistics(&statistics);
      return statistics.frames >= 125;
    }));
    // The stepping lets the sound trail the pictures by up to two frames: it
    // has come whole (within a frame) before the recording stops.
    EXPECT_TRUE(jxtest::PollUntil([&] {
      ExportCaptureStatistics received{};
      // At 48000 samples a second one picture's time holds 48000 / 25 = 1920 samples. The wait
      // thus ends at 238080 of the 240000 samples that five seconds have.
      return GetExportCaptureStatistics(engine->Controller()->RecordExporter(), &received) &&
             received.audioReceived >= 124 * 1920;
    }));
    file = engine->Controller()->GetVideoFileName();
    engine->StopCapture();
    // The graph has to let go of the stepped clock here, since the clock lives on the stack of
    // this block and the graph belongs to the engine, which is closed a few lines further down.
    timing->SetSyncSource(nullptr);
    EXPECT_FALSE(engine->IsCapturing());
    // The end: the explorer takes the disk back and shows the new file.
    EXPECT_EQ(explorerStates, std::vector<int32_t>{0});
    DVRecordServiceSlot().Exchange(servicesBefore);
    ASSERT_NE(engine->RunItem(), nullptr);
    ASSERT_FALSE(engine->RecordItems().empty());
    // The newest recording stands at the front of the list, the same order in which the capture
    // dialogs number theirs.
    EXPECT_EQ(engine->RecordItems().front(), engine->RunItem());
    engine->CloseDevice();
    engine->Release();
  }
  // The file is looked at after the engine is closed and released, when nothing of it writes any
  // more. The pattern fits names such as 30-12-2026_2205-59.MPG: day, month, year, then hour and
  // minute together, then the second.
  EXPECT_TRUE(std::regex_match(fs::path(file).filename().string(),
                               std::regex(R"(\d\d-\d\d-\d{4}_\d{4}-\d\d\.(MPG|mpg))")))
      << file;
  EXPECT_EQ(fs::path(file).parent_path(), fs::path(records_));
  using readerfix::FfprobeStream;
  EXPECT_EQ(FfprobeStream(file, "v:0", "stream=codec_name,width,height"),
            (std::vector<std::string>{"mpeg2video", "720", "576"}));
  EXPECT_EQ(FfprobeStream(file, "a:0", "stream=codec_name"), (std::vector<std::string>{"mp2"}));
  const std::vector<std::string> video = FfprobeStream(file, "v:0", "stream=duration");
  ASSERT_EQ(video.size(), 1u);
  // 125 pictures at 25 per second last 5.0 seconds; the tolerance of 0.04 is the length of one
  // picture. The sound is held to the same limit, which shows that both streams end together.
  EXPECT_NEAR(std::atof(video[0].c_str()), 5.0, 0.04);
  const std::vector<std::string> audio = FfprobeStream(file, "a:0", "stream=duration");
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_NEAR(std::atof(audio[0].c_str()), 5.0, 0.04);
  // Every control of the card is back as the engine found it.
  EXPECT_EQ(MixerNow(), before_);
}

TEST_F(CaptureEngineTest, TheListsShowTheDevicesAndTheCardsRecordingSources) {
  ScriptedRequesters requesters;
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "recorder", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  CComboBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | CBS_DROPDOWNLIST, RECT{0, 0, 100, 60}, &parent, 77));
  auto* engine = new CCaptureEngine();
  engine->AddRef();
  // The return value is 1 when there is no mixer to take sources from and 0 once the list is
  // filled, as the second call after OpenDevice shows.
  EXPECT_EQ(engine->FillRecordSourceCombo(&list), 1);  // no mixer yet
  engine->FillDeviceList(&list, "Simulated TV Card", false);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetCurSel(), 0);
  engine->FillDeviceList(&list, nullptr, true);
  ASSERT_EQ(list.GetCount(), 1);
  CString text;
  list.GetLBText(0, text);
  EXPECT_STREQ(static_cast<LPCTSTR>(text), kSound);
  // Without a name to look for, the list is filled but nothing is selected. With the name given in
  // the call before, the matching entry was selected at once.
  EXPECT_EQ(list.GetCurSel(), -1);

  ASSERT_TRUE(engine->OpenDevice(true)) << (requesters.Shown().empty() ? "" : requesters.Shown().back().text);
  EXPECT_EQ(engine->FillRecordSourceCombo(&list), 0);
  std::vector<std::pair<std::string, DWORD_PTR>> sources;
  for (int i = 0; i < list.GetCount(); ++i) {
    list.GetLBText(i, text);
    sources.emplace_back(static_cast<LPCTSTR>(text), list.GetItemData(i));
  }
  // The list shows the long names, so the source that GetRecordSourceName calls "Tuner" appears
  // here as "TV Tuner". The number with each entry goes up by 0x10 from one source to the next,
  // and text, number and order must all agree.
  EXPECT_EQ(sources, (std::vector<std::pair<std::string, DWORD_PTR>>{{"Line In", 0x01}, {"TV Tuner", 0x11}, {"Microphone", 0x21}}));
  engine->CloseDevice();
  engine->Release();
  list.DestroyWindow();
  parent.DestroyWindow();
}

// A card that is no longer there: the first video device opens instead, and
// the sound device named for the missing card is not taken with it (the
// first sound device is).
TEST_F(CaptureEngineTest, AMissingDeviceOpensTheFirstOneWithoutTheSoundDeviceNamedForIt) {
  ScriptedRequesters requesters;
  // The name "zother" sorts after "sound", so this device is the second sound device. If the
  // engine opened it, that could only come from the stored AudioDriver name and not from taking
  // the first one.
  Describe("zother", "[Device]\nCategory=audio\nFriendlyName=Other Sound\nBus=usb\nMedia=audio/pcm\n"
                     "FrameRate=25\nLoop=1\nSource=sine.raw\n");
  WriteProgramIniString(kCaptureEngineSection, "VideoDriver", "Unplugged Card");
  WriteProgramIniString(kCaptureEngineSection, "AudioDriver", "Other Sound");
  auto* engine = new CCaptureEngine();
  engine->AddRef();
  ASSERT_TRUE(engine->OpenDevice(false));
  EXPECT_EQ(std::string(CaptureEngineSettings().szVideoDriver), "Simulated TV Card");
  EXPECT_EQ(std::string(CaptureEngineSettings().szAudioDriver), kSound);
  // Falling back to another device happens silently: the user is not asked or told anything.
  EXPECT_TRUE(requesters.Shown().empty());
  engine->CloseDevice();
  engine->Release();
}

// A DV camcorder on IEEE 1394 is the DV recording's device, never the
// recorder's: neither listed nor taken as the first device, whether it offers
// its DV as video or interleaved.
TEST_F(CaptureEngineTest, ADvCamcorderIsNeitherListedNorTakenAsTheFirstDevice) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "recorder", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  CComboBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | CBS_DROPDOWNLIST, RECT{0, 0, 100, 60}, &parent, 77));
  for (const char* media : {"video/dvsd", "video/dvsl", "interleaved/dvsd"}) {
    SCOPED_TRACE(media);
    // Its file name sorts before the card's, so it would come first.
    Describe("camcorder", std::string("[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\nMedia=") +
                              media + "\nTape=1\nSource=card.yuv\nFrameRate=25\n");
    // The same description is written anew with another media type in each round, and a new engine
    // looks at the devices each time, so no round can lean on a list made in an earlier one.
    auto* engine = new CCaptureEngine();
    engine->AddRef();
    engine->FillDeviceList(&list, nullptr, false);
    std::vector<std::string> listed;
    for (int i = 0; i < list.GetCount(); ++i) {
      CString text;
      list.GetLBText(i, text);
      listed.emplace_back(static_cast<LPCTSTR>(text));
    }
    EXPECT_EQ(listed, std::vector<std::string>{"Simulated TV Card"});
    IMoniker* first = engine->FindVideoDevice("");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetMonikerFriendlyName(first), "Simulated TV Card");
    // FindVideoDevice hands over a reference to the moniker, which the caller has to release.
    first->Release();
    engine->Release();
  }
  list.DestroyWindow();
  parent.DestroyWindow();
}

// Mode 0 lets the engine route the mixer and mode 2 keeps it away from it entirely. The routing
// calls answer 0 when they did something and 1 when they left the mixer alone, so a caller can
// tell the two apart.
TEST_F(CaptureEngineTest, TheMixerModesDecideWhatTheRoutingTouches) {
  struct Case {
    int mode;
    bool touched;
  };
  for (const Case c : {Case{0, true}, Case{2, false}}) {
    SCOPED_TRACE(c.mode);
    WriteProgramIniInt(kCaptureEngineSection, "ManualSoundMix", c.mode);
    // The length of the mixer's write log before the engine exists. In mode 2 it must be the same
    // after all calls, which also catches a write that sets a control to the value it already had;
    // comparing values alone would miss that.
    const size_t written = SimulatedMixerLog(kSound).size();
    ScriptedRequesters requesters;
    auto* engine = new CCaptureEngine();
    engine->AddRef();
    ASSERT_TRUE(engine->OpenDevice(false)) << (requesters.Shown().empty() ? "" : requesters.Shown().back().text);
    EXPECT_EQ(engine->RouteTunerAudio(true), c.touched ? 0 : 1);
    if (c.touched) {
      EXPECT_EQ(First(0, 2, "Mute"), 0);  // the card's line plays
      EXPECT_EQ(engine->ListenThroughLineInput(), 0);
      EXPECT_EQ(First(0, 0, "Mute"), 1);  // the program's playback is muted
      // Two ways of hearing are switched here. Listening through the line input mutes the
      // program's playback; turning the tuner's routing off mutes the card's line and lets the
      // program's playback sound again.
      EXPECT_EQ(engine->RouteTunerAudio(false), 0);
      EXPECT_EQ(First(0, 2, "Mute"), 1);
      EXPECT_EQ(First(0, 0, "Mute"), 0);
      EXPECT_EQ(engine->SetPlayVolume(40), 0);
      // The play volume is a percentage and goes to the playback master: 65535 * 40 / 100 is
      // 26214. CloseDevice must undo this too, as the comparison at the end of the round shows.
      EXPECT_EQ(First(0, -1, "Volume"), 65535 * 40 / 100);
    } else {
      EXPECT_EQ(engine->Mixer(), nullptr);
      EXPECT_EQ(engine->ListenThroughLineInput(), 1);
      EXPECT_EQ(engine->SetRecordLevel(50), 1);
      EXPECT_EQ(SimulatedMixerLog(kSound).size(), written);
    }
    engine->CloseDevice();
    engine->Release();
    EXPECT_EQ(MixerNow(), before_);
  }
}

TEST_F(CaptureEngineTest, SettingsAreReadWithTheirDefaultsAndWrittenBack) {
  // As a 32-bit number -65536 is 0xFFFF0000. Loading doesn't take it over as it stands: the flags
  // come out as 4, and 4 is also what is saved again below.
  WriteProgramIniString(kCaptureEngineSection, "FLAGS", "-65536");
  WriteProgramIniString(kCaptureEngineSection, "VideoInput", "0");
  auto* engine = new CCaptureEngine();
  engine->AddRef();
  // The settings are shared and outlive an engine, so a value is planted first. If loading skipped
  // the missing FRAMERATE key, 0.04 would remain; the 0.0 below proves that the default is written
  // over it.
  CaptureEngineSettings().dFrameRate = 0.04;
  engine->LoadSettings("");
  EXPECT_EQ(CaptureEngineSettings().dwFlags, 4u);
  EXPECT_EQ(CaptureEngineSettings().dFrameRate, 0.0);
  EXPECT_EQ(engine->AudioInput(), kEngineAudioLine);
  // The default of 255 lies outside the percentages that SetPlayVolume is given elsewhere. With
  // these defaults the recording test finds the playback master's volume unchanged, while the
  // record volume of 85 is applied.
  EXPECT_EQ(engine->PlayVolume(), 255);
  EXPECT_EQ(engine->RecVolume(), 85);
  EXPECT_EQ(engine->CurrentPreset(), -1);
  // The section is emptied again so that what is read afterwards comes from SaveSettings alone.
  // VideoInput, stored as 0 above, then reads as missing, which shows that saving doesn't write
  // it.
  WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
  CaptureEngineSettings().dFrameRate = 0.04;
  engine->SaveSettings(nullptr);
  // The fallback text "missing" tells a key that was never written from one written with a value
  // such as 0.
  auto read = [](const char* key) {
    return std::string(static_cast<const char*>(ReadProgramIniString(kCaptureEngineSection, key, "missing")));
  };
  EXPECT_EQ(read("FRAMERATE"), "0.0400000000");
  EXPECT_EQ(read("FLAGS"), "4");
  EXPECT_EQ(read("AnalogVideoStandard"), "0");
  EXPECT_EQ(read("JitterCorrection"), "missing");
  EXPECT_EQ(read("VideoInput"), "missing");
  EXPECT_EQ(read("AudioInput"), "4097");
  EXPECT_EQ(read("PlayVolume"), "255");
  engine->Release();
}

TEST_F(CaptureEngineTest, ANameTakenInTheSameSecondGivesTheNextSecondsStampAtOnce) {
  auto* engine = new CCaptureEngine();
  engine->AddRef();
  tm when{};
  // The tm fields count the year from 1900 and the month from 0, so 126 and 11 are December 2026.
  // With tm_isdst at -1, mktime finds out about daylight saving itself. The conversion starts from
  // local time, so the expected names hold in whatever time zone the test runs.
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 30;
  when.tm_hour = 22;
  when.tm_min = 5;
  when.tm_sec = 59;
  when.tm_isdst = -1;
  g_now = mktime(&when);
  engine->SetClock(FixedClock);
  const std::string base = records_ + "/x.MPG";
  const std::string first = engine->MakeTimeStampedName(base, true, true);
  EXPECT_EQ(first, records_ + "/30-12-2026_2205-59.MPG");
  // The temporary stream closes at the end of the statement, so the file exists on disk when the
  // next name is made.
  std::ofstream(first) << "taken";
  const auto start = std::chrono::steady_clock::now();
  // The clock still says 22:05:59 and will not move, so the engine has to count the stamp on by
  // itself. One second more carries into the minute and gives 2206-00; waiting for the clock to
  // change would never end.
  EXPECT_EQ(engine->MakeTimeStampedName(base, true, true), records_ + "/30-12-2026_2206-00.MPG");
  EXPECT_EQ(engine->MakeTimeStampedName(base, true, true, false, true), "30-12-2026_2206-00.MPG");
  // With the third argument false the name is not checked against existing files, so the stamp of
  // the current second comes back although that file is there.
  EXPECT_EQ(engine->MakeTimeStampedName(base, true, false), first);
  // The limit is below one second on purpose: sleeping until the next second and trying again
  // would go over it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  // Without a device the names carry no extension of a format, and the sound
  // file is the ".WAV" beside it.
  engine->SetCaptureFile(records_ + "/take");
  std::string video, sound;
  engine->MakeCaptureFileNames(&video, &sound);
  EXPECT_EQ(video, records_ + "/take");
  EXPECT_EQ(sound, records_ + "/take.WAV");
  engine->Release();
}

TEST_F(CaptureEngineTest, ThePeakReportBecomesTheLevelsAndAnExistingFileIsKeptWhenTheUserSaysNo) {
  auto* engine = new CCaptureEngine();
  engine->AddRef();
  PeakModeRecord peak{12, 1200, 3400};
  // The size passed is the 12 that a real record carries in its first member, so the null pointer
  // is what this call is refused for. The next call passes the record itself and its two peaks
  // become the left and right levels.
  EXPECT_EQ(engine->SetMode(kPeakModeCode, nullptr, 12), E_POINTER);
  EXPECT_EQ(engine->SetMode(kPeakModeCode, &peak, sizeof peak), S_OK);
  EXPECT_EQ(engine->LevelLeft(), 1200);
  EXPECT_EQ(engine->LevelRight(), 3400);
  EXPECT_EQ(engine->StartCapture(0), E_FAIL);  // no device

  // Headless without the monitor's renderers (a dialog test before this one
  // may have registered them).
  for (const CLSID* id : {&CLSID_VideoRenderer, &CLSID_OverlayMixer, &CLSID_VideoMixingRenderer9,
                          &CLSID_RZVideoSourceFilter, &CLSID_VMR9Connector})
    JxUnregisterComClass(*id);
  ScriptedRequesters requesters;
  ASSERT_TRUE(engine->OpenDevice(true));
  const std::string taken = records_ + "/planned.MPG";
  std::ofstream(taken) << "keep me";
  // The planned item names the file to record into. As that file exists, StartCapture must ask
  // before it opens anything; the answer "No" is queued beforehand because the question is
  // answered while StartCapture is still running.
  auto* planned = new RecordItem();
  planned->AddRef();
  planned->AddPart(taken.c_str(), 0);
  engine->SetPlannedItem(planned);
  requesters.QueueAnswer(RequesterBox::kIdNo);
  EXPECT_EQ(engine->StartCapture(kCaptureFlagRecordSound), E_FAIL);
  ASSERT_FALSE(requesters.Shown().empty());
  EXPECT_NE(requesters.Shown()[0].text.find("already exists! Overwrite?"), std::string::npos);
  // The preview is built again (headless it has no picture output, which
  // the user is told).
  ASSERT_EQ(requesters.Shown().size(), 2u);
  EXPECT_EQ(requesters.Shown()[1].text, "Could not connect to selected device");
  EXPECT_FALSE(engine->IsCapturing());
  // Refusing leaves no trace: no running item, and the old text is still in the file, so it was
  // neither emptied nor opened for writing from the start.
  EXPECT_EQ(engine->RunItem(), nullptr);
  std::ifstream in(taken);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep me");
  engine->CloseDevice();
  engine->Release();
}

TEST_F(CaptureEngineTest, TheRecordingsExtensionFollowsThePresetAndARadioChannelRecordsMpegSound) {
  // Both objects are static so that the lambdas need no captures. The map is a plain int whose
  // address serves as a handle: the services put in here pass it on or ignore it and never look
  // inside. Changing the flags of the channel entry changes what the engine sees as the current
  // channel.
  static CHANNEL_LIST_ENTRY channel{};
  static int map = 0;
  const CaptureTvServices before = CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
    s.createChannelMap = [] { return reinterpret_cast<CChannelMap*>(&map); };
    s.deleteChannelMap = [](CChannelMap*) {};
    s.refreshCurrentChannel = [](CChannelMap*) { return &channel; };
  });
  ScriptedRequesters requesters;
  auto* engine = new CCaptureEngine();
  engine->AddRef();
  ASSERT_TRUE(engine->OpenDevice(true));
  struct Case {
    int32_t preset;
    uint32_t channelFlags;
    const char* video;
  };
  // Preset 42 gives .JXV and preset 46 gives .MPG, unless the current channel has the flag
  // 0x80000: then the same preset 46 gives .MPA. The name of the separate sound file is .WAV in
  // all three cases.
  for (const Case c : {Case{42, 0, ".JXV"}, Case{46, 0, ".MPG"}, Case{46, 0x80000, ".MPA"}}) {
    SCOPED_TRACE(c.video);
    int32_t index = -1;
    ASSERT_EQ(engine->Controller()->FindPresetById(c.preset, &index), S_OK);
    engine->SelectPresetByIndex(index);
    channel.dwFlags = c.channelFlags;
    engine->SetCaptureFile(records_ + "/take");
    std::string video, sound;
    engine->MakeCaptureFileNames(&video, &sound);
    EXPECT_EQ(video, records_ + "/take" + c.video);
    EXPECT_EQ(sound, records_ + "/take.WAV");
  }
  engine->CloseDevice();
  engine->Release();
  // The services are put back after the engine is released, so a channel map that the engine gives
  // back on its way out meets the empty deleter above and not the program's own.
  CaptureTvServiceSlot().Exchange(before);
}

// A digital TV controller as digital TV makes it: no analog tuner upstream
// of its capture filter.
class CDigitalTvStandIn : public CDirectShowController {
 public:
  CDigitalTvStandIn() : CDirectShowController(nullptr, nullptr, nullptr) {}
  int32_t IsDigitalTvController() override { return 1; }
};

TEST_F(CaptureEngineTest, TheChannelMapGetsTheControllersOwnTunerForAnAnalogCardAndADigitalReceiver) {
  static int map = 0;
  static IUnknown* attached = nullptr;
  static int attachments = 0;
  const CaptureTvServices before = CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
    s.createChannelMap = [] { return reinterpret_cast<CChannelMap*>(&map); };
    s.deleteChannelMap = [](CChannelMap*) {};
    // Stands in for the channel map's side of the binding: it remembers which tuner it was given
    // and how often it was called, and fails for a null tuner.
    s.attachDevice = [](CChannelMap*, IUnknown* tuner, TSettings*) -> HRESULT {
      attached = tuner;
      ++attachments;
      return tuner ? S_OK : E_FAIL;
    };
    s.createDigitalTvController = []() -> IUnknown* {
      auto* controller = new CDigitalTvStandIn();
      // The reference taken here belongs to the caller. The cast goes through CJXUnknown to name
      // the base whose IUnknown is handed out.
      controller->AddRef();
      return static_cast<CJXUnknown*>(controller);
    };
  });
  // A known USB receiver stick, whose controller is the digital one.
  Describe("stick", "[Device]\nCategory=video\nFriendlyName=Receiver Stick\nBus=usb\nVendor=1822\nProduct=3202\n"
                    "Media=video/yuy2\nWidth=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\n"
                    "Formats=720x576@25/yuy2\n");
  ScriptedRequesters requesters;
  struct Case {
    const char* device;
    int32_t digital;
  };
  for (const Case c : {Case{"Simulated TV Card", 0}, Case{"Receiver Stick", 1}}) {
    SCOPED_TRACE(c.device);
    // The display name is known only once the devices have been listed from their descriptions, so
    // it is looked up by the friendly name and stored beside it to make the choice of device
    // unambiguous.
    for (const JxCaptureDevice& device : JxListCaptureDevices(CLSID_VideoInputDeviceCategory))
      if (device.friendlyName == c.device)
        WriteProgramIniString(kCaptureEngineSection, "DeviceDescription", device.displayName.c_str());
    WriteProgramIniString(kCaptureEngineSection, "VideoDriver", c.device);
    attached = nullptr;
    attachments = 0;
    auto* engine = new CCaptureEngine();
    engine->AddRef();
    ASSERT_TRUE(engine->OpenDevice(false));
    ASSERT_NE(engine->Controller(), nullptr);
    EXPECT_EQ(std::string(CaptureEngineSettings().szVideoDriver), c.device);
    EXPECT_EQ(engine->Controller()->IsDigitalTvController(), c.digital);
    EXPECT_EQ(attachments, 1);
    // This has to stop the test when it fails: the pointer is cast down to IJXTuner below, which
    // is valid only if it really is the controller's own tuner.
    ASSERT_EQ(attached, static_cast<IUnknown*>(engine->Controller()->Tuner()));
    // What the channel list does with the device's binding: ask the tuner
    // whether a scan runs.
    JXScanState state{};
    EXPECT_EQ(static_cast<IJXTuner*>(attached)->GetTuningState(&state, 0), S_OK);
    EXPECT_EQ(state.state, 0);
    engine->CloseDevice();
    engine->Release();
  }
  CaptureTvServiceSlot().Exchange(before);
}

// A receiver whose controller fails its start with one of the messages the
// opening tells.
HRESULT g_receiverStart = S_OK;
class CReceiverTelling : public CDigitalTvStandIn {
 public:
  // Replaces the device's start by a result that the test picks, so the engine's handling of a
  // failed start runs without a real receiver.
  HRESULT Initialize(const JXVideoDevice*) override { return g_receiverStart; }
};

// The opening tells what the device's start names: a missing function
// (5144) and the device opened all the same; a device that needs a newer
// program (5146): "Program update starting..." closes the recorder window
// and asks the main window for the update (34181), "Abort" does nothing, and
// the device is closed either way.
TEST_F(CaptureEngineTest, TheOpeningTellsWhatTheDevicesStartNamesAndOffersTheProgramUpdate) {
  CWinApp app("CaptureEngineUpdate");
  auto* main = new CFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "Main"));
  app.m_pMainWnd = main;
  static CFrameWnd* recorder = nullptr;
  recorder = new CFrameWnd;
  ASSERT_TRUE(recorder->Create(nullptr, "Recorder"));
  const CaptureTvServices before = CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
    s.recorderWindow = []() -> CWnd* { return recorder; };
    s.createDigitalTvController = []() -> IUnknown* {
      auto* controller = new CReceiverTelling();
      controller->AddRef();
      return static_cast<CJXUnknown*>(controller);
    };
  });
  Describe("stick", "[Device]\nCategory=video\nFriendlyName=Receiver Stick\nBus=usb\nVendor=1822\nProduct=3202\n"
                    "Media=video/yuy2\nWidth=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\n"
                    "Formats=720x576@25/yuy2\n");
  for (const JxCaptureDevice& device : JxListCaptureDevices(CLSID_VideoInputDeviceCategory))
    if (device.friendlyName == "Receiver Stick")
      WriteProgramIniString(kCaptureEngineSection, "DeviceDescription", device.displayName.c_str());
  static std::vector<std::string> asked, buttons;
  static int answer = 0;
  // Called when a requester has opened. It notes the text and the visible buttons and then
  // answers. The click is posted, not sent, so it is handled after the hook has returned and the
  // requester waits for input.
  SetCReqOpenedHook([](CReq& req) {
    char text[1024] = {};
    ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    // Runs of line breaks become one space, so the comparison doesn't depend on where the text is
    // wrapped.
    asked.push_back(std::regex_replace(std::string(text), std::regex("[\r\n]+"), " "));
    buttons.clear();
    for (int id : {197, 399}) {
      HWND button = ::GetDlgItem(req.GetSafeHwnd(), id);
      if (button && ::IsWindowVisible(button)) {
        ::GetWindowText(button, text, sizeof text);
        buttons.push_back(text);
      }
    }
    // Answer 0 presses the first button, 197, and any other answer presses 399. A requester with a
    // single button shows just 197, which is why the 5144 case uses answer 0.
    const int id = answer == 0 ? 197 : 399;
    ::PostMessage(req.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(req.GetSafeHwnd(), id)));
  });
  const std::string update =
      "The selected device is compatible for recording digital video broadcast (DVB). If you would like to use this "
      "device, you need a program update. Click on \"Update program...\" to automatically connect to the Internet "
      "and find the latest update.";
  struct Case {
    const char* what;
    int message;
    int answer;
    bool opened;
    std::vector<std::string> buttons;
    bool updateAsked;
  };
  const Case cases[] = {
      {"a missing function", 5144, 0, true, {"OK"}, false},
      {"update", 5146, 0, false, {"Program update starting...", "Abort"}, true},
      {"abort", 5146, 1, false, {"Program update starting...", "Abort"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteProgramIniString(kCaptureEngineSection, "VideoDriver", "Receiver Stick");
    // The message number sits in the low 16 bits of the result: 5144 is 0x1418 and becomes
    // 0x80071418, 5146 becomes 0x8007141A. The engine has to get the number back out of the
    // failure code to choose the message.
    g_receiverStart = HRESULT_FROM_WIN32(c.message);
    asked.clear();
    answer = c.answer;
    auto* engine = new CCaptureEngine();
    engine->AddRef();
    EXPECT_EQ(engine->OpenDevice(true), c.opened);
    EXPECT_EQ(engine->Controller() != nullptr, c.opened);
    ASSERT_EQ(asked.size(), 1u);
    if (c.message == 5146) {
      EXPECT_EQ(asked[0], update);
    }
    EXPECT_EQ(buttons, c.buttons);
    MSG msg{};
    // The command is posted to the main window, so it is looked for in the queue. Removing it
    // keeps it from being carried out and from being counted again in the next case.
    const bool command = ::PeekMessage(&msg, main->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE) != FALSE;
    EXPECT_EQ(command, c.updateAsked);
    if (command) {
      EXPECT_EQ(LOWORD(msg.wParam), 34181);
    }
    // The recorder's WM_CLOSE is taken out of the queue the same way. The window therefore stays
    // open and can serve the following case.
    EXPECT_EQ(::PeekMessage(&msg, recorder->GetSafeHwnd(), WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE, c.updateAsked);
    engine->CloseDevice();
    engine->Release();
  }
  SetCReqOpenedHook(nullptr);
  g_receiverStart = S_OK;
  CaptureTvServiceSlot().Exchange(before);
  app.m_pMainWnd = nullptr;
  recorder->DestroyWindow();
  main->DestroyWindow();
}

// The engine of a recorder window whose preview draws into that window; the
// dialogs a test opens show no requester.
class CaptureEngineInRecorder : public CaptureEngineTest {
 protected:
  void SetUp() override {
    CaptureEngineTest::SetUp();
    // Must come after the base SetUp, which unregisters renderer classes; in the other order the
    // preview would have no picture output and a requester would appear.
    JxRegisterVideoRendererClasses();
    owner_ = new CFrameWnd;
    ASSERT_TRUE(owner_->Create(nullptr, "Recorder"));
    engine_ = new CCaptureEngine();
    engine_->AddRef();
  }
  // Requesters are answered by the script and would otherwise pass unseen, so each one shown
  // becomes a failure with its text. The engine goes before the window, because its preview draws
  // into that window.
  void TearDown() override {
    jxtest::ModalSteps::Disarm();
    for (const auto& shown : requesters_.Shown()) ADD_FAILURE() << shown.text;
    engine_->CloseDevice();
    engine_->Release();
    owner_->DestroyWindow();
    CaptureEngineTest::TearDown();
  }
  bool Open() {
    if (!engine_->OpenDevice(false)) return false;
    // The owner window is set after the device has been opened with false and before a test starts
    // a preview or opens a dialog over it.
    engine_->m_hPreviewOwner = owner_->GetSafeHwnd();
    return true;
  }
  ScriptedRequesters requesters_;
  CWinApp app_{"CaptureEngineInRecorder"};
  CFrameWnd* owner_ = nullptr;
  CCaptureEngine* engine_ = nullptr;
};

// The recorder's advanced settings: the advanced capture dialog over the
// preview's window, whose input page routes the card's S-Video input;
// afterwards the engine keeps the inputs chosen there and previews again.
TEST_F(CaptureEngineInRecorder, TheAdvancedSettingsChooseTheInputsThatTheEngineKeepsAndPreviewsAgain) {
  using capturedlgtest::CaptureDialogTest;
  engine_->ShowAdvancedSettings();  // no device: nothing opens
  ASSERT_TRUE(Open());
  EXPECT_EQ(engine_->GetInputDescription(), "TV 2");
  std::vector<std::string> inputs;
  bool opened = false;
  // The steps run in order, one for each dialog that opens. The first posts its click, because the
  // source page is modal: a direct click would not return until that page had been closed, and the
  // second step is what closes it.
  jxtest::ModalSteps::Arm({[&](HWND advanced) {
                             // Both questions are asked because a window can belong to another one
                             // as its child or as an owned popup.
                             opened = ::GetParent(advanced) == owner_->GetSafeHwnd() ||
                                      ::GetWindow(advanced, GW_OWNER) == owner_->GetSafeHwnd();
                             CaptureDialogTest::PostClick(advanced, CCaptureAdv::kSourceId);
                           },
                           [&](HWND) {
                             HWND page = GetActiveWindow();
                             inputs = CaptureDialogTest::Entries(page, kCrossbarInputList);
                             CaptureDialogTest::Choose(page, kCrossbarInputList, 2);
                             CaptureDialogTest::Click(page, IDOK);
                           },
                           [&](HWND) { CaptureDialogTest::Click(GetActiveWindow(), IDOK); }});
  engine_->ShowAdvancedSettings();
  EXPECT_TRUE(opened) << "the dialog belongs to the preview's window";
  EXPECT_EQ(inputs, (std::vector<std::string>{"0: Video Tuner", "1: Video Composite", "2: Video SVideo"}));
  EXPECT_EQ(engine_->VideoInput(), kEngineVideoSVideo);
  EXPECT_EQ(engine_->GetInputDescription(), "S-VHS");
  EXPECT_TRUE(engine_->IsPreviewing());
}

// The device's own dialogs from the recorder: a Video4Linux camera's
// settings are the page of its controls under the camera's name; its capture
// pin has no format page, and the preview runs on around the asking.
TEST_F(CaptureEngineInRecorder, ACamerasSettingsDialogIsThePageOfItsControlsAndThePreviewRunsOn) {
  using capturedlgtest::CaptureDialogTest;
  Provide(capturefix::CameraFrames(1), "v4l.yuv");
  Describe("v4l", "[Device]\nCategory=video\nFriendlyName=Simulated Web Camera\nBus=usb\nVendor=046d\n"
                  "Product=0825\nInterface=00\nV4l2=1\nSource=v4l.yuv\nFormats=160x120@30/YUYV\n"
                  "Controls=Brightness:0:255:128;Backlight Compensation:bool:0\n");
  WriteProgramIniString(kCaptureEngineSection, "VideoDriver", "Simulated Web Camera");
  for (const JxCaptureDevice& device : JxListCaptureDevices(CLSID_VideoInputDeviceCategory))
    if (device.friendlyName == "Simulated Web Camera")
      WriteProgramIniString(kCaptureEngineSection, "DeviceDescription", device.displayName.c_str());
  engine_->ShowDeviceSettingsDialog();  // no device: nothing opens
  engine_->ShowCaptureFormatDialog();
  ASSERT_TRUE(Open());
  ASSERT_EQ(std::string(CaptureEngineSettings().szVideoDriver), "Simulated Web Camera");
  engine_->StartPreview(kEnginePreviewFlags);
  ASSERT_TRUE(engine_->IsPreviewing());
  std::string caption;
  std::vector<std::string> names;
  // A single step is armed, for the settings page. The format dialog asked for afterwards has
  // none, since no page is expected to open for this capture pin.
  jxtest::ModalSteps::Arm({[&](HWND page) {
    char text[64] = {};
    ::GetWindowText(page, text, sizeof text);
    caption = text;
    names = {CaptureDialogTest::Text(page, kDeviceControlsName),
             CaptureDialogTest::Text(page, kDeviceControlsField + 1)};
    CaptureDialogTest::Click(page, IDOK);
  }});
  engine_->ShowDeviceSettingsDialog();
  EXPECT_EQ(caption, "Simulated Web Camera");
  EXPECT_EQ(names, (std::vector<std::string>{"Brightness", "Backlight Compensation"}));
  engine_->ShowCaptureFormatDialog();
  EXPECT_TRUE(engine_->HasVideoOutput());
}

TEST_F(CaptureEngineTest, AStillImageWithoutAPictureIsReportedAndLeavesNoRecordItem) {
  ScriptedRequesters requesters;
  auto* engine = new CCaptureEngine();
  engine->AddRef();
  ASSERT_TRUE(engine->OpenDevice(true));
  // Drops what opening the device may have shown, so that the one requester counted below is the
  // still image's own.
  requesters.Clear();
  EXPECT_TRUE(FAILED(engine->CaptureStillImage(records_ + "/still")));
  ASSERT_EQ(requesters.Shown().size(), 1u);
  // rfind with position 0 can match only at the very start, so this tests how the text begins and
  // leaves the rest of the message open.
  EXPECT_EQ(requesters.Shown()[0].text.rfind("The still image could not be created.", 0), 0u);
  EXPECT_TRUE(engine->RecordItems().empty());
  EXPECT_FALSE(fs::exists(records_ + "/still.jpg"));
  engine->CloseDevice();
  engine->Release();
}

TEST_F(CaptureEngineTest, WhileTheRecorderPlaysThroughTheProgramTheVolumeAndMuteAreTheMoviesMaster) {
  ASSERT_EQ(InitProgramBase(), 1);
  // SampleBase exists only after InitProgramBase, so the state can't be set earlier. With state 2
  // the engine counts as playing through the program, and its volume calls go to the active movie,
  // although no device is open here.
  SampleBase->sb_nVideoRecorderState = 2;
  static ProjektInfo* active = nullptr;
  const ShellServices before = ShellServiceSlot().Update([](ShellServices& s) {
    s.getActiveProjekt = [] { return active; };
  });
  auto* engine = new CCaptureEngine();
  engine->AddRef();
  EXPECT_TRUE(engine->IsPlaybackThroughMovie());
  // Without an active movie there is no master to set, and the call answers 1. With one, 40
  // percent becomes the factor 0.4 on both sides, and muting sets bit 2 of the master's flags
  // without touching the volumes checked above.
  EXPECT_EQ(engine->SetPlayVolume(40), 1);  // no movie
  auto movie = std::make_unique<ProjektInfo>();
  auto master = std::make_unique<MixMaster>();
  master->mm_VolumeLeft = master->mm_VolumeRight = 1.0f;
  movie->pi_MixMaster = master.get();
  active = movie.get();
  EXPECT_EQ(engine->SetPlayVolume(40), 0);
  EXPECT_FLOAT_EQ(master->mm_VolumeLeft, 0.4f);
  EXPECT_FLOAT_EQ(master->mm_VolumeRight, 0.4f);
  EXPECT_EQ(engine->PlayVolume(), 40);
  EXPECT_EQ(engine->SetSoundMute(1), 0);
  EXPECT_EQ(master->mm_Flags & 2u, 2u);
  EXPECT_EQ(engine->SetSoundMute(0), 0);
  EXPECT_EQ(master->mm_Flags & 2u, 0u);
  engine->Release();
  active = nullptr;
  ShellServiceSlot().Exchange(before);
  FreeProgramBase();
}

}  // namespace
