/*
 * Cuts a range of audio into equal steps and shapes each one with a level or a resonant filter,
 * taking its sound from another step if the order says so. The faders are turned into levels,
 * frequencies and bandwidths in one shared settings object, whose entries repeat every 16 steps.
 * ApplyGaterToProjekt uses them to rewrite the tracks of a project, by GateTrack16 or GateTrack8.
 * GaterPreviewBlock instead renders the next device buffer through GateBlock16, which leaves the
 * media unchanged and keeps its position and filter state in the shared preview object between
 * calls.
 */
#include "audiofx/gater/Gater.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "audio/playback/PlayUnit.h"
#include "audiofx/proc/OfflineAudio.h"
#include "core/log/PlaybackValues.h"
#include "core/samples/SamplePages.h"
#include "model/records/ProjektFunctions.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// Lengths in frames: kFade for the fades at a jump in the source, kRamp for the glide from one
// level to the next. Both are cut to the step where it is shorter.
constexpr int32_t kFade = 100;
constexpr int32_t kRamp = 20;
// The progress texts of the volume and the filter mode.
constexpr int32_t kTextChangingAmplitude = 1564, kTextFiltering = 1550;

int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

}  // namespace

GaterSettings& GetGaterSettings() {
  static GaterSettings settings;
  return settings;
}

// Not recursive: GaterPreviewBlock takes this lock itself, so a thread that already holds it must
// not call that function.
std::mutex& GaterLock() {
  static std::mutex lock;
  return lock;
}

uint32_t GaterPatternColour(int32_t order) {
  static constexpr uint32_t kColours[16] = {0x0000C0, 0x0000FF, 0x0040FF, 0x0080FF, 0x00C0FF, 0x00C0C0,
                                            0x00C080, 0x40C000, 0xC0C000, 0xFFA000, 0xFF8000, 0xFF4000,
                                            0xFF0000, 0xC00000, 0xC00080, 0xC000C0};
  return kColours[order & 15];
}

// Needs the bounds from BuildGaterSteps and a position on the same scale, since both ends of a
// step count as inside. A hit also updates currentStep and currentPattern; on -1 they keep their
// old values. A step without frames has its end before its start and is passed over.
int32_t FindGaterStep(GaterSettings* s, int32_t position) {
  const int32_t count = std::clamp<int32_t>(s->stepCount, 1, 128);
  for (int32_t i = 0; i < count; ++i) {
    if (position >= s->stepStart[i] && position <= s->stepEnd[i]) {
      s->currentStep = i;
      s->currentPattern = i % 16;
      return i;
    }
  }
  return -1;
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
  // The flags must be set before this loop, because SetGaterFader reads filterMode to decide what
  // a fader value means. The fader values themselves stay, so switching back restores the volume
  // levels.
  for (int32_t i = 0; i < 16; ++i) SetGaterFader(s, i, s->faders[i]);
}

void SetGaterFader(GaterSettings* s, int32_t index, int32_t value) {
  if (index < 0 || index >= 16) return;
  value = std::clamp(value, 0, 200);
  s->faders[index] = static_cast<int16_t>(value);
  if (s->filterMode) {
    // The fader works on a logarithmic scale: 0 gives a frequency of 398, 100 about 3229 and 200
    // about 26193, which still fits 16 bits. The level follows the power of ten, so these three
    // get 20, 30 and 40, or gains of 0.2, 0.3 and 0.4.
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
    // Both bounds are rounded from the unrounded step length, so neighbours meet without gap or
    // overlap and no error adds up. With start 0, 1000 frames and 16 steps the length is 62.5:
    // step 0 covers 0 to 62, step 1 covers 63 to 124.
    s->stepStart[i] = start + RoundHalfUp(i * s->stepLength);
    s->stepEnd[i] = start + RoundHalfUp((i + 1) * s->stepLength) - 1;
  }
}

// The order permutes steps within their own group of 16: with order[2] = 5, step 18 plays step 21.
// In a last group that is not full the result can lie beyond the step count, so callers cap it at
// count - 1.
int32_t GaterSourceStep(const GaterSettings& s, int32_t step) {
  return s.order[step % 16] + 16 * (step / 16);
}

