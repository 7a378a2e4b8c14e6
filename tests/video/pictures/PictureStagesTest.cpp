// The picture frame calculation for an object of a movie, stage by stage:
// placement into the render frame, pre-scaling, static and object effects
// from an effects host of the test, the fade, the views' previews, and what
// each cache depth keeps. Pixels are checked against the picture the test
// wrote.
#include "video/pictures/PictureFrame.h"

#include "video/engine/EngineFixture.h"
#include "model/records/VideoEngineServices.h"
#include "model/objects/StaticEffects.h"
#include "video/engine/EngineServices.h"
#include "video/engine/VideoEngine.h"
#include "video/engine/VideoListEntry.h"
#include "video/pictures/PictureFixtures.h"
#include "video/pictures/PictureObject.h"
#include "video/pictures/PictureProjects.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace picturetest;

namespace {

// Answers of the test's effects host.
struct HostAnswers {
  bool needsEffects = false;
  bool animatedPlacement = false;
  bool animatedEffects = false;  // only while fades count (mode without bit 2)
  int frameEffectCalls = 0;
  int objectEffectCalls = 0;
  bool lastCached = false;
};
HostAnswers g_host;

// Static effects: a new frame with every colour byte inverted.
IJXVideoFrame* InvertFrame(IJXVideoFrame* frame, const GraphicFlagSet&, uint32_t, PlayListEntry*, SIZE, bool cached,
                           int32_t) {
  ++g_host.frameEffectCalls;
  g_host.lastCached = cached;
  IJXVideoFrame* copy = DuplicateVideoFrame(frame, true, false);
  BYTE* p = copy->GetColorBits();
  for (DWORD i = 0; i < GetLpbiImageSize(copy->GetColorLpbi()); ++i) p[i] = static_cast<BYTE>(255 - p[i]);
  return copy;
}

// Object effects: blue set to 7 inside the rectangle.
void MarkBlue(BITMAPINFOHEADER* colour, void* pixels, BITMAPINFOHEADER*, void*, const RECT* rect, PlayListEntry*, void*,
              int32_t, bool, uint32_t) {
  ++g_host.objectEffectCalls;
  BYTE* p = static_cast<BYTE*>(pixels);
  const size_t stride = LpbiStride(colour->biWidth, 24);
  for (LONG y = rect->top; y < rect->bottom; ++y)
    for (LONG x = rect->left; x < rect->right; ++x) p[(colour->biHeight - 1 - y) * stride + 3 * x] = 7;
}

class PictureStages : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    savedVideo_ = VideoEngineServiceSlot().Get();
    InstallPictureServices();
    g_host = HostAnswers{};
    VideoEffectHostServices host;
    host.needsPictureEffects = [](const PlayListEntry*, SampleInfo*, int32_t, uint32_t) { return g_host.needsEffects; };
    host.hasAnimatedPlacement = [](const PlayListEntry*, SampleInfo*) { return g_host.animatedPlacement; };
    host.hasAnimatedEffects = [](const PlayListEntry*, SampleInfo*, int32_t, uint32_t mode) {
      return g_host.animatedEffects && !(mode & 2);
    };
    savedHost_ = SetVideoEffectHostServices(host);
  }
  void TearDown() override {
    if (frame_) frame_->Release();
    delete entry_;
    SetVideoEffectHostServices(savedHost_);
    EngineTest::TearDown();
    VideoEngineServiceSlot().Exchange(savedVideo_);
  }

  // A movie of one track with a picture object over [0, 1000) showing a
  // BMP of the test pattern.
  PlayListEntry* PictureInMovie(LONG width, LONG height) {
    DWORD flags = 0;
    const std::string path = WriteTo(folder_, "p.bmp", Bmp24(width, height));
    picture_ = CreatePictureProjekt(path.c_str(), nullptr, &flags);
    EXPECT_NE(picture_, nullptr);
    projekts_.push_back(picture_);
    movie_ = NewMovie(1);
    PlayListEntry* o = AddVideo(Track(movie_, 0), 0, 1000, nullptr, VMF_STAMP, MEDIA_KIND_PICTURE);
    o->ple_SourceProjekt = picture_;
    object_ = GetProjectPictureObject(picture_);
    return o;
  }
  CVideoListEntry* Entry(PlayListEntry* o, SIZE size, int32_t position = 500) {
    delete entry_;
    entry_ = GetPLEVideoListEntry(o, position, 0, size, static_cast<double>(size.cx) / size.cy);
    return entry_;
  }
  std::vector<DWORD> Kinds() {
    DWORD kinds[16];
    const int n = object_->GetVariantKinds(kinds, 16);
    return std::vector<DWORD>(kinds, kinds + n);
  }
  bool HasKindWith(DWORD bits) {
    const auto k = Kinds();
    return std::any_of(k.begin(), k.end(), [bits](DWORD v) { return (v & bits) == bits; });
  }
  static std::vector<int> FramePixel(IJXVideoFrame* frame, int x, int y) { return Pixel(frame->GetColorLpbi(), x, y); }
  static std::vector<int> Pattern(int x, int y) {
    const QColor c = TestColour(x, y);
    return {c.blue(), c.green(), c.red()};
  }
  // Whether a resampled pixel lies within the pattern's values over the
  // block of source pixels it comes from.
  static bool WithinBlock(const std::vector<int>& got, int x0, int y0, int x1, int y1) {
    for (int i = 0; i < 3; ++i) {
      int lo = 255, hi = 0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          lo = std::min(lo, Pattern(x, y)[i]);
          hi = std::max(hi, Pattern(x, y)[i]);
        }
      if (got[i] < lo - 2 || got[i] > hi + 2) return false;
    }
    return true;
  }
  void Drop() {
    if (frame_) frame_->Release();
    frame_ = nullptr;
  }

  std::filesystem::path folder_ = jxtest::ScratchDir("stages");
  VideoEngineServices savedVideo_;
  VideoEffectHostServices savedHost_;
  ProjektInfo* picture_ = nullptr;
  ProjektInfo* movie_ = nullptr;
  CBMP* object_ = nullptr;
  CVideoListEntry* entry_ = nullptr;
  IJXVideoFrame* frame_ = nullptr;
};

