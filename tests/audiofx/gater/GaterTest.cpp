#include "audiofx/gater/Gater.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/MovieFixture.h"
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
}  // namespace audiotest
