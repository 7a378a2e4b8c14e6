// The placement record of the size and position editors: destination, crop
// and quad in output pixels, percent and monitor coordinates, with the aspect
// lock, mirroring and quarter turns, read back through the engine.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "model/objects/StaticEffects.h"
#include "records/PlayListEntry.h"
#include "video/RectPrinting.h"
#include "video/engine/EngineFixture.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/PlacementHandles.h"
#include "videofx/videoeffectpage/SizePos.h"

// Quads print as their eight numbers.
void PrintTo(const SizePosQuad& q, std::ostream* os) {
  *os << "[";
  for (LONG v : q.v) *os << v << " ";
  *os << "]";
}

namespace {

// The output is 640 x 480 while the source and the monitor rectangle are both 320 x 240. One
// monitor pixel, or one source pixel of a picture that fills the frame, therefore counts as two
// output pixels; most expected numbers below rest on that factor.
class SizePosTest : public EngineTest {
 protected:
  // The record borrows its object, movie and track by pointer, so these are set before
  // ReadFromObject, which loads the placement from the object. Time 0 lies inside the object's
  // span of 0 to 441000.
  void SetUp() override {
    EngineTest::SetUp();
    movie_ = NewMovie(1);
    movie_->pi_Res[0] = 640;
    movie_->pi_Res[1] = 480;
    movie_->pi_AspectRatio = 4.0 / 3.0;
    media_ = FlatMedia(0, 0, 200, 320, 240);
    object_ = AddVideo(Track(movie_, 0), 0, 441000, media_);
    sp_.m_pObject = object_;
    sp_.m_pMovie = movie_;
    sp_.m_pTrack = Track(movie_, 0);
    sp_.m_Time = 0;
    sp_.m_DisplayRect = {0, 0, 320, 240};
    sp_.ReadFromObject();
  }
  // Puts the object at an exact output rectangle and proves it by reading the object back. The
  // aspect lock stays off afterwards, so a test that wants it must set it after this call. A
  // failed ASSERT here leaves this helper but not the calling test.
  void Place(const RECT& pixels) {
    // With the lock on, the rectangle could be reshaped to the old ratio instead of being taken as
    // given.
    sp_.m_KeepAspect = 0;
    sp_.SetDstRect(pixels, SIZEPOS_UNITS_PIXELS, SIZEPOS_UNITS_PIXELS, 0);
    ASSERT_EQ(sp_.ReadDstRect(), pixels);
  }

