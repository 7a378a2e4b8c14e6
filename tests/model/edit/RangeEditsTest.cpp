/*
 * Tests deleting, cutting, copying, extracting, inserting and pasting on movies and on media
 * projects. In a movie these edits move objects, markers and the range, while in a media project
 * they move sample data and adjust the movie objects that play it. Copy and cut fill a clipboard
 * project that insert and paste read, so tests of the latter begin with a copy or build the
 * clipboard directly. Most tests set a range, run one edit and compare spans, size and markers
 * with worked-out numbers, and refused edits must leave the project as it was.
 */
#include "model/edit/RangeEdits.h"

#include "model/edit/BlockOperations.h"
#include "model/edit/RangeEditsFixture.h"
#include "model/edit/TrackRanges.h"
#include "model/records/Markers.h"
#include "support/ModelServiceSets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using S = RangeEditTest::Span;

// With the range 100..200, the object 0..100 just touches it and stays. Of 150..300 the part
// 200..300 remains and moves to 100..200, and 400..500 moves to 300..400.
TEST_F(RangeEditTest, DeleteRangeClosesTheGapOnEveryTrackAndMovesMarkers) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  movie->pi_Size = 1000;
  AddObject(Track(movie, 0), 0, 100, source);
  AddObject(Track(movie, 0), 150, 300, source, 5000);
  AddObject(Track(movie, 0), 400, 500, source);
  AddObject(Track(movie, 1), 120, 180, source);  // wholly inside: removed
  AddMarker(movie, MARKER_POSITION, 50);
  AddMarker(movie, MARKER_POSITION, 150);
  AddMarker(movie, MARKER_POSITION, 250);
  SetRange(movie, 100, 200);
  const int32_t changes = GetProjektChangeCount(movie);
  const int32_t steps = movie->pi_UndoProjekts;

  ASSERT_EQ(1, DeleteRange(movie, kDeleteRangeText));

  EXPECT_EQ((std::vector<S>{{0, 100}, {100, 200}, {300, 400}}), Spans(Track(movie, 0)));
  EXPECT_TRUE(Spans(Track(movie, 1)).empty());
  // The part of the split object behind the range keeps its source.
  PlayListEntry* rest = ObjectAt(Track(movie, 0), 1);
  // The first 50 units of the object fell into the range, so its source start moves from 5000 to
  // 5050. The remaining length of 100 gives the end 5150.
  EXPECT_EQ(5050, rest->ple_StartSample);
  EXPECT_EQ(5150, rest->ple_EndSample);
  EXPECT_EQ(900, movie->pi_Size);
  // The 150 in this list is the old marker from 250, moved by 100; the one that stood at 150 was
  // inside the range and is gone.
  EXPECT_EQ((std::vector<int32_t>{50, 150}), MarkerPositions(movie, MARKER_POSITION));
  // The range keeps its numbers although the material under it has changed. The start and end
  // markers expected next were not added by the test; they come from the edit.
  EXPECT_EQ(100, movie->pi_RangeInfo.ri_Left);
  EXPECT_EQ(200, movie->pi_RangeInfo.ri_Right);
  EXPECT_EQ((std::vector<int32_t>{100}), MarkerPositions(movie, MARKER_START));
  EXPECT_EQ((std::vector<int32_t>{200}), MarkerPositions(movie, MARKER_END));
  EXPECT_EQ(changes + 1, GetProjektChangeCount(movie));
  EXPECT_EQ(steps + 1, movie->pi_UndoProjekts);
  EXPECT_EQ(1, movie->pi_SizeChanged);
}

// A locked track keeps its objects in place. As its material did not get shorter, the movie's size
// stays at 1000, even though the open track closes its gap.
TEST_F(RangeEditTest, DeleteRangeLeavesLockedTracksAndTheSizeAlone) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  movie->pi_Size = 1000;
  AddObject(Track(movie, 0), 300, 400, source);
  AddObject(Track(movie, 1), 300, 400, source);
  Track(movie, 1)->si_TrackFlags |= TRACK_LOCKED;
  SetRange(movie, 100, 200);
  ASSERT_EQ(1, DeleteRange(movie, kDeleteRangeText));
  EXPECT_EQ((std::vector<S>{{200, 300}}), Spans(Track(movie, 0)));
  EXPECT_EQ((std::vector<S>{{300, 400}}), Spans(Track(movie, 1)));
  EXPECT_EQ(1000, movie->pi_Size);
}

