/*
 * Looks up the recorded program file of the chosen media scanner in the registry and starts it
 * with its scan argument, giving up with false at the first step that fails.
 */
#include "explorer/scanners/MediaScanners.h"

#include <string>

#include "platform/win/ProgramStart.h"
#include "platform/win/Registry.h"

namespace {

bool ReadText(HKEY key, const char* name, std::string* out) {
  char buffer[260] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  // Registry text may be stored without its terminator; a value that fills the buffer ends here.
  buffer[sizeof buffer - 1] = '\0';
  *out = buffer;
  return true;
}

}  // namespace

bool StartMediaScanner(bool audio) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, audio ? kAudioScannerKey : kImageScannerKey, 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return false;
  std::string name, path;
  const bool recorded = ReadText(key, "Name", &name) && ReadText(key, "Path", &path);
  RegCloseKey(key);
  if (!recorded) return false;
  return JxStartProgram(path, {kMediaScanArgument});
}
