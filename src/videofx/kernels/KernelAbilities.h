// What the image kernels may use of the processor: the vector units it has
// and whether SSE is usable (present, a first SSE instruction ran, and the
// "usekatmai" setting of section "system" has not switched it off). Every
// kernel family with a processor path also keeps its plain path callable.
#pragma once

struct KernelAbilities {
  bool mmx = false;
  bool sse = false;        // present
  bool sseUsable = false;  // present, tried once, and allowed by "usekatmai"
  bool sse2 = false;
};

// The abilities of this processor as the program runs now (the setting is
// read through the settings store, which applies it to the feature table).
KernelAbilities CurrentKernelAbilities();
// SSE usable, MMX present, SSE2 present: the tests the callers make.
bool IsSseUsable();
bool HasMmxKernels();
bool HasSse2Kernels();
// No vector unit at all: only the plain paths run.
KernelAbilities PlainKernelAbilities();
