// The TV & Media Center window on the simulated receiver, which plays a
// transport stream ffmpeg makes: its states and where the picture comes from
// in each, recordings at once and at a planned time with the recorder's clock
// put in the test's hands, and the movie (".LRF") every recording becomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app/document/commands/FeatureForwards.h"
#include "app/services/InstallServices.h"
#include "capture/common/CaptureSettingsServices.h"
#include "core/events/UiMailbox.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "formats/support/FfmpegTool.h"
#include "gui/legacy/requester/CReq.h"
#include "model/insert/ImportFixture.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/services/MonitorServices.h"
#include "monitor/services/MonitorLaunchServices.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Registry.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"
#include "tv/recorder/RecorderRegistry.h"
#include "tv/recorder/VCRStatusBar.h"
#include "tv/recorder/VideoRecorder.h"

#include "RecorderFixture.h"
#include "core/files/ProgramFolders.h"

namespace {

using namespace recordertest;

TEST(RecorderFlags, StartAt160WithTheInformationBarAndNoDirectToDisc) {
  ProgramSettingsRecord fresh;
  EXPECT_EQ(160, fresh.VidRecFlags);
  EXPECT_EQ(0, fresh.VidRecFlags & kVidRecDirectToDisc);
}

struct StateCase {
  int32_t networkType;
  int32_t live, record;
  RecorderPictureSource livePicture, recordPicture;
};

class RecorderStates : public RecorderTest, public testing::WithParamInterface<StateCase> {};

// Live, recording, live again, timeshift and playback, each with its
// picture and the tuner's sound, driven by the window's buttons.
TEST_P(RecorderStates, FollowTheButtonsWithThePictureOfEachState) {
  const StateCase& c = GetParam();
  UseReceiver(c.networkType);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(vrec::IsRecorderWindowActive());
  EXPECT_EQ(c.live, SampleBase->sb_nVideoRecorderState);
  EXPECT_EQ(c.livePicture, recorder->PictureSource());
  EXPECT_TRUE(recorder->Capture()->IsTunerAudioRouted());
  EXPECT_EQ(c.networkType != 0, vrec::IsRecorderInDigitalState());
  EXPECT_FALSE(vrec::IsRecorderPreviewing());

  Click(ID_RECORDER_RECORD);
  EXPECT_EQ(c.record, SampleBase->sb_nVideoRecorderState) << "a digital source records in state 6, never 3";
  EXPECT_EQ(c.recordPicture, recorder->PictureSource());
  EXPECT_TRUE(recorder->Capture()->IsTunerAudioRouted());
  EXPECT_EQ(kCaptureAlways | kCaptureShowPicture, recorder->Capture()->CaptureFlags());
  Advance(5);
  Click(ID_RECORDER_RECORD);
  EXPECT_EQ(c.live, SampleBase->sb_nVideoRecorderState);
  EXPECT_EQ(c.livePicture, recorder->PictureSource());
  if (c.networkType) {
    // A digital recording is finished ten seconds after its stop.
    EXPECT_TRUE(recorder->IsFinishPending());
    Advance(9);
    EXPECT_TRUE(recorder->FinishedRecordings().empty());
    Advance(1);
  }
  EXPECT_FALSE(recorder->IsFinishPending());
  ASSERT_EQ(1u, recorder->FinishedRecordings().size());

  Click(ID_RECORDER_TIMESHIFT);
  EXPECT_EQ(RECSTATE_TIMESHIFT, SampleBase->sb_nVideoRecorderState);
  EXPECT_EQ(kCaptureTimeshift | kCaptureAlways, recorder->Capture()->CaptureFlags());
  EXPECT_FALSE(recorder->Capture()->IsTunerAudioRouted()) << "the delayed picture brings its own sound";
  EXPECT_TRUE(vrec::IsRecorderPreviewing());
  Advance(3);
  Click(ID_RECORDER_TIMESHIFT);
  EXPECT_EQ(c.live, SampleBase->sb_nVideoRecorderState);

  recorder->SetRecorderState(RECSTATE_PLAYBACK);
  EXPECT_EQ(RecorderPictureSource::VideoEngine, recorder->PictureSource());
  EXPECT_FALSE(recorder->Capture()->IsDeviceReady()) << "playback shuts the device down";
  EXPECT_FALSE(recorder->Capture()->IsTunerAudioRouted());

  Click(ID_RECORDER_CLOSE);
  EXPECT_FALSE(vrec::IsRecorderWindowActive());
  EXPECT_EQ(RECSTATE_OFF, SampleBase->sb_nVideoRecorderState);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RecorderStates,
    testing::Values(StateCase{0, RECSTATE_ANALOG_LIVE, RECSTATE_ANALOG_RECORD, RecorderPictureSource::PreviewGraph,
                              RecorderPictureSource::RecordGraph},
                    StateCase{3, RECSTATE_DIGITAL_LIVE, RECSTATE_DIGITAL_RECORD, RecorderPictureSource::DigitalGraph,
                              RecorderPictureSource::DigitalRecord}),
    [](const testing::TestParamInfo<StateCase>& info) { return info.param.networkType ? "Digital" : "Analog"; });

TEST(RecorderPictures, EveryStateHasItsSource) {
  const RecorderPictureSource expected[] = {
      RecorderPictureSource::None,          RecorderPictureSource::PreviewGraph,
      RecorderPictureSource::VideoEngine,   RecorderPictureSource::RecordGraph,
      RecorderPictureSource::DelayedEngine, RecorderPictureSource::DigitalGraph,
      RecorderPictureSource::DigitalRecord, RecorderPictureSource::VideoEngine};
  for (int32_t state = 0; state < 8; ++state) EXPECT_EQ(expected[state], PictureSourceOfState(state)) << state;
}

// While a recording runs the information bar's left pane shows the
// processor's load, when the program knows it; the pane is cleared when
// the recording stops.
TEST_F(RecorderTest, ARecordingShowsTheProcessorsLoadWhileItRuns) {
  static double load = -1.0;
  const CaptureSettingsServices before = CaptureSettingsServiceSlot().Update(
      [](CaptureSettingsServices& set) { set.cpuUsage = [] { return load; }; });
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->StatusBar(), nullptr);
  auto left = [recorder] { return recorder->StatusBar()->PaneText(IDC_STATUS_LEFT); };
  const struct {
    double load;
    const char* shown;
  } cases[] = {{37.3, "CPU: 37.3% "}, {-1.0, " "}};
  for (const auto& c : cases) {
    load = c.load;
    recorder->SetStatus("", STATUS_PANE_LEFT, 0);
    Click(ID_RECORDER_RECORD);
    Advance(3);
    EXPECT_EQ(c.shown, left()) << c.load;
    Click(ID_RECORDER_RECORD);
    EXPECT_EQ(" ", left()) << c.load << ": a blank pane";
  }
  CaptureSettingsServiceSlot().Exchange(before);
}

