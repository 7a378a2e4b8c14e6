// Every edit command leaves the undo step and the change count its
// description gives, and no more.
#include <functional>

#include "model/edit/BarMarkers.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/EditSnapshot.h"
#include "model/edit/TrackRanges.h"
#include "model/edit/RangeEdits.h"
#include "model/edit/RangeEditsFixture.h"
#include "model/edit/SplitDelete.h"
#include "model/edit/TempoVolume.h"
#include "model/edit/Tracks.h"

namespace {
using S = RangeEditTest::Span;

// The tests build on the movie PreparedMovie returns. A command added to a table has to find
// something to work on in it: a selection on both tracks, a range that is not empty, and objects
// inside as well as outside that range.
class CommandStepsTest : public RangeEditTest {
 protected:
  // Two tracks with a selected object each and a range 100..200.
  ProjektInfo* PreparedMovie() {
    // The object on track 0 (50..400) sticks out on both sides of the range 100..200, the one on
    // track 1 (150..300) starts inside it, and the unselected one (600..700) lies behind it. Range
    // commands therefore have to split, trim and move, while selection commands have an object
    // they must pass over.
    ProjektInfo* movie = NewMovie(2);
    SampleInfo* source = NewSource(SF_WAVE, 100000);
    movie->pi_Size = 2000;
    PlayListEntry* a = AddObject(Track(movie, 0), 50, 400, source);
    PlayListEntry* b = AddObject(Track(movie, 1), 150, 300, source);
    AddObject(Track(movie, 0), 600, 700, source);
    a->ple_Flags |= PLE_SELECTED;
    b->ple_Flags |= PLE_SELECTED;
    SetRange(movie, 100, 200);
    // These stand exactly on the range edges, because SetRange writes just the two range fields
    // and adds no markers.
    AddMarker(movie, MARKER_START, 100);
    AddMarker(movie, MARKER_END, 200);
    return movie;
  }
};

// Both numbers in a case are differences, not totals: the counters are read before and after the
// command and the expected growth is added to the first reading. Selecting objects, for instance,
// is expected to add an undo step but no change.
TEST_F(CommandStepsTest, EachCommandLeavesItsUndoStepAndChangeCount) {
  struct Case {
    const char* name;
    std::function<void(ProjektInfo*)> command;
    int32_t changes;
    int32_t steps;
  };
  // Cases that differ in one argument show what that argument decides. DeleteSelectedObjects with
  // 1 gives one change and one step, with 2 still one change but no step; the last argument of
  // ApplyBlockOperationInRange does the same for a duplicate.
  const Case cases[] = {
      {"select all", [](ProjektInfo* p) { SelectAllObjects(p); }, 0, 1},
      {"toggle selection", [](ProjektInfo* p) { ToggleObjectSelection(p); }, 0, 1},
      {"set hold", [](ProjektInfo* p) { SetHoldBitOfSelectedObjects(p); }, 1, 1},
      {"clear hold", [](ProjektInfo* p) { ClearHoldBitOfSelectedObjects(p); }, 0, 1},
      {"duplicate range", [](ProjektInfo* p) { ApplyBlockOperationInRange(p, BLOCK_DUPLICATE, true); }, 1, 1},
      {"copy-drag duplicate", [](ProjektInfo* p) { ApplyBlockOperationInRange(p, BLOCK_DUPLICATE, false); }, 1, 0},
      {"delete selected", [](ProjektInfo* p) { DeleteSelectedObjects(p, 1); }, 1, 1},
      {"delete selected quietly", [](ProjektInfo* p) { DeleteSelectedObjects(p, 2); }, 1, 0},
      {"duplicate selected", [](ProjektInfo* p) { DuplicateSelectedObjects(p); }, 1, 1},
      {"colour all", [](ProjektInfo* p) { ApplyBlockOperationToAllTracks(p, 0x123456, BLOCK_COLOR); }, 1, 1},
      {"group", [](ProjektInfo* p) { GroupSelectedObjects(p); }, 1, 1},
      {"select group", [](ProjektInfo* p) { SelectObjectGroup(p, 5); }, 0, 0},
      {"split", [](ProjektInfo* p) { SplitObjectsCommand(p); }, 1, 1},
      {"mute", [](ProjektInfo* p) { ToggleMuteOfSelectedAudioObjects(p); }, 1, 0},
      {"add track", [](ProjektInfo* p) { InsertTracks(p, IT_APPEND | IT_UNDO, 1); }, 1, 1},
      {"delete range of marked tracks",
       [](ProjektInfo* p) {
         // Marking the tracks is part of the measured command, so the expected single change and
         // single step cover the marking and the delete together.
         SetMarkedTrackRange(p, 0, 1);
         DeleteMarkedTracksOrRange(p, false, true, true);
       },
       1, 1},
      {"delete range", [](ProjektInfo* p) { DeleteRange(p, kDeleteRangeText); }, 1, 1},
      {"cut range", [](ProjektInfo* p) { CutRange(p); }, 1, 1},
      {"copy range", [](ProjektInfo* p) { CopyRange(p); }, 0, 0},
      {"extract range", [](ProjektInfo* p) { ExtractRange(p); }, 1, 1},
      {"copy selected", [](ProjektInfo* p) { CopySelectedObjectsToClipboard(p); }, 1, 0},
      {"cut selected", [](ProjektInfo* p) { CutSelectedObjectsToClipboard(p); }, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new movie for each case keeps the selection, splits and undo steps of one command out of
    // the next one's result.
    ProjektInfo* movie = PreparedMovie();
    // Read after the setup, so that anything the setup itself counted drops out of the comparison.
    const int32_t changes = GetProjektChangeCount(movie);
    const int32_t steps = movie->pi_UndoProjekts;
    c.command(movie);
    EXPECT_EQ(changes + c.changes, GetProjektChangeCount(movie));
    EXPECT_EQ(steps + c.steps, movie->pi_UndoProjekts);
  }
}

// The clipboard is filled before the counters are read, so only the insert or paste is measured.
// The last two cases differ just in the flag of PasteClipboard: without it the change still
// counts, but no undo step is left.
TEST_F(CommandStepsTest, PasteAndInsertEachLeaveOneStep) {
  struct Case {
    const char* name;
    std::function<void(ProjektInfo*)> command;
    int32_t changes;
    int32_t steps;
  };
  const Case cases[] = {
      {"insert clipboard", [](ProjektInfo* p) { InsertClipboard(p, 1); }, 1, 1},
      {"paste clipboard", [](ProjektInfo* p) { PasteClipboard(p, true); }, 1, 1},
      {"paste without undo", [](ProjektInfo* p) { PasteClipboard(p, false); }, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = PreparedMovie();
    // Without a filled clipboard the commands below would be refused, and the counter checks would
    // fail for the wrong reason.
    ASSERT_EQ(1, CopyRange(movie));
    // An empty range serves as the insertion point. The copied range is 100 long, so the paste
    // covers 1000..1100, clear of the last object's end at 700, and no question about overlapping
    // objects gets in the way.
    SetRange(movie, 1000, 1000);
    const int32_t changes = GetProjektChangeCount(movie);
    const int32_t steps = movie->pi_UndoProjekts;
    c.command(movie);
    EXPECT_EQ(changes + c.changes, GetProjektChangeCount(movie));
    EXPECT_EQ(steps + c.steps, movie->pi_UndoProjekts);
  }
}

}  // namespace

namespace {

// Track 0 has room for a copy of its object, track 1 has not. The refusal on track 1 must
// therefore also leave track 0 without a copy, besides keeping the selection, the change count and
// the undo steps.
TEST_F(CommandStepsTest, ADuplicateRefusedOnALaterTrackLeavesNoCopies) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 1000, source);
  // The object ends one below the int32 maximum. A copy of its 500 units placed behind it would
  // have to end beyond what a position can hold.
  PlayListEntry* last = AddObject(Track(movie, 1), 0x7FFFFFFE - 500, 0x7FFFFFFE, source);
  a->ple_Flags |= PLE_SELECTED;
  last->ple_Flags |= PLE_SELECTED;
  const int32_t changes = GetProjektChangeCount(movie);
  const int32_t steps = movie->pi_UndoProjekts;
  EXPECT_EQ(0, DuplicateSelectedObjects(movie));
  EXPECT_EQ((std::vector<S>{{0, 1000}}), Spans(Track(movie, 0)));
  EXPECT_EQ((std::vector<S>{{0x7FFFFFFE - 500, 0x7FFFFFFE}}), Spans(Track(movie, 1)));
  // The originals have to stay selected, so that the user's selection survives a refused command.
  EXPECT_NE(0u, ObjectAt(Track(movie, 0), 0)->ple_Flags & PLE_SELECTED);
  EXPECT_NE(0u, ObjectAt(Track(movie, 1), 0)->ple_Flags & PLE_SELECTED);
  EXPECT_EQ(changes, GetProjektChangeCount(movie));
  EXPECT_EQ(steps, movie->pi_UndoProjekts);
}

// After the snapshot is taken, the objects of both tracks, the markers, the size and the range are
// all changed. Restore has to bring back every one of them, including object fields that the spans
// do not show, such as source start, group and selection.
TEST_F(CommandStepsTest, ASnapshotPutsTheMovieBackWhole) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  movie->pi_Size = 3000;
  PlayListEntry* a = AddObject(Track(movie, 0), 100, 500, source, 700);
  a->ple_Flags |= PLE_SELECTED;
  a->ple_GroupId = 12;
  AddObject(Track(movie, 1), 200, 900, source);
  AddMarker(movie, MARKER_CHAPTER, 250);
  SetRange(movie, 10, 20);
  // Has to be built before the first edit, since Restore returns to the state at this point.
  EditSnapshot before(movie);
  ASSERT_TRUE(before.IsValid());
  DeleteTrackRange(Track(movie, 0), 0, 3000, true);
  // The gap opens inside the object 200..900, so undoing it means joining or replacing pieces, not
  // just moving an object back.
  OpenGapInTrack(Track(movie, 1), 300, 800);
  DeleteCursorEntriesInRange(movie, 0, 3000, nullptr, false);
  movie->pi_Size = 5;
  SetRange(movie, 1, 2);
  before.Restore();
  EXPECT_EQ((std::vector<S>{{100, 500}}), Spans(Track(movie, 0)));
  EXPECT_EQ((std::vector<S>{{200, 900}}), Spans(Track(movie, 1)));
  // The object is fetched from the track again instead of using the old pointer: the delete of
  // 0..3000 covered it wholly, so the earlier entry may no longer exist.
  PlayListEntry* back = ObjectAt(Track(movie, 0), 0);
  EXPECT_EQ(700, back->ple_StartSample);
  EXPECT_EQ(12, back->ple_GroupId);
  EXPECT_NE(0u, back->ple_Flags & PLE_SELECTED);
  EXPECT_EQ((std::vector<int32_t>{250}), MarkerPositions(movie, MARKER_CHAPTER));
  EXPECT_EQ(3000, movie->pi_Size);
  EXPECT_EQ(10, movie->pi_RangeInfo.ri_Left);
  EXPECT_EQ(20, movie->pi_RangeInfo.ri_Right);
}

}  // namespace
