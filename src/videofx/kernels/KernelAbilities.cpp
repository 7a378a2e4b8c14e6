/*
 * Fills an ability record anew for each question, from the compiler's processor probes and the
 * feature table, so a changed setting counts from the next call.
 */
#include "videofx/kernels/KernelAbilities.h"

#include "core/system/CpuFeatures.h"

KernelAbilities CurrentKernelAbilities() {
  KernelAbilities abilities;
#if defined(__x86_64__) || defined(__i386__)
  // On other processors these fields keep their false defaults, and sseUsable follows.
  abilities.mmx = __builtin_cpu_supports("mmx");
  abilities.sse = __builtin_cpu_supports("sse");
  abilities.sse2 = __builtin_cpu_supports("sse2");
#endif
  // The feature table holds the start-up probe and the setting.
  abilities.sseUsable = abilities.sse && CpuFeatures.sseUsable && CpuFeatures.sseUse;
  return abilities;
}

bool IsSseUsable() { return CurrentKernelAbilities().sseUsable; }

bool HasMmxKernels() { return CurrentKernelAbilities().mmx; }

bool HasSse2Kernels() { return CurrentKernelAbilities().sse2; }

KernelAbilities PlainKernelAbilities() { return KernelAbilities{}; }
