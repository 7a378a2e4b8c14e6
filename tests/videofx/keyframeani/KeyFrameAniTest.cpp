// The key-frame pointer on an object's envelope: positions on whole samples,
// values read on and between key frames, key frames set, held to the end,
// deleted, copied and pasted; and the effective value the effects then use.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/objects/ArrangementFixture.h"
#include "model/objects/RubberBands.h"
#include "records/Envelope.h"
#include "records/Sample.h"
#include "videofx/keyframeani/KeyFrameAni.h"
#include "videofx/pointlist/EffectValues.h"

namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

class KeyFrameTest : public ArrangementTest {
 protected:
  // The loop still reads the objects in loose_, so it runs ahead of the base class's teardown.
  void TearDown() override {
    for (PlayListEntry* object : loose_) FreeRubberBandList(object);
    ArrangementTest::TearDown();
  }
  // A video object at movie times [start, start + length] over source [0, length].
  PlayListEntry* Object(int32_t length, int32_t start = 1000) {
    return LooseObject(start, start + length, 0, NewSource(SF_VIDEO, 100000));
  }
  // (movie position, value) of the envelope's points.
  static std::vector<std::pair<int32_t, int32_t>> PointsOf(PlayListEntry* object, int32_t id) {
    // Reads the stored list directly, so that the tests don't check the pointer by means of
    // itself. An object without a band for the id gives an empty list.
    std::vector<std::pair<int32_t, int32_t>> points;
    RubberBand* band = FindRubberBand(object, id, false);
    for (MinNode* n = band ? GetHead(&band->rb_PointList) : nullptr; n; n = GetSucc(n)) {
      auto* p = reinterpret_cast<RubberPoint*>(n);
      // Points are stored by source position. With the object at 1000 and its source start at 0, a
      // point stored at 250 comes out as 1250.
      points.push_back({object->ple_StartZeit + p->rp_Position - object->ple_StartSample, p->rp_Value});
    }
    return points;
  }
};

// A value as the pointer reads a stored one.
double Read(int32_t s) { return std::clamp(s / 32768.0, -1.0, 1.0); }

}  // namespace

// Three samples make the steps coarse enough to see: 0.5 is sample 1.5 and lands on 2, so 2/3,
// while 0.1 is sample 0.3 and lands on 0. Positions outside 0 to 1 are held at the ends.
TEST_F(KeyFrameTest, PositionsLieOnWholeSamples) {
  PlayListEntry* object = Object(3);
  CRubberPointerOnPLE pointer;
  pointer.Attach(object, RFX_X_POSITION);
  struct Case {
    double asked, lands;
  };
  for (Case k : {Case{0.5, 2.0 / 3}, Case{-0.2, 0}, Case{7, 1}, Case{0.1, 0}, Case{1.0 / 3, 1.0 / 3}}) {
    pointer.SetPos(k.asked);
    EXPECT_DOUBLE_EQ(k.lands, pointer.GetPos()) << k.asked;
  }
  EXPECT_DOUBLE_EQ(1.0 / 3, pointer.GetPosStep());
  EXPECT_DOUBLE_EQ(1.0 / 32768, pointer.GetValueStep());

  // Without an object nothing happens and the answers are empty.
  CRubberPointerOnPLE loose;
  // The zero says that no key frame was set; with an object attached the same call returns 1.
  EXPECT_EQ(0, loose.SetValue(0.5));
  EXPECT_EQ(0.0, loose.GetValue());
  EXPECT_EQ(0.0, loose.GetNextKeyPos());
  EXPECT_EQ(0, loose.CountKeys(0, 1));
  EXPECT_EQ(0.0, loose.GetLengthInSeconds());
}

