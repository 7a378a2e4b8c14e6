/*
 * Checks sample rate conversion, crossfading and time stretching by running them on tracks with
 * known content and comparing what comes back. A typical test fills a source, prefills a target
 * with a marker value, runs the conversion and reads the target back as floats. Short cases
 * compare against values worked out by hand, while long tracks that cross block borders compare
 * against ReferenceConversion, a plain array version of the same fixed-point interpolation. Stereo
 * data is interleaved, left before right, so frame f starts at element 2 * f.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/system/Requesters.h"
#include "model/edit/RateConversion.h"
#include "model/media/SampleEngineTestSupport.h"

namespace {

using samplestest::FillTrack;
using samplestest::ReadTrack;

class RateConversionTest : public samplestest::SampleEngineTest {
 protected:
  // A RAM track of the given elements (frames x channels).
  SampleInfo* TrackWith(const std::vector<float>& values, int32_t bits, bool stereo) {
    // Six stereo values make three frames, so a stereo list needs an even number of values.
    int32_t frames = static_cast<int32_t>(values.size()) / (stereo ? 2 : 1);
    ProjektInfo* projekt = MakeMediaProjekt(1, frames, bits, SF_MEMORY | (stereo ? SF_STEREO : 0));
    if (!projekt) return nullptr;
    SampleInfo* track = Track(projekt);
    FillTrack(track, values);
    return track;
  }
  // The default fill of -99 marks elements a conversion has not written. It only proves something
  // where the expected output cannot contain -99 itself.
  SampleInfo* EmptyTrack(int32_t frames, int32_t bits, bool stereo, float fill = -99.0f) {
    return TrackWith(std::vector<float>(size_t(frames) * (stereo ? 2 : 1), fill), bits, stereo);
  }
};

TEST_F(RateConversionTest, FactorOneLeavesMonoDataAsItIs) {
  SampleInfo* source = TrackWith({0, 10, 20, 30}, 16, false);
  SampleInfo* target = EmptyTrack(4, 16, false);
  ConvertRateShort(source, target, 1, 1, 1.0);
  EXPECT_EQ(ReadTrack(target), (std::vector<float>{0, 10, 20, 30}));
}

TEST_F(RateConversionTest, FactorOneKeepsStereoChannelsApart) {
  SampleInfo* source = TrackWith({0, 1, 10, 11, 20, 21}, 16, true);
  SampleInfo* target = EmptyTrack(3, 16, true);
  ConvertRateShort(source, target, 1, 1, 1.0);
  EXPECT_EQ(ReadTrack(target), (std::vector<float>{0, 1, 10, 11, 20, 21}));
}

TEST_F(RateConversionTest, DoublingInterpolatesAndWritesEveryElement) {
  struct Case {
    int32_t bits;
    bool stereo;
  };
  for (Case c : {Case{16, false}, Case{8, false}, Case{16, true}, Case{8, true}}) {
    std::vector<float> in;
    for (int f = 0; f < 4; ++f) {
      in.push_back(static_cast<float>(f * 20));
      // The right channel mirrors the left, so swapped channels would show up as flipped signs.
      if (c.stereo) in.push_back(static_cast<float>(-f * 20));
    }
    SampleInfo* source = TrackWith(in, c.bits, c.stereo);
    SampleInfo* target = EmptyTrack(8, c.bits, c.stereo);
    if (c.bits == 8)
      ConvertRateByte(source, target, 1, 1, 2.0);
    else
      ConvertRateShort(source, target, 1, 1, 2.0);
    std::vector<float> expected;
    // Outputs lie half a source frame apart. Output 5 sits at position 2.5, between 40 and 60, and
    // gives 50. Output 7 sits at 3.5, behind the last source frame; that frame is repeated, so 60
    // blends with 60.
    for (float v : {0.f, 10.f, 20.f, 30.f, 40.f, 50.f, 60.f, 60.f}) {
      expected.push_back(v);
      if (c.stereo) expected.push_back(-v);
    }
    EXPECT_EQ(ReadTrack(target), expected) << c.bits << " " << c.stereo;
  }
}

TEST_F(RateConversionTest, HalvingAcrossBlocksBuildsTheDestinationOverview) {
  std::vector<float> in(70000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i % 1000);
  SampleInfo* source = TrackWith(in, 16, false);
  ProjektInfo* projekt = MakeMediaProjekt(1, 35000, 16, SF_FILE, "half.HDP", true);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* target = Track(projekt);
  ConvertRateShort(source, target, 1, 1, 0.5);
  std::vector<float> out = ReadTrack(target);
  // Output k falls exactly on input 2k, so nothing is interpolated: output 997 is input 1994 and
  // holds 994. The stride spreads 36 checks over the whole track.
  for (size_t k = 0; k < out.size(); k += 997) EXPECT_EQ(out[k], static_cast<float>((2 * k) % 1000)) << k;
  ASSERT_NE(target->si_Overview, nullptr);
  // 254 is output 127, the largest of the first 128 converted elements; the first 128 source
  // elements would peak at 127 instead.
  EXPECT_EQ(ReadTrack(target->si_Overview, 1)[0], 254.0f);  // even inputs 0..254
}

TEST_F(RateConversionTest, CrossfadeOfFourElements) {
  SampleInfo* out = TrackWith({1000, 1000, 1000, 1000}, 16, false);
  SampleInfo* in = TrackWith({0, 0, 0, 0}, 16, false);
  SampleInfo* target = EmptyTrack(5, 16, false);
  VPointer* fadeOut = CreateShortPointer(out, 0, VP_READ, __FILE__, __LINE__);
  VPointer* fadeIn = CreateShortPointer(in, 0, VP_READ, __FILE__, __LINE__);
  VPointer* destination = CreateShortPointer(target, 0, VP_WRITE, __FILE__, __LINE__);
  CrossfadeShort(fadeOut, fadeIn, destination, 4);
  for (VPointer* p : {fadeOut, fadeIn, destination}) FreeVPointer(p, __FILE__, __LINE__);
  std::vector<float> values = ReadTrack(target);
  // Each step moves a quarter of the weight, so element 1 is 1000 * 3/4 = 750. The fade begins
  // with the outgoing track at full level and stops one step before silence.
  std::vector<float> expected{1000, 750, 500, 250};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(values[i], expected[i], 1.0) << i;
}

// A refused factor must not write anything, so all 100 marker values have to survive.
TEST_F(RateConversionTest, StretchAboveTheLimitLeavesTheDestinationAlone) {
  SampleInfo* source = TrackWith(std::vector<float>(100, 5.0f), 16, false);
  SampleInfo* target = EmptyTrack(100, 16, false);
  StretchShort(source, target, 1, 1, 300.0);
  EXPECT_EQ(ReadTrack(target), std::vector<float>(100, -99.0f));
}

TEST_F(RateConversionTest, StretchKeepsLengthLevelAndStereoFrames) {
  // A stereo source whose channels differ everywhere: any splice inside a
  // frame would swap them.
  for (double factor : {0.5, 0.8, 1.25, 2.0}) {
    const int32_t frames = 12000;
    std::vector<float> in(size_t(frames) * 2);
    for (int f = 0; f < frames; ++f) {
      // Blending equal levels gives the same level, so a splice at any whole frame leaves both
      // channels flat. The tolerance of 1 below leaves room for rounding.
      in[2 * f] = 1000.0f;
      in[2 * f + 1] = -1000.0f;
    }
    SampleInfo* source = TrackWith(in, 16, true);
    const int32_t outFrames = static_cast<int32_t>(std::floor(factor * frames));
    SampleInfo* target = EmptyTrack(outFrames + 10, 16, true, 0.0f);
    ScriptedRequesters boxes;
    StretchShort(source, target, 1, 2, factor);
    EXPECT_TRUE(boxes.Shown().empty());
    std::vector<float> out = ReadTrack(target);
    for (int f = 0; f < outFrames; ++f) {
      ASSERT_NEAR(out[2 * f], 1000.0f, 1.0f) << factor << " frame " << f;
      ASSERT_NEAR(out[2 * f + 1], -1000.0f, 1.0f) << factor << " frame " << f;
    }
    EXPECT_EQ(out[2 * outFrames + 2], 0.0f) << factor;  // nothing beyond the output length
  }
}

TEST_F(RateConversionTest, StretchOfARampFollowsTheSourceOrder) {
  // Lengthening plays material twice, shortening drops some: either way
  // the output starts with the source and ends within a splice or two of
  // its end.
  std::vector<float> in(20000);
  // Ten neighbouring elements share a value, giving a ramp from 0 to 1999. A distance of n
  // elements therefore appears as a level difference of n / 10, which is how the check on the last
  // element turns two crossfade lengths into a tolerance.
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i / 10);
  for (double factor : {0.5, 2.0}) {
    SampleInfo* source = TrackWith(in, 16, false);
    const int32_t outLength = static_cast<int32_t>(factor * 20000);
    SampleInfo* target = EmptyTrack(outLength, 16, false);
    StretchByte(nullptr, target, 1, 1, factor);  // no source: nothing
    StretchShort(source, target, 1, 1, factor);
    std::vector<float> out = ReadTrack(target);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_GE(out[outLength - 1], 1999.0f - 2 * kStretchCrossfadeFrames / 10) << factor;
    EXPECT_LE(*std::max_element(out.begin(), out.end()), 1999.0f);
    // The ramp has no negative values, so a remaining -99 is an element the stretch skipped.
    EXPECT_EQ(std::count(out.begin(), out.end(), -99.0f), 0) << factor;
  }
}

}  // namespace

namespace {

// The interpolation over plain arrays, for tracks long enough to cross many
// blocks: what every element of the converted track must hold.
std::vector<float> ReferenceConversion(const std::vector<float>& in, int32_t channels, int64_t outElements,
                                       double factor) {
  const int64_t one = int64_t{1} << kRateFractionBits;
  // Source distance per output frame in fixed point: factor 0.25 gives four whole frames, factor 3
  // a third of one. The remainder is cut off, and that error adds up over a long track, so exact
  // equality depends on the same cut in the tested code.
  const int64_t step = static_cast<int64_t>(static_cast<double>(one) / factor);
  const int64_t length = static_cast<int64_t>(in.size());
  int64_t at = 0;
  auto read = [&]() -> int32_t {
    int64_t p = at++;
    // Reads past the end repeat the last frame and keep the channel: with six stereo elements,
    // position 7 maps to 6 - 2 + 1 = 5, the last right sample.
    if (p >= length) p = length - channels + (p % channels);
    return static_cast<int32_t>(in[size_t(p)]);
  };
  int32_t previous[2] = {}, next[2] = {};
  for (int32_t c = 0; c < channels; ++c) previous[c] = read();
  for (int32_t c = 0; c < channels; ++c) next[c] = read();
  std::vector<float> out;
  int64_t fraction = 0;
  for (int64_t k = 0; k < outElements / channels; ++k) {
    // The two shifts remove 20 fraction bits in total and round down, also for negative
    // differences: going from 0 to -1 at half weight gives -1, not 0.
    for (int32_t c = 0; c < channels; ++c)
      out.push_back(static_cast<float>(
          static_cast<int16_t>(previous[c] + ((int64_t{next[c] - previous[c]} * (fraction >> 5)) >> 15))));
    // Factor 0.25 moves on four frames per output, while factor 3 often moves on none. All
    // channels advance together so that frames stay whole.
    for (fraction += step; fraction >= one; fraction -= one)
      for (int32_t c = 0; c < channels; ++c) previous[c] = next[c], next[c] = read();
  }
  return out;
}

TEST_F(RateConversionTest, LongTracksMatchThePlainInterpolationAcrossBlocks) {
  struct Case {
    bool stereo;
    double factor;
  } cases[] = {{true, 44100.0 / 48000.0}, {false, 48000.0 / 44100.0}, {true, 0.25}, {false, 3.0}, {true, 1.0}};
  for (const Case& c : cases) {
    const int32_t channels = c.stereo ? 2 : 1;
    std::vector<float> in(size_t(70001) * channels);
    // Neighbouring values jump by thousands within -30000 to 30000, so reading one element too
    // early or too late changes the result clearly.
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(int(i * 7919 % 60001) - 30000);
    SampleInfo* source = TrackWith(in, 16, c.stereo);
    const int32_t frames = static_cast<int32_t>(70001 * c.factor);
    SampleInfo* target = EmptyTrack(frames, 16, c.stereo);
    ASSERT_NE(target, nullptr);
    ConvertRateShort(source, target, 1, 1, c.factor);
    EXPECT_EQ(ReadTrack(target), ReferenceConversion(in, channels, target->si_Length, c.factor))
        << c.stereo << " " << c.factor;
  }
}

}  // namespace
