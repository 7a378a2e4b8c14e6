// The TV and VCR bars through the messages a user's mouse, keyboard and
// remote send them: a left button let go over the bar ends a wind, the
// remote's keys typed on the bar walk the page and tune as the remote does,
// and a timeshift's wind and its guard keep to what the recorder's clock
// says has been recorded when the device counts no duration of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include "app/application/RemoteControl.h"
#include "audio/preview/PreviewServices.h"
#include "core/DialogScript.h"
#include "core/settings/ProgramSettings.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/layout/CRemoteControlDialog.h"
#include "platform/mfc/WinApp.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "model/services/NewMovies.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "settings/transport/TransportShuttle.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgOverView.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/VCRControls.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/VCRStatusBar.h"

#include "RecorderFixture.h"

namespace {

using namespace recordertest;

// Every ready message through the windows' message filters, as the
// program's own loop takes them.
void Pump() {
  MSG m;
  for (int n = 0; n < 100000 && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
    bool taken = false;
    for (HWND h = m.hwnd; h && !taken; h = ::GetParent(h))
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&m) != FALSE;
    if (taken) continue;
    ::TranslateMessage(&m);
    ::DispatchMessage(&m);
  }
}

std::string TextOf(HWND window) {
  char text[256] = {};
  if (window) ::GetWindowText(window, text, sizeof text);
  return text;
}

int FocusedId() { return ::GetFocus() ? ::GetDlgCtrlID(::GetFocus()) : 0; }

// The simulated card, whose own count of the recorded time the test holds
// back: the recorder then tells the timeshift's length from its clock.
class UncountedCard : public CSimulatedRecorderCapture {
 public:
  using CSimulatedRecorderCapture::CSimulatedRecorderCapture;
  static inline bool counts = true;
  double RecordedSeconds() const override { return counts ? CSimulatedRecorderCapture::RecordedSeconds() : 0.0; }
  // The volumes applied, each with the recorder's state at the time.
  static inline std::vector<std::pair<int32_t, int>> applied;
  void SetVolume(int volume) override {
    CRecorder* recorder = GetRecorderWindow();
    applied.emplace_back(recorder ? recorder->GetRecorderState() : -1, volume);
    CSimulatedRecorderCapture::SetVolume(volume);
  }
};

// Playback as the test says: playing or not, at the test's position.
struct FakePlayback {
  static inline bool playing = false;
  static inline int32_t position = 0;
  static PlaybackServices Set() {
    PlaybackServices services;
    services.isPlaying = [](ProjektInfo*) { return playing; };
    services.getPlayPosition = [] { return position; };
    return services;
  }
};

class RecorderBar : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    ProgramSettings.VidRecFlags = 160;
    const int32_t place[4] = {760, 900, 40, 30};  // height, width, x, y
    std::copy(std::begin(place), std::end(place), ProgramSettings.VidRecVideoMonitor);
    UncountedCard::counts = true;
    const std::string source = source_;
    SetRecorderCaptureFactory([source] { return std::make_unique<UncountedCard>(source, 0); });
    JxUseManualClock(true);
    // The bars wind through the program's shuttle, as in the program.
    savedPreview_ = PreviewServiceSlot().Get();
    InstallTransportShuttleServices();
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    TheTransportShuttle().EndActiveControl();
    PreviewServiceSlot().Exchange(savedPreview_);
    JxUseManualClock(false);
    RecorderTest::TearDown();
  }
  CRecorder* OpenOn(int32_t mode) {
    ProgramSettings.VidRecMCStartMode = mode;
    CRecorder* recorder = Open();
    Pump();
    return recorder;
  }
  static void Press(int id) {
    HWND item = GetRecorderWindow()->FindControl(id);
    ASSERT_NE(item, nullptr) << id;
    ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    Pump();
  }
  static void Release(int id) {
    ::PostMessage(GetRecorderWindow()->FindControl(id), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
  }
  static void Tap(int id) {
    Press(id);
    Release(id);
  }
  static void Wait(uint32_t ms) {
    for (uint32_t step = 0; step < ms; step += 10) {
      JxAdvanceClock(10);
      Pump();
    }
  }
  PreviewServices savedPreview_;
  // The main screen's active movie, beside the recorder's.
  static ProjektInfo* MainMovie() {
    ProjektInfo* movie = CreateNewProjekt(nullptr, 0);
    if (!movie) return nullptr;
    movie->pi_Size = 60 * movie->pi_Periods;
    SetStartMarkerPos(movie, 0, false);
    active_ = movie;
    return movie;
  }
  static int SliderPos() {
    return static_cast<int>(::SendMessage(GetRecorderWindow()->FindControl(IDC_BAR_SLIDER), TBM_GETPOS, 0, 0));
  }
};