bool GaterJoinedToPrevious(const GaterSettings& s, int32_t step) {
  if (step <= 0) return false;
  const int32_t count = std::clamp<int32_t>(s.stepCount, 1, 128);
  const int32_t p = step % 16;
  // The first step of a group looks back to entry 15 of the group before. In plain order step 16
  // finds 15 as its predecessor's source and 16 as its own, so the two are joined.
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
  // The steps are built in a copy, counted from the start of the range, so the bounds in the
  // shared settings are not disturbed.
  GaterSettings steps = s;
  BuildGaterSteps(&steps, 0, static_cast<int32_t>(frames));
  const int32_t count = std::clamp<int32_t>(s.stepCount, 1, 128);
  const int32_t low = track->si_MinValue < 0 ? track->si_MinValue : -32768;
  const int32_t high = track->si_MaxValue > 0 ? track->si_MaxValue : 32767;
  // Zeroed because the steps taken as sources can be shorter in sum than the range; frames not
  // reached at the end are then silent.
  std::vector<int16_t> output(static_cast<size_t>(frames), 0);
  ResonatorState resonator;
  int64_t out = 0;
  OfflineProgress progress(s.filterMode ? kTextFiltering : kTextChangingAmplitude, frames);
  for (int32_t i = 0; i < count && out < frames; ++i) {
    progress.Set(out);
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
    // Set once per step, while one resonator object runs through the whole range of this channel.
    if (s.filterMode) SetResonatorCoefficients(&resonator, sampleRate, s.frequencies[p], s.bandwidths[p]);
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
          // The shape already contains the level, so it is divided out and replaced by the glide:
          // from level 1 to 0.5, position 10 of 20 gives 0.75. A level of 0 cannot be divided out,
          // so the next line sets the glide directly. Both must come before the fade-out, which
          // multiplies the result.
          if (rampAt >= 0) shape *= (level + (nextLevel - level) * rampAt / ramp) / (level != 0 ? level : 1.0);
          if (level == 0 && rampAt >= 0) shape = (nextLevel - level) * rampAt / ramp;
          if (fadeOut) shape *= static_cast<double>(fade - tail) / fade;
        }
        y = x * shape;
      }
      output[static_cast<size_t>(out)] = static_cast<int16_t>(std::clamp<long>(std::lrint(y), low, high));
    }
  }
  // Nothing has been written up to here, so a failure leaves the track as it was. Only the chosen
  // channel is replaced; the other one is stepped over and keeps its samples.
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

