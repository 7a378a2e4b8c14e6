// The mix step of the engine as it calls it: an object's picture over the
// frame so far, in the object's mix mode, with exact bytes per mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "video/mix/MixImage.h"
#include "video/mix/VideoMix.h"

namespace {

// A play list entry with the sample record it refers to, built anew for each case so that no flag
// carries over from the case before. Tests that need a warp, a range or state bits set them on ple
// afterwards.
struct Entry {
  PlayListEntry ple{};
  SampleInfo source{};
  explicit Entry(uint32_t mix = 0, uint32_t kind = 0x10) {
    ple.ple_VideoMixFlags = mix;
    source.si_Kind = kind;
    // The pointer leads into this same object. A copied Entry would still point at the source of
    // the one it was copied from, so entries stay where they were built and are handed on by
    // reference.
    ple.ple_SourceSample = &source;
  }
};

// One source pixel over one destination pixel in a 3×2 frame (odd width,
// padded rows); the pixel checked is the bottom-right one.
struct OnePixel {
  uint8_t src[3];  // blue, green, red
  uint8_t dst[3];
};

// Runs one mix over two frames that are black but for the checked pixel, and returns that pixel's
// bytes in blue, green, red order. The status is checked with EXPECT because ASSERT can't be used
// in a function that returns a value; after a failure the caller still compares whatever the
// destination holds.
std::array<uint8_t, 3> MixOne(Entry& e, const OnePixel& p, uint32_t volume, int32_t mixType) {
  MixImage d(3, 2, 24), s(3, 2, 24);
  // With y counted from the top, (2, 1) lies in the first stored row at bytes 6 to 8, followed by
  // 3 bytes of padding up to the stride of 12.
  d.Set(2, 1, p.dst[0], p.dst[1], p.dst[2]);
  s.Set(2, 1, p.src[0], p.src[1], p.src[2]);
  EXPECT_EQ(S_OK, VideoMixPrimitive(&d.h, d.px.data(), &s.h, s.px.data(), nullptr, volume, nullptr, nullptr, nullptr,
                                    mixType, &e.ple));
  const uint8_t* r = d.At(2, 1);
  return {r[0], r[1], r[2]};
}

TEST(VideoMix, KeysCutAndRampBySourceColour) {
  struct Case {
    uint32_t mode;
    uint32_t volume;
    OnePixel pixel;
    std::array<uint8_t, 3> expected;
  };
  // The blue key is twice blue less green and red, so it runs up to 510, and 50 % and 20 % of that
  // give A and B. Between them the weight falls linearly: key 178 gives (255 − 178) / (255 − 102)
  // = 77 / 153, about half or 128, which turns 178 into 89 and 89 into 44.
  const Case cases[] = {
      // Blue key 50/20: A = 255, B = 102.
      {VMF_BLUE_BOX, 256, {{255, 0, 0}, {9, 9, 9}}, {9, 9, 9}},          // key 510: transparent
      {VMF_BLUE_BOX, 256, {{60, 60, 60}, {9, 9, 9}}, {60, 60, 60}},      // key 0: opaque
      {VMF_BLUE_BOX, 256, {{178, 89, 89}, {0, 0, 0}}, {89, 44, 44}},     // key 178: w = 128
      {VMF_GREEN_BOX, 256, {{0, 255, 0}, {9, 9, 9}}, {9, 9, 9}},
      {VMF_WHITE_BOX, 256, {{255, 255, 255}, {9, 9, 9}}, {9, 9, 9}},
      {VMF_BLACK_BOX, 256, {{0, 0, 0}, {9, 9, 9}}, {9, 9, 9}},
      {VMF_BLACK_BOX, 256, {{255, 255, 255}, {9, 9, 9}}, {255, 255, 255}},
      // At half volume an opaque source pixel adds to half the destination.
      {VMF_BLUE_BOX, 128, {{60, 60, 60}, {100, 100, 100}}, {110, 110, 110}},
      // Transparent: red 0..10, green 200..255, blue 0..10, widened by 5.
      {VMF_TRANSPARENT, 256, {{3, 198, 14}, {9, 9, 9}}, {9, 9, 9}},
      {VMF_TRANSPARENT, 255, {{3, 198, 14}, {100, 100, 100}}, {3, 198, 14}},  // red 14 > 9: outside
      {VMF_TRANSPARENT, 256, {{3, 100, 14}, {9, 9, 9}}, {3, 100, 14}},
  };
  for (const Case& c : cases) {
    Entry e(c.mode);
    // Every key range is filled for every case, so the mode flag alone decides which one counts.
    e.ple.ple_BlueBoxRange[0] = e.ple.ple_GreenBoxRange[0] = e.ple.ple_WhiteBoxRange[0] = 50;
    e.ple.ple_BlueBoxRange[1] = e.ple.ple_GreenBoxRange[1] = e.ple.ple_WhiteBoxRange[1] = 20;
    e.ple.ple_BlackBoxRange[0] = 50;
    e.ple.ple_BlackBoxRange[1] = 20;
    // The pairs run red, green, blue, the reverse of the byte order in OnePixel.
    const int32_t transparent[6] = {0, 10, 200, 255, 0, 10};
    std::copy(std::begin(transparent), std::end(transparent), e.ple.ple_TransparentRange);
    EXPECT_EQ(c.expected, MixOne(e, c.pixel, c.volume, VMT_KEY)) << std::hex << c.mode << std::dec << " v" << c.volume;
  }
}

TEST(VideoMix, StampAdditiveAndLumaMixes) {
  struct Case {
    uint32_t mode;
    int32_t type;
    uint32_t volume;
    OnePixel pixel;
    std::array<uint8_t, 3> expected;
  };
  // Stamp at volume 128 adds the source to the faded destination: 100 + 200 / 2 = 200, where a
  // plain blend would give 150. At volume 0 that sum would be 107, yet the destination has to stay
  // at 7. The additive mix at 128 gives 20 + 10 = 30, and 200 + 100 is held at 255 instead of
  // wrapping to 44.
  const Case cases[] = {
      {VMF_STAMP, VMT_OVERLAY, 256, {{1, 2, 3}, {200, 200, 200}}, {1, 2, 3}},
      {VMF_STAMP, VMT_OVERLAY, 128, {{100, 100, 100}, {200, 200, 200}}, {200, 200, 200}},
      {VMF_STAMP, VMT_OVERLAY, 0, {{100, 100, 100}, {7, 7, 7}}, {7, 7, 7}},
      {VMF_MIX, VMT_ADD, 128, {{200, 20, 0}, {200, 20, 0}}, {255, 30, 0}},
      {VMF_MIX, VMT_ADD, 256, {{200, 20, 0}, {200, 20, 0}}, {255, 40, 0}},
  };
  for (const Case& c : cases) {
    Entry e(c.mode);
    EXPECT_EQ(c.expected, MixOne(e, c.pixel, c.volume, c.type)) << std::hex << c.mode << std::dec << " v" << c.volume;
  }
  // Saturating add: the SSE2 block and the plain walk agree.
  for (bool sse2 : {false, true})
    WithSSE2(sse2, [] {
      Entry e(VMF_MIX);
      // A row has 99 bytes of pixels and one of padding, so it does not divide into 16-byte
      // blocks. 200 + 100 would wrap to 44 without saturation.
      MixImage d(33, 5, 24, 200), s(33, 5, 24, 100);
      ASSERT_EQ(S_OK, VideoMixPrimitive(&d.h, d.px.data(), &s.h, s.px.data(), nullptr, 256, nullptr, nullptr,
                                        nullptr, VMT_ADD, &e.ple));
      EXPECT_EQ(255, d.At(32, 4)[2]);
      EXPECT_EQ(255, d.At(0, 0)[0]);
    });

  // A 24-bit luminance matte with lower = upper: a hard step at 50 %.
  Entry luma(VMF_ALPHA);
  // Half of the largest channel sum, 765, truncates to 382. Equal limits leave a ramp of no width,
  // so there is nothing to divide by: the sum 390 takes the source whole and 360 keeps the
  // destination.
  luma.ple.ple_AlphaLumaRange[0] = luma.ple.ple_AlphaLumaRange[1] = 50;
  MixImage d(2, 1, 24, 10), s(2, 1, 24, 200), a(2, 1, 24);
  a.Set(0, 0, 120, 120, 120);  // sum 360 below the step at 382
  a.Set(1, 0, 130, 130, 130);
  ASSERT_EQ(S_OK, VideoMixPrimitive(&d.h, d.px.data(), &s.h, s.px.data(), nullptr, 256, &a.h, a.px.data(), nullptr,
                                    VMT_OVERLAY, &luma.ple));
  EXPECT_EQ(10, d.At(0, 0)[0]);
  EXPECT_EQ(200, d.At(1, 0)[0]);
}

TEST(VideoMix, ReliefDisplacesTheDestinationByTheSourceGradient) {
  // Threshold 0 and a flat source: every pixel above row 0 is the
  // undisplaced destination plus the source shifted right by 1.
  for (int32_t threshold : {0, 10}) {
    Entry e(VMF_RELIEF);
    e.ple.ple_ReliefThreshold = threshold;
    e.ple.ple_ReliefSourceShift = 1;
    MixImage d(3, 3, 24), s(3, 3, 24, 40);
    // Blue encodes the position, so a displacement by even one pixel would change the value read
    // back.
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 3; ++x) d.Set(x, y, static_cast<uint8_t>(10 * y + x), 0, 0);
    ASSERT_EQ(S_OK, VideoMixPrimitive(&d.h, d.px.data(), &s.h, s.px.data(), nullptr, 256, nullptr, nullptr, nullptr,
                                      VMT_RELIEF, &e.ple));
    // A flat source has a gradient of 0. That meets threshold 0, and 40 >> 1 = 20 is added; it
    // stays below threshold 10, and nothing is added.
    const uint8_t add = threshold == 0 ? 20 : 0;
    EXPECT_EQ(20, d.At(0, 2)[0]) << threshold;  // the bottom row on screen is untouched
    EXPECT_EQ(12 + add, d.At(2, 1)[0]) << threshold;
    EXPECT_EQ(1 + add, d.At(1, 0)[0]) << threshold;
    // The destination's green is 0 everywhere, so this channel shows the added source alone.
    EXPECT_EQ(add, d.At(1, 0)[1]) << threshold;
  }
}

