/*
 * Checks how bar and beat markers travel from a media project to the movie, and how the loops of
 * objects are moved or widened. DSP markers in the media become bar and beat markers there, and
 * selected objects then carry the bars to their own place in the movie. The loop tests start
 * objects beyond the end of their loop, so the start first has to be folded back into it. Movies
 * and media projects are both made with NewMovie; an object is tied to its media through
 * ple_SourceProjekt.
 */
#include "model/edit/BarMarkers.h"

#include "../objects/ArrangementFixture.h"
#include "model/services/ObjectHelpers.h"

namespace {

class BarMarkersTest : public ArrangementTest {
 protected:
  // A looping object over a media project of `size` samples.
  PlayListEntry* Looped(ProjektInfo* movie, ProjektInfo* media, int32_t start, int32_t end, int32_t loopStart,
                        int32_t loopEnd) {
    // The source takes its length from the media project, so a test has to set pi_Size before it
    // calls this.
    SampleInfo* source = NewSource(SF_MEMORY | SF_WAVE, media->pi_Size);
    PlayListEntry* object = AddObject(Track(movie, 0), 0, end - start, source, start);
    object->ple_SourceProjekt = media;
    object->ple_Flags |= PLE_LOOPED | PLE_SELECTED;
    // The original and the current loop values start out equal, so a test can see whether an
    // operation moves both.
    object->ple_OrigLoopStart = object->ple_LoopStart = loopStart;
    object->ple_OrigLoopEnd = object->ple_LoopEnd = loopEnd;
    return object;
  }
  static int32_t CountOfType(ProjektInfo* projekt, int32_t type) {
    int32_t count = 0;
    for (MarkerListEntry* m = FindCursorEntry(projekt, type, nullptr); m; m = FindNextCursorEntryOfType(m, type)) ++count;
    return count;
  }
};

TEST_F(BarMarkersTest, DspMarkersBecomeBarAndBeatMarkers) {
  ProjektInfo* media = NewMovie(1);
  const struct {
    uint32_t flags;
    uint32_t position;
  } entries[] = {{0x1, 1000}, {0x2, 2000}, {0x3, 3000}, {0x8, 4000}};
  for (const auto& e : entries) {
    DspMarkerEntry* entry = CreateDspMarkerEntry(__FILE__, __LINE__);
    entry->dme_Flags = e.flags;
    entry->dme_Position = e.position;
    InsertDspMarkerSorted(media, entry);
  }
  AddBeatMarkersFromDspMarkers(media);
  // Four entries give three markers in all, so at least one of them yields none.
  EXPECT_EQ(2, CountOfType(media, MARKER_BPM_BAR));
  EXPECT_EQ(1, CountOfType(media, MARKER_BPM_QUARTER));
  EXPECT_EQ(1, HasBarMarkers(media));
  DeleteBeatMarkers(media);
  EXPECT_EQ(0, HasBarMarkers(media));
  EXPECT_EQ(0, CountOfType(media, MARKER_BPM_QUARTER));
}

TEST_F(BarMarkersTest, OnlyBarsInsideTheObjectAreCarried) {
  ProjektInfo* movie = NewMovie(1);
  ProjektInfo* media = NewMovie(1);
  for (int32_t position : {500, 1500, 9000}) {
    CursorPosition where{position, nullptr};
    NewCursorEntry(media, MARKER_BPM_BAR, &where, nullptr);
  }
  SampleInfo* source = NewSource(SF_MEMORY | SF_WAVE, 100000);
  // The object lies at 10000 to 12000 and plays from media sample 1000, so it covers media samples
  // 1000 to 3000. Of the three bars only 1500 falls inside, and it lands at 10000 + (1500 - 1000)
  // = 10500.
  PlayListEntry* object = AddObject(Track(movie, 0), 10000, 12000, source, 1000);
  object->ple_SourceProjekt = media;
  RebuildBarMarkersFromObjects(movie);
  EXPECT_EQ(0, HasBarMarkers(movie));  // not selected
  object->ple_Flags |= PLE_SELECTED;
  RebuildBarMarkersFromObjects(movie);
  ASSERT_EQ(1, CountOfType(movie, MARKER_BPM_BAR));
  EXPECT_EQ(10500, FindCursorEntry(movie, MARKER_BPM_BAR, nullptr)->mle_StartSample);
  // A second run replaces the carried bar and does not add another.
  RebuildBarMarkersFromObjects(movie);
  EXPECT_EQ(1, CountOfType(movie, MARKER_BPM_BAR));
}

TEST_F(BarMarkersTest, LoopStartsAtTheObjectStartWhenLongEnough) {
  ProjektInfo* movie = NewMovie(1);
  ProjektInfo* media = NewMovie(1);
  media->pi_Size = 100000;
  // The start 250000 folds into the loop of 100000 samples as 50000. The object needs 30000
  // samples, which fit before 100000, so the loop becomes 50000 to 80000.
  PlayListEntry* object = Looped(movie, media, 250000, 250000 + 30000, 0, 100000);
  EXPECT_EQ(1, StartLoopAtObjectStart(movie, object));
  EXPECT_EQ(50000, object->ple_OrigStartSample);
  EXPECT_EQ(80000, object->ple_OrigEndSample);
  EXPECT_EQ(50000, object->ple_OrigLoopStart);
  EXPECT_EQ(80000, object->ple_OrigLoopEnd);
  EXPECT_EQ(50000, object->ple_StartSample);
  EXPECT_EQ(80000, object->ple_LoopEnd);
  EXPECT_NE(0u, object->ple_Flags & PLE_CHANGED);

  // 295000 folds to 95000, which leaves 5000 samples for an object of 30000. The call returns 0
  // and the start stays as it was.
  PlayListEntry* shortLoop = Looped(movie, media, 295000, 295000 + 30000, 0, 100000);  // loop 95000..100000
  EXPECT_EQ(0, StartLoopAtObjectStart(movie, shortLoop));
  EXPECT_EQ(295000, shortLoop->ple_OrigStartSample);
}

TEST_F(BarMarkersTest, LoopWholeMediaFoldsTheStartIntoTheOldLoop) {
  ProjektInfo* movie = NewMovie(1);
  ProjektInfo* media = NewMovie(1);
  media->pi_Size = 100000;
  // The old loop is 10000 long, and 45000 lies 25000 past its start, so the start folds to 20000 +
  // 5000 = 25000. The loop is then widened to the whole media.
  PlayListEntry* object = Looped(movie, media, 45000, 45000 + 5000, 20000, 30000);
  const int32_t changes = movie->pi_ChangeCount;
  AdjustLoopsOfSelectedObjects(movie, false);
  EXPECT_EQ(25000, object->ple_OrigStartSample);
  EXPECT_EQ(30000, object->ple_OrigEndSample);
  EXPECT_EQ(0, object->ple_OrigLoopStart);
  EXPECT_EQ(100000, object->ple_OrigLoopEnd);
  EXPECT_EQ(changes + 1, movie->pi_ChangeCount);
  EXPECT_EQ(1, movie->pi_UndoProjekts);
  EXPECT_EQ(0, LoopWholeMedia(movie, object));  // already whole
  // With nothing left to widen, the second run adds no undo step.
  AdjustLoopsOfSelectedObjects(movie, false);
  EXPECT_EQ(1, movie->pi_UndoProjekts);
}

}  // namespace
