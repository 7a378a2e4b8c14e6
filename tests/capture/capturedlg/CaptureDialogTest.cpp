// The capture dialog driven in its modal loop: the simulated TV card opened
// and previewed, the DVD preset chosen in the list, ten seconds recorded on
// a stepped graph clock into a finished recording that ffprobe reads and
// that lands in the movie; the device lists; the start refused for a bad
// time limit, a write-protected or missing folder; a recording the
// controller gave up on is not kept as a good one; the names of the
// recordings; the quality check's limits and the folder check's words.
#include "CaptureDialogFixture.h"
#include "LevelMeterLabels.h"

#include <QImage>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>
#include <unistd.h>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/capturedlg/CaptureDeviceLists.h"
#include "capture/capturedlg/CaptureQuality.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "capture/dvrecord/CaptureCommand.h"
#include "capture/dvrecord/DVRecordServices.h"
#include "capture/options/CaptureOptions.h"
#include "capture/dvrecord/RecordingImport.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "capture/common/CaptureSettingsServices.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/common/DeviceWarning.h"
#include "gui/legacy/requester/CReq.h"
#include "formats/support/FfmpegTool.h"
#include "model/insert/AddFile.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "model/records/Undo.h"
#include "model/services/Traversal.h"
#include "project/load/ProjectFiles.h"
#include "platform/com/ComPtr.h"
#include "records/Ranges.h"
#include "video/engine/RenderTypes.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "support/SkinnedCaption.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Volumes.h"

