// The frame processor of the compound noise reduction: spectral subtraction
// of a noise print (the denoiser), then a threshold law without print (the
// dehisser) combined with the FFT-filter curve, each stage bypassable.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audiofx/kernels/FftAccess.h"
#include "dsp/fftengine/DenoiseLaws.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/SpectralKernels.h"
#include "outside/signal/Signal.h"

// Scales the bins of one frame's interleaved complex spectrum by real gains, so magnitudes change
// and phases mostly stay. DenoiseFrame transforms the frame if the mode asks for it, derives a
// gain per bin from magnitude and scaled print, smooths those gains over frequency and time, and
// applies them. It then measures the changed spectrum again for the second threshold and the
// filter curve, and transforms back. Smoothing settings live in the shared curves object, which
// SmoothGainsInBlocks also reads, while the caller's history buffer carries gains from frame to
// frame.
float DenoiserThreshold(float ampfaktor) { return 0.4f * std::pow(2.0f, ampfaktor / 20.0f); }
// An ampfaktor of 0 gives a threshold of 0, which removes nothing; 50 gives 0.7 * (10 - 1) = 6.3.
float DehisserThreshold(float ampfaktor) { return 0.7f * (std::pow(10.0f, ampfaktor / 50.0f) - 1.0f); }
// Share of the unprocessed signal: mix 0 gives 1, 20 gives 0.1 and 40 gives 0.01.
float DryShare(float mix) { return std::pow(10.0f, -mix / 20.0f); }

namespace {

// Replaces exact zeros in n interleaved real/imaginary pairs, because the magnitudes computed from
// them are used as divisors.
void LiftZeros(float* spectrum, int32_t n) {
  for (int32_t i = 0; i < 2 * n; ++i)
    if (spectrum[i] == 0.0f) spectrum[i] = 0.0001f;
}

// The first n values of a print of `values` values: averaged down when it is
// longer, each value spread over its bins when it is shorter.
void FitPrint(const float* print, int32_t values, float* out, int32_t n) {
  // Without a usable length the print is copied as it is, so it must then hold at least n values.
  if (values <= 0 || values == n) {
    std::memcpy(out, print, static_cast<size_t>(n) * 4);
    return;
  }
  if (values > n) {
    // For example, 4096 values for 1024 bins average in groups of 4.
    const int32_t group = values / n;
    for (int32_t i = 0; i < n; ++i) {
      float sum = 0.0f;
      for (int32_t k = 0; k < group; ++k) sum += print[i * group + k];
      out[i] = sum / static_cast<float>(group);
    }
    return;
  }
  const int32_t spread = n / values;
  // With 1024 values for 4096 bins, bins 0 to 3 read value 0; the upper clamp keeps the last bins
  // inside the print when n is not a multiple of its length.
  for (int32_t i = 0; i < n; ++i) out[i] = print[std::min(i / std::max(spread, 1), values - 1)];
}

}  // namespace

void CFFTMBFX::CallDenoiseFrame(float* frame, float* frameCopy, int32_t N, int32_t n, float* spare, float* M,
                                float* work, float* G, const float* print, float* history, float one1, float one2,
                                int32_t transformMode, HistoryBlock*) {
  DenoiseFrame(frame, frameCopy, N, n, spare, M, work, G, print, history, one1, one2, transformMode);
}

