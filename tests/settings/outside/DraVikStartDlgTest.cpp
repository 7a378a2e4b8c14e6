// "Edit creatively" driven by clicks: its skin ticks "No preselection", each
// task's radio button chooses its task, the tasks show round radio buttons,
// and closing the dialog cancels.
#include "settings/outside/DraVikStartDlg.h"

#include "core/DialogScript.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/mfc/Wnd.h"
#include "support/SkinnedControlPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class DraVikStart : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
  }
  void TearDown() override {
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  // Runs the dialog with the script; its answer.
  static int Run(const std::function<void(HWND)>& script) {
    dialogtest::ModalScript modal(script);
    const int task = RunDraVikStartDialog();
    EXPECT_TRUE(modal.Ran());
    return task;
  }
};

TEST_F(DraVikStart, NoPreselectionIsTickedAndOkStartsWithoutATask) {
  bool ticked = false;
  std::string caption;
  EXPECT_EQ(0, Run([&](HWND d) {
              ticked = IsDlgButtonChecked(d, CDraVikStartDlg::kNoPreselection) == BST_CHECKED;
              caption = dialogtest::ItemText(d, 5831);
              dialogtest::Click(d, IDOK);
            }));
  EXPECT_TRUE(ticked) << "the skin loaded";
  EXPECT_EQ("Edit creatively", caption);
}

TEST_F(DraVikStart, EachTasksButtonChoosesItsTask) {
  const struct {
    int id;
    int task;
  } cases[] = {{6232, 1}, {6234, 3}, {6239, 8}, {6231, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<int> ticked;
    EXPECT_EQ(c.task, Run([&](HWND d) {
                dialogtest::Click(d, 6236);  // another one first
                dialogtest::Click(d, c.id);
                for (int id = 6231; id <= 6239; ++id)
                  if (IsDlgButtonChecked(d, id) == BST_CHECKED) ticked.push_back(id);
                dialogtest::Click(d, IDOK);
              }));
    EXPECT_EQ(std::vector<int>{c.id}, ticked) << "one task at a time";
  }
}

// One task at a time: the skin draws the tasks as radio buttons, a round hole
// each, the chosen one with its dot, not as check boxes.
TEST_F(DraVikStart, TheTasksShowRoundRadioButtons) {
  std::vector<int> round;
  Run([&](HWND d) {
    dialogtest::Click(d, 6234);
    round = jxtest::ExpectEachSkinnedRadioButtonIsRound(d, jxtest::RepaintedWindow(d));
    dialogtest::Click(d, IDOK);
  });
  std::sort(round.begin(), round.end());
  EXPECT_EQ((std::vector<int>{6231, 6232, 6233, 6234, 6235, 6236, 6237, 6238, 6239}), round);
}

TEST_F(DraVikStart, ClosingTheDialogCancels) {
  EXPECT_EQ(-1, Run([](HWND d) {
              dialogtest::Click(d, 6234);
              SendMessage(d, WM_COMMAND, IDCANCEL, 0);
            }));
}

// The dialog has no Cancel button: Escape is the way out without starting.
TEST_F(DraVikStart, EscapeLeavesWithoutStarting) {
  EXPECT_EQ(-1, Run([](HWND d) {
              dialogtest::Click(d, 6234);
              // The dialog's own loop takes the key; should the key be lost,
              // OK ends the dialog with the task a while later.
              JxInputKey(VK_ESCAPE, true);
              JxInputKey(VK_ESCAPE, false);
              SetTimer(d, 1, 10000, [](HWND w, UINT, UINT_PTR, DWORD) { PostMessage(w, WM_COMMAND, IDOK, 0); });
            }));
}

}  // namespace
