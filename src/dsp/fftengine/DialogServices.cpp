// What the spectral dialogs ask of their engine: noise prints of a stretch
// of a track, the peak-free noise spectrum, the snapshot that tells whether
// a dialog changed the frame setup, and the reset of a drawn filter curve.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audiofx/kernels/FftAccess.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/ProcessingFlag.h"
#include "core/samples/Progress.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "dsp/fftengine/FftEngine.h"
#include "core/log/Logger.h"
#include "model/media/WaveformOverview.h"
#include "model/records/Lookups.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kEngineMemory = MEMTYPE_VARNEK_ZERO;
constexpr long kNoiseTooShort = 282;
constexpr long kNoiseTooShortForResolution = 281;
constexpr int32_t kFreehandDrawFilter = 194;
constexpr int32_t kAnalysingNoise = 286;

// Zero-filled floats of the engine's memory type, given back at the end.
class EngineFloats {
 public:
  // The byte count is kept because the matching free must be given the same size. A failed
  // allocation leaves the pointer null, so callers test get() before they index.
  explicit EngineFloats(int32_t count)
      : m_bytes(count * 4), m_values(static_cast<float*>(AllocTypedMemory(m_bytes, kEngineMemory))) {
    if (m_values) std::memset(m_values, 0, static_cast<size_t>(m_bytes));
  }
  ~EngineFloats() {
    if (m_values) FreeTypedMemory(m_values, m_bytes, kEngineMemory);
  }
  EngineFloats(const EngineFloats&) = delete;
  EngineFloats& operator=(const EngineFloats&) = delete;
  float* get() const { return m_values; }
  float& operator[](int32_t i) const { return m_values[i]; }

 private:
  // Declared ahead of m_values because members are initialised in declaration order and the
  // allocation reads m_bytes.
  int32_t m_bytes;
  float* m_values;
};

SampleInfo* FirstTrackOf(ProjektInfo* projekt) { return GetTrackAtIndex(projekt, 0); }
int32_t TrackCount(const ProjektInfo* projekt) { return projekt ? projekt->pi_SampleInfos : 0; }

SampleInfo* NextTrack(SampleInfo* track) {
  if (!track) return nullptr;
  // The list ends in a sentinel node whose successor is null, so a next node without a successor
  // means there are no more tracks. The cast relies on the list node standing at the start of
  // SampleInfo.
  MinNode* next = reinterpret_cast<MinNode*>(track)->mln_Succ;
  return next && next->mln_Succ ? reinterpret_cast<SampleInfo*>(next) : nullptr;
}

// A missing project yields an empty string, so the %s traces below never receive a null for it.
const char* NameOf(ProjektInfo* projekt) { return projekt ? projekt->pi_FileName : ""; }

}  // namespace

