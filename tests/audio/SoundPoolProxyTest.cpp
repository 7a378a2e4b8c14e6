// The soundpool proxy under the smart preview: without the catalogue of CD
// soundpools it answers empty strings, 0 and -1 where the catalogue says
// "none"; with one, the catalogue lives while a proxy does and answers for
// it, so that a soundpool loop previewed in the movie is replaced by the
// variant that fits the harmony at its place.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "audio/PreviewFixture.h"
#include "audio/preview/SoundPoolInfo.h"

namespace audiotest {
namespace {

// A catalogue that knows one loop and its variant; every other question
// answers as an empty catalogue would.
class FakeCatalogue : public CSoundPoolInfoInterface {
 public:
  // Counts the IsHarmonicFile calls; at least one shows that the smart preview asked the catalogue
  // about the loop.
  int harmonicQuestions = 0;
  // Holds -1 until AdaptFileToHarmony runs. A real position can be 0, so the start value has to be
  // something no position in the movie uses.
  int32_t adaptedAt = -1;
  virtual ~FakeCatalogue() = default;

  // The answers 3, 7 and "cd source N" differ from what a proxy gives without a catalogue (0, -1
  // and an empty string), so a test can tell a forwarded answer from a default one.
  int32_t Unused1() override { return 3; }
  int32_t GetSourceCount() override { return 0; }
  std::string GetSourceDisplayName(int32_t) override { return std::string(); }
  std::string GetSourceName(int32_t source) override { return "cd source " + std::to_string(source); }
  int32_t FindCurrentSource() override { return 7; }
  bool SelectSource(int32_t) override { return false; }
  bool IsSourceOnCD(int32_t) override { return false; }
  bool IsCurrentSourceOnCD() override { return false; }
  bool IsScanned() override { return false; }
  std::string ScanSources(bool) override { return std::string(); }
  std::string FindSoundpoolFolder() override { return std::string(); }
  bool IsSoundpoolAvailable() override { return false; }
  std::string GetSourcePath() override { return std::string(); }
  int32_t GetStyleCount() override { return 0; }
  std::string GetStyleName(int32_t) override { return std::string(); }
  std::string GetStylePath(int32_t) override { return std::string(); }
  // Answers 0 where a proxy without a catalogue answers -1.
  int32_t GetCurrentStyle() override { return 0; }
  void SetCurrentStyle(int32_t) override {}
  int32_t GetInstrumentCount(int32_t) override { return 0; }
  std::string GetInstrumentName(int32_t, int32_t) override { return std::string(); }
  std::string GetInstrumentPath(int32_t, int32_t) override { return std::string(); }
  int32_t GetCurrentInstrument() override { return 0; }
  void SetCurrentInstrument(int32_t) override {}
  int32_t GetSampleSetCount(int32_t, int32_t) override { return 0; }
  std::string GetSampleSetName(int32_t, int32_t, int32_t, char*) override { return std::string(); }
  bool IsHarmonicInstrument(int32_t, int32_t) override { return false; }
  // Only the end of the path is compared, so "/pool/loop.wav" counts as harmonic while the adapted
  // "loop-g.wav" does not.
  bool IsHarmonicFile(const char* path) override {
    ++harmonicQuestions;
    return std::string(path).ends_with("loop.wav");
  }
  int32_t GetHarmonyVariantCount(int32_t, int32_t, int32_t, bool) override { return 0; }
  int32_t GetFileVariantIndex(int32_t, int32_t, int32_t, const char*) override { return 0; }
  int32_t GetSetFileCount(int32_t, int32_t, int32_t) override { return 0; }
  std::string GetSetFile(int32_t, int32_t, int32_t, int32_t, WIN32_FIND_DATA*) override { return std::string(); }
  std::string GetVariantFilePath(int32_t, int32_t, int32_t, int32_t, WIN32_FIND_DATA*) override { return std::string(); }
  int32_t GetHarmonyVariantAtPosition(ProjektInfo*, int32_t) override { return 0; }
  // The variant of the loop that fits: its "-g" twin beside it.
  bool AdaptFileToHarmony(ProjektInfo*, int32_t position, char* path) override {
    adaptedAt = position;
    std::string name(path);
    // The insertion point lies before a four-character extension: "loop.wav" has 8 characters, so
    // "-g" goes in at 4 and gives "loop-g.wav". The path must be at least four characters long.
    name.insert(name.size() - 4, "-g");
    // The new name is written back into the caller's buffer, which must hold 260 bytes. snprintf
    // cuts a longer name and still ends it with a zero. The text comes from the separate string,
    // so source and target do not overlap.
    std::snprintf(path, 260, "%s", name.c_str());
    return true;
  }
  bool FindStyleAndInstrument(const char*, int32_t*, int32_t*) override { return false; }
  bool LocateSampleFile(const char*, int32_t*, int32_t*, int32_t*, int32_t*) override { return false; }
  std::string GetVariantFileName(int32_t, int32_t, int32_t, int32_t) override { return std::string(); }
  bool FindVariantFile(int32_t, int32_t, char*, const char*, int32_t) override { return false; }
  int32_t FindSampleSetOfFile(int32_t, const char*, const char*) override { return 0; }
  intptr_t FindFirst(const char*, WIN32_FIND_DATA*) override { return 0; }
  bool FindNext(intptr_t, WIN32_FIND_DATA*) override { return false; }
  bool FindClose(intptr_t) override { return false; }
  bool Refresh() override { return false; }
  int32_t LoadInstrumentFiles(int32_t, int32_t) override { return 0; }
  int32_t GetIntroFileCount(int32_t, int32_t) override { return 0; }
  std::string GetIntroFile(int32_t, int32_t, int32_t) override { return std::string(); }
  int32_t GetEndFileCount(int32_t, int32_t) override { return 0; }
  std::string GetEndFile(int32_t, int32_t, int32_t) override { return std::string(); }
  int32_t GetVariantListCount(int32_t, int32_t, int32_t) override { return 0; }
  std::string GetVariantListEntry(int32_t, int32_t, int32_t, int32_t) override { return std::string(); }
  int32_t GetFileCount(int32_t, int32_t) override { return 0; }
  std::string GetFile(int32_t, int32_t, int32_t) override { return std::string(); }
  int32_t GetSetVariantCount(int32_t, int32_t, int32_t) override { return 0; }
  int32_t Unused54() override { return 0; }
};

// Raised by the create hook and lowered by the destroy hook, so it shows both a second catalogue
// and one left behind.
int catalogues = 0;  // alive
// The catalogue made last, or null once it is destroyed. It stands at namespace scope because the
// service hooks capture nothing, and the tests read the fake's counters through it.
FakeCatalogue* catalogue = nullptr;

class SoundPoolProxyTest : public PreviewTest {
 protected:
  // Both globals outlive a single test, so they are reset here; a test that broke off early would
  // otherwise pass its count on to the next one.
  void SetUp() override {
    PreviewTest::SetUp();
    catalogues = 0;
    catalogue = nullptr;
  }
  // Has to run before the proxy or the preview is made, since the hooks set here are what supply
  // the catalogue.
  void UseCatalogue() {
    PreviewServiceSlot().Update([](PreviewServices& s) {
      s.createCDSoundPoolCatalogue = []() -> CSoundPoolInfoInterface* {
        ++catalogues;
        return catalogue = new FakeCatalogue;
      };
      // The pointer handed back must be the one the create hook gave out. It is cast to the
      // concrete class before the delete, so the destruction does not depend on the interface's
      // destructor. Clearing the global keeps a later test line from reading a dead object.
      s.destroyCDSoundPoolCatalogue = [](CSoundPoolInfoInterface* made) {
        --catalogues;
        EXPECT_EQ(catalogue, made);
        delete static_cast<FakeCatalogue*>(made);
        catalogue = nullptr;
      };
      s.explorerPreviewOption = [] { return 1; };  // soundpool loops fit the harmony
    });
  }
};

// UseCatalogue is not called here, so the proxy has to produce each answer by itself.
TEST_F(SoundPoolProxyTest, WithoutTheCatalogueTheProxyAnswersNone) {
  CCDSoundPoolInfo proxy;
  EXPECT_EQ("", proxy.GetSourceName(0));
  EXPECT_EQ("", proxy.ScanSources(true));
  EXPECT_EQ(0, proxy.Unused1());
  EXPECT_EQ(-1, proxy.FindCurrentSource());
  // The answers are fetched while the array is built and compared afterwards in one loop. The
  // 64-bit field takes both the 32-bit indices and the pointer-sized handle of FindFirst.
  struct MinusOne {
    const char* name;
    int64_t answer;
  } minusOnes[] = {
      {"current style", proxy.GetCurrentStyle()},
      {"current instrument", proxy.GetCurrentInstrument()},
      {"variant index", proxy.GetFileVariantIndex(0, 0, 0, "a.wav")},
      {"harmony at a position", proxy.GetHarmonyVariantAtPosition(nullptr, 0)},
      {"sample set of a file", proxy.FindSampleSetOfFile(0, "a", "b")},
      {"first file", static_cast<int64_t>(proxy.FindFirst("*", nullptr))},
  };
  for (const MinusOne& m : minusOnes) EXPECT_EQ(-1, m.answer) << m.name;
  EXPECT_FALSE(proxy.IsHarmonicFile("loop.wav"));
  // Sized like the buffer that AdaptFileToHarmony may fill. A refused adaptation must leave the
  // name in it as it was.
  char path[260] = "loop.wav";
  EXPECT_FALSE(proxy.AdaptFileToHarmony(nullptr, 0, path));
  EXPECT_STREQ("loop.wav", path);
}

// The nested scopes set the lifetimes: the first proxy brings the count to 1, the second joins it,
// and only the end of the outer scope brings it back to 0.
TEST_F(SoundPoolProxyTest, TheCatalogueLivesWithTheProxiesAndAnswersForThem) {
  UseCatalogue();
  {
    CCDSoundPoolInfo first;
    ASSERT_EQ(1, catalogues);
    {
      CCDSoundPoolInfo second;
      EXPECT_EQ(1, catalogues);  // one shared catalogue
      EXPECT_EQ("cd source 4", second.GetSourceName(4));
      EXPECT_EQ(7, second.FindCurrentSource());
      EXPECT_EQ(3, second.Unused1());
    }
    // The second proxy is gone, but the first still holds the catalogue; releasing it with
    // whichever proxy goes first would show as 0 here.
    EXPECT_EQ(1, catalogues);
    EXPECT_TRUE(first.IsHarmonicFile("/pool/loop.wav"));
  }
  EXPECT_EQ(0, catalogues);
}

TEST_F(SoundPoolProxyTest, ASoundpoolLoopIsPreviewedAsTheVariantThatFitsItsPlace) {
  UseCatalogue();
  ASSERT_TRUE(ActiveMovie(96000));
  // The variant is written before the preview starts, because the adapted path names a file that
  // must already be there. Its 12000 frames against the loop's 24000 let the object's length tell
  // which of the two was placed.
  WaveFile("loop-g.wav", 12000);
  const std::string loop = WaveFile("loop.wav", 24000);
  ProgramSettings.PreviewParameter[0] = 3;
  ASSERT_TRUE(HandlePreviewRequest(PREVIEW_REQUEST_START_SMART, loop.c_str()));
  // Asserted rather than expected: the global is null when no catalogue lives, and the next lines
  // read through it.
  ASSERT_EQ(1, catalogues);
  EXPECT_GE(catalogue->harmonicQuestions, 1);
  // The field starts at -1, so 0 shows both that the adaptation was asked for and that it was
  // asked for the movie's start.
  EXPECT_EQ(0, catalogue->adaptedAt);
  ProjektInfo* smart = FindSmartPrvProject();
  ASSERT_TRUE(smart);
  std::vector<PlayListEntry*> objects;
  for (PlayListEntry* object : MovieObjectsOf(smart)) objects.push_back(object);
  ASSERT_EQ(1u, objects.size());
  // The variant, half as long as the loop, plays in its place.
  EXPECT_EQ(12000, objects[0]->ple_EndZeit - objects[0]->ple_StartZeit);
  ASSERT_TRUE(objects[0]->ple_SourceProjekt);
  EXPECT_STRCASEEQ("loop-g.HDP", objects[0]->ple_SourceProjekt->pi_FileName);  // the media project over it
  HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
  // The catalogue is still alive after the preview request; once the preview is stopped and its
  // object deleted, nothing may hold it any longer.
  DeleteSmartPreviewObject();
  EXPECT_EQ(0, catalogues);
}

}  // namespace
}  // namespace audiotest
