// Feeds arbitrary bytes to the ID3 version 2 and version 1 tag readers.
#include "formats/tags/ID3V2Tag.h"
#include "formats/tags/Id3v1Tag.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ID3V2Tag tag;
  if (tag.Parse(data, size)) {
    for (size_t i = 0; i < tag.GetFrameCount(); ++i) (void)tag.GetFrame(i)->GetText();
  }
  if (size >= 128) {
    Id3v1Texts texts;
    ParseId3v1Tag(data + size - 128, &texts);
  }
  return 0;
}