// A recording made at once is a movie beside its file: "RIFF" form "ZYLO",
// first the movie header chunk "SVIP" of 20 bytes (version 1, the track
// count, the master tracks, one media file, save mode 0), and the media
// reference names the recorded file; loaded again its object spans the file.
TEST_F(RecorderTest, RecordingAtOnceBecomesAMovieThatSpansItsFile) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  SetProgramFolder(kFolderMyTV, nullptr, Path("elsewhere").c_str());
  Click(ID_RECORDER_RECORD);
  Advance(10);
  Click(ID_RECORDER_RECORD);
  const std::vector<std::string> movies = MoviesIn(Path("tv"));
  ASSERT_EQ(1u, movies.size());
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderMyTV, nullptr, folder, sizeof folder, 0);
  EXPECT_EQ(fs::path(Path("tv")).lexically_normal(), (fs::path(folder) / "").parent_path().lexically_normal())
      << "the recording folder follows the recording";
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(movies[0]);
  ASSERT_GT(bytes.size(), 48u);
  EXPECT_EQ(0, std::memcmp(bytes.data(), "RIFF", 4));
  EXPECT_EQ(bytes.size() - 8, Word(bytes, 4));
  EXPECT_EQ(0, std::memcmp(bytes.data() + 8, "ZYLO", 4));
  EXPECT_EQ(0, std::memcmp(bytes.data() + 12, "SVIP", 4));
  EXPECT_EQ(20u, Word(bytes, 16));
  EXPECT_EQ(1u, Word(bytes, 20));
  EXPECT_EQ(1u, Word(bytes, 32)) << "one media file";
  EXPECT_EQ(0u, Word(bytes, 36));
  const std::string mpg = fs::path(movies[0]).replace_extension(".MPG").string();
  ASSERT_TRUE(fs::exists(mpg));
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(std::string::npos, text.find(fs::path(mpg).filename().string())) << "the media reference names the file";

  CloseVideoRecorderWindow();
  ProjektInfo* movie = LoadMovieFile(movies[0].c_str(), 1, 0, nullptr, 0);
  ASSERT_NE(movie, nullptr);
  SampleInfo* track = GetTrackAtIndex(movie, 0);
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(1, track->si_PlayListEntries);
  for (PlayListEntry* object : ObjectsOf(track)) {
    ASSERT_NE(object->ple_SourceProjekt, nullptr);
    EXPECT_EQ(0, object->ple_StartSample);
    EXPECT_EQ(object->ple_SourceProjekt->pi_Size, object->ple_EndSample) << "the object spans the whole file";
    EXPECT_NEAR(10.0, static_cast<double>(object->ple_EndSample) / object->ple_SourceProjekt->pi_Periods, 0.05);
  }
  DeleteProjekt(movie);
}

