// The search for ad blocks on recordings whose stored analysis sits on
// either side of the search's limits (black breaks of 25 and 26 frames,
// chains of breaks 3000 frames apart, blocks of 9.96 and 10 seconds, border
// runs 90 seconds apart, blocks up to 720 seconds), and the cutting of the
// marked blocks out of the movie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/edit/SplitDelete.h"
#include "model/records/Lookups.h"
#include "videofx/cutcommercial/CommercialFixture.h"

namespace {

using namespace commercialtest;
using Pairs_t = std::vector<std::pair<int32_t, int32_t>>;

class CutCommercial : public CommercialTest {};

TEST_F(CutCommercial, ChainsOfShortBlackBreaksBecomeAdBlocks) {
  struct Case {
    const char* what;
    std::vector<BlackSegment> breaks;  // frames
    Pairs_t blocks;                    // frames
  } cases[] = {
      {"two breaks of 5 frames 20 seconds apart", {{2000, 2004, 1}, {2500, 2504, 1}}, {{2000, 2504}}},
      {"a lone break between far ones", {{100, 104, 1}, {4000, 4004, 1}, {8000, 8004, 1}}, {}},
      {"a black run of 40 frames is no break", {{2000, 2039, 1}, {2500, 2504, 1}}, {}},
      {"a run of 25 frames is", {{2000, 2024, 1}, {2500, 2504, 1}}, {{2000, 2504}}},
      {"a block of exactly 10 seconds", {{2000, 2004, 1}, {2246, 2250, 1}}, {{2000, 2250}}},
      {"a block of 9.96 seconds is dropped", {{2000, 2004, 1}, {2245, 2249, 1}}, {}},
      {"a chain of three", {{2000, 2004, 1}, {3000, 3004, 1}, {5000, 5004, 1}}, {{2000, 5004}}},
      // Blocks from black breaks are marked as they are, without merging.
      {"two chains 3500 frames apart",
       {{1000, 1004, 1}, {1500, 1504, 1}, {5004, 5008, 1}, {5500, 5504, 1}},
       {{1000, 1504}, {5004, 5504}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* media = ScriptedRecording("rec.avi", 600);
    Place(media, 0, 0, Sec(600));
    Analysis(media)->BlackSegments = c.breaks;
    CCutCommercial search;
    ASSERT_TRUE(search.Setup(movie_, nullptr, true, true, false, 35.0f));
    EXPECT_EQ(search.Run(), static_cast<int32_t>(c.blocks.size()));
    Pairs_t want;
    for (auto [s, e] : c.blocks) want.push_back({Frames(s), Frames(e)});
    EXPECT_EQ(Pairs(media), want);
    EXPECT_TRUE(MarkersOf(movie_, MARKER_COMM_MID).empty());
    EXPECT_EQ(search.rangeStart, 0) << "the run leaves the range as it was";
    EXPECT_EQ(search.workEnd, Sec(600));
    // The breaks stay, their marks cleared.
    EXPECT_EQ(Analysis(media)->BlackSegments.size(), c.breaks.size());
    for (const BlackSegment& s : Analysis(media)->BlackSegments) EXPECT_EQ(s.Flags, 1u);
    // Clean for the next case.
    for (PlayListEntry* o : ObjectsOnTrack(0)) DeleteObject(movie_, o);
    for (PlayListEntry* o : ObjectsOnTrack(1)) DeleteObject(movie_, o);
  }
}

TEST_F(CutCommercial, BorderRunsNearEachOtherMergeUpToTwelveMinutes) {
  // Normal stretches (type 1 to type 2) are the ads of a film with bars.
  auto run = [&](bool bars, const std::vector<std::pair<int, int>>& normal) {
    ProjektInfo* media = ScriptedRecording(bars ? "bars.avi" : "plain.avi", 3000);
    PlayListEntry* object = Place(media, 0, 0, Sec(3000));
    FrameAnalysisInfo* info = Analysis(media);
    info->HasBlackBars = bars ? 1 : 0;
    const int opening = bars ? FRAMESTATE_NORMAL : FRAMESTATE_BORDERS;
    const int closing = bars ? FRAMESTATE_BORDERS : FRAMESTATE_NORMAL;
    info->Events.push_back({closing, 0});
    for (auto [s, e] : normal) {
      info->Events.push_back({opening, s * 25});
      info->Events.push_back({closing, e * 25});
    }
    CCutCommercial search;
    EXPECT_TRUE(search.Setup(movie_, nullptr, true, true, bars, 35.0f));
    const int32_t found = search.Run();
    Pairs_t pairs = Pairs(media);
    DeleteObject(movie_, object);
    for (PlayListEntry* o : ObjectsOnTrack(1)) DeleteObject(movie_, o);
    EXPECT_EQ(static_cast<size_t>(found), pairs.size());
    return pairs;
  };
  // Two runs 100 seconds apart merge into one block.
  EXPECT_EQ(run(true, {{100, 160}, {260, 300}}), (Pairs_t{{Sec(100), Sec(300)}}));
  // A block grows no further than 720 seconds: the third run stays apart.
  EXPECT_EQ(run(true, {{100, 400}, {410, 800}, {810, 900}}), (Pairs_t{{Sec(100), Sec(800)}, {Sec(810), Sec(900)}}));
  // Without bars the bordered stretches are the ads; more than 90 seconds apart they stay apart.
  EXPECT_EQ(run(false, {{100, 160}, {251, 300}}), (Pairs_t{{Sec(100), Sec(160)}, {Sec(251), Sec(300)}}));
  EXPECT_EQ(run(false, {{100, 160}, {250, 300}}), (Pairs_t{{Sec(100), Sec(300)}}));
  // A run shorter than 10 seconds is no block.
  EXPECT_EQ(run(true, {{100, 109}}), Pairs_t{});
}

TEST_F(CutCommercial, TheBlackBarsDecisionEndsOnARangeTooShortToStep) {
  ProjektInfo* media = ScriptedRecording("rec.avi", 60);
  Place(media, Sec(10), 0, Sec(60));
  CCutCommercial search;
  ASSERT_TRUE(search.Setup(movie_, nullptr, true, false, false, 35.0f));
  search.workStart = 1000;
  search.workEnd = 1010;  // fewer than 20 samples: a step of 0
  search.DetermineBlackBars();
  // Nothing was tested there (no object at 1000): that counts as bars.
  EXPECT_TRUE(search.blackBars);
}

TEST_F(CutCommercial, MarkersInTheRangeAreRemovedAndCountedPairByPair) {
  ProjektInfo* media = ScriptedRecording("rec.avi", 600);
  Place(media, Sec(10), Sec(100), Sec(400));  // source 100-400 s at 10-310 s
  AddCommercialMarker(media, Sec(150), true, -1);
  AddCommercialMarker(media, Sec(180), false, -1);
  AddCommercialMarker(media, Sec(300), true, -1);
  AddCommercialMarker(media, Sec(320), false, -1);
  AddCommercialMarker(media, Sec(50), true, -1);  // before the object's source range
  AddCommercialMarker(media, Sec(60), false, -1);
  CCutCommercial search;
  ASSERT_TRUE(search.Setup(movie_, nullptr, true, false, true, 35.0f));
  EXPECT_EQ(search.CountCommercialMarkers(), 4);
  search.workStart = Sec(200);  // movie 200 s = source 290 s
  search.workEnd = Sec(310);
  EXPECT_TRUE(search.RemoveCommercialMarkersInRange());
  EXPECT_EQ(Pairs(media), (Pairs_t{{Sec(50), Sec(60)}, {Sec(150), Sec(180)}}));
  EXPECT_FALSE(search.RemoveCommercialMarkersInRange());
}

TEST_F(CutCommercial, CuttingWithDeletionShortensTheMovieByExactlyTheBlocks) {
  ProjektInfo* media = ScriptedRecording("rec.avi", 120);
  Place(media, 0, 0, Sec(120));
  AddCommercialMarker(media, Sec(30), true, -1);
  AddCommercialMarker(media, Sec(70), false, -1);
  AddCommercialMarker(media, Sec(90), true, -1);
  AddCommercialMarker(media, Sec(100), false, -1);
  CCutCommercial cutter;
  ASSERT_TRUE(cutter.Setup(movie_, nullptr, true, false, true, 35.0f));
  cutter.CutAllCommercials(true);
  EXPECT_EQ(Pictures(), (std::vector<std::vector<int32_t>>{
                            {0, Sec(30), 0}, {Sec(30), Sec(50), Sec(70)}, {Sec(50), Sec(70), Sec(100)}}));
  EXPECT_EQ(GetEndOfLastObject(movie_, false), Sec(120) - Sec(40) - Sec(10));
  // The sound below went with its pictures.
  std::vector<PlayListEntry*> sound = ObjectsOnTrack(1);
  ASSERT_EQ(sound.size(), 3u);
  EXPECT_EQ(sound[1]->ple_StartZeit, Sec(30));
  EXPECT_EQ(sound[1]->ple_StartSample, Sec(70));
  EXPECT_EQ(sound[2]->ple_EndZeit, Sec(70));
}

TEST_F(CutCommercial, WithoutDeletionTheAdsStayAsObjectsOfTheirOwn) {
  ProjektInfo* media = ScriptedRecording("rec.avi", 120);
  Place(media, 0, 0, Sec(120));
  AddCommercialMarker(media, Sec(30), true, -1);
  AddCommercialMarker(media, Sec(70), false, -1);
  AddCommercialMarker(media, Sec(90), true, -1);
  AddCommercialMarker(media, Sec(100), false, -1);
  CCutCommercial cutter;
  ASSERT_TRUE(cutter.Setup(movie_, nullptr, true, false, true, 35.0f));
  cutter.CutAllCommercials(false);
  // Each ad block is an object of its own; nothing moved.
  std::vector<std::vector<int32_t>> want;
  for (int32_t edge : {0, 30, 70, 90, 100})
    want.push_back({Sec(edge), Sec(edge == 0 ? 30 : edge == 30 ? 70 : edge == 70 ? 90 : edge == 90 ? 100 : 120),
                    Sec(edge)});
  EXPECT_EQ(Pictures(), want);
  EXPECT_EQ(GetEndOfLastObject(movie_, false), Sec(120));
}

TEST_F(CutCommercial, AnAdThatBeginsExactlyAtAnObjectsStartIsCutToo) {
  // Two objects of one recording back to back; the second ad begins where
  // the second object does, and the first at the very start of the first.
  ProjektInfo* media = ScriptedRecording("rec.avi", 120);
  Place(media, 0, 0, Sec(60));
  Place(media, Sec(60), Sec(60), Sec(120));
  AddCommercialMarker(media, 0, true, -1);
  AddCommercialMarker(media, Sec(15), false, -1);
  AddCommercialMarker(media, Sec(60), true, -1);
  AddCommercialMarker(media, Sec(80), false, -1);
  CCutCommercial cutter;
  ASSERT_TRUE(cutter.Setup(movie_, nullptr, true, false, true, 35.0f));
  cutter.CutAllCommercials(true);
  EXPECT_EQ(Pictures(), (std::vector<std::vector<int32_t>>{{0, Sec(45), Sec(15)}, {Sec(45), Sec(85), Sec(80)}}));
  EXPECT_EQ(GetEndOfLastObject(movie_, false), Sec(85));
}

TEST_F(CutCommercial, SplittingAtAnObjectsEdgeGivesTheNeighbour) {
  ProjektInfo* media = ScriptedRecording("rec.avi", 120);
  PlayListEntry* a = Place(media, 0, 0, Sec(60));
  PlayListEntry* b = Place(media, Sec(60), Sec(60), Sec(120));
  CCutCommercial cutter;
  ASSERT_TRUE(cutter.Setup(movie_, nullptr, true, false, true, 35.0f));
  PlayListEntry* object = a;
  EXPECT_EQ(cutter.SplitAtPosition(&object, 0, true), a);
  EXPECT_EQ(cutter.SplitAtPosition(&object, Sec(60), true), b);
  EXPECT_EQ(cutter.SplitAtPosition(&object, Sec(60), false), a);
  object = b;
  EXPECT_EQ(cutter.SplitAtPosition(&object, Sec(60), false), a);
  EXPECT_EQ(ObjectsOnTrack(0).size(), 2u) << "no split at an edge";
  // Inside: the left piece wanted, the caller's object becomes the right one.
  object = a;
  PlayListEntry* left = cutter.SplitAtPosition(&object, Sec(20), false);
  EXPECT_EQ(left, a);
  EXPECT_NE(object, a);
  EXPECT_EQ(object->ple_StartZeit, Sec(20));
  EXPECT_EQ(ObjectsOnTrack(1).size(), 3u) << "the linked sound split with it";
}

}  // namespace
