// The engine's noise sample analysis: which stretch of a noise sample is
// analysed, the channel passes that make the noise prints the denoiser
// removes (each channel's averaged magnitude spectrum through the window the
// engine runs with), the keys a pass records so that an unchanged pass does
// not compute again, and the array helpers over the prints.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audiofx/kernels/FftAccess.h"
#include "core/log/Logger.h"
#include "core/samples/SamplePages.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

SampleInfo* NsaFirstTrack(ProjektInfo* project) {
  MinNode* head = project ? project->pi_SampleInfoList.mlh_Head : nullptr;
  return head && head->mln_Succ ? reinterpret_cast<SampleInfo*>(head) : nullptr;
}

SampleInfo* NsaNextTrack(SampleInfo* track) {
  MinNode* next = track ? reinterpret_cast<MinNode*>(track)->mln_Succ : nullptr;
  return next && next->mln_Succ ? reinterpret_cast<SampleInfo*>(next) : nullptr;
}

int32_t NsaTrackCount(ProjektInfo* project) {
  int32_t count = 0;
  for (SampleInfo* t = NsaFirstTrack(project); t; t = NsaNextTrack(t)) ++count;
  return count;
}

int32_t NsaLayout(const SampleInfo* track) { return track && track->si_Channels == 2 ? 2 : 1; }

// The analysis window of the engine's block loop once it is built (its 2h
// values centred on a frame).
bool NsaBuiltWindow(const CFFTMBFX* engine, int32_t N, int32_t* half, std::vector<float>* window) {
  const WolaState* w = engine->m_pBlockState;
  if (!w || !w->analysis || w->N != N || w->h <= 0 || w->h > N / 2 * 2) return false;
  *half = w->h;
  window->assign(w->analysis + 2 * N - w->h, w->analysis + 2 * N + w->h);
  return true;
}

// The window the engine removes noise through, else a Hann window over the
// frame. An engine that has not run yet gets it from an engine of its frame
// setup run over a few samples of a scratch sample: a print measured through
// another window would not match what the engine removes.
std::vector<float> NsaAnalysisWindow(const CFFTMBFX* engine, int32_t N, int32_t* half) {
  std::vector<float> window;
  if (NsaBuiltWindow(engine, N, half, &window)) return window;
  if (engine->m_pFrameSetup) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = 1;
    params.npp_SampleRate = 48000;
    params.npp_FileName = "window.wav";
    params.npp_DirName = "";
    params.npp_Flags = NPP_NOT_LISTED;
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_MEMORY;
    params.npp_Sample.sp_Length = 8 * N;
    if (ProjektInfo* scratch = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT)) {
      SampleInfo* track = NsaFirstTrack(scratch);
      CFFTMBFX probe(kEngineCompound, 1, 1, N);
      bool built = false;
      if (track && probe.m_pFrameSetup && probe.m_pNoiseFrameSetup && probe.m_pRunState) {
        probe.m_pFrameSetup->frameLength = N;
        probe.m_pFrameSetup->windowCode = engine->m_pFrameSetup->windowCode;
        probe.m_pNoiseFrameSetup->frameLength = N;
        probe.AllocateBuffers();
        probe.m_pRunState->realTime = 0;
        probe.ProcessSpectralBlocks(track, nullptr, 3, 0, nullptr, 0, 1, 10, 0, static_cast<int32_t>(track->si_Length),
                                    1, 1, 0, 0, 2, nullptr);
        built = NsaBuiltWindow(&probe, N, half, &window);
      }
      DeleteProjekt(scratch);
      if (built) return window;
    }
  }
  *half = N / 2;
  std::vector<float> hann(static_cast<size_t>(N));
  for (int32_t i = 0; i < N; ++i) hann[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / N));
  return hann;
}

