// The program's own AIFF and AIFF-C reader. Big-endian chunks; the sound is
// delivered the way a WAV file holds it: 8-bit unsigned, wider samples
// little-endian signed, float as IEEE little-endian.
#pragma once

#include "formats/audio/AudioReaderBase.h"

#include <cstdint>
#include <vector>

struct JxAiffLayout {
  DWORD channels = 0;
  DWORD bits = 0;             // significant bits of a sample
  DWORD bytesPerSample = 0;   // bytes a sample occupies in the file
  DWORD sampleRate = 0;
  FOURCC compression = 0;     // 'NONE', 'twos', 'sowt', 'fl32', 'fl64' (as read, big-endian order)
  bool isFloat = false;
  bool littleEndian = false;  // 'sowt'
  LONGLONG dataOffset = 0;
  LONGLONG frames = 0;
};

// Parses an AIFF or AIFF-C image of `size` bytes read through `read` (which
// fills `count` bytes at `offset` and answers false when it cannot).
// S_OK, VFW_E_INVALID_FILE_FORMAT or VFW_E_UNSUPPORTED_AUDIO.
typedef bool (*JxAiffReadFn)(void* context, LONGLONG offset, void* buffer, DWORD count);
HRESULT JxReadAiffLayout(JxAiffReadFn read, void* context, LONGLONG size, JxAiffLayout& layout);

// The 80-bit extended float of the COMM chunk, as a double (0 for values that
// are not finite or not positive).
double JxAiffExtendedToDouble(const BYTE bytes[10]);

class CAiffReader : public CAudioReaderBase {
 public:
  CAiffReader() = default;
  const JxAiffLayout& Layout() const { return m_layout; }

 protected:
  ~CAiffReader() override;
  HRESULT OpenSource(const char* path) override;
  void CloseSource() override;
  LONGLONG ReadFrames(LONGLONG position, BYTE* destination, LONGLONG frames) override;

 private:
  int m_fd = -1;
  JxAiffLayout m_layout;
  std::vector<BYTE> m_scratch;
};
