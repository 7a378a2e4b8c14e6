/*
 * Checks zooming and scrolling of a project's active view, in time and vertically. The tests give
 * every track the same span, run an operation and compare the result, often on a later track too,
 * because the first track's view is carried over to the rest. A movie is lengthened when the new
 * span reaches past its end, up to kMaxProjektSize, while a media project keeps its size. The
 * vertical calls move the window of visible tracks in a movie and the amplitude window in a media
 * project.
 */
#include "arranger/geometry/ZoomScroll.h"

#include <gtest/gtest.h>

#include "arranger/geometry/GeometryServices.h"
#include "arranger/geometry/ViewGeometry.h"
#include "model/records/ViewServices.h"
#include "model/objects/ArrangementFixture.h"
#include "core/system/Requesters.h"

namespace {

class ZoomScrollTest : public ArrangementTest {
 protected:
  // A movie of three tracks whose view 0 shows [start, end) in `width` pixels.
  ProjektInfo* Movie(int32_t start, int32_t end, int32_t size, int32_t width = 400) {
    ProjektInfo* movie = NewMovie(3);
    movie->pi_Size = size;
    for (SampleInfo* track : TracksOf(movie)) {
      track->si_View[0].siv_Width = width;
      track->si_View[0].siv_StartSample = start;
      track->si_View[0].siv_EndSample = end;
    }
    return movie;
  }
  static std::pair<int32_t, int32_t> Span(ProjektInfo* movie, int track = 0) {
    const SampleInfoView& v = Track(movie, track)->si_View[0];
    return {v.siv_StartSample, v.siv_EndSample};
  }
};

TEST_F(ZoomScrollTest, ZoomInFollowsTheCursorOrTheRange) {
  struct Case {
    const char* what;
    int32_t start, end, width, left, right;
    std::pair<int32_t, int32_t> want;
  };
  // A zoom in halves the span. Equal range ends are the cursor: out of sight, it leaves the view's
  // middle in place. A real range out of sight on the right instead draws the view to its start,
  // 3000..3500. Around cursor 100 the span would be -150..350, so it is moved to 0..500.
  const Case cases[] = {
      {"span of 7 stays", 100, 107, 1, 0, 0, {100, 107}},
      {"3 pixels a sample at most", 0, 100, 301, 0, 0, {0, 100}},
      {"cursor inside: around it", 0, 1000, 100, 600, 600, {350, 850}},
      {"cursor outside: the middle half", 0, 1000, 100, 5000, 5000, {250, 750}},
      {"only the range's right end in sight", 1000, 2000, 100, 500, 1500, {1250, 1750}},
      {"range start in sight", 1000, 2000, 100, 1200, 5000, {950, 1450}},
      {"range out of sight on the right", 1000, 2000, 100, 3000, 4000, {3000, 3500}},
      {"before 0: from 0", 0, 1000, 100, 100, 100, {0, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = Movie(c.start, c.end, 10000, c.width);
    movie->pi_RangeInfo.ri_Left = c.left;
    movie->pi_RangeInfo.ri_Right = c.right;
    ZoomInActiveView(movie, true);
    EXPECT_EQ(c.want, Span(movie));
    EXPECT_EQ(c.want, Span(movie, 2)) << "every track follows the first";
  }
}

TEST_F(ZoomScrollTest, ZoomOutGrowsTheMovieUpToTheLimit) {
  ProjektInfo* movie = Movie(100, 1100, 1500);
  // The span doubles by 500 on each side to -400..1600 and is then moved right by 400. Its end,
  // 2000, lies past the size of 1500, so the movie is lengthened.
  ZoomOutActiveView(movie, true);
  EXPECT_EQ(std::make_pair(0, 2000), Span(movie)) << "the cut-off left part is added on the right";
  EXPECT_EQ(2000, movie->pi_Size);
  // Doubling this span would pass the limit. The zoom is then refused as a whole, not cut to fit:
  // the span stays although 1000 samples are left.
  ProjektInfo* big = Movie(0, kMaxProjektSize - 1000, kMaxProjektSize - 1000);
  // Collects the message, so it has to exist before the zoom that shows it.
  ScriptedRequesters requesters;
  ZoomOutActiveView(big, true);
  EXPECT_EQ(std::make_pair(0, kMaxProjektSize - 1000), Span(big));
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_EQ("Maximum zoom level!\nMovie cannot get bigger!", requesters.Shown()[0].text);
}

TEST_F(ZoomScrollTest, TheModelsZoomOfTheActiveViewHalvesOrDoublesItsSpan) {
  // The installation below replaces the global view services; this copy goes back at the end.
  const ViewServices saved = ViewServiceSlot().Get();
  InstallArrangerGeometryServices();
  ProjektInfo* movie = Movie(1000, 2000, 10000);
  movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = 1500;
  views::ZoomActiveView(movie, true);
  EXPECT_EQ(std::make_pair(1250, 1750), Span(movie)) << "in: around the cursor";
  views::ZoomActiveView(movie, false);
  EXPECT_EQ(std::make_pair(1000, 2000), Span(movie)) << "out: a quarter span more on each side";
  EXPECT_EQ(std::make_pair(1000, 2000), Span(movie, 2));
  ViewServiceSlot().Exchange(saved);
}

TEST_F(ZoomScrollTest, PagingRightGrowsAMoviePagingLeftStopsAtZero) {
  struct Case {
    const char* what;
    int32_t type, start, end, size;
    void (*page)(ProjektInfo*);
    std::pair<int32_t, int32_t> want;
    int32_t wantSize;
  };
  // A page is the visible span, 200 samples here. Paging left from 50 would reach -150, so the
  // view stops at 0 and keeps its length; paging right from 800 gives 1000..1200 and lengthens a
  // movie to 1200.
  const Case cases[] = {
      {"right past the end", PROJEKT_MOVIE, 800, 1000, 1000, ScrollPageRight, {1000, 1200}, 1200},
      {"half right", PROJEKT_MOVIE, 0, 200, 1000, ScrollHalfPageRight, {100, 300}, 1000},
      {"left at the start", PROJEKT_MOVIE, 50, 250, 1000, ScrollPageLeft, {0, 200}, 1000},
      {"media never grows", PROJEKT_MEDIA, 800, 1000, 1000, ScrollPageRight, {800, 1000}, 1000},
      {"to the start", PROJEKT_MOVIE, 500, 700, 1000, ScrollToMovieStart, {0, 200}, 1000},
      {"to the end", PROJEKT_MOVIE, 100, 300, 1000, ScrollToMovieEnd, {800, 1000}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = Movie(c.start, c.end, c.size);
    movie->pi_Type = c.type;
    c.page(movie);
    EXPECT_EQ(c.want, Span(movie));
    EXPECT_EQ(c.want, Span(movie, 1));
    EXPECT_EQ(c.wantSize, movie->pi_Size);
    movie->pi_Type = PROJEKT_MOVIE;
  }
}

// Higher fader positions give shorter spans, and 3493 and 3500 both give 1000000. Position 0 asks
// for kMaxProjektSize, so the length is not held to the movie's 40000000 samples.
TEST_F(ZoomScrollTest, ZoomFaderLengths) {
  struct Case {
    int32_t position;
    int64_t length;
  };
  // The range is empty, so the view grows from its own start (0).
  for (const Case& c : {Case{0, kMaxProjektSize}, Case{437, 213700000}, Case{3493, 1000000}, Case{3500, 1000000}}) {
    SCOPED_TRACE(c.position);
    ProjektInfo* movie = Movie(0, 40000000, 40000000);
    FaderZoom(movie, c.position, kZoomFaderRange);
    const auto span = Span(movie);
    EXPECT_NEAR(static_cast<double>(c.length), static_cast<double>(span.second) - span.first, 2.0);
  }
}

TEST_F(ZoomScrollTest, LengthsAroundAPositionAndTheTrackWindow) {
  ProjektInfo* movie = Movie(0, 10000, 10000);
  ZoomToLengthAround(movie, &Track(movie, 0)->si_View[0], 2000, 3000, false);
  EXPECT_EQ(std::make_pair(2000, 4000), Span(movie));
  ZoomToLengthAround(movie, &Track(movie, 0)->si_View[0], 2000, 9500, false);
  EXPECT_EQ(std::make_pair(2000, 4000), Span(movie)) << "outside the span: around its middle";
  // 0 lies outside the current 2000..4000, so its middle, 3000, is used: -7000..13000, moved to
  // 0..20000. The movie had 10000 samples and is lengthened.
  ZoomToLengthAround(movie, &Track(movie, 0)->si_View[0], 20000, 0, false);
  EXPECT_EQ(std::make_pair(0, 20000), Span(movie));
  EXPECT_EQ(20000, movie->pi_Size);

  movie->pi_VisibleStartChannels[0] = 0;
  movie->pi_VisibleEndChannels[0] = 1;
  // Zooming out doubles the rows: one becomes two of 150 pixels, above the minimum of 100. Four
  // would get 75 each, so the next call returns false and leaves the window alone.
  EXPECT_TRUE(VerticalZoomOut(movie, 300, 100));
  EXPECT_EQ(2, movie->pi_VisibleEndChannels[0]);
  EXPECT_FALSE(VerticalZoomOut(movie, 300, 100)) << "four rows of 75 pixels are too low";
  EXPECT_EQ(2, movie->pi_VisibleEndChannels[0]);
  // The window's end is one past the last visible track: 0..2 becomes 1..3. With three tracks, 3
  // is as far as it goes, so the second call moves nothing.
  ScrollViewDown(movie, 1, 1);
  EXPECT_EQ(1, movie->pi_VisibleStartChannels[0]);
  EXPECT_EQ(3, movie->pi_VisibleEndChannels[0]);
  ScrollViewDown(movie, 1, 1);
  EXPECT_EQ(3, movie->pi_VisibleEndChannels[0]) << "the last track is in sight";
  ScrollViewUp(movie, 2, 1);
  EXPECT_EQ(0, movie->pi_VisibleStartChannels[0]);
}

}  // namespace

namespace {

// A media project's vertical operations move and size its amplitude window
// inside the track's value range; every track follows the first.
TEST_F(ZoomScrollTest, AMediaProjectsAmplitudeWindow) {
  struct Case {
    const char* what;
    int32_t top, bottom;
    // The lambdas below capture nothing and so convert to this plain pointer; they fill in the
    // extra arguments of each call.
    void (*operation)(ProjektInfo*);
    std::pair<int32_t, int32_t> want;
  };
  // Scrolling keeps the window's height at the limits: 30000..10000 is 20000 high and ends up at
  // 32767..12767. Zooming out cuts each end on its own: 30000..0 would become 45000..-15000 and is
  // held to 32767..-15000.
  const Case cases[] = {
      {"up by its height", 0, -10000, [](ProjektInfo* m) { ScrollViewUp(m, 1, 1); }, {10000, 0}},
      {"up at the top: ends at the maximum", 30000, 10000, [](ProjektInfo* m) { ScrollViewUp(m, 0, 1); },
       {32767, 12767}},
      {"down by its height", 10000, 0, [](ProjektInfo* m) { ScrollViewDown(m, 1, 1); }, {0, -10000}},
      {"down at the bottom: starts at the minimum", -10000, -30000, [](ProjektInfo* m) { ScrollViewDown(m, 0, 1); },
       {-12768, -32768}},
      {"zoom in: a quarter off each end", 20000, -20000, [](ProjektInfo* m) { VerticalZoomIn(m); }, {10000, -10000}},
      {"zoom out: half added at each end", 10000, -10000, [](ProjektInfo* m) { VerticalZoomOut(m); },
       {20000, -20000}},
      {"zoom out: kept in the range", 30000, 0, [](ProjektInfo* m) { VerticalZoomOut(m); }, {32767, -15000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* media = Movie(0, 1000, 1000);
    media->pi_Type = PROJEKT_MEDIA;
    for (SampleInfo* track : TracksOf(media)) {
      track->si_MaxValue = 32767;
      track->si_MinValue = -32768;
      track->si_View[0].siv_TopValue = c.top;
      track->si_View[0].siv_BottomValue = c.bottom;
    }
    c.operation(media);
    for (int t : {0, 2}) {
      const SampleInfoView& v = Track(media, t)->si_View[0];
      EXPECT_EQ(c.want, std::make_pair(v.siv_TopValue, v.siv_BottomValue)) << "track " << t;
    }
    EXPECT_EQ(std::make_pair(0, 1000), Span(media)) << "the time span stays";
  }
}

}  // namespace
