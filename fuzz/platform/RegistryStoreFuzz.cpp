// Feeds arbitrary bytes to the registry as the store file of one root: opens
// and walks its keys, reads values, then changes one so that the tree is
// written back.
#include "platform/win/Registry.h"

#include "../FuzzScratchFolder.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Walks a key's values and sub-keys a few levels down.
void WalkKey(HKEY key, int depth) {
  char name[256];
  BYTE value[512];
  for (DWORD i = 0; i < 8; ++i) {
    DWORD nameSize = sizeof name, valueSize = sizeof value, type = 0;
    if (RegEnumValue(key, i, name, &nameSize, nullptr, &type, value, &valueSize) != ERROR_SUCCESS) break;
  }
  if (depth == 0) return;
  for (DWORD i = 0; i < 8; ++i) {
    DWORD nameSize = sizeof name;
    if (RegEnumKeyEx(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (RegOpenKeyEx(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    WalkKey(sub, depth - 1);
    RegCloseKey(sub);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string store = [] {
    const std::string& folder = JxFuzzScratchFolder();
    if (folder.empty()) return std::string();
    setenv("JXSTUDIO_HOME", folder.c_str(), 1);
    mkdir((folder + "/registry").c_str(), 0700);
    return folder + "/registry/HKEY_USERS";
  }();
  if (store.empty() || !JxFuzzWriteFile(store, data, size)) return 0;
  WalkKey(HKEY_USERS, 3);
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_USERS, "Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    DWORD one = 1;
    RegSetValueEx(key, "Seen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
  }
  return 0;
}
