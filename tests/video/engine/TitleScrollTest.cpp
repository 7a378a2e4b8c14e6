// Roll and crawl of titles: where the scrolled title lands at the start and
// the end of its time, and what a title without a time range does.
#include <gtest/gtest.h>

#include "video/engine/EngineFixture.h"
#include "video/engine/VideoListEntry.h"

namespace {

class TitleScroll : public EngineTest {
 protected:
  // A 16 × 8 title picture of one colour with an opaque alpha.
  void SetUp() override {
    EngineTest::SetUp();
    colour_ = CreateLpbi(16, 8, 24, MEMTYPE_VIDEO);
    alpha_ = CreateLpbi(16, 8, 8, MEMTYPE_VIDEO);
    std::memset(GetLpbiPixels(colour_), 200, GetLpbiImageSize(colour_));
    std::memset(GetLpbiPixels(alpha_), 255, GetLpbiImageSize(alpha_));
  }
  void TearDown() override {
    FreeLpbiBlock(colour_, MEMTYPE_VIDEO);
    FreeLpbiBlock(alpha_, MEMTYPE_VIDEO);
    EngineTest::TearDown();
  }
  // The columns of row 4 of the scrolled alpha that the title covers.
  static std::pair<int, int> CoveredColumns(BITMAPINFOHEADER* alpha) {
    const BYTE* row = GetLpbiPixels(alpha) + LpbiStride(alpha->biWidth, 8) * (alpha->biHeight - 1 - 4);
    int first = -1, last = -1;
    for (int x = 0; x < alpha->biWidth; ++x)
      if (row[x] > 128) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }
  BITMAPINFOHEADER* colour_ = nullptr;
  BITMAPINFOHEADER* alpha_ = nullptr;
};

TEST_F(TitleScroll, ACrawlRunsFromTheRightEdgeOutOverTheLeftEdge) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = AddVideo(Track(movie, 0), 0, 1000, nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  title->ple_TitleScrollFlags = 0x10;
  struct Case {
    int32_t position;
    std::pair<int, int> covered;  // -1: nothing covered
  };
  // At progress 0 the title's left edge is the frame's right edge (nothing
  // shows); at a half it stands at 24 (64 - 40); at 1
  // its right edge is the frame's left edge.
  for (const Case& c : {Case{0, {-1, -1}}, Case{500, {24, 39}}, Case{1000, {-1, -1}}, Case{750, {4, 19}}}) {
    BITMAPINFOHEADER* source = colour_;
    BYTE* bits = GetLpbiPixels(colour_);
    BITMAPINFOHEADER* alpha = alpha_;
    BYTE* alphaBits = GetLpbiPixels(alpha_);
    RECT rect{0, 0, 16, 8};
    ASSERT_EQ(ScrollTitleFrame(title, c.position, 64, 48, &source, &bits, &alpha, &alphaBits, 0, &rect), 0);
    EXPECT_EQ(rect.right, 64);
    EXPECT_EQ(rect.bottom, 8);
    EXPECT_EQ(CoveredColumns(alpha), c.covered) << c.position;
  }
}

TEST_F(TitleScroll, TitlesWithoutATimeOrScrollStayAsTheyAre) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = AddVideo(Track(movie, 0), 500, 500, nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  title->ple_TitleScrollFlags = 0x20;
  BITMAPINFOHEADER* source = colour_;
  BYTE* bits = GetLpbiPixels(colour_);
  RECT rect{0, 0, 16, 8};
  EXPECT_EQ(ScrollTitleFrame(title, 500, 64, 48, &source, &bits, nullptr, nullptr, 0, &rect), 1);
  EXPECT_EQ(source, colour_);
  title->ple_EndZeit = 1000;
  title->ple_TitleScrollFlags = 0;
  EXPECT_EQ(ScrollTitleFrame(title, 500, 64, 48, &source, &bits, nullptr, nullptr, 0, &rect), 1);
  EXPECT_EQ(ScrollTitleFrame(title, 500, 64, 48, nullptr, &bits, nullptr, nullptr, 0, &rect), E_INVALIDARG);
}

}  // namespace
