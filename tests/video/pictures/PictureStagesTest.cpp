// The picture frame calculation for an object of a movie, stage by stage:
// placement into the render frame, pre-scaling, static and object effects
// from an effects host of the test, the fade, the views' previews, and what
// each cache depth keeps. Pixels are checked against the picture the test
// wrote.
#include "video/pictures/PictureFrame.h"

#include "video/engine/EngineFixture.h"
#include "model/records/VideoEngineServices.h"
#include "model/objects/StaticEffects.h"
#include "video/diag/PerfTimers.h"
#include "video/engine/EngineServices.h"
#include "video/paint/VideoPaint.h"
#include "video/engine/VideoEngine.h"
#include "video/engine/VideoListEntry.h"
#include "video/media/MediaFrameServices.h"
#include "video/media/MediaFrameTable.h"
#include "video/pictures/PictureFixtures.h"
#include "video/pictures/PictureObject.h"
#include "video/pictures/PictureProjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/files/Paths.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "platform/gdi/GdiTestUtil.h"
#include "records/Sample.h"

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

// Stills of picture objects: JPEG exports rendered at a position, the views'
// cell drawing, the folders file dialogs start in.
namespace {

std::string FlatHalvesBmp(const std::filesystem::path& folder, const std::string& name, int w, int h) {
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, x < w / 2 ? QColor(220, 30, 30) : QColor(30, 30, 220));
  const std::string path = (folder / name).string();
  EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
  return path;
}

TEST_F(PictureStages, APortraitPhotoExportedAtAPositionIsRenderedWiderAndItsMiddleKept) {
  DWORD flags = 0;
  const std::string path = FlatHalvesBmp(folder_, "portrait.bmp", 482, 642);  // not multiples of 4: rendered
  picture_ = CreatePictureProjekt(path.c_str(), nullptr, &flags);
  ASSERT_NE(picture_, nullptr);
  projekts_.push_back(picture_);
  movie_ = NewMovie(1);
  PlayListEntry* o = AddVideo(Track(movie_, 0), 0, 1000, nullptr, VMF_STAMP, MEDIA_KIND_PICTURE);
  o->ple_SourceProjekt = picture_;
  const std::string target = (folder_ / "still.jpg").string();
  ASSERT_EQ(ExportPictureAsJpeg(path.c_str(), target.c_str(), 0, 640, 480, o, 100), 1);
  const QImage written(QString::fromStdString(target));
  ASSERT_EQ(written.width(), 480);
  ASSERT_EQ(written.height(), 640);
  const QColor left = written.pixelColor(100, 320), right = written.pixelColor(380, 320);
  EXPECT_GT(left.red(), 180);
  EXPECT_LT(left.blue(), 80);
  EXPECT_GT(right.blue(), 180);
  EXPECT_LT(right.red(), 80);
  // The object's own file, through its media project.
  const std::string second = (folder_ / "still2.jpg").string();
  EXPECT_EQ(ExportPLEPictureAsJpeg(o, second.c_str(), 0, 640, 480, 100), 1);
  EXPECT_EQ(QImage(QString::fromStdString(second)).width(), 480);
  EXPECT_EQ(ExportPLEPictureAsJpeg(nullptr, second.c_str(), 0, 640, 480, 100), 0);
}

TEST_F(PictureStages, AnObjectsPictureIsDrawnIntoItsCell) {
  DWORD flags = 0;
  picture_ = CreatePictureProjekt(FlatHalvesBmp(folder_, "cell.bmp", 64, 48).c_str(), nullptr, &flags);
  ASSERT_NE(picture_, nullptr);
  projekts_.push_back(picture_);
  movie_ = NewMovie(1);
  PlayListEntry* o = AddVideo(Track(movie_, 0), 0, 1000, nullptr, VMF_STAMP, MEDIA_KIND_PICTURE);
  o->ple_SourceProjekt = picture_;
  SampleInfoView view{};
  view.siv_Left = 10;
  view.siv_Top = 5;
  view.siv_Width = 200;
  view.siv_Height = 30;
  view.siv_EndSample = 1000;
  gditest::Surface s(240, 40, RGB(255, 255, 255));
  DrawPLEPicture(s.dc, movie_, &view, o, 0);
  // A cell of 40 × 30 at (10, 5): red left, blue right, white beyond.
  EXPECT_GT(GetRValue(s(15, 20)), 180);
  EXPECT_GT(GetBValue(s(45, 20)), 180);
  EXPECT_EQ(s(55, 20), RGB(255, 255, 255));
  EXPECT_EQ(s(15, 2), RGB(255, 255, 255));
  ReleaseProjectDrawDib(movie_);
}

