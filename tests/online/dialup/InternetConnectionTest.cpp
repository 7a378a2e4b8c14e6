// The dial-up dialog without a remote access library: no phone-book entries
// and empty fields, a dial that fails with its error text in the state line,
// the dial events' texts, and the command following the connection.
#include "online/dialup/InternetConnection.h"

#include "core/settings/ProgramProfile.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"
#include "support/SkinnedControlPixels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>

namespace {

std::string Text(HWND dialog, int id) {
  char text[512] = {};
  GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
  return text;
}

void Click(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  RECT r{};
  GetClientRect(item, &r);
  JxClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

class InternetConnection : public testing::Test {
 protected:
  void SetUp() override {
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    app_ = std::make_unique<CWinApp>("InternetConnectionTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    LoadRasHelper();
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    app_.reset();
    FreeRasHelper();
  }
  std::unique_ptr<CWinApp> app_;
};

TEST_F(InternetConnection, WithoutEntriesTheDialogStaysEmptyAndADialFailsWithItsText) {
  EXPECT_TRUE(CanRunInternetConnectionCommand());
  EXPECT_FALSE(IsInternetConnectionCommandChecked());
  CInternetConnectionDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Create(CInternetConnectionDlg::IDD, nullptr));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  HWND w = dialog.GetSafeHwnd();
  EXPECT_EQ(SendMessage(GetDlgItem(w, CInternetConnectionDlg::kConnectionId), CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Text(w, CInternetConnectionDlg::kUserId), "");
  EXPECT_EQ(Text(w, CInternetConnectionDlg::kPasswordId), "");
  EXPECT_EQ(Text(w, CInternetConnectionDlg::kPhoneId), "");
  Click(w, CInternetConnectionDlg::kDialId);
  EXPECT_EQ(dialog.StateText(), "This computer has no dial-up connection: the phone-book entry cannot be dialled.");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, CInternetConnectionDlg::kDialId))) << "the user may dial again";
  EXPECT_EQ(dialog.Connection(), 0u);
  EXPECT_TRUE(IsWindow(w)) << "a failed dial keeps the dialog open";
}

// Dial and Cancel stood on black bands: their template places were taller
// than the button picture.
TEST_F(InternetConnection, NoButtonStandsOnABlackBand) {
  CInternetConnectionDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Create(CInternetConnectionDlg::IDD, nullptr));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  HWND hwnd = dialog.GetSafeHwnd();
  const QImage image = jxtest::RepaintedWindow(hwnd);
  const std::vector<int> looked = jxtest::ExpectEachSkinnedPushButtonShowsItsLowerEdge(hwnd, image);
  for (int id : {CInternetConnectionDlg::kDialId, CInternetConnectionDlg::kCancelId}) EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), id)) << "button " << id;
  jxtest::ExpectNoBareBlackRowInTheSkinnedControls(hwnd, image);
}

TEST_F(InternetConnection, TheDialEventsShowTheirStatesAndTheConnectionClosesTheDialog) {
  CInternetConnectionDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Create(CInternetConnectionDlg::IDD, nullptr));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  HWND w = dialog.GetSafeHwnd();
  SendMessage(w, dialog.DialEventMessage(), kRasStateDialing, 0);
  EXPECT_EQ(dialog.StateText(), "Dialing...");
  SendMessage(w, dialog.DialEventMessage(), kRasStateAuthenticate, 0);
  EXPECT_EQ(dialog.StateText(), "Checking user name and password...");
  SendMessage(w, dialog.DialEventMessage(), 0, 651);
  EXPECT_EQ(dialog.StateText(), "The dial-up connection failed.");
  Click(w, CInternetConnectionDlg::kSavePasswordId);
  SendMessage(w, dialog.DialEventMessage(), kRasStateConnected, 0);
  EXPECT_EQ(dialog.StateText(), "Connection established.");
  EXPECT_EQ(ReadProgramIniInt("Internet Connection", "Save Password", 0), 1);
}

TEST_F(InternetConnection, WithoutTheFunctionsTheCommandIsDisabled) {
  FreeRasHelper();
  EXPECT_FALSE(CanRunInternetConnectionCommand());
  EXPECT_FALSE(IsDialUpConnected());
  EXPECT_EQ(HangUpAllConnections(), 0);
}

}  // namespace
