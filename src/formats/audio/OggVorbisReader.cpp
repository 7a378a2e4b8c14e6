/*
 * Decodes Ogg Vorbis through vorbisfile, with stdio supplying the bytes. OpenSource opens the
 * file, checks the stream and fills m_info; ReadFrames then moves to the wanted sample if needed
 * and decodes into the caller's buffer. They share one JxOggState, which also tells CloseSource
 * how far an opening got, so that a half-finished one can be undone.
 */
#include "formats/audio/OggVorbisReader.h"

#include "platform/win/Files.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// stream and opened are separate because fopen can succeed and ov_open_callbacks still fail; then
// there is a FILE to close but no vorbisfile handle to clear.
struct JxOggState {
  OggVorbis_File file{};
  FILE* stream = nullptr;
  bool opened = false;
  int channels = 0;
};

namespace {

size_t OggReadCallback(void* ptr, size_t size, size_t count, void* source) {
  return std::fread(ptr, size, count, static_cast<FILE*>(source));
}
int OggSeekCallback(void* source, ogg_int64_t offset, int whence) {
  return fseeko(static_cast<FILE*>(source), static_cast<off_t>(offset), whence);
}
long OggTellCallback(void* source) { return static_cast<long>(ftello(static_cast<FILE*>(source))); }
// The reader closes the file itself, after vorbisfile has let go of it.
int OggCloseCallback(void*) { return 0; }

}  // namespace

COggVorbisReader::COggVorbisReader() : m_state(std::make_unique<JxOggState>()) {}

COggVorbisReader::~COggVorbisReader() { CloseSource(); }

HRESULT COggVorbisReader::OpenSource(const char* path) {
  JxOggState& s = *m_state;
  s.stream = std::fopen(JxToNativePath(path).c_str(), "rbe");
  if (!s.stream) return JX_E_FILE_NOT_FOUND;
  ov_callbacks callbacks{OggReadCallback, OggSeekCallback, OggCloseCallback, OggTellCallback};
  // From here on a failure returns without closing anything; CloseSource does that from the state
  // left in s.
  if (ov_open_callbacks(s.stream, &s.file, nullptr, 0, callbacks) != 0) return VFW_E_INVALID_FILE_FORMAT;
  s.opened = true;
  vorbis_info* vi = ov_info(&s.file, -1);
  const ogg_int64_t total = ov_pcm_total(&s.file, -1);
  if (!vi || vi->channels < 1 || vi->channels > 8 || vi->rate < 1 || total <= 0 || !ov_seekable(&s.file))
    return VFW_E_INVALID_FILE_FORMAT;
  s.channels = vi->channels;
  m_info.dwAudioType = JX_AUDIOTYPE_DECODED;
  m_info.dwSourceFormatTag = WAVE_FORMAT_VORBIS;
  m_info.llLength = total;
  JxFillAudioInfoFormat(m_info, WAVE_FORMAT_PCM, static_cast<DWORD>(vi->rate), static_cast<DWORD>(vi->channels), 16);
  std::strcpy(m_info.szFormatName, "Ogg Vorbis");
  return S_OK;
}

void COggVorbisReader::CloseSource() {
  JxOggState& s = *m_state;
  // ov_clear goes first because the vorbisfile handle still refers to the stream. Resetting both
  // fields lets the destructor call this again after an earlier close.
  if (s.opened) ov_clear(&s.file);
  s.opened = false;
  if (s.stream) std::fclose(s.stream);
  s.stream = nullptr;
}

LONGLONG COggVorbisReader::ReadFrames(LONGLONG position, BYTE* destination, LONGLONG frames) {
  JxOggState& s = *m_state;
  // Sequential reads skip the seek, as vorbisfile already stands at position.
  if (ov_pcm_tell(&s.file) != position && ov_pcm_seek(&s.file, position) != 0) return -1;
  const LONGLONG block = m_info.dwBlockAlign;
  LONGLONG bytes = frames * block, done = 0;
  int section = 0;
  int holes = 0;
  while (done < bytes) {
    const int step = static_cast<int>(std::min<LONGLONG>(bytes - done, 1 << 16));
    long got = ov_read(&s.file, reinterpret_cast<char*>(destination + done), step, 0, 2, 1, &section);
    // The first 63 gaps of a call are skipped. The 64th, like other errors or the end of the data
    // (0), ends the loop, and the frames decoded so far are returned.
    if (got == OV_HOLE && ++holes < 64) continue;  // a gap in the data: go on after it
    if (got <= 0) break;
    // A chained stream whose next part has other channels is not delivered.
    vorbis_info* vi = ov_info(&s.file, section);
    if (!vi || vi->channels != s.channels) break;
    done += got;
  }
  return done / block;
}