// A planned 60-second recording of a digital service starts 8 s early and
// ends on time; its file holds 68 s of pictures and its movie opens.
TEST_F(RecorderTest, PlannedDigitalRecordingStartsEarlyAndEndsOnTime) {
  UseReceiver(3);
  auto* entry = new struct_ExtendedRecordList;
  entry->pStartTime = new CTime(now_ + 100);
  entry->pEndTime = new CTime(now_ + 160);
  entry->nChannel = 1;
  std::snprintf(entry->szChannelName, sizeof entry->szChannelName, "%s", "Alpha");
  entry->pszTitle = JxDupRecordString("News");
  entry->pszFileName = JxDupRecordString((Path("tv") + "/News.MPG").c_str());
  ASSERT_GE(guide_->InsertRecord(entry), 0);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  const time_t start = guide_->GetFirstRecordEntry()->pStartTime->GetTime();
  while (now_ < start - 9) Advance(1);
  EXPECT_FALSE(recorder->IsRecording()) << "9 s before the start";
  Advance(1);
  EXPECT_TRUE(recorder->IsRecording()) << "8 s before the start";
  EXPECT_EQ(RECSTATE_DIGITAL_RECORD, SampleBase->sb_nVideoRecorderState);
  Advance(67);
  EXPECT_TRUE(recorder->IsRecording()) << "still one second to go";
  Advance(1);
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_TRUE(MoviesIn(Path("tv")).empty()) << "finished ten seconds after the stop";
  Advance(10);
  EXPECT_FALSE(recorder->IsFinishPending());
  EXPECT_EQ(nullptr, guide_->GetFirstRecordEntry()) << "the planned recording was made and left the list";

  const std::vector<std::string> movies = MoviesIn(Path("tv"));
  ASSERT_EQ(1u, movies.size());
  std::string mpg;
  for (const auto& e : fs::directory_iterator(Path("tv")))
    if (e.path().extension() == ".MPG") mpg = e.path().string();
  ASSERT_FALSE(mpg.empty());
  const std::vector<std::string> probe = readerfix::FfprobeStream(mpg, "v:0", "stream=duration");
  ASSERT_FALSE(probe.empty());
  EXPECT_NEAR(68.0, std::stod(probe[0]), 0.04) << "68 s of pictures, give or take one";
  ProjektInfo* movie = LoadMovieFile(movies[0].c_str(), 1, 0, nullptr, 0);
  ASSERT_NE(movie, nullptr);
  DeleteProjekt(movie);
}

// Closing half a minute before an armed start asks first: "Do not close!"
// keeps the window and the plan, "Delete recording" removes the plan.
TEST_F(RecorderTest, ClosingJustBeforeAPlannedStartAsksFirst) {
  auto* entry = new struct_ExtendedRecordList;
  entry->pStartTime = new CTime(now_ + 30);
  entry->pEndTime = new CTime(now_ + 90);
  entry->pszFileName = JxDupRecordString((Path("tv") + "/Soon.MPG").c_str());
  ASSERT_GE(guide_->InsertRecord(entry), 0);
  ASSERT_NE(Open(), nullptr);
  std::vector<std::string> asked;
  int button = 0;
  SetCReqOpenedHook([&](CReq& req) {
    char text[512] = {};
    ::GetWindowText(req.GetSafeHwnd(), text, sizeof text);
    asked.push_back(text);
    if (button) {
      HWND item = ::GetDlgItem(req.GetSafeHwnd(), button);
      RECT r{};
      ::GetClientRect(item, &r);
      ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
      ::PostMessage(item, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, r.bottom / 2));
    } else {
      JxInputKey(VK_ESCAPE, true);
      JxInputKey(VK_ESCAPE, false);
    }
  });
  // Escape, then "Do not close!" (the second button).
  for (int first : {0, 399}) {
    button = first;
    Click(ID_RECORDER_CLOSE);
    EXPECT_TRUE(vrec::IsRecorderWindowActive()) << "Escape and \"Do not close!\" keep the window";
    EXPECT_NE(nullptr, guide_->GetFirstRecordEntry());
  }
  EXPECT_EQ(2u, asked.size());
  button = 197;
  Click(ID_RECORDER_CLOSE);
  SetCReqOpenedHook(nullptr);
  EXPECT_FALSE(vrec::IsRecorderWindowActive());
  EXPECT_EQ(nullptr, guide_->GetFirstRecordEntry()) << "\"Delete recording\" removes the plan";
}

// A channel search keeps the window busy: its commands are refused until
// the search ends it or its time is over.
TEST_F(RecorderTest, AChannelSwitchKeepsTheWindowBusyUntilItsTimeIsOver) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  recorder->ScheduleChannelSwitch(true, 0x0FFFFFFF, 500);
  Click(ID_RECORDER_CLOSE);
  ::SendMessage(recorder->m_hWnd, WM_TIMER, TIMER_CHANNEL_SWITCH, 0);
  EXPECT_TRUE(vrec::IsRecorderWindowActive());
  EXPECT_TRUE(recorder->IsBusy());
  recorder->ScheduleChannelSwitch(false, 10000, 500);
  EXPECT_FALSE(recorder->IsBusy());

  // A short switch ends at the first tick after its time.
  recorder->ScheduleChannelSwitch(true, 1, 500);
  EXPECT_TRUE(recorder->IsBusy());
  EXPECT_TRUE(jxtest::WaitFor("the switch's end", [recorder] { return !recorder->IsBusy(); }, {}, [recorder] {
    ::SendMessage(recorder->m_hWnd, WM_TIMER, TIMER_CHANNEL_SWITCH, 0);
  }));
  Click(ID_RECORDER_CLOSE);
  EXPECT_FALSE(vrec::IsRecorderWindowActive());
}

