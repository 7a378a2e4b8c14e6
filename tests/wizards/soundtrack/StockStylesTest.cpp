// The program folder's soundtrack styles, as the style generator makes them:
// found by the style search, their arrangements read into the engine's
// records and generated over a movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory/MinList.h"
#include "core/settings/ProgramSettings.h"
#include "platform/ui/UiTest.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "platform/win/Folders.h"
#include "records/Sample.h"
#include "wizards/soundtrack/ECAEngine.h"
#include "wizards/soundtrack/StyleInfo.h"
#include "wizards/support/SoundtrackFixture.h"

namespace {

using namespace soundtracktest;

// Shares one lazily read list of the program folder's styles among the lookups of a test. Find
// hands out pointers into that list, so a style stays usable until TearDown deletes it.
class StockStylesTest : public SoundtrackMovieTest {
 protected:
  // The search hands over plain pointers that this fixture must delete. They go first, then the
  // base class takes down its movies.
  void TearDown() override {
    for (SStyleInfo* s : styles_) delete s;
    SoundtrackMovieTest::TearDown();
  }
  // The first call scans the styles folder and later calls search the kept list, so two lookups of
  // one name give the same object. The name must match exactly, and an unknown one gives null,
  // which the tests assert on before they read a field.
  const SStyleInfo* Find(const char* name) {
    if (styles_.empty()) {
      char folder[MAX_PATH];
      // The wrapper is made without a movie because it is asked for nothing but the folder's path.
      CECAWrapper probe(nullptr);
      probe.GetStylesFolder(folder);
      ScanStyleFolder(folder, 0, &styles_);
    }
    for (const SStyleInfo* s : styles_)
      if (std::string(s->name) == name) return s;
    return nullptr;
  }
  std::vector<SStyleInfo*> styles_;
};

TEST_F(StockStylesTest, TheStylesAreListed) {
  ASSERT_NE(nullptr, Find("Soft Pop"));
  ASSERT_NE(nullptr, Find("Night Drive"));
  const SStyleInfo* pop = Find("Soft Pop");
  EXPECT_EQ(125.0f, pop->tempo);
  EXPECT_STREQ("Calm", pop->emotions[0].name);
  EXPECT_STREQ("Happy", pop->emotions[1].name);
  // The first index is the emotion, the second picks minimum (0) or maximum (1).
  EXPECT_EQ(16, pop->lengthLimits[0][0]);
  EXPECT_EQ(64, pop->lengthLimits[0][1]);
  // Just the end of the path is compared, since the part before it depends on where the program
  // folder lies.
  EXPECT_TRUE(std::string(pop->vipFile).ends_with("/Soft Pop/Soft Pop.vip"));
  EXPECT_TRUE(std::string(pop->previewFiles[0]).ends_with("/Calm_preview.wav"));
}

TEST_F(StockStylesTest, AGeneratedStyleFillsAMovie) {
  const SStyleInfo* pop = Find("Soft Pop");
  ASSERT_NE(nullptr, pop);
  ProjektInfo* movie = Movie(6, 60);
  CECAEngine* engine = Engine(movie, {"Calm", "Happy"}, pop->vipFile, pop->name);
  // The numbers 0 and 1 stand for "Calm" and "Happy" in the order given to Engine. The second
  // range starts at 20, where the first ends, so the two adjoin.
  Mark(0, 0, 20);
  Mark(1, 20, 40);
  ASSERT_TRUE(engine->Generate());
  SECAStyle* style = engine->GetStyle();
  EXPECT_EQ(44100, style->sampleRate);
  ASSERT_EQ(4u, style->tracks.size());

  ASSERT_EQ(2u, style->emotions.size());
  const SECAEmotion* calm = style->emotions[0];
  ASSERT_EQ(5u, calm->patterns.size());
  // The five patterns add up to 4 + 8 + 8 + 8 + 4 = 32 beats, which at the style's tempo of 125
  // last 15.36 seconds. The shorter first and last ones are the intro and the outro.
  const float beats[] = {4, 8, 8, 8, 4};
  const size_t loops[] = {3, 4, 4, 4, 3};
  int32_t previousGroup = 0;
  for (size_t i = 0; i < 5; ++i) {
    const SECAPattern* p = calm->patterns[i];
    EXPECT_FLOAT_EQ(beats[i], p->lengthBeats) << i;
    // A pattern's length is kept twice, in beats and as the distance between its two markers in
    // samples, and both must agree.
    EXPECT_EQ(static_cast<int32_t>(beats[i] * kStyleBeat), p->end.position - p->start.position) << i;
    // Starting from 0, each group must be greater than the one before, so no two patterns share a
    // group and none has group 0.
    EXPECT_GT(p->group, previousGroup) << "one group per pattern";
    previousGroup = p->group;
    EXPECT_EQ(loops[i], p->loops.size()) << i;
  }
  EXPECT_EQ("intro", MarkerSuffix(calm->patterns[0]->start.name));
  EXPECT_EQ("outro", MarkerSuffix(calm->patterns[4]->start.name));
  // Both ranges got their music on the generator's track.
  int generated = 0;
  // The nodes are cast straight to their records, which works because the list node stands at the
  // start of each record.
  for (MinNode* t = GetHead(&movie->pi_SampleInfoList); t; t = GetSucc(t))
    for (MinNode* n = GetHead(&reinterpret_cast<SampleInfo*>(t)->si_PlayListEntryList); n; n = GetSucc(n))
      generated += IsGeneratedObject(reinterpret_cast<PlayListEntry*>(n));
  EXPECT_EQ(2, generated);
}

}  // namespace

