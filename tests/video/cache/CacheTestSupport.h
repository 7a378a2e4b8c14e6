// What the cache tests share: a movie at 48000 Hz and 25 frames per second
// (1920 samples a frame) whose one video object shows frame n in the grey
// n, rendered by the engine's render core into an output target of the test
// (a 32-bit surface that shows what was painted), a stand-in play unit behind
// the caches' services, and the trace log read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "platform/gdi/Gdi.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/engine/EngineFixture.h"
#include "video/engine/EngineServices.h"
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"

namespace cachetest {

constexpr int32_t kFrame = 1920;
// The output target's surface before anything is painted into it.
constexpr uint8_t kUnpainted = 0xEE;

// A packed DIB of one colour: blue, green, red bytes of `value`.
inline BITMAPINFOHEADER* MakeFrame(int width, int height, int bitCount, uint8_t value) {
  BITMAPINFOHEADER* bitmap = CreateLpbi(width, height, bitCount, MEMTYPE_FRAME_CACHE);
  if (!bitmap) return nullptr;
  BYTE* bits = GetLpbiBits(bitmap);
  std::fill(bits, bits + GetLpbiImageSize(bitmap), value);
  return bitmap;
}

inline void FreeFrame(BITMAPINFOHEADER* bitmap) { FreeLpbiBlock(bitmap, MEMTYPE_FRAME_CACHE); }

inline uint8_t FirstByte(BITMAPINFOHEADER* bitmap) { return bitmap ? GetLpbiBits(bitmap)[0] : 0; }

// The play unit the caches ask about, what the movie's frame source was
// asked for, and the output target the engine draws into.
struct Stage {
  int32_t playUnitState = PLAYUNIT_STATE_RUNNING;
  bool playing = false;
  HWND mainFrame = nullptr;
  std::mutex lock;
  std::vector<int32_t> rendered;  // positions whose source frame a render read
  HDC dc = nullptr;
  HBITMAP surface = nullptr;
  HGDIOBJ oldSurface = nullptr;
  uint32_t* pixels = nullptr;
  int width = 16, height = 16;
  CGraphicBuffers buffers;
};
inline Stage* g_stage = nullptr;

// Frame n of the movie's video: every byte n.
inline IJXVideoFrame* NumberedFrame(ProjektInfo*, int32_t local, int32_t, PlayListEntry*) {
  {
    std::lock_guard hold(g_stage->lock);
    g_stage->rendered.push_back(local);
  }
  const LONG width = g_stage->width, height = g_stage->height;
  CVideoFrame* frame = CreateVideoFrame(width, height, 24, false, MEMTYPE_GRAPHICS);
  std::fill_n(frame->GetColorBits(), LpbiStride(width, 24) * static_cast<size_t>(height),
              static_cast<BYTE>(local / kFrame));
  return frame;
}

class CacheTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_stage = &stage_;
    movie_ = NewMovie(1);
    ASSERT_NE(nullptr, movie_);
    movie_->pi_Periods = 48000;
    movie_->pi_FrameRate = 25.0;
    movie_->pi_Res[0] = stage_.width;
    movie_->pi_Res[1] = stage_.height;
    movie_->pi_AspectRatio = 1.0;
    ProjektInfo* media = FlatMedia(0, 0, 0, stage_.width, stage_.height);
    AddVideo(Track(movie_, 0), 0, 2000 * kFrame, media);
    SetVideoFrameReader(&NumberedFrame);
    MakeSurface();
    VideoOutputServices output = GetVideoOutputServices();
    output.discMakerPreview = [](VideoOutputTarget* target) {
      target->dc = g_stage->dc;
      target->rect = RECT{0, 0, g_stage->width, g_stage->height};
      target->buffers = &g_stage->buffers;
      return true;
    };
    outputBefore_ = SetVideoOutputServices(output);
    settingsBefore_ = GetFrameCacheSettings();
    FrameCacheSettings& s = GetFrameCacheSettings();
    s.useDynamicFrameCache = 1;
    s.useDynamicInFrameCache = 1;
    s.noUseDynamicFrameCacheMemoryManagement = 1;
    s.numberOfPreLoadFrames = 10;
    servicesBefore_ = FrameCacheServiceSlot().Update([](FrameCacheServices& set) {
      set.playUnitState = [](ProjektInfo*) { return g_stage->playUnitState; };
      set.isPlaybackRunning = [] { return g_stage->playing; };
      set.mainFrame = [] { return g_stage->mainFrame; };
    });
    ClearOutFrameCache();
    ClearInFrameCache();
    FrameCaches().sb_CacheFlags = 0;
    ResetLastShownFrameStamp();
    Rendered();
    logFile_ = (jxtest::HomeDir() / "cache.log").string();
    GetGlobalLogger()->SetFileName(logFile_.c_str());
    logLevel_ = GetLogLevel();
    SetLogLevel(1);
  }
  void TearDown() override {
    ClearOutFrameCache();
    ClearInFrameCache();
    FrameCaches().sb_CacheFlags = 0;
    FrameCacheServiceSlot().Update([this](FrameCacheServices& set) { set = servicesBefore_; });
    SetVideoOutputServices(outputBefore_);
    GetFrameCacheSettings() = settingsBefore_;
    SetLogLevel(0);
    SetLogLevel(logLevel_);
    GetGlobalLogger()->SetFileName(GetDefaultLogFileName().c_str());
    FreeSurface();
    EngineTest::TearDown();
    g_stage = nullptr;
  }

  // The output target at the stage's size, unpainted.
  void MakeSurface() {
    FreeSurface();
    stage_.dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), stage_.width, -stage_.height, 1, 32, BI_RGB, 0, 0, 0,
                                      0, 0};
    void* bits = nullptr;
    stage_.surface = CreateDIBSection(stage_.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    stage_.pixels = static_cast<uint32_t*>(bits);
    stage_.oldSurface = SelectObject(stage_.dc, stage_.surface);
    Unpaint();
  }
  void FreeSurface() {
    if (!stage_.dc) return;
    SelectObject(stage_.dc, stage_.oldSurface);
    DeleteObject(stage_.surface);
    DeleteDC(stage_.dc);
    stage_.dc = nullptr;
    stage_.pixels = nullptr;
  }
  void Unpaint() {
    std::fill_n(stage_.pixels, static_cast<size_t>(stage_.width) * stage_.height, 0xFF000000u | kUnpainted * 0x010101u);
  }
  // The frame number painted into the output target since the last look (its
  // centre's blue), or -1 when nothing was painted.
  int Painted() {
    const uint32_t centre = stage_.pixels[(stage_.height / 2) * stage_.width + stage_.width / 2];
    Unpaint();
    const int blue = static_cast<int>(centre & 0xFF);
    return blue == kUnpainted ? -1 : blue;
  }
  // The positions whose frames were rendered since the last look.
  std::vector<int32_t> Rendered() {
    std::lock_guard hold(stage_.lock);
    std::vector<int32_t> positions;
    positions.swap(stage_.rendered);
    return positions;
  }
  // A frame the way the engine stores it, without rendering one.
  void Store(int frame, int width, int height, int bitCount) {
    BITMAPINFOHEADER* bitmap = MakeFrame(width, height, bitCount, static_cast<uint8_t>(frame));
    PutOutFrameIntoCache(Movie(), bitmap, frame * kFrame);
    FreeFrame(bitmap);
  }
  std::string Log() {
    SetLogLevel(0);
    SetLogLevel(1);
    return jxtest::ReadFileText(logFile_);
  }
  ProjektInfo* Movie() { return movie_; }

  Stage stage_;
  ProjektInfo* movie_ = nullptr;
  VideoOutputServices outputBefore_;
  FrameCacheSettings settingsBefore_;
  FrameCacheServices servicesBefore_;
  std::string logFile_;
  int logLevel_ = 0;
};

}  // namespace cachetest
