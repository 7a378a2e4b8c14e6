// The program's recorder device list ("VCR_Devices"): the TV & Media Center
// fills it with the video capture devices and digital TV tuners the system
// lists, once, when the window opens on an empty list; a list that holds
// anything is left as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/UsageStatistics.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "tv/recorder/VideoRecorder.h"

#include "RecorderFixture.h"

namespace {

using namespace recordertest;

class RecorderDeviceList : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    ClearUsageLists();
    for (const auto& [category, name] : kDevices) {
      JxCaptureDevice device;
      device.category = *category;
      device.displayName = std::string("@device:sw:test-") + name;
      device.friendlyName = name;
      JxAddCaptureDevice(device);
    }
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    for (const auto& [category, name] : kDevices)
      JxRemoveCaptureDevice(*category, std::string("@device:sw:test-") + name);
    ClearUsageLists();
    RecorderTest::TearDown();
  }
  static bool Has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  }
  static inline const std::pair<const GUID*, const char*> kDevices[] = {
      {&CLSID_VideoInputDeviceCategory, "Living room TV card"}, {&KSCATEGORY_BDA_NETWORK_TUNER, "Roof DVB-T tuner"}};
};

TEST_F(RecorderDeviceList, AnEmptyListTakesTheSystemsCaptureDevicesAndTunersWhenTheWindowOpens) {
  ASSERT_TRUE(GetUsageList("VCR_Devices").empty());
  ASSERT_NE(Open(), nullptr);
  const std::vector<std::string> list = GetUsageList("VCR_Devices");
  EXPECT_TRUE(Has(list, "Living room TV card"));
  EXPECT_TRUE(Has(list, "Roof DVB-T tuner"));
  // Opened again within the run, the list is not filled twice.
  CloseVideoRecorderWindow();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(list, GetUsageList("VCR_Devices"));
}

TEST_F(RecorderDeviceList, AListThatHoldsADeviceIsLeftAsItIs) {
  AddToUsageList("VCR_Devices", "Hall");
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(std::vector<std::string>{"Hall"}, GetUsageList("VCR_Devices"));
}

}  // namespace
