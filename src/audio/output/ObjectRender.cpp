/*
 * Renders one arrangement object into a block by cutting it into a fade-in, a middle, a fade-out
 * and, where chains ring on, a tail. RenderObject clips these regions to the block. For a region
 * with frames left, RenderObjectSource fills the object buffer, then envelopes, fade, volume,
 * balance and the second chain work on that buffer in place before it is mixed into the track mix.
 * ApplyRubberBands reports whether a volume envelope ran, and the constant volume is then left
 * out. The helpers pick 16-bit or float paths by the global engine format, so buffers must match
 * it.
 */
#include "audio/output/ObjectRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/output/AudioEngine.h"
#include "audio/output/AudioServices.h"
#include "audio/output/MasterChains.h"
#include "audio/output/ObjectChains.h"
#include "audio/output/MixBuffers.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/RenderRequest.h"
#include "audio/output/SampleFormats.h"
#include "audio/playback/MixPrimitives16.h"
#include "audio/playback/PlayUnit.h"
#include "core/log/Logger.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "formats/services/FormatServices.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "records/Envelope.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "records/Ranges.h"

namespace {

// Slightly under pi; the cosine at the end of a fade still comes to -1 within about 1e-14.
constexpr double kFadePi = 3.1415925;

// Any format other than the 16-bit one takes the float path, so a buffer passed in must hold the
// format the engine has set at the time of the call.
inline bool Int16Bus() { return AudioEngineFormat == AUDIO_FORMAT_INT16; }

// Limits before the cast, because casting a double outside the int16 range is undefined. The cast
// itself drops the fraction, so ScaleValues rounds first.
inline int16_t Saturate16(double value) {
  if (value > 32767.0) return 32767;
  if (value < -32768.0) return -32768;
  return static_cast<int16_t>(value);
}

// Multiplies `count` values from `index` by gain(i) for i = 0, 1, ...
template <typename Gain>
void ScaleValues(void* buffer, int32_t index, int32_t count, Gain gain) {
  // gain is called exactly once per value in rising order. Fade depends on this, since its
  // parabola advances its own state on each call.
  if (Int16Bus()) {
    int16_t* values = static_cast<int16_t*>(buffer) + index;
    for (int32_t i = 0; i < count; ++i) values[i] = Saturate16(std::nearbyint(values[i] * gain(i)));
  } else {
    float* values = static_cast<float*>(buffer) + index;
    for (int32_t i = 0; i < count; ++i) values[i] = static_cast<float>(values[i] * gain(i));
  }
}

// The end that decides whether an object still sounds: its end after
// overlaps, or the start of the next object when that cuts it short.
int32_t AudibleEnd(PlayListEntry* object) {
  int32_t end = object->ple_TempEndZeit;
  PlayListEntry* next = NextObject(object);
  // With an object ending at 5000 and the next one starting at 4200, the end becomes 4200, unless
  // the next one carries PLE_OVERLAP_START; then both sound together up to 5000.
  if (next && next->ple_StartZeit < end && !(next->ple_Flags & PLE_OVERLAP_START)) end = next->ple_StartZeit;
  return end;
}

// The segments of an envelope that overlap [envStart, envEnd): start and end
// positions (object samples) and the interpolated point values there.
struct EnvelopeSpan {
  int32_t from;
  int32_t to;
  double valueFrom;
  double valueTo;
};

// Builds a gapless course of points from position 0 to at least envEnd, then cuts each piece to
// the asked range. Example: points (1000, 0) and (3000, 8000) with the range 1500 to 3500 give the
// spans 1500 to 3000 with values 2000 to 8000, and 3000 to 3500 at a steady 8000.
std::vector<EnvelopeSpan> EnvelopeSpans(PlayListEntry* object, const RubberBand* band, const SampleInfo* track,
                                        int32_t envStart, int32_t envEnd) {
  struct Point {
    int32_t position;
    double value;
  };
  std::vector<Point> points;
  // The track's limits count only when they form a real range; equal or reversed limits leave the
  // values as stored.
  const bool clamp = track && track->si_EnvelopeMin < track->si_EnvelopeMax;
  for (MinNode* node = band->rb_PointList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ) {
    const auto* point = reinterpret_cast<const RubberPoint*>(node);
    double value = point->rp_Value;
    if (clamp) value = std::clamp<double>(value, track->si_EnvelopeMin, track->si_EnvelopeMax);
    points.push_back({RubberStoredToSource(object, point->rp_Position), value});
  }
  std::vector<EnvelopeSpan> spans;
  if (points.empty()) return spans;
  // Before the first point the envelope holds that point's value. Points at or before envStart
  // replace it in list order, so the list is expected to be sorted by position.
  double startValue = points.front().value;
  for (const Point& p : points)
    if (p.position <= envStart) startValue = p.value;
  std::vector<Point> course;
  course.push_back({0, startValue});
  for (const Point& p : points)
    if (p.position > 0) course.push_back(p);
  // After the last point its value is held, so the spans reach envEnd and no part of the region
  // goes without a gain.
  if (envEnd > course.back().position) course.push_back({envEnd, course.back().value});
  for (size_t i = 1; i < course.size(); ++i) {
    const Point& a = course[i - 1];
    const Point& b = course[i];
    // Two points at one position make a step: the pair has no length and is skipped, which also
    // keeps the division in the interpolation below from dividing by zero.
    if (b.position <= a.position) continue;
    const int32_t from = std::max(a.position, envStart);
    const int32_t to = std::min(b.position, envEnd);
    if (to <= from) continue;
    auto at = [&](int32_t position) {
      return a.value + (b.value - a.value) * (position - a.position) / double(b.position - a.position);
    };
    spans.push_back({from, to, at(from), at(to)});
  }
  return spans;
}

// Gives the band only when it is switched on and holds at least one point; callers treat null as
// "leave the sound as it is".
RubberBand* ActiveBand(PlayListEntry* object, int32_t id) {
  if (!RFXIsActive(object, id)) return nullptr;
  RubberBand* band = FindRubberBand(object, id, false);
  return band && band->rb_Points > 0 ? band : nullptr;
}

// The project's rate comes first, the sample's own rate second, and 48000 stands in when neither
// is set, so the filters never get a rate of zero.
int32_t ObjectSampleRate(PlayListEntry* object) {
  if (object->ple_SourceProjekt && object->ple_SourceProjekt->pi_Periods > 0)
    return object->ple_SourceProjekt->pi_Periods;
  if (object->ple_SourceSample && object->ple_SourceSample->si_SampleRate > 0)
    return object->ple_SourceSample->si_SampleRate;
  return 48000;
}

// One side of a panorama ramp: the object scaled on one side from g0 to g1
// (of 32768), the other side at full level, added or written.
void PanRamp(const void* source, int32_t index, void* destination, int32_t destinationIndex, int32_t frames,
             int32_t g0, int32_t g1, bool rampLeft, bool monoSource, int32_t shiftBits, bool overwrite) {
  if (frames <= 0) return;
  if (Int16Bus()) {
    const int16_t* in = static_cast<const int16_t*>(source) + index;
    int16_t* out = static_cast<int16_t*>(destination) + destinationIndex;
    if (!monoSource) {
      if (rampLeft)
        MixStereo16RampLeft(in, out, frames, g0, g1, shiftBits, overwrite);
      else
        MixStereo16RampRight(in, out, frames, g0, g1, shiftBits, overwrite);
      return;
    }
    // The object buffer is interleaved stereo even for a mono source, while the mono mixers take
    // one value per frame, so the left values are packed together first.
    std::vector<int16_t> mono(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) mono[i] = in[2 * i];
    if (rampLeft)
      MixMonoToStereo16RampLeft(mono.data(), out, frames, g0, g1, shiftBits, overwrite);
    else
      MixMonoToStereo16RampRight(mono.data(), out, frames, g0, g1, shiftBits, overwrite);
    return;
  }
  const float* in = static_cast<const float*>(source) + index;
  float* out = static_cast<float*>(destination) + destinationIndex;
  // g1 itself is not reached: the last frame lies one step before it. The next ramp starts with
  // that value, so joined ramps do not repeat a gain.
  const double step = double(g1 - g0) / frames;
  for (int32_t i = 0; i < frames; ++i) {
    // The factor is 1 / 32768, so a gain of 32767 is a hair below full level. shiftBits plays no
    // part on the float path.
    const float gain = static_cast<float>((g0 + step * i) * 0.000030517578125);
    const float left = in[2 * i];
    const float right = monoSource ? in[2 * i] : in[2 * i + 1];
    const float l = rampLeft ? left * gain : left;
    const float r = rampLeft ? right : right * gain;
    if (overwrite) {
      out[2 * i] = l;
      out[2 * i + 1] = r;
    } else {
      out[2 * i] += l;
      out[2 * i + 1] += r;
    }
  }
}

void MixRegion(void* objectBuffer, int32_t index, void* trackMix, int32_t frames, SampleInfo* track,
               PlayListEntry* object, int32_t envStart, int32_t envEnd, int32_t shiftBits, bool overwrite) {
  // A mono track is tested first, so a panorama envelope has no effect on it: its signal goes
  // fully to one side, chosen by SF_PAIR_LEFT.
  if (track->si_Channels == 1) {
    MixMonoToStereo(objectBuffer, index, trackMix, index, 2 * frames, (track->si_Kind & SF_PAIR_LEFT) ? -32768 : 32767,
                    shiftBits, overwrite);
  } else if (ActiveBand(object, RFX_PAN_ENVELOPE)) {
    // ApplyPanEnvelope does the mixing itself and mixes nothing without an active band, which is
    // why the band is checked here before it is chosen over MixStereo.
    ApplyPanEnvelope(objectBuffer, index, trackMix, index, envStart, envEnd, track, object, shiftBits, 2, overwrite);
  } else {
    MixStereo(objectBuffer, index, trackMix, index, 2 * frames, track->si_Pan, shiftBits, overwrite);
  }
}

// The gain course of a fade over L values from value position f0: cosine
// shape, or a parabola by the curve (a straight line at curve 0).
void Fade(void* objectBuffer, int32_t index, PlayListEntry* object, int32_t fadeLength, int32_t fadePosition,
          int32_t count, bool fadeIn) {
  // A length of 0 would divide by zero below; with nothing to fade the buffer stays unchanged, and
  // ple_Volume is then not applied either.
  if (fadeLength <= 0 || count <= 0) return;
  // The switch value is read as a signed byte and limited to -100 to 100, the range in which the
  // weights below are meant as percentages.
  const int32_t curve = std::clamp<int32_t>(static_cast<int8_t>(fadeIn ? object->ple_Switch1 : object->ple_Switch2),
                                            -100, 100);
  const double volume = object->ple_Volume;
  const double length = fadeLength;
  const double f0 = fadePosition;
  const bool cosine = object->ple_Flags & (fadeIn ? PLE_AUDIO_COSINE_FADE_IN : PLE_AUDIO_COSINE_FADE_OUT);
  if (cosine) {
    ScaleValues(objectBuffer, index, count, [&](int32_t i) {
      const double f = f0 + i;
      // The curve blends a cosine with a straight line. A quarter into a fade-in, curve 0 gives
      // 0.25, curve 100 gives 0.146 and curve 50 gives 0.198. The two weights add up to 1, so the
      // fade-in ends at the full volume whatever the curve.
      const double shape = fadeIn ? (curve * 0.005) * (1.0 - std::cos(kFadePi * f / length)) +
                                        (1.0 - curve * 0.01) * f / length
                                  : (curve * 0.005) * (1.0 + std::cos(kFadePi * f / length)) +
                                        (1.0 - curve * 0.01) * (length - f) / length;
      return volume / 65535.0 * shape;
    });
    return;
  }
  const double a = fadeIn ? 0.0 : volume;
  const double b = fadeIn ? volume : 0.0;
  const double slope = (b - a) / length / (Int16Bus() ? 65536.0 : 65535.0);
  // Flipping the sign for a fade-out makes a positive curve bulge upwards in both directions. At
  // curve 50 the halfway gain is 62.5 % of the volume fading in as well as fading out.
  const double signedCurve = fadeIn ? curve : -curve;
  const double d1 = slope * (signedCurve + 100.0) * 0.01;
  // d1 is the slope at the start of the fade and d2 its change per value. d2 is chosen so that
  // over the whole length d1 and d2 together cover exactly b - a.
  const double d2 = (slope - d1) * 2.0 / length;
  // The start is computed directly from the position, not carried over from the last block, so a
  // fade that spans several blocks continues where it should.
  double gain = a / 65536.0 + f0 * (d1 + f0 * d2 / 2.0);
  double increment = d1 + f0 * d2;
  // Stateful on purpose: each call returns the current gain and moves on by one value. fadeLength
  // and fadePosition must therefore be counted in values, not frames.
  ScaleValues(objectBuffer, index, count, [&](int32_t) {
    const double now = gain;
    gain += increment;
    increment += d2;
    return now;
  });
}

}  // namespace

