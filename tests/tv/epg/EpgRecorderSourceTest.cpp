// The guide on the recorder window's device, as the program opens it: the
// capture engine opens a simulated DVB receiver, hands its channel map to
// the timer dialog and its guide data, and the guide's DVB requests go to
// that receiver. Closing the window gives the guide its own map back and
// ends a request that was running, without touching the closed receiver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "capture/captureengine/CaptureEngine.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/filters/MuxWriterFilter.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/DigitalTvController.h"
#include "tv/dvb/DigitalTvInstall.h"
#include "tv/dvb/DvbMuxFixtures.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "tv/recorder/RecorderFixture.h"

void JxRegisterGraphKitClasses();

namespace {

namespace fs = std::filesystem;

class GuideOnTheRecordersReceiver : public recordertest::RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    JxRegisterMuxWriterClass();
    JxRegisterVideoRendererClasses();
    parent_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/guide-receiver";
    fs::remove_all(parent_);
    fs::create_directories(parent_);
    savedFolders_ = SetConfigFolders({parent_ + "/program/", "", ""});
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
    const std::string folder =
        dvbfix::WriteSimulatedDvbDevice(parent_, "Guide Receiver", "3", {{3, 177500, dvbfix::MuxFile(1)}}, 4, true);
    setenv(kDeviceSimulationVariable, folder.c_str(), 1);
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    // As the program starts: digital TV, the engine's channel map and its
    // device for the recorder, and the guide that takes the engine's map.
    capture_ = CaptureTvServiceSlot().Get();
    InstallDigitalTvClasses();
    InstallDigitalTvControllerServices();
    CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
      s.createChannelMap = []() -> CChannelMap* { return new CChannelMap(); };
      s.deleteChannelMap = [](CChannelMap* map) { delete map; };
    });
    InstallEngineRecorderCapture();
    InstallProgrammeGuideServices();
    timer_ = std::make_unique<CEPGDlg>(Path("JX_RecEventList-receiver.log"));
    timer_->SetChannelMap(&ownMap_);
    store_.SetChannelMap(&ownMap_);
    store_.SetEpgFolder(Path("epg"));
    timer_->SetGuide(&store_);
    SetEPGDialog(timer_.get());
    SetRecorderGuide(timer_.get());
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    SetRecorderGuide(guide_.get());
    SetEPGDialog(nullptr);
    timer_.reset();
    RecorderTest::TearDown();
    CaptureTvServiceSlot().Exchange(capture_);
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
    SetConfigFolders(savedFolders_);
    CoUninitialize();
  }
  // The receiver the recorder window's engine has open, or null.
  static CBDACaptureCtrl* WindowReceiver() {
    CRecorder* recorder = GetRecorderWindow();
    auto* capture = recorder ? dynamic_cast<CEngineRecorderCapture*>(recorder->Capture()) : nullptr;
    auto* digital = capture ? dynamic_cast<CDigitalTvController*>(capture->Engine().Controller()) : nullptr;
    return digital ? &digital->Receiver() : nullptr;
  }

  std::string parent_;
  CaptureTvServices capture_;
  ConfigFolders savedFolders_;
  JxCaptureDeviceSource before_ = nullptr;
  CChannelMap ownMap_{std::string()};
  CJXEPG store_;
  std::unique_ptr<CEPGDlg> timer_;
};

TEST_F(GuideOnTheRecordersReceiver, TheGuideUsesTheWindowsReceiverAndItsChannelMapUntilTheWindowCloses) {
  ScriptedRequesters requesters;
  EXPECT_EQ(store_.DvbSource(), nullptr) << "no recorder window";
  EXPECT_FALSE(store_.RequestDvbEPG(false, 1));

  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CBDACaptureCtrl* receiver = WindowReceiver();
  ASSERT_NE(receiver, nullptr) << "the engine opened the receiver";
  EXPECT_EQ(store_.DvbSource(), receiver->GetEPGInterface());
  CChannelMap* engineMap = recorder->Capture()->ChannelMap();
  ASSERT_NE(engineMap, nullptr);
  EXPECT_EQ(timer_->ChannelMap(), engineMap);
  EXPECT_EQ(store_.ChannelMap(), engineMap);

  // A request runs on the window's receiver; the window closes under it.
  ASSERT_TRUE(store_.RequestDvbEPG(false, 1));
  EXPECT_TRUE(store_.RequestRunning);
  CloseVideoRecorderWindow();
  ASSERT_EQ(GetRecorderWindow(), nullptr);
  EXPECT_EQ(store_.DvbSource(), nullptr);
  EXPECT_EQ(timer_->ChannelMap(), &ownMap_);
  EXPECT_EQ(store_.ChannelMap(), &ownMap_);
  store_.OnDvbRequestTick();
  EXPECT_FALSE(store_.RequestRunning) << "the next step ends the request";
  EXPECT_TRUE(store_.StatusText().empty());
}

// The receiver hands the events it stored by service id; the guide files
// each under the window's channel of that service, by the engine map's key.
TEST_F(GuideOnTheRecordersReceiver, StoredEventsAreFiledUnderTheWindowsChannelOfTheirService) {
  ScriptedRequesters requesters;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CBDACaptureCtrl* receiver = WindowReceiver();
  ASSERT_NE(receiver, nullptr);
  auto transponder = std::make_unique<DVB_STREAM_INFO>();
  for (const auto& [id, name] : {std::pair{28106, "Dachsfunk"}, std::pair{28006, "ZKV"}}) {
    auto program = std::make_unique<DVB_PROGRAM>();
    program->nProgramNumber = id;
    program->strProviderName = "Public";
    program->strServiceName = name;
    DVB_SERVICE video;
    video.nKind = 1;
    video.nStreamType = 2;
    program->Streams.push_back(video);
    transponder->Programs.push_back(std::move(program));
  }
  receiver->m_Streams.push_back(std::move(transponder));
  // The receiver's device in the engine's map, with its channels.
  CChannelMap* engineMap = recorder->Capture()->ChannelMap();
  auto* digital = dynamic_cast<CDigitalTvController*>(
      static_cast<CEngineRecorderCapture*>(recorder->Capture())->Engine().Controller());
  TSettings row{};
  std::snprintf(row.szVideoDriver, sizeof row.szVideoDriver, "Guide Receiver");
  ASSERT_EQ(engineMap->AttachDevice(digital->Tuner(), &row, "Guide Receiver"), 0);
  ASSERT_EQ(digital->SetChannelMap(engineMap), S_OK);
  ASSERT_EQ(receiver->BuildChannelTree(false, false), 0);
  CHANNEL_LIST_ENTRY* zkv = receiver->FindChannelByServiceId(28006);
  ASSERT_NE(zkv, nullptr);
  const DWORD key = engineMap->GetChannelKey(zkv);
  ASSERT_NE(key, 0u);

  auto event = std::make_unique<TJXEvent>();
  event->start = now_ + 600;
  event->end = now_ + 1800;
  event->text[EPG_TEXT_TITLE] = "Evening news";
  store_.AddDvbEvent(event.release(), 28006);
  EPGChannelEntry* channel = store_.FindChannel(0, key);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->ChannelName, "ZKV");
  ASSERT_EQ(channel->Events.size(), 1u);
  EXPECT_EQ(channel->Events.front()->Event->text[EPG_TEXT_TITLE], "Evening news");
  // A service the device does not carry gives no channel.
  EXPECT_EQ(store_.DvbChannelOfService(4242), nullptr);
  EXPECT_EQ(store_.DvbChannelOfService(28106), receiver->FindChannelByServiceId(28106));
}

}  // namespace
