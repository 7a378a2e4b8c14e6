// The processor's features, detected once at start-up, and the switches that
// the fast memory routines read.
#pragma once

#include <cstdint>

struct CpuFeatureFlags {
  bool mmxUse = false;      // MMX may be used
  bool mmxPresent = false;
  bool sseUse = false;      // SSE may be used; the "usekatmai" setting can clear it
  bool ssePresent = false;
  bool sseUsable = false;   // the system executes SSE instructions
  int32_t sse2Present = 0;
  int32_t amd = 0;          // vendor "AuthenticAMD"
  int32_t amdFamily6 = 0;
  int32_t is64Bit = 0;
};

struct CpuDescription {
  int32_t family = 0;
  int32_t mmx = 0;
  int32_t sse = 0;
  int32_t sse2 = 0;
  uint32_t signature = 0;    // leaf 1 EAX
  uint32_t featureWord = 0;  // leaf 1 EDX
  char vendor[13] = {};      // 12 characters as the processor gives them
  char name[16] = {};        // up to 15 characters, empty when unknown
  int32_t is64Bit = 0;
};

// The process-wide record, filled by InitCpuFeatures before main runs.
extern CpuFeatureFlags CpuFeatures;

void DetectCpu(CpuFeatureFlags* features, CpuDescription* description);
void InitCpuFeatures();
bool HasMMX();
bool CanUseSSEStreaming();

// The "usekatmai" setting of section "system": 0 switches SSE off, any
// other value on when the processor has it.
void ApplyUseKatmaiSetting(int32_t useKatmai);

// Test hook: replaces the record (to reach the paths of other processors)
// and returns the one before.
CpuFeatureFlags OverrideCpuFeatures(const CpuFeatureFlags& features);