// Holds the opener that was in place, for ChangingOpener to pass each call on to. It must be
// filled by SetMediaFileOpener before a load starts, as it is null until then.
static MediaFileOpener g_styleOpener = nullptr;
// Loading a project may change the draw-mode table and the option bit: this
// opener changes both for every loop it opens.
static ProjektInfo* ChangingOpener(const char* path, int32_t option, ProjektInfo* movie, bool insertable, int32_t option2,
                            uint32_t flags, int32_t last) {
  // The flag is toggled, so after two opened loops it stands as before, while the value climbs
  // with each one. That is why the test looks at the value to see that the load touched the table.
  for (DrawModeEntry& entry : ProgramSettings.DrawModes) entry.flags ^= 0x4000, entry.value += 1;
  ProgramSettings.Flags2 ^= 0x1000000;
  return g_styleOpener(path, option, movie, insertable, option2, flags, last);
}

TEST_F(StockStylesTest, AStyleLoadGivesTheMoviesDrawModeEntryAndTheOptionBitBack) {
  const SStyleInfo* pop = Find("Soft Pop");
  ASSERT_NE(nullptr, pop);
  // The whole table is kept, not just the movie's entry, because the opener changes every entry
  // and the settings are shared with the tests that follow.
  DrawModeEntry before[4];
  std::copy(std::begin(ProgramSettings.DrawModes), std::end(ProgramSettings.DrawModes), before);
  const uint32_t flags2 = ProgramSettings.Flags2;
  ProjektInfo* movie = Movie(6, 20);
  // Makes entry 2 the movie's own, the one the load has to give back. Entry 1 belongs to no movie
  // here and serves as the witness that something changed.
  movie->pi_DrawMode = 2;
  CECAWrapper wrapper(movie);
  g_styleOpener = SetMediaFileOpener(ChangingOpener);
  // The result is kept and asserted after the opener is put back, since a failing ASSERT leaves
  // the test at once and would leave ChangingOpener installed.
  const bool loaded = wrapper.LoadStyleVIP(pop->vipFile);
  SetMediaFileOpener(g_styleOpener);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(before[2].flags, ProgramSettings.DrawModes[2].flags) << "the movie's entry is as it was";
  EXPECT_EQ(before[2].value, ProgramSettings.DrawModes[2].value);
  EXPECT_NE(before[1].value, ProgramSettings.DrawModes[1].value) << "the load did change the table";
  // The rest of the word is masked out, so the check speaks of the option bit alone.
  EXPECT_EQ(flags2 & 0x1000000, ProgramSettings.Flags2 & 0x1000000);
  std::copy(std::begin(before), std::end(before), ProgramSettings.DrawModes);
  ProgramSettings.Flags2 = flags2;
  wrapper.CloseStyleVIP();
}

