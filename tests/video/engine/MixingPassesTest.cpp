// The mixing passes on small frames: placement, keys, levels, alphas and
// the cross-fade of a transition pair, each against values computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QColor>
#include <QImage>

#include "model/objects/StaticEffects.h"
#include "model/records/VideoEngineServices.h"
#include "video/pictures/PictureObject.h"
#include "video/pictures/PictureProjects.h"
#include "video/engine/EngineFixture.h"
#include "video/engine/VideoEngine.h"
#include "video/engine/VideoListEntry.h"

namespace {

// Lays one or two flat-coloured objects into a 64 x 48 frame and compares single pixels, in B, G,
// R order, with blends worked out by hand. Most checks go through Render, which draws into the
// fixture's buffers; the transition tests also drive CVideoEngine directly, building and preparing
// its list before they look at its entries. Flat sources make the choice of pixel free, except
// where an object's edge is the thing tested.
class MixingPasses : public EngineTest {
 protected:
  static void ExpectNear(const std::vector<int>& got, const std::vector<int>& want, int tolerance,
                         const char* what) {
    // A length mismatch ends only this helper, not the calling test; it keeps the loop from
    // reading past the shorter vector.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_LE(std::abs(got[i] - want[i]), tolerance) << what << " channel " << i << ": " << got[i] << " vs "
                                                       << want[i];
  }
  // Volume counts in 256ths and the division truncates, so a result can lie just under the exact
  // blend: 10 over 40 at 128 gives (1280 + 5120) / 256 = 25.
  static int Blend(int top, int bottom, int volume) { return (top * volume + bottom * (256 - volume)) / 256; }
};

TEST_F(MixingPasses, APlacedStampCoversItsRectangleAndLeavesTheRest) {
  ProjektInfo* movie = NewMovie(2);
  AddVideo(Track(movie, 0), 0, 1000, FlatMedia(0, 0, 200));
  PlayListEntry* top = AddVideo(Track(movie, 1), 0, 1000, FlatMedia(0, 180, 0));
  top->ple_EffectValues[RFX_WIDTH] = -32768 + 3277;  // half width, centred: x 16 .. 48
  SFXSetActive(top, RFX_WIDTH);
  BITMAPINFOHEADER* frame = Render(movie, 500);
  ASSERT_NE(frame, nullptr);
  // Half of 64 is 32 columns, centred from (64 - 32) / 2 = 16 up to but not including 48. Each row
  // checks the last pixel outside and the first inside at both edges, exactly, so a shift by one
  // column or a softened edge fails. The first and last rows show that the height stayed full.
  for (int y : {0, 24, 47}) {
    EXPECT_EQ(Pixel(frame, 15, y), (std::vector<int>{0, 0, 200})) << y;
    EXPECT_EQ(Pixel(frame, 16, y), (std::vector<int>{0, 180, 0})) << y;
    EXPECT_EQ(Pixel(frame, 47, y), (std::vector<int>{0, 180, 0})) << y;
    EXPECT_EQ(Pixel(frame, 48, y), (std::vector<int>{0, 0, 200})) << y;
  }
}

TEST_F(MixingPasses, LevelsKeysAndAlphasMixTheTopObjectOverTheBackground) {
  struct Case {
    const char* what;
    FlatSource top;
    uint32_t mix;
    int32_t volume;
    std::vector<int> expected;
    int tolerance;
  };
  // Half level stands for a volume of 128 in Blend and gives 25, 75, 130, with one step allowed
  // for rounding. The other cases must be exact: either the top colour comes through whole or the
  // background 40, 50, 60 does.
  const Case cases[] = {
      {"opaque stamp", {10, 100, 200}, VMF_STAMP, kVolumeUnity, {10, 100, 200}, 0},
      {"stamp at half level", {10, 100, 200}, VMF_STAMP, kVolumeUnity / 2,
       {Blend(10, 40, 128), Blend(100, 50, 128), Blend(200, 60, 128)}, 1},
      {"blue keyed out", {250, 0, 0}, VMF_BLUE_BOX, kVolumeUnity, {40, 50, 60}, 0},
      {"grey kept by the blue key", {90, 90, 90}, VMF_BLUE_BOX, kVolumeUnity, {90, 90, 90}, 0},
      {"white keyed out", {255, 255, 255}, VMF_WHITE_BOX, kVolumeUnity, {40, 50, 60}, 0},
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = NewMovie(2);
    AddVideo(Track(movie, 0), 0, 1000, FlatMedia(40, 50, 60));
    PlayListEntry* top =
        AddVideo(Track(movie, 1), 0, 1000, FlatMedia(c.top.b, c.top.g, c.top.r, 64, 48, c.top.alpha), c.mix);
    top->ple_Volume = c.volume;
    // Both key ranges are set in all cases, so the mix flags alone decide which key, if any,
    // applies.
    top->ple_BlueBoxRange[0] = 50;  // transparent above 255, opaque up to 102
    top->ple_BlueBoxRange[1] = 20;
    top->ple_WhiteBoxRange[0] = 95;
    top->ple_WhiteBoxRange[1] = 90;
    BITMAPINFOHEADER* frame = Render(movie, 500);
    ASSERT_NE(frame, nullptr) << c.what;
    ExpectNear(Pixel(frame, 30, 20), c.expected, c.tolerance, c.what);
  }
}

TEST_F(MixingPasses, APictureWithItsOwnAlphaIsLaidThroughIt) {
  // Kept so that the services installed for this test can be exchanged back at its end.
  VideoEngineServices saved = VideoEngineServiceSlot().Get();
  InstallPictureServices();
  QImage image(64, 48, QImage::Format_ARGB32);
  // QColor takes red, green, blue, alpha, while the pixels compared below are blue first. With 64
  // of 255 the expected values are 40 + 15 = 55, 50 + 25 = 75 and 60 + 35 = 95. PNG keeps both the
  // colours and the alpha without loss.
  image.fill(QColor(200, 150, 100, 64));
  const std::string path = (jxtest::ScratchDir("alpha") / "quarter.png").string();
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
  DWORD flags = 0;
  ProjektInfo* picture = CreatePictureProjekt(path.c_str(), nullptr, &flags);
  ASSERT_NE(picture, nullptr);
  // While it is listed here, TearDown also gives back the picture's drawing handle.
  projekts_.push_back(picture);
  ASSERT_TRUE(PictureProjectHasAlpha(picture));
  ProjektInfo* movie = NewMovie(2);
  AddVideo(Track(movie, 0), 0, 1000, FlatMedia(40, 50, 60));
  PlayListEntry* top = AddVideo(Track(movie, 1), 0, 1000, nullptr, VMF_STAMP | VMF_OWN_ALPHA, MEDIA_KIND_PICTURE);
  top->ple_SourceProjekt = picture;
  BITMAPINFOHEADER* frame = Render(movie, 500);
  ASSERT_NE(frame, nullptr);
  // Blue 100, green 150, red 200 over 40, 50, 60 at a quarter.
  ExpectNear(Pixel(frame, 30, 20), {40 + (100 - 40) * 64 / 255, 50 + (150 - 50) * 64 / 255, 60 + (200 - 60) * 64 / 255},
             2, "alpha");
  // Freed while the picture services still free its picture.
  projekts_.erase(std::find(projekts_.begin(), projekts_.end(), picture));
  // The movie outlives the picture, so its object must not keep pointing at it; the list entry
  // went first because TearDown walks projekts_ and would use the deleted project.
  top->ple_SourceProjekt = nullptr;
  DeleteProjekt(picture);
  VideoEngineServiceSlot().Exchange(saved);
}

// The objects overlap from 10000 to 20000, and both ramps are as long as that overlap.
TEST_F(MixingPasses, ATransitionPairIsCrossFadedIntoOneEntryByTheRamps) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* a = AddVideo(Track(movie, 0), 0, 20000, FlatMedia(0, 0, 240));
  PlayListEntry* b = AddVideo(Track(movie, 0), 10000, 30000, FlatMedia(240, 120, 0));
  a->ple_Flags |= PLE_OVERLAP_END;
  a->ple_TempEndOffset = 10000;
  b->ple_Flags |= PLE_OVERLAP_START;
  b->ple_TempStartOffset = 10000;