TEST_F(PictureStages, AnEngineRequestPlacesThePictureIntoTheRenderFrame) {
  PlayListEntry* o = PictureInMovie(64, 48);
  CVideoListEntry* e = Entry(o, {64, 48});
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->IsPrepared());
  ASSERT_EQ(object_->CalculateVideoFrame(&frame_, PICTURE_REQUEST_ENGINE, true, e, 0, {0, 0}), S_OK);
  SIZE size{};
  frame_->GetSize(&size);
  EXPECT_EQ(size.cx, 64);
  EXPECT_EQ(size.cy, 48);
  for (auto [x, y] : {std::pair{0, 0}, {63, 47}, {17, 30}}) EXPECT_EQ(FramePixel(frame_, x, y), Pattern(x, y));
  // At the default depth 5 without effects only the source is kept.
  EXPECT_EQ(Kinds(), std::vector<DWORD>({0x11}));
}

TEST_F(PictureStages, EachCacheDepthKeepsItsStageAndServesItAgain) {
  PlayListEntry* o = PictureInMovie(32, 24);  // stretched to 64 × 48
  struct Case {
    LONG depth;
    DWORD kept;  // a variant with these bits is stored
    DWORD absent;
  } cases[] = {
      {1, 0x1, 0x10},
      {2, 0x11, 0x20},
      {3, 0x20 | 0x10 | 0x4, 0x40},
      {4, 0x40 | 0x10 | 0x4, 0x100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    object_->FlushVariants(0);
    object_->m_nQualityLevel = c.depth;
    CVideoListEntry* e = Entry(o, {64, 48});
    ASSERT_NE(e, nullptr);
    Drop();
    ASSERT_EQ(object_->CalculateVideoFrame(&frame_, PICTURE_REQUEST_ENGINE, true, e, 0, {0, 0}), S_OK);
    EXPECT_TRUE(HasKindWith(c.kept));
    EXPECT_FALSE(HasKindWith(c.absent));
    // Doubled in both directions: pixel (2x, 2y) of the frame is made of
    // the picture's pixels around (x, y).
    EXPECT_TRUE(WithinBlock(FramePixel(frame_, 20, 10), 9, 4, 11, 6));
  }
  // The placed result is delivered without computing.
  Drop();
  EXPECT_EQ(object_->CalculateVideoFrame(&frame_, PICTURE_REQUEST_ENGINE, false, entry_, 0, {0, 0}), S_OK);
  // The pre-scaled variant has the on-screen size.
  object_->FlushVariants(0);
  object_->m_nQualityLevel = 3;
  Drop();
  ASSERT_EQ(object_->CalculateVideoFrame(&frame_, PICTURE_REQUEST_ENGINE, true, Entry(o, {64, 48}), 0, {0, 0}), S_OK);
  IJXVideoFrame* prescaled = object_->FindVariantFrame(0x20, 1);
  ASSERT_NE(prescaled, nullptr);
  SIZE size{};
  prescaled->GetSize(&size);
  EXPECT_EQ(size.cx, 64);
  EXPECT_EQ(size.cy, 48);
  prescaled->Release();
}

TEST_F(PictureStages, StaticEffectsComeFromTheHostAndLeaveTheCachedSourceAlone) {
  PlayListEntry* o = PictureInMovie(64, 48);
  VideoEffectHostServices host = GetVideoEffectHostServices();
  host.applyObjectFrameEffects = InvertFrame;
  SetVideoEffectHostServices(host);
  ASSERT_EQ(object_->CalculateVideoFrame(&frame_, PICTURE_REQUEST_ENGINE, true, Entry(o, {64, 48}), 0, {0, 0}), S_OK);
  EXPECT_EQ(g_host.frameEffectCalls, 1);
  EXPECT_TRUE(g_host.lastCached);  // the loaded source is held by the cache
  const std::vector<int> p = Pattern(5, 9);
  EXPECT_EQ(FramePixel(frame_, 5, 9), (std::vector<int>{255 - p[0], 255 - p[1], 255 - p[2]}));
  // The source with effects replaced the plain source in the cache.
  EXPECT_EQ(Kinds(), std::vector<DWORD>({0x11}));
  IJXVideoFrame* stored = object_->FindVariantFrame(0x11, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(FramePixel(stored, 5, 9), FramePixel(frame_, 5, 9));
  stored->Release();
  // The next frame starts from it: no second effect run.
  Drop();
  ASSERT_EQ(object_->CalculateVideoFrame(&frame_, PICTURE_REQUEST_ENGINE, true, Entry(o, {64, 48}), 0, {0, 0}), S_OK);
  EXPECT_EQ(g_host.frameEffectCalls, 1);
}

TEST_F(PictureStages, ObjectEffectsRunOnACopyBelowDepthFiveAndAreKeptAtFive) {
  PlayListEntry* o = PictureInMovie(64, 48);
  VideoEffectHostServices host = GetVideoEffectHostServices();
  host.applyObjectVideoEffects = MarkBlue;
  SetVideoEffectHostServices(host);
  g_host.needsEffects = true;
  // Depth 4: placed frame cached, the effects work on a copy of it.
  object_->m_nQualityLevel = 4;
  ASSERT_EQ(object_->CalculateVideoFrame(&frame_, PICTURE_REQUEST_ENGINE, true, Entry(o, {64, 48}), 0, {0, 0}), S_OK);
  EXPECT_EQ(FramePixel(frame_, 3, 3)[0], 7);
  IJXVideoFrame* placed = object_->FindVariantFrame(0x40, 1);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(FramePixel(placed, 3, 3), Pattern(3, 3));
  placed->Release();
  EXPECT_FALSE(HasKindWith(0x100));
  // Depth 5: the result with effects is kept and served again.
  object_->FlushVariants(0);
  object_->m_nQualityLevel = 5;
  Drop();
  ASSERT_EQ(object_->CalculateVideoFrame(&frame_, PICTURE_REQUEST_ENGINE, true, Entry(o, {64, 48}), 0, {0, 0}), S_OK);
  EXPECT_TRUE(HasKindWith(0x155));
  const int calls = g_host.objectEffectCalls;
  Drop();
  ASSERT_EQ(object_->CalculateVideoFrame(&frame_, PICTURE_REQUEST_ENGINE, false, Entry(o, {64, 48}), 0, {0, 0}), S_OK);
  EXPECT_EQ(g_host.objectEffectCalls, calls);
  EXPECT_EQ(FramePixel(frame_, 40, 20)[0], 7);
}

TEST_F(PictureStages, AFadingObjectIsPremultipliedByItsOpacity) {
  PlayListEntry* o = PictureInMovie(64, 48);
  o->ple_TempStartOffset = 1000;  // fading in over the whole object
  g_host.animatedEffects = true;  // through the fade only
  ASSERT_EQ(object_->CalculateVideoFrame(&frame_, PICTURE_REQUEST_ENGINE, true, Entry(o, {64, 48}, 250), 0, {0, 0}),
            S_OK);
  const std::vector<int> p = Pattern(30, 11);
  const std::vector<int> got = FramePixel(frame_, 30, 11);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], p[i] / 4, 1) << i;
  EXPECT_TRUE(o->ple_MixStateFlags & MIXSTATE_PREMULTIPLIED);
  // The fade is never stored: the next position computes again.
  EXPECT_FALSE(HasKindWith(0x40));
}

