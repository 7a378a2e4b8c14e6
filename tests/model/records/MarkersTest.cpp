/*
 * Creates, moves, copies and deletes markers in a one-track movie and checks the marker list, the
 * range, the active cursor and the change and undo counts that go with them. Markers are made
 * through NewCursorEntry and moved through MoveCursorEntry, whose flags and the markers' groups
 * decide whether the other end of the range follows. The second fixture adds a held Shift key,
 * fixed ruler steps and a cancelled name dialog, for the functions driven by keys. Positions are
 * in samples, with 48 samples to a millisecond.
 */
#include "platform/ui/Input.h"
#include "platform/ui/User.h"
#include "model/records/Markers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/records/ModelTestFixture.h"
#include "support/ModelServiceSets.h"

namespace {

// Lets a test switch the tempo finder's state in the middle, since the service is a plain function
// without access to the fixture.
bool markersTestFinderOpen = false;
bool MarkersTestFinderOpen() { return markersTestFinderOpen; }

class MarkersTest : public ModelTest {
 protected:
  void SetUp() override {
    // Must run first: it saves the previous services and installs an empty set, which would
    // otherwise replace the one installed below.
    ModelTest::SetUp();
    markersTestFinderOpen = false;
    ModelServiceSets services;
    services.playback.isTempoFinderOpen = MarkersTestFinderOpen;
    // The returned set can be dropped, because the base fixture already keeps the original
    // services and restores them in its tear-down.
    ExchangeModelServiceSets(services);
    movie = NewMovie(1);
    // The upper limit for the moves below, larger than the length the fixture gives a movie.
    movie->pi_Size = 100000;
  }
  // Returns whatever NewCursorEntry gives, which is null for a project that may not carry markers.
  MarkerListEntry* Add(int32_t type, int32_t position, const char* name = "") {
    CursorPosition at{position, name};
    return NewCursorEntry(movie, type, &at, nullptr);
  }
  // Reads the list in its linked order without sorting, so comparing the result also checks that
  // the list stays ordered by position.
  std::vector<int32_t> Positions() {
    std::vector<int32_t> positions;
    for (MinNode* n = GetHead(&movie->pi_CursorList); n; n = GetSucc(n))
      positions.push_back(reinterpret_cast<MarkerListEntry*>(n)->mle_StartSample);
    return positions;
  }
  ProjektInfo* movie = nullptr;
};

TEST_F(MarkersTest, NewestMarkerGoesBeforeOthersAtTheSamePosition) {
  Add(MARKER_GENERAL, 2000, "X");
  MarkerListEntry* a = Add(MARKER_GENERAL, 1000, "A");
  MarkerListEntry* b = Add(MARKER_GENERAL, 1000, "B");
  Add(MARKER_GENERAL, 500, "Y");
  EXPECT_EQ((std::vector<int32_t>{500, 1000, 1000, 2000}), Positions());
  // A and B have the same position, so the numbers can't tell them apart. The node addresses show
  // that B, added later, stands before A.
  MinNode* second = GetSucc(GetHead(&movie->pi_CursorList));
  EXPECT_EQ(&b->mle_MinNode, second);
  EXPECT_EQ(&a->mle_MinNode, GetSucc(second));
}

TEST_F(MarkersTest, LabelsNamesAndActiveCursor) {
  MarkerListEntry* start = Add(MARKER_START, 0, "ignored");
  EXPECT_STREQ("S", start->mle_Name);
  EXPECT_EQ(start, movie->pi_ActiveCursor);
  MarkerListEntry* scene = Add(MARKER_SCENE, 10);
  EXPECT_STREQ("Sc", scene->mle_Name);
  EXPECT_EQ(start, movie->pi_ActiveCursor);
  MarkerListEntry* named = Add(MARKER_POSITION, 20, "a name longer than twenty-nine characters");
  EXPECT_EQ(29u, std::strlen(named->mle_Name));
  // The active cursor becomes null afterwards and does not fall back to the start marker, which is
  // still in the list.
  DeleteCursorEntry(movie, named);
  EXPECT_EQ(nullptr, movie->pi_ActiveCursor);
  EXPECT_STREQ("(unknown)", GetMarkerTypeName(19));
  EXPECT_STREQ("EMOTION", GetMarkerTypeName(20));
  EXPECT_STREQ("", GetMarkerLabel(MARKER_POSITION));
  EXPECT_TRUE(IsPickableMarker(scene));
  EXPECT_FALSE(IsRangeBoundaryMarker(scene));
  EXPECT_FALSE(IsPositionMarker(nullptr));
}

TEST_F(MarkersTest, OnlyMediaProjectsAndMoviesCarryMarkers) {
  movie->pi_Type = PROJEKT_DISC;
  // Collects the message that the refused marker causes, which is counted below.
  ScriptedRequesters script;
  EXPECT_EQ(nullptr, Add(MARKER_GENERAL, 0));
  EXPECT_EQ(1u, script.Shown().size());
  // The type is put back because the tear-down tells movies from other projects by pi_Type.
  movie->pi_Type = PROJEKT_MOVIE;
  EXPECT_EQ(nullptr, NewCursorEntry(nullptr, MARKER_GENERAL, nullptr, nullptr));
}

TEST_F(MarkersTest, EndMarkerStopsAtTheProjectSizeUnlessAskedToGrow) {
  MarkerListEntry* start = Add(MARKER_START, 0);
  MarkerListEntry* end = Add(MARKER_END, 5000);
  (void)start;
  // The request for 200000 is cut to the project size of 100000, and the right edge of the range
  // takes the same value.
  MoveCursorEntry(movie, end, 200000, -1, MCE_NO_GROUPING, nullptr);
  EXPECT_EQ(100000, end->mle_StartSample);
  EXPECT_EQ(100000, movie->pi_RangeInfo.ri_Right);
  // With MCE_GROW_SIZE the same request goes through, and the project size grows to 200000 with
  // it.
  MoveCursorEntry(movie, end, 200000, -1, MCE_GROW_SIZE | MCE_NO_GROUPING, nullptr);
  EXPECT_EQ(200000, end->mle_StartSample);
  EXPECT_EQ(200000, movie->pi_Size);
}

TEST_F(MarkersTest, GroupedStartPullsTheEndAlongInBarsFormat) {
  MarkerListEntry* start = Add(MARKER_START, 1000);
  MarkerListEntry* end = Add(MARKER_END, 5000);
  // An equal group number other than 0 links the two markers, so moving the start by 1000 takes
  // the end from 5000 to 6000.
  start->mle_Group = end->mle_Group = 7;
  movie->pi_TimeFormat = 6;
  MoveCursorEntry(movie, start, 2000, -1, 0, nullptr);
  EXPECT_EQ(2000, start->mle_StartSample);
  EXPECT_EQ(6000, end->mle_StartSample);
  // The flag leaves the end at 6000 although the group still exists, which shortens the range to
  // 3000 samples.
  MoveCursorEntry(movie, start, 3000, -1, MCE_NO_LINKED_MOVE, nullptr);
  EXPECT_EQ(6000, end->mle_StartSample);
  // The distance counts from the start's present position: 3000 to 2500 is -500, so the end goes
  // from 6000 to 5500.
  MoveCursorEntry(movie, start, 2500, -1, 0, nullptr);  // backwards too
  EXPECT_EQ(5500, end->mle_StartSample);
  EXPECT_EQ(2500, movie->pi_RangeInfo.ri_Left);
  EXPECT_EQ(5500, movie->pi_RangeInfo.ri_Right);
}

TEST_F(MarkersTest, StartPastTheEndSwapsOnlyWhileTheTempoFinderIsOpen) {
  MarkerListEntry* start = Add(MARKER_START, 1000);
  MarkerListEntry* end = Add(MARKER_END, 5000);
  // With the tempo finder closed the start keeps its new place beyond the old end, and the end
  // moves out to the project size.
  MoveCursorEntry(movie, start, 8000, -1, 0, nullptr);
  EXPECT_EQ(8000, start->mle_StartSample);
  EXPECT_EQ(100000, end->mle_StartSample);
  EXPECT_EQ((std::vector<int32_t>{8000, 100000}), Positions());
  markersTestFinderOpen = true;
  MoveCursorEntry(movie, start, 100000, -1, 0, nullptr);
  // The end is sent to a place before the start. With the finder open the positions are exchanged,
  // so the start marker gets 3000 and the end marker 100000.
  MoveCursorEntry(movie, end, 3000, -1, 0, nullptr);
  EXPECT_EQ(3000, start->mle_StartSample);
  EXPECT_EQ(100000, end->mle_StartSample);
  EXPECT_EQ((std::vector<int32_t>{3000, 100000}), Positions());
}

TEST_F(MarkersTest, EndGetsAGroupOrIsGluedToTheMovieEnd) {
  MarkerListEntry* start = Add(MARKER_START, 0);
  MarkerListEntry* end = Add(MARKER_END, 500);
  // The movie's end is the end of its last object, 4000, not the project size of 100000. Placing
  // the end marker exactly there sets the glued flag and no group.
  AddObject(Track(movie, 0), 0, 4000);
  MoveCursorEntry(movie, end, 4000, -1, 0, nullptr);
  EXPECT_EQ(0, end->mle_Group);
  EXPECT_TRUE(end->mle_Flags & MLE_GLUED_TO_END);
  // Leaving the movie's end clears the flag, and start and end receive a common group instead.
  MoveCursorEntry(movie, end, 3000, -1, 0, nullptr);
  EXPECT_FALSE(end->mle_Flags & MLE_GLUED_TO_END);
  // A fresh group that no loaded movie uses.
  EXPECT_NE(0, start->mle_Group);
  EXPECT_EQ(start->mle_Group, end->mle_Group);
}

TEST_F(MarkersTest, OtherMarkersCountAChangeAndAnUndoStepWhenTheirMillisecondChanges) {
  MarkerListEntry* marker = Add(MARKER_GENERAL, 0);
  MoveCursorEntry(movie, marker, 20, -1, 0, nullptr);  // still millisecond 0
  EXPECT_EQ(0, movie->pi_ChangeCount);
  // Sample 48000 is millisecond 1000, so this move counts. The previous position is 20, which
  // shows that the uncounted move before was still carried out.
  MoveCursorEntry(movie, marker, 48000, -1, 0, nullptr);
  EXPECT_EQ(1, movie->pi_ChangeCount);
  EXPECT_EQ(1, movie->pi_UndoProjekts);
  EXPECT_EQ(1000, marker->mle_PositionMs[1]);
  EXPECT_EQ(20, marker->mle_PrevStartSample);
}

TEST_F(MarkersTest, NudgeStepIsOneFrameOrOneSample) {
  movie->pi_FrameRate = 25.0;
  movie->pi_RasterOn = 1;
  // One frame is 48000 / 25 = 1920 samples, and the large step is five frames. With the raster
  // off, both sizes shrink to a single sample.
  EXPECT_DOUBLE_EQ(1920.0, GetNudgeStep(movie, false));
  EXPECT_DOUBLE_EQ(9600.0, GetNudgeStep(movie, true));
  movie->pi_RasterOn = 0;
  EXPECT_DOUBLE_EQ(1.0, GetNudgeStep(movie, true));
  EXPECT_DOUBLE_EQ(1.0, GetNudgeStep(nullptr, false));
}

TEST_F(MarkersTest, NudgingStaysInsideTheProject) {
  movie->pi_FrameRate = 25.0;
  movie->pi_RasterOn = 1;
  movie->pi_TimeFormat = 6;
  MarkerListEntry* start = Add(MARKER_START, 1000);
  // The start is at 1000, less than one frame of 1920 from the beginning, so the nudge stops at 0
  // instead of going negative.
  NudgeStartMarkerLeft(movie);
  EXPECT_EQ(0, start->mle_StartSample);
  NudgeStartMarkerRight(movie);
  EXPECT_EQ(4 * 1920, start->mle_StartSample);
}

TEST_F(MarkersTest, DistributedPositionMarkersFitTheProject) {
  movie->pi_Size = 5000;
  Add(MARKER_START, 0);
  Add(MARKER_END, 1000);
  // An older marker with a name the distribution also uses. It has to be gone afterwards, as the
  // loop expects no marker named 7.
  SetCursorEntry(movie, "7", MARKER_POSITION, 4500);
  // Start and end are 1000 samples apart, which sets the spacing. Markers 1 to 5 land on 0 to
  // 4000, and a sixth would fall on 5000, the project size, so it is left out.
  DistributePositionMarkers(movie);
  for (int32_t k = 1; k <= 10; ++k) {
    MarkerListEntry* m = FindCursorEntry(movie, MARKER_POSITION, std::to_string(k).c_str());
    if (k <= 5) {
      ASSERT_NE(nullptr, m) << k;
      EXPECT_EQ((k - 1) * 1000, m->mle_StartSample) << k;
    } else {
      EXPECT_EQ(nullptr, m) << k;
    }
  }
  // The whole distribution is one undo step, not one for each marker.
  EXPECT_EQ(1, movie->pi_UndoProjekts);
  DeletePositionMarkers(movie);
  EXPECT_EQ(nullptr, FindCursorEntry(movie, MARKER_POSITION, nullptr));
}

TEST_F(MarkersTest, StartAndEndAtRangeOnlyForARealRange) {
  // Equal edges make an empty range, for which no markers may be added.
  movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = 300;
  AddStartEndMarkersAtRange(movie);
  EXPECT_EQ(0, movie->pi_Cursors);
  movie->pi_RangeInfo.ri_Right = 900;
  AddStartEndMarkersAtRange(movie);
  EXPECT_EQ(300, GetStartMarkerPos(movie));
  EXPECT_EQ(900, GetEndMarkerPos(movie));
}

TEST_F(MarkersTest, SearchesAndDistances) {
  // Without a start marker the two functions answer differently: one gives -1, the other 0.
  EXPECT_EQ(-1, GetStartMarkerPos(movie));
  EXPECT_EQ(0, GetLastStartMarkerPos(movie));
  Add(MARKER_COMM_START, 1000);
  Add(MARKER_SCENE, 1500);
  Add(MARKER_COMM_END, 2000);
  Add(MARKER_SCENE, 3000);
  EXPECT_EQ(2000, FindNeighbourCursorPos(movie, 1000, 1, MARKER_COMM_END, -1));
  // Two types are accepted here, so the nearer COMM_END at 2000 is found. With the scene type
  // alone the search goes on to 1500, and the scene at 3000 itself is not counted.
  EXPECT_EQ(2000, FindNeighbourCursorPos(movie, 3000, -1, MARKER_SCENE, MARKER_COMM_END));
  EXPECT_EQ(1500, FindNeighbourCursorPos(movie, 3000, -1, MARKER_SCENE, -1));
  EXPECT_EQ(-1, FindNeighbourCursorPos(movie, 3000, 1, MARKER_SCENE, -1));
  EXPECT_EQ(200, GetDistanceToPrevMarker(movie, 1700, 0));
  // With 1 as the last argument the scene at 1500 is passed over and the distance runs to
  // COMM_START: 1700 - 1000 = 700.
  EXPECT_EQ(700, GetDistanceToPrevMarker(movie, 1700, 1));
  EXPECT_EQ(300, GetDistanceToNextMarker(movie, 1700, 1));
  EXPECT_EQ(0, GetDistanceToNextMarker(movie, 3000, 0));
  MarkerListEntry* scene = FindCursorEntry(movie, MARKER_SCENE, nullptr);
  EXPECT_EQ(3000, FindNextCursorEntryOfType(scene, MARKER_SCENE)->mle_StartSample);
}

TEST_F(MarkersTest, CopiedMarkersKeepTheirTextsAndMoveByTheRangeStart) {
  ProjektInfo* target = NewMovie(1, "target.vip");
  MarkerListEntry* chapter = Add(MARKER_CHAPTER, 1500, "Chapter");
  chapter->mle_ChapterTitle = strdup("Holiday");
  chapter->mle_SceneCutInfo = std::calloc(1, kMarkerSceneCutInfoSize);
  // One nonzero byte in a zeroed block, so the check below sees that the contents were copied and
  // not only a block allocated.
  static_cast<uint8_t*>(chapter->mle_SceneCutInfo)[47] = 0x5A;
  Add(MARKER_GENERAL, 500, "early");
  Add(MARKER_START, 1200);
  // The marker at 500 lies before the range. The other two move by 1000, so the chapter goes from
  // 1500 to 500.
  CopyMarkersOfRange(movie, target, 1000, 2000);
  EXPECT_EQ(2, target->pi_Cursors);
  MarkerListEntry* copy = FindCursorEntry(target, MARKER_CHAPTER, "Chapter");
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(500, copy->mle_StartSample);
  EXPECT_STREQ("Holiday", copy->mle_ChapterTitle);
  EXPECT_NE(chapter->mle_ChapterTitle, copy->mle_ChapterTitle);
  // The scene-cut block is the copy's own, so either marker can be released.
  ASSERT_NE(nullptr, copy->mle_SceneCutInfo);
  EXPECT_NE(chapter->mle_SceneCutInfo, copy->mle_SceneCutInfo);
  EXPECT_EQ(0x5A, static_cast<uint8_t*>(copy->mle_SceneCutInfo)[47]);
  ProjektInfo* shifted = NewMovie(1, "shifted.vip");
  CopyMarkersWithOffset(movie, shifted, 100, 10);
  EXPECT_EQ(2, shifted->pi_Cursors);
  // Both offsets are added to the first marker: 500 + 100 + 10 = 610.
  EXPECT_EQ(610, reinterpret_cast<MarkerListEntry*>(GetHead(&shifted->pi_CursorList))->mle_StartSample);
  // All three markers lie in the range, but only "Chapter" contains "ap", so the other two remain.
  DeleteCursorEntriesInRange(movie, 0, 2000, "ap", false);
  EXPECT_EQ(nullptr, FindCursorEntry(movie, MARKER_CHAPTER, nullptr));
  EXPECT_EQ(2, movie->pi_Cursors);
}

}  // namespace

