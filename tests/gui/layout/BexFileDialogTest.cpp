// The program's file dialogs: the title decides whether the dialog opens or
// saves, the caller's folder and name buffers come back filled, the chosen type
// is remembered for the next dialog, several files come back one by one, and
// the dialog's OK button reads "OK".
#include "gui/layout/BexFileDialog.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class BexFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxClearFileDialogLog();
    LastFileFilterIndex = 0;
  }
  void TearDown() override {
    JxClearFileDialogLog();
    JxDestroyThreadWindows();
    LastFileFilterIndex = 0;
  }
};

TEST_F(BexFileDialogTest, TheTitleChoosesOpenOrSaveUnlessTheFlagsSay) {
  struct Case {
    int title;
    DWORD flags;
    bool save;
  };
  for (Case c : {Case{1525, 0, false}, Case{2715, 0, false}, Case{383, 0, false}, Case{1520, 0, true},
                 Case{1525, kFileDialogForceSave, true}, Case{1520, kFileDialogForceOpen, false},
                 Case{1520, kFileDialogForceOpen | kFileDialogForceSave, false}}) {
    JxClearFileDialogLog();
    JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
    char out[MAX_PATH] = "old";
    EXPECT_EQ(ShowFileDialog(out, c.title, nullptr, nullptr, 1518, c.flags | OFN_PATHMUSTEXIST), 0);
    EXPECT_STREQ(out, "");
    const auto shown = JxFileDialogLog();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].save, c.save) << c.title << " " << c.flags;
    // The two choosing bits never reach the dialog; the caller's others do.
    EXPECT_EQ(shown[0].flags & (kFileDialogForceSave | kFileDialogForceOpen), 0u);
    EXPECT_TRUE(shown[0].flags & OFN_PATHMUSTEXIST);
  }
}

TEST_F(BexFileDialogTest, TheBuffersComeBackAndTheTypeIsRemembered) {
  char folder[MAX_PATH] = "/data/clips/";
  char name[MAX_PATH] = "first.wav";
  char out[MAX_PATH] = {};
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {"/data/sound/take two.wav"}, 2}});
  ASSERT_EQ(ShowFileDialog(out, 1525, folder, name, 1518, 0), 1);
  auto shown = JxFileDialogLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].initialDir, "/data/clips");  // without its trailing separator
  EXPECT_EQ(shown[0].file, "first.wav");
  EXPECT_EQ(shown[0].title, "Load movie...");
  EXPECT_STREQ(out, "/data/sound/take two.wav");
  EXPECT_STREQ(name, "take two.wav");
  EXPECT_STREQ(folder, "/data/sound/");
  EXPECT_EQ(LastFileFilterIndex, 2);

  // Cancelled: the path is empty and the buffers keep what they held.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  EXPECT_EQ(ShowFileDialog(out, 1525, folder, name, 1518, 0), 0);
  EXPECT_STREQ(out, "");
  EXPECT_STREQ(folder, "/data/sound");
  EXPECT_STREQ(name, "take two.wav");
  EXPECT_EQ(LastFileFilterIndex, 2);
}

TEST_F(BexFileDialogTest, SeveralFilesComeBackOneByOne) {
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {"/pics/a.jpg", "/pics/b.jpg", "/pics/c.jpg"}, 0}});
  CStringArray files;
  ASSERT_EQ(ShowMultiFileOpenDialog(&files, "Pictures", "/pics", "", "Pictures|*.jpg||", 0), 1);
  ASSERT_EQ(files.GetSize(), 3);
  EXPECT_STREQ(files[0].GetString(), "/pics/a.jpg");
  EXPECT_STREQ(files[2].GetString(), "/pics/c.jpg");
  EXPECT_TRUE(JxFileDialogLog()[0].flags & OFN_ALLOWMULTISELECT);
  EXPECT_EQ(ShowMultiFileOpenDialog(nullptr, "Pictures", "/pics", "", "Pictures|*.jpg||", 0), 0);
}

TEST_F(BexFileDialogTest, TheOkButtonReadsOkInOpenAndSaveDialogs) {
  JxUseManualClock(true);
  JxUseFileDialogWindows(true);
  static std::string seen;
  for (int title : {1525, 1520}) {
    seen.clear();
    SetTimer(nullptr, 5, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      HWND dialog = GetActiveWindow();
      char text[64] = {};
      GetDlgItemText(dialog, IDOK, text, sizeof text);
      seen = text;
      PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    JxAdvanceClock(10);
    char out[MAX_PATH] = {};
    char folder[MAX_PATH] = "/";
    EXPECT_EQ(ShowFileDialog(out, title, folder, nullptr, 1518, 0), 0);
    EXPECT_EQ(seen, "OK") << title;
  }
  JxUseFileDialogWindows(false);
  JxUseManualClock(false);
}

}  // namespace
