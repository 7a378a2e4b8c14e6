/*
 * Checks the functions that derive names of companion files from the name of a media file. Some
 * work on the text alone, others look at the disk to prefer an existing file or to avoid a taken
 * name, so those tests first create files in a scratch folder. Each function fills the caller's
 * buffer and returns whether it got a name. The backup name also depends on the process-wide
 * sample data folder, which its test sets and clears again.
 */
#include "project/names/SideFileNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/files/ProgramFolders.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace jxtest;

namespace {

std::string SideSlash(const fs::path& folder) { return folder.string() + "/"; }

// One media path and the names expected for it: description, index and project.
struct SideCase {
  const char* media;
  const char* avd0;
  const char* h0;
  const char* hdp;
};

TEST(SideFileNames, DescriptionIndexAndProjectNamesOfAMediaFile) {
  // The extension is lowered and joined with an underscore, and only the last dot counts: a.b.MPG
  // gives a.b_mpg. A name without extension gets no underscore. WAV is the exception for the
  // project name, where song.WAV gives song.HDP, not song_wav.HDP.
  const SideCase cases[] = {
      {"/v/clip.AVI", "/v/clip_avi.AVD", "/v/clip_avi.H0", "/v/clip_avi.HDP"},
      {"/v/clip", "/v/clip.AVD", "/v/clip.H0", "/v/clip.HDP"},
      {"/v/a.b.MPG", "/v/a.b_mpg.AVD", "/v/a.b_mpg.H0", "/v/a.b_mpg.HDP"},
      {"/v/song.WAV", "/v/song_wav.AVD", "/v/song_wav.H0", "/v/song.HDP"},
  };
  char out[MAX_PATH];
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.media);
    ASSERT_TRUE(GetAVDFileName(out, c.media, 0));
    EXPECT_STREQ(out, c.avd0);
    ASSERT_TRUE(GetAVDFileName(out, c.media, 1));  // no title.AVD exists: variant 0
    EXPECT_STREQ(out, c.avd0);
    ASSERT_TRUE(GetH0FileName(out, c.media, 0));
    EXPECT_STREQ(out, c.h0);
    ASSERT_TRUE(MakeHDPOrWAVSideName(out, c.media, 0));
    EXPECT_STREQ(out, c.hdp);
  }
  EXPECT_FALSE(GetAVDFileName(out, "", 0));
  EXPECT_STREQ(out, "");
}

TEST(SideFileNames, VariantOneTakesThePlainNameWhenItExists) {
  fs::path dir = ScratchDir();
  WriteFileText(dir / "clip.AVD", "x");
  std::string media = SideSlash(dir) + "clip.avi";
  char out[MAX_PATH];
  ASSERT_TRUE(GetAVDFileName(out, media.c_str(), 1));
  EXPECT_EQ(std::string(out), SideSlash(dir) + "clip.AVD");
  ASSERT_TRUE(GetAVDFileName(out, media.c_str(), 0));
  EXPECT_EQ(std::string(out), SideSlash(dir) + "clip_avi.AVD");
  // Each kind of file is looked up under its own plain name: clip.AVD exists but clip.H0 does not,
  // so the index name stays clip_avi.H0.
  ASSERT_TRUE(GetH0FileName(out, media.c_str(), 1));
  EXPECT_EQ(std::string(out), SideSlash(dir) + "clip_avi.H0");
}

TEST(SideFileNames, WaveNameOfARecording) {
  char out[MAX_PATH];
  ASSERT_TRUE(MakeWavFileName(out, "/r/rec.mpg"));
  EXPECT_STREQ(out, "/r/rec.WAV");
  ASSERT_TRUE(MakeWavFileName(out, "/r/rec"));
  EXPECT_STREQ(out, "/r/rec.WAV");
  // With 0 as the last argument the path is copied with its own extension.
  ASSERT_TRUE(MakeWavFileName(out, "/r/rec.mpg", 0));
  EXPECT_STREQ(out, "/r/rec.mpg");
}

