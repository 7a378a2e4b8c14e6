// What the cache tests share: a movie at 48000 Hz and 25 frames per second
// (1920 samples a frame), frames of one colour, a stand-in render core and
// play unit behind the caches' services, and the trace log read back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"

namespace cachetest {

constexpr int32_t kFrame = 1920;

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

// What the stand-ins saw.
struct Stage {
  int32_t playUnitState = PLAYUNIT_STATE_RUNNING;
  bool playing = false;
  std::vector<int32_t> rendered;     // positions the render core was asked for
  std::vector<uint8_t> painted;      // first byte of each painted frame
  int width = 16, height = 16, bitCount = 24;
  HWND mainFrame = nullptr;
};
inline Stage* g_stage = nullptr;

// Renders a frame whose bytes are its frame number and stores it the way the
// engine does.
inline int32_t StageRender(ProjektInfo* project, int32_t position, uint32_t) {
  g_stage->rendered.push_back(position);
  BITMAPINFOHEADER* frame =
      MakeFrame(g_stage->width, g_stage->height, g_stage->bitCount, static_cast<uint8_t>(position / kFrame));
  PutOutFrameIntoCache(project, frame, position);
  FreeFrame(frame);
  return 0;
}

class CacheTest : public testing::Test {
 protected:
  void SetUp() override {
    g_stage = &stage_;
    movie_ = std::make_unique<ProjektInfo>();
    movie_->pi_Periods = 48000;
    movie_->pi_FrameRate = 25.0;
    movie_->pi_Type = 2;
    settingsBefore_ = GetFrameCacheSettings();
    FrameCacheSettings& s = GetFrameCacheSettings();
    s.useDynamicFrameCache = 1;
    s.useDynamicInFrameCache = 1;
    s.noUseDynamicFrameCacheMemoryManagement = 1;
    s.numberOfPreLoadFrames = 10;
    servicesBefore_ = FrameCacheServiceSlot().Update([](FrameCacheServices& set) {
      set.renderFrame = StageRender;
      set.paintFrame = [](ProjektInfo*, BITMAPINFOHEADER* bitmap) { g_stage->painted.push_back(FirstByte(bitmap)); };
      set.playUnitState = [](ProjektInfo*) { return g_stage->playUnitState; };
      set.isPlaybackRunning = [] { return g_stage->playing; };
      set.mainFrame = [] { return g_stage->mainFrame; };
    });
    ClearOutFrameCache();
    ClearInFrameCache();
    FrameCaches().sb_CacheFlags = 0;
    ResetLastShownFrameStamp();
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
    GetFrameCacheSettings() = settingsBefore_;
    SetLogLevel(0);
    SetLogLevel(logLevel_);
    GetGlobalLogger()->SetFileName(GetDefaultLogFileName().c_str());
    g_stage = nullptr;
  }
  std::string Log() {
    SetLogLevel(0);
    SetLogLevel(1);
    return jxtest::ReadFileText(logFile_);
  }
  ProjektInfo* Movie() { return movie_.get(); }

  Stage stage_;
  std::unique_ptr<ProjektInfo> movie_;
  FrameCacheSettings settingsBefore_;
  FrameCacheServices servicesBefore_;
  std::string logFile_;
  int logLevel_ = 0;
};

}  // namespace cachetest
