// Media projects and their files: the names they take, the chunks of the
// wave they come from, and the deletion of a hard-disk project's files.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/services/InstallServices.h"
#include "core/files/FileHandles.h"
#include "core/memory/ProgramBase.h"
#include "formats/support/ReaderFixtures.h"
#include "core/system/Requesters.h"
#include "model/insert/MediaFileOpen.h"
#include "model/insert/ImportFixture.h"
#include "model/media/ImportFileInfo.h"
#include "model/media/MediaProjekts.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "project/load/ProjectFiles.h"
#include "project/wave/WaveChunks.h"
#include "support/TestSupport.h"

namespace importtest {
namespace {

namespace fs = std::filesystem;

// Appends a LIST "INFO" chunk with one "INAM" text to a RIFF file.
void AppendInfoName(const std::string& path, const std::string& name) {
  std::string text = name + '\0';
  if (text.size() & 1) text += '\0';
  auto le32 = [](uint32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v >> (8 * i));
    return out;
  };
  std::string chunk = "LIST" + le32(static_cast<uint32_t>(4 + 8 + text.size())) + "INFO" + "INAM" +
                      le32(static_cast<uint32_t>(name.size() + 1)) + text;
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary | std::ios::ate);
  file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  const uint32_t riff = static_cast<uint32_t>(file.tellp()) - 8;
  file.seekp(4);
  file.write(le32(riff).data(), 4);
}

class MediaProjectFilesTest : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    InstallServices(kProjectFileServices);
    savedMaxWave_ = InitialSettings.maxWaveLen;
  }
  void TearDown() override {
    InitialSettings.maxWaveLen = savedMaxWave_;
    ImportTest::TearDown();
  }
  static std::string FullPath(const ProjektInfo* projekt) {
    std::string folder = projekt->pi_DirName;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + projekt->pi_FileName;
  }
  int32_t savedMaxWave_ = 0;
};

TEST_F(MediaProjectFilesTest, DecodedSoundIsNamedAfterTheWholeFileName) {
  const std::string elsewhere = jxtest::ScratchDir("music").string();
  const std::string song = elsewhere + "/song.mp3";
  ASSERT_TRUE(readerfix::WriteMp3(song, 2, 44100, 4410));
  HMMIO file = OpenFileHandle(song.c_str(), kOpenRead, FALSE);
  ASSERT_NE(nullptr, file);
  ProjektInfo* loaded = LoadSampleProjektFromFile(file, 0, 0x20000020, song.c_str(), nullptr, 0);
  CloseFileHandle(file);
  ASSERT_NE(nullptr, loaded);
  EXPECT_STREQ("song_mp3.HDP", loaded->pi_FileName);
  EXPECT_EQ(folder_ + "/", loaded->pi_DirName) << "the sample data folder";
  EXPECT_EQ(song, loaded->pi_SourceFileName);
  // Opened in place for a preview, it keeps its own folder and title.
  ProjektInfo* preview = OpenWaveAsMediaProjekt(song.c_str(), false, true, nullptr);
  ASSERT_NE(nullptr, preview);
  EXPECT_STREQ("song.PRV", preview->pi_FileName);
  EXPECT_EQ(elsewhere + "/", preview->pi_DirName);
}

