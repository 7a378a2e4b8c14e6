// Mirror and flip effects on a frame and its alpha mask, and the palette
// effect with the program's palette bitmap and with files it must refuse.
#include "video/bitmaps/LpbiMirror.h"

#include "platform/win/Folders.h"
#include "support/TestSupport.h"
#include "video/bitmaps/LpbiTestBlocks.h"
#include "video/bitmaps/PalEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

using namespace lpbitest;

namespace {

using Grid = std::vector<std::vector<int>>;

// Colour picture with blue = value, alpha mask with the value + 100; rows from the top.
struct Frame {
  Block color, alpha;
  // A negative height stores the rows top-down. Cells are written through at(x, y), which counts
  // from the top, so the same grid describes the same picture in both row orders.
  explicit Frame(const Grid& g, bool topDown = false)
      : color(static_cast<int>(g[0].size()), topDown ? -static_cast<int>(g.size()) : static_cast<int>(g.size()), 24),
        alpha(static_cast<int>(g[0].size()), topDown ? -static_cast<int>(g.size()) : static_cast<int>(g.size()), 8) {
    for (size_t y = 0; y < g.size(); ++y)
      for (size_t x = 0; x < g[0].size(); ++x) {
        // Only blue carries the value. The mask gets the value plus 100, so colour bytes that
        // ended up in the mask, or the reverse, would show.
        uint8_t* p = color.at(int(x), int(y));
        p[0] = static_cast<uint8_t>(g[y][x]);
        p[1] = 0x11;
        p[2] = 0x22;
        *alpha.at(int(x), int(y)) = static_cast<uint8_t>(g[y][x] + 100);
      }
  }
  // Reads the blue bytes back into a grid, from the top row down, so stored row order and padding
  // drop out of the comparison.
  Grid Colors() {
    Grid out(color.rows(), std::vector<int>(color.width));
    for (int y = 0; y < color.rows(); ++y)
      for (int x = 0; x < color.width; ++x) out[y][x] = color.at(x, y)[0];
    return out;
  }
  // Takes the 100 off again, so one expected grid serves both the picture and its mask.
  Grid Alphas() {
    Grid out(alpha.rows(), std::vector<int>(alpha.width));
    for (int y = 0; y < alpha.rows(); ++y)
      for (int x = 0; x < alpha.width; ++x) out[y][x] = *alpha.at(x, y) - 100;
    return out;
  }
};

using Effect = std::function<void(BITMAPINFOHEADER*, void*, BITMAPINFOHEADER*, void*)>;

// Each effect runs on a frame with its mask and again on a frame alone, and must give the same
// colours both times.
TEST(LpbiMirror, EffectsTreatColourAndAlphaAlike) {
  // An odd size has a middle row and column that no mirror replaces. From the top, row 0 is copied
  // over row 2 and {4, 5, 6} stays.
  const Grid odd = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  // An even size splits into four equal quadrants. Keeping the top-left one, 1 2 over 5 6, gives 1
  // 2 2 1 as first row and again as last.
  const Grid four = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  struct Case {
    const char* what;
    Grid in;
    bool topDown;
    Effect effect;
    Grid want;
  } cases[] = {
      {"vertical from the top, odd height keeps the middle row", odd, false,
       [](auto* c, auto* cp, auto* a, auto* ap) { MirrorLpbiVertical(c, cp, a, ap, true); },
       {{1, 2, 3}, {4, 5, 6}, {1, 2, 3}}},
      {"vertical from the bottom, top-down rows", odd, true,
       [](auto* c, auto* cp, auto* a, auto* ap) { MirrorLpbiVertical(c, cp, a, ap, false); },
       {{7, 8, 9}, {4, 5, 6}, {7, 8, 9}}},
      {"horizontal from the left", odd, false,
       [](auto* c, auto* cp, auto* a, auto* ap) { MirrorLpbiHorizontal(c, cp, a, ap, true); },
       {{1, 2, 1}, {4, 5, 4}, {7, 8, 7}}},
      {"horizontal from the right", odd, false,
       [](auto* c, auto* cp, auto* a, auto* ap) { MirrorLpbiHorizontal(c, cp, a, ap, false); },
       {{3, 2, 3}, {6, 5, 6}, {9, 8, 9}}},
      {"quadrant top-left", four, false,
       [](auto* c, auto* cp, auto* a, auto* ap) { MirrorLpbiQuadrant(c, cp, a, ap, true, true); },
       {{1, 2, 2, 1}, {5, 6, 6, 5}, {5, 6, 6, 5}, {1, 2, 2, 1}}},
      {"quadrant bottom-right", four, false,
       [](auto* c, auto* cp, auto* a, auto* ap) { MirrorLpbiQuadrant(c, cp, a, ap, false, false); },
       {{16, 15, 15, 16}, {12, 11, 11, 12}, {12, 11, 11, 12}, {16, 15, 15, 16}}},
      {"quadrant top-right, top-down", four, true,
       [](auto* c, auto* cp, auto* a, auto* ap) { MirrorLpbiQuadrant(c, cp, a, ap, false, true); },
       {{4, 3, 3, 4}, {8, 7, 7, 8}, {8, 7, 7, 8}, {4, 3, 3, 4}}},
      {"flip vertical", odd, false, [](auto* c, auto* cp, auto* a, auto* ap) { FlipLpbiVertical(c, cp, a, ap); },
       {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}},
      {"flip horizontal", odd, false,
       [](auto* c, auto* cp, auto* a, auto* ap) { FlipLpbiHorizontal(c, cp, a, ap); },
       {{3, 2, 1}, {6, 5, 4}, {9, 8, 7}}},
      {"1x1 stays", {{5}}, false, [](auto* c, auto* cp, auto* a, auto* ap) { FlipLpbiHorizontal(c, cp, a, ap); },
       {{5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Effects work in place, so every case starts from a new frame.
    Frame f(c.in, c.topDown);
    c.effect(f.color.header(), f.color.pixels(), f.alpha.header(), f.alpha.pixels());
    EXPECT_EQ(c.want, f.Colors());
    EXPECT_EQ(c.want, f.Alphas());
    Frame alone(c.in, c.topDown);
    // Null for both mask arguments means there is no mask, and the colours must still be changed.
    c.effect(alone.color.header(), alone.color.pixels(), nullptr, nullptr);
    EXPECT_EQ(c.want, alone.Colors()) << "without a mask";
  }
}

// The whole blocks are compared, headers and row padding included. Five pixels take 15 of 16 bytes
// in the picture and 5 of 8 in the mask, so a flip that moved padding into the row would be
// caught.
TEST(LpbiMirror, FlippingTwiceRestoresFrameAndMask) {
  Frame f({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}});
  const auto color = f.color.bytes, alpha = f.alpha.bytes;
  for (int i = 0; i < 2; ++i) FlipLpbiHorizontal(f.color.header(), f.color.pixels(), f.alpha.header(), f.alpha.pixels());
  EXPECT_EQ(color, f.color.bytes);
  EXPECT_EQ(alpha, f.alpha.bytes);
  // The vertical pair starts from the bytes the horizontal pair has just restored, so one saved
  // copy serves both checks.
  for (int i = 0; i < 2; ++i) FlipLpbiVertical(f.color.header(), f.color.pixels(), f.alpha.header(), f.alpha.pixels());
  EXPECT_EQ(color, f.color.bytes);
  EXPECT_EQ(alpha, f.alpha.bytes);
}

// A palette file of the given size whose ramp r, column c holds
// (blue = c & 255, green = c >> 8, red = r).
std::vector<uint8_t> PaletteFile(int width, int height) {
  // 54 is the 14-byte file header plus the 40-byte info header. Rows get no padding here, which is
  // right only for widths whose rows are a multiple of 4 bytes: 768 × 3 = 2304 is one. Fields not
  // set below stay zero, which includes the compression.
  std::vector<uint8_t> f(54 + static_cast<size_t>(width) * 3 * height);
  f[0] = 'B';
  f[1] = 'M';
  // Offset 10 holds where the pixels start, offset 14 the length of the info header.
  Put32(f, 10, 54);
  Put32(f, 14, 40);
  Put32(f, 18, static_cast<uint32_t>(width));
  Put32(f, 22, static_cast<uint32_t>(height));
  Put16(f, 26, 1);
  Put16(f, 28, 24);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      // The height is positive, so the file runs from the bottom row up and ramp 0 is the lowest
      // row of the picture. Red is one byte and wraps from row 256 on.
      uint8_t* p = f.data() + 54 + (static_cast<size_t>(r) * width + c) * 3;
      p[0] = static_cast<uint8_t>(c & 255);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(r);
    }
  return f;
}

// The palette encodes its own coordinates, so each recoloured pixel tells which column and ramp it
// was taken from.
TEST(PalEffect, RecoloursByBrightnessSumThroughTheChosenRamp) {
  const std::filesystem::path folder = std::filesystem::path(JxProgramDir()) / "Bitmaps";
  // The effect is given the bare name and finds the file in the Bitmaps folder of the program,
  // with .bmp added, so the file has to be written before the effect is built.
  jxtest::WriteFileBytes(folder / "PalTest.bmp", PaletteFile(768, 260));
  CPalEffect effect("PalTest");
  ASSERT_TRUE(effect.IsLoaded());
  Block frame(3, 1, 24);
  uint8_t* p = frame.pixels();
  const uint8_t in[9] = {0, 0, 0, 255, 255, 255, 10, 20, 30};
  std::memcpy(p, in, 9);
  effect.SetRamp(7);
  // The column is 767 minus the sum of the three bytes. For 10 + 20 + 30 = 60 that is 707, stored
  // as blue 195 and green 2. Red is 7 in every pixel, the ramp just chosen.
  effect.Apply(p, 3, 1);
  // Black (S = 0) takes column 767, white (S = 765) column 2, S = 60 column 707.
  EXPECT_EQ((std::vector<uint8_t>{767 & 255, 2, 7, 2, 0, 7, 707 & 255, 2, 7}), std::vector<uint8_t>(p, p + 9));
  std::filesystem::remove(folder / "PalTest.bmp");
}

// An effect whose file was refused can still be applied, and then leaves every byte as it was.
TEST(PalEffect, OtherFilesLeaveFramesUnchanged) {
  const std::filesystem::path folder = std::filesystem::path(JxProgramDir()) / "Bitmaps";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {{"259 rows", PaletteFile(768, 259)}, {"cut short", PaletteFile(768, 260)}, {"missing", {}}};
  // One byte is missing at the end while the header still promises 260 rows, so the header alone
  // can't reveal it.
  cases[1].bytes.resize(cases[1].bytes.size() - 1);
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Empty bytes stand for a file that is not there, so nothing is written.
    if (!c.bytes.empty()) jxtest::WriteFileBytes(folder / "PalBad.bmp", c.bytes);
    CPalEffect effect("PalBad");
    EXPECT_FALSE(effect.IsLoaded());
    Block frame(2, 2, 24, 0x42);
    const auto before = frame.bytes;
    effect.Apply(frame.pixels(), 2, 2);
    EXPECT_EQ(before, frame.bytes);
    // Each case must clean up, or the last one would find the file of the case before it. Removing
    // a file that does not exist only returns false.
    std::filesystem::remove(folder / "PalBad.bmp");
  }
}

// Covers the life of the shared effect object: InitPalEffects creates it, GetPalEffects hands it
// out, and after FreePalEffects the pointer is null, so callers must not keep using it.
TEST(PalEffect, TheProgramPaletteLoadsAtStartUp) {
  InitPalEffects();
  ASSERT_NE(nullptr, GetPalEffects());
  EXPECT_TRUE(GetPalEffects()->IsLoaded()) << "data/Bitmaps/Palette.bmp in the program folder";
  Block frame(1, 1, 24, 0);
  GetPalEffects()->SetRamp(0);
  GetPalEffects()->Apply(frame.pixels(), 1, 1);
  EXPECT_EQ(0u, frame.rgb(0, 0)) << "ramp 0 starts black";
  // The palette has 260 ramps, 0 to 259, so 260 is the first index past its end.
  GetPalEffects()->SetRamp(260);
  GetPalEffects()->Apply(frame.pixels(), 1, 1);  // out of the table: nothing
  FreePalEffects();
  EXPECT_EQ(nullptr, GetPalEffects());
}

}  // namespace
