// The TV & Media Center on a digital receiver the capture engine opened: the
// window starts the receiver's preview, tunes the services its channel search
// found and plays the receiver's ring buffer as its live movie; a receiver
// pulled out while the window shows it is told of once through its graph's
// event, and the window lets it go; plugged in again, the window's next
// opening shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "capture/captureengine/CaptureEngine.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/filters/MuxWriterFilter.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "outside/devices/sim/TsFileTuner.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "support/Deadline.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/DigitalTvController.h"
#include "tv/dvb/DigitalTvInstall.h"
#include "tv/dvb/DvbMuxFixtures.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "tv/recorder/RecorderFixture.h"
#include "formats/support/FfmpegTool.h"
#include "formats/video/VideoStream.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

void JxRegisterGraphKitClasses();

namespace {

namespace fs = std::filesystem;

class RecorderOnTheReceiver : public recordertest::RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    JxRegisterMuxWriterClass();
    JxRegisterVideoRendererClasses();
    parent_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/recorder-receiver";
    fs::remove_all(parent_);
    fs::create_directories(parent_);
    savedFolders_ = SetConfigFolders({parent_ + "/program/", "", ""});
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
    folder_ = dvbfix::WriteSimulatedDvbDevice(parent_, "Pulled Receiver", "3", {{3, 177500, dvbfix::MuxFile(1)}}, 1,
                                              true);
    setenv(kDeviceSimulationVariable, folder_.c_str(), 1);
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    capture_ = CaptureTvServiceSlot().Get();
    InstallDigitalTvClasses();
    InstallDigitalTvControllerServices();
    CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
      s.createChannelMap = []() -> CChannelMap* { return new CChannelMap(); };
      s.deleteChannelMap = [](CChannelMap* map) { delete map; };
      // As the program binds a device it opened to its row of the map.
      s.attachDevice = [](CChannelMap* map, IUnknown* tuner, TSettings* settings) -> HRESULT {
        if (!map || !settings) return E_FAIL;
        return map->AttachDevice(tuner, settings, settings->szDeviceDescription);
      };
    });
    InstallEngineRecorderCapture();
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    RecorderTest::TearDown();
    CaptureTvServiceSlot().Exchange(capture_);
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
    SetConfigFolders(savedFolders_);
    CoUninitialize();
  }
  std::string Description() const { return folder_ + "/Pulled Receiver.ini"; }

  std::string parent_, folder_;
  CaptureTvServices capture_;
  ConfigFolders savedFolders_;
  JxCaptureDeviceSource before_ = nullptr;
};