// While the window is open new movies are 720 × 480 at 29.97 frames in an
// NTSC country, 720 × 576 at 25 elsewhere, and the precision is 0x20001; the
// values before come back when it closes.
TEST_F(RecorderTest, OpeningOverridesTheMovieFormatAndClosingRestoresIt) {
  for (bool ntsc : {true, false}) {
    ProgramBaseServices base = SetProgramBaseServices(ProgramBaseServices{});
    ProgramBaseServices changed = base;
    changed.isNtscCountry = ntsc ? +[] { return true; } : +[] { return false; };
    SetProgramBaseServices(changed);
    InitialSettings.movieWidth = 1920;
    InitialSettings.movieHeight = 1080;
    InitialSettings.frameRate = 50.0;
    ProgramSettings.RealtimePrecision = 1;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(720, InitialSettings.movieWidth);
    EXPECT_EQ(ntsc ? 480 : 576, InitialSettings.movieHeight);
    EXPECT_EQ(ntsc ? 29.970029970029973 : 25.0, InitialSettings.frameRate);
    EXPECT_EQ(kRecorderPrecision, ProgramSettings.RealtimePrecision);
    CloseVideoRecorderWindow();
    EXPECT_EQ(1920, InitialSettings.movieWidth);
    EXPECT_EQ(1080, InitialSettings.movieHeight);
    EXPECT_EQ(50.0, InitialSettings.frameRate);
    EXPECT_EQ(1, ProgramSettings.RealtimePrecision);
    SetProgramBaseServices(base);
  }
}

// The monitor's button 1099 puts the window in the monitor's place; the
// button again leaves the one window.
TEST_F(RecorderTest, TheMonitorsButtonOpensOneWindow) {
  InstallRecorderServices();
  ASSERT_TRUE(CreateVideoMonitorWindow(true));
  ::SendMessage(GetVideoMonitor()->m_hWnd, WM_COMMAND, MAKEWPARAM(1099, BN_CLICKED), 0);
  ASSERT_TRUE(jxtest::WaitFor("the recorder window", [] { return vrec::IsRecorderWindowActive(); }, {},
                              [] { JxPumpMessages(); }));
  EXPECT_EQ(nullptr, GetVideoMonitor()) << "the window takes the monitor's place";
  CRecorder* first = GetRecorderWindow();
  EXPECT_TRUE(monitorlaunch::OpenVideoRecorder());
  JxPumpMessages();
  EXPECT_EQ(first, GetRecorderWindow());
  CloseVideoRecorderWindow();
  EXPECT_NE(nullptr, GetVideoMonitor()) << "closing gives the monitor back";
}

// A timeshift's movie grows with its file: the file is opened once it holds a
// picture, and its object and the movie follow the file's end while it is
// written.
// An analog timeshift whose writer goes on in a new part file: the part
// follows the movie's last object, and grows with its file.
TEST_F(RecorderTest, AnAnalogTimeshiftsNextPartFollowsInItsMovie) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Click(ID_RECORDER_TIMESHIFT);
  Advance(4);
  ProjektInfo* movie = recorder->RecordingProject();
  ASSERT_NE(movie, nullptr);
  auto* device = dynamic_cast<CSimulatedRecorderCapture*>(recorder->Capture());
  ASSERT_NE(device, nullptr);
  const std::vector<std::string> files = device->RecordedFiles();
  ASSERT_EQ(1u, files.size());
  fs::path next(files[0]);
  next.replace_filename(next.stem().string() + "_2" + next.extension().string());
  ASSERT_TRUE(device->StartNextPart(next.string()));
  Advance(4);
  std::vector<PlayListEntry*> objects;
  for (PlayListEntry* o : ObjectsOf(GetTrackAtIndex(movie, 0))) objects.push_back(o);
  ASSERT_EQ(2u, objects.size());
  EXPECT_EQ(next.string(), fs::path(objects[1]->ple_SourceProjekt->pi_DirName) / objects[1]->ple_SourceProjekt->pi_FileName);
  EXPECT_GE(objects[1]->ple_StartZeit, objects[0]->ple_EndZeit - movie->pi_Periods / 25);
  Advance(1);
  size_t count = 0;
  for (PlayListEntry* o : ObjectsOf(GetTrackAtIndex(movie, 0))) count += o != nullptr;
  EXPECT_EQ(2u, count) << "added once";
  Click(ID_RECORDER_TIMESHIFT);
}

// The next part of an analog timeshift is added with the alternative add
// flags under the program's option for them.
TEST(RecorderTimeshiftParts, TheProgramsOptionChoosesTheAddFlags) {
  const uint32_t saved = InitialSettings.flags;
  const struct {
    uint32_t flags;
    uint32_t added;
  } cases[] = {{0, 4097}, {0x10000000, 36865}, {0xEFFFFFFF, 4097}, {0xFFFFFFFF, 36865}};
  for (const auto& c : cases) {
    InitialSettings.flags = c.flags;
    EXPECT_EQ(c.added, RecorderTimeshiftPartAddFlags()) << std::hex << c.flags;
  }
  InitialSettings.flags = saved;
}