namespace capturedlgtest {
namespace {

namespace fs = std::filesystem;

// The entry of the preset list whose preset has the number.
int PresetEntry(HWND dialog, CDirectShowController* controller, int32_t id) {
  int32_t index = -1;
  if (controller->FindPresetById(id, &index) != S_OK) return -1;
  HWND list = GetDlgItem(dialog, CCaptureDlg::kPresetId);
  const auto count = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (static_cast<int32_t>(SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == index) return i;
  return -1;
}

// Records `seconds` on the stepped clock (which must outlive the dialog's
// graph): the clock made the graph's before Record, so that the recording
// runs on it from its start, moved on in frame steps to just short of the
// end, the frames waited for, Stop. A device takes its graph's clock when it
// starts streaming and keeps it for the run, so a clock set once the
// recording runs would leave the card delivering by the machine's time, as
// many frames as the steps took on it. `frames` gets the frames of the
// recording: one at its start and one each frame time after.
void RecordSeconds(HWND w, CCaptureDlg* dialog, capturefix::SteppedClock& clock, int seconds, int32_t* frames) {
  JxComPtr<IMediaFilter> timing;
  ASSERT_EQ(dialog->Controller()->Graph()->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid()), S_OK);
  ASSERT_EQ(timing->SetSyncSource(&clock), S_OK);
  CaptureDialogTest::Click(w, CCaptureDlg::kRecordId);
  ASSERT_TRUE(dialog->IsRecording());
  // As real time paces a capture: a frame time after the other, so that the
  // recorder's queues never get a burst that no device delivers.
  capturefix::AdvanceInFrameSteps(clock, static_cast<REFERENCE_TIME>(seconds) * 10000000 - 1,
                                  dialog->Controller()->RecordExporter());
  CaptureStatistics statistics{};
  EXPECT_TRUE(jxtest::WaitFor(
      "the recording's frames", [&] {
        dialog->Controller()->GetVideoStatistics(&statistics);
        return statistics.frames >= seconds * 25;
      },
      [&] { return std::to_string(statistics.frames) + " frames"; }));
  *frames = static_cast<int32_t>(statistics.frames);
  CaptureDialogTest::Click(w, CCaptureDlg::kStopId);
}

TEST_F(CaptureDialogTest, TenSecondsFromTheTvCardBecomeAFinishedRecordingThatLandsInTheMovie) {
  DescribeTvCard();
  capturefix::SteppedClock clock;
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  dialog.SetTargetProject(movie_);
  std::vector<std::string> videoDevices, soundDevices;
  int32_t frames = 0;
  const INT_PTR result = Run(&dialog, {[&](HWND w) {
    videoDevices = Entries(w, CCaptureDlg::kVideoDeviceId);
    soundDevices = Entries(w, CCaptureDlg::kAudioDeviceId);
    ASSERT_NE(dialog.Controller(), nullptr);
    EXPECT_TRUE(dialog.IsPreviewing());
    EXPECT_TRUE(dialog.Controller()->IsPreviewRunning());
    const int dvd = PresetEntry(w, dialog.Controller(), 46);
    ASSERT_GE(dvd, 0);
    Choose(w, CCaptureDlg::kPresetId, dvd);
    EXPECT_TRUE(dialog.IsPreviewing());
    RecordSeconds(w, &dialog, clock, 10, &frames);
    EXPECT_FALSE(dialog.IsRecording());
    EXPECT_TRUE(dialog.IsPreviewing()) << "the preview runs again after the recording";
    Click(w, IDOK);
  }});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_EQ(videoDevices, std::vector<std::string>{"Simulated TV Card (DShow) *"});
  EXPECT_EQ(soundDevices, (std::vector<std::string>{"Simulated TV Card Sound", "No Recording"}));

  ASSERT_EQ(dialog.GetRecordItemCount(), 1);
  RecordItem* item = nullptr;
  ASSERT_TRUE(dialog.GetRecordItem(0, &item));
  EXPECT_TRUE(dialog.IsRecordItemFinished(item));
  EXPECT_EQ(dialog.GetCurrentCaptureFlags() & 5, 5) << "video preview and sound";
  ASSERT_EQ(item->Files().size(), 1u);
  const std::string file = item->Files().front()->Path();
  EXPECT_EQ(fs::path(file).parent_path(), fs::path(capture_));
  // Named after the movie, which is open under its own name.
  EXPECT_EQ(fs::path(file).stem(), "movie1");
  EXPECT_EQ(strcasecmp(fs::path(file).extension().c_str(), ".MPG"), 0) << file;
  using readerfix::FfprobeStream;
  EXPECT_EQ(FfprobeStream(file, "v:0", "stream=codec_name,width,height"),
            (std::vector<std::string>{"mpeg2video", "720", "576"}));
  EXPECT_EQ(FfprobeStream(file, "a:0", "stream=codec_name"), (std::vector<std::string>{"mp2"}));
  // Ten seconds on the stepped clock, however long the machine took for
  // them; the file holds them, the sound as long as the pictures.
  ASSERT_EQ(frames, 250);
  double seconds[2] = {};
  for (int i = 0; i < 2; ++i) {
    const char* stream = i == 0 ? "v:0" : "a:0";
    const std::vector<std::string> duration = FfprobeStream(file, stream, "stream=duration");
    ASSERT_EQ(duration.size(), 1u) << stream;
    seconds[i] = std::atof(duration[0].c_str());
    EXPECT_GE(seconds[i], frames / 25.0 - 0.08) << stream;
    EXPECT_LE(seconds[i], frames / 25.0 + 0.16) << stream;
  }
  // Within two frames; the durations are decimal texts, so two frames apart
  // can come out a hair over 0.08 as doubles.
  EXPECT_NEAR(seconds[1], seconds[0], 0.08 + 1e-9) << "the sound as long as the pictures";
  // The next recording would get the next free name.
  EXPECT_NE(dialog.FileName(), fs::path(file).replace_extension("").string());

  // What the capture runner does with a finished recording.
  bool added = false;
  ASSERT_TRUE(ImportRecording(item, movie_, &added, 0));
  ASSERT_TRUE(added);
  PlayListEntry* object = ObjectAt(movie_, 0, 0);
  ASSERT_NE(object, nullptr);
  // The object takes the file's length.
  EXPECT_NEAR(object->ple_EndZeit - object->ple_StartZeit, seconds[0] * movie_->pi_Periods, movie_->pi_Periods / 25);
}

// The media explorer hears when a recording starts (it leaves the disk to
// the recording) and when it ends (it shows the new file).
TEST_F(CaptureDialogTest, TheMediaExplorerHearsWhenARecordingStartsAndWhenItEnds) {
  DescribeTvCard();
  static std::vector<int32_t> told;
  told.clear();
  DVRecordServices explorer;
  explorer.setExplorerRecordingState = [](int32_t state) { told.push_back(state); };
  const DVRecordServices before = DVRecordServiceSlot().Exchange(explorer);
  capturefix::SteppedClock clock;
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  dialog.SetTargetProject(movie_);
  std::vector<int32_t> atStart;
  Run(&dialog, {[&](HWND w) {
    EXPECT_TRUE(told.empty()) << "nothing while the preview runs";
    Click(w, CCaptureDlg::kRecordId);
    ASSERT_TRUE(dialog.IsRecording());
    atStart = told;
    Click(w, CCaptureDlg::kStopId);
    EXPECT_FALSE(dialog.IsRecording());
    Click(w, IDOK);
  }});
  DVRecordServiceSlot().Exchange(before);
  EXPECT_EQ(atStart, std::vector<int32_t>{1});
  EXPECT_EQ(told, (std::vector<int32_t>{1, 0}));
}

TEST_F(CaptureDialogTest, TheDialogsNamesCountUpFromRecord) {
  struct Case {
    std::vector<std::string> files;
    std::string name;
  };
  const Case cases[] = {
      {{}, "Record"},
      {{"Record.MPG"}, "Record1"},
      {{"Record.MPG", "Record1.MPG"}, "Record2"},
      {{"Recording.txt"}, "Record1"},
      {{"Record09.MPG"}, "Record1"},
  };
  for (const Case& c : cases) {
    fs::remove_all(capture_);
    fs::create_directories(capture_);
    for (const std::string& f : c.files) std::ofstream(capture_ + "/" + f) << "x";
    EXPECT_EQ(fs::path(MakeUniqueCaptureName(capture_ + "/Record")).filename(), c.name) << c.files.size();
  }
  std::ofstream(capture_ + "/Take09.MPG") << "x";
  EXPECT_EQ(fs::path(MakeUniqueCaptureName(capture_ + "/Take09")).filename(), "Take10") << "the number keeps its width";
  active_ = nullptr;  // without an active movie the name is "Record"
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  EXPECT_EQ(dialog.FileName(), capture_ + "/Record1") << "Record09.MPG begins with the name";
}

TEST_F(CaptureDialogTest, TheListsNameBusAndDriverMarkTheOpenDeviceAndOfferItsOwnSoundAndNoRecording) {
  DescribeTvCard();
  const std::string camera = capturefix::CameraFrames(1);
  ASSERT_FALSE(camera.empty());
  fs::copy_file(camera, devices_ + "/camera.yuv");
  Describe("webcam", "[Device]\nCategory=video\nFriendlyName=Simulated Camera\nBus=usb\nVendor=046d\n"
                     "Product=0825\nInterface=00\nMedia=video/yuy2\nWidth=160\nHeight=120\nFrameRate=30\n"
                     "Loop=1\nSource=camera.yuv\nAudioPin=1\n");
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  std::vector<std::string> firstVideo, firstSound, video, sound;
  bool soundChecked = true;
  Run(&dialog, {[&](HWND w) {
    firstVideo = Entries(w, CCaptureDlg::kVideoDeviceId);
    firstSound = Entries(w, CCaptureDlg::kAudioDeviceId);
    // The camera, whose sound comes with its pictures.
    const auto it = std::find_if(firstVideo.begin(), firstVideo.end(),
                                 [](const std::string& e) { return e.rfind("Simulated Camera", 0) == 0; });
    ASSERT_NE(it, firstVideo.end());
    Choose(w, CCaptureDlg::kVideoDeviceId, static_cast<int>(it - firstVideo.begin()));
    video = Entries(w, CCaptureDlg::kVideoDeviceId);
    sound = Entries(w, CCaptureDlg::kAudioDeviceId);
    // "No Recording" opens no sound device.
    Choose(w, CCaptureDlg::kAudioDeviceId, static_cast<int>(sound.size()) - 1);
    soundChecked = IsChecked(w, CCaptureDlg::kCaptureSoundId);
    EXPECT_EQ(dialog.AudioMoniker(), nullptr);
    Click(w, IDCANCEL);
  }});
  EXPECT_EQ(firstVideo, (std::vector<std::string>{"Simulated TV Card (DShow) *", "Simulated Camera (USB - DShow)"}));
  EXPECT_EQ(firstSound, (std::vector<std::string>{"Simulated TV Card Sound", "No Recording"}));
  EXPECT_EQ(video, (std::vector<std::string>{"Simulated TV Card (DShow)", "Simulated Camera (USB - DShow) *"}));
  EXPECT_EQ(sound, (std::vector<std::string>{"Simulated Camera", "Simulated TV Card Sound", "No Recording"}));
  EXPECT_FALSE(soundChecked);
  EXPECT_EQ(ReadProgramIniString(kCaptureDialogSection, "VideoDriver", "none"), CString("none"))
      << "cancelling writes no settings";
}

TEST_F(CaptureDialogTest, TheKindSuffixNamesBusAndDriver) {
  struct Case {
    uint32_t kind;
    const GUID* category;
    bool dv;
    const char* suffix;
  };
  const Case cases[] = {
      {0x91, &CLSID_VideoInputDeviceCategory, false, " (USB - DShow)"},
      {0x71, &CLSID_VideoInputDeviceCategory, false, " (VGA - DShow)"},
      {0x83, &CLSID_VideoInputDeviceCategory, false, " (1394 - VfW)"},
      {0x82, &CLSID_VideoInputDeviceCategory, true, " (1394 - DV)"},
      {0x02, &CLSID_VideoInputDeviceCategory, false, " (VfW mapped)"},
      {0x90, &CLSID_VideoInputDeviceCategory, false, " (USB)"},
      {0x01, &KSCATEGORY_BDA_NETWORK_TUNER, false, " (BDA)"},
      {0x00, &CLSID_VideoInputDeviceCategory, false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDeviceKind(c.kind, *c.category, c.dv), c.suffix) << c.kind;
}

TEST_F(CaptureDialogTest, ARecordingIsRefusedForABadTimeLimitOrFolder) {
  DescribeTvCard();
  struct Case {
    const char* limit;  // null: no time limit
    const char* folder;
    std::string message;
  };
  const bool root = ::geteuid() == 0;
  std::vector<Case> cases = {
      {"0", nullptr, "Record time limitation must be nonzero! Please enter a valid time!"},
      {"1000", nullptr, "Record time limitation must be nonzero! Please enter a valid time!"},
      {nullptr, "missing", "Path not found"},
  };
  if (!root) cases.push_back({nullptr, "locked", "The choosen directory is write protected.\nCannot write any data."});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    requesters_->Clear();
    CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
    bool recording = true, limitChecked = true;
    Run(&dialog, {[&](HWND w) {
      if (c.limit) {
        Click(w, CCaptureDlg::kTimeLimitId);
        Type(w, CCaptureDlg::kTimeLimitValueId, c.limit);
      }
      if (c.folder) {
        // The folder goes away (or becomes read-only) after the dialog opened.
        fs::remove_all(capture_);
        if (std::string(c.folder) == "locked") {
          fs::create_directories(capture_);
          ::chmod(capture_.c_str(), 0555);
        }
      }
      Click(w, CCaptureDlg::kRecordId);
      recording = dialog.IsRecording();
      limitChecked = IsChecked(w, CCaptureDlg::kTimeLimitId);
      EXPECT_TRUE(dialog.IsPreviewing()) << "the preview runs again";
      Click(w, IDCANCEL);
    }});
    EXPECT_FALSE(recording);
    if (c.limit) {
      EXPECT_FALSE(limitChecked);
    }
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(dialog.GetRecordItemCount(), 0);
    ::chmod(capture_.c_str(), 0755);
    fs::create_directories(capture_);
  }
}

TEST_F(CaptureDialogTest, ARecordingTheControllerGaveUpOnIsReportedAndNotKeptAsFinished) {
  DescribeTvCard();
  capturefix::SteppedClock clock;
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  Run(&dialog, {[&](HWND w) {
    Click(w, CCaptureDlg::kRecordId);
    ASSERT_TRUE(dialog.IsRecording());
    // The controller's failure notice comes from its streaming thread.
    int32_t failure = E_FAIL;
    std::thread notice([&] { static_cast<IJXUserInterfaceCallback&>(dialog).SetMode(1020, &failure, 4); });
    notice.join();
    EXPECT_TRUE(jxtest::PollUntil([&] { return !dialog.IsRecording(); }, [] { JxPumpMessages(); }));
    Click(w, IDOK);
  }});
  EXPECT_EQ(Shown(), std::vector<std::string>{"Could not connect to selected device"});
  ASSERT_EQ(dialog.GetRecordItemCount(), 1);
  RecordItem* item = nullptr;
  ASSERT_TRUE(dialog.GetRecordItem(0, &item));
  EXPECT_FALSE(dialog.IsRecordItemFinished(item));
  EXPECT_FALSE(dialog.GetRecordItem(1, &item));
  EXPECT_FALSE(dialog.GetRecordItem(-1, &item));
}

TEST(CaptureQuality, MoreThanOneIn25DroppedOrOneIn100InsertedFramesAreReported) {
  struct Case {
    LONGLONG dropped, inserted;
    uint32_t found;
  };
  const Case cases[] = {{41, 0, kCaptureTooManyDropped}, {40, 0, 0},  {0, 11, kCaptureTooManyInserted},
                        {0, 10, 0},  {41, 41, kCaptureTooManyDropped | kCaptureTooManyInserted}};
  for (const Case& c : cases)
    EXPECT_EQ(CaptureQualityCheck(1000, c.dropped, c.inserted), c.found) << c.dropped << " " << c.inserted;
  EXPECT_EQ(CaptureQualityCheck(0, 5, 5), 0u);
}

CaptureFolderFacts g_facts;

TEST_F(CaptureDialogTest, AnUnsuitableFolderIsNamedInTheQuestion) {
  const CaptureFolderProbe before = SetCaptureFolderProbe([](const char*) { return g_facts; });
  struct Case {
    CaptureFolderFacts facts;
    const char* words;
  };
  const Case cases[] = {{{true, true, true}, "compressed, encrypted Removable Drive"},
                        {{false, true, false}, "encrypted"},
                        {{false, false, true}, "Removable Drive"},
                        {{true, false, true}, "compressed Removable Drive"}};
  for (const Case& c : cases) {
    requesters_->Clear();
    g_facts = c.facts;
    requesters_->QueueAnswer(IDNO);
    EXPECT_EQ(CheckCaptureFolder(capture_.c_str()), IDNO);
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string("The directory ") + c.words +
                                                " is not recommended for capturing.\nDo you want to continue anyway?"});
  }
  g_facts = {};
  requesters_->Clear();
  EXPECT_EQ(CheckCaptureFolder(capture_.c_str()), IDYES);
  EXPECT_TRUE(Shown().empty());
  SetCaptureFolderProbe(before);
}

}  // namespace
}  // namespace capturedlgtest

