#include "core/system/CpuFeatures.h"

#include <strings.h>

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <emmintrin.h>
#define JX_CPU_X86 1
#endif

CpuFeatureFlags CpuFeatures;

namespace {

const char* CpuNameForFamily(int32_t family, bool sse) {
  switch (family) {
    case 3: return "x386";
    case 4: return "x486";
    case 5: return "Pentium";
    case 6: return sse ? "Pentium III" : "Pentium II";
    case 15: return "Pentium 4";
    default: return "";
  }
}

// An SSE instruction runs on every x86-64 system; elsewhere there is none.
bool ProbeSseExecution() {
#ifdef JX_CPU_X86
  volatile float in[4] = {1.f, 2.f, 3.f, 4.f};
  float out[4];
  __m128 v = _mm_set_ps(in[3], in[2], in[1], in[0]);
  _mm_storeu_ps(out, _mm_add_ps(v, v));
  return out[0] == 2.f;
#else
  return false;
#endif
}

struct CpuFeaturesInitialiser {
  CpuFeaturesInitialiser() { InitCpuFeatures(); }
};
CpuFeaturesInitialiser cpuFeaturesAtStart;

}  // namespace

void DetectCpu(CpuFeatureFlags* features, CpuDescription* description) {
  if (!description) return;
  *description = CpuDescription{};
#ifdef JX_CPU_X86
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
    std::memcpy(description->vendor + 0, &ebx, 4);
    std::memcpy(description->vendor + 4, &edx, 4);
    std::memcpy(description->vendor + 8, &ecx, 4);
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
      description->signature = eax;
      description->featureWord = edx;
      description->family = static_cast<int32_t>((eax >> 8) & 0xF);
      description->mmx = (edx >> 23) & 1;
      description->sse = (edx >> 25) & 1;
      description->sse2 = (edx >> 26) & 1;
    }
  } else {
    description->family = 4;
  }
#else
  description->family = 4;
#endif
  std::strncpy(description->name, CpuNameForFamily(description->family, description->sse != 0),
               sizeof description->name - 1);
  bool amd = strcasecmp(description->vendor, "AuthenticAMD") == 0;
  if (features && amd) {
    features->amd = 1;
    if (description->family == 6) features->amdFamily6 = 1;
  }
  if (amd) {
    description->is64Bit = description->family == 15 ? 1 : 0;
  } else {
#ifdef JX_CPU_X86
    unsigned highest = __get_cpuid_max(0x80000000u, nullptr);
    if (highest >= 0x80000001u && __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx))
      description->is64Bit = (edx >> 29) & 1;
#endif
  }
}

void InitCpuFeatures() {
  CpuFeatureFlags features;
  CpuDescription description;
  DetectCpu(&features, &description);
  features.mmxPresent = features.mmxUse = description.mmx != 0;
  features.ssePresent = features.sseUse = description.sse != 0;
  features.sse2Present = description.sse2;
  features.is64Bit = description.is64Bit;
  features.sseUsable = features.ssePresent && ProbeSseExecution();
  CpuFeatures = features;
}

bool HasMMX() { return CpuFeatures.mmxUse; }

bool CanUseSSEStreaming() { return CpuFeatures.sseUse && CpuFeatures.sseUsable; }

void ApplyUseKatmaiSetting(int32_t useKatmai) {
  CpuFeatures.sseUse = useKatmai != 0 && CpuFeatures.ssePresent;
}

CpuFeatureFlags OverrideCpuFeatures(const CpuFeatureFlags& features) {
  CpuFeatureFlags previous = CpuFeatures;
  CpuFeatures = features;
  return previous;
}
