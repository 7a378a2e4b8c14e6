/*
 * Checks how a path is split into parts, which file kinds its extension stands for, and how backup
 * names are built from it. The tests work on path strings alone and create no files. The backup
 * tests share one pattern: BuildBackupName fills a MAX_PATH buffer and returns whether the name
 * fitted.
 */
#include "project/names/ProjectFileName.h"

#include <gtest/gtest.h>

#include "platform/mfc/String.h"

namespace {

TEST(ProjectFileName, SplitsThePathIntoItsParts) {
  CProjectFileName name("/home/u/Movies/Trip.2024.LRF");
  EXPECT_EQ(name.GetDrive(), "");
  EXPECT_EQ(name.GetFolder(), "/home/u/Movies/");
  // Only the last dot starts the extension; earlier ones stay in the title.
  EXPECT_EQ(name.GetTitle(), "Trip.2024");
  EXPECT_EQ(name.GetExtension(), ".LRF");
  EXPECT_EQ(name.GetNameWithExtension(), "Trip.2024.LRF");

  CProjectFileName stored("D:\\Clips\\clip");  // a name from a Windows file
  // Backslashes separate folders as well, and the drive letter stays part of the folder.
  EXPECT_EQ(stored.GetFolder(), "D:\\Clips\\");
  EXPECT_EQ(stored.GetTitle(), "clip");
  EXPECT_EQ(stored.GetExtension(), "");
}

// One path with the expected answers; movie is for IsMovieFile(0) and movieByType for
// IsMovieFile(1).
struct KindCase {
  const char* path;
  bool movie, movieByType, disc, side, project, midi, effect, videoEffect;
};

TEST(ProjectFileName, TellsTheFileKindsByExtensionIgnoringCase) {
  // The kinds overlap: .vfx is both an effect and a video effect, .t3d only the latter, and .HDP
  // is a side file and a project while .avd is just a side file. The last row has no dot, so its
  // name does not count as an extension.
  const KindCase cases[] = {
      {"/m/a.LRF", true, false, false, false, true, false, false, false},
      {"/m/a.lrf", true, false, false, false, true, false, false, false},
      {"/m/a_BAK.LR_", true, false, false, false, true, false, false, false},
      {"/m/a.LRX", false, false, false, false, false, false, false, false},
      {"/m/a.dip", false, false, true, false, true, false, false, false},
      {"/m/a.HDP", false, false, false, true, true, false, false, false},
      {"/m/a.avd", false, false, false, true, false, false, false, false},
      {"/m/a.H0", false, false, false, true, false, false, false, false},
      {"/m/a.mid", false, false, false, false, false, true, false, false},
      {"/m/a.ifx", false, false, false, false, false, false, true, false},
      {"/m/a.vfx", false, false, false, false, false, false, true, true},
      {"/m/a.t3d", false, false, false, false, false, false, false, true},
      {"/m/a.ALB", false, false, false, false, true, false, false, false},
      {"/m/a.wav", false, false, false, false, false, false, false, false},
      {"/m/LRF", false, false, false, false, false, false, false, false},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.path);
    CProjectFileName name(c.path);
    EXPECT_EQ(name.IsMovieFile(0), c.movie);
    EXPECT_EQ(name.IsMovieFile(1), c.movieByType);  // no such files: no type code
    EXPECT_EQ(name.IsDiscProject(), c.disc);
    EXPECT_EQ(name.IsSideFile(), c.side);
    EXPECT_EQ(name.IsProjectFile(), c.project);
    EXPECT_EQ(name.IsMidiFile(), c.midi);
    EXPECT_EQ(name.IsEffectFile(), c.effect);
    EXPECT_EQ(name.IsVideoEffectFile(), c.videoEffect);
  }
}

TEST(ProjectFileName, BuildsBackupNamesInTheOwnOrAGivenFolder) {
  CProjectFileName name("/m/Trip.LRF");
  char out[MAX_PATH];
  // The marked extension swaps the last character for an underscore, .LRF to .LR_.
  ASSERT_TRUE(name.BuildBackupName(out, nullptr, kBackupLocationOwn, kBackupNameBak, kBackupExtensionMarked, nullptr));
  EXPECT_STREQ(out, "/m/Trip_BAK.LR_");
  // The given folder has no closing slash; the separator is added.
  ASSERT_TRUE(name.BuildBackupName(out, nullptr, kBackupLocationGiven, kBackupNameBak, kBackupExtensionMarked, "/t"));
  EXPECT_STREQ(out, "/t/Trip_BAK.LR_");
  // A given location with a null folder yields the bare name, here with "Other" in place of the
  // title.
  ASSERT_TRUE(name.BuildBackupName(out, "Other", kBackupLocationGiven, kBackupNamePlain, kBackupExtensionSame, nullptr));
  EXPECT_STREQ(out, "Other.LRF");
  ASSERT_TRUE(
      name.BuildBackupName(out, nullptr, kBackupLocationOwn, kBackupNameNumbered, kBackupExtensionMarked, nullptr));
  // The numbered form is a format string, not a finished name: the caller fills %ld with a long.
  EXPECT_STREQ(out, "/m/Trip_BAK%ld.LR_");
  CString filled;
  filled.Format(out, 3L);
  EXPECT_STREQ(filled.GetString(), "/m/Trip_BAK3.LR_");
}

TEST(ProjectFileName, NumberedBackupFormatKeepsPercentSignsOfTheName) {
  CProjectFileName name("/m/100%/Sale 50%.LRF");
  char out[MAX_PATH];
  ASSERT_TRUE(
      name.BuildBackupName(out, nullptr, kBackupLocationOwn, kBackupNameNumbered, kBackupExtensionMarked, nullptr));
  // Percent signs from the folder and title must come out of the builder doubled. Left single, the
  // "%/" in the folder would be read as a conversion by Format and spoil the name.
  CString filled;
  filled.Format(out, 7L);
  EXPECT_STREQ(filled.GetString(), "/m/100%/Sale 50%_BAK7.LR_");
}

TEST(ProjectFileName, RefusesABackupNameThatDoesNotFit) {
  // The backup would need 1 + 256 + 8 = 265 characters and a terminating zero.
  std::string path = "/" + std::string(256, 'a') + ".LRF";
  CProjectFileName name(path.c_str());
  // The buffer starts non-empty so that the last check proves a refusal clears it.
  char out[MAX_PATH] = "x";
  EXPECT_FALSE(name.BuildBackupName(out, nullptr, kBackupLocationOwn, kBackupNameBak, kBackupExtensionMarked, nullptr));
  EXPECT_STREQ(out, "");
}

}  // namespace