// A left button let go anywhere over the bar ends a wind at its next step,
// even while the held button still has the mouse: the START marker stays
// where the wind got to and the speed leaves the information bar. One let
// go before the wind starts does not stop the wind that follows.
TEST_F(RecorderBar, AButtonLetGoOverTheBarEndsTheWindAtItsNextStep) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(70);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  ASSERT_NE(bar, nullptr);
  HWND forward = recorder->FindControl(IDC_BAR_FORWARD);
  ASSERT_NE(forward, nullptr);
  const struct {
    HWND where;  // the window over which the button goes up
    const char* name;
  } places[] = {{bar->m_hWnd, "the bar"}, {recorder->FindControl(IDC_BAR_SLIDER), "the slider"}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    ASSERT_NE(place.where, nullptr);
    SetStartMarkerPos(project, 0, false);
    Press(IDC_BAR_FORWARD);
    Wait(200);
    // Let go before the wind: the hold goes on and the wind starts.
    ::PostMessage(place.where, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    Wait(310);
    ASSERT_TRUE(bar->IsShuttleActive());
    EXPECT_EQ(" 8 X", recorder->StatusBar()->PaneText(IDC_STATUS_RIGHT));
    Wait(600);
    ASSERT_TRUE(bar->IsShuttleActive());
    EXPECT_GT(GetStartMarkerPos(project), 0);
    ASSERT_EQ(forward, ::GetCapture());
    ::PostMessage(place.where, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    Pump();
    ASSERT_EQ(forward, ::GetCapture()) << "the button still has the mouse";
    Wait(610);
    EXPECT_FALSE(bar->IsShuttleActive());
    EXPECT_EQ(0.0, bar->ShuttleSpeed());
    EXPECT_EQ(std::string::npos, recorder->StatusBar()->PaneText(IDC_STATUS_RIGHT).find(" X"));
    const int32_t left = GetStartMarkerPos(project);
    EXPECT_GT(left, 0);
    Wait(1300);
    EXPECT_EQ(left, GetStartMarkerPos(project));
    // The button's own release afterwards is no click: nothing skips.
    Release(IDC_BAR_FORWARD);
    Wait(600);
    EXPECT_EQ(left, GetStartMarkerPos(project));
    EXPECT_EQ(0, bar->SkipPhase());
  }
  Tap(IDC_BAR_TIMESHIFT);
}

// The remote's keys typed on the bar are the remote's: the arrows walk the
// page as the page's map links its controls, a digit tunes that channel of
// the list. A control the remote focused (message 2077) is the one the
// window gives the focus back to.
TEST_F(RecorderBar, TheRemotesKeysTypedOnTheBarWalkThePageAndTune) {
  const RemoteControlServices saved = GetRemoteControlServices();
  RemoteControlServices remote;
  remote.addConsumer = [](CRemoteControlConsumer* c) { return CRemoteControlConsumerList::GetInstance()->AddConsumer(c); };
  remote.removeConsumer = [](CRemoteControlConsumer* c) {
    return CRemoteControlConsumerList::GetInstance()->RemoveConsumer(c);
  };
  remote.onRemoteKey = [](UINT message, int code, bool digits) {
    return CRemoteControlConsumerList::GetInstance()->OnRemoteKey(message, code, digits);
  };
  SetRemoteControlServices(remote);
  {
    CRecorder* recorder = OpenOn(1);
    ASSERT_NE(recorder, nullptr);
    CVideoRecorderBottomBar* bar = recorder->BottomBar();
    ASSERT_NE(bar, nullptr);
    IRecorderCapture* capture = recorder->Capture();
    ASSERT_NE(capture, nullptr);
    ASSERT_GE(capture->ChannelCount(), 2);
    auto type = [](WPARAM key) {
      ::PostMessage(::GetFocus(), WM_KEYDOWN, key, 0);
      Pump();
    };
    ::SetFocus(recorder->FindControl(IDC_BAR_BACK));
    ASSERT_EQ(IDC_BAR_BACK, FocusedId());
    const struct {
      WPARAM key;
      int focused;
    } steps[] = {{VK_RIGHT, IDC_BAR_RECORD}, {VK_DOWN, IDC_BAR_GUIDE}, {VK_RIGHT, IDC_BAR_SETUP},
                 {VK_RIGHT, IDC_BAR_INFO}};
    for (const auto& step : steps) {
      type(step.key);
      EXPECT_EQ(step.focused, FocusedId()) << "key " << step.key;
      EXPECT_EQ(bar->m_hWnd, ::GetParent(::GetFocus()));
    }
    // A digit: the second channel of the list, named on the bar.
    ASSERT_EQ(0, capture->CurrentChannel());
    type('2');
    EXPECT_EQ(1, capture->CurrentChannel());
    EXPECT_EQ(capture->ChannelName(1), bar->ShownChannelName());
    type('1');
    EXPECT_EQ(0, capture->CurrentChannel());

    // The control the remote focused is where the focus comes back to.
    ::PostMessage(bar->m_hWnd, WM_REMOTE_FOCUSED, IDC_BAR_MUTE, 0);
    Pump();
    ::SetFocus(nullptr);
    ::SendMessage(recorder->m_hWnd, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(IDC_BAR_MUTE, FocusedId());
    // And the remote goes on from there.
    type(VK_RIGHT);
    EXPECT_NE(IDC_BAR_MUTE, FocusedId());
    EXPECT_EQ(bar->m_hWnd, ::GetParent(::GetFocus()));
    CloseVideoRecorderWindow();
  }
  CRemoteControlConsumerList::DestroyConsumerList();
  SetRemoteControlServices(saved);
}

// With a device that counts no recorded time the recorder tells a running
// timeshift's length from its clock (less the device's lead): a wind goes
// no further than that, where the slider stands at its end and the time
// display shows that length; the guard steps a playback back 6 s when it
// comes within 3 s of it.
TEST_F(RecorderBar, ATimeshiftsWindAndGuardKeepToTheLengthTheClockTells) {
  UncountedCard::counts = false;
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(70);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  const int32_t rate = project->pi_Periods;
  ASSERT_GT(rate, 0);
  int64_t length = 0;
  ASSERT_TRUE(GetRecordingLengthInSamples(&length));
  ASSERT_EQ((70 - 2) * int64_t{rate}, length) << "seventy seconds less the analog card's lead";
  const int32_t movieEnd = recorder->ActiveProjectEnd();
  ASSERT_GT(movieEnd, length) << "the movie's objects reach further than the clock's length";

  // A wind from 50 s runs into the length and stays there.
  SetStartMarkerPos(project, 50 * rate, false);
  Press(IDC_BAR_FORWARD);
  Wait(510 + 4 * 600);
  ASSERT_TRUE(::GetCapture() == recorder->FindControl(IDC_BAR_FORWARD));
  EXPECT_EQ(length, GetStartMarkerPos(project));
  EXPECT_EQ(1000, SliderPos());
  EXPECT_EQ("00:01:08", TextOf(recorder->FindControl(IDC_BAR_TIME)));
  // The program's timer winds the shuttle between the bar's steps: no
  // further than that either.
  Wait(300);
  TheTransportShuttle().Update();
  EXPECT_EQ(length, GetStartMarkerPos(project));
  Release(IDC_BAR_FORWARD);
  EXPECT_EQ(length, GetStartMarkerPos(project));

  // A playback 2 s before the length steps back; 4 s before it plays on.
  FakePlayback::playing = false;
  const PlaybackServices before = PlaybackServiceSlot().Exchange(FakePlayback::Set());
  Tap(IDC_BAR_PLAY);  // starts the guard
  FakePlayback::playing = true;
  const struct {
    int32_t behind;
    bool stepsBack;
  } cases[] = {{4 * rate, false}, {2 * rate, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behind);
    SetStartMarkerPos(project, 1000, false);
    FakePlayback::position = static_cast<int32_t>(length) - c.behind;
    Wait(510);
    if (c.stepsBack) {
      const int32_t back = (static_cast<int32_t>(length) - c.behind - 6 * rate) / rate;
      char expected[32];
      std::snprintf(expected, sizeof expected, "00:%02d:%02d", back / 60, back % 60);
      EXPECT_EQ(expected, TextOf(recorder->FindControl(IDC_BAR_TIME)));
    } else {
      EXPECT_EQ(1000, GetStartMarkerPos(project));
    }
  }
  FakePlayback::playing = false;
  PlaybackServiceSlot().Exchange(before);

  // Once the device counts its own time the movie's end holds again.
  UncountedCard::counts = true;
  ASSERT_FALSE(GetRecordingLengthInSamples(&length));
  SetStartMarkerPos(project, movieEnd - 10 * rate, false);
  Press(IDC_BAR_FORWARD);
  Wait(510 + 4 * 600);
  EXPECT_EQ(recorder->ActiveProjectEnd(), GetStartMarkerPos(project));
  Release(IDC_BAR_FORWARD);
  Tap(IDC_BAR_TIMESHIFT);
}

// In full screen the controls stay while the mouse moves over the bar,
// over its buttons as over its own face, however long it rests there; back
// over the picture it rests and they hide after the time-out.
TEST_F(RecorderBar, InFullScreenTheControlsStayWhileTheMouseIsOverTheBar) {
  const int32_t savedHide = ProgramSettings.HideControlsWithTimer;
  const int32_t savedTimeOut = ProgramSettings.HideControlsTimeOut;
  ProgramSettings.HideControlsWithTimer = 1;
  ProgramSettings.HideControlsTimeOut = 3;
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  recorder->SetMaximized(true);
  Pump();
  ASSERT_TRUE(recorder->IsFullScreen());
  HWND container = recorder->Container()->m_hWnd;
  ASSERT_TRUE(::IsWindowVisible(container));
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  ASSERT_NE(bar, nullptr);
  for (HWND over : {recorder->FindControl(IDC_BAR_RECORD), bar->m_hWnd}) {
    ASSERT_NE(over, nullptr);
    // The mouse on the picture arms the hiding, then goes down onto the bar.
    ::SendMessage(recorder->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(640, 400));
    ASSERT_TRUE(recorder->IsHideTimerArmed());
    Wait(1000);
    ::PostMessage(over, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
    Pump();
    EXPECT_FALSE(recorder->IsHideTimerArmed());
    Wait(3010);
    EXPECT_TRUE(::IsWindowVisible(container)) << "the controls hid under the mouse";
  }
  ::SendMessage(recorder->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(640, 400));
  Wait(3010);
  EXPECT_FALSE(::IsWindowVisible(container));
  recorder->SetMaximized(false);
  CloseVideoRecorderWindow();
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  ProgramSettings.HideControlsWithTimer = savedHide;
  ProgramSettings.HideControlsTimeOut = savedTimeOut;
}

// While the programme guide's window shows over the VCR page the bar's
// sixteen transport, recording and page buttons rest; when the guide
// closes they are back as they were and work again.
TEST_F(RecorderBar, TheVcrBarRestsWhileTheGuideShows) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsVcrBar());
  const int sixteen[] = {IDC_BAR_TO_START, IDC_BAR_REWIND, IDC_BAR_STOP,      IDC_BAR_PLAY,   IDC_BAR_FORWARD,
                         IDC_BAR_SLIDER,   IDC_BAR_TIME,   IDC_BAR_TO_TV,     IDC_BAR_INFO,   IDC_BAR_FAST_RECORD,
                         IDC_BAR_TIMESHIFT, IDC_BAR_SETUP, IDC_BAR_RECORD,    IDC_BAR_TIMER,  IDC_BAR_LOAD,
                         IDC_BAR_DIRECT_TO_DISC};
  auto enabled = [&] {
    std::vector<int> on;
    for (int id : sixteen)
      if (HWND item = ::GetDlgItem(bar->m_hWnd, id); item && ::IsWindowEnabled(item)) on.push_back(id);
    return on;
  };
  const std::vector<int> before = enabled();
  for (int id : {IDC_BAR_TO_TV, IDC_BAR_RECORD, IDC_BAR_TIMESHIFT, IDC_BAR_SETUP, IDC_BAR_LOAD})
    EXPECT_NE(std::find(before.begin(), before.end(), id), before.end()) << id;
  CJXEPG store;
  CEPGDlg guide(Path("vcr-JX_RecEventList.log"));
  guide.SetGuide(&store);
  SetEPGDialog(&guide);
  ASSERT_EQ(1, guide.ShowDialog());
  Pump();
  ASSERT_TRUE(::IsWindowVisible(guide.GetSafeHwnd()));
  EXPECT_EQ(std::vector<int>{}, enabled());
  guide.CloseDialog();
  Pump();
  EXPECT_EQ(before, enabled());
  Tap(IDC_BAR_RECORD);
  EXPECT_TRUE(recorder->IsRecording());
  Tap(IDC_BAR_RECORD);
  EXPECT_FALSE(recorder->IsRecording());
  SetEPGDialog(nullptr);
}

// What reaches the recorder's window of its programme-information timer.
WNDPROC g_recorderProc = nullptr;
int g_programmeInfoTicks = 0;
LRESULT CountProgrammeInfoTicks(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == TIMER_PROGRAMME_INFO) ++g_programmeInfoTicks;
  return ::CallWindowProc(g_recorderProc, hwnd, message, wParam, lParam);
}

