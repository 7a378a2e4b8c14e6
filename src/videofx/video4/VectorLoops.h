// Pixel loops written as plain code for the compiler to turn into vector
// code: each loop body is compiled twice, for the baseline processor and for
// one with AVX2, and the caller picks by the processor it runs on. The
// choice is an ordinary test at run time (no loader-resolved symbols), so
// the sanitizer builds run the same code.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define VFX_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define VFX_TARGET_AVX2
#endif
#if defined(__clang__)
#define VFX_LOOP_OPT
#else
#define VFX_LOOP_OPT __attribute__((optimize("O3")))
#endif
#define VFX_LOOP_BODY __attribute__((always_inline)) inline

namespace vfx {

inline bool HasAvx2Loops() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
#else
  return false;
#endif
}

}  // namespace vfx

// Declares name(...) calling nameAvx2 or namePlain, both of which run
// nameBody; `params` and `args` are the parenthesised parameter and
// argument lists.
#define VFX_VECTOR_LOOP(name, params, args)                                             \
  VFX_LOOP_OPT VFX_TARGET_AVX2 void name##Avx2 params { name##Body args; }              \
  VFX_LOOP_OPT void name##Plain params { name##Body args; }                             \
  void name params {                                                                    \
    if (::vfx::HasAvx2Loops())                                                          \
      name##Avx2 args;                                                                  \
    else                                                                                \
      name##Plain args;                                                                 \
  }
