/*
 * Checks the master mixer record: its byte layout, its defaults, the lookup of a movie's mixer and
 * the conversion to and from the audio mixer's own record. Two types share the name MixMaster, so
 * the tests write Record for the one in master_mixer and ::MixMaster for the audio side. The last
 * test runs the converted equaliser bands over sine waves, so it covers what the settings do to
 * sound as well as the copied numbers.
 */
#include "arranger/geometry/MasterMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "audio/output/MixBuffers.h"
#include "audio/output/MixerStrips.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

using Record = master_mixer::MixMaster;
using namespace master_mixer;

// A little-endian value at a byte offset of the record.
template <typename T>
T At(const Record& record, size_t offset) {
  // Copying the bytes avoids reading the record through a pointer of another type and works at
  // offsets that are not aligned for T.
  T value{};
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof value);
  return value;
}

TEST(MasterMixerTest, DefaultsSitAtTheirOffsets) {
  Record record;
  // The non-zero fill exposes each byte that InitMixMaster fails to write; on a zeroed record the
  // check of the tail would prove nothing.
  std::memset(&record, 0xA5, sizeof record);
  ASSERT_EQ(&record, InitMixMaster(&record));
  EXPECT_EQ(0u, At<uint32_t>(record, 0)) << "flag word";
  EXPECT_EQ(0.5f, At<float>(record, 4)) << "volume left, -6 dB";
  EXPECT_EQ(0.5f, At<float>(record, 8)) << "volume right";
  EXPECT_EQ(1.0f, At<float>(record, 12)) << "channel factor left";
  EXPECT_EQ(1.0f, At<float>(record, 16)) << "channel factor right";
  EXPECT_NEAR(-6.0, 20 * std::log10(record.mm_VolumeLeft), 0.05);
  // Everything after the factors is zero: bands, blocks, chains, plug-ins.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  // Byte 20 is the first after the flag word and the four floats, 5 * 4 bytes.
  for (size_t i = 20; i < sizeof record; ++i) ASSERT_EQ(0, bytes[i]) << "byte " << i;

  // The bands follow the factors, 16 bytes each (gain, frequency, width,
  // reserved), then the 116-byte compressor block.
  record.mm_EqBands[2] = EqBandSetting{-3.5f, 2500.0f, 0.75f, 0.0f};
  // Band 2 starts at 20 + 2 * 16 = 52, with its frequency at 56 and its width at 60.
  EXPECT_EQ(-3.5f, At<float>(record, 20 + 2 * 16));
  EXPECT_EQ(2500.0f, At<float>(record, 20 + 2 * 16 + 4));
  EXPECT_EQ(0.75f, At<float>(record, 20 + 2 * 16 + 8));
  // 20 + 5 * 16 = 100: the compressor directly follows five bands.
  EXPECT_EQ(100u, offsetof(Record, mm_Compressor));
  // Adding 1 on the right turns "less than" into "at most", so the blocks may touch or have
  // padding between them but may not overlap.
  EXPECT_LT(offsetof(Record, mm_Compressor) + kCompressorBytes, offsetof(Record, mm_BandBlocks) + 1);
  EXPECT_LT(offsetof(Record, mm_BandBlocks), offsetof(Record, mm_MasterChain));
  EXPECT_LT(offsetof(Record, mm_MasterChain), offsetof(Record, mm_PlugInsA));
  EXPECT_LT(offsetof(Record, mm_PlugInsA), offsetof(Record, mm_PlugInsB));
  EXPECT_EQ(nullptr, InitMixMaster(nullptr));
}

