// The TV & Media Center as the program opens it: its device is the capture
// engine's, here on a simulated TV card. The window shows the card's
// picture live, and a recording made at once becomes a movie of the file
// the card's writer made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RecorderFixture.h"
#include "capture/captureengine/CaptureEngine.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/AnalogTuner.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "support/Deadline.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/BdaCaptureController.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "tv/recorder/RecorderPreviewMonitor.h"
#include "tv/services/TvServices.h"
#include "tv/recorder/SimulatedTvCard.h"

namespace {

namespace fs = std::filesystem;

class RecorderOnTheCard : public recordertest::RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    card_.SetUp();
    card_.DescribeCard();
    JxRegisterVideoRendererClasses();
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    InstallEngineRecorderCapture();
  }
  void TearDown() override {
    RecorderTest::TearDown();
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    card_.TearDown();
  }
  recordertest::SimulatedTvCard card_;
};

// The engine's capture file keeps its name but goes into the recording
// folder when the window opens; the minutes watched with the card go to
// the card's own counter as well.
TEST_F(RecorderOnTheCard, TheCaptureFileMovesIntoTheRecordingFolderAndTheCardCountsItsMinutes) {
  SetRecorderCaptureFactory([] {
    std::unique_ptr<IRecorderCapture> capture = CreateEngineRecorderCapture();
    capture->CaptureEngine()->SetCaptureFile((fs::temp_directory_path() / "elsewhere" / "Capture.avi").string());
    return capture;
  });
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->Capture(), nullptr);
  CCaptureEngine* engine = recorder->Capture()->CaptureEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(fs::path(Path("tv")) / "Capture.avi", fs::path(engine->CaptureFile()));

  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  const std::string device = CaptureEngineSettings().szVideoDriver;
  ASSERT_FALSE(device.empty());
  const int32_t before = CDirectShowController::GetUsageMinutes(device.c_str(), kUsageRecorderPreview);
  now_ += 130;
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPagePhotos, 0);
  JxPumpMessages();
  EXPECT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  EXPECT_EQ(before + 2, CDirectShowController::GetUsageMinutes(device.c_str(), kUsageRecorderPreview));
  EXPECT_EQ(0, CDirectShowController::GetUsageMinutes(device.c_str(), kUsageRecorderNormal));
}

TEST_F(RecorderOnTheCard, TheWindowShowsTheCardLiveAndRecordsAMovieOfItsFile) {
  ScriptedRequesters requesters;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->Capture(), nullptr);
  EXPECT_TRUE(recorder->IsDeviceReady());
  EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  EXPECT_TRUE(recorder->Capture()->IsPreviewing());
  RecorderPicture picture;
  EXPECT_TRUE(jxtest::PollUntil([&] { return recorder->Capture()->CurrentPicture(&picture); }));
  EXPECT_EQ(720, picture.width);

  Click(ID_RECORDER_RECORD);
  ASSERT_TRUE(recorder->IsRecording());
  EXPECT_TRUE(jxtest::PollUntil([&] { return recorder->RecordedSeconds() >= 2.0; }));
  Click(ID_RECORDER_RECORD);
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_TRUE(recorder->Capture()->IsPreviewing()) << "live again";
  const std::vector<std::string> files = recorder->Capture()->RecordedFiles();
  ASSERT_EQ(1u, files.size());
  EXPECT_EQ(fs::path(Path("tv")), fs::path(files[0]).parent_path());
  const std::vector<std::string> movies = MoviesIn(Path("tv"));
  ASSERT_EQ(1u, movies.size());
  CloseVideoRecorderWindow();

  ProjektInfo* movie = LoadMovieFile(movies[0].c_str(), 1, 0, nullptr, 0);
  ASSERT_NE(movie, nullptr);
  SampleInfo* track = GetTrackAtIndex(movie, 0);
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(1, track->si_PlayListEntries);
  for (PlayListEntry* object : ObjectsOf(track)) {
    ASSERT_NE(object->ple_SourceProjekt, nullptr);
    EXPECT_EQ(fs::path(files[0]).filename(), fs::path(object->ple_SourceProjekt->pi_FileName).filename());
    EXPECT_EQ(object->ple_SourceProjekt->pi_Size, object->ple_EndSample) << "the object spans the whole file";
    EXPECT_GE(static_cast<double>(object->ple_EndSample) / object->ple_SourceProjekt->pi_Periods, 1.9);
  }
  DeleteProjekt(movie);
  for (const RequesterRequest& shown : requesters.Shown()) ADD_FAILURE() << shown.text;
}

