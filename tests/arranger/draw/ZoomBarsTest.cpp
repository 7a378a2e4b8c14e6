/*
 * Checks how the zoom bars tie a thumb to the visible part of a movie, and how mouse, percent,
 * position and step calls change that part. A test places a bar by hand in pi_ZoomView, makes its
 * calls and reads the outcome from si_View[0] of the tracks, the same span the thumb is computed
 * from. A mouse action is a down call, a move if needed, and an up call. Where steps share a
 * movie, each starts from the span the last one left.
 */
#include "arranger/draw/ZoomBars.h"

#include <gtest/gtest.h>

#include "arranger/draw/ArrangerColours.h"
#include "arranger/draw/DrawFixture.h"
#include "arranger/draw/ViewRedraw.h"

namespace {

// The bar's 720 pixels make the sums easy: with 72000 samples each pixel stands for 100, so a
// start of 36000 lies 360 pixels into the bar, at x 440.
class ZoomBarsTest : public DrawTest {
 protected:
  static constexpr int kBarLeft = 80, kBarTop = 190, kBarWidth = 720, kBarHeight = 16;
  // A two-track movie of `size` samples showing [start, end), with view 0's horizontal bar.
  ProjektInfo* BarMovie(int32_t size, int32_t start, int32_t end) {
    ProjektInfo* movie = ShownMovie(2, size);
    for (SampleInfo* track : TracksOf(movie)) {
      track->si_View[0].siv_StartSample = start;
      track->si_View[0].siv_EndSample = end;
    }
    // Slot kViewsPerProjekt holds the horizontal bar of view 0; the last test uses slot 0 for the
    // vertical one.
    SampleInfoView& bar = movie->pi_ZoomView[kViewsPerProjekt];
    // Clears whatever the layout has put there, so only the four values below are set.
    bar = SampleInfoView{};
    bar.siv_Left = kBarLeft;
    bar.siv_Top = kBarTop;
    bar.siv_Width = kBarWidth;
    bar.siv_Height = kBarHeight;
    return movie;
  }
  static std::pair<int32_t, int32_t> Span(ProjektInfo* movie, int track = 0) {
    const SampleInfoView& v = Track(movie, track)->si_View[0];
    return {v.siv_StartSample, v.siv_EndSample};
  }
  RECT Thumb(ProjektInfo* movie) {
    RECT rect{};
    // An ASSERT cannot stand in a function that returns a value, so a failure is recorded here and
    // the caller goes on.
    EXPECT_TRUE(GetZoomBarThumbRect(&rect, &Track(movie, 0)->si_View[0], movie, &movie->pi_ZoomView[kViewsPerProjekt]));
    return rect;
  }
};

TEST_F(ZoomBarsTest, ThumbGeometry) {
  struct Case {
    const char* what;
    int32_t size, start, end;
    LONG left, right;
  };
  // The last two cases show the least width of 20 pixels. With 1000 samples to the pixel, a span
  // of 100 is a tenth of a pixel. At the movie's end the widened thumb grows to the left,
  // 780..800, so it does not leave the bar.
  const Case cases[] = {
      {"the whole movie: the whole bar", 72000, 0, 72000, kBarLeft, kBarLeft + kBarWidth},
      {"a tenth in the middle", 72000, 36000, 43200, kBarLeft + 360, kBarLeft + 432},
      {"short span at the start: 20 pixels", 720000, 0, 100, kBarLeft, kBarLeft + 20},
      {"short span at the end: still reaches the end", 720000, 719900, 720000, kBarLeft + kBarWidth - 20,
       kBarLeft + kBarWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = BarMovie(c.size, c.start, c.end);
    const RECT thumb = Thumb(movie);
    EXPECT_EQ(c.left, thumb.left);
    EXPECT_EQ(c.right, thumb.right);
  }
}

TEST_F(ZoomBarsTest, MouseOnTheBarPagesDragsAndResizes) {
  const int y = kBarTop + 8;
  ProjektInfo* movie = BarMovie(72000, 36000, 43200);  // thumb at 440..512
  EXPECT_EQ(0, ZoomBarMouseDown(movie, kBarLeft, kBarTop - 5)) << "not on a bar";
  // The x is 439 and the thumb starts at 440. The result is still 1: it tells that the press was
  // on the bar, not that the view moved.
  EXPECT_EQ(1, ZoomBarMouseDown(movie, kBarLeft + 359, y));  // 1 pixel left of the thumb: no page
  ZoomBarMouseUp(movie, kBarLeft + 359, y);
  EXPECT_EQ(std::make_pair(36000, 43200), Span(movie));
  // A page is the visible length, so 36000 - 7200 = 28800 is the new start and the old start
  // becomes the new end.
  ZoomBarMouseDown(movie, kBarLeft + 100, y);  // well left of it: one page back
  ZoomBarMouseUp(movie, kBarLeft + 100, y);
  EXPECT_EQ(std::make_pair(28800, 36000), Span(movie));
  EXPECT_EQ(std::make_pair(28800, 36000), Span(movie, 1));

  // Drag the thumb (now at 368..440) right by 72 pixels: a tenth of the free room further.
  const std::pair<int32_t, int32_t> before = Span(movie);
  ZoomBarMouseDown(movie, kBarLeft + 400, y);
  ZoomBarMouseMove(movie, kBarLeft + 400 + 72, y);
  ZoomBarMouseUp(movie, kBarLeft + 400 + 72, y);
  EXPECT_EQ(before.first + 7200, Span(movie).first);
  EXPECT_EQ(before.second - before.first, Span(movie).second - Span(movie).first) << "the length stays";

  // The left edge moves both ends around the middle; past the middle nothing happens.
  const RECT thumb = Thumb(movie);
  const auto spanBefore = Span(movie);
  // The check below uses the same sum, so both middles round alike.
  const int32_t middle = spanBefore.first + (spanBefore.second - spanBefore.first) / 2;
  // Two pixels inside the thumb's left end the press takes hold of the edge, not of the whole
  // thumb.
  ZoomBarMouseDown(movie, thumb.left + 2, y);
  ZoomBarMouseMove(movie, thumb.left - 8, y);
  ZoomBarMouseUp(movie, thumb.left - 8, y);
  EXPECT_LT(Span(movie).first, spanBefore.first);
  EXPECT_EQ(middle, Span(movie).first + (Span(movie).second - Span(movie).first) / 2);
  const auto wide = Span(movie);
  // The wider span has moved the thumb's ends, so the rectangle is asked for again before its edge
  // is pressed.
  const RECT now = Thumb(movie);
  ZoomBarMouseDown(movie, now.left + 2, y);
  ZoomBarMouseMove(movie, now.right - 3, y);
  ZoomBarMouseUp(movie, now.right - 3, y);
  EXPECT_EQ(wide, Span(movie));
}

TEST_F(ZoomBarsTest, AMediaProjectsBarIsDrawnPlainly) {
  // A sunken groove in the ground of the window and a raised thumb of the
  // visible tenth (440..512); a movie's bar is the skin's (ZoomGadgetsTest).
  ProjektInfo* movie = BarMovie(72000, 36000, 43200);
  // The type chooses the plain drawing, so it has to be set before the gadget is drawn.
  movie->pi_Type = PROJEKT_MEDIA;
  SampleInfo* first = Track(movie, 0);
  DrawGadgetInView(movie, first, &first->si_View[0], kViewsPerProjekt, false);
  const QImage image = Pixels();
  // The window's own colour is read from a corner away from the bar, so no fixed value is assumed
  // for it.
  const COLORREF ground = At(image, 1, 1);
  struct Case {
    const char* what;
    int x, y;
    COLORREF want;
  };
  // The groove's edges lie 2 pixels outside the bar's rectangle, at y 188 and 208. The thumb's
  // edges are probed just inside its 440..512, at x 441 and 511.
  const Case cases[] = {
      {"groove", kBarLeft + 100, kBarTop + 8, ground},
      {"groove's dark top edge", kBarLeft + 100, kBarTop - 2, RGB(0, 0, 0)},
      {"groove's light bottom edge", kBarLeft + 100, kBarTop + kBarHeight + 2, RGB(0xFF, 0xFF, 0xFF)},
      {"thumb face", kBarLeft + 396, kBarTop + 8, ground},
      {"thumb's light left edge", kBarLeft + 361, kBarTop + 8, RGB(0xFF, 0xFF, 0xFF)},
      {"thumb's shadow right edge", kBarLeft + 431, kBarTop + 8, RGB(0x80, 0x80, 0x80)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, At(image, c.x, c.y)) << c.what;
  movie->pi_Type = PROJEKT_MOVIE;
}

TEST_F(ZoomBarsTest, ScrollingByPercentAndToAPositionKeepsTheThumbInTheBar) {
  // A tenth of the movie in sight, from 36000; each step starts from the one before.
  ProjektInfo* movie = BarMovie(72000, 36000, 43200);
  SampleInfoView* view = &Track(movie, 0)->si_View[0];
  struct Case {
    const char* what;
    bool percent;
    int32_t value, align;
    int32_t start, end;
  };
  // Percentages are of the visible 7200 samples: 50 adds 3600. Centring on 60000 starts at 60000 -
  // 3600 = 56400. A left edge at 70000 would end at 77200, so the start is held at 72000 - 7200 =
  // 64800; a right edge at 1000 would start at -6200 and is held at 0.
  const Case cases[] = {
      {"half a view on", true, 50, 0, 39600, 46800},
      {"a view back", true, -100, 0, 32400, 39600},
      {"centred on 60000", false, 60000, SCROLLTO_CENTRE, 56400, 63600},
      {"left edge at 70000: stops at the movie's end", false, 70000, SCROLLTO_LEFT, 64800, 72000},
      {"right edge at 1000: stops at the start", false, 1000, SCROLLTO_RIGHT, 0, 7200},
      {"another alignment keeps the start", false, 50000, 7, 0, 7200},
  };
  for (const Case& c : cases) {
    if (c.percent)
      ScrollViewByPercent(c.value, movie, kViewsPerProjekt, view);
    else
      ScrollViewToPosition(c.value, movie, kViewsPerProjekt, view, c.align);
    EXPECT_EQ(std::make_pair(c.start, c.end), Span(movie)) << c.what;
  }
  EXPECT_EQ(72000, movie->pi_Size) << "the movie did not grow";
  EXPECT_EQ(0, GetStoryboardScrollOffset(view, movie)) << "no storyboard";
}

TEST_F(ZoomBarsTest, StepsByPageAndSmallStepMoveViewAndCursor) {
  ProjektInfo* movie = BarMovie(441000, 44100, 88200);
  movie->pi_RasterOn = 0;
  // Equal ends make the range a cursor, 5900 samples into the view.
  movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = 50000;
  StepView(movie, STEP_PAGE, STEP_FORWARD);
  EXPECT_EQ(std::make_pair(88200, 132300), Span(movie));
  // The cursor moves by the same 44100 samples as the view: 50000 + 44100 = 94100.
  EXPECT_EQ(94100, movie->pi_RangeInfo.ri_Left) << "the cursor keeps its place in the view";
  StepView(movie, STEP_PAGE, STEP_BACKWARD);
  StepView(movie, STEP_PAGE, STEP_BACKWARD);
  // The first two pages back reach 44100 and 0; this third one has no room left and must keep the
  // full length.
  StepView(movie, STEP_PAGE, STEP_BACKWARD);
  EXPECT_EQ(std::make_pair(0, 44100), Span(movie)) << "never before 0";
  const int32_t cursor = movie->pi_RangeInfo.ri_Left;
  StepView(movie, STEP_SMALL, STEP_FORWARD);
  EXPECT_GT(Span(movie).first, 0);
  // The view started at 0, so its new start is the distance moved, and the cursor must have moved
  // just as far. The size of the small step itself is left open.
  EXPECT_EQ(cursor + Span(movie).first, movie->pi_RangeInfo.ri_Left);
}

}  // namespace

namespace {

// A media project's vertical bar: clicks beside the thumb page the
// amplitude window, dragging the thumb moves it by the values passed over.
TEST_F(ZoomBarsTest, AMediaProjectsVerticalBarMovesTheAmplitudeWindow) {
  ProjektInfo* media = BarMovie(72000, 0, 72000);
  media->pi_Type = PROJEKT_MEDIA;
  for (SampleInfo* track : TracksOf(media)) {
    // The full range gives about 655 values to each of the bar's 100 pixels, so the window of
    // 20000 values makes a thumb from about y 75 to 105.
    track->si_MaxValue = 32767;
    track->si_MinValue = -32768;
    track->si_View[0].siv_TopValue = 10000;
    track->si_View[0].siv_BottomValue = -10000;
  }
  SampleInfoView& bar = media->pi_ZoomView[0];
  bar = SampleInfoView{};
  bar.siv_Left = 10;
  bar.siv_Top = 40;
  bar.siv_Width = 12;
  bar.siv_Height = 100;
  auto band = [&](int track = 0) {
    const SampleInfoView& v = Track(media, track)->si_View[0];
    return std::make_pair(v.siv_TopValue, v.siv_BottomValue);
  };
  struct Step {
    const char* what;
    // Zero can stand for no move because the bar only begins at y 40.
    int pressY, moveY;  // moveY 0: no move
    std::pair<int32_t, int32_t> want;
  };
  // A page is the window's height, 20000 values. Dragging down 10 pixels lowers both ends by 6553,
  // from 10000 to 3447; going up 20 raises them by 13107, to 16554. Presses at 100 and 110 hit the
  // thumb where the step before has left it.
  const Step steps[] = {
      {"above the thumb: a page up", 42, 0, {30000, 10000}},
      {"below it: a page down", 130, 0, {10000, -10000}},
      {"the thumb dragged down 10 pixels", 100, 110, {3447, -16553}},
      {"and up 20 again", 110, 90, {16554, -3446}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(1, ZoomBarMouseDown(media, 15, s.pressY));
    if (s.moveY) ZoomBarMouseMove(media, 15, s.moveY);
    // The button is released where the pointer last was, so the up call adds no movement of its
    // own.
    ZoomBarMouseUp(media, 15, s.moveY ? s.moveY : s.pressY);
    EXPECT_EQ(s.want, band());
    EXPECT_EQ(s.want, band(1)) << "the other track follows";
  }
}

}  // namespace
