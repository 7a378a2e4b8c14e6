#include "dsp/oldoffline/OfflineWola.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "audiofx/kernels/FftAccess.h"
#include "core/log/Logger.h"
#include "core/samples/ProcessingFlag.h"
#include "core/samples/Progress.h"
#include "dsp/kernels/WolaSynthesis.h"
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

// Passes over the rings above (and the preview's stream) that are running,
// and a release asked for while one ran; a release never frees what a pass
// holds, it leaves the freeing to the last pass that ends.
std::mutex g_passLock;
int32_t g_passesRunning = 0;
bool g_releaseAsked = false;

void FreeWolaBuffers();

class WolaPass {
 public:
  WolaPass() {
    std::lock_guard<std::mutex> hold(g_passLock);
    ++g_passesRunning;
  }
  ~WolaPass() {
    std::lock_guard<std::mutex> hold(g_passLock);
    if (--g_passesRunning == 0 && g_releaseAsked) {
      g_releaseAsked = false;
      FreeWolaBuffers();
    }
  }
  WolaPass(const WolaPass&) = delete;
  WolaPass& operator=(const WolaPass&) = delete;
};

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
    std::vector<float> design = HammingSinc(h, g.H);
    for (float& v : design) v = static_cast<float>(v * analysisSum / 2.0);
    const int32_t hs = AliasFreeSynthesisHalfLength(h, N);
    w->synthesis = hs == h ? std::move(design) : AliasFreeSynthesisWindow(w->analysis, design, N, g.H, hs);
  } else {
    w->synthesis = w->analysis;
  }
  w->hs = static_cast<int32_t>(w->synthesis.size() / 2);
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
  const int32_t hs = static_cast<int32_t>(w.synthesis.size() / 2);
  ForRuns(q - hs, 2 * hs + 1, w.capacity, w.N, [&](int32_t ri, int32_t fi, int32_t j, int32_t run) {
    for (int32_t k = 0; k < run; ++k) ring[ri + k] += s[j + k] * frame[fi + k];
  });
}

int64_t OfflineWolaFirstFrame(const OfflineWolaState& w) {
  const int32_t hs = static_cast<int32_t>(w.synthesis.size() / 2);
  return w.H > 0 && hs > w.h ? -((hs - w.h) / w.H) : 0;
}

void PrimeOfflineWolaBuffers(OfflineWolaState* w) {
  // The hop measured is the first whose frames all read the constant alone.
  const int32_t hs = static_cast<int32_t>(w->synthesis.size() / 2);
  std::vector<float> in(static_cast<size_t>(w->capacity), 0.0f), out(static_cast<size_t>(w->capacity), 0.0f);
  std::vector<float> frame(static_cast<size_t>(w->N) + 2);
  w->norm.assign(static_cast<size_t>(w->H), 0.0f);
  int64_t read = 0;
  for (int64_t f = OfflineWolaFirstFrame(*w);; ++f) {
    for (; read < (f + 1) * w->H; ++read) in[Mod(read, w->capacity)] = kPrimeValue;
    const int64_t p = -w->h + f * w->H;
    OfflineWolaAnalysisFold(*w, in.data(), frame.data(), p);
    OfflineWolaSynthesisAdd(*w, out.data(), frame.data(), p);
    const int64_t from = p - hs;
    const bool steady = from >= static_cast<int64_t>(w->h) + hs;
    for (int32_t i = 0; i < w->H; ++i) {
      float& v = out[Mod(from + i, w->capacity)];
      if (steady) w->norm[Mod(from + i, w->H)] = v;
      v = 0.0f;
    }
    if (steady) break;
  }
}