TEST_F(RecorderOnTheReceiver, AReceiverPulledOutWhileShownIsToldOfAndLetGo) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->Capture(), nullptr);
  auto* capture = dynamic_cast<CEngineRecorderCapture*>(recorder->Capture());
  ASSERT_NE(capture, nullptr);
  auto* digital = dynamic_cast<CDigitalTvController*>(capture->Engine().Controller());
  ASSERT_NE(digital, nullptr) << "the engine opened the receiver";
  // The window started the receiver's preview, which found its network.
  EXPECT_EQ(RECSTATE_DIGITAL_LIVE, recorder->GetRecorderState());
  EXPECT_TRUE(recorder->Capture()->IsPreviewing());
  EXPECT_EQ(3, recorder->Capture()->GetDvbNetworkType());
  // The user's channel search over the network's transponder finds its
  // services; the window tunes the first.
  CBDACaptureCtrl& receiver = digital->Receiver();
  TRANSPONDER_INFO transponder;
  transponder.lFrequency = 177500;
  receiver.m_Transponders.push_back(transponder);
  receiver.SetSettleTime(10);
  receiver.StartScan();
  ASSERT_EQ(receiver.StartChannelSearch(false), S_OK);
  CBDACaptureCtrl::TuningState state;
  int32_t found = 0;
  state.newPrograms = &found;
  ASSERT_EQ(receiver.GetTuningState(&state, 1), S_OK);
  receiver.StopScan();
  ASSERT_GT(found, 0);
  ASSERT_GT(recorder->Capture()->ChannelCount(), 0);
  EXPECT_EQ("One", recorder->Capture()->ChannelName(0));
  ASSERT_TRUE(recorder->Capture()->TuneChannel(0));
  EXPECT_EQ(0, recorder->Capture()->CurrentChannel());
  EXPECT_TRUE(receiver.IsRunning());
  // The window's poll keeps the receiver's graph telling it of its events.
  recorder->Capture()->Pump();
  TsFileTuner* tuner = FindSimulatedDvbTuner(Description());
  ASSERT_NE(tuner, nullptr);
  EXPECT_TRUE(jxtest::PollUntil([&] {
    JxPumpMessages();
    return tuner->PacketsDelivered() > 0;
  })) << "the receiver delivers";

  // The receiver's writer fills its ring buffer: once it holds enough the
  // live movie plays it, and its pictures are the programme's.
  EXPECT_TRUE(jxtest::WaitFor("the live movie", [&] {
    JxPumpMessages();
    Advance(1);
    return recorder->DigitalLiveProject() != nullptr;
  }));
  if (ProjektInfo* live = recorder->DigitalLiveProject()) {
    PlayListEntry* object = FindFirstVideoObject(live);
    ASSERT_NE(object, nullptr);
    auto* reader = static_cast<IJXVideoStream*>(object->ple_SourceProjekt->pi_MediaReader);
    ASSERT_NE(reader, nullptr);
    readerfix::DecodedPictures sent;
    ASSERT_TRUE(readerfix::FfmpegDecodePictures(dvbfix::MuxFile(1), 160, 120, sent));
    ASSERT_FALSE(sent.pictures.empty());
    IJXVideoFrame* frame = nullptr;
    ASSERT_EQ(S_OK, reader->GetFrame(JX_SEEK_MS, 0, &MEDIASUBTYPE_RGB24, 0, &frame));
    LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
    ASSERT_EQ(160, dib->biWidth);
    ASSERT_EQ(120, dib->biHeight);
    std::vector<uint8_t> shown;
    const auto* bits = reinterpret_cast<const uint8_t*>(dib + 1);
    for (int y = 0; y < 120; ++y) shown.insert(shown.end(), bits + 480 * (119 - y), bits + 480 * (120 - y));
    frame->Release();
    double best = 0.0;
    for (const std::vector<uint8_t>& picture : sent.pictures)
      best = std::max(best, readerfix::Psnr(picture.data(), shown.data(), shown.size()));
    EXPECT_GT(best, 30.0) << "a picture of the programme";
  }

  // Nothing removed: the graph's events change nothing.
  ::SendMessage(recorder->m_hWnd, WM_CAPTURE_DEVICE_FAILED, 0, 0);
  EXPECT_TRUE(recorder->IsDeviceReady());

  const std::string description = Description();
  std::vector<std::string> told;
  RequesterPresenter previous = SetRequesterPresenter([&](const RequesterRequest& request) {
    told.push_back(request.text);
    // The receiver stays out.
    fs::remove(description);
    return DefaultRequesterAnswer(request);
  });
  tuner->Unplug();
  EXPECT_TRUE(jxtest::PollUntil([&] {
    JxPumpMessages();
    return !told.empty();
  })) << "the window hears of the removal through the receiver's graph";
  JxPumpMessages();
  SetRequesterPresenter(previous);
  ASSERT_EQ(1u, told.size()) << "said once";
  EXPECT_NE(std::string::npos, told[0].find("There is no capture device."));
  EXPECT_FALSE(recorder->IsDeviceReady()) << "the receiver was let go and is not there to open again";

  // Plugged in again, the window's next opening takes it.
  dvbfix::WriteSimulatedDvbDevice(parent_, "Pulled Receiver", "3", {{3, 177500, dvbfix::MuxFile(1)}}, 1, true);
  tuner = FindSimulatedDvbTuner(Description());
  if (tuner) tuner->PlugIn();
  recorder->ShowLivePicture(0);
  EXPECT_TRUE(recorder->IsDeviceReady());
}

// The services of the channel search stay the receiver's: the window opened
// again tunes the one it showed last.
TEST_F(RecorderOnTheReceiver, TheWindowOpenedAgainTunesTheServiceShownLast) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  auto* capture = dynamic_cast<CEngineRecorderCapture*>(recorder->Capture());
  ASSERT_NE(capture, nullptr);
  auto* digital = dynamic_cast<CDigitalTvController*>(capture->Engine().Controller());
  ASSERT_NE(digital, nullptr);
  CBDACaptureCtrl& receiver = digital->Receiver();
  TRANSPONDER_INFO transponder;
  transponder.lFrequency = 177500;
  receiver.m_Transponders.push_back(transponder);
  receiver.SetSettleTime(10);
  receiver.StartScan();
  ASSERT_EQ(receiver.StartChannelSearch(false), S_OK);
  CBDACaptureCtrl::TuningState state;
  int32_t found = 0;
  state.newPrograms = &found;
  ASSERT_EQ(receiver.GetTuningState(&state, 1), S_OK);
  receiver.StopScan();
  ASSERT_GT(recorder->Capture()->ChannelCount(), 1);
  ASSERT_TRUE(recorder->Capture()->TuneChannel(1));
  const std::string name = recorder->Capture()->ChannelName(1);
  CloseVideoRecorderWindow();
  JxPumpMessages();

  recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->Capture(), nullptr);
  EXPECT_EQ(RECSTATE_DIGITAL_LIVE, recorder->GetRecorderState());
  EXPECT_EQ(1, recorder->Capture()->CurrentChannel());
  EXPECT_EQ(name, recorder->Capture()->ChannelName(1));
  TsFileTuner* tuner = FindSimulatedDvbTuner(Description());
  ASSERT_NE(tuner, nullptr);
  EXPECT_TRUE(jxtest::PollUntil([&] {
    JxPumpMessages();
    return tuner->PacketsDelivered() > 0;
  })) << "the receiver delivers the service";
}

}  // namespace
