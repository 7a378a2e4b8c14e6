// The running timeshift's length for the position display, from the clock
// while the device tells no recorded duration: from the capture's start less
// the source's lead, held at the stop of a timeshift that still records
// under its playback, and none once the device counts or nothing records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/records/PlaybackServices.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderCapture.h"

#include "RecorderFixture.h"

namespace {

using namespace recordertest;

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

// The simulated card, whose recorded duration the test can hold back.
class QuietCard : public CSimulatedRecorderCapture {
 public:
  using CSimulatedRecorderCapture::CSimulatedRecorderCapture;
  static inline bool tellsDuration = false;
  double RecordedSeconds() const override {
    return tellsDuration ? CSimulatedRecorderCapture::RecordedSeconds() : 0.0;
  }
};

bool playing = false;

class RecorderRecordingLength : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    ProgramSettings.VidRecFlags = 160;
    ProgramSettings.VidRecMCStartMode = 2;
    QuietCard::tellsDuration = false;
    playing = false;
    const std::string source = source_;
    before_ = SetRecorderCaptureFactory([source] { return std::make_unique<QuietCard>(source, 0); });
    PlaybackServices services;
    services.isPlaying = [](ProjektInfo*) { return playing; };
    playback_ = PlaybackServiceSlot().Exchange(services);
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    PlaybackServiceSlot().Exchange(playback_);
    SetRecorderCaptureFactory(before_);
    RecorderTest::TearDown();
  }
  static void Tap(int id) {
    HWND item = GetRecorderWindow()->FindControl(id);
    ASSERT_NE(item, nullptr) << id;
    ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    Pump();
    ::PostMessage(item, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
  }

  RecorderCaptureFactory before_;
  PlaybackServices playback_;
};

TEST_F(RecorderRecordingLength, TheClocksLengthOfATimeshiftLessTheLead) {
  int64_t length = -1;
  EXPECT_FALSE(GetRecordingLengthInSamples(&length)) << "no window";
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Pump();
  EXPECT_FALSE(GetRecordingLengthInSamples(&length)) << "nothing records";
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(10);
  ProjektInfo* movie = recorder->ActiveProject();
  ASSERT_NE(movie, nullptr);
  const int64_t rate = movie->pi_Periods;
  ASSERT_GT(rate, 0);
  movie->pi_Size = 1;
  ASSERT_TRUE(GetRecordingLengthInSamples(&length));
  EXPECT_EQ(length, (10 - 2) * rate) << "ten seconds since the start, less the analog lead";
  int32_t last = 0;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track)) last = std::max(last, object->ple_EndZeit);
  EXPECT_GT(last, 1);
  EXPECT_EQ(movie->pi_Size, last) << "the movie reaches its last object first";

  // The device's own count goes first.
  QuietCard::tellsDuration = true;
  EXPECT_FALSE(GetRecordingLengthInSamples(&length));
  QuietCard::tellsDuration = false;

  // A stop while the delayed picture plays: the length stays at the stop.
  playing = true;
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_TRUE(recorder->IsTimeshiftStopPending());
  Advance(5);
  ASSERT_TRUE(GetRecordingLengthInSamples(&length));
  EXPECT_EQ(length, (10 - 2) * rate);
  playing = false;
  recorder->OnTimeshiftStopTimer();
  EXPECT_FALSE(recorder->IsTimeshiftStopPending());
  EXPECT_FALSE(GetRecordingLengthInSamples(&length)) << "the capture has ended";
}

}  // namespace
