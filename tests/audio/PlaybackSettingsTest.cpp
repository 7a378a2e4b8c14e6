// The settings read at start-up check the play device against the sound
// devices through playback, and take the looping output's device list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/playback/PlaybackInstall.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/SettingsServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/media/AudioDevice.h"
#include "platform/win/Profile.h"
#include "support/TestSupport.h"

namespace {

// Runs each test against a scratch home folder and the virtual sound device, with the playback
// device services installed. SetUp saves the environment, the program base services and the
// settings services before it changes them, and TearDown puts them back, so tests in the same
// process do not see each other's settings.
class PlaybackSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      // The value is copied into a string because a later setenv may invalidate getenv's pointer;
      // nullopt keeps an unset variable apart from an empty one, so TearDown can unset it again.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", jxtest::ScratchDir("user").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    // The setter returns the services it replaces, so an empty set goes in just to read the
    // current one, which the next line puts back.
    savedBase_ = SetProgramBaseServices(ProgramBaseServices{});
    SetProgramBaseServices(savedBase_);
    savedSettings_ = SettingsServiceSlot().Get();
    JxVirtualAudio::Enable(true);
    InstallPlaybackDeviceServices();
  }
  void TearDown() override {
    // Still set when a failed ASSERT left a test before its own FreeProgramBase; freed here while
    // the test's services and virtual device are still in place.
    if (SampleBase) FreeProgramBase();
    ProgramSettings = ProgramSettingsRecord();
    SetProgramBaseServices(savedBase_);
    SetSettingsServices(savedSettings_);
    JxVirtualAudio::Enable(false);
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
    }
  }

  ProgramBaseServices savedBase_;
  SettingsServices savedSettings_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The virtual output is the only one and reports its formats; the inputs
// are ALSA's: a device number that names no device becomes 0.
TEST_F(PlaybackSettingsTest, APlayOrRecordDeviceThatIsNotThereBecomesTheFirstThatWorks) {
  const struct {
    const char* ini;
    int32_t device;
  } cases[] = {
      {"[Special]\nPlayDevice=7\nRecordDevice=7\n", 0},
      {"[Special]\nPlayDevice=-3\nRecordDevice=-3\n", 0},
      {"[Special]\nPlayDevice=0\nRecordDevice=0\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, c.ini);
    ASSERT_EQ(1, InitProgramBase());
    EXPECT_EQ(1, SampleBase->sb_WaveOutDevices);
    // 99 is neither in the ini text nor expected, so a 0 afterwards must come from ReadSettings,
    // even in the PlayDevice=0 case.
    ProgramSettings.PlayDevice = 99;
    ProgramSettings.RecordDevice = 99;
    CProgramSettingsStore store;
    LOGFONT font{};
    store.ReadSettings("Font", &font);
    EXPECT_EQ(c.device, ProgramSettings.PlayDevice);
    EXPECT_EQ(c.device, ProgramSettings.RecordDevice);
    FreeProgramBase();
  }
}

TEST_F(PlaybackSettingsTest, TheLoopingOutputsDeviceListStartsWithThePrimaryDriver) {
  ASSERT_EQ(1, settings::DirectSoundDeviceCount());
  SettingsGuid guid;
  // A non-zero start value shows that the call really clears the GUID for the primary driver.
  guid.Data1 = 5;
  char name[64] = {};
  ASSERT_TRUE(settings::DirectSoundDevice(0, &guid, name, sizeof(name)));
  EXPECT_EQ(0u, guid.Data1);
  EXPECT_STREQ("Primary Sound Driver", name);
  // With a count of 1, index 1 is the first past the end.
  EXPECT_FALSE(settings::DirectSoundDevice(1, &guid, name, sizeof(name)));
}

}  // namespace
