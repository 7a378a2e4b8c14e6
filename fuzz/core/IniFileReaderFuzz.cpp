// Feeds arbitrary bytes to the skin INI reader as a file (its includes may
// name the file itself and a second file beside it) and from memory, and
// asks for what callers ask for.
#include "core/text/IniFileReader.h"

#include "../FuzzScratchFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = JxFuzzScratchFolder();
  if (folder.empty()) return 0;
  static const bool second = [&] {
    const char text[] = "[Part]\nkey = value\n$include<main.ini>\n";
    return JxFuzzWriteFile(folder + "/part.ini", reinterpret_cast<const uint8_t*>(text), sizeof text - 1);
  }();
  if (!second) return 0;
  const std::string path = folder + "/main.ini";
  if (!JxFuzzWriteFile(path, data, size)) return 0;
  char buffer[512];
  CJXIniFileReader file;
  if (file.LoadFile(path.c_str())) {
    file.GetSectionNames(buffer, sizeof buffer);
    file.GetString("Part", "key", "", buffer, sizeof buffer);
    file.GetInt("dialog", "width", 0);
    CString key, value;
    for (bool more = file.GetFirstKey("Part", key, value); more; more = file.GetNextKey("Part", key, value)) {
    }
    file.WriteString("Part", "fuzz", "1");
  }
  CJXIniFileReader memory;
  memory.LoadFromMemory(reinterpret_cast<const char*>(data), static_cast<int>(size > 1000000 ? 1000000 : size));
  memory.GetSection("dialog", buffer, sizeof buffer);
  return 0;
}