// The arranger draws a picture object into its cell: the movie opens a
// drawing handle and the picture keeps a variant scaled to the cell. Closed
// with the kinds the program registers, the movie lets go of its handle and
// the picture project of its picture and every variant (the leak check of
// the checked run holds the handle to that).
TEST_F(PictureStages, AMovieAndPictureClosedAfterTheirCellWasDrawnKeepNothing) {
  const MediaFrameServices frames = MediaFrameServiceSlot().Get();
  InstallMediaFrameServices();
  const int32_t before = Memory[MEMTYPE_GRAPHICS].load();
  DWORD flags = 0;
  ProjektInfo* picture = CreatePictureProjekt(FlatHalvesBmp(folder_, "closed.bmp", 64, 48).c_str(), nullptr, &flags);
  ASSERT_NE(picture, nullptr);
  ProjektInfo* movie = NewMovie(1);
  projekts_.pop_back();  // closed here, as the program closes it
  PlayListEntry* o = AddVideo(Track(movie, 0), 0, 1000, nullptr, VMF_STAMP, MEDIA_KIND_PICTURE);
  o->ple_SourceProjekt = picture;
  SampleInfoView view{};
  view.siv_Width = 200;
  view.siv_Height = 30;
  view.siv_EndSample = 1000;
  gditest::Surface s(240, 40, RGB(255, 255, 255));
  for (int paint = 0; paint < 2; ++paint) DrawPLEPicture(s.dc, movie, &view, o, 0);
  EXPECT_GT(GetRValue(s(5, 15)), 180) << "the cell shows the picture";
  EXPECT_NE(movie->pi_ddVideo, nullptr);
  EXPECT_GE(GetProjectPictureObject(picture)->GetVariantCount(), 2) << "the source and the cell's size";
  DeleteProjekt(movie);
  DeleteProjekt(picture);
  EXPECT_EQ(Memory[MEMTYPE_GRAPHICS].load(), before);
  MediaFrameServiceSlot().Exchange(frames);
}

TEST_F(PictureStages, FileDialogsStartInTheFolderOfTheirType) {
  const InitialProgramSettings saved = InitialSettings;
  char capture[MAX_PATH];
  std::memcpy(capture, ProgramSettings.CaptureDirectory, MAX_PATH);
  SafeStrCopy(InitialSettings.hdDirectory, "/hd/", kProgramPathSize);
  SafeStrCopy(InitialSettings.vipDirectory, "/movies/", kProgramPathSize);
  SafeStrCopy(ProgramSettings.CaptureDirectory, "/rec/", MAX_PATH);
  struct Case {
    int type;
    const char* folder;
  } cases[] = {{29, "/hd/"}, {0, "/hd/"}, {12, "/hd/"}, {33, "/movies/"}, {42, "/movies/"}, {43, "/rec/"}, {19, ""},
               {50, ""}};
  for (const Case& c : cases) EXPECT_EQ(GetFolderForFileType(c.type, nullptr, nullptr), c.folder) << c.type;
  EXPECT_EQ(GetFolderForFileType(29, nullptr, "/given/"), "/given/");
  SetFolderForFileType(29, nullptr, "/other/");  // 29 is only read
  EXPECT_EQ(GetFolderForFileType(29, nullptr, nullptr), "/hd/");
  SetFolderForFileType(12, nullptr, "/hd2/");
  SetFolderForFileType(40, nullptr, "/movies2/");
  EXPECT_EQ(GetFolderForFileType(20, nullptr, nullptr), "/hd2/");
  EXPECT_EQ(GetFolderForFileType(35, nullptr, nullptr), "/movies2/");
  // A movie answers for its own types and keeps its own recording folder.
  movie_ = NewMovie(1);
  SafeStrCopy(movie_->pi_DirName, "/work/movie/", kProjektPathSize);
  EXPECT_EQ(GetFolderForFileType(12, movie_, "/given/"), "/work/movie/");
  EXPECT_EQ(GetFolderForFileType(43, movie_, nullptr), "/work/movie/");
  SetFolderForFileType(43, movie_, "/work/rec/");
  EXPECT_EQ(GetFolderForFileType(43, movie_, nullptr), "/work/rec/");
  EXPECT_EQ(GetFolderForFileType(43, nullptr, nullptr), "/rec/");
  SetFolderForFileType(12, movie_, "/elsewhere/");  // a movie owns the type: the program's folder stays
  EXPECT_EQ(GetFolderForFileType(12, nullptr, nullptr), "/hd2/");
  InitialSettings = saved;
  std::memcpy(ProgramSettings.CaptureDirectory, capture, MAX_PATH);
}

