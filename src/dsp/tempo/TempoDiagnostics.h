// The time-stretch engine's diagnostic channel. The engine reports what went
// wrong inside a block (module 11, a level, a kind, a number and a text) and
// goes on; nothing listens in the program, so the hook does nothing unless a
// caller installs one (tests do, to see the reports).
#pragma once

#include <cstdint>

constexpr int32_t kStretchDiagnosticModule = 11;

using StretchDiagnosticHook = void (*)(int32_t module, int32_t level, int32_t kind, int32_t number, const char* text);

// The hook in effect before: null means the no-op hook.
StretchDiagnosticHook SetStretchDiagnosticHook(StretchDiagnosticHook hook);
void ReportStretchDiagnostic(int32_t level, int32_t kind, int32_t number, const char* text);
