// The storyboard's edit commands on a movie of cells: what stays, in which
// order, what is selected afterwards, and that the cells stay end to end.
#include "arranger/storyboard/StoryboardFixture.h"

#include <set>

#include "model/records/Markers.h"
#include "records/Marker.h"

namespace {

struct EditCase {
  const char* name;
  const char* selected;  // before
  int32_t (*command)(ProjektInfo*);
  const char* after;          // names of the first track afterwards
  const char* selectedAfter;  // and the selection
};

int32_t Delete(ProjektInfo* p) { return StoryboardDelete(p); }
int32_t Cut(ProjektInfo* p) { return StoryboardCut(p, true, true); }
int32_t CutPaste(ProjektInfo* p) {
  StoryboardCut(p, true, true);
  return StoryboardPaste(p, true);
}
int32_t CopyPaste(ProjektInfo* p) {
  StoryboardCopy(p);
  return StoryboardPaste(p, true);
}
int32_t Duplicate(ProjektInfo* p) { return StoryboardDuplicate(p); }

const EditCase kEditCases[] = {
    {"delete middle selects next", "B", Delete, "ACD", "C"},
    {"delete last selects the one before", "D", Delete, "ABC", "C"},
    {"delete two apart", "BD", Delete, "AC", "C"},
    {"delete all selects nothing", "ABCD", Delete, "", ""},
    {"cut first", "A", Cut, "BCD", "B"},
    {"cut last takes the one before", "D", Cut, "ABC", "C"},
    // The follower of the cut is selected, so the paste goes in front of it.
    {"cut and paste puts it back before the follower", "B", CutPaste, "ABCD", "C"},
    {"cut two, paste before the follower", "AC", CutPaste, "ACBD", "B"},
    {"copy and paste before the selection", "C", CopyPaste, "ABCCD", "C"},
    {"duplicate two", "BC", Duplicate, "ABCBCD", "BC"},
};

class StoryboardEditCases : public StoryboardTest, public testing::WithParamInterface<EditCase> {};

}  // namespace

TEST_P(StoryboardEditCases, LeavesTheCellsInOrderAndEndToEnd) {
  const EditCase& c = GetParam();
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000, 4000});
  Select(movie, c.selected);
  EXPECT_EQ(1, c.command(movie));
  EXPECT_EQ(c.after, Names(movie));
  EXPECT_EQ(c.selectedAfter, Selected(movie));
  EXPECT_TRUE(Contiguous(movie));
  // The movie ends with its last cell.
  EXPECT_EQ(GetEndOfLastObject(movie, true), movie->pi_Size);
}

INSTANTIATE_TEST_SUITE_P(Commands, StoryboardEditCases, testing::ValuesIn(kEditCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(StoryboardTest, CutOfTheFirstCellMovesTheRestToItsStartAndTheEndMarkerAlong) {
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000});
  AddRangeMarkers(movie, 0, 6000);
  Select(movie, "A");
  StoryboardCut(movie, false, false);
  EXPECT_EQ(0, Cell(movie, "B")->ple_StartZeit);
  EXPECT_EQ(5000, GetEndMarkerPos(movie));
}

TEST_F(StoryboardTest, CutTakesTheFollowingTransitionObjectAway) {
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000});
  // A transition object between A and B.
  PlayListEntry* transition = MakeObject(900, 1000, 0, video_);
  transition->ple_Flags2 |= PLE2_TRANSITION;
  InsertNode(&Track(movie, 0)->si_PlayListEntryList, &transition->ple_MinNode, &Cell(movie, "A")->ple_MinNode,
             &Track(movie, 0)->si_PlayListEntries);
  ASSERT_EQ("A~BC", Names(movie));
  Select(movie, "A");
  StoryboardCut(movie, true, true);
  EXPECT_EQ("BC", Names(movie));
  EXPECT_EQ(2, Track(movie, 0)->si_PlayListEntries);
}

TEST_F(StoryboardTest, PasteWithoutSelectionAppendsAndTwoPastesAreIndependent) {
  ProjektInfo* movie = NewStoryboard({1000, 2000});
  Cell(movie, "A")->ple_GroupId = 7;
  Select(movie, "A");
  ASSERT_EQ(1, StoryboardCopy(movie));
  EXPECT_TRUE(StoryboardCanPaste());
  Select(movie, "");
  StoryboardPaste(movie, true);
  StoryboardPaste(movie, true);
  EXPECT_EQ("ABAA", Names(movie));
  EXPECT_TRUE(Contiguous(movie));
  std::set<int32_t> groups, ids;
  for (PlayListEntry* o : ObjectsOf(Track(movie, 0))) {
    groups.insert(o->ple_GroupId);
    ids.insert(o->ple_ObjectId);
  }
  // The original's group 7, B's none and one fresh group per paste.
  EXPECT_EQ(4u, groups.size());
  EXPECT_EQ(4u, ids.size());
  // The clipboard still holds its own copy.
  EXPECT_TRUE(StoryboardCanPaste());
}