// A style whose loop was moved into a folder below it still loads whole:
// while it loads the program's movie folder is the style's, which the
// missing-file search looks below, and afterwards the movie folder and the
// option bit the load may change are as they were. Nobody is asked.
TEST_F(StockStylesTest, AStyleFindsALoopBelowItsFolderAndGivesTheProgramsFolderBack) {
  const SStyleInfo* pop = Find("Soft Pop");
  ASSERT_NE(nullptr, pop);
  namespace fs = std::filesystem;
  const fs::path copy = fs::path(folder_) / "styles" / "Soft Pop";
  // Just the parent is made here. The recursive copy creates the last folder itself, but not the
  // ones above it.
  fs::create_directories(copy.parent_path());
  fs::copy(fs::path(pop->vipFile).parent_path(), copy, fs::copy_options::recursive);
  fs::create_directories(copy / "Loops");
  // The move happens inside the copy, so the program folder's own style stays whole for the other
  // tests.
  fs::rename(copy / "Calm_piano_1.wav", copy / "Loops" / "Calm_piano_1.wav");
  // The copy's references name a folder that does not exist (the program
  // folder's style folder under another name of the same length).
  {
    const std::string vip = (copy / "Soft Pop.vip").string();
    std::vector<uint8_t> bytes = jxtest::ReadFileBytes(vip);
    // Both names have 15 characters, so the replacement shifts nothing else in the file. Without
    // it the references would still lead to the program folder's style, where the loop lies in its
    // old place, and no search would be needed.
    const std::string from = "Melorath Styles", to = "Melorath Stylez";
    int replaced = 0;
    // Adding on the left side keeps the comparison right for a file shorter than the name, where a
    // subtraction of the unsigned sizes would wrap round.
    for (size_t at = 0; at + from.size() <= bytes.size(); ++at)
      if (std::memcmp(bytes.data() + at, from.data(), from.size()) == 0) {
        std::memcpy(bytes.data() + at, to.data(), to.size());
        ++replaced;
      }
    // With nothing replaced the copy would still point at the original loops and the test would
    // show nothing.
    ASSERT_GT(replaced, 0);
    jxtest::WriteFileBytes(vip, bytes);
  }
  const std::string movieFolder = folder_ + "/movies/";
  fs::create_directories(movieFolder);
  SetProgramFolder(kFolderMovie, nullptr, movieFolder.c_str());
  const uint32_t flags2 = ProgramSettings.Flags2;
  // Emptied here so that the check for an empty log further down speaks of this load alone.
  JxClearFileDialogLog();
  ProjektInfo* movie = Movie(6, 20);
  CECAWrapper wrapper(movie);
  // The bit is set before the load so that its presence afterwards means something. The word saved
  // above puts the shared settings back at the end.
  ProgramSettings.Flags2 |= 0x1000000;
  ASSERT_TRUE(wrapper.LoadStyleVIP((copy / "Soft Pop.vip").string().c_str()));
  ProjektInfo* style = wrapper.StyleProject();
  ASSERT_NE(nullptr, style);
  bool moved = false;
  // Both loops end at null or at a node without a successor, which is no record and must not be
  // cast to one.
  for (MinNode* t = GetHead(&style->pi_SampleInfoList); t && t->mln_Succ; t = GetSucc(t))
    for (MinNode* n = GetHead(&reinterpret_cast<SampleInfo*>(t)->si_PlayListEntryList); n && n->mln_Succ;
         n = GetSucc(n)) {
      // An object may have no source project, so the pointer is tested before its file name is
      // read.
      const ProjektInfo* source = reinterpret_cast<PlayListEntry*>(n)->ple_SourceProjekt;
      if (source && std::string(source->pi_SourceFileName).ends_with("/Loops/Calm_piano_1.wav")) moved = true;
    }
  EXPECT_TRUE(moved) << "the moved loop is in the style";
  EXPECT_TRUE(JxFileDialogLog().empty()) << "nobody was asked for it";
  char after[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, after, MAX_PATH, 0);
  // Compared as whole text, including the closing slash the folder was set with.
  EXPECT_EQ(movieFolder, after);
  EXPECT_TRUE(ProgramSettings.Flags2 & 0x1000000);
  ProgramSettings.Flags2 = flags2;
  wrapper.CloseStyleVIP();
}
