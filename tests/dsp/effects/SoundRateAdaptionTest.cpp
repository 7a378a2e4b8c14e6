// Sound of another sample rate inserted into a movie: with the program's
// rate adaption on, the object lasts the sound's real time and plays at the
// movie's rate at its own pitch; with the option off its samples play one
// for one (shorter and higher).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "core/memory/ProgramBase.h"
#include "dsp/effects/TempoPitch.h"
#include "dsp/effects/TonePeak.h"
#include "model/insert/ImportMedia.h"

namespace audiotest {
namespace {

// Inserts a 32000 Hz mono tone into the movie, with the rate-adaption bit of
// InitialSettings.flags3 set in one test and cleared in the other. The fixture builds the movie
// and the tone, Insert turns the tone into an object, and Render mixes the movie to a file and
// reads back its left channel. The tests compare the object's length, its tempo factor, the frames
// heard and the pitch. The bit has to be set before Insert, because the object already has its
// length when Insert returns.
constexpr int32_t kSourceRate = 32000;    // two thirds of the movie's rate
constexpr int32_t kSourceFrames = 64000;  // two seconds
constexpr double kTone = 500.0;
constexpr int32_t kMovieFrames = 120000;

class SoundRateAdaptionTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallTempoPitchTypes();
    InstallAudioEffectChainServices();
    // These settings outlive the test, so they are kept before the first ASSERT: gtest runs
    // TearDown even after a failed SetUp, and TearDown writes this value back.
    savedFlags3_ = InitialSettings.flags3;
    ASSERT_TRUE(NewMovie(1, kMovieFrames));
    movie_->pi_Type = PROJEKT_MOVIE;
    std::vector<int16_t> samples;
    for (int32_t i = 0; i < kSourceFrames; ++i)
      samples.push_back(static_cast<int16_t>(10000 * std::sin(2 * M_PI * kTone * i / kSourceRate)));
    SampleInfo* track = NewSource("tone", samples, 1);
    ASSERT_NE(nullptr, track);
    // The media project and its track each state a rate; both are set to 32000 to agree with the
    // samples generated above.
    media_.back()->pi_Periods = kSourceRate;
    track->si_SampleRate = kSourceRate;
  }
  void TearDown() override {
    if (object_) FreeObjectAudioFX(object_);
    InitialSettings.flags3 = savedFlags3_;
    SetImportSource(nullptr);
    MovieTest::TearDown();
    UninstallAudioEffectChainServices();
  }
  PlayListEntry* Insert() {
    SetImportSource(media_.back());
    object_ = InsertMediaProjektAsObjects(movie_, 0, 0, 0, 0, 0, 0, "tone", nullptr, 0);
    if (object_) object_->ple_Volume = 65535;
    return object_;
  }
  // The mixdown's left channel.
  std::vector<float> Render() {
    const auto file = folder_ / "mix.WAV";
    if (MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kMovieFrames, -1) != 1) return {};
    const std::vector<int16_t> samples = ReadWaveSamples(file);
    std::vector<float> left;
    for (size_t i = 0; i < samples.size(); i += 2) left.push_back(samples[i] / 32768.0f);
    return left;
  }
  // Keeps the last index above 0.05, so zero crossings inside the tone do not end the count. The
  // tone peaks at 10000 / 32768, about 0.31. Silence or an empty vector gives 1, not 0.
  static int32_t HeardFrames(const std::vector<float>& left) {
    int32_t last = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(left.size()); ++i)
      if (std::fabs(left[i]) > 0.05f) last = i;
    return last + 1;
  }
  uint32_t savedFlags3_ = 0;
  PlayListEntry* object_ = nullptr;
};

using tonepeak::Cents;
using tonepeak::PeakHz;

TEST_F(SoundRateAdaptionTest, WithTheOptionTheSoundLastsItsTwoSecondsAtItsOwnPitch) {
  InitialSettings.flags3 |= FLAGS3_SOUND_RATE_ADAPTION;
  ASSERT_NE(nullptr, Insert());
  EXPECT_NEAR(2 * kRate, object_->ple_EndZeit - object_->ple_StartZeit, 2) << "two seconds of the movie";
  EXPECT_EQ(kSourceFrames, object_->ple_OrigEndSample - object_->ple_OrigStartSample) << "the whole sound";
  // 32000 / 48000: each movie frame advances the source by two thirds of a sample, which stretches
  // 64000 frames to 96000.
  EXPECT_NEAR(2.0 / 3.0, afx::GetPlayListEntryTempoFactor(object_, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, movie_), 1e-6);
  const std::vector<float> left = Render();
  ASSERT_EQ(left.size(), static_cast<size_t>(kMovieFrames));
  EXPECT_NEAR(HeardFrames(left), 2 * kRate, 4096);
  const double hz = PeakHz(left, 20000, 16384, 300.0, 900.0, kRate);
  EXPECT_NEAR(Cents(hz, kTone), 0.0, 5.0) << hz;
}

TEST_F(SoundRateAdaptionTest, WithoutTheOptionTheSamplesPlayOneForOne) {
  InitialSettings.flags3 &= ~FLAGS3_SOUND_RATE_ADAPTION;
  ASSERT_NE(nullptr, Insert());
  EXPECT_EQ(kSourceFrames, object_->ple_EndZeit - object_->ple_StartZeit);
  EXPECT_NEAR(1.0, afx::GetPlayListEntryTempoFactor(object_, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, movie_), 1e-6);
  const std::vector<float> left = Render();
  EXPECT_NEAR(HeardFrames(left), kSourceFrames, 4096);
  const double hz = PeakHz(left, 20000, 16384, 300.0, 900.0, kRate);
  // Played one for one, the tone rises to 500 * 48000 / 32000 = 750 Hz, still inside the 300 to
  // 900 Hz searched.
  EXPECT_NEAR(Cents(hz, kTone * kRate / kSourceRate), 0.0, 5.0) << hz;
}

}  // namespace
}  // namespace audiotest
