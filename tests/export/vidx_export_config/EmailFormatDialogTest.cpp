// The send-by-e-mail format dialog driven by clicks: the presets of a movie
// with and without pictures, the bandwidth choices excluding each other and
// the format numbers they give, and Cancel.
#include "export/vidx_export_config/EmailFormatDialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../model/objects/ArrangementFixture.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ModalSteps.h"

namespace {

using Step = jxtest::ModalSteps::Step;

// The dialog runs without a visible window, on one screen of fixed size and with a clock the test
// controls, so clicks land in the same place on each run.
class EmailFormatTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    JxUseManualClock(true);
    movie = NewMovie(2);
  }
  void TearDown() override {
    JxUseManualClock(false);
    // Windows go before the temporary CWnd wrappers, and both before the fixture drops the movie
    // they were opened for.
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    ArrangementTest::TearDown();
  }
  ProjektInfo* movie = nullptr;
};

// Clicks 6 pixels in from the control's left edge and halfway down, in screen coordinates. A
// control from 100,40 to 180,60 is hit at 106,50.
void Click(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  JxClickAt(POINT{(r.left + 6), (r.top + r.bottom) / 2});
}

// Must be called before AskEmailFormat, which does not return until a step has closed the dialog.
// Waiting messages are pumped out first, and an empty step is put in front, so the caller's first
// step runs as the second.
void Arm(std::vector<Step> steps) {
  JxPumpMessages();
  steps.insert(steps.begin(), [](HWND) {});
  jxtest::ModalSteps::Arm(std::move(steps));
}

bool Checked(HWND d, int id) { return SendDlgItemMessage(d, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

TEST_F(EmailFormatTest, TheFormatNumbers) {
  struct Case {
    bool m28, m56, dual, audio;
    int number;
  };
  // Sound only gives the lower number of each pair. With all three bandwidths set the dual one
  // wins and gives 21; with none set the answer is 0.
  const Case cases[] = {{true, false, false, true, 15}, {true, false, false, false, 16}, {false, true, false, true, 17},
                        {false, true, false, false, 19}, {false, false, true, true, 20}, {false, false, true, false, 21},
                        {true, true, true, false, 21},  {false, false, false, false, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.number, EmailFormatNumber(c.m28, c.m56, c.dual, c.audio));
}

TEST_F(EmailFormatTest, AMovieOfSoundOnlyIsSentAsSoundAtFiftySixKilobits) {
  AddObject(Track(movie, 0), 0, 48000, NewSource(SF_WAVE));
  // Each starts as the opposite of what is expected, so a step that never ran cannot pass.
  bool audioChecked = false, audioEnabled = true, modem56 = false;
  Arm({[&](HWND d) {
         audioChecked = Checked(d, CSongToEmail::kOnlyAudio);
         audioEnabled = IsWindowEnabled(GetDlgItem(d, CSongToEmail::kOnlyAudio));
         modem56 = Checked(d, CSongToEmail::kModem56);
       },
       [](HWND d) { Click(d, IDOK); }});
  // 17 is the 56k modem with sound only, as in the table of format numbers.
  EXPECT_EQ(17, AskEmailFormat(movie));
  EXPECT_TRUE(audioChecked);
  EXPECT_FALSE(audioEnabled);
  EXPECT_TRUE(modem56);
}

TEST_F(EmailFormatTest, AMovieWithVideoOnDualIsdnGivesTwentyOneAndCancelGivesNothing) {
  AddObject(Track(movie, 0), 0, 48000, NewSource(SF_VIDEO));
  bool audioChecked = true, modem56After = true;
  Arm({[&](HWND d) {
         audioChecked = Checked(d, CSongToEmail::kOnlyAudio);
         Click(d, CSongToEmail::kDualIsdn);
       },
       [&](HWND d) {
         // Read one step after the click on dual ISDN, which by then has cleared the modem choice.
         modem56After = Checked(d, CSongToEmail::kModem56);
         Click(d, IDOK);
       }});
  EXPECT_EQ(21, AskEmailFormat(movie));
  EXPECT_FALSE(audioChecked);
  EXPECT_FALSE(modem56After);
  Arm({[](HWND d) { Click(d, IDCANCEL); }});
  EXPECT_EQ(0, AskEmailFormat(movie));
}

}  // namespace
