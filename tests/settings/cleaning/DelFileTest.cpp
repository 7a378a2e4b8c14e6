// The cleaner's file records: which files are protected, the warnings that
// keep a file unchecked and their order, and ancestors that form a cycle.
#include "settings/cleaning/DelFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "support/TestSupport.h"

namespace cleaning_test {
namespace {

namespace fs = std::filesystem;

struct ProtectCase {
  std::string path;
  bool isProtected;
};

TEST(DelFileTest, OnlyTheProgramsOwnFilesAndEffectTypesAreProtected) {
  const std::string program = FolderWithSeparator(GetPathInProgramFolderString("", MAX_PATH));
  const std::string user = jxtest::ScratchDir("user").string() + "/";
  const ProtectCase cases[] = {
      {program + "Bitmaps/skin.bmp", true},
      {program + "DiskTemp/clip.avi", false},
      {program + "My Record/take.avi", false},
      {user + "clip.avi", false},
      {user + "title.TFX", true},
      {user + "shape.M3D", true},
      // "jxstudio" beside the program folder is another folder.
      {program.substr(0, program.size() - 1) + "2/clip.avi", false},
  };
  for (const ProtectCase& c : cases) EXPECT_EQ(c.isProtected, CHDCFileName(c.path.c_str(), 0).IsProtected(true)) << c.path;
  // An unset style audio folder protects nothing more.
  char saved[MAX_PATH];
  std::memcpy(saved, ProgramSettings.AudioDirectoryForStyles, MAX_PATH);
  ProgramSettings.AudioDirectoryForStyles[0] = 0;
  EXPECT_FALSE(CHDCFileName((program + "DiskTemp/x.wav").c_str(), 0).IsProtected(true));
  std::memcpy(ProgramSettings.AudioDirectoryForStyles, saved, MAX_PATH);
}

TEST(DelFileTest, WarningsKeepAFileUncheckedAndTheFirstRankedOneSpeaks) {
  const fs::path folder = jxtest::ScratchDir("records");
  jxtest::WriteFileText(folder / "clip.avi", "12345");
  CDelFile movie((folder / "Trip.LRF").string().c_str(), 0);
  CDelFile clip((folder / "clip.avi").string().c_str(), 0);
  EXPECT_EQ(5, clip.GetSize());
  EXPECT_EQ(0, movie.GetSize());  // no such file: size 0, in use
  EXPECT_TRUE(movie.GetFlags() & kDelFileInUse);
  // Chosen by the user: no warning for a picture or video outside the program.
  clip.SetFlags(kDelFileChosen);
  EXPECT_EQ(0u, GetDeleteWarnings(&clip));
  EXPECT_TRUE(IsDeletableWithoutWarning(&clip));
  // Found through a movie outside the program folders.
  clip.SetFlags(kDelFileViaMovie | kDelFileMedia);
  EXPECT_EQ(kWarnOutsideProgram, GetDeleteWarnings(&clip));
  // A held-back parent and in use: both bits, so unchecked.
  movie.SetFlags(kDelFileHeldBack);
  clip.AddParent(&movie);
  clip.SetFlags(clip.GetFlags() | kDelFileInUse);
  const uint32_t w = GetDeleteWarnings(&clip);
  EXPECT_EQ(kWarnInUse | kWarnNeededByKept | kWarnOutsideProgram, w);
  EXPECT_FALSE(IsDeletableWithoutWarning(&clip));
  // A description file whose media should be kept.
  CDelFile avd((folder / "clip_avi.AVD").string().c_str(), 0);
  avd.SetFlags(0);
  avd.SetPartner(&clip);
  EXPECT_EQ(kWarnMediaKept, GetDeleteWarnings(&avd));
  avd.SetPartner(&avd);  // never its own partner
  EXPECT_EQ(&clip, avd.GetPartner());
}

TEST(DelFileTest, AncestorsFollowParentsAndStopAtACycle) {
  CDelFileBase a("/x/A.LRF", 0), b("/x/B.LRF", 0), c("/x/c.avi", 0);
  b.AddParent(&a);
  a.AddParent(&b);  // a movie that names its own ancestor
  c.AddParent(&b);
  EXPECT_EQ((DelFileSet{&b}), a.GetParents());
  EXPECT_EQ((DelFileSet{&a}), b.GetParents());
  EXPECT_EQ((DelFileSet{&b, &a}), c.GetParents());
  EXPECT_EQ(0u, GetDeleteWarnings(nullptr));
}

// What cannot be opened for reading is in use and has no size.
TEST(DelFileTest, OnlyAReadablePlainFileHasASizeAndIsNotInUse) {
  const fs::path folder = jxtest::ScratchDir("sizes");
  jxtest::WriteFileText(folder / "plain.avi", "1234");
  fs::create_directory(folder / "folder.avi");
  ASSERT_EQ(0, ::mkfifo((folder / "pipe.avi").c_str(), 0600));
  fs::create_symlink(folder / "plain.avi", folder / "link.avi");
  struct Case {
    const char* name;
    int64_t size;
    bool inUse;
  };
  const Case cases[] = {
      {"plain.avi", 4, false}, {"link.avi", 4, false}, {"folder.avi", 0, true},
      {"pipe.avi", 0, true},   {"gone.avi", 0, true},
  };
  for (const Case& c : cases) {
    CDelFile record((folder / c.name).string().c_str(), 0);
    EXPECT_EQ(c.size, record.GetSize()) << c.name;
    EXPECT_EQ(c.inUse, (record.GetFlags() & kDelFileInUse) != 0) << c.name;
  }
  // Without the right to read it (a superuser reads everything).
  if (::geteuid() != 0) {
    fs::permissions(folder / "plain.avi", fs::perms::none);
    CDelFile locked((folder / "plain.avi").string().c_str(), 0);
    EXPECT_TRUE(locked.GetFlags() & kDelFileInUse);
    fs::permissions(folder / "plain.avi", fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace cleaning_test
