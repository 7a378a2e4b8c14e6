#include "project/names/FileType.h"

#include <cstdio>
#include <cstring>

#include "model/media/ImportFileInfo.h"

namespace {

uint32_t FileTypeLe32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool IsWaveLayoutCode(int32_t code) { return code == FT_WAVE || (code >= 10 && code <= 30); }

}  // namespace

int32_t ReadWaveChannelCount(const char* path) {
  if (!path || !*path) return 0;
  FILE* file = fopen(path, "rb");
  if (!file) return 0;
  int32_t channels = 0;
  unsigned char head[12];
  if (fread(head, 1, 12, file) == 12 && memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WAVE", 4) == 0) {
    // Walk the top-level chunks; a hostile size ends the walk at the end of
    // the file, and the walk is bounded so that no file keeps it busy.
    long offset = 12;
    for (int guard = 0; guard < 4096; ++guard) {
      unsigned char chunk[8];
      if (fseek(file, offset, SEEK_SET) != 0 || fread(chunk, 1, 8, file) != 8) break;
      uint32_t size = FileTypeLe32(chunk + 4);
      if (memcmp(chunk, "fmt ", 4) == 0) {
        unsigned char format[4];
        if (size >= 4 && fread(format, 1, 4, file) == 4) channels = format[2] | format[3] << 8;
        break;
      }
      long next = offset + 8 + long(size) + long(size & 1);
      if (next <= offset) break;
      offset = next;
    }
  }
  fclose(file);
  return channels;
}

void CFileType::SetFromPath(const char* path) {
  m_type = 0;
  m_channels = 0;
  m_multiChannel = false;
  if (!path || !*path) return;
  m_type = GetFileType(path);
  // A RIFF "WAVE" file is a wave file whether or not an import module
  // answers for it (none may be installed).
  if (m_type == 0 || IsWaveLayoutCode(m_type)) {
    m_channels = ReadWaveChannelCount(path);
    if (m_type == 0 && m_channels > 0) m_type = FT_WAVE;
    m_multiChannel = m_channels > 2;
  }
}