// A planned recording that names another card records from that card: at
// its start the card becomes the engine's device and opens.
TEST_F(RecorderOnTheCard, APlannedRecordingOnAnotherCardRecordsFromIt) {
  card_.DescribeSecondCard();
  ScriptedRequesters requesters;
  auto* entry = new struct_ExtendedRecordList;
  entry->pStartTime = new CTime(now_ + 100);
  entry->pEndTime = new CTime(now_ + 130);
  entry->pszTitle = JxDupRecordString("Composite");
  entry->pszFileName = JxDupRecordString((Path("tv") + "/Composite.JXV").c_str());
  entry->pszCaptureDeviceVideo = JxDupRecordString("Simulated Composite Card");
  ASSERT_GE(guide_->InsertRecord(entry), 0);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_STREQ("Simulated TV Card", CaptureEngineSettings().szVideoDriver);
  const time_t start = guide_->GetFirstRecordEntry()->pStartTime->GetTime();
  while (now_ < start - 2 && !recorder->IsRecording()) Advance(1);
  ASSERT_TRUE(recorder->IsRecording());
  EXPECT_STREQ("Simulated Composite Card", CaptureEngineSettings().szVideoDriver);
  EXPECT_STREQ("Simulated Composite Card", ReadProgramIniString(kCaptureEngineSection, "VideoDriver", ""));
  // Once the recording is over the window stays live on that card.
  while (now_ < start + 40 && (recorder->IsRecording() || recorder->IsFinishPending())) Advance(1);
  ASSERT_FALSE(recorder->IsRecording());
  RecorderPicture picture;
  EXPECT_TRUE(jxtest::PollUntil([&] { return recorder->Capture()->CurrentPicture(&picture) && picture.width == 352; }))
      << picture.width;
  // The card's first recording tells how its sound rate is measured.
  for (const RequesterRequest& shown : requesters.Shown())
    if (shown.text.find("first analog video recording") == std::string::npos) ADD_FAILURE() << shown.text;
}