TEST_F(RecorderTest, TimeshiftObjectGrowsWithItsFile) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Click(ID_RECORDER_TIMESHIFT);
  EXPECT_EQ(nullptr, recorder->RecordingProject()) << "the file holds no picture yet";
  Advance(2);
  ProjektInfo* movie = recorder->RecordingProject();
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(RecorderPictureSource::DelayedEngine, recorder->PictureSource());
  PlayListEntry* object = nullptr;
  for (PlayListEntry* o : ObjectsOf(GetTrackAtIndex(movie, 0))) object = o;
  ASSERT_NE(object, nullptr);
  auto seconds = [&] { return static_cast<double>(object->ple_EndZeit - object->ple_StartZeit) / movie->pi_Periods; };
  const double first = seconds();
  Advance(10);
  EXPECT_GT(seconds(), first + 8.5);
  // 12 s written: the length follows the file's size, within a tenth.
  EXPECT_LE(seconds(), 12.0 * 1.1);
  // The engine finds the objects at a position by their drawn ends, and
  // renders nothing past the movie's size: both reach the grown end.
  EXPECT_EQ(object->ple_EndZeit, object->ple_TempEndZeit);
  EXPECT_EQ(object->ple_EndZeit, movie->pi_Size);
  Click(ID_RECORDER_TIMESHIFT);
  ASSERT_EQ(1u, recorder->FinishedRecordings().size());
  ProjektInfo* finished = recorder->FinishedRecordings()[0];
  for (PlayListEntry* o : ObjectsOf(GetTrackAtIndex(finished, 0)))
    EXPECT_NEAR(12.0, static_cast<double>(o->ple_EndZeit - o->ple_StartZeit) / finished->pi_Periods, 0.05)
        << "the finished recording spans its whole file";
  EXPECT_EQ(object->ple_SourceProjekt->pi_Size, object->ple_EndSample) << "the object ends where its file ends";
}

// The first opening marks the introductory video as offered (the program
// folder has no "Tutorials/recorder.wmv" here, so nothing is asked); later
// openings leave the flags alone.
TEST_F(RecorderTest, FirstOpeningMarksTheIntroductoryVideoOffered) {
  ProgramSettings.VidRecFlags = 160;
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(160 | kVidRecIntroOffered, ProgramSettings.VidRecFlags);
  EXPECT_FALSE(OfferIntroductoryVideo());
  CloseVideoRecorderWindow();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(160 | kVidRecIntroOffered, ProgramSettings.VidRecFlags);
}

// "Record now" with a planned start less than five minutes away asks first:
// Escape ("No") records nothing, Enter ("Yes") records.
TEST_F(RecorderTest, RecordNowBeforeAPlannedStartAsksFirst) {
  auto* entry = new struct_ExtendedRecordList;
  entry->pStartTime = new CTime(now_ + 4 * 60);
  entry->pEndTime = new CTime(now_ + 10 * 60);
  entry->pszFileName = JxDupRecordString((Path("tv") + "/Later.MPG").c_str());
  ASSERT_GE(guide_->InsertRecord(entry), 0);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  int key = VK_ESCAPE, asked = 0;
  SetCReqOpenedHook([&](CReq&) {
    ++asked;
    JxInputKey(key, true);
    JxInputKey(key, false);
  });
  Click(ID_RECORDER_RECORD);
  EXPECT_EQ(1, asked);
  EXPECT_FALSE(recorder->IsRecording());
  key = VK_RETURN;
  Click(ID_RECORDER_RECORD);
  SetCReqOpenedHook(nullptr);
  EXPECT_EQ(2, asked);
  EXPECT_TRUE(recorder->IsRecording());
  Click(ID_RECORDER_RECORD);
}

// With "DontShowVideoPreviewVCR" set a recording starts without its picture
// (0x84); a timeshift starts with 0x184 all the same.
TEST_F(RecorderTest, HiddenPreviewSettingGivesTheCaptureFlags) {
  WriteProgramIniInt("Special", "DontShowVideoPreviewVCR", 1);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Click(ID_RECORDER_RECORD);
  EXPECT_EQ(0x84u, recorder->Capture()->CaptureFlags());
  Click(ID_RECORDER_RECORD);
  Click(ID_RECORDER_TIMESHIFT);
  EXPECT_EQ(0x184u, recorder->Capture()->CaptureFlags());
  Click(ID_RECORDER_TIMESHIFT);
  WriteProgramIniString("Special", "DontShowVideoPreviewVCR", nullptr);
}

// An aspect ratio outside 0.1 to 10 is not given to a project.
TEST_F(RecorderTest, ProjectAspectOutsideItsRangeIsLeft) {
  ProjektInfo* movie = NewMovie(1);
  const std::pair<double, double> cases[] = {{0.05, 1.5}, {11.0, 1.5}, {16.0 / 9.0, 16.0 / 9.0}, {0.1, 0.1}, {10.0, 10.0}};
  for (auto [aspect, expected] : cases) {
    movie->pi_AspectRatio = 1.5;
    SetProjectAspect(movie, aspect);
    EXPECT_EQ(expected, movie->pi_AspectRatio) << aspect;
  }
}

