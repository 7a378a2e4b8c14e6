/*
 * Keeps one process-wide hook in an atomic pointer and forwards reports to it, dropping them while
 * the pointer is null.
 */
#include "dsp/tempo/TempoDiagnostics.h"

#include <atomic>

namespace {
std::atomic<StretchDiagnosticHook> g_hook{nullptr};
}

StretchDiagnosticHook SetStretchDiagnosticHook(StretchDiagnosticHook hook) { return g_hook.exchange(hook); }

void ReportStretchDiagnostic(int32_t level, int32_t kind, int32_t number, const char* text) {
  if (StretchDiagnosticHook hook = g_hook.load()) hook(kStretchDiagnosticModule, level, kind, number, text);
}
