// A wave of more than two channels that the loader meets is split into
// stereo media projects, once, and a movie that uses any pair loads it again.
#include <filesystem>

#include "app/services/InstallServices.h"
#include "core/files/ProgramFolders.h"
#include "core/samples/SamplePages.h"
#include "formats/services/FormatServices.h"
#include "model/insert/MediaFileOpen.h"
#include "model/media/ImportFileInfo.h"
#include "model/media/SampleEngineServices.h"
#include "project/load/ProjectLoadFixture.h"
#include "project/names/FileType.h"

namespace {

// Adds to the base fixture the services a wave needs to be recognised and split, and a sample data
// folder of its own. What SetUp replaces is kept in the saved members, and TearDown puts it back.
class MultichannelWaveTest : public ProjectLoadTest {
 protected:
  void SetUp() override {
    // The base setup comes first: it starts the program base and swaps in default model service
    // sets, and the installs below build on that state.
    ProjectLoadTest::SetUp();
    // The split writes its stereo files through the sample pages.
    InstallServices(kSampleEngineServices);
    // Its stereo files are opened as waves, which the import modules tell.
    savedImport_ = SetImportControllerServices(ImportControllerServices{});
    // Both tables are taken out before the format services are installed; saved afterwards, they
    // would already hold the test's own entries.
    savedDecoder_ = SetSampleDecoderServices(SampleDecoderServices{});
    InstallServices(kFormatServices);
    // Forgetting the cached types here and in TearDown keeps an answer found under one set of
    // services from being used under another.
    ForgetFileTypeCache();
    splitDir_ = jxtest::ScratchDir("sample data");
    // The folder is the process's own: the next test finds it as it was.
    GetProgramFolder(kFolderSampleData, nullptr, savedSampleData_, sizeof savedSampleData_, 0);
    // A failure here skips the test body but not TearDown, so the previous folder has to be read
    // before this call.
    ASSERT_EQ(S_OK, SetProgramFolder(kFolderSampleData, nullptr, splitDir_.c_str()));
  }

