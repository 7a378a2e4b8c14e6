// Text colours made to read on their ground: the contrast measure against
// known pairs, and colours chosen for a light ground taken onto a dark one
// and the other way round.
#include "gui/dialogs/ownerdrawn/ReadableInk.h"

#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"

namespace {

TEST(ReadableInkTest, TheContrastRunsFromOneForEqualColoursToTwentyOneForBlackOnWhite) {
  EXPECT_DOUBLE_EQ(InkContrast(RGB(40, 44, 54), RGB(40, 44, 54)), 1.0);
  EXPECT_NEAR(InkContrast(RGB(0, 0, 0), RGB(255, 255, 255)), 21.0, 1e-9);
  EXPECT_NEAR(InkContrast(RGB(255, 255, 255), RGB(0, 0, 0)), 21.0, 1e-9);
  // Pure blue on the skin's slate, as a reader hardly makes it out.
  EXPECT_NEAR(InkContrast(RGB(0, 0, 255), RGB(40, 44, 54)), 1.6, 0.05);
}

// A colour that reads stays; one that does not moves towards white on a
// dark ground, towards black on a light one, just far enough, and keeps
// the order of its channels (its hue).
TEST(ReadableInkTest, AColourIsLightenedOrDarkenedJustEnoughToReadOnItsGround) {
  const struct {
    COLORREF ink, ground;
    bool lighter;
  } cases[] = {
      {RGB(192, 0, 0), RGB(40, 44, 54), true},      {RGB(0, 0, 255), RGB(40, 44, 54), true},
      {RGB(192, 0, 192), RGB(40, 44, 54), true},    {RGB(128, 164, 210), RGB(236, 236, 236), false},
      {RGB(255, 192, 0), RGB(148, 152, 161), false}, {RGB(79, 114, 166), RGB(40, 44, 54), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.ink << " on " << c.ground);
    ASSERT_LT(InkContrast(c.ink, c.ground), kReadableContrast);
    const COLORREF ink = ReadableInk(c.ink, c.ground);
    EXPECT_GE(InkContrast(ink, c.ground), kReadableContrast);
    // Just far enough: under the contrast plus what one more step could add.
    EXPECT_LT(InkContrast(ink, c.ground), kReadableContrast + 1.0);
    const int sum = GetRValue(ink) + GetGValue(ink) + GetBValue(ink);
    const int before = GetRValue(c.ink) + GetGValue(c.ink) + GetBValue(c.ink);
    EXPECT_EQ(sum > before, c.lighter);
    auto order = [](COLORREF x) {
      return (GetRValue(x) >= GetGValue(x)) * 4 + (GetGValue(x) >= GetBValue(x)) * 2 + (GetRValue(x) >= GetBValue(x));
    };
    EXPECT_EQ(order(ink), order(c.ink));
  }
  EXPECT_EQ(ReadableInk(RGB(255, 192, 0), RGB(40, 44, 54)), RGB(255, 192, 0));
}

// A label half over a fill: the ink reads on the plain ground and on the
// tinted one.
TEST(ReadableInkTest, AnInkForTwoGroundsReadsOnBoth) {
  const COLORREF plain = RGB(236, 236, 236), tinted = RGB(125, 125, 245);
  const COLORREF ink = ReadableInkOnBoth(RGB(128, 164, 210), plain, tinted);
  EXPECT_GE(InkContrast(ink, plain), kReadableContrast);
  EXPECT_GE(InkContrast(ink, tinted), kReadableContrast);
}

// Text drawn into a picture that is later blitted with the skins' colour key
// never takes that magenta: not the ink itself where it would read, nor a mix.
// Finer steps stop nearer the ink, on dark and light grounds alike.
TEST(ReadableInkTest, WithTheColourKeyAvoidedAndFineStepsTheInkReadsNearerAndIsNeverTheKey) {
  InkMixing keyed;
  keyed.avoidColourKey = true;
  EXPECT_EQ(ReadableInk(kInkColourKey, RGB(0, 0, 0)), kInkColourKey) << "it reads there, 6.7 to 1";
  const COLORREF moved = ReadableInk(kInkColourKey, RGB(0, 0, 0), keyed);
  EXPECT_NE(moved, kInkColourKey);
  EXPECT_GE(InkContrast(moved, RGB(0, 0, 0)), kReadableContrast);
  EXPECT_EQ(GetRValue(moved), GetBValue(moved)) << "still a magenta, lightened";

  InkMixing fine = keyed;
  fine.steps = 256;
  const COLORREF grounds[] = {RGB(255, 255, 255), RGB(236, 236, 236), RGB(128, 128, 128), RGB(104, 112, 128),
                              RGB(40, 44, 54),    RGB(22, 24, 30),    RGB(0, 0, 0)};
  for (COLORREF ground : grounds)
    for (COLORREF ink : {RGB(0, 0, 255), kInkColourKey, RGB(192, 0, 0)}) {
      SCOPED_TRACE(testing::Message() << std::hex << ink << " on " << ground);
      const COLORREF coarse = ReadableInk(ink, ground, keyed), nearer = ReadableInk(ink, ground, fine);
      for (COLORREF c : {coarse, nearer}) {
        EXPECT_NE(c, kInkColourKey);
        EXPECT_GE(InkContrast(c, ground), kReadableContrast);
      }
      EXPECT_LE(InkContrast(nearer, ground), InkContrast(coarse, ground) + 1e-9);
    }
}

}  // namespace
