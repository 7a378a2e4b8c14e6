// The graphic equaliser of a movie's master chain as the engine hears it: a
// band raised changes the mixdown exactly as the equaliser changes the mix
// by hand. An object's own equaliser, stored with its movie, is heard when
// the movie is read again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <cstdint>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/output/BlockRenderer.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/effects/GraphicEQ.h"
#include "model/records/Objects.h"
#include "project/load/LoadSupport.h"

namespace audiotest {
namespace {

constexpr int32_t kFrames = 24000;

class EqualiserPlaybackTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallAudioEffectChainServices();
    ASSERT_TRUE(NewMovie(1, kFrames));
    std::vector<int16_t> a;
    for (int32_t i = 0; i < kFrames; ++i) {
      a.push_back(static_cast<int16_t>(6000 * std::sin(i * 0.13) + 3000 * std::sin(i * 0.011)));
      a.push_back(static_cast<int16_t>(5000 * std::cos(i * 0.021) + 2000 * std::sin(i * 0.7)));
    }
    object_ = AddObject(0, 0, kFrames, NewSource("a", a, 2), 0);
  }
  void TearDown() override {
    FreeObjectAudioFX(object_);
    MovieTest::TearDown();
    UninstallAudioEffectChainServices();
  }
  std::vector<int16_t> Render(const char* name) {
    const auto file = folder_ / name;
    if (MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kFrames, -1) != 1) return {};
    return ReadWaveSamples(file);
  }
  PlayListEntry* object_ = nullptr;
};

// Two tones, 93.75 Hz and 1500 Hz (whole cycles in 512 frames at 48 kHz),
// on an object whose third equaliser band is set by the test.
class ObjectEqualiserPlaybackTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallAudioEffectChainServices();
    ASSERT_TRUE(NewMovie(1, kFrames));
    std::vector<int16_t> a;
    for (int32_t i = 0; i < kFrames; ++i) {
      const double v = 3000 * std::sin(2 * M_PI * kLow * i / kRate) + 3000 * std::sin(2 * M_PI * kHigh * i / kRate);
      a.push_back(static_cast<int16_t>(std::lround(v)));
      a.push_back(static_cast<int16_t>(std::lround(v)));
    }
    object_ = AddObject(0, 0, kFrames, NewSource("tones", a, 2), 0);
    object_->ple_SourceProjekt = media_.back();  // the movie file names it
  }
  void TearDown() override {
    FreeObjectAudioFX(object_);
    MovieTest::TearDown();
    UninstallAudioEffectChainServices();
  }
  // A movie read from its file, with the mixer the program's attachment gives it.
  static ProjektInfo* Load(const std::string& file) {
    ProjektInfo* movie = ReadMovieFile(file.c_str(), 0);
    if (movie && !GetMixMaster(movie)) InitProjectMixer(movie);
    return movie;
  }
  static void Free(ProjektInfo* movie) {
    FreeObjectAudioFX(FirstObject(movie));
    FreeProjectMixer(movie);
    DeleteProjektAndTexts(movie);
  }
  std::vector<int16_t> Render(ProjektInfo* movie, const char* name) {
    const auto file = folder_ / name;
    if (MixdownToFile(movie, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kFrames, -1) != 1) return {};
    return ReadWaveSamples(file);
  }
  // The amplitude of the left channel at `frequency` over the last 12288
  // frames (the filter settled), by projection on the tone.
  static double Amplitude(const std::vector<int16_t>& mix, double frequency) {
    double re = 0, im = 0;
    const int32_t from = kFrames - 12288;
    for (int32_t i = from; i < kFrames; ++i) {
      const double a = 2 * M_PI * frequency * i / kRate;
      re += mix[2 * static_cast<size_t>(i)] * std::cos(a);
      im += mix[2 * static_cast<size_t>(i)] * std::sin(a);
    }
    return 2 * std::hypot(re, im) / 12288;
  }
  static PlayListEntry* FirstObject(ProjektInfo* movie) {
    auto* track = reinterpret_cast<SampleInfo*>(movie->pi_SampleInfoList.mlh_Head);
    return track ? reinterpret_cast<PlayListEntry*>(track->si_PlayListEntryList.mlh_Head) : nullptr;
  }
  static constexpr double kLow = 93.75, kHigh = 1500.0;
  PlayListEntry* object_ = nullptr;
};

float FloatAt(const std::vector<uint8_t>& bytes, size_t at) {
  float v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

}  // namespace

