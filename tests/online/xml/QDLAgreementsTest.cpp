// The catalogue's terms of use as the user meets them: "Continue..." follows
// the check box, the acceptance is remembered, and once accepted the terms
// never show again.

#include "core/settings/ProgramProfile.h"
#include "online/xml/QDLAgreements.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ModalSteps.h"
#include "support/TestSupport.h"
#include "support/SkinnedControlPixels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

namespace {

// Clicks the middle of a control: a client area of 80 by 20 is hit at (40, 10). A null dialog
// means the active window. The ASSERT leaves only this helper, so the calling test goes on after a
// missing control.
void Click(HWND dialog, int id) {
  if (!dialog) dialog = GetActiveWindow();
  HWND item = GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  RECT r{};
  GetClientRect(item, &r);
  JxClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

class QDLAgreement : public testing::Test {
 protected:
  void SetUp() override {
    // An empty program ini means that no acceptance is on record when a test begins.
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    app_ = std::make_unique<CWinApp>("QDLAgreementTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
  }
  void TearDown() override {
    // The windows go before the application object, so none of them outlives it.
    JxDestroyThreadWindows();
    app_.reset();
  }
  std::unique_ptr<CWinApp> app_;
};

TEST_F(QDLAgreement, ContinueFollowsTheCheckBox) {
  CQDLAgreements dialog(nullptr);
  ASSERT_TRUE(dialog.Create(CQDLAgreements::IDD, nullptr));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  HWND hwnd = dialog.GetSafeHwnd();
  HWND ok = GetDlgItem(hwnd, IDOK);
  EXPECT_FALSE(IsWindowEnabled(ok));
  char text[256] = {};
  // Reads at most 255 characters, so the phrase looked for has to stand near the beginning of the
  // terms.
  GetWindowText(dialog.m_Text.GetSafeHwnd(), text, sizeof text);
  EXPECT_NE(std::string(text).find("Terms and conditions"), std::string::npos) << text;
  Click(hwnd, CQDLAgreements::kCheckId);
  // The button is looked at only after ContinueModal() has run, both for the tick and for its
  // removal.
  dialog.ContinueModal();
  EXPECT_TRUE(IsWindowEnabled(ok));
  Click(hwnd, CQDLAgreements::kCheckId);
  dialog.ContinueModal();
  EXPECT_FALSE(IsWindowEnabled(ok));
}

// "Continue..." and Cancel stood on black bands: their template places were
// taller than the button picture.
TEST_F(QDLAgreement, NoButtonStandsOnABlackBand) {
  CQDLAgreements dialog(nullptr);
  ASSERT_TRUE(dialog.Create(CQDLAgreements::IDD, nullptr));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  HWND hwnd = dialog.GetSafeHwnd();
  const QImage image = jxtest::RepaintedWindow(hwnd);
  const std::vector<int> looked = jxtest::ExpectEachSkinnedPushButtonShowsItsLowerEdge(hwnd, image);
  // Makes sure that both buttons were among those examined; otherwise the check above could pass
  // without having looked at them.
  for (int id : {static_cast<int>(IDOK), static_cast<int>(IDCANCEL)}) EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), id)) << "button " << id;
  jxtest::ExpectNoBareBlackRowInTheSkinnedControls(hwnd, image);
}

TEST_F(QDLAgreement, AcceptingIsRememberedAndCancelIsNot) {
  // The steps are armed beforehand because ShowQDLAgreement() returns only once the dialog has
  // been answered. Cancel must give false and leave the stored value at 0.
  jxtest::ModalSteps::Arm({[](HWND) {}, [](HWND w) { Click(w, IDCANCEL); }});
  EXPECT_FALSE(ShowQDLAgreement());
  EXPECT_EQ(CProgramProfile().ReadIniInt("QDLAgreement", "Read", 0), 0);
  // The box is ticked before IDOK is clicked, as that button is disabled until then. The steps
  // answer one dialog; the last call of the test arms none and must return true by the stored 1
  // alone.
  jxtest::ModalSteps::Arm({[](HWND) {}, [](HWND w) { Click(w, CQDLAgreements::kCheckId); }, [](HWND) {},
                           [](HWND w) { Click(w, IDOK); }});
  EXPECT_TRUE(ShowQDLAgreement());
  EXPECT_EQ(CProgramProfile().ReadIniInt("QDLAgreement", "Read", 0), 1);
  // Accepted once: no dialog at all.
  EXPECT_TRUE(ShowQDLAgreement());
}

}  // namespace
