// The echo, the distortion, the stereo enhancer, the karaoke and the reverb
// made by their type ids on an object's chain, as the mixdown hears them; the
// object volume meter and the mixer slot wrappers on the same chain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/support/TestEffects.h"

namespace audiotest {
namespace {

constexpr int32_t kFrames = 12000;

class ColourPlaybackTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallAudioEffectChainServices();
    ASSERT_TRUE(NewMovie(1, kFrames));
  }
  // The stereo frames as one object of 10000 frames at the start.
  void Place(const std::vector<int16_t>& samples) {
    object_ = AddObject(0, 0, 10000, NewSource("source", samples, 2), 0);
    ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  }
  bool AddToChain(CAudioEffect* effect) {
    effect->SetEffectOn(true, true, false);
    return static_cast<CAudioEffChain*>(GetObjectChain(object_, 0))->AddEffect(effect) > -1;
  }
  void TearDown() override {
    if (object_) FreeObjectAudioFX(object_);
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

// Behind the meter in the chain, reads its two levels after every block, as
// the mixer's display polls them.
class MeterReader : public afxtest::GainEffect {
 public:
  explicit MeterReader(CAudioEffect* meter) : m_meter(meter) {}
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override {
    for (int32_t c = 0; c < 2; ++c) loudest[c] = std::max(loudest[c], m_meter->GetParameterValueById(c));
    return GainEffect::UserSynchronCalc(buffer, length, channels);
  }
  float loudest[2] = {-1000.0f, -1000.0f};

 private:
  CAudioEffect* m_meter;
};

}  // namespace

TEST_F(ColourPlaybackTest, TheOneDelayEchoRepeatsAClickOfTheObject) {
  // One click at frame 100 on both channels.
  std::vector<int16_t> click(2 * 11000, 0);
  click[200] = click[201] = 16000;
  ASSERT_NO_FATAL_FAILURE(Place(click));
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * kFrames);
  ASSERT_GT(plain[200], 1000);
  CAudioEffect* echo = CreateAudioEffect(53, nullptr, 0);  // "One delay": b 0.8, one repeat
  ASSERT_NE(echo, nullptr);
  // 11026 values: the repeat comes 5512 stereo frames later.
  echo->SetParameterValueById(1, 11026.0f, false, false);
  ASSERT_TRUE(AddToChain(echo));
  const std::vector<int16_t> echoed = Render("echoed.WAV");
  ASSERT_EQ(echoed.size(), 2u * kFrames);
  const double gain = 0.8 / 1.8;
  for (int32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(echoed[200 + c], plain[200 + c]);
    EXPECT_NEAR(echoed[2 * (100 + 5512) + c], plain[200 + c] * gain, plain[200 + c] * 0.01) << c;
  }
  int32_t loud = 0;
  for (size_t i = 0; i < echoed.size(); ++i)
    if (std::abs(echoed[i]) > 100) ++loud;
  EXPECT_EQ(loud, 4);
}

TEST_F(ColourPlaybackTest, TheSoftDistortionShapesTheObject) {
  std::vector<int16_t> square;
  for (int32_t i = 0; i < 11000; ++i) {
    const int16_t v = i % 2 ? -4000 : 4000;
    square.insert(square.end(), {v, v});
  }
  ASSERT_NO_FATAL_FAILURE(Place(square));
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * kFrames);
  ASSERT_TRUE(AddToChain(CreateAudioEffect(63, nullptr, 0)));  // soft: 2.5 at -20 dB
  const std::vector<int16_t> shaped = Render("shaped.WAV");
  ASSERT_EQ(shaped.size(), 2u * kFrames);
  const double a = std::abs(plain[2 * 5000]);
  const double pre = std::pow(10.0, 0.5), knee = std::pow(10.0, -1.0) * 32768.0, t = knee / pre, d = a - t;
  const double y = (std::sqrt(d / (32768.0 - t) + 0.01) - 0.1) * 0.025 * 32700.0 + d * 0.975 + knee;
  for (int32_t i = 2 * 1000; i < 2 * 9000; ++i) {
    ASSERT_NEAR(std::abs(shaped[i]), y, 1.0) << i;
    ASSERT_EQ(shaped[i] > 0, plain[i] > 0) << i;
  }
}

TEST_F(ColourPlaybackTest, TheKaraokeRemovesTheCentredVoiceOfTheObject) {
  auto voice = [](int32_t i) { return 8000.0 * std::sin(2 * M_PI * 440.0 * i / 44100.0); };
  auto guitar = [](int32_t i) { return 4000.0 * std::sin(2 * M_PI * 1230.0 * i / 44100.0); };
  std::vector<int16_t> mix;
  for (int32_t i = 0; i < 11000; ++i) {
    mix.push_back(static_cast<int16_t>(voice(i) + guitar(i)));
    mix.push_back(static_cast<int16_t>(voice(i)));
  }
  ASSERT_NO_FATAL_FAILURE(Place(mix));
  ASSERT_TRUE(AddToChain(CreateAudioEffect(172, nullptr, 0)));
  const std::vector<int16_t> sung = Render("karaoke.WAV");
  ASSERT_EQ(sung.size(), 2u * kFrames);
  double withVoice = 0, withGuitar = 0;
  for (int32_t i = 1000; i < 9000; ++i) {
    withVoice += sung[2 * i] * voice(i);
    withGuitar += sung[2 * i] * guitar(i);
  }
  EXPECT_GT(withGuitar, 0.0);
  EXPECT_LT(std::fabs(withVoice), 0.01 * withGuitar * 4.0);
}

