/*
 * Checks the stereo enhancer and the karaoke effect by feeding them small blocks with results that
 * can be worked out by hand. Started takes over a new effect, switches it on and gives it format
 * and values; Process then changes a vector in place. The mixing tests rest on one rule: the sum
 * of both channels is weighted by 2/3 at width 0, their difference by 4/3 at width 200. Meters and
 * the phase display are read after a block has been processed, since they show that block's
 * output.
 */
#include "audiofx/effects/Enhancer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "platform/gdi/Gdi.h"

namespace {

struct Closer {
  void operator()(CAudioEffect* e) const { e->CloseEffect(); }
};
template <class T>
using Ptr = std::unique_ptr<T, Closer>;

// Takes ownership of the effect and keeps its concrete type, so that a test can also call members
// such as GetScopeColour. ParameterChanged comes after the last value and thus sees the complete
// set.
template <class T>
Ptr<T> Started(T* effect, int32_t format, std::initializer_list<std::pair<int32_t, float>> values) {
  effect->SetEffectOn(true, true, false);
  effect->SetProperty(4, format);
  for (const auto& [id, v] : values) effect->SetParameterValueById(id, v, false, false);
  effect->ParameterChanged(-1);
  return Ptr<T>(effect);
}

template <class Sample>
int32_t Process(CAudioEffect* e, std::vector<Sample>& data) {
  return e->UserSynchronCalc(reinterpret_cast<uint8_t*>(data.data()), static_cast<int32_t>(data.size() * sizeof(Sample)),
                             nullptr);
}

}  // namespace

TEST(Enhancer, FactoryMakesTheEnhancerAndTheKaraoke) {
  InstallAudioEffectTypes();
  Ptr<CAudioEffect> enhancer(CreateAudioEffect(171, nullptr, 0));
  ASSERT_NE(enhancer, nullptr);
  EXPECT_EQ(enhancer->GetTypeId(), 171);
  EXPECT_EQ(enhancer->GetParameterCount(), 8);
  // The enhancer starts with its preset 1, switched off; the karaoke with its
  // own hidden preset, which takes the voice out once it is switched on.
  EXPECT_FLOAT_EQ(enhancer->GetParameterValueById(0), 140.0f);
  EXPECT_STREQ(enhancer->GetCurrentPresetName(nullptr), "Wide");
  // Applying the starting preset does not count as a change, so an effect fresh from the factory
  // reports itself unmodified.
  EXPECT_FALSE(enhancer->TestAndClearChanged(false, false));
  EXPECT_EQ(enhancer->GetPresetCount(), 9);
  EXPECT_STREQ(enhancer->GetPresetName(7), "Mono");
  EXPECT_FALSE(enhancer->NeedsCalculation());
  enhancer->SetEffectOn(true, true, false);
  EXPECT_TRUE(enhancer->NeedsCalculation());
  Ptr<CAudioEffect> karaoke(CreateAudioEffect(172, nullptr, 0));
  ASSERT_NE(karaoke, nullptr);
  EXPECT_EQ(karaoke->GetTypeId(), 172);
  EXPECT_EQ(karaoke->GetParameterCount(), 3);
  EXPECT_FLOAT_EQ(karaoke->GetParameterValueById(0), 200.0f);
  EXPECT_STREQ(karaoke->GetCurrentPresetName(nullptr), "Karaoke");
  EXPECT_FALSE(karaoke->TestAndClearChanged(false, false));
  float minimum = 0, maximum = 0;
  karaoke->GetParameterRangeById(1, &minimum, &maximum, nullptr);
  EXPECT_FLOAT_EQ(minimum, -50.0f);
}

