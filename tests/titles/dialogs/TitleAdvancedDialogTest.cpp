// The advanced title settings as a person uses them: numbers typed or
// pasted into the offset edits keep only what they may hold, an effect
// switched on takes its usual colour and sizes, OK writes the offsets and
// Cancel puts back what the dialog found.
#include "titles/dialogs/TitleAdvancedDialog.h"

#include "TitleDialogFixture.h"

namespace {

using AdvancedProbe = Modeless<CVideoTitleAdvancedDlg>;

class TitleAdvancedDialogTest : public TitleDialogTest {
 protected:
  void SetUp() override {
    TitleDialogTest::SetUp();
    movie_ = NewMovie(2);
    title_ = NewTitle(movie_);
    record_ = GetTitleRecord(title_);
  }
  ProjektInfo* movie_ = nullptr;
  PlayListEntry* title_ = nullptr;
  TitleObjectRecord* record_ = nullptr;
};

TEST(TitleNumberFilter, KeepsDigitsALeadingSignAndTheRange) {
  struct Case {
    const char* typed;
    const char* kept;
    int value;
  };
  const Case cases[] = {{"-1a2", "-12", -12}, {"150", "99", 99},  {"3.7", "37", 37},   {"-150", "-99", -99},
                        {"+5", "+5", 5},      {"1-2", "12", 12},  {"-", "-", 0},      {"", "", 0},
                        {"abc", "", 0},       {"0099", "0099", 99}, {"99999999999", "99", 99}};
  for (const Case& c : cases) {
    int value = -1000;
    EXPECT_EQ(FilterSignedNumberText(c.typed, -99, 99, &value), c.kept) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
  }
}

TEST_F(TitleAdvancedDialogTest, TypedAndPastedNumbersAreFilteredAndOkWritesThem) {
  record_->tr_Flags |= kTitleShadow | kTitle3D;  // their edits are enabled
  AdvancedProbe dialog(nullptr);
  dialog.m_pObject = title_;
  ASSERT_TRUE(dialog.Open());
  ASSERT_TRUE(dialog.m_bFilled);
  struct Case {
    int edit;
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{CVideoTitleAdvancedDlg::kShadowXId, "-1a2", "-12"},
                        Case{CVideoTitleAdvancedDlg::k3DXId, "150", "99"},
                        Case{CVideoTitleAdvancedDlg::k3DYId, "3.7", "37"}}) {
    TypeInto(&dialog, c.edit, c.typed);
    EXPECT_EQ(TextOf(&dialog, c.edit), c.shown) << c.typed;
  }
  // The fields stay when the focus leaves them.
  ::SetFocus(dialog.GetSafeHwnd());
  JxPumpMessages();
  EXPECT_EQ(TextOf(&dialog, CVideoTitleAdvancedDlg::kShadowXId), "-12");
  // A paste replaces the selection and is filtered the same way.
  HWND edit = ::GetDlgItem(dialog.GetSafeHwnd(), CVideoTitleAdvancedDlg::kShadowYId);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  ::SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x-4y5"));
  JxPumpMessages();
  EXPECT_EQ(TextOf(&dialog, CVideoTitleAdvancedDlg::kShadowYId), "-45");
  // The offsets reach the record only with OK.
  EXPECT_EQ(record_->tr_ShadowOffsetX, 0);
  Click(&dialog, IDOK);
  EXPECT_EQ(record_->tr_ShadowOffsetX, -12);
  EXPECT_EQ(record_->tr_ShadowOffsetY, -45);
  EXPECT_EQ(record_->tr_3DOffsetX, 99);
  EXPECT_EQ(record_->tr_3DOffsetY, 37);
  dialog.DestroyWindow();
}

TEST_F(TitleAdvancedDialogTest, AnEffectSwitchedOnTakesItsDefaultsAndCancelPutsTheOldLookBack) {
  title_->ple_VideoMixFlags |= kTitleBlackBackground;
  record_->tr_ShadowColor = 0xFFFFFF;  // white vanishes on the black background
  record_->tr_OutlineColor = 0x123456;
  AdvancedProbe dialog(nullptr);
  dialog.m_pObject = title_;
  ASSERT_TRUE(dialog.Open());
  EXPECT_TRUE(Checked(&dialog, CVideoTitleAdvancedDlg::kBlackBackgroundId));
  EXPECT_FALSE(Enabled(&dialog, CVideoTitleAdvancedDlg::kShadowXId));
  Click(&dialog, CVideoTitleAdvancedDlg::kShadowId);
  EXPECT_TRUE(record_->tr_Flags & kTitleShadow);
  EXPECT_EQ(record_->tr_ShadowColor, 0x000000u);
  EXPECT_EQ(record_->tr_ShadowOffsetX, 3);
  EXPECT_EQ(record_->tr_ShadowOffsetY, 3);
  EXPECT_EQ(TextOf(&dialog, CVideoTitleAdvancedDlg::kShadowXId), "3");
  EXPECT_TRUE(Enabled(&dialog, CVideoTitleAdvancedDlg::kShadowXId));
  Click(&dialog, CVideoTitleAdvancedDlg::kBorderId);
  EXPECT_TRUE(record_->tr_Flags & kTitleOutline);
  EXPECT_EQ(record_->tr_OutlineColor, 0x123456u);  // visible: kept
  EXPECT_EQ(record_->tr_OutlineWidth, 2);
  Click(&dialog, CVideoTitleAdvancedDlg::kWhiteBackgroundId);
  EXPECT_EQ(title_->ple_VideoMixFlags & (kTitleBlackBackground | kTitleWhiteBackground), kTitleWhiteBackground);
  Click(&dialog, IDCANCEL);
  EXPECT_FALSE(record_->tr_Flags & (kTitleShadow | kTitleOutline));
  EXPECT_EQ(record_->tr_ShadowColor, 0xFFFFFFu);
  EXPECT_EQ(record_->tr_ShadowOffsetX, 0);
  EXPECT_EQ(record_->tr_OutlineWidth, 0);
  EXPECT_EQ(title_->ple_VideoMixFlags & (kTitleBlackBackground | kTitleWhiteBackground), kTitleBlackBackground);
  dialog.DestroyWindow();
}

}  // namespace