namespace capturedlgtest {
namespace {

TEST_F(CaptureDialogTest, ThePresetTheInputAndTheChannelChosenReachTheControllerAndAreStoredOnOk) {
  DescribeTvCard();
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  std::vector<std::string> inputs;
  int32_t presetAfter = -1, wanted = -1;
  Run(&dialog, {[&](HWND w) {
    ASSERT_NE(dialog.Controller(), nullptr);
    EXPECT_EQ(ActiveCaptureController(), dialog.Controller());
    const int dvd = PresetEntry(w, dialog.Controller(), 46);
    ASSERT_GE(dvd, 0);
    Choose(w, CCaptureDlg::kPresetId, dvd);
    wanted = static_cast<int32_t>(SendMessage(GetDlgItem(w, CCaptureDlg::kPresetId), CB_GETITEMDATA, dvd, 0));
    dialog.Controller()->GetCurrentPreset(&presetAfter);
    // The inputs in turn, then the tuner's channels.
    inputs.push_back(Text(w, CCaptureDlg::kInputId));
    for (int id : {CCaptureDlg::kNextInputId, CCaptureDlg::kNextInputId, CCaptureDlg::kNextInputId,
                   CCaptureDlg::kNextInputId, CCaptureDlg::kPreviousInputId}) {
      SendMessage(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(w, id)));
      inputs.push_back(Text(w, CCaptureDlg::kInputId) + " " +
                       std::to_string(dialog.Controller()->GetCurrentVideoInputType()));
    }
    Click(w, IDOK);
  }});
  EXPECT_EQ(presetAfter, wanted);
  EXPECT_EQ(ActiveCaptureController(), nullptr) << "the closed dialog's controller is gone";
  EXPECT_EQ(GetActiveCaptureExport(), nullptr);
  EXPECT_EQ(inputs, (std::vector<std::string>{"Comp", "S-VHS 3", "TV 2 1", "TV 3 1", "TV 4 1", "TV 3 1"}));
  EXPECT_EQ(ReadProgramIniString(kCaptureDialogSection, "VideoInput", "none"), CString("1"));
  EXPECT_EQ(ReadProgramIniString(kCaptureDialogSection, "TunerChannel", "none"), CString("3"));
}

TEST_F(CaptureDialogTest, AUsbGrabberThatCannotDeliverTheFormatIsAdjustedOrKeptAsTheUserAnswers) {
  // The grabber offers no format of its own: its preview cannot start.
  const std::string camera = capturefix::CameraFrames(1);
  ASSERT_FALSE(camera.empty());
  fs::copy_file(camera, devices_ + "/camera.yuv");
  Describe("grabber", "[Device]\nCategory=video\nFriendlyName=USB Grabber\nBus=usb\nVendor=2c4a\nProduct=0031\n"
                      "Interface=00\nMedia=video/yuy2\nWidth=160\nHeight=120\nFrameRate=25\nLoop=1\n"
                      "Source=camera.yuv\nStandards=0x11\nStandard=0x10\n");
  const std::string adjust = "The selected capture format is not compatible\nwith the selected capture device.\n\n"
                             "Should the program try to adjust this to suit the capture device?";
  const std::string keep = "The selected capture format is not compatible\nwith the selected capture device.\n\n"
                           "Do you still want to use this capture format?";
  const std::string failed = "Could not connect to selected device";
  struct Case {
    std::vector<int> answers;
    std::vector<std::string> shown;
    LONG standard;
    const char* named;  // under the level meters
  };
  // The dialog's later preview starts (after the sound device, at the end of
  // its start) tell the failure each time.
  const Case cases[] = {
      // Adjusted (PAL B becomes NTSC M) and, still failing, kept.
      {{1, 1}, {adjust, keep, failed, failed}, 1, "NTSC"},
      // Neither: the last good preset again, and the preview's failure told.
      {{2, 2}, {adjust, keep, failed, failed, failed}, 16, "PAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers[0]);
    requesters_->Clear();
    for (int answer : c.answers) requesters_->QueueAnswer(answer);
    CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
    LONG standard = -2;
    std::string named;
    Run(&dialog, {[&](HWND w) {
      ASSERT_NE(dialog.Controller(), nullptr);
      EXPECT_FALSE(dialog.IsPreviewing());
      standard = dialog.Controller()->GetVideoStandard();
      named = Text(w, CCaptureDlg::kVideoStandardId);
      Click(w, IDCANCEL);
    }});
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(standard, c.standard);
    EXPECT_EQ(named, c.named);
  }
}

TEST_F(CaptureDialogTest, ARecordingWithSceneDetectionAskedForLandsInTheMovieSplitIntoItsScenes) {
  // A camera whose pictures cut twice: moving bars and plain red for two
  // seconds each, then still bars long enough that a stop a little late on
  // a busy machine does not reach the loop's cut back to the first scene.
  // Scene detection works below the movie's takes folder.
  const std::string scenes = readerfix::FfmpegFixture(
      "scenes160-still-tail.yuv",
      {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=30:duration=2", "-f", "lavfi", "-i",
       "color=c=red:size=160x120:rate=30:duration=2", "-f", "lavfi", "-i", "smptebars=size=160x120:rate=30:duration=8",
       "-filter_complex", "[0:v][1:v][2:v]concat=n=3:v=1[v]", "-map", "[v]", "-f", "rawvideo", "-pix_fmt", "yuyv422"});
  ASSERT_FALSE(scenes.empty());
  fs::copy_file(scenes, devices_ + "/scenes.yuv");
  Describe("camera", "[Device]\nCategory=video\nFriendlyName=Scene Camera\nBus=usb\nVendor=046d\nProduct=0825\n"
                     "Interface=00\nMedia=video/yuy2\nWidth=160\nHeight=120\nFrameRate=30\nLoop=1\n"
                     "Source=scenes.yuv\nFormats=160x120@30/yuy2\n");
  SetProgramFolder(kFolderTakes, nullptr, (capture_ + "/takes/").c_str());
  const int32_t savedOptions = ProgramSettings.CaptureOptionFlags;
  ProgramSettings.CaptureOptionFlags = 0x20 | 0x04;  // scene detection, scenes into the movie
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  dialog.SetTargetProject(movie_);
  Run(&dialog, {[&](HWND w) {
    ASSERT_TRUE(dialog.IsPreviewing());
    Click(w, CCaptureDlg::kRecordId);
    ASSERT_TRUE(dialog.IsRecording());
    CaptureStatistics statistics{};
    EXPECT_TRUE(jxtest::WaitFor(
        "the three scenes recorded",
        [&] {
          dialog.Controller()->GetVideoStatistics(&statistics);
          return statistics.frames >= 180;
        },
        [&] { return std::to_string(statistics.frames) + " frames"; }));
    Click(w, CCaptureDlg::kStopId);
    Click(w, IDOK);
  }});
  ProgramSettings.CaptureOptionFlags = savedOptions;
  ASSERT_EQ(dialog.GetRecordItemCount(), 1);
  RecordItem* item = nullptr;
  ASSERT_TRUE(dialog.GetRecordItem(0, &item));
  ASSERT_TRUE(dialog.IsRecordItemFinished(item));
  EXPECT_EQ(dialog.GetCurrentCaptureFlags() & 0x40400, 0x40400) << "scenes recognised and kept as objects";
  bool added = false;
  ASSERT_TRUE(ImportRecording(item, movie_, &added, 0));
  ASSERT_TRUE(added);
  // One object a scene, each beginning at its cut (within a frame).
  ASSERT_EQ(ObjectCount(movie_, 0), 3);
  const int32_t cuts[] = {0, 2 * 48000, 4 * 48000};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(ObjectAt(movie_, 0, i)->ple_StartSample, cuts[i], 48000 / 30);
  }
}

// In both modes the window's "x" is the small close box in the right corner of
// the caption band, and the dialog opens with the focus on a control of its
// own, not on that box.
TEST_F(CaptureDialogTest, TheCloseBoxStandsInTheCaptionBandsCornerAndTakesNoFocus) {
  DescribeTvCard();
  for (int mode : {kCaptureModeVideo, kCaptureModeSingleFrame}) {
    SCOPED_TRACE(mode);
    CCaptureDlg dialog(mode, frame_, 33405);
    dialog.SetTargetProject(movie_);
    HWND focus = nullptr;
    Run(&dialog, {[&](HWND w) {
      focus = GetFocus();
      jxtest::ExpectCloseBoxInTheCaptionCorner(dialog, CCaptureDlg::kCloseId);
      Click(w, IDCANCEL);
    }});
    EXPECT_NE(focus, nullptr);
  }
}

// In the video and the single-frame dialog alike the level meters' labels
// stand just under the meters.
TEST_F(CaptureDialogTest, TheMeterLabelsStandJustUnderTheMetersInBothModes) {
  DescribeTvCard();
  for (int mode : {kCaptureModeVideo, kCaptureModeSingleFrame}) {
    SCOPED_TRACE(mode);
    CCaptureDlg dialog(mode, frame_, 33405);
    dialog.SetTargetProject(movie_);
    Run(&dialog, {[&](HWND w) {
      ExpectLevelLabelsJustUnderTheMeters(w);
      Click(w, IDCANCEL);
    }});
  }
}

TEST_F(CaptureDialogTest, TheCaptureCommandOpensTheDialogCentredOverTheMainWindow) {
  DescribeTvCard();
  const RECT places[] = {{400, 200, 1600, 1000}, {0, 0, 1920, 1080}, {900, 500, 1900, 1060}};
  frame_->ShowWindow(SW_SHOWNA);
  for (const RECT& place : places) {
    SCOPED_TRACE(testing::Message() << place.left << "," << place.top);
    ASSERT_TRUE(SetWindowPos(frame_->GetSafeHwnd(), nullptr, place.left, place.top, place.right - place.left,
                             place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE));
    RECT shown{};
    jxtest::ModalSteps::Arm({[&](HWND w) {
      ASSERT_NE(dynamic_cast<CCaptureDlg*>(CWnd::FromHandlePermanent(w)), nullptr);
      GetWindowRect(w, &shown);
      PostMessage(w, WM_COMMAND, IDCANCEL, 0);
    }});
    RunCaptureCommandOf(kCommandVideoCapture, movie_, 0);
    jxtest::ModalSteps::Disarm();
    JxAdvanceClock(20);
    JxPumpMessages();
    ASSERT_GT(shown.right - shown.left, 0);
    EXPECT_NEAR((shown.left + shown.right) / 2, (place.left + place.right) / 2, 1);
    EXPECT_NEAR((shown.top + shown.bottom) / 2, (place.top + place.bottom) / 2, 1);
  }
}

TEST_F(CaptureDialogTest, TheFramesLineShowsTheDroppedFramesTheWriterCounted) {
  DescribeTvCard();
  // The encoder's queue and the JXV writer each count what they left out.
  for (const int32_t preset : {46, 42}) {
    SCOPED_TRACE(preset);
    capturefix::SteppedClock clock;
    CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
    dialog.SetTargetProject(movie_);
    std::string line;
    LONGLONG counted = -1;
    HRESULT asked = E_FAIL;
    Run(&dialog, {[&](HWND w) {
      ASSERT_NE(dialog.Controller(), nullptr);
      const int entry = PresetEntry(w, dialog.Controller(), preset);
      ASSERT_GE(entry, 0);
      Choose(w, CCaptureDlg::kPresetId, entry);
      Click(w, CCaptureDlg::kRecordId);
      ASSERT_TRUE(dialog.IsRecording());
      JxComPtr<IMediaFilter> timing;
      ASSERT_EQ(dialog.Controller()->Graph()->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid()), S_OK);
      ASSERT_EQ(timing->SetSyncSource(&clock), S_OK);
      clock.now += 2 * 10000000LL - 1;
      CaptureStatistics statistics{};
      EXPECT_TRUE(jxtest::PollUntil([&] {
        dialog.Controller()->GetVideoStatistics(&statistics);
        return statistics.frames >= 50;
      }));
      // The second timer's statistics, then what the writer says now.
      SendMessage(w, WM_TIMER, CCaptureDlg::kSecondTimer, 0);
      line = Text(w, CCaptureDlg::kFramesId);
      asked = dialog.Controller()->GetDroppedFrameCount(&counted);
      Click(w, CCaptureDlg::kStopId);
      Click(w, IDOK);
    }});
    EXPECT_EQ(asked, S_OK);
    ASSERT_GE(counted, 0);
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(line, parts, std::regex(R"(^([0-9.,']+) / ([0-9]+) dropped$)"))) << line;
    EXPECT_GE(std::stoll(std::regex_replace(parts[1].str(), std::regex("[^0-9]"), "")), 50) << line;
    EXPECT_LE(std::stoll(parts[2].str()), counted) << line;
  }
}