// One 16-bit stereo frame through the mixer for a table of settings.
TEST(Enhancer, MixesEachChannelWithASignedShareOfTheOther) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int32_t, float>> values;
    int16_t l, r;
    int16_t outL, outR;
  };
  // Width 0 gives (9000 + 3000) · 2/3 = 8000 on both sides; width 200 gives (9000 - 3000) · 4/3 =
  // 8000 on the left and the negative on the right. In "left to both" the right side is lowered by
  // 6 dB, a factor of 0.501, hence 4510. Full scale at width 0 would reach 43689 and is held at
  // 32735.
  const Case cases[] = {
      {"width 0 (mono)", {{0, 0.0f}}, 9000, 3000, 8000, 8000},
      {"width 200 (side)", {{0, 200.0f}}, 9000, 3000, 8000, -8000},
      {"width 200 on L = R", {{0, 200.0f}}, 7000, 7000, 0, 0},
      {"left muted", {{1, -100.0f}}, 9000, 3000, 0, 3000},
      {"left inverted", {{3, 1.0f}}, 9000, 3000, -9000, 3000},
      {"left to both", {{5, 1.0f}, {2, -6.0f}}, 9000, 3000, 9000, 4510},
      {"swapped", {{5, 3.0f}}, 9000, 3000, 3000, 9000},
      {"full scale mono limited", {{0, 0.0f}}, 32767, 32767, 32735, 32735},
  };
  for (const Case& c : cases) {
    auto e = Started(new CEnhancer, kAfxStereo16, c.values);
    std::vector<int16_t> data = {c.l, c.r};
    ASSERT_EQ(Process(e.get(), data), 0) << c.what;
    // One step of tolerance leaves room for rounding in the mixer.
    EXPECT_NEAR(data[0], c.outL, 1) << c.what;
    EXPECT_NEAR(data[1], c.outR, 1) << c.what;
  }
}

// The enhancer always calculates in stereo (the chain converts mono blocks
// for it).
TEST(Enhancer, RefusesShortBlocksAndKeepsTheMetersWhenNeutral) {
  auto e = Started(new CEnhancer, kAfxMono16, {{0, 0.0f}});
  int32_t channels = 0;
  e->GetProperty(2, &channels);
  EXPECT_EQ(channels, 2);
  std::vector<int16_t> data = {1000, 2000, 3000, 4000};
  const auto before = data;
  // Two bytes are less than one 16-bit stereo frame of four, so the call is refused, as is a null
  // block. The samples must stay as they were.
  EXPECT_EQ(e->UserSynchronCalc(reinterpret_cast<uint8_t*>(data.data()), 2, nullptr), kAfxNoMemory);
  EXPECT_EQ(e->UserSynchronCalc(nullptr, 8, nullptr), kAfxNoMemory);
  EXPECT_EQ(data, before);
  // Made directly and not by the factory, the enhancer has no "Wide" preset applied and its values
  // change nothing.
  auto neutral = Started(new CEnhancer, kAfxStereo16, {});
  EXPECT_EQ(Process(neutral.get(), data), 0);
  EXPECT_EQ(data, before);
  // The meter still shows -100 although the block was not silent: a neutral pass does not measure.
  EXPECT_FLOAT_EQ(neutral->GetParameterValueById(7), -100.0f);
}

TEST(Enhancer, MetersReadTheLargestOutputOfEachChannel) {
  auto e = Started(new CEnhancer, kAfxStereoFloat, {{0, 140.0f}});
  std::vector<float> data = {0.1f, -0.2f, -0.5f, 0.05f, 0.25f, 0.0f};
  ASSERT_EQ(Process(e.get(), data), 0);
  float peaks[2] = {0, 0};
  // Process has overwritten the input, so these are the peaks of the output. Even indices belong
  // to the left channel, odd ones to the right.
  for (size_t i = 0; i < data.size(); ++i) peaks[i & 1] = std::max(peaks[i & 1], std::fabs(data[i]));
  // The peak is cut to a 16-bit step and raised by one before the logarithm. Full scale then reads
  // exactly 0 dB, 0.5 becomes 16384 / 32768 or about -6.02 dB, and silence stays finite at about
  // -90.3 dB.
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_NEAR(e->GetParameterValueById(7 + c), 20.0 * std::log10((std::trunc(peaks[c] * 32767.0) + 1) / 32768.0),
                1e-4);
}

