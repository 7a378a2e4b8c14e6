// The threaded refresh settings dialog driven through its controls: what it
// shows of the settings, what OK writes back, and that Cancel writes nothing.
#include "video/media/ThreadedRefreshDialog.h"

#include <gtest/gtest.h>

#include "core/DialogScript.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "video/media/FrameReaderThread.h"

namespace {

using dialogtest::Click;
using dialogtest::ItemText;
using dialogtest::ModalScript;

// Only the dialog test needs this fixture; the priority mapping test opens no window and uses
// plain TEST.
class ThreadedRefreshDialog : public ::testing::Test {
 protected:
  // gtest runs TearDown even when an ASSERT has ended the test body early, so the cleanup is not
  // skipped on failure.
  void TearDown() override { JxDestroyThreadWindows(); }
};

TEST(ThreadPriorities, NamesAndValuesMapBothWays) {
  // 2 and -2 have no row and give -1, the same number a combo box reports for no selection.
  struct Case {
    int value, index;
  } cases[] = {{0, 0}, {-1, 1}, {-15, 2}, {2, -1}, {-2, -1}};
  for (const Case& c : cases) EXPECT_EQ(ThreadPriorityIndex(c.value), c.index) << c.value;
  EXPECT_EQ(ThreadPriorityValue(2), -15);
  EXPECT_EQ(ThreadPriorityValue(-1), 0);
  // Rows are 0 to 2, so 3 is the first index past the end and falls back to 0, as -1 does.
  EXPECT_EQ(ThreadPriorityValue(3), 0);
}

TEST_F(ThreadedRefreshDialog, ShowsTheSettingsAndWritesThemBackOnOk) {
  // 0x5 sets bits 0 and 2, which must show as the use and object drawing boxes checked and the
  // other two clear.
  ASSERT_TRUE(WriteAppIniInt("system", "ThreadedArrangerHandlingFlags", 0x5));
  ASSERT_TRUE(WriteAppIniInt("system", "ThreadedArrangerHandlingPriority_0", -1));
  ASSERT_TRUE(WriteAppIniInt("system", "ThreadedArrangerHandlingPriority_1", 7));  // no row has it
  // Guards against a dialog that never opens: the checks inside the script would then not run and
  // could not fail.
  bool ran = false;
  ModalScript script([&](HWND dialog) {
    ran = true;
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, kThreadedUseId));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dialog, kThreadedCursorId));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, kThreadedObjectDrawingId));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dialog, kThreadedObjectHandlingId));
    EXPECT_EQ(3, SendDlgItemMessage(dialog, kThreadedArrangerPriorityId, CB_GETCOUNT, 0, 0));
    EXPECT_EQ("THREAD_PRIORITY_BELOW_NORMAL", ItemText(dialog, kThreadedArrangerPriorityId));
    EXPECT_EQ(-1, SendDlgItemMessage(dialog, kThreadedReaderPriorityId, CB_GETCURSEL, 0, 0));
    // Three clicks toggle bits 0, 1 and 3 while object drawing stays set, so 0x5 becomes 0xE.
    Click(dialog, kThreadedUseId);
    Click(dialog, kThreadedCursorId);
    Click(dialog, kThreadedObjectHandlingId);
    SendDlgItemMessage(dialog, kThreadedArrangerPriorityId, CB_SETCURSEL, 2, 0);
    Click(dialog, IDOK);
  });
  EditThreadedRefreshSettings();
  ASSERT_TRUE(ran);
  EXPECT_EQ(GetThreadedRefreshFlags(), 0xEu);
  EXPECT_EQ(GetThreadedRefreshPriority(0), -15);
  EXPECT_EQ(GetThreadedRefreshPriority(1), 0);  // nothing selected: 0
  // Bit 2 is still set in 0xE, so the false result comes from bit 0 alone.
  EXPECT_FALSE(IsThreadedRefreshEnabled(0x4));  // bit 0 is off now
  ModalScript cancel([&](HWND dialog) {
    // Writing this toggle back would give 0xF, so an unchanged 0xE shows that Cancel dropped it.
    Click(dialog, kThreadedUseId);
    Click(dialog, IDCANCEL);
  });
  EditThreadedRefreshSettings();
  EXPECT_EQ(GetThreadedRefreshFlags(), 0xEu);
}

}  // namespace