bool GateTrack8(const GaterSettings& s, SampleInfo* track, int64_t start, int64_t frames, int32_t sampleRate) {
  if (!track || frames <= 0 || start < 0) return false;
  const int32_t channels = track->si_Channels == 2 ? 2 : 1;
  frames = std::min(frames, track->si_Length / channels - start);
  if (frames <= 0) return false;
  const int32_t count = std::clamp<int32_t>(s.stepCount, 1, 128);
  // At least 1, so that the division below is valid for ranges with fewer frames than steps. With
  // 1000 frames and 16 steps this is 62, and the last step gets 1000 - 15 * 62 = 70. Samples are
  // changed in place, so each step keeps its own sound.
  const int64_t step = std::max<int64_t>(frames / count, 1);
  const int32_t low = track->si_MinValue < 0 ? track->si_MinValue : -128;
  const int32_t high = track->si_MaxValue > 0 ? track->si_MaxValue : 127;
  VPointer* p =
      CreateVPointer(track, static_cast<int32_t>(start * channels), VP_READ | VP_WRITE, 1, __FILE__, __LINE__);
  if (!p) return false;
  OfflineProgress progress(s.filterMode ? kTextFiltering : kTextChangingAmplitude, frames);
  ResonatorState resonator;
  for (int64_t f = 0; f < frames; ++f) {
    // The last step takes the frames the division leaves.
    const int32_t i = static_cast<int32_t>(std::min<int64_t>(f / step, count - 1));
    const int64_t from = i * step, length = i == count - 1 ? frames - from : step;
    const int64_t n = f - from;
    const int32_t entry = i % 16;
    if (n == 0) {
      progress.Set(f);
      if (s.filterMode) {
        SetResonatorCoefficients(&resonator, sampleRate, s.frequencies[entry], s.bandwidths[entry]);
      }
    }
    const double level = s.levels[entry] / 100.0;
    double gain = level;
    if (!s.filterMode) {
      const int64_t ramp = std::min<int64_t>(kRamp, length);
      const int64_t rampAt = n - (length - ramp);
      if (rampAt >= 0) gain = level + (s.levels[(i + 1) % 16] / 100.0 - level) * static_cast<double>(rampAt) / ramp;
    }
    for (int32_t c = 0; c < channels; ++c) {
      int8_t* sample = VPointerData<int8_t>(p);
      double y = *sample;
      // The channel index goes along because both channels of a frame share one resonator object
      // here, unlike in GateTrack16.
      if (s.filterMode) y = ResonatorStep(&resonator, y, c);
      *sample = static_cast<int8_t>(std::clamp<long>(std::lrint(y * gain), low, high));
      VPointerAdvance(p);
    }
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return true;
}

bool ApplyGaterToProjekt(ProjektInfo* result, PlayListEntry* source) {
  if (!result || !source) return false;
  GaterSettings& s = GetGaterSettings();
  // With neither mode set, the defaults are volume mode, plain order and levels of 100, which
  // leave the sound as it is.
  if (!s.volumeMode && !s.filterMode) ResetGaterSettings(&s);
  const int64_t start = source->ple_StartOffset;
  const int64_t end = std::min<int64_t>(source->ple_EndOffset, result->pi_Size);
  if (end <= start) return false;
  bool ok = true;
  for (SampleInfo* track : TracksOf(result)) {
    const int32_t rate = track->si_SampleRate > 0 ? track->si_SampleRate : result->pi_Periods;
    if (track->si_Bits == 8) {
      // The call stands before "&& ok" on purpose: the other way round, one failed track would
      // keep the following ones from being processed.
      ok = GateTrack8(s, track, start, end - start, rate) && ok;
      continue;
    }
    if (track->si_Bits != 16) continue;
    ok = GateTrack16(s, track, start, end - start, rate, 0) && ok;
    if (track->si_Channels == 2) ok = GateTrack16(s, track, start, end - start, rate, 1) && ok;
  }
  IncProjektChangeCount(result);
  return ok;
}

namespace {

// Interleaved 16-bit frames [from, from + n) of the media: one stereo track,
// or the first two tracks as left and right, or one mono track.
void ReadMediaFrames(ProjektInfo* media, int32_t channels, int64_t from, int32_t n, int16_t* out) {
  // Silence first, so that frames beyond the end of a track, or of a track that cannot be read,
  // come out as 0.
  std::fill(out, out + static_cast<size_t>(n) * channels, int16_t{0});
  int32_t channel = 0;
  for (SampleInfo* track : TracksOf(media)) {
    if (channel >= channels) break;
    const int32_t own = track->si_Channels == 2 ? 2 : 1;
    const int64_t frames = track->si_Length / own;
    const int32_t available = static_cast<int32_t>(std::clamp<int64_t>(frames - from, 0, n));
    if (track->si_Bits == 16 && available > 0) {
      VPointer* p = CreateShortPointer(track, static_cast<int32_t>(from * own), VP_READ, __FILE__, __LINE__);
      if (p) {
        for (int32_t f = 0; f < available; ++f) {
          for (int32_t c = 0; c < own; ++c) {
            if (channel + c < channels) out[static_cast<size_t>(f) * channels + channel + c] = *VPointerData<int16_t>(p);
            VPointerAdvance(p);
          }
        }
        FreeVPointer(p, __FILE__, __LINE__);
      }
    }
    // The place moves on even if the track gave nothing, so a second track stays on its own side.
    channel += own;
  }
}

}  // namespace

GaterPreview& GetGaterPreview() {
  static GaterPreview preview;
  return preview;
}

int32_t GateBlock16(GaterSettings* s, GaterPreview* preview, int16_t* block, int32_t frames, int32_t levelShift) {
  const int32_t channels = std::clamp(preview->channels, 1, 2);
  std::fill(block, block + static_cast<size_t>(frames) * channels, int16_t{0});
  if (!preview->media || frames <= 0) return 0;
  const int32_t count = std::clamp<int32_t>(s->stepCount, 1, 128);
  const int64_t length = preview->rangeEnd - preview->rangeStart;
  if (length <= 0) return 0;
  // Rebuilt for each block, so a changed step count takes effect with the next one. The bounds are
  // absolute media positions here, as FindGaterStep is asked with the play position.
  BuildGaterSteps(s, static_cast<int32_t>(preview->rangeStart), static_cast<int32_t>(length));
  const int32_t shift = std::clamp(levelShift, 0, 3);
  const int32_t sampleRate = preview->sampleRate > 0 ? preview->sampleRate : 44100;
  std::vector<int16_t> source;
  int32_t written = 0;
  int32_t at = 0;
  while (at < frames) {
    // Each pass handles one run that ends with the block or the step, whichever comes first. A
    // block of 512 frames that begins 100 frames into a step of 300 is done in runs of 200, 300
    // and, if the next step is as long, 12.
    const int64_t position = preview->position;
    if (position >= preview->rangeEnd) break;
    if (position < preview->rangeStart) {
      // Before the object: the media as it is, unshaped.
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(frames - at, preview->rangeStart - position));
      source.resize(static_cast<size_t>(n) * channels);
      ReadMediaFrames(preview->media, channels, position, n, source.data());
      for (size_t k = 0; k < source.size(); ++k) block[static_cast<size_t>(at) * channels + k] = source[k] >> shift;
      preview->position += n;
      at += n;
      written += n;
      continue;
    }
    const int32_t i = FindGaterStep(s, static_cast<int32_t>(position));
    if (i < 0) break;
    const int32_t p = i % 16;
    const int32_t m = std::min(GaterSourceStep(*s, i), count - 1);
    const int32_t stepLength = s->stepEnd[i] - s->stepStart[i] + 1;
    const int32_t offset = static_cast<int32_t>(position - s->stepStart[i]);
    const int32_t n = std::min(frames - at, stepLength - offset);
    const int32_t sourceLength = s->stepEnd[m] - s->stepStart[m] + 1;
    source.resize(static_cast<size_t>(n) * channels);
    // Rounding can make the source step one frame shorter than the played one. At offset 62 of a
    // 63-frame step, a source of 62 frames is read from its last frame, 61.
    ReadMediaFrames(preview->media, channels, s->stepStart[m] + std::min(offset, sourceLength - 1), n, source.data());
    const double level = s->levels[p] / 100.0;
    const int32_t previousEntry = p == 0 ? 15 : p - 1;
    const int32_t nextEntry = (i + 1) % 16;
    const double nextLevel = s->levels[nextEntry] / 100.0;
    // The step is remembered across calls, so a block that begins in the middle of a step does not
    // set the filter again.
    if (s->filterMode && preview->step != i) {
      SetResonatorCoefficients(&preview->resonator, sampleRate, s->frequencies[p], s->bandwidths[p]);
      preview->step = i;
    }
    // While playing, a jump in level is a jump in the source as well.
    const bool fadeIn =
        i >= 2 && (!GaterJoinedToPrevious(*s, i) || s->levels[previousEntry] != s->levels[p]);
    const bool fadeOut = !GaterJoinedToNext(*s, i) || s->levels[nextEntry] != s->levels[p];
    const int32_t fade = std::min(kFade, stepLength);
    const int32_t ramp = std::min(kRamp, fade);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t inStep = offset + k;
      double shape = level;
      if (!s->filterMode) {
        const int32_t tail = inStep - (stepLength - fade);  // the last `fade` positions: 0 .. fade - 1
        const int32_t rampAt = tail - (fade - ramp);
        // The glide replaces the level outright and must come before the two fades, which multiply
        // it. Done later, it would wipe out the fade-in of a short step.
        if (rampAt >= 0) shape = level + (nextLevel - level) * rampAt / ramp;
        if (fadeIn && inStep < fade) shape *= static_cast<double>(inStep) / fade;
        if (fadeOut && tail >= 0) shape *= static_cast<double>(fade - tail) / fade;
      }
      for (int32_t c = 0; c < channels; ++c) {
        double x = source[static_cast<size_t>(k) * channels + c];
        if (s->filterMode) x = ResonatorStep(&preview->resonator, x, c);
        const double y = x * shape / static_cast<double>(1 << shift);
        block[static_cast<size_t>(at + k) * channels + c] =
            static_cast<int16_t>(std::clamp<long>(std::lrint(y), -32768, 32767));
      }
    }
    preview->position += n;
    at += n;
    written += n;
  }
  s->previewPosition = static_cast<int32_t>(preview->position);
  s->previewBlockLength = frames;
  return written;
}

