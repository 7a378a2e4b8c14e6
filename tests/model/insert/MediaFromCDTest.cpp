// Media on a CD are read from the hard disk: a video from a copy in the
// program's copy folder, a wave into a project of its own.
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/CopyNames.h"
#include "core/files/ProgramFolders.h"
#include "model/insert/ImportFixture.h"
#include "model/insert/InsertServices.h"
#include "model/insert/MediaFileOpen.h"
#include "model/media/ImportFileInfo.h"
#include "support/ModelServiceSets.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

namespace importtest {
namespace {

namespace fs = std::filesystem;

// Opens media through OpenMediaFileAsProjekt from a scratch folder that a simulated volume reports
// as a CD-ROM, and checks where the project reads its material afterwards. A test makes a file
// with the import fixture, moves it with OnDisc and passes the returned path to Open; the scratch
// copy folder then shows whether a copy was made. DiscReleaseTest builds on the same set-up and
// replaces two service callbacks with recorders that write to a shared list, which makes their
// order visible.
class MediaFromCDTest : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    disc_ = jxtest::ScratchDir("disc").string();
    JxSimulatedVolume volume;
    volume.root = disc_;
    volume.driveType = DRIVE_CDROM;
    volume.label = "HOLIDAY";
    JxAddSimulatedVolume(volume);
    copies_ = jxtest::ScratchDir("copies").string();
    // Points the program's copy folder at a scratch directory, where the tests later look for
    // trip.avi or expect nothing at all.
    SetProgramFolder(7, nullptr, copies_.c_str());
    // With default-constructed services no name gets chosen for a title set copy, which
    // ATitleSetCopyNeedsANameTheUserConfirms relies on. The former set is kept for TearDown.
    savedNames_ = SetCopyNameServices(CopyNameServices{});
  }
  void TearDown() override {
    SetCopyNameServices(savedNames_);
    JxRemoveSimulatedVolume(disc_);
    ImportTest::TearDown();
  }
  // The fixture's file moved onto the disc.
  std::string OnDisc(const std::string& made, const std::string& name) {
    std::string path = disc_ + "/" + name;
    // A move, not a copy: afterwards the file exists only under the disc's root, so callers must
    // go on with the returned path.
    fs::rename(made, path);
    return path;
  }
  // Fixes every argument but the path and the flags, so two calls in a test differ only in what
  // the test varies.
  static ProjektInfo* Open(const std::string& path, uint32_t flags = 0) {
    return OpenMediaFileAsProjekt(path.c_str(), 0, nullptr, true, 0, flags, -1);
  }
  std::string disc_, copies_;
  CopyNameServices savedNames_;
};

TEST_F(MediaFromCDTest, AVideoOnCDIsReadFromItsCopy) {
  const std::string video = OnDisc(WriteVideoWithSound("trip.avi"), "trip.avi");
  ProjektInfo* media = Open(video);
  ASSERT_NE(nullptr, media);
  EXPECT_TRUE(fs::exists(copies_ + "/trip.avi"));
  EXPECT_STREQ(video.c_str(), media->pi_SourceFileName) << "the project still names the disc's file";
  EXPECT_NE(nullptr, media->pi_MediaReader);
  // Pointer equality matters here: a second open must not build another project over the same
  // copy.
  EXPECT_EQ(media, Open(video)) << "the loaded copy is used again";
}

TEST_F(MediaFromCDTest, ATitleSetCopyNeedsANameTheUserConfirms) {
  // The content is still an AVI; the name alone makes this a title set file.
  const std::string vob = OnDisc(WriteVideoWithSound("title.avi"), "VTS_01_1.VOB");
  EXPECT_EQ(nullptr, Open(vob)) << "no name chosen";
  // The refusal has to come before any copying, so not even a partial file may be left.
  EXPECT_TRUE(fs::is_empty(copies_));
}

TEST_F(MediaFromCDTest, AWaveOnCDIsLoadedIntoAProjectOfItsOwn) {
  const std::string wave = OnDisc(WriteWave("song.wav", 2, 2000), "song.wav");
  ProjektInfo* media = Open(wave);
  ASSERT_NE(nullptr, media);
  // A clear PF_FILES_NOT_OWN tells the loaded wave from one read in place; the second half of the
  // test expects the flag set.
  EXPECT_FALSE(media->pi_Flags & PF_FILES_NOT_OWN);
  EXPECT_EQ(2000, media->pi_Size);
  EXPECT_STREQ(wave.c_str(), media->pi_SourceFileName);
  // With the rule off the wave is read where it lies.
  const std::string other = OnDisc(WriteWave("other.wav", 2, 2000), "other.wav");
  ProjektInfo* inPlace = Open(other, MEDIA_OPEN_NO_CD_RULE);
  ASSERT_NE(nullptr, inPlace);
  EXPECT_TRUE(inPlace->pi_Flags & PF_FILES_NOT_OWN);
}


// Before a video on the disc is copied, the smart preview lets go of its
// objects and the projects are closed, in that order; other files and other
// places leave both alone.
struct DiscReleaseCase {
  const char* name;
  bool video;
  bool onDisc;
  uint32_t flags;
  bool released;
};

class DiscReleaseTest : public MediaFromCDTest, public testing::WithParamInterface<DiscReleaseCase> {
 protected:
  // Static so that the captureless recorder lambdas can reach it. It outlives a single case, hence
  // the clear at the start of the test body.
  static inline std::vector<std::string> calls_;
};

TEST_P(DiscReleaseTest, TheDiscIsReleasedOnlyForAVideoOnIt) {
  const DiscReleaseCase& c = GetParam();
  calls_.clear();
  // Static for the same reason as calls_, and assigned separately because the copy folder is set
  // anew for each case.
  static std::string copyPath;
  copyPath = copies_ + "/trip.avi";
  InsertServices insert = GetInsertServices();
  insert.removeSmartPreviewObjects = [] {
    // The label depends on whether the copy already exists. Comparing with {"smart", "close"}
    // therefore checks the order of the two calls and also that both came before the copy.
    calls_.push_back(fs::exists(copyPath) ? "smart-after-copy" : "smart");
    return true;
  };
  SetInsertServices(insert);
  // Starts from the current sets and changes one callback, so the other services stay as the
  // fixture installed them.
  ModelServiceSets model = CurrentModelServiceSets();
  model.shell.closeAllProjekts = [] { calls_.push_back(fs::exists(copyPath) ? "close-after-copy" : "close"); };
  ExchangeModelServiceSets(model);

  std::string path = c.video ? WriteVideoWithSound("trip.avi") : WriteWave("trip.wav", 2, 2000);
  if (c.onDisc) path = OnDisc(path, c.video ? "trip.avi" : "trip.wav");
  EXPECT_NE(nullptr, Open(path, c.flags));
  const std::vector<std::string> expected =
      c.released ? std::vector<std::string>{"smart", "close"} : std::vector<std::string>{};
  EXPECT_EQ(expected, calls_);
}

// Each later row changes one input of the first. Switching the rule off still releases the disc,
// while a video on the hard disk or a wave on the disc does not.
INSTANTIATE_TEST_SUITE_P(Cases, DiscReleaseTest,
                         testing::Values(DiscReleaseCase{"VideoOnDisc", true, true, 0, true},
                                         DiscReleaseCase{"VideoOnDiscRuleOff", true, true, MEDIA_OPEN_NO_CD_RULE, true},
                                         DiscReleaseCase{"VideoOnHardDisk", true, false, 0, false},
                                         DiscReleaseCase{"WaveOnDisc", false, true, 0, false}),
                         [](const testing::TestParamInfo<DiscReleaseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace importtest
