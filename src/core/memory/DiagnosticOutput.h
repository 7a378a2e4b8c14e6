// Where the lines of the memory, string, exception and requester code go.
// The process logger is built on top of this library and starts later than
// the first allocations, so it installs itself here at start-up; until then
// lines of level 5 (the logger's default threshold) go to stderr and the
// trace lines are dropped, as the logger would do with its defaults.
#pragma once

#include <cstdarg>
#include <string>

struct DiagnosticOutput {
  // One line: level 0..5 and the logger's line flags (0x01 no time stamp,
  // 0x04 line feeds to "|", 0x10 no line end).
  void (*log)(int level, int flags, const char* text) = nullptr;
  // One line at the level of the trace category.
  void (*trace)(const char* text) = nullptr;
  // The memory usage report with names and values; empty when none is known.
  std::string (*memoryUsageReport)() = nullptr;
  // The call stack of the calling thread as text.
  std::string (*stackDump)() = nullptr;
};

// Installs the output (members left null keep the built-in behaviour) and
// returns the one that was installed before.
DiagnosticOutput SetDiagnosticOutput(const DiagnosticOutput& output);
DiagnosticOutput GetDiagnosticOutput();

void DiagnosticLog(int level, int flags, const char* format, ...) __attribute__((format(printf, 3, 4)));
void DiagnosticLogV(int level, int flags, const char* format, va_list args);
void DiagnosticTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string DiagnosticMemoryUsageReport();
std::string DiagnosticStackDump();