// An empty range is turned down silently, unlike the refusals further below that show a message.
// No clipboard may appear either, so an earlier one would not be replaced by nothing.
TEST_F(RangeEditTest, AnEmptyRangeChangesNothing) {
  ProjektInfo* movie = NewMovie(1);
  AddObject(Track(movie, 0), 0, 100, NewSource(SF_WAVE));
  SetRange(movie, 50, 50);
  const int32_t changes = GetProjektChangeCount(movie);
  ScriptedRequesters requesters;
  EXPECT_EQ(0, DeleteRange(movie, kDeleteRangeText));
  EXPECT_EQ(0, CopyRange(movie));
  EXPECT_EQ(0, CutRange(movie));
  EXPECT_EQ(0, ExtractRange(movie));
  EXPECT_EQ((std::vector<S>{{0, 100}}), Spans(Track(movie, 0)));
  EXPECT_EQ(changes, GetProjektChangeCount(movie));
  EXPECT_EQ(nullptr, GetClipboardProjekt(PROJEKT_MOVIE));
  EXPECT_TRUE(requesters.Shown().empty());
}

// Copies 100..200, which holds half an object, and inserts it twice at 500. That covers clipping
// on copy, splitting at the insertion point and moving everything behind it on both tracks.
TEST_F(RangeEditTest, CopyThenInsertPastesTheClippedObjectsIntoAnOpenedGap) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  movie->pi_Size = 1000;
  AddObject(Track(movie, 0), 50, 150, source, 1000);
  AddObject(Track(movie, 0), 450, 700, source, 3000);  // spans the insertion point
  AddObject(Track(movie, 1), 800, 900, source);
  AddMarker(movie, MARKER_POSITION, 120);
  SetRange(movie, 100, 200);
  ASSERT_EQ(1, CopyRange(movie));

  ProjektInfo* clip = GetClipboardProjekt(PROJEKT_MOVIE);
  ASSERT_NE(nullptr, clip);
  EXPECT_STREQ("VirtClip", clip->pi_FileName);
  EXPECT_EQ(2, clip->pi_SampleInfos);
  // The clipboard is as long as the range, not as its content: the object ends at 50, and the
  // silence behind it is kept.
  EXPECT_EQ(100, clip->pi_Size);
  ASSERT_EQ(1, Track(clip, 0)->si_PlayListEntries);
  PlayListEntry* copied = ObjectAt(Track(clip, 0), 0);
  EXPECT_EQ(0, copied->ple_StartZeit);
  EXPECT_EQ(50, copied->ple_EndZeit);
  // The object began 50 before the range, so its copy starts 50 further into the source, at 1000 +
  // 50.
  EXPECT_EQ(1050, copied->ple_StartSample);
  EXPECT_EQ(1100, copied->ple_EndSample);
  EXPECT_EQ((std::vector<int32_t>{20}), MarkerPositions(clip, MARKER_POSITION));
  // Copying leaves the movie as it was.
  EXPECT_EQ((std::vector<S>{{50, 150}, {450, 700}}), Spans(Track(movie, 0)));

  const int32_t changes = GetProjektChangeCount(movie);
  const int32_t steps = movie->pi_UndoProjekts;
  SetRange(movie, 500, 500);
  // Two copies of 100 open a gap of 200 at 500. The object 450..700 is split into 450..500 and
  // 700..900, and the copies land at 500..550 and 600..650. Track 1 has nothing to paste but still
  // moves, from 800..900 to 1000..1100.
  ASSERT_EQ(1, InsertClipboard(movie, 2));

  EXPECT_EQ((std::vector<S>{{50, 150}, {450, 500}, {500, 550}, {600, 650}, {700, 900}}), Spans(Track(movie, 0)));
  EXPECT_EQ((std::vector<S>{{1000, 1100}}), Spans(Track(movie, 1)));
  EXPECT_EQ(1200, movie->pi_Size);
  // The range ends behind the inserted material: 500 + 2 x 100.
  EXPECT_EQ(700, movie->pi_RangeInfo.ri_Right);
  // The clipboard's markers come once, at the insertion point.
  EXPECT_EQ((std::vector<int32_t>{120, 520}), MarkerPositions(movie, MARKER_POSITION));
  // Each pasted copy is an object of its own.
  EXPECT_NE(ObjectAt(Track(movie, 0), 2)->ple_ObjectId, ObjectAt(Track(movie, 0), 3)->ple_ObjectId);
  EXPECT_EQ(changes + 1, GetProjektChangeCount(movie));
  EXPECT_EQ(steps + 1, movie->pi_UndoProjekts);
}