// Runs the engine over a stretch of the first project. With realTime at 1 the stretch is the
// project's own selection and the run state is left as it is; otherwise it is the given range and
// the run state is set up afresh before the buffers are allocated.
void CFFTMBFX::ProcessSelection(ProjektInfo* first, ProjektInfo* second, int32_t rangeStart, int32_t rangeEnd,
                                int32_t mode) {
  TraceLog("orginal %s\n", NameOf(first));
  TraceLog("signal %s\n", NameOf(second));
  SampleInfo* a = FirstTrackOf(first);
  SampleInfo* b = FirstTrackOf(second);
  // A mode outside 1 to 3 keeps the mode stored before. This comes ahead of the run-state test, so
  // the mode is stored even when no run follows.
  if (m_pKindInfo && mode >= 1 && mode <= 3) m_pKindInfo[0] = mode;
  SpectralRunState* rs = m_pRunState;
  if (!rs || !first || !a) return;
  int32_t start, length;
  const bool preview = rs->realTime == 1;
  if (preview) {
    start = first->pi_RangeInfo.ri_Left;
    length = first->pi_RangeInfo.ri_Right - first->pi_RangeInfo.ri_Left;
  } else {
    start = rangeStart;
    length = rangeEnd - rangeStart;
    rs->restart = 2;
    rs->realTime = 0;
    rs->selector = 0;
    rs->inputLayout = 2;
    rs->sampleCounter = 0;
  }
  AllocateBuffers();
  const int32_t checkLength = second ? second->pi_Size : 0;
  const int32_t endBound = first->pi_Size;
  if (m_pFrameSpectra && m_pFrameSpectra->analysisRequested == 1) {
    const int32_t tracks = TrackCount(first);
    // A two-channel track is run by itself. One-channel tracks need a second project with the same
    // number of tracks, one or two; NextTrack gives null when there is just one. Other layouts run
    // nothing.
    if (a->si_Channels == 2) {
      RunSpectralAnalysis(1, a, nullptr, start, length, checkLength, endBound, 0, tracks, 2, 2, 0, 0);
    } else if (b && b->si_Channels != 2 && tracks == TrackCount(second) && (tracks == 1 || tracks == 2)) {
      RunSpectralAnalysis(1, a, NextTrack(a), start, length, checkLength, endBound, 0, tracks, 1, 1, 0, 0);
    }
  }
  if (!preview) {
    UpdateProjektOverview(first, 0);
    views::RedrawProjektViews(first, 1);
    // Records the setup once the run is over. The level is copied bit for bit, without a numeric
    // conversion, and has to be read back the same way.
    if (m_pRunSnapshot && m_pFrameSetup) {
      m_pRunSnapshot[0] = m_pFrameSetup->frameLength;
      m_pRunSnapshot[1] = m_pFrameSetup->morphMethod;
      m_pRunSnapshot[2] = m_pFrameSetup->windowCode;
      m_pRunSnapshot[3] = m_pFrameSetup->analysisTarget;
      std::memcpy(&m_pRunSnapshot[4], &m_pFrameSetup->dehissLevel, sizeof(float));
    }
  }
}

// Analyses the part of the first project's selection that the target and the seconds pick out.
// Returns the result of the last run, or 1 when there was nothing to run.
int32_t CFFTMBFX::AnalyseSelection(ProjektInfo* first, ProjektInfo* second, float seconds) {
  TraceLog("orginal %s\n", NameOf(first));
  TraceLog("signal %s\n", NameOf(second));
  SampleInfo* a = FirstTrackOf(first);
  SampleInfo* b = FirstTrackOf(second);
  int32_t result = 1;
  if (!first || !a || !m_pFrameSetup) return result;
  const int32_t left = first->pi_RangeInfo.ri_Left;
  const int32_t range = first->pi_RangeInfo.ri_Right - left;
  const int32_t R = a->si_SampleRate;
  const int32_t wanted = static_cast<int32_t>(R * static_cast<double>(seconds));
  int32_t start = left, length = range;
  // Target 1 takes the wanted time from the left edge, target 2 at most the first half, target 3
  // at most the last half, counted back from the right edge. With 100000 frames selected at 44100
  // Hz and 2 seconds, wanted is 88200: target 1 takes 88200 frames, target 2 the first 50000 and
  // target 3 the last 50000. For targets 1 and 2, zero seconds means the whole selection.
  switch (m_pFrameSetup->analysisTarget) {
    case 1:
      length = seconds != 0.0f && range >= wanted ? wanted : range;
      break;
    case 2:
      length = seconds == 0.0f ? range : std::min(static_cast<int32_t>(range * 0.5), wanted);
      break;
    case 3:
      length = std::min(static_cast<int32_t>(range * 0.5), wanted);
      start = first->pi_RangeInfo.ri_Right - length;
      break;
    default:
      break;
  }
  AllocateBuffers();
  const int32_t checkLength = second ? second->pi_Size : 0;
  const int32_t endBound = first->pi_Size;
  const int32_t tracks = TrackCount(first);
  if (m_pFrameSpectra && m_pFrameSpectra->analysisRequested == 1) {
    const int16_t mode = m_pFrameSetup->settings[2];
    const bool interleaved = a->si_Channels == 2;
    // A single one-channel track has no second channel to choose, so the mode is not looked at
    // here.
    if (!interleaved && tracks == 1) {
      result = RunSpectralAnalysis(0, a, b, start, length, checkLength, endBound, 0, 1, 1, 1, 0, 0);
    } else {
      if (mode == 1 || mode == 3) {
        // Mode 3 covers both channels in two runs. The flag is up for the first run only and must
        // be down again before the second.
        if (mode == 3) m_pFrameSpectra->accumulate = 1;
        if (!interleaved && tracks == 2)
          result = RunSpectralAnalysis(0, a, b, start, length, checkLength, endBound, 0, 2, 1, 1, 0, 0);
        else if (interleaved && tracks == 1)
          result = RunSpectralAnalysis(0, a, b, start, length, checkLength, endBound, 0, 1, 2, 2, 0, 0);
        if (mode == 3) m_pFrameSpectra->accumulate = 0;
      }
      // Mode 2 skipped the first run and still holds the initial 1. In mode 3 a first run that
      // returned 0 stops the second one.
      if ((mode == 2 || mode == 3) && result != 0) {
        if (!interleaved && tracks == 2)
          result = RunSpectralAnalysis(0, NextTrack(a), NextTrack(b), start, length, checkLength, endBound, 1,
                                       tracks, 1, 1, 0, 0);
        else if (interleaved && tracks == 1)
          result = RunSpectralAnalysis(0, a, b, start, length, checkLength, endBound, 1, 1, 2, 2, 1, 1);
      }
    }
  }
  return result;
}

