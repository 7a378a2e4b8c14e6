// What the recorder leaves for the tray server: the next planned recording
// in the registry, and the server's start with its switch. The server only
// reads the values; waking the computer or starting the program for a
// planned recording is not done.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CExtRecCtrl;

constexpr char kRecorderRegistryKey[] = "Software\\Korva\\Common\\VideoRecorder";

// Writes "StartTime", "EndTime" (REG_DWORD seconds since 1970), "Channel",
// "CaptureDeviceVideo", "CaptureDeviceAudio" and "ProgramPath" (REG_SZ) of the
// list's first recording; zeros and empty texts when nothing is planned or
// there is no list. A value that cannot be written is logged. False when
// the key cannot be opened or a value failed.
bool WriteRecorderRegistry(const CExtRecCtrl* guide);

enum class TrayServerCommand { Close, Start, Register, Unregister };

// The server's path in the program folder and its arguments: "/close",
// none, "/register", "/unregister".
std::string TrayServerPath();
std::vector<std::string> TrayServerArguments(TrayServerCommand command);
// The server's path when the file is there: at most size - 1 characters and
// a terminating zero into `buffer`; false for a null buffer or no file.
bool FindTrayServer(char* buffer, size_t size);
// Starts the server by its absolute path; false when it is missing or
// cannot be started.
bool StartTrayServer(TrayServerCommand command);

// Whether the server may be left running as the program closes: the store
// names this very executable as the program to start for the next planned
// recording (it names none while nothing is planned), and that executable
// is the program itself, "jxstudio", whose program folder beside it holds
// the server. Any other process that closes a main frame (a test binary, a
// tool) leaves no server behind that would later start it with "-rec".
bool MayLeaveTrayServerRunning();
// The close's last step: starts the server without an argument when
// MayLeaveTrayServerRunning allows it; false when it did not start one.
bool StartTrayServerForPlannedRecording();
