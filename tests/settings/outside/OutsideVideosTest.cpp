// The videos that come with the program: their names in the layered
// configuration, the tutorials looked for on a CD (a simulated one), the
// question for the CD until it is inserted, and the desktop's opener (a
// dummy program) handed each video as its one argument.
#include "settings/outside/OutsidePrograms.h"

#include "core/settings/ConfigFiles.h"
#include "core/system/Requesters.h"
#include "platform/win/Folders.h"
#include "platform/win/Shell.h"
#include "platform/win/Volumes.h"
#include "settings/outside/DummyProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using outside_test::InstallDummyProgram;
using outside_test::RecordedArguments;

// Configuration, opener and volume list are set through process-wide calls, so each test gets its
// own scratch folder, and the earlier configuration folders and opener are put back afterwards.
class OutsideVideos : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = jxtest::ScratchDir("videos");
    fs::create_directories(folder_ / "defaults");
    fs::create_directories(folder_ / "user");
    // TutorialVideo_1 carries a drive letter and TutorialVideo_2 none. Commercial_1 names a file
    // the program folder does have, Commercial_2 one it lacks, and no entry has the number 3.
    jxtest::WriteFileText(folder_ / "defaults" / "install.cfg",
                          "[WEB]\nTutorialVideo_1=D:\\Tutorial\\intro.avi\nTutorialVideo_2=/Tutorial/analog.avi\n"
                          "Commercial_1=strings\\strings.txt\nCommercial_2=Videos\\missing.avi\n"
                          "CreationLogo=logo.png\n");
    savedFolders_ = SetConfigFolders({(folder_ / "defaults").string() + "/", (folder_ / "user").string() + "/", "-"});
    opener_ = folder_ / "opener";
    InstallDummyProgram(opener_, folder_ / "opened");
    savedOpener_ = JxSetShellOpener(opener_.c_str());
    cd_ = folder_ / "cd";
    // The folder standing for the CD holds intro.avi but not analog.avi, and it is no drive until
    // InsertCd registers it.
    jxtest::WriteFileText(cd_ / "Tutorial" / "intro.avi", "video");
  }
  // Runs after tests that never inserted the CD too, so the removal may find no such volume.
  void TearDown() override {
    JxRemoveSimulatedVolume(cd_.string());
    JxSetShellOpener(savedOpener_.c_str());
    SetConfigFolders(savedFolders_);
  }
  void InsertCd() { JxAddSimulatedVolume({cd_.string(), DRIVE_CDROM, "REELCRAFT", 7, "CDFS", ""}); }

  fs::path folder_, opener_, cd_;
  ConfigFolders savedFolders_;
  std::string savedOpener_;
};

TEST_F(OutsideVideos, TheVideosAndTheLogoAreTheConfiguredOnes) {
  // The filler text shows that a failed lookup empties the buffer instead of leaving it alone.
  char path[MAX_PATH] = "x";
  EXPECT_TRUE(GetTutorialVideoPath(path, 1));
  EXPECT_STREQ("D:\\Tutorial\\intro.avi", path);
  EXPECT_TRUE(GetTutorialVideoPath(nullptr, 2));
  EXPECT_FALSE(GetTutorialVideoPath(path, 3));
  EXPECT_STREQ("", path);
  // A commercial lies in the program folder and counts only when it is there.
  EXPECT_TRUE(GetCommercialVideoPath(path, 1));
  // The configured strings\strings.txt comes back with forward slashes behind the program folder.
  EXPECT_EQ(JxProgramDir() + "/strings/strings.txt", path);
  std::strcpy(path, "x");
  EXPECT_FALSE(GetCommercialVideoPath(path, 2));
  EXPECT_STREQ("", path);
  EXPECT_FALSE(GetCommercialVideoPath(nullptr, 3));
  EXPECT_TRUE(HasCreationLogo());
  // The file is rewritten while in use, so the second answer has to come from a fresh reading.
  jxtest::WriteFileText(folder_ / "defaults" / "install.cfg", "[WEB]\n");
  EXPECT_FALSE(HasCreationLogo());
}

TEST_F(OutsideVideos, ATutorialIsFoundOnTheCdWhateverItsDriveLetter) {
  // The buffer is both input and output: the configured path goes in, and the path found replaces
  // it only on success.
  char path[MAX_PATH] = "D:\\Tutorial\\intro.avi";
  EXPECT_FALSE(FindFileOnCdDrive(path));
  EXPECT_STREQ("D:\\Tutorial\\intro.avi", path) << "unchanged without the CD";
  InsertCd();
  EXPECT_TRUE(FindFileOnCdDrive(path));
  // The D: gives way to the CD's root and the rest is kept, so D:\Tutorial\intro.avi becomes
  // Tutorial/intro.avi under cd_.
  EXPECT_EQ((cd_ / "Tutorial" / "intro.avi").string(), path);
  char other[MAX_PATH] = "E:\\Tutorial\\analog.avi";
  EXPECT_FALSE(FindFileOnCdDrive(other)) << "not on this CD";
}

TEST_F(OutsideVideos, ATutorialAsksForTheCdUntilItIsInsertedAndThenPlays) {
  std::vector<std::string> asked;
  // The lambda holds references to locals of this test, so the saved presenter must be back before
  // they go out of scope.
  RequesterPresenter saved = SetRequesterPresenter([&](const RequesterRequest& request) {
    asked.push_back(request.text);
    // The first answer of 1 comes with no CD present and leads to a second question; by the second
    // answer the file is found, hence exactly two.
    if (asked.size() == 2) InsertCd();  // the user inserts it at the second question
    return 1;
  });
  PlayTutorialVideo(1);
  SetRequesterPresenter(saved);
  ASSERT_EQ(2u, asked.size());
  EXPECT_EQ("Please insert the KORVA Reelcraft install CD-ROM.", asked[0]);
  EXPECT_EQ(std::vector<std::string>{(cd_ / "Tutorial" / "intro.avi").string()}, RecordedArguments(folder_ / "opened"));
}

TEST_F(OutsideVideos, ATutorialWithoutItsCdEndsWhenTheUserCancels) {
  ScriptedRequesters requesters;
  // Answer 2 cancels, where the test above gives 1 to go on.
  requesters.QueueAnswer(2);
  PlayTutorialVideo(1);
  EXPECT_EQ(1u, requesters.Shown().size());
  // The dummy opener writes this file when it runs, so its absence means no video was started.
  EXPECT_FALSE(fs::exists(folder_ / "opened"));
}

TEST_F(OutsideVideos, ACommercialPlaysFromTheProgramFolder) {
  PlayCommercialVideo(1);
  EXPECT_EQ(std::vector<std::string>{JxProgramDir() + "/strings/strings.txt"}, RecordedArguments(folder_ / "opened"));
  // A missing one starts nothing.
  fs::remove(folder_ / "opened");
  PlayCommercialVideo(2);
  // The record of the first video was deleted above, so a file here could only come from the
  // second call.
  EXPECT_FALSE(fs::exists(folder_ / "opened"));
}

}  // namespace