// Builds a noise print by summing the magnitude spectra of overlapping frames into the shared
// "Analysebuffer" and then averaging them. A sample pointer that cannot be created ends the pass
// with 0.
int32_t CFFTMBFX::AnalyseNoisePrint(SampleInfo* track, int32_t start, int32_t length, int32_t endBound, int32_t,
                                    int32_t, int32_t channels, int32_t channelOffset) {
  if (!m_pNoiseFrameSetup || !m_pParams || !track) return 0;
  float* values = m_pParams->GetSpectralBufferByName("Analysebuffer");
  const int32_t N = m_pNoiseFrameSetup->frameLength;
  // One value more than N / 2 has to fit, because the averaging loop below also touches bin N / 2.
  if (!values || N < 4 || N / 2 + 1 > kNoisePrintValues) return 0;
  // The message does not end the pass: a stretch shorter than one frame is still analysed, with
  // its samples repeated. The test looks at the end bound, not at the length.
  if (endBound < N) ShowMessageById(N == 2048 ? kNoiseTooShort : kNoiseTooShortForResolution, 0);
  const bool accumulate = m_pNoiseFrameSpectra && m_pNoiseFrameSpectra->accumulate == 1;
  // An accumulating pass starts from zero and leaves plain sums. A pass without the flag adds to
  // what the buffer already holds and then averages, so the buffer must hold either zeros or the
  // sums of the first pass.
  if (accumulate) std::memset(values, 0, static_cast<size_t>(N / 2) * 4);
  EngineFloats powers(N), frame(N + 2);
  if (!powers.get() || !frame.get()) {
    EndProgress();
    return 1;
  }
  const AnalysisFrameCount count = CountAnalysisFrames(m_pNoiseFrameSetup->analysisOverlap, N, length);
  const int32_t hop = count.hop, frames = count.frames, remainder = count.remainder;
  // Samples left over after the last whole hop get one extra frame.
  const int32_t total = frames + (remainder != 0 ? 1 : 0);
  StartProgress(0, std::max(total, 1), kFreehandDrawFilter, 0, 0, 0);
  // Four-byte samples are raised to the 16-bit scale, 0.5 becoming 16384, so that the floor of 1
  // below means the same level for both formats.
  const float scale = track->si_BytesPerElement == 4 ? 32768.0f : 1.0f;
  for (int32_t f = 0; f < total && ProcessingEnabledFlag.load() != 0; ++f) {
    const int64_t first = static_cast<int64_t>(start) + static_cast<int64_t>(f) * hop;
    // Limits the read to what lies before the end bound. With N = 2048, a frame at 9000 and an end
    // at 10000, 1000 samples are read; frame[1000] and frame[2000] then both repeat frame[0].
    const int32_t readable = static_cast<int32_t>(std::clamp<int64_t>(endBound - first, 0, N));
    std::memset(frame.get(), 0, static_cast<size_t>(N + 2) * 4);
    if (readable > 0) {
      // The position counts values, not frames: frame 100 of a stereo track with offset 1 is value
      // 201. The extra advance in the loop steps over the other channel.
      VPointer* p = CreateSampleVPointer(track, static_cast<int32_t>(first * channels + channelOffset), VP_READ,
                                         __FILE__, __LINE__);
      if (!p) {
        EndProgress();
        return 0;
      }
      for (int32_t i = 0; i < readable; ++i) {
        frame[i] = ReadVPointerSampleAsFloat(p) * scale;
        if (channels == 2) VPointerAdvance(p);
      }
      FreeVPointer(p, __FILE__, __LINE__);
      // A frame that reaches the end repeats what is left until it is full.
      for (int32_t i = readable; i < N; ++i) frame[i] = frame[i % readable];
    }
    // A Hann window, zero at both ends of the frame. It has to come after the repetition so that
    // it shapes the filled frame as a whole.
    if (m_pNoiseFrameSetup->windowFlag == 2)
      for (int32_t i = 0; i < N; ++i) frame[i] *= static_cast<float>(0.5 * (1.0 - std::cos(6.283185 * i / (N - 1))));
    SetProgress(f, 0);
    // The transform works in place and leaves pairs of real and imaginary parts, which is why
    // frame has N + 2 floats.
    RealFftForward(frame.get(), N);
    for (int32_t k = 0; k < N / 2; ++k)
      values[k] += std::sqrt(frame[2 * k] * frame[2 * k] + frame[2 * k + 1] * frame[2 * k + 1]);
  }
  // The floor is applied to the sums, before the division, so no bin below N / 2 of the print ends
  // at zero.
  for (int32_t k = 0; k < N / 2; ++k)
    if (values[k] < 1.0f) values[k] = 1.0f;
  if (!accumulate) {
    // In mode 3 the buffer holds the frames of two channels, so ten frames divide by 20. P counts
    // whole frame lengths within the remainder: 3000 samples at N = 2048 give 1, anything under
    // 2048 gives 0.
    const int32_t P = remainder / N;
    const int32_t divisor = m_pNoiseFrameSetup->settings[2] == 3 ? 2 * frames + P : frames + P;
    for (int32_t k = 0; k <= N / 2; ++k) {
      if (divisor != 0) values[k] /= static_cast<float>(divisor);
      // Makes prints of different frame lengths comparable: an average magnitude of 2048 at N =
      // 2048 becomes 100.
      values[k] = values[k] / static_cast<float>(N) * 100.0f;
    }
  }
  if (m_pNoiseFrameSpectra && m_pNoiseFrameSpectra->lengthChanged == 1) {
    // On a reset the range is found from this print alone, with bottom starting at top so that the
    // first value can lower it. Otherwise the stored range can only widen. Bins 0 to 4 are left
    // out, so the strong lowest bins do not set the range.
    const bool reset = m_pNoiseFrameSpectra->readyFlags[0] == 1;
    const float min0 = m_pParams->GetSpectralParameter("SpektrMin");
    const float max0 = m_pParams->GetSpectralParameter("SpektrMax");
    float top = reset ? 0.0f : max0;
    for (int32_t k = 5; k < N / 2; ++k) top = std::max(top, values[k]);
    float bottom = reset ? top : min0;
    for (int32_t k = 5; k < N / 2; ++k) bottom = std::min(bottom, values[k]);
    m_pParams->SetSpectralParameter("SpektrMin", bottom);
    m_pParams->SetSpectralParameter("SpektrMax", top);
  }
  EndProgress();
  return 1;
}

