// The entry of the offline spectral filter and its quick overlap-add path.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/samples/ProcessingFlag.h"
#include "core/samples/Progress.h"
#include "core/system/Requesters.h"
#include "model/edit/OfflineProcessing.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/OfflineSamples.h"
#include "dsp/oldoffline/OfflineWola.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kFilteringText = 1550;  // "Filtering..."

OfflineFilterRun g_run;
VocoderCarrierSettings g_carrier;

// Hop, start and length extension and frame count of the quick methods.
struct QuickGeometry {
  // Samples from one frame's start to the next, and also the number of output samples each frame
  // completes.
  int32_t hop;
  // Lead-in before the range, so that the first frame written finds its predecessor's tail in the
  // overlap.
  int32_t startBack;
  int32_t lengthMore;
};
// With N = 2048, method 0 steps 1792 and overlaps 256, method 1 steps 1536 and overlaps 512, and
// the default steps 1024, overlapping by half. The lead-in is one, one and two hops, which puts a
// frame start exactly on the start of the range; other values would break that.
QuickGeometry QuickSizes(int32_t method, int32_t N) {
  switch (method) {
    case 0: return {7 * N / 8, 7 * N / 8, 3 * N / 2};
    case 1: return {3 * N / 4, 3 * N / 4, 3 * N / 2};
    default: return {N / 2, N, 2 * N};
  }
}
// Methods 0 and 1 need 8/7 and 4/3 frames per N samples. The factors lie a little above, so the
// count can run past the range, and the loop discards the surplus. For method 0, 10000 samples
// extended to 13072 at N = 2048 give 7 frames, the last at 8960 from the range start.
int32_t QuickFrames(int32_t method, int32_t N, int64_t length) {
  switch (method) {
    case 0: return static_cast<int32_t>(1.25 * static_cast<double>(length) / N);
    case 1: return static_cast<int32_t>(1.5 * static_cast<double>(length) / N);
    default: return static_cast<int32_t>(2 * length / N);
  }
}

// Methods 0, 1 and 2: frames of N samples, filtered, windowed with a
// trapezoid whose ramps sum to 1 over the overlap, and added. Input mode 1
// reads the mean of both channels; the others read the channel at the
// filter offset (the second track for offset 1 of a two-track sample).
// The overlap that a method-2 preview keeps from block to block.
std::vector<float> g_quickOverlap;

