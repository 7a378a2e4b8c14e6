// The audio/video offset dialog over a 25 fps movie at 48 kHz, headless with
// the shipped skin, driven by clicks on its buttons: frame steps, the shown
// total, Reset, and Cancel putting the movie back.
#include "arranger/dialogs/AudioVideoOffsetDialog.h"

#include "../../model/objects/ArrangementFixture.h"
#include "model/records/Undo.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"

#include <string>

namespace {

class OffsetProbe : public CAudioVideoOffset {
 public:
  using CAudioVideoOffset::CAudioVideoOffset;
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
  // Modeless here: the buttons end nothing.
  void EndDialog(int) {}
};

class AudioVideoOffsetDialogTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    movie_ = NewMovie(2);
    movie_->pi_Periods = 48000;
    movie_->pi_FrameRate = 25.0;
    sound_ = NewSource(SF_MEMORY | SF_WAVE, 480000);
    // Two seconds of sound that start one second into the source.
    object_ = AddObject(Track(movie_, 1), 48000, 144000, sound_, 48000);
    CreateUndoProjekt(movie_);
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    ArrangementTest::TearDown();
  }
  void Click(CWnd* dialog, int id) {
    CWnd* control = dialog->GetDlgItem(id);
    ASSERT_NE(nullptr, control) << id;
    RECT r{};
    ::GetWindowRect(control->m_hWnd, &r);
    JxAdvanceClock(1000);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  std::string Shown(CWnd* dialog) {
    char text[32] = {};
    ::GetWindowText(dialog->GetDlgItem(CAudioVideoOffset::kOffset)->m_hWnd, text, sizeof(text));
    return text;
  }
  ProjektInfo* movie_ = nullptr;
  SampleInfo* sound_ = nullptr;
  PlayListEntry* object_ = nullptr;
};

TEST_F(AudioVideoOffsetDialogTest, FrameStepsMoveTheSoundAndResetPutsItBack) {
  JxUseManualClock(true);
  OffsetProbe dialog(movie_, object_, nullptr);
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ("0", Shown(&dialog));
  EXPECT_NE(nullptr, dialog.m_pCheckpoint);  // the skin loaded
  const int32_t start = object_->ple_StartSample;
  const int32_t undoBefore = movie_->pi_UndoProjekts;
  Click(&dialog, CAudioVideoOffset::kForward1);
  EXPECT_EQ(1920, std::abs(object_->ple_StartSample - start));
  EXPECT_EQ("1", Shown(&dialog));
  Click(&dialog, CAudioVideoOffset::kBack5);
  EXPECT_EQ("-4", Shown(&dialog));
  EXPECT_EQ(4 * 1920, std::abs(object_->ple_StartSample - start));
  EXPECT_EQ(undoBefore + 2, movie_->pi_UndoProjekts);  // one step each
  Click(&dialog, CAudioVideoOffset::kReset);
  EXPECT_EQ(start, object_->ple_StartSample);
  EXPECT_EQ("0", Shown(&dialog));
  EXPECT_EQ(48000, object_->ple_StartZeit);  // the object itself stays
  dialog.DestroyWindow();
  JxUseManualClock(false);
}

TEST_F(AudioVideoOffsetDialogTest, CancelPutsTheMovieBackAsItWas) {
  JxUseManualClock(true);
  OffsetProbe dialog(movie_, object_, nullptr);
  ASSERT_TRUE(dialog.Open());
  const int32_t start = object_->ple_StartSample;
  Click(&dialog, CAudioVideoOffset::kForward5);
  Click(&dialog, CAudioVideoOffset::kForward1);
  Click(&dialog, IDCANCEL);
  PlayListEntry* restored = ObjectOfNode(FirstNode(&Track(movie_, 1)->si_PlayListEntryList));
  ASSERT_NE(nullptr, restored);
  EXPECT_EQ(start, restored->ple_StartSample);
  dialog.DestroyWindow();
  JxUseManualClock(false);
}

}  // namespace