TEST(VideoMix, RefusalsRegionsAndStateBits) {
  Entry e(VMF_STAMP);
  e.ple.ple_MixStateFlags = MIXSTATE_ALPHA_ACTIVE | MIXSTATE_PREMULTIPLIED;
  MixImage d(4, 4, 24, 1), s(4, 4, 24, 2), d32(4, 4, 32), small(3, 4, 24);
  RECT outside{10, 10, 20, 20};
  // A region wholly outside the picture returns 1, neither S_OK nor an error, and leaves both the
  // state bits and the rectangle as they were.
  EXPECT_EQ(1, VideoMixPrimitive(&d.h, d.px.data(), &s.h, s.px.data(), &outside, 256, nullptr, nullptr, nullptr,
                                 VMT_OVERLAY, &e.ple));
  EXPECT_EQ(MIXSTATE_ALPHA_ACTIVE | MIXSTATE_PREMULTIPLIED, e.ple.ple_MixStateFlags);
  EXPECT_EQ(10, outside.left);
  // Source and destination must have the same bit depth.
  EXPECT_EQ(E_INVALIDARG, VideoMixPrimitive(&d32.h, d32.px.data(), &s.h, s.px.data(), nullptr, 256, nullptr, nullptr,
                                            nullptr, VMT_OVERLAY, &e.ple));
  EXPECT_EQ(E_INVALIDARG, VideoMixPrimitive(&d.h, nullptr, &s.h, s.px.data(), nullptr, 256, nullptr, nullptr,
                                            nullptr, VMT_OVERLAY, &e.ple));
  // A smaller source would be read past its end with the destination's rows.
  EXPECT_EQ(E_INVALIDARG, VideoMixPrimitive(&d.h, d.px.data(), &small.h, small.px.data(), nullptr, 256, nullptr,
                                            nullptr, nullptr, VMT_OVERLAY, &e.ple));
  // None of the refused calls has written to the destination.
  EXPECT_EQ(1, d.At(0, 0)[0]);
  RECT part{-5, 1, 2, 3};
  EXPECT_EQ(S_OK, VideoMixPrimitive(&d.h, d.px.data(), &s.h, s.px.data(), &part, 256, nullptr, nullptr, nullptr, 7,
                                    &e.ple));  // unknown type: logged, nothing mixed
  // The premultiplied bit is cleared even though nothing was mixed; the alpha bit survives.
  EXPECT_EQ(MIXSTATE_ALPHA_ACTIVE, e.ple.ple_MixStateFlags);
  // The region is clipped in the caller's own rectangle, from −5 to 0, and the next call goes on
  // with the clipped one.
  EXPECT_EQ(0, part.left);
  EXPECT_EQ(1, d.At(1, 1)[0]);
  EXPECT_EQ(S_OK, VideoMixPrimitive(&d.h, d.px.data(), &s.h, s.px.data(), &part, 256, nullptr, nullptr, nullptr,
                                    VMT_OVERLAY, &e.ple));
  // The region covers columns 0 and 1 of rows 1 and 2. Its right edge is exclusive, so (2, 1)
  // keeps its 1.
  EXPECT_EQ(2, d.At(1, 2)[0]);
  EXPECT_EQ(1, d.At(2, 1)[0]);
  EXPECT_EQ(1, d.At(1, 0)[0]);
}

