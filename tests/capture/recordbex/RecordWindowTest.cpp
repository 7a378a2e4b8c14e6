// The audio recording window opened on a movie: N records from the infile,
// S stops, the answer to "Keep that take?" keeps the take on the movie or
// discards it; N while recording does nothing; the window shows the time.
#include "capture/recordbex/RecordWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arranger/dialogs/DialogTrackViews.h"
#include "audio/mixer/MixerMeters.h"
#include "audio/output/BlockRenderer.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerWindow.h"
#include "audio/output/AudioServices.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/WaveOutFeed.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "platform/media/AudioDevice.h"
#include "core/log/PlaybackValues.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "model/records/PlaybackServices.h"
#include "audio/preview/PreviewServices.h"
#include "capture/recordbex/RecordBexInstall.h"
#include "capture/recordbex/RecordTakes.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "core/system/Requesters.h"
#include "model/insert/ImportMedia.h"
#include "model/records/Lookups.h"
#include "model/edit/SplitDelete.h"
#include "model/records/Markers.h"
#include "model/records/RecordAttachments.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "support/Deadline.h"
#include "audio/TestWindowClass.h"
#include "support/ScopedAttachmentKinds.h"
#include "support/ScopedServiceSet.h"
#include "support/ScopedSimulatedVolume.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/geometry/ViewGeometry.h"
#include "core/events/PlaybackEvent.h"
#include "core/events/PositionShown.h"
#include "core/files/CopyNames.h"
#include "formats/audio/CDAudio.h"
#include "formats/preview/CDPlayback.h"
#include "formats/preview/SoundOutput.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/win/Volumes.h"

namespace {

class RecordWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    app_ = std::make_unique<CWinApp>("RecordWindowTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "Main"));
    app_->m_pMainWnd = frame_;
    InstallSampleEngineServices();
    ASSERT_EQ(InitProgramBase(), 1);
    savedOptions_ = InitialSettings.flags;
    InitialSettings.flags = 0;
    // A layout's offset field leaves the offset it was given.
    savedOffset_ = ProgramSettings.RecordOffset;
    folder_ = jxtest::ScratchDir("record-window").string();
    SetProgramFolder(kFolderCapture, nullptr, (folder_ + "/capture/").c_str());
    std::snprintf(RecordFileName, sizeof(RecordFileName), "Voice");
    std::vector<int16_t> samples(44100 * 2 * 20);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 13) % 20000 - 10000);
    const std::string infile = folder_ + "/line.raw";
    std::ofstream(infile, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    JxWaveInUseConfiguration("pcm.line { type file slave.pcm { type null } file \"/dev/null\" infile \"" + infile +
                                 "\" format \"raw\" }\n",
                             {{"Line In", "line"}}, true);
    ProgramSettings.RecordDevice = 0;
    ProgramSettings.RecordBufferFrames = 4096;
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 2;
    params.npp_FileName = "movie.MVP";
    params.npp_DirName = folder_.c_str();
    params.npp_SampleRate = 44100;
    movie_ = CreateProjekt(&params, 0);
    ASSERT_TRUE(movie_);
  }
  void TearDown() override {
    CloseRecordWindowOfProjekt(nullptr);
    JxPumpMessages();
    ProjektInfo* take = AudioInputUnits[0].aiu_Projekt[0];
    AudioInputUnits[0].aiu_Projekt[0] = AudioInputUnits[0].aiu_Projekt[1] = nullptr;
    DeleteProjekt(movie_);
    if (take) DeleteProjekt(take);
    // A take discarded by "Retry take" leaves its target behind in the program's list.
    while (SampleBase && SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
    JxWaveInUseConfiguration("", {}, false);
    InitialSettings.flags = savedOptions_;
    ProgramSettings.RecordOffset = savedOffset_;
    ProgramSettings.RecordBufferFrames = 8192;
    FreeProgramBase();
    app_->m_pMainWnd = nullptr;
    JxDestroyThreadWindows();
    app_.reset();
  }

  static bool Key(int key) {
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = static_cast<WPARAM>(key);
    return HandleRecordHotkey(&msg);
  }
  std::string Text(int id) {
    char text[128] = {};
    GetWindowText(GetDlgItem(CurrentRecordWindow()->GetSafeHwnd(), id), text, sizeof(text));
    return text;
  }
  SampleInfo* SecondTrack() { return TrackOfNode(NextNode(FirstNode(&movie_->pi_SampleInfoList))); }

  // Records about a second with the hotkeys; the keep question gets `answer`.
  void RecordASecond(int answer) {
    ASSERT_TRUE(Key('N'));
    ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
    EXPECT_FALSE(Key('N'));
    ASSERT_TRUE(jxtest::PollUntil(
        [] { return AudioInputUnits[0].aiu_FramesSinceStart >= AudioInputUnits[0].aiu_SampleRate + 4096; },
                                  [] { JxPumpMessages(); }));
    EXPECT_FALSE(IsWindowEnabled(frame_->GetSafeHwnd())) << "the main window waits while recording";
    EXPECT_EQ(0u, Text(Rec::kElapsedId).find("00:00:01:")) << Text(Rec::kElapsedId);
    requesters_.QueueAnswer(answer);
    ASSERT_TRUE(Key('S'));
    ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
    JxPumpMessages();
  }

  std::unique_ptr<CWinApp> app_;
  CFrameWnd* frame_ = nullptr;
  ProjektInfo* movie_ = nullptr;
  std::string folder_;
  ScriptedRequesters requesters_;
  uint32_t savedOptions_ = 0;
  int32_t savedOffset_ = 0;
};

TEST_F(RecordWindowTest, AKeptTakeLandsOnTheMovie) {
  OpenRecordWindow(movie_);
  for (const RequesterRequest& shown : requesters_.Shown()) ADD_FAILURE() << shown.text;
  ASSERT_TRUE(CurrentRecordWindow());
  JxPumpMessages();
  EXPECT_EQ("44.1 kHz Stereo", Text(Rec::kFormatId));
  EXPECT_EQ("00:00:00:00", Text(Rec::kElapsedId));
  RecordASecond(1);
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_EQ("Keep that take?", requesters_.Shown()[0].text);
  PlayListEntry* take = FirstObject(SecondTrack());
  ASSERT_TRUE(take);
  EXPECT_STREQ("Take1", take->ple_Name);
  EXPECT_GE(take->ple_EndZeit - take->ple_StartZeit, 44100);
  EXPECT_TRUE(IsWindowEnabled(frame_->GetSafeHwnd()));
}

TEST_F(RecordWindowTest, ADiscardedTakeLeavesTheMovieEmpty) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  RecordASecond(2);
  EXPECT_EQ(nullptr, FirstObject(SecondTrack()));
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(target);
  EXPECT_EQ(0, target->pi_Size);
  EXPECT_EQ(0, FirstTrack(target)->si_Length);
}

}  // namespace

namespace {

// Cancel after a kept take takes it back: the object leaves the movie and
// the take's project is emptied.
TEST_F(RecordWindowTest, CancelAfterAKeptTakeTakesItBack) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  RecordASecond(1);
  ASSERT_TRUE(FirstObject(SecondTrack()));
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(target);
  EXPECT_GT(target->pi_Size, 0);
  SendMessage(CurrentRecordWindow()->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  JxPumpMessages();
  EXPECT_EQ(nullptr, CurrentRecordWindow());
  EXPECT_EQ(nullptr, FirstObject(SecondTrack()));
  EXPECT_EQ(0, target->pi_Size);
  EXPECT_EQ(0, FirstTrack(target)->si_Length);
}

// "Possibilities Recording" shows what the chosen device records: the
// null PCM of this test records every standard format.
TEST_F(RecordWindowTest, TheCapabilitiesDialogShowsTheDevicesFormats) {
  JxWaveInUseConfiguration("pcm.silent { type null }\n", {{"Line In", "nothing"}, {"Silence", "silent"}}, false);
  for (int device : {1, 0}) {
    ProgramSettings.RecordDevice = device;
    CWaveInCaps caps(nullptr);
    ASSERT_TRUE(caps.Create(CWaveInCaps::IDD, nullptr));
    const HWND w = caps.GetSafeHwnd();
    char name[64] = {};
    GetWindowText(GetDlgItem(w, 290), name, sizeof(name));
    EXPECT_STREQ(device == 1 ? "Silence" : "Line In", name);
    for (int box : CWaveInCaps::kFormatBoxes) {
      EXPECT_EQ(device == 1 ? BST_CHECKED : BST_UNCHECKED, SendMessage(GetDlgItem(w, box), BM_GETCHECK, 0, 0)) << box;
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, box)));
    }
    caps.DestroyWindow();
  }
  ProgramSettings.RecordDevice = 0;
}

}  // namespace

namespace {

void Click(int id) {
  HWND item = GetDlgItem(CurrentRecordWindow()->GetSafeHwnd(), id);
  ASSERT_NE(item, nullptr) << id;
  RECT r{};
  GetClientRect(item, &r);
  JxClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
  JxPumpMessages();
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<size_t>(i)];
  return value;
}

// The rate and channels chosen in the window are the take's: 22050 Hz mono
// gives a WAV file of one channel at 22050 Hz.
TEST_F(RecordWindowTest, TheChosenRateAndChannelsAreTheTakes) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  Click(197);
  Click(Rec::kMonoId);
  EXPECT_EQ("22.050 kHz Mono", Text(Rec::kFormatId));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(CurrentRecordWindow()->GetSafeHwnd(), 197));
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(CurrentRecordWindow()->GetSafeHwnd(), 195));
  RecordASecond(1);
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(target);
  std::ifstream in(FirstTrack(target)->si_Extension->fsi_Name, std::ios::binary);
  const std::vector<uint8_t> head((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(head.size(), 44u);
  EXPECT_EQ(0, std::memcmp(head.data() + 12, "fmt ", 4));
  EXPECT_EQ(1u, Le(head, 22, 2));
  EXPECT_EQ(22050u, Le(head, 24, 4));
  EXPECT_EQ(22050, target->pi_Periods);
}

// The radio buttons stand in columns: each of the channel and mode row starts
// where the rate above it starts, "RAM project" under "48 kHz", and ends
// before its neighbour starts.
TEST_F(RecordWindowTest, TheChannelAndModeRadiosLineUpUnderTheRates) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  const HWND w = CurrentRecordWindow()->GetSafeHwnd();
  const std::pair<int, int> columns[] = {
      {197, Rec::kMonoId}, {196, Rec::kStereoId}, {195, Rec::kHdModeId}, {194, Rec::kRamModeId}};
  for (const auto& [rate, below] : columns) {
    RECT top{}, bottom{};
    ASSERT_TRUE(GetWindowRect(GetDlgItem(w, rate), &top)) << rate;
    ASSERT_TRUE(GetWindowRect(GetDlgItem(w, below), &bottom)) << below;
    EXPECT_EQ(top.left, bottom.left) << below << " under " << rate;
    EXPECT_GT(bottom.top, top.bottom - 1) << below << " under " << rate;
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, below))) << below;
  }
  for (size_t i = 0; i + 1 < std::size(columns); ++i) {
    RECT left{}, right{};
    GetWindowRect(GetDlgItem(w, columns[i].second), &left);
    GetWindowRect(GetDlgItem(w, columns[i + 1].second), &right);
    EXPECT_LE(left.right, right.left) << columns[i].second << " runs into " << columns[i + 1].second;
  }
}

// Marks share their numbers with the overrun markers: after E1 the mark
// carries 2 and the button then offers mark 3.
TEST_F(RecordWindowTest, AMarkWhileRecordingTakesTheNextNumber) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  SetWindowText(GetDlgItem(CurrentRecordWindow()->GetSafeHwnd(), Rec::kMarkNameId), "Chorus");
  ASSERT_TRUE(Key('N'));
  ASSERT_TRUE(jxtest::PollUntil([] { return AudioInputUnits[0].aiu_FramesSinceStart > 0; }, [] { JxPumpMessages(); }));
  AudioInputUnits[0].aiu_NextErrorMark = 2;  // as after one overrun
  Click(Rec::kMarkId);
  EXPECT_EQ("Mark cursor 3", Text(Rec::kMarkId));
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(target);
  EXPECT_TRUE(FindCursorEntryByName(target, "2 Chorus"));
  EXPECT_TRUE(FindCursorEntryByName(movie_, "2 Chorus"));
  requesters_.QueueAnswer(2);
  ASSERT_TRUE(Key('S'));
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
}

}  // namespace

