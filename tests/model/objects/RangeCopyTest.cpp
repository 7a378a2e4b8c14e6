/*
 * Checks copying of arrangement objects between tracks when just the part inside a time span is
 * wanted, with the times of a copy counted from the start of the span. CopyObjectClipped makes a
 * single copy, and CopyTrackObjectsInRange does the same for the objects of a track that touch the
 * span.
 */
#include "model/edit/RangeCopy.h"
#include "model/objects/ArrangementFixture.h"

namespace {

class RangeCopyTest : public ArrangementTest {};

TEST_F(RangeCopyTest, ClippedCopyLosesTheSourceOutsideTheSpan) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  PlayListEntry* object = AddObject(Track(movie, 0), 50, 150, source, 1000);
  // The object 50..150 meets the span 100..300 in 100..150, so the copy lies at 0..50 and skips
  // the first 50 samples: 1000 + 50 = 1050.
  PlayListEntry* copy = CopyObjectClipped(Track(movie, 0), Track(movie, 1), object, nullptr, 100, 300, 1);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0, copy->ple_StartZeit);
  EXPECT_EQ(50, copy->ple_EndZeit);
  EXPECT_EQ(1050, copy->ple_StartSample);
  EXPECT_EQ(1100, copy->ple_EndSample);
  EXPECT_EQ(1050, copy->ple_OrigStartSample);
  EXPECT_EQ(object->ple_ObjectId, copy->ple_ObjectId);
  Reverse(object);
  // Played backwards, the time 100..150 reads the lower half of the source range 1000..1100, so
  // the samples are cut from the other end.
  PlayListEntry* reversedCopy = CopyObjectClipped(Track(movie, 0), Track(movie, 1), object, copy, 100, 300, 1);
  ASSERT_NE(nullptr, reversedCopy);
  EXPECT_EQ(1000, reversedCopy->ple_StartSample);
  EXPECT_EQ(1050, reversedCopy->ple_EndSample);
  EXPECT_EQ(2, Track(movie, 1)->si_PlayListEntries);
}

TEST_F(RangeCopyTest, ClippedAtTheEndAndFadesLimitedToTheLength) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  PlayListEntry* object = AddObject(Track(movie, 0), 200, 400, source, 0);
  object->ple_StartOffset = 80;
  object->ple_EndOffset = 80;
  PlayListEntry* copy = CopyObjectClipped(Track(movie, 0), Track(movie, 1), object, nullptr, 150, 250, 1);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(50, copy->ple_StartZeit);
  EXPECT_EQ(100, copy->ple_EndZeit);
  EXPECT_EQ(0, copy->ple_StartSample);
  EXPECT_EQ(50, copy->ple_EndSample);
  // The start fade of 80 is limited to the 50 that remain; the end fade lay behind 250 and is
  // gone.
  EXPECT_EQ(50, copy->ple_StartOffset);
  EXPECT_EQ(0, copy->ple_EndOffset);
}

TEST_F(RangeCopyTest, TrackCopyTakesEveryObjectTouchingTheSpanInOrder) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  SampleInfo* from = Track(movie, 0);
  AddObject(from, 0, 100, source);
  AddObject(from, 100, 200, source);
  AddObject(from, 250, 300, source);
  AddObject(from, 400, 500, source);
  EXPECT_EQ(1, CopyTrackObjectsInRange(from, Track(movie, 1), 100, 300, 1));
  SampleInfo* to = Track(movie, 1);
  ASSERT_EQ(3, to->si_PlayListEntries);  // 0..100 touches the span's start
  EXPECT_EQ(0, ObjectAt(to, 0)->ple_EndZeit);
  EXPECT_EQ(0, ObjectAt(to, 1)->ple_StartZeit);
  EXPECT_EQ(150, ObjectAt(to, 2)->ple_StartZeit);
  EXPECT_EQ(0, CopyTrackObjectsInRange(nullptr, to, 0, 10, 1));
}

}  // namespace
