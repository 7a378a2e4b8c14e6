// The capture command of the main window on the simulated camcorder: the DV
// recording dialog opens, records twenty seconds of tape in two scenes, and
// after OK the movie holds the recording as two objects split at the scene
// and is named after it; after Cancel the user's "Delete" removes the files
// and "No" keeps them in a movie of their own. The audio and video capture
// command opens the capture dialog.
#include "DVRecordFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "../capturedlg/CaptureDialogFixture.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixerStrips.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "capture/options/CaptureOptions.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramSettings.h"
#include "core/memory/ProgramBase.h"
#include "model/insert/ImportMedia.h"

#include "capture/dvrecord/CaptureCommand.h"
#include "capture/dvrecord/DVRecordServices.h"
#include "capture/dvrecord/StreamSettings.h"
#include "core/system/Requesters.h"
#include "dsp/effects/TempoPitch.h"
#include "model/records/ProjektFunctions.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/services/MonitorServices.h"
#include "platform/mfc/FrameWnd.h"
#include "support/ModalSteps.h"

namespace {

using namespace dvrecfix;

class DVCaptureCommand : public DVRecordTest {
 protected:
  void SetUp() override {
    DVRecordTest::SetUp();
    JxUseManualClock(true);
    savedServices_ = DVRecordServiceSlot().Get();
    savedEditing_ = ProgramSettings.CaptureOptionFlags;
  }
  void TearDown() override {
    jxtest::ModalSteps::Disarm();
    JxUseManualClock(false);
    DVRecordServiceSlot().Exchange(savedServices_);
    ProgramSettings.CaptureOptionFlags = savedEditing_;
    DVRecordTest::TearDown();
  }
  static CDVRecord* DialogOf(HWND window) { return dynamic_cast<CDVRecord*>(CWnd::FromHandlePermanent(window)); }
  // The engine module's dialog: Auto start and Record, then OK once the
  // tape's end has stopped the recording.
  static std::vector<jxtest::ModalSteps::Step> EngineRecordsTheTape() {
    return {[](HWND w) {
              ASSERT_NE(DialogOf(w), nullptr);
              JxAdvanceClock(1000);
              Click(w, dvrec::kAutoStart);
              Click(w, dvrec::kRecord);
            },
            [](HWND w) {
              CDVRecord* dialog = DialogOf(w);
              ASSERT_NE(dialog, nullptr);
              EXPECT_TRUE(UpdateUntil(w, [&] { return dialog->AutoStopped(); }));
              Click(w, IDOK);
            }};
  }
  // Inside the dialog: the tape runs fast, the recording starts with the
  // tape and ends with it.
  std::vector<jxtest::ModalSteps::Step> RecordSteps(int endButton) {
    return {[this](HWND w) {
              CDVRecord* dialog = DialogOf(w);
              ASSERT_NE(dialog, nullptr);
              Speed(dialog->Controller());
              // A click where the last run clicked is no double click.
              JxAdvanceClock(1000);
              // From the tape's start (an earlier run left it at its end).
              ASSERT_EQ(dialog->Controller()->SeekToAtn(0), S_OK);
              Click(w, dvrec::kAutoStart);
              Click(w, dvrec::kRecord);
            },
            [endButton](HWND w) {
              CDVRecord* dialog = DialogOf(w);
              ASSERT_NE(dialog, nullptr);
              EXPECT_TRUE(UpdateUntil(w, [&] { return dialog->AutoStopped(); }));
              Click(w, endButton);
            }};
  }
  DVRecordServices savedServices_;
  int32_t savedEditing_ = 0;

