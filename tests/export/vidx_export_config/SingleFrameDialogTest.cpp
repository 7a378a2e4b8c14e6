// The single frame dialog driven by clicks and typing in its own modal
// loop: the caller's size picks its radio button (a fixed size before the
// monitor's), an own size is corrected to whole fours in two steps, letters
// read as 0 and become 16, and Abort leaves the caller's values.
#include "export/vidx_export_config/SingleFrameDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/DialogScript.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace {

// Each test starts and ends without leftover windows of its thread, so a dialog that stays open in
// one test can't take the clicks of the next.
class SingleFrameDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
  }
};

// Clicks the centre of a control in screen coordinates, since GetWindowRect returns those, and
// pumps the messages so the effect is there on return. Does nothing once the dialog is gone, which
// lets a script press OK more often than needed.
void ClickItem(HWND dialog, int id) {
  RECT r;
  if (!::IsWindow(dialog) || !::GetWindowRect(::GetDlgItem(dialog, id), &r)) return;
  const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
}

// Replaces the whole text: without the selection and the backspace the new characters would join
// the old ones.
void TypeInto(HWND dialog, int id, const std::string& text) {
  ::SetFocus(::GetDlgItem(dialog, id));
  ::SendDlgItemMessage(dialog, id, EM_SETSEL, 0, -1);
  JxInputKey(VK_BACK, true);
  JxInputKey(VK_BACK, false);
  JxTypeText(text);
}

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

TEST_F(SingleFrameDialogTest, TheCallersSizePicksItsChoiceAFixedSizeBeforeTheMonitors) {
  struct Case {
    LONG width, height;
    int checked;
    bool editsOn;
  };
  const Case cases[] = {
      {320, 240, 514, false},  // also the monitor's size
      {768, 576, 516, false},
      {400, 300, 518, true},
  };
  for (const Case& c : cases) {
    LONG w = c.width, h = c.height;
    double aspect = 4.0 / 3;
    int checked = 0;
    bool editsOn = false;
    std::string monitor;
    // Must stand before the call below, which returns only when the dialog closes. The script
    // copies what it sees into locals, because the controls no longer exist by then.
    dialogtest::ModalScript script([&](HWND d) {
      for (int id = IDC_FRAME_SIZE_FIRST; id < IDC_FRAME_SIZE_FIRST + 6; ++id)
        if (Checked(d, id)) checked = id;
      editsOn = ::IsWindowEnabled(::GetDlgItem(d, IDC_FRAME_WIDTH)) != FALSE;
      monitor = dialogtest::ItemText(d, IDC_FRAME_MONITOR_SIZE);
      ClickItem(d, IDOK);
    });
    // The monitor is 320x240 as well, so the first case fits two choices, and 514 shows that the
    // fixed one wins.
    ASSERT_TRUE(ShowSingleFrameExportDialog(&w, &h, &aspect, SIZE{320, 240}));
    EXPECT_EQ(c.checked, checked) << c.width;
    EXPECT_EQ(c.editsOn, editsOn) << c.width;
    EXPECT_EQ("( 320 x 240)", monitor);
    EXPECT_EQ(c.width, w);
    EXPECT_DOUBLE_EQ(4.0 / 3, aspect);
  }
}

TEST_F(SingleFrameDialogTest, AnOwnSizeIsCorrectedToWholeFoursThenTakenAndAbortKeepsTheValues) {
  struct Typed {
    const char* width;
    const char* height;
    const char* afterFirstOk;
    LONG width2, height2;
  };
  // One OK corrects one field: with 9700 and 3 the width becomes 9600 while the height still reads
  // 3, and a later OK raises it to 16. 322 drops to 320, the multiple of four below it.
  for (const Typed& t : {Typed{"322", "240", "320x240", 320, 240}, Typed{"abc", "100", "16x100", 16, 100},
                         Typed{"9700", "3", "9600x3", 9600, 16}}) {
    SCOPED_TRACE(t.width);
    // Differs from every expected result, so values that were never written back can't pass.
    LONG w = 160, h = 120;
    double aspect = 4.0 / 3;
    std::string afterFirst;
    bool stayed = false;
    dialogtest::ModalScript script([&](HWND d) {
      ClickItem(d, 518);
      TypeInto(d, IDC_FRAME_WIDTH, t.width);
      TypeInto(d, IDC_FRAME_HEIGHT, t.height);
      ClickItem(d, IDOK);
      stayed = ::IsWindowVisible(d) != FALSE;
      afterFirst = dialogtest::ItemText(d, IDC_FRAME_WIDTH) + "x" + dialogtest::ItemText(d, IDC_FRAME_HEIGHT);
      // More presses than the corrections need; those after the close fall through in ClickItem.
      for (int i = 0; i < 3; ++i) ClickItem(d, IDOK);
    });
    ASSERT_TRUE(ShowSingleFrameExportDialog(&w, &h, &aspect, SIZE{720, 576}));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(t.afterFirstOk, afterFirst);
    EXPECT_EQ(t.width2, w);
    EXPECT_EQ(t.height2, h);
  }
  LONG w = 640, h = 480;
  double aspect = 16.0 / 9;
  dialogtest::ModalScript script([&](HWND d) {
    // Picks another size first, so that Abort has a change to drop.
    ClickItem(d, 513);
    ClickItem(d, IDCANCEL);
  });
  EXPECT_FALSE(ShowSingleFrameExportDialog(&w, &h, &aspect, SIZE{720, 576}));
  EXPECT_EQ(640, w);
  EXPECT_EQ(480, h);
  EXPECT_DOUBLE_EQ(16.0 / 9, aspect);
}

}  // namespace
