/*
 * Appends plug-in events to a text log and brings error messages to the user. An atomic switch
 * gates the log: while it is on, each writer builds its text as one string and hands it to one
 * helper that opens, appends and closes the file. Error messages take a path of their own that
 * ignores the switch: to the installed sink if there is one, else to the requester.
 */
#include "audiofx/dxplugins/PlugInLog.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "core/system/Requesters.h"
#include "platform/win/Folders.h"

namespace dxp {
namespace {

std::atomic<bool> g_logging{false};
std::atomic<PlugInErrorSink> g_errorSink{nullptr};

int32_t Append(const std::string& text) {
  if (!g_logging.load()) return 1;
  if (FILE* file = std::fopen(PlugInLogPath().c_str(), "a")) {
    std::fputs(text.c_str(), file);
    std::fclose(file);
  }
  // Also 0 when the file could not be opened: 1 stands for the switch being off, not for a lost
  // text.
  return 0;
}

// Lower-case digits without prefix or padding: 255 gives "ff".
std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIx64, value);
  return text;
}

}  // namespace

std::string PlugInLogPath() { return JxHomeDir() + "/AMLog.txt"; }

void SetPlugInLogging(bool on) {
  // The switch goes on first, because OpenPlugInLog returns early while it is off.
  g_logging = on;
  if (on) OpenPlugInLog();
}

bool GetPlugInLogging() { return g_logging.load(); }

int32_t OpenPlugInLog() {
  if (!g_logging.load()) return 1;
  FILE* file = std::fopen(PlugInLogPath().c_str(), "w");
  if (!file) {
    ShowPlugInError("PlugIn Logfile could not be opened!");
    return 0;
  }
  std::fclose(file);
  return 0;
}

int32_t WritePlugInLog(const char* text) { return Append(text ? text : ""); }

int32_t WritePlugInLogInfo(const char* text, uint64_t value) {
  return Append(std::string(text ? text : "") + ", additional info: " + Hex(value) + "\n");
}

int32_t WritePlugInLogResult(bool ok) { return Append(ok ? "...successful\n" : "...failed\n"); }

int32_t WritePlugInLogResultCode(bool ok, uint64_t code) {
  return Append(ok ? "...successful, additional info: " + Hex(code) + "\n" : "...failed, error code: " + Hex(code) + "\n");
}

void ShowPlugInError(const char* text, const char* name) {
  std::string message = text ? text : "";
  if (name && *name) message += std::string("\n\nPlugin: ") + name;
  // Loaded once, so the pointer tested is the pointer called, even if another thread exchanges the
  // sink meanwhile.
  if (PlugInErrorSink sink = g_errorSink.load()) {
    sink(message);
    return;
  }
  ShowMessage(message.c_str());
}

PlugInErrorSink SetPlugInErrorSink(PlugInErrorSink sink) { return g_errorSink.exchange(sink); }

}  // namespace dxp