TEST_F(MediaProjectFilesTest, TheWavesOwnChunksComeWithItsMediaProject) {
  const std::string wave = WriteWave("named.wav", 2, 2000);
  AppendInfoName(wave, "Beach walk");
  InitialSettings.maxWaveLen = 1 << 20;
  struct Case {
    const char* how;
    ProjektInfo* (*open)(const std::string&);
  } cases[] = {
      {"by type", [](const std::string& p) { return OpenSampleFileByType(p.c_str(), 0, SAMPLE_KIND_MEDIA, 0x1); }},
      {"loaded", [](const std::string& p) { return LoadSampleFile(p.c_str(), 0, nullptr, 0.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ProjektInfo* media = c.open(wave);
    ASSERT_NE(nullptr, media);
    const char* name = GetProjektInfoText(media, RIT_NAME);
    EXPECT_STREQ("Beach walk", name ? name : "");
  }
}

TEST_F(MediaProjectFilesTest, DeletingAHardDiskProjectTakesItsFilesAndOnlyThem) {
  ScriptedRequesters requesters;
  const std::string source = jxtest::ScratchDir("source").string();
  const std::string wave = source + "/long.wav";
  fs::copy_file(WriteWave("long.wav", 1, 4000), wave);
  InitialSettings.maxWaveLen = 100;  // the wave becomes a hard-disk project
  ProjektInfo* hd = LoadSampleFile(wave.c_str(), 0, nullptr, 0.0f);
  ASSERT_NE(nullptr, hd);
  ASSERT_TRUE(hd->pi_CreateFlags & SF_FILE);
  ASSERT_EQ(1, SaveMediaProjektToProjectFile(hd));
  const std::string project = FullPath(hd);
  ASSERT_TRUE(fs::exists(project));
  // Its sample file and the alternative overview of its track; the plain
  // overview was never drawn.
  char sample[kProjektPathSize] = {};
  char overview[kProjektPathSize] = {};
  BuildSampleFileNameFromPath(project.c_str(), 0, sample, static_cast<uint32_t>(ReadHDProjectField(project.c_str(), nullptr, 2, nullptr)), 1);
  SetSampleHFileExtension(project.c_str(), 0, overview, true);
  for (const char* side : {sample, overview})
    if (!fs::exists(side)) std::ofstream(side) << "data";
  EXPECT_EQ(1, CloseAndDeleteMediaProjekt(hd));
  for (const std::string& gone : {project, std::string(sample), std::string(overview)})
    EXPECT_FALSE(fs::exists(gone)) << gone;
  EXPECT_TRUE(fs::exists(wave));
  EXPECT_TRUE(requesters.Shown().empty());

  // Not a hard-disk project: said so, nothing deleted; a missing file fails.
  EXPECT_EQ(1, DeleteHDProjectFiles(wave.c_str(), true, nullptr));
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("Not a HD-Project!"));
  EXPECT_TRUE(fs::exists(wave));
  EXPECT_EQ(0, DeleteHDProjectFiles(Path("gone.HDP").c_str(), true, nullptr));
  EXPECT_EQ(0, CloseAndDeleteMediaProjekt(nullptr));
}

TEST_F(MediaProjectFilesTest, AWaveReadWhereItLiesOutlivesItsProject) {
  // Named as the project's own sample file would be: deleting the project's
  // sample files would take the user's recording.
  const std::string wave = WriteWave("TAKE.WAV", 1, 1000);
  ProjektInfo* media = OpenMediaFileAsProjekt(wave.c_str(), 0, nullptr, true, 0, 0, -1);
  ASSERT_NE(nullptr, media);
  ASSERT_TRUE(media->pi_Flags & PF_FILES_NOT_OWN);
  ASSERT_EQ(1, SaveMediaProjektToProjectFile(media));
  const std::string project = FullPath(media);
  ASSERT_TRUE(fs::exists(project));
  EXPECT_EQ(1, CloseAndDeleteMediaProjekt(media));
  EXPECT_FALSE(fs::exists(project));
  EXPECT_TRUE(fs::exists(wave));
}

// A movie saved with compressed sound names the sound's project file; that
// file holds no samples (they are decoded from the sound file as it plays)
// and opens again over the file it names, with no message.
TEST_F(MediaProjectFilesTest, ADecodedSoundsProjectFileOpensAgainOverItsFile) {
  std::vector<std::string> shown;
  RequesterPresenter saved = SetRequesterPresenter([&shown](const RequesterRequest& request) {
    shown.push_back(request.text);
    return RequesterBox::kIdOk;
  });
  const std::string song = jxtest::ScratchDir("music").string() + "/song.mp3";
  ASSERT_TRUE(readerfix::WriteMp3(song, 2, 44100, 4410));
  HMMIO file = OpenFileHandle(song.c_str(), kOpenRead, FALSE);
  ASSERT_NE(nullptr, file);
  ProjektInfo* decoded = LoadSampleProjektFromFile(file, 0, 0x20000020, song.c_str(), nullptr, 0);
  CloseFileHandle(file);
  ASSERT_NE(nullptr, decoded);
  ASSERT_EQ(1, SaveMediaProjektToProjectFile(decoded));
  const std::string project = FullPath(decoded);
  const int32_t size = decoded->pi_Size;
  const int32_t frames = Track(decoded, 0)->si_Length;
  ASSERT_GT(frames, 0);
  DeleteProjekt(decoded);

  ProjektInfo* again = LoadProjectFileDefault(project.c_str(), nullptr);
  SetRequesterPresenter(saved);
  ASSERT_NE(nullptr, again) << (shown.empty() ? "" : shown[0]);
  EXPECT_TRUE(shown.empty()) << shown[0];
  EXPECT_EQ(project, FullPath(again));
  EXPECT_EQ(song, again->pi_SourceFileName);
  EXPECT_EQ(size, again->pi_Size);
  ASSERT_EQ(1, again->pi_SampleInfos);
  EXPECT_EQ(frames, Track(again, 0)->si_Length);

  // Without its sound file the project names the file it misses.
  DeleteProjekt(again);
  fs::remove(song);
  shown.clear();
  saved = SetRequesterPresenter([&shown](const RequesterRequest& request) {
    shown.push_back(request.text);
    return RequesterBox::kIdOk;
  });
  EXPECT_EQ(nullptr, LoadProjectFileDefault(project.c_str(), nullptr));
  SetRequesterPresenter(saved);
  ASSERT_EQ(1u, shown.size());
  EXPECT_NE(std::string::npos, shown[0].find(song));
}

}  // namespace
}  // namespace importtest