namespace {

// With "Stop after" checked and a maximum of one second, the recording ends
// on its own as OK does while recording: the keep question, the window open.
TEST_F(RecordWindowTest, TheMaximumTimeEndsTheRecording) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  const HWND w = CurrentRecordWindow()->GetSafeHwnd();
  // The time typed into the edit counts when the focus leaves it.
  SetFocus(GetDlgItem(w, Rec::kMaxTimeId));
  SetWindowText(GetDlgItem(w, Rec::kMaxTimeId), "00:00:00:10");
  Click(Rec::kMaxTimeCheckId);
  EXPECT_EQ("00:00:01:00", Text(Rec::kMaxTimeId)) << "at least a second";
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(w, Rec::kMaxTimeCheckId));
  requesters_.QueueAnswer(1);
  ASSERT_TRUE(Key('N'));
  ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
  EXPECT_TRUE(CurrentRecordWindow());
  ASSERT_EQ(1u, requesters_.Shown().size());
  PlayListEntry* take = FirstObject(SecondTrack());
  ASSERT_TRUE(take);
  EXPECT_GE(take->ple_EndZeit - take->ple_StartZeit, 44100);
  EXPECT_LE(take->ple_EndZeit - take->ple_StartZeit, 44100 + 3 * 4096);
  MaxRecordTimeMs = 3600000;
}

}  // namespace

namespace {

// "Retry take" discards the take and starts a new recording at once.
TEST_F(RecordWindowTest, RetryTakeDiscardsAndRecordsAgain) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  ASSERT_TRUE(Key('N'));
  ASSERT_TRUE(jxtest::PollUntil([] { return AudioInputUnits[0].aiu_FramesSinceStart > 0; }, [] { JxPumpMessages(); }));
  requesters_.QueueAnswer(3);
  ASSERT_TRUE(Key('S'));
  ASSERT_TRUE(jxtest::PollUntil([&] { return !requesters_.Shown().empty(); }, [] { JxPumpMessages(); }));
  ASSERT_EQ(1u, requesters_.Shown().size());
  ASSERT_EQ(3u, requesters_.Shown()[0].buttons.size());
  EXPECT_EQ("Retry take", requesters_.Shown()[0].buttons[2]);
  EXPECT_EQ(nullptr, FirstObject(SecondTrack()));
  ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
  requesters_.QueueAnswer(2);
  ASSERT_TRUE(Key('S'));
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
  EXPECT_EQ(nullptr, FirstObject(SecondTrack()));
}

}  // namespace

namespace {

// The mixer open on the movie while the window records: the meters of the
// track armed for the recording are the window's and get no levels in the
// mixer, the other track's go on. Before and after the recording, and with
// the option that leaves the levels to the mixer, every track is metered.
TEST_F(RecordWindowTest, TheMixerLeavesTheArmedTracksMetersToTheRecording) {
  const jxtest::ScopedServiceSet audio(AudioServiceSlot());
  const jxtest::ScopedServiceSet preview(PreviewServiceSlot());
  const jxtest::ScopedServiceSet views(DialogTrackViewServiceSlot());
  const jxtest::ScopedServiceSet peers(PlaybackPeerServiceSlot());
  InstallRecordBexServices();
  ASSERT_EQ(MixerInit(), 1);
  ASSERT_NE(MixerToggleWindow(movie_), 0);
  JxPumpMessages();
  SampleInfo* first = TrackOfNode(FirstNode(&movie_->pi_SampleInfoList));
  SampleInfo* armed = SecondTrack();
  armed->si_TrackFlags |= 0x100u;
  auto levels = [&] {
    ResetProjectPeaks(movie_);
    SetMeterLevelsNow(movie_, 0, 20000, 20000);
    SetMeterLevelsNow(movie_, 1, 20000, 20000);
    std::pair<int32_t, int32_t> shown{-1, -1};
    ReadMeterModel(GetTrackMeter(movie_, first, 0), &shown.first, nullptr, nullptr);
    ReadMeterModel(GetTrackMeter(movie_, armed, 0), &shown.second, nullptr, nullptr);
    return shown;
  };
  OpenRecordWindow(movie_);
  JxPumpMessages();
  EXPECT_EQ(levels(), std::make_pair(20000, 20000)) << "not recording yet";
  ASSERT_TRUE(Key('N'));
  ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
  EXPECT_EQ(levels(), std::make_pair(20000, 0)) << "recording";
  InitialSettings.flags |= 0x8u;
  EXPECT_EQ(levels(), std::make_pair(20000, 20000)) << "recording, the levels left to the mixer";
  InitialSettings.flags &= ~0x8u;
  requesters_.QueueAnswer(2);
  ASSERT_TRUE(Key('S'));
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
  EXPECT_EQ(levels(), std::make_pair(20000, 20000)) << "after the recording";
  armed->si_TrackFlags &= ~0x100u;
  MixerShutdown();
  FreeProjectMixer(movie_);
}

}  // namespace

// The playback's running flag (its header's records clash with the
// recording's own of the same name).
extern std::atomic<bool> PlaybackIsPlaying;

namespace {

// Playback for the two tests below: the virtual sound device and the main
// window that the play unit reports to, both given back at the end.
// Playback's own window, which hands the buffers the device gives back to
// playback as the main window does in the program.
LRESULT PlaybackWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == MM_WOM_DONE) return OnWaveOutDone(wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class PlaybackForRecording {
 public:
  explicit PlaybackForRecording(ProjektInfo* movie) : movie_(movie) {
    static HWND window;
    audiotest::UseTestWindowClass("JxRecordPlaybackWindow", PlaybackWindowProc);
    window = CreateWindow("JxRecordPlaybackWindow", "playback", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                          nullptr, nullptr, nullptr);
    window_ = window;
    PlaybackOutputServices hooks = GetPlaybackOutputServices();
    hooks.mainFrame = [] { return window; };
    saved_ = SetPlaybackOutputServices(hooks);
    JxVirtualAudio::Enable(true);
    SetAbortFlag(0);
    // Twenty seconds of silence to play, rendered through the movie's mixer.
    movie_->pi_Size = 20 * 44100;
    InitProjectMixer(movie_);
  }
  ~PlaybackForRecording() {
    StopPlayback(3);
    JxPumpMessages();
    CloseAllPlayUnits();
    JxVirtualAudio::Enable(false);
    SetPlaybackOutputServices(saved_);
    FreeProjectMixer(movie_);
    DestroyWindow(window_);
  }

 private:
  ProjektInfo* movie_;
  HWND window_ = nullptr;
  PlaybackOutputServices saved_;
};

// With "Playback while recording" the movie plays from its start while the
// take is recorded and stops with it; a playback that already ran goes on
// after the stop, and its take can be kept or deleted but not retried.
TEST_F(RecordWindowTest, PlaybackWhileRecordingPlaysTheMovieAlongAndStopsWithTheRecording) {
  PlaybackForRecording playback(movie_);
  InitialSettings.flags |= OPTION_RECORD_INTO_MOVIE;
  OpenRecordWindow(movie_);
  JxPumpMessages();
  // The option as the ticked box sets it (the test's movie has silence to
  // play, no objects).
  InitialSettings.flags |= 0x200u;
  ASSERT_FALSE(PlaybackIsPlaying.load());
  ASSERT_TRUE(Key('N'));
  ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
  EXPECT_TRUE(PlaybackIsPlaying.load()) << "the movie plays while it is recorded into";
  EXPECT_EQ(GetCurrentProject(), movie_);
  requesters_.QueueAnswer(1);
  ASSERT_TRUE(Key('S'));
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
  EXPECT_FALSE(PlaybackIsPlaying.load()) << "and stops with the recording";
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_EQ(RequesterKind::ThreeChoices, requesters_.Shown()[0].kind);
}

// A recording with "Playback while recording" whose input device cannot be
// opened, after the movie's playback was primed, plays nothing and leaves
// the play toggle as it found it: the next Play starts the movie.
TEST_F(RecordWindowTest, ARecordingWithPlaybackThatCannotStartLeavesTheNextPlayToStartPlayback) {
  PlaybackForRecording playback(movie_);
  InitialSettings.flags |= OPTION_RECORD_INTO_MOVIE;
  OpenRecordWindow(movie_);
  JxPumpMessages();
  InitialSettings.flags |= 0x200u;
  ASSERT_EQ(0, PlaybackToggleState.load());
  {
    const jxtest::ScopedValue device(ProgramSettings.RecordDevice, 7);
    ASSERT_TRUE(Key('N'));
    JxPumpMessages();
  }
  EXPECT_FALSE(IsRecording);
  EXPECT_FALSE(PlaybackIsPlaying.load());
  EXPECT_EQ(PU_STATE_IDLE, GetPlayUnit(movie_) ? GetPlayUnit(movie_)->pu_State.load() : PU_STATE_IDLE)
      << "the primed play unit is closed";
  EXPECT_EQ(0, PlaybackToggleState.load());
  TogglePlayback(movie_);
  EXPECT_TRUE(PlaybackIsPlaying.load()) << "the Play after the failed recording did nothing";
}

// A recording with "Playback while recording" that cannot start after the
// movie's playback was primed takes back what the prime announced, whichever
// step fails: the screen saver is no longer held off, and whoever heard that
// the movie's playback was starting hears once that it stopped.
TEST_F(RecordWindowTest, ARecordingThatCannotStartAfterPrimingThePlaybackAnswersTheStartAndLetsTheDisplaySleep) {
  PlaybackForRecording playback(movie_);
  static bool awake;
  const jxtest::ScopedServiceSet peers(PlaybackPeerServiceSlot());
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& s) { s.keepDisplayAwake = [](bool on) { awake = on; }; });
  std::vector<int32_t> heard;
  events::Subscription listener = events::OnPlaybackEvent().Subscribe([&](const PlaybackEvent& e) {
    if (e.project == movie_) heard.push_back(e.event);
  });
  const std::string capture = folder_ + "/capture";
  const struct {
    const char* failure;
    const char* shown;  // how the message the window shows begins
    // Makes the failure; it lasts until what it returns is dropped.
    std::function<std::shared_ptr<void>()> arrange;
  } cases[] = {
      {"the input device cannot be opened", "The waveform input device '#7' cannot record",
       [] { return std::make_shared<jxtest::ScopedValue<int32_t>>(ProgramSettings.RecordDevice, 7); }},
      {"the take's file cannot be made on a disc", "You cannot write to a CD ROM directory",
       [&] {
         std::filesystem::create_directories(capture);
         return std::make_shared<jxtest::ScopedSimulatedVolume>(capture);
       }},
  };
  InitialSettings.flags |= OPTION_RECORD_INTO_MOVIE;
  OpenRecordWindow(movie_);
  JxPumpMessages();
  InitialSettings.flags |= 0x200u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    awake = false;
    heard.clear();
    {
      const std::shared_ptr<void> failure = c.arrange();
      ASSERT_TRUE(Key('N'));
      JxPumpMessages();
    }
    EXPECT_FALSE(IsRecording);
    EXPECT_FALSE(PlaybackIsPlaying.load());
    EXPECT_FALSE(awake) << "the screen saver is still held off";
    EXPECT_EQ((std::vector<int32_t>{PLAYBACK_EVENT_STARTING, PLAYBACK_EVENT_STOPPED}), heard);
    EXPECT_EQ(0, PlaybackToggleState.load());
    ASSERT_FALSE(requesters_.Shown().empty());
    EXPECT_EQ(0u, requesters_.Shown().back().text.find(c.shown)) << requesters_.Shown().back().text;
  }
  listener.Reset();
}