// A voice in the centre, a guitar on the left and a bass on the right: the
// karaoke keeps the sides and removes the voice.
TEST(Enhancer, KaraokeRemovesACentredVoice) {
  auto e = Started(new CKaraoke, kAfxStereoFloat, {});
  ASSERT_TRUE(e->NeedsCalculation());
  // One second holds whole cycles of 440, 1230 and 97 Hz, so products of different tones sum to
  // zero. Each sum below therefore measures one source alone, even where others share the channel.
  const int32_t frames = 44100;
  std::vector<float> data(2 * frames);
  auto voice = [](int32_t i) { return 0.4 * std::sin(2 * M_PI * 440.0 * i / 44100.0); };
  auto guitar = [](int32_t i) { return 0.2 * std::sin(2 * M_PI * 1230.0 * i / 44100.0); };
  auto bass = [](int32_t i) { return 0.2 * std::sin(2 * M_PI * 97.0 * i / 44100.0); };
  for (int32_t i = 0; i < frames; ++i) {
    data[2 * i] = static_cast<float>(voice(i) + guitar(i));
    data[2 * i + 1] = static_cast<float>(voice(i) + bass(i));
  }
  ASSERT_EQ(Process(e.get(), data), 0);
  double withVoice = 0, withGuitar = 0, withBass = 0;
  for (int32_t i = 0; i < frames; ++i) {
    withVoice += data[2 * i] * voice(i);
    withGuitar += data[2 * i] * guitar(i);
    withBass += data[2 * i + 1] * bass(i);
  }
  // This is 882 for the whole second. The sides are expected at 4/3 of it, 1176, because the
  // karaoke outputs the weighted difference of the channels; the voice is equal in both and
  // cancels.
  const double guitarEnergy = 0.02 * frames;  // 0.2² / 2 per sample
  EXPECT_LT(std::fabs(withVoice), 1e-3 * guitarEnergy);
  EXPECT_NEAR(withGuitar, guitarEnergy * 4.0 / 3.0, 0.01 * guitarEnergy);
  EXPECT_NEAR(withBass, guitarEnergy * 4.0 / 3.0, 0.01 * guitarEnergy);
}

// The phase display of a mono signal is a vertical line through the centre.
TEST(Enhancer, PhaseDisplayDrawsTheLastBlockIntoAnImage) {
  auto e = Started(new CEnhancer, kAfxStereo16, {{0, 50.0f}});
  e->m_userCount = 1;  // a window is attached, speaking the graphic interface
  e->m_featureMask = static_cast<uint32_t>(e->GetInterfaceVersion());
  ASSERT_EQ(e->InitGraphicContext(nullptr), 0);
  e->ActivateAllGraphicData();
  ASSERT_TRUE(e->IsGraphicDataActive(0));
  std::vector<int16_t> data(2 * 512);
  // A ramp from -25600 to 25500, equal in both channels, spreads the points along the line instead
  // of piling them up in the centre.
  for (int32_t i = 0; i < 512; ++i) data[2 * i] = data[2 * i + 1] = static_cast<int16_t>((i - 256) * 100);
  ASSERT_EQ(Process(e.get(), data), 0);
  int32_t size = 0;
  uint8_t* scope = e->GetGraphicDataBuffer(0, 0, &size);
  ASSERT_NE(scope, nullptr);
  // The buffer holds the whole block: 512 frames of 4 bytes.
  ASSERT_EQ(size, 2048);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 128;
  // A negative height makes the bitmap top-down, with row 0 at the top.
  info.bmiHeader.biHeight = -128;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  // The previous object is kept because GDI does not delete a bitmap that is still selected into a
  // device context; it is put back before the clean-up.
  HGDIOBJ old = SelectObject(dc, bitmap);
  const int16_t rect[4] = {0, 0, 128, 128};
  EXPECT_EQ(e->DrawGraphicContext(1, dc, rect, nullptr), kAfxInvalidArgument);
  EXPECT_EQ(e->DrawGraphicContext(1, dc, rect, scope), kAfxNoMemory);
  // Column 64 is the centre of the 128. A pixel in the scope's colour in another column would mean
  // that equal channels were drawn apart.
  int32_t onLine = 0, offLine = 0;
  for (int32_t y = 0; y < 128; ++y)
    for (int32_t x = 0; x < 128; ++x)
      if ((GetPixel(dc, x, y) & 0xFFFFFF) == e->GetScopeColour()) ++(x == 64 ? onLine : offLine);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  // The count was raised by hand with no real window behind it, so it is set back before the
  // effect is closed.
  e->m_userCount = 0;
  EXPECT_GT(onLine, 50);
  EXPECT_EQ(offLine, 0);
}
