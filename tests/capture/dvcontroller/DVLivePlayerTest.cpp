// The DV live player's timing: the frame stamps of PAL and NTSC, the record
// delay and the silence of frames without sound.
#include <gtest/gtest.h>

#include <set>

#include "capture/dvcontroller/DVLivePlayer.h"

namespace {

// Checks the player's arithmetic with no device or graph. SetFrameFormat turns the frame length
// into stamps of 100 ns units, where 1000 / 29.97 ms rounds to 333667, and the same format decides
// the length of the silence.
TEST(DVLivePlayer, FrameFormatsGiveTheStampSteps) {
  struct Case {
    double ms;
    REFERENCE_TIME step;
  } cases[] = {{40.0, 400000}, {1000.0 / 29.97, 333667}};
  for (const Case& c : cases) {
    CDVLivePlayer player;
    player.SetFrameFormat(c.ms, 48000);
    EXPECT_EQ(player.FrameMs(), c.ms);
    EXPECT_EQ(player.SampleStart(), 0);
    EXPECT_EQ(player.SampleStop(), c.step);
  }
}

TEST(DVLivePlayer, NtscSilenceAlternatesWholeSampleFrames) {
  CDVLivePlayer player;
  player.SetFrameFormat(1000.0 / 29.97, 48000);
  std::set<DWORD> lengths;
  uint64_t total = 0;
  constexpr int kFrames = 3000;
  DWORD previous = 0;
  for (int i = 0; i < kFrames; ++i) {
    // 48000 / 29.97 is about 1601.6 sample frames, which no buffer can hold, so the lengths take
    // turns: 1601 * 4 = 6404 bytes and 1602 * 4 = 6408, on average 6406.
    const DWORD length = player.SilenceLength(7680);
    EXPECT_EQ(length % 4, 0u);
    if (i > 0) {
      EXPECT_NE(length, previous) << i;
    }
    previous = length;
    lengths.insert(length);
    total += length;
  }
  EXPECT_EQ(lengths, (std::set<DWORD>{6404, 6408}));
  EXPECT_EQ(total / kFrames, 6406u);

  // A PAL frame keeps its buffer's length.
  CDVLivePlayer pal;
  pal.SetFrameFormat(40.0, 48000);
  EXPECT_EQ(pal.SilenceLength(7680), 7680u);
}

TEST(DVLivePlayer, RecordDelayAndPlayOut) {
  CDVLivePlayer player;
  EXPECT_EQ(player.RecordDelay(), 5000);
  for (const int32_t ms : {0, 10000, 2500}) {
    player.SetRecordDelay(ms);
    EXPECT_EQ(player.RecordDelay(), ms);
  }
  // Values outside 0 to 10000 are ignored, not clamped, so the earlier 2500 stays.
  player.SetRecordDelay(-1);
  player.SetRecordDelay(10001);
  EXPECT_EQ(player.RecordDelay(), 2500);
  EXPECT_EQ(player.SetPlayOut(nullptr), 0);
  EXPECT_EQ(player.PlayOut(), nullptr);
}

}  // namespace
