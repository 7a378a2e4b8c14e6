// The skin colour and font tables read from the layout file, the display font
// rules and the two compositor window functions.
#include "LegacyTestSupport.h"

#include "core/memory/ProgramBase.h"
#include "gui/legacy/SkinTables.h"

namespace {

using legacy_test::SkinFileTest;

class SkinTablesTest : public SkinFileTest {};

TEST_F(SkinTablesTest, WithoutLayoutFileTheDefaultsHold) {
  EXPECT_EQ(GetSkinColor(11), COLORREF{0x0000FF});  // pure red in COLORREF order
  // Entries 0 and 43 have no default colour and give the marker value instead.
  EXPECT_EQ(GetSkinColor(0), kSkinNoColor);
  // A COLORREF holds red in its lowest byte, so this is red 255, green 104, blue 4.
  EXPECT_EQ(GetSkinColor(38), COLORREF{0x0468FF});
  EXPECT_EQ(GetSkinColor(43), kSkinNoColor);
}

TEST_F(SkinTablesTest, ColourEntriesTakeOnlyValidValues) {
  WriteLayout(
      "[MENU_COLORS]\n"
      "COMMON_COLOR_MENU_TEXT_NORMAL=10,20,30\n"
      "COMMON_COLOR_MENU_TEXT_SELECTED=300,20,30\n"
      "COMMON_COLOR_MENU_TEXT_DISABLED=1,2,3,1\n"
      "COMMON_COLOR_MENU_BKG_NORMAL=1,2,3,0\n"
      "[MAINFRAME]\n"
      "COMMON_COLOR_TEXT_NORMAL=0,0,0\n");
  EXPECT_EQ(GetSkinColor(11), RGB(10, 20, 30));
  EXPECT_EQ(GetSkinColor(12), COLORREF{0xFFFFFF});  // red 300 keeps the default
  EXPECT_EQ(GetSkinColor(13), COLORREF{0x505050});  // a flag other than 0 keeps it too
  EXPECT_EQ(GetSkinColor(14), RGB(1, 2, 3));
  // Entry 0 has no default, yet a value in the file gives it one, and black is accepted like other
  // colours.
  EXPECT_EQ(GetSkinColor(0), RGB(0, 0, 0));
}

TEST_F(SkinTablesTest, TablesAreReadOncePerSession) {
  WriteLayout("[ARRANGER]\nEVEN_TRACK_COLOR=1,1,1\nTRACK_FRAMEBKG_FONT=-20,700,1,1\n");
  // The first lookup reads the layout file. The rewrite below must then go unnoticed by both
  // tables until ResetSkinTables discards what was read.
  EXPECT_EQ(GetSkinColor(16), RGB(1, 1, 1));
  EXPECT_EQ(GetSkinFont(3)->lfHeight, -20);
  WriteLayout("[ARRANGER]\nEVEN_TRACK_COLOR=9,9,9\nTRACK_FRAMEBKG_FONT=-30,400,0,0\n");
  EXPECT_EQ(GetSkinColor(16), RGB(1, 1, 1));
  EXPECT_EQ(GetSkinFont(3)->lfHeight, -20);
  ResetSkinTables();  // the next start
  EXPECT_EQ(GetSkinColor(16), RGB(9, 9, 9));
  EXPECT_EQ(GetSkinFont(3)->lfHeight, -30);
}

TEST_F(SkinTablesTest, FontEntriesChangeSizeWeightAndStyleOnly) {
  // The entry gives height, weight and two style flags but no face name, so the face must stay the
  // default "Tahoma".
  WriteLayout("[ARRANGEMENT_OBJECT]\nSB_TEXT_FONT=-16,700,1,1\n");
  // Font 0 has no line in the file and shows the defaults that font 4 departs from.
  const LOGFONT* plain = GetSkinFont(0);
  EXPECT_EQ(plain->lfHeight, -13);
  EXPECT_EQ(plain->lfWeight, 400);
  EXPECT_STREQ(plain->lfFaceName, "Tahoma");
  const LOGFONT* f = GetSkinFont(4);
  EXPECT_EQ(f->lfHeight, -16);
  EXPECT_EQ(f->lfWeight, 700);
  EXPECT_EQ(f->lfUnderline, 1);
  EXPECT_EQ(f->lfItalic, 1);
  EXPECT_STREQ(f->lfFaceName, "Tahoma");
}

TEST_F(SkinTablesTest, DisplayFontName) {
  // SampleBase is global, so the test keeps the old pointer and puts it back at the end. Otherwise
  // it would go on pointing at the local base after the test returns.
  ProgramBase* saved = SampleBase;
  SampleBase = nullptr;
  EXPECT_STREQ(GetDisplayFontName(0), "Arial");
  ProgramBase base{};
  std::strcpy(base.sb_ProgramFontName, "Liberation Sans");
  SampleBase = &base;
  EXPECT_STREQ(GetDisplayFontName(0), "Liberation Sans");
  // Without the font library's own face, flag 1 gives Arial whatever the base holds.
  EXPECT_STREQ(GetDisplayFontName(1), "Arial");
  // InitDisplayFont overwrites the name stored in the base it is given.
  InitDisplayFont(&base);
  EXPECT_STREQ(base.sb_ProgramFontName, "Arial");
  SampleBase = saved;
}

TEST_F(SkinTablesTest, WindowFunctionsWithoutCompositor) {
  EXPECT_EQ(AllowDwmNcPaint(nullptr), E_INVALIDARG);
  // The exact error may differ, so any failure code will do.
  EXPECT_TRUE(FAILED(TaskbarActivateTab(nullptr)));
  EXPECT_EQ(GetDefaultSampleRate(), 48000.0);
  const BYTE q = GetFontQuality();
  // Either smoothing mode is accepted, because the test does not fix which one applies.
  EXPECT_TRUE(q == CLEARTYPE_QUALITY || q == ANTIALIASED_QUALITY);
}

}  // namespace
