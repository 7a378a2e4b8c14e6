/*
 * Pins the effect table: lookups between ids, rows and default values, the tree of headings, the
 * texts, and the split between sound and visual objects. Most checks go through the lookup
 * functions, while parent and text ids are read straight from rfxInfo. Row numbers are written out
 * here, so adding or moving a table row means changing them too.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/objects/EffectTable.h"
#include "platform/win/StringTable.h"

namespace effect_table_test {

TEST(EffectTableTest, LooksUpRowsAndDefaultsById) {
  EXPECT_EQ(43, GetEffectTableSize());
  struct Case {
    int id;
    int row;
    int defaultValue;
  };
  const Case cases[] = {
      {RFX_VOLUME, 6, 32767},      {RFX_DISTORTION, 7, -32768}, {RFX_FILTER_SOFT, 10, 32767},
      {FX_DIGITIZE1, 12, 0},       {RFX_LENSE, 32, -32768},     {RFX_VIDEO_LEVEL, 27, 32767},
      {RFX_BLEND, 42, 0},          {101, 0, 0},                 {kEffectHeadingAudio, 0, 0},
      {kEffectHeadingVideo, 1, 0}, {-1, 0, 0},                  {107, 0, 0},
  };
  // Row 0 with default 0 is the answer for the audio heading and also for -1, so a 0 alone does
  // not tell a caller that the id was found.
  for (const Case& c : cases) {
    EXPECT_EQ(c.row, FindEffectTableRow(c.id)) << c.id;
    EXPECT_EQ(c.defaultValue, GetEffectDefaultValue(c.id)) << c.id;
  }
  // Ids do not rise with the rows: row 12 holds id 30, the later row 38 holds id 26.
  EXPECT_EQ(30, GetEffectTableRowId(12));
  EXPECT_EQ(26, GetEffectTableRowId(38));
}

TEST(EffectTableTest, NamedEffectIdsAreTheIdsOfTheirRows) {
  // Rows 6 .. 42 in order; row 12 is FX_DIGITIZE1.
  const int named[] = {RFX_VOLUME,        RFX_DISTORTION,    RFX_AUX1,        RFX_AUX2,       RFX_FILTER_SOFT,
                       RFX_FILTER_HARD,   FX_DIGITIZE1,      RFX_X_POSITION,  RFX_Y_POSITION, RFX_Z_POSITION,
                       RFX_WIDTH,         RFX_HEIGHT,        RFX_ROTATION_Z,  RFX_BRIGHTNESS, RFX_SATURATION,
                       RFX_COLOR_ANGLE,   RFX_CONTRAST,      FX_BRIGHT_GAMMA, RFX_RED,        RFX_GREEN,
                       RFX_BLUE,          RFX_VIDEO_LEVEL,   RFX_CLRCORR_ANGLE, RFX_CLRCORR_LEVEL, RFX_WHIRLPOOL,
                       RFX_FISHEYE,       RFX_LENSE,         RFX_BLUR,        RFX_SAND,       RFX_ERODE,
                       RFX_DILATE,        RFX_MOSAIK,        RFX_SHARPEN,     RFX_EMBOSS,     RFX_SOLARIZE,
                       RFX_POSTERIZE,     RFX_BLEND};
  int row = 6;
  for (int id : named) EXPECT_EQ(id, GetEffectTableRowId(row++)) << "row " << row - 1;
  // The 37 ids carry row from 6 to 43, so a table row missing from the list fails here.
  EXPECT_EQ(GetEffectTableSize(), row);
}

TEST(EffectTableTest, EveryRowHangsUnderAnEarlierHeadingAndHasItsText) {
  for (int row = 0; row < GetEffectTableSize(); ++row) {
    const EffectTableRow& r = rfxInfo[row];
    if (r.parentId != -1) {
      bool parentBefore = false;
      // The search stops before the row itself, so a heading placed further down does not count as
      // a parent.
      for (int earlier = 0; earlier < row; ++earlier) parentBefore |= rfxInfo[earlier].id == r.parentId;
      EXPECT_TRUE(parentBefore) << row;
    }
    std::string text;
    EXPECT_TRUE(JxLoadString(static_cast<UINT>(r.textId), text)) << r.textId;
    EXPECT_FALSE(text.empty()) << r.textId;
  }
  // The loop above accepts any text that loads and is not empty; these two ids pin the wording.
  std::string text;
  ASSERT_TRUE(JxLoadString(1841, text));
  EXPECT_EQ("Panorama", text);
  ASSERT_TRUE(JxLoadString(1837, text));
  EXPECT_EQ("Soften", text);
}

TEST(EffectTableTest, SoundObjectsSeeAudioRowsAndOthersVideoRows) {
  int soundRows = 0, visualRows = 0;
  for (int row = 0; row < GetEffectTableSize(); ++row) {
    soundRows += IsEffectTableRowShown(row, true);
    visualRows += IsEffectTableRowShown(row, false);
  }
  EXPECT_EQ(8, soundRows);   // "Audio" and its seven effects
  EXPECT_EQ(35, visualRows);  // "Video", four headings and thirty effects
  EXPECT_TRUE(IsEffectTableRowShown(6, true));
  EXPECT_FALSE(IsEffectTableRowShown(6, false));
  EXPECT_FALSE(IsEffectTableRowShown(13, true));
  EXPECT_TRUE(IsEffectTableRowShown(13, false));
  // Row 43 is one past the last row and has to be answered with false.
  EXPECT_FALSE(IsEffectTableRowShown(43, false));
}

}  // namespace effect_table_test