// A named range pasted into a movie that has a range of that name already
// comes in numbered apart from it; a free name stays as it is.
TEST_F(RangeEditTest, PastedRangesAreNamedApartFromTheMoviesOwn) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  movie->pi_Size = 1000;
  AddObject(Track(movie, 0), 50, 250, source, 1000);
  // Builds a range entry by hand and appends it to the movie's range list, passing the counter
  // along so that it matches the list. The temporary end is set together with the real one.
  auto addRange = [&](const char* name, int32_t start, int32_t end) {
    PlayListEntry* range = CreatePlayListEntry(__FILE__, __LINE__, false);
    std::snprintf(range->ple_Name, sizeof range->ple_Name, "%s", name);
    range->ple_StartZeit = start;
    range->ple_EndZeit = range->ple_TempEndZeit = end;
    AddTail(&movie->pi_RangeList, &range->ple_MinNode, &movie->pi_Ranges);
  };
  // Both ranges lie inside 100..200, so the copy takes them along, at 20 and 30 within the
  // clipboard.
  addRange("Verse-1", 120, 180);
  addRange("Bridge", 130, 170);
  SetRange(movie, 100, 200);
  ASSERT_EQ(1, CopyRange(movie));
  // The pasting movie keeps a "Verse-1" of its own; its "Bridge" is renamed.
  for (MinNode* n = GetHead(&movie->pi_RangeList); n; n = GetSucc(n)) {
    auto* range = reinterpret_cast<PlayListEntry*>(n);
    // Renaming after the copy does not reach the clipboard, which still holds "Bridge". That frees
    // the name in the movie, while "Verse-1" stays taken.
    if (std::strcmp(range->ple_Name, "Bridge") == 0) std::snprintf(range->ple_Name, sizeof range->ple_Name, "Intro");
  }
  SetRange(movie, 500, 500);
  ASSERT_EQ(1, InsertClipboard(movie, 1));
  std::vector<std::pair<std::string, int32_t>> ranges;
  for (MinNode* n = GetHead(&movie->pi_RangeList); n; n = GetSucc(n)) {
    auto* range = reinterpret_cast<PlayListEntry*>(n);
    ranges.push_back({range->ple_Name, range->ple_StartZeit});
  }
  // The movie's own ranges come first, then the pasted ones at 500 + 20 and 500 + 30. "Verse-1" is
  // taken and arrives as "Verse 2"; "Bridge" is free and keeps its name.
  EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{"Verse-1", 120}, {"Intro", 130}, {"Verse 2", 520}, {"Bridge", 530}}), ranges);
}

