/*
 * Checks how ranges, views and markers are carried along after samples were deleted, inserted,
 * extracted or rescaled. Two table tests feed single range entries and view records to the update
 * functions, and the others run the whole update on a movie. The project already has its new size
 * when the update is called, so the old size is passed in beside the edited span. Two tests also
 * replace services to see how a handler or a storyboard mode changes the outcome.
 */
#include "model/edit/ViewsAfterEdit.h"

#include "model/edit/RangeEditsFixture.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "support/ModelServiceSets.h"

namespace {

class ViewsAfterEditTest : public RangeEditTest {};

TEST_F(ViewsAfterEditTest, RangeEntriesFollowEachEditType) {
  struct Case {
    int32_t type, start, end, rs, re, size, oldSize;
    int32_t wantStart, wantEnd;
  };
  // In a deletion an edge inside the span goes to its start and one behind it moves left by the
  // span's length: 150..300 becomes 100..200. An insertion moves edges at or behind its start, so
  // 500 becomes 600. Extraction counts from the kept span's start and limits the result to the new
  // size. Halving drops fractions, 101 to 50.
  const Case cases[] = {
      {VIEW_EDIT_DELETE, 100, 200, 150, 300, 900, 1000, 100, 200},   // end behind the span moves left
      {VIEW_EDIT_DELETE, 100, 200, 120, 180, 900, 1000, 0, 900},     // collapses: the whole project
      {VIEW_EDIT_DELETE, 100, 200, 10, 50, 900, 1000, 10, 50},       // before the span: stays
      {VIEW_EDIT_DELETE, 100, 200, 10, 50, 0, 0, 0, 0},              // an empty project before
      {VIEW_EDIT_INSERT, 500, 600, 0, 1000, 1100, 1000, 0, 1100},    // covered everything: still does
      {VIEW_EDIT_INSERT, 500, 600, 400, 700, 1100, 1000, 400, 800},
      {VIEW_EDIT_INSERT, 500, 600, 500, 700, 1100, 1000, 600, 800},
      {VIEW_EDIT_EXTRACT, 300, 600, 350, 500, 300, 1000, 50, 200},   // inside
      {VIEW_EDIT_EXTRACT, 300, 600, 100, 400, 300, 1000, 0, 100},    // over the start
      {VIEW_EDIT_EXTRACT, 300, 600, 400, 800, 300, 1000, 100, 300},  // over the end
      {VIEW_EDIT_EXTRACT, 300, 600, 700, 800, 300, 1000, 0, 300},    // outside
      {VIEW_EDIT_HALVE, 0, 0, 101, 301, 0, 0, 50, 150},
      {VIEW_EDIT_SCALE, 0, 0, 100, 300, 0, 0, 150, 450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " range " << c.rs << ".." << c.re);
    // The entry belongs to no track, so the loop frees it itself. The checks in between don't stop
    // the test, so the release is reached even when one fails.
    PlayListEntry* range = CreatePlayListEntry(__FILE__, __LINE__, false);
    range->ple_StartZeit = c.rs;
    range->ple_EndZeit = c.re;
    // The factor 1.5 is passed for each type but matters only to scaling, where 100..300 becomes
    // 150..450.
    UpdateRangeEntryAfterEdit(range, c.size, c.oldSize, c.start, c.end, c.type, 1.5);
    EXPECT_EQ(c.wantStart, range->ple_StartZeit);
    EXPECT_EQ(c.wantEnd, range->ple_EndZeit);
    FreePlayListEntry(range);
  }
}

TEST_F(ViewsAfterEditTest, ViewSpansFollowEachEditType) {
  struct Case {
    int32_t type, start, end, vs, ve, size, oldSize;
    int32_t wantStart, wantEnd;
    bool changed;
  };
  // The last column tells whether the span mark must be set: a view that ends before the edit
  // keeps its span and gets no mark. A view of 100..500 within a deleted 0..600 would be empty, so
  // it shows the whole new project, 0..400.
  const Case cases[] = {
      {VIEW_EDIT_DELETE, 100, 200, 0, 1000, 900, 1000, 0, 900, true},
      {VIEW_EDIT_DELETE, 100, 200, 300, 600, 900, 1000, 200, 500, true},
      {VIEW_EDIT_DELETE, 500, 600, 0, 400, 900, 1000, 0, 400, false},
      {VIEW_EDIT_DELETE, 0, 600, 100, 500, 400, 1000, 0, 400, true},  // emptied: the whole project
      {VIEW_EDIT_INSERT, 500, 600, 0, 1000, 1100, 1000, 0, 1100, true},
      {VIEW_EDIT_INSERT, 500, 600, 0, 400, 1100, 1000, 0, 400, false},
      {VIEW_EDIT_EXTRACT, 300, 600, 0, 1000, 300, 1000, 0, 300, true},
      {VIEW_EDIT_DOUBLE, 0, 0, 10, 20, 0, 0, 20, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " view " << c.vs << ".." << c.ve);
    SampleInfoView view{};
    view.siv_StartSample = c.vs;
    view.siv_EndSample = c.ve;
    // The drawn span starts equal to the shown one and has to follow it through the edit.
    view.siv_DrawnStartSample = c.vs;
    view.siv_DrawnEndSample = c.ve;
    UpdateViewRecordAfterEdit(&view, c.size, c.oldSize, c.start, c.end, c.type, 1.0);
    EXPECT_EQ(c.wantStart, view.siv_StartSample);
    EXPECT_EQ(c.wantEnd, view.siv_EndSample);
    EXPECT_EQ(c.wantStart, view.siv_DrawnStartSample);
    EXPECT_EQ(c.wantEnd, view.siv_DrawnEndSample);
    EXPECT_EQ(c.changed, (view.siv_Flags & SIV_SPAN_CHANGED) != 0);
  }
}

TEST_F(ViewsAfterEditTest, MarkersAndRangeAfterDeleteAndInsert) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Size = 900;
  MarkerListEntry* before = AddMarker(movie, MARKER_POSITION, 50);
  AddMarker(movie, MARKER_POSITION, 150);
  MarkerListEntry* behind = AddMarker(movie, MARKER_POSITION, 250);
  // This second position is moved by a deletion, from 240 to 140, but not by the insertion further
  // down.
  behind->mle_PrevStartSample = 240;
  UpdateViewsAfterEdit(movie, 1000, 100, 200, VIEW_EDIT_DELETE, 0);
  // The marker at 150 lay inside the deleted span and is gone; the 150 seen here is the one that
  // was at 250.
  EXPECT_EQ((std::vector<int32_t>{50, 150}), MarkerPositions(movie, MARKER_POSITION));
  EXPECT_EQ(50, before->mle_StartSample);
  EXPECT_EQ(140, behind->mle_PrevStartSample);
  EXPECT_EQ(100, movie->pi_RangeInfo.ri_Left);
  EXPECT_EQ(200, movie->pi_RangeInfo.ri_Right);
  EXPECT_EQ((std::vector<int32_t>{100}), MarkerPositions(movie, MARKER_START));
  EXPECT_EQ((std::vector<int32_t>{200}), MarkerPositions(movie, MARKER_END));

