// Feeds arbitrary bytes to the decoding reader (FFmpeg: MP3, Windows Media
// audio, the sound of videos, every compressed sound): open, describe and read
// at a few positions, as it is or mixed down to one channel (inputs of an odd
// length). The bytes live in an anonymous in-memory file opened by its /proc
// path.
#include "formats/audio/AudioReaders.h"

#include "../FuzzAudioReader.h"
#include "../FuzzMemoryFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = JxFuzzMemoryFilePath("jx-decoding-fuzz", data, size);
  if (!path) return 0;
  IJXVovorAudioReader* reader = JxCreateDecodingReader();
  if (!reader) return 0;
  reader->SetReaderOptions(size % 2 ? JX_READER_MONO : 0);
  JxFuzzReadAudio(reader, path);
  reader->Release();
  return 0;
}
