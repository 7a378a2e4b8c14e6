// At the end of a capture the information bar tells the frame rate the
// device counted ("last capture: %.1f frames/s") long enough to be read,
// before the next planned recording takes the pane again; and every recorded
// file added to the recording's movie has the device set the start of its
// video right against the sound.
#include <gtest/gtest.h>

#include <string>

#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/VCRStatusBar.h"

#include "RecorderFixture.h"

namespace {

using namespace recordertest;

class RecorderCaptureEnd : public RecorderTest {
 protected:
  // A recording planned for later, shown as the record status.
  void PlanLateNews() {
    auto* entry = new struct_ExtendedRecordList;
    entry->pStartTime = new CTime(2007, 3, 7, 21, 30, 0);
    entry->pEndTime = new CTime(2007, 3, 7, 22, 0, 0);
    entry->pszFileName = JxDupRecordString((Path("tv") + "/Late.MPG").c_str());
    ASSERT_GE(guide_->InsertRecord(entry), 0);
  }
  static std::string Main(CRecorder* recorder) { return recorder->StatusBar()->PaneText(IDC_STATUS_MAIN); }
  static CSimulatedRecorderCapture* Card(CRecorder* recorder) {
    return dynamic_cast<CSimulatedRecorderCapture*>(recorder->Capture());
  }
  // The status bar's timed text runs out.
  static void TimedTextEnds(CRecorder* recorder) {
    ::SendMessage(recorder->StatusBar()->m_hWnd, WM_TIMER, TIMER_STATUS_TIMED_TEXT, 0);
  }
};

struct EndCase {
  int32_t networkType;  // 0 the analog card, 3 a digital receiver
  int seconds;
};

class RecorderCaptureRate : public RecorderCaptureEnd, public testing::WithParamInterface<EndCase> {};

// The source has 25 pictures a second: a capture of n seconds wrote 25 × n.
TEST_P(RecorderCaptureRate, TheLastCapturesFrameRateStaysUntilItsTimeIsUp) {
  const EndCase c = GetParam();
  UseReceiver(c.networkType);
  PlanLateNews();
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->StatusBar(), nullptr);
  Click(ID_RECORDER_RECORD);
  ASSERT_TRUE(recorder->IsRecording());
  Advance(c.seconds);
  Click(ID_RECORDER_RECORD);
  ASSERT_FALSE(recorder->IsRecording());
  EXPECT_EQ("last capture: 25.0 frames/s", Main(recorder));
  // A digital recording is finished ten seconds later: the text is kept
  // over that, and over the polls that show the plans.
  Advance(11);
  EXPECT_FALSE(recorder->IsFinishPending());
  EXPECT_EQ("last capture: 25.0 frames/s", Main(recorder));

  TimedTextEnds(recorder);
  Advance(1);
  ASSERT_NE(nullptr, recorder->Poll().Item()) << "the plan is armed again";
  EXPECT_EQ("next recording: 07.03.07 21:30", Main(recorder)) << "the record status comes back";
}

INSTANTIATE_TEST_SUITE_P(Sources, RecorderCaptureRate, testing::Values(EndCase{0, 10}, EndCase{3, 12}),
                         [](const testing::TestParamInfo<EndCase>& info) {
                           return std::string(info.param.networkType ? "Digital" : "Analog");
                         });

// A recording made at once lets go of the armed plan; once it is finished
// the plan is armed again and recorded at its time.
TEST_F(RecorderCaptureEnd, APlanLetGoForARecordingMadeAtOnceIsRecordedAfterIt) {
  auto* entry = new struct_ExtendedRecordList;
  entry->pStartTime = new CTime(now_ + 60);
  entry->pEndTime = new CTime(now_ + 90);
  entry->pszFileName = JxDupRecordString((Path("tv") + "/Later.MPG").c_str());
  const time_t start = now_ + 60;
  ASSERT_GE(guide_->InsertRecord(entry), 0);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(nullptr, recorder->Poll().Item());
  Click(ID_RECORDER_RECORD);
  ASSERT_TRUE(recorder->IsRecording());
  EXPECT_EQ(nullptr, recorder->Poll().Item()) << "the plan was let go";
  Advance(10);
  Click(ID_RECORDER_RECORD);
  ASSERT_FALSE(recorder->IsRecording());
  ASSERT_NE(nullptr, guide_->GetFirstRecordEntry()) << "the plan stays in the list";
  while (now_ < start - 3 && !recorder->IsRecording()) Advance(1);
  EXPECT_FALSE(recorder->IsRecording()) << "3 s before the start";
  Advance(1);
  EXPECT_TRUE(recorder->IsRecording()) << "the analog lead of 2 s";
  Advance(40);
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_EQ(nullptr, guide_->GetFirstRecordEntry()) << "made, and gone from the list";
}

// A device that counted no pictures tells no rate, and the pane shows the
// record status as before.
TEST_F(RecorderCaptureEnd, NoRateWithoutCountedPictures) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Click(ID_RECORDER_RECORD);
  ASSERT_TRUE(recorder->IsRecording());
  // Stopped within the same second: nothing was written.
  Click(ID_RECORDER_RECORD);
  ASSERT_FALSE(recorder->IsRecording());
  EXPECT_EQ(std::string::npos, Main(recorder).find("frames/s")) << Main(recorder);
}

TEST_F(RecorderCaptureEnd, EachRecordedFileHasItsVideoStartSetRightAgainstTheSound) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CSimulatedRecorderCapture* card = Card(recorder);
  ASSERT_NE(card, nullptr);
  Click(ID_RECORDER_RECORD);
  Advance(4);
  EXPECT_EQ(0, card->VideoStartAdjustments()) << "not while the file is still written";
  ASSERT_TRUE(card->StartNextPart(Path("tv") + "/Part2.MPG"));
  Advance(3);
  Click(ID_RECORDER_RECORD);
  ASSERT_FALSE(recorder->IsRecording());
  EXPECT_EQ(2, card->VideoStartAdjustments()) << "one for each of the two parts added";
  EXPECT_EQ(1u, MoviesIn(Path("tv")).size());

  // A file that cannot be added asks for nothing.
  EXPECT_FALSE(recorder->OpenRecordingFile((Path("tv") + "/missing.MPG").c_str(), false));
  EXPECT_EQ(2, card->VideoStartAdjustments());
}

}  // namespace