// Records with "Playback while recording" into the movie until the
// movie's playback is stopped, about a second and a half; the take is kept.
// The movie's object (`object` frames long, none for 0) plays along.
ProjektInfo* RecordUntilThePlaybackStops(ProjektInfo* movie, ScriptedRequesters& requesters, int32_t object,
                                         const std::string& folder) {
  if (object > 0) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = 1;
    params.npp_FileName = "Music.HDP";
    params.npp_DirName = folder.c_str();
    params.npp_SampleRate = 44100;
    params.npp_Sample.sp_Length = object * 2;
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_MEMORY | SF_STEREO;
    ProjektInfo* music = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    if (!music) return nullptr;
    music->pi_Size = object;
    SetImportSource(music);
    if (!InsertMediaProjektAsObjects(movie, 0, 0, 0xFFFFFF, 0, 0x40, 0, nullptr, nullptr, 0)) return nullptr;
  }
  InitialSettings.flags |= OPTION_RECORD_INTO_MOVIE;
  OpenRecordWindow(movie);
  JxPumpMessages();
  InitialSettings.flags |= 0x200u;
  requesters.QueueAnswer(1);
  PostMessage(CurrentRecordWindow()->GetSafeHwnd(), WM_COMMAND, Rec::kRecordId, 0);
  if (!jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }) || !PlaybackIsPlaying.load())
    return nullptr;
  // Past the end of a second's object, the playback stops.
  if (!jxtest::PollUntil([] { return AudioInputUnits[0].aiu_FramesSinceStart >= 44100 + 16384; },
                         [] { JxPumpMessages(); }))
    return nullptr;
  StopPlayback(1);
  if (!jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); })) return nullptr;
  JxPumpMessages();
  return AudioInputUnits[0].aiu_Projekt[0];
}

// The playback's peers and its provider as the program has them, for one test.
class PlaybackEndHooks {
 public:
  PlaybackEndHooks() : peers_(PlaybackPeerServiceSlot().Get()), playback_(PlaybackServiceSlot().Get()) {
    PlaybackPeerServiceSlot().Update(
        [](PlaybackPeerServices& p) { p.notifyCaptureDialogStopped = [] { StopRecordingAtPlaybackEnd(); }; });
    PlaybackServiceSlot().Update(
        [](PlaybackServices& s) { s.isPlaying = [](ProjektInfo*) { return PlaybackIsPlaying.load(); }; });
  }
  ~PlaybackEndHooks() {
    PlaybackServiceSlot().Exchange(playback_);
    PlaybackPeerServiceSlot().Exchange(peers_);
  }

 private:
  PlaybackPeerServices peers_;
  PlaybackServices playback_;
};

// A recording with "Playback while recording" stops by itself when the
// movie's playback stops, and a take that went on past the movie's end is
// cut to the movie's length.
TEST_F(RecordWindowTest, TheEndOfTheMoviesPlaybackEndsTheRecordingAndCutsTheTake) {
  PlaybackEndHooks hooks;
  PlaybackForRecording playback(movie_);
  ProjektInfo* take = RecordUntilThePlaybackStops(movie_, requesters_, 44100, folder_);
  ASSERT_TRUE(take);
  EXPECT_FALSE(PlaybackIsPlaying.load());
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_EQ("Keep that take?", requesters_.Shown()[0].text);
  EXPECT_GE(AudioInputUnits[0].aiu_FramesSinceStart, 44100) << "recorded past the movie's end";
  EXPECT_EQ(44100, take->pi_Size) << "cut to the movie";
  EXPECT_EQ(int64_t{44100} * 2, FirstTrack(take)->si_Length) << "both channels";
  PlayListEntry* object = FirstObject(SecondTrack());
  ASSERT_TRUE(object);
  EXPECT_EQ(44100, object->ple_EndZeit - object->ple_StartZeit);
}

// Without a playback the notice of its end changes nothing: the recording
// goes on until it is stopped.
TEST_F(RecordWindowTest, ANoticeOfThePlaybacksEndWithoutAPlaybackLeavesTheRecordingRunning) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  ASSERT_TRUE(Key('N'));
  ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
  ASSERT_FALSE(PlaybackIsPlaying.load());
  StopRecordingAtPlaybackEnd();
  EXPECT_EQ(STOP_NONE, CurrentRecordWindow()->m_StopReason);
  const int64_t frames = AudioInputUnits[0].aiu_FramesSinceStart;
  ASSERT_TRUE(jxtest::PollUntil([&] { return AudioInputUnits[0].aiu_FramesSinceStart >= frames + 3 * 4096; },
                                [] { JxPumpMessages(); }));
  EXPECT_TRUE(IsRecording);
  requesters_.QueueAnswer(2);
  ASSERT_TRUE(Key('S'));
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
}

// A movie without objects has no length to cut to: the take stays whole.
TEST_F(RecordWindowTest, ATakeRecordedWhileAnEmptyMoviePlayedIsKeptWhole) {
  PlaybackEndHooks hooks;
  PlaybackForRecording playback(movie_);
  ProjektInfo* take = RecordUntilThePlaybackStops(movie_, requesters_, 0, folder_);
  ASSERT_TRUE(take);
  EXPECT_GE(take->pi_Size, 44100 + 16384);
  EXPECT_EQ(int64_t{take->pi_Size} * 2, FirstTrack(take)->si_Length);
}

// The window's play button (447) starts the movie at once: a movie that
// records its playback into the real-time wave file does not open it for
// that start; a second press stops.
TEST_F(RecordWindowTest, ThePlayButtonStartsTheMovieWithoutItsRealtimeWaveFile) {
  const jxtest::ScopedServiceSet saved(PlaybackServiceSlot());
  PlaybackServiceSlot().Update([](PlaybackServices& s) { s.isPlaying = [](ProjektInfo*) { return PlaybackIsPlaying.load(); }; });
  PlaybackForRecording playback(movie_);
  const std::string savedTemp = ProgramSettings.TempDirectory;
  std::snprintf(ProgramSettings.TempDirectory, sizeof ProgramSettings.TempDirectory, "%s", folder_.c_str());
  movie_->pi_Flags |= 0x800u;  // records its playback
  OpenRecordWindow(movie_);
  JxPumpMessages();
  const HWND w = CurrentRecordWindow()->GetSafeHwnd();
  movie_->pi_PlaySwitches |= 0x40u;
  SendMessage(w, WM_COMMAND, 447, 0);
  EXPECT_TRUE(PlaybackIsPlaying.load());
  EXPECT_EQ(0u, movie_->pi_PlaySwitches & 0x40u);
  EXPECT_EQ(nullptr, PlayUnits[0].pu_RealtimeWaveFile);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder_) / kRealtimeWaveName));
  EXPECT_FALSE(PlaybackDirectStart) << "only for the button's own start";
  SendMessage(w, WM_COMMAND, 447, 0);
  EXPECT_FALSE(PlaybackIsPlaying.load());
  movie_->pi_Flags &= ~0x800u;
  std::snprintf(ProgramSettings.TempDirectory, sizeof ProgramSettings.TempDirectory, "%s", savedTemp.c_str());
}

// The capacity: in HD mode the free space of the capture folder's disk, in
// RAM mode half the free memory and swap, set off and without a label of
// its own in this window.
TEST_F(RecordWindowTest, TheCapacityIsTheDisksInHdModeAndHalfTheFreeMemoryInRamMode) {
  // The capture folder's disc has ten gigabytes free.
  std::filesystem::create_directories(folder_ + "/capture");
  JxSimulatedVolume disc;
  disc.root = folder_ + "/capture";
  disc.driveType = DRIVE_FIXED;
  disc.fileSystem = "ext4";
  disc.freeBytes = int64_t{10} << 30;
  JxAddSimulatedVolume(disc);
  OpenRecordWindow(movie_);
  JxPumpMessages();
  Rec* window = CurrentRecordWindow();
  const auto seconds = [&] {
    const std::string shown = Text(Rec::kCapacityId);
    int h = -1, m = -1, sec = -1, f = -1;
    if (std::sscanf(shown.c_str(), " %d:%d:%d:%d", &h, &m, &sec, &f) != 4) return -1L;
    return static_cast<long>(h) * 3600 + m * 60 + sec;
  };
  window->m_nRecordMode = 0;
  window->UpdateRecordDisplays();
  // Stereo 16-bit frames of four bytes.
  EXPECT_EQ((int64_t{10} << 30) / 4 / window->m_nSampleRate, seconds()) << Text(Rec::kCapacityId);
  EXPECT_NE(' ', Text(Rec::kCapacityId)[0]);
  JxRemoveSimulatedVolume(disc.root);
  window->m_nRecordMode = 1;
  window->UpdateRecordDisplays();
  EXPECT_EQ(0u, Text(Rec::kCapacityId).find("    ")) << Text(Rec::kCapacityId);
  EXPECT_GT(seconds(), 0) << "some memory is free";
  EXPECT_EQ("", Text(Rec::kCapacityLabelId));
}

// A movie without objects has nothing to play: the option goes off and its
// box is unchecked and disabled; a ticked box sets the option.
TEST_F(RecordWindowTest, ThePlaybackBoxIsOffForAMovieWithNothingToPlayAndSetsTheOptionOtherwise) {
  InitialSettings.flags |= 0x200u;
  OpenRecordWindow(movie_);
  JxPumpMessages();
  const HWND w = CurrentRecordWindow()->GetSafeHwnd();
  const HWND box = GetDlgItem(w, Rec::kPlaybackWhileRecordingId);
  ASSERT_TRUE(box);
  EXPECT_EQ(0u, InitialSettings.flags & 0x200u);
  EXPECT_EQ(BST_UNCHECKED, SendMessage(box, BM_GETCHECK, 0, 0));
  EXPECT_FALSE(IsWindowEnabled(box));
  // Where it can be ticked, the box sets and clears the option.
  EnableWindow(box, TRUE);
  JxClickClient(box, POINT{4, 4});
  JxPumpMessages();
  EXPECT_EQ(BST_CHECKED, SendMessage(box, BM_GETCHECK, 0, 0));
  EXPECT_NE(0u, InitialSettings.flags & 0x200u);
  JxClickClient(box, POINT{4, 4});
  JxPumpMessages();
  EXPECT_EQ(0u, InitialSettings.flags & 0x200u);
}

TEST_F(RecordWindowTest, ARecordingDuringARunningPlaybackLeavesItRunning) {
  // The window asks the playback's provider whether it plays.
  const jxtest::ScopedServiceSet saved(PlaybackServiceSlot());
  PlaybackServiceSlot().Update([](PlaybackServices& s) { s.isPlaying = [](ProjektInfo*) { return PlaybackIsPlaying.load(); }; });
  PlaybackForRecording playback(movie_);
  InitialSettings.flags |= OPTION_RECORD_INTO_MOVIE;
  OpenRecordWindow(movie_);
  JxPumpMessages();
  InitialSettings.flags |= 0x200u;
  // Playing from two seconds on.
  StartPlaybackFrom(movie_, 2 * 44100);
  ASSERT_TRUE(PlaybackIsPlaying.load());
  ASSERT_TRUE(Key('N'));
  ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
  requesters_.QueueAnswer(1);
  ASSERT_TRUE(Key('S'));
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
  EXPECT_TRUE(PlaybackIsPlaying.load());
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_EQ(RequesterKind::TwoChoices, requesters_.Shown()[0].kind);
  // The kept take lies where playback was when the recording started.
  PlayListEntry* take = FirstObject(SecondTrack());
  ASSERT_TRUE(take);
  EXPECT_GE(take->ple_StartZeit, 2 * 44100);
  EXPECT_LT(take->ple_StartZeit, 6 * 44100);
  StopPlayback(0);
  EXPECT_FALSE(PlaybackIsPlaying.load());
}

// The bytes the sound device plays in the next 300 ms of its clock.
uint64_t BytesPlayedIn300Ms() {
  const uint64_t before = JxVirtualAudio::PulledBytes();
  JxVirtualAudio::Advance(300);
  JxPumpMessages();
  return JxVirtualAudio::PulledBytes() - before;
}