TEST_F(PictureStages, StillsOfMediaProjectsAreFreedAndJpegSizesChecked) {
  PlayListEntry* o = PictureInMovie(8, 8);
  const int32_t before = Memory[MEMTYPE_GRAPHICS].load();
  picture_->pi_PictureBuffer = CreateLpbi(32, 32, 24, MEMTYPE_GRAPHICS);
  FreeProjectStill(picture_);
  EXPECT_EQ(picture_->pi_PictureBuffer, nullptr);
  EXPECT_EQ(Memory[MEMTYPE_GRAPHICS].load(), before);
  FreeProjectStill(nullptr);
  // The object's media project names a JPEG file.
  const Bytes jpeg = Jpeg(16, 16);
  WriteTo(folder_, "small.jpg", jpeg);
  SafeStrCopy(picture_->pi_FileName, "small.jpg", kProjektPathSize);
  SafeStrCopy(picture_->pi_DirName, folder_.string().c_str(), kProjektPathSize);
  EXPECT_TRUE(IsPLEJpegWithinSize(o, -1, true));
  EXPECT_TRUE(IsPLEJpegWithinSize(o, static_cast<LONGLONG>(jpeg.size()) + 1, true));
  EXPECT_FALSE(IsPLEJpegWithinSize(o, static_cast<LONGLONG>(jpeg.size()), true));
  EXPECT_FALSE(IsPLEJpegWithinSize(nullptr, -1, true));
  picture_->pi_DirName[0] = 0;
  EXPECT_FALSE(IsPLEJpegWithinSize(o, -1, true));
}

}  // namespace

// The render's stages as the diagnostics' timers see them.
namespace {

TEST_F(PictureStages, TheStagesOfARenderAreTimed) {
  FreeAllPerformanceTimers();
  RegisterAllPerformanceTimers();
  VideoEffectHostServices host = GetVideoEffectHostServices();
  host.applyObjectVideoEffects = MarkBlue;
  SetVideoEffectHostServices(host);
  g_host.needsEffects = true;
  PictureInMovie(32, 24);
  object_->m_nQualityLevel = 3;
  ASSERT_NE(Render(movie_, 500), nullptr);
  struct Case {
    const char* name;
    CStopWatch* watch;
  } cases[] = {{"DrawBMP/AVI", PT_DrawBMPAVI}, {"PrepareGBuff", PT_PrepareGBuff}, {"Mix", PT_Mix},
               {"Presize", PT_Presize},         {"MoveZoomRot", PT_MoveZoomRot},     {"SmoothMove", PT_SmoothMove},
               {"DoSingleFX", PT_DoSingleFX}};
  for (const Case& c : cases) {
    ASSERT_NE(c.watch, nullptr) << c.name;
    EXPECT_GE(c.watch->GetSampleCount(), 1) << c.name;
    EXPECT_FALSE(c.watch->IsRunning()) << c.name;
  }
  FreeAllPerformanceTimers();
}

}  // namespace
