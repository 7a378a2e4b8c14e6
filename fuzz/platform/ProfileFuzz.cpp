// Feeds arbitrary bytes to the profile functions as an INI profile: reads
// of every kind, then a write and a delete that rewrite the file.
#include "platform/win/Profile.h"

#include "../FuzzScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = JxFuzzScratchFolder();
  if (folder.empty()) return 0;
  const std::string path = folder + "/profile.ini";
  if (!JxFuzzWriteFile(path, data, size)) return 0;
  const char* file = path.c_str();
  std::vector<char> buffer(4096);
  const DWORD room = static_cast<DWORD>(buffer.size());
  GetPrivateProfileSectionNames(buffer.data(), room, file);
  // The first section name the file has, and one that it may not have.
  std::string first = buffer.data();
  for (const char* section : {first.c_str(), "Main"}) {
    GetPrivateProfileSection(section, buffer.data(), room, file);
    GetPrivateProfileString(section, nullptr, "", buffer.data(), room, file);
    GetPrivateProfileString(section, "Key", "dflt", buffer.data(), 7, file);
    GetPrivateProfileInt(section, "Key", -1, file);
  }
  WritePrivateProfileString(first.c_str(), "Key", "value", file);
  WritePrivateProfileString("Main", nullptr, nullptr, file);
  return 0;
}
