// The sub-pixel moves on small frames: a whole position draws nothing and
// says so, a fractional one gives each byte the weighted mean of its two
// neighbours along the move (the frame's own byte at the two edges), the
// alpha planes move alike, and the composing moves lay the picture over the
// frame through its alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "videofx/video4/EffectFixture.h"
#include "videofx/video4/SmoothMove.h"

namespace {

using fxtest::Frame;

constexpr LONG kW = 23, kH = 9;  // odd width: padded rows
constexpr LONG kSW = 5, kSH = 3;

std::array<int, 3> Background(int x, int y) { return {(x * 11 + y * 3) % 256, (x * 5 + 40) % 256, (y * 29 + 7) % 256}; }

// An 8-bit plane as the engine makes it (header, grey table, rows).
struct Plane {
  BITMAPINFOHEADER* header;
  Plane(LONG w, LONG h, int (*value)(int, int)) : header(CreateLpbi(w, h, 8, MEMTYPE_GRAPHICS)) {
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) *At(x, y) = static_cast<BYTE>(value(x, y));
  }
  ~Plane() { FreeLpbiBlock(header, MEMTYPE_GRAPHICS); }
  Plane(const Plane&) = delete;
  Plane& operator=(const Plane&) = delete;
  BYTE* At(LONG x, LONG yFromTop) {
    const LONG h = header->biHeight;
    return GetLpbiPixels(header) + LpbiStride(header->biWidth, 8) * static_cast<size_t>(h - 1 - yFromTop) + x;
  }
};

int SourceAlpha(int x, int y) { return 40 + 50 * x + 7 * y; }
int FrameAlpha(int x, int) { return 10 + x; }

class SmoothMove : public testing::Test {
 protected:
  SmoothMove() : frame(kW, kH), before(kW, kH), source(kSW, kSH) {
    frame.Fill(Background);
    before.Fill(Background);
    source.Fill(fxtest::Pattern);
  }
  Frame frame, before, source;
};

TEST_F(SmoothMove, AWholePositionOrAMissingBitmapDrawsNothing) {
  struct Case {
    double at;
    bool alongX;
    HRESULT result;
  };
  for (Case c : {Case{10.0, true, vfx::kSmoothMoveWholePosition}, Case{-2.0, false, vfx::kSmoothMoveWholePosition},
                 Case{10.999, true, vfx::kSmoothMoveWholePosition},  // rounds to 256
                 Case{-5.5, true, 0}, Case{kW + 0.5, true, 0}, Case{-3.5, false, 0}, Case{kH + 0.25, false, 0}}) {
    SCOPED_TRACE(c.at);
    const HRESULT r = c.alongX ? vfx::SmoothMoveX(frame.Header(), nullptr, c.at, 2, source.Header(), nullptr)
                               : vfx::SmoothMoveY(frame.Header(), nullptr, 4, c.at, source.Header(), nullptr);
    EXPECT_EQ(c.result, r);
    EXPECT_EQ(before.Pixels(), frame.Pixels());
  }
  EXPECT_EQ(vfx::kSmoothMoveNoPointer, vfx::SmoothMoveX(nullptr, nullptr, 1.5, 0, source.Header(), nullptr));
  EXPECT_EQ(vfx::kSmoothMoveNoPointer, vfx::SmoothMoveY(frame.Header(), nullptr, 0, 1.5, nullptr, nullptr));
  source.Header()->biSizeImage = 7;  // disagrees with its rows
  EXPECT_EQ(E_INVALIDARG, vfx::SmoothMoveX(frame.Header(), nullptr, 1.5, 0, source.Header(), nullptr));
  EXPECT_EQ(before.Pixels(), frame.Pixels());
}

TEST_F(SmoothMove, AHorizontalMoveMixesNeighbouringColumns) {
  const int32_t y = 2;
  for (double x : {10.5, 10.25, -1.75, 19.5}) {
    SCOPED_TRACE(x);
    frame.Fill(Background);
    ASSERT_EQ(0, vfx::SmoothMoveX(frame.Header(), nullptr, x, y, source.Header(), nullptr));
    const int ix = static_cast<int>(std::floor(x));
    const int f = static_cast<int>(std::lround((x - ix) * 256));
    for (LONG line = 0; line < kH; ++line)
      for (LONG col = 0; col < kW; ++col)
        for (int c = 0; c < 3; ++c) {
          const int own = before.At(col, line)[c];
          int want = own;
          const int k = col - ix, j = line - y;
          if (j >= 0 && j < kSH && k >= 0 && k <= kSW) {
            const int left = k >= 1 ? source.At(k - 1, j)[c] : own;
            const int right = k < kSW ? source.At(k, j)[c] : own;
            want = (f * left + (256 - f) * right) >> 8;
          }
          ASSERT_EQ(want, frame.At(col, line)[c]) << col << "," << line << " channel " << c;
        }
  }
  // At 10.5 the inner columns are the rounded-down means of two source bytes.
  frame.Fill(Background);
  ASSERT_EQ(0, vfx::SmoothMoveX(frame.Header(), nullptr, 10.5, y, source.Header(), nullptr));
  EXPECT_EQ((source.At(0, 1)[2] + source.At(1, 1)[2]) / 2, frame.At(11, y + 1)[2]);
  EXPECT_EQ((before.At(10, y)[0] + source.At(0, 0)[0]) / 2, frame.At(10, y)[0]);
  EXPECT_EQ((before.At(10 + kSW, y)[1] + source.At(kSW - 1, 0)[1]) / 2, frame.At(10 + kSW, y)[1]);
}