TEST(VideoMix, TheEngineFormCombinesTheLumaMatteWithTheFrameAlpha) {
  Entry e(VMF_ALPHA);
  e.ple.ple_AlphaLumaRange[0] = 0;
  e.ple.ple_AlphaLumaRange[1] = 100;
  e.ple.ple_MixStateFlags = MIXSTATE_ALPHA_ACTIVE;
  WithSSE2(false, [&] {
    // The matte buffer is written to: the combined alpha replaces its pixels, so a caller can't
    // count on its old content after the call. White has the sum 765, the upper limit of 100 %,
    // and so starts from full alpha.
    MixImage d(3, 2, 24, 0), s(3, 2, 24, 255), frameAlpha(3, 2, 8, 128), matte(3, 2, 24, 255);
    ASSERT_EQ(S_OK, VideoMixPrimitive(&d.h, d.px.data(), &s.h, s.px.data(), &frameAlpha.h, frameAlpha.px.data(), 256,
                                      &matte.h, matte.px.data(), nullptr, &e.ple, nullptr));
    // Matte 255 × frame alpha 128 / 255 = 128, then alpha-mixed.
    EXPECT_EQ(128, matte.px[0]);
    EXPECT_EQ(128, d.At(2, 0)[1]);
    // This form clears the alpha bit as well, while the form with an explicit mix type keeps it.
    EXPECT_EQ(0u, e.ple.ple_MixStateFlags);
  });
}