void ApplyObjectVolume(void* buffer, int32_t index, int32_t count, double volume) {
  // 65535 is full level and changes nothing, so the common case costs no pass over the buffer.
  if (volume == 65535.0 || count <= 0) return;
  if (Int16Bus()) {
    // The volume is rescaled so that full level would be 65536, a power of two; a volume of
    // 32767.5 becomes 32768, which is one half.
    ApplyGain16(static_cast<int16_t*>(buffer) + index, count, static_cast<int32_t>(volume * 65536.0 / 65535.0));
    return;
  }
  const float gain = static_cast<float>(volume * 0.0000152590219);
  float* values = static_cast<float*>(buffer) + index;
  for (int32_t i = 0; i < count; ++i) values[i] *= gain;
}

void VolumeRamp(void* buffer, int32_t index, int32_t count, double from, double to, double scale) {
  // Works in whole frames; an odd last value would stay untouched.
  const int32_t frames = count / 2;
  if (frames <= 0) return;
  const double start = from / 16384.0 * scale / 65536.0;
  const double end = to / 16384.0 * scale / 65536.0;
  const double step = (end - start) / frames;
  // i / 2 gives the left and right value of a frame the same gain, so the stereo image does not
  // shift during the ramp. As in PanRamp, the end gain is left for the next span to begin with.
  ScaleValues(buffer, index, 2 * frames, [&](int32_t i) { return start + step * (i / 2); });
}

