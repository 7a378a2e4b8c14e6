// Feeds arbitrary bytes to the decoding reader (FFmpeg: MP3, Windows Media
// audio, the sound of videos, every compressed sound): open, describe and read
// at a few positions, once as it is and once mixed down to one channel. The
// bytes live in an anonymous in-memory file opened by its /proc path.
#include "formats/audio/AudioReaders.h"

#include "../FuzzMemoryFile.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = JxFuzzMemoryFilePath("jx-decoding-fuzz", data, size);
  if (!path) return 0;
  for (DWORD options : {DWORD{0}, JX_READER_MONO}) {
    IJXVovorAudioReader* reader = JxCreateDecodingReader();
    if (!reader) return 0;
    reader->SetReaderOptions(options);
    if (reader->Open(path, 0, 0, nullptr) == S_OK) {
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
    reader->Release();
  }
  return 0;
}