TEST_F(PictureStages, AnimatedPlacementKeepsNoPlacedFrames) {
  PlayListEntry* o = PictureInMovie(32, 24);
  g_host.animatedPlacement = true;
  object_->m_nQualityLevel = 5;
  ASSERT_EQ(object_->CalculateVideoFrame(&frame_, PICTURE_REQUEST_ENGINE, true, Entry(o, {64, 48}), 0, {0, 0}), S_OK);
  EXPECT_FALSE(HasKindWith(0x40));
  EXPECT_TRUE(HasKindWith(0x20));  // depth lowered to 3: the pre-scaled picture is kept
}

TEST_F(PictureStages, TheViewsGetASmallPreviewKeptForTheNextPaint) {
  PlayListEntry* o = PictureInMovie(64, 48);
  frame_ = GetPLEPictureFrameAt(o, 100, {16, 12}, 13);
  ASSERT_NE(frame_, nullptr);
  SIZE size{};
  frame_->GetSize(&size);
  EXPECT_EQ(size.cx, 16);
  EXPECT_EQ(size.cy, 12);
  EXPECT_TRUE(object_->m_nFlags & BMP_NO_PREVIEW);  // a BMP has no Exif preview
  EXPECT_TRUE(HasKindWith(0x208));
  // Served from the cache once the file is gone.
  std::filesystem::remove(folder_ / "p.bmp");
  Drop();
  frame_ = GetPLEPictureFrameAt(o, 100, {16, 12}, 13);
  ASSERT_NE(frame_, nullptr);
  EXPECT_TRUE(WithinBlock(FramePixel(frame_, 8, 6), 31, 23, 35, 27));
}

