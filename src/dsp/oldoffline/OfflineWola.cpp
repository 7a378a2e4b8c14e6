#include "dsp/oldoffline/OfflineWola.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audiofx/kernels/FftAccess.h"
#include "core/log/Logger.h"
#include "core/samples/ProcessingFlag.h"
#include "core/samples/Progress.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/OfflineSamples.h"
#include "dsp/oldoffline/OfflineVocoder.h"

namespace {

constexpr double kSincPi = 3.14159;
constexpr float kPrimeValue = 100000.0f;
constexpr int32_t kFilteringText = 1550;  // "Filtering..."

OfflineWolaState g_signal;
OfflineWolaState g_carrier;

int64_t Mod(int64_t i, int64_t r) {
  const int64_t m = i % r;
  return m < 0 ? m + r : m;
}

// window[j + h] for j = -h .. h: Hamming x sinc of the given period, w[0] = 1.
std::vector<float> HammingSinc(int32_t h, double period) {
  std::vector<float> w(2 * static_cast<size_t>(h) + 1);
  w[h] = 1.0f;
  for (int32_t i = 1; i <= h; ++i) {
    const double x = kSincPi * i / period;
    const double v = (0.54 + 0.46 * std::cos(M_PI * i / h)) * std::sin(x) / x;
    w[h + i] = w[h - i] = static_cast<float>(v);
  }
  return w;
}

double Sum(const std::vector<float>& w) {
  double s = 0.0;
  for (float v : w) s += v;
  return s;
}

// Runs of `count` positions from `start` that wrap neither the ring nor the
// frame: f(ringIndex, frameIndex, windowIndex, length).
template <typename F>
void ForRuns(int64_t start, int32_t count, int32_t capacity, int32_t N, F f) {
  int32_t ri = static_cast<int32_t>(Mod(start, capacity));
  int32_t fi = static_cast<int32_t>(Mod(start, N));
  int32_t j = 0;
  while (j < count) {
    const int32_t run = std::min({count - j, capacity - ri, N - fi});
    f(ri, fi, j, run);
    j += run;
    ri += run;
    fi += run;
    if (ri == capacity) ri = 0;
    if (fi == N) fi = 0;
  }
}

void SizeState(OfflineWolaState* w, int32_t method, int32_t N, int32_t channels) {
  const OfflineWolaGeometry g = OfflineWolaSizes(method, N);
  w->N = N;
  w->W = g.W;
  w->O = g.O;
  w->H = g.H;
  w->h = (g.W - 1) / 2;
  w->capacity = 4 * g.W;
  for (int32_t c = 0; c < 2; ++c) {
    const bool used = c < channels;
    w->in[c].assign(used ? static_cast<size_t>(w->capacity) : 0, 0.0f);
    w->out[c].assign(used ? static_cast<size_t>(w->capacity) : 0, 0.0f);
    w->fft[c].assign(used ? static_cast<size_t>(N) + 2 : 0, 0.0f);
    w->work[c].assign(used ? static_cast<size_t>(N) + 2 : 0, 0.0f);
  }
  w->produced = 0;
  w->readTime = 0;
}

// The channel c of the source: interleaved stereo by offset, two tracks by
// track, mono from the given offset.
struct ChannelSource {
  SampleInfo* sample = nullptr;
  int32_t stride = 1;
  int32_t offset = 0;
  int64_t frames = 0;
};

int32_t ChannelsOf(SampleInfo* sample, SampleInfo* second, int32_t stride, int32_t offset, ChannelSource out[2]) {
  if (stride == 2) {
    for (int32_t c = 0; c < 2; ++c) out[c] = {sample, 2, c, ChannelFrames(sample, 2)};
    return 2;
  }
  out[0] = {sample, 1, 0, ChannelFrames(sample, 1)};
  if (second) {
    out[1] = {second, 1, 0, ChannelFrames(second, 1)};
    return 2;
  }
  out[0].offset = std::max(offset, 0);
  return 1;
}

// Reads the next H carrier frames into the carrier's input rings, looping
// over the carrier and mixing in its noise and pulses (in 16-bit units).
bool ReadCarrierInput(OfflineWolaState* cw, VocoderCarrierSettings* vc, int32_t signalChannels,
                      int64_t* counter) {
  ChannelSource src[2];
  const int32_t stride = vc->carrier && vc->carrier->si_Channels == 2 ? 2 : 1;
  const int32_t channels = ChannelsOf(vc->carrier, vc->carrierSecondTrack, stride, 0, src);
  const int64_t length = src[0].frames;
  if (length <= 0) return false;
  std::vector<float> values[2];
  for (int32_t c = 0; c < channels; ++c) {
    values[c].resize(static_cast<size_t>(cw->H));
    int32_t done = 0;
    int64_t at = Mod(cw->readTime, length);
    while (done < cw->H) {
      const int32_t run = static_cast<int32_t>(std::min<int64_t>(cw->H - done, length - at));
      if (!ReadChannelFrames(src[c].sample, at, run, src[c].stride, src[c].offset, length, values[c].data() + done))
        return false;
      done += run;
      at = 0;
    }
  }
  for (int32_t i = 0; i < cw->H; ++i) {
    const float pulse = AdvanceCarrierPulse(vc, *counter + i);
    const int64_t slot = Mod(cw->readTime + i, cw->capacity);
    for (int32_t c = 0; c < channels; ++c) cw->in[c][slot] = MixCarrierValue(vc, values[c][i], pulse);
    if (channels == 1 && signalChannels == 2) cw->in[1][slot] = MixCarrierValue(vc, values[0][i], pulse);
  }
  *counter += cw->H;
  cw->readTime += cw->H;
  return true;
}

}  // namespace