TEST_F(StoryboardTest, ACellCarriesTheSoundBelowItWhenCutAndPasted) {
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000});
  PlayListEntry* sound = AddObject(Track(movie, 1), 1000, 3000, sound_);
  std::snprintf(sound->ple_Name, sizeof sound->ple_Name, "b");
  Select(movie, "B");
  StoryboardCut(movie, true, true);
  EXPECT_EQ(0, Track(movie, 1)->si_PlayListEntries);
  Select(movie, "A");
  StoryboardPaste(movie, true);
  ASSERT_EQ("BAC", Names(movie));
  ASSERT_EQ(1, Track(movie, 1)->si_PlayListEntries);
  PlayListEntry* pasted = FirstObject(Track(movie, 1));
  EXPECT_EQ(0, pasted->ple_StartZeit);
  EXPECT_EQ(2000, pasted->ple_EndZeit);
  EXPECT_EQ(Cell(movie, "B")->ple_ObjectId, pasted->ple_ObjectId);
}

TEST_F(StoryboardTest, NothingSelectedOrNoMovieDoesNothing) {
  ProjektInfo* movie = NewStoryboard({1000});
  EXPECT_EQ(0, StoryboardDelete(movie));
  EXPECT_EQ(0, StoryboardCut(movie, true, true));
  EXPECT_EQ(0, StoryboardPaste(movie, true));
  EXPECT_EQ(0, StoryboardDelete(nullptr));
  EXPECT_FALSE(StoryboardCanPaste());
  EXPECT_EQ("A", Names(movie));
}

TEST_F(StoryboardTest, JoinTakesTheSeamlessContinuationOnly) {
  ProjektInfo* movie = NewStoryboard({1000, 2000});
  PlayListEntry* a = Cell(movie, "A");
  PlayListEntry* b = Cell(movie, "B");
  Select(movie, "A");
  EXPECT_FALSE(CanJoinSelectedWithNext(movie));  // B starts 1000 source samples later
  b->ple_StartSample = a->ple_EndSample;
  b->ple_EndSample = b->ple_StartSample + 2000;
  ASSERT_TRUE(CanJoinSelectedWithNext(movie));
  EXPECT_TRUE(JoinSelectedWithNext(movie));
  EXPECT_EQ("A", Names(movie));
  EXPECT_EQ(3000, a->ple_EndZeit);
  EXPECT_EQ(3000, a->ple_EndSample);
}

TEST_F(StoryboardTest, ACellGrowsAndShrinksWithItsCompanionAndTheCellsBehindFollow) {
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000});
  PlayListEntry* b = Cell(movie, "B");
  // A sound that ends before B does and one that ends with it.
  PlayListEntry* shortSound = AddObject(Track(movie, 1), 1000, 2000, sound_);
  shortSound->ple_GroupId = b->ple_GroupId = 3;
  EXPECT_EQ(3000, ChangeObjectCellLength(b, 3000));
  EXPECT_EQ(4000, b->ple_EndZeit);
  EXPECT_EQ(4000, Cell(movie, "C")->ple_StartZeit);
  EXPECT_EQ(2000, shortSound->ple_EndZeit);  // ends earlier: does not grow
  EXPECT_EQ(500, ChangeObjectCellLength(b, 500));
  EXPECT_EQ(1500, b->ple_EndZeit);
  EXPECT_EQ(1500, shortSound->ple_EndZeit);  // cut where the cell now ends
  EXPECT_EQ(1500, Cell(movie, "C")->ple_StartZeit);
}

TEST_F(StoryboardTest, ShorteningACellBelowItsTwoTransitionsShrinksThemProportionallyThenInSteps) {
  struct Case {
    int32_t before, after;  // the transitions into and out of B
    int32_t length;         // B's new length
    int32_t fitBefore, fitAfter;
  };
  const Case cases[] = {
      {300, 400, 1000, 300, 400},  // the length stays: nothing changes
      {300, 400, 800, 300, 400},   // both still fit the new length: unchanged
      {300, 400, 500, 150, 200},   // too long together: scaled by 500/1000
      {600, 300, 400, 240, 120},   // scaled by 0.4, then they fit
      {600, 600, 800, 400, 400},   // scaled to 480 + 480, then 10 samples off each in turn, the second first
      {15, 990, 100, 2, 89},       // scaled to 2 + 99 (halves away from zero), then the longer one steps
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = NewStoryboard({1000, 1000, 1000});
    Cell(movie, "A")->ple_EndOverlapLength = c.before;
    Cell(movie, "B")->ple_EndOverlapLength = c.after;
    ChangeObjectCellLength(Cell(movie, "B"), c.length);
    EXPECT_EQ(c.fitBefore, Cell(movie, "A")->ple_EndOverlapLength) << c.length;
    EXPECT_EQ(c.fitAfter, Cell(movie, "B")->ple_EndOverlapLength) << c.length;
  }
}