// A cut both fills the clipboard and deletes, yet it must leave a single undo step, and undoing
// that step has to restore the objects and the size together.
TEST_F(RangeEditTest, CutMovesTheRangeIntoTheClipboardWithOneUndoStep) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  movie->pi_Size = 1000;
  AddObject(Track(movie, 0), 0, 300, source, 0);
  AddObject(Track(movie, 0), 400, 500, source, 0);
  AddMarker(movie, MARKER_SCENE, 150);
  SetRange(movie, 100, 200);
  CreateUndoProjekt(movie);  // the step of the edit before
  const int32_t steps = movie->pi_UndoProjekts;
  // Static so that the lambda, which captures nothing, can write to it.
  static ProjektInfo* activated = nullptr;
  ModelServiceSets services = CurrentModelServiceSets();
  services.shell.activateProjektWindow = [](ProjektInfo* projekt) { activated = projekt; };
  ExchangeModelServiceSets(services);
  ASSERT_EQ(1, CutRange(movie));
  EXPECT_EQ(movie, activated) << "the movie's window is active again";
  ProjektInfo* clip = GetClipboardProjekt(PROJEKT_MOVIE);
  ASSERT_NE(nullptr, clip);
  EXPECT_EQ((std::vector<S>{{0, 100}}), Spans(Track(clip, 0)));
  // The clipboard object starts at source 100, because the first 100 units of the original lie
  // before the range.
  EXPECT_EQ(100, ObjectAt(Track(clip, 0), 0)->ple_StartSample);
  // The object 0..300 falls into two pieces that meet at 100, and the one behind moves from 400 to
  // 300.
  EXPECT_EQ((std::vector<S>{{0, 100}, {100, 200}, {300, 400}}), Spans(Track(movie, 0)));
  EXPECT_EQ(900, movie->pi_Size);
  EXPECT_TRUE(MarkerPositions(movie, MARKER_SCENE).empty());
  // The scene marker moves along with the material: 150 in the movie becomes 150 - 100 = 50 in the
  // clipboard.
  EXPECT_EQ((std::vector<int32_t>{50}), MarkerPositions(clip, MARKER_SCENE));
  EXPECT_EQ(steps + 1, movie->pi_UndoProjekts);
  // Undo brings the cut material back.
  UndoProjekt(movie);
  EXPECT_EQ((std::vector<S>{{0, 300}, {400, 500}}), Spans(Track(movie, 0)));
  EXPECT_EQ(1000, movie->pi_Size);
}

// Extraction drops what lies outside 300..600 and moves the rest to 0. The object 200..400 keeps
// 300..400, which becomes 0..100 with source start 100, while the one starting at 600 touches the
// right edge and goes.
TEST_F(RangeEditTest, ExtractKeepsOnlyTheRange) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  movie->pi_Size = 1000;
  AddObject(Track(movie, 0), 200, 400, source, 0);
  AddObject(Track(movie, 0), 600, 700, source, 0);
  AddObject(Track(movie, 1), 0, 1000, source, 0);
  Track(movie, 1)->si_TrackFlags |= TRACK_LOCKED;  // extraction does not look at the lock
  AddMarker(movie, MARKER_POSITION, 450);
  AddMarker(movie, MARKER_POSITION, 700);
  SetRange(movie, 300, 600);
  const int32_t changes = GetProjektChangeCount(movie);
  ExtractRange(movie);
  EXPECT_EQ((std::vector<S>{{0, 100}}), Spans(Track(movie, 0)));
  EXPECT_EQ(100, ObjectAt(Track(movie, 0), 0)->ple_StartSample);
  EXPECT_EQ((std::vector<S>{{0, 300}}), Spans(Track(movie, 1)));
  EXPECT_EQ(300, movie->pi_Size);
  // The marker at 450 moves to 450 - 300 = 150; the one at 700 was behind the range and is
  // removed.
  EXPECT_EQ((std::vector<int32_t>{150}), MarkerPositions(movie, MARKER_POSITION));
  // Unlike after a delete, the range moves here, so that it still covers the kept material.
  EXPECT_EQ(0, movie->pi_RangeInfo.ri_Left);
  EXPECT_EQ(300, movie->pi_RangeInfo.ri_Right);
  EXPECT_EQ(changes + 1, GetProjektChangeCount(movie));
}

