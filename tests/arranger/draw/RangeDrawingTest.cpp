// Drawing and moving the range in the tracks of a real movie view while no
// mouse mode is chosen: the user presses, drags and releases.
#include <gtest/gtest.h>

#include "arranger/geometry/RulerMouse.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/ViewFixture.h"
#include "core/memory/EditModes.h"
#include "model/records/Markers.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "records/Marker.h"

namespace {

using viewtest::ViewTest;

// The tests send real input to the view and compare the movie's range with what the pixels map to.
// Positions pass through whole pixels, so expected values come from Sample(x) and not from the
// sample numbers first chosen.
class RangeDrawingTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    savedMode_ = CurrentMouseMode;
    // The mouse mode is a global that outlives the test; 0 means none is chosen, and TearDown puts
    // the saved one back.
    CurrentMouseMode = 0;
    movie_ = Movie(2);
    movie_->pi_Size = 480000;
    movie_->pi_RasterOn = 0;
    // Markers() dereferences the START and END entries without a check, so they have to exist from
    // here on.
    AddRangeMarkers(movie_, 0, 0);
    view_ = Open(movie_);
    ASSERT_NE(nullptr, view_);
    ShowSpan(movie_, 480000);
    JxPumpMessages();
  }
  void TearDown() override {
    CurrentMouseMode = savedMode_;
    ViewTest::TearDown();
  }
  // Works on a copy of the view record with the margin taken off, since samples begin to the right
  // of the margin. Sample() must apply the same correction to be its inverse.
  int32_t X(int32_t position) const {
    SampleInfoView content = Track(movie_, 0)->si_View[0];
    content.siv_Left += content.siv_Margin;
    content.siv_Width -= content.siv_Margin;
    return ViewSampleToX(&content, position);
  }
  int32_t Sample(int32_t x) const {
    SampleInfoView content = Track(movie_, 0)->si_View[0];
    content.siv_Left += content.siv_Margin;
    content.siv_Width -= content.siv_Margin;
    return ViewXToSample(&content, x);
  }
  // Half way down the first track, so that a press lands in the tracks and not in the ruler above
  // them.
  int32_t RowY() const { return Track(movie_, 0)->si_View[0].siv_Top + Track(movie_, 0)->si_View[0].siv_Height / 2; }
  // Pumps after each step so that the view handles it before the next is sent. Equal ends make a
  // plain click, and Shift is held until the release has been handled.
  void Drag(int32_t from, int32_t to, bool shift = false) {
    if (shift) JxInputKey(VK_SHIFT, true);
    JxInputMouseButton(Screen(view_, from, RowY()), VK_LBUTTON, true);
    JxPumpMessages();
    JxInputMouseMove(Screen(view_, (from + to) / 2, RowY()));
    JxPumpMessages();
    JxInputMouseMove(Screen(view_, to, RowY()));
    JxPumpMessages();
    JxInputMouseButton(Screen(view_, to, RowY()), VK_LBUTTON, false);
    JxPumpMessages();
    if (shift) JxInputKey(VK_SHIFT, false);
    JxPumpMessages();
  }
  std::pair<int32_t, int32_t> Range() const { return {movie_->pi_RangeInfo.ri_Left, movie_->pi_RangeInfo.ri_Right}; }
  std::pair<int32_t, int32_t> Markers() {
    return {FindCursorEntry(movie_, MARKER_START, nullptr)->mle_StartSample,
            FindCursorEntry(movie_, MARKER_END, nullptr)->mle_StartSample};
  }

  uint32_t savedMode_ = 0;
  ProjektInfo* movie_ = nullptr;
  CBex4View* view_ = nullptr;
};

TEST_F(RangeDrawingTest, DraggingInTheTracksDrawsMovesAndExtendsTheRange) {
  EXPECT_TRUE(IsRangeMode(movie_));
  const int32_t a = X(96000), b = X(192000), c = X(288000);
  // Drawn from right to left: the ends come out in order.
  Drag(b, a);
  EXPECT_EQ(std::make_pair(Sample(a), Sample(b)), Range());
  EXPECT_EQ(Range(), Markers()) << "START and END follow";
  // Dragged from inside: the range moves, its length kept.
  const auto before = Range();
  // The middle of the range, near 144000; the drag is as long as b to c, which takes the range to
  // about 192000 to 288000.
  const int32_t inside = (a + b) / 2;
  Drag(inside, inside + (c - b));
  EXPECT_EQ(before.second - before.first, Range().second - Range().first);
  // The tolerance is two pixels' worth of samples, as both the press and the release are rounded
  // to a pixel.
  EXPECT_NEAR(before.first + (Sample(c) - Sample(b)), Range().first, 2 * (Sample(a + 1) - Sample(a)));
  // With Shift a press moves the nearer end.
  const auto moved = Range();
  // 470000 is about 182000 from the right end and 278000 from the left one, so the right end
  // moves.
  Drag(X(470000), X(470000), true);
  EXPECT_EQ(moved.first, Range().first);
  EXPECT_EQ(Sample(X(470000)), Range().second);
  // A click without dragging leaves an empty range: the cursor.
  Drag(a, a);
  // The press at a lies left of the range, which now starts near 192000, so it begins a new range
  // instead of moving the old one.
  EXPECT_EQ(std::make_pair(Sample(a), Sample(a)), Range());
}

TEST_F(RangeDrawingTest, WithAMouseModeTheTracksEditObjects) {
  // The same kind of drag as in the test above, from a to b, now has to leave the range alone.
  CurrentMouseMode = 2;
  EXPECT_FALSE(IsRangeMode(movie_));
  const auto before = Range();
  Drag(X(96000), X(192000));
  EXPECT_EQ(before, Range()) << "the press went to the object gestures";
}

}  // namespace