// Turns one time frame into a power spectrum with a floor curve subtracted. The floor is drawn
// through the minima between narrow peaks. frame needs N + 2 floats and is overwritten by its
// spectrum; result needs N / 2 + 1.
void CFFTMBFX::ComputePeakEnvelope(float* frame, int32_t N, float* result) {
  if (!frame || !result || N < 4) return;
  const int32_t n = N / 2;
  RealFftForward(frame, N);
  for (int32_t k = 0; k < n; ++k) result[k] = std::sqrt(frame[2 * k] * frame[2 * k] + frame[2 * k + 1] * frame[2 * k + 1]);
  const float* v = result;
  // The tables follow the FFT length (n + 1 entries), whatever it is.
  std::vector<uint8_t> peak(static_cast<size_t>(n + 1), 0);
  std::vector<float> minima(static_cast<size_t>(n + 1), 0.0f), E(static_cast<size_t>(n + 1), 0.0f);
  std::vector<uint8_t> hasMinimum(static_cast<size_t>(n + 1), 0);
  // A peak must stand 2.5 times above the bins two away and 1.01 times above its direct
  // neighbours: a value of 100 needs less than 40 and about 99 there. The upper limit keeps v[m +
  // 2] within the spectrum. Bins below 130 never count as peaks.
  if (N > 261)
    for (int32_t m = 130; m < n - 2; ++m)
      if (v[m] > 2.5f * v[m - 2] && v[m] > 1.01f * v[m - 1] && v[m] > 1.01f * v[m + 1] && v[m] > 2.5f * v[m + 2])
        peak[static_cast<size_t>(m)] = 1;
  std::vector<int32_t> peaks;
  for (int32_t m = 0; m < n; ++m)
    if (peak[static_cast<size_t>(m)]) peaks.push_back(m);
  // Each pair of neighbouring peaks yields one minimum, so fewer than two peaks yield none.
  for (size_t i = 0; i + 1 < peaks.size(); ++i) {
    const int32_t a = peaks[i], b = peaks[i + 1];
    if (b >= n - 1 || b - a < 2) continue;
    int32_t at = a + 1;
    for (int32_t j = a + 1; j < b; ++j)
      if (v[j] < v[at]) at = j;
    minima[static_cast<size_t>(at)] = v[at];
    hasMinimum[static_cast<size_t>(at)] = 1;
  }
  float lastPeak = 0.0f;
  for (int32_t k = 0; k < n; ++k) {
    if (peak[static_cast<size_t>(k)]) lastPeak = v[k];
    if (hasMinimum[static_cast<size_t>(k)]) {
      const float M = minima[static_cast<size_t>(k)];
      // Lifts the minimum by 4 % of its distance to the peak on its left: peak 100 and minimum 10
      // give 13.6.
      E[static_cast<size_t>(k)] = lastPeak > M ? M + 0.04f * (lastPeak - M) : M;
    }
  }
  // Gives the interpolation its left support. From here on a zero in E means a bin without a value
  // of its own.
  E[0] = 0.1f;
  int32_t q = 0;
  float lastWritten = 0.0f;
  bool filled = false;
  for (int32_t i = 1; i < n; ++i) {
    if (E[static_cast<size_t>(i)] == 0.0f) continue;
    if (i > q + 1) {
      // Fills the gap between two supports with a straight line. With 0.1 at bin 0 and 20.1 at bin
      // 200, bin 100 gets 10.1. The supports themselves are not changed, so the order of the loop
      // does not affect the line.
      for (int32_t j = i - 1; j > q; --j)
        E[static_cast<size_t>(j)] = E[static_cast<size_t>(q)] +
                                    (E[static_cast<size_t>(i)] - E[static_cast<size_t>(q)]) * (j - q) / (i - q);
      lastWritten = E[static_cast<size_t>(q + 1)];
      filled = true;
    }
    q = i;
  }
  // Everything from the last support on is held at the value written last. If no minimum was
  // found, the whole curve becomes zero, the factor below is 1 and the power passes unchanged.
  for (int32_t k = q; k < n; ++k) E[static_cast<size_t>(k)] = filled ? lastWritten : 0.0f;
  for (int32_t k = 0; k < n; ++k) E[static_cast<size_t>(k)] *= 12.0f;
  for (int32_t k = 0; k <= n; ++k) {
    const float p = frame[2 * k] * frame[2 * k] + frame[2 * k + 1] * frame[2 * k + 1];
    // Subtracts the floor in proportion: magnitude 100 with a floor of 30 gives 10000 x 0.7 =
    // 7000. A floor above the magnitude gives 0, and an empty bin is kept out of the division.
    const float factor = p > 0.0f ? 1.0f - E[static_cast<size_t>(k)] / std::sqrt(p) : 0.0f;
    result[k] = factor < 0.0f ? 0.0f : p * factor;
  }
}