// The channel list's page works on the card's tuner. While the list is
// widened by it, the window closes the card and opens it again (its live
// picture anew), and then closes the card with itself: each time the page
// goes before the card, on the window's thread, and the widened list shows
// the page of the card opened again.
TEST_F(RecorderOnTheCard, TheChannelListsPageGoesBeforeTheCardClosesAndComesBackForTheCardOpenedAgain) {
  ScriptedRequesters requesters;
  // The engine keeps its channel map, as in the program.
  struct Restore {
    CaptureTvServices saved = CaptureTvServiceSlot().Get();
    ~Restore() {
      CloseVideoRecorderWindow();
      CaptureTvServiceSlot().Exchange(saved);
    }
  } restore;
  InstallTvServices();
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  CCaptureEngine* engine = recorder->Capture()->CaptureEngine();
  ASSERT_NE(engine, nullptr);
  CChannelMap* map = recorder->Capture()->ChannelMap();
  ASSERT_NE(map, nullptr);
  map->ShowChannelListWindow(true);
  JxPumpMessages();
  CVCRChannelList* list = map->ChannelListWindow();
  ASSERT_TRUE(list && list->GetSafeHwnd());
  RECT narrow{};
  ::GetWindowRect(list->GetSafeHwnd(), &narrow);
  ::SendMessage(list->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_VCR_CHANNELLIST_ADVANCED, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(list->GetSafeHwnd(), IDC_VCR_CHANNELLIST_ADVANCED)));
  JxPumpMessages();
  ASSERT_TRUE(list->IsExtended());
  auto pageOf = [](CDirectShowController* controller) -> HWND {
    return controller && controller->m_Tuner.m_pChannelPage ? controller->m_Tuner.m_pChannelPage->GetSafeHwnd()
                                                             : nullptr;
  };
  const HWND first = pageOf(engine->Controller());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(list->GetSafeHwnd(), ::GetParent(first));
  RECT wide{};
  ::GetWindowRect(list->GetSafeHwnd(), &wide);

  recorder->ShowLivePicture(0);
  JxPumpMessages();
  ASSERT_TRUE(recorder->IsDeviceReady());
  EXPECT_FALSE(::IsWindow(first)) << "the page of the card closed is gone";
  EXPECT_TRUE(list->IsExtended());
  const HWND second = pageOf(engine->Controller());
  ASSERT_NE(second, nullptr) << "the widened list shows the page of the card opened again";
  EXPECT_TRUE(::IsWindowVisible(second));
  EXPECT_EQ(list->GetSafeHwnd(), ::GetParent(second));
  RECT now{};
  ::GetWindowRect(list->GetSafeHwnd(), &now);
  EXPECT_EQ(wide.right - wide.left, now.right - now.left) << "the list keeps its width";
  EXPECT_EQ(engine->Controller()->Tuner(), reinterpret_cast<IJXTuner*>(map->GetCurrentDeviceTuner()));

  // Closed with the window, the card leaves no page behind, nor the list.
  const HWND listWindow = list->GetSafeHwnd();
  CloseVideoRecorderWindow();
  JxPumpMessages();
  EXPECT_FALSE(::IsWindow(second));
  EXPECT_FALSE(::IsWindow(listWindow));
  for (const RequesterRequest& shown : requesters.Shown()) ADD_FAILURE() << shown.text;
}

// A card unplugged while the window shows it: its graph's event reaches the
// window, which says that there is no capture device and lets the card go;
// with the card gone for good it stays without one, once it is back the
// window shows it again.
TEST_F(RecorderOnTheCard, ACardUnpluggedWhileShownIsToldOfAndLetGo) {
  card_.DescribeCard("LoseAfterFrames=10\n");
  const std::string description = card_.Folder() + "/card.ini";
  std::vector<std::string> told;
  RequesterPresenter previous = SetRequesterPresenter([&](const RequesterRequest& request) {
    told.push_back(request.text);
    // The card stays unplugged.
    fs::remove(description);
    return DefaultRequesterAnswer(request);
  });
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->Capture(), nullptr);
  EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  EXPECT_TRUE(jxtest::PollUntil([&] {
    JxPumpMessages();
    return !told.empty();
  })) << "the window hears of the removal";
  JxPumpMessages();
  SetRequesterPresenter(previous);
  ASSERT_EQ(1u, told.size()) << "said once";
  EXPECT_NE(std::string::npos, told[0].find("There is no capture device."));
  EXPECT_FALSE(recorder->IsDeviceReady()) << "the card was let go and is not there to open again";
  EXPECT_FALSE(recorder->Capture()->IsPreviewing());

  // Plugged in again, the window's next opening shows it.
  card_.DescribeCard();
  recorder->ShowLivePicture(0);
  EXPECT_TRUE(recorder->IsDeviceReady());
  EXPECT_TRUE(recorder->Capture()->IsPreviewing());
}

