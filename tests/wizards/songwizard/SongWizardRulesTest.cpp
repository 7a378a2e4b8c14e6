// The song wizard's instrument choice in the program settings, the middle
// part's length, the numeric length field and the unique range names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/media/SampleEngineServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "wizards/songwizard/SongWizard2.h"

namespace {

TEST(SongWizardRules, TheInstrumentChoiceStartsFromThePoolsDefault) {
  std::vector<std::string> entries;
  // Nothing in this test saves a choice, and the saving test below uses the name Vovor_6A, so its
  // entries can't turn up here.
  ASSERT_TRUE(ReadStyleInstrumentTable("Vovor_6B", &entries));
  EXPECT_EQ((std::vector<std::string>{"Drums", "Bass", "Vocals"}), RestoreInstrumentChoice(entries, "hiphop"));
  // The style name must match as a whole; the front part of "hiphop" finds nothing and gives an
  // empty choice.
  EXPECT_TRUE(RestoreInstrumentChoice(entries, "Hip").empty());
  EXPECT_FALSE(ReadStyleInstrumentTable("", &entries));
  // A pool without a table is a success with no entries, while an empty pool name fails. The
  // vector was filled by the first read, so old entries must not survive.
  ASSERT_TRUE(ReadStyleInstrumentTable("Other pool", &entries));
  EXPECT_TRUE(entries.empty());
  // Each entry keeps its semicolon, and a last entry without one still counts.
  EXPECT_EQ((std::vector<std::string>{"a:x;", "b:y;", "c:z"}), SplitStyleInstrumentTable("a:x;b:y;c:z"));
}

TEST(SongWizardRules, TheSavedStyleComesFirstAndOnlyOnce) {
  SaveInstrumentChoice("Vovor_6A", "TechTran", {"Drums", "Pads"});
  SaveInstrumentChoice("Vovor_6A", "House", {"Bass", "Synth"});
  const std::string value = static_cast<const char*>(ReadProgramIniString(kSongWizardSection, "Vovor_6A", ""));
  EXPECT_EQ("House:Bass,Synth;TechTran:Drums,Pads;", value);
  // Styles compare without case: the new entry replaces "House" along with its instruments and its
  // spelling.
  SaveInstrumentChoice("Vovor_6A", "house", {"Drums"});
  std::vector<std::string> entries;
  ASSERT_TRUE(ReadStyleInstrumentTable("Vovor_6A", &entries));
  EXPECT_EQ((std::vector<std::string>{"house:Drums;", "TechTran:Drums,Pads;"}), entries);
}

TEST(SongWizardRules, TheMiddlePartFillsTheSongInWholeBars) {
  // Intro, end and middle are in bars, length in seconds. At 120 BPM a bar lasts 2 s, so 4 + 8 + 4
  // bars give 32 s. The upper limit holds for the whole song: 4000 s would be 2000 bars, cut to
  // 1800, and 20 bars of intro and end leave 1780.
  const struct {
    double tempo;
    int32_t seconds, intro, end, middle, length;
  } cases[] = {
      {120, 30, 0, 0, 16, 32},       // wanted 15 bars
      {120, 30, 4, 4, 8, 32},        // 15 - 8 = 7 bars, on four
      {120, 2, 0, 0, 4, 8},          // at least four bars
      {120, 4000, 0, 0, 1800, 3600}, // at most 1800 bars
      {120, 4000, 10, 10, 1780, 3600},
  };
  for (const auto& c : cases) {
    int32_t length = -1;
    EXPECT_EQ(c.middle, ComputeMiddleLength(c.tempo, c.seconds, c.intro, c.end, &length)) << c.seconds;
    EXPECT_EQ(c.length, length) << c.seconds;
  }
  // Without a tempo the result is 0 and the length is not written, so a caller keeps its earlier
  // value.
  int32_t untouched = 7;
  EXPECT_EQ(0, ComputeMiddleLength(0, 30, 0, 0, &untouched)) << "no tempo yet";
  EXPECT_EQ(7, untouched);
}

TEST(SongWizardRules, TheLengthFieldKeepsANumber) {
  // Each dropped letter or leading zero counts as one correction. Ten digits lose the first one,
  // but 1000000000 becomes the largest nine-digit number instead.
  const struct {
    const char* text;
    const char* kept;
    int corrections;
  } cases[] = {
      {"120", "120", 0},        {"1a2", "12", 1},          {"0042", "42", 2},
      {"1234567890", "234567890", 1}, {"1000000000", "999999999", 1}, {"", "", 0},
  };
  for (const auto& c : cases) {
    int corrections = -1;
    EXPECT_EQ(c.kept, FilterNumberText(c.text, &corrections)) << c.text;
    EXPECT_EQ(c.corrections, corrections) << c.text;
  }
}

TEST(SongWizardRules, ATakenRangeNameGetsTheNextFreeNumber) {
  InstallSampleEngineServices();
  ASSERT_EQ(1, InitProgramBase());
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_FileName = "movie.LRF";
  params.npp_DirName = "";
  ProjektInfo* movie = CreateProjekt(&params, 0);
  ASSERT_NE(nullptr, movie);
  std::vector<PlayListEntry*> ranges;
  for (const char* name : {"Holiday 1", "Beach-A", "holiday 2", "Beach 2"}) {
    PlayListEntry* range = CreatePlayListEntry(__FILE__, __LINE__, false);
    std::snprintf(range->ple_Name, kObjectNameSize, "%s", name);
    AddTail(&movie->pi_RangeList, &range->ple_MinNode, &movie->pi_Ranges);
  }
  // Numbering starts at 2: "Beach 1" is free, yet "Beach-A" loses its ending and, with "Beach 2"
  // taken, becomes "Beach 3".
  const struct {
    const char* name;
    bool changed;
    const char* result;
  } cases[] = {
      {"Holiday 1", true, "Holiday 3"},  // "holiday 2" is taken too, in any case
      {"Beach-A", true, "Beach 3"},
      {"Mountains", false, "Mountains"},
  };
  for (const auto& c : cases) {
    // The name is changed in place, so each case needs its own writable buffer of full size.
    char name[kObjectNameSize];
    std::snprintf(name, sizeof name, "%s", c.name);
    EXPECT_EQ(c.changed, MakeRangeNameUnique(movie, name)) << c.name;
    EXPECT_STREQ(c.result, name) << c.name;
  }
  // With every number up to 99 taken the last one tried stays.
  for (int n = 2; n <= 99; ++n) {
    PlayListEntry* range = CreatePlayListEntry(__FILE__, __LINE__, false);
    std::snprintf(range->ple_Name, kObjectNameSize, "Full %d", n);
    AddTail(&movie->pi_RangeList, &range->ple_MinNode, &movie->pi_Ranges);
  }
  char full[kObjectNameSize] = "Full 5";
  // True means the text was changed, not that the name is now unique: "Full 99" is in the list as
  // well.
  EXPECT_TRUE(MakeRangeNameUnique(movie, full));
  EXPECT_STREQ("Full 99", full);
  DeleteProjekt(movie);
  FreeProgramBase();
}

}  // namespace