TEST_F(KeyFrameTest, ValuesOnAndBetweenKeyFramesAreTheLinesThroughThem) {
  PlayListEntry* object = Object(1000);
  CRubberPointerOnPLE pointer;
  pointer.Attach(object, RFX_BRIGHTNESS);
  EXPECT_EQ(0.0, pointer.GetValue()) << "no key frames";

  // One key frame at 0.25 holding 0.5: it holds before and after.
  pointer.SetPos(0.25);
  // 0.5 is stored as 0.5 * 32768 = 16384. As the envelope was empty, a second point with the same
  // value appears at the object's start.
  pointer.SetValue(0.5);
  EXPECT_EQ((Points{{1000, 16384}, {1250, 16384}}), PointsOf(object, RFX_BRIGHTNESS))
      << "a start point keeps the values before the pointer";
  // Take the start point away to leave the single key frame.
  pointer.SetPos(0);
  ASSERT_EQ(1, pointer.DeleteKeyAtPos());
  // A lone key frame has no line to follow, so its value applies from the start of the object to
  // its end, before and after the key.
  for (double at : {0.0, 0.1, 0.25, 0.75, 1.0}) {
    pointer.SetPos(at);
    EXPECT_DOUBLE_EQ(0.5, pointer.GetValue()) << at;
  }
  // A second at 1.0 holding -0.5.
  pointer.SetPos(1.0);
  pointer.SetValue(-0.5);
  // No start point this time, since the envelope already held a key frame.
  EXPECT_EQ((Points{{1250, 16384}, {2000, -16384}}), PointsOf(object, RFX_BRIGHTNESS));
  for (double at : {0.25, 0.3, 0.5, 0.625, 0.777, 0.999, 1.0}) {
    pointer.SetPos(at);
    // The expectation uses the position the pointer landed on, not the one asked for, because
    // SetPos moves to a whole sample.
    const double x = pointer.GetPos();
    // The line between the two key frames, kept in fractions: at 0.5 it gives 16384 - 0.25 * 32768
    // / 0.75 = 5461.33, read as about 0.1667. Only key frames themselves are whole numbers.
    const double expected = x <= 0.25 ? 16384 : 16384 + (x - 0.25) * (-16384 - 16384) / (1.0 - 0.25);
    EXPECT_DOUBLE_EQ(std::clamp(expected / 32768, -1.0, 1.0), pointer.GetValue()) << at;
  }
  pointer.SetPos(0.625);
  EXPECT_DOUBLE_EQ(0.0, pointer.GetValue());

  // The effects read the same envelope at movie positions.
  RFXSetActive(object, RFX_BRIGHTNESS);
  for (int32_t position : {1000, 1250, 1500, 1625, 1900, 2000}) {
    const double v = position <= 1250 ? 16384 : 16384 + (position - 1250) * (-32768.0) / 750;
    // Unlike the pointer, the effects get whole numbers: at 1500 the line stands at 5461.33 and
    // the answer is 5461.
    EXPECT_EQ(static_cast<int32_t>(std::lround(v)), GetEffectiveValue(object, RFX_BRIGHTNESS, position)) << position;
  }
}

TEST_F(KeyFrameTest, SetValueOnAnEmptyEnvelopeMakesAStartAndAPointerKeyFrame) {
  PlayListEntry* object = Object(1000);
  CRubberPointerOnPLE pointer;
  pointer.Attach(object, RFX_Z_POSITION);
  pointer.SetPos(0.5);
  EXPECT_EQ(1, pointer.SetValue(0.5));
  EXPECT_EQ((Points{{1000, 16384}, {1500, 16384}}), PointsOf(object, RFX_Z_POSITION));
  for (double at : {0.0, 0.3, 0.5, 1.0}) {
    pointer.SetPos(at);
    EXPECT_DOUBLE_EQ(0.5, pointer.GetValue()) << at;
  }
  // The comma operator moves the pointer first and then asks, so the result belongs to the new
  // position.
  EXPECT_TRUE((pointer.SetPos(0.5), pointer.IsKeyAtPos()));
  EXPECT_FALSE((pointer.SetPos(0.6), pointer.IsKeyAtPos()));
  EXPECT_EQ(2, pointer.CountKeys(0, 1));
  // The start point at 0 lies outside the range from 0.2, which leaves the key frame at 0.5.
  EXPECT_EQ(1, pointer.CountKeys(0.2, 1));

  // The ends of the value range.
  struct Case {
    double set;
    int32_t stored;
    double read;
  };
  // 1.0 would be 32768, one more than the range holds, so it is stored as 32767 and reads back
  // slightly below 1. -1.0 fits exactly. -0.00001 becomes -0.33 and is stored as 0.
  for (Case k : {Case{1.0, 32767, 0.999969482421875}, Case{-1.0, -32768, -1.0}, Case{3.0, 32767, Read(32767)},
                 Case{0.25, 8192, 0.25}, Case{-0.00001, 0, 0.0}}) {
    pointer.SetPos(0.5);
    pointer.SetValue(k.set);
    // Index 0 is the start point and index 1 the key frame under the pointer, which has to take
    // each new value in place.
    EXPECT_EQ(k.stored, PointsOf(object, RFX_Z_POSITION)[1].second) << k.set;
    EXPECT_DOUBLE_EQ(k.read, pointer.GetValue()) << k.set;
  }
}

TEST_F(KeyFrameTest, SetValueToEndHoldsTheValueToTheObjectsEnd) {
  PlayListEntry* object = Object(1000);
  CRubberPointerOnPLE pointer;
  pointer.Attach(object, RFX_Y_POSITION);
  for (double at : {0.0, 0.2, 0.6, 0.8, 1.0}) {
    pointer.SetPos(at);
    // The first call is at 0, where the start point and the pointer's key frame would coincide, so
    // a single point results. At 0.2 the value -0.3 gives -9830.4, stored as -9830.
    pointer.SetValue(at - 0.5);
  }
  pointer.SetPos(0.4);
  EXPECT_EQ(1, pointer.SetValueToEnd(0.125));
  // The key frames at 0.6, 0.8 and 1.0 are gone. One at the pointer and one at the object's end,
  // both 0.125 * 32768 = 4096, hold the value, and what lies before the pointer stays.
  EXPECT_EQ((Points{{1000, -16384}, {1200, -9830}, {1400, 4096}, {2000, 4096}}), PointsOf(object, RFX_Y_POSITION));
  for (double at : {0.4, 0.5, 0.9, 1.0}) {
    pointer.SetPos(at);
    EXPECT_DOUBLE_EQ(0.125, pointer.GetValue()) << at;
  }
}