  // A deletion near the end puts the end marker on the new end.
  movie->pi_Size = 850;
  // The deleted span ends at 900, beyond the new size of 850, so the end marker is held at 850.
  UpdateViewsAfterEdit(movie, 900, 800, 900, VIEW_EDIT_DELETE, 0);
  EXPECT_EQ(850, movie->pi_RangeInfo.ri_Right);

  // An insertion moves the markers behind it and leaves the second value.
  movie->pi_Size = 950;
  UpdateViewsAfterEdit(movie, 850, 100, 200, VIEW_EDIT_INSERT, 0);
  EXPECT_EQ((std::vector<int32_t>{50, 250}), MarkerPositions(movie, MARKER_POSITION));
  EXPECT_EQ(140, behind->mle_PrevStartSample);
}

TEST_F(ViewsAfterEditTest, InsertedSamplesWidenAViewThatShowedEverything) {
  ProjektInfo* movie = NewMovie(2);
  for (int32_t t = 0; t < 2; ++t) {
    Track(movie, t)->si_View[0].siv_StartSample = 0;
    // Both views show exactly the old size of 1000. That is why they grow to 1100 instead of
    // staying on the samples they showed.
    Track(movie, t)->si_View[0].siv_EndSample = 1000;
  }
  movie->pi_ViewCount = 1;
  movie->pi_Size = 1100;
  UpdateViewsAfterEdit(movie, 1000, 500, 600, VIEW_EDIT_INSERT, 0);
  for (int32_t t = 0; t < 2; ++t) {
    EXPECT_EQ(0, Track(movie, t)->si_View[0].siv_StartSample);
    EXPECT_EQ(1100, Track(movie, t)->si_View[0].siv_EndSample);
  }
}

