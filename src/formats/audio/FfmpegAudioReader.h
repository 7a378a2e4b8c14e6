// The decoding audio reader: any sound FFmpeg reads (MP3, Windows Media audio,
// the sound track of a video, compressed WAV data), delivered as interleaved
// 16-bit PCM. Reads at any sample frame: sequential reads continue the
// decoder, other positions seek back to a key point and decode forward.
// Sample positions are those of one continuous decode from the start, never
// container time stamps: opening compressed sound decodes it once to count
// the samples of each packet (kept for the few files opened last).
#pragma once

#include "formats/audio/AudioReaderBase.h"

#include <memory>
#include <vector>

struct JxFfmpegAudioState;

// How many files' sample maps are kept.
size_t JxKeptSampleMapCount();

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
  // Uncompressed sound, positioned by its stamps.
  bool SeekTo(LONGLONG position);
  // Decodes the next packet(s) until some samples arrive; false at the end or on error.
  bool DecodeMore();
  LONGLONG ReadExact(LONGLONG position, BYTE* destination, LONGLONG frames);

  bool OpenDecoder();
  // Compressed sound, positioned by the sample map.
  bool ResetDecoder();
  bool SeekToStreamStart();
  bool BuildSampleMap();
  int32_t IdentifyPacket() const;  // the read packet's ordinal; -1 unknown
  void ReceiveInto(std::vector<BYTE>& out);
  void Place(LONGLONG begin, const BYTE* data, size_t frames);
  bool SeekToPacket(int32_t packet);
  bool DecodeMapped();  // one more packet's samples into the pending run
  LONGLONG ReadMapped(LONGLONG position, BYTE* destination, LONGLONG frames);

  std::unique_ptr<JxFfmpegAudioState> m_state;
};