void FadeIn(void* objectBuffer, int32_t index, PlayListEntry* object, SampleInfo* /*track*/, int32_t fadeLength,
            int32_t fadePosition, int32_t count) {
  Fade(objectBuffer, index, object, fadeLength, fadePosition, count, true);
}

void FadeOut(void* objectBuffer, int32_t index, PlayListEntry* object, SampleInfo* /*track*/, int32_t fadeLength,
             int32_t fadePosition, int32_t count) {
  Fade(objectBuffer, index, object, fadeLength, fadePosition, count, false);
}

// Runs after the fade and the volume, on the finished region. index is a value index and must be
// even, since it is turned into a frame number for the chain.
void ApplyBalanceAndPostChain(PlayListEntry* object, void* objectBuffer, int32_t frames, int32_t index) {
  if (frames <= 0) return;
  const float balance = object->ple_Pan;
  if (balance != 0.0f) {
    // Balance only lowers the opposite side: 0.25 scales the left channel to 0.75 (49152 of 65536
    // on the 16-bit bus) and leaves the right one alone.
    const int32_t channel = balance > 0 ? 0 : 1;
    const double gain = 1.0 - std::fabs(balance);
    if (Int16Bus()) {
      ScaleChannel16(static_cast<int16_t*>(objectBuffer) + index + channel, frames,
                     static_cast<int32_t>(gain * 65536.0), 2);
    } else {
      ScaleChannelFloat(static_cast<float*>(objectBuffer) + index + channel, frames, static_cast<float>(gain), 2);
    }
  }
  // The object's second chain works on the finished object.
  if (AudioObjectChainInfo(object, 1, nullptr, nullptr)) {
    const int32_t format = Int16Bus() ? CHAIN_FORMAT_INT16_STEREO : CHAIN_FORMAT_FLOAT_STEREO;
    // index / 2 is the frame, times the frame size in bytes; the widening to 64 bits keeps the
    // byte offset from overflowing.
    AudioRunObjectPostChain(object, format, static_cast<uint8_t*>(objectBuffer) + int64_t{index} / 2 * EngineFrameBytes(),
                            frames * EngineFrameBytes());
  }
}

