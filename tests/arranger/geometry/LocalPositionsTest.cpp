/*
 * Checks how CalcLocalPosition turns an arrangement position into a sample position within an
 * object's source. Each test builds objects through the ArrangementTest fixture, sets loop, effect
 * or stretch on them and compares exact integers. A loop takes effect when the object carries
 * PLE_LOOPED and the caller also passes LOCALPOS_LOOP.
 */
#include "arranger/geometry/LocalPositions.h"

#include <gtest/gtest.h>

#include "model/objects/ArrangementFixture.h"
#include "model/objects/StaticEffects.h"

namespace {

class LocalPositionsTest : public ArrangementTest {};

TEST_F(LocalPositionsTest, SourcePositionsOfPlainReversedLoopedAndStretchedObjects) {
  SampleInfo* source = NewSource(KIND_AUDIO, 1000000);
  struct Case {
    const char* what;
    int32_t start, end, sourceStart;  // arrangement span and source start
    bool reversed;
    int32_t loopStart, loopEnd;       // 0, 0: no loop
    double factor;
    int32_t position, want;
  };
  // Positions outside the object are held to its ends: 500000 lies past 148000, so the result is
  // 96000 + 100000 = 196000. Loops wrap both ways: 2500 is 500 past the loop's end and gives 1500,
  // while 999 is one before its start and gives 1999. Stretching 1001 by 0.5 gives 500.5, which
  // becomes 501.
  const Case cases[] = {
      {"plain", 48000, 148000, 96000, false, 0, 0, 1.0, 48000, 96000},
      {"plain, before the object", 48000, 148000, 96000, false, 0, 0, 1.0, 0, 96000},
      {"plain, after the object", 48000, 148000, 96000, false, 0, 0, 1.0, 500000, 196000},
      {"reversed", 0, 200000, 0, true, 0, 0, 1.0, 1000, 199000},
      {"loop: past its end", 0, 100000, 0, false, 1000, 2000, 1.0, 2500, 1500},
      {"loop: before its start", 0, 100000, 0, false, 1000, 2000, 1.0, 500, 1500},
      {"loop: just before its start", 0, 100000, 0, false, 1000, 2000, 1.0, 999, 1999},
      {"stretched by 0.5: halves round away from zero", 0, 100000, 0, false, 0, 0, 0.5, 1001, 501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayListEntry* object = LooseObject(c.start, c.end, c.sourceStart, source);
    if (c.reversed) SFXSetActive(object, FX_REVERSE);
    if (c.loopEnd > c.loopStart) {
      object->ple_Flags |= PLE_LOOPED;
      object->ple_OrigLoopStart = object->ple_LoopStart = c.loopStart;
      object->ple_OrigLoopEnd = object->ple_LoopEnd = c.loopEnd;
    }
    // Cases with a factor of 1.0 leave no entry, so they also show that an object without one is
    // read unstretched.
    if (c.factor != 1.0) factors_[object] = c.factor;
    EXPECT_EQ(c.want, CalcLocalPosition(object, c.position, LOCALPOS_LOOP));
  }
}

TEST_F(LocalPositionsTest, LoopOfNoLengthGivesZeroAndLoopingNeedsItsFlag) {
  SampleInfo* source = NewSource(KIND_AUDIO, 1000000);
  PlayListEntry* object = LooseObject(0, 100000, 0, source);
  object->ple_Flags |= PLE_LOOPED;
  // With equal ends the loop length is 0, so there is nothing to take a remainder by.
  object->ple_OrigLoopStart = object->ple_OrigLoopEnd = 5000;
  EXPECT_EQ(0, CalcLocalPosition(object, 7000, LOCALPOS_LOOP));
  EXPECT_EQ(7000, CalcLocalPosition(object, 7000, 0)) << "without the flag the loop is not applied";
}

TEST_F(LocalPositionsTest, StroboscopeHoldsEachStepOfTheBar) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 48000;
  movie->pi_BPM = 120;
  SampleInfo* source = NewSource(KIND_AUDIO, 1000000);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 500000, source);
  // At 48000 samples a second and 120 beats a minute a beat is 48000 * 60 / 120 = 24000 samples.
  // Position 30001 falls in the second beat and is held at 24000 until 48000 starts the third.
  SFXSetActive(object, FX_STROP_ONE);  // a bar of 96000 samples, held a quarter at a time
  for (int32_t position : {24000, 30001, 47999}) EXPECT_EQ(24000, CalcLocalPosition(object, position, 0)) << position;
  EXPECT_EQ(48000, CalcLocalPosition(object, 48000, 0));
}

}  // namespace