// Runs edits that have to be turned down and checks that exactly one message appears and that
// objects, size and change count stay put.
TEST_F(RangeEditTest, RefusalsShowTheirMessageAndChangeNothing) {
  struct Case {
    const char* name;
    // Gets both projects, because some cases edit the movie and others the clipboard project
    // itself.
    int32_t (*edit)(ProjektInfo* movie, ProjektInfo* clip);
    int32_t clipLength;  // -1: no clipboard
    std::string message;
  };
  // In the last case three copies of 400,000,000 behind a movie of 1000 units make at most
  // 1,200,001,000. That still fits an int32, so the case tests a limit below that of the type and
  // not an overflow.
  const Case cases[] = {
      {"insert without clipboard", [](ProjektInfo* m, ProjektInfo*) { return InsertClipboard(m, 1); }, -1,
       "Empty clip-board!"},
      {"paste without clipboard", [](ProjektInfo* m, ProjektInfo*) { return PasteClipboard(m, true); }, -1,
       "Empty clip-board!"},
      {"insert into the clipboard", [](ProjektInfo*, ProjektInfo* c) { return InsertClipboard(c, 1); }, 100,
       "Clip cannot be inserted into clip!"},
      {"copy from the clipboard", [](ProjektInfo*, ProjektInfo* c) { return CopyRange(c); }, 100,
       "Clip cannot be copied into clip!"},
      {"cut from the clipboard", [](ProjektInfo*, ProjektInfo* c) { return CutRange(c); }, 100,
       "Clip cannot be cut out of clip!"},
      {"insert an empty clipboard", [](ProjektInfo* m, ProjektInfo*) { return InsertClipboard(m, 1); }, 0,
       "Error #1522"},
      {"paste an empty clipboard", [](ProjektInfo* m, ProjektInfo*) { return PasteClipboard(m, true); }, 0,
       "Error #1522"},
      {"insert past the largest size", [](ProjektInfo* m, ProjektInfo*) { return InsertClipboard(m, 3); },
       400000000, "Maximum zoom level!\nMovie cannot get bigger!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = NewMovie(1);
    movie->pi_Size = 1000;
    AddObject(Track(movie, 0), 0, 100, NewSource(SF_WAVE));
    ProjektInfo* clip = nullptr;
    // A length of 0 still creates a clipboard, an empty one; only -1 leaves it out. The two give
    // different messages.
    if (c.clipLength >= 0) {
      clip = CreateClipboardProjekt(movie, c.clipLength);
      ASSERT_NE(nullptr, clip);
      clip->pi_Size = c.clipLength;
    }
    SetRange(movie, 10, 20);
    // The clipboard needs a range as well: with an empty one, copy and cut would return 0 without
    // the message these cases wait for.
    if (clip) SetRange(clip, 10, 20);
    const int32_t changes = GetProjektChangeCount(movie);
    ScriptedRequesters requesters;
    EXPECT_EQ(0, c.edit(movie, clip));
    ASSERT_EQ(1u, requesters.Shown().size());
    EXPECT_EQ(c.message, requesters.Shown()[0].text);
    EXPECT_EQ((std::vector<S>{{0, 100}}), Spans(Track(movie, 0)));
    EXPECT_EQ(1000, movie->pi_Size);
    EXPECT_EQ(changes, GetProjektChangeCount(movie));
    // Removed at the end of each round, so that the next case starts without a clipboard unless it
    // makes one.
    if (clip) DeleteProjekt(clip);
  }
}

// The insertion point equals the movie's size, so it is the last one possible and no object lies
// behind it to be moved. The movie just grows by the clipboard's length, from 2000 to 2100.
TEST_F(RangeEditTest, InsertAtTheLastPositionStaysWithinTheLimit) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  movie->pi_Size = 2000;
  AddObject(Track(movie, 0), 0, 100, source);
  SetRange(movie, 0, 100);
  ASSERT_EQ(1, CopyRange(movie));
  SetRange(movie, 2000, 2000);  // behind the last object, on an empty stretch
  ASSERT_EQ(1, InsertClipboard(movie, 1));
  EXPECT_EQ((std::vector<S>{{0, 100}, {2000, 2100}}), Spans(Track(movie, 0)));
  EXPECT_EQ(2100, movie->pi_Size);
}

