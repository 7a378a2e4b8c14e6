/*
 * Checks a movie's range: moving and shifting its ends, storing it in the sorted list of named
 * entries, and picking it by a click on the ruler. The functions under test work on pi_RangeInfo
 * and pi_RangeList of the movie, so the tests set those fields directly and read them back. The
 * range drag switch is set without naming a movie and has to be put back by the test that turns it
 * on.
 */
#include "arranger/geometry/RangeEntries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/objects/ArrangementFixture.h"

namespace {

class RangeEntriesTest : public ArrangementTest {
 protected:
  static std::vector<std::string> Names(ProjektInfo* projekt) {
    std::vector<std::string> names;
    // The list ends in a node without a successor that is no entry itself, so the walk stops
    // before reading a name from it. The cast needs the list node to sit at the start of
    // PlayListEntry.
    for (MinNode* node = GetHead(&projekt->pi_RangeList); node && node->mln_Succ; node = GetSucc(node))
      names.push_back(reinterpret_cast<PlayListEntry*>(node)->ple_Name);
    return names;
  }
  static void Add(ProjektInfo* projekt, int32_t start, int32_t end, const char* name) {
    const RangeDescription d{start, end, 0, 0, name};
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(nullptr, NewRangeEntry(projekt, &d));
  }
};

TEST_F(RangeEntriesTest, MovesAndShiftsByMode) {
  struct Case {
    bool move;
    int32_t mode, amount, left, right, size, wantLeft, wantRight;
  };
  // Mode 5 mirrors the range across one of its ends: 60 to 100 moves to 100 to 140 or shifts to 20
  // to 60, and stays put if the result would leave the movie. Shift mode 9 takes the amount as the
  // new left end and leaves the right one, even when the left passes it.
  const Case cases[] = {
      {true, 0, 50, 10, 20, 60, 60, 60},      // both clamp at the size
      {true, 1, 30, 10, 20, 100, 40, 40},     // the right end follows
      {true, 2, 30, 10, 20, 100, 10, 50},
      {true, 3, 0, 10, 20, 100, 20, 20},
      {true, 4, 0, 10, 20, 100, 10, 100},
      {true, 5, 0, 60, 100, 130, 60, 100},    // the mirror would pass the end
      {true, 5, 0, 60, 100, 200, 100, 140},
      {true, 6, 0, 10, 20, 100, 100, 100},
      {true, 7, 0, 10, 20, 100, 0, 100},
      {false, 0, -50, 10, 20, 100, 0, 0},     // both clamp at 0
      {false, 2, -15, 10, 20, 100, 5, 5},     // the left end follows
      {false, 5, 0, 60, 100, 200, 20, 60},
      {false, 5, 0, 10, 100, 200, 10, 100},   // the mirror would pass 0
      {false, 9, 33, 10, 20, 100, 33, 20},
  };
  ProjektInfo* movie = NewMovie(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.move ? "move" : "shift") << " mode " << c.mode);
    movie->pi_Size = c.size;
    movie->pi_RangeInfo.ri_Left = c.left;
    movie->pi_RangeInfo.ri_Right = c.right;
    (c.move ? MoveRangeInfo : ShiftRangeInfo)(movie, c.mode, c.amount);
    EXPECT_EQ(c.wantLeft, movie->pi_RangeInfo.ri_Left);
    EXPECT_EQ(c.wantRight, movie->pi_RangeInfo.ri_Right);
    // The old range must already hold the new left end after the call, not the one before it.
    EXPECT_EQ(c.wantLeft, movie->pi_OldRangeInfo.ri_Left);
  }
  movie->pi_RangeInfo.ri_Left = 10;
  SetRangeDragActive(true);
  // Mode 7 would otherwise set the left end to 0, so the 10 shows that the call did nothing.
  MoveRangeInfo(movie, 7, 0);
  EXPECT_EQ(10, movie->pi_RangeInfo.ri_Left) << "a range drag in progress";
  SetRangeDragActive(false);
}

TEST_F(RangeEntriesTest, EntriesStaySortedByStart) {
  ProjektInfo* movie = NewMovie(1);
  Add(movie, 500, 900, "B");
  Add(movie, 100, 300, "A");
  Add(movie, 500, 600, "C");  // an equal start goes first
  Add(movie, 0, 10000, kRangeAllName);
  EXPECT_EQ((std::vector<std::string>{"All", "A", "C", "B"}), Names(movie));
  EXPECT_EQ(500, FindRangeEntryByName(movie, "C")->ple_StartZeit);
  EXPECT_EQ(nullptr, FindRangeEntryByName(movie, "a")) << "names compare case-sensitively";
}

TEST_F(RangeEntriesTest, NumberedStoresAndRulerPicks) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Size = 10000;
  movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = 100;
  StoreRangeAsNumbered(movie, 3, 10);
  EXPECT_EQ(0, movie->pi_Ranges) << "an empty range is not stored";
  movie->pi_RangeInfo.ri_Right = 400;
  StoreRangeAsNumbered(movie, 11, 10);
  EXPECT_EQ(0, movie->pi_Ranges);
  // The first store under a number returns null; storing the same number again returns its entry,
  // now ending at 700, and the count stays 1.
  EXPECT_EQ(nullptr, StoreRangeAsNumbered(movie, 3, 10));
  movie->pi_RangeInfo.ri_Right = 700;
  PlayListEntry* again = StoreRangeAsNumbered(movie, 3, 10);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(1, movie->pi_Ranges);
  EXPECT_EQ(700, again->ple_EndZeit);

  // The ruler strip above the first track: entries, gaps and the tail.
  SampleInfoView& view = Track(movie, 0)->si_View[0];
  view.siv_Left = 0;
  view.siv_Width = 1000;
  view.siv_Top = 60;
  view.siv_Height = 50;
  view.siv_EndSample = 10000;
  movie->pi_GridSwitch = 0;
  struct Case {
    int32_t x, left, right;
  };
  // 10000 samples over 1000 pixels make 10 a pixel: x 20 is sample 200, inside the entry; x 5 is
  // 50, in the gap before it; x 90 is 900, in the tail up to the movie's size.
  for (const Case& c : {Case{20, 100, 700}, Case{5, 0, 100}, Case{90, 700, 10000}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(1, SelectRangeAtRulerClick(movie, c.x, 58));
    EXPECT_EQ(c.left, movie->pi_RangeInfo.ri_Left);
    EXPECT_EQ(c.right, movie->pi_RangeInfo.ri_Right);
  }
  EXPECT_EQ(0, SelectRangeAtRulerClick(movie, 20, 80)) << "the track area is no ruler";
  // The sign follows the side: 50 pixels below the second value gives 20, 50 above it gives -20.
  EXPECT_EQ(20, GetShuttleZoomStep(10, 60, 0));
  EXPECT_EQ(-20, GetShuttleZoomStep(110, 60, 0));
  EXPECT_EQ(8, GetShuttleZoomStep(75, 60, 8)) << "within 30 pixels the last step stays";
}

}  // namespace
