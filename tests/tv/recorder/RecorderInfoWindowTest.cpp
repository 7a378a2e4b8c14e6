// The "VCR Status" window of the TV & Media Center: opened beside the
// recorder and linked with it, filled by the recorder's poll, closed by the
// user for good or taken along by the recorder and opened again with the
// next recorder window; the keys pressed in it go on to the recorder.
#include <gtest/gtest.h>

#include <string>

#include "RecorderFixture.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/services/InstallServices.h"
#include "core/log/DebugDialogSettings.h"
#include "core/settings/ProgramSettings.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Time.h"
#include "support/Deadline.h"
#include "tv/recorder/RecorderInfoWindow.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

class RecorderInfoWindowTest : public recordertest::RecorderTest {
 protected:
  static std::string Ini() { return JxHomeDir() + "/" + kDebugDialogIniName; }
};

TEST_F(RecorderInfoWindowTest, OpensBesideTheRecorderAndShowsWhatItPlays) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(nullptr, GetRecorderInfoWindow());
  InstallRecorderFeatureCommands();
  const auto& features = FeatureCommandServiceSlot().Get();
  const int area = static_cast<int>(FeatureArea::Recorder);
  ASSERT_TRUE(features.canRun[area](ID_OPEN_RECORDER_INFO, nullptr));
  ASSERT_TRUE(features.run[area](ID_OPEN_RECORDER_INFO, nullptr, 0));
  CVideoRecorderINFO* info = GetRecorderInfoWindow();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(::IsWindowVisible(info->m_hWnd));
  EXPECT_EQ(recorder, info->Recorder());
  EXPECT_EQ(info, recorder->InfoWindow());
  EXPECT_EQ(info, OpenRecorderInfoWindow()) << "one window";

  // Live television: nothing is played; the device's picture comes.
  Advance(1);
  EXPECT_EQ("no IMX", info->Field(IDC_INFO_VIDEO_MODE));
  for (int id : {IDC_INFO_PLAY_COLOUR, IDC_INFO_PLAY_PITCH, IDC_INFO_PLAY_RENDERER, IDC_INFO_PLAY_AUDIO,
                 IDC_INFO_RECORD_INSERTED, IDC_INFO_RECORD_DROPPED})
    EXPECT_EQ(" -- ", info->Field(id)) << id;
  RecorderPicture live;
  ASSERT_TRUE(recorder->Capture()->CurrentPicture(&live));
  EXPECT_EQ("RGB24", info->Field(IDC_INFO_RECORD_COLOUR));
  EXPECT_EQ(std::to_string((live.width * 3 + 3) / 4 * 4), info->Field(IDC_INFO_RECORD_PITCH));

  // A timeshift plays the recording as the window renders it, through the
  // preview monitor's mode of the configured kind.
  const int32_t savedKind = ProgramSettings.VideoOptimizationModeCapture;
  ProgramSettings.VideoOptimizationModeCapture = VIDEOMODE_KIND_VFW;
  Click(ID_RECORDER_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(3);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(jxtest::WaitFor("a rendered frame", [&] { return recorder->DelayedFramePosition() >= 0; }, {},
                              [] { JxPumpMessages(); ::Sleep(20); }));
  Advance(1);
  const std::string colour = info->Field(IDC_INFO_PLAY_COLOUR);
  EXPECT_TRUE(colour == "RGB24" || colour == "RGB32") << colour;
  const int bits = colour == "RGB24" ? 24 : 32;
  EXPECT_EQ(std::to_string((720 * bits + 31) / 32 * 4), info->Field(IDC_INFO_PLAY_PITCH));
  // The recording's picture goes through the preview monitor's mode.
  EXPECT_EQ("(VfW)", info->Field(IDC_INFO_PLAY_RENDERER));
  EXPECT_EQ(" " + std::to_string(project->pi_Periods) + " Hz", info->Field(IDC_INFO_PLAY_AUDIO));
  Click(ID_RECORDER_TIMESHIFT);
  ProgramSettings.VideoOptimizationModeCapture = savedKind;
}

TEST_F(RecorderInfoWindowTest, ClosedByTheUserItStaysClosedTakenAlongItComesBack) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(OpenRecorderInfoWindow(), nullptr);
  // The recorder closes and takes the window along: it was still open.
  CloseVideoRecorderWindow();
  JxPumpMessages();
  EXPECT_EQ(nullptr, GetRecorderInfoWindow());
  EXPECT_FALSE(IsDebugDialogClosed(IDD_VCR_STATUS, Ini().c_str()));
  recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CVideoRecorderINFO* info = GetRecorderInfoWindow();
  ASSERT_NE(info, nullptr) << "opened again with the recorder";
  EXPECT_EQ(info, recorder->InfoWindow());
  // Escape closes it as the user: the recorder forgets it, and the next
  // recorder window opens without it.
  ::SendMessage(info->m_hWnd, WM_COMMAND, IDCANCEL, 0);
  JxPumpMessages();
  EXPECT_EQ(nullptr, GetRecorderInfoWindow());
  EXPECT_EQ(nullptr, recorder->InfoWindow());
  EXPECT_TRUE(IsDebugDialogClosed(IDD_VCR_STATUS, Ini().c_str()));
  CloseVideoRecorderWindow();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(nullptr, GetRecorderInfoWindow());
}

// Keys pressed in the window go on to the recorder, but F4 and Escape.
TEST_F(RecorderInfoWindowTest, KeysGoOnToTheRecorder) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CVideoRecorderINFO* info = OpenRecorderInfoWindow();
  ASSERT_NE(info, nullptr);
  JxPumpMessages();
  struct Case {
    WPARAM key;
    bool passed;
  } cases[] = {{'M', true}, {VK_LEFT, true}, {VK_F4, false}, {VK_ESCAPE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ::SendMessage(info->m_hWnd, WM_KEYDOWN, c.key, 0);
    MSG message{};
    const bool posted = ::PeekMessage(&message, recorder->m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) != FALSE;
    EXPECT_EQ(c.passed, posted);
    if (posted) EXPECT_EQ(c.key, message.wParam);
  }
  info->Close();
  JxPumpMessages();
}

}  // namespace