TEST_F(PictureStages, TheEngineDrawsPicturesThroughTheCalculation) {
  PlayListEntry* o = PictureInMovie(32, 24);
  object_->m_nQualityLevel = 4;
  BITMAPINFOHEADER* frame = Render(movie_, 500);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(HasKindWith(0x40));
  // The second frame of the still comes from the placed variant; it must
  // show the same pixels.
  const std::vector<int> first = Pixel(frame, 20, 10);
  frame = Render(movie_, 600);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(frame, 20, 10), first);
  (void)o;
}

TEST_F(PictureStages, AnIncompatibleDestinationIsReplaced) {
  PlayListEntry* o = PictureInMovie(64, 48);
  frame_ = CreateVideoFrame(64, 48, 32, false, MEMTYPE_GRAPHICS);
  LogCapture log;
  ASSERT_EQ(object_->CalculateVideoFrame(&frame_, PICTURE_REQUEST_ENGINE, true, Entry(o, {64, 48}), 0, {0, 0}), S_OK);
  EXPECT_EQ(frame_->GetColorLpbi()->biBitCount, 24);
  EXPECT_NE(log.Text().find("CBMP::CalculateVideoFrame() warning: incompatible dest video frame"), std::string::npos);
}

TEST_F(PictureStages, DisabledSingleEffectsFollowTheirBits) {
  PlayListEntry* o = PictureInMovie(64, 48);
  CVideoListEntry* e = Entry(o, {64, 48});
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(DisabledSingleFX(nullptr, 0x7, false));
  EXPECT_FALSE(DisabledSingleFX(e, 0, false));
  EXPECT_FALSE(DisabledSingleFX(e, 0x8, false));
  EXPECT_FALSE(DisabledSingleFX(e, DISABLE_SINGLEFX_WITH_EFFECT_77, false));
  SFXSetActive(o, 77);
  EXPECT_TRUE(DisabledSingleFX(e, DISABLE_SINGLEFX_WITH_EFFECT_77, false));
  o->ple_TempStartOffset = 600;
  EXPECT_TRUE(DisabledSingleFX(e, DISABLE_SINGLEFX_WHILE_FADING, false));
  EXPECT_FALSE(DisabledSingleFX(e, DISABLE_SINGLEFX_WHILE_FADING, true));
  LogCapture log;
  EXPECT_TRUE(DisabledSingleFX(e, 0x10, false));
  EXPECT_NE(log.Text().find("DisabledSingleFX warning: unknown DISABLE_SINGLEFX_* flag"), std::string::npos);
}