int32_t RunQuickPath(SampleInfo* sample, SampleInfo* second, int32_t start, int32_t length, int32_t total,
                     int32_t stride, int32_t filterOffset, int32_t method) {
  const int32_t N = OfflineFilterSettings().Resolution;
  const bool preview = g_run.Preview != 0;
  QuickGeometry g = QuickSizes(method, N);
  // A continuing method-2 preview goes on from the last block; a method-1
  // preview block reaches 3N/4 past its end.
  if (preview && method == 2) g.startBack = g.lengthMore = 0;
  if (preview && method == 1) g.lengthMore = 3 * N / 4;
  const int32_t H = g.hop, L = N - H;
  const int64_t extStart = static_cast<int64_t>(start) - g.startBack;
  const int64_t extLength = static_cast<int64_t>(length) + g.lengthMore;
  const int32_t frames = QuickFrames(method, N, extLength);
  // Counted over the bare range without lead-in, and at least 1 even for a range shorter than a
  // frame.
  g_run.FrameCount = static_cast<float>(std::max(QuickFrames(method, N, length), 1));
  if (!preview) g_run.FrameIndex = 1.0f;  // the dialog sets it when a preview starts
  SampleInfo* target = (second && filterOffset == 1) ? second : sample;
  const int32_t offset = (stride == 2) ? filterOffset : 0;
  // The mean needs a second channel, either interleaved or as a track. It changes the input only:
  // the result still goes to the one target channel.
  const bool mean = g_run.InputMode == 1 && (stride == 2 || second);
  std::vector<float> frame(static_cast<size_t>(N) + 2), other(static_cast<size_t>(N)), local,
      output(static_cast<size_t>(H));
  const bool keep = preview && method == 2;
  // A restart or a new FFT size begins with a silent overlap. RunState then drops to 0, so that
  // the next block continues from this one's tail instead of clearing it again.
  if (keep && (g_run.RunState == 1 || g_quickOverlap.size() != static_cast<size_t>(N))) {
    g_quickOverlap.assign(static_cast<size_t>(N), 0.0f);
    g_run.RunState = 0;
  }
  if (!keep) local.assign(static_cast<size_t>(N), 0.0f);
  std::vector<float>& overlap = keep ? g_quickOverlap : local;
  std::vector<float> window(static_cast<size_t>(N), 1.0f);
  // At N = 2048 and L = 512, sample 100 of a frame weighs 100/512 and meets sample 1636 of the
  // frame before, which weighs 412/512; together they make 1. Between the ramps the weight stays
  // 1.
  for (int32_t k = 0; k < L; ++k) window[k] = static_cast<float>(k) / L;
  for (int32_t k = N - L; k < N; ++k) window[k] = std::min(window[k], static_cast<float>(N - k) / L);
  const int64_t limit = std::min<int64_t>(total, ChannelFrames(target, stride == 2 ? 2 : 1));
  // Frames are held in 16-bit units, so results for a float sample are scaled back to its own
  // range on output.
  const float outScale = IsFloatSample(target) ? 1.0f / 32768.0f : 1.0f;
  if (!preview) StartProgress(0, std::max(frames, 1), kFilteringText, 0, 1, 0);
  std::vector<float>& block = OfflineFilterCurves().previewBlock;
  int32_t result = 1;
  for (int32_t k = 0; k < frames && ProcessingEnabledFlag.load(std::memory_order_relaxed) != 0; ++k) {
    const int64_t p = extStart + static_cast<int64_t>(k) * H;
    bool read;
    if (mean) {
      // With two tracks the other channel is element 0 of the second track; with interleaved data
      // it is element 1 of the same sample.
      SampleInfo* b = second ? second : sample;
      read = ReadChannelFrames(sample, p, N, stride, 0, limit, frame.data()) &&
             ReadChannelFrames(b, p, N, stride, second ? 0 : 1, limit, other.data());
      for (int32_t i = 0; i < N; ++i) frame[i] = 0.5f * (frame[i] + other[i]);
    } else {
      read = ReadChannelFrames(target, p, N, stride, offset, limit, frame.data());
    }
    if (!read) {
      result = 0;
      break;
    }
    frame[N] = frame[N + 1] = 0.0f;
    // Other process types leave the frame as it was read, and the overlap-add then puts the input
    // back together.
    if (g_run.ProcessType == OFFLINE_PROCESS_CURVES) ProcessCurveFrame(frame.data(), N, nullptr, nullptr);
    for (int32_t i = 0; i < N; ++i) frame[i] *= window[i];
    // Must come before the copy below, which replaces the overlap just used. That copy fills the
    // first L entries and the rest stay zero, so samples from L to H pass with no second frame
    // added.
    for (int32_t i = 0; i < H; ++i) output[i] = (frame[i] + overlap[i]) * outScale;
    std::copy(frame.begin() + H, frame.begin() + N, overlap.begin());
    if (!preview) SetProgress(k + 1, 1);
    // Lead-in frames and those beyond the end serve the overlap only and are not stored.
    if (p < start || p > static_cast<int64_t>(start) + length + 1) continue;
    const int64_t end = static_cast<int64_t>(start) + length;
    // The last frame is cut at the end of the range: with the end at 10000, p = 8960 and H = 1792,
    // 1040 samples are stored.
    const int32_t count = p + 2 * N < end ? H : static_cast<int32_t>(std::clamp<int64_t>(end - p, 0, H));
    if (preview) {
      // Into the preview block, in 16-bit units.
      for (int32_t i = 0; i < count; ++i) {
        // Positions in the preview block count from the start of the requested block, not of the
        // sample.
        const int64_t at = p - start + i;
        if (at >= 0 && at < static_cast<int64_t>(block.size()))
          block[at] = std::clamp(output[i] / outScale, -32767.0f, 32767.0f);
      }
      continue;
    }
    // A write ends no later than where the next frame starts reading, so filtering in place does
    // not feed its own output back in. A larger count or an earlier write would break this.
    if (!WriteChannelFrames(target, p, count, stride == 2 ? 2 : 1, offset, output.data())) {
      result = 0;
      break;
    }
  }
  if (!preview) EndProgress();
  // Emptying the buffer also makes the size test above fail next time, so a new preview begins
  // with silence in the overlap.
  if (keep && g_run.RunState == -1) g_quickOverlap.clear();
  return result;
}