  // A 16-bit PCM wave whose sample of frame f, channel c is 100 * c + f.
  std::string WriteWave(const char* name, int channels, int frames) {
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
      bytes.push_back(static_cast<uint8_t>(v));
      bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Six channels of 64 frames give 64 * 6 * 2 = 768 data bytes.
    uint32_t data = static_cast<uint32_t>(frames * channels * 2);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The 36 bytes are "WAVE" (4), the whole "fmt " chunk (24) and the "data" header (8); 768 data
    // bytes make this field 804 and the file 812 bytes long.
    u32(36 + data);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(48000);
    u32(48000u * static_cast<uint32_t>(channels) * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    u32(data);
    // Samples are interleaved, one frame after the other: frame 5 of channel 3 holds 305. The
    // highest value with six channels and 64 frames is 563, well inside 16 bits.
    for (int f = 0; f < frames; ++f)
      for (int c = 0; c < channels; ++c) u16(static_cast<uint16_t>(100 * c + f));
    std::string path = Path(name);
    jxtest::WriteFileBytes(path, bytes);
    return path;
  }

  void TearDown() override {
    // The base deletes the projects first, while the services and the folder they were made with
    // are still in place.
    ProjectLoadTest::TearDown();
    SetProgramFolder(kFolderSampleData, nullptr, savedSampleData_);
    SetImportControllerServices(savedImport_);
    SetSampleDecoderServices(savedDecoder_);
    ForgetFileTypeCache();
  }

  std::filesystem::path splitDir_;
  char savedSampleData_[MAX_PATH] = {};
  ImportControllerServices savedImport_;
  SampleDecoderServices savedDecoder_;
};

TEST_F(MultichannelWaveTest, SixChannelsBecomeThreeStereoProjectsOnce) {
  std::string six = WriteWave("six.wav", 6, 64);
  ASSERT_TRUE(CFileType(six.c_str()).IsMultiChannelWave());
  ProjektInfo* first = LoadProjectFile(six.c_str(), kLoadModeMedia, nullptr, 0, 0, -1, 120.0f, nullptr);
  ASSERT_NE(nullptr, first) << (Messages().empty() ? "" : Messages()[0]);
  // Only the fixture's OpenMedia fills this list, so an empty one shows that the opener was not
  // called.
  EXPECT_TRUE(OpenedPaths().empty()) << "the split, not the opener, makes them";
  std::vector<ProjektInfo*> pairs = CollectSplitProjekts(six.c_str());
  ASSERT_EQ(3u, pairs.size());
  EXPECT_EQ(first, pairs.front());
  for (ProjektInfo* pair : pairs) {
    EXPECT_EQ(PROJEKT_MEDIA, pair->pi_Type);
    // The length counts frames, not the 384 single samples of the six channels.
    EXPECT_EQ(64, pair->pi_Size);
    EXPECT_STREQ(six.c_str(), pair->pi_SourceFileName);
  }
  for (const char* name : {"six_01.WAV", "six_02.WAV", "six_03.WAV"})
    EXPECT_TRUE(std::filesystem::exists(splitDir_ / name)) << name;

  // Met again, the wave gives the same projects.
  int32_t projects = SampleBase->sb_ProjektCount;
  // The same pointer and an unchanged project count together show that the second load made
  // nothing new.
  EXPECT_EQ(first, LoadProjectFileDefault(six.c_str(), nullptr));
  EXPECT_EQ(projects, SampleBase->sb_ProjektCount);

  // A stereo wave is no split case: it goes to the opener.
  std::string two = WriteWave("two.wav", 2, 64);
  EXPECT_FALSE(CFileType(two.c_str()).IsMultiChannelWave());
  ASSERT_NE(nullptr, LoadProjectFileDefault(two.c_str(), nullptr));
  // The list holds this one path, so neither load of the six channel wave reached the opener.
  EXPECT_EQ(std::vector<std::string>{two}, OpenedPaths());
}

TEST_F(MultichannelWaveTest, MovieUsingEveryPairLoadsEachPairAgain) {
  std::string six = WriteWave("six.wav", 6, 64);
  // Each save mode runs the full round: split, save, delete everything, load. The deletes at the
  // end let the second mode start without projects.
  for (int32_t mode : {kSaveMovieProjectReferences, kSaveMovieOriginalFiles}) {
    SCOPED_TRACE(mode);
    ASSERT_NE(nullptr, LoadProjectFileDefault(six.c_str(), nullptr));
    std::vector<ProjektInfo*> pairs = CollectSplitProjekts(six.c_str());
    ASSERT_EQ(3u, pairs.size());
    ProjektInfo* movie = NewMovie(3, "Surround.LRF");
    for (int32_t t = 0; t < 3; ++t) {
      SampleInfo* track = Track(movie, t);
      // Track t plays pair t over its full 64 frames, so each pair is used by exactly one object.
      AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 0, 64, pairs[static_cast<size_t>(t)], 0);
    }
    ASSERT_TRUE(SaveVirtualProject(movie, mode)) << (Messages().empty() ? "" : Messages()[0]);
    // The movie goes before the media its objects point to. With the media list emptied too, the
    // load below cannot pick up pairs still in memory.
    DeleteProjekt(movie);
    while (SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));

    ProjektInfo* loaded = LoadMovieFile(Path("Surround.LRF").c_str(), 1, 0, nullptr, 0);
    ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
    for (int32_t t = 0; t < 3; ++t) {
      ProjektInfo* source = Object(Track(loaded, t), 0)->ple_SourceProjekt;
      ASSERT_NE(nullptr, source);
      // Only the first six characters are compared, "six_01" to "six_03", which also checks that
      // the tracks keep their order.
      EXPECT_EQ("six_0" + std::to_string(t + 1), std::string(source->pi_FileName).substr(0, 6)) << t;
    }
    // Three, not nine: loading the wave for three objects must not repeat its pairs. A master
    // placeholder is left out of the count.
    EXPECT_EQ(3, MovieMediaCount());
    DeleteProjekt(loaded);
    while (SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
  }
}

}  // namespace