// The CPU line shows the meter's load with its tenth; a meter that reads
// exactly 0 gives way to the system's own times when they tell a load.
TEST_F(CaptureDialogTest, TheCpuLineShowsTheMetersLoadOrTheSystemsTimesWhenTheMeterReadsNothing) {
  DescribeTvCard();
  struct Case {
    const char* what;
    double meter;
    bool timesRan;
    double times;
    const char* shown;
  };
  static const Case* current = nullptr;
  const Case cases[] = {
      {"the meter's load", 23.46, true, 80.0, "23.5 %"},
      {"nothing read: the system's times", 0.0, true, 12.5, "12.5 %"},
      {"nothing read, the times cannot tell", 0.0, false, 12.5, "0.0 %"},
      {"nothing read, the times read nothing too", 0.0, true, 0.0, "0.0 %"},
      {"no load known", -1.0, true, 40.0, "before"},
  };
  const CaptureSettingsServices before = CaptureSettingsServiceSlot().Update([](CaptureSettingsServices& set) {
    set.cpuUsage = [] { return current->meter; };
    set.systemTimesUsage = [](double* usage) {
      *usage = current->times;
      return current->timesRan;
    };
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    current = &c;
    CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
    std::string line;
    Run(&dialog, {[&](HWND w) {
      SetDlgItemText(w, CCaptureDlg::kCpuId, "before");
      SendMessage(w, WM_TIMER, CCaptureDlg::kSecondTimer, 0);
      line = Text(w, CCaptureDlg::kCpuId);
      Click(w, IDOK);
    }});
    EXPECT_EQ(line, c.shown);
  }
  CaptureSettingsServiceSlot().Exchange(before);
}

// A movie that is loaded has no undo step of its own until its first edit;
// a recording taken into it comes out again with Ctrl+Z all the same.
TEST_F(CaptureDialogTest, UndoTakesARecordingOutOfAReopenedOrAnEditedMovie) {
  DescribeTvCard();
  InstallProjectFileServices();
  const std::string voice = WriteWave("voice.wav", 2, 48000);
  ASSERT_NE(AddFileToArrangement(voice.c_str(), nullptr, 1, 0, movie_, 2, true, 0, 0, -1), nullptr);
  std::snprintf(movie_->pi_DirName, kProjektPathSize, "%s/", folder_.c_str());
  std::snprintf(movie_->pi_FileName, kProjektPathSize, "holiday.LRF");
  ASSERT_TRUE(SaveVirtualProject(movie_, kSaveMovieProjectReferences));
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited" : "reopened");
    ProjektInfo* movie =
        LoadProjectFile(Path("holiday.LRF").c_str(), kLoadModeDefault, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(movie, nullptr);
    active_ = movie;
    if (edited) {
      ObjectAt(movie, 1, 0)->ple_Name[0] = 'V';
      CreateUndoProjekt(movie);
    }
    const int32_t before = CountProjectObjects(movie);
    ASSERT_EQ(before, 1);
    const std::string voiceName = ObjectAt(movie, 1, 0)->ple_Name;
    capturefix::SteppedClock clock;
    int32_t frames = 0;
    jxtest::ModalSteps::Arm({[&](HWND w) {
      auto* dialog = dynamic_cast<CCaptureDlg*>(CWnd::FromHandlePermanent(w));
      ASSERT_NE(dialog, nullptr);
      RecordSeconds(w, dialog, clock, 1, &frames);
      Click(w, IDOK);
    }});
    EXPECT_TRUE(RunCaptureCommandOf(kCommandVideoCapture, movie, 0));
    jxtest::ModalSteps::Disarm();
    JxAdvanceClock(20);
    JxPumpMessages();
    ASSERT_GT(CountProjectObjects(movie), before) << "the recording is in the movie";
    UndoProjekt(movie);
    EXPECT_EQ(Shown(), std::vector<std::string>{}) << "no \"No Undo possible!\"";
    EXPECT_EQ(CountProjectObjects(movie), before) << "undo took the recording out";
    ASSERT_NE(ObjectAt(movie, 1, 0), nullptr);
    EXPECT_EQ(ObjectAt(movie, 1, 0)->ple_Name, voiceName) << "the voice stays";
    RedoProjekt(movie);
    EXPECT_GT(CountProjectObjects(movie), before) << "redo puts it back";
    active_ = movie_;
    DeleteProjekt(movie);
  }
}

// A recording made to be burnt: after OK the main window goes on to burning,
// with the disc maker's flags of one open movie or several.
TEST_F(CaptureDialogTest, ARecordingToBurnMovesTheMainWindowOnToBurningTheDisc) {
  DescribeTvCard();
  static std::vector<int32_t> burns;
  const DVRecordServices before = DVRecordServiceSlot().Update(
      [](DVRecordServices& services) { services.beginBurnAfterRecording = [](int32_t flags) { burns.push_back(flags); }; });
  const int32_t savedFlags2 = ProgramSettings.Flags2;
  struct Case {
    int movies;
    int32_t flags;
  };
  for (const Case& c : {Case{1, dvrecord::kBurnAfterRecordingOneMovie}, Case{2, dvrecord::kBurnAfterRecordingMovies}}) {
    SCOPED_TRACE(c.movies);
    burns.clear();
    ProgramSettings.Flags2 = savedFlags2;  // each case chooses the burn anew
    ProjektInfo* other = c.movies > 1 ? NewMovie(2) : nullptr;
    active_ = movie_;
    capturefix::SteppedClock clock;
    int32_t frames = 0;
    // A click where the last case clicked is no double click.
    JxAdvanceClock(1000);
    jxtest::ModalSteps::Arm({[&](HWND w) { PostClick(w, CCaptureDlg::kEditAfterId); },
                             [&](HWND) {
                               HWND options = GetActiveWindow();
                               Click(options, CCaptureOptions::kBurnId);
                               Click(options, IDOK);
                             },
                             [&](HWND w) {
                               auto* dialog = dynamic_cast<CCaptureDlg*>(CWnd::FromHandlePermanent(w));
                               ASSERT_NE(dialog, nullptr);
                               ASSERT_TRUE(dialog->IsBurnAfterRecording());
                               RecordSeconds(w, dialog, clock, 1, &frames);
                               Click(w, IDOK);
                             }});
    EXPECT_TRUE(RunCaptureCommandOf(kCommandVideoCapture, movie_, 0));
    jxtest::ModalSteps::Disarm();
    // The tick after the last step finds nothing to do now, not in the next
    // case's dialog.
    JxAdvanceClock(20);
    JxPumpMessages();
    EXPECT_EQ(burns, std::vector<int32_t>{c.flags});
    if (other) DeleteProjekt(other);
  }
  ProgramSettings.Flags2 = savedFlags2;
  DVRecordServiceSlot().Exchange(before);
}

TEST_F(CaptureDialogTest, ThePreviewShowsTheCardsPictureInTheDialog) {
  DescribeTvCard();
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  dialog.SetTargetProject(movie_);
  QImage pixels;
  RECT area{};
  Run(&dialog, {[&](HWND w) {
    ASSERT_NE(dialog.Controller(), nullptr);
    ASSERT_TRUE(dialog.IsPreviewing());
    ASSERT_NE(dialog.Controller()->VideoOutput(), nullptr);
    JxComPtr<IJxDShowVideoMode> mode;
    ASSERT_EQ(dialog.Controller()->VideoOutput()->QueryInterface(IID_IJxDShowVideoMode, mode.ReceiveVoid()), S_OK);
    JxComPtr<IBaseFilter> filter;
    ASSERT_EQ(mode->GetRendererFilter(filter.Receive()), S_OK);
    auto* renderer = dynamic_cast<CJxVideoRendererFilter*>(filter.Get());
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(jxtest::PollUntil([&] { return renderer->FramesShown() >= 2; }, [] { JxPumpMessages(); }));
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    JxPumpMessages();
    HWND place = GetDlgItem(w, CCaptureDlg::kPreviewAreaId);
    ASSERT_NE(place, nullptr);
    GetWindowRect(place, &area);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&area), 2);
    pixels = JxReadWindowPixels(w, true);
    Click(w, IDCANCEL);
  }});
  ASSERT_FALSE(pixels.isNull());
  // The card's test picture fills the area: hardly a black pixel, many colours.
  int black = 0, all = 0;
  std::set<QRgb> colours;
  for (int y = area.top + 2; y < area.bottom - 2; y += 3)
    for (int x = area.left + 2; x < area.right - 2; x += 3) {
      const QRgb q = pixels.pixel(x, y) & 0xFFFFFF;
      ++all;
      black += qRed(q) + qGreen(q) + qBlue(q) < 30;
      colours.insert(q);
    }
  ASSERT_GT(all, 100);
  EXPECT_LT(black, all / 4);
  EXPECT_GT(colours.size(), 20u);
}

