// Feeds arbitrary bytes to the readers of texts that come from outside: the
// web stream address check, the stream play list reader (through an
// anonymous in-memory file opened by its /proc path) and the bar and beat
// marker lists of Vorbis comments.
#include "formats/services/OggBeatMarkers.h"

#include "../FuzzMemoryFile.h"
#include "formats/web/StreamPlayList.h"
#include "formats/web/WebStreamInput.h"


#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)JxIsWebStreamUrl(text.c_str());
  std::vector<int32_t> positions;
  (void)JxParseBeatMarkerList(text, positions);
  if (const char* path = JxFuzzMemoryFilePath("jx-playlist-fuzz", data, size)) {
    std::string url;
    (void)JxReadStreamPlayList(path, url);
  }
  return 0;
}