void MixStereo(const void* source, int32_t index, void* destination, int32_t destinationIndex, int32_t count,
               int32_t pan, int32_t shiftBits, bool overwrite) {
  // Only the 16-bit bus shifts its values, and a negative shift counts as 0. The float bus always
  // passes 0.
  if (Int16Bus())
    MixStereo16(static_cast<const int16_t*>(source) + index, static_cast<int16_t*>(destination) + destinationIndex,
                count, pan, std::max(0, shiftBits), overwrite);
  else
    MixStereoFloat(static_cast<const float*>(source) + index, static_cast<float*>(destination) + destinationIndex,
                   count, pan, 0, overwrite);
}

void MixMonoToStereo(const void* source, int32_t index, void* destination, int32_t destinationIndex, int32_t count,
                     int32_t pan, int32_t shiftBits, bool overwrite) {
  // The object buffer is stereo already (mono sources are widened); its left
  // channel is the mono signal.
  const int32_t frames = count / 2;
  // count is in values, so half of it is the number of mono values; with none there is nothing to
  // write, even when overwriting.
  if (frames <= 0) return;
  if (Int16Bus()) {
    const int16_t* in = static_cast<const int16_t*>(source) + index;
    std::vector<int16_t> mono(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) mono[i] = in[2 * i];
    MixMonoToStereo16(mono.data(), static_cast<int16_t*>(destination) + destinationIndex, count, pan,
                      std::max(0, shiftBits), overwrite);
    return;
  }
  const float* in = static_cast<const float*>(source) + index;
  float* out = static_cast<float*>(destination) + destinationIndex;
  if (overwrite) {
    // The float mixer takes no overwrite flag, so the target is cleared beforehand. A side that a
    // full pan leaves out is not cleared: at 32767 the left side stays as it is, so two mono
    // tracks of a pair can write into one stereo mix without wiping each other out.
    if (pan != 32767)
      for (int32_t i = 0; i < frames; ++i) out[2 * i] = 0.0f;
    if (pan != -32768)
      for (int32_t i = 0; i < frames; ++i) out[2 * i + 1] = 0.0f;
  }
  std::vector<float> mono(static_cast<size_t>(frames));
  for (int32_t i = 0; i < frames; ++i) mono[i] = in[2 * i];
  MixMonoToStereoFloat(mono.data(), out, count, pan);
}

double GetObjectTempoFactors(PlayListEntry* object, double* pitch) {
  // The pitch comes with the time-stretch's own effect, which keeps it.
  if (pitch) *pitch = 1.0;
  // No object means no stretching, hence a factor of 1.
  return object ? GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, nullptr) : 1.0;
}

// A null object counts as not silenced.
bool IsObjectSilencedForMidi(const PlayListEntry* object) {
  return object && ((object->ple_Flags & PLE_MUTED) || (object->ple_MixStateFlags & (0x100 | 0x4000)));
}

// Applies the active envelopes from RFX_VOLUME to RFX_AUX2 in id order, span by span and in place.
// Volume comes first, so the later effects and the aux sends get the sound with its volume
// envelope. RenderObject applies fades and balance afterwards, so the sends do not contain them.
uint32_t ApplyRubberBands(void* objectBuffer, int32_t index, int32_t /*frames*/, int32_t envStart, int32_t envEnd,
                          SampleInfo* track, PlayListEntry* object, bool fadeApplied) {
  uint32_t applied = 0;
  for (int32_t id = RFX_VOLUME; id <= RFX_AUX2; ++id) {
    RubberBand* band = ActiveBand(object, id);
    if (!band) continue;
    for (const EnvelopeSpan& span : EnvelopeSpans(object, band, track, envStart, envEnd)) {
      // Moves the stored range of -32768 to 32767 up to 0 to just under 16384: a stored 0 gives
      // 8192, half gain.
      const double from = (span.valueFrom + 32768.0) * 0.25;
      const double to = (span.valueTo + 32768.0) * 0.25;
      // Spans count object frames while the buffer counts values, hence the factor 2. envStart
      // belongs to the frame at index.
      const int32_t at = index + 2 * (span.from - envStart);
      const int32_t count = 2 * (span.to - span.from);
      switch (id) {
        case RFX_VOLUME: {
          // When a fade follows, it multiplies ple_Volume in by itself, so the envelope uses full
          // level here; otherwise the object's volume would count twice.
          const double scale = fadeApplied ? 65535.0 : object->ple_Volume;
          if (from == to)
            ApplyObjectVolume(objectBuffer, at, count, scale * from / 16384.0);
          else
            VolumeRamp(objectBuffer, at, count, from, to, scale);
          // Tells the caller that the level is settled, so that it skips its constant volume.
          applied |= 1;
          break;
        }
        case RFX_FILTER_SOFT:
        case RFX_FILTER_HARD: {
          TrackEqualiser* data = GetTrackEqualiser(track);
          if (!data) break;
          const int32_t kind = id == RFX_FILTER_SOFT ? 2 : 8;
          // The soft filter uses states 0 and 1, the hard one 2 and 3, one for each channel. They
          // belong to the track's equaliser, so a sweep carries on smoothly across spans and
          // blocks, and both filters can run together without mixing up their memories.
          ResonatorState* states = data->te_Filters + (id == RFX_FILTER_SOFT ? 0 : 2);
          const int32_t rate = ObjectSampleRate(object);
          for (int32_t channel = 0; channel < 2; ++channel) {
            if (Int16Bus())
              ResonatorSweep16(&states[channel], static_cast<int16_t*>(objectBuffer) + at + channel, count / 2,
                               static_cast<int32_t>(from), static_cast<int32_t>(to), kind, 2, rate);
            else
              ResonatorSweepFloat(&states[channel], static_cast<float*>(objectBuffer) + at + channel, count / 2,
                                  static_cast<int32_t>(from), static_cast<int32_t>(to), kind, 2, rate);
          }
          break;
        }
        case RFX_DISTORTION:
          for (int32_t channel = 0; channel < 2; ++channel) {
            if (Int16Bus())
              DistortionSweep16(static_cast<int16_t*>(objectBuffer) + at + channel, count / 2,
                                static_cast<int32_t>(from), static_cast<int32_t>(to), 2);
            else
              DistortionSweepFloat(static_cast<float*>(objectBuffer) + at + channel, count / 2,
                                   static_cast<int32_t>(from), static_cast<int32_t>(to), 2);
          }
          break;
        default: {
          void* aux = GetAuxSendBuffer(id - RFX_AUX1);
          const void* source = static_cast<const uint8_t*>(objectBuffer) + int64_t{at} * (Int16Bus() ? 2 : 4);
          // The aux buffer has the same layout as the object buffer, so the same offset fits both.
          // Without a buffer the target stays null instead of becoming an offset from null.
          void* target = aux ? static_cast<uint8_t*>(aux) + int64_t{at} * (Int16Bus() ? 2 : 4) : nullptr;
          if (from == to)
            AuxSendConstant(target, source, count, static_cast<float>(from / 16384.0));
          else
            AuxSendRamp(track, target, source, count, static_cast<int32_t>(from), static_cast<int32_t>(to));
          break;
        }
      }
    }
  }
  return applied;
}

