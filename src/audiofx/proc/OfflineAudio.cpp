/*
 * Measures and rewrites the samples of whole tracks in place, or from one project into another.
 * Nearly all loops run through ForEachSample, which hands a visitor one sample at a time by
 * reference; the visitor's type must match the width that WidthOf reports. Positions are counted
 * in frames at the project level and in interleaved samples below it, so callers multiply by the
 * channel count. Normalising takes two passes, since the gain depends on the peak of the first.
 * InstallOfflineAudioServices makes reversing, normalising and the tempo change reachable through
 * the service slot.
 */
#include "audiofx/proc/OfflineAudio.h"

#include <samplerate.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/log/Logger.h"
#include "core/samples/Progress.h"
#include "core/samples/SamplePages.h"
#include "model/edit/OfflineProcessing.h"
#include "model/media/WaveformOverview.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// One value for the whole process, not one per project. Only the integer branch of
// NormalizeTrackRange reads it.
int32_t g_percentage = 100;

constexpr int32_t kTextConverting = 1548, kTextLookingForMaximum = 1562, kTextNormalizing = 1563,
                  kTextReversing = 1566;
// The display moves on at most every this many units.
constexpr int64_t kProgressStride = 65536;

// Bytes per sample, where either field is enough to decide. Whatever is neither 8- nor 16-bit
// counts as a 4-byte float.
int32_t WidthOf(const SampleInfo* track) {
  if (track->si_BytesPerElement == 1 || track->si_Bits == 8) return 1;
  if (track->si_BytesPerElement == 2 || track->si_Bits == 16) return 2;
  return 4;
}

// Any channel count other than 2 is handled as mono, so the result can be used as a divisor.
int32_t ChannelsOf(const SampleInfo* track) { return track->si_Channels == 2 ? 2 : 1; }

// Calls `visit(pointer to the sample)` for `count` samples from `start`.
template <class T, class F>
bool ForEachSample(SampleInfo* track, int64_t start, int64_t count, uint32_t mode, F visit,
                   OfflineProgress* progress = nullptr, int64_t progressBase = 0) {
  // An empty range succeeds without a pointer being created.
  if (count <= 0) return true;
  VPointer* pointer = CreateVPointer(track, static_cast<int32_t>(start), mode, sizeof(T), __FILE__, __LINE__);
  if (!pointer) return false;
  int64_t done = 0;
  while (done < count) {
    // One run is what can be reached from the current pointer, cut to what is left: with 10
    // samples wanted and 8 reachable, the runs are 8 and 2. The lower bound of 1 keeps the loop
    // moving.
    const int32_t run = static_cast<int32_t>(std::min<int64_t>(std::max(VPointerRun(pointer), 1), count - done));
    T* data = VPointerData<T>(pointer);
    for (int32_t i = 0; i < run; ++i) {
      // A visitor that returns false ends the walk early. That still counts as success, and the
      // pointer has to be released on this way out too.
      if (!visit(data[i])) {
        FreeVPointer(pointer, __FILE__, __LINE__);
        return true;
      }
    }
    done += run;
    if (progress) progress->Set(progressBase + done);
    VPointerSkip(pointer, run);
  }
  FreeVPointer(pointer, __FILE__, __LINE__);
  return true;
}

}  // namespace

// The display takes 32-bit values, so larger totals are halved until they fit: 5,000,000,000 units
// end with a scale of 4 and a displayed total of 1,250,000,000. A negative total counts as 0.
OfflineProgress::OfflineProgress(int32_t stringId, int64_t total) : m_total(std::max<int64_t>(total, 0)) {
  while (m_total / m_scale > INT32_MAX) m_scale *= 2;
  StartProgress(0, static_cast<int32_t>(m_total / m_scale), stringId, 0, 0, 0);
}

// Moves the display to its end first, because a walk that stopped early never reported its last
// units.
OfflineProgress::~OfflineProgress() {
  SetProgress(static_cast<int32_t>(m_total / m_scale), 0);
  EndProgress();
}

void OfflineProgress::Set(int64_t done) {
  // Small steps are dropped, but reaching the total always gets through, so short jobs also show
  // their end.
  if (done - m_shown < kProgressStride && done < m_total) return;
  m_shown = done;
  SetProgress(static_cast<int32_t>(std::min(done, m_total) / m_scale), 1);
}