TEST_F(KeyFrameTest, NeighboursSkipKeyFramesAtTheSamePosition) {
  PlayListEntry* object = Object(1000);
  // A step at 0.5 (two points there), and points at 0.2 and 0.8.
  for (auto [at, value] : Points{{1200, 100}, {1500, 200}, {1500, 300}, {1800, 400}})
    AddRubberPoint(object, RFX_BRIGHTNESS, at - 1000, value, 0, true);
  CRubberPointerOnPLE pointer;
  pointer.Attach(object, RFX_BRIGHTNESS);
  pointer.SetPos(0.5);
  // From a position with two key frames the search passes over both, so a step cannot trap someone
  // walking from key to key.
  EXPECT_DOUBLE_EQ(0.2, pointer.GetPrevKeyPos());
  EXPECT_DOUBLE_EQ(0.8, pointer.GetNextKeyPos());
  EXPECT_DOUBLE_EQ(Read(300), pointer.GetValue()) << "the last of the matching key frames";
  pointer.SetPos(0.3);
  EXPECT_DOUBLE_EQ(0.2, pointer.GetPrevKeyPos());
  EXPECT_DOUBLE_EQ(0.5, pointer.GetNextKeyPos());
  pointer.SetPos(0.1);
  // Before the first key frame the previous one is reported as the object's start, and after the
  // last the next one as its end, though no key lies there.
  EXPECT_DOUBLE_EQ(0.0, pointer.GetPrevKeyPos());
  pointer.SetPos(0.9);
  EXPECT_DOUBLE_EQ(1.0, pointer.GetNextKeyPos());
  pointer.DeleteKeys(0.4, 0.6);
  EXPECT_EQ((Points{{1200, 100}, {1800, 400}}), PointsOf(object, RFX_BRIGHTNESS));
  pointer.DeleteAllKeys();
  EXPECT_TRUE(PointsOf(object, RFX_BRIGHTNESS).empty());
}

TEST_F(KeyFrameTest, CopiedKeyFramesPasteBackToTheSampleAndValue) {
  // Fractions of 997 samples mostly have no exact binary form. Pasting therefore has to round back
  // to the sample, and a truncating conversion could land one too early.
  PlayListEntry* object = Object(997);
  for (auto [at, value] : Points{{1000, -32768}, {1133, 77}, {1500, 12345}, {1996, 32767}})
    AddRubberPoint(object, RFX_ROTATION_Z, at - 1000, value, 0, true);
  CRubberPointerOnPLE pointer;
  pointer.Attach(object, RFX_ROTATION_Z);
  const Points before = PointsOf(object, RFX_ROTATION_Z);
  KeyFrameArray keys;
  // With false the range is ignored: the zeros stand for nothing, and the four key frames are
  // copied.
  pointer.CopyKeys(&keys, false, 0, 0);
  ASSERT_EQ(4u, keys.size());
  EXPECT_DOUBLE_EQ(133.0 / 997, keys[1].first);
  EXPECT_DOUBLE_EQ(77.0 / 32768, keys[1].second);
  // Pasting replaces what is there. Had the keys been added, the list would hold eight points.
  pointer.PasteKeys(keys, false, 0, 0);
  EXPECT_EQ(before, PointsOf(object, RFX_ROTATION_Z));

  // A range: only the key frames inside it are replaced.
  KeyFrameArray middle;
  // 133 / 997 is about 0.133 and 500 / 997 about 0.502, both inside; the first key frame at 0 and
  // the last at about 0.999 stay outside.
  pointer.CopyKeys(&middle, true, 0.1, 0.6);
  ASSERT_EQ(2u, middle.size());
  // The changed sign tells a replaced key frame from one left in place.
  for (auto& key : middle) key.second = -key.second;
  pointer.PasteKeys(middle, true, 0.1, 0.6);
  EXPECT_EQ((Points{{1000, -32768}, {1133, -77}, {1500, -12345}, {1996, 32767}}), PointsOf(object, RFX_ROTATION_Z));

  // The clone sees the same envelope from the same position. It is given back through Release, not
  // deleted.
  IKfaRubberPointer* clone = pointer.Clone();
  EXPECT_DOUBLE_EQ(pointer.GetPos(), clone->GetPos());
  EXPECT_EQ(4, clone->CountKeys(0, 1));
  clone->Release();
}
