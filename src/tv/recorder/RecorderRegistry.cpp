/*
 * Publishes the next planned recording under HKEY_LOCAL_MACHINE and starts the tray server that
 * reads it. WriteRecorderRegistry stores the times, channel, devices and the path of the running
 * executable. MayLeaveTrayServerRunning later reads that path back and compares it with its own,
 * so the registry value links the two. The values must therefore be written before
 * StartTrayServerForPlannedRecording is called, or the check sees the previous plan. The functions
 * that find or start the server share TrayServerPath and the test that the file there is
 * executable.
 */
#include "tv/recorder/RecorderRegistry.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/log/Logger.h"
#include "platform/win/Folders.h"
#include "platform/win/ProgramStart.h"
#include "platform/win/Registry.h"
#include "tv/epg/ExtRecCtrl.h"

namespace {

bool SetDword(HKEY key, const char* name, DWORD value) {
  LONG result = RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  if (result != ERROR_SUCCESS) TraceLog("Recorder registry: %s not written (%ld)\n", name, static_cast<long>(result));
  return result == ERROR_SUCCESS;
}

// The size counts the terminating zero, as REG_SZ data requires: "TV" goes out as 3 bytes and an
// empty text as 1. StoredProgramPath relies on this when it takes a size of 1 as no path.
bool SetText(HKEY key, const char* name, const std::string& value) {
  LONG result = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1));
  if (result != ERROR_SUCCESS) TraceLog("Recorder registry: %s not written (%ld)\n", name, static_cast<long>(result));
  return result == ERROR_SUCCESS;
}

// A result that fills the whole buffer may be cut off, so it is dropped like a failed call; both
// give an empty text.
std::string ProgramPath() {
  char path[MAX_PATH] = {};
  DWORD length = GetModuleFileName(nullptr, path, sizeof path);
  return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

// "ProgramPath" as the store holds it; empty when it is missing or no text.
std::string StoredProgramPath() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRecorderRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::string path;
  DWORD type = 0, size = 0;
  // The first query fetches only type and size, so that the buffer can be made to fit before the
  // second one reads the data.
  if (RegQueryValueEx(key, "ProgramPath", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
      size > 1) {
    std::vector<BYTE> data(size);
    // Registry text need not end with a zero, so the length is bounded by the size the query
    // returned.
    if (RegQueryValueEx(key, "ProgramPath", nullptr, &type, data.data(), &size) == ERROR_SUCCESS)
      path.assign(reinterpret_cast<const char*>(data.data()), strnlen(reinterpret_cast<const char*>(data.data()), size));
  }
  RegCloseKey(key);
  return path;
}

}  // namespace

bool WriteRecorderRegistry(const CExtRecCtrl* guide) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRecorderRegistryKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition) !=
      ERROR_SUCCESS) {
    TraceLog("Recorder registry: key not opened\n");
    return false;
  }
  // With no list or no entry all six values are still written, as zeros and empty texts, so an
  // earlier plan does not linger.
  const struct_ExtendedRecordList* next = guide ? guide->GetFirstRecordEntry() : nullptr;
  DWORD start = 0, end = 0;
  std::string channel, video, audio, program;
  if (next) {
    if (next->pStartTime) start = static_cast<DWORD>(next->pStartTime->GetTime());
    if (next->pEndTime) end = static_cast<DWORD>(next->pEndTime->GetTime());
    channel.assign(next->szChannelName, strnlen(next->szChannelName, 255));
    if (next->pszCaptureDeviceVideo) video = next->pszCaptureDeviceVideo;
    if (next->pszCaptureDeviceAudio) audio = next->pszCaptureDeviceAudio;
    program = ProgramPath();
  }
  bool ok = SetDword(key, "StartTime", start);
  // The call stands before "&& ok" on purpose: the other way round, one failed value would keep
  // the later ones from being written.
  ok = SetDword(key, "EndTime", end) && ok;
  ok = SetText(key, "Channel", channel) && ok;
  ok = SetText(key, "CaptureDeviceVideo", video) && ok;
  ok = SetText(key, "CaptureDeviceAudio", audio) && ok;
  ok = SetText(key, "ProgramPath", program) && ok;
  RegCloseKey(key);
  return ok;
}

std::string TrayServerPath() { return JxProgramDir() + "/TrayServer.exe"; }

std::vector<std::string> TrayServerArguments(TrayServerCommand command) {
  switch (command) {
    case TrayServerCommand::Close:
      return {"/close"};
    case TrayServerCommand::Register:
      return {"/register"};
    case TrayServerCommand::Unregister:
      return {"/unregister"};
    case TrayServerCommand::Start:
      break;
  }
  return {};
}

bool FindTrayServer(char* buffer, size_t size) {
  if (!buffer || size == 0) return false;
  const std::string path = TrayServerPath();
  if (!JxIsExecutableFile(path)) return false;
  // A longer path is cut and still reported as found: a buffer of 8 takes 7 characters and the
  // zero.
  const size_t length = std::min(path.size(), size - 1);
  std::memcpy(buffer, path.data(), length);
  buffer[length] = '\0';
  return true;
}

bool StartTrayServer(TrayServerCommand command) {
  std::string path = TrayServerPath();
  if (!JxIsExecutableFile(path)) return false;
  return JxStartProgram(path, TrayServerArguments(command));
}

bool MayLeaveTrayServerRunning() {
  const std::string own = ProgramPath();
  // The empty test comes first because two empty paths would otherwise compare as equal.
  if (own.empty() || StoredProgramPath() != own) return false;
  const size_t slash = own.find_last_of('/');
  if (slash == std::string::npos || own.compare(slash + 1, std::string::npos, "jxstudio") != 0) return false;
  // The program folder is the one beside the executable, not the build's
  // fallback of a program that runs from somewhere else.
  char resolved[PATH_MAX] = {};
  const std::string beside = own.substr(0, slash) + "/../share/jxstudio";
  // For /opt/x/bin/jxstudio this resolves /opt/x/share/jxstudio. realpath fails when that folder
  // does not exist, and JxProgramDir must match the resolved text exactly.
  if (!realpath(beside.c_str(), resolved) || JxProgramDir() != resolved) return false;
  return JxIsExecutableFile(TrayServerPath());
}

bool StartTrayServerForPlannedRecording() {
  if (!MayLeaveTrayServerRunning()) return false;
  const bool started = StartTrayServer(TrayServerCommand::Start);
  if (!started) TraceLog("Recorder registry: the tray server %s did not start\n", TrayServerPath().c_str());
  return started;
}
