// What the audio reader fuzz targets do with a reader once they have one:
// open the file, describe it and read at a few positions, the edges included.
#pragma once

#include "formats/audio/AudioReaders.h"

#include <cstdint>
#include <vector>

// Opens `path` with `reader`, reads a little at the start, middle, end and
// past the end, and closes it; the reader stays the caller's.
inline void JxFuzzReadAudio(IJXVovorAudioReader* reader, const char* path) {
  if (reader->Open(path, 0, 0, nullptr) != S_OK) return;
  JXAudioInfo info{};
  info.cbSize = JX_AUDIOINFO_SIZE;
  if (reader->GetAudioInfo(&info) == S_OK) {
    const LONGLONG length = info.llLength;
    std::vector<uint8_t> buffer(8192);
    for (LONGLONG at : {LONGLONG{0}, length / 2, length - 1, length + 10, LONGLONG{0}})
      reader->GetAudioBuffer(at < 0 ? 0 : at, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
  }
  reader->Close();
}
