/*
 * Reads title, artist and album from the fixed 128-byte block at the end of a file. ReadId3v1Tag
 * fetches the block and ParseId3v1Tag checks its mark before CopyField converts each 30-byte
 * field. Without the mark the caller's texts stay untouched.
 */
#include "formats/tags/Id3v1Tag.h"

#include "formats/tags/TagText.h"
#include "platform/win/Files.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace jxid3v1_detail {

void CopyField(const BYTE* field, char (&out)[61]) {
  size_t n = 0;
  while (n < 30 && field[n] != 0) ++n;
  while (n > 0 && field[n - 1] == ' ') --n;
  std::string text = jxtagtext::Latin1ToUtf8(field, n);
  std::memset(out, 0, sizeof out);
  // 30 characters become at most 60 bytes, and the cleared array supplies the final zero.
  std::memcpy(out, text.data(), std::min(text.size(), sizeof out - 1));
}

}  // namespace jxid3v1_detail

bool ParseId3v1Tag(const BYTE* tag, Id3v1Texts* texts) {
  if (!tag || !texts || std::memcmp(tag, "TAG", 3) != 0) return false;
  jxid3v1_detail::CopyField(tag + 3, texts->t1_Title);
  jxid3v1_detail::CopyField(tag + 33, texts->t1_Artist);
  jxid3v1_detail::CopyField(tag + 63, texts->t1_Album);
  return true;
}

bool ReadId3v1Tag(LPCSTR path, Id3v1Texts* texts) {
  if (!path || !texts) return false;
  std::FILE* f = std::fopen(JxToNativePath(path).c_str(), "rb");
  if (!f) return false;
  BYTE tag[128];
  // A file shorter than 128 bytes already fails at the seek.
  bool ok = std::fseek(f, -128, SEEK_END) == 0 && std::fread(tag, 1, 128, f) == 128 && ParseId3v1Tag(tag, texts);
  std::fclose(f);
  return ok;
}