TEST_F(ViewsAfterEditTest, TheDrawModeWindowMayTakeTheBookkeeping) {
  // The handler is a lambda without captures, so its answer and the record of its calls have to be
  // static.
  static int32_t answer = 0;
  static std::vector<int32_t> calls;
  ProjektInfo* movie = NewMovie(1);
  ModelServiceSets services = CurrentModelServiceSets();
  services.views.drawModeWindowTakeEdit = [](ProjektInfo*, int32_t oldSize, int32_t start, int32_t end, int32_t type, double) {
    calls.insert(calls.end(), {oldSize, start, end, type});
    return answer;
  };
  ExchangeModelServiceSets(services);
  AddMarker(movie, MARKER_POSITION, 600);
  movie->pi_Size = 900;
  for (int32_t a : {0, -1}) {
    answer = a;
    calls.clear();
    UpdateViewsAfterEdit(movie, 1000, 100, 200, VIEW_EDIT_DELETE, 0);
    EXPECT_EQ((std::vector<int32_t>{1000, 100, 200, VIEW_EDIT_DELETE}), calls);
  }
  // The handler is asked both times, but the model moves the marker in just one of the two runs.
  // Twice would have left it at 400.
  EXPECT_EQ((std::vector<int32_t>{500}), MarkerPositions(movie, MARKER_POSITION))
      << "moved once: by the model, after the handler declined";
}

TEST_F(ViewsAfterEditTest, StoryboardModesLayTheViewsOutFromThePixels) {
  ProjektInfo* movie = NewMovie(1);
  ModelServiceSets services = CurrentModelServiceSets();
  services.views.viewModeFlags = [](int32_t) -> uint64_t { return 0x100 | 0x400000000ull; };
  ExchangeModelServiceSets(services);
  SampleInfo* track = Track(movie, 0);
  AddObject(track, 0, 1000, NewSource(SF_WAVE, 100000));
  SampleInfoView& view = track->si_View[0];
  view.siv_Left = 0;
  view.siv_Width = 100;
  view.siv_StartSample = 500;
  view.siv_EndSample = 1500;  // shows past the content's end
  movie->pi_ViewCount = 1;
  movie->pi_Size = 1000;
  // An empty span and equal sizes mean that the deletion itself moves nothing. The change of the
  // view from 500..1500 to 0..1000 thus comes from the storyboard layout alone.
  UpdateViewsAfterEdit(movie, 1000, 0, 0, VIEW_EDIT_DELETE, 0);
  EXPECT_EQ(0, view.siv_StartSample);
  EXPECT_EQ(1000, view.siv_EndSample);
  EXPECT_EQ(1000, movie->pi_Size);
}

}  // namespace
