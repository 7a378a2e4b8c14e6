// The capture dialog's still pictures: in single-frame mode each click
// takes one picture from the preview, a finished recording of one JPEG
// file with the length the frames-per-picture list gives it in the movie
// (at the movie's rate and the program's video standard); with "Interval"
// a run takes a picture at once and each lasts the interval; an interval
// outside 1 to 999 seconds is refused. In video mode the snapshot button
// takes numbered pictures, the newer first in the record list.
#include "CaptureDialogFixture.h"

#include <filesystem>

#include "capture/capturebase/RecordItem.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "records/Projekt.h"

namespace capturedlgtest {
namespace {

namespace fs = std::filesystem;

class CaptureSingleFrameTest : public CaptureDialogTest {
 protected:
  void SetUp() override {
    CaptureDialogTest::SetUp();
    savedFlags_ = InitialSettings.flags3;
    InitialSettings.flags3 = (InitialSettings.flags3 & ~0x3000u) | 0x2000u;  // PAL
    DescribeTvCard();
  }
  void TearDown() override {
    InitialSettings.flags3 = savedFlags_;
    CaptureDialogTest::TearDown();
  }
  static RecordItem* Item(CCaptureDlg& dialog, int index) {
    RecordItem* item = nullptr;
    return dialog.GetRecordItem(index, &item) ? item : nullptr;
  }
  uint32_t savedFlags_ = 0;
};

TEST_F(CaptureSingleFrameTest, EachPictureIsAFinishedRecordingWithItsLengthInTheMovie) {
  ASSERT_EQ(movie_->pi_Periods, 48000);
  CCaptureDlg dialog(kCaptureModeSingleFrame, frame_, 33405);
  dialog.SetTargetProject(movie_);
  std::vector<std::string> lengths;
  Run(&dialog, {[&](HWND w) {
    lengths = Entries(w, CCaptureDlg::kFrameLengthId);
    EXPECT_EQ(SendMessage(GetDlgItem(w, CCaptureDlg::kFrameLengthId), CB_GETCURSEL, 0, 0), 1);
    ASSERT_TRUE(dialog.IsPreviewing());
    Click(w, CCaptureDlg::kSingleStartId);  // "2 Frames"
    ASSERT_EQ(dialog.GetRecordItemCount(), 1);
    Choose(w, CCaptureDlg::kFrameLengthId, 5);  // "Interval"
    Click(w, CCaptureDlg::kTimeLimitId);
    Type(w, CCaptureDlg::kTimeLimitValueId, "5");
    Click(w, CCaptureDlg::kSingleStartId);  // the run takes its first picture at once
    EXPECT_TRUE(dialog.IsRecording());
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, CCaptureDlg::kSingleStopId)));
    Click(w, CCaptureDlg::kSingleStopId);
    EXPECT_FALSE(dialog.IsRecording());
    Click(w, IDOK);
  }});
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_EQ(lengths, (std::vector<std::string>{"1 Frames", "2 Frames", "4 Frames", "8 Frames", "16 Frames",
                                               "Interval"}));
  ASSERT_EQ(dialog.GetRecordItemCount(), 2);
  struct Expected {
    int index;
    LONG_PTR samples;
  };
  for (const Expected& e : {Expected{1, 3840}, Expected{0, 240000}}) {
    RecordItem* item = Item(dialog, e.index);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(dialog.IsRecordItemFinished(item));
    EXPECT_EQ(item->rib_End, e.samples);
    EXPECT_EQ(item->rib_CaptureFlags & 16u, 0u);
    ASSERT_EQ(item->Files().size(), 1u);
    const std::string picture = item->Files().front()->Path();
    EXPECT_EQ(fs::path(picture).extension(), ".jpg");
    EXPECT_GT(fs::file_size(picture), 1000u) << picture;
  }
  EXPECT_NE(Item(dialog, 0)->Files().front()->Path(), Item(dialog, 1)->Files().front()->Path());
}

