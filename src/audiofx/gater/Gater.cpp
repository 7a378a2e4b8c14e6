#include "audiofx/gater/Gater.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audiofx/proc/OfflineAudio.h"
#include "core/samples/SamplePages.h"
#include "model/records/ProjektFunctions.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kFade = 100;
constexpr int32_t kRamp = 20;

int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

}  // namespace

GaterSettings& GetGaterSettings() {
  static GaterSettings settings;
  return settings;
}

void ResetGaterSettings(GaterSettings* s) {
  s->volumeMode = 1;
  s->filterMode = 0;
  s->stepCount = 16;
  for (int32_t i = 0; i < 16; ++i) {
    s->faders[i] = 100;
    s->levels[i] = 100;
    s->order[i] = i;
  }
}

void SetGaterMode(GaterSettings* s, bool filter) {
  s->volumeMode = filter ? 0 : 1;
  s->filterMode = filter ? 1 : 0;
  for (int32_t i = 0; i < 16; ++i) SetGaterFader(s, i, s->faders[i]);
}

void SetGaterFader(GaterSettings* s, int32_t index, int32_t value) {
  if (index < 0 || index >= 16) return;
  value = std::clamp(value, 0, 200);
  s->faders[index] = static_cast<int16_t>(value);
  if (s->filterMode) {
    const int32_t f = static_cast<int32_t>(std::pow(10.0, value / 110.0 + 2.6));
    s->frequencies[index] = static_cast<int16_t>(std::min(f, 32767));
    s->bandwidths[index] = static_cast<int16_t>(std::min(f / 2, 32767));
    s->levels[index] = static_cast<int16_t>(10 * std::floor(std::log10(static_cast<double>(f))));
  } else {
    s->levels[index] = static_cast<int16_t>(value);
  }
}

void BuildGaterSteps(GaterSettings* s, int32_t start, int32_t frames) {
  const int32_t count = std::clamp<int32_t>(s->stepCount, 1, 128);
  s->stepLength = static_cast<double>(frames) / count;
  for (int32_t i = 0; i < count; ++i) {
    s->stepStart[i] = start + RoundHalfUp(i * s->stepLength);
    s->stepEnd[i] = start + RoundHalfUp((i + 1) * s->stepLength) - 1;
  }
}

int32_t GaterSourceStep(const GaterSettings& s, int32_t step) {
  return s.order[step % 16] + 16 * (step / 16);
}

bool GaterJoinedToPrevious(const GaterSettings& s, int32_t step) {
  if (step <= 0) return false;
  const int32_t count = std::clamp<int32_t>(s.stepCount, 1, 128);
  const int32_t p = step % 16;
  const int32_t previous = s.order[p == 0 ? 15 : p - 1] + 16 * (((step - 1) % count) / 16);
  return GaterSourceStep(s, step) == previous + 1;
}

bool GaterJoinedToNext(const GaterSettings& s, int32_t step) {
  const int32_t count = std::clamp<int32_t>(s.stepCount, 1, 128);
  if (step >= count - 1) return false;
  const int32_t following = (step + 1) % count;
  const int32_t next = 16 * (following / 16) + s.order[following % 16];
  return next == GaterSourceStep(s, step) + 1;
}