// Under the level meters the dialog names the standard the card records in:
// the PAL card's PAL, also where the other options word holds the bit that
// names NTSC in the settings' word, and an NTSC card's NTSC in a program set
// to PAL, in both modes; the recording's pictures are of that standard.
TEST_F(CaptureDialogTest, TheStandardUnderTheMetersIsTheOneTheCardRecordsIn) {
  const uint32_t flags2 = ProgramSettings.Flags2, flags3 = InitialSettings.flags3;
  DescribeTvCard();
  const std::string ntscCard = readerfix::FfmpegFixture(
      "card480.yuv", {"-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001", "-frames:v", "10", "-f",
                      "rawvideo", "-pix_fmt", "yuyv422"});
  ASSERT_FALSE(ntscCard.empty());
  fs::copy_file(ntscCard, devices_ + "/card480.yuv", fs::copy_options::overwrite_existing);
  const std::string palCard = jxtest::ReadFileText(devices_ + "/card.ini");
  const std::string ntscCardIni =
      "[Device]\nCategory=video\nFriendlyName=Simulated NTSC Card\nBus=pci\nMedia=video/yuy2\n"
      "Width=720\nHeight=480\nFrameRate=29.97\nLoop=1\nSource=card480.yuv\nFormats=720x480@29.97/yuy2\n"
      "Standards=0x1\nStandard=0x1\nInputs=composite,svideo\n";
  struct Case {
    bool ntscCard;
    int mode;
    uint32_t flags2, standard;  // the program's words
    const char* named;
    LONG height;  // of the card's pictures
  };
  const Case cases[] = {
      {false, kCaptureModeVideo, 0x81281148u, 0x2000, "PAL", 576},  // a new installation's words
      {false, kCaptureModeSingleFrame, 0x81281148u, 0x2000, "PAL", 576},
      {false, kCaptureModeVideo, 0x81281148u & ~0x1000u, 0, "PAL", 576},  // neither: the country's, PAL here
      {true, kCaptureModeVideo, 0x81281148u & ~0x1000u, 0x2000, "NTSC", 480},
      {true, kCaptureModeSingleFrame, 0x81281148u, 0x2000, "NTSC", 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ntscCard ? "NTSC" : "PAL") + " card, mode " + std::to_string(c.mode));
    std::error_code ignored;
    fs::remove(devices_ + "/card.ini", ignored);
    fs::remove(devices_ + "/ntsc.ini", ignored);
    if (c.ntscCard) Describe("ntsc", ntscCardIni);
    else std::ofstream(devices_ + "/card.ini") << palCard;
    ProgramSettings.Flags2 = c.flags2;
    InitialSettings.flags3 = (flags3 & ~0x3000u) | c.standard;
    CCaptureDlg dialog(c.mode, frame_, 33405);
    dialog.SetTargetProject(movie_);
    std::string named;
    LONG height = 0;
    Run(&dialog, {[&](HWND w) {
      ASSERT_NE(dialog.Controller(), nullptr);
      named = Text(w, CCaptureDlg::kVideoStandardId);
      CaptureFormat format{};
      if (dialog.Controller()->GetCaptureFormat(&format, kCapturePin)) height = format.header.bmiHeader.biHeight;
      CDirectShowController::FreeCaptureFormat(&format);
      Click(w, IDCANCEL);
    }});
    EXPECT_EQ(named, c.named);
    EXPECT_EQ(height, c.height);
  }
  ProgramSettings.Flags2 = flags2;
  InitialSettings.flags3 = flags3;
}