namespace {

// What one run of the engine works with besides the signal's state.
struct EngineRun {
  int32_t channels = 1;
  bool vocoder = false;
  VocoderChannelState voc[2];
  int64_t carrierCounter = 0;
  std::vector<float> scratch;
};

// Sets the signal's state (and the carrier's for the vocoder) up for a run
// of `method` at N: rings, windows and the measured gain.
void StartEngine(EngineRun* e, int32_t method, int32_t N, int32_t channels, bool vocoder) {
  OfflineWolaState& w = g_signal;
  const bool resized = w.N != N;
  if (w.N != 0 && resized) {
    TraceLog("Deallocvor Neu seglallocalt %ld\n", static_cast<long>(w.N + 2));
    TraceLog("Dealloc vor Neu seglalloc %ld\n", static_cast<long>(N + 2));
    TraceLog("Dealloc vor Neu Nalt %ld\n", static_cast<long>(w.N));
  }
  SizeState(&w, method, N, channels);
  if (resized) {
    TraceLog("seglallocalt Alloc %ld\n", static_cast<long>(N + 2));
    TraceLog("wo2.seglalloc Alloc%ld\n", static_cast<long>(N + 2));
  }
  BuildOfflineWolaWindows(&w, method, N, true);
  PrimeOfflineWolaBuffers(&w);
  e->channels = channels;
  e->vocoder = vocoder;
  e->scratch.assign(static_cast<size_t>(N) + 2, 0.0f);
  e->carrierCounter = 0;
  if (vocoder) {
    SizeState(&g_carrier, method, N, 2);
    BuildOfflineWolaWindows(&g_carrier, method, N, false);
    PrepareVocoderGainTilt(N);
    for (int32_t c = 0; c < channels; ++c) e->voc[c] = {w.work[c].data(), 1};
    OfflineVocoderCarrier().pulseState = 0;
    OfflineVocoderCarrier().pulseCounter = 0;
  }
}

// Frame f after its input is in the rings: the carrier's hop is read, each
// channel is folded, changed and added into its output ring. False when the
// carrier cannot be read. The frames before frame 0 (where a synthesis window
// is longer than the analysis window) read no input and keep the first morph
// step, so that the morph runs over the frames it would without them.
bool RunEngineFrame(EngineRun* e, int64_t f) {
  OfflineWolaState& w = g_signal;
  OfflineWolaState& cw = g_carrier;
  const SpectralFilterSettings& st = OfflineFilterSettings();
  if (f >= 0 && e->vocoder && !ReadCarrierInput(&cw, &OfflineVocoderCarrier(), e->channels, &e->carrierCounter))
    return false;
  const float step = OfflineFilterRunState().FrameIndex;
  const int64_t p = -w.h + f * w.H;
  for (int32_t c = 0; c < e->channels; ++c) {
    float* frame = w.fft[c].data();
    OfflineWolaAnalysisFold(w, w.in[c].data(), frame, p);
    if (e->vocoder) {
      OfflineWolaAnalysisFold(cw, cw.in[c].data(), cw.fft[c].data(), p);
      VocoderFrame(frame, cw.fft[c].data(), w.N, e->scratch.data(), &e->voc[c]);
    } else {
      // Both channels take the same morph step.
      if (c == 1 && st.Mode != 1) OfflineFilterRunState().FrameIndex -= 1.0f;
      ProcessCurveFrame(frame, w.N, w.work[0].data(), e->scratch.data());
    }
    OfflineWolaSynthesisAdd(w, w.out[c].data(), frame, p);
  }
  if (f < 0) OfflineFilterRunState().FrameIndex = step;
  return true;
}

// The output sample at time t of a channel, with the chain's gain divided
// out; the ring entry is cleared.
float TakeOutput(OfflineWolaState& w, int32_t c, int64_t t, float scale) {
  float& v = w.out[c][Mod(t, w.capacity)];
  const float g = w.norm[Mod(t, w.H)];
  const float out = g != 0.0f ? v * scale / g : 0.0f;
  v = 0.0f;
  return out;
}

}  // namespace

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
  const WolaPass pass;
  OfflineWolaState& w = g_signal;
  EngineRun e;
  StartEngine(&e, method, N, channels, vocoder);
  w.frameCount = std::max(static_cast<int32_t>(std::floor(static_cast<double>(length) * w.O / w.W)) - 1, 1);
  run.FrameCount = static_cast<float>(w.frameCount);
  run.FrameIndex = 1.0f;
  w.nVorBereich = OfflineWolaPreRoll(start, w.W);
  w.PositionSchreib = start - w.nVorBereich;
  w.totalToProduce = length + w.nVorBereich;
  TraceLog("wo2.nVorBereich %ld\n", static_cast<long>(w.nVorBereich));
  TraceLog("nVorBereichFaktor %ld\n", static_cast<long>(4 * w.W));
  TraceLog("wo2.PositionSchreib %ld\n", static_cast<long>(w.PositionSchreib));
  std::vector<float> block(static_cast<size_t>(w.H));
  std::vector<float> written(static_cast<size_t>(w.H));
  const float outScale = IsFloatSample(sample) ? kPrimeValue / 32768.0f : kPrimeValue;
  const int64_t limit = std::min<int64_t>(total, src[0].frames);
  StartProgress(0, w.frameCount, kFilteringText, 0, channels, 0);
  int32_t result = 1;
  for (int64_t f = OfflineWolaFirstFrame(w); ProcessingEnabledFlag.load(std::memory_order_relaxed) != 0; ++f) {
    SetProgress(static_cast<int32_t>(std::clamp<int64_t>(f, 0, w.frameCount)), 1);
    // Input: H more samples per channel; silence past the sample's end.
    for (int32_t c = 0; f >= 0 && c < channels && result != 0; ++c) {
      if (!ReadChannelFrames(src[c].sample, w.PositionSchreib + w.readTime, w.H, src[c].stride, src[c].offset,
                             std::min(limit, src[c].frames), block.data()))
        result = 0;
      for (int32_t i = 0; i < w.H; ++i) w.in[c][Mod(w.readTime + i, w.capacity)] = block[i];
    }
    if (f >= 0) w.readTime += w.H;
    if (result == 0 || !RunEngineFrame(&e, f)) {
      result = 0;
      break;
    }
    // Output: the hop completed by this frame, from the range start on
    // (the pre-roll's output is discarded), through the range's last sample.
    const int64_t from = -w.h - w.hs + f * w.H;
    for (int32_t c = 0; c < channels; ++c) {
      int32_t first = -1, count = 0;
      for (int32_t i = 0; i < w.H; ++i) {
        const int64_t t = from + i;
        const float v = TakeOutput(w, c, t, outScale);
        if (t >= w.nVorBereich && t < w.totalToProduce) {
          if (first < 0) first = i;
          written[count++] = v;
        }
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

namespace {

// The preview's stream between blocks: the output ring the frames append
// to and the dialog's playback drains block by block.
struct WolaPreview {
  EngineRun engine;
  std::vector<float> ring;
  int64_t written = 0;   // values appended
  int64_t consumed = 0;  // values copied out
  int32_t lag = 0;
  int64_t frame = 0;
  int64_t source = 0;    // next frame to read, inside the range
  int32_t method = -1;
  int32_t N = 0;
  int32_t inputMode = -1;
  bool primed = false;   // the read-ahead has been made
};
WolaPreview g_preview;

void FreeWolaBuffers() {
  g_signal = OfflineWolaState{};
  g_carrier = OfflineWolaState{};
  g_preview = WolaPreview{};
}

// The c of the frames per block.
float BlockFrameExtra(int32_t method, int32_t N) {
  switch (method) {
    case 4:
    case 2:
    case 8: return 2.0f;
    case 5:
    case 10: return N > 8192 ? 2.0f : 3.0f;
    default: return 3.0f;
  }
}

}  // namespace

int64_t PreviewReadAhead(int64_t capacity, int64_t blockValues, int64_t frameValues) {
  return std::clamp<int64_t>(capacity - blockValues - frameValues, 0, capacity / 2);
}

int32_t RunOfflineWolaPreview(SampleInfo* sample, SampleInfo* second, int32_t processType, int32_t rangeStart,
                              int32_t rangeLength, int32_t stride, int32_t filterOffset) {
  const SpectralFilterSettings& st = OfflineFilterSettings();
  OfflineFilterRun& run = OfflineFilterRunState();
  WolaPreview& pv = g_preview;
  FilterCurveStore& curves = OfflineFilterCurves();
  const int32_t N = st.Resolution;
  const int32_t method = st.Filter_Precision_Realtime;
  if (!sample || N < 4 || N > kFftMaxSize || (N & (N - 1)) != 0 || rangeLength <= 0) return 0;
  const bool vocoder = processType == OFFLINE_PROCESS_VOCODER;
  if (vocoder && (st.Mode != 1 || !OfflineVocoderCarrier().carrier)) return 1;
  // The channels fed: each of them (mode 2), their mean (mode 1) or the one
  // at the filter offset (mode 0); a mono single-track source is mode 2.
  int32_t mode = run.InputMode;
  ChannelSource src[2];
  int32_t channels = ChannelsOf(sample, second, stride, filterOffset, src);
  if (channels == 1) mode = 2;
  const bool mean = mode == 1;
  if (mode == 0 && stride == 2) src[0] = src[std::clamp(filterOffset, 0, 1)];
  if (mode == 0 && second && filterOffset == 1) src[0] = src[1];
  const int32_t sourceChannels = channels;
  if (mode != 2) channels = 1;
  const WolaPass pass;
  if (run.RunState == 1 || run.RunState == 2 || pv.N != N || pv.method != method || pv.inputMode != mode ||
      pv.engine.channels != channels || pv.engine.vocoder != vocoder) {
    StartEngine(&pv.engine, method, N, channels, vocoder);
    // The ring holds the read-ahead beside a block and a frame's values, so
    // it grows for the hops of the largest transforms.
    const int64_t frameValues = static_cast<int64_t>(g_signal.H) * channels;
    const int64_t block = std::clamp(run.PreviewLength, 0, kFilterPreviewValues);
    pv.ring.assign(static_cast<size_t>(std::max<int64_t>(kFilterPreviewValues, 2 * (frameValues + block))), 0.0f);
    pv.written = pv.consumed = 0;
    pv.lag = 0;
    pv.frame = OfflineWolaFirstFrame(g_signal);
    pv.source = std::clamp<int64_t>(run.PreviewStart, rangeStart, static_cast<int64_t>(rangeStart) + rangeLength - 1);
    pv.method = method;
    pv.N = N;
    pv.inputMode = mode;
    pv.primed = false;
    std::fill(curves.previewInput.begin(), curves.previewInput.end(), 0.0f);
    OfflineWolaState& w = g_signal;
    w.frameCount = std::max(static_cast<int32_t>(std::floor(static_cast<double>(rangeLength) * w.O / w.W)) - 1, 1);
    run.FrameCount = static_cast<float>(w.frameCount);
    run.FrameIndex = 1.0f;
    run.RunState = 0;
  }
  OfflineWolaState& w = g_signal;
  const int32_t blockValues = std::clamp(run.PreviewLength, 0, static_cast<int32_t>(curves.previewBlock.size()));
  const float perBlock = std::trunc(static_cast<float>(run.PreviewLength) / w.H + BlockFrameExtra(method, N));
  const float frames = (stride == 2 && mode == 2) ? perBlock * 0.5f - pv.lag : perBlock - 1.0f - pv.lag;
  std::vector<float> a(static_cast<size_t>(w.H)), b(static_cast<size_t>(w.H));
  const int64_t rangeEnd = static_cast<int64_t>(rangeStart) + rangeLength;
  const int64_t frameLimit = ChannelFrames(src[0].sample, src[0].stride);
  const int64_t capacity = static_cast<int64_t>(pv.ring.size());
  // A frame appends H values per channel once the engine's latency has
  // passed; a frame runs only while the ring has room for them.
  const int64_t frameValues = static_cast<int64_t>(w.H) * channels;
  const int64_t readAhead = PreviewReadAhead(capacity, blockValues, frameValues);
  int32_t result = 1;
  auto buffered = [&] { return pv.written - pv.consumed; };
  auto runFrame = [&]() -> bool {
    // Input: H frames from the range, wrapping from its end to its start
    // (where a morph starts again).
    for (int32_t done = 0; pv.frame >= 0 && done < w.H && result != 0;) {
      const int32_t piece = static_cast<int32_t>(std::min<int64_t>(w.H - done, rangeEnd - pv.source));
      for (int32_t c = 0; c < (mean ? 2 : channels); ++c) {
        const ChannelSource& s = src[mean ? std::min(c, sourceChannels - 1) : c];
        if (!ReadChannelFrames(s.sample, pv.source, piece, s.stride, s.offset, frameLimit,
                               (c == 0 ? a.data() : b.data()) + done))
          result = 0;
      }
      done += piece;
      pv.source += piece;
      if (pv.source >= rangeEnd) {
        pv.source = rangeStart;
        run.FrameIndex = 1.0f;
      }
    }
    if (result == 0) return false;
    for (int32_t i = 0; pv.frame >= 0 && i < w.H; ++i) {
      const int64_t slot = Mod(w.readTime + i, w.capacity);
      w.in[0][slot] = mean ? 0.5f * (a[i] + b[i]) : a[i];
      if (channels == 2) w.in[1][slot] = b[i];
    }
    if (pv.frame >= 0) w.readTime += w.H;
    if (!RunEngineFrame(&pv.engine, pv.frame)) {
      result = 0;
      return false;
    }
    const int64_t from = -w.h - w.hs + pv.frame * w.H;
    ++pv.frame;
    for (int32_t i = 0; i < w.H; ++i) {
      const int64_t t = from + i;
      for (int32_t c = 0; c < channels; ++c) {
        const float v = std::clamp(TakeOutput(w, c, t, kPrimeValue), -32768.0f, 32767.0f);
        if (t < 0) continue;
        pv.ring[Mod(pv.written++, capacity)] = v;
      }
    }
    return true;
  };
  auto enabled = [] { return ProcessingEnabledFlag.load(std::memory_order_relaxed) != 0; };
  auto roomForAFrame = [&] { return buffered() + frameValues <= capacity; };
  if (!pv.primed) {
    // A new stream is read from half the ring behind its frames: the first
    // block waits until the frames have made it and the read-ahead, so the
    // preview starts with its sound (the playback fills its buffers before
    // the device starts), and later blocks have the read-ahead to draw on.
    while (buffered() < readAhead + blockValues && roomForAFrame() && enabled() && runFrame()) {
    }
    pv.primed = true;
  } else {
    for (int32_t k = 0; static_cast<float>(k) < frames && roomForAFrame() && enabled() && runFrame(); ++k) {
    }
  }
  // A block is never short of values while the frames can make them.
  while (result != 0 && buffered() < blockValues && roomForAFrame() && enabled() && runFrame()) {
  }
  // The block for the playback; silence only for what the frames could not
  // make (a cancelled or failed run).
  const int64_t ready = std::min<int64_t>(buffered(), blockValues);
  const int64_t silence = blockValues - ready;
  for (int64_t i = 0; i < blockValues; ++i)
    curves.previewBlock[i] = i < silence ? 0.0f : pv.ring[Mod(pv.consumed + i - silence, capacity)];
  pv.consumed += ready;
  // Frames beyond the read-ahead are left out of the next block.
  const int64_t excess = buffered() - readAhead;
  pv.lag = excess > frameValues ? static_cast<int32_t>(std::max<int64_t>(0, excess / frameValues - 1)) : 0;
  if (run.RunState == -1) {
    pv = WolaPreview{};
    run.RunState = 1;
  }
  return result;
}

bool ReleaseOfflineWolaBuffers() {
  std::lock_guard<std::mutex> hold(g_passLock);
  if (g_passesRunning > 0) {
    g_releaseAsked = true;
    return false;
  }
  g_releaseAsked = false;
  FreeWolaBuffers();
  return true;
}
