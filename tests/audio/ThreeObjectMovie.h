// The movie of three objects with fades, a volume envelope, panorama and
// master volume, and its mix computed here in double precision, which the
// mixdown tests compare the renderer's samples with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/output/ObjectRender.h"
#include "model/objects/EffectTable.h"

namespace audiotest {

constexpr int32_t kMovieFrames = 32000;

// Distinct, deterministic signals for each source.
inline std::vector<int16_t> Signal(int32_t frames, int channels, double frequency, double amplitude, int32_t seed) {
  std::vector<int16_t> samples;
  for (int32_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples.push_back(static_cast<int16_t>(
          amplitude * std::sin(2 * M_PI * frequency * (c + 1) * i / kRate + seed) + ((i * 7 + c * 13 + seed) % 17) - 8));
  return samples;
}

class ThreeObjectMovieTest : public MovieTest {
 protected:
  // Object A: stereo, linear fade-in and fade-out. Object B: stereo, half
  // volume with a rising volume envelope. Object C: mono source on a track
  // panned left by half, cosine fade-out with curve 50. Master volume 0.8.
  void BuildMovie() {
    ASSERT_TRUE(NewMovie(3, kMovieFrames));
    srcA_ = Signal(30000, 2, 440, 9000, 1);
    srcB_ = Signal(30000, 2, 300, 12000, 2);
    srcC_ = Signal(40000, 1, 200, 15000, 3);
    SampleInfo* a = NewSource("a", srcA_, 2);
    SampleInfo* b = NewSource("b", srcB_, 2);
    SampleInfo* c = NewSource("c", srcC_, 1);
    ASSERT_TRUE(a && b && c);
    objectA_ = AddObject(0, 1000, 20000, a, 300);
    objectA_->ple_TempStartOffset = 2000;
    objectA_->ple_TempEndOffset = 3000;
    objectB_ = AddObject(1, 5000, 15000, b, 500);
    objectB_->ple_Volume = 32768;
    RubberBand* band = CreateRubberBand(objectB_, RFX_VOLUME);
    ASSERT_TRUE(band);
    AppendRubberPoint(band, 500, 0, 0);
    AppendRubberPoint(band, 10500, 16383, 0);
    RFXSetActive(objectB_, RFX_VOLUME);
    objectC_ = AddObject(2, 0, 30000, c, 0);
    objectC_->ple_TempEndOffset = 4000;
    objectC_->ple_Flags |= PLE_AUDIO_COSINE_FADE_OUT;
    objectC_->ple_Switch2 = 50;
    Track(2)->si_Pan = -16384;
    movie_->pi_MixMaster->mm_VolumeLeft = movie_->pi_MixMaster->mm_VolumeRight = 0.8f;
  }

  // The mix as the renderer defines it, in double precision, converted to
  // 16 bits with the dither off.
  std::vector<int16_t> Reference() const {
    std::vector<int16_t> out(2 * kMovieFrames);
    for (int32_t t = 0; t < kMovieFrames; ++t) {
      for (int ch = 0; ch < 2; ++ch) {
        double sum = 0;
        // A: fades over 2000 and 3000 frames, gains stepping per value.
        if (t >= 1000 && t < 21000) {
          const double x = float(srcA_[2 * (300 + t - 1000) + ch] / 32768.0);
          double gain = 1.0;
          if (t < 3000) {
            gain = (2.0 * (t - 1000) + ch) * 65535.0 / 4000.0 / 65535.0;
          } else if (t >= 18000) {
            gain = 65535.0 / 65536.0 - (2.0 * (t - 18000) + ch) * 65535.0 / 6000.0 / 65535.0;
          }
          sum += float(x * gain);
        }
        // B: envelope value v at source position p, gain (v + 32768) / 4 /
        // 16384 x volume / 65536 on the ramp, x volume / 65535 where flat.
        if (t >= 5000 && t < 20000) {
          const double x = float(srcB_[2 * (500 + t - 5000) + ch] / 32768.0);
          const int32_t p = 500 + t - 5000;
          double gain;
          if (p < 10500) {
            // The ramp runs per frame across each stretch between block edges;
            // its value at a frame is the envelope's there.
            const double v = 16383.0 * (p - 500) / 10000.0;
            gain = (v + 32768.0) * 0.25 / 16384.0 * 32768.0 / 65536.0;
          } else {
            gain = 32768.0 * ((16383.0 + 32768.0) * 0.25) / 16384.0 * 0.0000152590219;
          }
          sum += float(x * gain);
        }
        // C: mono on both sides, right at half; cosine fade-out over 4000.
        if (t < 30000) {
          const double x = float(srcC_[t] / 32768.0);
          double gain = 1.0;
          if (t >= 26000) {
            const double f = 2.0 * (t - 26000) + ch;
            const double length = 8000.0;
            gain = 65535.0 / 65535.0 *
                   ((50 * 0.005) * (1 + std::cos(3.1415925 * f / length)) + (1 - 50 * 0.01) * (length - f) / length);
          }
          double v = float(x * gain);
          if (ch == 1) v = float(v * 0.5f);
          sum += v;
        }
        const double mixed = float(float(sum) * 0.8f);
        out[2 * t + ch] =
            static_cast<int16_t>(std::clamp(std::nearbyint(mixed * 32767.99609375), -32768.0, 32767.0));
      }
    }
    return out;
  }

  std::vector<int16_t> srcA_, srcB_, srcC_;
  PlayListEntry* objectA_ = nullptr;
  PlayListEntry* objectB_ = nullptr;
  PlayListEntry* objectC_ = nullptr;
};

// Every rendered sample equals the reference, but for an occasional one
// step where single and double precision round a half differently.
inline void ExpectMatches(const std::vector<int16_t>& want, const std::vector<int16_t>& got) {
  ASSERT_EQ(want.size(), got.size());
  int32_t off = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_LE(std::abs(want[i] - got[i]), 1) << "value " << i << " (frame " << i / 2 << ")";
    off += want[i] != got[i];
  }
  EXPECT_LT(off, static_cast<int32_t>(want.size() / 1000)) << off << " values one step off";
}

}  // namespace audiotest