 public:
  const std::string& Recordings() const { return recordings_; }
  std::vector<jxtest::ModalSteps::Step> RecordTheTape(int endButton) { return RecordSteps(endButton); }
  // Records a tape of two HDV recordings with sound at `rate` into a 48 kHz
  // movie and checks its objects and its sound.
  void RecordAnHdvTapeOfTwoRecordings(const char* rate);
};

TEST_F(DVCaptureCommand, TwentySecondsInTwoScenesBecomeTwoObjectsOfTheMovie) {
  const std::vector<uint8_t> tape = MakeTape(20, 250);
  ASSERT_EQ(tape.size(), 500u * kDvPalFrameBytes);
  // "Edit after recording": scenes found while recording, kept as objects.
  ProgramSettings.CaptureOptionFlags = static_cast<int32_t>(kCaptureOptionScenes | kCaptureOptionImport);
  ProjektInfo* movie = NewMovie(4);
  jxtest::ModalSteps::Arm(RecordTheTape(IDOK));
  EXPECT_TRUE(RunCaptureCommandOf(kCommandDVRecording, movie, 0));

  const std::string video = recordings_ + "/Record.AVI";
  EXPECT_EQ(readerfix::FfprobeStream(video, "v:0", "stream=codec_name"), (std::vector<std::string>{"dvvideo"}));
  EXPECT_EQ(readerfix::FfprobeStream(video, "a:0", "stream=codec_name,sample_rate,channels"),
            (std::vector<std::string>{"pcm_s16le", "48000", "2"}));
  const std::string copy = Path("copy.dv");
  ASSERT_TRUE(readerfix::RunFfmpeg({"-i", video, "-map", "0:v", "-c", "copy", "-f", "rawvideo", copy}));
  const std::vector<uint8_t> frames = ReadAll(copy);
  EXPECT_EQ(frames.size() / kDvPalFrameBytes, 500u);
  EXPECT_TRUE(frames == tape);

  ASSERT_EQ(ObjectCount(movie, 0), 2);
  EXPECT_EQ(ObjectAt(movie, 0, 0)->ple_EndSample, 480000);
  EXPECT_EQ(ObjectAt(movie, 0, 1)->ple_StartSample, 480000);
  EXPECT_EQ(ObjectAt(movie, 0, 1)->ple_EndSample, 960000);
  // A movie without a file is named after the recording.
  EXPECT_STREQ(movie->pi_FileName, "Record.LRF");
  EXPECT_STREQ(movie->pi_OriginalFileName, video.c_str());
}

// "Record DV as MPEG" from the main window: the capture engine module's
// dialog records the tape until its end as an MPEG file, which after OK is
// the movie's object.
TEST_F(DVCaptureCommand, DVAsMpegRecordsTheTapeThroughTheEngineModuleIntoTheMovie) {
  MakeTape(8);
  // The camcorder's own clock runs twice as fast: the encoder keeps pace with
  // it even in a checked build, so no picture finds the module's four seconds
  // of buffers full and the whole tape is recorded.
  std::ofstream(devices_ + "/camcorder.ini") << "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\n"
                                                "Media=video/dvsd\nTape=1\nSource=tape.dv\nFrameRate=25\nClockRate=2\n";
  ProjektInfo* movie = NewMovie(4);
  jxtest::ModalSteps::Arm(EngineRecordsTheTape());
  EXPECT_TRUE(RunCaptureCommandOf(kCommandDVAsMpeg, movie, 0));
  const std::string video = recordings_ + "/Record.MPG";
  EXPECT_EQ(readerfix::FfprobeStream(video, "v:0", "stream=codec_name,width,height"),
            (std::vector<std::string>{"mpeg2video", "720", "576"}));
  EXPECT_EQ(readerfix::FfprobeStream(video, "a:0", "stream=codec_name,sample_rate,channels"),
            (std::vector<std::string>{"mp2", "48000", "2"}));
  EXPECT_FALSE(std::filesystem::exists(recordings_ + "/Record.AVI"));
  ASSERT_GE(ObjectCount(movie, 0), 1);
  const PlayListEntry* object = ObjectAt(movie, 0, 0);
  ASSERT_NE(object->ple_SourceProjekt, nullptr);
  // The MPEG file, all eight seconds of it.
  EXPECT_STREQ(object->ple_SourceProjekt->pi_FileName, "Record.MPG");
  EXPECT_EQ(object->ple_EndSample - object->ple_StartSample, 384000);
  EXPECT_STREQ(movie->pi_FileName, "Record.LRF");
}

// "Edit after recording" with DV as MPEG: the module finds the tape's scene
// while it records, and the MPEG file comes into the movie as one object a
// scene.
TEST_F(DVCaptureCommand, DVAsMpegWithScenesFoundWhileRecordingBringsAnObjectAScene) {
  MakeTape(8, 100);
  std::ofstream(devices_ + "/camcorder.ini") << "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\n"
                                                "Media=video/dvsd\nTape=1\nSource=tape.dv\nFrameRate=25\nClockRate=2\n";
  ProgramSettings.CaptureOptionFlags = static_cast<int32_t>(kCaptureOptionScenes | kCaptureOptionImport);
  ProjektInfo* movie = NewMovie(4);
  jxtest::ModalSteps::Arm(EngineRecordsTheTape());
  EXPECT_TRUE(RunCaptureCommandOf(kCommandDVAsMpeg, movie, 0));
  ASSERT_EQ(ObjectCount(movie, 0), 2);
  for (int i = 0; i < 2; ++i)
    EXPECT_STREQ(ObjectAt(movie, 0, i)->ple_SourceProjekt->pi_FileName, "Record.MPG");
  // The date jumps at frame 100: four seconds in.
  EXPECT_EQ(ObjectAt(movie, 0, 0)->ple_StartSample, 0);
  EXPECT_EQ(ObjectAt(movie, 0, 0)->ple_EndSample, 192000);
  EXPECT_EQ(ObjectAt(movie, 0, 1)->ple_StartSample, 192000);
  EXPECT_EQ(ObjectAt(movie, 0, 1)->ple_EndSample, 384000);
}

// "HDV recording" from the main window: the engine module's dialog records
// the HDV camcorder's tape until its end as its transport stream, which after
// OK is the movie's object.
TEST_F(DVCaptureCommand, HdvRecordsTheTapesTransportStreamThroughTheEngineModuleIntoTheMovie) {
  ASSERT_TRUE(readerfix::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-t", "8", "-c:v",
                                    "mpeg2video", "-b:v", "2M", "-f", "mpegts", devices_ + "/tape.m2t"}));
  std::ofstream(devices_ + "/hdv.ini") << "[Device]\nCategory=video\nFriendlyName=HDV Camcorder\nBus=firewire\n"
                                          "Media=stream/mpeg2ts\nTape=1\nSource=tape.m2t\nFrameRate=25\nClockRate=4\n";
  ProjektInfo* movie = NewMovie(4);
  jxtest::ModalSteps::Arm(EngineRecordsTheTape());
  EXPECT_TRUE(RunCaptureCommandOf(kCommandHDVRecording, movie, 0));
  const std::string video = recordings_ + "/Record.M2T";
  const std::vector<std::string> probed = readerfix::FfprobeStream(video, "v:0", "stream=codec_name,width,height");
  ASSERT_GE(probed.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(probed.begin(), probed.begin() + 3),
            (std::vector<std::string>{"mpeg2video", "1280", "720"}));
  // "Edit after recording" as it starts out (scenes found while recording,
  // imported as objects): the transport stream carries no DV recording date,
  // so the tape comes in as one object of all its eight seconds.
  EXPECT_EQ(static_cast<uint32_t>(ProgramSettings.CaptureOptionFlags), kCaptureOptionScenes | kCaptureOptionImport);
  ASSERT_EQ(ObjectCount(movie, 0), 1);
  const PlayListEntry* object = ObjectAt(movie, 0, 0);
  ASSERT_NE(object->ple_SourceProjekt, nullptr);
  EXPECT_STREQ(object->ple_SourceProjekt->pi_FileName, "Record.M2T");
  EXPECT_EQ(object->ple_StartSample, 0);
  EXPECT_EQ(object->ple_EndSample, 384000);
  // Every whole piece of the tape (64 packets each) reached the file.
  const auto taped = std::filesystem::file_size(devices_ + "/tape.m2t");
  EXPECT_EQ(std::filesystem::file_size(video), taped / (188 * 64) * (188 * 64));
}