int32_t Analyse(SampleInfo* sample, int32_t start, int32_t length, int32_t checkLength, int32_t total,
                int32_t stride, int32_t analysisOffset) {
  const SpectralFilterSettings& st = OfflineFilterSettings();
  FilterCurveStore& c = OfflineFilterCurves();
  const int32_t N = st.Resolution;
  if (!c.CurvesReady || c.CurvePoints < N) return 1;
  // The second pass of a two-channel analysis skips this clearing, because it has to add to the
  // sums of the first.
  if (c.AnalysisFirstPass || st.Channels == 1 || st.Channels == 2) {
    std::vector<float>& base = FilterCurveSetOf(st.Mode).Base;
    std::fill(base.begin(), base.begin() + std::min<size_t>(base.size(), static_cast<size_t>(N) / 2 + 1), 0.0f);
  }
  // The two coarser hops need three quarters of a frame: 1536 samples at N = 2048, 6144 at 8192.
  // The return value stays 1 because the user has already been told.
  if ((st.Analyse_Precision == 0 || st.Analyse_Precision == 1) && checkLength < N / 4 + N / 2 && N >= 2048) {
    ShowMessage(N == 2048 ? "Sample or Range not long enough! Please increase the lenght! "
                          : "Sample or Range not long enough! Please choose lower resolution or increase the lenght! ");
    return 1;
  }
  return AnalyseRangeSpectrum(sample, start, length, total, stride, analysisOffset);
}

}  // namespace

OfflineFilterRun& OfflineFilterRunState() {
  const OfflineFilterBinding* b = BoundOfflineFilterState();
  return b && b->run ? *b->run : g_run;
}
VocoderCarrierSettings& OfflineVocoderCarrier() { return g_carrier; }

int32_t RunOfflineSpectralFilter(int32_t kind, SampleInfo* sample, SampleInfo* second, int32_t start,
                                 int32_t length, int32_t checkLength, int32_t total, int32_t stride,
                                 int32_t analysisOffset, int32_t filterOffset) {
  if (!sample) return 0;
  // Every path from here must reach the reset at the end, so the branches below set result instead
  // of returning.
  g_run.Busy = 1;
  int32_t result;
  if (kind == OFFLINE_FILTER_ANALYSE) {
    result = Analyse(sample, start, length, checkLength, total, stride, analysisOffset);
  } else {
    const SpectralFilterSettings& st = OfflineFilterSettings();
    const bool preview = g_run.Preview != 0;
    int32_t method = preview ? st.Filter_Precision_Realtime : st.Filter_Precision;
    // From here on the substituted method counts, also for the comparison with PreviousMethod; the
    // loop test further down looks at the setting itself.
    if (preview && st.Resolution > 2048 && method == 0) method = 2;
    // Methods 0 and 1 carry no overlap between blocks, so a restart becomes a self-contained run
    // for them. Storing the method here keeps the next test from restarting again.
    if (g_run.RunState == 1) {
      g_run.PreviousMethod = method;
      if (method == 0 || method == 1) g_run.RunState = 2;
    }
    // A method switched during the preview cannot continue the old stream: the streaming methods
    // restart, the others run each block by itself.
    if (preview && method != g_run.PreviousMethod) {
      g_run.RunState = (method == 0 || method == 1) ? 2 : 1;
      g_run.PreviousMethod = method;
    }
    // A preview that looped starts its morph again.
    if (preview && (st.Filter_Precision_Realtime == 0 || st.Filter_Precision_Realtime == 2) &&
        g_run.PreviewStart < g_run.PreviousPreviewStart)
      g_run.FrameIndex = 1.0f;
    if (preview) g_run.PreviousPreviewStart = g_run.PreviewStart;
    // The two engine calls take start and length in opposite orders, and the compiler cannot catch
    // a swap since both are int32_t.
    if (method >= 3) {
      result = preview ? RunOfflineWolaPreview(sample, second, g_run.ProcessType, start, length, stride, filterOffset)
                       : RunOfflineWolaFilter(sample, second, g_run.ProcessType, length, start, total, stride,
                                              filterOffset);
    } else if (preview) {
      // The quick preview works on the block asked for in the run state, not on the range passed
      // in.
      result = RunQuickPath(sample, second, g_run.PreviewStart, g_run.PreviewLength, total, stride, filterOffset,
                            method);
    } else {
      result = RunQuickPath(sample, second, start, length, total, stride, filterOffset, method);
    }
  }
  g_run.Busy = 0;
  return result;
}

