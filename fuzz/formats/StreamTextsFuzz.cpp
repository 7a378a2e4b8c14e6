// Feeds arbitrary bytes to the readers of texts that come from outside: the
// web stream address check, the stream play list reader (through an
// anonymous in-memory file opened by its /proc path) and the bar and beat
// marker lists of Vorbis comments.
#include "formats/services/OggBeatMarkers.h"
#include "formats/web/StreamPlayList.h"
#include "formats/web/WebStreamInput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* StreamTextsFuzzFile(const uint8_t* data, size_t size) {
  static int fd = memfd_create("jx-playlist-fuzz", MFD_CLOEXEC);
  static char path[64];
  if (fd < 0 || ftruncate(fd, 0) != 0) return nullptr;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) return nullptr;
    done += static_cast<size_t>(n);
  }
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)JxIsWebStreamUrl(text.c_str());
  std::vector<int32_t> positions;
  (void)JxParseBeatMarkerList(text, positions);
  if (const char* path = StreamTextsFuzzFile(data, size)) {
    std::string url;
    (void)JxReadStreamPlayList(path, url);
  }
  return 0;
}
