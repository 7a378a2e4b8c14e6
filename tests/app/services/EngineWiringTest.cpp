// The engine as the program wires it (InstallServices, as main calls it): the
// model's edits reach the frame caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/SamplePages.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "platform/ui/UiTest.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheMonitor.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/media/MediaFrameTable.h"

namespace {

constexpr int32_t kFrame = 1920;  // samples of a frame at 48000 Hz and 25 frames a second

class EngineWiring : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    InstallServices();
    settings_ = GetFrameCacheSettings();
    GetFrameCacheSettings().useDynamicFrameCache = 1;
    // The cache takes frames of any movie while its benchmark runs, as it
    // takes those of a playing one.
    SetFrameCacheBenchmarkRunning(true);
    movie_ = NewProjekt(PROJEKT_MOVIE, "movie.vip", 0);
    ASSERT_NE(nullptr, movie_);
  }
  void TearDown() override {
    if (CDynamicFrameCache* window = GetFrameCacheWindow()) window->DestroyWindow();
    JxDestroyThreadWindows();
    ClearOutFrameCache();
    SetFrameCacheBenchmarkRunning(false);
    GetFrameCacheSettings() = settings_;
    if (movie_) DeleteProjekt(movie_);
    FreeProgramBase();
  }

  static ProjektInfo* NewProjekt(int32_t type, const char* name, uint32_t flags) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = type;
    params.npp_TrackCount = 2;
    params.npp_FileName = name;
    params.npp_DirName = "";
    params.npp_Sample.sp_Flags = flags;
    params.npp_Sample.sp_Length = 48000;
    ProjektInfo* projekt = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    if (projekt) {
      projekt->pi_Periods = 48000;
      projekt->pi_FrameRate = 25.0;
    }
    return projekt;
  }

  // Frames 0 to 4 of the movie rendered into the out-frame cache.
  void FillCache() {
    for (int32_t f = 0; f < 5; ++f) {
      BITMAPINFOHEADER* frame = CreateLpbi(16, 16, 24, MEMTYPE_FRAME_CACHE);
      ASSERT_NE(nullptr, frame);
      RenderedFrame(frame, f);
      FreeLpbiBlock(frame, MEMTYPE_FRAME_CACHE);
    }
    ASSERT_EQ(5, CountOutFrames());
  }
  void RenderedFrame(BITMAPINFOHEADER* frame, int32_t f) {
    ++FrameCaches().sb_RenderCount;
    ASSERT_TRUE(PutOutFrameIntoCache(movie_, frame, f * kFrame));
  }
  int CachedFramesOfMovie() {
    int count = 0;
    for (int32_t f = 0; f < 5; ++f)
      if (FindOutFrameCacheNode(movie_, f * kFrame)) ++count;
    return count;
  }

  FrameCacheSettings settings_;
  ProjektInfo* movie_ = nullptr;
};

// After each edit call the cache holds nothing of the movie as it was and
// the render count starts again.
TEST_F(EngineWiring, EditsAndUndoStepsEmptyTheOutFrameCache) {
  struct Case {
    const char* call;
    std::function<void(ProjektInfo* movie)> run;
  };
  const std::vector<Case> cases = {
      {"CreateUndoProjekt", [](ProjektInfo* movie) { ASSERT_NE(nullptr, CreateUndoProjekt(movie)); }},
      {"RestoreFromUndoProjekt",
       [](ProjektInfo* movie) {
         ProjektInfo* step = GetCurrentUndoProjekt(movie);
         ASSERT_NE(nullptr, step);
         RestoreFromUndoProjekt(movie, step);
       }},
      {"an undo step",
       [](ProjektInfo* movie) {
         // Undo goes back one of the two steps the movie then has.
         ASSERT_GE(movie->pi_UndoProjekts, 1);
         UndoProjekt(movie);
       }},
      // A media project that no movie uses is the program's to close at an
      // undo step, so this one is made just for its own call.
      {"FreeMediaProjectFrames",
       [](ProjektInfo*) {
         ProjektInfo* media = NewProjekt(PROJEKT_MEDIA, "clip.mts", SF_VIDEO);
         ASSERT_NE(nullptr, media);
         FreeMediaProjectFrames(media);
         DeleteProjekt(media);
       }},
  };
  // Two steps to go back through.
  ASSERT_NE(nullptr, CreateUndoProjekt(movie_));
  ASSERT_NE(nullptr, CreateUndoProjekt(movie_));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    FillCache();
    ASSERT_EQ(5, CachedFramesOfMovie());
    ASSERT_GE(FrameCaches().sb_RenderCount.load(), 4);
    c.run(movie_);
    EXPECT_EQ(-1, FrameCaches().sb_RenderCount.load());
    EXPECT_EQ(0, CachedFramesOfMovie());
    EXPECT_EQ(0, CountOutFrames());
  }
}

// The reads of a decoded sample are timed and shown in the frame cache
// monitor's time strip, in the colour the sample pages give them.
TEST_F(EngineWiring, DecodedReadsArePlottedInTheFrameCacheMonitor) {
  ShowFrameCacheWindow();
  CDynamicFrameCache* window = GetFrameCacheWindow();
  ASSERT_NE(nullptr, window);
  const SampleDecoderServices decoder = SetSampleDecoderServices(SampleDecoderServices{});
  SetSampleDecoderServices(decoder);
  ASSERT_NE(nullptr, decoder.plotCacheTiming);
  // The time strip's marks in the sample pages' magenta, or the darker mix
  // of it the monitor takes where the pure colour would not read on white.
  const auto magentaMarks = [window] {
    const QImage picture = JxReadWindowPixels(window->m_hWnd, true);
    EXPECT_FALSE(picture.isNull());
    int marks = 0;
    for (int y = picture.height() / 2; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb p = picture.pixel(x, y);
        marks += qRed(p) >= 100 && qBlue(p) >= 100 && qGreen(p) * 2 < std::min(qRed(p), qBlue(p));
      }
    return marks;
  };
  const int before = magentaMarks();
  // A read of the last 3 ms, timed as the sample pages time it.
  const double now =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  EXPECT_EQ(1, decoder.plotCacheTiming(0xFF00FF, now - 3, now));
  EXPECT_GT(magentaMarks(), before);
}

}  // namespace
