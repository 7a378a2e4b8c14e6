// The running programme of a digital channel in the information bar: asked
// for once a channel switch is done, shown once the receiver knows it, and
// shown again with the "I" key and a double click on the channel button.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "RecorderFixture.h"
#include "platform/ui/User.h"
#include "tv/dvb/EpgInterface.h"
#include "tv/dvb/EventWorkerThread.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/VCRStatusBar.h"

namespace recordertest {
namespace {

// The receiver's programme data: the running programme once it is ready,
// the broadcast clock once it was received.
class FakeProgrammes : public CEPGInterface {
 public:
  int IsCurrentEventInfoReady() override { return ready; }
  int StartBackgroundEpg() override {
    ++requests;
    return 1;
  }
  BOOL GetNextCurrentEvent(TJXEvent* event) override {
    if (!event) return 0;
    *event = running;
    return 1;
  }
  BOOL GetBroadcastTime(time_t* out) override {
    if (!clock || !out) return 0;
    *out = clock;
    return 1;
  }
  int ready = 0;
  int requests = 0;
  time_t clock = 0;
  TJXEvent running;
};

class ReceiverWithProgrammes : public CSimulatedRecorderCapture {
 public:
  ReceiverWithProgrammes(const std::string& source, FakeProgrammes* programmes)
      : CSimulatedRecorderCapture(source, 3), programmes_(programmes) {}
  CEPGInterface* ProgrammeData() const override { return programmes_; }

 private:
  FakeProgrammes* programmes_;
};

class RecorderProgrammeInfo : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    const std::string source = source_;
    FakeProgrammes* programmes = &programmes_;
    SetRecorderCaptureFactory(
        [source, programmes] { return std::make_unique<ReceiverWithProgrammes>(source, programmes); });
    struct tm start{};
    start.tm_year = 107;
    start.tm_mon = 2;
    start.tm_mday = 7;
    start.tm_hour = 20;
    start.tm_min = 15;
    start.tm_isdst = -1;
    programmes_.running.start = std::mktime(&start);
    programmes_.running.text[2] = "Evening News";
  }
  std::string MainPane() const {
    CRecorder* recorder = GetRecorderWindow();
    return recorder && recorder->StatusBar() ? recorder->StatusBar()->PaneText(IDC_STATUS_MAIN) : std::string();
  }
  static void Tick(UINT timer) { ::SendMessage(GetRecorderWindow()->m_hWnd, WM_TIMER, timer, 0); }
  FakeProgrammes programmes_;
};

TEST_F(RecorderProgrammeInfo, TheSwitchedChannelsProgrammeIsShownOnceKnown) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(RECSTATE_DIGITAL_LIVE, recorder->GetRecorderState());
  ASSERT_TRUE(recorder->IsProgrammeInfoEnabled());
  // A channel switch that is over asks the receiver for the programme.
  recorder->ScheduleChannelSwitch(true, 0, 1);
  const int before = programmes_.requests;
  recorder->ScheduleChannelSwitch(false, 0, 0);
  EXPECT_EQ(before + 1, programmes_.requests);
  // Not known yet: nothing shown; once known, its start and title.
  Tick(TIMER_PROGRAMME_INFO);
  EXPECT_TRUE(recorder->ProgrammeText().empty());
  programmes_.ready = 1;
  Tick(TIMER_PROGRAMME_INFO);
  EXPECT_EQ("20:15 - Evening News ... ", recorder->ProgrammeText());
  EXPECT_EQ("20:15 - Evening News ... ", MainPane());

  // "I" and a double click on the channel button show it again.
  recorder->SetStatus("", STATUS_CLEAR_ALL, 0);
  EXPECT_TRUE(recorder->BottomBar()->HandleKey(WM_KEYDOWN, 'I'));
  EXPECT_EQ("20:15 - Evening News ... ", MainPane());
  recorder->SetStatus("", STATUS_CLEAR_ALL, 0);
  HWND channel = recorder->FindControl(IDC_BAR_CHANNEL);
  ASSERT_NE(channel, nullptr);
  // As the message filter gets it from the window's loop.
  MSG click{};
  click.hwnd = channel;
  click.message = WM_LBUTTONDBLCLK;
  click.wParam = MK_LBUTTON;
  click.lParam = MAKELPARAM(4, 4);
  EXPECT_TRUE(recorder->BottomBar()->PreTranslateMessage(&click));
  EXPECT_EQ("20:15 - Evening News ... ", MainPane());
}

TEST_F(RecorderProgrammeInfo, WithoutAProgrammeTheBarSaysSo) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(recorder->BottomBar()->HandleKey(WM_KEYDOWN, 'I'));
  EXPECT_EQ("No program information available!", MainPane());
}

// With "Synchronize time" the broadcast clock is awaited and its arrival told.
TEST_F(RecorderProgrammeInfo, TheBroadcastClockIsReported) {
  ProgramSettings.VidRecFlags |= kVidRecSynchronizeTime;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  recorder->ShowProgrammeInfo(true);
  Tick(TIMER_TIME_SYNC);
  EXPECT_EQ("Get DVB time...", recorder->StatusBar()->PaneText(IDC_STATUS_RIGHT));
  programmes_.clock = programmes_.running.start;
  Tick(TIMER_TIME_SYNC);
  EXPECT_EQ("The time has been synchronized.", MainPane());
}

}  // namespace
}  // namespace recordertest