// Copying objects works without a range: the selection runs from 100 to 300, so the clipboard is
// 200 long and positions count from 100. The object at 150..300 becomes 50..200 and keeps its
// distance to the other one.
TEST_F(RangeEditTest, SelectedObjectsCopyAndPasteAtTheCursorSelected) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  movie->pi_Size = 2000;
  PlayListEntry* a = AddObject(Track(movie, 0), 100, 200, source);
  PlayListEntry* b = AddObject(Track(movie, 1), 150, 300, source);
  AddObject(Track(movie, 0), 400, 500, source);
  a->ple_Flags |= PLE_SELECTED;
  b->ple_Flags |= PLE_SELECTED;
  const int32_t changes = GetProjektChangeCount(movie);
  ASSERT_EQ(1, CopySelectedObjectsToClipboard(movie));
  EXPECT_EQ(changes + 1, GetProjektChangeCount(movie));
  ProjektInfo* clip = GetClipboardProjekt(PROJEKT_MOVIE);
  ASSERT_NE(nullptr, clip);
  EXPECT_EQ(200, clip->pi_Size);
  EXPECT_EQ((std::vector<S>{{0, 100}}), Spans(Track(clip, 0)));
  EXPECT_EQ((std::vector<S>{{50, 200}}), Spans(Track(clip, 1)));

  SetRange(movie, 1000, 1000);
  const int32_t steps = movie->pi_UndoProjekts;
  ScriptedRequesters requesters;
  ASSERT_EQ(1, PasteClipboard(movie, true));
  EXPECT_TRUE(requesters.Shown().empty());
  // Pasting puts the objects at 1000 plus their clipboard position and moves nothing else, in
  // contrast to an insert.
  EXPECT_EQ((std::vector<S>{{100, 200}, {400, 500}, {1000, 1100}}), Spans(Track(movie, 0)));
  EXPECT_EQ((std::vector<S>{{150, 300}, {1050, 1200}}), Spans(Track(movie, 1)));
  // The selection passes from the originals to the pasted objects, so a following command works on
  // the new ones.
  EXPECT_EQ(0u, a->ple_Flags & PLE_SELECTED);
  EXPECT_EQ(0u, b->ple_Flags & PLE_SELECTED);
  EXPECT_NE(0u, ObjectAt(Track(movie, 0), 2)->ple_Flags & PLE_SELECTED);
  EXPECT_NE(0u, ObjectAt(Track(movie, 1), 1)->ple_Flags & PLE_SELECTED);
  EXPECT_EQ(steps + 1, movie->pi_UndoProjekts);
  EXPECT_EQ(1200, movie->pi_RangeInfo.ri_Right);
}

TEST_F(RangeEditTest, PasteOntoAnObjectAsksAndCancelLeavesTheMovie) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  movie->pi_Size = 2000;
  PlayListEntry* a = AddObject(Track(movie, 0), 100, 200, source);
  a->ple_Flags |= PLE_SELECTED;
  ASSERT_EQ(1, CopySelectedObjectsToClipboard(movie));
  SetRange(movie, 150, 150);
  const int32_t changes = GetProjektChangeCount(movie);
  ScriptedRequesters requesters;
  // A copy pasted at 150 would cover 150..250 and run into the object at 100..200, which brings up
  // the question. Answer 2 cancels, and even the selection has to stay as it was.
  requesters.QueueAnswer(2);
  EXPECT_EQ(0, PasteClipboard(movie, true));
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("overlapping objects"));
  EXPECT_EQ((std::vector<S>{{100, 200}}), Spans(Track(movie, 0)));
  EXPECT_NE(0u, a->ple_Flags & PLE_SELECTED);
  EXPECT_EQ(changes, GetProjektChangeCount(movie));
}

TEST_F(RangeEditTest, CutSelectedObjectsLeavesGapsBehind) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  movie->pi_Size = 2000;
  AddObject(Track(movie, 0), 0, 100, source);
  PlayListEntry* b = AddObject(Track(movie, 0), 200, 300, source);
  AddObject(Track(movie, 0), 400, 500, source);
  b->ple_Flags |= PLE_SELECTED;
  const int32_t steps = movie->pi_UndoProjekts;
  ASSERT_EQ(1, CutSelectedObjectsToClipboard(movie));
  // The object at 400 does not move up, whereas CutRange would close the gap.
  EXPECT_EQ((std::vector<S>{{0, 100}, {400, 500}}), Spans(Track(movie, 0)));
  EXPECT_EQ((std::vector<S>{{0, 100}}), Spans(Track(GetClipboardProjekt(PROJEKT_MOVIE), 0)));
  EXPECT_EQ(steps + 1, movie->pi_UndoProjekts);
}