// The playback stopped as Stop stops it: the transport says stopped, whoever
// follows the playback heard it stop, once, and the device plays no more.
void ExpectPlaybackStoppedAsStopDoes(const std::vector<int32_t>& heard) {
  EXPECT_FALSE(PlaybackIsPlaying.load()) << "the movie still plays";
  EXPECT_EQ(0, PlaybackToggleState.load()) << "the transport shows playing";
  EXPECT_EQ(PU_STATE_IDLE, PlayUnits[0].pu_State.load());
  EXPECT_EQ(std::vector<int32_t>{PLAYBACK_EVENT_STOPPED}, heard);
  EXPECT_EQ(0u, BytesPlayedIn300Ms()) << "the device plays on";
}

// Play plays the movie again (it starts and says so, the device plays), and
// the next press stops it.
void ExpectPlayPlaysAgain(ProjektInfo* movie, std::vector<int32_t>& heard) {
  heard.clear();
  TogglePlayback(movie);
  ASSERT_TRUE(PlaybackIsPlaying.load()) << "Play afterwards";
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(PLAYBACK_EVENT_STARTING, heard.front());
  EXPECT_EQ(PLAYBACK_EVENT_PLAYING, heard.back());
  EXPECT_GT(BytesPlayedIn300Ms(), 0u) << "the device plays";
  TogglePlayback(movie);
  EXPECT_FALSE(PlaybackIsPlaying.load());
}

// With "PlayWhileRecord" off in the settings file, Record pressed while the
// movie plays stops the playback as Stop does: the transport says stopped,
// whoever follows the playback hears that it stopped, and the device plays
// nothing more. The take is recorded and kept, and the next Play plays the
// movie again.
TEST_F(RecordWindowTest, WithoutPlayWhileRecordRecordStopsTheRunningPlaybackAsStopDoes) {
  const PlaybackServices saved = PlaybackServiceSlot().Get();
  PlaybackServiceSlot().Update([](PlaybackServices& s) { s.isPlaying = [](ProjektInfo*) { return PlaybackIsPlaying.load(); }; });
  struct Restore {
    SettingsSnapshot settings{ProgramSettings, InitialSettings};
    PlaybackServices playback;
    ~Restore() {
      ProgramSettings = settings.settings;
      InitialSettings = settings.initial;
      PlayWhileRecord = 1;
      PlaybackServiceSlot().Exchange(playback);
    }
  } restore{.playback = saved};
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "[Special]\nPlayWhileRecord=0\n");
  {
    CProgramSettingsStore store;
    LOGFONT font{};
    store.ReadSettings("Font", &font);
  }
  ASSERT_EQ(0, PlayWhileRecord);
  ProgramSettings.RecordDevice = 0;
  ProgramSettings.RecordBufferFrames = 4096;
  InitialSettings.flags = OPTION_RECORD_INTO_MOVIE;
  PlaybackForRecording playback(movie_);
  OpenRecordWindow(movie_);
  JxPumpMessages();
  std::vector<int32_t> heard;
  events::Subscription listener = events::OnPlaybackEvent().Subscribe([&](const PlaybackEvent& e) {
    if (e.project == movie_) heard.push_back(e.event);
  });
  StartPlaybackFrom(movie_, 2 * 44100);
  ASSERT_TRUE(PlaybackIsPlaying.load());
  ASSERT_EQ(1, PlaybackToggleState.load());
  ASSERT_GT(BytesPlayedIn300Ms(), 0u) << "the movie plays";
  heard.clear();

  ASSERT_TRUE(Key('N'));
  ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
  ExpectPlaybackStoppedAsStopDoes(heard);
  ASSERT_TRUE(jxtest::PollUntil([] { return AudioInputUnits[0].aiu_FramesSinceStart >= 4 * 4096; },
                                [] { JxPumpMessages(); }));
  requesters_.QueueAnswer(1);
  ASSERT_TRUE(Key('S'));
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
  JxPumpMessages();
  ASSERT_EQ(1u, requesters_.Shown().size()) << requesters_.Shown().front().text;
  EXPECT_EQ(RequesterKind::ThreeChoices, requesters_.Shown()[0].kind) << "a take recorded without playback";
  PlayListEntry* take = FirstObject(SecondTrack());
  ASSERT_TRUE(take) << "the take is kept on the movie";
  EXPECT_GE(take->ple_EndZeit - take->ple_StartZeit, 4 * 4096);
  EXPECT_FALSE(PlaybackIsPlaying.load());
  ExpectPlayPlaysAgain(movie_, heard);
  listener.Reset();
}

// The window's other commands that take the sound device while the movie
// plays stop the playback as Stop does, and the next Play plays again.
TEST_F(RecordWindowTest, ArmingForSyncAndTheMonitorCommandStopTheRunningPlaybackAsStopDoes) {
  const jxtest::ScopedServiceSet saved(PlaybackServiceSlot());
  PlaybackServiceSlot().Update([](PlaybackServices& s) { s.isPlaying = [](ProjektInfo*) { return PlaybackIsPlaying.load(); }; });
  PlaybackForRecording playback(movie_);
  std::vector<int32_t> heard;
  events::Subscription listener = events::OnPlaybackEvent().Subscribe([&](const PlaybackEvent& e) {
    if (e.project == movie_) heard.push_back(e.event);
  });
  const struct {
    const char* command;
    std::function<void()> press, undo;
    std::function<bool()> done;
  } cases[] = {
      {"Record with an external sync",
       [] {
         SyncFlags = 1;
         ASSERT_TRUE(Key('N'));
       },
       [] {
         SendMessage(CurrentRecordWindow()->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
         SyncFlags = 0;
       },
       [] { return SyncArmed; }},
      {"the monitor command",
       [] { SendMessage(CurrentRecordWindow()->GetSafeHwnd(), WM_COMMAND, Rec::kMonitorToggleId, 0); },
       [] { SendMessage(CurrentRecordWindow()->GetSafeHwnd(), WM_COMMAND, Rec::kMonitorToggleId, 0); },
       [] { return IsMonitoring; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    OpenRecordWindow(movie_);
    JxPumpMessages();
    ASSERT_FALSE(IsMonitoring);
    StartPlaybackFrom(movie_, 2 * 44100);
    ASSERT_TRUE(PlaybackIsPlaying.load());
    heard.clear();
    c.press();
    JxPumpMessages();
    EXPECT_TRUE(c.done());
    ExpectPlaybackStoppedAsStopDoes(heard);
    EXPECT_TRUE(requesters_.Shown().empty()) << requesters_.Shown().front().text;
    c.undo();
    JxPumpMessages();
    EXPECT_FALSE(c.done());
    ExpectPlayPlaysAgain(movie_, heard);
    CloseRecordWindowOfProjekt(nullptr);
    JxPumpMessages();
  }
  listener.Reset();
}

}  // namespace

namespace {

// A control of a layout that holds it (this window's template does not):
// a push button of that id on the window.
HWND AddButton(int id, const char* text) {
  const HWND w = CurrentRecordWindow()->GetSafeHwnd();
  return CreateWindow("Button", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 4, 4, 60, 14, w,
                      reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// The format and the place confirmed with OK come back with the next window;
// the first window stands at the bottom right of the work area.
TEST_F(RecordWindowTest, TheFormatAndPlaceConfirmedLastComeBack) {
  const jxtest::ScopedValue<int32_t> index(InitialSettings.recordSamplingRate, 0);  // 22050 Hz
  const jxtest::ScopedValue<int32_t> channels(ProgramSettings.RecordMono, RECORD_CHANNELS_MONO);
  const jxtest::ScopedValue<int32_t> hd(ProgramSettings.RecordHD, 1);  // RAM project
  RecordWindowPlaced = 0;
  OpenRecordWindow(nullptr);
  JxPumpMessages();
  HWND w = CurrentRecordWindow()->GetSafeHwnd();
  EXPECT_EQ("22.050 kHz Mono", Text(Rec::kFormatId));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(w, Rec::kRamModeId));
  RECT work{}, at{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  GetWindowRect(w, &at);
  EXPECT_EQ(work.right - 30, at.right);
  EXPECT_EQ(work.bottom - 30, at.bottom);
  Click(194);
  Click(Rec::kStereoId);
  Click(Rec::kHdModeId);
  SetWindowPos(w, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessage(w, WM_COMMAND, IDOK, 0);
  JxPumpMessages();
  EXPECT_EQ(nullptr, CurrentRecordWindow());
  EXPECT_EQ(3, InitialSettings.recordSamplingRate);
  EXPECT_EQ(RECORD_CHANNELS_STEREO, ProgramSettings.RecordMono);
  EXPECT_EQ(0, ProgramSettings.RecordHD);
  OpenRecordWindow(nullptr);
  JxPumpMessages();
  w = CurrentRecordWindow()->GetSafeHwnd();
  EXPECT_EQ("48.0 kHz Stereo", Text(Rec::kFormatId));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(w, Rec::kHdModeId));
  GetWindowRect(w, &at);
  EXPECT_EQ(100, at.left);
  EXPECT_EQ(120, at.top);
  // The rate of this run goes back to 44.1 kHz for the tests after this one.
  Click(195);
  SendMessage(w, WM_COMMAND, IDOK, 0);
  JxPumpMessages();
}

// A media project recorded as an HD project, recorded into as a RAM
// project: the question offers a new file and "New file" opens the record
// file chooser, whose choice names the next recording's file.
TEST_F(RecordWindowTest, RecordingIntoAProjectOfAnotherModeOffersANewFile) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_FileName = "Voice.HDP";
  params.npp_DirName = folder_.c_str();
  params.npp_SampleRate = 44100;
  params.npp_Sample.sp_Length = 0;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_FILE | SF_WAVE | SF_STEREO;
  ProjektInfo* voice = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_TRUE(voice);
  OpenRecordWindow(voice);
  JxPumpMessages();
  const HWND w = CurrentRecordWindow()->GetSafeHwnd();
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(w, Rec::kHdModeId)) << "the project's own mode";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, Rec::kRamModeId))) << "a media project keeps its mode";
  CurrentRecordWindow()->SetRecordMode(1);
  for (int answer : {2, 1}) {
    SCOPED_TRACE(answer);
    requesters_.Clear();
    JxClearFileDialogLog();
    requesters_.QueueAnswer(answer);
    const std::string chosen = folder_ + "/capture/Fresh.rap";
    JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {chosen}, 0}});
    ASSERT_TRUE(Key('N'));
    JxPumpMessages();
    EXPECT_FALSE(IsRecording);
    ASSERT_EQ(1u, requesters_.Shown().size());
    EXPECT_NE(std::string::npos, requesters_.Shown()[0].text.find("Voice.HDP")) << requesters_.Shown()[0].text;
    EXPECT_NE(std::string::npos, requesters_.Shown()[0].text.find("HD or RAM")) << requesters_.Shown()[0].text;
    EXPECT_EQ((std::vector<std::string>{"New file", "Cancel"}), requesters_.Shown()[0].buttons);
    const std::vector<JxFileDialogShown> dialogs = JxFileDialogLog();
    if (answer == 2) {
      EXPECT_TRUE(dialogs.empty());
      JxScriptFileDialogAnswers({});
      continue;
    }
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ("Name for recording wave file... ", dialogs[0].title);
    EXPECT_STREQ("Fresh.RAP", RecordFileName);
    EXPECT_EQ(folder_ + "/capture/Fresh.RAP", Text(Rec::kFileId));
  }
  EXPECT_FALSE(voice->pi_Flags & PF_RECORD_TARGET);
}

