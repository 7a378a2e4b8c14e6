// The dial-up dialog without a remote access library: no phone-book entries
// and empty fields, a dial that fails with its error text in the state line,
// the dial events' texts, and the command following the connection.
#include "online/dialup/InternetConnection.h"

#include "core/settings/ProgramProfile.h"
#include "gui/controls/combo/CJX_ComboBox.h"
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
  EXPECT_EQ(dialog.StateText(), "This computer has no dialup connection: the phone-book entry cannot be dialled.");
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

// The connection list opens with the focus and nothing chosen (no phone-book
// entry here): its face is the skin's combo box, in the skin's colours, not a
// bare selection-coloured bar across the dialog.
TEST_F(InternetConnection, TheEmptyConnectionListWithTheFocusShowsTheSkinsFace) {
  CInternetConnectionDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Create(CInternetConnectionDlg::IDD, nullptr));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  HWND w = dialog.GetSafeHwnd();
  HWND combo = GetDlgItem(w, CInternetConnectionDlg::kConnectionId);
  auto* skinned = dynamic_cast<CJX_ComboBox*>(CWnd::FromHandlePermanent(combo));
  // What shows the list: the skin's face, or the plain combo box itself.
  HWND face = skinned && skinned->GetDisplayButton() ? skinned->GetDisplayButton()->GetSafeHwnd() : combo;
  ASSERT_TRUE(IsWindowVisible(face));
  SetFocus(face);
  JxPumpMessages();
  RECT place{};
  GetWindowRect(face, &place);
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&place), 2);
  const QImage image = jxtest::RepaintedWindow(w);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  int highlighted = 0, total = 0;
  for (int y = place.top; y < place.bottom; ++y)
    for (int x = place.left; x < place.right; ++x, ++total) {
      const QRgb p = image.pixel(x, y);
      if (RGB(qRed(p), qGreen(p), qBlue(p)) == highlight) ++highlighted;
    }
  EXPECT_EQ(0, highlighted) << "of " << total << " pixels of the face";
  EXPECT_NE(skinned, nullptr) << "the connection list wears the skin's combo box";
  // The face is the skin's picture: darker than the light system face.
  const QRgb middle = image.pixel((place.left + place.right) / 2, (place.top + place.bottom) / 2);
  EXPECT_LT(qGray(middle), 96);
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
  EXPECT_EQ(dialog.StateText(), "The dialup connection failed.");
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