// Setup takes the window's tip away and stops the running programme's
// fetch from the device that a channel change had started: it does not
// come while the settings are open nor after they close.
TEST_F(RecorderBar, SetupHidesTheTipAndStopsTheProgrammeInformation) {
  fs::create_directories(Path("tv"));
  std::unique_ptr<CWinApp> app;
  if (!AfxGetApp()) app = std::make_unique<CWinApp>("recorderbar");
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CWnd* previousMain = AfxGetApp()->m_pMainWnd;
  AfxGetApp()->m_pMainWnd = &main;
  {
    CRecorder* recorder = OpenOn(1);
    ASSERT_NE(recorder, nullptr);
    ASSERT_NE(recorder->ToolTip(), nullptr);
    const POINT at{40, 40};
    ASSERT_TRUE(recorder->ToolTip()->ShowText("Tip", &at, 0));
    Pump();
    HWND tip = recorder->ToolTip()->m_hWnd;
    ASSERT_TRUE(::IsWindowVisible(tip));
    g_programmeInfoTicks = 0;
    g_recorderProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(recorder->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountProgrammeInfoTicks)));
    ::SetTimer(recorder->m_hWnd, TIMER_PROGRAMME_INFO, 1000, nullptr);
    bool tipShown = true;
    int ticksInside = -1;
    PostClick(IDC_BAR_SETUP);
    dialogtest::ModalScript run([&](HWND dialog) {
      tipShown = ::IsWindowVisible(tip) != FALSE;
      Wait(1500);
      ticksInside = g_programmeInfoTicks;
      dialogtest::Click(dialog, IDOK);
    });
    JxPumpMessages();
    EXPECT_TRUE(run.Ran());
    EXPECT_FALSE(tipShown);
    EXPECT_EQ(0, ticksInside);
    Wait(1500);
    EXPECT_EQ(0, g_programmeInfoTicks);
    // The window's clock still runs: a timer armed again comes.
    ::SetTimer(recorder->m_hWnd, TIMER_PROGRAMME_INFO, 1000, nullptr);
    Wait(1100);
    EXPECT_EQ(1, g_programmeInfoTicks);
    ::SetWindowLongPtr(recorder->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_recorderProc));
    g_recorderProc = nullptr;
    CloseVideoRecorderWindow();
  }
  AfxGetApp()->m_pMainWnd = previousMain;
  main.DestroyWindow();
}

