// The recorder's device over the capture engine, on a simulated TV card
// with its sound device: opened from the capture settings, tuned by the
// channel index the recorder's channel popup uses, its live picture taken
// from the preview, and a recording written into the file the recorder
// names. Without any capture device the user is told and the window gets
// none.
#include "tv/recorder/EngineRecorderCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/captureengine/CaptureEngine.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "formats/support/FfmpegTool.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "support/Deadline.h"
#include "tv/recorder/SimulatedTvCard.h"

namespace fs = std::filesystem;

namespace {

class EngineRecorderCaptureTest : public testing::Test {
 protected:
  void SetUp() override {
    card_.SetUp();
    // The preview draws through the monitors' renderer, as in the program.
    JxRegisterVideoRendererClasses();
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    records_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/tv-records";
    fs::create_directories(records_);
    std::snprintf(ProgramSettings.CaptureDirectory, sizeof ProgramSettings.CaptureDirectory, "%s",
                  records_.c_str());
  }
  void TearDown() override {
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    card_.TearDown();
  }
  void DescribeCard() { card_.DescribeCard(); }
  std::string records_;
  recordertest::SimulatedTvCard card_;
};

TEST_F(EngineRecorderCaptureTest, TheCardIsTunedShowsItsPictureAndRecordsIntoTheNamedFile) {
  DescribeCard();
  ScriptedRequesters requesters;
  std::unique_ptr<IRecorderCapture> made = CreateEngineRecorderCapture();
  ASSERT_NE(made, nullptr);
  auto& capture = static_cast<CEngineRecorderCapture&>(*made);
  ASSERT_TRUE(capture.ReinitializeDevices());
  EXPECT_TRUE(capture.IsDeviceReady());
  EXPECT_EQ(capture.GetDvbNetworkType(), 0);
  EXPECT_TRUE(capture.HasTvTuner());
  // Channels 2 to 69, the popup's index 3 is channel 5.
  EXPECT_EQ(capture.ChannelCount(), 68);
  ASSERT_TRUE(capture.TuneChannel(3));
  EXPECT_EQ(capture.CurrentChannel(), 3);
  EXPECT_EQ(capture.ChannelName(3), "TV 5");
  EXPECT_EQ(capture.ChannelName(68), "");
  EXPECT_FALSE(capture.TuneChannel(68));

  const std::string named = records_ + "/Recording31-12-2026_1900-00.MPG";
  capturefix::SteppedClock clock;
  JxComPtr<IMediaFilter> timing;
  ASSERT_EQ(capture.Engine().Controller()->Graph()->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid()), S_OK);
  ASSERT_EQ(timing->SetSyncSource(&clock), S_OK);
  ASSERT_TRUE(capture.StartCapture(kCaptureAlways, named));
  EXPECT_TRUE(capture.IsCapturing());
  EXPECT_FALSE(capture.StartCapture(kCaptureAlways, named));
  // The writer names the file as the recorder did, with its format's
  // extension.
  const std::string file = records_ + "/Recording31-12-2026_1900-00.mpg";
  capturefix::AdvanceInFrameSteps(clock, 50000000 - 1, capture.Engine().Controller()->RecordExporter());
  EXPECT_TRUE(jxtest::PollUntil([&] { return capture.RecordedSeconds() >= 4.9; }));
  EXPECT_EQ(capture.RecordedFiles(), (std::vector<std::string>{file}));
  capture.StopCapture();
  timing->SetSyncSource(nullptr);
  EXPECT_FALSE(capture.IsCapturing());
  // The engine goes back to its preview once the recording ends.
  EXPECT_TRUE(capture.IsPreviewing());
  EXPECT_EQ(capture.RecordedFiles(), (std::vector<std::string>{file}));
  EXPECT_GT(capture.RecordedBytes(), 0u);
  EXPECT_NEAR(capture.RecordedSeconds(), 5.0, 0.2);

  // The live picture, as the window draws it, from a preview on its own.
  capture.Shutdown();
  ASSERT_TRUE(capture.ReinitializeDevices());
  ASSERT_TRUE(capture.StartPreview(kPreviewFlags));
  EXPECT_TRUE(capture.IsPreviewing());
  RecorderPicture picture;
  EXPECT_TRUE(jxtest::PollUntil([&] { return capture.CurrentPicture(&picture); }));
  EXPECT_EQ(picture.width, 720);
  EXPECT_EQ(picture.height, 576);
  EXPECT_EQ(picture.bgr.size(), 720u * 576u * 3u);
  // The card's test picture, not an empty frame.
  EXPECT_LT(std::count(picture.bgr.begin(), picture.bgr.end(), 0), static_cast<long>(picture.bgr.size() / 2));
  capture.Shutdown();
  EXPECT_FALSE(capture.IsDeviceReady());
  EXPECT_FALSE(capture.CurrentPicture(&picture));

  using readerfix::FfprobeStream;
  EXPECT_EQ(FfprobeStream(file, "v:0", "stream=codec_name,width,height"),
            (std::vector<std::string>{"mpeg2video", "720", "576"}));
  const std::vector<std::string> video = FfprobeStream(file, "v:0", "stream=duration");
  ASSERT_EQ(video.size(), 1u);
  EXPECT_NEAR(std::atof(video[0].c_str()), 5.0, 0.04);
  for (const RequesterRequest& shown : requesters.Shown()) ADD_FAILURE() << shown.text;
}

TEST_F(EngineRecorderCaptureTest, WithoutAnyCaptureDeviceTheUserIsToldAndTheWindowGetsNone) {
  ScriptedRequesters requesters;
  EXPECT_FALSE(HasRecorderCaptureDevice());
  // The factory the program installs.
  InstallEngineRecorderCapture();
  EXPECT_EQ(CreateRecorderCapture(), nullptr);
  SetRecorderCaptureFactory(nullptr);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "There is no capture device.\nPlease check the connection!");

  // A device that goes away while the window holds it: reopening says so
  // once, not at every later attempt.
  DescribeCard();
  requesters.Clear();
  CEngineRecorderCapture capture;
  ASSERT_TRUE(capture.ReinitializeDevices());
  capture.Shutdown();
  fs::remove(card_.Folder() + "/card.ini");
  fs::remove(card_.Folder() + "/sound.ini");
  EXPECT_FALSE(capture.ReinitializeDevices());
  EXPECT_FALSE(capture.ReinitializeDevices());
  EXPECT_FALSE(capture.IsDeviceReady());
  EXPECT_FALSE(capture.StartCapture(kCaptureAlways, records_ + "/none.MPG"));
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "There is no capture device.\nPlease check the connection!");
}

}  // namespace