  // The engine is stepped by hand here to see the list between the passes, which Render does not
  // show.
  CVideoEngine engine(movie, 15000, 64, 48, 4.0 / 3, 0);
  engine.BuildObjectList();
  engine.PrepareList();
  ASSERT_EQ(engine.Count(), 2);
  EXPECT_TRUE(IsTransitionPair(engine.First(), engine.Last(), 15000));
  EXPECT_TRUE(DoCrossFadeFirst(engine.First(), engine.Last()));
  CGraphicBuffers& buf = Buffers({64, 48});
  // The pair collapses into the outgoing object's entry, with the blend in the first colour
  // buffer. That entry stands at full opacity because the ramps are already in the blend; a lower
  // value would fade it a second time.
  MixAllVfxAndAlphaKeyingObjects(&engine, buf.m_nColorBufferSize, buf.m_nAlphaBufferSize, buf.m_pColor[0],
                                 buf.m_pColor[1], buf.m_pColor[2], buf.m_pAlpha[0], buf.m_pAlpha[1], 0);
  ASSERT_EQ(engine.Count(), 1);
  EXPECT_EQ(engine.First()->m_pPLE, a);
  EXPECT_EQ(engine.First()->m_nOpacity, 256);
  EXPECT_EQ(engine.First()->m_pMixedColor, buf.m_pColor[0]);
  // The merged entry points into buf, which the renders below draw into again, so the list is
  // given up first.
  engine.FreeObjectList();