// Mixes span by span with one side at full level and the other ramped. Without an active band it
// returns with nothing mixed, so the caller must check first.
void ApplyPanEnvelope(const void* objectBuffer, int32_t index, void* trackMix, int32_t mixIndex, int32_t envStart,
                      int32_t envEnd, SampleInfo* track, PlayListEntry* object, int32_t shiftBits, int32_t /*channels*/,
                      bool overwrite) {
  RubberBand* band = ActiveBand(object, RFX_PAN_ENVELOPE);
  if (!band) return;
  const bool mono = object->ple_SourceSample && object->ple_SourceSample->si_Channels == 1;
  for (const EnvelopeSpan& span : EnvelopeSpans(object, band, track, envStart, envEnd)) {
    const int32_t frames = span.to - span.from;
    const int32_t offset = 2 * (span.from - envStart);
    // Limiting to 32767 on both sides keeps the gains 32767 - |value| from going below 0.
    const auto b = static_cast<int32_t>(std::clamp(span.valueFrom, -32767.0, 32767.0));
    const auto h = static_cast<int32_t>(std::clamp(span.valueTo, -32767.0, 32767.0));
    auto ramp = [&](int32_t first, int32_t count, int32_t g0, int32_t g1, bool left) {
      PanRamp(objectBuffer, index + offset + 2 * first, trackMix, mixIndex + offset + 2 * first, count, g0, g1, left,
              mono, shiftBits, overwrite);
    };
    // A positive value lowers the right side, a negative one the left: 16384 at both ends holds
    // the right side at 16383 of 32768.
    if (b >= 0 && h >= 0) {
      ramp(0, frames, 32767 - b, 32767 - h, false);
    } else if (b < 0 && h < 0) {
      ramp(0, frames, 32767 + b, 32767 + h, true);
    } else {
      // The pan crosses the centre: each part moves one side only.
      const int32_t crossing = static_cast<int32_t>(int64_t{frames} * std::abs(b) / (std::abs(b) + std::abs(h)));
      // Example: from 10000 to -30000 over 400 frames the centre is crossed after 400 * 10000 /
      // 40000 = 100 frames. The right side rises from 22767 to 32767 over those, then the left
      // side falls from 32767 to 2767 over the other 300. The signs differ here, so the divisor is
      // not 0; an empty part is dropped by PanRamp.
      if (b >= 0) {
        ramp(0, crossing, 32767 - b, 32767, false);
        ramp(crossing, frames - crossing, 32767, 32767 + h, true);
      } else {
        ramp(0, crossing, 32767 + b, 32767, true);
        ramp(crossing, frames - crossing, 32767, 32767 - h, false);
      }
    }
  }
}

