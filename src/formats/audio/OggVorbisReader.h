// Ogg Vorbis through vorbisfile, fed by the reader's own file callbacks;
// delivered as interleaved 16-bit little-endian PCM with sample-exact seeks.
#pragma once

#include "formats/audio/AudioReaderBase.h"

#include <memory>

struct JxOggState;

class COggVorbisReader : public CAudioReaderBase {
 public:
  COggVorbisReader();

 protected:
  ~COggVorbisReader() override;
  HRESULT OpenSource(const char* path) override;
  void CloseSource() override;
  LONGLONG ReadFrames(LONGLONG position, BYTE* destination, LONGLONG frames) override;

 private:
  std::unique_ptr<JxOggState> m_state;
};