OfflineWolaGeometry OfflineWolaSizes(int32_t method, int32_t N) {
  OfflineWolaGeometry g;
  switch (method) {
    case 4: g.W = N - 1, g.O = 4.0f; break;
    case 5: g.W = 4 * N - 1, g.O = 7.0f; break;
    case 7: g.W = 4 * N, g.O = 8.0f; break;
    case 2:
    case 8: g.W = 2 * N, g.O = 4.0f; break;
    case 10: g.W = static_cast<int32_t>(1.5 * N - 1), g.O = 2.0f; break;
    default: g.W = N, g.O = 3.0f; break;
  }
  g.H = static_cast<int32_t>((g.W + 1) / g.O);
  return g;
}

int32_t OfflineWolaPreRoll(int32_t rangeStart, int32_t W) { return std::clamp(rangeStart, 0, 4 * W); }

const OfflineWolaState& OfflineWolaSignalState() { return g_signal; }

void BuildOfflineWolaWindows(OfflineWolaState* w, int32_t method, int32_t N, bool withSynthesis) {
  const OfflineWolaGeometry g = OfflineWolaSizes(method, N);
  const int32_t h = (g.W - 1) / 2;
  w->analysis = HammingSinc(h, N);
  const double analysisSum = Sum(w->analysis);
  for (float& v : w->analysis) v = static_cast<float>(v * 2.0 / analysisSum);
  if (withSynthesis) {
    w->synthesis = HammingSinc(h, g.H);
    for (float& v : w->synthesis) v = static_cast<float>(v * analysisSum / 2.0);
  } else {
    w->synthesis = w->analysis;
  }
}

void OfflineWolaAnalysisFold(const OfflineWolaState& w, const float* ring, float* frame, int64_t p) {
  std::fill(frame, frame + w.N + 2, 0.0f);
  const float* a = w.analysis.data();
  ForRuns(p - w.h, 2 * w.h + 1, w.capacity, w.N, [&](int32_t ri, int32_t fi, int32_t j, int32_t run) {
    for (int32_t k = 0; k < run; ++k) frame[fi + k] += ring[ri + k] * a[j + k];
  });
}

void OfflineWolaSynthesisAdd(const OfflineWolaState& w, float* ring, const float* frame, int64_t q) {
  const float* s = w.synthesis.data();
  ForRuns(q - w.h, 2 * w.h + 1, w.capacity, w.N, [&](int32_t ri, int32_t fi, int32_t j, int32_t run) {
    for (int32_t k = 0; k < run; ++k) ring[ri + k] += s[j + k] * frame[fi + k];
  });
}

void PrimeOfflineWolaBuffers(OfflineWolaState* w) {
  // Frame f is centred at p = -h + f H; after it the samples below
  // -2h + (f + 1) H are complete. Times from 0 on see every frame they
  // need, so one hop of them is the steady gain.
  std::vector<float> in(static_cast<size_t>(w->capacity), 0.0f), out(static_cast<size_t>(w->capacity), 0.0f);
  std::vector<float> frame(static_cast<size_t>(w->N) + 2);
  w->norm.assign(static_cast<size_t>(w->H), 0.0f);
  int64_t read = 0;
  for (int64_t f = 0;; ++f) {
    for (; read < (f + 1) * w->H; ++read) in[Mod(read, w->capacity)] = kPrimeValue;
    const int64_t p = -w->h + f * w->H;
    OfflineWolaAnalysisFold(*w, in.data(), frame.data(), p);
    OfflineWolaSynthesisAdd(*w, out.data(), frame.data(), p);
    const int64_t from = -2 * w->h + f * w->H;
    for (int32_t i = 0; i < w->H; ++i) {
      const int64_t t = from + i;
      float& v = out[Mod(t, w->capacity)];
      if (t >= w->H && t < 2 * w->H) w->norm[Mod(t, w->H)] = v;
      v = 0.0f;
    }
    if (from + w->H >= 2 * w->H) break;
  }
}