TEST_F(ColourPlaybackTest, TheMediumReverbAddsItsFirstReflectionsToAClick) {
  std::vector<int16_t> click(2 * 11000, 0);
  click[200] = click[201] = 16000;
  ASSERT_NO_FATAL_FAILURE(Place(click));
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * kFrames);
  CAudioEffect* reverb = CreateAudioEffect(25, nullptr, 0);  // "Medium": 20 ms, 1.5 s, half wet
  ASSERT_TRUE(AddToChain(reverb));
  const std::vector<int16_t> wet = Render("reverb.WAV");
  ASSERT_EQ(wet.size(), 2u * kFrames);
  const double x = plain[200];
  EXPECT_NEAR(wet[200], x * 0.5, 1.0);
  // The first left comb (20 ms at the movie's rate) answers first.
  int32_t rate = 0;
  reverb->GetProperty(1, &rate);
  ASSERT_GT(rate, 0);
  const int32_t first = static_cast<int32_t>(0.02 * rate);
  for (int32_t f = 101; f < 100 + first; ++f) ASSERT_EQ(wet[2 * f], 0) << f;
  EXPECT_NEAR(wet[2 * (100 + first)], x * 0.5 * 0.8 / 6.0, 2.0);
  int32_t tail = 0;
  for (int32_t f = 2000; f < 10000; ++f) tail += wet[2 * f] != 0;
  EXPECT_GT(tail, 1000);
}

// At width 200 the enhancer keeps only what the channels do not share: a
// centred tone (the first half) vanishes, as with sox's "oops", and the rest
// comes out with opposite signs on the two channels.
TEST_F(ColourPlaybackTest, TheEnhancerAtFullWidthLeavesTheSideSignalOfTheObject) {
  std::vector<int16_t> tones;
  for (int32_t i = 0; i < 11000; ++i) {
    const auto v = static_cast<int16_t>(std::lround(6000 * std::sin(2 * M_PI * 500.0 * i / 44100.0)));
    tones.insert(tones.end(), {v, i < 5000 ? v : int16_t{0}});
  }
  ASSERT_NO_FATAL_FAILURE(Place(tones));
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * kFrames);
  CAudioEffect* enhancer = CreateAudioEffect(171, nullptr, 0);
  ASSERT_NE(enhancer, nullptr);
  enhancer->SetParameterValueById(0, 200.0f, true, false);
  ASSERT_TRUE(AddToChain(enhancer));
  const std::vector<int16_t> side = Render("side.WAV");
  ASSERT_EQ(side.size(), 2u * kFrames);
  int32_t loudPlain = 0, loudSide = 0;
  for (int32_t f = 100; f < 4900; ++f) {
    loudPlain += std::abs(plain[2 * f]) > 1000;
    ASSERT_LE(std::abs(side[2 * f]), 1) << f;
    ASSERT_LE(std::abs(side[2 * f + 1]), 1) << f;
  }
  EXPECT_GT(loudPlain, 2000);
  for (int32_t f = 5100; f < 9900; ++f) {
    loudSide += std::abs(side[2 * f]) > 1000;
    ASSERT_LE(std::abs(side[2 * f] + side[2 * f + 1]), 1) << f;
  }
  EXPECT_GT(loudSide, 2000);
}

// A tone of 8000 on the left, silence on the right: the meter reads the
// left peak while the object plays, the right at its floor, and the sound
// passes unchanged.
TEST_F(ColourPlaybackTest, TheObjectVolumeMeterReadsTheObjectsLevelWhileItPlays) {
  std::vector<int16_t> tone;
  for (int32_t i = 0; i < 11000; ++i)
    tone.insert(tone.end(), {static_cast<int16_t>(std::lround(8000 * std::sin(2 * M_PI * 441.0 * i / 44100.0))),
                             int16_t{0}});
  ASSERT_NO_FATAL_FAILURE(Place(tone));
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * kFrames);
  CAudioEffect* meter = CreateAudioEffect(191, nullptr, 0);
  ASSERT_NE(meter, nullptr);
  ASSERT_TRUE(AddToChain(meter));
  auto* reader = new MeterReader(meter);
  ASSERT_TRUE(AddToChain(reader));
  const std::vector<int16_t> measured = Render("measured.WAV");
  EXPECT_EQ(measured, plain);
  int32_t peak = 0;
  for (size_t i = 0; i < plain.size(); i += 2) peak = std::max(peak, std::abs(int32_t{plain[i]}));
  ASSERT_GT(peak, 7000);
  EXPECT_NEAR(reader->loudest[0], 20.0 * std::log10((peak + 1) / 32768.0), 0.05);
  EXPECT_FLOAT_EQ(reader->loudest[1], -70.0f);
}

// The wrappers stand for the mixer's own slots: in a chain they leave the
// object's sound as it is.
TEST_F(ColourPlaybackTest, MixerSlotWrappersPassTheObjectsSoundUnchanged) {
  std::vector<int16_t> tones;
  for (int32_t i = 0; i < 11000; ++i) {
    tones.push_back(static_cast<int16_t>(std::lround(6000 * std::sin(2 * M_PI * 500.0 * i / 44100.0))));
    tones.push_back(static_cast<int16_t>(std::lround(3000 * std::sin(2 * M_PI * 730.0 * i / 44100.0))));
  }
  ASSERT_NO_FATAL_FAILURE(Place(tones));
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * kFrames);
  for (int32_t typeId : {301, 302, 304, 309}) {
    CAudioEffect* wrapper = CreateAudioEffect(typeId, nullptr, 0);
    ASSERT_NE(wrapper, nullptr) << typeId;
    ASSERT_TRUE(AddToChain(wrapper)) << typeId;
  }
  EXPECT_EQ(Render("wrapped.WAV"), plain);
}

}  // namespace audiotest