bool ApplyOfflineSpectralFilter(ProjektInfo* media) {
  if (!media) return false;
  SampleInfo* first = nullptr;
  SampleInfo* second = nullptr;
  // The first two tracks are used as the channels; further ones are ignored.
  for (SampleInfo* track : TracksOf(media)) {
    if (!first) first = track;
    else if (!second) second = track;
  }
  if (!first) return false;
  PrepareFilterCurves();
  if (!OfflineFilterCurves().CurvesReady) return false;
  const int32_t stride = first->si_Channels == 2 ? 2 : 1;
  const int64_t frames = ChannelFrames(first, stride);
  int64_t start = 0, end = frames;
  const RangeInfo& r = media->pi_RangeInfo;
  // An empty, reversed or out-of-bounds range falls back to the whole sample, and a right edge
  // beyond the end is clipped. A range of 500 to 9000 in 8000 frames becomes 500 to 8000.
  if (r.ri_Right > r.ri_Left && r.ri_Left >= 0 && r.ri_Left < frames) {
    start = r.ri_Left;
    end = std::min<int64_t>(r.ri_Right, frames);
  }
  // These values replace whatever a preview left behind, so the run is self-contained and keeps
  // the channels separate.
  g_run.Preview = 0;
  g_run.RunState = 2;
  g_run.InputMode = 2;
  g_run.FrameIndex = 1.0f;
  // The engine takes both channels at once; the quick path one at a time.
  const bool twoChannels = stride == 2 || second;
  const int32_t passes = OfflineFilterSettings().Filter_Precision >= 3 || !twoChannels ? 1 : 2;
  bool done = true;
  // The loop index is the filter offset, which selects the interleaved channel or the track. The
  // first failing pass ends the loop.
  for (int32_t channel = 0; done && channel < passes; ++channel)
    done = RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, first, stride == 2 ? nullptr : second,
                                    static_cast<int32_t>(start), static_cast<int32_t>(end - start), 0,
                                    static_cast<int32_t>(frames), stride, 0, channel) != 0;
  // The run's rings are not needed until the next one.
  ReleaseOfflineWolaBuffers();
  if (!done) return false;
  // A cancelled run also counts as done and sets the flag, since the frames before the cancel are
  // already written into the sample.
  media->pi_StateFlags |= PS_MODIFIED;
  return true;
}

void InstallOfflineSpectralFilterServices() {
  OfflineProcessServiceSlot().Update([](OfflineProcessServices& offline) {
    offline.applySpectralFilter = [](ProjektInfo* media) { return ApplyOfflineSpectralFilter(media); };
  });
}