bool GaterPreviewBlock(PlayUnit* unit) {
  if (!unit || unit->pu_BufferCount <= 0 || unit->pu_BufferLength <= 0) return false;
  int32_t index = unit->pu_NextBuffer;
  if (index < 0 || index >= unit->pu_BufferCount) index = 0;
  uint8_t* buffer = unit->pu_DeviceBuffer[index];
  // Moved on before the null check, so a missing buffer is passed over at the next call instead of
  // being tried again.
  unit->pu_NextBuffer = (index + 1) % unit->pu_BufferCount;
  if (!buffer) return false;
  std::lock_guard<std::mutex> lock(GaterLock());
  GaterPreview& preview = GetGaterPreview();
  if (!preview.media) return false;
  const int32_t channels = std::clamp(preview.channels, 1, 2);
  // The buffer length is in bytes of 16-bit samples: 4096 bytes in stereo make 1024 frames.
  const int32_t frames = unit->pu_BufferLength / (2 * channels);
  const int32_t shift = preview.movie ? preview.movie->pi_ShiftBits : 0;
  GateBlock16(&GetGaterSettings(), &preview, reinterpret_cast<int16_t*>(buffer), frames, shift);
  // Tested after the block is filled, so the last frames of the range are in the buffer, followed
  // by silence, when the flag is set.
  if (preview.position >= preview.rangeEnd) SetAbortFlag(1);
  return true;
}