// Playback that the bar can stop: playing until stopped.
struct StoppablePlayback {
  static inline bool playing = false;
  static inline int stops = 0;
  static PlaybackServices Set() {
    PlaybackServices services;
    services.isPlaying = [](ProjektInfo*) { return playing; };
    services.getPlayPosition = [] { return 0; };
    services.stopPlaybackAndSetCursor = [](ProjektInfo*, bool) {
      playing = false;
      ++stops;
    };
    return services;
  }
};

// A timeshift stopped while its delayed picture plays waits for the
// playback; TimeShift or Record pressed again waits no longer: the
// playback stops, the capture ends with the press and the movie is made.
TEST_F(RecorderBar, PressedAgainAStoppedTimeshiftWaitsNoLongerForItsPlayback) {
  for (const int second : {IDC_BAR_TIMESHIFT, IDC_BAR_RECORD}) {
    SCOPED_TRACE(second);
    CRecorder* recorder = OpenOn(2);
    ASSERT_NE(recorder, nullptr);
    Tap(IDC_BAR_TIMESHIFT);
    ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
    Advance(6);
    const size_t moviesBefore = MoviesIn(Path("tv")).size();
    StoppablePlayback::stops = 0;
    StoppablePlayback::playing = true;
    const PlaybackServices before = PlaybackServiceSlot().Exchange(StoppablePlayback::Set());
    Tap(IDC_BAR_TIMESHIFT);
    ASSERT_TRUE(recorder->IsTimeshiftStopPending());
    EXPECT_EQ(0, StoppablePlayback::stops) << "the first press lets the delayed picture play on";
    ASSERT_TRUE(::IsWindowEnabled(recorder->FindControl(second)));
    Tap(second);
    EXPECT_EQ(1, StoppablePlayback::stops);
    EXPECT_FALSE(recorder->IsTimeshiftStopPending());
    ASSERT_NE(recorder->Capture(), nullptr);
    EXPECT_FALSE(recorder->Capture()->IsCapturing());
    EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
    EXPECT_EQ(moviesBefore + 1, MoviesIn(Path("tv")).size());
    // Nothing more comes of the wait once it is over.
    Wait(1200);
    EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
    EXPECT_FALSE(recorder->IsRecording());
    PlaybackServiceSlot().Exchange(before);
    CloseVideoRecorderWindow();
    Pump();
  }
}