// In a media project the samples themselves move up. The object plays 250..300, wholly behind the
// deleted part, so its source must move to 150..200 for it to sound the same.
TEST_F(RangeEditTest, MediaDeleteMovesTheDataAndTheObjectsBehindIt) {
  ProjektInfo* media = NewMedia(1000);
  ASSERT_NE(nullptr, media);
  FillRamp(Track(media, 0));
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* behind = AddMediaObject(Track(movie, 0), 0, 50, media, 250);
  SetRange(media, 100, 200);
  ASSERT_EQ(1, DeleteRange(media, kDeleteRangeText));
  EXPECT_EQ(900, media->pi_Size);
  EXPECT_EQ(900, Track(media, 0)->si_Length);
  std::vector<int32_t> data = ReadElements(Track(media, 0));
  ASSERT_EQ(900u, data.size());
  // The ramp shows the join: element 99 is followed by the former element 200, and the last of the
  // 900 elements is still 999.
  EXPECT_EQ(99, data[99]);
  EXPECT_EQ(200, data[100]);
  EXPECT_EQ(999, data[899]);
  EXPECT_EQ(150, behind->ple_StartSample);
  EXPECT_EQ(200, behind->ple_EndSample);
}

TEST_F(RangeEditTest, MediaEditsRefuseWhenObjectsUseTheMaterial) {
  ProjektInfo* media = NewMedia(1000);
  ProjektInfo* movie = NewMovie(1);
  // The object plays 150..180 of the media. The ranges below are chosen so that this span lies
  // inside the deleted part, before the extracted part, or behind it.
  AddMediaObject(Track(movie, 0), 0, 30, media, 150);
  struct Case {
    int32_t left, right;
    int32_t (*edit)(ProjektInfo*);
    std::string message;
  };
  const Case cases[] = {
      {100, 200, [](ProjektInfo* p) { return DeleteRange(p, kDeleteRangeText); },
       "Objects of a movie use this material!"},
      {100, 200, CutRange, "Objects of a movie use this material!"},
      {200, 400, ExtractRange, "Objects of a movie use the material before the range!"},
      {0, 100, ExtractRange, "Objects of a movie use the material behind the range!"},
  };
  // One media project serves all cases, which works because a refused edit leaves it unchanged;
  // the size check in each round confirms that.
  for (const Case& c : cases) {
    SetRange(media, c.left, c.right);
    ScriptedRequesters requesters;
    EXPECT_EQ(0, c.edit(media));
    ASSERT_EQ(1u, requesters.Shown().size());
    EXPECT_EQ(c.message, requesters.Shown()[0].text);
    EXPECT_EQ(1000, media->pi_Size);
  }
}

