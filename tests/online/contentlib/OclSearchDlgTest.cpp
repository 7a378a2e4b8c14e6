// The advanced search as the user meets it: the last search shown again, the
// date picker following its box, and the query the choices make.

#include "core/settings/ProgramProfile.h"
#include "online/contentlib/OclSearchDlg.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/DateTimeControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"
#include "support/SkinnedControlPixels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>

namespace {

bool Checked(HWND dialog, int id) { return SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The click goes to the control's left end at half its height, in the control's own client
// coordinates, as a user would hit the mark of a check box or radio button.
void Click(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  RECT r{};
  GetClientRect(item, &r);
  JxClickClient(item, POINT{6, (r.bottom - r.top) / 2});
}

class OclSearch : public testing::Test {
 protected:
  void SetUp() override {
    // The settings file is emptied before the application object is made, so no choice stored by
    // an earlier test is read back.
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    app_ = std::make_unique<CWinApp>("OclSearchTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    app_.reset();
  }
  std::unique_ptr<CWinApp> app_;
};

TEST_F(OclSearch, TheLastCategoryChoosesWhereToSearch) {
  const OclCategory rock{"Rock", "12", {}};
  // "video" is a type name and checks that type's own button, "12" is the id of the category
  // handed in and checks the active-category button, and an empty string checks the button for
  // everything.
  struct Case {
    const char* last;
    int checked;
  } cases[] = {{"video", 1365}, {"12", COclSearchDlg::kActiveId}, {"", COclSearchDlg::kAllId}};
  for (const Case& c : cases) {
    COclSearchDlg dialog(nullptr);
    dialog.SetFromQuery("blue", &rock, c.last, "", 1);
    ASSERT_TRUE(dialog.Create(COclSearchDlg::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    EXPECT_TRUE(Checked(dialog.GetSafeHwnd(), c.checked)) << c.last;
    EXPECT_TRUE(Checked(dialog.GetSafeHwnd(), COclSearchDlg::kAndId)) << c.last;
    dialog.DestroyWindow();
  }
}

// "Start search" and Cancel stood on black bands: their template places
// were taller than the button picture.
TEST_F(OclSearch, NoButtonStandsOnABlackBand) {
  const OclCategory rock{"Rock", "12", {}};
  COclSearchDlg dialog(nullptr);
  dialog.SetFromQuery("blue", &rock, "12", "", 1);
  ASSERT_TRUE(dialog.Create(COclSearchDlg::IDD, nullptr));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  HWND hwnd = dialog.GetSafeHwnd();
  const QImage image = jxtest::RepaintedWindow(hwnd);
  const std::vector<int> looked = jxtest::ExpectEachSkinnedPushButtonShowsItsLowerEdge(hwnd, image);
  // The helper returns the ids it examined. Without this line a button it passed over would go
  // unnoticed, because none of its expectations would have run for it.
  for (int id : {static_cast<int>(IDOK), static_cast<int>(IDCANCEL)}) EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), id)) << "button " << id;
  jxtest::ExpectNoBareBlackRowInTheSkinnedControls(hwnd, image);
}

TEST_F(OclSearch, TheChoicesMakeTheQuery) {
  const OclCategory rock{"Rock", "12", {}};
  COclSearchDlg dialog(nullptr);
  dialog.SetFromQuery("blue sky", &rock, "12", "", 1);
  ASSERT_TRUE(dialog.Create(COclSearchDlg::IDD, nullptr));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  HWND hwnd = dialog.GetSafeHwnd();
  HWND picker = GetDlgItem(hwnd, COclSearchDlg::kDateId);
  EXPECT_FALSE(IsWindowEnabled(picker));
  char name[64] = {};
  GetWindowText(GetDlgItem(hwnd, COclSearchDlg::kCategoryNameId), name, sizeof name);
  EXPECT_STREQ(name, "Rock");
  OclQuery query;
  // UpdateData(TRUE) moves the controls' state into the dialog's members, so it comes before
  // BuildQuery each time.
  dialog.UpdateData(TRUE);
  dialog.BuildQuery(&query);
  EXPECT_EQ(query.searchText, "blue sky");
  EXPECT_EQ(query.searchMethod, 1);
  EXPECT_EQ(query.category, "12");
  EXPECT_FALSE(query.categoryIsType);
  EXPECT_TRUE(query.date.empty());
  // The other words button, images only, and a date.
  Click(hwnd, COclSearchDlg::kOrId);
  Click(hwnd, 1364);
  Click(hwnd, COclSearchDlg::kSinceId);
  EXPECT_TRUE(IsWindowEnabled(picker));
  // Month 3 and day 9 have one digit, and the query must pad both: "2026-03-09".
  SYSTEMTIME day{};
  day.wYear = 2026;
  day.wMonth = 3;
  day.wDay = 9;
  SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&day));
  dialog.UpdateData(TRUE);
  // The same query object is filled a second time, so "12" and the false categoryIsType of the
  // first call must be overwritten, not merely left when unset.
  dialog.BuildQuery(&query);
  EXPECT_EQ(query.searchMethod, 2);
  EXPECT_EQ(query.category, "image");
  EXPECT_TRUE(query.categoryIsType);
  EXPECT_EQ(query.date, "2026-03-09");
  Click(hwnd, COclSearchDlg::kSinceId);
  EXPECT_FALSE(IsWindowEnabled(picker));
}

}  // namespace
