// The designer's name table and the backup names of generated skin files.
#include <gtest/gtest.h>

#include <ctime>

#include "gui/dialogs/designer/CJX_BeautyDialogDesigner.h"

TEST(DesignerNames, FirstEntryOfANameStaysAndIdMinusOneIsRefused) {
  CJX_BeautyDialogDesigner designer;
  CWnd* parent = reinterpret_cast<CWnd*>(0x10);  // only compared, never used
  EXPECT_TRUE(designer.AddControlEntry("IDC_MONO", 192, nullptr, nullptr));
  EXPECT_FALSE(designer.AddControlEntry("IDC_MONO", 193, nullptr, parent));
  EXPECT_FALSE(designer.AddControlEntry("IDC_NONE", -1, nullptr, nullptr));
  EXPECT_TRUE(designer.AddControlEntry("IDC_OTHER", 194, nullptr, parent));

  EXPECT_EQ(designer.GetControlId("IDC_MONO"), 192);
  EXPECT_EQ(designer.GetControlId("idc_mono"), -1);  // names keep their letter case
  EXPECT_EQ(designer.GetControlId("IDC_NONE"), -1);
  EXPECT_STREQ(designer.GetControlNameById(194), "IDC_OTHER");
  EXPECT_EQ(designer.GetControlNameById(195), nullptr);
  EXPECT_EQ(designer.GetControlValueByName("IDC_MONO"), nullptr);
  EXPECT_EQ(designer.GetControlValueByName("IDC_OTHER"), parent);

  EXPECT_TRUE(designer.CheckControlName("IDC_FREE", false));
  EXPECT_FALSE(designer.CheckControlName("IDC_MONO", false));
  EXPECT_TRUE(designer.CheckControlName("IDC_MONO", true));
  EXPECT_FALSE(designer.CheckControlName("IDC_FREE", true));

  // Removal needs name and id together.
  EXPECT_FALSE(designer.RemoveControlEntry("IDC_MONO", 194));
  EXPECT_TRUE(designer.RemoveControlEntry("IDC_MONO", 192));
  EXPECT_EQ(designer.GetControlId("IDC_MONO"), -1);
  EXPECT_FALSE(designer.RemoveControlEntry("IDC_MONO", 192));
}

TEST(DesignerNames, BackupNameAppendsTheTimeWithoutBlanksOrColons) {
  struct Case {
    const char* path;
    int day;
    int hour;
    const char* expected;
  };
  const Case cases[] = {
      {"/skins/CDlg.ini", 12, 23, "/skins/CDlg.ini_Sat_Dec_12_23_43_34_2026_.ini"},
      // asctime pads the day with a blank, which becomes a second "_".
      {"/skins/CDlg.ini", 5, 9, "/skins/CDlg.ini_Sat_Dec__5_09_43_34_2026_.ini"},
      // The folder keeps its own blanks: the backup lies beside the file.
      {"/my skins/a.ini", 12, 23, "/my skins/a.ini_Sat_Dec_12_23_43_34_2026_.ini"},
  };
  for (const Case& c : cases) {
    struct tm t = {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = 43;
    t.tm_sec = 34;
    t.tm_wday = 6;  // the weekday is printed as given
    EXPECT_EQ(CJX_BeautyDialogDesigner::MakeBackupPath(c.path, t), c.expected) << c.path;
  }
}
