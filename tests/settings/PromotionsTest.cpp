// The photo program offer and the online services promotion as a user
// answers them: the versions that need no offer, the missing program's
// message, the download request and the commands sent to the main window.
#include "settings/dialogs/Promotions.h"

#include "core/DialogScript.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace promotions_test {

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// MainProc is a plain function with no way to the fixture, so what it records goes through this
// global. A test with several cases must clear it before each case, or the counts add up.
std::vector<Posted> g_posted;

// Records just WM_COMMAND and message 1184, so the creation, activation and painting messages a
// window also gets don't disturb the counts. Recorded messages still go on to DefWindowProc.
LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND || msg == 1184) g_posted.push_back({msg, wParam, lParam});
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class Promotions : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    profile_ = std::make_unique<CProgramProfile>();
    before_ = SetProgramProfile(profile_.get());
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "PromotionsMain";
    RegisterClass(&wc);
    main_ = CreateWindowEx(0, "PromotionsMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                           nullptr, nullptr, nullptr);
    app_ = std::make_unique<CWinApp>("PromotionsTest");
    mainWnd_.Attach(main_);
    app_->m_pMainWnd = &mainWnd_;
    // Cleared last, so nothing recorded while the window was being set up counts in the test.
    g_posted.clear();
  }
  // The application lets go of the wrapper first, then the wrapper of the handle, and only then is
  // the window destroyed. The earlier profile is put back while profile_ is still alive, so the
  // program never points at a freed one.
  void TearDown() override {
    app_->m_pMainWnd = nullptr;
    mainWnd_.Detach();
    DestroyWindow(main_);
    app_.reset();
    SetProgramProfile(before_);
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  std::unique_ptr<CProgramProfile> profile_;
  CProgramProfile* before_ = nullptr;
  std::unique_ptr<CWinApp> app_;
  CWnd mainWnd_;
  HWND main_ = nullptr;
  ScriptedRequesters requesters_;
};

TEST_F(Promotions, ACurrentOrUnreadablePhotoProgramNeedsNoOffer) {
  // 1 is lower than 30, which does get the offer in the next test, yet it answers like 60 and 75.
  // The rule is therefore no plain "older than" comparison.
  for (int version : {60, 75, 1}) EXPECT_EQ(1, ShowPhotoProgramOfferFor(version)) << version;
  EXPECT_TRUE(requesters_.Shown().empty());
  EXPECT_EQ(0, GetInstalledPhotoProgramVersion());
}

TEST_F(Promotions, TheOffersAnswersDependOnTheButtonAndTheInstalledVersion) {
  struct Case {
    int version;
    int button;
    int result;
    size_t messages;
  };
  // OK gives 1 with version 30, but 2 and one message with version 0. Cancel gives 2 without a
  // message, so the result alone doesn't tell the two apart.
  for (const Case& c : {Case{30, IDOK, 1, 0}, Case{0, IDOK, 2, 1}, Case{30, IDCANCEL, 2, 0},
                        Case{0, CDraVikUpdateDlg::kMoreInfo, 6, 0}}) {
    requesters_.Clear();
    g_posted.clear();
    // Armed before the call, because the offer runs its modal loop inside ShowPhotoProgramOfferFor
    // and returns only when the dialog has ended.
    dialogtest::ModalScript script([&](HWND d) { dialogtest::Click(d, c.button); });
    EXPECT_EQ(c.result, ShowPhotoProgramOfferFor(c.version)) << c.button;
    ASSERT_EQ(c.messages, requesters_.Shown().size());
    if (c.messages) EXPECT_NE(requesters_.Shown()[0].text.find("not installed"), std::string::npos);
    const bool download = c.button == CDraVikUpdateDlg::kMoreInfo;
    ASSERT_EQ(download ? 1u : 0u, g_posted.size());
    // The low word of a WM_COMMAND's wParam is the command's number. No messages are pumped here,
    // so the command must have reached the main window by the time the offer returns.
    if (download) EXPECT_EQ(5817u, LOWORD(g_posted[0].wParam));
  }
}

