// The transport panel beside the mixer: it opens with the mixer window,
// starts and stops the movie's playback from its buttons, shows the play
// position while the movie plays, sends the tempo and raster steps to the
// main window, shows the tempo text it is given, folds out the volume band
// and sets the master volume.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/PlaybackFixture.h"
#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/mixer/MixerWindow.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"

namespace {

std::vector<UINT>& MainCommands() {
  static std::vector<UINT> commands;
  return commands;
}

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_COMMAND) {
    MainCommands().push_back(LOWORD(wp));
    return 0;
  }
  return DefWindowProc(hwnd, message, wp, lp);
}

TEST(TransportTexts, TimesAreFittedToTheDisplayAndTheTempoControlMapsTheFactor) {
  struct Case {
    const char* text;
    int32_t format;
    const char* shown;
  } cases[] = {
      {"0001:02:03:04", 1, "0001:02:0 T"},
      {"00:01:02.5", 1, "00:01:02.5"},
      {"000:01:02:345", 2, "000:01:02:"},
      {"00:01:02", 2, "00:01:02"},
      {"0123", 9, "123"},
      {"0123", 3, "0123"},
  };
  for (const Case& c : cases) {
    char text[32];
    std::snprintf(text, sizeof text, "%s", c.text);
    FitTransportTime(text, c.format);
    EXPECT_STREQ(text, c.shown) << c.text << " " << c.format;
  }
  // Eleven characters in format 1 become 7 + " T".
  char eleven[] = "12345678901";
  FitTransportTime(eleven, 1);
  EXPECT_STREQ(eleven, "1234567 T");
  EXPECT_DOUBLE_EQ(TempoFactorFromControl(0.75), 1.1);
  EXPECT_DOUBLE_EQ(TempoControlFromFactor(1.1), 0.75);
  EXPECT_DOUBLE_EQ(TempoControlFromFactor(1.0), 0.5);
}

class MixerTransportTest : public audiotest::PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    JxUseManualClock(true);
    JxSetScreens({RECT{0, 0, 1600, 1000}});
    audiotest::UseTestWindowClass("JxTransportMain", MainProc);
    mainWindow_ = CreateWindow("JxTransportMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    main_.m_hWnd = mainWindow_;
    app_.m_pMainWnd = &main_;
    MainCommands().clear();
    ASSERT_EQ(MixerInit(), 1);
  }
  void TearDown() override {
    JxInputMouseMove(POINT{1, 1});
    JxPumpMessages();
    MixerShutdown();
    app_.m_pMainWnd = nullptr;
    main_.m_hWnd = nullptr;
    DestroyWindow(mainWindow_);
    JxSetScreens({});
    JxUseManualClock(false);
    PlaybackTest::TearDown();
  }
  void Click(SCtrl* c) {
    ASSERT_NE(c, nullptr);
    POINT at{c->left + c->width / 2, c->top + c->height / 2};
    ClientToScreen(GetTransportWindow(), &at);
    JxInputMouseMove(at);
    JxInputMouseButton(at, VK_LBUTTON, true);
    JxPumpMessages();
    JxInputMouseButton(at, VK_LBUTTON, false);
    JxPumpMessages();
    JxAdvanceClock(GetDoubleClickTime() + 100);
    JxPumpMessages();
  }
  SCtrl* Control(int32_t id, int32_t sub = 0) { return FindSCtrl(GetTransportPanel(), id, -1, sub); }

  CWinApp app_{"transporttest"};
  CWnd main_;
  HWND mainWindow_ = nullptr;
};

TEST_F(MixerTransportTest, ItOpensWithTheMixerAndStartsAndStopsPlayback) {
  ASSERT_TRUE(ToneMovie(48000 * 4));
  SmallBuffers(4800, 4);
  EnableWaveOutOutput();
  ASSERT_GT(MixerToggleWindow(movie_), 0);
  JxPumpMessages();
  ASSERT_TRUE(IsTransportOpen());
  EXPECT_TRUE(TransportWasOpen());
  Click(Control(TRID_PLAY));
  EXPECT_TRUE(PlaybackIsPlaying.load());
  EXPECT_EQ(Control(TRID_PLAY)->stateWord, 1);
  Run(600);
  MixerMeterTick();
  // The position display shows where the movie plays, and the slider follows.
  EXPECT_STRNE(Control(TRID_POSITION_DISPLAY)->text, "");
  EXPECT_GT(Control(TRID_POSITION)->value, 0.0);
  Click(Control(TRID_STOP));
  Pump();
  EXPECT_FALSE(PlaybackIsPlaying.load());
  EXPECT_EQ(Control(TRID_PLAY)->stateWord, 0);
  // Closing the mixer closes the transport too.
  MixerToggleWindow(movie_);
  JxPumpMessages();
  EXPECT_FALSE(IsTransportOpen());
}

TEST_F(MixerTransportTest, PlayWithoutAMovieLeavesTheButtonOff) {
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  Click(Control(TRID_PLAY));
  EXPECT_FALSE(PlaybackIsPlaying.load());
  EXPECT_EQ(Control(TRID_PLAY)->stateWord, 0);
}

TEST_F(MixerTransportTest, TheStepButtonsGoToTheMainWindowAndTheTextsComeBack) {
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  for (int32_t id : {TRID_TEMPOUP, TRID_TEMPODOWN, TRID_RASTERUP, TRID_RASTERDOWN}) Click(Control(id));
  EXPECT_EQ(MainCommands(), (std::vector<UINT>{kTempoUpCommand, kTempoDownCommand, kRasterUpCommand,
                                               kRasterDownCommand}));
  SetTempoDisplayText("130 BPM");
  SetRasterDisplayText("1/8 beat");
  EXPECT_STREQ(Control(TRID_TEMPO_DISPLAY)->text, "130 BPM");
  EXPECT_STREQ(Control(TRID_RASTER_DISPLAY)->text, "1/8 beat");
  SetTempoDisplayText(nullptr);
  EXPECT_STREQ(Control(TRID_TEMPO_DISPLAY)->text, "");
}

TEST_F(MixerTransportTest, TheVolumeBandFoldsOutAndSetsTheMasterVolume) {
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  SetMixerProject(movie_);
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  RECT before, after;
  GetWindowRect(GetTransportWindow(), &before);
  Click(Control(TRID_VOLUMESECTION));
  GetWindowRect(GetTransportWindow(), &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 38);
  Click(Control(TRID_VOLUMESECTION));
  GetWindowRect(GetTransportWindow(), &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  // The volume control sets both master volumes by the fader law.
  SetSCtrlValue(Control(TRID_VOLUME), DbToFader(-6), SCV_NOTIFY);
  EXPECT_FLOAT_EQ(GetMixMaster(movie_)->mm_VolumeLeft, MasterGainFromFader(DbToFader(-6)));
  EXPECT_FLOAT_EQ(GetMixMaster(movie_)->mm_VolumeRight, GetMixMaster(movie_)->mm_VolumeLeft);
}

}  // namespace
