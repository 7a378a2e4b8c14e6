// The buffers a render draws into, reached the way the engine reaches them:
// CheckBuffers before every render, the log lines it writes, the memory it
// holds under its type.
#include "video/engine/EngineFixture.h"

#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheSettings.h"

namespace {

constexpr int32_t kType = MEMTYPE_VIDEO_MONITOR;

int32_t Held() { return Memory[kType].load(); }

// The resize lines are written at the engine category's level.
class GraphicBuffersTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    level_ = VideoEngineLogCategory().GetLevel();
    VideoEngineLogCategory().SetLevel(2);
  }
  void TearDown() override {
    VideoEngineLogCategory().SetLevel(level_);
    EngineTest::TearDown();
  }
  int32_t level_ = 0;
};

TEST_F(GraphicBuffersTest, BuffersAreReallocatedOutsideOneToTwiceTheNeedAndReformattedInside) {
  struct Step {
    SIZE size;
    const char* logged;  // "reallocate", "reformat" or "" (nothing done)
    DWORD needed;
    DWORD allocation;  // bytes of each colour buffer
  };
  const Step steps[] = {
      {{720, 576}, "reallocate", 1244200, 1244200},
      {{720, 576}, "", 0, 1244200},  // the same request again
      {{1440, 1152}, "reallocate", 4976680, 4976680},
      {{720, 576}, "reallocate", 1244200, 1244200},  // twice the need is less than the allocation
      {{704, 576}, "reformat  ", 1216552, 1244200},
      {{720, 576}, "reformat  ", 1244200, 1244200},
  };
  CGraphicBuffers buffers;
  const int32_t before = Held();
  size_t seen = 0;
  for (const Step& s : steps) {
    BITMAPINFOHEADER* colour = buffers.GetColorBuffer();
    LogCapture log;
    ASSERT_TRUE(buffers.CheckBuffersSize(s.size.cx, s.size.cy, "Test", 7));
    const std::string all = log.Text();
    const std::string text = all.size() >= seen ? all.substr(seen) : all;
    seen = all.size();
    if (*s.logged) {
      EXPECT_NE(std::string::npos, text.find(std::string("Test(7) Calling CheckBuffers( ") + std::to_string(s.size.cx) +
                                              "x" + std::to_string(s.size.cy) + " (" + std::to_string(s.needed) +
                                              ") ) to " + s.logged + " video engine buffers"))
          << text;
    } else {
      EXPECT_EQ(std::string::npos, text.find("CheckBuffers")) << text;
      EXPECT_EQ(colour, buffers.GetColorBuffer());
    }
    EXPECT_EQ(s.allocation, buffers.m_nColorBufferSize);
    const BITMAPINFOHEADER* c = buffers.GetColorBuffer();
    EXPECT_EQ(s.size.cx, c->biWidth);
    EXPECT_EQ(s.size.cy, c->biHeight);
    EXPECT_EQ(s.size.cx, buffers.m_pAlpha[1]->biWidth);
    EXPECT_EQ(8, buffers.m_pAlpha[1]->biBitCount);
    EXPECT_EQ(static_cast<DWORD>(((s.size.cx + 3) & ~3) * s.size.cy), buffers.m_pAlpha[1]->biSizeImage);
  }
  // Three colour buffers and two alpha buffers of the last allocation.
  EXPECT_EQ(3 * 1244200 + 2 * (720 * 576 + 40), Held() - before);
  LogCapture log;
  EXPECT_FALSE(buffers.CheckBuffersSize(0, 0, "Test", 8));
  EXPECT_EQ(nullptr, buffers.GetColorBuffer());
  EXPECT_EQ(nullptr, buffers.m_pAlpha[0]);
  EXPECT_EQ(before, Held());
}

TEST_F(GraphicBuffersTest, ANewSizeStartsBlackAndAFormatBeyondTheAllocationIsNeverJustCopied) {
  CGraphicBuffers buffers;
  ASSERT_TRUE(buffers.CheckBuffers({320, 240}, {160, 120}, "Test", 1));
  EXPECT_EQ(160, buffers.GetColorBuffer()->biWidth);
  EXPECT_EQ(static_cast<LONG>(320), buffers.GetAllocatedSize().cx);
  // The same request with a smaller format only takes the format.
  BITMAPINFOHEADER* colour = buffers.GetColorBuffer();
  std::memset(GetLpbiPixels(colour), 0x7F, 100);
  ASSERT_TRUE(buffers.CheckBuffers({320, 240}, {200, 150}, "Test", 2));
  EXPECT_EQ(colour, buffers.GetColorBuffer());
  EXPECT_EQ(200, buffers.m_pColor[2]->biWidth);
  EXPECT_EQ(0x7F, GetLpbiPixels(colour)[99]);
  // A larger format than the buffers hold resizes them.
  ASSERT_TRUE(buffers.CheckBuffers({320, 240}, {640, 480}, "Test", 3));
  EXPECT_EQ(static_cast<LONG>(640), buffers.GetAllocatedSize().cx);
  EXPECT_GE(buffers.m_nColorBufferSize, static_cast<DWORD>(640 * 3 * 480 + 40));
  EXPECT_EQ(0, GetLpbiPixels(buffers.GetColorBuffer())[99]);
  // And the same request again finds them ready.
  colour = buffers.GetColorBuffer();
  LogCapture log;
  ASSERT_TRUE(buffers.CheckBuffers({320, 240}, {640, 480}, "Test", 4));
  EXPECT_EQ(colour, buffers.GetColorBuffer());
  EXPECT_EQ(std::string::npos, log.Text().find("CheckBuffers"));
}

