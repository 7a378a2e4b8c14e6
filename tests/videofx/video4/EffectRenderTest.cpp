// A generated clip whose object carries a brightness value and a key-framed
// saturation, rendered through the engine's render entry with the video
// effect services installed; and the same movie rendered on several
// threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "app/services/VideoEffectServices.h"
#include "core/memory/ProgramBase.h"
#include "model/insert/InsertServices.h"
#include "model/insert/MasterPlaceholder.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Lookups.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/VideoEngineServices.h"
#include "model/objects/EffectTable.h"
#include "video/engine/EngineFlags.h"
#include "video/engine/EngineServices.h"
#include "video/engine/VideoEngine.h"
#include "video/engine/VideoListEntry.h"
#include "video/media/MediaFrameServices.h"
#include "videofx/pointlist/ColorMask.h"
#include "videofx/video4/EffectFixture.h"
#include "videofx/video4/SmoothMove.h"

namespace {

constexpr LONG kW = 64, kH = 48;

std::vector<std::string> g_steps;
void RecordStep(const char* name) { g_steps.emplace_back(name); }

// Frame n of the clip (one frame a tenth of a second in).
std::array<int, 3> ClipPixel(int x, int y, int32_t local) {
  const int n = local / 4410;
  return fxtest::Pattern(x + n, y);
}

IJXVideoFrame* ReadClip(ProjektInfo*, int32_t local, int32_t, PlayListEntry*) {
  CVideoFrame* frame = CreateVideoFrame(kW, kH, 24, false, MEMTYPE_GRAPHICS);
  if (!frame) return nullptr;
  const size_t stride = LpbiStride(kW, 24);
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; ++x) {
      const std::array<int, 3> c = ClipPixel(x, y, local);
      BYTE* p = frame->GetColorBits() + stride * static_cast<size_t>(kH - 1 - y) + 3 * x;
      for (int i = 0; i < 3; ++i) p[i] = static_cast<BYTE>(c[i]);
    }
  return frame;
}

class EffectRender : public fxtest::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    host_ = GetVideoEffectHostServices();
    video_ = VideoEngineServiceSlot().Get();
    insert_ = GetInsertServices();
    frames_ = MediaFrameServiceSlot().Get();
    arrangement_ = GetArrangementServices();
    InstallVideoEffectServices();
    SetVideoFrameReader(&ReadClip);
  }
  void TearDown() override {
    SetVideoEffectHostServices(host_);
    VideoEngineServiceSlot().Update([this](VideoEngineServices& v) { v = video_; });
    SetInsertServices(insert_);
    MediaFrameServiceSlot().Update([this](MediaFrameServices& m) { m = frames_; });
    SetArrangementServices(arrangement_);
    EffectTest::TearDown();
  }

  // The object's frame at a movie position, worked out from the formulas:
  // the saturation of the envelope's value, then the brightness table.
  std::vector<int> Expected(int32_t position, int32_t brightness, int32_t saturation) {
    const int amount = saturation * 1000 / 32768;
    const int f = (1000 + amount) * 1024 / 1000;
    const double g = brightness / 32768.0 + 1;
    auto bright = [&](int v) { return g <= 1 ? static_cast<int>(g * v) : static_cast<int>((g - 1) * 256 + v * (2 - g)); };
    std::vector<int> out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const std::array<int, 3> p = ClipPixel(x, y, position - object_->ple_StartZeit);
        const int luma = (77 * p[2] + 150 * p[1] + 29 * p[0] + 128) >> 8;
        for (int c = 0; c < 3; ++c) {
          const int s = amount == 0 ? p[c] : fxtest::Clamp255(luma + (((p[c] - luma) * f) >> 10));
          out.push_back(bright(s));
        }
      }
    return out;
  }

  static std::vector<int> Pixels(BITMAPINFOHEADER* frame) {
    std::vector<int> out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int v : Pixel(frame, x, y)) out.push_back(v);
    return out;
  }

  VideoEffectHostServices host_;
  VideoEngineServices video_;
  InsertServices insert_;
  MediaFrameServices frames_;
  ArrangementServices arrangement_;
};

