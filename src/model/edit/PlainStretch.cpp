/*
 * Stretches one track into another with SoundTouch, using floating-point samples between the two.
 * The exported functions only pick the element type; StretchTrack feeds source blocks from
 * ReadElements into the stretcher and passes its output to WriteElements. The loop counts in
 * frames and multiplies by the channel count wherever a track is addressed in elements. The target
 * must already have its final length, since the factor sets the tempo but does not resize
 * anything.
 */
#include "model/edit/PlainStretch.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/samples/SamplePages.h"
#include "records/Sample.h"

namespace {

// Any count other than 2 is taken as mono, so StretchTrack can divide by the result even when the
// field is zero.
int32_t ChannelsOf(const SampleInfo* track) { return track->si_Channels == 2 ? 2 : 1; }

template <class T>
float ToFloat(T v);
template <>
float ToFloat<int16_t>(int16_t v) {
  return v / 32768.0f;
}
template <>
float ToFloat<int8_t>(int8_t v) {
  return v / 128.0f;
}

template <class T>
T FromFloat(float v);
template <>
int16_t FromFloat<int16_t>(float v) {
  // Full scale 1.0 becomes 32768, one more than the type holds, so it is clamped to 32767; -1.0
  // maps exactly to -32768. Stretched peaks beyond full scale are limited the same way instead of
  // wrapping.
  return static_cast<int16_t>(std::clamp(std::lrint(v * 32768.0f), -32768L, 32767L));
}
template <>
int8_t FromFloat<int8_t>(float v) {
  return static_cast<int8_t>(std::clamp(std::lrint(v * 128.0f), -128L, 127L));
}

// Elements [start, start + count) of the track into `out`.
template <class T>
bool ReadElements(SampleInfo* track, int64_t start, int64_t count, std::vector<float>* out) {
  out->assign(static_cast<size_t>(count), 0.0f);
  if (count <= 0) return true;
  VPointer* p = CreateVPointer(track, static_cast<int32_t>(start), VP_READ, sizeof(T), __FILE__, __LINE__);
  if (!p) return false;
  int64_t done = 0;
  while (done < count) {
    // A run ends where the pointer's contiguous data ends or where the request is filled: with
    // 5000 elements in the run and 3000 still wanted, 3000 are taken. The minimum of 1 keeps the
    // loop advancing.
    const int32_t run = static_cast<int32_t>(std::min<int64_t>(std::max(VPointerRun(p), 1), count - done));
    const T* data = VPointerData<T>(p);
    for (int32_t i = 0; i < run; ++i) (*out)[static_cast<size_t>(done + i)] = ToFloat<T>(data[i]);
    done += run;
    VPointerSkip(p, run);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return true;
}

template <class T>
bool WriteElements(SampleInfo* track, int64_t start, const float* values, int64_t count) {
  if (count <= 0) return true;
  VPointer* p = CreateVPointer(track, static_cast<int32_t>(start), VP_WRITE, sizeof(T), __FILE__, __LINE__);
  if (!p) return false;
  int64_t done = 0;
  while (done < count) {
    const int32_t run = static_cast<int32_t>(std::min<int64_t>(std::max(VPointerRun(p), 1), count - done));
    T* data = VPointerData<T>(p);
    // A null source writes zeros, which is how StretchTrack fills the tail.
    for (int32_t i = 0; i < run; ++i) data[i] = values ? FromFloat<T>(values[done + i]) : T{0};
    done += run;
    VPointerSkip(p, run);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return true;
}

template <class T>
bool StretchTrack(SampleInfo* source, SampleInfo* target, double factor) {
  // Written as a negated comparison so that a NaN factor is refused along with zero and negative
  // ones.
  if (!source || !target || !(factor > 0)) return false;
  const int32_t channels = ChannelsOf(source);
  if (ChannelsOf(target) != channels) return false;
  const int64_t inFrames = source->si_Length / channels;
  const int64_t outFrames = target->si_Length / channels;
  soundtouch::SoundTouch stretch;
  stretch.setChannels(static_cast<uint32_t>(channels));
  stretch.setSampleRate(static_cast<uint32_t>(source->si_SampleRate > 0 ? source->si_SampleRate : 44100));
  // Tempo is the inverse of length: factor 2 gives tempo 0.5 and a result twice as long.
  stretch.setTempo(1.0 / factor);
  constexpr int64_t kBlock = 8192;
  std::vector<float> in, out(static_cast<size_t>(kBlock * channels));
  int64_t read = 0, written = 0;
  bool flushed = false;
  while (written < outFrames) {
    if (read < inFrames) {
      const int64_t n = std::min(kBlock, inFrames - read);
      if (!ReadElements<T>(source, read * channels, n * channels, &in)) return false;
      stretch.putSamples(in.data(), static_cast<uint32_t>(n));
      read += n;
    } else if (!flushed) {
      // The stretcher holds input back until it has enough to work on, so one flush after the last
      // block pushes out what is left.
      stretch.flush();
      flushed = true;
    }
    uint32_t got = 0;
    while ((got = stretch.receiveSamples(out.data(), static_cast<uint32_t>(kBlock))) > 0 && written < outFrames) {
      // With 10000 target frames, 8192 written and 4096 received, only 1808 are still taken.
      const int64_t take = std::min<int64_t>(got, outFrames - written);
      if (!WriteElements<T>(target, written * channels, out.data(), take * channels)) return false;
      written += take;
    }
    // Needed when the result is shorter than the target; without it the loop would wait for output
    // that no longer comes.
    if (flushed && stretch.numSamples() == 0) break;
  }
  // The rest of the target is silence.
  return WriteElements<T>(target, written * channels, nullptr, (outFrames - written) * channels);
}

}  // namespace

bool StretchTrack16(SampleInfo* source, SampleInfo* target, int32_t, int32_t, double factor) {
  return StretchTrack<int16_t>(source, target, factor);
}

bool StretchTrack8(SampleInfo* source, SampleInfo* target, int32_t, int32_t, double factor) {
  return StretchTrack<int8_t>(source, target, factor);
}
