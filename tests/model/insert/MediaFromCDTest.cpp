// Media on a CD are read from the hard disk: a video from a copy in the
// program's copy folder, a wave into a project of its own.
#include <filesystem>

#include "core/files/CopyNames.h"
#include "core/files/ProgramFolders.h"
#include "model/insert/ImportFixture.h"
#include "model/insert/MediaFileOpen.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/ModelServices.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

namespace importtest {
namespace {

namespace fs = std::filesystem;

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
    SetProgramFolder(7, nullptr, copies_.c_str());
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
    fs::rename(made, path);
    return path;
  }
  static ProjektInfo* Open(const std::string& path, uint32_t flags = 0) {
    return GetModelServices().openMediaFileAsProjekt(path.c_str(), 0, nullptr, true, 0, flags, -1);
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
  EXPECT_EQ(media, Open(video)) << "the loaded copy is used again";
}

TEST_F(MediaFromCDTest, ATitleSetCopyNeedsANameTheUserConfirms) {
  const std::string vob = OnDisc(WriteVideoWithSound("title.avi"), "VTS_01_1.VOB");
  EXPECT_EQ(nullptr, Open(vob)) << "no name chosen";
  EXPECT_TRUE(fs::is_empty(copies_));
}

TEST_F(MediaFromCDTest, AWaveOnCDIsLoadedIntoAProjectOfItsOwn) {
  const std::string wave = OnDisc(WriteWave("song.wav", 2, 2000), "song.wav");
  ProjektInfo* media = Open(wave);
  ASSERT_NE(nullptr, media);
  EXPECT_FALSE(media->pi_Flags & PF_FILES_NOT_OWN);
  EXPECT_EQ(2000, media->pi_Size);
  EXPECT_STREQ(wave.c_str(), media->pi_SourceFileName);
  // With the rule off the wave is read where it lies.
  const std::string other = OnDisc(WriteWave("other.wav", 2, 2000), "other.wav");
  ProjektInfo* inPlace = Open(other, MEDIA_OPEN_NO_CD_RULE);
  ASSERT_NE(nullptr, inPlace);
  EXPECT_TRUE(inPlace->pi_Flags & PF_FILES_NOT_OWN);
}

}  // namespace
}  // namespace importtest
