// The guide's settings dialog: its check boxes show "DeletePardoData" and
// the two display bits of "RepresentingFlags"; OK stores what the user
// clicked and keeps the other bits; Cancel changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/settings/ProgramSettings.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgSettingsDlg.h"

namespace {

// The dialog run modally with the user's clicks, posted once it shows.
class ScriptedSettings : public CEPGSettingsDlg {
 public:
  using CEPGSettingsDlg::CEPGSettingsDlg;
  // The base class runs first because it sets the check boxes that shown then records. Clicks are
  // posted rather than sent, so they wait in the queue until the modal loop runs and cannot alter
  // what shown has just read.
  BOOL OnInitDialog() override {
    const BOOL result = CEPGSettingsDlg::OnInitDialog();
    for (int id : {IDC_EPG_DELETE_DATA, IDC_EPG_SHOW_PICTURES, IDC_EPG_SYNCHRONIZED})
      shown.push_back(::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED);
    for (int id : clicks) Click(id);
    return result;
  }
  // A failed ASSERT_NE leaves only Click, so the remaining clicks are still posted.
  void Click(int id) {
    HWND item = ::GetDlgItem(m_hWnd, id);
    ASSERT_NE(item, nullptr) << id;
    RECT r{};
    ::GetClientRect(item, &r);
    // Mouse messages carry coordinates relative to the window that receives them, so half the
    // client size hits the middle of the control.
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessage(item, WM_LBUTTONUP, 0, at);
  }
  std::vector<int> clicks;
  // Holds delete, pictures, synchronized in that order; Case::shown must list them the same way.
  std::vector<bool> shown;
};

// ProgramSettings is shared by the whole process, so each test puts back the two values it found.
class GuideSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDelete_ = ProgramSettings.DeletePardoData;
    savedFlags_ = ProgramSettings.RepresentingFlags;
  }
  void TearDown() override {
    ProgramSettings.DeletePardoData = savedDelete_;
    ProgramSettings.RepresentingFlags = savedFlags_;
    JxDestroyThreadWindows();
  }
  CJXEPG guide_;
  int32_t savedDelete_ = 0, savedFlags_ = 3;
};

}  // namespace

TEST_F(GuideSettings, OkStoresTheClickedOptionsAndKeepsTheOtherBits) {
  struct Case {
    const char* name;
    int32_t deleteData, flags;
    std::vector<int> clicks;
    std::vector<bool> shown;
    int32_t storedDelete, storedFlags;
  };
  // Pictures is bit 1 and synchronized is bit 2 of the flags: 7 without pictures gives 6, 3
  // without synchronized gives 1. In 0x12 the 0x10 part has no box and must survive OK.
  const std::vector<Case> cases = {
      {"pictures off keeps bit 4", 0, 7, {IDC_EPG_SHOW_PICTURES, IDOK}, {false, true, true}, 0, 6},
      {"times off", 0, 3, {IDC_EPG_SYNCHRONIZED, IDOK}, {false, true, true}, 0, 1},
      {"both on again", 1, 0, {IDC_EPG_SHOW_PICTURES, IDC_EPG_SYNCHRONIZED, IDOK}, {true, false, false}, 1, 3},
      {"delete the data", 0, 3, {IDC_EPG_DELETE_DATA, IDOK}, {false, true, true}, 1, 3},
      {"OK alone changes nothing", 1, 0x12, {IDOK}, {true, false, true}, 1, 0x12},
  };
  for (const Case& c : cases) {
    ProgramSettings.DeletePardoData = c.deleteData;
    ProgramSettings.RepresentingFlags = c.flags;
    ScriptedSettings dialog(&guide_, nullptr);
    dialog.clicks = c.clicks;
    EXPECT_EQ(dialog.DoModal(), IDOK) << c.name;
    EXPECT_EQ(dialog.shown, c.shown) << c.name;
    EXPECT_EQ(ProgramSettings.DeletePardoData, c.storedDelete) << c.name;
    EXPECT_EQ(ProgramSettings.RepresentingFlags, c.storedFlags) << c.name;
  }
}

TEST_F(GuideSettings, CancelLeavesBothSettingsAsTheyWere) {
  ProgramSettings.DeletePardoData = 0;
  ProgramSettings.RepresentingFlags = 7;
  ScriptedSettings dialog(&guide_, nullptr);
  // If Cancel stored these three toggles, the settings would become 1 and 4 instead of staying 0
  // and 7.
  dialog.clicks = {IDC_EPG_DELETE_DATA, IDC_EPG_SHOW_PICTURES, IDC_EPG_SYNCHRONIZED, IDCANCEL};
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(ProgramSettings.DeletePardoData, 0);
  EXPECT_EQ(ProgramSettings.RepresentingFlags, 7);
}

TEST_F(GuideSettings, WithoutAGuideOkTakesNothing) {
  // Both values are nonzero, so storing cleared boxes would show up as a change.
  ProgramSettings.DeletePardoData = 1;
  ProgramSettings.RepresentingFlags = 3;
  ScriptedSettings dialog(nullptr, nullptr);
  dialog.clicks = {IDOK};
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(ProgramSettings.DeletePardoData, 1);
  EXPECT_EQ(ProgramSettings.RepresentingFlags, 3);
}