// Before a first recording the statistics read as those of an empty one:
// no time recorded, no frames, no megabytes.
TEST_F(CaptureDialogTest, BeforeAFirstRecordingTheFiguresReadAsAnEmptyRecording) {
  DescribeTvCard();
  for (const int mode : {kCaptureModeVideo, kCaptureModeSingleFrame}) {
    SCOPED_TRACE(mode);
    CCaptureDlg dialog(mode, frame_, 33405);
    dialog.SetTargetProject(movie_);
    std::vector<std::string> figures;
    Run(&dialog, {[&](HWND w) {
      for (int id : {CCaptureDlg::kRecordTimeId, CCaptureDlg::kFramesId, CCaptureDlg::kVideoBytesId})
        figures.push_back(Text(w, id));
      Click(w, IDCANCEL);
    }});
    EXPECT_EQ(figures, (std::vector<std::string>{"0hr : 0min : 0s", "0 / 0 dropped", "0 MB"}));
  }
}

// "Left space on drive" reads the capture folder's volume as every other
// free-space figure of the program does: a volume with 777 MB free over the
// folder shows 777 MB, whatever the machine's own disc has free.
TEST_F(CaptureDialogTest, TheLeftSpaceIsTheFreeSpaceOfTheCaptureFoldersVolume) {
  DescribeTvCard();
  JxSimulatedVolume volume;
  volume.root = capture_;
  volume.driveType = DRIVE_FIXED;
  volume.fileSystem = "ext4";
  volume.freeBytes = (777ll << 20) + 1000;
  JxAddSimulatedVolume(volume);
  for (const int mode : {kCaptureModeVideo, kCaptureModeSingleFrame}) {
    SCOPED_TRACE(mode);
    CCaptureDlg dialog(mode, frame_, 33405);
    dialog.SetTargetProject(movie_);
    std::string left;
    Run(&dialog, {[&](HWND w) {
      left = Text(w, CCaptureDlg::kFreeSpaceId);
      Click(w, IDCANCEL);
    }});
    EXPECT_EQ(left, "777 MB");
  }
  JxRemoveSimulatedVolume(capture_);
}

