// Conversions between source, bus and device formats, silence detection,
// bus adds and block reversal, by their exact values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "audio/output/RenderRequest.h"
#include "audio/output/SampleFormats.h"
#include "records/Sample.h"
#include "audio/AudioTestSupport.h"

namespace {

// Known samples go through the converters, silence checks, bus operations and block helpers, and
// the results are compared value for value, which pins down scaling, clipping and byte order. The
// bus functions take untyped buffers and learn the sample type from the global AudioEngineFormat,
// so a test must set it before the call and pass a buffer of that type. DitherType, the dither
// seed and ClipCount are shared state of the same kind. Lengths need care: some functions count
// stereo frames, others single values.
class SampleFormatsTest : public AudioEngineState {};

// The three bytes, lowest first, fill the upper part of a 32-bit word, and the signed shift back
// by 8 extends the sign. 00 FF 7F becomes 0x7FFF0000 and then 0x7FFF00; FF FF FF becomes -1.
int32_t Read24(const uint8_t* p) {
  return static_cast<int32_t>((uint32_t{p[0]} << 8) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 24)) >> 8;
}

// The scale is 32768: 0.5 gives 16384, while 1.0 would give 32768 and clips to 32767. 1/65536
// falls exactly on half a step and must give 0.
TEST_F(SampleFormatsTest, FloatToInt16WithoutDitherRoundsAndClips) {
  const float in[] = {1.0f, -1.0f, 1.5f, -1.5f, 0.5f, 0.0f, 1.0f / 65536.0f, -0.25f};
  int16_t out[8];
  FloatToInt16Dithered(out, in, 8);
  EXPECT_EQ((std::vector<int16_t>{32767, -32768, 32767, -32768, 16384, 0, 0, -8192}), std::vector<int16_t>(out, out + 8));
}

TEST_F(SampleFormatsTest, DitherIsRepeatableFromASeedAndStaysWithinAStep) {
  DitherType = 3;
  // The table is built after the type is chosen and before the first conversion that uses it.
  BuildDitherTable();
  std::vector<float> in(50000);
  // The peak of 0.7 is about 22937 in 16 bits, so a dither of one step can't reach the clipping
  // limits and blur the comparison.
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(std::sin(0.001 * double(i)) * 0.7);
  std::vector<int16_t> first(in.size()), second(in.size()), plain(in.size());
  SeedAudioDither(42);
  FloatToInt16Dithered(first.data(), in.data(), static_cast<int32_t>(in.size()));
  // The same seed again: without it the second run would go on from where the first left the
  // generator.
  SeedAudioDither(42);
  FloatToInt16Dithered(second.data(), in.data(), static_cast<int32_t>(in.size()));
  EXPECT_EQ(first, second);
  // Type 1 serves as the undithered reference for the comparison below.
  DitherType = 1;
  FloatToInt16Dithered(plain.data(), in.data(), static_cast<int32_t>(in.size()));
  int32_t differing = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    ASSERT_LE(std::abs(first[i] - plain[i]), 1) << i;
    differing += first[i] != plain[i];
  }
  EXPECT_GT(differing, 1000);  // the dither does change values
}

TEST_F(SampleFormatsTest, Int24LimitsAndDeviceConversion) {
  const float in[] = {1.0f, -1.0f, 2.0f, 0.5f};
  uint8_t out[12];
  FloatToInt24Dithered(out, in, 0, 0, 4);
  EXPECT_EQ(8388352, Read24(out));  // 0x7FFF00, not 0x7FFFFF
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0xFF, 0x7F}), std::vector<uint8_t>(out, out + 3));
  // The limits aren't symmetrical: full scale down is -8388607, full scale up stops at 8388352.
  // Half scale is exact, 0.5 * 8388608 = 4194304.
  EXPECT_EQ(-8388607, Read24(out + 3));
  EXPECT_EQ(8388352, Read24(out + 6));
  EXPECT_EQ(4194304, Read24(out + 9));

  AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  UnifiedRenderRequest request{};
  request.urr_OutputFormat = OUTPUT_FORMAT_INT24;
  const float bus[4] = {1.0f, -0.5f, 0.25f, 0.0f};
  uint8_t device[12] = {};
  // The length is in frames: 2 frames are 4 values, which fill the 12 bytes of packed 24-bit
  // output.
  ConvertBusToDevice(&request, device, bus, 2);
  EXPECT_EQ(8388352, Read24(device));
  EXPECT_EQ(-4194304, Read24(device + 3));
  request.urr_OutputFormat = OUTPUT_FORMAT_INT16;
  int16_t device16[4];
  ConvertBusToDevice(&request, device16, bus, 2);
  EXPECT_EQ((std::vector<int16_t>{32767, -16384, 8192, 0}), std::vector<int16_t>(device16, device16 + 4));
  AudioEngineFormat = AUDIO_FORMAT_INT16;
  const int16_t bus16[4] = {1, 2, 3, 4};
  // With a 16-bit bus and a 16-bit device the values pass through unscaled.
  ConvertBusToDevice(&request, device16, bus16, 2);
  EXPECT_EQ((std::vector<int16_t>{1, 2, 3, 4}), std::vector<int16_t>(device16, device16 + 4));
}

