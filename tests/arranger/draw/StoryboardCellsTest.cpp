#include "arranger/draw/StoryboardCells.h"

#include <gtest/gtest.h>

#include "arranger/draw/DrawFixture.h"

namespace {

class StoryboardCellsTest : public DrawTest {
 protected:
  void TearDown() override {
    SetStoryboardLayout(StoryboardLayout{});
    DrawTest::TearDown();
  }
};

TEST_F(StoryboardCellsTest, PositionsMapCellByCell) {
  ProjektInfo* movie = ShownMovie(2);
  SampleInfo* source = NewSource(SF_PICTURE, 441000);
  AddObject(Track(movie, 0), 0, 44100, source);
  AddObject(Track(movie, 0), 44100, 88200, source);
  AddObject(Track(movie, 0), 88200, 132300, source);
  AddObject(Track(movie, 0), 88200, 132300, source);  // at the same place: a cell of its own, one sample long after the other
  AddObject(Track(movie, 1), 0, 44100, source);
  const SampleInfoView* first = &Track(movie, 0)->si_View[0];
  const SampleInfoView* second = &Track(movie, 1)->si_View[0];
  EXPECT_EQ(XOf(movie, 22050), SampleToViewX(22050, first, movie)) << "no storyboard mode: the linear map";
  movie->pi_DrawMode = 1;  // the single-line storyboard
  EXPECT_EQ(kMargin, StoryboardSampleToX(22050, first, movie)) << "without a layout: the record's left";
  StoryboardLayout layout;
  layout.sl_CellWidth = 100;
  layout.sl_Gap = 10;
  SetStoryboardLayout(layout);
  EXPECT_TRUE(IsTrackDrawnAsStoryboard(Track(movie, 0), movie));
  EXPECT_FALSE(IsTrackDrawnAsStoryboard(Track(movie, 1), movie)) << "the second track stays a timeline";
  struct Case {
    int32_t position, x;
  };
  for (const Case& c : {Case{0, kMargin}, Case{22050, kMargin + 55}, Case{44100, kMargin + 110},
                        Case{110250, kMargin + 220 + 55}, Case{132301 + 44100, kMargin + 440 + 100}}) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(c.x, SampleToViewX(c.position, first, movie));
  }
  EXPECT_EQ(22050, ViewXToSampleAnyMode(kMargin + 55, first, movie));
  EXPECT_EQ(132300, ViewXToSampleAnyMode(kMargin + 330, first, movie)) << "the coinciding object's cell";
  EXPECT_NE(kMargin + 55, SampleToViewX(22050, second, movie));
  EXPECT_EQ(3, GetObjectIndexInTrack(LastObject(Track(movie, 0)), nullptr));
  RECT spots[5] = {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {}, {}};
  EXPECT_EQ(2, StoryboardHotSpotAtPoint(spots, 15, 5));
  EXPECT_EQ(0, StoryboardHotSpotAtPoint(spots, 25, 5));
  EXPECT_EQ(nullptr, GetSBRectFromMouseOver(6, nullptr));
}

}  // namespace