// Averages the floor-reduced power of long, overlapping windows folded to N samples. The sums are
// added to result, so the caller must pass it zeroed, with at least N / 2 floats. Returns 0 only
// when samples cannot be read.
int32_t CFFTMBFX::AnalyseSmoothedSpectrum(SampleInfo* track, int32_t, int32_t, int32_t lengthB, int32_t length,
                                          int32_t channels, int32_t channelOffset, float* result) {
  if (!m_pNoiseFrameSetup || !track || !result) return 1;
  const int32_t N = m_pNoiseFrameSetup->frameLength;
  if (N < 4) return 1;
  // Rounds down to whole half frames: 5000 samples at N = 2048 become 4096.
  if (length / (N / 2) > 1) length = (N / 2) * (length / (N / 2));
  int32_t L, hop, F;
  // L is the window length, hop the step between windows. F only feeds the progress display and
  // the frames field; the loop below counts its own passes. Code 10 at N = 2048 gives L = 3071 and
  // hop = 1536.
  switch (m_pNoiseFrameSetup->windowCode) {
    case 10:
      L = static_cast<int32_t>(1.5 * N - 1);
      hop = static_cast<int32_t>((L + 1) * 0.5);
      F = static_cast<int32_t>(std::floor(2.0 * length / L)) - 1;
      break;
    case 4:
      L = N - 1;
      hop = static_cast<int32_t>((L + 1) * 0.25);
      F = static_cast<int32_t>(std::floor(4.0 * length / L)) - 1;
      break;
    case 8:
      L = 4 * N;
      hop = static_cast<int32_t>((L + 1) * 0.125);
      F = static_cast<int32_t>(std::floor(8.0 * lengthB / L)) - 1;
      break;
    default:  // 3, and any code the dialogs do not set
      L = N;
      hop = (L + 1) / 3;
      F = static_cast<int32_t>(std::floor(3.0 * length / N)) - 1;
      break;
  }
  if (m_pNoiseFrameSpectra) m_pNoiseFrameSpectra->frames = static_cast<float>(F);
  StartProgress(0, F + 8, kAnalysingNoise, 0, 0, 0);
  const int32_t R = 4 * L;
  EngineFloats ring(R), frame(N + 2), envelope(N / 2 + 2), window(L);
  if (!ring.get() || !frame.get() || !envelope.get() || !window.get()) {
    EndProgress();
    return 1;
  }
  const int32_t h = (L - 1) / 2;
  double sum = 0.0;
  // A Hamming-weighted sinc with its zeros at multiples of N. The centre tap is handled apart
  // because the sinc would divide zero by zero there. Afterwards the taps are scaled to a sum of
  // 2.
  for (int32_t i = -h; i <= h; ++i) {
    double tap = h > 0 ? 0.54 + 0.46 * std::cos(M_PI * i / h) : 1.0;
    if (i != 0) tap *= N * std::sin(3.14159 * i / N) / (3.14159 * i);
    window[i + h] = static_cast<float>(tap);
    sum += tap;
  }
  if (sum > 0.0)
    for (int32_t i = 0; i < 2 * h + 1; ++i) window[i] = static_cast<float>(window[i] * 2.0 / sum);
  const float scale = track->si_BytesPerElement == 4 ? 32768.0f : 1.0f;
  int32_t read = 0, count = 0, processed = 0;
  int32_t E = length;
  bool ended = false;
  // Reads the next samples into the ring and returns how many, 0 at the end, or -1 without a
  // sample pointer. read is both the track position and the write position of the ring, taken
  // modulo R.
  auto readSamples = [&](int32_t want) -> int32_t {
    const int32_t n = std::max(0, std::min(want, length - 1 - read));
    if (n <= 0) return 0;
    VPointer* p = CreateSampleVPointer(track, read * channels + channelOffset, VP_READ, __FILE__, __LINE__);
    if (!p) return -1;
    for (int32_t i = 0; i < n; ++i) {
      ring[(read + i) % R] = ReadVPointerSampleAsFloat(p) * scale;
      if (channels == 2) VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    read += n;
    return n;
  };
  // One sample ahead of the loop: the first window has its right edge on sample 0, and each later
  // one moves by a hop, so with a hop read per pass the samples a window needs are already in the
  // ring.
  if (readSamples(1) < 0) {
    EndProgress();
    return 0;
  }
  for (int32_t c = -h; c < E + L / 2 && ProcessingEnabledFlag.load() != 0; c += hop) {
    const int32_t got = readSamples(hop);
    if (got < 0) {
      EndProgress();
      return 0;
    }
    if (c > 0 && got < hop) {
      // read has already moved on by got, so got is taken off again to reach the unread part of
      // this hop. Zeros there keep old ring contents out of the window.
      for (int32_t i = got; i < hop; ++i) ring[(read + i - got + R) % R] = 0.0f;
      if (!ended) {
        E = read;
        ended = true;
      }
    }
    // Needed in every pass, because the folding adds to frame and ComputePeakEnvelope leaves its
    // spectrum there.
    std::memset(frame.get(), 0, static_cast<size_t>(N + 2) * 4);
    for (int32_t j = 0; j <= 2 * h; ++j) {
      const int32_t at = c - h + j;
      // Folds the window onto N points by position. The second modulo handles negative positions,
      // as % keeps the sign: at N = 2048, position -1 lands on 2047 and position 2048 on 0.
      frame[((at % N) + N) % N] += ring[((at % R) + R) % R] * window[j];
    }
    if (c < E + L / 2 + 1) SetProgress(processed, 0);
    ComputePeakEnvelope(frame.get(), N, envelope.get());
    for (int32_t k = 0; k < N / 2; ++k) result[k] += envelope[k];
    ++processed;
    // The divisor is fixed at the first pass that has used up the input. Later passes over the
    // fading tail still add power but are not counted.
    if (count == 0 && length - read < 3) count = processed;
  }
  if (count == 0) count = processed;
  if (count > 0)
    for (int32_t k = 0; k < N / 2; ++k) result[k] = std::sqrt(result[k] / count * 3.0f);
  EndProgress();
  return 1;
}

// Copies the setup field by field. The list must match the one in FrameSetupChanged, or a change
// goes unnoticed or a field is compared with an old value.
void CFFTMBFX::SaveFrameSetupSnapshot() {
  if (!m_pFrameSetup || !m_pSetupSnapshot) return;
  const SpectralFrameSetup& f = *m_pFrameSetup;
  SpectralFrameSetup& s = *m_pSetupSnapshot;
  s.frameLength = f.frameLength;
  s.analysisOverlap = f.analysisOverlap;
  s.dialogSetting = f.dialogSetting;
  s.FreqScale = f.FreqScale;
  s.LevelScale = f.LevelScale;
  s.ScrollX = static_cast<float>(static_cast<int32_t>(f.ScrollX));
  s.dialogFloats[0] = static_cast<float>(static_cast<int16_t>(f.dialogFloats[0]));
  s.dialogFloats[1] = f.dialogFloats[1];
  s.ZoomX = f.ZoomX;
  s.ZoomY = f.ZoomY;
  s.FreqLabels = f.FreqLabels;
  std::copy(std::begin(f.dialogWords), std::end(f.dialogWords), s.dialogWords);
  std::copy(std::begin(f.settings), std::end(f.settings), s.settings);
  s.windowCode = f.windowCode;
  s.windowFlag = f.windowFlag;
  s.analysisTarget = f.analysisTarget;
  // Left alone for target 0; FrameSetupChanged skips the word under the same condition.
  if (f.analysisTarget != 0) s.snapshotWord = f.snapshotWord;
  s.morphMethod = f.morphMethod;
  s.dehissLevel = f.dehissLevel;
  s.filterLevel = f.filterLevel;
  s.one = f.one;
}

// Returns 1 if the setup differs from the snapshot, with floats compared exactly, and 0 if it is
// equal or either block is absent.
int32_t CFFTMBFX::FrameSetupChanged() {
  if (!m_pFrameSetup || !m_pSetupSnapshot) return 0;
  const SpectralFrameSetup& f = *m_pFrameSetup;
  const SpectralFrameSetup& s = *m_pSetupSnapshot;
  const bool same =
      s.frameLength == f.frameLength && s.analysisOverlap == f.analysisOverlap && s.dialogSetting == f.dialogSetting &&
      s.FreqScale == f.FreqScale && s.LevelScale == f.LevelScale && s.ScrollX == f.ScrollX &&
      s.dialogFloats[0] == f.dialogFloats[0] && s.dialogFloats[1] == f.dialogFloats[1] && s.ZoomX == f.ZoomX &&
      s.ZoomY == f.ZoomY && s.FreqLabels == f.FreqLabels &&
      std::equal(std::begin(s.dialogWords), std::end(s.dialogWords), f.dialogWords) &&
      std::equal(std::begin(s.settings), std::end(s.settings), f.settings) && s.windowCode == f.windowCode &&
      s.windowFlag == f.windowFlag && s.analysisTarget == f.analysisTarget &&
      (f.analysisTarget == 0 || s.snapshotWord == f.snapshotWord) && s.morphMethod == f.morphMethod &&
      s.dehissLevel == f.dehissLevel && s.filterLevel == f.filterLevel && s.one == f.one;
  return same ? 0 : 1;
}

// Makes the analysed curve the filter curve again and sets the drawn curve to 1. Targets other
// than 1 to 3 change nothing.
void CFFTMBFX::ResetFilterCurve() {
  if (!m_pFrameSetup || !m_pFrameSpectra || !m_pParams) return;
  const int32_t n = m_pFrameSpectra->frameLength / 2;
  const int16_t target = m_pFrameSetup->analysisTarget;
  if (target == 1) {
    float* draw = m_pParams->GetSpectralChannelBuffer(10, n);
    float* analysis = m_pParams->GetSpectralBuffer(13, n);
    float* filter = m_pFrameSpectra->arrays[kFilterCurve];
    if (!draw || !analysis) return;
    for (int32_t i = 0; i < n; ++i) {
      // For target 1 the filter curve may be absent and the drawn curve is still reset; targets 2
      // and 3 need all three curves.
      if (filter) filter[i] = analysis[i];
      draw[i] = 1.0f;
    }
  } else if (target == 2 || target == 3) {
    // The analysed, drawn and filter curves of targets 2 and 3 among the
    // dialogs' curves of the frame spectra.
    const size_t t = static_cast<size_t>(target - 2);
    // Target 2 uses arrays 5, 7 and 9, target 3 uses 6, 8 and 10.
    float* analysed = m_pFrameSpectra->arrays[5 + t];
    float* draw = m_pFrameSpectra->arrays[7 + t];
    float* filter = m_pFrameSpectra->arrays[9 + t];
    if (!analysed || !draw || !filter) return;
    for (int32_t i = 0; i < n; ++i) {
      filter[i] = analysed[i];
      draw[i] = 1.0f;
    }
  }
}

// Returns 1 when the dialog was confirmed, 2 when it was not or there is no dialog.
int32_t CFFTMBFX::RunDialogModal(CSpectralDialogObject* dialog, CSpectralDialogObject** keep) {
  if (!dialog) return 2;
  // A window left from a modeless run is closed first.
  if (dialog->HasWindow()) {
    if (dialog->IsVisible()) dialog->SendOk();
    // Asked again because confirming may already have closed the window.
    if (dialog->HasWindow()) dialog->DestroyDialogWindow();
  }
  // Set before the modal run so that the caller's pointer is valid while the dialog is open.
  if (keep) *keep = dialog;
  const bool ok = dialog->RunModal();
  m_nDialogResult = 0;
  return ok ? 1 : 2;
}

int32_t ClearComboBoxSelection(CWnd* dialog, int32_t controlId) {
  if (!dialog || !dialog->GetSafeHwnd()) return 0;
  CWnd* control = dialog->GetDlgItem(controlId);
  if (!control || !control->GetSafeHwnd()) return 0;
  // An index of -1 clears the selection. The message then answers CB_ERR even on success, so its
  // result is not used.
  control->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return 1;
}
