// The program's own WAV reader: RIFF "WAVE" through mmio, PCM of 8, 16, 24
// and 32 bits, 32- and 64-bit float, WAVE_FORMAT_EXTENSIBLE with a PCM or
// float sub-format, 1 to 8 channels. Sample bytes are delivered as stored.
#pragma once

#include "formats/audio/AudioReaderBase.h"
#include "platform/win/Mmio.h"

constexpr DWORD JX_WAVE_MAX_CHANNELS = 8;

// Where the sound of a WAV file lies and how it is coded.
struct JxWaveLayout {
  WAVEFORMATEXTENSIBLE format{};  // as stored (cbSize clamped to what was read)
  WORD effectiveTag = 0;          // PCM or IEEE_FLOAT for extensible files, else the stored tag
  LONGLONG dataOffset = 0;
  LONGLONG dataBytes = 0;
  LONGLONG frames = 0;
};

// Reads the "fmt " and "data" chunks of an open file. S_OK; VFW_E_INVALID_FILE_FORMAT
// when it is no RIFF WAVE file or a chunk is missing or damaged (a data chunk
// of 0 bytes included); VFW_E_UNSUPPORTED_AUDIO for a format the reader does
// not deliver as PCM (the layout is filled all the same).
HRESULT JxReadWaveLayout(HMMIO file, JxWaveLayout& layout);

class CWaveReader : public CAudioReaderBase {
 public:
  CWaveReader() = default;
  const JxWaveLayout& Layout() const { return m_layout; }

 protected:
  ~CWaveReader() override;
  HRESULT OpenSource(const char* path) override;
  void CloseSource() override;
  LONGLONG ReadFrames(LONGLONG position, BYTE* destination, LONGLONG frames) override;

 private:
  HMMIO m_file = nullptr;
  JxWaveLayout m_layout;
};