// Recording asked for (the key R) while a recording plays closes the
// playback first: the live sound gets the bar's volume again before the new
// recording starts.
TEST_F(RecorderBar, ClosingThePlaybackGivesTheLiveSoundTheVolumeAgain) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_RECORD);
  Advance(10);
  Tap(IDC_BAR_RECORD);
  ASSERT_EQ(1u, recorder->FinishedRecordings().size());
  ASSERT_TRUE(recorder->OpenRecentRecording(kFirstRecentRecordingCommand));
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  IRecorderCapture* capture = recorder->Capture();
  ASSERT_NE(capture, nullptr);
  capture->SetVolume(35);
  UncountedCard::applied.clear();
  // The bar's Record button rests while a recording plays; the key R is
  // the bar's record command all the same.
  ::PostMessage(recorder->BottomBar()->m_hWnd, WM_KEYDOWN, 'R', 0);
  Pump();
  EXPECT_TRUE(recorder->IsRecording());
  EXPECT_NE(std::find(UncountedCard::applied.begin(), UncountedCard::applied.end(),
                      std::pair<int32_t, int>{RECSTATE_ANALOG_LIVE, 35}),
            UncountedCard::applied.end());
  Tap(IDC_BAR_RECORD);
  EXPECT_FALSE(recorder->IsRecording());
}