int32_t GetNormalizePercentage() { return g_percentage; }
void SetNormalizePercentage(int32_t percentage) { g_percentage = percentage; }

double FindMaxInTrack(SampleInfo* track, int64_t start, int64_t count) {
  if (!track || count <= 0) return 0;
  OfflineProgress progress(kTextLookingForMaximum, count);
  const int32_t width = WidthOf(track);
  if (width == 1) {
    int32_t maximum = 0;
    // Once the peak reaches full scale the rest of the track cannot change the result in a way
    // that matters, so the visitor stops the walk. A sample of -128 gives 128 and stops it as
    // well.
    const int32_t full = std::max(track->si_MaxValue, 127);
    ForEachSample<int8_t>(track, start, count, VP_READ, [&](int8_t& s) {
      maximum = std::max(maximum, std::abs(static_cast<int32_t>(s)));
      return maximum < full;
    }, &progress);
    return maximum;
  }
  if (width == 2) {
    int32_t maximum = 0;
    ForEachSample<int16_t>(track, start, count, VP_READ, [&](int16_t& s) {
      maximum = std::max(maximum, std::abs(static_cast<int32_t>(s)));
      return true;
    }, &progress);
    return maximum;
  }
  float maximum = 0;
  ForEachSample<float>(track, start, count, VP_READ, [&](float& s) {
    // A NaN sample leaves the maximum as it was, because the comparison inside std::max is then
    // false.
    maximum = std::max(maximum, std::fabs(s));
    return true;
  }, &progress);
  return maximum;
}

void NormalizeTrackRange(SampleInfo* track, int64_t start, int64_t end, double maximum) {
  if (!track || maximum <= 0) return;
  const int32_t channels = ChannelsOf(track);
  // Here start and end are frames; the end is cut to the track's length, so a project longer than
  // the track does no harm.
  end = std::min<int64_t>(end, track->si_Length / channels);
  if (end <= start) return;
  const int64_t first = start * channels, count = (end - start) * channels;
  const int32_t width = WidthOf(track);
  OfflineProgress progress(kTextNormalizing, count);
  if (width == 4) {
    // A float track: its own peak, not the integer part of it.
    const float gain = static_cast<float>((32512.0 / 32768.0) / maximum);
    // The percentage has no effect on float tracks; the gain comes from the peak alone.
    ForEachSample<float>(track, first, count, VP_READ | VP_WRITE, [&](float& s) {
      s = std::clamp(s * gain, -1.0f, 1.0f);
      return true;
    }, &progress);
    return;
  }
  // Fixed-point gain. At 100 percent the first factor is 128, so a 16-bit peak of 16256 gives g =
  // 128 * 32512 / 16256 = 256, and with a shift of 7 that peak becomes 16256 * 256 >> 7 = 32512.
  // An 8-bit peak of 64 gives g = 65024 and a shift of 15, hence 127.
  const int64_t g = static_cast<int64_t>(g_percentage * 128 / 100) * 32512 / static_cast<int64_t>(maximum);
  const int32_t shift = 23 - (width == 1 ? 8 : 16);
  // The track's own limits apply only when their sign is plausible; otherwise the range of the
  // sample type is used. Clamping comes before the narrowing cast, so a percentage above 100 clips
  // instead of wrapping round.
  const int64_t low = track->si_MinValue < 0 ? track->si_MinValue : (width == 1 ? -128 : -32768);
  const int64_t high = track->si_MaxValue > 0 ? track->si_MaxValue : (width == 1 ? 127 : 32767);
  if (width == 1) {
    ForEachSample<int8_t>(track, first, count, VP_READ | VP_WRITE, [&](int8_t& s) {
      s = static_cast<int8_t>(std::clamp<int64_t>((g * s) >> shift, low, high));
      return true;
    }, &progress);
  } else {
    ForEachSample<int16_t>(track, first, count, VP_READ | VP_WRITE, [&](int16_t& s) {
      s = static_cast<int16_t>(std::clamp<int64_t>((g * s) >> shift, low, high));
      return true;
    }, &progress);
  }
}