TEST(VideoMix, ModeTypesAndNames) {
  MixImage a8(2, 2, 8), a24(2, 2, 24);
  struct Case {
    uint32_t mix, warp, state;
    const MixImage* alpha;
    int32_t type, nameId;
  };
  // An alpha picture can change the type but not the name: the blue box with an active alpha
  // becomes an overlay and is still named 3345. A warp flag takes precedence over the mix mode in
  // both answers, and of two key flags green gives the name. A plain stamp has no name, hence −1.
  const Case cases[] = {
      {0, 0, 0, nullptr, VMT_ADD, 3352},
      {VMF_STAMP, 0, 0, nullptr, VMT_OVERLAY, -1},
      {VMF_ALPHA, 0, 0, &a8, VMT_OVERLAY, 3350},
      {VMF_MIX, 0, 0, &a24, VMT_OVERLAY, 3352},
      {VMF_BLUE_BOX, 0, 0, nullptr, VMT_KEY, 3345},
      {VMF_BLUE_BOX, 0, MIXSTATE_ALPHA_ACTIVE, &a8, VMT_OVERLAY, 3345},
      {VMF_GREEN_BOX | VMF_TRANSPARENT, 0, 0, nullptr, VMT_KEY, 3346},
      {VMF_RELIEF, 0, 0, nullptr, VMT_RELIEF, 3344},
      {VMF_STAMP, VWF_GHOST, 0, nullptr, VMT_GHOST, 3342},
      {0, VWF_WATER, 0, nullptr, VMT_WATER, 3343},
  };
  for (const Case& c : cases) {
    Entry e(c.mix);
    e.ple.ple_VideoWarpFlags = c.warp;
    e.ple.ple_MixStateFlags = c.state;
    EXPECT_EQ(c.type, GetObjectMixType(&e.ple, c.alpha ? &c.alpha->h : nullptr, c.alpha ? c.alpha->px.data() : nullptr,
                                       nullptr))
        << std::hex << c.mix << " " << c.warp;
    EXPECT_EQ(c.nameId, GetObjectMixModeNameId(&e.ple)) << std::hex << c.mix << " " << c.warp;
  }
  EXPECT_EQ(VMT_OVERLAY, GetObjectMixType(nullptr, nullptr, nullptr, nullptr));
  // The kind of the source counts too: the blue box is named 3345 for the default kind 0x10, but
  // gets −1 for kind 0x1.
  Entry title(VMF_STAMP, 0x10000), audio(VMF_BLUE_BOX, 0x1);
  EXPECT_EQ(-1, GetObjectMixModeNameId(&title.ple));
  EXPECT_EQ(-1, GetObjectMixModeNameId(&audio.ple));
  title.ple.ple_VideoMixFlags = VMF_RELIEF;
  EXPECT_FALSE(IsPlainStampObject(&title.ple));
}

}  // namespace
