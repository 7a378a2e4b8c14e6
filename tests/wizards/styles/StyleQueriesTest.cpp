// The shared queries of the style steps on real movies: the style range,
// the effect budget, the random choices of objects and entries (seeded, so
// that only structure is checked), positioned targets and the bar and beat
// search of the music.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "model/records/Markers.h"
#include "model/records/Lookups.h"
#include "wizards/styles/StyleRandom.h"
#include "wizards/support/StyleFixture.h"

namespace styletest {
namespace {

// Lays small movies with style texts and music through the fixture it derives from, then asks the
// shared queries about them. The tests steer those queries by writing the records directly:
// ple_WizardFlags on the objects, and vse_Tier, vse_Weight and vse_Flags on the style entries.
// Random choices run after std::srand and are compared as sets, with a few allowed answers, or
// with the only possible one. Many tests build on their own earlier steps, so the order of
// statements inside a test matters.
class StyleQueriesTest : public StyleMovieTest {};

// Adds a marker of the given type to the media; position is in the same unit that the search
// functions return.
void Mark(ProjektInfo* media, int32_t type, int32_t position) {
  CursorPosition at{position, nullptr};
  NewCursorEntry(media, type, &at, nullptr);
}

struct ShareCase {
  int32_t intensity;
  int32_t count;
  int32_t expected;
};

// 50 percent of 7 is 3.5 and gives 3, while 0 percent of 40 and 50 percent of 0 are both raised to
// 1. The INT32_MAX rows need a product wider than 32 bits, and a share above 100 percent must
// still end at INT32_MAX.
TEST(StyleEffectShare, IsTheIntegerPartOfTheShareAtLeastOne) {
  const ShareCase cases[] = {
      {1, 10, 1},   {50, 7, 3},   {50, 0, 1},   {0, 40, 1},   {100, 40, 40}, {70, 3, 2},
      {33, 100, 33}, {50, 1, 1}, {100, INT32_MAX, INT32_MAX}, {50, INT32_MAX, INT32_MAX / 2},
      {INT32_MAX, INT32_MAX, INT32_MAX},
  };
  for (const ShareCase& c : cases)
    EXPECT_EQ(c.expected, EffectShareOfCount(c.intensity, c.count)) << c.intensity << " of " << c.count;
}

TEST_F(StyleQueriesTest, MaxEffectCountCountsTheStyleRange) {
  ProjektInfo* movie = NewMovie(5);
  // With seven pictures in the range, intensity 50 allows 3 effects: 3.5 cut to the integer.
  VideoStyle* style = LoadStyleText(movie, "[Style]\nintensity=50\n");
  auto objects = LayPictures(movie, 8);
  ASSERT_EQ(8u, objects.size());
  objects[7]->ple_WizardFlags &= ~WIZ_IN_RANGE;  // outside the range: the walk stops there
  // UINT32_MAX as the kind mask lets objects of every kind count.
  EXPECT_EQ(7, CountWizardObjects(movie, UINT32_MAX, nullptr));
  EXPECT_EQ(3, GetMaxEffectCount(movie, style));
  int64_t total = 0;
  EXPECT_EQ(7, CountWizardObjects(movie, SF_PICTURE, &total));
  EXPECT_EQ(7 * ObjectLength(objects[0]), total);
  EXPECT_EQ(0, CountWizardObjects(movie, SF_VIDEO, nullptr));
  // One percent of seven is below 1, so the lower limit of one effect applies.
  style->vs_Intensity = 1;
  EXPECT_EQ(1, GetMaxEffectCount(movie, style));
  // An empty range must give 0, although EffectShareOfCount itself answers 1 for a count of 0. The
  // budget therefore has to treat the missing range separately.
  for (PlayListEntry* o : objects) o->ple_WizardFlags = 0;
  EXPECT_EQ(0, GetMaxEffectCount(movie, style)) << "no style range";
  // The search by time does not depend on the range flags, which have just been cleared.
  EXPECT_EQ(objects[0], FindObjectAtTime(movie, objects[0]->ple_StartZeit, KIND_VISUAL));
}

TEST_F(StyleQueriesTest, RangeObjectsAreFoundOnTheFirstTrack) {
  ProjektInfo* movie = NewMovie(5);
  auto objects = LayPictures(movie, 4);
  // The range now begins at the second picture, so the search has to pass over an unmarked object
  // at the head of the track.
  objects[0]->ple_WizardFlags = 0;
  EXPECT_EQ(objects[1], GetFirstWizardObject(movie));
  EXPECT_EQ(objects[3], GetLastWizardObject(movie));
  // One unit past the start lies inside the object and not on the border with its neighbour.
  EXPECT_EQ(objects[2], GetWizardObjectAt(movie, objects[2]->ple_StartZeit + 1));
  EXPECT_EQ(nullptr, GetWizardObjectAt(movie, objects[0]->ple_StartZeit + 1));
  EXPECT_EQ(nullptr, GetFirstWizardMusicObject(movie));
  std::string music = WriteWave("m.wav", 2, 48000 * 4);
  PlayListEntry* song = AddFileToArrangement(music.c_str(), music.c_str(), kWizardMusicTrack, 0, movie, 2, true, 0,
                                             0x100000, -1);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(nullptr, GetLastWizardMusicObject(movie)) << "not in the range yet";
  // Lying on the music track is not enough; the song also needs the range flag to be found.
  song->ple_WizardFlags |= WIZ_IN_RANGE;
  EXPECT_EQ(song, GetFirstWizardMusicObject(movie));
  EXPECT_EQ(song, GetLastWizardMusicObject(movie));
}

TEST_F(StyleQueriesTest, RandomObjectsKeepToTheirMode) {
  ProjektInfo* movie = NewMovie(5);
  auto objects = LayPictures(movie, 6);
  for (unsigned seed : {1u, 2u, 3u, 77u}) {
    std::srand(seed);
    // count goes in as the number wanted and comes back as the number found: 100 asked, 4 given,
    // since six pictures less the first and last leave four. The caller frees the array with
    // delete[].
    int32_t count = 100;
    PlayListEntry** picked = PickRandomObjects(movie, nullptr, kPickInner, UINT32_MAX, -1, &count);
    ASSERT_EQ(4, count) << "all inner objects, each once";
    std::set<PlayListEntry*> seen(picked, picked + count);
    delete[] picked;
    EXPECT_EQ(4u, seen.size());
    EXPECT_FALSE(seen.count(objects[0]) || seen.count(objects[5])) << "never the first or the last";
  }
  // Each flag blocks different modes. WIZ_HANDLED bars an object from both modes, WIZ_INSERT bars
  // it only from kPickInner, and WIZ_EFFECT only from kPickNoEffect. Of the inner objects 1 to 4
  // this leaves 1 and 4; of all six, kPickNoEffect leaves 0, 1, 3 and 5.
  objects[2]->ple_WizardFlags |= WIZ_HANDLED;
  objects[3]->ple_WizardFlags |= WIZ_INSERT;
  objects[4]->ple_WizardFlags |= WIZ_EFFECT;
  int32_t count = 10;
  PlayListEntry** picked = PickRandomObjects(movie, nullptr, kPickInner, UINT32_MAX, -1, &count);
  ASSERT_EQ(2, count);
  std::set<PlayListEntry*> inner(picked, picked + count);
  delete[] picked;
  EXPECT_EQ((std::set<PlayListEntry*>{objects[1], objects[4]}), inner);
  count = 10;
  picked = PickRandomObjects(movie, nullptr, kPickNoEffect, UINT32_MAX, -1, &count);
  std::set<PlayListEntry*> plain(picked, picked + count);
  delete[] picked;
  EXPECT_EQ((std::set<PlayListEntry*>{objects[0], objects[1], objects[3], objects[5]}), plain);
  EXPECT_EQ(nullptr, PickRandomObject(movie, nullptr, kPickNoEffect, SF_VIDEO, -1)) << "no video";
  // The last argument is the longest object allowed, -1 meaning no limit. One unit less than the
  // pictures' common length rules them all out.
  EXPECT_EQ(nullptr, PickRandomObject(movie, nullptr, kPickNoEffect, UINT32_MAX, ObjectLength(objects[0]) - 1));
  count = 0;
  EXPECT_EQ(nullptr, PickRandomObjects(movie, nullptr, kPickInner, UINT32_MAX, -1, &count));
}

TEST_F(StyleQueriesTest, TwoObjectsHaveNoInnerOne) {
  ProjektInfo* movie = NewMovie(5);
  // The two pictures are the first and the last of the range, which kPickInner leaves out.
  LayPictures(movie, 2);
  std::srand(5);
  EXPECT_EQ(nullptr, PickRandomObject(movie, nullptr, kPickInner, UINT32_MAX, -1));
}

TEST_F(StyleQueriesTest, PositionedEntryMarksItsShareOfTheRange) {
  ProjektInfo* movie = NewMovie(5);
  VideoStyle* style = LoadStyleText(movie,
                                    "[1]\nname=middle\ntype=5\nminpos=50\nmaxpos=50\n"
                                    "[2]\nname=insert late\ntype=6\nminpos=75\n"
                                    "[3]\nname=plain\ntype=5\n");
  auto objects = LayPictures(movie, 4);
  SampleInfo* track = Track(movie, 0);
  std::srand(9);
  // Two entries have the effect type, but only the one with a position counts; "plain" gets no
  // target here. Among four pictures, position 50 falls on the second.
  EXPECT_EQ(1, MarkPositionedEntryTargets(track, style, VSE_TYPE_EFFECT));
  auto* middle = reinterpret_cast<VideoStyleEntry*>(GetHead(&style->vs_EntryList));
  EXPECT_EQ(objects[1], middle->vse_Target);
  EXPECT_EQ(WIZ_IN_RANGE | WIZ_EFFECT | WIZ_TARGET, objects[1]->ple_WizardFlags);
  EXPECT_EQ(1, MarkPositionedEntryTargets(track, style, VSE_TYPE_INSERT));
  auto* late = reinterpret_cast<VideoStyleEntry*>(GetSucc(&middle->vse_Node));
  ASSERT_NE(late->vse_Target, nullptr);
  // Without maxpos the target may be either picture of the second half, so both are accepted.
  EXPECT_TRUE(late->vse_Target == objects[2] || late->vse_Target == objects[3]);
  EXPECT_EQ(WIZ_INSERT | WIZ_TARGET, late->vse_Target->ple_WizardFlags & (WIZ_INSERT | WIZ_TARGET));
}

TEST_F(StyleQueriesTest, EntryChoicePrefersLowerTiersAndFullWeights) {
  ProjektInfo* movie = NewMovie(5);
  VideoStyle* style = LoadStyleText(movie,
                                    "[1]\nname=a\ntype=5\n[2]\nname=b\ntype=5\n[3]\nname=c\ntype=5\n"
                                    "[4]\nname=first\ntype=5\nfile1=first.cfx\n[5]\nname=other\ntype=6\n"
                                    "[6]\nname=long\ntype=5\nminlength=10\n");
  // e[n] is the section numbered n + 1, so e[0] is "a" and e[5] is "long".
  std::vector<VideoStyleEntry*> e;
  FOR_EACH_STYLE_ENTRY(style, entry) e.push_back(entry);
  e[0]->vse_Tier = 2;
  e[1]->vse_Weight = 0.5;
  for (unsigned seed = 1; seed < 20; ++seed) {
    std::srand(seed);
    // Only "c" passes: "a" is in tier 2, "b" has half weight, "first" is kept out of the random
    // choice, "other" is an insert, and the minimum length of "long" exceeds 48000.
    VideoStyleEntry* picked = PickRandomEntry(style, 48000, VSE_TYPE_EFFECT, true);
    EXPECT_EQ(e[2], picked) << "the only eligible tier-1 entry of that length";
  }
  // A length of 0 switches the length check off, so "long" counts here too.
  EXPECT_EQ(5, CountMatchingEntries(style, VSE_TYPE_EFFECT, 0)) << "the half weight still counts";
  EXPECT_EQ(3, CountEntriesInTier(style, VSE_TYPE_EFFECT, 1, 0)) << "without the first entry";
  // Tier 0 takes an entry out of the choice. Tier 1 now holds only "first", which is not counted,
  // so the first used tier is 2 with "a" alone in it.
  e[1]->vse_Tier = 0;
  e[2]->vse_Tier = 0;
  e[5]->vse_Tier = 0;
  int32_t tier = 0;
  EXPECT_EQ(1, CountEntriesInFirstUsedTier(style, VSE_TYPE_EFFECT, &tier, 0));
  EXPECT_EQ(2, tier);
  std::srand(3);
  EXPECT_EQ(e[0], PickRandomEntry(style, 48000, VSE_TYPE_EFFECT, true));
  // Even the only candidate is refused while its weight is below 1.
  e[0]->vse_Weight = 0.95;
  EXPECT_EQ(nullptr, PickRandomEntry(style, 48000, VSE_TYPE_EFFECT, true));
  // Each call adds 0.1 and stops at 1.0: 0.95 becomes 1.0 and 0.5 becomes 0.6.
  RaiseEntryWeights(style);
  EXPECT_EQ(1.0, e[0]->vse_Weight);
  EXPECT_EQ(0.6, e[1]->vse_Weight);
  // The reset brings back tier 1 and full weight, undoing both the tiers set to 0 and the lowered
  // weights.
  ResetStyleEntries(style);
  EXPECT_EQ(1, e[2]->vse_Tier);
  EXPECT_EQ(1.0, e[1]->vse_Weight);
  e[3]->vse_Flags &= ~VSE_ENABLED;
  EXPECT_EQ(4, CountEnabledEntries(style, VSE_TYPE_EFFECT));
  EXPECT_EQ(e[4], FindEnabledEntry(style, VSE_TYPE_INSERT));
}

TEST_F(StyleQueriesTest, EntryLengthAverages) {
  ProjektInfo* movie = NewMovie(5, 48000);
  VideoStyle* style = LoadStyleText(movie,
                                    "[1]\nname=a\ntype=6\nminlength=2\nmaxlength=4\n"
                                    "[2]\nname=b\ntype=6\nmaxlength=6\n"
                                    "[3]\nname=c\ntype=6\nminlength=1\n");
  // Entry "b" has no minlength and takes the default passed last: 96000, 48000 and 48000 average
  // 64000.
  EXPECT_EQ((96000 + 48000 + 48000) / 3, GetAverageEntryMinLength(style, VSE_TYPE_INSERT, 0, 48000));
  EXPECT_EQ(0, GetAverageEntryMaxLength(style, VSE_TYPE_INSERT, 0)) << "one entry without a maximum";
  // With no entry of the type the average is 0, not the default.
  EXPECT_EQ(0, GetAverageEntryMinLength(style, VSE_TYPE_EFFECT, 0, 48000));
  // The last argument again stands in for the missing minimum of "b", adding 7 to the sum.
  EXPECT_EQ(96000 + 7 + 48000, SumEntryMinLengths(style, VSE_ENABLED, 7));
  auto* first = reinterpret_cast<VideoStyleEntry*>(GetHead(&style->vs_EntryList));
  std::set<int32_t> lengths;
  // The range of 2 to 4 seconds allows three lengths; 39 seeds are meant to bring up each of them
  // at least once.
  for (unsigned seed = 1; seed < 40; ++seed) {
    std::srand(seed);
    lengths.insert(GetRandomEntryLength(movie, first));
  }
  EXPECT_EQ((std::set<int32_t>{96000, 144000, 192000}), lengths) << "minlength plus whole seconds";
}

TEST_F(StyleQueriesTest, StylesAreSelectedByTheirExactName) {
  ProjektInfo* movie = NewMovie(5);
  VideoStyle* a = LoadStyleText(movie, "[Style]\nname=Alpha\n", "a");
  VideoStyle* b = LoadStyleText(movie, "[Style]\nname=Beta\n", "b");
  EXPECT_TRUE(SelectVideoStyleByName("Beta"));
  EXPECT_EQ(b, GetSelectedVideoStyle());
  // Case matters, and a failed search also drops the earlier selection of Beta.
  EXPECT_FALSE(SelectVideoStyleByName("beta"));
  EXPECT_EQ(a, GetSelectedVideoStyle()) << "none selected: the first";
  EXPECT_TRUE(SelectVideoStyleByName(""));
  EXPECT_EQ(0u, b->vs_Flags & VS_SELECTED);
}

TEST_F(StyleQueriesTest, BarAndBeatSearch) {
  ProjektInfo* movie = NewMovie(5);
  std::string music = WriteWave("m.wav", 2, 48000);
  PlayListEntry* song = AddFileToArrangement(music.c_str(), music.c_str(), kWizardMusicTrack, 0, movie, 2, true, 0,
                                             0x100000, -1);
  ASSERT_NE(song, nullptr);
  // The markers belong to the song's source project, not to the movie it is laid in.
  ProjektInfo* media = song->ple_SourceProjekt;
  ASSERT_NE(media, nullptr);
  // The two numbers after the position bound the search; -1 as the end leaves it open.
  EXPECT_EQ(-1, FindNearestBarOrBeat(media, 20, 0, -1, false)) << "no markers";
  Mark(media, kBarMarker, 10);
  EXPECT_EQ(10, FindNearestBarOrBeat(media, 20, 0, -1, true)) << "a bar and no beat";
  Mark(media, kBeatMarker, 24);
  Mark(media, kBarMarker, 50);
  // The flag lets beats compete with bars. From 20, the bar at 10 is 10 away and the beat at 24
  // only 4, so false gives 10 and true gives 24.
  EXPECT_EQ(10, FindNearestBarOrBeat(media, 20, 0, -1, false));
  EXPECT_EQ(24, FindNearestBarOrBeat(media, 20, 0, -1, true));
  EXPECT_EQ(50, FindNearestBarOrBeat(media, 20, 30, -1, false)) << "only within the range";
  EXPECT_EQ(24, FindNearestBarOrBeat(media, 20, 11, 49, false)) << "no bar: the beat";
  EXPECT_EQ(-1, FindNearestBarOrBeat(media, 20, 40, 40, false));
  // The markers stand at 10 (bar), 24 (beat) and 50 (bar). The second bar is 50, but with type -1
  // any marker counts and the second is 24.
  EXPECT_EQ(50, FindNthMarker(media, 0, -1, 2, kBarMarker));
  EXPECT_EQ(24, FindNthMarker(media, 0, -1, 2, -1));
  EXPECT_EQ(-1, FindNthMarker(media, 0, 40, 2, kBarMarker));
  EXPECT_EQ(1, CountBeatsInFirstBar(movie, media));
  // The length is the distance between neighbouring bars, 50 - 10; the bar added at 70 brings a
  // second distance of 20 and an average of 30.
  EXPECT_EQ(40, GetAverageBarLength(movie, song));
  Mark(media, kBarMarker, 70);
  EXPECT_EQ((20 + 40) / 2, GetAverageBarLength(movie, song));
}

TEST(StyleRandomSeed, TheSeedSourceRepeatsARun) {
  StyleSeedSource before = SetStyleSeedSource([]() { return 1234u; });
  EXPECT_EQ(1234u, SeedStyleRun());
  const int first = std::rand();
  SeedStyleRun();
  EXPECT_EQ(first, std::rand());
  // The seed source is shared by the whole program, so the earlier one goes back for the tests
  // that follow.
  SetStyleSeedSource(before);
}

}  // namespace
}  // namespace styletest
