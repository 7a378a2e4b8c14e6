// The download variant choice as the user meets it: one radio button per
// variant with its format and size, the first checked, the clicked one
// chosen on OK and nothing on Abort.

#include "online/contentlib/OclDownloadDlg.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Slot 1 carries an address but no text, so the dialog is expected to make no button for it. The
// tests depend on that gap: from there on slot numbers and button positions differ.
COclItem ThreeVariants() {
  COclItem item;
  item.name = "Song";
  item.downloadAddresses[0] = "http://x/song.ogg";
  item.downloadTexts[0] = "OGG";
  item.fileSizes[0] = 2048;
  item.downloadAddresses[1] = "http://x/song.wav";  // no text: not offered
  item.downloadAddresses[2] = "http://x/song.mp3";
  item.downloadTexts[2] = "MP3";
  item.fileSizes[2] = 5000;
  return item;
}

std::string TextOf(HWND window) {
  char text[256] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

class OclDownload : public testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<CWinApp>("OclDownloadTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
  }
  void TearDown() override {
    // The thread's windows are destroyed while the application object still exists, and app_ is
    // released after them.
    JxDestroyThreadWindows();
    app_.reset();
  }
  std::unique_ptr<CWinApp> app_;
};

TEST_F(OclDownload, EachVariantIsARadioButtonAndTheClickedOneIsChosen) {
  COclItem item = ThreeVariants();
  COclDownloadDlg dialog(&item, nullptr);
  ASSERT_TRUE(dialog.Create(COclDownloadDlg::IDD, nullptr));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  ASSERT_NE(dialog.VariantButton(0), nullptr);
  EXPECT_EQ(dialog.VariantButton(1), nullptr);
  ASSERT_NE(dialog.VariantButton(2), nullptr);
  // 2048 bytes are exactly 2 kB. 5000 / 1024 is 4.88, which must show as 5, so cutting off the
  // fraction would fail on the MP3 button.
  EXPECT_EQ(TextOf(dialog.VariantButton(0)), "OGG - 2 kBytes");
  EXPECT_EQ(TextOf(dialog.VariantButton(2)), "MP3 - 5 kBytes");
  // Ids count the buttons made, not the slots: slot 2 holds the second button and so has
  // kFirstButtonId + 1.
  EXPECT_EQ(GetDlgCtrlID(dialog.VariantButton(2)), COclDownloadDlg::kFirstButtonId + 1);
  EXPECT_EQ(SendMessage(dialog.VariantButton(0), BM_GETCHECK, 0, 0), BST_CHECKED);
  RECT first{}, second{};
  GetWindowRect(dialog.VariantButton(0), &first);
  GetWindowRect(dialog.VariantButton(2), &second);
  EXPECT_LE(first.bottom, second.top);
  RECT r{};
  GetClientRect(dialog.VariantButton(2), &r);
  JxClickClient(dialog.VariantButton(2), POINT{6, (r.bottom - r.top) / 2});
  // The buttons act as one group, so choosing the MP3 must clear the OGG that was checked on
  // opening.
  EXPECT_EQ(SendMessage(dialog.VariantButton(0), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  dialog.OnOK();
  char address[64];
  ASSERT_TRUE(dialog.GetChosenAddress(address, sizeof address));
  EXPECT_STREQ(address, "http://x/song.mp3");
  EXPECT_EQ(dialog.GetChosenSize(), 5000);
  EXPECT_STREQ(dialog.GetChosenFormatName(), "MP3");
}

TEST_F(OclDownload, AbortChoosesNothing) {
  COclItem item = ThreeVariants();
  COclDownloadDlg dialog(&item, nullptr);
  ASSERT_TRUE(dialog.Create(COclDownloadDlg::IDD, nullptr));
  JxPumpMessages();
  dialog.OnCancel();
  // The buffer starts as "x", so finding it empty afterwards proves that the refused call still
  // wrote a terminator.
  char address[8] = "x";
  EXPECT_FALSE(dialog.GetChosenAddress(address, sizeof address));
  EXPECT_STREQ(address, "");
  EXPECT_EQ(dialog.GetChosenSize(), -1);
  EXPECT_EQ(dialog.GetChosenFormatName(), nullptr);
}

}  // namespace
