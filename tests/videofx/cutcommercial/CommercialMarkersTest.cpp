// Commercial markers: added without touching the active cursor, paired,
// copied into the movie for its objects (one copy where two snap together),
// dragged within their object with the media marker following, deleted as
// a pair and jumped to.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/records/Markers.h"
#include "model/records/ViewServices.h"
#include "videofx/cutcommercial/CommercialFixture.h"

namespace {

using namespace commercialtest;

class CommercialMarkers : public CommercialTest {
 protected:
  void SetUp() override {
    CommercialTest::SetUp();
    // The views snap copies to whole frames.
    ViewServices views = ViewServiceSlot().Get();
    views.snapPositionInActiveView = [](ProjektInfo*, double position, double, int32_t) {
      return std::floor(position / kFrame) * kFrame;
    };
    ViewServiceSlot().Exchange(views);
    media_ = ScriptedRecording("rec.avi", 120);
    object_ = Place(media_, Sec(10), Sec(20), Sec(100));  // source 20-100 s at 10-90 s
    object_->ple_Flags |= PLE_SELECTED;
  }
  void TearDown() override {
    movie_->pi_BexView = nullptr;
    CommercialTest::TearDown();
  }
  // The movie is shown in a view of its own (its copies remember their media marker).
  void ShowInView() { movie_->pi_BexView = &view_; }

