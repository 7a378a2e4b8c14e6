// Feeds arbitrary bytes to the Windows Media attribute readers (album, title,
// author of ASF files). The bytes live in an anonymous in-memory file opened
// by its /proc path.
#include "formats/tags/WmAttributes.h"

#include "../FuzzMemoryFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = JxFuzzMemoryFilePath("jx-wm-fuzz", data, size);
  if (!path) return 0;
  for (char* (*get)(LPCSTR) : {&GetWmAlbum, &GetWmTitle, &GetWmAuthor}) {
    char* text = get(path);
    if (text) (void)std::strlen(text);
    std::free(text);
  }
  return 0;
}
