// Feeds arbitrary text to the string table: the table file's reader, then
// the look-up the program uses, reading every number the file gave into a
// small and a large buffer. The table file sits alone in a scratch folder.
#include "platform/win/StringTable.h"

#include "../FuzzScratchFolder.h"

#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<UINT, std::string> table;
  std::string error;
  (void)JxParseStringTable(text, table, &error);
  if (JxFuzzScratchFolder().empty() || !JxFuzzWriteFile(JxFuzzScratchFolder() + "/strings.txt", data, size))
    return 0;
  JxSetStringTableFolder(JxFuzzScratchFolder());
  char small[4];
  char large[512];
  for (const auto& entry : table) {
    LoadString(nullptr, entry.first, small, sizeof small);
    LoadString(nullptr, entry.first, large, sizeof large);
  }
  LoadString(nullptr, 0xFFFFFFFFu, small, sizeof small);
  return 0;
}