// The averaged magnitude spectrum of `channel` of the `layout` channels of
// `track`, over `length` frames from `start`, at half-overlapping frames of
// N: N/2 values added into `output`. False when no frame fits or the track
// cannot be read.
bool NsaChannelPrint(const CFFTMBFX* engine, SampleInfo* track, int32_t start, int32_t length, int32_t layout,
                     int32_t channel, int32_t N, float* output) {
  if (!track || !output || length <= 0 || start < 0) return false;
  const int64_t frames = track->si_Length / layout;
  length = static_cast<int32_t>(std::min<int64_t>(length, frames - start));
  if (length <= 0) return false;
  int32_t h = 0;
  const std::vector<float> window = NsaAnalysisWindow(engine, N, &h);
  std::vector<int16_t> x(static_cast<size_t>(length));
  VPointer* p = CreateSampleVPointer(track, start * layout + channel, VP_READ, __FILE__, __LINE__);
  if (!p) return false;
  for (int32_t i = 0; i < length; ++i) {
    x[static_cast<size_t>(i)] = static_cast<int16_t>(ReadVPointerSampleAsShort(p));
    for (int32_t skip = 1; skip < layout && i + 1 < length; ++skip) VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  std::vector<double> sum(static_cast<size_t>(N / 2), 0.0);
  std::vector<float> frame(static_cast<size_t>(N + 2));
  int32_t count = 0;
  for (int32_t centre = h; centre + h < length; centre += N / 2, ++count) {
    std::fill(frame.begin(), frame.end(), 0.0f);
    for (int32_t j = -h; j < h; ++j)
      frame[static_cast<size_t>((centre + j) % N)] += x[static_cast<size_t>(centre + j)] * window[static_cast<size_t>(j + h)];
    RealFftForward(frame.data(), N);
    for (int32_t k = 0; k < N / 2; ++k) sum[static_cast<size_t>(k)] += std::hypot(frame[2 * k], frame[2 * k + 1]);
  }
  if (count == 0) return false;
  for (int32_t k = 0; k < N / 2; ++k) output[k] += static_cast<float>(sum[static_cast<size_t>(k)] / count);
  return true;
}

// The prints' FFT size: the engine's frame, as the denoiser reads them.
int32_t NsaPrintSize(const CFFTMBFX* engine) {
  const int32_t N = engine->m_pFrameSetup ? engine->m_pFrameSetup->frameLength : 0;
  return N >= 4 && N / 2 <= kNoisePrintValues && N / 2 <= kMaxPrintValues ? N : 0;
}

}  // namespace

void CFFTMBFX::ClearHalfSpectrum(float* buffer) {
  const int32_t n = NsaPrintSize(this) / 2;
  if (buffer && n > 0) std::fill_n(buffer, n, 0.0f);
}

void CFFTMBFX::AverageChannelNoisePrints() {
  const int32_t n = NsaPrintSize(this) / 2;
  if (n <= 0 || !m_pParams || !m_pDenoiseState) return;
  const float* k1 = m_pParams->GetSpectralBuffer(11, n);
  const float* k2 = m_pParams->GetSpectralBuffer(12, n);
  if (!k1 || !k2) return;
  for (int32_t i = 0; i < n; ++i) m_pDenoiseState->print[i] = (k1[i] + k2[i]) * 0.5f;
}

void CFFTMBFX::CopyNoisePrintToChannels() {
  const int32_t n = NsaPrintSize(this) / 2;
  if (n <= 0 || !m_pParams || !m_pDenoiseState) return;
  float* k1 = m_pParams->GetSpectralBuffer(11, n);
  float* k2 = m_pParams->GetSpectralBuffer(12, n);
  if (k1) std::copy_n(m_pDenoiseState->print, n, k1);
  if (k2) std::copy_n(m_pDenoiseState->print, n, k2);
}

void CFFTMBFX::UpdateNoisePrintChangedFlag() {
  DenoiseState* st = m_pDenoiseState;
  if (!st) return;
  const SpectrumViewSettings* c = m_pViewRecords ? &m_pViewRecords->classic : nullptr;
  const int32_t precision = c ? c->Filter_Precision : 0;
  const int32_t resolution = c ? c->Resolution : 0;
  st->NeedsAnalysis = precision == st->LastPassPrecision[0] && precision == st->LastPassPrecision[1] &&
                              resolution == st->LastPassResolution && st->AnalysedNoisePrint == st->SelectedNoisePrint
                          ? 0
                          : 1;
}