TEST_F(SampleFormatsTest, SourceSamplesIntoTheBus) {
  SampleInfo source{};
  const uint8_t bytes[] = {255, 0, 128};
  struct Case {
    int32_t format;
    bool force16;
    bool unsignedBytes;
  };
  // 8-bit sources, into 16 bits and into float.
  int16_t out16[3];
  source.si_BytesPerElement = 1;
  AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  // The last argument asks for 16-bit output although the engine format is float. Unsigned bytes
  // are centred on 128 and scaled by 256: 255 gives 127 * 256 = 32512, and 0 gives -32768.
  ConvertSourceToBus(&source, out16, bytes, 3, 0, 0, true, true);
  EXPECT_EQ((std::vector<int16_t>{32512, -32768, 0}), std::vector<int16_t>(out16, out16 + 3));
  float outF[4] = {9, 9, 9, 9};
  // The 1 after the count is the output offset, so the leading 9 must survive. 255 becomes 127 /
  // 128 = 0.9921875.
  ConvertSourceToBus(&source, outF, bytes, 3, 1, 0, true, false);
  EXPECT_EQ((std::vector<float>{9.0f, 0.9921875f, -1.0f, 0.0f}), std::vector<float>(outF, outF + 4));
  ConvertSourceToBus(&source, outF, bytes, 1, 0, 0, false, false);  // signed: 255 is -1
  EXPECT_FLOAT_EQ(-1.0f / 128.0f, outF[0]);

  // 16-bit in place into float: the float output shares the start of the source.
  std::vector<uint8_t> shared(16);
  const int16_t values[4] = {-32768, 16384, 0, 32767};
  std::memcpy(shared.data(), values, sizeof values);
  // A float is twice as wide as its source sample, so the conversion has to run from the last
  // sample to the first. Going forward, the first float written would cover sample 1 before it was
  // read.
  Int16ToFloat(reinterpret_cast<float*>(shared.data()), reinterpret_cast<int16_t*>(shared.data()), 4);
  const float* asFloat = reinterpret_cast<const float*>(shared.data());
  EXPECT_EQ((std::vector<float>{-1.0f, 0.5f, 0.0f, 32767.0f / 32768.0f}), std::vector<float>(asFloat, asFloat + 4));

  // Float sources into a 16-bit bus.
  source.si_BytesPerElement = 4;
  const float floats[2] = {0.5f, -2.0f};
  ConvertSourceToBus(&source, out16, floats, 2, 1, 0, false, true);
  EXPECT_EQ(16384, out16[1]);
  EXPECT_EQ(-32768, out16[2]);
  EXPECT_EQ(0.25, ShiftBitsToGain(2));
  EXPECT_EQ(4.0, ShiftBitsToGain(-2));
  // Shifts of 2 and -2 give 2 to the power of the negated shift, but 7 must give unit gain and not
  // 1/128.
  EXPECT_EQ(1.0, ShiftBitsToGain(7));
}

TEST_F(SampleFormatsTest, SilenceOfBuses) {
  AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    bool silent;
  } cases[] = {{0.0f, true}, {-0.0f, true}, {1e-10f, true}, {-1e-10f, true}, {1e-9f, false}, {nan, false},
               {inf, false}, {0.5f, false}};
  for (const Case& c : cases) {
    // The value sits in the right channel of the last frame, so a scan that skips a channel or
    // ends a frame early misses it. The tolerance lies between 1e-10 and 1e-9. NaN must count as
    // sound, although a plain "greater than the limit" comparison is false for it.
    const float bus[4] = {0.0f, 0.0f, 0.0f, c.value};
    EXPECT_EQ(c.silent, IsStereoBufferSilent(bus, 0, 0, 2, 0)) << c.value;
    EXPECT_TRUE(IsStereoBufferSilent(bus, 0, 0, 1, 0));  // the range ends before it
  }
  AudioEngineFormat = AUDIO_FORMAT_INT16;
  const int16_t quiet[4] = {0, 0, 0, 1};
  EXPECT_TRUE(IsStereoBufferSilent(quiet, 0, 0, 1, 0));
  EXPECT_FALSE(IsStereoBufferSilent(quiet, 0, 0, 2, 0));
  // With a format that is neither of the two, even a range of zeros must not be reported as
  // silent.
  AudioEngineFormat = 3;
  EXPECT_FALSE(IsStereoBufferSilent(quiet, 0, 0, 1, 0));
}