// Monitoring that starts again after a new record file was chosen takes the
// sound device: a movie playing then stops as Stop stops it, and monitoring
// runs on.
TEST_F(RecordWindowTest, MonitoringStartingAgainWhileTheMoviePlaysStopsThePlaybackAsStopDoes) {
  const jxtest::ScopedServiceSet saved(PlaybackServiceSlot());
  PlaybackServiceSlot().Update([](PlaybackServices& s) { s.isPlaying = [](ProjektInfo*) { return PlaybackIsPlaying.load(); }; });
  PlaybackForRecording playback(movie_);
  OpenRecordWindow(movie_);
  JxPumpMessages();
  ASSERT_TRUE(AddButton(Rec::kChooseFileId, "File..."));
  if (!IsMonitoring) Click(Rec::kMonitorId);
  ASSERT_TRUE(IsMonitoring);
  std::vector<int32_t> heard;
  events::Subscription listener = events::OnPlaybackEvent().Subscribe([&](const PlaybackEvent& e) {
    if (e.project == movie_) heard.push_back(e.event);
  });
  StartPlaybackFrom(movie_, 2 * 44100);
  ASSERT_TRUE(PlaybackIsPlaying.load());
  ASSERT_GT(BytesPlayedIn300Ms(), 0u) << "the movie plays";
  heard.clear();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {folder_ + "/capture/Fresh.WAV"}, 0}});
  Click(Rec::kChooseFileId);
  EXPECT_TRUE(IsMonitoring) << "monitoring runs on with the new file";
  ExpectPlaybackStoppedAsStopDoes(heard);
  ExpectPlayPlaysAgain(movie_, heard);
  listener.Reset();
}

// The record file chooser of a layout with control 314: an existing wave
// file is only taken after "Overwrite"; "Cancel" shows the chooser again.
TEST_F(RecordWindowTest, TheRecordFileChooserAsksBeforeTakingAnExistingWaveFile) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  ASSERT_TRUE(AddButton(Rec::kChooseFileId, "File..."));
  const std::string existing = folder_ + "/capture/Old.WAV";
  std::filesystem::create_directories(folder_ + "/capture");
  std::ofstream(existing) << "RIFF";
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {existing}, 0}, JxFileDialogAnswer{true, {existing}, 0}});
  requesters_.QueueAnswer(2);  // Cancel: the chooser again
  requesters_.QueueAnswer(1);  // Overwrite
  Click(Rec::kChooseFileId);
  EXPECT_EQ(2u, JxFileDialogLog().size());
  ASSERT_EQ(2u, requesters_.Shown().size());
  EXPECT_NE(std::string::npos, requesters_.Shown()[0].text.find("already exists! Overwrite?"));
  EXPECT_STREQ("Old.HDP", RecordFileName);
  EXPECT_EQ(existing, Text(Rec::kFileId));
  // Confirmed: Record asks no more.
  requesters_.Clear();
  requesters_.QueueAnswer(2);
  ASSERT_TRUE(Key('N'));
  ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
  ASSERT_TRUE(Key('S'));
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_EQ("Keep that take?", requesters_.Shown()[0].text);
}

// The movie chooser of a layout with 311, for a window on a movie: the path
// shows in 310, and "Continue" puts the takes' folder beside the movie.
TEST_F(RecordWindowTest, TheMovieChooserCanPutTheTakesBesideTheMovie) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  ASSERT_TRUE(AddButton(Rec::kChooseMovieId, "Movie..."));
  ASSERT_TRUE(AddButton(Rec::kMoviePathId, ""));
  JxClearFileDialogLog();
  const std::string chosen = folder_ + "/movie.lrf";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {chosen}, 0}});
  requesters_.QueueAnswer(1);
  Click(Rec::kChooseMovieId);
  ASSERT_EQ(1u, JxFileDialogLog().size());
  EXPECT_EQ(std::string(movie_->pi_FileName), JxFileDialogLog()[0].file);
  EXPECT_EQ(chosen, Text(Rec::kMoviePathId));
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_EQ("Change the Directory for HD-Wave Projects?", requesters_.Shown()[0].text);
  char capture[MAX_PATH] = "";
  GetProgramFolder(kFolderCapture, nullptr, capture, sizeof(capture), 0);
  EXPECT_EQ(0u, std::string(capture).find(movie_->pi_DirName)) << capture;
  EXPECT_EQ(0u, Text(Rec::kFileId).find(movie_->pi_DirName)) << Text(Rec::kFileId);
}

// With an external sync the Record command only arms: "Waiting for Sync"
// until the sync starts it; the first block clears the waiting and the stop
// disarms.
TEST_F(RecordWindowTest, AnExternalSyncArmsTheRecordingUntilItArrives) {
  SyncFlags = 1;
  OpenRecordWindow(movie_);
  JxPumpMessages();
  ASSERT_TRUE(Key('N'));
  JxPumpMessages();
  EXPECT_FALSE(IsRecording);
  EXPECT_TRUE(SyncArmed);
  EXPECT_EQ("Waiting for Sync", Text(Rec::kElapsedId));
  CurrentRecordWindow()->StartArmedRecording();
  ASSERT_TRUE(IsRecording);
  EXPECT_EQ("Waiting for Sync", Text(Rec::kElapsedId));
  ASSERT_TRUE(jxtest::PollUntil([] { return AudioInputUnits[0].aiu_FramesSinceStart > 0; }, [] { JxPumpMessages(); }));
  EXPECT_FALSE(CurrentRecordWindow()->m_WaitingForSync);
  EXPECT_NE("Waiting for Sync", Text(Rec::kElapsedId));
  requesters_.QueueAnswer(2);
  ASSERT_TRUE(Key('S'));
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
  EXPECT_FALSE(SyncArmed);
  CurrentRecordWindow()->StartArmedRecording();
  EXPECT_FALSE(IsRecording) << "nothing armed";
  SyncFlags = 0;
}

// While armed, Stop stays as it was and Cancel is the way out: it disarms,
// so a sync arriving later, at the window opened again, records nothing.
TEST_F(RecordWindowTest, CancelWhileWaitingForSyncDisarmsTheRecording) {
  SyncFlags = 1;
  OpenRecordWindow(movie_);
  JxPumpMessages();
  const bool stopBefore = IsWindowEnabled(GetDlgItem(CurrentRecordWindow()->GetSafeHwnd(), Rec::kStopId));
  ASSERT_TRUE(Key('N'));
  JxPumpMessages();
  ASSERT_TRUE(SyncArmed);
  EXPECT_EQ(stopBefore, IsWindowEnabled(GetDlgItem(CurrentRecordWindow()->GetSafeHwnd(), Rec::kStopId)) != 0);
  SendMessage(CurrentRecordWindow()->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  JxPumpMessages();
  EXPECT_EQ(nullptr, CurrentRecordWindow());
  EXPECT_FALSE(SyncArmed);
  EXPECT_FALSE(IsRecording);
  OpenRecordWindow(movie_);
  JxPumpMessages();
  ASSERT_NE(nullptr, CurrentRecordWindow());
  CurrentRecordWindow()->StartArmedRecording();
  JxPumpMessages();
  EXPECT_FALSE(IsRecording) << "the sync after Cancel started a recording";
  EXPECT_EQ(0, AudioInputUnits[0].aiu_FramesSinceStart) << "and recorded a take";
  SyncFlags = 0;
}

// The input device menu of a layout with 399 lists the devices with the
// chosen one checked; a choice switches the device, and monitoring runs on.
TEST_F(RecordWindowTest, TheInputDeviceMenuSwitchesTheDeviceAndMonitoringRunsOn) {
  const std::string infile = folder_ + "/line.raw";
  JxWaveInUseConfiguration("pcm.line { type file slave.pcm { type null } file \"/dev/null\" infile \"" + infile +
                               "\" format \"raw\" }\npcm.silent { type null }\n",
                           {{"Line In", "line"}, {"Silence", "silent"}}, true);
  OpenRecordWindow(movie_);
  JxPumpMessages();
  ASSERT_TRUE(AddButton(Rec::kDeviceMenuId, "v"));
  Click(Rec::kMonitorId);
  ASSERT_TRUE(IsMonitoring);
  for (int pick : {1, 1}) {
    std::vector<std::string> items;
    std::vector<bool> checked;
    const int32_t before = ProgramSettings.RecordDevice;
    const HWND w = CurrentRecordWindow()->GetSafeHwnd();
    JxOnMenuIdle([&, w, pick](HWND) {
      HMENU menu = JxTrackedMenu(w);
      if (!menu || !items.empty()) return;
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        checked.push_back((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0);
        items.push_back(std::to_string(GetMenuItemID(menu, i)));
      }
      for (int i = 0; i <= pick; ++i) {
        JxInputKey(VK_DOWN, true, 0);
        JxInputKey(VK_DOWN, false, 0);
      }
      JxInputKey(VK_RETURN, true, 0);
      JxInputKey(VK_RETURN, false, 0);
    });
    Click(Rec::kDeviceMenuId);
    JxOnMenuIdle(nullptr);
    ASSERT_EQ((std::vector<std::string>{"32820", "32821"}), items);
    EXPECT_EQ((std::vector<bool>{before == 0, before == 1}), checked) << "the device chosen before is checked";
    EXPECT_EQ(pick, ProgramSettings.RecordDevice);
    EXPECT_TRUE(IsMonitoring) << "the same device again: monitoring restarts";
  }
  Click(Rec::kMonitorId);
  EXPECT_FALSE(IsMonitoring);
}

// While recording into the movie its position displays follow the
// recording: the record start plus the frames recorded.
TEST_F(RecordWindowTest, TheMoviesPositionFollowsTheRecording) {
  InitialSettings.flags |= OPTION_RECORD_INTO_MOVIE;
  std::vector<int32_t> shown;
  events::Subscription heard = events::OnPositionShown().Subscribe([&](const PositionShown& p) {
    if (p.project == movie_ && IsRecording) shown.push_back(p.position);
  });
  movie_->pi_RangeInfo.ri_Left = 1000;
  OpenRecordWindow(movie_);
  JxPumpMessages();
  ASSERT_TRUE(Key('N'));
  ASSERT_TRUE(jxtest::PollUntil([] { return AudioInputUnits[0].aiu_FramesSinceStart >= 3 * 4096; },
                                [] { JxPumpMessages(); }));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(1000 + 4096, shown.front());
  EXPECT_EQ(1000 + AudioInputUnits[0].aiu_FramesSinceStart, shown.back());
  requesters_.QueueAnswer(2);
  ASSERT_TRUE(Key('S'));
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
}

// The time left counts what the target's file held before the recording:
// a gigabyte already in it leaves a gigabyte's time less.
TEST_F(RecordWindowTest, TheTimeLeftCountsWhatTheFileHeldBefore) {
  // A disc with room for more than the file's limit, whatever the machine's has.
  std::filesystem::create_directories(folder_ + "/capture");
  JxSimulatedVolume disc;
  disc.root = folder_ + "/capture";
  disc.driveType = DRIVE_FIXED;
  disc.fileSystem = "ext4";
  disc.freeBytes = int64_t{100} << 30;
  JxAddSimulatedVolume(disc);
  OpenRecordWindow(movie_);
  JxPumpMessages();
  Rec* window = CurrentRecordWindow();
  const auto seconds = [&] {
    int h = -1, m = -1, sec = -1, f = -1;
    if (std::sscanf(Text(Rec::kRemainingId).c_str(), "%d:%d:%d:%d", &h, &m, &sec, &f) != 4) return -1L;
    return static_cast<long>(h) * 3600 + m * 60 + sec;
  };
  window->m_nRecordMode = 0;
  window->m_nRecordStartByte = 0;
  window->UpdateRecordDisplays();
  const long whole = seconds();
  const long rate = window->m_nSampleRate;
  EXPECT_NEAR(2147483647L / 4 / rate, whole, 1);
  window->m_nRecordStartByte = 1000000000;
  window->UpdateRecordDisplays();
  EXPECT_NEAR(whole - 1000000000L / 4 / rate, seconds(), 1);
  window->m_nRecordStartByte = 0;
  JxRemoveSimulatedVolume(disc.root);
}

}  // namespace

