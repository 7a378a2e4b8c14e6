// The free value dialogs driven by a user's typing and clicks in their own
// modal loops: a wrong value is first only selected, the next OK corrects
// it, a further OK takes it; the size dialog corrects a side at once and
// gives back the opened sizes for a ratio out of range; Cancel keeps the
// caller's value.
#include "export/vidx_export_config/FreeValueDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ModalSteps.h"

namespace {

using Step = jxtest::ModalSteps::Step;

// The retry flags are static and survive both the dialog and the test. SetUp clears all three;
// otherwise a failed OK in one test would change what the first OK does in the next.
class FreeValueDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    JxUseManualClock(true);
    CExportQuickConfFrameRateDlg::s_Retry = false;
    CExportQuickConfAspectRatioDlg::s_Retry = false;
    CExportQuickConfSampleRateDlg::s_Retry = false;
  }
  void TearDown() override {
    JxUseManualClock(false);
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
  }
};

std::string Text(HWND dialog, int id) {
  char text[128] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// An empty edit also reports a selection from 0 to its end, so a length above zero is asked for.
// The focus counts too, since the user must be able to type over the wrong value at once.
bool AllSelected(HWND dialog, int id) {
  DWORD start = 0, end = 0;
  SendDlgItemMessage(dialog, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return start == 0 && end == Text(dialog, id).size() && end > 0 && GetFocus() == GetDlgItem(dialog, id);
}

// The click goes to the middle of the control in screen coordinates and through the input path, so
// focus changes and button messages happen as they do for a user.
void Click(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Clicks into the edit, selects its text and types over it.
Step Type(int id, const std::string& text) {
  // The id and the text are captured by value, because the step runs later inside the modal loop,
  // when the arguments of this call are gone.
  return [id, text](HWND d) {
    Click(d, id);
    ASSERT_EQ(GetDlgItem(d, id), GetFocus()) << "the click gave the edit the focus";
    // The range 0 to -1 selects the whole text. Without it the typed characters would be inserted
    // into the old value.
    SendDlgItemMessage(d, id, EM_SETSEL, 0, -1);
    JxTypeText(text);
  };
}

Step ClickOn(int id) {
  return [id](HWND d) { Click(d, id); };
}

// Gives a lambda the type Step, so that it can stand in a braced list beside the other steps. Such
// lambdas hold references to the test's locals, which live longer than the modal loop.
Step Check(std::function<void(HWND)> check) { return check; }

// The steps, after one idle tick in which the dialog comes up (a timer of
// the steps before may fire first).
void Arm(std::vector<Step> steps) {
  JxPumpMessages();
  steps.insert(steps.begin(), [](HWND) {});
  jxtest::ModalSteps::Arm(std::move(steps));
}

TEST_F(FreeValueDialogTest, AFrameRateAboveTheRangeIsSelectedThenCorrectedThenTaken) {
  const int edit = CExportQuickConfFrameRateDlg::kEditId;
  std::string shown, afterFirst, afterSecond;
  bool selected = false;
  // The steps must be armed before Run, because Run returns only after one of them has closed the
  // dialog. What they see is kept in locals and checked afterwards.
  Arm({
      Check([&](HWND d) { shown = Text(d, edit); }),
      Type(edit, "120"),
      ClickOn(IDOK),
      Check([&](HWND d) {
        afterFirst = Text(d, edit);
        selected = AllSelected(d, edit);
      }),
      ClickOn(IDOK),
      Check([&](HWND d) { afterSecond = Text(d, edit); }),
      ClickOn(IDOK),
  });
  double rate = 25;
  CExportQuickConfFrameRateDlg dialog;
  EXPECT_EQ(IDOK, dialog.Run(&rate));
  EXPECT_EQ("25.00", shown);
  EXPECT_EQ("120", afterFirst);
  EXPECT_TRUE(selected);
  EXPECT_EQ("100.00", afterSecond);
  EXPECT_DOUBLE_EQ(100, rate);
}

TEST_F(FreeValueDialogTest, TypedValuesAndWhatOkMakesOfThem) {
  struct Case {
    bool ratio;
    const char* typed;
    const char* afterTwoOks;  // nullptr: the first OK closes
    double result;
  };
  // Text that cannot be parsed counts as -1 and so as below the range: "25 fps" is corrected to
  // the smallest rate and "16:0" to 1:10. 20 lies above the range and becomes 10:1.
  const Case cases[] = {
      {false, "29,97", nullptr, 29.97},  {false, "25 fps", "0.00001", 0.00001},
      {true, "16:9", nullptr, 16.0 / 9}, {true, "1,85", nullptr, 1.85},
      {true, "20", "10:1", 10},          {true, "16:0", "1:10", 0.1},
  };
  for (const Case& c : cases) {
    // A flag left set by the case before would make the first OK correct at once, and the steps
    // would no longer fit the dialog.
    CExportQuickConfFrameRateDlg::s_Retry = false;
    CExportQuickConfAspectRatioDlg::s_Retry = false;
    // The steps use this id for the ratio dialog as well, so both dialogs must give their edit the
    // same number.
    const int edit = CExportQuickConfFrameRateDlg::kEditId;
    std::string corrected;
    std::vector<Step> steps = {Type(edit, c.typed), ClickOn(IDOK)};
    // A wrong value takes three clicks on OK: the first selects it, the second corrects it and the
    // third closes the dialog. A good value needs only the click already in the list.
    if (c.afterTwoOks) {
      steps.push_back(ClickOn(IDOK));
      steps.push_back(Check([&](HWND d) { corrected = Text(d, edit); }));
      steps.push_back(ClickOn(IDOK));
    }
    Arm(steps);
    double value = 1;
    INT_PTR result = 0;
    if (c.ratio) {
      CExportQuickConfAspectRatioDlg dialog;
      result = dialog.Run(&value);
    } else {
      CExportQuickConfFrameRateDlg dialog;
      result = dialog.Run(&value);
    }
    EXPECT_EQ(IDOK, result) << c.typed;
    EXPECT_NEAR(c.result, value, 1e-9) << c.typed;
    if (c.afterTwoOks) EXPECT_EQ(c.afterTwoOks, corrected) << c.typed;
  }
}

TEST_F(FreeValueDialogTest, TheRetryFlagOutlivesItsDialog) {
  const int edit = CExportQuickConfFrameRateDlg::kEditId;
  // One failed OK sets the flag, and Cancel closes the dialog without clearing it.
  Arm({Type(edit, "500"), ClickOn(IDOK), ClickOn(IDCANCEL)});
  double rate = 25;
  {
    // The block destroys this dialog before the next one is made, so the flag can only have
    // survived as a static.
    CExportQuickConfFrameRateDlg dialog;
    EXPECT_EQ(IDCANCEL, dialog.Run(&rate));
  }
  EXPECT_DOUBLE_EQ(25, rate);
  EXPECT_TRUE(CExportQuickConfFrameRateDlg::s_Retry);
  // In the next dialog the first failed OK corrects at once.
  std::string corrected;
  Arm({Type(edit, "500"), ClickOn(IDOK), Check([&](HWND d) { corrected = Text(d, edit); }),
                           ClickOn(IDOK)});
  CExportQuickConfFrameRateDlg dialog;
  EXPECT_EQ(IDOK, dialog.Run(&rate));
  EXPECT_EQ("100.00", corrected);
  EXPECT_DOUBLE_EQ(100, rate);
}

TEST_F(FreeValueDialogTest, TheSizeDialogCorrectsASideAtOnceAndRefusesAWildRatio) {
  const int width = CExportQuickConfResDlg::kWidthId, height = CExportQuickConfResDlg::kHeightId;
  std::string shownWidth, shownHeight, correctedWidth, restoredWidth, restoredHeight;
  bool widthSelected = false;
  // This dialog has no retry round: the first OK already turns 722 into 720 and leaves it selected
  // for another try.
  Arm({
      Check([&](HWND d) {
        shownWidth = Text(d, width);
        shownHeight = Text(d, height);
      }),
      Type(width, "722"),
      ClickOn(IDOK),
      Check([&](HWND d) {
        correctedWidth = Text(d, width);
        widthSelected = AllSelected(d, width);
      }),
      ClickOn(IDCANCEL),
  });
  int w = 720, h = 576;
  {
    CExportQuickConfResDlg dialog;
    EXPECT_EQ(IDCANCEL, dialog.Run(&w, &h));
  }
  EXPECT_EQ(720, w);
  EXPECT_EQ(576, h);
  // A ratio of 600 puts back the sizes the dialog was opened with; then a
  // good size is taken.
  Arm({
      Type(width, "9600"),
      Type(height, "16"),
      ClickOn(IDOK),
      Check([&](HWND d) {
        restoredWidth = Text(d, width);
        restoredHeight = Text(d, height);
      }),
      Type(width, "1024"),
      ClickOn(IDOK),
  });
  // 9600 and 16 are both allowed as single sides, but their ratio is 600. The refusal restores
  // both fields, so typing only the width afterwards gives 1024x576 with the restored height.
  CExportQuickConfResDlg dialog;
  EXPECT_EQ(IDOK, dialog.Run(&w, &h));
  EXPECT_EQ("720", restoredWidth);
  EXPECT_EQ("576", restoredHeight);
  EXPECT_EQ(1024, w);
  EXPECT_EQ(576, h);
}

TEST_F(FreeValueDialogTest, TheSampleRateDialogCorrectsAndAbortKeepsTheRate) {
  const int edit = CExportQuickConfSampleRateDlg::kEditId;
  std::string corrected;
  // 96001 is one above the highest rate. The first OK selects it, the second corrects it to 96000
  // and the third takes it.
  Arm({Type(edit, "96001"), ClickOn(IDOK), ClickOn(IDOK),
                           Check([&](HWND d) { corrected = Text(d, edit); }), ClickOn(IDOK)});
  int rate = 44100;
  {
    CExportQuickConfSampleRateDlg dialog;
    EXPECT_EQ(IDOK, dialog.Run(&rate));
  }
  EXPECT_EQ("96000", corrected);
  EXPECT_EQ(96000, rate);
  // 8000 would be valid, so it is Cancel alone that keeps the 96000 from the first dialog.
  Arm({Type(edit, "8000"), ClickOn(IDCANCEL)});
  CExportQuickConfSampleRateDlg dialog;
  EXPECT_EQ(IDCANCEL, dialog.Run(&rate));
  EXPECT_EQ(96000, rate);
}

}  // namespace
