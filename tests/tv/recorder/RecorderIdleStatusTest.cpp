// While nothing records, each record poll shows the next planned recording
// again on the TV and VCR pages, when the controls are on screen and no
// sticky or timed text holds the pane; elsewhere the pane is left alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tv/recorder/VCRStatusBar.h"

#include "RecorderFixture.h"

namespace {

using namespace recordertest;

class RecorderIdleStatus : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    auto* entry = new struct_ExtendedRecordList;
    entry->pStartTime = new CTime(2007, 3, 7, 21, 30, 0);
    entry->pEndTime = new CTime(2007, 3, 7, 22, 0, 0);
    entry->pszTitle = JxDupRecordString("Late news");
    entry->pszFileName = JxDupRecordString((Path("tv") + "/Late.MPG").c_str());
    ASSERT_GE(guide_->InsertRecord(entry), 0);
  }
  std::string Main(CRecorder* recorder) const { return recorder->StatusBar()->PaneText(IDC_STATUS_MAIN); }
  // Blanks the main pane as any plain text of the window does.
  static void Blank(CRecorder* recorder) { recorder->SetStatus("", STATUS_PANE_MAIN, 0); }
};

constexpr const char* kNext = "next recording: 07.03.07 21:30";

TEST_F(RecorderIdleStatus, ThePollShowsTheNextRecordingAgainOnTheTvAndVcrPages) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->StatusBar(), nullptr);
  ASSERT_EQ(kPageTv, recorder->CurrentPage());
  recorder->ArmNextScheduledRecording();
  ASSERT_EQ(kNext, Main(recorder));

  Blank(recorder);
  ASSERT_NE(kNext, Main(recorder));
  Advance(1);
  EXPECT_EQ(kNext, Main(recorder)) << "the TV page";

  // A sticky text keeps the pane.
  recorder->SetStatus("Held", STATUS_PANE_MAIN, STATUS_TEXT_STICKY);
  Advance(1);
  EXPECT_EQ("Held", Main(recorder));
  recorder->SetStatus("", STATUS_PANE_MAIN, STATUS_TEXT_STICKY);

  // The controls put away: nothing is refreshed.
  recorder->ShowControlsContainer(SW_HIDE);
  Blank(recorder);
  Advance(1);
  EXPECT_NE(kNext, Main(recorder)) << "the controls are hidden";
  recorder->ShowControlsContainer(SW_SHOW);
  Advance(1);
  EXPECT_EQ(kNext, Main(recorder)) << "the controls are back";

  recorder->SwitchPage(kPageVcr);
  JxPumpMessages();
  ASSERT_EQ(kPageVcr, recorder->CurrentPage());
  ASSERT_NE(recorder->BottomBar(), nullptr);
  Blank(recorder);
  Advance(1);
  EXPECT_EQ(kNext, Main(recorder)) << "the VCR page";

  recorder->SwitchPage(kPageVideos);
  JxPumpMessages();
  ASSERT_EQ(kPageVideos, recorder->CurrentPage());
  Blank(recorder);
  Advance(1);
  EXPECT_NE(kNext, Main(recorder)) << "a media page keeps its own texts";
}

}  // namespace
