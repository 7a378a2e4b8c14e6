#include "audiofx/gater/Gater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/proc/OfflineAudio.h"
#include "core/samples/SamplePages.h"

namespace audiotest {
namespace {

class GaterTest : public MovieTest {
 protected:
  SampleInfo* NewTrack(const std::vector<int16_t>& values) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "gate.wav";
    params.npp_DirName = "";
    params.npp_SampleRate = kRate;
    params.npp_Sample.sp_Length = static_cast<int32_t>(values.size());
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_MEMORY;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (!media) return nullptr;
    media_.push_back(media);
    auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
    VPointer* p = CreateShortPointer(track, 0, VP_WRITE, __FILE__, __LINE__);
    for (int16_t v : values) {
      *VPointerData<int16_t>(p) = v;
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    return track;
  }
  // An 8-bit mono media of constant value.
  ProjektInfo* NewByteMedia(int32_t frames, int8_t value) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "bytes.wav";
    params.npp_DirName = "";
    params.npp_SampleRate = kRate;
    params.npp_Sample.sp_Length = frames;
    params.npp_Sample.sp_Bits = 8;
    params.npp_Sample.sp_Flags = SF_MEMORY;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (!media) return nullptr;
    media_.push_back(media);
    auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
    VPointer* p = CreateVPointer(track, 0, VP_WRITE, 1, __FILE__, __LINE__);
    for (int32_t i = 0; i < frames; ++i) {
      *VPointerData<int8_t>(p) = value;
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    return media;
  }
  static std::vector<int8_t> ReadBytes(ProjektInfo* media, int64_t n) {
    auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
    std::vector<int8_t> values;
    VPointer* p = CreateVPointer(track, 0, VP_READ, 1, __FILE__, __LINE__);
    for (int64_t i = 0; i < n; ++i) {
      values.push_back(*VPointerData<int8_t>(p));
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    return values;
  }
  static std::vector<int16_t> Read(SampleInfo* track, int64_t n) {
    std::vector<int16_t> values;
    VPointer* p = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
    for (int64_t i = 0; i < n; ++i) {
      values.push_back(*VPointerData<int16_t>(p));
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    return values;
  }
};

}  // namespace

TEST(GaterSettingsTest, FadersBecomeLevelsOrFrequencies) {
  GaterSettings s;
  ResetGaterSettings(&s);
  SetGaterMode(&s, true);
  const struct {
    int32_t fader, frequency, bandwidth, level;
  } cases[] = {{0, 398, 199, 20}, {100, 3228, 1614, 30}, {200, 26200, 13100, 40}};
  for (const auto& c : cases) {
    SetGaterFader(&s, 3, c.fader);
    EXPECT_NEAR(s.frequencies[3], c.frequency, c.frequency / 1000 + 1) << c.fader;
    EXPECT_NEAR(s.bandwidths[3], c.bandwidth, c.bandwidth / 1000 + 1) << c.fader;
    EXPECT_EQ(s.levels[3], c.level) << c.fader;
  }
  SetGaterMode(&s, false);
  SetGaterFader(&s, 3, 150);
  EXPECT_EQ(s.levels[3], 150);
  // The order permutes the steps inside each group of 16.
  s.stepCount = 32;
  for (int32_t& o : s.order) o = 0;
  EXPECT_EQ(GaterSourceStep(s, 5), 0);
  EXPECT_EQ(GaterSourceStep(s, 20), 16);
  BuildGaterSteps(&s, 10, 100);
  EXPECT_EQ(s.stepStart[0], 10);
  EXPECT_EQ(s.stepEnd[0], 12);   // round(3.125) - 1 + 10
  EXPECT_EQ(s.stepStart[1], 13);
  EXPECT_EQ(s.stepEnd[31], 109);
}

TEST_F(GaterTest, TheIdentityPatternAtFullLevelsLeavesTheSound) {
  std::vector<int16_t> values(3200);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
  SampleInfo* track = NewTrack(values);
  ASSERT_NE(track, nullptr);
  GaterSettings s;
  ResetGaterSettings(&s);
  ASSERT_TRUE(GateTrack16(s, track, 0, 3200, kRate, 0));
  EXPECT_EQ(Read(track, 3200), values);
}

TEST_F(GaterTest, AnOrderOfZerosRepeatsTheFirstStepOfEachGroup) {
  // 32 steps of 400 frames: each holds its own number.
  std::vector<int16_t> values(12800);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>(1000 + 10 * (i / 400));
  SampleInfo* track = NewTrack(values);
  ASSERT_NE(track, nullptr);
  GaterSettings s;
  ResetGaterSettings(&s);
  s.stepCount = 32;
  for (int32_t& o : s.order) o = 0;
  ASSERT_TRUE(GateTrack16(s, track, 0, 12800, kRate, 0));
  const std::vector<int16_t> out = Read(track, 12800);
  // Step 3 plays step 0 (faded in and out, as its source is no continuation):
  // its middle holds step 0's value, step 20 holds step 16's.
  EXPECT_EQ(out[3 * 400 + 200], 1000);
  EXPECT_EQ(out[20 * 400 + 200], 1160);
  EXPECT_LT(std::abs(out[3 * 400 + 1]), 100);  // the fade-in of a jump
  EXPECT_EQ(out[200], 1000);                   // the range's own start is not faded
  // Half the level halves the sound.
  GaterSettings half;
  ResetGaterSettings(&half);
  for (int32_t i = 0; i < 16; ++i) SetGaterFader(&half, i, 50);
  SampleInfo* second = NewTrack(values);
  ASSERT_TRUE(GateTrack16(half, second, 0, 12800, kRate, 0));
  EXPECT_EQ(Read(second, 12800)[150], 500);
}

// The gater of an 8-bit copy works in place over the object's range: each
// step at its entry's level, moving to the next entry's over its last 20
// frames, or through the entry's band-pass filter.
TEST_F(GaterTest, An8BitCopyIsGatedInPlaceStepByStep) {
  constexpr int32_t kFrames = 1600, kStep = 100;  // 16 steps
  ProjektInfo* media = NewByteMedia(kFrames, 100);
  ASSERT_NE(media, nullptr);
  auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
  ASSERT_TRUE(NewMovie(1, kFrames));
  PlayListEntry* object = AddObject(0, 0, kFrames, track, 0);
  object->ple_SourceProjekt = media;
  object->ple_StartOffset = 0;
  object->ple_EndOffset = kFrames;
  GaterSettings saved = GetGaterSettings();
  GaterSettings& s = GetGaterSettings();
  ResetGaterSettings(&s);
  SetGaterFader(&s, 0, 0);
  SetGaterFader(&s, 1, 50);
  ASSERT_TRUE(ApplyGaterToProjekt(media, object));
  const std::vector<int8_t> out = ReadBytes(media, kFrames);
  const struct {
    int32_t frame;
    int8_t value;
  } cases[] = {
      {10, 0},                   // entry 0 at level 0
      {kStep - 20, 0},           // its ramp starts from 0 ...
      {kStep - 10, 25},          // ... halfway to entry 1's 50 %
      {kStep + 50, 50},          // entry 1 at 50 %
      {2 * kStep - 10, 75},      // moving to entry 2's 100 %
      {5 * kStep + 50, 100},     // full level leaves the sound
      {kFrames - 1, 5},          // the last step moves to entry 0's level 0
  };
  for (const auto& c : cases) EXPECT_NEAR(out[c.frame], c.value, 1) << c.frame;
  // In filter mode every step goes through the resonator of its entry (here
  // all alike: 3228 Hz, 1614 Hz wide, level 30 %), its state running on.
  ProjektInfo* steady = NewByteMedia(kFrames, 100);
  object->ple_SourceProjekt = steady;
  ResetGaterSettings(&s);
  SetGaterMode(&s, true);
  ASSERT_TRUE(ApplyGaterToProjekt(steady, object));
  const std::vector<int8_t> filtered = ReadBytes(steady, kFrames);
  ResonatorState reference;
  SetResonatorCoefficients(&reference, kRate, s.frequencies[0], s.bandwidths[0]);
  ASSERT_EQ(s.levels[0], 30);
  for (int32_t f = 0; f < kFrames; ++f) {
    const double y = std::clamp(ResonatorStep(&reference, 100.0) * 0.3, -128.0, 127.0);
    ASSERT_NEAR(filtered[f], y, 1.0) << f;
  }
  EXPECT_NE(filtered[kFrames - 1], 100);
  GetGaterSettings() = saved;
}

}  // namespace audiotest
