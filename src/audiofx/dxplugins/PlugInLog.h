// The plug-in host's own log: every step that can fail because of an
// installed plug-in (loading its library, instantiating it, running and
// stopping a chain) goes to "AMLog.txt" in the per-user home folder, so that
// a misbehaving plug-in can be found. Off unless the program setting
// "DirectX"/"Logging" switches it on. Each writer opens, appends and closes
// the file on its own, from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace dxp {

// On: sets the switch and creates the log empty (OpenPlugInLog); off clears
// the switch.
void SetPlugInLogging(bool on);
bool GetPlugInLogging();
// 1 with the switch off; else creates the file empty ("PlugIn Logfile could
// not be opened!" when it cannot) and answers 0.
int32_t OpenPlugInLog();
// The log file's full path.
std::string PlugInLogPath();

// Each returns 1 without writing when the switch is off, else 0.
int32_t WritePlugInLog(const char* text);
int32_t WritePlugInLogInfo(const char* text, uint64_t value);    // "%s, additional info: %lx\n"
int32_t WritePlugInLogResult(bool ok);                           // "...successful\n" / "...failed\n"
int32_t WritePlugInLogResultCode(bool ok, uint64_t code);        // with ", additional info: %lx" / ", error code: %lx"

// The text in the program requester; with a name followed by
// "\n\nPlugin: " and the name. Tests may catch what would be shown.
void ShowPlugInError(const char* text, const char* name = nullptr);
using PlugInErrorSink = void (*)(const std::string& text);
PlugInErrorSink SetPlugInErrorSink(PlugInErrorSink sink);

}  // namespace dxp
