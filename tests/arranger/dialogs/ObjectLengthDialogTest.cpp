// The object length dialog over a generated movie, headless with the shipped
// skin: its start value, the slider's scale, the edit and slider following
// each other, and what OK, "Apply to all" and Cancel change.
#include "arranger/dialogs/ObjectLengthDialog.h"

#include "../../model/objects/ArrangementFixture.h"
#include "model/records/Undo.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"

namespace {

// The dialog made modeless so the test can drive it.
class LengthProbe : public CObjectLengthDlg {
 public:
  using CObjectLengthDlg::CObjectLengthDlg;
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
};

class ObjectLengthDialogTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    movie_ = NewMovie(2);
    movie_->pi_Periods = 48000;
    picture_ = NewSource(SF_PICTURE);
    video_ = NewSource(SF_VIDEO);
    rate_ = 48000;
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    ArrangementTest::TearDown();
  }
  void Click(CWnd* dialog, int id) {
    CWnd* control = dialog->GetDlgItem(id);
    ASSERT_NE(nullptr, control);
    RECT r{};
    ::GetWindowRect(control->m_hWnd, &r);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  ProjektInfo* movie_ = nullptr;
  SampleInfo* picture_ = nullptr;
  SampleInfo* video_ = nullptr;
  int32_t rate_ = 48000;
};

TEST_F(ObjectLengthDialogTest, SliderScaleIsFineForShortTimesAndCoarseForLongOnes) {
  PlayListEntry* photo = AddObject(Track(movie_, 0), 0, 5 * rate_, picture_);
  LengthProbe dialog(movie_, photo, CObjectLengthDlg::kObjectLength, nullptr);
  ASSERT_TRUE(dialog.Open());
  struct Case {
    int32_t position;
    int32_t length;
  };
  const Case cases[] = {{0, static_cast<int32_t>(rate_ * 0.04)}, {50, rate_ / 2}, {100, rate_},
                        {800, 60 * rate_}, {1000, 3600 * rate_}};
  for (const Case& c : cases) EXPECT_EQ(c.length, dialog.LengthOfPosition(c.position)) << c.position;
  EXPECT_EQ(100, dialog.PositionOfLength(rate_));
  EXPECT_EQ(800, dialog.PositionOfLength(60 * rate_));
  EXPECT_EQ(-1, dialog.PositionOfLength(3601 * rate_));
  dialog.DestroyWindow();
}

TEST_F(ObjectLengthDialogTest, APictureOfThirtySecondsStartsAtTwentyAndOkSetsTheEditsLength) {
  PlayListEntry* photo = AddObject(Track(movie_, 0), 0, 30 * rate_, picture_);
  CreateUndoProjekt(movie_);
  const int32_t undoBefore = movie_->pi_UndoProjekts;
  LengthProbe dialog(movie_, photo, CObjectLengthDlg::kObjectLength, nullptr);
  ASSERT_TRUE(dialog.Open());
  ASSERT_NE(nullptr, dialog.m_Slider.GetSafeHwnd());  // the skin made the fader
  EXPECT_EQ(20 * rate_, dialog.m_Edit.ParseValue());
  EXPECT_EQ(dialog.PositionOfLength(20 * rate_), dialog.m_Slider.GetValue());
  EXPECT_EQ(100 + 700 * 19 / 59, dialog.m_Slider.GetValue());  // in the one-minute segment
  // The slider moved by the user (the fader notifies its parent) writes one
  // second into the edit; OK gives the photo that length with an undo step.
  dialog.m_Slider.SetValueEx(100, true, false);
  JxPumpMessages();
  EXPECT_EQ(rate_, dialog.m_Edit.ParseValue());
  Click(&dialog, IDOK);
  EXPECT_EQ(rate_, photo->ple_EndZeit - photo->ple_StartZeit);
  EXPECT_EQ(undoBefore + 1, movie_->pi_UndoProjekts);
  dialog.DestroyWindow();
}

TEST_F(ObjectLengthDialogTest, ApplyToAllChangesThePicturesOfTheFirstTrackOnly) {
  PlayListEntry* a = AddObject(Track(movie_, 0), 0, 4 * rate_, picture_);
  PlayListEntry* film = AddObject(Track(movie_, 0), 4 * rate_, 10 * rate_, video_);
  PlayListEntry* b = AddObject(Track(movie_, 0), 10 * rate_, 13 * rate_, picture_);
  PlayListEntry* below = AddObject(Track(movie_, 1), 0, 4 * rate_, picture_);
  LengthProbe dialog(movie_, a, CObjectLengthDlg::kObjectLength, nullptr);
  ASSERT_TRUE(dialog.Open());
  dialog.m_Slider.SetValueEx(100, true, false);
  JxPumpMessages();
  Click(&dialog, CObjectLengthDlg::kApplyToAllId);
  EXPECT_EQ(rate_, a->ple_EndZeit - a->ple_StartZeit);
  EXPECT_EQ(rate_, b->ple_EndZeit - b->ple_StartZeit);
  EXPECT_EQ(6 * rate_, film->ple_EndZeit - film->ple_StartZeit);
  EXPECT_EQ(4 * rate_, below->ple_EndZeit - below->ple_StartZeit);
  dialog.DestroyWindow();
}

TEST_F(ObjectLengthDialogTest, CancelChangesNothingAndVideosOpenNoDialog) {
  PlayListEntry* photo = AddObject(Track(movie_, 0), 0, 3 * rate_, picture_);
  PlayListEntry* film = AddObject(Track(movie_, 1), 0, 3 * rate_, video_);
  EXPECT_FALSE(ShowObjectLengthDialog(movie_, film));
  EXPECT_FALSE(ShowObjectLengthDialog(nullptr, photo));
  LengthProbe dialog(movie_, photo, CObjectLengthDlg::kObjectLength, nullptr);
  ASSERT_TRUE(dialog.Open());
  dialog.m_Slider.SetValueEx(800, true, false);
  JxPumpMessages();
  Click(&dialog, IDCANCEL);
  EXPECT_EQ(3 * rate_, photo->ple_EndZeit - photo->ple_StartZeit);
  dialog.DestroyWindow();
}

TEST_F(ObjectLengthDialogTest, TheTransitionModeShowsAndSetsTheFollowingTransition) {
  // A crossfade of one second: the next photo starts a second before the first one ends.
  PlayListEntry* photo = AddObject(Track(movie_, 0), 0, 4 * rate_, picture_);
  PlayListEntry* next = AddObject(Track(movie_, 0), 3 * rate_, 8 * rate_, picture_);
  LengthProbe dialog(movie_, photo, CObjectLengthDlg::kTransitionLength, nullptr);
  ASSERT_TRUE(dialog.Open());
  char title[64] = {};
  ::GetWindowText(dialog.m_hWnd, title, sizeof(title));
  EXPECT_STREQ("SET TRANSTION DURATION", title);
  EXPECT_EQ(rate_, dialog.m_Edit.ParseValue());
  dialog.m_Slider.SetValueEx(50, true, false);
  JxPumpMessages();
  Click(&dialog, IDOK);
  // The crossfade is half a second long, and the first photo keeps its length.
  EXPECT_EQ(rate_ / 2, photo->ple_EndZeit - next->ple_StartZeit);
  EXPECT_EQ(rate_ / 2, next->ple_StartOffset);
  EXPECT_EQ(rate_ / 2, photo->ple_EndOffset);
  EXPECT_EQ(4 * rate_, photo->ple_EndZeit - photo->ple_StartZeit);
}

}  // namespace