TEST_F(EffectRender, BrightnessAndAKeyFramedSaturationShowInTheRenderedFrames) {
  On(RFX_BRIGHTNESS, 6000);
  Keyed(RFX_SATURATION, -16384, 44100, 16384);
  struct At {
    int32_t position;
    int32_t saturation;  // the envelope's value there
  };
  for (At at : {At{0, -16384}, At{11025, -16384 + 8192}, At{44100, 16384}}) {
    SCOPED_TRACE(at.position);
    BITMAPINFOHEADER* frame = Render(movie_, at.position, {kW, kH});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Pixels(frame), Expected(at.position, 6000, at.saturation));
  }
}

// A new movie's master object changes no frame; a brightness set on it for
// the whole movie shows in every frame, wherever the master object lies.
TEST_F(EffectRender, TheMasterObjectsBrightnessShowsInEveryFrameOfTheMovie) {
  const int32_t positions[] = {0, 4410 * 7, 44100 * 9};
  std::vector<std::vector<int>> plain;
  for (int32_t at : positions) {
    BITMAPINFOHEADER* frame = Render(movie_, at, {kW, kH});
    ASSERT_NE(frame, nullptr);
    plain.push_back(Pixels(frame));
  }
  PlayListEntry* master = AddMasterPlaceholderObject(movie_);
  ASSERT_NE(master, nullptr);
  ASSERT_EQ(master, GetFirstMasterObject(movie_));
  EXPECT_FALSE(HasMasterEffectFlags(master)) << "every master effect starts off";
  EXPECT_FALSE(GetVideoEffectHostServices().hasMasterVideoEffects(master));
  for (size_t i = 0; i < std::size(positions); ++i) {
    SCOPED_TRACE(positions[i]);
    BITMAPINFOHEADER* frame = Render(movie_, positions[i], {kW, kH});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(plain[i], Pixels(frame)) << "a new master object leaves the frames as they were";
  }

  master->ple_EffectValues[RFX_BRIGHTNESS] = 6000;
  SFXSetActive(master, RFX_BRIGHTNESS);
  EXPECT_TRUE(GetVideoEffectHostServices().hasMasterVideoEffects(master));
  for (int32_t at : positions) {
    SCOPED_TRACE(at);
    BITMAPINFOHEADER* frame = Render(movie_, at, {kW, kH});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Pixels(frame), Expected(at, 6000, 0));
  }
  // The master object's placeholder picture, which the movie opened for it,
  // goes with the fixture's projects, after the movie.
  if (ProjektInfo* placeholder = FindProjektByFileName(kMasterPlaceholderFileName, PROJEKT_LIST_MEDIA))
    projekts_.push_back(placeholder);
}

// The effect preview runs the colour-mask pass and then the effects; the
// mask runs once, around the colour corrections, and the preview's frame is
// the one the effects alone give.
TEST_F(EffectRender, ThePreviewsColourMaskPassLeavesTheMaskToItsPlaceAmongTheEffects) {
  uint8_t* mask = AllocObjectColorMask(object_);
  ASSERT_NE(mask, nullptr);
  for (int i = 0; i < 256; ++i) {
    mask[kColorMaskRed + i] = i >= 128 ? 255 : 0;
    mask[kColorMaskGreen + i] = mask[kColorMaskBlue + i] = 255;
  }
  On(RFX_COLOR_MASK, 0);
  On(RFX_BRIGHTNESS, -16384);
  const int32_t position = 4410 * 2;
  fxtest::Frame preview(kW, kH), engine(kW, kH), before(kW, kH);
  for (fxtest::Frame* f : {&preview, &engine, &before}) f->Fill([&](int x, int y) { return ClipPixel(x, y, position); });
  const RECT whole{0, 0, kW, kH};
  const vfx::StepObserver previous = vfx::SetStepObserver(&RecordStep);
  g_steps.clear();
  ApplyColorMaskPass(preview.Header(), preview.Bits(), object_, movie_, position, 0);
  EXPECT_EQ(preview.Pixels(), before.Pixels()) << "the pass leaves the mask to the effects";
  ApplyObjectVideoEffects(preview.Header(), preview.Bits(), nullptr, nullptr, &whole, object_, movie_, position,
                          false, 0);
  const std::vector<std::string> previewSteps = g_steps;
  g_steps.clear();
  ApplyObjectVideoEffects(engine.Header(), engine.Bits(), nullptr, nullptr, &whole, object_, movie_, position, false,
                          0);
  vfx::SetStepObserver(previous);
  EXPECT_EQ(previewSteps, (std::vector<std::string>{"ple_ColorMask", "RFX_BRIGHTNESS", "ple_ColorMask", "Fade"}));
  EXPECT_EQ(previewSteps, g_steps);
  EXPECT_EQ(preview.Pixels(), engine.Pixels());
  // Only the masked colours (red from 128 up) are darkened, by half.
  const std::vector<int> got = preview.Pixels(), was = before.Pixels();
  int darkened = 0;
  for (size_t i = 0; i < got.size(); i += 3) {
    const bool masked = was[i + 2] >= 128;
    darkened += masked;
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(got[i + c], masked ? was[i + c] / 2 : was[i + c]) << i;
  }
  EXPECT_GT(darkened, 0);
  FreeObjectColorMask(object_);
}