namespace {

// A layout with the waveform view (control 854): the kept take shows in it
// whole, between its start and end markers and as its range; the view
// zooms in and out, and the drawing follows; while the movie's object plays
// it, it is not cut.
TEST_F(RecordWindowTest, TheKeptTakeShowsInTheWaveformViewAndZooms) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  CRecordPirv* window = CurrentRecordWindow();
  const HWND view = CreateWindow("Static", "", WS_CHILD | WS_VISIBLE, 8, 200, 240, 60, window->GetSafeHwnd(),
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(CRecordPirv::kWaveViewId)), nullptr,
                                 nullptr);
  ASSERT_TRUE(view);
  EXPECT_EQ(nullptr, window->m_pShownProjekt);
  RecordASecond(1);
  ProjektInfo* take = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(take);
  ASSERT_EQ(take, window->m_pShownProjekt);
  EXPECT_EQ(0, take->pi_RangeInfo.ri_Left);
  EXPECT_EQ(take->pi_Size, take->pi_RangeInfo.ri_Right);
  bool start = false, end = false;
  for (MinNode* node = FirstNode(&take->pi_CursorList); node; node = NextNode(node)) {
    const auto* mark = reinterpret_cast<const MarkerListEntry*>(node);
    if (!(mark->mle_Flags & 0x200u)) continue;
    start |= mark->mle_Type == MARKER_START && mark->mle_StartSample == 0;
    end |= mark->mle_Type == MARKER_END && mark->mle_StartSample == take->pi_Size;
  }
  EXPECT_TRUE(start);
  EXPECT_TRUE(end);
  const auto span = [&] {
    const SampleInfoView& v = FirstTrack(take)->si_View[0];
    return v.siv_EndSample - v.siv_StartSample;
  };
  const auto picture = [&] { return JxReadWindowPixels(window->GetSafeHwnd(), true).copy(8, 200, 240, 60); };
  const int64_t whole = span();
  const QImage before = picture();
  SendMessage(window->GetSafeHwnd(), WM_COMMAND, 450, 0);
  const int64_t in = span();
  EXPECT_LT(in, whole);
  EXPECT_NE(before, picture()) << "the view drew the zoomed take";
  SendMessage(window->GetSafeHwnd(), WM_COMMAND, 451, 0);
  EXPECT_GT(span(), in);
  // The pointer on an edge of the range is the sizing cursor, elsewhere not.
  const SampleInfoView& shown = FirstTrack(take)->si_View[0];
  take->pi_RangeInfo.ri_Left = 0;
  take->pi_RangeInfo.ri_Right = shown.siv_EndSample;
  const int32_t y = shown.siv_Top + shown.siv_Height / 2;
  const HCURSOR sizing = LoadCursor(nullptr, IDC_SIZEWE);
  for (const auto& [x, expected] : {std::pair{ViewSampleToX(&shown, take->pi_RangeInfo.ri_Left) + 1, true},
                                    std::pair{shown.siv_Left + shown.siv_Width / 2, false}}) {
    SCOPED_TRACE(x);
    POINT at{x, y};
    ClientToScreen(window->GetSafeHwnd(), &at);
    SetCursorPos(at.x, at.y);
    SetCursor(nullptr);
    SendMessage(window->GetSafeHwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window->GetSafeHwnd()),
                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(expected, GetCursor() == sizing);
  }
  // The movie's object plays all of the take: it is not cut.
  const int32_t size = take->pi_Size;
  take->pi_RangeInfo.ri_Left = 1000;
  take->pi_RangeInfo.ri_Right = 21000;
  requesters_.Clear();
  SendMessage(window->GetSafeHwnd(), WM_COMMAND, 315, 0);
  JxPumpMessages();
  EXPECT_EQ(size, take->pi_Size);
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_EQ("Objects of a movie use the material before the range!", requesters_.Shown()[0].text);
}

// A take that no movie object plays (option 0x4 leaves it out of the movie)
// is cut to its range in the view, and OK keeps it so.
TEST_F(RecordWindowTest, ATakeOutsideTheMovieIsCutToItsRange) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  CRecordPirv* window = CurrentRecordWindow();
  ASSERT_TRUE(CreateWindow("Static", "", WS_CHILD | WS_VISIBLE, 8, 200, 240, 60, window->GetSafeHwnd(),
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(CRecordPirv::kWaveViewId)), nullptr,
                           nullptr));
  InitialSettings.flags |= 0x4u;
  RecordASecond(1);
  ProjektInfo* take = window->m_pShownProjekt;
  ASSERT_TRUE(take);
  EXPECT_EQ(nullptr, FirstObject(SecondTrack()));
  take->pi_RangeInfo.ri_Left = 1000;
  take->pi_RangeInfo.ri_Right = 21000;
  SendMessage(window->GetSafeHwnd(), WM_COMMAND, 315, 0);
  JxPumpMessages();
  EXPECT_EQ(20000, take->pi_Size);
  EXPECT_EQ(2 * 20000, FirstTrack(take)->si_Length) << "both channels of the stereo take";
  take->pi_RangeInfo.ri_Left = 0;
  take->pi_RangeInfo.ri_Right = 10000;
  SendMessage(window->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  JxPumpMessages();
  EXPECT_EQ(nullptr, CurrentRecordWindow());
  EXPECT_EQ(10000, take->pi_Size);
}

}  // namespace

namespace {

// The sound output of the CD playback: it counts the starts and stops.
struct CDOutput {
  static inline int starts = 0;
  static inline int stops = 0;
  static inline int mode = 0;
  static inline char unit[64];
  static PlayUnit* Start(PlayUnit*, int32_t playMode, int32_t, int32_t, int32_t, int64_t, void*, HWND) {
    ++starts;
    mode = playMode;
    return reinterpret_cast<PlayUnit*>(unit);
  }
  static void Stop(PlayUnit*) { ++stops; }
};

// With the program's audio-CD flag the CD track plays into the recording:
// it starts with the recording and stops with it; a kept take clears the
// flag.
TEST_F(RecordWindowTest, TheAudioCdStartsWithTheRecordingAndStopsWithIt) {
  // One second of CD sound as the drive's only track.
  const std::string wav = folder_ + "/cd.wav";
  {
    const uint32_t bytes = 44100 * 4;
    std::vector<uint8_t> file(44 + bytes, 0);
    auto put = [&](size_t at, uint32_t value, int size) {
      for (int i = 0; i < size; ++i) file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    };
    std::memcpy(file.data(), "RIFF", 4);
    put(4, 36 + bytes, 4);
    std::memcpy(file.data() + 8, "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 2, 2);
    put(24, 44100, 4);
    put(28, 44100 * 4, 4);
    put(32, 4, 2);
    put(34, 16, 2);
    std::memcpy(file.data() + 36, "data", 4);
    put(40, bytes, 4);
    std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  CSimulatedCDDrive drive;
  ASSERT_TRUE(drive.AddTrackFile(wav));
  JxSetCDDrive(&drive);
  // The program keeps no drive that goes with this test.
  struct DriveBack {
    ~DriveBack() { JxSetCDDrive(nullptr); }
  } const driveBack;
  DWORD first = 0, count = 0;
  ASSERT_TRUE(drive.GetTrackExtent(1, &first, &count));
  const std::string cda = folder_ + "/Track01.cda";
  ASSERT_TRUE(JxWriteCDTrackFile(cda, JxCDTrackFile{1, 1, drive.GetVolumeSerial(), first, count}));
  JxSoundOutputServices output;
  output.startPreview = &CDOutput::Start;
  output.stopPreview = &CDOutput::Stop;
  const jxtest::ScopedServiceSet saved(SoundOutputServiceSlot());
  SetSoundOutputServices(output);
  // The track the user played last.
  ASSERT_TRUE(PlayCDTrackMCI(cda.c_str()));
  ASSERT_TRUE(MCI::Stop());
  CDOutput::starts = CDOutput::stops = 0;

  const jxtest::ScopedValue<bool> audioCd(RecordAudioCD, true);
  OpenRecordWindow(movie_);
  JxPumpMessages();
  ASSERT_TRUE(Key('N'));
  ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
  EXPECT_EQ(1, CDOutput::starts);
  EXPECT_EQ(JX_PLAYMODE_CD_AUDIO, CDOutput::mode);
  EXPECT_EQ(0, CDOutput::stops);
  requesters_.QueueAnswer(1);
  ASSERT_TRUE(Key('S'));
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
  EXPECT_EQ(1, CDOutput::stops);
  EXPECT_FALSE(RecordAudioCD) << "a kept take clears the flag";
}

}  // namespace

namespace {

// A window on a media project records into the project itself, in the
// project's channels, with the channel and mode buttons disabled.
TEST_F(RecordWindowTest, AMediaProjectIsRecordedIntoInItsOwnChannels) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_FileName = "Narration.HDP";
  params.npp_DirName = folder_.c_str();
  params.npp_SampleRate = 44100;
  params.npp_Sample.sp_Length = 0;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_FILE | SF_WAVE | SF_MONO;
  ProjektInfo* narration = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_TRUE(narration);
  OpenRecordWindow(narration);
  JxPumpMessages();
  const HWND w = CurrentRecordWindow()->GetSafeHwnd();
  EXPECT_EQ("44.1 kHz Mono", Text(Rec::kFormatId));
  for (int id : {Rec::kMonoId, Rec::kStereoId, Rec::kHdModeId, Rec::kRamModeId})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, id))) << id;
  EXPECT_EQ(narration, AudioInputUnits[0].aiu_Projekt[0]);
  RecordASecond(1);
  EXPECT_EQ(narration, AudioInputUnits[0].aiu_Projekt[0]);
  EXPECT_GE(narration->pi_Size, 44100);
  EXPECT_EQ(narration->pi_Size, FirstTrack(narration)->si_Length) << "one channel";
  EXPECT_TRUE(FindCursorEntryByName(narration, "Take1"));
}

// The controls of a layout that has them: "Record into the movie" sets its
// option and enables the movie's path and chooser; the offset typed in 328
// is taken at the stop.
TEST_F(RecordWindowTest, TheIntoMovieBoxAndTheOffsetOfALayoutThatHasThem) {
  const int32_t savedOffset = ProgramSettings.RecordOffset;
  ProgramSettings.RecordOffset = 1234567;
  OpenRecordWindow(nullptr);
  JxPumpMessages();
  const HWND w = CurrentRecordWindow()->GetSafeHwnd();
  const HWND box = CreateWindow("Button", "Into the movie", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 4, 4, 90, 12, w,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(Rec::kIntoMovieId)), nullptr, nullptr);
  const HWND chooser = AddButton(Rec::kChooseMovieId, "Movie...");
  const HWND offset = CreateWindow("Edit", "", WS_CHILD | WS_VISIBLE, 4, 30, 90, 12, w,
                                   reinterpret_cast<HMENU>(static_cast<intptr_t>(Rec::kRecordOffsetId)), nullptr,
                                   nullptr);
  ASSERT_TRUE(box && chooser && offset);
  CurrentRecordWindow()->ShowWindow(SW_HIDE);
  CurrentRecordWindow()->ShowWindow(SW_SHOW);
  JxPumpMessages();
  EXPECT_EQ("1.234.567", Text(Rec::kRecordOffsetId));
  EXPECT_FALSE(IsWindowEnabled(chooser));
  JxClickClient(box, POINT{4, 4});
  JxPumpMessages();
  EXPECT_NE(0u, InitialSettings.flags & OPTION_RECORD_INTO_MOVIE);
  EXPECT_TRUE(IsWindowEnabled(chooser));
  SetWindowText(offset, "2.500");
  CurrentRecordWindow()->StopRecording();
  EXPECT_EQ(2500, ProgramSettings.RecordOffset);
  ProgramSettings.RecordOffset = savedOffset;
}

}  // namespace

namespace {

std::vector<std::string> g_modulesCounted;

// Every opening of the window counts one use of the recording module.
TEST_F(RecordWindowTest, OpeningTheWindowCountsAUseOfTheRecordingModule) {
  g_modulesCounted.clear();
  const CopyNameServices saved = GetCopyNameServices();
  CopyNameServiceSlot().Update(
      [](CopyNameServices& s) { s.countModuleUse = [](const char* name) { g_modulesCounted.push_back(name); }; });
  OpenRecordWindow(movie_);
  JxPumpMessages();
  OpenRecordWindow(movie_);
  JxPumpMessages();
  SetCopyNameServices(saved);
  EXPECT_EQ((std::vector<std::string>{"Audio/Video Record", "Audio/Video Record"}), g_modulesCounted);
}

}  // namespace