// Counts and positions are values, not frames, so callers multiply by the channel count. Returns 0
// for missing arguments or a failed read; a position outside the source is no failure and gives
// silence.
int32_t ReadObjectSourceSamples(ProjektInfo* projekt, PlayListEntry* /*object*/, int32_t count, SampleInfo* source,
                                void* buffer, int64_t sourcePosition, int32_t bufferIndex, bool force16) {
  if (!projekt || !source) return 0;
  if (count <= 0) return 1;
  const bool to16 = force16 || Int16Bus();
  const int32_t destinationSize = to16 ? 2 : 4;
  uint8_t* destination = static_cast<uint8_t*>(buffer) + int64_t{bufferIndex} * destinationSize;
  const int32_t size = source->si_BytesPerElement > 0 ? source->si_BytesPerElement : 2;
  // Past the end of the source there is silence.
  int32_t readable = count;
  if (sourcePosition < 0 || sourcePosition >= source->si_Length)
    readable = 0;
  else if (sourcePosition + count > source->si_Length)
    readable = static_cast<int32_t>(source->si_Length - sourcePosition);
  // The silence is written before the read, so the end of the buffer holds no leftovers of an
  // earlier block.
  if (readable < count) std::memset(destination + int64_t{readable} * destinationSize, 0,
                                    static_cast<size_t>(count - readable) * destinationSize);
  if (readable == 0) return 1;
  if (source->si_Kind & SF_FILE) {
    // Read into the destination and convert there, unless the source's
    // values are wider than the bus's.
    thread_local std::vector<uint8_t> wide;
    // The buffer above is kept per thread, so its memory is reused from call to call and threads
    // do not share it.
    uint8_t* raw = destination;
    if (size > destinationSize) {
      wide.resize(static_cast<size_t>(readable) * size);
      raw = wide.data();
    }
    const int32_t bytes = readable * size;
    if (!ReadSamplesConverted(source, raw, bytes, sourcePosition * size)) return 0;
    ConvertSourceToBus(source, destination, raw, readable, 0, 0, true, force16);
    return 1;
  }
  int64_t position = sourcePosition;
  int32_t done = 0;
  while (done < readable) {
    BlockEntry* block = FindBlockEntryForAddress(source, static_cast<uint32_t>(position));
    // The page must really hold the position. That also makes the run below at least 1, so the
    // loop moves forward. Pages read before a failure stay in the buffer.
    if (!block || !block->be_Data || position < block->be_Start || position >= block->be_End) {
      TraceLog("Kein BE in Copydatafor\n");
      return 0;
    }
    // A run stops at the page's end: 1000 values from 65000, with a page ending at 65536, are
    // copied as 536 and then 464.
    const int32_t run = static_cast<int32_t>(std::min<int64_t>(readable - done, block->be_End - position));
    ConvertSourceToBus(source, destination, block->be_Data + (position - block->be_Start) * size, run, done, 0, false,
                       force16);
    done += run;
    position += run;
  }
  return 1;
}

void ApplyObjectEqualiser(PlayListEntry* object, void* frames, int32_t count) {
  if (!object || !frames || count <= 0) return;
  for (int32_t b = 0; b < 3; ++b) {
    EqBand* band = &object->ple_EqBlocks[b];
    // A band whose record was never computed (input gain 0) would silence
    // the object: it is left out until its record is made.
    if (object->ple_EqBands[b][0] == 0.0f || band->eb_Values[EQ_GAIN] == 0.0f) continue;
    // A recursive filter feeds its output back, so a state gone invalid would spoil every later
    // block if it were not cleared before the band runs.
    if (EqBandsHaveInvalidState(band, 1)) ResetEqBands(band, 1, 0x3);
    if (Int16Bus())
      EqBand16(band, static_cast<int16_t*>(frames), count, 2, 2);
    else
      EqBandFloat(band, static_cast<float*>(frames), count, 2, 2);
  }
}