TEST_F(SmoothMove, AVerticalMoveMixesNeighbouringLinesAndTheAlphaMovesAlike) {
  const int32_t x = 6;
  Plane frameAlpha(kW, kH, FrameAlpha), sourceAlpha(kSW, kSH, SourceAlpha);
  for (double y : {3.25, 3.5, -0.75}) {
    SCOPED_TRACE(y);
    frame.Fill(Background);
    for (LONG l = 0; l < kH; ++l)
      for (LONG c = 0; c < kW; ++c) *frameAlpha.At(c, l) = static_cast<BYTE>(FrameAlpha(c, l));
    ASSERT_EQ(0, vfx::SmoothMoveY(frame.Header(), frameAlpha.header, x, y, source.Header(), sourceAlpha.header));
    // Top-down: line iy + m lies between source lines m - 1 and m, the
    // upper one weighing the fraction.
    const int iy = static_cast<int>(std::floor(y));
    const double part = y - iy;
    const int up = static_cast<int>(std::lround(part * 256));
    for (LONG line = 0; line < kH; ++line)
      for (LONG col = 0; col < kW; ++col) {
        const int i = col - x, m = line - iy;
        const bool reached = i >= 0 && i < kSW && m >= 0 && m <= kSH;
        for (int c = 0; c <= 3; ++c) {
          auto value = [&](int j) -> int {
            if (j < 0 || j >= kSH) return c < 3 ? before.At(col, line)[c] : FrameAlpha(col, line);
            return c < 3 ? source.At(i, j)[c] : SourceAlpha(i, j);
          };
          const int own = value(-1);
          const int want = reached ? (up * value(m - 1) + (256 - up) * value(m)) >> 8 : own;
          const int got = c < 3 ? frame.At(col, line)[c] : *frameAlpha.At(col, line);
          ASSERT_EQ(want, got) << col << "," << line << (c < 3 ? " colour" : " alpha");
        }
      }
  }
}

TEST_F(SmoothMove, TheComposingMovesLayThePictureOverTheFrameThroughItsAlpha) {
  Plane frameAlpha(kW, kH, [](int, int) { return 0; }), sourceAlpha(kSW, kSH, [](int, int) { return 255; });
  ASSERT_EQ(vfx::kSmoothMoveComposed,
            vfx::SmoothMoveXCompose(frame.Header(), frameAlpha.header, 4.5, 1, source.Header(), sourceAlpha.header));
  for (LONG col = 0; col < kW; ++col) {
    SCOPED_TRACE(col);
    const int k = col - 4;
    const int cover = k == 0 || k == kSW ? 127 : (k > 0 && k < kSW ? 255 : 0);
    EXPECT_EQ(cover, *frameAlpha.At(col, 1));
    EXPECT_EQ(0, *frameAlpha.At(col, 0)) << "a line the picture does not reach";
    if (k > 0 && k < kSW)  // opaque inside: the plain move's bytes
      EXPECT_EQ((source.At(k - 1, 0)[1] + source.At(k, 0)[1]) / 2, frame.At(col, 1)[1]);
    if (cover == 0) EXPECT_EQ(before.At(col, 1)[1], frame.At(col, 1)[1]);
  }
  // At the left edge half the first column lies over the frame's own colour.
  const int half = (128 * (source.At(0, 0)[0] * 255 / 255)) >> 8;
  EXPECT_EQ(std::min(255, half + (before.At(4, 1)[0] * (255 - 127) + 127) / 255), frame.At(4, 1)[0]);
  // Without both alpha planes the composing move is the plain one.
  Frame plain(kW, kH);
  plain.Fill(Background);
  frame.Fill(Background);
  EXPECT_EQ(0, vfx::SmoothMoveYCompose(frame.Header(), nullptr, 2, 1.5, source.Header(), sourceAlpha.header));
  EXPECT_EQ(0, vfx::SmoothMoveY(plain.Header(), nullptr, 2, 1.5, source.Header(), nullptr));
  EXPECT_EQ(plain.Pixels(), frame.Pixels());
}

}  // namespace
