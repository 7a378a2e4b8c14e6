// Feeds arbitrary bytes to the program's own WAV reader: open, describe and
// read at a few positions. The bytes live in an anonymous in-memory file
// that the reader opens by its /proc path, as it opens any other file.
#include "formats/audio/AudioReaders.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

const char* WavFuzzFilePath(const uint8_t* data, size_t size) {
  static int fd = memfd_create("jx-wav-fuzz", MFD_CLOEXEC);
  static char path[64];
  if (fd < 0) return nullptr;
  if (ftruncate(fd, 0) != 0) return nullptr;
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) return nullptr;
    done += static_cast<size_t>(n);
  }
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = WavFuzzFilePath(data, size);
  if (!path) return 0;
  IJXVovorAudioReader* reader = JxCreateWaveReader();
  if (!reader) return 0;
  if (reader->Open(path, 0, 0, nullptr) == S_OK) {
    JXAudioInfo info{};
    info.cbSize = JX_AUDIOINFO_SIZE;
    if (reader->GetAudioInfo(&info) == S_OK) {
      std::vector<uint8_t> buffer(4096);
      for (LONGLONG at : {LONGLONG{0}, info.llLength / 2, info.llLength - 1, info.llLength + 10})
        reader->GetAudioBuffer(at < 0 ? 0 : at, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
    }
  }
  reader->Release();
  return 0;
}