// Opened for the first time the dialog records the sound and shows the
// picture; the four synchronisation figures show only when Shift is held
// while it opens.
TEST_F(CaptureDialogTest, AFirstOpeningRecordsSoundAndShiftShowsTheSyncFigures) {
  DescribeTvCard();
  // The key goes to the main window, which has the focus.
  frame_->ShowWindow(SW_SHOW);
  ::SetActiveWindow(frame_->GetSafeHwnd());
  ::SetFocus(frame_->GetSafeHwnd());
  for (const bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "Shift held" : "no key held");
    if (shift) JxInputKey(VK_SHIFT, true);
    JxPumpMessages();
    CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
    bool sound = false, videoPreview = false;
    std::vector<bool> figures;
    Run(&dialog, {[&](HWND w) {
      sound = IsChecked(w, CCaptureDlg::kCaptureSoundId);
      videoPreview = IsChecked(w, CCaptureDlg::kVideoPreviewId);
      for (int id : {1235, 1127, 1236, 1126, 1237, 1128, 1238, 1129})
        figures.push_back(IsWindowVisible(GetDlgItem(w, id)) != FALSE);
      Click(w, IDCANCEL);
    }});
    if (shift) JxInputKey(VK_SHIFT, false);
    JxPumpMessages();
    EXPECT_TRUE(sound);
    EXPECT_TRUE(videoPreview);
    EXPECT_EQ(figures, std::vector<bool>(8, shift));
  }
}

TEST_F(CaptureDialogTest, WithoutAnyDeviceTheDialogSaysItCannotConnect) {
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  std::vector<std::string> devices;
  Run(&dialog, {[&](HWND w) {
    devices = Entries(w, CCaptureDlg::kVideoDeviceId);
    Click(w, IDCANCEL);
  }});
  EXPECT_EQ(devices, std::vector<std::string>{});
  EXPECT_EQ(dialog.Controller(), nullptr);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Could not connect to selected device"});
}