// Of six movies in the recording folder the recordings menu lists the four
// newest, newest first; other files do not count.
TEST_F(RecorderTest, RecentRecordingsAreTheFourNewestMovies) {
  const fs::path folder = Path("recent");
  fs::create_directories(folder);
  const auto base = fs::file_time_type::clock::now();
  for (int i = 0; i < 6; ++i) {
    const fs::path movie = folder / ("Rec" + std::to_string(i) + (i == 2 ? ".lrf" : ".LRF"));
    std::ofstream(movie) << "movie";
    fs::last_write_time(movie, base - std::chrono::hours(10 - i));
  }
  std::ofstream(folder / "Rec9.MPG") << "media";
  EXPECT_EQ((std::vector<std::string>{(folder / "Rec5.LRF").string(), (folder / "Rec4.LRF").string(),
                                      (folder / "Rec3.LRF").string(), (folder / "Rec2.lrf").string()}),
            RecentRecordings(folder.string()));
  EXPECT_TRUE(RecentRecordings(Path("missing")).empty());
}

// A recording plays back from the recordings menu: the menu names the
// newest movies of the recording folder in place of its placeholder, and
// its entry shows the recording in state 2. The window's own finished
// recording is the movie played; after the window closed the movie is
// loaded from its file, and its object spans the recorded file.
TEST_F(RecorderTest, ARecordingPlaysBackFromTheRecordingsMenu) {
  const FeatureCommandServices saved = FeatureCommandServiceSlot().Get();
  InstallRecorderFeatureCommands();
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  EXPECT_FALSE(features::CanRun(FeatureArea::Recorder, 34389, nullptr)) << "nothing recorded yet";
  Click(ID_RECORDER_RECORD);
  Advance(10);
  Click(ID_RECORDER_RECORD);
  const std::vector<std::string> movies = MoviesIn(Path("tv"));
  ASSERT_EQ(1u, movies.size());
  ASSERT_EQ(1u, recorder->FinishedRecordings().size());
  ProjektInfo* finished = recorder->FinishedRecordings()[0];

  HMENU menu = ::CreatePopupMenu();
  ::AppendMenu(menu, MF_STRING, 34388, "(no recordings)");
  ::AppendMenu(menu, MF_STRING, 4164, "Setup");
  recorder->FillRecentRecordingsMenu(menu);
  ASSERT_EQ(2, ::GetMenuItemCount(menu));
  EXPECT_EQ(34389u, ::GetMenuItemID(menu, 0));
  char text[MAX_PATH] = {};
  ::GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(fs::path(movies[0]).filename().string(), text) << "the name without its folder";
  EXPECT_EQ(4164u, ::GetMenuItemID(menu, 1));
  ::DestroyMenu(menu);

  EXPECT_TRUE(features::CanRun(FeatureArea::Recorder, 34389, nullptr));
  EXPECT_FALSE(features::CanRun(FeatureArea::Recorder, 34390, nullptr)) << "one recording only";
  ASSERT_TRUE(features::Run(FeatureArea::Recorder, 34389, nullptr, 0));
  EXPECT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  EXPECT_EQ(RecorderPictureSource::VideoEngine, recorder->PictureSource());
  EXPECT_EQ(finished, recorder->PlaybackProject()) << "the open movie is not loaded twice";
  EXPECT_EQ(finished, recorder->ActiveProject());
  EXPECT_FALSE(features::Run(FeatureArea::Recorder, 34390, nullptr, 0));

  // From the TV page the movie stays open in the main program.
  CloseVideoRecorderWindow();
  ASSERT_TRUE(IsLoadedProjekt(finished));
  DeleteProjekt(finished);

  recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(features::Run(FeatureArea::Recorder, 34389, nullptr, 0));
  ProjektInfo* played = recorder->PlaybackProject();
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  EXPECT_STREQ(fs::path(movies[0]).filename().string().c_str(), played->pi_FileName);
  SampleInfo* track = GetTrackAtIndex(played, 0);
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(1, track->si_PlayListEntries);
  for (PlayListEntry* object : ObjectsOf(track)) {
    ASSERT_NE(object->ple_SourceProjekt, nullptr);
    EXPECT_EQ(object->ple_SourceProjekt->pi_Size, object->ple_EndSample) << "the object spans the whole file";
    EXPECT_NEAR(10.0, static_cast<double>(object->ple_EndSample) / object->ple_SourceProjekt->pi_Periods, 0.05);
  }
  // Opened again it stays the one movie.
  ASSERT_TRUE(features::Run(FeatureArea::Recorder, 34389, nullptr, 0));
  EXPECT_EQ(played, recorder->PlaybackProject());
  // Closing the playback project closes its movie.
  recorder->ClosePlaybackProject();
  EXPECT_EQ(nullptr, recorder->PlaybackProject());
  EXPECT_FALSE(IsLoadedProjekt(played));
  FeatureCommandServiceSlot().Exchange(saved);
}