bool GateTrack16(const GaterSettings& s, SampleInfo* track, int64_t start, int64_t frames, int32_t sampleRate,
                 int32_t channel) {
  if (!track || frames <= 0) return false;
  const int32_t channels = track->si_Channels == 2 ? 2 : 1;
  const int64_t available = track->si_Length / channels - start;
  frames = std::min(frames, available);
  if (frames <= 0) return false;
  // The source is the range as it was: read first, then written step by step.
  std::vector<int16_t> source(static_cast<size_t>(frames));
  {
    VPointer* p = CreateShortPointer(track, static_cast<int32_t>(start * channels), VP_READ, __FILE__, __LINE__);
    if (!p) return false;
    for (int64_t f = 0; f < frames; ++f) {
      for (int32_t c = 0; c < channels; ++c) {
        if (c == channel) source[static_cast<size_t>(f)] = *VPointerData<int16_t>(p);
        VPointerAdvance(p);
      }
    }
    FreeVPointer(p, __FILE__, __LINE__);
  }
  GaterSettings steps = s;
  BuildGaterSteps(&steps, 0, static_cast<int32_t>(frames));
  const int32_t count = std::clamp<int32_t>(s.stepCount, 1, 128);
  const int32_t low = track->si_MinValue < 0 ? track->si_MinValue : -32768;
  const int32_t high = track->si_MaxValue > 0 ? track->si_MaxValue : 32767;
  std::vector<int16_t> output(static_cast<size_t>(frames), 0);
  GaterResonator resonator;
  int64_t out = 0;
  for (int32_t i = 0; i < count && out < frames; ++i) {
    const int32_t p = i % 16;
    const int32_t m = std::min(GaterSourceStep(s, i), count - 1);
    const int32_t from = steps.stepStart[m], to = std::min<int32_t>(steps.stepEnd[m], static_cast<int32_t>(frames) - 1);
    const int32_t length = to - from + 1;
    if (length <= 0) continue;
    const double level = s.levels[p] / 100.0;
    const double nextLevel = s.levels[(i + 1) % 16] / 100.0;
    // The range's own start and end are not faded: only a jump in the source is.
    const bool fadeIn = i > 0 && !GaterJoinedToPrevious(s, i);
    const bool fadeOut = i < count - 1 && !GaterJoinedToNext(s, i);
    const int32_t fade = std::min(kFade, length);
    if (s.filterMode) SetupResonator(&resonator, s.frequencies[p], s.bandwidths[p], sampleRate);
    for (int32_t n = 0; n < length && out < frames; ++n, ++out) {
      const double x = source[static_cast<size_t>(from + n)];
      double y;
      if (s.filterMode) {
        y = ResonatorStep(&resonator, x) * level;
      } else {
        double shape = level;
        if (fadeIn && n < fade) shape *= static_cast<double>(n) / fade;
        const int32_t tail = n - (length - fade);  // the last `fade` positions: 0 .. fade - 1
        if (tail >= 0) {
          const int32_t ramp = std::min(kRamp, fade);
          const int32_t rampAt = tail - (fade - ramp);
          if (rampAt >= 0) shape *= (level + (nextLevel - level) * rampAt / ramp) / (level != 0 ? level : 1.0);
          if (level == 0 && rampAt >= 0) shape = (nextLevel - level) * rampAt / ramp;
          if (fadeOut) shape *= static_cast<double>(fade - tail) / fade;
        }
        y = x * shape;
      }
      output[static_cast<size_t>(out)] = static_cast<int16_t>(std::clamp<long>(std::lrint(y), low, high));
    }
  }
  VPointer* p = CreateShortPointer(track, static_cast<int32_t>(start * channels), VP_READ | VP_WRITE, __FILE__,
                                   __LINE__);
  if (!p) return false;
  for (int64_t f = 0; f < frames; ++f) {
    for (int32_t c = 0; c < channels; ++c) {
      if (c == channel) *VPointerData<int16_t>(p) = output[static_cast<size_t>(f)];
      VPointerAdvance(p);
    }
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return true;
}

bool ApplyGaterToProjekt(ProjektInfo* result, PlayListEntry* source) {
  if (!result || !source) return false;
  GaterSettings& s = GetGaterSettings();
  if (!s.volumeMode && !s.filterMode) ResetGaterSettings(&s);
  const int64_t start = source->ple_StartOffset;
  const int64_t end = std::min<int64_t>(source->ple_EndOffset, result->pi_Size);
  if (end <= start) return false;
  bool ok = true;
  for (SampleInfo* track : TracksOf(result)) {
    if (track->si_Bits != 16) continue;
    const int32_t rate = track->si_SampleRate > 0 ? track->si_SampleRate : result->pi_Periods;
    ok = GateTrack16(s, track, start, end - start, rate, 0) && ok;
    if (track->si_Channels == 2) ok = GateTrack16(s, track, start, end - start, rate, 1) && ok;
  }
  IncProjektChangeCount(result);
  return ok;
}