void CFFTMBFX::DenoiseFrame(float* frame, float* frameCopy, int32_t N, int32_t, float*, float* M, float* work,
                            float* G, const float* print, float* history, float, float, int32_t transformMode) {
  // The upper limit on N keeps n within the kMaxPrintValues floats of the local print buffer.
  if (!frame || !M || !G || N <= 0 || N > 2 * kMaxPrintValues) return;
  const int32_t n = N / 2;
  // Mode 0 and values outside 0 to 3 transform both ways, 1 only back, 2 only forward, and 3 not
  // at all. In modes 1 and 3 the frame must already hold a spectrum on entry.
  const bool forward = transformMode == 0 || transformMode == 2 || transformMode > 3 || transformMode < 0;
  const bool inverse = transformMode == 0 || transformMode == 1 || transformMode > 3 || transformMode < 0;
  if (m_pNoiseFrameSetup) m_pNoiseFrameSetup->runSwitch = 1;
  CSpectralParamAccess* pa = m_pParams;
  float T = DenoiserThreshold(pa->GetSpectralParameter("ampfaktor"));
  const int32_t cam = static_cast<int32_t>(pa->GetSpectralParameter("CamcorderNoiseFlag"));
  if (pa->GetDenoiserParameterById(33) == 1.0f && cam == 0 && m_pDenoiseExtra) {
    pa->SetDenoiserParameterById(38, m_pDenoiseExtra->adaptiveLevel, false);
    // Nothing measures an adaptive factor: T stays the fixed threshold, so
    // the effect does not show as on while removing nothing.
  }
  if (forward) RealFftForward(frame, N);

  // The print and its length as the noise-print analysis made it.
  const int32_t printFft = m_pNoiseFrameSetup && m_pNoiseFrameSetup->frameLength > 0 ? m_pNoiseFrameSetup->frameLength
                                                                                      : N;
  // The smoothing passes cover only these bins: a print length of 4096 with N = 8192 gives 2048 of
  // 4096, and gains above them stay unsmoothed.
  const int32_t bins = std::min(printFft / 2, n);
  float localPrint[kMaxPrintValues];
  // P is a working copy, so the rescaling below leaves the caller's print intact. Without a print
  // it stays unfilled, and both blocks that read it test print first.
  float* P = m_pSpectralWork ? m_pSpectralWork->print : localPrint;
  if (print) FitPrint(print, std::min(printFft / 2, kMaxPrintValues), P, n);

  DenoiseCurves* curves = m_pDenoiseCurves;
  DenoiseCurves fallback;
  if (!curves) curves = &fallback;
  const float speech = pa->GetSpectralParameter("LanguageOptimizedFlag");
  // These presets overwrite the shared curves object on each frame; any flag value other than 0 or
  // 1 keeps the settings already there.
  if (speech == 0.0f) curves->rise = 15, curves->fall = 15, curves->frequencyWidth = 1;
  else if (speech == 1.0f) curves->rise = 40, curves->fall = 40, curves->frequencyWidth = 4;

  if (cam == 1 && print) {
    double sum = 0.0;
    int32_t peaks = 0;
    std::vector<uint8_t> isPeak(static_cast<size_t>(n), 0);
    if (n >= 15) {
      for (int32_t j = 12; j <= n - 3; ++j) {
        // A peak must exceed both direct neighbours by 1 percent and the values two bins away by
        // 25 percent. The loop bounds keep j + 2 inside the array; at n = 15 only j = 12 is
        // tested.
        if (P[j] > 1.25f * P[j - 2] && P[j] > 1.01f * P[j - 1] && P[j] > 1.01f * P[j + 1] && P[j] > 1.25f * P[j + 2]) {
          sum += P[j];
          ++peaks;
          isPeak[static_cast<size_t>(j)] = 1;
        }
      }
    }
    T *= 0.9090909f;
    if (peaks == 0) {
      for (int32_t i = 0; i < n; ++i) P[i] *= 0.05f;
    } else {
      // The limit is twice the mean peak: peaks of 4 and 8 give 12. Values below 12 shrink to 5
      // percent, while the peaks themselves end up doubled, at 8 and 16.
      const double limit = 2.0 * sum / peaks;
      for (int32_t i = 0; i < n; ++i) {
        // Saved before the reduction, so that a peak below the limit is doubled from its full
        // value and not from the 5 percent.
        const float stored = P[i];
        if (P[i] < limit) P[i] = 0.05f * P[i];
        if (isPeak[static_cast<size_t>(i)]) P[i] = 2.0f * stored;
      }
    }
  }

  const bool inverted = pa->GetSpectralParameter("inversflag") == 1.0f;
  if (pa->GetSpectralParameter("bypflag") == 0.0f && print && frameCopy) {
    LiftZeros(frame, n);
    for (int32_t i = 0; i < n; ++i) M[i] = frame[2 * i] * frame[2 * i] + frame[2 * i + 1] * frame[2 * i + 1];
    nspsbSqrt1(M, n);
    float* D = m_pBandBuffers ? m_pBandBuffers->arrays[kBandSubtraction] : nullptr;
    std::vector<float> ownD;
    if (!D) {
      ownD.resize(static_cast<size_t>(n));
      D = ownD.data();
    }
    for (int32_t i = 0; i < n; ++i) {
      frameCopy[2 * i] = frame[2 * i];
      frameCopy[2 * i + 1] = frame[2 * i + 1];
      // The squares of very small parts can underflow to zero even after the lift, and the gain
      // divides by M.
      if (M[i] == 0.0f) M[i] = 1e-12f;
      // With T = 0.4 and P = 0.5, a magnitude of 1 leaves 0.8 and a gain of 0.8; a magnitude of
      // 0.1 goes negative and the bin is closed.
      D[i] = M[i] - T * P[i];
      G[i] = D[i] / M[i];
      if (G[i] <= 0.0f) {
        D[i] = 0.0f;
        M[i] = 0.01f;
        G[i] = 0.0f;
        // Inverted output multiplies by 1 - G, which is 1 here, so it still needs the original
        // bin. The dry mix is unaffected because frameCopy was filled first.
        if (!inverted) frame[2 * i] = frame[2 * i + 1] = 0.01f;
      }
    }
    if (pa->GetDenoiserParameterById(34) > 0.0f) {
      const float threshold = 0.002f;
      BuildHarmonicMask(M, N, G, n, &threshold, 44100);
    }
    // Without a work buffer all smoothing is skipped and the gains apply as computed.
    if (work) {
      if (curves->frequencyWidth > 0) {
        std::memcpy(work, G, static_cast<size_t>(bins) * 4);
        int32_t offset = -1000;
        // With levelOffset 20 and frequencyWidth 4 the offset is 24 for a print length of 4096 and
        // 9 for 2048; other lengths keep -1000.
        if (printFft == 4096) offset = curves->levelOffset + curves->frequencyWidth;
        else if (printFft == 2048) offset = curves->levelOffset + curves->frequencyWidth - 15;
        RemoveGainIslands(work, G, D, 2 * bins, offset);
      }
      if ((curves->rise > 0 || curves->fall > 0) && history) {
        std::memcpy(work, G, static_cast<size_t>(bins) * 4);
        if (m_pBandBuffers && m_pBandBuffers->arrays[kBandPreviousMagnitudes])
          std::memcpy(m_pBandBuffers->arrays[kBandPreviousMagnitudes], M, static_cast<size_t>(bins) * 4);
        // Seeding the history with the current gains makes smoothing start from this frame instead
        // of older ones. The flag stays set while no history buffer is passed.
        if (curves->historyRestart == 1) {
          std::memcpy(history, G, static_cast<size_t>(bins) * 4);
          curves->historyRestart = 0;
        }
        SmoothCurveOverTime(G, G, history, 2 * bins, curves->fall, curves->rise);
      }
      if (curves->frequencyWidth > 1) {
        std::memcpy(work, G, static_cast<size_t>(bins) * 4);
        SmoothCurveOverlappingBlocks(work, G, 2 * bins, curves->frequencyWidth - 1);
      }
    }
    const float mix = pa->GetSpectralParameter("mix");
    const float Dd = DryShare(mix);
    const float De = 1.0f - Dd;
    // Done after smoothing, so neighbouring gains cannot raise the lowest bins again. In inverted
    // mode these three bins pass almost whole.
    if (pa->GetSpectralParameter("SubBassFilterFlag") == 1.0f && n > 3) {
      G[0] = G[1] = G[2] = 0.00001f;
      G[3] *= 0.5f;
    }
    for (int32_t i = 0; i < n; ++i) {
      if (inverted) {
        frame[2 * i] *= 1.0f - G[i];
        frame[2 * i + 1] *= 1.0f - G[i];
      } else if (mix != 40.0f) {
        // At mix 20 and gain 0.5 the bin keeps 0.5 * 0.9 + 0.1 = 0.55 of its value. A mix of
        // exactly 40 takes the branch below, which drops the remaining 0.01 dry share.
        frame[2 * i] = G[i] * frame[2 * i] * De + Dd * frameCopy[2 * i];
        frame[2 * i + 1] = G[i] * frame[2 * i + 1] * De + Dd * frameCopy[2 * i + 1];
      } else {
        frame[2 * i] *= G[i];
        frame[2 * i + 1] *= G[i];
      }
    }
  }

  // Dehisser and FFT filter.
  const float C = DehisserThreshold(pa->GetDehisserParameter("ampfaktor"));
  const float Dh = DryShare(pa->GetDehisserParameter("mix"));
  const float Eh = 1.0f - Dh;
  const bool curveThreshold = pa->GetDehisserParameterById(33, nullptr, nullptr, nullptr) == 1.0f;
  if (curveThreshold && m_pDenoiseExtra) pa->SetDehisserParameterById(38, m_pDenoiseExtra->adaptiveLevel, false);
  // The denoiser may have zeroed bins, so zeros are lifted again and M is rebuilt from the changed
  // spectrum before it serves as divisor.
  LiftZeros(frame, n);
  for (int32_t i = 0; i < n; ++i) M[i] = frame[2 * i] * frame[2 * i] + frame[2 * i + 1] * frame[2 * i + 1];
  const float dehissBypass = pa->GetDehisserParameterById(6, nullptr, nullptr, nullptr);
  const float filterBypass = pa->GetSpectralParameterValue(14, nullptr, nullptr, nullptr);
  const float* F = pa->GetSpectralChannelBuffer(10, n);
  const float* threshold = m_pFrameSpectra ? m_pFrameSpectra->arrays[kThresholdCurve] : nullptr;
  const bool dehissInverted = pa->GetDehisserParameter("inversflag") == 1.0f;
  const bool dehissOff = pa->GetDehisserParameter("bypflag") == 1.0f;
  const bool filterOff = filterBypass == 1.0f;
  SpectralOptions* options = m_pOptions;
  const bool display = options && options->spectrumDisplay == 1 && m_pFrameSpectra;
  int32_t due = 0, counted = 0;
  if (display && m_pXfadeBufB) StepDisplayCounter(m_pXfadeBufB, &due, &counted, 0.0f);
  const bool selectorFilter = options && options->filterSelector == 1;
  // When both stages are bypassed the root is not taken, so M is left holding squared magnitudes.
  if (!(dehissBypass > 0.5f && filterBypass > 0.5f)) {
    nspsbSqrt1(M, n);
    // Rows 1 and 2 output what the threshold removes, 3 and 4 what it keeps; 2 and 4 add the
    // filter curve, 5 applies the curve alone, and 0 leaves the spectrum untouched.
    const int row = (dehissInverted && filterOff && !dehissOff)    ? 1
                    : (dehissInverted && !filterOff && !dehissOff) ? 2
                    : (!dehissInverted && filterOff && !dehissOff) ? 3
                    : (!dehissInverted && !filterOff && !dehissOff) ? 4
                    : (!dehissInverted && !filterOff && dehissOff)  ? 5
                                                                     : 0;
    if (row != 0) {
      // Must run before the loop, which scales the frame in place.
      if (display && due && !selectorFilter && m_pFrameSpectra->arrays[kDisplayBefore])
        ComputeDisplaySpectrum(n, frame, nullptr, m_pFrameSpectra->arrays[kDisplayBefore], m_pXfadeBufA, this, 0,
                               nullptr, nullptr, 0.0f, 0.0f, 0.0f);
      for (int32_t i = 0; i < n; ++i) {
        const float ci = curveThreshold && threshold ? threshold[i] : C;
        // A threshold of 6.3 against a magnitude of 63 gives 0.9; magnitudes at or below the
        // threshold give 0. At mix 20, row 3 turns 0.9 into 0.1 + 0.9 * 0.9 = 0.91.
        const float g = std::max(0.0f, 1.0f - ci / M[i]);
        const float f = F ? F[i] : 1.0f;
        float factor = 1.0f;
        switch (row) {
          case 1: factor = 1.0f - g; break;
          case 2: factor = (1.0f - g) * f; break;
          case 3: factor = Dh + Eh * g; break;
          case 4: factor = (Dh + Eh * g) * f; break;
          case 5: factor = f; break;
          default: break;
        }
        frame[2 * i] *= factor;
        frame[2 * i + 1] *= factor;
      }
    }
  }
  // Has to come before the inverse transform, after which the frame no longer holds a spectrum.
  if (display && due && m_pFrameSpectra->arrays[kDisplayAfter]) {
    if (selectorFilter || filterOff || !F)
      ComputeDisplaySpectrum(n, frame, nullptr, m_pFrameSpectra->arrays[kDisplayAfter], m_pXfadeBufB, this, 0,
                             nullptr, nullptr, 0.0f, 0.0f, 0.0f);
    else
      ComputeDisplaySpectrum(n, frame, nullptr, m_pFrameSpectra->arrays[kDisplayAfter], m_pXfadeBufB, this, 2,
                             nullptr, F, 1.0f, 0.0f, 0.0f);
  }
  if (inverse) RealFftInverse(frame, N);
  if (display && due && selectorFilter) {
    float* after = m_pFrameSpectra->arrays[kDisplayAfter];
    float* before = m_pFrameSpectra->arrays[kDisplayBefore];
    if (filterOff) PublishSpectrumToView(N, after, after, nullptr, this);
    else PublishSpectrumToView(N, before, after, nullptr, this);
  }
}

void CFFTMBFX::SmoothGainsInBlocks(float* gains, float* work, const float* levels) {
  (void)levels;
  if (!gains || !work) return;
  const int32_t printFft = m_pNoiseFrameSetup ? m_pNoiseFrameSetup->frameLength : 0;
  if (printFft <= 0) return;
  // The two pointers may be the same buffer, in which case the copy is skipped, as memcpy must not
  // overlap. Otherwise both need room for half the print's frame length.
  if (work != gains) std::memcpy(work, gains, static_cast<size_t>(printFft / 2) * 4);
  SmoothCurveBlocks(work, gains, printFft, m_pDenoiseCurves ? m_pDenoiseCurves->frequencyWidth : 1);
}
