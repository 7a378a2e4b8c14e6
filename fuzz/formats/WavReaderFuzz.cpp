// Feeds arbitrary bytes to the program's own WAV reader: open, describe and
// read at a few positions. The bytes live in an anonymous in-memory file
// that the reader opens by its /proc path, as it opens any other file.
#include "formats/audio/AudioReaders.h"

#include "../FuzzMemoryFile.h"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = JxFuzzMemoryFilePath("jx-wav-fuzz", data, size);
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
