/*
 * Checks the arithmetic behind tempo changes and movie length. A stretched position is the
 * original divided by the factor and rounded, so several originals can share one result; objects
 * therefore keep their original positions and return to them exactly at factor 1. Tempo values
 * feed those factors, with limits and patches deciding which tempo counts. The last tests let a
 * movie's size follow its objects and check what happens to the markers near its end.
 */
#include <cmath>
#include <cstring>

#include "model/objects/ArrangementFixture.h"
#include "model/records/Markers.h"
#include "model/services/ProjektSizeTempo.h"

namespace {

class ProjektSizeTempoTest : public ArrangementTest {};

TEST_F(ProjektSizeTempoTest, RoundingClampsAndRoundsHalvesAwayFromZero) {
  struct Case {
    double value, mode;
    int32_t expected;
  };
  // The second value sets where rounding turns upward: 0.5 is ordinary rounding, 0 goes down (1.2
  // to 1, -2.5 to -3) and 1 goes up (1.2 to 2, -2.5 to -2). A value just short of a whole number
  // counts as that number even when going down, so 1.9999995 gives 2. Results beyond 32 bits stop
  // at the nearest limit.
  for (const Case& c : {Case{1.5, 0.5, 2}, Case{-1.5, 0.5, -2}, Case{2.4, 0.5, 2}, Case{1.9999995, 0, 2},
                        Case{1.2, 0, 1}, Case{1.2, 1, 2}, Case{-2.5, 0, -3}, Case{-2.5, 1, -2},
                        Case{-2.0000001, 1, -2}, Case{3e9, 0.5, INT32_MAX}, Case{-3e9, 0.5, INT32_MIN}}) {
    EXPECT_EQ(c.expected, RoundDoubleToLong(c.value, c.mode)) << c.value << " " << c.mode;
  }
}

TEST_F(ProjektSizeTempoTest, ValidTempoIncludesBothEnds) {
  EXPECT_TRUE(IsValidBPM(2));
  EXPECT_TRUE(IsValidBPM(480));
  EXPECT_FALSE(IsValidBPM(1.999));
  EXPECT_FALSE(IsValidBPM(480.001));
}

TEST_F(ProjektSizeTempoTest, TempoIsStoredAsIntegerAndFraction) {
  PiRvRecord tempo{};
  EXPECT_TRUE(SetProjectBPM(&tempo, 120.5, false));
  EXPECT_EQ(120, tempo.pirv_BPM_Integer);
  // The fraction counts hundred-millionths: 0.5 x 100000000 = 50000000. Setting 98.0 next must
  // clear it, or the old half would remain.
  EXPECT_EQ(50000000, tempo.pirv_BPM_Fraction);
  EXPECT_DOUBLE_EQ(120.5, GetProjectBPM(&tempo, 0));
  EXPECT_TRUE(SetProjectBPMFloat(&tempo, 98.0f, false));
  EXPECT_EQ(0, tempo.pirv_BPM_Fraction);
  EXPECT_DOUBLE_EQ(98.0, GetProjectBPM(&tempo, 0));
  // Index 3 and a null record both answer 0, which is outside the valid tempo range and so cannot
  // be mistaken for a tempo.
  EXPECT_EQ(0, GetProjectBPM(&tempo, 3));
  EXPECT_EQ(0, GetProjectBPM(nullptr, 0));
  // A valid patch tempo wins over the base tempo and blocks a respectful set.
  tempo.pirv_BPM_Int_Patch_Auto = 100;
  EXPECT_FALSE(SetProjectBPM(&tempo, 140.0, true));
  EXPECT_EQ(98, tempo.pirv_BPM_Integer);
  ProjektInfo* movie = NewMovie(1);
  movie->pi_PiRv = tempo;
  // The patch of 100 hides the base tempo of 98 until ResetTempoPatches removes it. The fallback
  // of 120 is used only when there is no project.
  EXPECT_DOUBLE_EQ(100.0, GetEffectiveProjectBPM(movie, 120));
  ResetTempoPatches(&movie->pi_PiRv);
  EXPECT_DOUBLE_EQ(98.0, GetEffectiveProjectBPM(movie, 120));
  EXPECT_DOUBLE_EQ(120.0, GetEffectiveProjectBPM(nullptr, 120));
}

TEST_F(ProjektSizeTempoTest, StretchAndOriginalRanges) {
  // 3 / 2 = 1.5 rounds up to 2. The next factor differs from 1 so slightly that the position stays
  // put.
  EXPECT_EQ(2, StretchPosition(3, 2.0f));
  EXPECT_EQ(3, StretchPosition(3, 1.0000001f));
  int32_t low = -1, high = -1;
  // 5 / 2 = 2.5 rounds to 3, so 5 is no original of 2.
  GetOriginalRange(2, 2.0f, &low, &high);
  // The bounds are inclusive: 3 / 2 = 1.5 and 4 / 2 = 2 both give 2.
  EXPECT_EQ(3, low);
  EXPECT_EQ(4, high);
  GetOriginalRange(0, 1.7f, &low, &high);
  EXPECT_EQ(0, low);
  EXPECT_EQ(0, high);
  EXPECT_TRUE(IsOriginalConsistent(4, 2, 2.0f));
  EXPECT_FALSE(IsOriginalConsistent(6, 2, 2.0f));
  // The "none" value is compared as it is and never divided; it matches itself, but an ordinary
  // position of 5 does not match it.
  EXPECT_TRUE(IsOriginalConsistent(kPositionNone, kPositionNone, 2.0f));
  EXPECT_FALSE(IsOriginalConsistent(5, kPositionNone, 2.0f));
}

TEST_F(ProjektSizeTempoTest, ChoosingAnOriginal) {
  EXPECT_EQ(10, StretchedToOriginal(10, 1.0f, 0, 100, 0, 0, false));
  EXPECT_EQ(5, StretchedToOriginal(10, 0.5f, 0, 100, 0, 0, false));
  // Factor 2: originals 19 and 20 stretch to 10; the middle without a frame rate.
  EXPECT_EQ(19, StretchedToOriginal(10, 2.0f, 0, 100, 0, 0, false));
  // The third and fourth arguments bound the result. A lower bound of 21 lifts the answer above
  // the matching 19 and 20, and an upper bound of 15 pulls it below them, even though neither
  // bound stretches to 10.
  EXPECT_EQ(21, StretchedToOriginal(10, 2.0f, 21, 100, 0, 0, false));
  EXPECT_EQ(15, StretchedToOriginal(10, 2.0f, 0, 15, 0, 0, false));
  // With a frame rate: 4 samples a frame; 3999..4001 holds the grid point 4000.
  EXPECT_EQ(4000, StretchedToOriginal(2000, 2.0f, 0, 100000, 100.0, 400, true));
  EXPECT_EQ(4000, StretchedToOriginal(2000, 2.0f, 0, 100000, 100.0, 400, false));
}

TEST_F(ProjektSizeTempoTest, StretchingAnObjectScalesSourceAndFades) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = LooseObject(1000, 2000, 1000, NewSource(SF_WAVE, 100000));
  // An unset loop end must come through unchanged instead of being halved like the other
  // positions.
  object->ple_LoopEnd = object->ple_OrigLoopEnd = kPositionNone;
  object->ple_StartOffset = 100;
  // Factor 2 halves the source range from 1000..2000 to 500..1000. The object keeps its start at
  // 1000 and now ends at 1500, and its fade offset shrinks from 100 to 50.
  StretchObjectToTempo(movie, object, 2.0f, 0);
  EXPECT_EQ(500, object->ple_StartSample);
  EXPECT_EQ(1000, object->ple_EndSample);
  EXPECT_EQ(kPositionNone, object->ple_LoopEnd);
  EXPECT_EQ(1500, object->ple_EndZeit);
  EXPECT_EQ(50, object->ple_StartOffset);
  EXPECT_TRUE(CheckOriginalPositions(object, 2.0f, __FILE__, __LINE__, "test"));
  StretchObjectToTempo(movie, object, 1.0f, 0);
  EXPECT_EQ(1000, object->ple_StartSample);
  EXPECT_EQ(2000, object->ple_EndZeit);
  EXPECT_EQ(100, object->ple_StartOffset);
  // Moving a stretched position by hand leaves the stored original at 2000, which the check
  // reports. SyncOriginalPositions then adopts 1900 as the new original.
  object->ple_EndSample = 1900;
  EXPECT_FALSE(CheckOriginalPositions(object, 1.0f, __FILE__, __LINE__, "test"));
  EXPECT_TRUE(SyncOriginalPositions(movie, object, 1.0f));
  EXPECT_EQ(1900, object->ple_OrigEndSample);
}