// A picture of "2 Frames" lasts two frames of the program's video standard
// (the settings' bit, else the country's), whatever else the other flag
// words hold.
TEST_F(CaptureSingleFrameTest, APicturesLengthIsInFramesOfTheProgramsVideoStandard) {
  const uint32_t flags2 = ProgramSettings.Flags2;
  struct Case {
    uint32_t standard;  // the settings' bits
    uint32_t flags2;    // the first options word beside them
    LONG_PTR samples;   // of "2 Frames" at 48,000 Hz
  };
  const Case cases[] = {
      {0x2000, 0x81281148u, 3840},  // PAL, with the options word's default
      {0x1000, 0x81281148u & ~0x1000u, 3203},
      {0, 0x81281148u, 3840},  // neither: the country's, PAL without one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standard);
    InitialSettings.flags3 = (InitialSettings.flags3 & ~0x3000u) | c.standard;
    ProgramSettings.Flags2 = c.flags2;
    CCaptureDlg dialog(kCaptureModeSingleFrame, frame_, 33405);
    dialog.SetTargetProject(movie_);
    Run(&dialog, {[&](HWND w) {
      ASSERT_TRUE(dialog.IsPreviewing());
      Click(w, CCaptureDlg::kSingleStartId);  // "2 Frames"
      Click(w, IDOK);
    }});
    ASSERT_EQ(dialog.GetRecordItemCount(), 1);
    EXPECT_EQ(Item(dialog, 0)->rib_End, c.samples);
  }
  ProgramSettings.Flags2 = flags2;
}

TEST_F(CaptureSingleFrameTest, AnIntervalOutsideOneTo999SecondsIsRefused) {
  for (const char* interval : {"0", "1000"}) {
    requesters_->Clear();
    CCaptureDlg dialog(kCaptureModeSingleFrame, frame_, 33405);
    bool checked = true;
    Run(&dialog, {[&](HWND w) {
      Click(w, CCaptureDlg::kTimeLimitId);
      Type(w, CCaptureDlg::kTimeLimitValueId, interval);
      Click(w, CCaptureDlg::kSingleStartId);
      checked = IsChecked(w, CCaptureDlg::kTimeLimitId);
      Click(w, IDCANCEL);
    }});
    EXPECT_EQ(Shown(), std::vector<std::string>{"Illegal recording interval !\nPlease enter a number of seconds "
                                                "between 1 and 999!"})
        << interval;
    EXPECT_FALSE(checked);
    EXPECT_EQ(dialog.GetRecordItemCount(), 0);
  }
}

// A set holds at most 1,001 pictures: with 1,000 in the list the next one is
// taken, after it the click is refused with the message.
TEST_F(CaptureSingleFrameTest, APictureBeyondTheSetsLastIsRefused) {
  CCaptureDlg dialog(kCaptureModeSingleFrame, frame_, 33405);
  for (int i = 0; i < 1000; ++i) {
    auto* item = new RecordItem;
    item->AddRef();  // the list's reference
    dialog.AddRecordItem(item);
  }
  Run(&dialog, {[&](HWND w) {
    Click(w, CCaptureDlg::kSingleStartId);
    EXPECT_EQ(dialog.GetRecordItemCount(), 1001);
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    Click(w, CCaptureDlg::kSingleStartId);
    EXPECT_FALSE(dialog.IsRecording());
    Click(w, IDOK);
  }});
  EXPECT_EQ(dialog.GetRecordItemCount(), 1001);
  EXPECT_EQ(Shown(), std::vector<std::string>{"The maximum count for pictures take from one set is reached!\nClose "
                                              "this dialog if you wish to add pictures to the arrangement.\nFor "
                                              "more pictures please open the dialog again!"});
  ASSERT_NE(Item(dialog, 0), nullptr);
  EXPECT_TRUE(dialog.IsRecordItemFinished(Item(dialog, 0))) << "the 1,001st picture";
  EXPECT_EQ(Item(dialog, 0)->Files().size(), 1u);
}

TEST_F(CaptureSingleFrameTest, TwoSnapshotsAreTwoNumberedPicturesTheNewerFirst) {
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  Run(&dialog, {[&](HWND w) {
    Click(w, CCaptureDlg::kSnapshotId);
    Click(w, CCaptureDlg::kSnapshotId);
    Click(w, IDOK);
  }});
  ASSERT_EQ(dialog.GetRecordItemCount(), 2);
  const std::string newer = Item(dialog, 0)->Files().front()->Path();
  const std::string older = Item(dialog, 1)->Files().front()->Path();
  EXPECT_TRUE(dialog.IsRecordItemFinished(Item(dialog, 0)));
  EXPECT_EQ(fs::path(older).filename(), "movie1.jpg");
  EXPECT_EQ(fs::path(newer).filename(), "movie2.jpg");
}

}  // namespace
}  // namespace capturedlgtest