  struct Case {
    int32_t position;
    int left;  // the outgoing object's share of 256
  };
  // The outgoing share is 256 * (20000 - position) / 10000. At 12500 that is 192, leaving 64 for
  // the incoming object: blue 240 * 64 / 256 = 60, green 30, red 240 * 192 / 256 = 180.
  for (const Case& c : {Case{15000, 128}, Case{12500, 192}, Case{17500, 64}}) {
    BITMAPINFOHEADER* frame = Render(movie, c.position);
    ASSERT_NE(frame, nullptr);
    const int right = 256 - c.left;
    const std::vector<int> want{(0 * c.left + 240 * right) / 256, (0 * c.left + 120 * right) / 256,
                                (240 * c.left + 0 * right) / 256};
    ExpectNear(Pixel(frame, 12, 30), want, 1, "cross-fade");
  }
  // Outside the overlap only one object shows.
  EXPECT_EQ(Pixel(Render(movie, 5000), 1, 1), (std::vector<int>{0, 0, 240}));
  EXPECT_EQ(Pixel(Render(movie, 25000), 1, 1), (std::vector<int>{240, 120, 0}));
}

// The counterpart of the stamps above, which may be cross-faded: here both objects use a key mix
// and their frames carry no alpha.
TEST_F(MixingPasses, TwoKeyedObjectsWithoutAlphaAreNotCrossFadedAndTheLeftIsNamed) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* a = AddVideo(Track(movie, 0), 0, 20000, FlatMedia(0, 0, 240), VMF_TRANSPARENT);
  PlayListEntry* b = AddVideo(Track(movie, 0), 10000, 30000, FlatMedia(240, 120, 0), VMF_WHITE_BOX);
  std::strcpy(a->ple_Name, "Left clip");
  a->ple_Flags |= PLE_OVERLAP_END;
  b->ple_Flags |= PLE_OVERLAP_START;
  CVideoEngine engine(movie, 15000, 64, 48, 4.0 / 3, 0);
  engine.BuildObjectList();
  engine.PrepareList();
  ASSERT_EQ(engine.Count(), 2);
  // Starts after the list is prepared, so the capture covers just the cross-fade decision.
  LogCapture log;
  EXPECT_FALSE(DoCrossFadeFirst(engine.First(), engine.Last()));
  // The first Text() ends the capture and restores the log settings; the later calls return the
  // same stored text.
  EXPECT_NE(log.Text().find("Video1("), std::string::npos);
  EXPECT_NE(log.Text().find(" DoCrossFadeFirst: ERROR - we should be able to use CrossFade function but we can't "
                            "because  left PLE (Left clip) is not using an alpha channel for its key mix"),
            std::string::npos)
      << log.Text();
}

TEST_F(MixingPasses, AnEffectObjectWithoutItsPlugInCrossFadesItsInputsByItsProgress) {
  // A transition object over the overlap of two objects on the track above.
  ProjektInfo* movie = NewMovie(2);
  AddVideo(Track(movie, 0), 0, 20000, FlatMedia(0, 0, 240));
  // The two objects meet at 20000 without overlapping, and the effect reaches 10000 to either side
  // of that joint.
  AddVideo(Track(movie, 0), 20000, 40000, FlatMedia(240, 0, 0));
  // The effect's own grey must not show: a blue or green of 9 would exceed the tolerance of 2
  // around 0.
  PlayListEntry* fx = AddVideo(Track(movie, 1), 10000, 30000, FlatMedia(9, 9, 9), VMF_STAMP, 0x4000);
  (void)fx;
  // At 15000 only the first object and the effect cover the position: the
  // effect has one input, the left one, which it fades out by its progress.
  BITMAPINFOHEADER* frame = Render(movie, 15000);
  ASSERT_NE(frame, nullptr);
  // (15000 - 10000) / 20000 is a quarter, so 64 of 256. With no second input the left one fades
  // towards black: red 240 * 192 / 256 = 180.
  const int p = 64;  // a quarter of the effect's length, of 256
  ExpectNear(Pixel(frame, 5, 5), {0, 0, (240 * (256 - p)) / 256 + (0 * p) / 256}, 2, "one input");
}

}  // namespace