bool FindMaxLevelOfAllTracks(ProjektInfo* projekt) {
  // The reset happens before any test, so a percentage set earlier is lost even when the call
  // returns false.
  g_percentage = 100;
  if (!projekt || projekt->pi_SampleInfos <= 0) return false;
  double maximum = 0;
  bool floatTracks = false;
  for (SampleInfo* track : TracksOf(projekt)) {
    floatTracks = floatTracks || WidthOf(track) == 4;
    const double m = FindMaxInTrack(track, 0, int64_t{projekt->pi_Size} * ChannelsOf(track));
    maximum = std::max(maximum, m);
    const double full = WidthOf(track) == 4 ? 1.0 : (track->si_MaxValue > 0 ? track->si_MaxValue : 32767);
    if (maximum >= full) break;
  }
  if (maximum <= 0) return false;
  // Each track gets the same measured peak, so tracks of one format keep their levels relative to
  // each other.
  for (SampleInfo* track : TracksOf(projekt)) NormalizeTrackRange(track, 0, projekt->pi_Size, maximum);
  IncProjektChangeCount(projekt);
  (void)floatTracks;
  return true;
}

namespace {

// The largest magnitude of each channel of raw frames [start, end).
void RawChannelPeaks(SampleInfo* track, int32_t channels, int64_t start, int64_t end, double peaks[2]) {
  // The peaks are raised, never reset, so several calls can add up their ranges; the caller clears
  // them first. Since the walk starts on a frame boundary, the running index modulo the channel
  // count is the channel.
  if (end <= start) return;
  int64_t at = 0;
  auto visit = [&](double v) {
    peaks[at % channels] = std::max(peaks[at % channels], std::fabs(v));
    ++at;
    return true;
  };
  const int64_t first = start * channels, count = (end - start) * channels;
  switch (WidthOf(track)) {
    case 1: ForEachSample<int8_t>(track, first, count, VP_READ, [&](int8_t& s) { return visit(s); }); break;
    case 2: ForEachSample<int16_t>(track, first, count, VP_READ, [&](int16_t& s) { return visit(s); }); break;
    default: ForEachSample<float>(track, first, count, VP_READ, [&](float& s) { return visit(s); }); break;
  }
}

// The largest magnitude of each channel of frames [start, end). A long range
// of a track with an overview reads its middle from the overview, whose
// every value is the peak of kOverviewFactor frames; only the unaligned ends
// are read sample by sample.
bool ChannelPeaks(SampleInfo* track, int64_t start, int64_t end, double peaks[2]) {
  peaks[0] = peaks[1] = 0;
  const int32_t channels = ChannelsOf(track);
  end = std::min<int64_t>(end, track->si_Length / channels);
  if (end <= start) return false;
  SampleInfo* overview = track->si_Overview;
  // Width and channel count must match, because overview values are compared directly with raw
  // samples and are indexed by frame.
  const bool useOverview = end - start > 32000 && overview && overview->si_Length > 0 &&
                           WidthOf(overview) == WidthOf(track) && ChannelsOf(overview) == channels;
  if (!useOverview) {
    RawChannelPeaks(track, channels, start, end, peaks);
  } else {
    // The start is rounded up and the end down to whole overview entries. If the factor were 100,
    // frames 250 to 40020 would give a = 300 and b = 40000: entries 3 to 399 come from the
    // overview, frames 250 to 299 and 40000 to 40019 from the track.
    const int64_t a = (start + kOverviewFactor - 1) / kOverviewFactor * kOverviewFactor;
    const int64_t b = std::max(a, end / kOverviewFactor * kOverviewFactor);
    RawChannelPeaks(track, channels, start, a, peaks);
    // An overview may end before b. The last raw read then starts where the overview stops, so no
    // frames are left out.
    const int64_t overviewEnd = std::min<int64_t>(b / kOverviewFactor, overview->si_Length / channels);
    RawChannelPeaks(overview, channels, a / kOverviewFactor, overviewEnd, peaks);
    RawChannelPeaks(track, channels, std::max(a, std::min(b, overviewEnd * kOverviewFactor)), end, peaks);
  }
  // Mono fills both entries, so that callers can take the larger one without asking for the
  // channel count.
  if (channels == 1) peaks[1] = peaks[0];
  return true;
}

double AsFraction(const SampleInfo* track, double peak) {
  switch (WidthOf(track)) {
    case 1: return peak / 128.0;
    case 2: return peak / 32768.0;
    default: return peak;  // floats are fractions already
  }
}

}  // namespace