int32_t CFFTMBFX::AnalyseChannelPass(int32_t, SampleInfo*, SampleInfo* signalTrack, int32_t start, int32_t length,
                                     int32_t, int32_t, int32_t channel, int32_t, float* output, int32_t layout) {
  DenoiseState* st = m_pDenoiseState;
  if (!st) return 0;
  // The keys go first: a pass that fails still counts as the last one.
  const SpectrumViewSettings* c = m_pViewRecords ? &m_pViewRecords->classic : nullptr;
  st->LastPassResolution = c ? c->Resolution : 0;
  st->LastPassPrecision[0] = st->LastPassPrecision[1] = static_cast<int16_t>(c ? c->Filter_Precision : 0);
  st->AnalysedNoisePrint = st->SelectedNoisePrint;
  m_noiseAnalysis.AnalysisRunning = 1;
  if (st->NeedsAnalysis == 1 || m_noiseAnalysis.ForcedAnalysis == 1 || m_noiseAnalysis.ForcedAnalysis2 == 1) {
    ClearHalfSpectrum(output);
    m_noiseAnalysis.PassLength = 0;
    if (!NsaChannelPrint(this, signalTrack, start, length, layout, channel, NsaPrintSize(this), output)) return 0;
    m_noiseAnalysis.PassStart = start;
    m_noiseAnalysis.PassLength = length;
  }
  m_noiseAnalysis.AnalysisRunning = 0;
  return 1;
}

void CFFTMBFX::AnalyseOriginalAndSignal(ProjektInfo* original, ProjektInfo* signal, int32_t start, int32_t end,
                                        int32_t) {
  SampleInfo* P = nullptr;
  SampleInfo* Q = nullptr;
  if (original) {
    TraceLog("orginal %s\n", original->pi_FileName);
    P = NsaFirstTrack(original);
  }
  int32_t from = start, length = end - start, originalSize = 0, signalSize = 0;
  if (signal) {
    Q = NsaFirstTrack(signal);
    TraceLog("signal %s\n", signal->pi_FileName);
    // The original's range; where it has none inside the signal, the
    // stretch the caller worked out.
    if (m_noiseAnalysis.AnalyseRangeFlag == 1 && original) {
      const RangeInfo& r = original->pi_RangeInfo;
      if (r.ri_Left >= 0 && r.ri_Right > r.ri_Left && r.ri_Right <= signal->pi_Size) {
        from = r.ri_Left;
        length = r.ri_Right - r.ri_Left;
      }
    }
    originalSize = original ? static_cast<int32_t>(original->pi_Size) : 0;
    signalSize = signal->pi_Size > 100000 ? 20000 : static_cast<int32_t>(signal->pi_Size);
  }
  UpdateNoisePrintChangedFlag();
  const int32_t n = NsaPrintSize(this) / 2;
  float* k1 = m_pParams && n > 0 ? m_pParams->GetSpectralBuffer(11, n) : nullptr;
  float* k2 = m_pParams && n > 0 ? m_pParams->GetSpectralBuffer(12, n) : nullptr;
  if (m_noiseAnalysis.BuffersReady != 1 || !Q || !k1 || !k2 || !m_pDenoiseState) return;
  const int32_t tracks = NsaTrackCount(signal);
  if (NsaLayout(Q) == 1 && tracks == 1) {
    if (AnalyseChannelPass(1, P, Q, from, length, originalSize, signalSize, 0, tracks, m_pDenoiseState->print, 1))
      CopyNoisePrintToChannels();
  } else if (NsaLayout(Q) == 1 && tracks == 2) {
    if (AnalyseChannelPass(1, P, Q, from, length, originalSize, signalSize, 0, tracks, k1, 1)) {
      P = NsaNextTrack(P);
      Q = NsaNextTrack(Q);
      AnalyseChannelPass(1, P, Q, from, length, originalSize, signalSize, 0, tracks, k2, 1);
      AverageChannelNoisePrints();
    }
  } else if (NsaLayout(Q) == 2 && tracks == 1) {
    // The second channel of interleaved stereo: one sample further on.
    if (AnalyseChannelPass(1, P, Q, from, length, originalSize, signalSize, 0, tracks, k1, 2))
      AnalyseChannelPass(1, P, Q, from, length, originalSize, signalSize, 1, tracks, k2, 2);
    AverageChannelNoisePrints();
  }
}

