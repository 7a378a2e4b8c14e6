/*
 * Presses, drags and double clicks in the strip above the tracks set the movie's range, whose two
 * ends coincide when it is just the cursor. The tests call the ruler's mouse handlers directly
 * with view coordinates, without input messages, and read the result from the movie's range. A
 * gesture runs from an accepted press to its release, so the calls have to come in that order.
 */
#include "arranger/geometry/RulerMouse.h"

#include <gtest/gtest.h>

#include "arranger/draw/DrawFixture.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/geometry/RangeEntries.h"
#include "model/records/Markers.h"
#include "platform/ui/User.h"

namespace {

class RulerMouseTest : public DrawTest {
 protected:
  ProjektInfo* RulerMovie() {
    ProjektInfo* movie = ShownMovie(2);
    movie->pi_RasterOn = 0;
    movie->pi_RangeInfo = RangeInfo{};
    return movie;
  }
  // 30 with the first track's top at 40: inside the strip, above the track.
  static int32_t StripY() { return TopOf(0) - 10; }
};

TEST_F(RulerMouseTest, PressAndDragInTheStripMoveTheCursor) {
  ProjektInfo* movie = RulerMovie();
  RedrawProjektViews(movie, 0);
  const int32_t x1 = XOf(movie, 100000), x2 = XOf(movie, 200000);
  EXPECT_FALSE(RulerAreaMouseDown(movie, x1, TopOf(0) + 20, 0)) << "the track area is left to the objects";
  ASSERT_TRUE(RulerAreaMouseDown(movie, x1, StripY(), 0));
  const int32_t pressed = movie->pi_RangeInfo.ri_Left;
  // The 720 content pixels show 441000 samples, 612.5 to a pixel, so 600 allows an error of just
  // under one pixel.
  EXPECT_NEAR(100000, pressed, 600) << "the sample under the pointer";
  EXPECT_EQ(pressed, movie->pi_RangeInfo.ri_Right) << "an empty range is the cursor";
  EXPECT_TRUE(IsRulerGestureActive());
  EXPECT_TRUE(RulerAreaMouseMove(movie, x2, StripY(), MK_LBUTTON));
  EXPECT_TRUE(RulerAreaMouseUp(movie, x2, StripY(), 0));
  EXPECT_NEAR(200000, movie->pi_RangeInfo.ri_Left, 600);
  EXPECT_FALSE(IsRulerGestureActive());
  // With Shift the range's end goes to the pointer.
  ASSERT_TRUE(RulerAreaMouseDown(movie, XOf(movie, 300000), StripY(), MK_SHIFT));
  RulerAreaMouseUp(movie, XOf(movie, 300000), StripY(), MK_SHIFT);
  // The left end stays where the drag left it.
  EXPECT_NEAR(200000, movie->pi_RangeInfo.ri_Left, 600);
  EXPECT_NEAR(300000, movie->pi_RangeInfo.ri_Right, 600);
  // The cursor line follows on screen.
  const QImage image = Pixels();
  // Read in the middle of the second track, which holds no object that could cover the line. No
  // redraw is asked for after the gestures.
  EXPECT_EQ(GetArrangerCursorColor(), At(image, XOf(movie, movie->pi_RangeInfo.ri_Left), TopOf(1) + 30)) << "cursor";
}

TEST_F(RulerMouseTest, DoubleClickPicksTheRangeUnderThePointer) {
  ProjektInfo* movie = RulerMovie();
  movie->pi_GridSwitch = 1;
  const RangeDescription verse{100000, 200000, 0, 0, "Verse"};
  NewRangeEntry(movie, &verse);
  const int32_t y = TopOf(0) - kMarkerRowHeight - 2;  // the strip's top
  EXPECT_TRUE(RulerAreaDoubleClick(movie, XOf(movie, 150000), y, 0));
  // Exact, unlike the drags: the ends come from the entry and not from the pointer's pixel.
  EXPECT_EQ(100000, movie->pi_RangeInfo.ri_Left);
  EXPECT_EQ(200000, movie->pi_RangeInfo.ri_Right);
}

}  // namespace