double GetTrackPeakLevel(SampleInfo* track, int64_t start, int64_t end, uint32_t channelMode, bool asFraction) {
  if (!track || (track->si_Kind & 0x20)) return 0;
  double peaks[2];
  if (!ChannelPeaks(track, start, end, peaks)) return 0;
  double peak = std::max(peaks[0], peaks[1]);
  // With both bits set the right channel wins. Without either bit, or on a mono track, the larger
  // peak stands.
  if (ChannelsOf(track) == 2 && (channelMode & 0x1)) peak = peaks[1];
  else if (ChannelsOf(track) == 2 && (channelMode & 0x2)) peak = peaks[0];
  // Float peaks are scaled up when no fraction is wanted: 0.5 becomes 4194303.5.
  if (WidthOf(track) == 4 && !asFraction) return peak * 8388607.0;
  return asFraction ? AsFraction(track, peak) : peak;
}

bool GetTrackStereoPeakLevels(SampleInfo* track, int64_t start, int64_t end, double* left, double* right,
                              bool asFraction) {
  // On a false return neither output is written; on success both are, without a null test.
  if (!track || ChannelsOf(track) != 2 || end < start) return false;
  double peaks[2];
  if (!ChannelPeaks(track, start, end, peaks)) return false;
  for (int c = 0; c < 2; ++c) {
    double v = asFraction ? AsFraction(track, peaks[c]) : peaks[c];
    if (WidthOf(track) == 4 && !asFraction) v = peaks[c] * 8388607.0;
    (c == 0 ? *left : *right) = v;
  }
  return true;
}

bool MonoSumWithInvertedCopy(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_SampleInfos <= 0) return false;
  std::vector<SampleInfo*> tracks;
  for (SampleInfo* t : TracksOf(projekt)) tracks.push_back(t);
  if (tracks.size() >= 2 && WidthOf(tracks[0]) <= 2 && WidthOf(tracks[1]) <= 2 && WidthOf(tracks[0]) == WidthOf(tracks[1])) {
    const int64_t n = std::min(tracks[0]->si_Length, tracks[1]->si_Length);
    auto run = [&](auto sample) {
      using T = decltype(sample);
      // Both tracks are copied before anything is written, since each result needs the old values
      // of both. Samples past the shorter track's length stay as they are.
      std::vector<T> a, b;
      ForEachSample<T>(tracks[0], 0, n, VP_READ, [&](T& s) { a.push_back(s); return true; });
      ForEachSample<T>(tracks[1], 0, n, VP_READ, [&](T& s) { b.push_back(s); return true; });
      const int32_t high = tracks[1]->si_MaxValue > 0 ? tracks[1]->si_MaxValue : (sizeof(T) == 1 ? 127 : 32767);
      size_t i = 0;
      ForEachSample<T>(tracks[0], 0, n, VP_READ | VP_WRITE, [&](T& s) {
        // The sum is formed in int and cannot overflow; the division cuts towards zero, so 5 and
        // -2 give 1 here and -1 in the second track.
        s = static_cast<T>((a[i] + b[i]) / 2);
        ++i;
        return true;
      });
      i = 0;
      ForEachSample<T>(tracks[1], 0, n, VP_READ | VP_WRITE, [&](T& s) {
        // A mean of -32768 negates to 32768, which does not fit, so it is limited to the track's
        // maximum.
        s = static_cast<T>(std::min(-((a[i] + b[i]) / 2), high));
        ++i;
        return true;
      });
    };
    if (WidthOf(tracks[0]) == 1) run(int8_t{});
    else run(int16_t{});
  } else if (tracks.size() == 1 && ChannelsOf(tracks[0]) == 2 && WidthOf(tracks[0]) == 2) {
    int16_t left = 0;
    int64_t at = 0;
    const int32_t high = tracks[0]->si_MaxValue > 0 ? tracks[0]->si_MaxValue : 32767;
    ForEachSample<int16_t>(tracks[0], 0, tracks[0]->si_Length, VP_READ | VP_WRITE, [&](int16_t& s) {
      // Even positions are left samples. Each is remembered for the right sample that follows,
      // whose old value is lost.
      if (at++ % 2 == 0) {
        left = s;
      } else {
        s = static_cast<int16_t>(std::min(-static_cast<int32_t>(left), high));
      }
      return true;
    });
  } else {
    return false;
  }
  IncProjektChangeCount(projekt);
  return true;
}

