// "Settings:" of the media pages, opened with the media bar's Setup: the
// photo length, shuffle and smart preview and the three standard folders go
// to the program settings on OK; a folder that is not there keeps the dialog
// open and is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/DialogScript.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/MediaCenterSettingsDlg.h"

#include "RecorderFixture.h"

namespace recordertest {
namespace {

class MediaCenterSettingsTest : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    saved_ = ProgramSettings;
    for (const char* name : {"photos", "music", "videos"}) fs::create_directories(Path(name));
    Set(ProgramSettings.VidRecMCDefaultFotosPath, Path("photos"));
    Set(ProgramSettings.VidRecMCDefaultMusicPath, Path("music"));
    Set(ProgramSettings.VidRecMCDefaultVideoPath, Path("videos"));
    ProgramSettings.VidRecDefaultFotoLen = 5;
    ProgramSettings.VidRecMusicSuffle = 0;
    ProgramSettings.VidRecVideosUseSmartPreview = 0;
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    ProgramSettings = saved_;
    RecorderTest::TearDown();
  }
  template <size_t N>
  static void Set(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
  }
  // The Photos page's Setup opens the dialog; `script` runs on it.
  void Setup(const std::function<void(HWND)>& script) {
    ProgramSettings.VidRecMCStartMode = 3;
    ASSERT_NE(Open(), nullptr);
    PostClick(IDC_MEDIA_SETUP);
    dialogtest::ModalScript run(script);
    JxPumpMessages();
    EXPECT_TRUE(run.Ran());
  }
  ProgramSettingsRecord saved_;
};

// The dialog shows what is stored; OK stores the typed length's leading
// digits and the check boxes.
TEST_F(MediaCenterSettingsTest, OkStoresTheLengthAndTheChecks) {
  std::string length, photos;
  Setup([&](HWND d) {
    length = dialogtest::ItemText(d, IDC_MCSET_PHOTO_LENGTH);
    photos = dialogtest::ItemText(d, IDC_MCSET_PHOTO_FOLDER);
    ::SetDlgItemText(d, IDC_MCSET_PHOTO_LENGTH, "12");
    dialogtest::Click(d, IDC_MCSET_SHUFFLE);
    dialogtest::Click(d, IDC_MCSET_OK);
  });
  EXPECT_EQ("5", length);
  EXPECT_NE(std::string::npos, photos.find("photos"));
  EXPECT_EQ(12, ProgramSettings.VidRecDefaultFotoLen);
  EXPECT_EQ(1, ProgramSettings.VidRecMusicSuffle);
  EXPECT_EQ(0, ProgramSettings.VidRecVideosUseSmartPreview);

}

// With the music and the photo folder gone, OK names the photo folder (the
// last one tested) and the dialog stays; the folders stay as they were.
TEST_F(MediaCenterSettingsTest, AMissingFolderKeepsTheDialogOpen) {
  fs::remove(Path("music"));
  fs::remove(Path("photos"));
  bool stillOpen = false;
  ScriptedRequesters requesters;
  Setup([&](HWND d) {
    dialogtest::Click(d, IDC_MCSET_OK);
    stillOpen = ::IsWindow(d) && ::IsWindowVisible(d);
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find(Path("photos") + " !"));
  EXPECT_EQ(Path("photos"), ProgramSettings.VidRecMCDefaultFotosPath);
}

TEST(MediaCenterPhotoLength, LeadingDigitsOnly) {
  const struct {
    const char* text;
    int seconds;
  } cases[] = {{"12", 12}, {"7 s", 7}, {"", 0}, {"x3", 0}, {"0009", 9}};
  for (const auto& c : cases) EXPECT_EQ(c.seconds, CVideoRecorderSettingsMediaCenterDlg::PhotoLengthOf(c.text)) << c.text;
}

}  // namespace
}  // namespace recordertest