// The information bar follows a recording: while it runs the right pane
// shows the free space of the recording folder's drive and the main pane
// the time and megabytes recorded; when the list is armed and once a
// recording is finished the main pane names the next planned recording, or
// says that none is planned.
TEST_F(RecorderTest, TheInformationBarFollowsTheRecording) {
  auto* entry = new struct_ExtendedRecordList;
  entry->pStartTime = new CTime(2007, 3, 7, 21, 30, 0);
  entry->pEndTime = new CTime(2007, 3, 7, 22, 0, 0);
  entry->pszTitle = JxDupRecordString("Late news");
  entry->pszFileName = JxDupRecordString((Path("tv") + "/Late.MPG").c_str());
  ASSERT_GE(guide_->InsertRecord(entry), 0);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CVCRStatusBarCtrl* bar = recorder->StatusBar();
  ASSERT_NE(bar, nullptr);
  auto pane = [bar](int id) { return bar->PaneText(id); };
  const std::regex freeSpace("Free: [0-9][0-9.,]*MB");
  // Arming the list names its first recording.
  recorder->ArmNextScheduledRecording();
  EXPECT_EQ("next recording: 07.03.07 21:30", pane(IDC_STATUS_MAIN));

  Click(ID_RECORDER_RECORD);
  Advance(7);
  ASSERT_TRUE(recorder->IsRecording());
  EXPECT_TRUE(std::regex_match(pane(IDC_STATUS_RIGHT), freeSpace)) << pane(IDC_STATUS_RIGHT);
  std::smatch recorded;
  const std::string main = pane(IDC_STATUS_MAIN);
  ASSERT_TRUE(std::regex_match(main, recorded, std::regex("Recorded: 0h 0min ([0-9]+)sec \\(([0-9]+)MB\\)"))) << main;
  EXPECT_NEAR(static_cast<int>(recorder->RecordedSeconds()), std::stoi(recorded[1]), 1);
  EXPECT_EQ(std::to_string(recorder->RecordedBytes() / 1048576), recorded[2].str());

  Click(ID_RECORDER_RECORD);
  ASSERT_FALSE(recorder->IsRecording());
  // The capture's frame rate is told first, for the time of a timed text.
  EXPECT_EQ("last capture: 25.0 frames/s", pane(IDC_STATUS_MAIN));
  ::SendMessage(bar->m_hWnd, WM_TIMER, TIMER_STATUS_TIMED_TEXT, 0);
  Advance(1);
  EXPECT_EQ("next recording: 07.03.07 21:30", pane(IDC_STATUS_MAIN));
  EXPECT_TRUE(std::regex_match(pane(IDC_STATUS_RIGHT), freeSpace)) << pane(IDC_STATUS_RIGHT);

  guide_->RemoveRecord(guide_->GetFirstRecordEntry());
  Click(ID_RECORDER_RECORD);
  Advance(2);
  Click(ID_RECORDER_RECORD);
  ::SendMessage(bar->m_hWnd, WM_TIMER, TIMER_STATUS_TIMED_TEXT, 0);
  recorder->ArmNextScheduledRecording();
  EXPECT_EQ("No recording programmed", pane(IDC_STATUS_MAIN));
}

// Live on the TV page the information bar under the bar names the next
// planned recording: the live state clears the main pane, and each record
// poll names the recording again while nothing records. With nothing planned
// no poll runs and the bar stays blank.
TEST_F(RecorderTest, LiveOnTheTvPageTheInformationBarNamesTheNextPlannedRecording) {
  for (const bool planned : {true, false}) {
    SCOPED_TRACE(planned ? "planned" : "nothing planned");
    if (planned) {
      auto* entry = new struct_ExtendedRecordList;
      entry->pStartTime = new CTime(2007, 3, 8, 20, 15, 0);
      entry->pEndTime = new CTime(2007, 3, 8, 21, 45, 0);
      entry->pszTitle = JxDupRecordString("Evening film");
      entry->pszFileName = JxDupRecordString((Path("tv") + "/Evening.MPG").c_str());
      ASSERT_GE(guide_->InsertRecord(entry), 0);
    }
    CRecorder* recorder = Open();
    ASSERT_NE(recorder, nullptr);
    CVCRStatusBarCtrl* bar = recorder->StatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(::IsWindowVisible(bar->m_hWnd));
    Advance(1);
    std::string main = bar->PaneText(IDC_STATUS_MAIN);
    if (planned) {
      EXPECT_EQ("next recording: 08.03.07 20:15", main);
    } else {
      main.erase(0, main.find_first_not_of(' '));
      EXPECT_EQ("", main);
    }
    CloseVideoRecorderWindow();
    JxPumpMessages();
    if (planned) guide_->RemoveRecord(guide_->GetFirstRecordEntry());
  }
}

// Closing the window leaves the next planned recording for the tray server,
// and nothing is asked for one an hour away.
TEST_F(RecorderTest, ClosingLeavesTheNextPlannedRecordingInTheRegistry) {
  auto* entry = new struct_ExtendedRecordList;
  entry->pStartTime = new CTime(now_ + 3600);
  entry->pEndTime = new CTime(now_ + 7200);
  std::snprintf(entry->szChannelName, sizeof entry->szChannelName, "%s", "Alpha");
  entry->pszFileName = JxDupRecordString((Path("tv") + "/Evening.MPG").c_str());
  ASSERT_GE(guide_->InsertRecord(entry), 0);
  ASSERT_NE(Open(), nullptr);
  Click(ID_RECORDER_CLOSE);
  EXPECT_FALSE(vrec::IsRecorderWindowActive());
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRecorderRegistryKey, 0, KEY_READ, &key));
  DWORD start = 0, type = 0, size = sizeof start;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "StartTime", nullptr, &type, reinterpret_cast<BYTE*>(&start), &size));
  EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
  EXPECT_EQ(static_cast<DWORD>(now_ + 3600), start);
  char channel[256] = {};
  size = sizeof channel;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "Channel", nullptr, &type, reinterpret_cast<BYTE*>(channel), &size));
  EXPECT_STREQ("Alpha", channel);
  RegCloseKey(key);
}