// A picture moved by a fraction of a pixel at its own size is drawn by the
// effects' move along x: the engine's frame is the one SmoothMoveX gives for
// the engine's placement, over the black of an empty frame.
TEST_F(EffectRender, AMoveByAFractionRendersAsTheSmoothMoveAlongXGivesIt) {
  const uint32_t savedFlags = InitialSettings.veFlags;
  InitialSettings.veFlags |= VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS | VIDENG_FLAG_HQ_SUBPIXEL_MOVE;
  Keyed(RFX_X_POSITION, 0, 44100, 1000);
  const int32_t position = 4410 * 3;
  double x = 0, y = 0;
  {
    CVideoEngine engine(movie_, position, kW, kH, static_cast<double>(kW) / kH, 0);
    engine.BuildObjectList();
    engine.PrepareList();
    ASSERT_EQ(engine.Count(), 1);
    x = engine.First()->m_dX;
    y = engine.First()->m_dY;
    EXPECT_NE(engine.First()->m_nDrawWord & DRAW_SCALE_SUBPIXEL, 0u) << "a pure move";
  }
  const int f = static_cast<int>(std::lround((x - std::floor(x)) * 256));
  ASSERT_TRUE(f > 0 && f < 256) << x << ": a fractional place";
  BITMAPINFOHEADER* frame = Render(movie_, position, {kW, kH});
  ASSERT_NE(frame, nullptr);
  fxtest::Frame source(kW, kH), want(kW, kH);
  source.Fill([&](int px, int py) { return ClipPixel(px, py, position - object_->ple_StartZeit); });
  ASSERT_EQ(S_OK, vfx::SmoothMoveX(want.Header(), nullptr, x, static_cast<int32_t>(std::lround(y)), source.Header(),
                                   nullptr));
  EXPECT_EQ(Pixels(frame), want.Pixels());
  InitialSettings.veFlags = savedFlags;
}

TEST_F(EffectRender, SeveralRenderThreadsRenderOneMovieAtOnce) {
  On(RFX_BRIGHTNESS, -5000);
  On(FX_ECHO, 0);  // each thread keeps its own echo frames
  Keyed(RFX_SATURATION, 8000, 44100, 8000);
  const std::vector<int> still = Expected(4410 * 3, -5000, 8000);
  constexpr int kThreads = 4;
  std::atomic<int> matching{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      CGraphicBuffers buffers;
      if (!buffers.CheckBuffersSize(kW, kH, __FILE__, __LINE__)) return;
      RECT rect{0, 0, kW, kH};
      bool same = true;
      // The same frame again and again: the echo of a still picture is the
      // picture (its first frame exactly, the blends within their truncation).
      for (int i = 0; i < 5; ++i) {
        BITMAPINFOHEADER* frame = DrawRealTimeBMPandAVIToBuffers(movie_, 4410 * 3, nullptr, &rect, {kW, kH},
                                                                 static_cast<double>(kW) / kH, &buffers, 0);
        if (!frame) {
          same = false;
          continue;
        }
        const std::vector<int> got = Pixels(frame);
        for (size_t k = 0; k < got.size(); ++k) same = same && std::abs(got[k] - still[k]) <= (i == 0 ? 0 : 1);
      }
      if (same) ++matching;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(matching.load(), kThreads);
}

}  // namespace
