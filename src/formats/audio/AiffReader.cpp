/*
 * Turns an AIFF or AIFF-C file into a layout record and then into sample frames in WAV byte order.
 * OpenSource opens the descriptor, lets JxReadAiffLayout walk the chunks through a read callback,
 * and copies the result into m_info. ReadFrames then relies on m_layout and on the block size in
 * m_info, so it needs a successful OpenSource first. The parser touches bytes only through the
 * callback and therefore works on any source that can answer one.
 */
#include "formats/audio/AiffReader.h"

#include "platform/win/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

DWORD AiffBe32(const BYTE* p) { return (static_cast<DWORD>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
WORD AiffBe16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }
constexpr DWORD AiffId(char a, char b, char c, char d) {
  return (static_cast<DWORD>(static_cast<BYTE>(a)) << 24) | (static_cast<BYTE>(b) << 16) |
         (static_cast<BYTE>(c) << 8) | static_cast<BYTE>(d);
}

// All or nothing: pread may return fewer bytes than asked, so the loop continues until count is
// reached, and an end of file before that counts as failure.
bool AiffReadFd(void* context, LONGLONG offset, void* buffer, DWORD count) {
  int fd = *static_cast<int*>(context);
  BYTE* out = static_cast<BYTE*>(buffer);
  DWORD done = 0;
  while (done < count) {
    ssize_t got = pread(fd, out + done, count - done, offset + done);
    if (got <= 0) return false;
    done += static_cast<DWORD>(got);
  }
  return true;
}

}  // namespace

// The mantissa carries its integer bit explicitly, hence the extra 63 in the shift. For 44100 Hz
// the bytes are 40 0E AC 44 and six zeros: exponent 16398, so the mantissa is scaled by
// 2^(16398-16383-63) = 2^-48, which leaves 0xAC44 = 44100.
double JxAiffExtendedToDouble(const BYTE b[10]) {
  const int sign = (b[0] & 0x80) ? -1 : 1;
  const int exponent = ((b[0] & 0x7F) << 8) | b[1];
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa = (mantissa << 8) | b[2 + i];
  if (exponent == 0x7FFF || mantissa == 0 || sign < 0) return 0.0;
  double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  // Exponents below 0x7FFF can still exceed the range of a double, where ldexp gives infinity.
  return std::isfinite(value) ? value : 0.0;
}

// COMM and SSND may come in either order, so the loop only collects their values and the checks
// that need both wait until it ends. The layout is reset first and filled on the way, so its
// contents count only when S_OK is returned.
HRESULT JxReadAiffLayout(JxAiffReadFn read, void* context, LONGLONG size, JxAiffLayout& layout) {
  layout = JxAiffLayout{};
  BYTE head[12];
  if (size < 12 || !read(context, 0, head, 12)) return VFW_E_INVALID_FILE_FORMAT;
  if (AiffBe32(head) != AiffId('F', 'O', 'R', 'M')) return VFW_E_INVALID_FILE_FORMAT;
  const DWORD form = AiffBe32(head + 8);
  const bool isAifc = form == AiffId('A', 'I', 'F', 'C');
  if (!isAifc && form != AiffId('A', 'I', 'F', 'F')) return VFW_E_INVALID_FILE_FORMAT;
  // The form may claim more than the file holds (a cut-off copy): walk only what exists.
  const LONGLONG formEnd = std::min<LONGLONG>(size, 8 + static_cast<LONGLONG>(AiffBe32(head + 4)));

  bool haveComm = false, haveSsnd = false;
  DWORD frameCount = 0;
  LONGLONG ssndData = 0, ssndBytes = 0;
  LONGLONG at = 12;
  while (at + 8 <= formEnd) {
    BYTE ck[8];
    if (!read(context, at, ck, 8)) break;
    const DWORD id = AiffBe32(ck);
    const LONGLONG ckSize = AiffBe32(ck + 4);
    const LONGLONG data = at + 8;
    // Bytes of the chunk that really exist: an SSND claiming 1,000,000 bytes with 4,000 left in
    // the form gives 4,000.
    const LONGLONG inFile = std::min(ckSize, formEnd - data);
    if (id == AiffId('C', 'O', 'M', 'M')) {
      BYTE c[22] = {};
      // COMM holds channels (2), frames (4), bits (2) and rate (10), 18 bytes in all; AIFF-C adds
      // the 4-byte compression code.
      const DWORD need = isAifc ? 22 : 18;
      if (inFile < need || !read(context, data, c, need)) return VFW_E_INVALID_FILE_FORMAT;
      layout.channels = AiffBe16(c);
      frameCount = AiffBe32(c + 2);
      layout.bits = AiffBe16(c + 6);
      const double rate = JxAiffExtendedToDouble(c + 8);
      // The converter's 0 for unusable rates is refused here too.
      if (rate < 1.0 || rate > 1.0e6) return VFW_E_INVALID_FILE_FORMAT;
      layout.sampleRate = static_cast<DWORD>(std::lround(rate));
      layout.compression = isAifc ? AiffBe32(c + 18) : AiffId('N', 'O', 'N', 'E');
      haveComm = true;
    } else if (id == AiffId('S', 'S', 'N', 'D')) {
      BYTE s[8];
      if (inFile < 8 || !read(context, data, s, 8)) return VFW_E_INVALID_FILE_FORMAT;
      // SSND data starts with an offset and a block size, 4 bytes each; the sound begins offset
      // bytes after them.
      const LONGLONG offset = AiffBe32(s);
      if (offset > inFile - 8) return VFW_E_INVALID_FILE_FORMAT;
      ssndData = data + 8 + offset;
      ssndBytes = inFile - 8 - offset;
      haveSsnd = true;
    }
    // Chunks are padded to an even length: a size of 5 advances by 6. The 64-bit sum cannot wrap,
    // so the walk always moves forward.
    at = data + ckSize + (ckSize & 1);
  }
  if (!haveComm || !haveSsnd) return VFW_E_INVALID_FILE_FORMAT;
  if (layout.channels == 0 || layout.channels > 8) return VFW_E_INVALID_FILE_FORMAT;

  const DWORD c = layout.compression;
  if (c == AiffId('N', 'O', 'N', 'E') || c == AiffId('t', 'w', 'o', 's') || c == AiffId('s', 'o', 'w', 't')) {
    if (layout.bits < 1 || layout.bits > 32) return VFW_E_INVALID_FILE_FORMAT;
    // Samples fill whole bytes: 12 bits take 2, 20 bits take 3.
    layout.bytesPerSample = (layout.bits + 7) / 8;
    layout.littleEndian = c == AiffId('s', 'o', 'w', 't');
  } else if (c == AiffId('f', 'l', '3', '2') || c == AiffId('F', 'L', '3', '2')) {
    layout.isFloat = true;
    layout.bits = 32;
    layout.bytesPerSample = 4;
  } else if (c == AiffId('f', 'l', '6', '4') || c == AiffId('F', 'L', '6', '4')) {
    layout.isFloat = true;
    layout.bits = 64;
    layout.bytesPerSample = 8;
  } else {
    return VFW_E_UNSUPPORTED_AUDIO;
  }
  layout.dataOffset = ssndData;
  const LONGLONG block = static_cast<LONGLONG>(layout.channels) * layout.bytesPerSample;
  // The smaller of the declared count and the whole frames present: 4,002 bytes of 16-bit stereo
  // hold 1,000 frames. The checks above keep block from being zero.
  layout.frames = std::min<LONGLONG>(frameCount, ssndBytes / block);
  if (layout.frames <= 0) return VFW_E_INVALID_FILE_FORMAT;
  return S_OK;
}