int32_t RunOfflineWolaFilter(SampleInfo* sample, SampleInfo* second, int32_t processType, int32_t length,
                             int32_t start, int32_t total, int32_t stride, int32_t filterOffset) {
  const SpectralFilterSettings& st = OfflineFilterSettings();
  OfflineFilterRun& run = OfflineFilterRunState();
  const int32_t N = st.Resolution;
  const int32_t method = st.Filter_Precision;
  if (!sample || N < 4 || N > kFftMaxSize || (N & (N - 1)) != 0 || length <= 0) return 0;
  const bool vocoder = processType == OFFLINE_PROCESS_VOCODER;
  if (vocoder && (st.Mode != 1 || !OfflineVocoderCarrier().carrier)) return 1;
  ChannelSource src[2];
  const int32_t channels = ChannelsOf(sample, second, stride, filterOffset, src);
  OfflineWolaState& w = g_signal;
  SizeState(&w, method, N, channels);
  BuildOfflineWolaWindows(&w, method, N, true);
  PrimeOfflineWolaBuffers(&w);
  w.frameCount = std::max(static_cast<int32_t>(std::floor(static_cast<double>(length) * w.O / w.W)) - 1, 1);
  run.FrameCount = static_cast<float>(w.frameCount);
  run.FrameIndex = 1.0f;
  w.nVorBereich = OfflineWolaPreRoll(start, w.W);
  w.PositionSchreib = start - w.nVorBereich;
  w.totalToProduce = length + w.nVorBereich;
  TraceLog("wo2.nVorBereich %ld\n", static_cast<long>(w.nVorBereich));
  TraceLog("nVorBereichFaktor %ld\n", static_cast<long>(4 * w.W));
  TraceLog("wo2.PositionSchreib %ld\n", static_cast<long>(w.PositionSchreib));
  OfflineWolaState& cw = g_carrier;
  VocoderChannelState voc[2];
  int64_t carrierCounter = 0;
  if (vocoder) {
    SizeState(&cw, method, N, 2);
    BuildOfflineWolaWindows(&cw, method, N, false);
    PrepareVocoderGainTilt(N);
    for (int32_t c = 0; c < channels; ++c) voc[c].envelope = w.work[c].data();
    OfflineVocoderCarrier().pulseState = 0;
    OfflineVocoderCarrier().pulseCounter = 0;
  }
  std::vector<float> scratch(static_cast<size_t>(N) + 2);
  std::vector<float> block(static_cast<size_t>(w.H));
  std::vector<float> written(static_cast<size_t>(w.H));
  const bool isFloat = IsFloatSample(sample);
  const float outScale = isFloat ? kPrimeValue / 32768.0f : kPrimeValue;
  const int64_t limit = std::min<int64_t>(total, src[0].frames);
  StartProgress(0, w.frameCount, kFilteringText, 0, channels, 0);
  int32_t result = 1;
  for (int64_t f = 0; ProcessingEnabledFlag.load(std::memory_order_relaxed) != 0; ++f) {
    SetProgress(static_cast<int32_t>(std::min<int64_t>(f, w.frameCount)), 1);
    // Input: H more samples per channel; silence past the sample's end.
    for (int32_t c = 0; c < channels; ++c) {
      if (!ReadChannelFrames(src[c].sample, w.PositionSchreib + w.readTime, w.H, src[c].stride, src[c].offset,
                             std::min(limit, src[c].frames), block.data())) {
        result = 0;
        break;
      }
      for (int32_t i = 0; i < w.H; ++i) w.in[c][Mod(w.readTime + i, w.capacity)] = block[i];
    }
    if (result == 0) break;
    w.readTime += w.H;
    if (vocoder && !ReadCarrierInput(&cw, &OfflineVocoderCarrier(), channels, &carrierCounter)) {
      result = 0;
      break;
    }
    const int64_t p = -w.h + f * w.H;
    for (int32_t c = 0; c < channels; ++c) {
      float* frame = w.fft[c].data();
      OfflineWolaAnalysisFold(w, w.in[c].data(), frame, p);
      if (vocoder) {
        OfflineWolaAnalysisFold(cw, cw.in[c].data(), cw.fft[c].data(), p);
        VocoderFrame(frame, cw.fft[c].data(), N, scratch.data(), &voc[c]);
      } else {
        // Both channels take the same morph step.
        if (c == 1 && st.Mode != 1) run.FrameIndex -= 1.0f;
        ProcessCurveFrame(frame, N, w.work[0].data(), scratch.data());
      }
      OfflineWolaSynthesisAdd(w, w.out[c].data(), frame, p);
    }
    // Output: the hop completed by this frame, from the range start on
    // (the pre-roll's output is discarded), through the range's last sample.
    const int64_t from = -2 * w.h + f * w.H;
    for (int32_t c = 0; c < channels; ++c) {
      float* ring = w.out[c].data();
      int32_t first = -1, count = 0;
      for (int32_t i = 0; i < w.H; ++i) {
        const int64_t t = from + i;
        float& v = ring[Mod(t, w.capacity)];
        if (t >= w.nVorBereich && t < w.totalToProduce) {
          const float g = w.norm[Mod(t, w.H)];
          if (first < 0) first = i;
          written[count++] = g != 0.0f ? v * outScale / g : 0.0f;
        }
        v = 0.0f;
      }
      if (count > 0 && !WriteChannelFrames(src[c].sample, w.PositionSchreib + from + first, count, src[c].stride,
                                           src[c].offset, written.data())) {
        result = 0;
        break;
      }
    }
    if (result == 0 || from + w.H >= w.totalToProduce) break;
  }
  w.produced = static_cast<int32_t>(std::min<int64_t>(w.totalToProduce, w.readTime));
  EndProgress();
  return result;
}