TEST_F(ProjektSizeTempoTest, FittingAFactorDoublesTheObjectTempo) {
  double out = 0;
  // 200 / 60 is about 3.33, above the limit of 2, so the object tempo is doubled to 120 first. In
  // the other direction 60 / 200 = 0.3 is below 0.5, so 200 is halved to 100.
  EXPECT_TRUE(FitTempoFactor(0.5f, 2.0f, 60, 200, 1.0, &out));
  EXPECT_NEAR(200.0 / 120.0, out, 1e-9);
  EXPECT_TRUE(FitTempoFactor(0.5f, 2.0f, 200, 60, 1.0, &out));
  EXPECT_NEAR(60.0 / 100.0, out, 1e-9);
  // With the limits swapped no factor can lie between them; the call fails and still writes the
  // neutral factor 1.
  EXPECT_FALSE(FitTempoFactor(2.0f, 0.5f, 60, 200, 1.2, &out));
  EXPECT_DOUBLE_EQ(1.0, out);
}

TEST_F(ProjektSizeTempoTest, TempoFromTheFolderName) {
  ProjektInfo* media = NewMovie(1);
  struct Case {
    const char* folder;
    float expected;
  };
  // Only a three-digit number counts, so 95 and 12 fall back to the given 99, while 090 is read as
  // 90. The 100 of a parent folder is passed over.
  for (const Case& c :
       {Case{"/loops/Loops 120 BPM", 120}, Case{"/loops/Loops 95 BPM", 99}, Case{"/a/100/b/090", 90}, Case{"12", 99}}) {
    // strncpy fills the rest of the range with zeros, so nothing of a longer folder name from the
    // previous case is left behind.
    std::strncpy(media->pi_DirName, c.folder, sizeof(media->pi_DirName) - 1);
    EXPECT_EQ(c.expected, GetTempoFromFolderName(media, 99)) << c.folder;
  }
}

