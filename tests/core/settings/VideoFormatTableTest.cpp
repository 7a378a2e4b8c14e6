/*
 * Pins the table of standard video formats row by row, then the lookup's answer just outside its
 * range. Formats are numbered from 1, so row i of the expected array is format i + 1.
 */
#include "records/VideoFormatTable.h"

#include <gtest/gtest.h>

#include <string>

TEST(VideoFormatTable, TheTenRowsInTheirOrder) {
  struct Row {
    int32_t id;
    const char* name;
    int32_t width, height;
    double aspect, rate;
    int32_t hd;
  };
  // The exact rate is 30000/1001; the names show it rounded.
  const double ntsc = 29.97002997002997;
  // Names must match to the character, including the padding spaces and the decimal comma in the
  // high-definition NTSC rows. The aspect is that of the shown picture, not width over height:
  // 1440x1080 would give 1.33, yet the row holds 1.78.
  const Row rows[] = {
      {3869, "PAL   4:3 (720x576; 25fps)", 720, 576, 1.3333333333333333, 25.0, 0},
      {3870, "PAL  16:9 (720x576; 25fps)", 720, 576, 1.7777777777777777, 25.0, 0},
      {3867, "NTSC  4:3 (720x480; 29.97fps)", 720, 480, 1.3333333333333333, ntsc, 0},
      {3868, "NTSC 16:9 (720x480; 29.97fps)", 720, 480, 1.7777777777777777, ntsc, 0},
      {6539, "PAL HDV1 720p 16:9 (1280x720; 25fps)", 1280, 720, 1.7777777777777777, 25.0, 1},
      {6541, "PAL HDV2 1080i 16:9 (1440x1080; 25fps)", 1440, 1080, 1.7777777777777777, 25.0, 1},
      {6536, "PAL HDTV 1080i 16:9 (1920x1080; 25fps)", 1920, 1080, 1.7777777777777777, 25.0, 1},
      {6540, "NTSC HDV1 720p 16:9 (1280x720; 29,97fps)", 1280, 720, 1.7777777777777777, ntsc, 1},
      {6535, "NTSC HDV2 1080i 16:9 (1440x1080; 29,97fps)", 1440, 1080, 1.7777777777777777, ntsc, 1},
      {6537, "NTSC HDTV 1080i 16:9 (1920x1080; 29,97fps)", 1920, 1080, 1.7777777777777777, ntsc, 1},
  };
  // Stops the test on a different count, as the loop relies on ten rows.
  ASSERT_EQ(kStandardVideoFormatCount, 10);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i + 1);
    const StandardVideoFormat* f = GetStandardVideoFormat(i + 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->stringId, rows[i].id);
    EXPECT_EQ(std::string(f->name), rows[i].name);
    EXPECT_EQ(f->width, rows[i].width);
    EXPECT_EQ(f->height, rows[i].height);
    EXPECT_DOUBLE_EQ(f->aspect, rows[i].aspect);
    EXPECT_DOUBLE_EQ(f->frameRate, rows[i].rate);
    EXPECT_EQ(f->highDefinition, rows[i].hd);
  }
  // 0 and 11 are the nearest numbers outside 1 to 10; both give null, so callers must check the
  // result before using it.
  EXPECT_EQ(GetStandardVideoFormat(0), nullptr);
  EXPECT_EQ(GetStandardVideoFormat(11), nullptr);
}