  ProjektInfo* movie_ = nullptr;
  ProjektInfo* media_ = nullptr;
  PlayListEntry* object_ = nullptr;
  CSizePos sp_;
};

// Percent values are coarser than pixels, so position and size are each compared with what the
// current rectangle shows, and an unchanged one keeps its exact pixels. For the move, 10 percent
// of 640 gives left 64, while the width still reads 96 - 2 = 94, so the 600 pixels stay and right
// becomes 664. For the new width, left stays 13 and 50 percent adds 320, giving 333.
TEST(SizePosMapping, PercentToPixelsKeepsWhatDidNotChange) {
  struct Case {
    const char* what;
    RECT percent, current, expected;
  };
  const SIZE size{640, 480};
  const Case cases[] = {
      {"the shown value typed again", {2, 1, 96, 95}, {13, 7, 613, 457}, {13, 7, 613, 457}},
      {"a move keeps the pixel size", {10, 1, 104, 95}, {13, 7, 613, 457}, {64, 7, 664, 457}},
      {"a new width from the left edge", {2, 1, 52, 95}, {13, 7, 613, 457}, {13, 7, 333, 457}},
      {"a move and a new height", {2, 50, 96, 60}, {13, 7, 613, 457}, {13, 240, 613, 288}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CSizePos::PercentToPixels(c.percent, size, c.current), c.expected) << c.what;
  // Rounded to the nearest percent: 13 / 640 is 2.03 and becomes 2, 613 / 640 is 95.8 and becomes
  // 96, 7 / 480 is 1.46 and becomes 1.
  EXPECT_EQ(CSizePos::PixelsToPercent({13, 7, 613, 457}, size), (RECT{2, 1, 96, 95}));
  // A size with one zero side answers all zeros, including the vertical values that could still be
  // computed.
  EXPECT_EQ(CSizePos::PixelsToPercent({13, 7, 613, 457}, {0, 480}), (RECT{0, 0, 0, 0}));
  EXPECT_EQ(CSizePos::MapRect({1, 1, 3, 3}, {0, 0, 0, 0}, {0, 0, 9, 9}), (RECT{0, 0, 0, 0}));
  // The scale is 6 / 4 = 1.5, and halves round away from zero before the target's origin is added:
  // -3 gives -4.5, then -5, then 5, while 1 gives 1.5, then 2, then 12. Rounding after the
  // addition would turn 5.5 into 6.
  EXPECT_EQ(CSizePos::MapRect({-3, 1, 3, 5}, {0, 0, 4, 4}, {10, 10, 16, 16}), (RECT{5, 12, 15, 18}));
}

// Position and size carry separate units. In the mixed case left and top are 10 percent, and the
// pixel size 320 x 240 is added to them as plain numbers, giving 330 and 250.
TEST_F(SizePosTest, TheDestinationReadsInEveryUnit) {
  struct Case {
    int32_t position, size;
    RECT expected;
  };
  Place({64, 48, 384, 288});
  const Case cases[] = {
      {SIZEPOS_UNITS_PIXELS, SIZEPOS_UNITS_PIXELS, {64, 48, 384, 288}},
      {SIZEPOS_UNITS_PERCENT, SIZEPOS_UNITS_PERCENT, {10, 10, 60, 60}},
      {SIZEPOS_UNITS_DISPLAY, SIZEPOS_UNITS_DISPLAY, {32, 24, 192, 144}},
      {SIZEPOS_UNITS_PERCENT, SIZEPOS_UNITS_PIXELS, {10, 10, 330, 250}},
      {SIZEPOS_UNITS_PIXELS, 3, {64, 48, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sp_.GetDstRect(c.position, c.size), c.expected) << c.position << "/" << c.size;
  // An unknown position unit yields INT_MAX for left, unlike an unknown size unit, which leaves
  // right and bottom at 0.
  EXPECT_EQ(sp_.GetDstRect(3, SIZEPOS_UNITS_PIXELS).left, INT_MAX);
}

// Typed values are judged against what the record showed in that unit. Left 13 shows on the
// monitor as 7 and top 7 as 4, so typing 4 again must keep 7 rather than double to 8. In the
// locked cases 0x52 takes the typed width and derives the height, 320 / (4/3) = 240, and 0x53 does
// the reverse.
TEST_F(SizePosTest, DestinationEditsInEachUnitReachTheObject) {
  struct Case {
    const char* what;
    RECT start;
    RECT typed;
    int32_t position, size;
    BYTE keepAspect;
    uint32_t fit;
    RECT expected;
  };
  const Case cases[] = {
      {"pixels", {0, 0, 640, 480}, {10, 20, 330, 260}, 0, 0, 0, 0, {10, 20, 330, 260}},
      {"a percent move keeps the pixel size", {13, 7, 613, 457}, {10, 1, 104, 95}, 1, 1, 0, 0, {64, 7, 664, 457}},
      {"a display move keeps the pixel size", {13, 7, 613, 457}, {16, 4, 316, 229}, 2, 2, 0, 0,
       {32, 7, 632, 457}},
      {"the shown percent typed again", {13, 7, 613, 457}, {2, 1, 96, 95}, 1, 1, 0, 0, {13, 7, 613, 457}},
      {"the shown display value typed again", {13, 7, 613, 457}, {7, 4, 307, 229}, 2, 2, 0, 0,
       {13, 7, 613, 457}},
      {"a locked width edit derives the height", {0, 0, 640, 480}, {0, 0, 320, 480}, 0, 0, 1, 0x52,
       {0, 0, 320, 240}},
      {"a locked height edit derives the width", {0, 0, 640, 480}, {0, 0, 640, 240}, 0, 0, 1, 0x53,
       {0, 0, 320, 240}},
      {"a locked move keeps the size", {0, 0, 640, 480}, {20, 10, 660, 490}, 0, 0, 1, 0, {20, 10, 660, 490}},
  };
  for (const Case& c : cases) {
    Place(c.start);
    // This has to follow Place, which switches the lock off.
    sp_.m_KeepAspect = c.keepAspect;
    // Marks the remembered ratio as outdated, so that a locked edit measures the rectangle just
    // placed and not the one from the previous case.
    sp_.m_AspectStale = 1;
    sp_.SetDstRect(c.typed, c.position, c.size, c.fit);
    EXPECT_EQ(sp_.m_DstRect, c.expected) << c.what;
    // The record's own rectangle could be right while the object was never written, so the object
    // is read as well.
    EXPECT_EQ(sp_.ReadDstRect(), c.expected) << c.what;
  }
}

// The locked ratio is remembered between edits and measured again when m_AspectStale is set. A
// locked edit clears that mark and a crop sets it.
TEST_F(SizePosTest, TheLockTakesANewRatioAfterACropChangesTheProportions) {
  Place({0, 0, 640, 480});
  sp_.m_KeepAspect = 1;
  sp_.SetDstRect({0, 0, 320, 480}, 0, 0, 0x52);
  ASSERT_EQ(sp_.m_DstRect, (RECT{0, 0, 320, 240}));
  EXPECT_DOUBLE_EQ(sp_.m_AspectRatio, 4.0 / 3.0);
  EXPECT_EQ(sp_.m_AspectStale, 0);
  // Half the source's height cropped away: the picture is now twice as wide
  // as it is high, and the next locked edit takes that ratio.
  sp_.SetCropRect({0, 0, 320, 120}, 0);
  EXPECT_EQ(sp_.m_AspectStale, 1);
  // Copied before the edit, because SetDstRect overwrites m_DstRect and the expected ratio is that
  // of the rectangle the edit started from.
  const RECT shown = sp_.m_DstRect;
  sp_.SetDstRect({shown.left, shown.top, shown.left + 200, shown.bottom}, 0, 0, 0x52);
  EXPECT_DOUBLE_EQ(sp_.m_AspectRatio, static_cast<double>(shown.right - shown.left) / (shown.bottom - shown.top));
  EXPECT_EQ(sp_.m_DstRect.right - sp_.m_DstRect.left, 200);
}

// The record holds the rectangle as the user sees it, and the object holds the unmirrored one. The
// two convert by 640 - right and 640 - left: 0 to 320 is seen as 320 to 640.
TEST_F(SizePosTest, AMirroredObjectShowsLeftAndRightSwappedInEveryUnit) {
  Place({0, 0, 320, 240});
  object_->ple_EffectValues[FX_MIRROR_HORIZ] = 0;
  SFXSetActive(object_, FX_MIRROR_HORIZ);
  // The record does not notice effects switched on behind its back in this sequence; reading again
  // brings the mirror into its rectangle.
  sp_.ReadFromObject();
  EXPECT_EQ(sp_.GetDstRect(0, 0), (RECT{320, 0, 640, 240}));
  EXPECT_EQ(sp_.GetDstRect(1, 1), (RECT{50, 0, 100, 50}));
  EXPECT_EQ(sp_.GetDstRect(2, 2), (RECT{160, 0, 320, 120}));
  // Moving what the user sees to the left edge moves the unmirrored picture
  // to the right edge.
  sp_.SetDstRect({0, 0, 320, 240}, 0, 0, 0);
  EXPECT_EQ(sp_.m_DstRect, (RECT{0, 0, 320, 240}));
  // With the mirror off, the object's stored position can be read as it is, without the swap.
  SFXSetPassive(object_, FX_MIRROR_HORIZ);
  EXPECT_EQ(sp_.ReadDstRect(), (RECT{320, 0, 640, 240}));
}

// Ten source pixels cut away shift the matching edge by 10 * 2 = 20 output pixels, inwards, while
// the other edges stay. The crop is given in unturned source pixels, so after a quarter turn a cut
// on the source's left shows at a different edge.
TEST_F(SizePosTest, ACropKeepsTheVisiblePictureInPlace) {
  struct Case {
    const char* what;
    uint32_t rotation;
    RECT crop;  // source pixels, before rotation
    // The edges expected to move and by how much (left, top, right, bottom).
    RECT moved;
  };
  // The 320 x 240 source fills the 640 x 480 frame: twice its size.
  const Case cases[] = {
      {"10 off the left", 0, {10, 0, 320, 240}, {20, 0, 0, 0}},
      {"10 off the bottom", 0, {0, 0, 320, 230}, {0, 0, 0, -20}},
      {"10 off the left, a quarter turn", 1, {10, 0, 320, 240}, {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    // Each case starts from the uncropped, full-frame placement. The rotation is set before
    // ReadFromObject so that the record sees all three settings together.
    ResetPLECrop(object_);
    ResetPLESizePosition(object_);
    object_->ple_Rotation = c.rotation;
    sp_.ReadFromObject();
    const RECT before = sp_.m_DstRect;
    sp_.SetCropRect(c.crop, SIZEPOS_CROP_KEEP_IN_PLACE);
    EXPECT_EQ(sp_.GetCropRect(0), c.crop) << c.what;
    const RECT after = sp_.ReadDstRect();
    // Unturned, the exact shift is compared; for the quarter turn only the direction of the moving
    // edge is.
    if (c.rotation == 0) {
      EXPECT_EQ(after.left - before.left, c.moved.left) << c.what;
      EXPECT_EQ(after.top - before.top, c.moved.top) << c.what;
      EXPECT_EQ(after.right - before.right, c.moved.right) << c.what;
      EXPECT_EQ(after.bottom - before.bottom, c.moved.bottom) << c.what;
    } else {
      // Turned a quarter clockwise, the source's left edge is the top edge.
      EXPECT_GT(after.top, before.top) << c.what;
      EXPECT_EQ(after.left, before.left) << c.what;
      EXPECT_EQ(after.right, before.right) << c.what;
      EXPECT_EQ(after.bottom, before.bottom) << c.what;
    }
  }
  // The checks that follow expect the old place to be the whole frame, so what the last case left
  // behind is undone first.
  ResetPLECrop(object_);
  ResetPLESizePosition(object_);
  object_->ple_Rotation = 0;
  sp_.ReadFromObject();
  // Without the flag the crop fills the old place instead.
  sp_.SetCropRect({10, 0, 320, 240}, 0);
  EXPECT_EQ(sp_.ReadDstRect(), (RECT{0, 0, 640, 480}));
  // The whole source switches the crop off.
  sp_.SetCropRect({0, 0, 320, 240}, 0);
  EXPECT_FALSE(SFXIsActive(object_, FX_CROP));
}

// Source and monitor area have the same size here, so the crop has the same numbers in both. In
// percent, 32 of 320 and 24 of 240 are both 10. The way back from either unit must give the same
// source pixels.
TEST_F(SizePosTest, TheCropReadsInPercentAndOnTheMonitor) {
  sp_.SetCropRect({32, 24, 288, 216}, 0);
  EXPECT_EQ(sp_.GetCropRect(SIZEPOS_UNITS_PERCENT), (RECT{10, 10, 90, 90}));
  // On the monitor the crop lies where that part of the whole source shows.
  const RECT shown = sp_.GetCropRect(SIZEPOS_UNITS_DISPLAY);
  EXPECT_EQ(shown, (RECT{32, 24, 288, 216}));
  EXPECT_EQ(sp_.CropRectFromUnits(shown, SIZEPOS_UNITS_DISPLAY), (RECT{32, 24, 288, 216}));
  EXPECT_EQ(sp_.CropRectFromUnits({10, 10, 90, 90}, SIZEPOS_UNITS_PERCENT), (RECT{32, 24, 288, 216}));
  // An unknown unit gives an empty rectangle.
  EXPECT_EQ(sp_.GetCropRect(5), (RECT{0, 0, 0, 0}));
  sp_.SetCropRectInUnits({0, 0, 50, 100}, SIZEPOS_UNITS_PERCENT, 0);
  EXPECT_EQ(sp_.GetCropRect(0), (RECT{0, 0, 160, 240}));
}

// The eight numbers are x, y pairs going round from the top left: top right, bottom right, bottom
// left.
TEST_F(SizePosTest, TheQuadConvertsAndMovesAsAWhole) {
  Place({64, 48, 384, 288});
  const SizePosQuad pixels{{64, 48, 384, 48, 384, 288, 64, 288}};
  EXPECT_EQ(sp_.GetQuadInUnits(SIZEPOS_UNITS_PIXELS), pixels);
  EXPECT_EQ(sp_.GetQuadInUnits(SIZEPOS_UNITS_PERCENT), (SizePosQuad{{10, 10, 60, 10, 60, 60, 10, 60}}));
  const SizePosQuad display{{32, 24, 192, 24, 192, 144, 32, 144}};
  EXPECT_EQ(sp_.GetQuadInUnits(SIZEPOS_UNITS_DISPLAY), display);
  EXPECT_EQ(sp_.ConvertToDstQuad(display, SIZEPOS_UNITS_DISPLAY, pixels), pixels);

  // Dragged on the monitor by 5, 5 without a change of shape: every exact
  // corner moves by 10 output pixels and the mode says "moved as a whole".
  SizePosQuad dragged = display;
  for (int i = 0; i < 8; ++i) dragged.v[i] += 5;
  // The mode goes in as one handle's code, and CalcQuad rewrites it through the pointer once it
  // finds that all corners moved alike.
  uint32_t mode = sp_.GetTrackerMode(0, 1);
  const CDblQuad before = sp_.GetQuad();
  const CDblQuad moved = sp_.CalcQuad(dragged, SIZEPOS_UNITS_DISPLAY, &mode);
  EXPECT_EQ(mode & HANDLE_MASK, HANDLE_MOVE);
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(moved.P[i].x, before.P[i].x + 10);
    EXPECT_DOUBLE_EQ(moved.P[i].y, before.P[i].y + 10);
  }
  // The same drag is now written to the object: 64 + 10 = 74 and 48 + 10 = 58, with the size still
  // 320 x 240.
  sp_.SetQuadInUnits(dragged, SIZEPOS_UNITS_DISPLAY, sp_.GetTrackerMode(8, 0));
  EXPECT_EQ(sp_.ReadDstRect(), (RECT{74, 58, 394, 298}));

  // One corner dragged on its own changes only that corner's values.
  SizePosQuad corner = sp_.GetQuadInUnits(SIZEPOS_UNITS_PIXELS);
  // Indices 4 and 5 are x and y of the bottom right corner, which stands at 394, 298 after the
  // drag, so 424 and 318 are expected.
  corner.v[4] += 30;
  corner.v[5] += 20;
  mode = 0;
  const CDblQuad free = sp_.CalcQuad(corner, SIZEPOS_UNITS_PIXELS, &mode);
  EXPECT_EQ(mode, 0u);
  EXPECT_DOUBLE_EQ(free.P[2].x, 424);
  EXPECT_DOUBLE_EQ(free.P[2].y, 318);
  EXPECT_DOUBLE_EQ(free.P[0].x, 74);
}

// The quad comes back unchanged, and the log names the conversion that refused it. The capture has
// to exist before the calls to see their messages.
TEST_F(SizePosTest, AnUnsupportedQuadUnitIsLoggedAndPassedThrough) {
  LogCapture log;
  const SizePosQuad q{{1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(sp_.ConvertToDstQuad(q, 3, q), q);
  EXPECT_EQ(sp_.ConvertFromDstQuad(3, q), q);
  const std::string text = log.Text();
  EXPECT_NE(text.find("VideoEffectPage("), std::string::npos) << text;
  EXPECT_NE(text.find(") CSizePos::ConvertToDstQuad ERROR: units unsupported"), std::string::npos) << text;
  EXPECT_NE(text.find(") CSizePos::ConvertFromDstQuad ERROR: units unsupported"), std::string::npos) << text;
}

// The code is a number for the handle plus a bit for the lock: 0x20 with the aspect lock, 0x10
// without. Handle 4 gives 6, so 0x26 or 0x16. Passing 2 leaves the bare number even while the lock
// is on. The last two handles break the sequence with 5 and 9.
TEST_F(SizePosTest, TrackerHandlesGiveTheirModeCodes) {
  const uint32_t bare[] = {1, 2, 3, 4, 6, 7, 8, 5, 9};
  for (int i = 0; i < 9; ++i) {
    sp_.m_KeepAspect = 1;
    EXPECT_EQ(sp_.GetTrackerMode(i, 0), bare[i] | 0x20) << i;
    EXPECT_EQ(sp_.GetTrackerMode(i, 2), bare[i]) << i;
    sp_.m_KeepAspect = 0;
    EXPECT_EQ(sp_.GetTrackerMode(i, 0), bare[i] | 0x10) << i;
  }
  // Handles run from 0 to 8; the neighbours on both sides give 0.
  EXPECT_EQ(sp_.GetTrackerMode(9, 1), 0u);
  EXPECT_EQ(sp_.GetTrackerMode(-1, 1), 0u);
}

TEST_F(SizePosTest, WithoutObjectOrSizeTheRecordAnswersEmpty) {
  CSizePos empty;
  EXPECT_EQ(empty.ReadDstRect(), (RECT{0, 0, 0, 0}));
  EXPECT_EQ(empty.SourceRectToDisplay({0, 0, 10, 10}), (RECT{0, 0, 0, 0}));
  EXPECT_EQ(empty.GetQuadInUnits(0), SizePosQuad{});
  EXPECT_EQ(empty.FindObjectAt({10, 10}, 0, 2), nullptr);
  // Now the record has its object but the output has no width, so there is nothing to scale by.
  // The destination reads as empty, and the conversions to the monitor fall back to the whole
  // monitor rectangle.
  movie_->pi_Res[0] = 0;
  EXPECT_EQ(sp_.ReadDstRect(), (RECT{0, 0, 0, 0}));
  EXPECT_EQ(sp_.SourceRectToDisplay({0, 0, 10, 10}), sp_.m_DisplayRect);
  EXPECT_EQ(sp_.OutputRectToDisplay({1, 1, 5, 5}), sp_.m_DisplayRect);
}

// The object covers 320 x 240 output pixels, which is 160 x 120 on the monitor. The point 250, 200
// therefore misses it as a monitor point and hits it as an output point.
TEST_F(SizePosTest, TheObjectUnderAMonitorPointIsFound) {
  Place({0, 0, 320, 240});
  EXPECT_EQ(sp_.FindObjectAt({100, 100}, 0, SIZEPOS_UNITS_DISPLAY), object_);
  EXPECT_EQ(sp_.FindObjectAt({250, 200}, 0, SIZEPOS_UNITS_DISPLAY), nullptr);
  EXPECT_EQ(sp_.FindObjectAt({250, 200}, 0, SIZEPOS_UNITS_PIXELS), object_);
  EXPECT_EQ(sp_.FindObjectAt({100, 100}, 0, SIZEPOS_UNITS_PERCENT), nullptr);
}

// Stamp, white and alpha keying exclude one another: setting one clears the others and leaves
// unrelated bits such as 0x8000 alone. A request without a bit of that group does not clear the
// mode already set.
TEST_F(SizePosTest, APlacementModeGoesToVideoAndPictureObjectsOnly) {
  struct Case {
    const char* what;
    uint32_t kind;
    uint32_t before, bits;
    bool changed;
    uint32_t after;
  };
  const uint32_t white = 0x4000, alpha = 0x40000000, other = 0x8000;
  const Case cases[] = {
      {"a video takes white keying", MEDIA_KIND_VIDEO, VMF_STAMP | other, white, true, white | other},
      {"a picture goes from white to alpha keying", MEDIA_KIND_PICTURE, white, alpha, true, alpha},
      {"the same mode again changes nothing", MEDIA_KIND_VIDEO, white, white, false, white},
      {"bits outside the group change nothing", MEDIA_KIND_VIDEO, white, other, false, white},
      {"a sound keeps its word", 0x1, 0, white, false, 0},
  };
  for (const Case& c : cases) {
    PlayListEntry* o = AddVideo(Track(movie_, 0), 882000, 900000, media_, c.before, c.kind);
    o->ple_VideoMixFlags = c.before;
    // Adding the object may have marked it changed; with the mark cleared, the check below sees
    // just the effect of SetPlacementFlags.
    o->ple_Flags &= ~PLE_CHANGED;
    EXPECT_EQ(SetPlacementFlags(o, c.bits), c.changed) << c.what;
    EXPECT_EQ(o->ple_VideoMixFlags, c.after) << c.what;
    EXPECT_EQ((o->ple_Flags & PLE_CHANGED) != 0, c.changed) << c.what;
  }
}

}  // namespace
