// The TV & Media Center on a digital receiver the capture engine opened: a
// receiver pulled out while the window shows it is told of once through its
// graph's event, and the window lets it go; plugged in again, the window's
// next opening shows it.
#include <gtest/gtest.h>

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
  // A programme on the air.
  CBDACaptureCtrl& receiver = digital->Receiver();
  if (!receiver.Graph())
    for (const JxCaptureDevice& device : JxListCaptureDevices(KSCATEGORY_BDA_NETWORK_TUNER)) {
      JxComPtr<IMoniker> moniker;
      moniker.Attach(JxCreateDeviceMoniker(device));
      ASSERT_EQ(receiver.Initialize(moniker.Get()), S_OK);
    }
  receiver.m_eNetType = 3;
  auto t = std::make_unique<DVB_STREAM_INFO>();
  t->nNetworkType = 3;
  t->lFrequency = 177500;
  t->nModulation = 21;
  auto p = std::make_unique<DVB_PROGRAM>();
  p->nProgramNumber = 101;
  p->strServiceName = "One";
  p->wVideoPid = 0x100;
  p->wAudioPid = 0x101;
  p->Streams.push_back({1, 2, 0x100, 101, 0x100, 0});
  p->Streams.push_back({2, 3, 0x101, 101, 0x101, 0});
  t->Programs.push_back(std::move(p));
  receiver.m_Streams.push_back(std::move(t));
  receiver.m_ChannelOrder = {{0, 0}};
  receiver.m_nActiveTransponder = 0;
  receiver.m_nActiveProgram = 0;
  static_cast<DVB_TUNING&>(receiver.m_Tuning) = *receiver.m_Streams[0];
  ASSERT_EQ(receiver.BuildPreviewGraph(1), S_OK);
  ASSERT_EQ(receiver.Run(), S_OK);
  // The window's poll keeps the receiver's graph telling it of its events.
  recorder->Capture()->Pump();
  TsFileTuner* tuner = FindSimulatedDvbTuner(Description());
  ASSERT_NE(tuner, nullptr);
  EXPECT_TRUE(jxtest::PollUntil([&] {
    JxPumpMessages();
    return tuner->PacketsDelivered() > 0;
  })) << "the receiver delivers";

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

}  // namespace