namespace {

bool MarkersTestRuler(ProjektInfo*, double* main, double* sub) {
  *main = 48000;
  *sub = 10000;
  return true;
}
bool MarkersTestCancelName(char*, int32_t) { return false; }

class MarkerKeysTest : public MarkersTest {
 protected:
  void SetUp() override {
    MarkersTest::SetUp();
    ResetMarkerKeyState();
    // Shift held, as the keyboard has it.
    JxInputKey(VK_SHIFT, true);
    // Starts from the current set, so the tempo finder function installed by the base fixture is
    // kept.
    ModelServiceSets services = CurrentModelServiceSets();
    services.views.rulerTickSteps = MarkersTestRuler;
    services.shell.askMarkerName = MarkersTestCancelName;
    ExchangeModelServiceSets(services);
    int view = 0;
    movie->pi_BexView = &view;  // only tested for being set
    movie->pi_FrameRate = 25.0;
  }
  void TearDown() override {
    // A test may have released Shift already. A negative key state means the key is still down.
    if (GetAsyncKeyState(VK_SHIFT) < 0) JxInputKey(VK_SHIFT, false);
    movie->pi_BexView = nullptr;
    MarkersTest::TearDown();
  }
};

TEST_F(MarkerKeysTest, ShiftRepeatAcceleratesInHundredthsOfTheRulerSubStep) {
  MarkerListEntry* start = Add(MARKER_START, 0);
  // A hundredth of the ruler's sub-step of 10000 is 100 samples, so 50 steps move the start to
  // 5000.
  OnCursorKey(movie, 0x27, 30, 0x4000, -1);  // repeat sum 30: 50 steps of 100 samples
  EXPECT_EQ(5000, start->mle_StartSample);
  // Clears the repeat sum, so the next call counts 27 and not 57. Its 40 steps add 4000 to the
  // 5000 reached.
  ResetMarkerKeyState();
  OnCursorKey(movie, 0x27, 27, 0x4000, -1);  // sum 27: 40 steps
  EXPECT_EQ(9000, start->mle_StartSample);
  OnCursorKey(movie, 0x25, 1, 0, -1);  // no repeat: one frame back on the frame grid
  EXPECT_EQ(4 * 1920, start->mle_StartSample);
  JxInputKey(VK_SHIFT, false);
  OnCursorKey(movie, 0x41, 1, 0, -1);  // other keys are not handled
  EXPECT_EQ(4 * 1920, start->mle_StartSample);
}

TEST_F(MarkerKeysTest, NamedPositionMarkerWithACancelledDialogHasAnEmptyName) {
  movie->pi_RangeInfo.ri_Left = 700;
  SetPositionMarker(movie, 11, false);
  // The empty name asks for the unnamed marker, whereas null would accept any name.
  MarkerListEntry* marker = FindCursorEntry(movie, MARKER_POSITION, "");
  ASSERT_NE(nullptr, marker);
  EXPECT_EQ(700, marker->mle_StartSample);
  EXPECT_EQ(1, movie->pi_UndoProjekts);
  EXPECT_EQ(1, movie->pi_ChangeCount);
  // Setting number 3 twice must leave one marker of that name, so with the unnamed one the movie
  // holds two.
  movie->pi_RangeInfo.ri_Left = 900;
  SetPositionMarker(movie, 3, false);
  SetPositionMarker(movie, 3, false);
  EXPECT_EQ(900, FindCursorEntry(movie, MARKER_POSITION, "3")->mle_StartSample);
  EXPECT_EQ(2, movie->pi_Cursors);
}

TEST_F(MarkerKeysTest, CursorColourIsRedWithoutASkinEntry) { EXPECT_EQ(RGB(255, 0, 0), GetArrangerCursorColor()); }

}  // namespace