TEST_F(ProjektSizeTempoTest, AdaptingAnAudioObjectSetsItsFactor) {
  ProjektInfo* movie = NewMovie(1);
  ProjektInfo* media = NewMovie(1);
  SetProjectBPM(&media->pi_PiRv, 60.0, false);
  PlayListEntry* object = LooseObject(0, 1000, 0, NewSource(SF_WAVE, 100000));
  object->ple_SourceProjekt = media;
  EXPECT_DOUBLE_EQ(60.0, GetObjectBPM(object));
  // 500 lies above the highest valid tempo of 480, so the call answers E_INVALIDARG. The video
  // object at the end gets E_FAIL instead, since only audio can be adapted here.
  EXPECT_EQ(static_cast<int32_t>(0x80070057), AdaptObjectTempoToBPM(object, 500, movie, false));
  EXPECT_EQ(0, AdaptObjectTempoToBPM(object, 90, movie, true));
  // The factor is target over source tempo, 90 / 60 = 1.5. A repeated call finds the object
  // already at 90 and returns 1 instead of 0.
  EXPECT_NEAR(1.5, factors_[object], 1e-6);
  // The source now plays at the target tempo.
  EXPECT_NEAR(90.0, GetObjectBPM(object), 1e-4);
  EXPECT_EQ(1, AdaptObjectTempoToBPM(object, 90, movie, true));
  movie->pi_BPM = 90;
  EXPECT_FALSE(AdaptObjectToProjektBPM(movie, object, false));
  PlayListEntry* video = LooseObject(0, 1000, 0, NewSource(SF_VIDEO));
  EXPECT_EQ(static_cast<int32_t>(0x80004005), AdaptObjectTempoToBPM(video, 90, movie, false));
}

