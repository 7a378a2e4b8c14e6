/*
 * Checks that the companion paths are appended to the caller's array, while the return value
 * counts only those added by that call.
 */
#include "formats/import/CompanionFiles.h"

#include <gtest/gtest.h>

TEST(CompanionFiles, CompanionFilesOfHDProjectsAndWaveFiles) {
  CStringArray files;
  EXPECT_EQ(CollectCompanionFiles("/p/a.HDP", files), 2);
  EXPECT_EQ(CollectCompanionFiles("/p/b.wav", files), 2);
  EXPECT_EQ(CollectCompanionFiles("/p/c.txt", files), 0);
  ASSERT_EQ(files.GetSize(), 4);
  EXPECT_STREQ(files[0].GetString(), "/p/a.WAV");
  EXPECT_STREQ(files[1].GetString(), "/p/a.H0");
  EXPECT_STREQ(files[2].GetString(), "/p/b.HDP");
  EXPECT_STREQ(files[3].GetString(), "/p/b.H0");
}