TEST_F(SampleFormatsTest, QuickSilenceCheckLooksAtTheFirstEight) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Clean first eight: the NaN after them stays, only zeros are counted.
  std::vector<float> clean = {0.1f, 0.0f, 0.2f, -0.0f, 0.3f, 0.4f, 0.5f, 0.6f, nan, 1e-20f};
  // The two are 0.0 and -0.0 within the first eight.
  EXPECT_EQ(2, CheckSilenceAndSetZeroQuick(clean.data(), 10, 1));
  EXPECT_TRUE(std::isnan(clean[8]));
  EXPECT_EQ(1e-20f, clean[9]);
  // A denormal among them: the whole run is cleaned.
  std::vector<float> dirty = {0.1f, 1e-20f, nan, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, nan, 1e-30f, 0.7f, 0.0f};
  // Entries 1, 2, 8 and 9 are set to zero and entry 11 already was, which makes five.
  EXPECT_EQ(5, CheckSilenceAndSetZeroQuick(dirty.data(), 12, 1));
  EXPECT_EQ((std::vector<float>{0.1f, 0.0f, 0.0f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.0f, 0.0f, 0.7f, 0.0f}), dirty);
  // A stride picks one channel of interleaved stereo.
  std::vector<float> stereo = {1e-20f, 0.5f, 0.25f, 0.5f};
  CheckSilenceAndSetZeroQuick(stereo.data(), 2, 2);
  EXPECT_EQ((std::vector<float>{0.0f, 0.5f, 0.25f, 0.5f}), stereo);
}

TEST_F(SampleFormatsTest, BusAddsSaturateAndCount) {
  AudioEngineFormat = AUDIO_FORMAT_INT16;
  int16_t bus[4] = {20000, -20000, 100, 5};
  const int16_t track[4] = {20000, -20000, -100, 5};
  // 20000 + 20000 = 40000 is held at 32767 and its negative at -32768, and each of these two adds
  // one to ClipCount.
  AddStereoBuffer(bus, track, 0, 2, 0);
  EXPECT_EQ((std::vector<int16_t>{32767, -32768, 0, 10}), std::vector<int16_t>(bus, bus + 4));
  EXPECT_EQ(2, ClipCount);
  AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  std::vector<float> fbus(10, 0.5f), ftrack(10, 0.75f);
  // The float bus isn't limited: 0.5 + 0.75 stays 1.25, and frames 0 and 4 are left alone.
  AddStereoBuffer(fbus.data(), ftrack.data(), 1, 3, 0);  // frames 1..3, two values each
  EXPECT_EQ((std::vector<float>{0.5f, 0.5f, 1.25f, 1.25f, 1.25f, 1.25f, 1.25f, 1.25f, 0.5f, 0.5f}), fbus);
}

TEST_F(SampleFormatsTest, ClearInvertAndRepeatFrames) {
  AudioEngineFormat = AUDIO_FORMAT_INT16;
  int16_t bus[8] = {1, 2, 3, 4, -32768, 6, 7, 8};
  // Start frame 1, two frames: left values 3 and -32768. The latter has no positive counterpart in
  // 16 bits and is expected to stay as it is.
  InvertLeftChannel(bus, 1, 2);
  EXPECT_EQ((std::vector<int16_t>{1, 2, -3, 4, -32768, 6, 7, 8}), std::vector<int16_t>(bus, bus + 8));
  ClearChannel(bus, 1, 3);  // right channel of frames 0..2
  EXPECT_EQ((std::vector<int16_t>{1, 0, -3, 0, -32768, 0, 7, 8}), std::vector<int16_t>(bus, bus + 8));
  ClearStereoBuffer(bus, 1, 3);
  EXPECT_EQ(0, bus[6]);
  EXPECT_EQ(0, bus[7]);
  // A loop of one frame copied forward over the next two repeats it.
  int16_t loop[6] = {5, 6, 0, 0, 0, 0};
  // Two frames are copied from frame 0 to frame 1, one after the other in rising order, so frame 2
  // receives what was just written to frame 1. A memmove would leave 5, 6, 5, 6, 0, 0.
  CopyFramesForward(loop, 2, 0, 1);
  EXPECT_EQ((std::vector<int16_t>{5, 6, 5, 6, 5, 6}), std::vector<int16_t>(loop, loop + 6));
  AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  float fbus[4] = {0.5f, 0.5f, -0.25f, 1.0f};
  InvertLeftChannel(fbus, 0, 2);
  EXPECT_EQ((std::vector<float>{-0.5f, 0.5f, 0.25f, 1.0f}), std::vector<float>(fbus, fbus + 4));
}