  ProjektInfo* media_ = nullptr;
  PlayListEntry* object_ = nullptr;
  int view_ = 0;
};

TEST_F(CommercialMarkers, AddingKeepsTheActiveCursorAndPairsFollowTheOrder) {
  CursorPosition where{Sec(1), ""};
  MarkerListEntry* start = NewCursorEntry(movie_, MARKER_START, &where, nullptr);
  movie_->pi_ActiveCursor = start;
  MarkerListEntry* comm = AddCommercialMarker(movie_, Sec(5), true, -1);
  EXPECT_EQ(movie_->pi_ActiveCursor, start);
  EXPECT_EQ(comm->mle_SourceRef, nullptr) << "not shown in a view: no source reference";
  AddCommMidMarker(movie_, Sec(6));
  EXPECT_EQ(movie_->pi_ActiveCursor, start);

  MarkerListEntry* s1 = AddCommercialMarker(media_, Sec(30), true, -1);
  MarkerListEntry* e1 = AddCommercialMarker(media_, Sec(40), false, -1);
  MarkerListEntry* e2 = AddCommercialMarker(media_, Sec(45), false, -1);
  MarkerListEntry* lone = AddCommercialMarker(media_, Sec(25), false, -1);
  EXPECT_EQ(FindCommercialPartner(media_, s1), e1);
  EXPECT_EQ(FindCommercialPartner(media_, e2), s1);
  EXPECT_EQ(FindCommercialPartner(media_, lone), nullptr) << "a COMM END without an earlier COMM START";
  EXPECT_TRUE(HasCommercialMarkers(media_));
  DeleteCommercialMarkers(movie_, false);
  EXPECT_EQ(MarkersOf(movie_, MARKER_COMM_MID).size(), 1u);
  DeleteCommercialMarkers(movie_, true);
  EXPECT_TRUE(MarkersOf(movie_, MARKER_COMM_MID).empty());
}

TEST_F(CommercialMarkers, CopiesFollowTheObjectsAndTwoThatSnapTogetherShowOnce) {
  ShowInView();
  AddCommercialMarker(media_, Sec(30), true, -1);
  AddCommercialMarker(media_, Sec(30) + 100, false, -1);  // the same frame of the movie
  AddCommercialMarker(media_, Sec(50) + 7, false, -1);
  AddCommercialMarker(media_, Sec(10), true, -1);  // before the object's source range
  RebuildArrangementCommercialMarkers(movie_, false);
  std::vector<MarkerListEntry*> copies = MarkersOf(movie_, MARKER_COMM_START);
  std::vector<MarkerListEntry*> ends = MarkersOf(movie_, MARKER_COMM_END);
  ASSERT_EQ(copies.size(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(copies[0]->mle_StartSample, Sec(20));
  EXPECT_EQ(ends[0]->mle_StartSample, Sec(40));  // snapped down to its frame
  EXPECT_EQ(CommercialSourceRef(ends[0]), Sec(40) + 7) << "the unsnapped movie position of its media marker";

  // While a copy is the active cursor, redrawing leaves the copies alone.
  movie_->pi_ActiveCursor = copies[0];
  AddCommercialMarker(media_, Sec(70), true, -1);
  RebuildArrangementCommercialMarkers(movie_, false);
  EXPECT_EQ(MarkersOf(movie_, MARKER_COMM_START).size(), 1u);
  movie_->pi_ActiveCursor = nullptr;
  RebuildArrangementCommercialMarkers(movie_, false);
  EXPECT_EQ(MarkersOf(movie_, MARKER_COMM_START).size(), 2u);
  // Objects not selected show none, unless all are asked for.
  object_->ple_Flags &= ~PLE_SELECTED;
  RebuildArrangementCommercialMarkers(movie_, false);
  EXPECT_TRUE(MarkersOf(movie_, MARKER_COMM_START).empty());
  RebuildArrangementCommercialMarkers(movie_, true);
  EXPECT_EQ(MarkersOf(movie_, MARKER_COMM_START).size(), 2u);
}

TEST_F(CommercialMarkers, ADraggedMarkerStaysOnItsObjectAndItsMediaMarkerFollows) {
  ShowInView();
  AddCommercialMarker(media_, Sec(30), true, -1);
  AddCommercialMarker(media_, Sec(50), false, -1);
  RebuildArrangementCommercialMarkers(movie_, false);
  MarkerListEntry* copy = MarkersOf(movie_, MARKER_COMM_START)[0];
  struct Case {
    int32_t dragTo;  // movie
    int32_t lands;   // movie
  } cases[] = {{Sec(25), Sec(25)}, {Sec(2), Sec(10)}, {Sec(95), Sec(90)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dragTo);
    movie_->pi_ActiveCursor = copy;
    copy->mle_StartSample = c.dragTo;
    MoveCommercialMarker(movie_);
    EXPECT_EQ(copy->mle_StartSample, c.lands);
    EXPECT_EQ(MarkersOf(media_, MARKER_COMM_START)[0]->mle_StartSample, c.lands + Sec(10));
  }
  movie_->pi_ActiveCursor = nullptr;
}

TEST_F(CommercialMarkers, DeletingAnAdMarkerTakesItsPartnerAndALoneEndTakesNothing) {
  ShowInView();
  AddCommercialMarker(media_, Sec(25), false, -1);  // no COMM START before it
  AddCommercialMarker(media_, Sec(30), true, -1);
  AddCommercialMarker(media_, Sec(50), false, -1);
  RebuildArrangementCommercialMarkers(movie_, false);
  std::vector<MarkerListEntry*> ends = MarkersOf(movie_, MARKER_COMM_END);
  ASSERT_EQ(ends.size(), 2u);
  movie_->pi_ActiveCursor = ends[0];
  DeleteAdMarker(movie_);
  EXPECT_EQ(MarkersOf(media_, MARKER_COMM_END).size(), 2u);
  EXPECT_EQ(movie_->pi_ActiveCursor, nullptr);
  movie_->pi_ActiveCursor = MarkersOf(movie_, MARKER_COMM_END)[1];
  DeleteAdMarker(movie_);
  EXPECT_TRUE(MarkersOf(media_, MARKER_COMM_START).empty());
  EXPECT_EQ(MarkersOf(media_, MARKER_COMM_END).size(), 1u);
}

TEST_F(CommercialMarkers, JumpsScrollTheViewFromItsCentreToTheNextOrPreviousMarker) {
  ShowInView();
  object_->ple_Flags &= ~PLE_SELECTED;  // the jump shows every object's markers
  AddCommercialMarker(media_, Sec(30), true, -1);
  AddCommercialMarker(media_, Sec(50), false, -1);
  static std::vector<int32_t> scrolled;
  scrolled.clear();
  ViewServices views = ViewServiceSlot().Get();
  views.scrollActiveView = [](ProjektInfo*, int32_t left) { scrolled.push_back(left); };
  ViewServiceSlot().Exchange(views);
  // The view shows 0-10 s: its centre at 5 s.
  SampleInfoView& view = Track(movie_, 0)->si_View[0];
  movie_->pi_ActiveView = 0;
  view.siv_StartSample = 0;
  view.siv_EndSample = Sec(10);
  GoToCommercialMarker(movie_, false);
  view.siv_StartSample = Sec(20);  // centre 25 s
  view.siv_EndSample = Sec(30);
  GoToCommercialMarker(movie_, false);
  GoToCommercialMarker(movie_, true);
  EXPECT_EQ(scrolled, (std::vector<int32_t>{Sec(15), Sec(35), Sec(15)}));
  EXPECT_TRUE(MarkersOf(movie_, MARKER_COMM_START).empty()) << "the copies of unselected objects go again";
}

}  // namespace
