/*
 * Sets up the movie's master records with their defaults and carries settings between them and the
 * real-time mixer's record. On the way out, dB gains, frequencies and octave widths become filter
 * coefficients; on the way back only the gains return, since frequency and width cannot be read
 * from the mixer's fields. Inside this namespace MixMaster means the movie's record and
 * ::MixMaster the mixer's, so the qualifier decides which layout is written.
 */
#include "arranger/geometry/MasterMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "audio/output/MixBuffers.h"
#include "audio/output/MixerStrips.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace master_mixer {

namespace {

constexpr int32_t kMasterChannel = 0;
constexpr int32_t kMasterChannelAlias = 0xFFFF;

// The mixer's peaking band is a second-order allpass section A with
// out = c0 (in + A in) + c1 (in - A in): unity far from the band, K at its
// centre.
void PeakingCoefficients(const EqBandSetting& band, double sampleRate, EqBand* out) {
  const double rate = sampleRate > 0 ? sampleRate : 44100.0;
  const double nyquist = rate / 2;
  // At 44100 Hz the centre stays within 10 to 20947.5 Hz. A zeroed band (frequency 0, width 0) is
  // therefore computed as 10 Hz and one octave.
  const double frequency = std::clamp<double>(band.ebs_Frequency, 10.0, nyquist * 0.95);
  const double width = band.ebs_Width > 0.01f ? band.ebs_Width : 1.0;
  const double w0 = 2 * std::numbers::pi * frequency / rate;
  // The width in octaves as a bandwidth in radians, kept below the Nyquist.
  const double bandwidth = std::min(w0 * (std::exp2(width / 2) - std::exp2(-width / 2)), std::numbers::pi * 0.95);
  const double k = std::pow(10.0, band.ebs_Gain / 20.0);
  const double t = std::tan(bandwidth / 2);
  // The cut has its own formula so that it mirrors the boost: -6 dB undoes +6 dB at the same
  // frequency and width. With the boost formula alone a cut would come out narrower.
  const double k2 = k >= 1.0 ? (1 - t) / (1 + t) : (k - t) / (k + t);
  float* v = out->eb_Values;
  v[EQ_GAIN] = 1.0f;
  v[EQ_K2] = static_cast<float>(k2);
  v[EQ_K1] = static_cast<float>(-std::cos(w0) * (1 + k2));
  v[EQ_C0] = 0.5f;
  // At the centre A gives -in, so c0 cancels and c1 yields 2 * k/2 = k. Far away A gives +in, c1
  // cancels and c0 yields 1.
  v[EQ_C1] = static_cast<float>(k / 2);
}

MixMaster& GlobalA() {
  static MixMaster record = [] {
    MixMaster r;
    InitMixMaster(&r);
    return r;
  }();
  return record;
}

MixMaster& GlobalB() {
  static MixMaster record = [] {
    MixMaster r;
    InitMixMaster(&r);
    return r;
  }();
  return record;
}

}  // namespace

MixMaster* InitMixMaster(MixMaster* record) {
  if (!record) return nullptr;
  // Chain and plug-in pointers are zeroed too, without releasing what they point to. The bands end
  // up all zero, not at the InitEqBands defaults.
  std::memset(record, 0, sizeof *record);
  record->mm_VolumeLeft = record->mm_VolumeRight = 0.5f;
  record->mm_ChannelFactorLeft = record->mm_ChannelFactorRight = 1.0f;
  return record;
}

int32_t InitEqBands(EqBandSetting* bands, int32_t count) {
  if (!bands || count <= 0) return 0;
  for (int32_t i = 0; i < count; ++i) bands[i] = EqBandSetting{0.0f, 100.0f, 1.0f, 0.0f};
  if (count > 1) bands[1].ebs_Frequency = 1000.0f;
  if (count > 2) bands[2].ebs_Frequency = 10000.0f;
  if (count >= 4)
    for (int32_t i = 3; i < count; ++i) bands[i].ebs_Frequency = 5000.0f;
  return count;
}

::MixMaster* GetMixMaster(ProjektInfo* projekt, int32_t channel) {
  if (!projekt || (channel != kMasterChannel && channel != kMasterChannelAlias)) return nullptr;
  return projekt->pi_MixMaster;
}

// Each call resets the same static record, so pointers from earlier calls see the defaults again.
MixMaster* InitGlobalMixMasterA() { return InitMixMaster(&GlobalA()); }
MixMaster* InitGlobalMixMasterB() { return InitMixMaster(&GlobalB()); }

void InitDefaultMixChannel(MixChannelRecord* channel) {
  if (!channel) return;
  *channel = MixChannelRecord{};
  channel->mc_State = 64;
  channel->mc_Volume = 32767;
  channel->mc_Pan = -32768;
}

const MixChannelRecord& DefaultMixChannel() {
  static const MixChannelRecord record = [] {
    MixChannelRecord r{};
    InitDefaultMixChannel(&r);
    return r;
  }();
  return record;
}

void* GetSendBuffer(int32_t index) { return index == 0 || index == 1 ? GetAuxSendBuffer(index) : nullptr; }

void ToAudioMixMaster(const MixMaster& record, double sampleRate, ::MixMaster* mixer) {
  if (!mixer) return;
  mixer->mm_Flags = record.mm_Flags;
  mixer->mm_VolumeLeft = record.mm_VolumeLeft;
  mixer->mm_VolumeRight = record.mm_VolumeRight;
  mixer->mm_Aux1Level = record.mm_ChannelFactorLeft;
  mixer->mm_Aux2Level = record.mm_ChannelFactorRight;
  static_assert(kEqBands == kMasterEqBands);
  for (int32_t b = 0; b < kEqBands; ++b) {
    const EqBandSetting& band = record.mm_EqBands[b];
    // The limit applies to the mixer's copy: a band set to 26 dB runs at 20, and
    // FromAudioMixMaster then reads back 20.
    const float gain = std::clamp(band.ebs_Gain, -20.0f, 20.0f);
    mixer->mm_EqGain[b] = gain;
    // The zero gain is already stored at this point; the coefficients keep their previous values,
    // as the mixer leaves the band out.
    if (gain == 0.0f) continue;
    EqBandSetting clamped = band;
    clamped.ebs_Gain = gain;
    PeakingCoefficients(clamped, sampleRate, &mixer->mm_EqBands[b]);
  }
}

void FromAudioMixMaster(const ::MixMaster& mixer, MixMaster* record) {
  if (!record) return;
  record->mm_Flags = mixer.mm_Flags;
  record->mm_VolumeLeft = mixer.mm_VolumeLeft;
  record->mm_VolumeRight = mixer.mm_VolumeRight;
  record->mm_ChannelFactorLeft = mixer.mm_Aux1Level;
  record->mm_ChannelFactorRight = mixer.mm_Aux2Level;
  for (int32_t b = 0; b < kEqBands; ++b) record->mm_EqBands[b].ebs_Gain = mixer.mm_EqGain[b];
}

}  // namespace master_mixer