bool ReverseProjectRange(ProjektInfo* projekt) {
  if (!projekt) return false;
  const int64_t a = projekt->pi_RangeInfo.ri_Left, b = projekt->pi_RangeInfo.ri_Right;
  if (b <= a) return false;
  SampleInfo* first = nullptr;
  for (SampleInfo* track : TracksOf(projekt)) {
    if (!first) first = track;
  }
  if (!first) return false;
  const int32_t channels = ChannelsOf(first);
  for (SampleInfo* track : TracksOf(projekt)) {
    const int32_t width = WidthOf(track);
    if (width == 4) continue;
    // The range is cut to the track: frames 100 to 1000 of a 600-frame track reverse 100 to 599. A
    // track ending before the range gives a negative count and is skipped below.
    const int64_t frames = std::min<int64_t>(b, track->si_Length / channels) - a;
    if (frames <= 1) continue;
    auto reverse = [&](auto sample) {
      using T = decltype(sample);
      const int64_t count = frames * channels;
      // Reading and writing each pass over all samples, hence twice the count; the writing pass
      // reports from count onwards.
      OfflineProgress progress(kTextReversing, 2 * count);
      std::vector<T> values(static_cast<size_t>(count));
      size_t i = 0;
      ForEachSample<T>(track, a * channels, count, VP_READ, [&](T& s) {
        values[i++] = s;
        return true;
      }, &progress);
      // Whole frames change places, so left stays left: L1 R1 L2 R2 L3 R3 becomes L3 R3 L2 R2 L1
      // R1.
      for (int64_t lo = 0, hi = frames - 1; lo < hi; ++lo, --hi) {
        for (int32_t c = 0; c < channels; ++c) std::swap(values[lo * channels + c], values[hi * channels + c]);
      }
      i = 0;
      ForEachSample<T>(track, a * channels, count, VP_READ | VP_WRITE, [&](T& s) {
        s = values[i++];
        return true;
      }, &progress, count);
    };
    if (width == 1) {
      reverse(int8_t{});
    } else {
      reverse(int16_t{});
    }
  }
  IncProjektChangeCount(projekt);
  return true;
}

bool ResampleTrack(SampleInfo* source, SampleInfo* target, double factor) {
  if (!source || !target || factor <= 0) return false;
  const int32_t channels = ChannelsOf(source);
  if (ChannelsOf(target) != channels) return false;
  const int32_t width = WidthOf(source), targetWidth = WidthOf(target);
  if (width == 1 || targetWidth == 1) return false;  // 8-bit material is left to the plain copy
  const int64_t inFrames = source->si_Length / channels;
  const int64_t outFrames = target->si_Length / channels;
  int error = 0;
  SRC_STATE* state = src_new(SRC_SINC_BEST_QUALITY, channels, &error);
  if (!state) return false;
  constexpr int64_t kBlock = 16384;
  std::vector<float> in(static_cast<size_t>(kBlock * channels)), out(static_cast<size_t>(kBlock * channels * 4 + 64));
  int64_t read = 0, written = 0;
  VPointer* writer = CreateVPointer(target, 0, VP_WRITE, targetWidth, __FILE__, __LINE__);
  if (!writer) {
    src_delete(state);
    return false;
  }
  bool ok = true;
  OfflineProgress progress(kTextConverting, outFrames);
  while (written < outFrames && ok) {
    // Once the source is used up this is zero, and the loop goes on with empty input to draw out
    // what the filter still holds.
    const int64_t n = std::min<int64_t>(kBlock, inFrames - read);
    if (n > 0) {
      size_t i = 0;
      if (width == 2) {
        ForEachSample<int16_t>(source, read * channels, n * channels, VP_READ, [&](int16_t& s) {
          in[i++] = s / 32768.0f;
          return true;
        });
      } else {
        ForEachSample<float>(source, read * channels, n * channels, VP_READ, [&](float& s) {
          in[i++] = s;
          return true;
        });
      }
    }
    SRC_DATA data{};
    data.data_in = in.data();
    data.input_frames = static_cast<long>(std::max<int64_t>(n, 0));
    data.data_out = out.data();
    data.output_frames = static_cast<long>(out.size() / channels);
    data.src_ratio = factor;
    data.end_of_input = read + n >= inFrames ? 1 : 0;
    if (src_process(state, &data) != 0) {
      ok = false;
      break;
    }
    // Only the frames the converter took are counted; the others are read again with the next
    // block. This matters when a high factor fills the output buffer first.
    read += data.input_frames_used;
    // Cut to the room left, so the writer never passes the end of the target.
    const int64_t produced = std::min<int64_t>(data.output_frames_gen, outFrames - written);
    for (int64_t f = 0; f < produced * channels; ++f) {
      // A float of 1.0 scales to 32768 and is clamped to 32767 before the cast.
      if (targetWidth == 2) {
        *VPointerData<int16_t>(writer) =
            static_cast<int16_t>(std::clamp(std::lrint(out[static_cast<size_t>(f)] * 32768.0f), -32768L, 32767L));
      } else {
        *VPointerData<float>(writer) = out[static_cast<size_t>(f)];
      }
      VPointerAdvance(writer);
    }
    written += produced;
    progress.Set(written);
    // Ends the loop when the drained filter gives nothing more. Without it, a target longer than
    // the converted source would keep the loop running forever.
    if (data.end_of_input && data.output_frames_gen == 0) break;
  }
  // What the filter did not give (the last frame) stays silent.
  for (int64_t f = written * channels; f < outFrames * channels; ++f) {
    // The writer still stands just behind the last converted sample. After a converter error the
    // rest is silenced too, but the result is false.
    if (targetWidth == 2) {
      *VPointerData<int16_t>(writer) = 0;
    } else {
      *VPointerData<float>(writer) = 0.0f;
    }
    VPointerAdvance(writer);
  }
  FreeVPointer(writer, __FILE__, __LINE__);
  src_delete(state);
  return ok;
}

