// Feeds arbitrary bytes to the Ogg Vorbis reader (open, describe, read at a
// few positions) and to the Vorbis comment reader, from memory and from the
// file, with the look-ups the import makes. The bytes live in an anonymous
// in-memory file opened by its /proc path.
#include "formats/audio/AudioReaders.h"
#include "formats/tags/VorbisComments.h"

#include "../FuzzMemoryFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VorbisCommentList comments;
  if (ReadVorbisCommentsFromMemory(data, size, comments)) (void)FindLastVorbisComment(comments, "title");
  const char* path = JxFuzzMemoryFilePath("jx-ogg-fuzz", data, size);
  if (!path) return 0;
  comments.clear();
  (void)ReadVorbisCommentsFromFile(path, comments);
  for (char* (*get)(LPCSTR) : {&GetVorbisAlbum, &GetVorbisTitle, &GetVorbisArtist}) std::free(get(path));

  IJXVovorAudioReader* reader = JxCreateOggVorbisReader();
  if (!reader) return 0;
  if (reader->Open(path, 0, 0, nullptr) == S_OK) {
    JXAudioInfo info{};
    info.cbSize = JX_AUDIOINFO_SIZE;
    if (reader->GetAudioInfo(&info) == S_OK) {
      const LONGLONG length = info.llLength;
      std::vector<uint8_t> buffer(8192);
      for (LONGLONG at : {LONGLONG{0}, length / 2, length - 1, length + 10, LONGLONG{0}})
        reader->GetAudioBuffer(at < 0 ? 0 : at, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
    }
  }
  reader->Release();
  return 0;
}