// A receiver's controller made while the recorder window is open keeps its
// channels in the channel list file of the recorder's device and takes the
// recorder's channel map; without the window it keeps them in the program
// folder's default file of its network type.
TEST_F(RecorderOnTheCard, AReceiverUnderTheRecorderKeepsItsChannelsInTheDevicesFile) {
  CBDACaptureCtrl alone;
  alone.m_eNetType = kDvbNetworkTerrestrial;
  alone.SetDefaultChannelListFile();
  EXPECT_TRUE(alone.m_szArchive.ends_with("SatFiles/DVBT_ChannelList.dat")) << alone.m_szArchive;
  EXPECT_EQ(nullptr, alone.ChannelMap());

  // The engine keeps its channel map, as in the program.
  struct Restore {
    CaptureTvServices saved = CaptureTvServiceSlot().Get();
    ~Restore() {
      CloseVideoRecorderWindow();
      CaptureTvServiceSlot().Exchange(saved);
    }
  } restore;
  InstallTvServices();
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CCaptureEngine* engine = recorder->Capture() ? recorder->Capture()->CaptureEngine() : nullptr;
  ASSERT_NE(engine, nullptr);
  ASSERT_NE(engine->ChannelMap(), nullptr);
  const std::string file = engine->ChannelMap()->GetChannelListFileName(&CaptureEngineSettings());
  ASSERT_FALSE(file.empty());
  CBDACaptureCtrl under;
  under.m_eNetType = kDvbNetworkTerrestrial;
  under.SetDefaultChannelListFile();
  EXPECT_EQ(file, under.m_szArchive);
  EXPECT_EQ(engine->ChannelMap(), under.ChannelMap());
}

}  // namespace

namespace {

// The capture controller's video output mode as the recorder's preview
// monitor hands it out: its kind, usage and property flags.
VideoModeParams CaptureModeParams(IJxVideoMode* mode) {
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  params.dwMask = VMP_KIND | VMP_USAGE | VMP_PROPERTY_FLAGS;
  if (mode) EXPECT_GE(mode->GetParams(&params), 0);
  return params;
}

// While the card shows or records its live picture, the mode the preview
// monitor reports is the capture controller's own (the renderer of its
// preview or record graph); in a timeshift the monitor's own mode is the
// current one.
TEST_F(RecorderOnTheCard, TheMonitorReportsTheCaptureControllersModeLiveAndItsOwnInATimeshift) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  CRecorderPreviewMonitor* monitor = recorder->PreviewMonitor();
  ASSERT_NE(monitor, nullptr);
  const auto controllersMode = [&] {
    IJxVideoMode* mode = nullptr;
    auto* controller = recorder->Capture()->CaptureEngine()->Controller();
    if (controller && controller->VideoOutput())
      controller->VideoOutput()->QueryInterface(IID_IJxVideoMode, reinterpret_cast<void**>(&mode));
    if (mode) mode->Release();
    return mode;
  };
  const auto current = [] {
    IJxVideoMode* mode = nullptr;
    EXPECT_GE(GetCurrentVideoMode(&mode), 0);
    if (mode) mode->Release();
    return mode;
  };
  ASSERT_NE(controllersMode(), nullptr) << "the preview graph renders through a mode";
  IJxVideoMode** slot = monitor->GetVideoModeSlot();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(monitor->CaptureModeSlot(), slot);
  EXPECT_NE(monitor->OwnModeSlot(), slot);
  EXPECT_EQ(controllersMode(), *slot);
  EXPECT_EQ(controllersMode(), current());
  VideoModeParams live = CaptureModeParams(*slot);
  EXPECT_EQ(VIDEOMODE_USAGE_CAPTURE, live.nUsage);
  EXPECT_EQ(0u, live.dwPropertyFlags & 0x200000u);

  Click(ID_RECORDER_RECORD);
  ASSERT_EQ(RECSTATE_ANALOG_RECORD, recorder->GetRecorderState());
  slot = monitor->GetVideoModeSlot();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(monitor->CaptureModeSlot(), slot);
  EXPECT_EQ(controllersMode(), *slot);
  Click(ID_RECORDER_RECORD);
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());

  Click(ID_RECORDER_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  EXPECT_EQ(monitor->OwnModeSlot(), monitor->GetVideoModeSlot());
  // The card's record graph has no renderer of its own: the monitor's mode
  // is made without touching one.
  EXPECT_EQ(nullptr, controllersMode());
  if (!monitor->PeekVideoMode()) EXPECT_EQ(S_OK, monitor->CreateVideoMode(VIDEOMODE_KIND_VFW));
  ASSERT_NE(nullptr, monitor->PeekVideoMode());
  EXPECT_EQ(monitor->PeekVideoMode(), current());
  Click(ID_RECORDER_TIMESHIFT);
}

}  // namespace