TEST_F(ProjektSizeTempoTest, SizeFollowsObjectsAndGrowsOnlyWithoutForce) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 1000000);
  movie->pi_Size = 50000;
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 30000, source);
  // Without force the size may grow but not shrink, so it stays at 50000 although the last object
  // ends at 30000. The forced call then takes it down.
  AdjustProjektSize(movie, 0, 0, 0);
  EXPECT_EQ(50000, movie->pi_Size);
  AdjustProjektSize(movie, 1, 0, 0);
  EXPECT_EQ(30000, movie->pi_Size);
  object->ple_EndZeit = object->ple_TempEndZeit = 5000;
  AdjustProjektSize(movie, 1, 0, 1);  // at least 4 raster steps x raster length x 4
  EXPECT_EQ(static_cast<int32_t>(movie->pi_RasterDivision * movie->pi_RasterLength * 4), movie->pi_Size);
}

TEST_F(ProjektSizeTempoTest, GluedEndMarkerFollowsTheLastObject) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 1000000);
  AddObject(Track(movie, 0), 0, 70000, source);
  AddRangeMarkers(movie, 100, 20000);
  movie->pi_RangeInfo.ri_Left = 100;  // the range lies between its markers
  movie->pi_RangeInfo.ri_Right = 20000;
  MarkerListEntry* end = FindCursorEntry(movie, MARKER_END, nullptr);
  ASSERT_NE(nullptr, end);
  // This flag ties the END marker to the last object. Marker and right range edge move from 20000
  // to 70000 along with the size, while the left edge stays at 100.
  end->mle_Flags |= MLE_GLUED_TO_END;
  AdjustProjektSize(movie, 1, 1, 0);
  EXPECT_EQ(70000, movie->pi_Size);
  EXPECT_EQ(70000, end->mle_StartSample);
  EXPECT_EQ(100, movie->pi_RangeInfo.ri_Left);
  EXPECT_EQ(70000, movie->pi_RangeInfo.ri_Right);
}

// The room added at the end or taken from it goes through the views' edit
// bookkeeping (a chapter marker in the room taken goes, one at the old end
// moves with the room added); START and END, which do not follow here, are
// put back where they were.
TEST_F(ProjektSizeTempoTest, MarkersThatDoNotFollowAreMovedBackAfterTheViewBookkeeping) {
  const struct {
    const char* what;
    int32_t size, force, chapterAt, chapterAfter;  // -1: gone
  } cases[] = {{"room added at the end", 1000, 0, 1000, 70000}, {"room taken from the end", 100000, 1, 80000, -1}};
  // The first case grows from 1000 to 70000 and carries the chapter at the old end along. The
  // second shrinks from 100000 to 70000, which needs force, and the chapter at 80000 lies in the
  // part removed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = NewMovie(1);
    movie->pi_Size = c.size;
    AddObject(Track(movie, 0), 0, 70000, NewSource(SF_WAVE, 1000000));
    AddRangeMarkers(movie, 100, 900);
    CursorPosition at{c.chapterAt, nullptr};
    ASSERT_NE(nullptr, NewCursorEntry(movie, MARKER_CHAPTER, &at, nullptr));
    AdjustProjektSize(movie, c.force, 0, 0);
    EXPECT_EQ(70000, movie->pi_Size);
    MarkerListEntry* chapter = FindCursorEntry(movie, MARKER_CHAPTER, nullptr);
    if (c.chapterAfter < 0) {
      EXPECT_EQ(nullptr, chapter);
    } else {
      ASSERT_NE(nullptr, chapter);
      EXPECT_EQ(c.chapterAfter, chapter->mle_StartSample);
    }
    // END stands at 900, inside the movie before and after both changes, so it must read the same
    // whether room was added or taken.
    EXPECT_EQ(900, FindCursorEntry(movie, MARKER_END, nullptr)->mle_StartSample);
    EXPECT_EQ(100, FindCursorEntry(movie, MARKER_START, nullptr)->mle_StartSample);
  }
}

}  // namespace