namespace {

// A movie's armed track keeps the recording's mode and file: RAM chosen
// marks it, the next window takes the mode from it, and a chosen record
// file's name is stored in it.
TEST_F(RecordWindowTest, TheArmedTrackKeepsTheModeAndTheRecordFile) {
  SampleInfo* armed = SecondTrack();
  armed->si_TrackFlags |= kTrackRecordArmed;
  OpenRecordWindow(movie_);
  JxPumpMessages();
  Click(Rec::kRamModeId);
  EXPECT_TRUE(armed->si_TrackFlags & kTrackRecordRam);
  SendMessage(CurrentRecordWindow()->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  JxPumpMessages();
  ASSERT_EQ(nullptr, CurrentRecordWindow());
  OpenRecordWindow(movie_);
  JxPumpMessages();
  const HWND w = CurrentRecordWindow()->GetSafeHwnd();
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(w, Rec::kRamModeId)) << "the armed track's mode";
  ASSERT_TRUE(AddButton(Rec::kChooseFileId, "File..."));
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {folder_ + "/capture/Choir.rap"}, 0}});
  Click(Rec::kChooseFileId);
  EXPECT_STREQ("Choir.RAP", armed->si_RecordName);
  Click(Rec::kHdModeId);
  EXPECT_FALSE(armed->si_TrackFlags & kTrackRecordRam);
  armed->si_TrackFlags &= ~kTrackRecordArmed;
}

}  // namespace

namespace {

// The level meters of a layout that places them: full scale lights the top
// segment red; a level of about -30 dB lights the green segments up to
// -35 dB, the rest stay unlit; the reset puts every segment out.
TEST_F(RecordWindowTest, TheLevelMetersLightTheirSegmentsByDecibels) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  Rec* window = CurrentRecordWindow();
  const HWND w = window->GetSafeHwnd();
  for (int id : {Rec::kLeftMeterId, Rec::kRightMeterId})
    ASSERT_TRUE(CreateWindow("Static", "", WS_CHILD, id == Rec::kLeftMeterId ? 40 : 80, 40, 20, 120, w,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr));
  window->LayoutMeters();
  AudioInputUnit levels{};
  levels.aiu_PeakLeft = 32767;
  levels.aiu_PeakRight = 1000;
  window->ShowLevels(&levels);
  const auto colour = [&](int side, int segment) {
    const MeterSegment& s = window->m_Meters[side].segments[segment];
    const QImage image = JxReadWindowPixels(w, true);
    return image.pixelColor((s.left + s.right) / 2, (s.top + s.bottom) / 2).rgb() & 0xFFFFFF;
  };
  EXPECT_EQ(0xFF0000u, colour(0, 19)) << "full scale: red";
  EXPECT_EQ(0xFF8000u, colour(0, 18));
  EXPECT_EQ(0xFFFF00u, colour(0, 17));
  EXPECT_EQ(0x00FF00u, colour(0, 0));
  EXPECT_EQ(0x00FF00u, colour(1, 7)) << "-35 dB";
  EXPECT_EQ(0x404040u, colour(1, 8)) << "-30 dB";
  EXPECT_EQ(0x808080u, colour(1, 11));
  EXPECT_EQ(0x404040u, colour(1, 19));
  SendMessage(w, WM_COMMAND, Rec::kResetMetersId, 0);
  EXPECT_EQ(0x404040u, colour(0, 19));
  EXPECT_EQ(0x404040u, colour(1, 0));
}

}  // namespace

namespace {

// A movie's tracks say where and in which channels a recording goes: the
// first armed track not yet assigned receives it, the first armed track with
// chosen channels decides mono or stereo, and a choice of channels changes
// only the armed tracks that can take either.
TEST_F(RecordWindowTest, TheArmedTracksChooseTheTargetAndTheChannels) {
  SampleInfo* first = TrackOfNode(FirstNode(&movie_->pi_SampleInfoList));
  SampleInfo* second = SecondTrack();
  struct Case {
    uint32_t firstFlags;
    int32_t firstAssignment, firstChannel;
    uint32_t secondFlags;
    int32_t secondChannel;
    int32_t target, channels;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, RECORD_CHANNELS_MONO},
      {0, 0, 4, kTrackRecordArmed, 8, 1, RECORD_CHANNELS_MONO},
      {kTrackRecordArmed, 0, 4, kTrackRecordArmed, 8, 0, RECORD_CHANNELS_STEREO},
      {kTrackRecordArmed, 1, 0, kTrackRecordArmed, 4, 1, RECORD_CHANNELS_STEREO},
      {kTrackRecordArmed, 1, 0, 0, 4, 0, RECORD_CHANNELS_MONO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    first->si_TrackFlags = c.firstFlags;
    first->si_RecordAssignment = c.firstAssignment;
    first->si_RecordChannel = c.firstChannel;
    second->si_TrackFlags = c.secondFlags;
    second->si_RecordChannel = c.secondChannel;
    EXPECT_EQ(c.target, FirstRecordArmedTrack(movie_));
    EXPECT_EQ(c.channels, GetTrackChannelMode(movie_));
  }
  EXPECT_EQ(0, FirstRecordArmedTrack(nullptr));
  first->si_TrackFlags = kTrackRecordArmed;
  first->si_RecordChannel = 0;
  second->si_TrackFlags = 0;
  second->si_RecordChannel = 4;
  SetArmedTrackChannelMode(movie_, true);
  EXPECT_EQ(0, first->si_RecordChannel) << "a track without chosen channels keeps none";
  EXPECT_EQ(4, second->si_RecordChannel) << "a track not armed keeps its channels";
  second->si_TrackFlags = kTrackRecordArmed;
  SetArmedTrackChannelMode(movie_, true);
  EXPECT_EQ(8, second->si_RecordChannel);
  SetArmedTrackChannelMode(movie_, false);
  EXPECT_EQ(4, second->si_RecordChannel);
  first->si_TrackFlags = second->si_TrackFlags = 0;
}

// The window on a movie whose armed track records mono opens in mono, names
// the take after the movie in the capture folder, and a stereo choice makes
// the track record stereo; the take project of the movie in the mode chosen
// becomes the one recorded into next.
TEST_F(RecordWindowTest, TheWindowFollowsTheArmedTracksChannelsAndFindsTheTakeForTheMode) {
  SampleInfo* second = SecondTrack();
  second->si_TrackFlags |= kTrackRecordArmed;
  second->si_RecordChannel = kRecordChannelMono;
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_FileName = "movieM.HDP";
  params.npp_DirName = folder_.c_str();
  params.npp_SampleRate = 44100;
  params.npp_Sample.sp_Length = 0;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_FILE | SF_WAVE;
  ProjektInfo* take = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_TRUE(take);
  ASSERT_STREQ("movieM.HDP", take->pi_FileName);
  OpenRecordWindow(movie_);
  JxPumpMessages();
  const HWND w = CurrentRecordWindow()->GetSafeHwnd();
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(w, Rec::kMonoId)) << "the armed track's channels";
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(w, Rec::kStereoId));
  EXPECT_EQ(0, std::strncmp(RecordFileName, "movie", 5)) << RecordFileName;
  EXPECT_EQ(nullptr, std::strchr(RecordFileName, '/')) << "the takes go to the capture folder";
  Click(Rec::kRamModeId);
  EXPECT_EQ(nullptr, AudioInputUnits[0].aiu_Projekt[0]) << "no RAM take of the movie";
  Click(Rec::kHdModeId);
  EXPECT_EQ(take, AudioInputUnits[0].aiu_Projekt[0]);
  Click(Rec::kStereoId);
  EXPECT_EQ(kRecordChannelStereo, second->si_RecordChannel);
  Click(Rec::kHdModeId);
  EXPECT_EQ(nullptr, AudioInputUnits[0].aiu_Projekt[0]) << "a stereo take goes by the plain name, not there";
  second->si_TrackFlags &= ~kTrackRecordArmed;
}

}  // namespace

namespace {

// The right button on the waveform view's zoom bar makes that view the
// active one (beside the thumb it steps to an object border, which a take
// has none of); a right press elsewhere in the window changes nothing.
TEST_F(RecordWindowTest, TheRightButtonOnTheTakesZoomBarActivatesItsView) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  CRecordPirv* window = CurrentRecordWindow();
  ASSERT_TRUE(CreateWindow("Static", "", WS_CHILD | WS_VISIBLE, 8, 200, 240, 60, window->GetSafeHwnd(),
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(CRecordPirv::kWaveViewId)), nullptr,
                           nullptr));
  RecordASecond(1);
  ProjektInfo* take = window->m_pShownProjekt;
  ASSERT_TRUE(take);
  SendMessage(window->GetSafeHwnd(), WM_COMMAND, 450, 0);
  SendMessage(window->GetSafeHwnd(), WM_COMMAND, 450, 0);
  const SampleInfoView& shown = FirstTrack(take)->si_View[0];
  const int64_t start = shown.siv_StartSample;
  const RangeInfo range = take->pi_RangeInfo;
  take->pi_ActiveView = 2;
  // Outside every view: nothing happens.
  SendMessage(window->GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1));
  EXPECT_EQ(start, shown.siv_StartSample);
  EXPECT_EQ(2, take->pi_ActiveView);
  EXPECT_EQ(range.ri_Left, take->pi_RangeInfo.ri_Left);
  // The horizontal bar of the view, right of its thumb.
  POINT bar{-1, -1};
  for (int32_t y = 190; y < 280 && bar.x < 0; ++y)
    if (GetViewIndexAtPoint(take, 240, y) == kViewsPerProjekt) bar = POINT{240, y};
  ASSERT_GE(bar.x, 0) << "the view has a zoom bar";
  SendMessage(window->GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(bar.x, bar.y));
  EXPECT_EQ(0, take->pi_ActiveView) << "the bar's view is active";
  EXPECT_EQ(start, shown.siv_StartSample) << "no object border to step to";
  EXPECT_EQ(range.ri_Left, take->pi_RangeInfo.ri_Left);
  EXPECT_EQ(range.ri_Right, take->pi_RangeInfo.ri_Right);
}

}  // namespace

namespace {

bool HasTakeMarker(ProjektInfo* projekt, int take) {
  char name[16];
  std::snprintf(name, sizeof(name), "Take%d", take);
  return FindCursorEntryByName(projekt, name) != nullptr;
}

// A take that is appended to the movie's end (its project has as many
// tracks as the movie) goes onto the movie's first armed track, or onto the
// first track when none is armed. The window's own Record keeps no
// project between takes, so the dialog's Record is pressed here.
TEST_F(RecordWindowTest, AnAppendedTakeLandsOnTheFirstArmedTrack) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 2;
  params.npp_FileName = "Takes.HDP";
  params.npp_DirName = folder_.c_str();
  params.npp_SampleRate = 44100;
  params.npp_Sample.sp_Length = 0;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_FILE | SF_WAVE | SF_STEREO;
  ProjektInfo* takes = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_TRUE(takes);
  SampleInfo* first = FirstTrack(movie_);
  SampleInfo* second = SecondTrack();
  OpenRecordWindow(movie_);
  JxPumpMessages();
  CRecordPirv* window = CurrentRecordWindow();
  ASSERT_TRUE(window);
  struct Case {
    uint32_t firstFlags, secondFlags;
    int32_t assignment;  // the first track's
    bool onSecond;
  };
  const Case cases[] = {
      {0, kTrackRecordArmed, 0, true},
      {0, 0, 0, false},
      {kTrackRecordArmed, kTrackRecordArmed, 0, false},
      {kTrackRecordArmed, kTrackRecordArmed, 1, true},  // the first one records another unit's channel
  };
  int take = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    first->si_TrackFlags = c.firstFlags;
    first->si_RecordAssignment = c.assignment;
    second->si_TrackFlags = c.secondFlags;
    AudioInputUnits[0].aiu_Projekt[0] = takes;
    const int32_t end = GetEndOfLastObject(movie_, false);
    window->Rec::OnRecord();
    ASSERT_TRUE(IsRecording);
    ASSERT_TRUE(jxtest::PollUntil([] { return AudioInputUnits[0].aiu_FramesSinceStart >= 8192; },
                                  [] { JxPumpMessages(); }));
    requesters_.QueueAnswer(1);
    ASSERT_TRUE(Key('S'));
    ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
    JxPumpMessages();
    ASSERT_EQ(takes, AudioInputUnits[0].aiu_Projekt[0]) << "recorded into the project given";
    // The object that plays the take's first channel, at the movie's old end.
    SampleInfo* holder = nullptr;
    for (SampleInfo* track : {first, second})
      for (MinNode* node = FirstNode(&track->si_PlayListEntryList); node; node = NextNode(node)) {
        const auto* object = reinterpret_cast<const PlayListEntry*>(node);
        if (object->ple_SourceSample == FirstTrack(takes) && object->ple_StartZeit == end) holder = track;
      }
    ASSERT_TRUE(holder) << "appended to the movie at " << end;
    EXPECT_EQ(c.onSecond ? second : first, holder);
    ASSERT_TRUE(HasTakeMarker(takes, ++take));
  }
  first->si_TrackFlags = second->si_TrackFlags = 0;
  first->si_RecordAssignment = 0;
  AudioInputUnits[0].aiu_Projekt[0] = nullptr;
}

}  // namespace