// Fills the region with the object's sound from its first chain, from the source or as silence,
// then runs equaliser and plug-ins over it. Volume, fades and balance are left to RenderObject.
// Returns 0 when there is no project or a source read fails; a failing chain only gives silence.
int32_t RenderObjectSource(PlayUnit* unit, UnifiedRenderRequest* request, PlayListEntry* object, SampleInfo* track,
                           void* objectBuffer, int32_t count, int32_t regionStart, int32_t bufferOffset,
                           int32_t /*blockStart*/, bool readSource) {
  ProjektInfo* projekt = request ? request->urr_Projekt : nullptr;
  SampleInfo* source = object ? object->ple_SourceSample : nullptr;
  // An object without a source, or an empty region, is a success with nothing done.
  if (!projekt || !source || count <= 0) return projekt ? 1 : 0;
  const int32_t frameBytes = EngineFrameBytes();
  const int32_t channels = source->si_Channels == 2 ? 2 : 1;
  uint8_t* destination = static_cast<uint8_t*>(objectBuffer) + int64_t{bufferOffset} * frameBytes;
  int32_t chainRate = 0;
  bool chainTakesInt16 = true;
  // A first chain is asked even when readSource is false, so in the tail it can still deliver what
  // rings on.
  if (AudioObjectChainInfo(object, 0, &chainRate, &chainTakesInt16)) {
    // The first chain makes the object's sound; it pulls the source through
    // the tempo fill, as much as it needs.
    ObjectFillOwner owner{unit, projekt, track, object, 1};
    if (chainRate <= 0) chainRate = NewMovieSampleRate();
    const int32_t sourceRate = source->si_SampleRate > 0 ? source->si_SampleRate : chainRate;
    // 24-bit sound whose rate has to change goes in as float even on the 16-bit bus, which keeps
    // its resolution for the conversion.
    int32_t input = source->si_Bits == 24 && sourceRate != chainRate ? CHAIN_FORMAT_FLOAT_STEREO
                                                                     : CHAIN_FORMAT_INT16_STEREO;
    int32_t output = CHAIN_FORMAT_INT16_STEREO;
    if (!Int16Bus()) {
      output = CHAIN_FORMAT_FLOAT_STEREO;
      if (source->si_Bits == 24 || source->si_Bits == 32 || !chainTakesInt16) input = CHAIN_FORMAT_FLOAT_STEREO;
    }
    // owner lives on the stack and is handed to the fill callback, so the chain may use it only
    // during this call.
    if (AudioRunObjectSourceChain(object, destination, count * frameBytes, regionStart, input, output, &owner,
                                  ObjectTempoFillEntry) < 0)
      std::memset(destination, 0, static_cast<size_t>(count) * frameBytes);
  } else if (readSource) {
    // Values land at the start of the region (frame bufferOffset); a mono
    // source is widened afterwards.
    const int32_t base = 2 * bufferOffset;
    // The timeline position is turned into a source frame: an object starting at 1000 with start
    // sample 300 reads frame 500 at time 1200.
    int64_t position = int64_t{object->ple_StartSample} + (regionStart - object->ple_StartZeit);
    int32_t done = 0;
    auto read = [&](int64_t from, int32_t frames) {
      const bool ok = ReadObjectSourceSamples(projekt, object, frames * channels, source, objectBuffer,
                                              from * channels, base + done * channels, false);
      done += frames;
      return ok;
    };
    const int32_t loopStart = object->ple_LoopStart;
    // An empty or reversed loop is ignored and the source is read straight on; the modulo below
    // would otherwise divide by zero.
    const int32_t loopEnd = object->ple_LoopEnd;
    if ((object->ple_Flags & PLE_LOOPED) && loopEnd > loopStart) {
      const int32_t loopLength = loopEnd - loopStart;
      if (position < loopStart) {
        const auto run = static_cast<int32_t>(std::min<int64_t>(count, loopStart - position));
        if (!read(position, run)) return 0;
        position = loopStart;
      } else {
        // Folds the position into the loop without stepping through earlier rounds: with a loop
        // from 1000 to 1400, position 2100 becomes 1000 + 1100 % 400 = 1300.
        position = loopStart + (position - loopStart) % loopLength;
      }
      // Goes on in rounds: in that example 100 frames up to 1400, then again from 1000 until the
      // region is full. A loop shorter than the region simply repeats.
      while (done < count) {
        const auto run = static_cast<int32_t>(std::min<int64_t>(count - done, loopEnd - position));
        if (!read(position, run)) return 0;
        position = loopStart;
      }
    } else if (!read(position, count)) {
      return 0;
    }
    if (channels == 1) {
      if (Int16Bus()) {
        int16_t* values = static_cast<int16_t*>(objectBuffer) + base;
        // Runs from the back, because the mono values sit in the first half of the same area. From
        // the front, frame 0 would overwrite value 1 before it was read.
        for (int32_t i = count - 1; i >= 0; --i) values[2 * i] = values[2 * i + 1] = values[i];
      } else {
        float* values = static_cast<float*>(objectBuffer) + base;
        for (int32_t i = count - 1; i >= 0; --i) values[2 * i] = values[2 * i + 1] = values[i];
      }
    }
  } else {
    // The tail of an object without a chain of its own: silence into the
    // plug-ins.
    std::memset(destination, 0, static_cast<size_t>(count) * frameBytes);
  }
  ApplyObjectEqualiser(object, destination, count);
  if (AudioHasObjectPlugInChain(object)) AudioRunObjectPlugInChain(object, destination, count * frameBytes);
  // The flag is cleared at the first audible sound, and is tested before muting, so a muted object
  // can lose it too.
  if ((object->ple_MixStateFlags & PLE_MIX_SILENT) && !IsStereoBufferSilent(objectBuffer, 0, 0, count, bufferOffset))
    object->ple_MixStateFlags &= ~PLE_MIX_SILENT;
  // Muting comes after the equaliser and plug-ins, so their states move on and match the song
  // position when the object is heard again.
  if (object->ple_Flags & PLE_MUTED)
    std::memset(static_cast<uint8_t*>(objectBuffer) + int64_t{bufferOffset} * frameBytes, 0,
                static_cast<size_t>(count) * frameBytes);
  return 1;
}