TEST_F(ObjectEqualiserPlaybackTest, ABandStoredWithTheMovieIsHeardWhenItIsReadAgain) {
  // The plain object on the 16-bit and on the float bus.
  const int32_t formats[2] = {AUDIO_FORMAT_INT16, AUDIO_FORMAT_FLOAT};
  std::vector<int16_t> plain[2];
  for (int32_t f = 0; f < 2; ++f) {
    AudioEngineFormat = formats[f];
    plain[f] = Render(movie_, "plain.WAV");
    ASSERT_EQ(plain[f].size(), 2u * kFrames);
  }
  const float band[4] = {6.0f, 1500.0f, 1.0f, 0.0f};
  std::memcpy(object_->ple_EqBands[2], band, sizeof band);
  // Until its band filter record is computed the band is left out.
  EXPECT_EQ(Render(movie_, "uncomputed.WAV"), plain[1]);
  const std::string file = (folder_ / "eq.vip").string();
  ASSERT_TRUE(WriteMovieFile(movie_, file.c_str(), 0));

  // The three bands are stored as "teq1" to "teq3", 16 bytes each.
  std::vector<uint8_t> bytes = jxtest::ReadFileBytes(file);
  const std::string text(bytes.begin(), bytes.end());
  const size_t teq1 = text.find("teq1"), teq3 = text.find("teq3");
  ASSERT_NE(teq1, std::string::npos);
  ASSERT_NE(teq3, std::string::npos);
  EXPECT_EQ(text.find("teq2"), teq1 + 24);
  EXPECT_EQ(teq3, teq1 + 48);
  EXPECT_EQ(bytes[teq3 + 4], 16);
  EXPECT_EQ(FloatAt(bytes, teq3 + 8), 6.0f);
  EXPECT_EQ(FloatAt(bytes, teq3 + 12), 1500.0f);
  EXPECT_EQ(FloatAt(bytes, teq3 + 16), 1.0f);
  EXPECT_EQ(FloatAt(bytes, teq1 + 8), 0.0f);

  ProjektInfo* loaded = Load(file);
  ASSERT_NE(loaded, nullptr);
  PlayListEntry* object = FirstObject(loaded);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(std::memcmp(object->ple_EqBands[2], band, sizeof band), 0);
  // On the float and on the 16-bit bus the centre tone is raised by the
  // band's 6 dB and the low one kept; both channels alike.
  for (int32_t f = 0; f < 2; ++f) {
    AudioEngineFormat = formats[f];
    const std::vector<int16_t> heard = Render(loaded, "heard.WAV");
    ASSERT_EQ(heard.size(), 2u * kFrames);
    EXPECT_NEAR(Amplitude(heard, kHigh) / Amplitude(plain[f], kHigh), std::pow(10.0, 6.0 / 20), 0.03) << f;
    EXPECT_NEAR(Amplitude(heard, kLow) / Amplitude(plain[f], kLow), 1.0, 0.03) << f;
    for (size_t i = 0; i < heard.size(); i += 2) ASSERT_EQ(heard[i], heard[i + 1]) << i;
  }
  Free(loaded);

  // A band with a quality not above 0 is passed over: the object plays plain.
  const float bad = -1.0f;
  std::memcpy(bytes.data() + teq3 + 16, &bad, 4);
  const std::string damaged = (folder_ / "damaged.vip").string();
  jxtest::WriteFileBytes(damaged, bytes);
  loaded = Load(damaged);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(FirstObject(loaded), nullptr);
  EXPECT_EQ(FirstObject(loaded)->ple_EqBands[2][0], 0.0f);
  const std::vector<int16_t> again = Render(loaded, "again.WAV");
  Free(loaded);
  EXPECT_EQ(again, plain[1]);
}

TEST_F(EqualiserPlaybackTest, ARaisedBandOfTheMastersGraphicEqualiserIsHeardInTheMixdown) {
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * kFrames);
  CAudioEffect* chain = GetMasterChain(movie_, 0);
  ASSERT_NE(chain, nullptr);
  CAudioEffect* found = chain->FindFirstEff(CGraphicEQ::kTypeId, 0);
  auto* eq = dynamic_cast<CGraphicEQ*>(found);
  ASSERT_NE(eq, nullptr) << "the master's row holds the graphic equaliser";
  EXPECT_FALSE(eq->IsEffectOn(false));
  const std::vector<int16_t> off = Render("off.WAV");
  EXPECT_EQ(off, plain);
  eq->SetParameterValueById(5, 12.0f, true, true);
  eq->SetParameterValueById(0, -12.5f, true, true);
  eq->SetEffectOn(true, true, false);
  const std::vector<int16_t> heard = Render("eq.WAV");
  ASSERT_EQ(heard.size(), 2u * kFrames);

  // The same equaliser on the plain mix by hand.
  CGraphicEQ hand;
  hand.SetEffectOn(true, true, false);
  hand.SetProperty(4, kAfxStereoFloat);
  // The row made it with its preset; the hand's copy takes every band.
  for (int32_t i = 0; i < 10; ++i) hand.SetParameterValueById(i, eq->GetParameterValueById(i), true, true);
  for (int32_t i = 0; i < 10; ++i) hand.Band(i)->PrepareForPlay(kRate);
  std::vector<float> mix(plain.size());
  for (size_t i = 0; i < plain.size(); ++i) mix[i] = plain[i] / 32768.0f;
  for (size_t at = 0; at < mix.size(); at += 2048) {
    const size_t n = std::min<size_t>(2048, mix.size() - at);
    hand.UserSynchronCalc(reinterpret_cast<uint8_t*>(mix.data() + at), static_cast<int32_t>(n * 4), nullptr);
  }
  int32_t worst = 0, changed = 0;
  for (size_t i = 0; i < heard.size(); ++i) {
    const double want = mix[i] * 32768.0;
    worst = std::max(worst, static_cast<int32_t>(std::lround(std::fabs(heard[i] - want))));
    changed += std::abs(heard[i] - plain[i]) > 50;
  }
  EXPECT_LE(worst, 2);
  EXPECT_GT(changed, static_cast<int32_t>(heard.size() / 4));
}

}  // namespace audiotest
