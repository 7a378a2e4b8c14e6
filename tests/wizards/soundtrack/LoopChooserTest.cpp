// The loop chooser's choice of sounding tracks per instrument, with a fixed seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "wizards/soundtrack/ECALoopChooser.h"
#include "wizards/support/SoundtrackRecords.h"

namespace {

using namespace soundtracktest;

// Tests which tracks the chooser silences and which loops it lets change tracks, on style records
// built by hand. The chooser is a single shared instance tied to one style, so it is deleted
// before and after each test and created anew on this fixture's records. The seed is set before
// that, which makes the draws repeatable. Each test adds loops to a pattern, calls ChooseLoops for
// it and reads the result from the tracks' silenced flags and the loops' track pointers.
class LoopChooserTest : public testing::Test {
 protected:
  void SetUp() override {
    CECALoopChooser::DeleteInstance();
    SeedECARandom(99);
    chooser_ = CECALoopChooser::GetInstance(&records_.style);
  }
  void TearDown() override { CECALoopChooser::DeleteInstance(); }

  RecordStyle records_;
  CECALoopChooser* chooser_ = nullptr;
};

TEST_F(LoopChooserTest, AnInstrumentWithOneTrackAlwaysSounds) {
  SECATrack* drums = records_.AddTrack("D_Drums");
  SECATrack* bass = records_.AddTrack("SO_Bass");
  SECAEmotion* e = records_.AddEmotion("Calm", {{"e{Calm}A", 8, 1}, {"B", 8, 2}, {"C", 8, 3}});
  for (int round = 0; round < 4; ++round) {
    for (SECAPattern* p : e->patterns) {
      RecordStyle::AddLoop(p, bass, 0, 4);
      RecordStyle::AddLoop(p, drums, 0, 8);
      // Set beforehand, so the check shows that the chooser clears the flag itself and does not
      // merely leave it alone.
      bass->silenced = true;
      chooser_->ChooseLoops(p);
      EXPECT_FALSE(bass->silenced);
      EXPECT_FALSE(drums->silenced) << "a track without instrument is never chosen against";
    }
  }
}

TEST_F(LoopChooserTest, TwoTracksOfAnInstrumentTakeTurns) {
  SECATrack* first = records_.AddTrack("SO_Piano");
  SECATrack* second = records_.AddTrack("Bright SO_Piano");
  std::vector<PatternEntry> patterns;
  // The first name carries the emotion, the others are plain. Each pattern has its own group
  // number, and all are 8 beats long.
  for (int i = 0; i < 60; ++i) patterns.push_back({i == 0 ? "e{Calm}A" : "A", 8, i + 1});
  SECAEmotion* e = records_.AddEmotion("Calm", patterns);
  std::vector<SECATrack*> sounding;
  for (SECAPattern* p : e->patterns) {
    RecordStyle::AddLoop(p, first, 0, 8);
    RecordStyle::AddLoop(p, second, 0, 8);
    // The choice is stored in flags on the shared tracks and changes with later patterns, so it is
    // noted right after each call.
    chooser_->ChooseLoops(p);
    ASSERT_NE(first->silenced, second->silenced) << "exactly one of the two sounds";
    sounding.push_back(first->silenced ? second : first);
  }
  // The first choice holds for the next pattern (used once), then a new draw.
  EXPECT_EQ(sounding[0], sounding[1]);
  int firstCount = 0;
  for (SECATrack* t : sounding) firstCount += t == first;
  EXPECT_GT(firstCount, 0);
  EXPECT_LT(firstCount, 60) << "both tracks sound in turn";
}

TEST_F(LoopChooserTest, LoopsSwapOnlyWithLoopsOfTheirLengthNearby) {
  SECATrack* first = records_.AddTrack("SO_Piano");
  SECATrack* second = records_.AddTrack("SV_Piano");
  std::vector<PatternEntry> patterns;
  for (int i = 0; i < 300; ++i) patterns.push_back({i == 0 ? "e{Calm}A" : "A", 8, i + 1});
  SECAEmotion* e = records_.AddEmotion("Calm", patterns);
  int swaps = 0;
  for (SECAPattern* p : e->patterns) {
    SECALoop* mine = RecordStyle::AddLoop(p, first, 0, 4);
    SECALoop* near = RecordStyle::AddLoop(p, second, 0, 4);
    // Moved, but still inside the limit, so this loop may swap. The next two may not: one starts
    // at the right place but is 2 beats long instead of 4, the other has the right length but
    // starts a beat later.
    near->start += 2000;  // within 4410 samples
    SECALoop* shorter = RecordStyle::AddLoop(p, second, 0, 2);
    SECALoop* far = RecordStyle::AddLoop(p, second, 1, 4);  // a beat away
    std::map<SECALoop*, SECATrack*> before;
    for (SECALoop* loop : p->loops) before[loop] = loop->track;
    chooser_->ChooseLoops(p);
    EXPECT_EQ(second, shorter->track);
    EXPECT_EQ(second, far->track);
    // A swap shows in the loop's track pointer. Both partners have to change, otherwise one track
    // would end up with both loops and the other with none.
    if (mine->track != first) {
      ++swaps;
      EXPECT_EQ(second, mine->track);
      EXPECT_EQ(first, near->track) << "the two loops changed places";
    } else {
      EXPECT_EQ(second, near->track);
    }
  }
  EXPECT_GT(swaps, 0);
  // Swapping is the exception: it has to happen at least once, but in fewer than half of the 300
  // patterns.
  EXPECT_LT(swaps, 150);
}

}  // namespace