// With the program's tooltips on ("Flags2" bit 0x08) the help text of the
// bar's control under the resting mouse shows in the information bar, on
// the TV bar as on the VCR bar; with them off the bar asks for none.
TEST_F(RecorderBar, TheHelpTextOfTheControlUnderTheMouseShowsWithTheProgramsTooltips) {
  const uint32_t savedFlags2 = ProgramSettings.Flags2;
  const struct {
    int32_t mode;
    bool tips;
    const char* expected;
  } cases[] = {{1, true, "Starts/Stops the recording"},
               {2, true, "Starts/Stops the recording"},
               {1, false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.mode << " tips " << c.tips);
    if (c.tips)
      ProgramSettings.Flags2 |= 0x08;
    else
      ProgramSettings.Flags2 &= ~0x08u;
    CRecorder* recorder = OpenOn(c.mode);
    ASSERT_NE(recorder, nullptr);
    ASSERT_NE(recorder->StatusBar(), nullptr);
    recorder->SetStatus("", STATUS_PANE_MAIN, 0);
    HWND record = recorder->FindControl(IDC_BAR_RECORD);
    ASSERT_NE(record, nullptr);
    RECT r{};
    ::GetWindowRect(record, &r);
    JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
    Wait(1000);
    EXPECT_EQ(c.expected, recorder->StatusBar()->TimedText());
    HWND tip = ::FindWindow(JX_TIP_CLASS, nullptr);
    EXPECT_FALSE(tip && ::IsWindowVisible(tip)) << "no tip window over the bar";
    JxInputMouseMove(POINT{0, 0});
    Pump();
    CloseVideoRecorderWindow();
    Pump();
  }
  ProgramSettings.Flags2 = savedFlags2;
}

// The information button reads the same on every page's bar: the TV and VCR
// bars spell it as the media pages do.
TEST_F(RecorderBar, TheInformationButtonReadsTheSameOnEveryPage) {
  for (int32_t mode : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(testing::Message() << "page " << mode);
    CRecorder* recorder = OpenOn(mode);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(TextOf(recorder->FindControl(IDC_BAR_INFO)), "Info");
    CloseVideoRecorderWindow();
    Pump();
  }
}

// The programme guide's overview opened from the bar over the full-screen
// picture: the controls hide first and the running programme's fetch from
// the device waits; the overview closed, the window is live as before.
TEST_F(RecorderBar, TheGuideOpensOverTheFullScreenPictureWithoutTheControls) {
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  CJXEPG store;
  CEPGDlg guide(Path("overview-JX_RecEventList.log"));
  guide.SetGuide(&store);
  CExtRecCtrl* before = SetRecorderGuide(&guide);
  {
    CRecorder* recorder = OpenOn(1);
    ASSERT_NE(recorder, nullptr);
    recorder->SetMaximized(true);
    Pump();
    HWND container = recorder->Container()->m_hWnd;
    ASSERT_TRUE(::IsWindowVisible(container));
    g_programmeInfoTicks = 0;
    g_recorderProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(recorder->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountProgrammeInfoTicks)));
    ::SetTimer(recorder->m_hWnd, TIMER_PROGRAMME_INFO, 1000, nullptr);
    bool controlsShown = true;
    bool overviewShown = false;
    int ticksInside = -1;
    PostClick(IDC_BAR_GUIDE);
    dialogtest::ModalScript run([&](HWND) {
      // The overview is the window of the guide's overview page.
      HWND dialog = nullptr;
      for (HWND h = ::GetActiveWindow(); h && !dialog; h = ::GetParent(h))
        if (::GetDlgItem(h, IDC_EPG_OVERVIEW_PAGE)) dialog = h;
      auto* overview = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(dialog));
      ASSERT_NE(overview, nullptr);
      overviewShown = ::IsWindowVisible(dialog) != FALSE;
      controlsShown = ::IsWindowVisible(container) != FALSE;
      Wait(1500);
      ticksInside = g_programmeInfoTicks;
      overview->EndDialog(IDCANCEL);
    });
    JxPumpMessages();
    EXPECT_TRUE(run.Ran());
    EXPECT_TRUE(overviewShown);
    EXPECT_FALSE(controlsShown);
    EXPECT_EQ(0, ticksInside);
    EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
    EXPECT_TRUE(recorder->IsFullScreen());
    ::SetWindowLongPtr(recorder->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_recorderProc));
    g_recorderProc = nullptr;
    recorder->SetMaximized(false);
    CloseVideoRecorderWindow();
    Pump();
  }
  SetRecorderGuide(before);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
}

}  // namespace

namespace {

double SecondsOf(ProjektInfo* project, double samples) { return samples / project->pi_Periods; }
double SecondsAt(ProjektInfo* project) { return SecondsOf(project, GetStartMarkerPos(project)); }

}  // namespace

