// The decoding audio reader: any sound FFmpeg reads (MP3, Windows Media audio,
// the sound track of a video, compressed WAV data), delivered as interleaved
// 16-bit PCM. Reads at any sample frame: sequential reads continue the
// decoder, other positions seek back to a key point and decode forward.
#pragma once

#include "formats/audio/AudioReaderBase.h"

#include <memory>
#include <vector>

struct JxFfmpegAudioState;

// Codec name → audio type of the information record.
DWORD JxAudioTypeForCodec(int codecId);

class CFfmpegAudioReader : public CAudioReaderBase {
 public:
  CFfmpegAudioReader();

 protected:
  ~CFfmpegAudioReader() override;
  HRESULT OpenSource(const char* path) override;
  void CloseSource() override;
  LONGLONG ReadFrames(LONGLONG position, BYTE* destination, LONGLONG frames) override;

 private:
  bool SeekTo(LONGLONG position);
  // Decodes the next packet(s) until some samples arrive; false at the end or on error.
  bool DecodeMore();

  std::unique_ptr<JxFfmpegAudioState> m_state;
};