void CFFTMBFX::AnalyseNoiseSample(ProjektInfo* original, ProjektInfo* signal, float seconds, int32_t, int32_t start,
                                  int32_t end) {
  if (!original || !signal) return;
  TraceLog("orginal %s\n", original->pi_FileName);
  TraceLog("signal %s\n", signal->pi_FileName);
  SampleInfo* T = NsaFirstTrack(signal);
  const int32_t total = static_cast<int32_t>(signal->pi_Size);
  int32_t length = end - start;
  if (start < 0 || end <= start || end > total) {
    start = 0;
    length = total;
  }
  const int32_t rate = m_pViewRecords ? m_pViewRecords->scale.SampleRate : 0;
  length = NoiseAnalysisLength(length, rate, seconds);
  // The buffers the passes write: the channel prints at the engine's frame.
  const int32_t n = NsaPrintSize(this) / 2;
  m_noiseAnalysis.BuffersReady = m_pParams && m_pDenoiseState && n > 0 && m_pParams->GetSpectralBuffer(11, n) &&
                                         m_pParams->GetSpectralBuffer(12, n) && m_pParams->GetSpectralBuffer(13, n)
                                     ? 1
                                     : 0;
  m_noiseAnalysis.PassLength = 0;
  AnalyseOriginalAndSignal(original, signal, start, start + length, 1);
  if (m_noiseAnalysis.BuffersReady != 1 || !T) return;
  float* analysis = m_pParams->GetSpectralBuffer(13, n);
  const int32_t tracks = NsaTrackCount(signal);
  const int32_t N = NsaPrintSize(this);
  // Passes that have just computed this stretch hold its spectrum already:
  // the average of the channels' prints.
  const bool computed = m_noiseAnalysis.AnalysisRunning == 0 && m_noiseAnalysis.PassLength > 0 &&
                        m_noiseAnalysis.PassStart == start && m_noiseAnalysis.PassLength == length &&
                        (tracks == 1 || (tracks == 2 && NsaLayout(T) == 1));
  if (computed) {
    std::copy_n(m_pDenoiseState->print, n, analysis);
  } else if (NsaLayout(T) == 1 && tracks == 1) {
    // The analysis spectrum: the first of two channel analyses starts it
    // afresh, the second halves the sum.
    ClearHalfSpectrum(analysis);
    NsaChannelPrint(this, T, start, length, 1, 0, N, analysis);
  } else if (NsaLayout(T) == 1 && tracks == 2) {
    m_noiseAnalysis.FirstChannelPass = 1;
    ClearHalfSpectrum(analysis);
    if (NsaChannelPrint(this, T, start, length, 1, 0, N, analysis)) {
      m_noiseAnalysis.FirstChannelPass = 0;
      NsaChannelPrint(this, NsaNextTrack(T), start, length, 1, 0, N, analysis);
      for (int32_t k = 0; k < n; ++k) analysis[k] *= 0.5f;
    }
  } else if (NsaLayout(T) == 2 && tracks == 1) {
    m_noiseAnalysis.FirstChannelPass = 1;
    ClearHalfSpectrum(analysis);
    const bool first = NsaChannelPrint(this, T, start, length, 2, 0, N, analysis);
    m_noiseAnalysis.FirstChannelPass = 0;
    if (first) NsaChannelPrint(this, T, start, length, 2, 1, N, analysis);
    for (int32_t k = 0; k < n; ++k) analysis[k] *= 0.5f;
  } else {
    return;
  }
  if (m_noiseAnalysis.UpdateLevelRange != 1) return;
  // The level range the print is drawn in widens to hold it (the edge bins
  // left out, as in every analysis).
  float top = m_pParams->GetViewRange("SpektrMax"), bottom = m_pParams->GetViewRange("SpektrMin");
  for (int32_t k = 1; k <= n - 3; ++k) {
    top = std::max(top, analysis[k]);
    bottom = std::min(bottom, analysis[k]);
  }
  m_pParams->SetViewRange("SpektrMax", top);
  m_pParams->SetViewRange("SpektrMin", bottom);
}