// A held >> winds the recording through the program's one shuttle: the
// control that drove it before (here the position fader of the main
// screen's movie) lets go where it stood, the program's timer winds the
// recording on between the bar's steps, every transport display reads the
// wind's place from it, and the bar's steps double its speed. Let go, the
// shuttle is free and its bounds are what they were.
TEST_F(RecorderBar, AHeldWindGoesThroughTheProgramsShuttle) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(70);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  const int32_t rate = project->pi_Periods;
  ASSERT_GT(rate, 0);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  ASSERT_NE(bar, nullptr);
  CTransportShuttleButtons& shuttle = TheTransportShuttle();

  // The main screen's movie, its position fader holding the shuttle.
  ProjektInfo* movie = MainMovie();
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(movie, project);
  ASSERT_EQ(0, GetStartMarkerPos(movie));
  ASSERT_TRUE(preview::BeginSliderShuttle());
  preview::SetSliderShuttlePosition(5.0 * movie->pi_Periods);
  ASSERT_EQ(5 * movie->pi_Periods, GetStartMarkerPos(movie));
  int32_t rangeStart = -2, rangeEnd = -2;
  shuttle.GetRange(&rangeStart, &rangeEnd);

  SetStartMarkerPos(project, 0, false);
  Press(IDC_BAR_FORWARD);
  Wait(510);
  ASSERT_TRUE(bar->IsShuttleActive());
  ASSERT_TRUE(shuttle.IsActive());
  EXPECT_EQ(SHUTTLE_CONTROL_RECORDER_BAR, shuttle.activeControl);
  EXPECT_EQ(project, shuttle.GetShuttleProject());
  EXPECT_DOUBLE_EQ(kShuttleStartSpeed, shuttle.GetSpeed());
  EXPECT_FALSE(shuttle.IsRepositioning()) << "it scrubs, and leaves playing on to the bar";
  EXPECT_EQ(5 * movie->pi_Periods, GetStartMarkerPos(movie)) << "the fader let go where it stood";

  // Half a step on, the program's timer has wound the recording 2.4 s.
  Wait(300);
  shuttle.Update();
  EXPECT_NEAR(2.4, SecondsAt(project), 0.15);
  EXPECT_NEAR(SecondsOf(project, GetStartMarkerPos(project)), SecondsOf(project, preview::ShuttlePosition()), 0.05);
  // The bar's step shows the shuttle's place: 4.8 s at 8 X.
  Wait(300);
  EXPECT_NEAR(4.8, SecondsAt(project), 0.25);
  EXPECT_EQ("00:00:04", TextOf(recorder->FindControl(IDC_BAR_TIME)));
  EXPECT_NEAR(4.8, SecondsOf(project, preview::ShuttlePosition()), 0.25);
  Wait(600);
  EXPECT_DOUBLE_EQ(2 * kShuttleStartSpeed, shuttle.GetSpeed());
  EXPECT_EQ("16 X", recorder->StatusBar()->PaneText(IDC_STATUS_RIGHT));
  Wait(600);
  EXPECT_NEAR(19.2, SecondsAt(project), 0.5);

  Release(IDC_BAR_FORWARD);
  EXPECT_FALSE(bar->IsShuttleActive());
  EXPECT_FALSE(shuttle.IsActive());
  EXPECT_EQ(SHUTTLE_CONTROL_NONE, shuttle.activeControl);
  int32_t afterStart = -3, afterEnd = -3;
  shuttle.GetRange(&afterStart, &afterEnd);
  EXPECT_EQ(rangeStart, afterStart);
  EXPECT_EQ(rangeEnd, afterEnd);
  const int32_t reached = GetStartMarkerPos(project);
  EXPECT_NEAR(19.2, SecondsOf(project, reached), 0.5);
  shuttle.Update();
  Wait(1300);
  EXPECT_EQ(reached, GetStartMarkerPos(project)) << "let go, the recording stays where the wind got to";
  EXPECT_EQ(5 * movie->pi_Periods, GetStartMarkerPos(movie));
  Tap(IDC_BAR_TIMESHIFT);
}

// Another control that takes the program's shuttle while the bar winds (a
// dialog's fast-forward button) ends the bar's wind at its next step: the
// speed leaves the information bar and the recording stays where the wind
// had got to when the other control took over.
TEST_F(RecorderBar, AnotherControlTakingTheShuttleEndsTheWind) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(70);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  ASSERT_NE(bar, nullptr);
  ProjektInfo* movie = MainMovie();
  ASSERT_NE(movie, nullptr);
  CTransportShuttleButtons& shuttle = TheTransportShuttle();

  SetStartMarkerPos(project, 0, false);
  Press(IDC_BAR_FORWARD);
  Wait(510 + 600);
  ASSERT_TRUE(bar->IsShuttleActive());
  ASSERT_EQ(SHUTTLE_CONTROL_RECORDER_BAR, shuttle.activeControl);
  Wait(200);
  ASSERT_TRUE(preview::PressWindButton(false));
  EXPECT_EQ(SHUTTLE_CONTROL_FAST_FORWARD, shuttle.activeControl);
  EXPECT_EQ(movie, shuttle.GetShuttleProject());
  const int32_t taken = GetStartMarkerPos(project);
  EXPECT_NEAR(6.4, SecondsAt(project), 0.25) << "the wind's place when the other control took over";
  Wait(410);
  EXPECT_FALSE(bar->IsShuttleActive());
  EXPECT_EQ(0.0, bar->ShuttleSpeed());
  EXPECT_EQ(std::string::npos, recorder->StatusBar()->PaneText(IDC_STATUS_RIGHT).find(" X"));
  EXPECT_EQ(taken, GetStartMarkerPos(project));
  EXPECT_EQ(SHUTTLE_CONTROL_FAST_FORWARD, shuttle.activeControl) << "the other control keeps the shuttle";
  preview::ReleaseWindButton(false);
  EXPECT_FALSE(shuttle.IsActive());
  Release(IDC_BAR_FORWARD);
  Wait(600);
  EXPECT_EQ(taken, GetStartMarkerPos(project));
  Tap(IDC_BAR_TIMESHIFT);
}