TEST_F(Promotions, ASilencedOfferEndsAtOnceAndAMissingProgramIsStillReported) {
  dialogtest::ModalScript script([](HWND d) {
    // The box must be clicked before OK, which ends the dialog.
    dialogtest::Click(d, CDraVikUpdateDlg::kDontShowAgain);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_EQ(1, ShowPhotoProgramOfferFor(30));
  // The default of 0 makes a missing entry fail, so the 1 must really have been written.
  EXPECT_EQ(1, ReadProgramIniInt("Hidden Dialogs", "0x15c7", 0));
  EXPECT_EQ(2, ShowPhotoProgramOfferFor(0));  // no dialog: no script armed
  ASSERT_EQ(1u, requesters_.Shown().size());
}

TEST_F(Promotions, ThePromotionsButtonsRunTheirOnlineCommandsThroughTheMainWindow) {
  const std::pair<int, LPARAM> cases[] = {{4956, 34282}, {4958, 34285}, {4957, 52000}, {4959, 52000}};
  for (auto [button, command] : cases) {
    g_posted.clear();
    // The init capture makes a plain copy, since C++17 doesn't let a lambda capture a structured
    // binding by name.
    dialogtest::ModalScript script([button = button](HWND d) { dialogtest::Click(d, button); });
    ShowOnlineServicesPromotion(nullptr);
    // A command still in the queue when the dialog closes reaches MainProc only through this pump.
    JxPumpMessages();
    ASSERT_EQ(1u, g_posted.size()) << button;
    EXPECT_EQ(1184u, g_posted[0].message);
    // The wParam is 5 for all four buttons; the lParam alone tells the commands apart.
    EXPECT_EQ(5u, g_posted[0].wParam);
    EXPECT_EQ(command, g_posted[0].lParam);
  }
}

TEST_F(Promotions, ThePromotionOpensWithTheFocusOnOkAndEnterStartsNoService) {
  RECT ok{}, lowest{}, client{};
  HWND focused = nullptr;
  int focusedId = 0;
  // Everything is measured inside the script, while the dialog's windows exist; the checks after
  // the call work on these copies.
  dialogtest::ModalScript script([&](HWND d) {
    focused = GetFocus();
    focusedId = focused ? GetDlgCtrlID(focused) : 0;
    GetClientRect(d, &client);
    GetWindowRect(GetDlgItem(d, IDOK), &ok);
    MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&ok), 2);
    for (int id : {4981, 4956, 4957, 4982, 4958, 4959}) {
      RECT r{};
      GetWindowRect(GetDlgItem(d, id), &r);
      MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
      if (r.bottom > lowest.bottom) lowest = r;
    }
    // Enter as the keyboard gives it to the focused control, through the
    // dialog's own loop.
    PostMessage(focused, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    // The release carries the same scan code and repeat count as the press, with bits 30 and 31
    // set besides: the key was down before and is now going up.
    PostMessage(focused, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC01C0001u));
  });
  ShowOnlineServicesPromotion(nullptr);
  JxPumpMessages();
  // Checked first, because if the script had not run, an empty g_posted would prove nothing.
  ASSERT_TRUE(script.Ran());
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focusedId, IDOK);
  EXPECT_TRUE(g_posted.empty()) << "Enter ran an online service";
  // Without the skin's pictures the dialog ends below the offers: OK stands
  // a button's height under the lowest offer, the margin below it as wide.
  const int button = ok.bottom - ok.top;
  EXPECT_GT(ok.top, lowest.bottom);
  EXPECT_LE(ok.top - lowest.bottom, button);
  EXPECT_LE(client.bottom - ok.bottom, button);
}

TEST_F(Promotions, AClickOutsideClosesThePromotionWithoutACommand) {
  dialogtest::ModalScript script([this](HWND d) {
    // Tells the dialog that it loses the activation to the main window. The script clicks nothing,
    // so this is all it gives the dialog to close on.
    SendMessage(d, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(main_));
  });
  ShowOnlineServicesPromotion(nullptr);
  JxPumpMessages();
  EXPECT_TRUE(g_posted.empty());
}

}  // namespace promotions_test