CAiffReader::~CAiffReader() { CloseSource(); }

// Error returns leave the descriptor open, because the base class's Open calls CloseSource after
// any failure.
HRESULT CAiffReader::OpenSource(const char* path) {
  m_fd = ::open(JxToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) return JX_E_FILE_NOT_FOUND;
  struct stat st {};
  // A directory can also be opened read-only, so the file type is checked separately.
  if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return JX_E_FILE_NOT_FOUND;
  HRESULT hr = JxReadAiffLayout(AiffReadFd, &m_fd, st.st_size, m_layout);
  if (hr != S_OK) return hr;
  m_info.dwAudioType = m_layout.isFloat ? JX_AUDIOTYPE_FLOAT : JX_AUDIOTYPE_PCM;
  m_info.dwSourceFormatTag = m_layout.isFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
  // Must precede JxFillAudioInfoFormat, which works out the duration from this length.
  m_info.llLength = m_layout.frames;
  JxFillAudioInfoFormat(m_info, m_layout.isFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM, m_layout.sampleRate,
                        m_layout.channels, m_layout.bytesPerSample * 8);
  std::strcpy(m_info.szFormatName, m_layout.isFloat ? "AIFF Float" : "AIFF PCM");
  return S_OK;
}

void CAiffReader::CloseSource() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

LONGLONG CAiffReader::ReadFrames(LONGLONG position, BYTE* destination, LONGLONG frames) {
  const LONGLONG block = m_info.dwBlockAlign;
  const LONGLONG bytes = frames * block;
  LONGLONG done = 0;
  while (done < bytes) {
    ssize_t got = pread(m_fd, destination + done, static_cast<size_t>(std::min<LONGLONG>(bytes - done, 1 << 30)),
                        m_layout.dataOffset + position * block + done);
    if (got < 0) return -1;
    if (got == 0) break;
    done += got;
  }
  // A cut-off last frame is dropped: 10 bytes at 4 bytes a frame count as 2 frames.
  const LONGLONG whole = done / block;
  const DWORD width = m_layout.bytesPerSample;
  BYTE* p = destination;
  const LONGLONG samples = whole * m_layout.channels;
  // Flipping the top bit adds 128: signed 0x00 becomes 0x80, and 0x80 becomes 0x00.
  if (width == 1) {
    // AIFF holds signed bytes, WAV unsigned ones.
    for (LONGLONG i = 0; i < samples; ++i) p[i] ^= 0x80;
  } else if (!m_layout.littleEndian) {
    // Reversing the bytes serves integers and floats alike, since only their order differs.
    for (LONGLONG i = 0; i < samples; ++i, p += width) std::reverse(p, p + width);
  }
  return whole;
}