// The window closes the recording played while the bar winds it (here it
// closes it itself, then through the remote's exit, which goes back to the
// start page): the program's shuttle lets go of the closed movie without
// touching it, so its timer and every display go on safely, and the bar's
// wind ends at its next step.
TEST_F(RecorderBar, ClosingTheWoundRecordingLetsTheProgramsShuttleGo) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_RECORD);
  Advance(40);
  Tap(IDC_BAR_RECORD);
  ASSERT_EQ(1u, recorder->FinishedRecordings().size());
  CTransportShuttleButtons& shuttle = TheTransportShuttle();
  for (bool byRemote : {false, true}) {
    SCOPED_TRACE(byRemote ? "the remote's exit" : "the window");
    ASSERT_TRUE(recorder->OpenRecentRecording(kFirstRecentRecordingCommand));
    ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
    CVideoRecorderBottomBar* bar = recorder->BottomBar();
    ASSERT_NE(bar, nullptr);
    ProjektInfo* project = recorder->ActiveProject();
    ASSERT_NE(project, nullptr);
    SetStartMarkerPos(project, 0, false);
    Press(IDC_BAR_FORWARD);
    Wait(510 + 600);
    ASSERT_TRUE(bar->IsShuttleActive());
    ASSERT_EQ(project, shuttle.GetShuttleProject());
    if (byRemote)
      EXPECT_TRUE(bar->OnRemoteCommand(kRemoteExit, 0));
    else
      recorder->ClosePlaybackProject();
    // The program's timer and the transport's displays after the movie went.
    shuttle.Update();
    EXPECT_FALSE(shuttle.IsActive());
    EXPECT_EQ(nullptr, shuttle.GetShuttleProject());
    EXPECT_EQ(SHUTTLE_CONTROL_NONE, shuttle.activeControl);
    EXPECT_EQ(0.0, preview::ShuttlePosition());
    Wait(610);
    EXPECT_FALSE(bar->IsShuttleActive());
    ::ReleaseCapture();
    Pump();
    if (!byRemote) {
      Release(IDC_BAR_FORWARD);
      recorder->SetRecorderState(RECSTATE_ANALOG_LIVE);
      Pump();
    }
  }
}

// The slider's messages reach the program's graphics window, which is the
// recorder window while the bar exists: a move (1230), the thumb held
// (1232) and let go (1233) move the recording the bar plays, never the main
// screen's movie; another slider's id is not the bar's to take.
TEST_F(RecorderBar, TheSlidersMessagesToTheGraphicsWindowMoveTheRecording) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(70);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  const int64_t end = recorder->ActiveProjectEnd();
  ASSERT_GT(end, 0);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  ASSERT_NE(bar, nullptr);
  ProjektInfo* movie = MainMovie();
  ASSERT_NE(movie, nullptr);
  SetStartMarkerPos(project, 0, false);
  auto at = [end](int value) { return static_cast<int32_t>(value * end / 1000); };

  EXPECT_EQ(0, ::SendMessage(recorder->m_hWnd, WM_GRAPHICS_SLIDER_SEEK, IDC_BAR_SLIDER, 250));
  EXPECT_EQ(at(250), GetStartMarkerPos(project));
  char expected[16];
  std::snprintf(expected, sizeof expected, "00:00:%02d", at(250) / project->pi_Periods);
  EXPECT_EQ(expected, TextOf(recorder->FindControl(IDC_BAR_TIME)));
  EXPECT_FALSE(bar->IsSliderDragged());

  ::SendMessage(recorder->m_hWnd, WM_GRAPHICS_SLIDER_HELD, IDC_BAR_SLIDER, 0);
  EXPECT_TRUE(bar->IsSliderDragged());
  ::SendMessage(recorder->m_hWnd, WM_GRAPHICS_SLIDER_SEEK, IDC_BAR_SLIDER, 500);
  EXPECT_EQ(at(500), GetStartMarkerPos(project));
  EXPECT_TRUE(bar->IsSliderDragged());
  ::SendMessage(recorder->m_hWnd, WM_GRAPHICS_SLIDER_LET_GO, IDC_BAR_SLIDER, 750);
  EXPECT_EQ(at(750), GetStartMarkerPos(project));
  EXPECT_FALSE(bar->IsSliderDragged());

  // The main screen's sliders are the main screen's.
  ::SendMessage(recorder->m_hWnd, WM_GRAPHICS_SLIDER_SEEK, 1201, 100);
  EXPECT_EQ(at(750), GetStartMarkerPos(project));
  EXPECT_EQ(0, GetStartMarkerPos(movie));
  Tap(IDC_BAR_TIMESHIFT);
}