TEST_F(GraphicBuffersTest, TheFormatTakesTheBitCountOfItsFourcc) {
  struct Case {
    DWORD fourcc;
    WORD bits;
  };
  const Case cases[] = {
      {0, 24},
      {MAKEFOURCC('I', '4', '2', '0'), 12},
      {MAKEFOURCC('Y', 'V', '1', '2'), 12},
      {MAKEFOURCC('Y', '4', '1', '1'), 12},
      {MAKEFOURCC('I', 'Y', 'U', 'V'), 12},
      {MAKEFOURCC('Y', 'U', 'Y', '2'), 16},
      {MAKEFOURCC('U', 'Y', 'V', 'Y'), 16},
      {MAKEFOURCC('V', 'Y', 'U', 'Y'), 16},
      {MAKEFOURCC('Y', 'V', 'U', '9'), 9},
      {MAKEFOURCC('M', 'J', 'P', 'G'), 0},
  };
  CGraphicBuffers buffers;
  for (const Case& c : cases) {
    ASSERT_TRUE(buffers.SetFormat(721, 576, c.fourcc));
    const BITMAPINFOHEADER& f = buffers.GetFormat();
    EXPECT_EQ(c.bits, f.biBitCount) << c.fourcc;
    EXPECT_EQ(c.fourcc, f.biCompression);
    EXPECT_EQ(1, f.biPlanes);
    EXPECT_EQ(static_cast<DWORD>(576 * (((721 * c.bits + 31) >> 3) & ~3)), f.biSizeImage) << c.fourcc;
  }
  EXPECT_FALSE(buffers.SetFormat(0, 576, 0));
  EXPECT_FALSE(buffers.SetFormat(720, 0, 0));
  EXPECT_EQ(721, buffers.GetFormat().biWidth);
}

TEST_F(GraphicBuffersTest, AMovieRenderedIntoTheBuffersFollowsTheirSize) {
  ProjektInfo* movie = NewMovie(1);
  AddVideo(Track(movie, 0), 0, 48000, FlatMedia(10, 20, 30));
  CGraphicBuffers buffers;
  for (SIZE size : {SIZE{64, 48}, SIZE{128, 96}, SIZE{100, 75}}) {
    const RECT rect{0, 0, size.cx, size.cy};
    BITMAPINFOHEADER* frame =
        DrawRealTimeBMPandAVIToBuffers(movie, 100, nullptr, &rect, size, 4.0 / 3.0, &buffers, DRBAA_NO_DEVICE);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(size.cx, frame->biWidth);
    EXPECT_EQ(30, GetLpbiPixels(frame)[2]);
  }
  EXPECT_EQ(static_cast<LONG>(128), buffers.GetAllocatedSize().cx);  // 100 × 75 needs more than half of it
}

}  // namespace

namespace {

// The cached frames ahead of playback match the buffers' format: a request
// that keeps the format (the monitor's window asking for its own size, then
// a render for the movie's) keeps them; a new format drops them.
TEST_F(GraphicBuffersTest, OnlyANewFormatDropsTheFramesCachedAhead) {
  struct Step {
    SIZE requested, format;
    int32_t cachedAfter;
  };
  const Step steps[] = {
      {{360, 330}, {320, 240}, 1},  // another request, the same format
      {{320, 240}, {320, 240}, 1},  // and back
      {{1440, 1152}, {320, 240}, 1},  // reallocated, the same format
      {{320, 240}, {160, 120}, 0},  // a new format
  };
  const FrameCacheSettings settings = GetFrameCacheSettings();
  GetFrameCacheSettings().useDynamicFrameCache = 1;
  SetFrameCacheBenchmarkRunning(true);
  auto movie = std::make_unique<ProjektInfo>();
  CGraphicBuffers buffers;
  ASSERT_TRUE(buffers.CheckBuffers({320, 240}, {320, 240}, "Test", 1));
  for (const Step& s : steps) {
    ClearOutFrameCache();
    ASSERT_TRUE(PutOutFrameIntoCache(movie.get(), buffers.GetColorBuffer(), 0));
    ASSERT_TRUE(buffers.CheckBuffers(s.requested, s.format, "Test", 2));
    EXPECT_EQ(s.cachedAfter, CountOutFrames()) << s.requested.cx << "x" << s.requested.cy;
  }
  ClearOutFrameCache();
  SetFrameCacheBenchmarkRunning(false);
  GetFrameCacheSettings() = settings;
}

}  // namespace