// The main menu's instant-record items reach the open window: enabled only
// while it is open, checked for the chosen duration.
TEST_F(RecorderTest, MainMenuInstantRecordReachesTheWindow) {
  const FeatureCommandServices saved = FeatureCommandServiceSlot().Get();
  InstallRecorderFeatureCommands();
  EXPECT_FALSE(features::CanRun(FeatureArea::Recorder, 34383, nullptr)) << "no window";
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(features::CanRun(FeatureArea::Recorder, 34383, nullptr));
  EXPECT_FALSE(features::CanRun(FeatureArea::Recorder, 34389, nullptr)) << "the recordings menu is not there yet";
  EXPECT_TRUE(features::Run(FeatureArea::Recorder, 34383, nullptr, 0));
  EXPECT_TRUE(recorder->IsRecording());
  EXPECT_TRUE(features::IsChecked(FeatureArea::Recorder, 34383, nullptr));
  EXPECT_FALSE(features::IsChecked(FeatureArea::Recorder, 34382, nullptr));
  Advance(60 * 60 + 1);
  EXPECT_FALSE(recorder->IsRecording()) << "60 minutes";
  FeatureCommandServiceSlot().Exchange(saved);
}

// Without a device that opens there is no picture and "Record" only says why;
// a record file that cannot be written leaves the window live and no movie.
TEST_F(RecorderTest, RecordingThatCannotStartLeavesNothingBehind) {
  SetRecorderCaptureFactory([this] { return std::make_unique<CSimulatedRecorderCapture>(Path("missing.ts"), 0); });
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(RecorderPictureSource::None, recorder->PictureSource());
  {
    ScriptedRequesters requesters;
    Click(ID_RECORDER_RECORD);
    ASSERT_EQ(1u, requesters.Shown().size());
    EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("You have not selected a channel"));
  }
  EXPECT_FALSE(recorder->IsRecording());
  CloseVideoRecorderWindow();

  UseReceiver(0);
  std::ofstream(Path("blocked")) << "a file, not a folder";
  std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", (Path("blocked") + "/tv").c_str());
  recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Click(ID_RECORDER_RECORD);
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_EQ(RECSTATE_ANALOG_LIVE, SampleBase->sb_nVideoRecorderState);
  EXPECT_EQ(RecorderPictureSource::PreviewGraph, recorder->PictureSource());
  EXPECT_TRUE(recorder->FinishedRecordings().empty());
}

// The one-touch commands record 30 × (id − 34381) minutes.
TEST_F(RecorderTest, OneTouchDurationEndsTheRecording) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ::SendMessage(recorder->m_hWnd, WM_COMMAND, 34382, 0);
  EXPECT_TRUE(recorder->IsRecording());
  EXPECT_TRUE(recorder->IsRecordDurationSelected(34382));
  Advance(30 * 60);
  EXPECT_TRUE(recorder->IsRecording());
  Advance(1);
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_EQ(1u, recorder->FinishedRecordings().size());
}

// A planned recording whose device does not open: the user is asked to try
// again (the plan stays and the poll goes on) or to close (the plan goes and
// the window closes).
TEST_F(RecorderTest, APlannedRecordingWithoutItsDeviceAsksToRetryOrClose) {
  SetRecorderCaptureFactory([this] { return std::make_unique<CSimulatedRecorderCapture>(Path("missing.ts"), 0); });
  ASSERT_TRUE(CreateUiMailbox());
  auto* entry = new struct_ExtendedRecordList;
  entry->pStartTime = new CTime(now_ + 30);
  entry->pEndTime = new CTime(now_ + 90);
  entry->pszFileName = JxDupRecordString((Path("tv") + "/Missing.MPG").c_str());
  ASSERT_GE(guide_->InsertRecord(entry), 0);
  ASSERT_NE(Open(), nullptr);
  {
    ScriptedRequesters requesters;
    requesters.QueueAnswer(1);  // "Retry"
    requesters.QueueAnswer(2);  // "Close"
    Advance(1);
    ASSERT_EQ(1u, requesters.Shown().size());
    EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("could not be established"));
    EXPECT_EQ((std::vector<std::string>{"Retry", "Close"}), requesters.Shown()[0].buttons);
    EXPECT_NE(nullptr, guide_->GetFirstRecordEntry()) << "kept for the retry";
    Advance(1);
    EXPECT_EQ(2u, requesters.Shown().size());
  }
  JxPumpMessages();
  EXPECT_EQ(nullptr, GetRecorderWindow()) << "closed";
  EXPECT_EQ(nullptr, guide_->GetFirstRecordEntry()) << "the plan went";
  DestroyUiMailbox();
}

}  // namespace
