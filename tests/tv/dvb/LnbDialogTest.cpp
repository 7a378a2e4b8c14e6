// The LNB configuration dialog: it shows the current input's values, and OK
// writes the frequencies and the inversion into the transponders of the
// satellite on that input only; the second LNB's row follows its check box.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "tv/dvb/BdaCaptureController.h"
#include "tv/dvb/LnbDialog.h"

namespace {

// The transponder gets a dual-band LNB: 9750000 and 10600000 as oscillators, with the switch at
// 11700000. These differ from the values the dialog later writes, so an untouched entry can be
// told from a changed one. The input goes into lLnbRange, the field by which OK has to pick its
// transponders.
void AddTransponder(CBDACaptureCtrl& c, int32_t frequency, int32_t input) {
  auto t = std::make_unique<DVB_STREAM_INFO>();
  t->nNetworkType = kDvbNetworkSatellite;
  t->lFrequency = frequency;
  t->lLnbRange = input;
  t->lLowOscillator = 9750000;
  t->lHighOscillator = 10600000;
  t->lLnbSwitch = 11700000;
  c.m_Streams.push_back(std::move(t));
}

// The buffer starts zeroed, so a control without text reads as 0 through atoi.
int Number(HWND dialog, int id) {
  char text[32] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return atoi(text);
}

}  // namespace

TEST(LnbDialog, OkChangesOnlyTheTranspondersOfItsInput) {
  CBDACaptureCtrl c;
  c.m_eNetType = kDvbNetworkSatellite;
  AddTransponder(c, 11494000, 0);
  AddTransponder(c, 12188000, 1);
  AddTransponder(c, 12604000, 1);
  // The current channel lies on the second input, whose LNB is single-band.
  static_cast<DVB_TUNING&>(c.m_Tuning) = *c.m_Streams[1];
  // Only the tuning gets the single-band values while the stored transponders keep theirs, so the
  // numbers shown below prove that the dialog reads m_Tuning and not m_Streams.
  c.m_Tuning.lLowOscillator = 10750000;
  c.m_Tuning.lHighOscillator = 10750000;
  c.m_Tuning.lLnbSwitch = 0;

  CBDAAdvanced dialog(&c, nullptr);
  ASSERT_TRUE(dialog.Create(IDD_BDA_ADVANCED, nullptr));
  JxPumpMessages();
  const HWND hwnd = dialog.GetSafeHwnd();
  EXPECT_EQ(Number(hwnd, IDC_LNB_LOW_OSCILLATOR), 10750000);
  EXPECT_EQ(Number(hwnd, IDC_LNB_HIGH_OSCILLATOR), 10750000);
  EXPECT_EQ(Number(hwnd, IDC_LNB_SWITCH), 0);
  HWND inversion = GetDlgItem(hwnd, IDC_LNB_INVERSION);
  ASSERT_NE(inversion, nullptr);
  // The list index is the stored inversion plus one: 0 shows as index 1, and index 3 comes back
  // below as 2.
  EXPECT_EQ(SendMessage(inversion, CB_GETCURSEL, 0, 0), 1);  // inversion 0 shows as "automatic"
  SendMessage(inversion, CB_SETCURSEL, 3, 0);                 // "inverse"
  SendMessage(hwnd, WM_COMMAND, IDOK, 0);
  JxPumpMessages();

  // The count covers the two transponders on input 1; the tuning, which is updated as well, is not
  // part of it.
  EXPECT_EQ(dialog.m_nChanged, 2);
  EXPECT_EQ(c.m_Streams[0]->lLowOscillator, 9750000);
  EXPECT_EQ(c.m_Streams[0]->lLnbSwitch, 11700000);
  EXPECT_EQ(c.m_Streams[0]->nSpectralInversion, 0);
  for (int i : {1, 2}) {
    EXPECT_EQ(c.m_Streams[i]->lLowOscillator, 10750000) << i;
    EXPECT_EQ(c.m_Streams[i]->lHighOscillator, 10750000) << i;
    EXPECT_EQ(c.m_Streams[i]->lLnbSwitch, 0) << i;
    EXPECT_EQ(c.m_Streams[i]->nSpectralInversion, 2) << i;
  }
  EXPECT_EQ(c.m_Tuning.nSpectralInversion, 2);
  // OK may already have destroyed the window, so it is destroyed here only while a handle remains.
  if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
}

TEST(LnbDialog, ARowIsSetByItsCheckBox) {
  CBDACaptureCtrl c;
  c.m_eNetType = kDvbNetworkSatellite;
  CBDAAdvanced dialog(&c, nullptr);
  ASSERT_TRUE(dialog.Create(IDD_BDA_ADVANCED, nullptr));
  JxPumpMessages();
  const HWND hwnd = dialog.GetSafeHwnd();
  HWND combo = GetDlgItem(hwnd, IDC_LNB_SECOND_NETWORK);
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(IsWindowEnabled(combo));
  // The controller has no transponders here, so the test adds an entry of its own to have an index
  // 0 to select.
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Satellite B"));
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  // CheckDlgButton changes the mark without sending BN_CLICKED, so the notification is sent by
  // hand; the dialog's handler enables the combo box and stores the row's state.
  CheckDlgButton(hwnd, IDC_LNB_SECOND, BST_CHECKED);
  SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDC_LNB_SECOND, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDC_LNB_SECOND)));
  EXPECT_TRUE(IsWindowEnabled(combo));
  EXPECT_EQ(dialog.m_bLnbSet[0], 1);
  EXPECT_EQ(dialog.m_nLnb[0], 0);
  CheckDlgButton(hwnd, IDC_LNB_SECOND, BST_UNCHECKED);
  SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDC_LNB_SECOND, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDC_LNB_SECOND)));
  EXPECT_FALSE(IsWindowEnabled(combo));
  EXPECT_EQ(dialog.m_bLnbSet[0], 0);
  dialog.DestroyWindow();
}
