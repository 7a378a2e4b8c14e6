// The video size dialog driven by keys: the monitor's size shown, a new one
// typed, sizes outside the limits refused.
#include "monitor/MonitorFixture.h"

#include "core/DialogScript.h"
#include "platform/ui/Controls.h"
#include "monitor/graphics/CVidRes.h"
#include "monitor/services/MonitorCommands.h"
#include "records/Sample.h"

namespace {

// Each test opens the monitor and hands a ModalScript a function that works the dialog's controls
// while DoModal or RunMonitorCommand is blocked. The script has to exist before that call, because
// the test goes on only when the dialog has closed. Results are then read from the dialog's fields
// or from the monitor's geometry.
class VideoSizeDialog : public MonitorTest {};

// Selecting from 0 to -1 marks the whole text, so the typed digits replace the old number instead
// of being added to it.
void TypeInto(HWND dialog, int id, const std::string& text) {
  HWND edit = GetDlgItem(dialog, id);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, -1);
  JxTypeText(text);
}

TEST_F(VideoSizeDialog, TheMonitorsSizeIsShownAndATypedSizeWithinTheLimitsIsTaken) {
  OpenMonitor();
  CVidRes dialog(&owner_, "Monitor size");
  std::string shownWidth, caption;
  bool widthHadFocus = false;
  dialogtest::ModalScript script([&](HWND d) {
    shownWidth = dialogtest::ItemText(d, IDC_VIDRES_WIDTH);
    // Read before TypeInto, which moves the focus itself.
    widthHadFocus = GetFocus() == GetDlgItem(d, IDC_VIDRES_WIDTH);
    char text[64];
    ::GetWindowText(d, text, sizeof text);
    caption = text;
    TypeInto(d, IDC_VIDRES_WIDTH, "400");
    TypeInto(d, IDC_VIDRES_HEIGHT, "300");
    dialogtest::Click(d, IDOK);
  });
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(std::to_string(GetMonitorGeometry().videoWidth), shownWidth);
  EXPECT_EQ("Monitor size", caption);
  EXPECT_EQ(400, dialog.m_nWidth);
  EXPECT_EQ(300, dialog.m_nHeight);
  EXPECT_TRUE(widthHadFocus);
}

TEST_F(VideoSizeDialog, ASizeBelowTheSmallestMonitorIsRefusedAndTheDialogStaysOpen) {
  OpenMonitor();
  CVidRes dialog(&owner_);
  // Queued ahead of the refusal, so its message box is answered and the click on OK returns to the
  // script.
  JxScriptMessageBoxAnswers({IDOK});
  dialogtest::ModalScript script([&](HWND d) {
    TypeInto(d, IDC_VIDRES_WIDTH, "100");
    dialogtest::Click(d, IDOK);  // refused: a message, the dialog stays
    EXPECT_TRUE(IsWindow(d));
    TypeInto(d, IDC_VIDRES_WIDTH, "160");
    dialogtest::Click(d, IDOK);
  });
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(160, dialog.m_nWidth);
  bool told = false;
  // The message has to name the limit, 160, which is also the width accepted on the second try.
  for (const JxMessageBoxShown& box : JxMessageBoxLog()) told |= box.text.find("160") != std::string::npos;
  EXPECT_TRUE(told);
}

// The monitor's size commands as the main window forwards them.
TEST_F(VideoSizeDialog, TheUserDefinedResolutionCommandAsksAndSizesTheMonitor) {
  OpenMonitor();
  ASSERT_TRUE(CanRunMonitorCommand(33207, nullptr));
  dialogtest::ModalScript script([&](HWND d) {
    TypeInto(d, IDC_VIDRES_WIDTH, "384");
    TypeInto(d, IDC_VIDRES_HEIGHT, "288");
    dialogtest::Click(d, IDOK);
  });
  EXPECT_TRUE(RunMonitorCommand(33207, nullptr, 0));
  EXPECT_EQ(384, GetMonitorGeometry().videoWidth);
  EXPECT_EQ(288, GetMonitorGeometry().videoHeight);
}

TEST_F(VideoSizeDialog, CancelLeavesTheMonitorsSize) {
  OpenMonitor();
  const LONG width = GetMonitorGeometry().videoWidth;
  dialogtest::ModalScript script([&](HWND d) {
    TypeInto(d, IDC_VIDRES_WIDTH, "400");
    dialogtest::Click(d, IDCANCEL);
  });
  // A cancelled dialog makes the command report false, where OK gives true.
  EXPECT_FALSE(RunMonitorCommand(33207, nullptr, 0));
  EXPECT_EQ(width, GetMonitorGeometry().videoWidth);
}

TEST_F(VideoSizeDialog, TheResolutionOfTheSelectedOriginalSizesTheMonitorToIt) {
  ProjektInfo* movie = ColourMovie(1, 2, 3);
  OpenMonitor();
  auto* object = reinterpret_cast<PlayListEntry*>(GetHead(&Track(movie, 0)->si_PlayListEntryList));
  ASSERT_TRUE(RunMonitorCommand(33206, movie, reinterpret_cast<intptr_t>(object)));
  EXPECT_EQ(320, GetMonitorGeometry().videoWidth);
  EXPECT_EQ(240, GetMonitorGeometry().videoHeight);
  // Without a selected object the command is refused, even though a movie is given.
  EXPECT_FALSE(RunMonitorCommand(33206, movie, 0));
}

}  // namespace