// The tone's frequency in [from, to) seconds of 48 kHz mono samples, by
// its zero crossings.
double ToneHz(const std::vector<int16_t>& samples, double from, double to) {
  const size_t begin = static_cast<size_t>(from * 48000), end = std::min(samples.size(), size_t(to * 48000));
  int crossings = 0;
  for (size_t i = begin + 1; i < end; ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  return end > begin ? crossings / 2.0 / ((end - begin) / 48000.0) : 0;
}

// A tape of two HDV recordings (5 s of a 440 Hz tone, then 3 s of 1000 Hz
// with the pictures' clock started afresh) recorded from the main window
// into a 48 kHz movie with "Edit after recording" as it starts out: the
// engine module finds the join while it records, and the movie gets the
// whole tape as two objects split there, each with its own recording's
// sound at its place, whether the tape's sound is of the movie's rate or of
// 44.1 kHz.
void DVCaptureCommand::RecordAnHdvTapeOfTwoRecordings(const char* rate) {
  const std::string first = devices_ + "/first.m2t", second = devices_ + "/second.m2t";
  for (const auto& [file, picture, tone, seconds] : {std::tuple{first, "testsrc2", "440", "5"},
                                                     std::tuple{second, "testsrc", "1000", "3"}})
    ASSERT_TRUE(readerfix::RunFfmpeg({"-f", "lavfi", "-i", std::string(picture) + "=size=1280x720:rate=25", "-f",
                                      "lavfi", "-i", std::string("sine=frequency=") + tone + ":sample_rate=" + rate,
                                      "-t", seconds, "-c:v", "mpeg2video", "-b:v", "2M", "-c:a", "mp2", "-f",
                                      "mpegts", file}));
  {
    std::ofstream tape(devices_ + "/tape.m2t", std::ios::binary);
    for (const std::string& file : {first, second}) tape << std::ifstream(file, std::ios::binary).rdbuf();
    // The camcorder sends whole pieces of 64 packets; as a real one goes on
    // sending, null packets fill the last piece, so none of the recordings'
    // sound is left out.
    std::string null(188, '\xFF');
    null.replace(0, 4, "\x47\x1F\xFF\x10");
    for (auto size = static_cast<size_t>(tape.tellp()); size % (64 * 188) != 0; size += 188) tape << null;
  }
  std::ofstream(devices_ + "/hdv.ini") << "[Device]\nCategory=video\nFriendlyName=HDV Camcorder\nBus=firewire\n"
                                          "Media=stream/mpeg2ts\nTape=1\nSource=tape.m2t\nFrameRate=25\nClockRate=4\n";
  // Sound of another rate keeps its speed, as the program starts out: the
  // audio effects give its objects the rates' ratio.
  InstallAudioEffectTypes();
  InstallTempoPitchTypes();
  InstallAudioEffectChainServices();
  const uint32_t flags3 = InitialSettings.flags3;
  InitialSettings.flags3 |= FLAGS3_SOUND_RATE_ADAPTION;
  ProjektInfo* movie = NewMovie(4);
  struct Restore {
    uint32_t flags3;
    ~Restore() {
      // The movie and its undo copy go while the chain services that made
      // their effect chains can still free them.
      active_ = nullptr;
      for (int guard = 0; guard < 100 && SampleBase && GetHead(&SampleBase->sb_PLProjektList); ++guard)
        DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
      InitialSettings.flags3 = flags3;
      UninstallAudioEffectChainServices();
    }
  } restore{flags3};
  jxtest::ModalSteps::Arm(EngineRecordsTheTape());
  EXPECT_TRUE(RunCaptureCommandOf(kCommandHDVRecording, movie, 0));

  ASSERT_EQ(ObjectCount(movie, 0), 2);
  for (int i = 0; i < 2; ++i) EXPECT_STREQ(ObjectAt(movie, 0, i)->ple_SourceProjekt->pi_FileName, "Record.M2T");
  EXPECT_EQ(ObjectAt(movie, 0, 0)->ple_StartSample, 0);
  EXPECT_EQ(ObjectAt(movie, 0, 0)->ple_EndSample, 240000);
  EXPECT_EQ(ObjectAt(movie, 0, 1)->ple_StartSample, 240000);
  EXPECT_EQ(ObjectAt(movie, 0, 1)->ple_EndSample, 384000);
  // The sound beside them, each part from its recording's own first sample.
  ASSERT_EQ(ObjectCount(movie, 1), 2);
  EXPECT_EQ(ObjectAt(movie, 1, 1)->ple_StartZeit, 240000);
  EXPECT_EQ(ObjectAt(movie, 1, 1)->ple_OrigStartSample, 5 * std::atoi(rate));

  // The movie's sound: the first tone up to the join, the second from less
  // than a frame after it (the first recording's last sound frame runs a
  // little past its pictures) to the tape's end.
  const std::string mix = Path("mix.wav"), raw = Path("mix.raw");
  ASSERT_NE(InitProjectMixer(movie), nullptr);
  const int32_t mixed = MixdownToFile(movie, mix.c_str(), MIXDOWN_RENDER_ONLY, 0, 384000, -1);
  FreeProjectMixer(movie);
  ASSERT_EQ(mixed, 1);
  ASSERT_TRUE(readerfix::RunFfmpeg({"-i", mix, "-ac", "1", "-f", "s16le", raw}));
  const std::vector<uint8_t> bytes = ReadAll(raw);
  std::vector<int16_t> sound(bytes.size() / 2);
  std::memcpy(sound.data(), bytes.data(), sound.size() * 2);
  ASSERT_EQ(sound.size(), 384000u);
  EXPECT_NEAR(ToneHz(sound, 0.2, 5.0), 440, 5);
  EXPECT_NEAR(ToneHz(sound, 5.04, 8.0), 1000, 5);
}

TEST_F(DVCaptureCommand, AnHdvTapeOfTwoRecordingsComesIntoTheMovieAsTwoObjectsWithTheirSound) {
  RecordAnHdvTapeOfTwoRecordings("48000");
}

TEST_F(DVCaptureCommand, AnHdvTapeOfTwoRecordingsWith44kHzSoundKeepsItsLengthAndItsSoundsSpeed) {
  RecordAnHdvTapeOfTwoRecordings("44100");
}

TEST_F(DVCaptureCommand, APartFileRecordingWithASeparateSoundBringsItsWaveFileIntoTheMovie) {
  const std::vector<uint8_t> tape = MakeTape(8);
  // The part-file method, as on a drive with a small file size limit.
  ASSERT_TRUE(WriteConfigFileInt(kConfigProgramIni, "Video", "ForceUsingOldDVCapturing", 1));
  ProgramSettings.CaptureOptionFlags = static_cast<int32_t>(kCaptureOptionImport);
  ProjektInfo* movie = NewMovie(4);
  std::vector<jxtest::ModalSteps::Step> steps = RecordTheTape(IDOK);
  steps.insert(steps.begin(), [](HWND w) {
    if (SendMessage(GetDlgItem(w, dvrec::kRecordAudio), BM_GETCHECK, 0, 0) != BST_CHECKED) Click(w, dvrec::kRecordAudio);
    EXPECT_EQ(SendMessage(GetDlgItem(w, dvrec::kRecordAudio), BM_GETCHECK, 0, 0), BST_CHECKED);
  });
  jxtest::ModalSteps::Arm(steps);
  EXPECT_TRUE(RunCaptureCommandOf(kCommandDVRecording, movie, 0));
  WriteConfigFileInt(kConfigProgramIni, "Video", "ForceUsingOldDVCapturing", 0);

  const std::string part = recordings_ + "/RecordA.AVI";
  const std::string copy = Path("copy.dv");
  ASSERT_TRUE(readerfix::RunFfmpeg({"-i", part, "-map", "0:v", "-c", "copy", "-f", "rawvideo", copy}));
  EXPECT_TRUE(ReadAll(copy) == tape);
  // The sound file of its own: eight seconds of the tape's 48 kHz stereo.
  const std::string sound = recordings_ + "/Record.WAV";
  EXPECT_EQ(readerfix::FfprobeStream(sound, "a:0", "stream=codec_name,sample_rate,channels,duration_ts"),
            (std::vector<std::string>{"pcm_s16le", "48000", "2", "384000"}));
  EXPECT_EQ(std::filesystem::file_size(recordings_ + "/Record.H0"), 200u * 1920 / 128 * 4);
  // The movie has the picture on its first track and the sound file, whole,
  // on the next: the part holds no sound of its own.
  EXPECT_TRUE(readerfix::FfprobeStream(part, "a", "stream=codec_name").empty());
  EXPECT_GE(ObjectCount(movie, 0), 1);
  ASSERT_EQ(ObjectCount(movie, 1), 1);
  const PlayListEntry* object = ObjectAt(movie, 1, 0);
  ASSERT_NE(object->ple_SourceProjekt, nullptr);
  // A wave file's project is its title with ".HDP".
  EXPECT_EQ(std::filesystem::path(object->ple_SourceProjekt->pi_FileName).filename(), "Record.HDP");
  EXPECT_EQ(object->ple_EndSample - object->ple_StartSample, 384000);
}

// While a capture dialog runs, the monitor's overlay is the dialog's: the
// program's output type is switched off and given back afterwards.
TEST_F(DVCaptureCommand, TheMonitorsOverlayIsSwitchedOffWhileTheRecordingDialogRuns) {
  MakeTape(8);
  auto* owner = new CFrameWnd;
  ASSERT_TRUE(owner->Create(nullptr, "Main"));
  const LONG savedType = GetVideoOutputType();
  ASSERT_TRUE(CreateMainVideoMonitor(owner, true));
  SetVideoOutputType(2);
  RecreateMonitorDirectDrawWindow();
  CGraphics* monitor = GetVideoMonitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_TRUE(monitor->GetDirectDrawWindow()->IsSurfaceReady());
  ProjektInfo* movie = NewMovie(4);
  LONG during = -1;
  jxtest::ModalSteps::Arm({[&](HWND w) {
    during = GetVideoOutputType();
    Click(w, IDCANCEL);
  }});
  EXPECT_FALSE(RunCaptureCommandOf(kCommandDVRecording, movie, 0));
  EXPECT_EQ(during, 0);
  EXPECT_EQ(GetVideoOutputType(), 2);
  DestroyMainVideoMonitor();
  SetVideoOutputType(savedType);
  owner->DestroyWindow();
}

int32_t CountMovies() {
  int32_t count = 0;
  for (MinNode* node = FirstNode(&SampleBase->sb_PLProjektList); node; node = NextNode(node))
    if (reinterpret_cast<ProjektInfo*>(node)->pi_Type == PROJEKT_MOVIE) ++count;
  return count;
}

// Records the tape, cancels and answers the question with `answer` (1
// "Delete", 2 "No"); whether the recording's file is still there.
bool DVCaptureCommandCancelKeeps(DVCaptureCommand* test, ProjektInfo* movie, int answer) {
  ScriptedRequesters requesters;
  requesters.QueueAnswer(answer);
  jxtest::ModalSteps::Arm(test->RecordTheTape(IDCANCEL));
  EXPECT_FALSE(RunCaptureCommandOf(kCommandDVRecording, movie, 0));
  EXPECT_EQ(requesters.Shown().size(), 1u);
  if (!requesters.Shown().empty()) {
    EXPECT_NE(requesters.Shown()[0].text.find("Do you want to delete the recorded files?"), std::string::npos);
  }
  std::error_code error;
  return std::filesystem::exists(test->Recordings() + "/Record.AVI", error);
}

TEST_F(DVCaptureCommand, CancelWithDeleteRemovesTheRecordedFiles) {
  MakeTape(8);
  ProjektInfo* movie = NewMovie(4);
  EXPECT_FALSE(DVCaptureCommandCancelKeeps(this, movie, 1));
  EXPECT_EQ(ObjectCount(movie, 0), 0);
}

TEST_F(DVCaptureCommand, CancelWithNoKeepsTheFilesOutOfTheMovie) {
  MakeTape(8);
  ProjektInfo* movie = NewMovie(4);
  EXPECT_TRUE(DVCaptureCommandCancelKeeps(this, movie, 2));
  EXPECT_EQ(ObjectCount(movie, 0), 0);
}

// Two recordings of one run on the record screen: the user is asked whether
// they go into one movie ("Append") or a movie each ("New movie"); a movie
// without a file is named after the recording it got first.
TEST_F(DVCaptureCommand, TwoRecordingsAreAppendedOrGoIntoAMovieEach) {
  // Long enough for the stop at the tape's end.
  MakeTape(8);
  for (const int answer : {1, 2}) {
    SCOPED_TRACE(answer);
    ProjektInfo* movie = NewMovie(4);
    const int32_t moviesBefore = CountMovies();
    ScriptedRequesters requesters;
    requesters.QueueAnswer(answer);
    std::string names[2];
    // Records the tape from its start with the automatic start.
    auto recordTape = [](HWND w, CDVRecord* dialog) {
      JxAdvanceClock(1000);
      ASSERT_EQ(dialog->Controller()->SeekToAtn(0), S_OK);
      SendMessage(GetDlgItem(w, dvrec::kAutoStart), BM_SETCHECK, BST_CHECKED, 0);
      Click(w, dvrec::kRecord);
      EXPECT_TRUE(UpdateUntil(w, [&] { return dialog->AutoStopped(); }));
    };
    jxtest::ModalSteps::Arm({[&, this](HWND w) {
      CDVRecord* dialog = DialogOf(w);
      ASSERT_NE(dialog, nullptr);
      Speed(dialog->Controller());
      for (int i = 0; i < 2; ++i) recordTape(w, dialog);
      ASSERT_EQ(dialog->GetRecordItemCount(), 2);
      for (int i = 0; i < 2; ++i) {
        RecordItem* recording = nullptr;
        ASSERT_TRUE(dialog->GetRecordItem(1 - i, &recording));
        EXPECT_TRUE(dialog->IsRecordItemFinished(recording));
        names[i] = std::filesystem::path(recording->rib_FileName).stem().string() + ".LRF";
      }
      Click(w, IDOK);
    }});
    EXPECT_TRUE(RunCaptureCommandOf(kCommandDVRecording, movie, 0));
    jxtest::ModalSteps::Disarm();
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_NE(requesters.Shown()[0].text.find("combined to one movie"), std::string::npos);
    EXPECT_EQ(movie->pi_FileName, names[0]);
    if (answer == 1) {
      EXPECT_EQ(ObjectCount(movie, 0), 2);
      EXPECT_EQ(CountMovies(), moviesBefore);
    } else {
      EXPECT_EQ(ObjectCount(movie, 0), 1);
      ProjektInfo* second = nullptr;
      for (MinNode* node = FirstNode(&SampleBase->sb_PLProjektList); node; node = NextNode(node)) {
        auto* projekt = reinterpret_cast<ProjektInfo*>(node);
        if (projekt->pi_Type == PROJEKT_MOVIE && projekt != movie) second = projekt;
      }
      ASSERT_NE(second, nullptr);
      EXPECT_EQ(CountMovies(), moviesBefore + 1);
      EXPECT_EQ(second->pi_FileName, names[1]);
      EXPECT_EQ(ObjectCount(second, 0), 1);
    }
  }
}

// The audio and video capture command opens the capture dialog for its
// origin; DV as MPEG and HDV open the capture engine module's dialog, which
// without a camcorder says that it cannot connect to one.
class VideoCaptureCommand : public capturedlgtest::CaptureDialogTest {};

TEST_F(VideoCaptureCommand, OpensTheCaptureDialogAndWithoutACamcorderDVAsMpegSaysItCannotConnect) {
  DescribeTvCard();
  int32_t origin = 0;
  jxtest::ModalSteps::Arm({[&](HWND w) {
    auto* dialog = dynamic_cast<CCaptureDlg*>(CWnd::FromHandlePermanent(w));
    ASSERT_NE(dialog, nullptr);
    origin = dialog->GetCallerCommand();
    PostMessage(w, WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_TRUE(CanRunCaptureCommand(kCommandVideoCapture, movie_));
  EXPECT_FALSE(RunCaptureCommandOf(kCommandVideoCapture, movie_, 34400));
  jxtest::ModalSteps::Disarm();
  EXPECT_EQ(origin, 34400);
  for (UINT command : {kCommandDVAsMpeg, kCommandHDVRecording}) EXPECT_FALSE(RunCaptureCommandOf(command, movie_, 0));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Could not connect to selected device",
                                               "Could not connect to selected device"}));
}

}  // namespace