TEST(MasterMixerTest, EqualiserBandDefaults) {
  struct Case {
    int32_t count;
    std::vector<float> frequencies;
  };
  // Only the first three bands have frequencies of their own; from the fourth on it is 5000.
  const Case cases[] = {
      {0, {}},
      {1, {100}},
      {3, {100, 1000, 10000}},
      {4, {100, 1000, 10000, 5000}},
      {5, {100, 1000, 10000, 5000, 5000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // One band more than the largest count, so that bands[c.count] is still inside the array when
    // the count is 5.
    EqBandSetting bands[6];
    for (EqBandSetting& band : bands) band = EqBandSetting{7, 7, 7, 7};
    EXPECT_EQ(c.count, InitEqBands(bands, c.count));
    for (int32_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(0.0f, bands[i].ebs_Gain);
      EXPECT_EQ(c.frequencies[static_cast<size_t>(i)], bands[i].ebs_Frequency);
      EXPECT_EQ(1.0f, bands[i].ebs_Width);
      EXPECT_EQ(0.0f, bands[i].ebs_Reserved);
    }
    EXPECT_EQ(7.0f, bands[c.count].ebs_Frequency) << "nothing beyond the count";
  }
  // A null array or a negative count returns 0, and the band passed with -1 keeps its old values.
  EXPECT_EQ(0, InitEqBands(nullptr, 3));
  EqBandSetting one{7, 7, 7, 7};
  EXPECT_EQ(0, InitEqBands(&one, -1));
  EXPECT_EQ(7.0f, one.ebs_Frequency);
}

TEST(MasterMixerTest, TheMasterChannelOnlyAndTheTwoSendBuffers) {
  ProjektInfo movie{};
  ::MixMaster mixer{};
  movie.pi_MixMaster = &mixer;
  struct Case {
    ProjektInfo* projekt;
    int32_t channel;
    ::MixMaster* want;
  };
  // Channels 0 and 0xFFFF both mean the master, and the result is the movie's own record, so
  // writes through it change the movie's mixer.
  const Case cases[] = {{&movie, 0, &mixer}, {&movie, 0xFFFF, &mixer}, {&movie, 1, nullptr},
                        {&movie, -1, nullptr}, {nullptr, 0, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(c.want, GetMixMaster(c.projekt, c.channel)) << c.channel;

  // The buffers must exist before they are compared: two null pointers would be equal and fail the
  // check that the two sends differ.
  ASSERT_TRUE(EnsureAudioBlockBuffers(64));
  EXPECT_EQ(GetAuxSendBuffer(0), GetSendBuffer(0));
  EXPECT_EQ(GetAuxSendBuffer(1), GetSendBuffer(1));
  EXPECT_NE(GetSendBuffer(0), GetSendBuffer(1));
  EXPECT_EQ(nullptr, GetSendBuffer(2));
  EXPECT_EQ(nullptr, GetSendBuffer(-1));
  FreeAudioBlockBuffers();
}

TEST(MasterMixerTest, GlobalRecordsAndTheDefaultChannel) {
  // Both records are set up before the first check, so setting up B must not disturb A.
  for (Record* global : {InitGlobalMixMasterA(), InitGlobalMixMasterB()}) {
    ASSERT_NE(nullptr, global);
    EXPECT_EQ(0u, global->mm_Flags);
    EXPECT_EQ(0.5f, global->mm_VolumeRight);
    EXPECT_EQ(1.0f, global->mm_ChannelFactorLeft);
  }
  EXPECT_NE(InitGlobalMixMasterA(), InitGlobalMixMasterB());
  const MixChannelRecord& channel = DefaultMixChannel();
  EXPECT_EQ(64u, channel.mc_State);
  EXPECT_EQ(32767, channel.mc_Volume);
  EXPECT_EQ(-32768, channel.mc_Pan);
  EXPECT_EQ(0, channel.mc_Reserved);
  EXPECT_EQ(nullptr, channel.mc_PlugInChain);
}

// The RMS level of a sine of `frequency` after the mixer ran the band over it.
double BandGainAt(::MixMaster* mixer, int32_t band, double frequency, double rate) {
  constexpr int32_t kFrames = 16384;
  // Interleaved stereo with the same sine on both sides; only the left samples are measured below.
  std::vector<float> samples(2 * kFrames);
  for (int32_t i = 0; i < kFrames; ++i)
    samples[2 * i] = samples[2 * i + 1] = static_cast<float>(0.1 * std::sin(2 * std::numbers::pi * frequency * i / rate));
  ResetEqBands(&mixer->mm_EqBands[band], 1, 0x3);
  EqBandFloat(&mixer->mm_EqBands[band], samples.data(), kFrames, 2, 2);
  double power = 0;
  // Skipping the first half leaves out the filter's settling. The 8192 frames left still hold
  // about ten periods of a 60 Hz sine at 48000, so a cut period hardly shifts the mean.
  for (int32_t i = kFrames / 2; i < kFrames; ++i) power += double{samples[2 * i]} * samples[2 * i];
  // Dividing by the RMS of the input sine makes this a gain ratio: 1.0 is 0 dB, and 0.1 is -20 dB.
  return std::sqrt(power / (kFrames / 2)) / (0.1 / std::numbers::sqrt2);
}

TEST(MasterMixerTest, TheMixerHearsTheRecordAndGivesItBack) {
  constexpr double kRate = 48000;
  Record record;
  InitMixMaster(&record);
  // Must come after InitMixMaster, which zeroes the bands; this gives them the frequencies that
  // the sines below aim at.
  InitEqBands(record.mm_EqBands, kEqBands);
  record.mm_Flags = MM_SEND_BUFFER_A | MM_SKIP_SEND_MIXING;
  record.mm_VolumeLeft = 0.25f;
  record.mm_ChannelFactorRight = 0.5f;
  record.mm_EqBands[1].ebs_Gain = 12.0f;    // +12 dB at 1 kHz
  record.mm_EqBands[2].ebs_Gain = -40.0f;   // beyond the range: -20 dB at 10 kHz

  ::MixMaster mixer{};
  ToAudioMixMaster(record, kRate, &mixer);
  EXPECT_EQ(MIX_AUX1_SEND | MIX_NO_AUX_SENDS, mixer.mm_Flags);
  EXPECT_EQ(0.25f, mixer.mm_VolumeLeft);
  EXPECT_EQ(0.5f, mixer.mm_VolumeRight);
  // The channel factors arrive as the levels of the two sends: the left one keeps its default 1.0,
  // the right one is the 0.5 set above.
  EXPECT_EQ(1.0f, mixer.mm_Aux1Level);
  EXPECT_EQ(0.5f, mixer.mm_Aux2Level);
  EXPECT_EQ(0.0f, mixer.mm_EqGain[0]) << "a band of 0 dB is left out";
  EXPECT_EQ(12.0f, mixer.mm_EqGain[1]);
  EXPECT_EQ(-20.0f, mixer.mm_EqGain[2]);

  struct Case {
    int32_t band;
    double frequency, wantDb, tolerance;
  };
  // Each band is measured at its centre, where the full gain must show, and far from it, where the
  // signal must pass almost unchanged.
  const Case cases[] = {
      {1, 1000, 12.0, 0.3},  {1, 60, 0.0, 0.5},    {1, 16000, 0.0, 0.5},
      {2, 10000, -20.0, 0.5}, {2, 200, 0.0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "band " << c.band << " at " << c.frequency << " Hz");
    EXPECT_NEAR(c.wantDb, 20 * std::log10(BandGainAt(&mixer, c.band, c.frequency, kRate)), c.tolerance);
  }

  // The mixer changed the volume and a band's gain: read back, the
  // frequencies the mixer does not keep stay.
  mixer.mm_VolumeRight = 0.75f;
  mixer.mm_EqGain[1] = 3.0f;
  Record back = record;
  FromAudioMixMaster(mixer, &back);
  EXPECT_EQ(0.75f, back.mm_VolumeRight);
  EXPECT_EQ(3.0f, back.mm_EqBands[1].ebs_Gain);
  EXPECT_EQ(1000.0f, back.mm_EqBands[1].ebs_Frequency);
  // The limited gain comes back, not the -40 first stored, so a round trip does not restore values
  // beyond the range.
  EXPECT_EQ(-20.0f, back.mm_EqBands[2].ebs_Gain);
  EXPECT_EQ(record.mm_Flags, back.mm_Flags);
}

}  // namespace