// Returns 0 only for a missing project or a failed region; an object that is not heard in this
// block returns 1. With overwrite only the frames the object covers are written, so the rest of
// the track mix keeps what it held.
int32_t RenderObject(PlayUnit* unit, UnifiedRenderRequest* request, PlayListEntry* object, SampleInfo* track,
                     void* objectBuffer, void* trackMix, int32_t frames, int32_t offset, int32_t blockStart,
                     bool overwrite) {
  ProjektInfo* projekt = request ? request->urr_Projekt : nullptr;
  if (!projekt) return 0;
  SampleInfo* source = object->ple_SourceSample;
  if (!source || (source->si_Kind & kNotAudioKinds)) return 1;
  // With this switch on, only the two objects in pi_PlayPLE are heard.
  if ((projekt->pi_PlaySwitches & 0x80) && object != projekt->pi_PlayPLE[0] && object != projekt->pi_PlayPLE[1])
    return 1;
  // An object whose chains ring on is heard past its end, on silence.
  const bool ringsOn = AudioHasObjectPlugInChain(object) || (object->ple_TailState & 1);
  // There is no tail when the rate is negative.
  const int32_t tail = ringsOn && request->urr_Rate >= 0 ? EffectTailSamples : 0;
  const int32_t end = AudibleEnd(object);
  const int32_t blockEnd = blockStart + frames;
  const int32_t start = object->ple_StartZeit;
  // Both ranges exclude their end, so an object that ends exactly where the block begins is left
  // out.
  if (blockEnd <= start || blockStart >= end + tail) return 1;
  const int32_t fadeInLength = object->ple_TempStartOffset;
  const int32_t fadeOutLength = object->ple_TempEndOffset;
  // Overlapping fades would leave a middle of negative length, so such an object is left out.
  // Fades that just meet are accepted, with an empty middle.
  if (object->ple_TempEndZeit - start < fadeInLength + fadeOutLength) {
    TraceLog("***************************** PLE->ple_TempStartOffset+PLE->ple_TempEndOffset) > "
             "(PLE->ple_TempEndZeit-PLE->ple_StartZeit)***\n");
    return 1;
  }
  const int32_t shiftBits = projekt->pi_ShiftBits;
  // Brings the track volume to the scale where 65535 is full level; a stored 32767 reaches it.
  const double trackVolume = track->si_Volume + 32768.0;
  // Renders one region of the object into the object buffer; `finish` does
  // the rest with (frames, value index, envelope start and end, region start).
  auto region = [&](int32_t from, int32_t to, auto finish, bool readSource = true) -> bool {
    // Example: an object at 1000 with a fade-in of 200 and a block from 900 to 1156 give the
    // region 1000 to 1156, at frame 100 of the block. The next block takes 1156 to 1200 for the
    // rest of the fade, and the middle follows at frame 44.
    from = std::max(from, blockStart);
    to = std::min({to, blockEnd, end + tail});
    if (to <= from) return true;
    const int32_t n = to - from;
    const int32_t frame = from - blockStart + offset;
    if (!RenderObjectSource(unit, request, object, track, objectBuffer, n, from, frame, blockStart, readSource))
      return false;
    // Envelope positions count from the start of the source, so the object's start sample is
    // included. They run straight on through loops, so an envelope is not repeated with each
    // round.
    const int32_t envStart = std::max(0, object->ple_StartSample - start + from);
    finish(n, 2 * frame, envStart, envStart + n, from);
    return true;
  };
  const bool fadeInOn = !(object->ple_MixStateFlags & PLE_MIX_NO_FADE_IN);
  const bool fadeOutOn = !(object->ple_MixStateFlags & PLE_MIX_NO_FADE_OUT);
  const bool fadeIn = region(start, start + fadeInLength, [&](int32_t n, int32_t index, int32_t envStart,
                                                              int32_t envEnd, int32_t from) {
    // The order is fixed: the envelope must know whether a fade follows, and its result decides on
    // the constant volume after it.
    const uint32_t applied = ApplyRubberBands(objectBuffer, index, n, envStart, envEnd, track, object, fadeInOn);
    if (fadeInOn)
      FadeIn(objectBuffer, index, object, track, 2 * fadeInLength, 2 * std::max(0, from - start), 2 * n);
    // The fade has already applied ple_Volume, so only the track's volume is left to multiply in.
    if (!(applied & 1)) ApplyObjectVolume(objectBuffer, index, 2 * n, trackVolume);
    ApplyBalanceAndPostChain(object, objectBuffer, n, index);
    MixRegion(objectBuffer, index, trackMix, n, track, object, envStart, envEnd, shiftBits, overwrite);
  });
  if (!fadeIn) return 0;
  const int32_t fadeOutStart = object->ple_TempEndZeit - fadeOutLength;
  const bool middle = region(start + fadeInLength, fadeOutStart, [&](int32_t n, int32_t index, int32_t envStart,
                                                                     int32_t envEnd, int32_t) {
    const uint32_t applied = ApplyRubberBands(objectBuffer, index, n, envStart, envEnd, track, object, false);
    // Without a fade both volumes are joined here: two halves of 32767.5 give 16383.75, a quarter
    // of full level.
    if (!(applied & 1)) ApplyObjectVolume(objectBuffer, index, 2 * n, trackVolume * object->ple_Volume / 65535.0);
    ApplyBalanceAndPostChain(object, objectBuffer, n, index);
    MixRegion(objectBuffer, index, trackMix, n, track, object, envStart, envEnd, shiftBits, overwrite);
  });
  if (!middle) return 0;
  const bool fadeOut = region(fadeOutStart, object->ple_TempEndZeit, [&](int32_t n, int32_t index, int32_t envStart,
                                                                          int32_t envEnd, int32_t from) {
    if (fadeOutLength != 0 && (track->si_TrackFlags & TRACK_FADE_OUT)) {
      // Mirrors the fade-in, with the position counted from fadeOutStart and doubled into values,
      // so that a fade cut by a block border continues at the right gain.
      const uint32_t applied = ApplyRubberBands(objectBuffer, index, n, envStart, envEnd, track, object, fadeOutOn);
      if (fadeOutOn)
        FadeOut(objectBuffer, index, object, track, 2 * fadeOutLength, 2 * (from - fadeOutStart), 2 * n);
      if (!(applied & 1)) ApplyObjectVolume(objectBuffer, index, 2 * n, trackVolume);
      ApplyBalanceAndPostChain(object, objectBuffer, n, index);
    }
    MixRegion(objectBuffer, index, trackMix, n, track, object, envStart, envEnd, shiftBits, overwrite);
  });
  if (!fadeOut) return 0;
  if (tail > 0) {
    const int32_t tailEnd = object->ple_TempEndZeit + tail;
    // The source is not read here; silence goes into the plug-ins and what they still give is
    // heard at the object's volume. Envelopes and fades do not apply past the end.
    const bool rang = region(
        object->ple_TempEndZeit, tailEnd,
        [&](int32_t n, int32_t index, int32_t, int32_t, int32_t) {
          ApplyObjectVolume(objectBuffer, index, 2 * n, trackVolume * object->ple_Volume / 65535.0);
          ApplyBalanceAndPostChain(object, objectBuffer, n, index);
          MixStereo(objectBuffer, index, trackMix, index, 2 * n, track->si_Pan, shiftBits, overwrite);
        },
        false);
    if (!rang) return 0;
  }
  // Finished in this block: the chains stop and the reader hears of it.
  if (end + tail <= blockEnd) {
    // Reached in the block that contains the end of the sound, tail included; later blocks return
    // at the range check above. Stopping earlier would cut off the tail.
    AudioStopObjectChainsLocally(object);
    EndSourceRead(object);
  }
  return 1;
}