// The device the settings name is opened again: the first whose name begins
// with the stored one, the first of all when none does. Choosing the open
// device once more fills both lists again with it still marked.
TEST_F(CaptureDialogTest, TheStoredDeviceNameChoosesTheDeviceItBegins) {
  DescribeTvCard();
  DescribeCamera("webcam", "Simulated Camera", 25);
  struct Case {
    const char* stored;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"Simulated Cam", {"Simulated TV Card (DShow)", "Simulated Camera (USB - DShow) *"}},
      {"Nothing of the kind", {"Simulated TV Card (DShow) *", "Simulated Camera (USB - DShow)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteProgramIniString(kCaptureDialogSection, "VideoDriver", c.stored);
    WriteProgramIniInt(kCaptureDialogSection, "FLAGS", 5);
    CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
    std::vector<std::string> listed, again, soundBefore, soundAgain;
    Run(&dialog, {[&](HWND w) {
      listed = Entries(w, CCaptureDlg::kVideoDeviceId);
      soundBefore = Entries(w, CCaptureDlg::kAudioDeviceId);
      const auto chosen = static_cast<int>(SendMessage(GetDlgItem(w, CCaptureDlg::kVideoDeviceId), CB_GETCURSEL, 0, 0));
      Choose(w, CCaptureDlg::kVideoDeviceId, chosen);
      again = Entries(w, CCaptureDlg::kVideoDeviceId);
      soundAgain = Entries(w, CCaptureDlg::kAudioDeviceId);
      EXPECT_TRUE(dialog.IsPreviewing());
      Click(w, IDCANCEL);
    }});
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(again, c.listed);
    EXPECT_EQ(soundAgain, soundBefore);
    EXPECT_EQ(Shown(), std::vector<std::string>{});
  }
}

// A DV camcorder on IEEE 1394 is listed only when the dialog is opened for
// the DV command, which adds the DV devices after the others.
TEST_F(CaptureDialogTest, ADvCamcorderIsListedOnlyForTheDvCommand) {
  DescribeTvCard();
  Describe("camcorder", "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\nMedia=video/dvsd\n"
                        "Tape=1\nSource=card.yuv\nFrameRate=25\n");
  struct Case {
    int command;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {33405, {"Simulated TV Card (DShow) *"}},
      {34175, {"Simulated TV Card (DShow) *", "DV Camcorder (1394 - DV)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CCaptureDlg dialog(kCaptureModeVideo, frame_, c.command);
    std::vector<std::string> listed;
    Run(&dialog, {[&](HWND w) {
      listed = Entries(w, CCaptureDlg::kVideoDeviceId);
      Click(w, IDCANCEL);
    }});
    EXPECT_EQ(listed, c.listed);
  }
}

// Without a sound card the sound list is "No Recording" alone, after the
// camera's own sound when the camera has some; no sound device is opened
// for "No Recording".
TEST_F(CaptureDialogTest, WithoutASoundCardTheSoundListIsTheCamerasOwnAndNoRecording) {
  struct Case {
    const char* more;
    std::vector<std::string> sound;
  };
  const Case cases[] = {
      {"", {"No Recording"}},
      {"AudioPin=1\n", {"Simulated Camera", "No Recording"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound.size());
    DescribeCamera("webcam", "Simulated Camera", 25, c.more);
    CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
    std::vector<std::string> sound;
    bool soundChecked = true;
    Run(&dialog, {[&](HWND w) {
      sound = Entries(w, CCaptureDlg::kAudioDeviceId);
      soundChecked = IsChecked(w, CCaptureDlg::kCaptureSoundId);
      Click(w, IDCANCEL);
    }});
    EXPECT_EQ(sound, c.sound);
    EXPECT_EQ(soundChecked, c.sound.size() > 1) << "the first entry is chosen";
    EXPECT_EQ(Shown(), std::vector<std::string>{});
  }
}

// A device that opens with a function missing (TV reception, MPEG
// encoding, digital TV) is told in a requester with OK and the box to hide
// it; once the box is ticked, none of the three texts is shown again.
TEST_F(CaptureDialogTest, AMissingDeviceFunctionIsToldUntilTheUserHidesTheMessage) {
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
  CProgramProfile profile;
  CProgramProfile* profileBefore = SetProgramProfile(&profile);
  static std::vector<std::string> asked;
  static std::vector<std::string> buttons;
  static bool tick = false;
  SetCReqOpenedHook([](CReq& req) {
    char text[1024] = {};
    ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    // The requester wraps its text into lines; the words are compared.
    const std::string words = std::regex_replace(std::string(text), std::regex("[\r\n]+"), " ");
    asked.push_back(words);
    for (int id : {197, 399}) {
      HWND button = ::GetDlgItem(req.GetSafeHwnd(), id);
      if (button && ::IsWindowVisible(button)) {
        ::GetWindowText(button, text, sizeof text);
        buttons.push_back(text);
      }
    }
    if (tick) ::SendMessage(::GetDlgItem(req.GetSafeHwnd(), 1026), BM_SETCHECK, BST_CHECKED, 0);
    ::PostMessage(req.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(197, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(req.GetSafeHwnd(), 197)));
  });
  struct Case {
    int message;
    bool tick;
    const char* text;  // null: nothing is shown
  };
  const Case cases[] = {
      {5144, false,
       "The TV reception function for the chosen device is not supported! Please use the analog inputs for "
       "recording video."},
      {3780, false, "The MPEG encoding functionality of this device is not fully supported!"},
      {5142, true, "The DVB-T Digital-TV function of the selected device is not yet supported by the program!"},
      {5144, false, nullptr},
      {3780, false, nullptr},
      {3258, false, nullptr},  // not one of the three
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    asked.clear();
    buttons.clear();
    tick = c.tick;
    ShowDeviceFunctionWarning(c.message);
    EXPECT_EQ(asked, c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    EXPECT_EQ(buttons, c.text ? std::vector<std::string>{"OK"} : std::vector<std::string>{});
  }
  EXPECT_NE(jxtest::ReadFileText(jxtest::HomeDir() / kProgramIniName).find("SHOW_CAPTURE_DVBT_WARNING=9"),
            std::string::npos);
  SetCReqOpenedHook(nullptr);
  SetProgramProfile(profileBefore);
}

// A receiver whose controller cannot start its TV reception.
class CReceptionlessController : public CDirectShowController {
 public:
  CReceptionlessController() : CDirectShowController(nullptr, nullptr, nullptr) {}
  int32_t IsDigitalTvController() override { return 1; }
  HRESULT Initialize(const JXVideoDevice*) override { return HRESULT_FROM_WIN32(5144); }
};

TEST_F(CaptureDialogTest, ADeviceThatCannotStartItsReceptionIsToldAndLeftClosedUntilTheMessageIsHidden) {
  DescribeTvCard();
  Describe("stick", "[Device]\nCategory=video\nFriendlyName=Receiver Stick\nBus=usb\nVendor=1822\nProduct=3202\n"
                    "Media=video/yuy2\nWidth=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\n");
  const CaptureTvServices tvBefore = CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
    s.createDigitalTvController = []() -> IUnknown* {
      auto* controller = new CReceptionlessController();
      controller->AddRef();
      return static_cast<CJXUnknown*>(controller);
    };
  });
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
  CProgramProfile profile;
  CProgramProfile* profileBefore = SetProgramProfile(&profile);
  static std::vector<std::string> asked;
  static bool tick = false;
  SetCReqOpenedHook([](CReq& req) {
    char text[1024] = {};
    ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    asked.push_back(std::regex_replace(std::string(text), std::regex("[\r\n]+"), " "));
    if (tick) ::SendMessage(::GetDlgItem(req.GetSafeHwnd(), 1026), BM_SETCHECK, BST_CHECKED, 0);
    ::PostMessage(req.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(197, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(req.GetSafeHwnd(), 197)));
  });
  const std::string told =
      "The TV reception function for the chosen device is not supported! Please use the analog inputs for "
      "recording video.";
  // Told with "don't show again" ticked, then silent; the device stays
  // closed both times.
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "shown");
    asked.clear();
    tick = !hidden;
    CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
    bool open = true;
    Run(&dialog, {[&](HWND w) {
      const std::vector<std::string> devices = Entries(w, CCaptureDlg::kVideoDeviceId);
      const auto it = std::find_if(devices.begin(), devices.end(),
                                   [](const std::string& e) { return e.rfind("Receiver Stick", 0) == 0; });
      ASSERT_NE(it, devices.end());
      Choose(w, CCaptureDlg::kVideoDeviceId, static_cast<int>(it - devices.begin()));
      open = dialog.Controller() != nullptr;
      Click(w, IDCANCEL);
    }});
    EXPECT_EQ(asked, hidden ? std::vector<std::string>{} : std::vector<std::string>{told});
    EXPECT_FALSE(open);
  }
  SetCReqOpenedHook(nullptr);
  SetProgramProfile(profileBefore);
  CaptureTvServiceSlot().Exchange(tvBefore);
}

}  // namespace
}  // namespace capturedlgtest
