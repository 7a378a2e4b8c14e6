// The plug-in chain dialog opened headless on the offline chain: its
// buttons insert, mute, move and remove plug-ins, and Cancel keeps the
// chain's state for the next time the dialog opens.
#include "audiofx/dialogs/ChainDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../dxplugins/PlugInTestSupport.h"
#include "audiofx/dialogs/EchoDialog.h"
#include "audiofx/dialogs/PlugInProperties.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInSlots.h"
#include "audiofx/dxplugins/PlugInSnapshot.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "core/system/Requesters.h"
#include "gui/dialogs/beauty/CMyBeautyDialog.h"
#include "platform/gdi/SystemColours.h"
#include "platform/ui/Input.h"
#include "platform/win/Profile.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

namespace {

using namespace dxp;

class ChainProbe : public CDirectEdDlg {
 public:
  using CDirectEdDlg::CDirectEdDlg;
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
  void OnOK() override {
    CDirectEdDlg::OnOK();
    DestroyWindow();
  }
  void OnCancel() override {
    CDirectEdDlg::OnCancel();
    DestroyWindow();
  }
};

class ChainDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    plugintest::UseInstalledCatalogue();
    before_ = SetPlugInErrorSink([](const std::string&) {});
    InstallPlugInWindows();
    stereo_ = plugintest::CatalogueIndex("Stereo Amplifier");
    ASSERT_GE(stereo_, 0);
    ASSERT_NO_FATAL_FAILURE(ForgetKeptChain());
  }
  void TearDown() override {
    JxUseManualClock(false);
    delete dialog_;
    CloseOfflineChain();
    JxPumpMessages();
    WindowHooks() = PlugInWindowHooks{};
    CWnd::DeleteTempMap();
    SetPlugInErrorSink(before_);
  }
  void OpenOn(int owner) {
    owner_ = owner;
    CloseOfflineChain();
    CreateChain(&OfflineChain(), nullptr, kChainOffline, kSlotOffline, false);
    delete dialog_;
    dialog_ = new ChainProbe(nullptr, &OfflineChain(), nullptr);
    ASSERT_TRUE(dialog_->Open());
  }
  void Press(int id) {
    ::SendMessage(dialog_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog_->GetSafeHwnd(), id)));
  }
  int Rows() {
    return static_cast<int>(::SendMessage(::GetDlgItem(dialog_->GetSafeHwnd(), CDirectEdDlg::kActive), LVM_GETITEMCOUNT, 0, 0));
  }
  int Image(int row) {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    ::SendMessage(::GetDlgItem(dialog_->GetSafeHwnd(), CDirectEdDlg::kActive), LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
  }
  // The offline editor's kept state, left by an earlier test, is emptied
  // the user's way: every plug-in deleted, then Cancel.
  void ForgetKeptChain() {
    OpenOn(1);
    while (OfflineChain() && OfflineChain()->Count() > 0) {
      dialog_->SelectRow(0);
      Press(CDirectEdDlg::kDelete);
    }
    Press(IDCANCEL);
  }
  // The row's box: 1 empty, 2 checked.
  int Box(int row) {
    const auto state = static_cast<UINT>(::SendMessage(::GetDlgItem(dialog_->GetSafeHwnd(), CDirectEdDlg::kActive),
                                                       LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
  }
  ChainProbe* dialog_ = nullptr;
  int32_t stereo_ = -1;
  int owner_ = 0;
  PlugInErrorSink before_ = nullptr;
};

TEST_F(ChainDialogTest, ButtonsInsertMuteMoveAndRemoveThePlugIns) {
  ASSERT_NO_FATAL_FAILURE(OpenOn(1));
  EXPECT_GT(::SendMessage(::GetDlgItem(dialog_->GetSafeHwnd(), CDirectEdDlg::kInstalled), LB_GETCOUNT, 0, 0), 2);
  dialog_->SelectInstalled(stereo_);
  Press(CDirectEdDlg::kInsert);
  ASSERT_EQ(OfflineChain()->Count(), 1);
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(Image(0), 1);
  EXPECT_NE(OfflineChain()->Node(0)->window, nullptr);  // its property window opened
  Press(CDirectEdDlg::kMute);
  EXPECT_EQ(OfflineChain()->GetNodeMode(0), kModeBypassed);
  EXPECT_EQ(Image(0), 0);
  // A second one after the selected row; it moves up to the front.
  Press(CDirectEdDlg::kInsert);
  ASSERT_EQ(OfflineChain()->Count(), 2);
  PInNode* second = OfflineChain()->Node(1);
  EXPECT_EQ(dialog_->SelectedRow(), 1);
  Press(CDirectEdDlg::kUp);
  EXPECT_EQ(OfflineChain()->Node(0), second);
  EXPECT_EQ(Image(1), 0);
  EXPECT_EQ(dialog_->SelectedRow(), 0);
  Press(CDirectEdDlg::kDelete);
  ASSERT_EQ(OfflineChain()->Count(), 1);
  EXPECT_EQ(OfflineChain()->GetNodeMode(0), kModeBypassed);
  EXPECT_EQ(Rows(), 1);
}

// The row's box is its image: checked while the plug-in sounds, empty while
// it is muted.
TEST_F(ChainDialogTest, TheMouseOnTheListsInsertsMutesAndEditsThePlugIns) {
  JxUseManualClock(true);
  ASSERT_NO_FATAL_FAILURE(OpenOn(1));
  HWND installed = ::GetDlgItem(dialog_->GetSafeHwnd(), CDirectEdDlg::kInstalled);
  HWND active = ::GetDlgItem(dialog_->GetSafeHwnd(), CDirectEdDlg::kActive);
  RECT item{};
  ASSERT_NE(::SendMessage(installed, LB_GETITEMRECT, static_cast<WPARAM>(stereo_), reinterpret_cast<LPARAM>(&item)),
            LB_ERR);
  // A right click on an installed plug-in inserts it, twice.
  const POINT onStereo{item.left + 10, (item.top + item.bottom) / 2};
  JxClickClient(installed, onStereo, VK_RBUTTON);
  JxAdvanceClock(GetDoubleClickTime() + 1);
  JxClickClient(installed, onStereo, VK_RBUTTON);
  JxAdvanceClock(GetDoubleClickTime() + 1);
  ASSERT_EQ(OfflineChain()->Count(), 2);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Box(0), 2);
  EXPECT_EQ(Box(1), 2);
  for (int32_t i = 0; i < 2; ++i) ClosePropertyWindow(OfflineChain()->Node(i));
  JxPumpMessages();

  // A click on the second row's box mutes it; the row stays unselected.
  RECT row{};
  row.left = LVIR_BOUNDS;
  ASSERT_TRUE(::SendMessage(active, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
  const POINT box{row.left + 6, (row.top + row.bottom) / 2};
  JxClickClient(active, box);
  JxAdvanceClock(GetDoubleClickTime() + 1);
  EXPECT_EQ(OfflineChain()->GetNodeMode(1), kModeBypassed);
  EXPECT_EQ(Image(1), 0);
  EXPECT_EQ(Box(1), 1);
  EXPECT_EQ(OfflineChain()->GetNodeMode(0), kModeActive);
  // "Switch Mute" on the selected row does the same as its box.
  const POINT label{row.left + 60, (row.top + row.bottom) / 2};
  JxClickClient(active, label);
  JxAdvanceClock(GetDoubleClickTime() + 1);
  EXPECT_EQ(dialog_->SelectedRow(), 1);
  EXPECT_EQ(OfflineChain()->GetNodeMode(1), kModeBypassed);
  Press(CDirectEdDlg::kMute);
  EXPECT_EQ(OfflineChain()->GetNodeMode(1), kModeActive);
  EXPECT_EQ(Box(1), 2);
  JxClickClient(active, box);
  JxAdvanceClock(GetDoubleClickTime() + 1);
  EXPECT_EQ(OfflineChain()->GetNodeMode(1), kModeBypassed);
  EXPECT_EQ(Box(1), 1);

  // While the first row is solo a click on the other's box changes nothing.
  OfflineChain()->ToggleSolo(0);
  dialog_->RefreshRows();
  JxClickClient(active, box);
  JxAdvanceClock(GetDoubleClickTime() + 1);
  EXPECT_EQ(OfflineChain()->GetNodeMode(1), kModeBypassed);
  EXPECT_EQ(Box(1), 1);
  // Ending the solo makes both sound, and both boxes show it.
  OfflineChain()->ToggleSolo(0);
  dialog_->RefreshRows();
  EXPECT_EQ(Box(0), 2);
  EXPECT_EQ(Box(1), 2);

  // A double click on a row's name opens its property window, a right click too.
  EXPECT_EQ(OfflineChain()->Node(1)->window, nullptr);
  JxClickClient(active, label);
  JxClickClient(active, label);
  JxAdvanceClock(GetDoubleClickTime() + 1);
  JxPumpMessages();
  EXPECT_NE(OfflineChain()->Node(1)->window, nullptr);
  EXPECT_EQ(OfflineChain()->GetNodeMode(1), kModeActive);
  RECT first{};
  first.left = LVIR_BOUNDS;
  ASSERT_TRUE(::SendMessage(active, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
  JxClickClient(active, POINT{first.left + 60, (first.top + first.bottom) / 2}, VK_RBUTTON);
  JxPumpMessages();
  EXPECT_NE(OfflineChain()->Node(0)->window, nullptr);
  EXPECT_EQ(dialog_->SelectedRow(), 0);
}

// Keys typed into the chain's list: M mutes, S soloes, E edits, Delete
// removes, the Left arrow inserts the selected installed plug-in.
TEST_F(ChainDialogTest, KeysInTheChainsListMuteSoloEditRemoveAndInsert) {
  ASSERT_NO_FATAL_FAILURE(OpenOn(1));
  dialog_->SelectInstalled(stereo_);
  Press(CDirectEdDlg::kInsert);
  Press(CDirectEdDlg::kInsert);
  ASSERT_EQ(OfflineChain()->Count(), 2);
  for (int32_t i = 0; i < 2; ++i) ClosePropertyWindow(OfflineChain()->Node(i));
  JxPumpMessages();
  HWND active = ::GetDlgItem(dialog_->GetSafeHwnd(), CDirectEdDlg::kActive);
  dialog_->SelectRow(0);
  ::SetFocus(active);
  JxPressKey('M');
  JxPumpMessages();
  EXPECT_EQ(OfflineChain()->GetNodeMode(0), kModeBypassed);
  EXPECT_EQ(Box(0), 1);
  JxPressKey('S');
  JxPumpMessages();
  EXPECT_EQ(OfflineChain()->GetNodeMode(0), kModeSolo);
  EXPECT_EQ(OfflineChain()->GetNodeMode(1), kModeBypassed);
  JxPressKey('E');
  JxPumpMessages();
  EXPECT_NE(OfflineChain()->Node(0)->window, nullptr);
  ::SetFocus(active);
  JxPressKey(VK_DELETE);
  JxPumpMessages();
  ASSERT_EQ(OfflineChain()->Count(), 1);
  EXPECT_EQ(OfflineChain()->SoloState(), 1);
  ::SetFocus(active);
  JxPressKey(VK_LEFT);
  JxPumpMessages();
  EXPECT_EQ(OfflineChain()->Count(), 2);
  EXPECT_EQ(Rows(), 2);
}

// What the user does in the offline editor's dialog while it runs modally:
// the chosen plug-in inserted, then OK or Cancel.
int g_offlineAnswer = IDOK;
int32_t g_offlinePlugIn = -1;
void OfflineEditorUser(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = ::FindWindow(nullptr, "Plug-in chain");
  if (!dialog) return;  // not open yet: the timer comes again
  ::KillTimer(nullptr, id);
  ::SendMessage(::GetDlgItem(dialog, CDirectEdDlg::kInstalled), LB_SETCURSEL, static_cast<WPARAM>(g_offlinePlugIn), 0);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(CDirectEdDlg::kInsert, BN_CLICKED), 0);
  ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(g_offlineAnswer, BN_CLICKED), 0);
}

TEST_F(ChainDialogTest, TheOfflineEditorKeepsTheChainOnOkAndClosesItOnCancelWithinItsLogLines) {
  SetPlugInLogging(true);
  g_offlinePlugIn = stereo_;
  const struct {
    int answer;
    int32_t result;
    const char* end;
  } cases[] = {{IDOK, 1, "END OFFLINE DIALOG VIA OK"}, {IDCANCEL, 0, "END OFFLINE DIALOG VIA CANCEL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    ASSERT_TRUE(OpenPlugInLog() == 0);
    g_offlineAnswer = c.answer;
    ::SetTimer(nullptr, 0, 1, &OfflineEditorUser);
    EXPECT_EQ(RunOfflineEditDialog(nullptr), c.result);
    JxPumpMessages();
    if (c.answer == IDOK) {
      ASSERT_NE(OfflineChain(), nullptr);
      EXPECT_EQ(OfflineChain()->Count(), 1);
      EXPECT_EQ(OfflineChain()->Kind(), kChainOffline);
      EXPECT_EQ(OfflineChain()->Node(0)->window, nullptr);  // its window closed with OK
    } else {
      EXPECT_EQ(OfflineChain(), nullptr);
    }
    const std::string log = jxtest::ReadFileText(PlugInLogPath());
    const size_t begin = log.find("\nBEGIN OFFLINE EDITING");
    const size_t insert = log.find("\nBEGIN FILTER INSERT VIA DIALOG");
    const size_t end = log.find(c.end);
    ASSERT_NE(begin, std::string::npos) << log;
    ASSERT_NE(insert, std::string::npos) << log;
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_LT(begin, insert);
    EXPECT_LT(insert, end);
  }
  SetPlugInLogging(false);
  // The cancelled chain comes back (the accepted plug-in and the one added
  // to it); emptied and cancelled, nothing does.
  ASSERT_NO_FATAL_FAILURE(OpenOn(1));
  ASSERT_EQ(OfflineChain()->Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    dialog_->SelectRow(0);
    Press(CDirectEdDlg::kDelete);
  }
  EXPECT_EQ(OfflineChain()->Count(), 0);
  Press(IDCANCEL);
  ASSERT_NO_FATAL_FAILURE(OpenOn(1));
  EXPECT_EQ(OfflineChain()->Count(), 0);
  EXPECT_EQ(Rows(), 0);
  Press(IDCANCEL);
}

TEST_F(ChainDialogTest, CancelClosesTheOfflineChainButItsStateComesBackNextTime) {
  ASSERT_NO_FATAL_FAILURE(OpenOn(1));
  dialog_->SelectInstalled(stereo_);
  Press(CDirectEdDlg::kInsert);
  OfflineChain()->Node(0)->instance->SetControl(0, 0.125f);
  Press(IDCANCEL);
  EXPECT_EQ(OfflineChain(), nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenOn(1));
  ASSERT_EQ(OfflineChain()->Count(), 1);
  EXPECT_FLOAT_EQ(OfflineChain()->Node(0)->instance->Control(0), 0.125f);
  EXPECT_EQ(Rows(), 1);
  Press(IDOK);
  ASSERT_NE(OfflineChain(), nullptr);
  EXPECT_EQ(OfflineChain()->Kind(), kChainOffline);
  EXPECT_FALSE(OfflineChain()->IsRunning());
}

// A real-time chain's dialog with a post chain: "Pre" and "Post" rows
// around the pre chain's plug-ins, the post chain's below; the buttons work
// on the row's own chain, and the pre chain's last plug-in moves down into
// the post chain.
TEST_F(ChainDialogTest, ThePreAndPostChainsShowTheirRowsAndAPlugInMovesDownIntoThePostChain) {
  FilterGraph* pre = nullptr;
  FilterGraph* post = nullptr;
  CreateChain(&pre, nullptr, kChainRealtime, kSlotMaster, false);
  CreateChain(&post, nullptr, kChainRealtime, kSlotMaster, false);
  ASSERT_TRUE(pre && post);
  ASSERT_EQ(pre->InsertPlugIn(-1, stereo_, nullptr, true), S_OK);
  ASSERT_EQ(post->InsertPlugIn(-1, stereo_, nullptr, true), S_OK);
  CDirectEdDlg* dialog = OpenChainDialog(nullptr, &pre, &post, nullptr);
  ASSERT_NE(dialog, nullptr);
  HWND hwnd = dialog->GetSafeHwnd();
  HWND active = ::GetDlgItem(hwnd, CDirectEdDlg::kActive);
  auto press = [&](int id) { ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
  auto rows = [&] {
    std::vector<std::string> texts;
    const auto count = static_cast<int>(::SendMessage(active, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[128] = {};
      LVITEM item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = i;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      ::SendMessage(active, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
      const auto box = static_cast<UINT>(::SendMessage(active, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK)) >> 12;
      texts.push_back(std::string(text) + " " + std::to_string(item.iImage) + std::to_string(box));
    }
    return texts;
  };
  const std::string plugIn = pre->Node(0)->name;
  const std::string preRow = std::string(CDirectEdDlg::kPreRow) + " 20";
  const std::string postRow = std::string(CDirectEdDlg::kPostRow) + " 20";
  EXPECT_EQ(rows(), (std::vector<std::string>{preRow, plugIn + " 12", postRow, plugIn + " 12"}));
  EXPECT_EQ(::GetWindowLongPtr(::GetDlgItem(hwnd, CDirectEdDlg::kPreview), GWL_STYLE) & WS_VISIBLE, 0);
  // A separator is no plug-in: its row mutes and removes nothing.
  dialog->SelectRow(2);
  press(CDirectEdDlg::kMute);
  press(CDirectEdDlg::kDelete);
  EXPECT_EQ(pre->Count() + post->Count(), 2);
  // The post chain's row mutes the post chain's plug-in.
  dialog->SelectRow(3);
  press(CDirectEdDlg::kMute);
  EXPECT_EQ(post->GetNodeMode(0), kModeBypassed);
  EXPECT_EQ(pre->GetNodeMode(0), kModeActive);
  // With a post row selected the insert goes to the pre chain's end.
  dialog->SelectInstalled(stereo_);
  press(CDirectEdDlg::kInsert);
  ASSERT_EQ(pre->Count(), 2);
  EXPECT_EQ(post->Count(), 1);
  EXPECT_EQ(dialog->SelectedRow(), 2);
  PInNode* moved = pre->Node(1);
  moved->instance->SetControl(0, 0.25f);
  // Up at the first plug-in does nothing; Down on the last goes to the post
  // chain's front, with its state, and the "Post" row is selected.
  dialog->SelectRow(1);
  press(CDirectEdDlg::kUp);
  EXPECT_EQ(pre->Node(0)->index, 0);
  dialog->SelectRow(2);
  press(CDirectEdDlg::kDown);
  ASSERT_EQ(pre->Count(), 1);
  ASSERT_EQ(post->Count(), 2);
  EXPECT_EQ(post->Node(0), moved);
  EXPECT_EQ(moved->chain, post);
  EXPECT_FLOAT_EQ(moved->instance->Control(0), 0.25f);
  EXPECT_EQ(post->GetNodeMode(1), kModeBypassed);
  EXPECT_EQ(dialog->SelectedRow(), 2);
  EXPECT_EQ(rows(), (std::vector<std::string>{preRow, plugIn + " 12", postRow, plugIn + " 12", plugIn + " 01"}));
  // Mono processing is set for both chains.
  ::CheckDlgButton(hwnd, CDirectEdDlg::kMono, BST_CHECKED);
  press(CDirectEdDlg::kMono);
  EXPECT_TRUE(pre->GetFormatFlags() & kFormatMono);
  EXPECT_TRUE(post->GetFormatFlags() & kFormatMono);
  // Closing the pre chain with its dialog destroys the dialog; the post
  // chain forgets it.
  CloseChain(&pre, true);
  JxPumpMessages();
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(post->Dialog(), nullptr);
  EXPECT_EQ(post->EditFlags() & kEditDialogOpen, 0u);
  CloseChain(&post, true);
}

// The modeless dialog of a real-time chain: one a chain, freed when it
// closes, opened again where it was; OK closes the chains it left empty.
TEST_F(ChainDialogTest, ARealTimeChainsDialogIsModelessOneAChainAndOpensWhereItWas) {
  FilterGraph* pre = nullptr;
  FilterGraph* post = nullptr;
  CreateChain(&pre, nullptr, kChainRealtime, kSlotMaster, false);
  CreateChain(&post, nullptr, kChainRealtime, kSlotMaster, false);
  ASSERT_EQ(pre->InsertPlugIn(-1, stereo_, nullptr, true), S_OK);
  CDirectEdDlg* dialog = OpenChainDialog(nullptr, &pre, &post, nullptr);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(OpenChainDialog(nullptr, &pre, &post, nullptr), dialog);
  EXPECT_EQ(pre->Dialog(), dialog);
  EXPECT_NE(pre->EditFlags() & kEditDialogOpen, 0u);
  EXPECT_EQ(::GetWindowLongPtr(::GetDlgItem(dialog->GetSafeHwnd(), CDirectEdDlg::kMono), GWL_STYLE) & WS_VISIBLE,
            WS_VISIBLE);
  ClosePropertyWindow(pre->Node(0));
  RECT before{};
  ::GetWindowRect(dialog->GetSafeHwnd(), &before);
  ::MoveWindow(dialog->GetSafeHwnd(), 300, 220, before.right - before.left, before.bottom - before.top, TRUE);
  HWND hwnd = dialog->GetSafeHwnd();
  ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  JxPumpMessages();
  // The dialog is gone (it freed itself), the empty post chain is closed,
  // and the pre chain keeps the dialog's place.
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(post, nullptr);
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->Dialog(), nullptr);
  EXPECT_EQ(pre->EditFlags() & kEditDialogOpen, 0u);
  EXPECT_TRUE(pre->HasDialogPlacement());
  dialog = OpenChainDialog(nullptr, &pre, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  RECT again{};
  ::GetWindowRect(dialog->GetSafeHwnd(), &again);
  EXPECT_EQ(again.left, 300);
  EXPECT_EQ(again.top, 220);
  EXPECT_EQ(again.right - again.left, before.right - before.left);
  // Without a post chain the rows are the plug-ins alone.
  EXPECT_EQ(::SendMessage(::GetDlgItem(dialog->GetSafeHwnd(), CDirectEdDlg::kActive), LVM_GETITEMCOUNT, 0, 0), 1);
  ::SendMessage(dialog->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  JxPumpMessages();
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->Dialog(), nullptr);
  // A released slot keeps its chain of plug-ins and where the open dialog
  // was, and the dialog goes; an empty chain closes.
  dialog = OpenChainDialog(nullptr, &pre, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  hwnd = dialog->GetSafeHwnd();
  ::MoveWindow(hwnd, 120, 90, before.right - before.left, before.bottom - before.top, TRUE);
  EXPECT_EQ(ReleaseChainSlot(&pre), 1);
  JxPumpMessages();
  EXPECT_FALSE(::IsWindow(hwnd));
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->Dialog(), nullptr);
  EXPECT_EQ(pre->EditFlags() & kEditDialogOpen, 0u);
  WINDOWPLACEMENT kept{};
  std::memcpy(&kept, pre->DialogPlacement(), sizeof kept);
  EXPECT_EQ(kept.rcNormalPosition.left, 120);
  EXPECT_EQ(kept.rcNormalPosition.top, 90);
  pre->RemovePlugIn(0, true);
  EXPECT_EQ(ReleaseChainSlot(&pre), 1);
  EXPECT_EQ(pre, nullptr);
  EXPECT_EQ(ReleaseChainSlot(&pre), 0);
  EXPECT_EQ(ReleaseChainSlot(nullptr), 0);
}

TEST_F(ChainDialogTest, DeleteInTheInstalledListHidesAPlugInAfterTheQuestion) {
  ASSERT_NO_FATAL_FAILURE(OpenOn(1));
  HWND installed = ::GetDlgItem(dialog_->GetSafeHwnd(), CDirectEdDlg::kInstalled);
  const auto before = ::SendMessage(installed, LB_GETCOUNT, 0, 0);
  std::vector<std::string> asked;
  int answer = 2;  // "Cancel" first
  const RequesterPresenter saved = SetRequesterPresenter([&](const RequesterRequest& request) {
    asked.push_back(request.text + " | " + request.buttons.at(0) + " | " + request.buttons.at(1));
    return answer;
  });
  dialog_->SelectInstalled(stereo_);
  ::SetFocus(installed);
  ::SendMessage(dialog_->GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(::SendMessage(installed, LB_GETCOUNT, 0, 0), before);
  answer = 1;  // "Continue"
  ::SendMessage(dialog_->GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 0);
  SetRequesterPresenter(saved);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[0].find("Hide the selected plug-in?"), std::string::npos);
  EXPECT_NE(asked[0].find("| Continue | Cancel"), std::string::npos);
  EXPECT_EQ(::SendMessage(installed, LB_GETCOUNT, 0, 0), before - 1);
  EXPECT_EQ(plugintest::CatalogueIndex("Stereo Amplifier"), -1);
  EXPECT_EQ(GetPrivateProfileInt("DirectX_Hide", "Stereo Amplifier", 0, DxPlugInsIniPath().c_str()), 1u);
}

// The dialog's push buttons are the program's coloured buttons wearing the
// plain buttons' raised edge on the skin's ground, its groups etched frames, its
// ground the skin's dialog colour, and it carries its own icon.
TEST_F(ChainDialogTest, TheButtonsAndFramesAreTheProgramsColouredOnesOnTheDialogColour) {
  OpenOn(1);
  HWND dialog = dialog_->GetSafeHwnd();
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  QImage image = JxReadWindowPixels(dialog, true);
  ASSERT_FALSE(image.isNull());
  auto at = [&](HWND control, int x, int y) {
    RECT r;
    ::GetWindowRect(control, &r);
    POINT p{r.left + (x < 0 ? r.right - r.left + x : x), r.top + (y < 0 ? r.bottom - r.top + y : y)};
    ::ScreenToClient(dialog, &p);
    return image.pixel(p.x, p.y) & 0xFFFFFFu;
  };
  ASSERT_EQ(::GetSystemMetrics(SM_CXEDGE), 2);
  auto rgbOf = [](COLORREF c) {
    return static_cast<unsigned>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
  };
  const unsigned skinGround = rgbOf(SkinPlainDialogColours().ground);
  const unsigned skinText = rgbOf(SkinPlainDialogColours().text);
  for (int id : {CDirectEdDlg::kDelete, CDirectEdDlg::kMute, CDirectEdDlg::kInsert, CDirectEdDlg::kProperties,
                 IDOK, IDCANCEL, 57670}) {
    SCOPED_TRACE(id);
    HWND button = ::GetDlgItem(dialog, id);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(::GetWindowLong(button, GWL_STYLE) & 0xF, BS_OWNERDRAW);
    // The raised edge of the plain "Up" button beside them, ring for ring
    // (one face for the dialog's buttons, no white outline of their own), the
    // skin's dialog ground as the face inside, the name in the skin's text.
    HWND up = ::GetDlgItem(dialog, CDirectEdDlg::kUp);
    for (int ring : {0, 1}) {
      SCOPED_TRACE(ring);
      EXPECT_EQ(at(button, ring, ring), at(up, ring, ring));
      EXPECT_EQ(at(button, ring + 8, ring), at(up, ring + 8, ring));
      EXPECT_EQ(at(button, -1 - ring, -1 - ring), at(up, -1 - ring, -1 - ring));
      EXPECT_EQ(at(button, -9 - ring, -1 - ring), at(up, -9 - ring, -1 - ring));
    }
    EXPECT_NE(at(button, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(at(button, 3, 3), skinGround);
    RECT face{};
    ::GetClientRect(button, &face);
    int named = 0;
    for (int x = 3; x < face.right - 3; ++x)
      for (int y = 3; y < face.bottom - 3; ++y)
        if (at(button, x, y) == skinText) ++named;
    EXPECT_GT(named, 10);
  }
  // Buttons the template has not are left out; the plain ones keep their look.
  EXPECT_NE(::GetWindowLong(::GetDlgItem(dialog, CDirectEdDlg::kUp), GWL_STYLE) & 0xF, BS_OWNERDRAW);
  // An etched frame: its dark line 6 pixels down, the lit one under it, in
  // the standard controls' frame colours; the dialog's ground above.
  HWND frame = ::GetDlgItem(dialog, 871);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(at(frame, 20, 6), rgbOf(::GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(at(frame, 20, 7), rgbOf(::GetSysColor(COLOR_BTNHIGHLIGHT)));
  const COLORREF ground = SkinPlainDialogColours().ground;
  EXPECT_EQ(at(frame, 20, 2), static_cast<unsigned>((GetRValue(ground) << 16) | (GetGValue(ground) << 8) | GetBValue(ground)));
  EXPECT_NE(::SendMessage(dialog, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(::SendMessage(dialog, WM_GETICON, ICON_SMALL, 0), 0);
  // Dragged, it shows the same icon.
  EXPECT_EQ(::SendMessage(dialog, WM_QUERYDRAGICON, 0, 0), ::SendMessage(dialog, WM_GETICON, ICON_BIG, 0));
  // A skinned button still does its work.
  const int32_t rows = Rows();
  ::SendMessage(::GetDlgItem(dialog, CDirectEdDlg::kInsert), BM_CLICK, 0, 0);
  JxPumpMessages();
  EXPECT_EQ(Rows(), rows + 1);
  // The row's image: icon 4 while the plug-in sounds, icon 9 once muted.
  HWND active = ::GetDlgItem(dialog, CDirectEdDlg::kActive);
  auto imagePixel = [&] {
    RECT r{};
    r.left = LVIR_BOUNDS;
    ::SendMessage(active, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    const int side = r.bottom - r.top, size = std::min(16, side);
    POINT p{r.left + (side - size) / 2 + 8 * size / 16, r.top + (side - size) / 2 + 11 * size / 16};
    ::ClientToScreen(active, &p);
    ::ScreenToClient(dialog, &p);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    JxPumpMessages();
    return JxReadWindowPixels(dialog, true).pixel(p.x, p.y) & 0xFFFFFFu;
  };
  EXPECT_EQ(imagePixel(), 0x40C848u);
  dialog_->SelectRow(0);
  Press(CDirectEdDlg::kMute);
  EXPECT_EQ(imagePixel(), 0x76767Cu);
  // Paste shows its disabled picture while the copy buffer is empty, its up
  // picture once the chain was copied: the clipboard's board is grey, then brown.
  auto boardPixel = [&] {
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    JxPumpMessages();
    image = JxReadWindowPixels(dialog, true);
    HWND paste = ::GetDlgItem(dialog, CDirectEdDlg::kPaste);
    RECT r;
    ::GetClientRect(paste, &r);
    return at(paste, 17 * r.right / 48, 12 * r.bottom / 22);
  };
  HWND paste = ::GetDlgItem(dialog, CDirectEdDlg::kPaste);
  EXPECT_EQ(::GetWindowLong(paste, GWL_STYLE) & 0xF, BS_OWNERDRAW);
  EXPECT_EQ(boardPixel(), IsCopyBufferEmpty(1) ? 0x605C5Au : 0xC89654u);
  Press(CDirectEdDlg::kCopy);
  EXPECT_TRUE(::IsWindowEnabled(paste));
  EXPECT_EQ(boardPixel(), 0xC89654u);
}

// The group frames and the separator read on the skin's dark ground: drawn
// in the frame colours of the standard controls, whatever table of system
// colours holds (the skin's dark one as the program sets it, the built-in
// light one), the lit line well apart from the ground, the dark one below it.
TEST_F(ChainDialogTest, TheGroupFramesAndTheSeparatorReadOnTheSkinsGroundInTheFrameColours) {
  const SystemColourTable before = CurrentSystemColours();
  SystemColourTable skin = before;
  skin.colours[COLOR_BTNFACE] = RGB(40, 44, 54);
  skin.colours[COLOR_BTNSHADOW] = RGB(22, 24, 30);
  skin.colours[COLOR_BTNHIGHLIGHT] = RGB(104, 112, 128);
  skin.colours[COLOR_3DDKSHADOW] = RGB(10, 12, 16);
  skin.colours[COLOR_3DLIGHT] = RGB(78, 84, 98);
  struct Case {
    const char* what;
    SystemColourTable table;
    bool groove;  // the dark side darker than the ground
  };
  const Case cases[] = {{"the skin's frame colours", skin, true},
                        {"the built-in light scheme", DefaultSystemColours(), false}};
  auto rgbOf = [](COLORREF c) {
    return static_cast<unsigned>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
  };
  auto luminance = [](unsigned p) {
    return static_cast<int>((299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF)) / 1000);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSystemColours(c.table);
    OpenOn(1);
    HWND dialog = dialog_->GetSafeHwnd();
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    JxPumpMessages();
    const QImage image = JxReadWindowPixels(dialog, true);
    ASSERT_FALSE(image.isNull());
    const unsigned shadow = rgbOf(c.table.colours[COLOR_BTNSHADOW]);
    const unsigned light = rgbOf(c.table.colours[COLOR_BTNHIGHLIGHT]);
    const unsigned ground = rgbOf(SkinPlainDialogColours().ground);
    // What lies over a frame's edge: any visible control but the frames.
    auto covered = [&](POINT p) {
      for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        if (!::IsWindowVisible(child) ||
            std::find(CDirectEdDlg::kFrames.begin(), CDirectEdDlg::kFrames.end(), id) != CDirectEdDlg::kFrames.end())
          continue;
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        if (::PtInRect(&r, p)) return true;
      }
      return false;
    };
    // The share of an edge's open points that show the colour.
    auto edge = [&](HWND frame, bool across, int at, int from, int to, unsigned colour, int* open) {
      RECT r{};
      ::GetWindowRect(frame, &r);
      ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
      int shown = 0;
      *open = 0;
      for (int i = from; i < to; ++i) {
        const POINT p = across ? POINT{r.left + i, r.top + at} : POINT{r.left + at, r.top + i};
        if (covered(p)) continue;
        ++*open;
        if ((image.pixel(p.x, p.y) & 0xFFFFFFu) == colour) ++shown;
      }
      return shown;
    };
    for (int id : {871, 866, 863, 4127}) {
      SCOPED_TRACE(id);
      HWND frame = ::GetDlgItem(dialog, id);
      ASSERT_NE(frame, nullptr);
      RECT r{};
      ::GetClientRect(frame, &r);
      const int w = r.right, h = r.bottom;
      int open = 0;
      // The groove: dark then lit along the top, the left side, the bottom
      // and the right side.
      EXPECT_EQ(edge(frame, true, 6, 2, w - 3, shadow, &open), open);
      EXPECT_GT(open, 10);
      EXPECT_EQ(edge(frame, true, 7, 2, w - 3, light, &open), open);
      EXPECT_EQ(edge(frame, false, 0, 8, h - 3, shadow, &open), open);
      EXPECT_GT(open, 4);
      EXPECT_EQ(edge(frame, false, 1, 8, h - 3, light, &open), open);
      EXPECT_EQ(edge(frame, true, h - 2, 2, w - 3, shadow, &open), open);
      EXPECT_EQ(edge(frame, true, h - 1, 2, w - 3, light, &open), open);
      EXPECT_EQ(edge(frame, false, w - 2, 8, h - 3, shadow, &open), open);
      EXPECT_EQ(edge(frame, false, w - 1, 8, h - 3, light, &open), open);
      // Above the frame the dialog's ground.
      EXPECT_EQ(edge(frame, true, 2, 2, w - 3, ground, &open), open);
    }
    // The separator above the bottom buttons: one lit line.
    HWND separator = ::GetDlgItem(dialog, 5);
    ASSERT_NE(separator, nullptr);
    RECT r{};
    ::GetClientRect(separator, &r);
    int open = 0;
    EXPECT_EQ(edge(separator, true, 0, 0, r.right, light, &open), open);
    EXPECT_GT(open, 100);
    // Read against the ground: the lit line stands well apart from it, the
    // dark one lies below it.
    EXPECT_GE(std::abs(luminance(light) - luminance(ground)), 40) << std::hex << light << " on " << ground;
    // Under the skin's table the groove's dark side lies below the ground;
    // the light scheme's grey shadow stands above it, a line that reads too.
    if (c.groove)
      EXPECT_LT(luminance(shadow), luminance(ground)) << std::hex << shadow << " on " << ground;
    else
      EXPECT_GE(std::abs(luminance(shadow) - luminance(ground)), 40) << std::hex << shadow << " on " << ground;
    Press(IDCANCEL);
  }
  SetSystemColours(before);
}

// The lists are fields of the dialog: the skin's field colour under its text,
// the rows that are not selected as well; the selected row keeps the
// system's selection.
TEST_F(ChainDialogTest, TheListsAreFieldsInTheSkinsFieldColourWithItsText) {
  OpenOn(1);
  HWND dialog = dialog_->GetSafeHwnd();
  ::SendMessage(::GetDlgItem(dialog, CDirectEdDlg::kInsert), BM_CLICK, 0, 0);
  ::SendMessage(::GetDlgItem(dialog, CDirectEdDlg::kInsert), BM_CLICK, 0, 0);
  JxPumpMessages();
  ASSERT_EQ(Rows(), 2);
  dialog_->SelectRow(1);
  ::SetFocus(::GetDlgItem(dialog, CDirectEdDlg::kActive));
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(dialog, true);
  ASSERT_FALSE(image.isNull());
  auto rgb = [](COLORREF c) { return static_cast<unsigned>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
  auto pixel = [&](HWND control, POINT p) {
    ::ClientToScreen(control, &p);
    ::ScreenToClient(dialog, &p);
    return image.pixel(p.x, p.y) & 0xFFFFFFu;
  };
  const unsigned field = rgb(SkinPlainDialogColours().field);
  const unsigned fieldText = rgb(SkinPlainDialogColours().fieldText);
  HWND installed = ::GetDlgItem(dialog, CDirectEdDlg::kInstalled);
  HWND active = ::GetDlgItem(dialog, CDirectEdDlg::kActive);
  RECT inside;
  ::GetClientRect(installed, &inside);
  // Below the last installed plug-in, and below the chain's last row.
  EXPECT_EQ(pixel(installed, POINT{inside.right - 3, inside.bottom - 3}), field);
  RECT last{};
  last.left = LVIR_BOUNDS;
  ::SendMessage(active, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&last));
  RECT list;
  ::GetClientRect(active, &list);
  const int x = std::min(last.right, list.right) - 24;
  EXPECT_EQ(pixel(active, POINT{x, last.bottom + 6}), field);
  // Row 0 is not selected: the field's ground and some of the field's text on it.
  RECT first{};
  first.left = LVIR_BOUNDS;
  ::SendMessage(active, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ(pixel(active, POINT{x, (first.top + first.bottom) / 2}), field);
  int white = 0;
  for (int x = first.left + 20; x < first.left + 120; ++x)
    for (int y = first.top; y < first.bottom; ++y)
      if (pixel(active, POINT{x, y}) == fieldText) ++white;
  EXPECT_GT(white, 10);
  // The selected row is the system's selection colour.
  EXPECT_EQ(pixel(active, POINT{x, (last.top + last.bottom) / 2}), rgb(::GetSysColor(COLOR_HIGHLIGHT)));
  // The installed list's first entry is selected, the system's selection
  // under white; the entries below it are in the field's text colour.
  white = 0;
  for (int x = 4; x < 100; ++x)
    for (int y = 0; y < 12; ++y)
      if (pixel(installed, POINT{x, y}) == 0xFFFFFFu) ++white;
  EXPECT_GT(white, 10);
  int inked = 0;
  for (int x = 4; x < 100; ++x)
    for (int y = 14; y < 30; ++y) {
      const unsigned p = pixel(installed, POINT{x, y});
      EXPECT_TRUE(p == field || p == fieldText) << std::hex << p;
      if (p == fieldText) ++inked;
    }
  EXPECT_GT(inked, 30);
}

// Frame 4127 holds the copy and paste buttons, labels 867 and 872 name the
// chain list's keys in the skin's text colour; the buttons that do nothing
// are there, hidden, and skinned where they are push buttons of the program.
TEST_F(ChainDialogTest, TheCopyFrameTheKeyLabelsAndTheIdleButtonsAreInTheDialog) {
  OpenOn(1);
  HWND dialog = dialog_->GetSafeHwnd();
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(dialog, true);
  auto pixelOf = [&](HWND control, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(control, &p);
    ::ScreenToClient(dialog, &p);
    return image.pixel(p.x, p.y) & 0xFFFFFFu;
  };
  HWND frame = ::GetDlgItem(dialog, 4127);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(::IsWindowVisible(frame));
  auto rgbOf = [](COLORREF c) {
    return static_cast<unsigned>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
  };
  EXPECT_EQ(pixelOf(frame, 3, 6), rgbOf(::GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(pixelOf(frame, 3, 7), rgbOf(::GetSysColor(COLOR_BTNHIGHLIGHT)));
  // The frame lies around both buttons, its top line above them.
  RECT box, copy, paste;
  ::GetWindowRect(frame, &box);
  ::GetWindowRect(::GetDlgItem(dialog, CDirectEdDlg::kCopy), &copy);
  ::GetWindowRect(::GetDlgItem(dialog, CDirectEdDlg::kPaste), &paste);
  EXPECT_LT(box.top + 7, copy.top);
  EXPECT_LT(box.left, copy.left);
  EXPECT_GT(box.right, paste.right);
  EXPECT_GT(box.bottom, paste.bottom);
  char text[64];
  ::GetDlgItemText(dialog, 867, text, sizeof text);
  EXPECT_STREQ(text, "M mute  S solo");
  ::GetDlgItemText(dialog, 872, text, sizeof text);
  EXPECT_STREQ(text, "E edit  Del remove");
  for (int id : {867, 872}) {
    SCOPED_TRACE(id);
    HWND label = ::GetDlgItem(dialog, id);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(::IsWindowVisible(label));
    RECT r;
    ::GetClientRect(label, &r);
    // The skin's dialog text, light on the dialog's dark ground.
    const COLORREF text = SkinPlainDialogColours().text;
    const unsigned ink = (GetRValue(text) << 16) | (GetGValue(text) << 8) | GetBValue(text);
    int inked = 0;
    for (int x = 0; x < r.right; ++x)
      for (int y = 0; y < r.bottom; ++y)
        if (pixelOf(label, x, y) == ink) ++inked;
    EXPECT_GT(inked, 10);
  }
  for (int id : CDirectEdDlg::kIdleButtons) {
    SCOPED_TRACE(id);
    HWND button = ::GetDlgItem(dialog, id);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(::IsWindowVisible(button));
  }
  EXPECT_EQ(::GetWindowLong(::GetDlgItem(dialog, 855), GWL_STYLE) & 0xF, BS_OWNERDRAW);
  EXPECT_EQ(::GetWindowLong(::GetDlgItem(dialog, 4122), GWL_STYLE) & 0xF, BS_OWNERDRAW);
  // Pressed by a program, they change nothing.
  const int32_t rows = Rows();
  for (int id : CDirectEdDlg::kIdleButtons) Press(id);
  JxPumpMessages();
  EXPECT_EQ(Rows(), rows);
  EXPECT_TRUE(::IsWindow(dialog));
}

// The three rows of buttons under the chain's list stand apart: each row's
// buttons on one line, a gap of at least three pixels between the list and the
// rows and from row to row, the last above the copy frame's line; a pressed
// button of a moved row still does its work.
TEST_F(ChainDialogTest, TheButtonRowsUnderTheChainListStandApart) {
  OpenOn(1);
  HWND dialog = dialog_->GetSafeHwnd();
  auto placed = [&](int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const std::vector<std::vector<int>> rows{{CDirectEdDlg::kUp, CDirectEdDlg::kDown, CDirectEdDlg::kProperties},
                                           {CDirectEdDlg::kMute, CDirectEdDlg::kSolo},
                                           {CDirectEdDlg::kDelete}};
  int above = placed(CDirectEdDlg::kActive).bottom;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.front());
    const RECT first = placed(row.front());
    EXPECT_GE(first.top - above, 3);
    for (int id : row) EXPECT_EQ(placed(id).top, first.top) << id;
    for (size_t i = 1; i < row.size(); ++i) EXPECT_GE(placed(row[i]).left - placed(row[i - 1]).right, 2);
    above = first.bottom;
  }
  EXPECT_LE(above, placed(4127).top + 6);
  EXPECT_LT(placed(CDirectEdDlg::kDelete).bottom, placed(CDirectEdDlg::kCopy).top);
  const int32_t rows0 = Rows();
  ::SendMessage(::GetDlgItem(dialog, CDirectEdDlg::kInsert), BM_CLICK, 0, 0);
  JxPumpMessages();
  ASSERT_EQ(Rows(), rows0 + 1);
  dialog_->SelectRow(0);
  ::SendMessage(::GetDlgItem(dialog, CDirectEdDlg::kDelete), BM_CLICK, 0, 0);
  JxPumpMessages();
  EXPECT_EQ(Rows(), rows0);
}

// The copy and paste buttons wear the skin's button look: its dark face and
// bevel, the pages in its text colour, no light-grey platform face; pasting
// is greyed while nothing was copied, and no ink of it is light then.
TEST_F(ChainDialogTest, TheCopyAndPasteButtonsWearTheSkinsButtonFace) {
  OpenOn(1);
  HWND dialog = dialog_->GetSafeHwnd();
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(dialog, true);
  ASSERT_FALSE(image.isNull());
  auto rgb = [](COLORREF c) { return static_cast<unsigned>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
  const PlainDialogColours skin = SkinPlainDialogColours();
  ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, CDirectEdDlg::kCopy)));
  for (int id : {CDirectEdDlg::kCopy, CDirectEdDlg::kPaste}) {
    SCOPED_TRACE(id);
    HWND button = ::GetDlgItem(dialog, id);
    ASSERT_NE(button, nullptr);
    const bool enabled = ::IsWindowEnabled(button) != FALSE;
    RECT r{};
    ::GetWindowRect(button, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    int face = 0, ink = 0, lightGrey = 0, light = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const unsigned p = image.pixel(x, y) & 0xFFFFFFu;
        if (p == rgb(skin.ground)) ++face;
        if (p == rgb(skin.text)) ++ink;
        if (p == 0xC0C0C0u) ++lightGrey;
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 3 * 180) ++light;
      }
    const int area = (r.right - r.left) * (r.bottom - r.top);
    ASSERT_GT(area, 400);
    EXPECT_EQ(lightGrey, 0);
    EXPECT_GT(face, area / 3);
    // The enabled button's glyph in the skin's text; the greyed one has no
    // light ink at all.
    if (enabled) {
      EXPECT_GT(ink, 40);
    } else {
      EXPECT_EQ(light, 0);
    }
    // The outer bevel: lit along the top, shaded along the bottom.
    const unsigned top = image.pixel((r.left + r.right) / 2, r.top) & 0xFFFFFFu;
    const unsigned bottom = image.pixel((r.left + r.right) / 2, r.bottom - 1) & 0xFFFFFFu;
    EXPECT_GT(top & 0xFF, rgb(skin.ground) & 0xFF);
    EXPECT_LT(bottom & 0xFF, rgb(skin.ground) & 0xFF);
  }
}

// The chain list's names are short: its one column fits the list, so no
// horizontal scroll bar stands under the rows, with three plug-ins and with
// more than the list shows at once.
TEST_F(ChainDialogTest, TheChainListHasNothingToScrollSideways) {
  for (int plugIns : {3, 12}) {
    SCOPED_TRACE(plugIns);
    OpenOn(1);
    HWND dialog = dialog_->GetSafeHwnd();
    for (int i = 0; i < plugIns; ++i) ::SendMessage(::GetDlgItem(dialog, CDirectEdDlg::kInsert), BM_CLICK, 0, 0);
    JxPumpMessages();
    ASSERT_EQ(Rows(), plugIns);
    HWND active = ::GetDlgItem(dialog, CDirectEdDlg::kActive);
    RECT inside{};
    ::GetClientRect(active, &inside);
    SCROLLINFO across{};
    across.cbSize = sizeof across;
    across.fMask = SIF_ALL;
    ::GetScrollInfo(active, SB_HORZ, &across);
    EXPECT_LE(across.nMax - across.nMin + 1, static_cast<int>(across.nPage));
    EXPECT_LE(::SendMessage(active, LVM_GETCOLUMNWIDTH, 0, 0), inside.right);
    RECT whole{};
    ::GetWindowRect(active, &whole);
    EXPECT_GE(inside.bottom, whole.bottom - whole.top - 4) << "a horizontal bar takes the list's foot";
    // Just above the list's foot, left of a vertical bar: the field or a
    // selected row, never a scroll bar's face.
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    JxPumpMessages();
    const QImage image = JxReadWindowPixels(active, false);
    ASSERT_FALSE(image.isNull());
    auto rgb = [](COLORREF c) { return static_cast<unsigned>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
    const unsigned field = rgb(SkinPlainDialogColours().field), selected = rgb(::GetSysColor(COLOR_HIGHLIGHT));
    int other = 0;
    for (int y = image.height() - 8; y < image.height() - 3; ++y)
      for (int x = image.width() / 2; x < image.width() - 24; ++x) {
        const unsigned p = image.pixel(x, y) & 0xFFFFFFu;
        if (p != field && p != selected) ++other;
      }
    EXPECT_EQ(other, 0);
    ForgetKeptChain();
  }
}

// The minimise box takes the dialog down and its paint then draws only the
// icon (the window has no client area left to show it in); restored, the
// dialog paints its controls again.
TEST_F(ChainDialogTest, TheMinimiseBoxTakesTheDialogDownAndRestoredItPaintsAsBefore) {
  OpenOn(1);
  HWND dialog = dialog_->GetSafeHwnd();
  EXPECT_TRUE(::GetWindowLong(dialog, GWL_STYLE) & WS_MINIMIZEBOX);
  ::SendMessage(dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  JxPumpMessages();
  ASSERT_TRUE(::IsIconic(dialog));
  EXPECT_FALSE(::GetUpdateRect(dialog, nullptr, FALSE));
  ::SendMessage(dialog, WM_SYSCOMMAND, SC_RESTORE, 0);
  JxPumpMessages();
  ASSERT_FALSE(::IsIconic(dialog));
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(dialog, true);
  HWND frame = ::GetDlgItem(dialog, 871);
  POINT p{20, 6};
  ::ClientToScreen(frame, &p);
  ::ScreenToClient(dialog, &p);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(image.pixel(p.x, p.y) & 0xFFFFFFu,
            static_cast<unsigned>((GetRValue(shadow) << 16) | (GetGValue(shadow) << 8) | GetBValue(shadow)));
}

// Help asks the application for the dialog's own help topic.
class HelpRecordingApp : public CWinApp {
 public:
  HelpRecordingApp() : CWinApp("chainhelp") {}
  void WinHelp(DWORD_PTR helpId, UINT command) override { asked.emplace_back(helpId, command); }
  std::vector<std::pair<DWORD_PTR, UINT>> asked;
};

TEST_F(ChainDialogTest, HelpAsksForTheDialogsHelpTopic) {
  if (AfxGetApp()) GTEST_SKIP() << "an application object exists already";
  HelpRecordingApp app;
  OpenOn(1);
  ::SendMessage(::GetDlgItem(dialog_->GetSafeHwnd(), CDirectEdDlg::kHelp), BM_CLICK, 0, 0);
  JxPumpMessages();
  ASSERT_EQ(app.asked.size(), 1u);
  EXPECT_EQ(app.asked[0].first, static_cast<DWORD_PTR>(0x20000 + 2879));
  EXPECT_EQ(app.asked[0].second, 1u);
  delete dialog_;
  dialog_ = nullptr;
}

}  // namespace
