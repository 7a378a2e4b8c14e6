/*
 * Checks the arithmetic behind the arranger's views: conversions between samples, values and
 * pixels, when a view must be drawn again, zooming to a width, hit tests and how many tracks a
 * view shows. The first tests work on free-standing view records built by Record. The later ones
 * use a movie, where each track holds view records of its own and the first track's zoom is copied
 * to the others. The window of visible tracks and the zooms saved for the draw modes are kept in
 * the movie itself.
 */
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/CBex4View.h"

#include <gtest/gtest.h>

#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "model/objects/ArrangementFixture.h"

namespace {

// The height is fixed at 50, and flags and drawn copies keep their initial values, so a new record
// counts as not drawn yet.
SampleInfoView Record(int32_t left, int32_t width, int32_t start, int32_t end) {
  SampleInfoView view{};
  view.siv_Left = left;
  view.siv_Width = width;
  view.siv_Top = 0;
  view.siv_Height = 50;
  view.siv_StartSample = start;
  view.siv_EndSample = end;
  return view;
}

// The two directions are not exact inverses. Samples go to the nearest pixel and are held between
// both edges; pixels drop the fraction and are held only on the left. At 10 samples a pixel, 1005
// lies half a pixel in and becomes x 11, but x 11 gives 1010.
TEST(ViewGeometry, SamplesToPixelsAndBackAtSeveralZooms) {
  struct Case {
    int32_t left, width, start, end;
    int32_t sample, x;       // ViewSampleToX(sample) == x
    int32_t atX, sampleAtX;  // ViewXToSample(atX) == sampleAtX
  };
  const Case cases[] = {
      {0, 1000, 0, 44100, 22050, 500, 500, 22050},          // whole second in 1000 px
      {0, 1000, 0, 44100, 44100, 1000, 1000, 44100},        // the right edge maps to left + width
      {0, 1000, 0, 44100, 44101, 1000, 1001, 44144},        // beyond: right edge; x beyond: not clamped
      {10, 1000, 0, 44100, -5, 10, 0, 0},                   // before start: left; left of it: never negative
      {10, 100, 1000, 2000, 1004, 10, 11, 1010},            // 10 samples a pixel: 4 rounds down
      {10, 100, 1000, 2000, 1005, 11, 60, 1500},            // 5 rounds half up
      {100, 1920, 441000, 882000, 661500, 1060, 100, 441000},  // a scrolled view
      {0, 300, 0, 100, 50, 150, 1, 0},                      // zoomed in: 3 px a sample, x truncates
      {0, 300, 0, 100, 1, 3, 299, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "+" << c.width << " " << c.start << ".." << c.end);
    const SampleInfoView view = Record(c.left, c.width, c.start, c.end);
    EXPECT_EQ(c.x, ViewSampleToX(&view, c.sample));
    EXPECT_EQ(c.sampleAtX, ViewXToSample(&view, c.atX));
  }
  // No width means no scale, so the result is 0 instead of a division by zero.
  const SampleInfoView empty = Record(0, 0, 0, 100);
  EXPECT_EQ(0, ViewXToSample(&empty, 50));
}

TEST(ViewGeometry, LengthsAndValues) {
  SampleInfoView view = Record(0, 400, 0, 44100);
  EXPECT_EQ(200, SampleLengthToPixels(&view, 22050));
  // 11000 * 400 / 44100 is 99.77; lengths drop the fraction, while positions go to the nearest
  // pixel.
  EXPECT_EQ(99, SampleLengthToPixels(&view, 11000));  // truncates
  EXPECT_EQ(11025, PixelLengthToSamples(&view, 100));
  view.siv_Top = 20;
  view.siv_Height = 100;
  view.siv_TopValue = 32767;
  view.siv_BottomValue = -32768;
  struct Case {
    int32_t value, y;
  };
  // Values grow upward while y grows downward. Value 0 lies 32767 / 65535 of the way down 100
  // pixels, 49.999, which is cut to 49 and gives y 69. Values outside the window end at its edges.
  for (const Case& c : {Case{32767, 20}, Case{40000, 20}, Case{-32768, 120}, Case{-40000, 120}, Case{0, 69}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.y, ViewValueToY(&view, c.value));
  }
  EXPECT_EQ(32767, ViewYToValue(&view, 20));
  EXPECT_EQ(32767 - 32767, ViewYToValue(&view, 70));  // trunc(65535 * 50 / 100) = 32767
  EXPECT_EQ(32767 - 65535 * 2, ViewYToValue(&view, 220));  // not clamped
  // Equal top and bottom values leave no range to scale by; the result is a plain 0, not the
  // view's top of 20.
  view.siv_BottomValue = view.siv_TopValue;
  EXPECT_EQ(0, ViewValueToY(&view, 5));
}

// A fast pass leaves a mark in siv_Flags, so a normal or complete pass still finds work to do. The
// complete pass clears that mark.
TEST(ViewGeometry, RedrawBookkeepingFollowsFastAndSlowPasses) {
  SampleInfoView view = Record(0, 100, 0, 1000);
  EXPECT_TRUE(IsViewRedrawNeeded(&view, kDrawComplete));  // drawn copies differ
  MarkViewDrawn(&view, kDrawFast);
  EXPECT_FALSE(IsViewRedrawNeeded(&view, kDrawFast));
  EXPECT_TRUE(IsViewRedrawNeeded(&view, kDrawNormal));  // only the fast pass was drawn
  EXPECT_TRUE(IsViewRedrawNeeded(&view, kDrawComplete));
  MarkViewDrawn(&view, kDrawComplete);
  EXPECT_FALSE(IsViewRedrawNeeded(&view, kDrawComplete));
  EXPECT_EQ(0u, view.siv_Flags & SIV_FAST_DRAWN);

  // The copy equals the view, so the first SetViewZoomState must find nothing to change. The new
  // margin makes the second one set SIV_CHANGED, which calls for drawing even in a fast pass.
  SampleInfoView same = view;
  SetViewZoomState(&view, &same);
  EXPECT_EQ(0u, view.siv_Flags & SIV_CHANGED) << "an equal state changes nothing";
  same.siv_Margin = 30;
  SetViewZoomState(&view, &same);
  EXPECT_NE(0u, view.siv_Flags & SIV_CHANGED);
  EXPECT_TRUE(IsViewRedrawNeeded(&view, kDrawFast));
  // Settles the change above, so that siv_ForceRedraw is the reason left for the next check.
  // Marking the view drawn once more clears that request.
  MarkViewDrawn(&view, kDrawNormal);
  view.siv_ForceRedraw = 1;
  EXPECT_TRUE(IsViewRedrawNeeded(&view, kDrawFast));
  MarkViewDrawn(&view, kDrawNormal);
  EXPECT_EQ(0, view.siv_ForceRedraw);
}

TEST(ViewGeometry, DistanceToRecord) {
  const SampleInfoView view = Record(10, 100, 0, 1);  // x 10..110, y 0..50
  struct Case {
    int32_t x, y, distance;
  };
  // The distance is a straight line to the nearest edge or corner: (113, 54) is 3 right of and 4
  // below the corner, so 5; (0, -10) is 10 off both ways, 14.14, given as 14.
  for (const Case& c : {Case{10, 0, 0}, Case{110, 50, 0}, Case{5, 20, 5}, Case{60, 58, 8}, Case{113, 54, 5},
                        Case{0, -10, 14}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(c.distance, DistanceToViewRect(&view, c.x, c.y));
  }
  // Without a record the distance is the largest number, so it cannot beat a real one in a search
  // for the nearest.
  EXPECT_EQ(INT32_MAX, DistanceToViewRect(nullptr, 0, 0));
}

class ViewGeometryMovieTest : public ArrangementTest {
 protected:
  // Three tracks of 40 px with 10 px between them in view 0.
  ProjektInfo* LaidOutMovie() {
    ProjektInfo* movie = NewMovie(3);
    movie->pi_Size = 441000;
    int32_t top = 0;
    for (SampleInfo* track : TracksOf(movie)) {
      track->si_View[0] = Record(100, 800, 0, 441000);
      track->si_View[0].siv_Top = top;
      track->si_View[0].siv_Height = 40;
      top += 50;
    }
    return movie;
  }
};

TEST_F(ViewGeometryMovieTest, ZoomToWidthKeepsTheCentreOrCentresOnTheCursor) {
  struct Case {
    int32_t start, end, size, width, centre, left, right;
    int32_t wantStart, wantEnd;
  };
  // Two steps explain the results: a point to zoom around is chosen, then the new span is moved
  // back into 0..size. A centre inside the view keeps its relative place: 250 is a quarter into
  // 0..1000 and a quarter into 125..625. Near the end, 7000..11000 is moved left by 1000.
  const Case cases[] = {
      {0, 1000, 10000, 500, 500, 0, 0, 250, 750},        // the centre keeps its place
      {0, 1000, 10000, 500, 250, 0, 0, 125, 625},
      {0, 1000, 10000, 1, 500, 0, 0, 499, 501},          // width 1 counts as 2
      {0, 1000, 10000, 200, -1, 600, 600, 500, 700},     // centre outside, visible cursor: on the cursor
      {0, 1000, 10000, 200, 5000, 2000, 2000, 400, 600}, // cursor outside too: on the middle
      {0, 1000, 10000, 200, 5000, 300, 2000, 200, 400},  // range reaching out on the right: its left end
      {0, 1000, 10000, 200, 5000, 2000, 300, 400, 600},  // range ends inside, starts outside: middle
      {0, 1000, 10000, 200, 5000, 100, 300, 0, 200},     // range ends inside: its left end
      {8000, 10000, 10000, 4000, 9000, 0, 0, 6000, 10000},  // past the end: ends at the size
      {0, 10000, 10000, 20000, 5000, 0, 0, 0, 10000},    // wider than the movie: all of it
      {0, 1000, 10000, 600, -1, 100, 100, 0, 600},       // before 0: moved right
  };
  ProjektInfo* movie = NewMovie(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " width " << c.width << " centre " << c.centre);
    movie->pi_Size = c.size;
    movie->pi_RangeInfo.ri_Left = c.left;
    movie->pi_RangeInfo.ri_Right = c.right;
    SampleInfoView view = Record(0, 100, c.start, c.end);
    ZoomViewToWidth(movie, &view, c.width, c.centre);
    EXPECT_EQ(c.wantStart, view.siv_StartSample);
    EXPECT_EQ(c.wantEnd, view.siv_EndSample);
  }
}

TEST_F(ViewGeometryMovieTest, InitialGeometryAndZoomCopies) {
  ProjektInfo* movie = NewMovie(3);
  movie->pi_Size = 90000;
  movie->pi_ViewCount = 2;
  // Set on one view of the first track and expected below on all tracks in both views, so it must
  // be the first track's margin that spreads.
  Track(movie, 0)->si_View[0].siv_Margin = 24;
  EXPECT_EQ(3, InitProjektViewGeometry(movie));
  const SampleInfo* first = Track(movie, 0);
  EXPECT_EQ(first->si_MaxValue / 2, movie->pi_RangeInfo.ri_Top);
  for (SampleInfo* track : TracksOf(movie))
    for (int v = 0; v < 2; ++v) {
      EXPECT_EQ(0, track->si_View[v].siv_StartSample);
      EXPECT_EQ(90000, track->si_View[v].siv_EndSample);
      EXPECT_EQ(24, track->si_View[v].siv_Margin);
      EXPECT_EQ(first->si_MaxValue, track->si_View[v].siv_TopValue);
    }

  Track(movie, 0)->si_View[1].siv_StartSample = 1000;
  Track(movie, 0)->si_View[1].siv_EndSample = 5000;
  // Cleared so that the SIV_CHANGED checked below can only come from the copying.
  Track(movie, 2)->si_View[1].siv_Flags = 0;
  EXPECT_EQ(3, SyncViewZoomFromFirstTrack(movie, 1));
  EXPECT_EQ(1000, Track(movie, 2)->si_View[1].siv_StartSample);
  EXPECT_NE(0u, Track(movie, 2)->si_View[1].siv_Flags & SIV_CHANGED);

  movie->pi_ActiveView = 1;
  SetActiveViewFlags(movie);
  EXPECT_EQ(0, Track(movie, 1)->si_View[0].siv_Active);
  EXPECT_EQ(1, Track(movie, 1)->si_View[1].siv_Active);
}

// FindTrackAtPoint takes the nearest track even for a point outside all of them; y 45 is 5 pixels
// from both the first and the second, and the earlier one wins. GetTrackIndexAtPoint wants a real
// hit and answers -1 between tracks.
TEST_F(ViewGeometryMovieTest, HitTestsCountEdgesAsInside) {
  ProjektInfo* movie = LaidOutMovie();
  SampleInfo* track = nullptr;
  SampleInfoView* view = nullptr;
  struct Case {
    int32_t x, y, index;
  };
  // Track rectangles: y 0..40, 50..90, 100..140 at x 100..900.
  for (const Case& c : {Case{900, 40, 0}, Case{100, 50, 1}, Case{500, 45, 0}, Case{500, 46, 1}, Case{950, 120, 2},
                        Case{0, 500, 2}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(c.index, FindTrackAtPoint(movie, 0, c.x, c.y, &track, &view));
    EXPECT_EQ(Track(movie, c.index), track);
    EXPECT_EQ(&Track(movie, c.index)->si_View[0], view);
  }
  EXPECT_EQ(1, GetTrackIndexAtPoint(movie, 900, 90));
  EXPECT_EQ(-1, GetTrackIndexAtPoint(movie, 901, 90));
  EXPECT_EQ(-1, GetTrackIndexAtPoint(movie, 500, 45));
  EXPECT_EQ(&Track(movie, 2)->si_View[0], FindViewAtPoint(movie, 500, 140, &track));

  movie->pi_VisibleStartChannels[0] = 1;  // the first track scrolled away
  EXPECT_EQ(1, FindTrackAtPoint(movie, 0, 500, 10, &track, &view));
  // The window excludes its end, so 1..1 shows no track. The search then returns -1 and clears the
  // pointer left by the call before.
  movie->pi_VisibleEndChannels[0] = 1;
  EXPECT_EQ(-1, FindTrackAtPoint(movie, 0, 500, 10, &track, &view));
  EXPECT_EQ(nullptr, track);
}

TEST_F(ViewGeometryMovieTest, NearestTopAndBottomEdges) {
  ProjektInfo* movie = LaidOutMovie();
  SampleInfo* track = nullptr;
  // y 60 is 10 from the second top at 50, but 20 from the first bottom at 40 and 30 from the next
  // at 90, so the two searches pick different tracks.
  EXPECT_EQ(1, FindTrackNearestTop(movie, 0, 60, &track));
  EXPECT_EQ(Track(movie, 1), track);
  EXPECT_EQ(0, FindTrackNearestBottom(movie, 0, 60, &track));
  EXPECT_EQ(2, FindTrackNearestBottom(movie, 0, 400, &track));
  track = Track(movie, 2);
  // For a view that is not shown the result is 0 and the pointer stays as set beforehand. A 0
  // alone therefore does not prove that the first track was found.
  EXPECT_EQ(0, FindTrackNearestTop(movie, 1, 60, &track)) << "view 1 is not shown";
  EXPECT_EQ(Track(movie, 2), track);
}

TEST_F(ViewGeometryMovieTest, ZoomBarsAreFoundVerticalFirst) {
  ProjektInfo* movie = LaidOutMovie();
  movie->pi_ViewCount = 2;
  movie->pi_ZoomView[1] = Record(900, 16, 0, 0);  // vertical bar of view 1
  movie->pi_ZoomView[1].siv_Top = 200;
  movie->pi_ZoomView[4] = Record(100, 800, 0, 0);  // horizontal bar of view 1
  movie->pi_ZoomView[4].siv_Top = 200;
  movie->pi_ZoomView[4].siv_Height = 16;
  // The result is an index into pi_ZoomView, not a view number: both bars belong to view 1, yet
  // they give 1 and 4. Unlike a track's rectangle, a bar excludes its bottom edge, 200 + 16.
  EXPECT_EQ(1, GetViewIndexAtPoint(movie, 905, 210));
  EXPECT_EQ(4, GetViewIndexAtPoint(movie, 500, 210));
  EXPECT_EQ(-1, GetViewIndexAtPoint(movie, 500, 216)) << "the bottom edge is outside";
}

TEST_F(ViewGeometryMovieTest, ZoomStatesFollowDrawModeSwitches) {
  // The draw modes are program-wide settings that the next call overwrites, so they are copied
  // here and put back at the end.
  const DrawModeEntry saved[4] = {ProgramSettings.DrawModes[0], ProgramSettings.DrawModes[1],
                                  ProgramSettings.DrawModes[2], ProgramSettings.DrawModes[3]};
  InitArrangerDrawingValues(&ProgramSettings);
  ProjektInfo* movie = LaidOutMovie();
  auto setSpan = [&](int32_t start, int32_t end) {
    for (SampleInfo* track : TracksOf(movie)) {
      track->si_View[0].siv_StartSample = start;
      track->si_View[0].siv_EndSample = end;
    }
  };
  setSpan(1000, 9000);
  movie->pi_DrawMode = 0;
  // Called while pi_DrawMode still holds the old mode. The outgoing zoom goes into the slot of the
  // mode being entered, so on the way back the timeline comes from the slot of the mode being
  // left.
  SwitchViewStateForDrawMode(movie, 1);  // into the storyboard: timeline kept in slot 1
  movie->pi_DrawMode = 1;
  EXPECT_EQ(1000, movie->pi_SavedViewStates[1].svs_StartSample);
  setSpan(0, 50);  // the storyboard's own zoom
  SwitchViewStateForDrawMode(movie, 0);  // back: storyboard kept in slot 0, timeline restored
  movie->pi_DrawMode = 0;
  EXPECT_EQ(50, movie->pi_SavedViewStates[0].svs_EndSample);
  for (SampleInfo* track : TracksOf(movie)) {
    EXPECT_EQ(1000, track->si_View[0].siv_StartSample);
    EXPECT_EQ(9000, track->si_View[0].siv_EndSample);
  }
  EXPECT_FALSE(RestoreViewState(movie, 2)) << "an empty slot";
  for (int i = 0; i < 4; ++i) ProgramSettings.DrawModes[i] = saved[i];
}

// How many tracks a view fits into its height: pairs of them, but a movie
// of one track shows that track.
TEST_F(ViewGeometryMovieTest, TheViewFitsItsTracksInPairsAndAlwaysShowsASingleOne) {
  struct Case {
    int32_t tracks, height, start, end;
  };
  const Case cases[] = {{1, 400, 0, 1}, {2, 400, 0, 2}, {3, 400, 0, 2}, {5, 400, 0, 4}, {12, 400, 0, 12}, {12, 10, 0, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tracks);
    ProjektInfo* movie = NewMovie(c.tracks);
    movie->pi_VisibleStartChannels[0] = 0;
    // The window starts with all tracks, so its end shows how many the fit took away: of 5 tracks
    // the odd last one goes. Even a height of 10 pixels keeps eight of twelve.
    movie->pi_VisibleEndChannels[0] = c.tracks;
    FitVisibleTracks(movie, c.height, 1, true);
    EXPECT_EQ(movie->pi_VisibleStartChannels[0], c.start);
    EXPECT_EQ(movie->pi_VisibleEndChannels[0], c.end);
  }
}

}  // namespace
