// The pattern sequencer filling marked ranges of many lengths.
#include <gtest/gtest.h>

#include <string>

#include "wizards/support/SoundtrackRecords.h"
#include "wizards/soundtrack/ECASequencer.h"

namespace {

using namespace soundtracktest;

class SequencerTest : public testing::Test {
 protected:
  void SetUp() override {
    CECASequencer::DeleteInstance();
    SeedECARandom(1234);
    sequencer_ = CECASequencer::GetInstance();
    sequencer_->RequestHistoryResize();
  }
  void TearDown() override { CECASequencer::DeleteInstance(); }

  // intro 4, A B C 8 beats each, outro 4: a body of 24 beats.
  SECAEmotion* Calm() {
    return records_.AddEmotion("Calm", {{"e{Calm,8,64}intro", 4, 1},
                                        {"A", 8, 2},
                                        {"B", 8, 3},
                                        {"C", 8, 4},
                                        {"outro", 4, 5}});
  }
  const std::vector<SECAPattern*>& Build(SECAEmotion* e, int32_t target, bool first = false, bool last = false) {
    range_ = SECAMarkedEmotion{};
    range_.emotion = e;
    range_.isFirst = first;
    range_.nextIsLast = last;
    built_ = sequencer_->BuildSequence(&range_, target);
    return sequencer_->Sequence();
  }

  RecordStyle records_;
  CECASequencer* sequencer_ = nullptr;
  SECAMarkedEmotion range_;
  bool built_ = false;
};

TEST_F(SequencerTest, RangesOfManyLengthsAreFilled) {
  SECAEmotion* calm = Calm();
  const struct {
    int32_t target;
    bool first, last;
    float sum;
    const char* head;  // suffix of the first pattern
    const char* tail;  // of the last one
  } cases[] = {
      {24, false, false, 24, "A", "C"},        // the body: every pattern once
      {48, false, false, 48, "", ""},          // twice the body
      {200, false, false, 200, "", ""},        // long
      {4, false, false, 8, "A", "A"},          // shorter than one pattern: one pattern
      {32, true, true, 32, "intro", "outro"},  // opens and closes the soundtrack
      {28, true, false, 28, "intro", ""},      // opens it
      {28, false, true, 28, "", "outro"},      // closes it
  };
  for (const auto& c : cases) {
    const auto& sequence = Build(calm, c.target, c.first, c.last);
    ASSERT_TRUE(built_) << c.target;
    EXPECT_FLOAT_EQ(c.sum, SumBeats(sequence)) << c.target << ": " << Markers(sequence);
    if (*c.head) EXPECT_EQ(c.head, MarkerSuffix(sequence.front()->start.name)) << c.target;
    if (*c.tail) EXPECT_EQ(c.tail, MarkerSuffix(sequence.back()->start.name)) << c.target;
    // The intro only opens, the outro only closes.
    for (size_t i = 0; i < sequence.size(); ++i) {
      const std::string suffix = MarkerSuffix(sequence[i]->start.name);
      if (suffix.find("intro") != std::string::npos) EXPECT_TRUE(c.first && i == 0) << Markers(sequence);
      if (suffix == "outro") EXPECT_TRUE(c.last && i + 1 == sequence.size()) << Markers(sequence);
    }
  }
  // The exact body in order.
  Build(calm, 24);
  EXPECT_EQ("A B C", Markers(sequencer_->Sequence()));
}

TEST_F(SequencerTest, RepeatsAreVariedWhenAlternativesExist) {
  // A and A2 are alternatives of each other (same length, groups within 3).
  SECAEmotion* e = records_.AddEmotion("Up", {{"e{Up,8,64}intro", 4, 1},
                                              {"A", 8, 2},
                                              {"A2", 8, 3},
                                              {"B", 8, 4},
                                              {"outro", 4, 5}});
  const auto& sequence = Build(e, 96);
  EXPECT_FLOAT_EQ(96, SumBeats(sequence));
  // The first repeat of A is one of its alternatives.
  ASSERT_GE(sequence.size(), 2u);
  EXPECT_EQ(2, sequence[0]->group);
  EXPECT_NE(2, sequence[1]->group) << Markers(sequence);
}

TEST_F(SequencerTest, TwoPatternsAndPatternsOfNoLengthEnd) {
  // Two patterns only: there is no mean share, each repeat counts as one.
  SECAEmotion* two = records_.AddEmotion("Two", {{"e{Two,8,64}A", 8, 1}, {"B", 8, 2}});
  EXPECT_FLOAT_EQ(32, SumBeats(Build(two, 32)));
  EXPECT_FLOAT_EQ(8, SumBeats(Build(two, 8)));
  // Intro and outro only: the body has no length; nothing divides by it.
  SECAEmotion* edges = records_.AddEmotion("Edges", {{"e{Edges,8,64}intro", 4, 11}, {"outro", 4, 12}}, "", 100);
  EXPECT_EQ("intro outro", Markers(Build(edges, 16, true, true)));
  Build(edges, 16);
  EXPECT_FALSE(built_) << "nothing to fill a range in the middle with";
  // A pattern of no length is left out of the repeats instead of repeating for ever.
  SECAEmotion* empty = records_.AddEmotion("Empty", {{"e{Empty,8,64}A", 0, 21}, {"B", 8, 22}, {"C", 8, 23}}, "", 200);
  const auto& sequence = Build(empty, 64);
  EXPECT_GE(SumBeats(sequence), 64);
  for (const SECAPattern* p : sequence) EXPECT_GT(p->lengthBeats, 0);
}

TEST_F(SequencerTest, ALetterSequenceCombinesLengths) {
  // Sequence AB: A patterns of 4 and 8 beats, B patterns of 4 beats give the
  // combination lengths 8 and 12.
  SECAEmotion* e = records_.AddEmotion("Seq", {{"e{Seq,AB,8,64}A", 4, 1}, {"A", 8, 2}, {"B", 4, 3}}, "AB");
  auto lengths = [](const std::vector<SECAPattern*>& s) {
    std::vector<float> out;
    for (const SECAPattern* p : s) out.push_back(p->lengthBeats);
    return out;
  };
  EXPECT_EQ((std::vector<float>{8, 4}), lengths(Build(e, 12)));
  EXPECT_EQ((std::vector<float>{4, 4, 4, 4}), lengths(Build(e, 16)));
  for (const SECAPattern* p : Build(e, 40)) EXPECT_TRUE(p->letter == 'A' || p->letter == 'B');
  // A letter without patterns fails the build.
  SECAEmotion* missing = records_.AddEmotion("Miss", {{"e{Miss,AC,8,64}A", 4, 7}}, "AC", 100);
  Build(missing, 16);
  EXPECT_FALSE(built_);
}

TEST_F(SequencerTest, AnOverusedPatternGivesWayToTheNextGroup) {
  // A patterns of 4 beats in groups 1, 5 and 9 (a body of 12 beats). For a
  // range of 24 beats a pattern may be used twice; then the nearest larger
  // group follows.
  SECAEmotion* e = records_.AddEmotion("Seq", {{"e{Seq,A,8,64}A", 4, 1}, {"A", 4, 5}, {"A", 4, 9}}, "A");
  const auto& sequence = Build(e, 24);
  ASSERT_EQ(6u, sequence.size());
  EXPECT_EQ(1, sequence[0]->group);
  EXPECT_EQ(1, sequence[1]->group);
  EXPECT_EQ(5, sequence[2]->group);
}

}  // namespace
