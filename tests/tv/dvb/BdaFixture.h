// The digital TV tests' receiver: a simulated DVB device of the
// transport-stream tuner in a folder of its own, and the controller on its
// tuner.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "outside/devices/sim/SimulatedDevices.h"
#include "outside/devices/sim/TsFileTuner.h"
#include "platform/com/ComRuntime.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/BdaCaptureController.h"
#include "tv/dvb/DigitalTvInstall.h"
#include "tv/dvb/DvbMuxFixtures.h"

void JxRegisterGraphKitClasses();
#include "capture/filters/MuxWriterFilter.h"
#include "core/settings/ConfigFiles.h"

namespace dvbfix {

inline std::vector<std::string> FilterNames(IGraphBuilder* graph) {
  std::vector<std::string> names;
  JxComPtr<IEnumFilters> list;
  if (!graph || FAILED(graph->EnumFilters(list.Receive()))) return names;
  for (;;) {
    JxComPtr<IBaseFilter> filter;
    ULONG fetched = 0;
    if (list->Next(1, filter.Receive(), &fetched) != S_OK) break;
    FILTER_INFO info{};
    filter->QueryFilterInfo(&info);
    if (info.pGraph) info.pGraph->Release();
    std::string name;
    for (const WCHAR* c = info.achName; *c; ++c) name += static_cast<char>(*c);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class BdaTest : public testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    InstallDigitalTvClasses();
    JxRegisterMuxWriterClass();
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    parent_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/bda-" + info->name();
    std::filesystem::remove_all(parent_);
    std::filesystem::create_directories(parent_);
    // The section files go to the program folder's "SatFiles": one of the
    // test's own, so that tests running side by side see only their files.
    savedFolders_ = SetConfigFolders({parent_ + "/program/", "", ""});
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
  }
  void TearDown() override {
    controller_.reset();
    map_.reset();
    JxSetCaptureDeviceSource(before_);
    SetConfigFolders(savedFolders_);
    unsetenv(kDeviceSimulationVariable);
    CoUninitialize();
  }

  // A receiver of these systems and transponders; the controller on its
  // tuner, initialised.
  TsFileTuner* Receiver(const std::string& systems, const std::vector<SimTransponder>& transponders,
                        const std::string& name = "Receiver", double speed = 4, bool loop = true) {
    const std::string folder = dvbfix::WriteSimulatedDvbDevice(parent_, name, systems, transponders, speed, loop);
    setenv(kDeviceSimulationVariable, folder.c_str(), 1);
    controller_ = std::make_unique<CBDACaptureCtrl>();
    for (const JxCaptureDevice& device : JxListCaptureDevices(KSCATEGORY_BDA_NETWORK_TUNER)) {
      if (device.friendlyName != name) continue;
      JxComPtr<IMoniker> moniker;
      moniker.Attach(JxCreateDeviceMoniker(device));
      EXPECT_EQ(controller_->Initialize(moniker.Get()), S_OK);
    }
    EXPECT_EQ(controller_->DeviceName(), name);
    return FindSimulatedDvbTuner(folder + "/" + name + ".ini");
  }

  // A channel map in the test's folder with the controller's device in it;
  // the transponder list of a search.
  CChannelMap* AttachChannelMap(const char* name, const std::vector<int32_t>& transponders) {
    map_ = std::make_unique<CChannelMap>(parent_ + "/devicemanager.dat");
    TSettings row{};
    std::snprintf(row.szVideoDriver, sizeof row.szVideoDriver, "bda");
    std::snprintf(row.szDeviceDescription, sizeof row.szDeviceDescription, "%s", name);
    map_->AttachDevice(TunerId(), &row, name);
    controller_->SetChannelMap(map_.get(), TunerId());
    for (int32_t f : transponders) {
      TRANSPONDER_INFO t;
      t.lFrequency = f;
      controller_->m_Transponders.push_back(t);
    }
    return map_.get();
  }
  IUnknown* TunerId() { return reinterpret_cast<IUnknown*>(&tunerId_); }

  std::string parent_;
  std::unique_ptr<CBDACaptureCtrl> controller_;
  std::unique_ptr<CChannelMap> map_;
  int tunerId_ = 0;
  JxCaptureDeviceSource before_ = nullptr;
  ConfigFolders savedFolders_;
};

}  // namespace dvbfix
