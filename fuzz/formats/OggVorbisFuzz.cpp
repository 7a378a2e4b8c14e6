// Feeds arbitrary bytes to the Ogg Vorbis reader (open, describe, read at a
// few positions) and to the Vorbis comment reader, from memory and from the
// file, with the look-ups the import makes. The bytes live in an anonymous
// in-memory file opened by its /proc path.
#include "formats/audio/AudioReaders.h"
#include "formats/tags/VorbisComments.h"

#include "../FuzzAudioReader.h"
#include "../FuzzMemoryFile.h"

#include <cstdint>
#include <cstdlib>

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
  JxFuzzReadAudio(reader, path);
  reader->Release();
  return 0;
}
