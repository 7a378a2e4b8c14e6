// The transition icons at the corners of selected pictures and clips and
// the effect button of effect objects, drawn from the frame's skin into the
// track's picture.
#include <gtest/gtest.h>

#include <memory>

#include "arranger/draw/DrawFixture.h"
#include "arranger/draw/FrameSkinPieces.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/ViewRedraw.h"

namespace {

class ObjectIconsTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    skin_ = std::make_unique<FrameSkinPieces>();
    ASSERT_TRUE(skin_->loaded());
  }
  void TearDown() override {
    skin_.reset();
    DrawTest::TearDown();
  }
  // How many pixels of the picture at (left, top) the window shows as they
  // are (the key colour aside), and how many it has.
  std::pair<int, int> Shown(const QImage& image, CDIB* picture, int left, int top) {
    int same = 0, all = 0;
    for (int y = 0; y < std::abs(picture->GetHeight()); ++y)
      for (int x = 0; x < picture->GetWidth(); ++x) {
        const BYTE* p = picture->GetPixelAddress(x, y);
        const COLORREF colour = RGB(p[2], p[1], p[0]);
        if (colour == RGB(0xFF, 0x00, 0xFF)) continue;
        ++all;
        same += At(image, left + x, top + y) == colour;
      }
    return {same, all};
  }
  std::unique_ptr<FrameSkinPieces> skin_;
};

TEST_F(ObjectIconsTest, SelectedPicturesShowTransitionIconsAtTheirCorners) {
  ProjektInfo* movie = ShownMovie(2);
  SampleInfo* still = NewSource(SF_PICTURE, 441000);
  PlayListEntry* first = AddObject(Track(movie, 0), 44100, 132300, still);
  PlayListEntry* second = AddObject(Track(movie, 0), 176400, 264600, still);
  AddObject(Track(movie, 1), 44100, 132300, still);  // not selected: no icons
  first->ple_Flags |= PLE_SELECTED;
  second->ple_Flags |= PLE_SELECTED;
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const QImage image = Pixels();
  CDIB* icon = GetArrangerTransitionIcon("default", false);
  ASSERT_NE(nullptr, icon);
  const int bottom = TopOf(0) + kTrackHeight, iconTop = bottom - 18 - 24;
  struct Case {
    const char* what;
    int left, top;
    bool shown;
  };
  const Case cases[] = {
      {"first object, left corner", XOf(movie, 44100) + 6, iconTop, true},
      {"first object, no right icon: an object follows", XOf(movie, 132300) - 6 - 24, iconTop, false},
      {"second object, left corner", XOf(movie, 176400) + 6, iconTop, true},
      {"last object, right corner", XOf(movie, 264600) - 6 - 24, iconTop, true},
      {"unselected object", XOf(movie, 44100) + 6, TopOf(1) + kTrackHeight - 42, false},
  };
  for (const Case& c : cases) {
    const auto [same, all] = Shown(image, icon, c.left, c.top);
    if (c.shown)
      EXPECT_EQ(all, same) << c.what;
    else
      EXPECT_LT(same, all / 2) << c.what;
  }
}

TEST_F(ObjectIconsTest, LowObjectsTakeTheSmallIcon) {
  ProjektInfo* movie = ShownMovie(1);
  Track(movie, 0)->si_View[0].siv_Height = 40;  // 40 - 18 - 24 leaves no room for the standard icon
  SampleInfo* clip = NewSource(SF_PICTURE, 441000);
  AddObject(Track(movie, 0), 44100, 132300, clip)->ple_Flags |= PLE_SELECTED;
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  CDIB* small = GetArrangerTransitionIcon("default", true);
  ASSERT_NE(nullptr, small);
  const auto [same, all] = Shown(Pixels(), small, XOf(movie, 44100) + 6, TopOf(0) + 40 - 12 - 12);
  EXPECT_EQ(all, same);
}

TEST_F(ObjectIconsTest, EffectObjectsShowTheirEffectButton) {
  ProjektInfo* movie = ShownMovie(1);
  SampleInfo* effect = NewSource(SF_VFX, 441000);
  PlayListEntry* object = AddObject(Track(movie, 0), 44100, 132300, effect);
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  // 10 pixels from the left, centred in the 48 pixels above the title band.
  const int left = XOf(movie, 44100) + 10, top = TopOf(0) + (kTrackHeight - 12 - 20) / 2;
  CDIB* up = GetArrangerEffectIcon(false, false);
  ASSERT_NE(nullptr, up);
  auto [same, all] = Shown(Pixels(), up, left, top);
  EXPECT_EQ(all, same) << "unselected, up";
  object->ple_Flags |= PLE_SELECTED | PLE_EFFECT_DOWN;
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  std::tie(same, all) = Shown(Pixels(), GetArrangerEffectIcon(true, true), left, top);
  EXPECT_EQ(all, same) << "selected, down";
}

}  // namespace