// Inserts 500..550 of a media project at 100 of the same project, while one object plays the media
// and another plays the clipboard. Both have to be adjusted to keep their sound.
TEST_F(RangeEditTest, MediaInsertMovesDataAndSourcesAndTakesOverClipboardUsers) {
  ProjektInfo* media = NewMedia(1000);
  FillRamp(Track(media, 0));
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* user = AddMediaObject(Track(movie, 0), 0, 20, media, 100);
  SetRange(media, 500, 550);
  ASSERT_EQ(1, CopyRange(media));
  ProjektInfo* clip = GetClipboardProjekt(PROJEKT_MEDIA);
  ASSERT_NE(nullptr, clip);
  EXPECT_STREQ("Clip", clip->pi_FileName);
  EXPECT_EQ(50, clip->pi_Size);
  // This object plays the clipboard project directly, starting 10 into it.
  PlayListEntry* clipUser = AddMediaObject(Track(movie, 0), 100, 110, clip, 10);

  SetRange(media, 100, 100);
  ASSERT_EQ(1, InsertClipboard(media, 1));
  EXPECT_EQ(1050, media->pi_Size);
  std::vector<int32_t> data = ReadElements(Track(media, 0));
  ASSERT_EQ(1050u, data.size());
  EXPECT_EQ(99, data[99]);
  // The inserted samples 500..549 lie at 100..149, the old element 100 follows at 150, and the old
  // last element 999 ends up at 1049.
  EXPECT_EQ(500, data[100]);
  EXPECT_EQ(549, data[149]);
  EXPECT_EQ(100, data[150]);
  EXPECT_EQ(999, data[1049]);
  // The object's source began exactly at the insertion point, so it counts as lying behind it and
  // moves by the full 50.
  EXPECT_EQ(150, user->ple_StartSample);
  EXPECT_EQ(170, user->ple_EndSample);
  // The object that played the clipboard now plays the pasted copy.
  EXPECT_EQ(media, clipUser->ple_SourceProjekt);
  EXPECT_EQ(Track(media, 0), clipUser->ple_SourceSample);
  // Position 10 in the clipboard is position 100 + 10 in the media after the insert.
  EXPECT_EQ(110, clipUser->ple_StartSample);
}

TEST_F(RangeEditTest, TrackFormatMismatchRefusesTheInsert) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Size = 1000;
  ProjektInfo* clip = CreateClipboardProjekt(movie, 100);
  ASSERT_NE(nullptr, clip);
  // One differing bit in the kind of a single track is enough for the formats not to match.
  Track(clip, 0)->si_Kind ^= 0x80;
  SetRange(movie, 0, 0);
  ScriptedRequesters requesters;
  EXPECT_EQ(0, InsertClipboard(movie, 1));
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_EQ("The tracks of the clip and of the project have different formats!", requesters.Shown()[0].text);
  EXPECT_EQ(1000, movie->pi_Size);
}

TEST_F(RangeEditTest, DeletesAtTheLimitsOfPositionsAndTracks) {
  // One below the int32 maximum, so adding even a small length to it would overflow.
  constexpr int32_t kLast = 0x7FFFFFFE;
  struct Case {
    const char* name;
    int32_t left, right;
    std::vector<S> before;  // on the last of three tracks; the others stay empty
    std::vector<S> after;
  };
  // In the overlapping case, 0..300 splits into 0..100 and 100..200, 150..250 keeps its last 50 as
  // 100..150, and 250..400 moves to 150..300. The pieces may overlap afterwards just as the
  // objects did before.
  const Case cases[] = {
      {"up to the largest position", kLast - 100, kLast, {{kLast - 300, kLast}}, {{kLast - 300, kLast - 100}}},
      {"overlapping objects", 100, 200, {{0, 300}, {150, 250}, {250, 400}}, {{0, 100}, {100, 200}, {100, 150}, {150, 300}}},
      {"nothing in the range", 100, 200, {{300, 400}}, {{200, 300}}},
      {"an empty track", 100, 200, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = NewMovie(3);
    SampleInfo* source = NewSource(SF_WAVE, 100000);
    movie->pi_Size = kLast;
    for (const S& span : c.before) AddObject(Track(movie, 2), span.start, span.end, source);
    SetRange(movie, c.left, c.right);
    ASSERT_EQ(1, DeleteRange(movie, kDeleteRangeText));
    std::vector<S> spans = Spans(Track(movie, 2));
    // Both lists are sorted the same way, so the test does not depend on the order in which split
    // pieces stand on the track. The end decides between pieces with the same start, such as
    // 100..150 and 100..200.
    std::sort(spans.begin(), spans.end(), [](const S& a, const S& b) {
      return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    std::vector<S> expected = c.after;
    std::sort(expected.begin(), expected.end(), [](const S& a, const S& b) {
      return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    EXPECT_EQ(expected, spans);
    EXPECT_TRUE(Spans(Track(movie, 0)).empty());
    // The size shrinks by the range even when the range held no objects or the movie is empty.
    EXPECT_EQ(kLast - (c.right - c.left), movie->pi_Size);
  }
}

}  // namespace
