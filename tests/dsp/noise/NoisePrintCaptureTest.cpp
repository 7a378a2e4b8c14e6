// The spectrum view's way to a noise print: a stretch of an object's source
// copied into a noise print sample of its own, and the averaged spectrum of
// such a sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/MovieFixture.h"
#include "dsp/fftengine/MemoryTrack.h"
#include "dsp/noise/NoisePrintCapture.h"
#include "model/media/MediaProjekts.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

using audiotest::kRate;

int16_t Tone(int32_t frame, double hz, double amplitude) {
  return static_cast<int16_t>(std::lrint(amplitude * std::sin(2.0 * M_PI * hz * frame / kRate)));
}

class NoisePrintCapture : public audiotest::MovieTest {
 protected:
  // A source of `frames` frames (a tone per channel) and an object playing
  // 4800 of them from source frame 1000.
  PlayListEntry* ObjectOver(const std::vector<int16_t>& samples, int channels) {
    if (!NewMovie(1, 48000)) return nullptr;
    SampleInfo* source = NewSource("source", samples, channels);
    if (!source) return nullptr;
    PlayListEntry* object = AddObject(0, 0, 4800, source, 1000);
    object->ple_SourceProjekt = media_.back();
    return object;
  }
};

}  // namespace

TEST_F(NoisePrintCapture, AStretchInsideTheObjectsSourceRangeBecomesASampleOfItsFramesAndNoOtherDoes) {
  std::vector<int16_t> samples(9600);
  for (int32_t i = 0; i < 9600; ++i) samples[static_cast<size_t>(i)] = static_cast<int16_t>(i - 4800);
  PlayListEntry* object = ObjectOver(samples, 1);
  ASSERT_NE(object, nullptr);
  struct Case {
    int32_t start, length;
    bool made;
  };
  for (const Case& c : {Case{1000, 4800, true}, Case{999, 4800, false}, Case{1000, 4801, false},
                        Case{1001, 4800, false}, Case{3000, 2800, true}, Case{1000, 0, false}}) {
    SCOPED_TRACE(::testing::Message() << c.start << " + " << c.length);
    ProjektInfo* sample = CopyRangeToNoisePrintSample(nullptr, object, c.start, c.length);
    ASSERT_EQ(sample != nullptr, c.made);
    if (!sample) {
      EXPECT_EQ(FindNoiseSampleProjekt(), nullptr);  // nothing was made
      continue;
    }
    auto* track = reinterpret_cast<SampleInfo*>(sample->pi_SampleInfoList.mlh_Head);
    const std::vector<int16_t> got = dsptest::GetTrackValues<int16_t>(track);
    ASSERT_EQ(got.size(), static_cast<size_t>(c.length));
    EXPECT_TRUE(std::equal(got.begin(), got.end(), samples.begin() + c.start));
    ReleaseNoiseSampleProjekt(sample);
  }
  EXPECT_EQ(CopyRangeToNoisePrintSample(nullptr, nullptr, 1000, 10), nullptr);
}

TEST_F(NoisePrintCapture, TheSpectrumOfASampleHoldsTheTonesOfItsChannels) {
  // Left 1500 Hz, right 6000 Hz: both show, each at half its mono height.
  std::vector<int16_t> samples;
  for (int32_t i = 0; i < 9600; ++i) {
    samples.push_back(Tone(i, 1500.0, 8000.0));
    samples.push_back(Tone(i, 6000.0, 8000.0));
  }
  PlayListEntry* object = ObjectOver(samples, 2);
  ASSERT_NE(object, nullptr);
  ProjektInfo* sample = CopyRangeToNoisePrintSample(nullptr, object, 1000, 4800);
  ASSERT_NE(sample, nullptr);
  constexpr int32_t kCount = 1024;
  std::vector<float> spectrum(kCount, -1.0f);
  ASSERT_TRUE(AnalyseSampleSpectrum(sample, spectrum.data(), kCount));
  // Bins of 46.875 Hz: 1500 Hz at 32, 6000 Hz at 128.
  const float low = spectrum[32], high = spectrum[128];
  EXPECT_NEAR(low / high, 1.0, 0.05);
  for (int32_t k = 5; k < kCount / 2; ++k) {
    if (std::abs(k - 32) > 2 && std::abs(k - 128) > 2) {
      EXPECT_LT(spectrum[static_cast<size_t>(k)], 0.01f * low) << k;
    }
  }
  EXPECT_EQ(std::max_element(spectrum.begin(), spectrum.begin() + 64) - spectrum.begin(), 32);

  // A count the analysis buffer cannot hold, or no sample: false, the
  // destination as it was.
  std::vector<float> untouched(4096, 7.0f);
  EXPECT_FALSE(AnalyseSampleSpectrum(sample, untouched.data(), 4096));
  EXPECT_FALSE(AnalyseSampleSpectrum(nullptr, untouched.data(), 1024));
  EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](float v) { return v == 7.0f; }));
  ReleaseNoiseSampleProjekt(sample);
}