TEST_F(SampleFormatsTest, ReverseBlocksByFormatAndChannels) {
  // 24-bit stereo, 4 frames: frames 0 and 3, 1 and 2 swap.
  std::vector<uint8_t> block(24);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
  // The length counts values, not frames or bytes: 8 values of 3 bytes are the 24 bytes. Within a
  // frame the channels and bytes keep their order, so the result starts with 18 to 23.
  ReverseSampleBlock(OUTPUT_FORMAT_INT24, block.data(), 8, 2);
  std::vector<uint8_t> want;
  for (int frame = 3; frame >= 0; --frame)
    for (int b = 0; b < 6; ++b) want.push_back(static_cast<uint8_t>(6 * frame + b));
  EXPECT_EQ(want, block);

  int16_t mono[5] = {1, 2, 3, 4, 5};
  ReverseSampleBlock(OUTPUT_FORMAT_INT16, mono, 5, 1);
  EXPECT_EQ((std::vector<int16_t>{5, 4, 3, 2, 1}), std::vector<int16_t>(mono, mono + 5));
  float stereo[6] = {1, -1, 2, -2, 3, -3};
  // Floats may pass as 32-bit elements, because reversing moves them without interpreting them.
  ReverseSampleBlock(OUTPUT_FORMAT_INT32, stereo, 6, 2);
  EXPECT_EQ((std::vector<float>{3, -3, 2, -2, 1, -1}), std::vector<float>(stereo, stereo + 6));
  ReverseSampleBlock(OUTPUT_FORMAT_INT32, stereo, 6, 3);  // other channel counts: nothing
  ReverseSampleBlock(7, stereo, 6, 2);                    // other formats: nothing
  EXPECT_EQ(3.0f, stereo[0]);
}

TEST_F(SampleFormatsTest, PageConverters) {
  const int16_t stereo[6] = {5, -7, -32768, 9, 100, 0};
  int32_t maxL, minL, maxR, minR;
  // The 6 counts single values: left is 5, -32768, 100 and right is -7, 9, 0.
  StereoMinMax16(stereo, 6, &maxL, &minL, &maxR, &minR);
  EXPECT_EQ(100, maxL);
  EXPECT_EQ(-32768, minL);
  EXPECT_EQ(9, maxR);
  EXPECT_EQ(-7, minR);
  const uint8_t u8[4] = {0, 255, 128, 129};
  int8_t l[2], r[2];
  // Here the 2 counts frames, so four bytes are read; subtracting 128 makes them signed.
  DeinterleaveUnsigned8(u8, 2, l, r);
  EXPECT_EQ(-128, l[0]);
  EXPECT_EQ(127, r[0]);
  EXPECT_EQ(0, l[1]);
  const uint16_t swapped[2] = {0x3412, 0xFFFF};
  int16_t sl[1], sr[1];
  // Unlike the call above, the 2 counts values: one for each side, which is what the one-element
  // outputs hold.
  DeinterleaveSwapped16(swapped, 2, sl, sr);
  EXPECT_EQ(0x1234, sl[0]);
  EXPECT_EQ(-1, sr[0]);
  uint16_t back[2];
  InterleaveSwapped16(back, 2, sl, sr);
  EXPECT_EQ(0x3412, back[0]);
  const int8_t bits12[2] = {1, -1};
  int16_t wide[2];
  // Twelve significant bits move up by 16 - 12 = 4, so 1 becomes 16 and the sign is kept.
  WidenBitsTo16From8(bits12, wide, 2, 12);
  EXPECT_EQ(16, wide[0]);
  EXPECT_EQ(-16, wide[1]);
}

}  // namespace
