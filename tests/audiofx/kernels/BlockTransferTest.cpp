/*
 * Moves blocks between 16-bit samples and float buffers in both directions and compares the
 * results with computed values. A SampleBlockTransfer is one request: it names the float block,
 * the sample or a memory buffer used in its place, the position and the bounds, and the same
 * request can go to the read and then to the write. The fixture fills and inspects samples through
 * its own pointers, so an error in one direction can't be hidden by a matching error in the other.
 */
#include "audiofx/kernels/BlockTransfer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/MovieFixture.h"
#include "core/samples/ProcessingFlag.h"
#include "core/samples/SamplePages.h"
#include "records/Sample.h"

namespace audiotest {
namespace {

class BlockTransferTest : public MovieTest {
 protected:
  // A 16-bit sample in memory holding `values`; with `channels` 2 they are
  // interleaved frames.
  SampleInfo* NewSample(const std::vector<int16_t>& values, int32_t channels = 1) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "block.wav";
    params.npp_DirName = "";
    params.npp_SampleRate = kRate;
    // The length counts single values, not frames: 300 stereo frames are passed as 600 values.
    params.npp_Sample.sp_Length = static_cast<int32_t>(values.size());
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_MEMORY;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (!media) return nullptr;
    media_.push_back(media);
    auto* sample = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
    VPointer* p = CreateShortPointer(sample, 0, VP_WRITE, __FILE__, __LINE__);
    for (int16_t v : values) {
      *VPointerData<int16_t>(p) = v;
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    // The channel count is set only after the values are stored, so filling works the same for
    // mono and interleaved data, one 16-bit value at a time.
    sample->si_Channels = channels;
    return sample;
  }
  static std::vector<int16_t> Contents(SampleInfo* sample) {
    std::vector<int16_t> values;
    VPointer* p = CreateShortPointer(sample, 0, VP_READ, __FILE__, __LINE__);
    for (int64_t i = 0; i < sample->si_Length; ++i) {
      values.push_back(*VPointerData<int16_t>(p));
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    return values;
  }
  // The cast to 16 bits doesn't clamp, so callers must pick ranges that fit: 300 values from
  // -32768 in steps of 211 end at 30321.
  static std::vector<int16_t> Ramp(int32_t n, int32_t from, int32_t step) {
    std::vector<int16_t> v(n);
    for (int32_t i = 0; i < n; ++i) v[i] = static_cast<int16_t>(from + step * i);
    return v;
  }
};

}  // namespace

TEST_F(BlockTransferTest, SixteenBitsGoThroughFloatAndBackExactly) {
  // Extremes and a ramp, as a left/right pair and as interleaved stereo.
  std::vector<int16_t> left = Ramp(300, -32768, 211), right = Ramp(300, 32767, -211);
  // With the ramps' first values, each channel now holds both -32768 and 32767, the values an
  // asymmetric scale or a limit of ±32767 would damage.
  left[5] = 32767;
  right[6] = -32768;
  SampleInfo* l = NewSample(left);
  SampleInfo* r = NewSample(right);
  std::vector<int16_t> interleaved;
  for (size_t i = 0; i < left.size(); ++i) interleaved.insert(interleaved.end(), {left[i], right[i]});
  SampleInfo* stereo = NewSample(interleaved, 2);
  ASSERT_TRUE(l && r && stereo);
  struct Case {
    SampleInfo* left;
    SampleInfo* right;
  };
  // A null right sample means that left holds interleaved frames. Both cases must yield the same
  // block of 600 floats, left at 2 * i and right at 2 * i + 1.
  for (const Case c : {Case{l, r}, Case{stereo, nullptr}}) {
    std::vector<float> block(2 * 300);
    SampleBlockTransfer read;
    read.block = block.data();
    read.left = c.left;
    read.right = c.right;
    read.length = 300;
    read.end = 300;
    EXPECT_EQ(ReadSampleBlockAsFloat(read), 0);
    for (int32_t i = 0; i < 300; ++i) {
      ASSERT_EQ(block[2 * i], left[i]) << i;
      ASSERT_EQ(block[2 * i + 1], right[i]) << i;
    }
    // Into fresh samples of zeros, and back out.
    SampleInfo* outLeft = NewSample(std::vector<int16_t>(c.right ? 300 : 600, 0), c.right ? 1 : 2);
    SampleInfo* outRight = c.right ? NewSample(std::vector<int16_t>(300, 0)) : nullptr;
    SampleBlockTransfer write;
    write.block = block.data();
    write.left = outLeft;
    write.right = outRight;
    write.length = 300;
    write.end = 300;
    WriteFloatBlockToSample(write);
    if (c.right) {
      EXPECT_EQ(Contents(outLeft), left);
      EXPECT_EQ(Contents(outRight), right);
    } else {
      EXPECT_EQ(Contents(outLeft), interleaved);
    }
  }
}

TEST_F(BlockTransferTest, ReadsBeforeTheStartAndPastTheEnd) {
  SampleInfo* mono = NewSample(Ramp(100, 1, 1));
  ASSERT_NE(mono, nullptr);
  // Filled with -1 so that a zero found later must have been written by the read.
  std::vector<float> block(100, -1.0f);
  SampleBlockTransfer t;
  t.block = block.data();
  t.left = mono;
  t.length = 100;
  t.end = 100;
  t.mono = 1;
  // At position -10: ten zero frames, then the sample's first 90.
  t.position = -10;
  ReadSampleBlockAsFloat(t);
  for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(block[i], i < 10 ? 0.0f : i - 9.0f) << i;
  // At position 70: thirty frames, the rest stays 0.
  t.position = 70;
  // The block still holds 21 to 91 from index 30 on after the first read, so the zeros expected
  // there show that each read clears the block first.
  ReadSampleBlockAsFloat(t);
  for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(block[i], i < 30 ? i + 71.0f : 0.0f) << i;
  // Without a block only the size is answered.
  t.block = nullptr;
  // The size is in bytes: 100 frames of one 4-byte float. The position is still 70 and doesn't
  // shorten it.
  EXPECT_EQ(ReadSampleBlockAsFloat(t), 400);
  t.mono = 0;
  t.right = mono;
  EXPECT_EQ(ReadSampleBlockAsFloat(t), 800);
  SampleBlockTransfer stereo = t;
  stereo.left = NewSample(Ramp(200, 0, 1), 2);
  stereo.right = nullptr;
  stereo.mono = 1;
  // Asking for mono doesn't halve an interleaved sample: it still needs 100 * 2 * 4 = 800 bytes.
  EXPECT_EQ(ReadSampleBlockAsFloat(stereo), 800);
}

TEST_F(BlockTransferTest, GainLimitsAndMemoryWrites) {
  const std::vector<float> block = {40000.0f, -40000.0f, 1000.0f, -1001.0f, 0.6f, -0.6f};
  struct Case {
    int32_t mode;
    float gainDb;
    std::vector<int16_t> expected;
  };
  // A gain of -6.0206 dB is a factor of 0.5 and comes before the limit: 40000 becomes 20000, where
  // limiting first would give 16383. The values ±0.6 tell truncation from rounding, which would
  // give ±1.
  const Case cases[] = {
      // Mode 1: limited to ±32767, truncated toward zero.
      {1, 0.0f, {32767, -32767, 1000, -1001, 0, 0}},
      {1, -6.0206f, {20000, -20000, 500, -500, 0, 0}},
      // Storage mode into memory: the sample's own range.
      {0, 0.0f, {32767, -32768, 1000, -1001, 0, 0}},
  };
  SampleInfo* sample = NewSample(std::vector<int16_t>(8, 0));
  ASSERT_NE(sample, nullptr);
  for (const Case& c : cases) {
    std::vector<int16_t> memory(6, 99);
    SampleBlockTransfer t;
    t.block = const_cast<float*>(block.data());
    t.left = sample;
    t.memory = memory.data();
    t.mode = c.mode;
    // The end counts frames, so three stereo frames cover the six values.
    t.end = 3;
    t.gainDb = c.gainDb;
    WriteFloatBlockToSample(t);
    EXPECT_EQ(memory, c.expected) << "mode " << c.mode << " gain " << c.gainDb;
  }
  // A float memory buffer takes the values over 32768.
  std::vector<float> floats(6);
  SampleBlockTransfer t;
  t.block = const_cast<float*>(block.data());
  t.memory = floats.data();
  t.mode = 1;
  t.memoryIsFloat = 1;
  t.end = 3;
  WriteFloatBlockToSample(t);
  // Float memory isn't limited even in mode 1: -40000 is stored as about -1.22 and comes back
  // whole below.
  EXPECT_FLOAT_EQ(floats[2], 1000.0f / 32768.0f);
  // And reads back in the 16-bit scale.
  std::vector<float> back(6);
  t.block = back.data();
  ReadSampleBlockAsFloat(t);
  EXPECT_FLOAT_EQ(back[2], 1000.0f);
  EXPECT_FLOAT_EQ(back[1], -40000.0f);
}

TEST_F(BlockTransferTest, PositionsBelowWriteFromStayButKeepThePointerAligned) {
  SampleInfo* sample = NewSample(Ramp(20, 100, 1));
  ASSERT_NE(sample, nullptr);
  std::vector<float> block(20);
  // Each value is tied to its index and negative, so a written frame can't be mistaken for an old
  // one, nor for a shifted one.
  for (int32_t i = 0; i < 20; ++i) block[i] = -1.0f - i;
  SampleBlockTransfer t;
  t.block = block.data();
  t.left = sample;
  t.length = 18;
  t.end = 20;
  t.mono = 1;
  t.writeFrom = 5;
  t.skipUpTo = -1;
  t.gainDb = 0.0f;
  WriteFloatBlockToSample(t);
  const std::vector<int16_t> after = Contents(sample);
  for (int32_t i = 0; i < 20; ++i) {
    // Frame 5 must receive block[5], which is -6. If skipped frames didn't advance both the block
    // and the sample pointer, values would land at the wrong index. Frames 18 and 19 stay because
    // the length of 18 stops the write before the end of 20.
    const int16_t expected = i < 5 || i >= 18 ? static_cast<int16_t>(100 + i) : static_cast<int16_t>(-1 - i);
    EXPECT_EQ(after[i], expected) << i;
  }
  // Halving by -6.0206 dB, written rounded.
  for (int32_t i = 0; i < 20; ++i) block[i] = 1001.0f;
  t.writeFrom = 0;
  t.gainDb = -6.0206f;
  WriteFloatBlockToSample(t);
  // 1001 halved is 500.5 and becomes 501, so a write into the sample rounds, unlike the memory
  // writes that turn 0.6 into 0.
  EXPECT_EQ(Contents(sample)[3], 501);
}

}  // namespace audiotest

namespace audiotest {

TEST_F(BlockTransferTest, AClearedProcessingFlagEndsTheFrameLoops) {
  SampleInfo* sample = NewSample(Ramp(20, 100, 1));
  ASSERT_NE(sample, nullptr);
  std::vector<float> block(20, -7.0f);
  SampleBlockTransfer t;
  t.block = block.data();
  t.left = sample;
  t.length = 20;
  t.end = 20;
  t.mono = 1;
  // The flag is global. It is cleared after the last ASSERT and set again before the checks, so no
  // early return can leave it at 0 for the tests that follow.
  ProcessingEnabledFlag = 0;
  ReadSampleBlockAsFloat(t);
  WriteFloatBlockToSample(t);
  ProcessingEnabledFlag = 1;
  // The block was zeroed before the loop and nothing read; the sample is as it was.
  for (float v : block) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(Contents(sample), Ramp(20, 100, 1));
  ReadSampleBlockAsFloat(t);
  EXPECT_EQ(block[19], 119.0f);
}

}  // namespace audiotest