TEST_F(PictureStages, AnObjectsListEntryIsMadeOnlyWhereItShows) {
  PlayListEntry* o = PictureInMovie(64, 48);
  EXPECT_EQ(Entry(o, {64, 48}, 5000), nullptr);
  CVideoListEntry* e = Entry(o, {0, 0}, 500);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_pPLE, o);
  EXPECT_EQ(e->m_nIndex, 0);
  EXPECT_TRUE(e->IsPrepared());
  EXPECT_EQ(e->m_Node.mln_Succ, nullptr);
  // The object above another is mixed as the second.
  ProjektInfo* movie = NewMovie(2);
  AddVideo(Track(movie, 0), 0, 1000, FlatMedia(1, 2, 3));
  PlayListEntry* upper = AddVideo(Track(movie, 1), 0, 1000, FlatMedia(4, 5, 6));
  e = Entry(upper, {64, 48}, 500);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_nIndex, 1);
}

}  // namespace

namespace {

int g_titleRenders = 0;
IJXVideoFrame* RenderTitle(PlayListEntry*, int32_t, SIZE size) {
  ++g_titleRenders;
  CVideoFrame* frame = CreateVideoFrame(size.cx, size.cy, 24, true, MEMTYPE_GRAPHICS);
  std::memset(frame->GetColorBits(), 0x40, GetLpbiImageSize(frame->GetColorLpbi()));
  std::memset(frame->GetAlphaBits(), 0xFF, GetLpbiImageSize(frame->GetAlphaLpbi()));
  return frame;
}

TEST_F(PictureStages, TitleSourcesAreRenderedOncePerRenderSize) {
  PlayListEntry* o = PictureInMovie(64, 48);
  VideoTitleServices titles;
  titles.titleFrame = RenderTitle;
  const VideoTitleServices savedTitles = SetVideoTitleServices(titles);
  g_titleRenders = 0;
  EXPECT_TRUE(object_->PrepareTitleVariant(nullptr));  // not a title: nothing to do
  object_->FlushVariants(0);
  object_->m_nFlags |= BMP_TITLE;
  EXPECT_FALSE(object_->PrepareTitleVariant(nullptr));
  CVideoListEntry e;
  e.m_pPLE = o;
  e.m_nWidth = 64;
  e.m_nHeight = 48;
  e.m_dAspectRatio = 4.0 / 3;
  EXPECT_TRUE(object_->PrepareTitleVariant(&e));
  EXPECT_FALSE(object_->PrepareTitleVariant(&e));  // the source for this size is there
  EXPECT_EQ(g_titleRenders, 1);
  e.m_nWidth = 32;
  e.m_nHeight = 24;
  EXPECT_TRUE(object_->PrepareTitleVariant(&e));
  EXPECT_EQ(g_titleRenders, 2);
  EXPECT_EQ(Kinds(), std::vector<DWORD>({0x1}));
  EXPECT_EQ(object_->GetSizeByType(0, o).cx, 32);
  EXPECT_TRUE(object_->m_nFlags & BMP_HAS_ALPHA);
  SetVideoTitleServices(savedTitles);
}

TEST_F(PictureStages, SizesByTypeFollowTheCropAndTheQuarterTurn) {
  PlayListEntry* o = PictureInMovie(40, 30);
  EXPECT_EQ(object_->GetSizeByType(1, o).cx, 40);
  EXPECT_EQ(object_->GetSizeByType(17, o).cx, 40);
  o->ple_Rotation = 1;
  EXPECT_EQ(object_->GetSizeByType(17, o).cx, 30);
  EXPECT_EQ(object_->GetSizeByType(17, o).cy, 40);
  EXPECT_EQ(object_->GetSizeByType(1, o).cx, 40);
  EXPECT_EQ(object_->GetSizeByType(0, o).cy, 30);  // the primary variant's frame
  object_->FlushVariants(0);
  EXPECT_EQ(object_->GetSizeByType(0, o).cx, 0);
  EXPECT_EQ(GetPictureObjectResolution(o).cx, 40);
}

}  // namespace
