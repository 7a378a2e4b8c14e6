#include "core/memory/DiagnosticOutput.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex& DiagnosticOutputLock() {
  static std::mutex lock;
  return lock;
}

DiagnosticOutput& InstalledDiagnosticOutput() {
  static DiagnosticOutput output;
  return output;
}

std::string FormatDiagnosticV(const char* format, va_list args) {
  if (!format) return {};
  va_list copy;
  va_copy(copy, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

}  // namespace

DiagnosticOutput SetDiagnosticOutput(const DiagnosticOutput& output) {
  std::lock_guard<std::mutex> guard(DiagnosticOutputLock());
  DiagnosticOutput previous = InstalledDiagnosticOutput();
  InstalledDiagnosticOutput() = output;
  return previous;
}

DiagnosticOutput GetDiagnosticOutput() {
  std::lock_guard<std::mutex> guard(DiagnosticOutputLock());
  return InstalledDiagnosticOutput();
}

void DiagnosticLogV(int level, int flags, const char* format, va_list args) {
  std::string text = FormatDiagnosticV(format, args);
  DiagnosticOutput output = GetDiagnosticOutput();
  if (output.log) {
    output.log(level, flags, text.c_str());
    return;
  }
  if (level >= 5) {
    std::fputs(text.c_str(), stderr);
    if (!(flags & 0x10)) std::fputc('\n', stderr);
  }
}

void DiagnosticLog(int level, int flags, const char* format, ...) {
  va_list args;
  va_start(args, format);
  DiagnosticLogV(level, flags, format, args);
  va_end(args);
}

void DiagnosticTrace(const char* format, ...) {
  DiagnosticOutput output = GetDiagnosticOutput();
  if (!output.trace) return;
  va_list args;
  va_start(args, format);
  std::string text = FormatDiagnosticV(format, args);
  va_end(args);
  output.trace(text.c_str());
}

std::string DiagnosticMemoryUsageReport() {
  DiagnosticOutput output = GetDiagnosticOutput();
  return output.memoryUsageReport ? output.memoryUsageReport() : std::string();
}

std::string DiagnosticStackDump() {
  DiagnosticOutput output = GetDiagnosticOutput();
  if (output.stackDump) return output.stackDump();
  void* frames[64];
  int count = backtrace(frames, 64);
  std::string text;
  if (char** names = backtrace_symbols(frames, count)) {
    for (int i = 0; i < count; ++i) {
      text += names[i];
      text += "\r\n";
    }
    std::free(names);
  }
  return text;
}