bool ApplyTempoChangeToObject(ProjektInfo* source, ProjektInfo* target, AudioProcessParams* process, bool setRate) {
  if (!source || !target || !process) return false;
  double factor = process->app_Factor;
  const bool stretching = process->app_Command == kProcessTimestretch;
  if (!stretching && factor <= 0) return false;
  if (stretching) {
    // The tempo core of the time stretch is not built yet: refused.
    TraceLog("ApplyTempoChangeToObject: no tempo core, the time stretch is not done\n");
    return false;
  }
  bool ok = true;
  auto s = TracksOf(source).begin();
  for (SampleInfo* t : TracksOf(target)) {
    // Tracks are paired by position, and surplus tracks on either side are left alone.
    if (s == TracksOf(source).end()) break;
    // The call stands before `&& ok` so that later tracks are still converted after one has
    // failed.
    ok = ResampleTrack(*s, t, factor) && ok;
    ++s;
  }
  target->pi_ChangeCount = source->pi_ChangeCount + 1;
  if (setRate && factor > 0) {
    SampleInfo* first = *TracksOf(source).begin();
    // Length and rate change by the same factor, so the playing time stays: at factor 0.5, 44100
    // becomes 22050 for half as many frames.
    const int32_t rate = static_cast<int32_t>(std::lround(factor * (first ? first->si_SampleRate : source->pi_Periods)));
    for (SampleInfo* t : TracksOf(target)) t->si_SampleRate = rate;
    target->pi_Periods = rate;
  }
  return ok;
}

double ResonatorStep(ResonatorState* state, double x, int32_t channel) {
  // References into the state keep a separate history for each channel; any channel number but 1
  // uses the left one.
  double& y1 = channel == 1 ? state->Y1Right : state->Y1Left;
  double& y2 = channel == 1 ? state->Y2Right : state->Y2Left;
  double y = state->B0 * x - state->C1 * y1 - state->C2 * y2;
  // Stops a fading tail before it reaches denormal numbers, which are slow on many processors.
  if (std::fabs(y) < 1e-200) y = 0;
  // The older value must be moved on before y1 is overwritten. With B0 = 1, C1 = -0.5 and C2 = 0,
  // the input 1, 0, 0 gives 1, 0.5, 0.25.
  y2 = y1;
  y1 = y;
  return y;
}

void InstallOfflineAudioServices() {
  OfflineProcessServiceSlot().Update([](OfflineProcessServices& offline) {
    offline.reverseProjektRange = [](ProjektInfo* media) { return ReverseProjectRange(media); };
    offline.normalizeAllTracks = [](ProjektInfo* media) { return FindMaxLevelOfAllTracks(media); };
    offline.applyTempoChange = [](ProjektInfo* media, PlayListEntry* object, AudioProcessParams* params) {
      // The media project is the target here and the object supplies the source; a null object
      // gives a null source, which is refused with false.
      ProjektInfo* source = object ? object->ple_SourceProjekt : nullptr;
      return ApplyTempoChangeToObject(source, media, params, true);
    };
  });
}
