// The output resampler: rate pairs, the sinc filter, linear interpolation,
// and a tone resampled by the polyphase filter keeps its shape.
#include "dsp/tempo/OutputResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "StretchDiagnosticsRecorder.h"
#include "dsp/tempo/TempoFollow.h"

namespace tempotest {
namespace {

TEST(StretchResamplerTest, SnapsCommonRatiosToExactRatePairs) {
  const struct {
    double ratio;
    int32_t output, input;
    int64_t up, down;
  } cases[] = {
      {48000.0 / 44100.0, 48000, 44100, 160, 147},
      {0.91875, 44100, 48000, 147, 160},
      {2.0, 88200, 44100, 2, 1},
  };
  for (const auto& c : cases) {
    SincResamplerState s;
    ResamplerBuffers b;
    const double reached = SetupSincResampler(1024, c.ratio, 24, &s, &b, 0);
    EXPECT_DOUBLE_EQ(reached, c.ratio);
    EXPECT_EQ(s.srs_OutputRate, c.output);
    EXPECT_EQ(s.srs_InputRate, c.input);
    EXPECT_EQ(s.srs_Up, c.up);
    EXPECT_EQ(s.srs_Down, c.down);
    EXPECT_EQ(s.srs_FilterLength, c.up * 24);
  }
}

TEST(StretchResamplerTest, NudgesARatioUntilItsPairFits) {
  // 0.7491535 x 44100 = 33037: LCM(44100, 33037) / 44100 is 33037.
  const double ratio = 33037.5 / 44100.0;
  SincResamplerState s;
  ResamplerBuffers b;
  const double reached = SetupSincResampler(1024, ratio, 24, &s, &b, 0);
  EXPECT_GT(reached, ratio);
  EXPECT_LE(LeastCommonMultiple64(s.srs_InputRate, s.srs_OutputRate) / 44100, kSincMaxUpStep);
  // Each nudge is a factor of 1.00001: the reached ratio is a power of it.
  const double steps = std::log(reached / ratio) / std::log(1.00001);
  EXPECT_NEAR(steps, std::round(steps), 1e-6);
  EXPECT_GE(std::round(steps), 1.0);
  EXPECT_EQ(SetupSincResampler(1024, 0.0, 24, &s, &b, 0), 0.0);
}

TEST(StretchResamplerTest, SincFilterSumsToJustBelowOne) {
  std::vector<float> filter(3840);
  MakeSincFilter(filter.data(), 3840, 1.0 / 160.0);
  const double sum = std::accumulate(filter.begin(), filter.end(), 0.0);
  EXPECT_NEAR(sum, 0.9999, 1e-5);
  EXPECT_EQ(Sinc(0.0), 1.0);
  EXPECT_EQ(GreatestCommonDivisor64(48000, 44100), 300);
  EXPECT_EQ(LeastCommonMultiple64(48000, 44100), 7056000);
}

TEST(StretchResamplerTest, LinearInterpolationCountsFrames) {
  std::vector<float> in(200), out(1000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i);
  LinearResamplerState s;
  EXPECT_EQ(LinearResampleFloat(100, in.data(), out.data(), 500, 2, 2.0, &s), 199);  // two per frame after the first
  ClearLinearResampler(&s);
  EXPECT_EQ(LinearResampleFloat(100, in.data(), out.data(), 500, 2, 0.5, &s), 50);
  ClearLinearResampler(&s);
  EXPECT_EQ(LinearResampleFloat(100, in.data(), out.data(), 500, 2, 1.0, &s), 0);
  // Mono ramp at ratio 2: the halves between the input values.
  ClearLinearResampler(&s);
  ASSERT_EQ(LinearResampleFloat(4, in.data(), out.data(), 500, 1, 2.0, &s), 7);
  EXPECT_FLOAT_EQ(out[2], 1.0f);
  EXPECT_FLOAT_EQ(out[3], 1.5f);
  EXPECT_FLOAT_EQ(out[4], 2.0f);
  // 16-bit stereo is scaled by 0.98, mono is not.
  std::vector<int16_t> in16 = {1000, 1000, 1000, 1000, 1000, 1000}, out16(64);
  ClearLinearResampler(&s);
  ASSERT_GT(LinearResample16(3, in16.data(), out16.data(), 32, 2, 2.0, &s), 2);
  EXPECT_EQ(out16[4], 980);
  ClearLinearResampler(&s);
  ASSERT_GT(LinearResample16(3, in16.data(), out16.data(), 32, 1, 2.0, &s), 2);
  EXPECT_EQ(out16[2], 1000);
}

// Following a tempo ring, the linear kind takes its pace from the ring's
// values (a ratio of exactly 1 no longer means "nothing to do"): by input
// frame a value is the input frames one output frame takes, by output frame
// the output frames one input frame gives; a value nothing wrote (0) paces
// like 1. Its totals count the frames made beyond those expected.
TEST(StretchResamplerTest, FollowingATempoRingTakesThePaceFromItsValues) {
  std::vector<float> in(2 * 400, 0.25f), out(2 * 2000);
  struct Case {
    const char* what;
    int32_t readAhead;
    float value;
    int32_t made;
  } cases[] = {
      {"by input frame, 2: every second frame", 0, 2.0f, 200},
      {"by input frame, 0.5: two a frame", 0, 0.5f, 799},
      {"by output frame, 2: two a frame", 1, 2.0f, 799},
      {"by output frame, 0.5: every second frame", 1, 0.5f, 200},
      {"an unwritten ring paces like 1", 0, 0.0f, 400},
      {"by output frame too", 1, 0.0f, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempoFollowRecord follow;
    follow.tfr_Switch = 1;
    follow.tfr_ReadAhead = c.readAhead;
    follow.tfr_Values.assign(300, c.value);  // smaller than the block: the cursor wraps
    LinearResamplerState s;
    const int32_t made = LinearResampleFloat(400, in.data(), out.data(), 2000, 2, 1.0, &s, &follow, 400);
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(follow.tfr_Totals[0], c.made - 400);
    EXPECT_EQ(follow.tfr_Totals[1], 400);
    EXPECT_GE(follow.tfr_Read, 0);
    EXPECT_LT(follow.tfr_Read, 300);
    EXPECT_FLOAT_EQ(out[2 * (made - 1)], 0.25f);
  }
  // A record that does not follow changes nothing: ratio 1 makes nothing.
  TempoFollowRecord idle;
  idle.tfr_Values.assign(300, 2.0f);
  LinearResamplerState s;
  EXPECT_EQ(LinearResampleFloat(400, in.data(), out.data(), 2000, 2, 1.0, &s, &idle, 400), 0);
  EXPECT_EQ(idle.tfr_Totals[1], 0);
  EXPECT_EQ(idle.tfr_Read, 0);
}

double Frequency(const std::vector<float>& x, int32_t channels, double rate) {
  // Rising zero crossings of the left channel, from the first to the last.
  int first = -1, last = -1, count = 0;
  double firstAt = 0, lastAt = 0;
  for (size_t i = channels; i < x.size(); i += channels) {
    const float a = x[i - channels], b = x[i];
    if (a < 0 && b >= 0) {
      const double at = (i / channels - 1) + a / (a - b);
      if (first < 0) {
        first = 1;
        firstAt = at;
      }
      lastAt = at;
      last = 1;
      ++count;
    }
  }
  return (first < 0 || last < 0 || count < 2) ? 0.0 : (count - 1) * rate / (lastAt - firstAt);
}

TEST(StretchResamplerTest, RunThroughTheRingKeepsTheToneAndCountsFrames) {
  for (const int32_t quality : {0, 24}) {
    const double ratio = 48000.0 / 44100.0;
    SincResamplerState sinc;
    ResamplerBuffers buffers;
    LinearResamplerState linear;
    ResamplerOutputRing ring;
    constexpr int32_t kBlock = 1024;
    if (quality == 24) {
      SetupSincResampler(kBlock * 2, ratio, 24, &sinc, &buffers, 0);
    } else {
      SetupResamplerBuffers(kBlock * 2, ratio, &sinc, &buffers, 0);
      sinc = SincResamplerState{};
    }
    ResetOutputRing(&ring, kBlock * 2 * 8, 0);
    buffers.rb_FirstBlock = 1;
    std::vector<float> out;
    std::vector<float> in(kBlock * 2), block(kBlock * 2);
    int64_t phase = 0, produced = 0;
    for (int b = 0; b < 40; ++b) {
      for (int i = 0; i < kBlock; ++i, ++phase) {
        in[2 * i] = in[2 * i + 1] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440.0 * phase / 44100.0));
      }
      OutputResamplerCall call;
      call.orc_InFloat = in.data();
      call.orc_OutFloat = block.data();
      call.orc_InputFrames = kBlock;
      call.orc_OutputFrames = kBlock;
      call.orc_Ratio = ratio;
      call.orc_Quality = quality;
      produced += RunOutputResampler(call, &linear, &sinc, &buffers, &ring);
      if (b >= 2) out.insert(out.end(), block.begin(), block.end());
    }
    // 40 blocks in make 40 x 1024 x 48000/44100 frames, less the filter's delay.
    const int32_t delay = quality == 24 ? SincResamplerLatency(&sinc) : 0;
    EXPECT_NEAR(static_cast<double>(produced), 40 * kBlock * ratio - delay, 2.0) << quality;
    // Read at the output rate the tone is still 440 Hz.
    EXPECT_NEAR(Frequency(out, 2, 48000.0), 440.0, 0.5) << quality;
  }
}

TEST(StretchResamplerTest, UnityCopiesThroughAndMissingBuffersAreReported) {
  StretchReports reports;
  ResamplerBuffers buffers;
  ResamplerOutputRing ring;
  ResetOutputRing(&ring, 64, 0);
  buffers.rb_FirstBlock = 1;
  SincResamplerState sinc;
  SetupSincResampler(16, 48000.0 / 44100.0, 24, &sinc, &buffers, 0);  // a filter delay that must not apply
  std::vector<float> in(32), out(32, -1.0f);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i);
  OutputResamplerCall call;
  call.orc_InFloat = in.data();
  call.orc_OutFloat = out.data();
  call.orc_InputFrames = call.orc_OutputFrames = 16;
  call.orc_Ratio = 1.0;
  call.orc_Quality = 24;
  LinearResamplerState linear;
  EXPECT_EQ(RunOutputResampler(call, &linear, &sinc, &buffers, &ring), 16);
  EXPECT_EQ(out, in);
  call.orc_InFloat = nullptr;
  EXPECT_EQ(RunOutputResampler(call, &linear, &sinc, &buffers, &ring), 0);
  EXPECT_EQ(reports.Count("Resample Buffer fehlt"), 1);
}

}  // namespace
}  // namespace tempotest