// The last argument chooses the first candidate: true starts at 000, false tries the name without
// a number first. With both Holid.jpg and Holid000.jpg taken, the next is Holid001.jpg.
TEST(SideFileNames, NumberedNamesSkipTakenNamesAndEndAfter999) {
  fs::path dir = ScratchDir();
  std::string base = SideSlash(dir) + "Holid";
  char out[MAX_PATH];
  ASSERT_TRUE(MakeNumberedFileName(out, base.c_str(), ".jpg", true));
  EXPECT_EQ(std::string(out), base + "000.jpg");
  ASSERT_TRUE(MakeNumberedFileName(out, base.c_str(), ".jpg", false));
  EXPECT_EQ(std::string(out), base + ".jpg");
  WriteFileText(base + ".jpg", "x");
  WriteFileText(base + "000.jpg", "x");
  ASSERT_TRUE(MakeNumberedFileName(out, base.c_str(), ".jpg", false));
  EXPECT_EQ(std::string(out), base + "001.jpg");
  // The extension given replaces the path's own; without one the own stays,
  // and a folder of that name counts as taken.
  ASSERT_TRUE(MakeNumberedFileName(out, (base + ".bmp").c_str(), ".jpg", true));
  EXPECT_EQ(std::string(out), base + "001.jpg");
  fs::create_directory(dir / "target000.dir");
  // With a null extension the number goes between the stem and the path's own extension, so
  // target.dir becomes target001.dir once 000 is taken.
  ASSERT_TRUE(MakeNumberedFileName(out, (SideSlash(dir) + "target.dir").c_str(), nullptr, true));
  EXPECT_EQ(std::string(out), SideSlash(dir) + "target001.dir");

  // All thousand numbers are taken while full.x itself stays free, so the failure below also shows
  // that forced numbering does not fall back to the plain name.
  for (int i = 0; i <= 999; ++i) {
    char name[16];
    snprintf(name, sizeof name, "full%03d.x", i);
    WriteFileText(dir / name, "");
  }
  EXPECT_FALSE(MakeNumberedFileName(out, (SideSlash(dir) + "full").c_str(), ".x", true));
  EXPECT_STREQ(out, "");
}

// The extension is replaced first and the result then made unique, so a number appears only when
// take.tak already exists.
TEST(SideFileNames, TakeNamesAreMadeUnique) {
  fs::path dir = ScratchDir();
  std::string path = SideSlash(dir) + "take.wav";
  char out[MAX_PATH];
  ASSERT_TRUE(MakeTakeFileName(out, path.c_str()));
  EXPECT_EQ(std::string(out), SideSlash(dir) + "take.tak");
  WriteFileText(dir / "take.tak", "x");
  ASSERT_TRUE(MakeTakeFileName(out, path.c_str()));
  EXPECT_EQ(std::string(out), SideSlash(dir) + "take000.tak");
}

TEST(SideFileNames, DecodedMediaProjectNameGoesToTheSampleDataFolder) {
  char out[MAX_PATH];
  // This answer holds only while no sample data folder is set. Once it is, 0 as the third argument
  // puts the project there, and 1 keeps it beside the media file.
  ASSERT_TRUE(MakeBackupFileName(out, "/music/song.mp3", 0, 0));
  EXPECT_STREQ(out, "/music/song_mp3.HDP");  // no folder for sample data set
  fs::path data = ScratchDir("data");
  ASSERT_EQ(SetProgramFolder(kFolderSampleData, nullptr, data.c_str()), S_OK);
  ASSERT_TRUE(MakeBackupFileName(out, "/music/song.mp3", 0, 0));
  EXPECT_EQ(std::string(out), SideSlash(data) + "song_mp3.HDP");
  ASSERT_TRUE(MakeBackupFileName(out, "/music/song.mp3", 1, 0));
  EXPECT_STREQ(out, "/music/song_mp3.HDP");
  // There is no fixture here to reset the folder, and a setting left behind would change the first
  // answer of this test when it is repeated in the same process.
  SetProgramFolder(kFolderSampleData, nullptr, "");
  EXPECT_FALSE(MakeBackupFileName(out, "", 0, 0));
}

TEST(SideFileNames, CreationTimeOfAReadableFile) {
  fs::path file = ScratchDir() / "f.bin";
  WriteFileText(file, "x");
  FILETIME creation{}, write{};
  // A time the caller does not want may be passed as null.
  EXPECT_TRUE(GetFileCreationTime(file.c_str(), &creation, nullptr, &write));
  EXPECT_NE(write.dwLowDateTime | write.dwHighDateTime, 0u);
  EXPECT_FALSE(GetFileCreationTime((ScratchDir() / "missing").c_str(), &creation, nullptr, nullptr));
}

}  // namespace
