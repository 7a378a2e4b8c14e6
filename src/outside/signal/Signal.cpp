#include "outside/signal/Signal.h"

#include <fftw3.h>

#include <array>
#include <cmath>
#include <mutex>

namespace {

// Plans for buffers of FFTW's own alignment (its vector code) and for any
// other buffer.
struct PlanPair {
  fftwf_plan forward = nullptr;
  fftwf_plan inverse = nullptr;
  fftwf_plan alignedForward = nullptr;
  fftwf_plan alignedInverse = nullptr;
};

// One pair of plans per order, made on first use. FFTW's planner is not
// re-entrant, so planning is serialised here; executing a made plan on a
// caller's buffer (the new-array execute) is safe from any thread.
class Plans {
 public:
  // Other code of the process may plan with FFTW too: its planner is made
  // safe for that once, before the first plan.
  Plans() { fftwf_make_planner_thread_safe(); }
  ~Plans() {
    for (PlanPair& pair : m_plans) {
      for (fftwf_plan plan : {pair.forward, pair.inverse, pair.alignedForward, pair.alignedInverse})
        if (plan) fftwf_destroy_plan(plan);
    }
  }
  const PlanPair& For(int order) {
    std::lock_guard<std::mutex> guard(m_planning);
    PlanPair& pair = m_plans[order];
    if (!pair.forward) {
      const int n = 1 << order;
      // A scratch buffer for planning only: FFTW_ESTIMATE does not touch it,
      // and FFTW_UNALIGNED lets the plans run on any caller's buffer.
      float* scratch = fftwf_alloc_real(n + 2);
      auto* spectrum = reinterpret_cast<fftwf_complex*>(scratch);
      pair.forward = fftwf_plan_dft_r2c_1d(n, scratch, spectrum, FFTW_ESTIMATE | FFTW_UNALIGNED);
      pair.inverse = fftwf_plan_dft_c2r_1d(n, spectrum, scratch,
                                           FFTW_ESTIMATE | FFTW_UNALIGNED | FFTW_DESTROY_INPUT);
      // The scratch buffer has FFTW's alignment: these plans run only on
      // buffers that have it too.
      pair.alignedForward = fftwf_plan_dft_r2c_1d(n, scratch, spectrum, FFTW_ESTIMATE);
      pair.alignedInverse = fftwf_plan_dft_c2r_1d(n, spectrum, scratch, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
      fftwf_free(scratch);
    }
    return pair;
  }

 private:
  std::mutex m_planning;
  std::array<PlanPair, kSignalMaxOrder + 1> m_plans{};
};

Plans& ThePlans() {
  static Plans plans;
  return plans;
}

bool OrderValid(int order) { return order >= 1 && order <= kSignalMaxOrder; }

}  // namespace

int nspsRealFft(float* samples, int order, int flag) {
  if (!samples) return kSignalNullPointer;
  if (!OrderValid(order)) return kSignalBadOrder;
  if (flag != 1) return kSignalBadFlag;
  const PlanPair& plans = ThePlans().For(order);
  const bool aligned = fftwf_alignment_of(samples) == 0;
  fftwf_execute_dft_r2c(aligned ? plans.alignedForward : plans.forward, samples,
                        reinterpret_cast<fftwf_complex*>(samples));
  const int n = 1 << order;
  samples[1] = 0.0f;
  samples[n + 1] = 0.0f;
  return kSignalOk;
}

int nspsCcsFft(float* samples, int order, int flag) {
  if (!samples) return kSignalNullPointer;
  if (!OrderValid(order)) return kSignalBadOrder;
  if (flag != 2) return kSignalBadFlag;
  const PlanPair& plans = ThePlans().For(order);
  const bool aligned = fftwf_alignment_of(samples) == 0;
  fftwf_execute_dft_c2r(aligned ? plans.alignedInverse : plans.inverse, reinterpret_cast<fftwf_complex*>(samples),
                        samples);
  const int n = 1 << order;
  const float scale = 1.0f / static_cast<float>(n);
  for (int i = 0; i < n; ++i) samples[i] *= scale;
  return kSignalOk;
}

void nspsbSqrt1(float* vector, int length) {
  if (!vector) return;
  for (int i = 0; i < length; ++i) vector[i] = std::sqrt(vector[i]);
}