namespace {

// In the take's view the mouse draws the take's range over the wave, the
// pointer the sizing cursor while it does. On the zoom bar the sizing
// cursor shows at the thumb's edges, stays while an edge is dragged, and
// gives way to the default cursor while the thumb is moved as a whole.
TEST_F(RecordWindowTest, TheMouseDrawsTheTakesRangeAndResizesTheZoomBarsThumbAtItsEdges) {
  OpenRecordWindow(movie_);
  JxPumpMessages();
  CRecordPirv* window = CurrentRecordWindow();
  ASSERT_TRUE(CreateWindow("Static", "", WS_CHILD | WS_VISIBLE, 8, 200, 240, 60, window->GetSafeHwnd(),
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(CRecordPirv::kWaveViewId)), nullptr,
                           nullptr));
  RecordASecond(1);
  ProjektInfo* take = window->m_pShownProjekt;
  ASSERT_TRUE(take);
  const HWND w = window->GetSafeHwnd();
  const HCURSOR sizing = LoadCursor(nullptr, IDC_SIZEWE);
  const auto sizingAt = [&](int x, int y) {
    POINT at{x, y};
    ClientToScreen(w, &at);
    SetCursorPos(at.x, at.y);
    SetCursor(nullptr);
    SendMessage(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor() == sizing;
  };
  const SampleInfoView& shown = FirstTrack(take)->si_View[0];
  const int y = shown.siv_Top + shown.siv_Height / 2;
  const int x1 = shown.siv_Left + 50, x2 = shown.siv_Left + 120;
  const int32_t perPixel = (shown.siv_EndSample - shown.siv_StartSample) / shown.siv_Width + 1;
  // A press beside the range draws a new one (the grid off: it follows the
  // pointer).
  take->pi_RasterOn = 0;
  take->pi_RangeInfo.ri_Left = take->pi_RangeInfo.ri_Right = 0;
  // Over a part of the wave's height, as a media range is.
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x1, y - 15));
  EXPECT_TRUE(sizingAt(x2 + 40, y)) << "while the range is drawn";
  SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x2, y + 15));
  SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(x2, y + 15));
  EXPECT_NEAR(ViewXToSample(&shown, x1), take->pi_RangeInfo.ri_Left, perPixel);
  EXPECT_NEAR(ViewXToSample(&shown, x2), take->pi_RangeInfo.ri_Right, perPixel);
  ASSERT_TRUE(FindCursorEntry(take, MARKER_START, nullptr));
  EXPECT_EQ(take->pi_RangeInfo.ri_Left, FindCursorEntry(take, MARKER_START, nullptr)->mle_StartSample);
  EXPECT_FALSE(sizingAt(x2 + 40, y)) << "the drag is over";
  EXPECT_TRUE(sizingAt(x1, y)) << "on the range's edge";
  // A press inside the range moves it.
  const RangeInfo drawn = take->pi_RangeInfo;
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x1 + 30, y));
  SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1 + 50, y));
  SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(x1 + 50, y));
  EXPECT_NEAR(drawn.ri_Left + 20 * (shown.siv_EndSample - shown.siv_StartSample) / shown.siv_Width,
              take->pi_RangeInfo.ri_Left, perPixel);
  EXPECT_EQ(drawn.ri_Right - drawn.ri_Left, take->pi_RangeInfo.ri_Right - take->pi_RangeInfo.ri_Left);
  // Zoomed in, the thumb covers a part of the bar.
  SendMessage(w, WM_COMMAND, 450, 0);
  SendMessage(w, WM_COMMAND, 450, 0);
  SampleInfoView bar = take->pi_ZoomView[kViewsPerProjekt];
  ASSERT_GT(bar.siv_Width, 0) << "the view has a zoom bar";
  GetZoomBarScale(&bar, take);
  const int barY = bar.siv_Top + bar.siv_Height / 2;
  const auto edges = [&] {
    return std::pair{ViewSampleToX(&bar, shown.siv_StartSample), ViewSampleToX(&bar, shown.siv_EndSample)};
  };
  auto [left, right] = edges();
  ASSERT_GT(right - left, 30);
  ASSERT_LT(right, bar.siv_Left + bar.siv_Width - 70);
  // The thumb pressed in its middle moves the view: no sizing cursor, even on
  // its edge.
  int middle = (left + right) / 2;
  const int32_t start = shown.siv_StartSample;
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(middle, barY));
  EXPECT_EQ(ZOOMBAR_MOVE, ZoomBarDragKind());
  EXPECT_FALSE(sizingAt(left, barY));
  SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(middle + 40, barY));
  SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(middle + 40, barY));
  EXPECT_EQ(-1, ZoomBarDragKind());
  EXPECT_GT(shown.siv_StartSample, start) << "the view went on";
  std::tie(left, right) = edges();
  ASSERT_GT(left, bar.siv_Left + 4);
  ASSERT_EQ(kViewsPerProjekt, GetViewIndexAtPoint(take, left, barY));
  middle = (left + right) / 2;
  for (const auto& [x, expected] : {std::pair{left - 2, false}, std::pair{left - 1, true}, std::pair{left + 2, true},
                                    std::pair{left + 3, false}, std::pair{middle, false}, std::pair{right - 3, false},
                                    std::pair{right - 2, true}, std::pair{right + 1, true}, std::pair{right + 2, false}}) {
    SCOPED_TRACE(x - left);
    EXPECT_EQ(expected, sizingAt(x, barY));
  }
  // An edge pressed: the sizing cursor anywhere on the bar.
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(left + 1, barY));
  EXPECT_EQ(ZOOMBAR_LEFT_EDGE, ZoomBarDragKind());
  EXPECT_TRUE(sizingAt(middle, barY));
  SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(left + 1, barY));
  EXPECT_EQ(-1, ZoomBarDragKind());
}

}  // namespace

namespace {

// The window remembers the object its kept take placed into the movie: the
// level scan marks it, and when the object is deleted from the movie the
// window forgets it, so that Cancel afterwards empties the take's project
// and leaves the movie as the user made it.
TEST_F(RecordWindowTest, TheWindowForgetsItsTakesObjectWhenTheMovieDeletesIt) {
  const jxtest::ScopedServiceSet audio(AudioServiceSlot());
  const jxtest::ScopedServiceSet preview(PreviewServiceSlot());
  const jxtest::ScopedServiceSet views(DialogTrackViewServiceSlot());
  const jxtest::ScopedServiceSet peers(PlaybackPeerServiceSlot());
  const jxtest::ScopedAttachmentKinds<PlayListEntry> kinds;
  InstallRecordBexServices();
  OpenRecordWindow(movie_);
  JxPumpMessages();
  CRecordPirv* window = CurrentRecordWindow();
  ASSERT_TRUE(CreateWindow("Static", "", WS_CHILD | WS_VISIBLE, 8, 200, 240, 60, window->GetSafeHwnd(),
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(CRecordPirv::kWaveViewId)), nullptr,
                           nullptr));
  RecordASecond(1);
  PlayListEntry* object = FirstObject(SecondTrack());
  ASSERT_TRUE(object);
  EXPECT_EQ(object, window->m_pLastInserted);
  object->ple_Flags &= ~0x800u;
  SendMessage(window->GetSafeHwnd(), WM_COMMAND, 449, 0);
  EXPECT_NE(0u, object->ple_Flags & 0x800u) << "the level scan marks the take's object";
  DeleteObject(movie_, object);
  EXPECT_EQ(nullptr, window->m_pLastInserted);
  EXPECT_EQ(nullptr, LastInsertedTakeObject);
  ProjektInfo* take = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(take);
  SendMessage(window->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  JxPumpMessages();
  EXPECT_EQ(nullptr, CurrentRecordWindow());
  EXPECT_EQ(0, take->pi_Size);
  EXPECT_EQ(nullptr, FirstObject(SecondTrack()));
}

}  // namespace

namespace {

// A rate typed into the rate field (a layout that has it) is held to 5000 …
// 48000 Hz; confirmed with OK it comes back with the next window of the
// run, until the settings hold another rate index.
TEST_F(RecordWindowTest, ATypedRateIsHeldInItsLimitsAndStaysForTheRun) {
  const int32_t savedIndex = InitialSettings.recordSamplingRate;
  const jxtest::ScopedValue<int32_t> channels(ProgramSettings.RecordMono);
  const jxtest::ScopedValue<int32_t> hd(ProgramSettings.RecordHD);
  const auto open = [&] {
    OpenRecordWindow(movie_);
    JxPumpMessages();
    const HWND w = CurrentRecordWindow()->GetSafeHwnd();
    CreateWindow("Edit", "", WS_CHILD | WS_VISIBLE, 4, 4, 60, 14, w,
                 reinterpret_cast<HMENU>(static_cast<intptr_t>(Rec::kCustomRateId)), nullptr, nullptr);
    return w;
  };
  HWND w = open();
  const auto type = [&](const char* text) {
    const HWND edit = GetDlgItem(w, Rec::kCustomRateId);
    SetWindowText(edit, text);
    SendMessage(w, WM_COMMAND, MAKEWPARAM(Rec::kCustomRateId, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
    return CurrentRecordWindow()->m_nSampleRate;
  };
  EXPECT_EQ(48000, type("100000"));
  EXPECT_EQ(5000, type("3000"));
  EXPECT_EQ("5000", Text(Rec::kCustomRateId));
  const int32_t index = CurrentRecordWindow()->m_nRateIndex;
  SendMessage(w, WM_COMMAND, IDOK, 0);
  JxPumpMessages();
  ASSERT_EQ(nullptr, CurrentRecordWindow());
  w = open();
  EXPECT_EQ(5000, CurrentRecordWindow()->m_nSampleRate) << "the rate of this run";
  CloseRecordWindowOfProjekt(nullptr);
  JxPumpMessages();
  // The settings name another rate: it is the window's.
  InitialSettings.recordSamplingRate = index == 0 ? 1 : 0;
  w = open();
  EXPECT_EQ(index == 0 ? 32000 : 22050, CurrentRecordWindow()->m_nSampleRate);
  CloseRecordWindowOfProjekt(nullptr);
  JxPumpMessages();
  // The run goes on with the rate of the settings' index.
  InitialSettings.recordSamplingRate = savedIndex;
  w = open();
  CurrentRecordWindow()->SetRateIndex(savedIndex);
  SendMessage(w, WM_COMMAND, IDOK, 0);
  JxPumpMessages();
}

}  // namespace
