/*
 * Turns a processed spectrum into a curve for the live view. StepDisplayCounter adds up blocks
 * until a display is due, ComputeDisplaySpectrum shapes the spectrum, windows it in the time
 * domain and goes back to magnitudes, and PublishSpectrumToView copies two finished curves and
 * asks the engine for a redraw. The work arrays live for one call; if W or S cannot be had, the
 * output curve stays untouched.
 */
#include "dsp/fftengine/SpectralDisplay.h"

#include <cmath>
#include <cstring>

#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/kernels/FftAccess.h"
#include "core/memory/TypedMemory.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "outside/signal/Signal.h"

int32_t StepDisplayCounter(DisplayCounter* counter, int32_t* due, int32_t* counted, float) {
  if (!counter) return 0;
  counter->CounterFactor = 8.0f;
  if (counted && *counted == 0) {
    counter->CounterAccumulated += 1024;
    *counted = 1;
  }
  // The test is strict: with a CounterUnit of 1024 the limit is 8192, so the ninth counted block
  // (9216) makes the display due. The sum then restarts at 0, while *due stays 1 until the caller
  // clears it.
  if (counter->CounterAccumulated > counter->CounterUnit * counter->CounterFactor) {
    counter->CounterAccumulated = 0;
    if (!due) return 0;
    *due = 1;
  }
  return due && *due == 1 ? 1 : 0;
}

void ComputeDisplaySpectrum(int32_t count, const float* spectrum, const void*, float* out, DisplayCounter* counter,
                            CFFTMBFX*, int32_t mode, const float* levels, const float* divisors, float a, float b,
                            float c) {
  if (count <= 0 || !spectrum || !out) return;
  if (counter) counter->cleared = 0;
  const int32_t n = 2 * count;
  const int32_t bytes = (n + 2) * 4;
  auto* W = static_cast<float*>(AllocTypedMemory(bytes, MEMTYPE_VARNEK_ZERO));
  auto* S = static_cast<float*>(AllocTypedMemory(bytes, MEMTYPE_VARNEK_ZERO));
  if (!W || !S) {
    if (W) FreeTypedMemory(W, bytes, MEMTYPE_VARNEK_ZERO);
    if (S) FreeTypedMemory(S, bytes, MEMTYPE_VARNEK_ZERO);
    return;
  }
  std::memcpy(W, spectrum, static_cast<size_t>(n) * 4);
  if (mode == 1 && levels) {
    auto* L = static_cast<float*>(AllocTypedMemory(count * 4, MEMTYPE_VARNEK_ZERO));
    if (L) {
      std::memcpy(L, levels, static_cast<size_t>(count) * 4);
      nspsbSqrt1(L, count);
      for (int32_t i = 0; i < count; ++i) {
        // The levels are powers, so their roots are compared with a: a = 2 and a level of 16 give
        // 1 - 2/4 = 0.5. A bin whose root lies below a is held at 0 and gets the plain gain b.
        float g = 1.0f - a / L[i];
        if (g < 0.0f) g = 0.0f;
        g = b + c * g;
        W[2 * i] *= g;
        W[2 * i + 1] *= g;
      }
      FreeTypedMemory(L, count * 4, MEMTYPE_VARNEK_ZERO);
    }
  } else if (mode == 2 && divisors) {
    for (int32_t i = 0; i < count; ++i) {
      W[2 * i] /= a * divisors[i];
      W[2 * i + 1] /= a * divisors[i];
    }
  }
  RealFftInverse(W, n);
  // A Hann window in time blends each bin with its neighbours, which smooths the curve.
  for (int32_t t = 0; t < n; ++t)
    S[t] = 20.0f * W[t] * static_cast<float>(0.5 * (1.0 - std::cos(6.283185 * t / (n - 1))));
  RealFftForward(S, n);
  for (int32_t i = 0; i < count; ++i) {
    // Lifting exact zeros keeps the magnitude above 0: a bin with both parts 0 yields about
    // 0.00014.
    if (S[2 * i] == 0.0f) S[2 * i] = 0.0001f;
    if (S[2 * i + 1] == 0.0f) S[2 * i + 1] = 0.0001f;
    out[i] = S[2 * i] * S[2 * i] + S[2 * i + 1] * S[2 * i + 1];
  }
  nspsbSqrt1(out, count);
  FreeTypedMemory(W, bytes, MEMTYPE_VARNEK_ZERO);
  FreeTypedMemory(S, bytes, MEMTYPE_VARNEK_ZERO);
}

int32_t PublishSpectrumToView(int32_t count, const float* curveA, const float* curveB, const void*, CFFTMBFX* engine) {
  if (!engine || !engine->m_pParams) return 0;
  CAudioEffect* effect = engine->m_pParams->OverrideEffect();
  if (!effect || effect == engine->m_pDehisserEffect) effect = engine->m_pDenoiserEffect;
  CAudioParameterBuffer* buffer = nullptr;
  float* data = nullptr;
  if (effect) {
    buffer = effect->FindParameterBuffer(13);
    if (!buffer) return 0;
    data = effect->GetParameterFloatBuffer(13, 0);
  } else {
    data = engine->m_pParams->GetSpectralBuffer(13, 0);
  }
  float* draw = engine->m_pFrameSpectra ? engine->m_pFrameSpectra->arrays[kDrawCurve] : nullptr;
  // Both curves are copied or neither, so the two buffers stay in step.
  if (data && curveA && curveB && draw) {
    std::memcpy(data, curveB, static_cast<size_t>(count / 2) * 4);
    std::memcpy(draw, curveA, static_cast<size_t>(count / 2) * 4);
  }
  int32_t result = 0;
  // The buffer is released even when nothing was copied, and before the redraw.
  if (buffer) result = buffer->ReleaseAccess();
  // An open view shows the new spectra at once (a drawing busy elsewhere is
  // skipped; the next spectrum brings the view up to date).
  if (SpectrumViewRecords* v = engine->ViewRecords())
    if (v->draw.ViewWindow && data && draw)
      engine->RedrawSpectrumView(v->layout.main.left, v->layout.main.right, v->draw.ViewWindow, v->draw.FftSize,
                                 5000.0f, 1, nullptr, nullptr, nullptr, nullptr);
  return result;
}
