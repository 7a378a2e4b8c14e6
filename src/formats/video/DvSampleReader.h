// The raw samples of a DV file (type 1 or type 2 DV AVI, or a plain DV
// stream): each DV frame as it is stored, and the 16-bit sound that belongs
// to it, found by time. The picture frames go one after the other; a read
// that does not follow the last one seeks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/dshow/DShow.h"

struct AVFormatContext;
struct AVPacket;

class CDvSampleReader {
 public:
  CDvSampleReader() = default;
  ~CDvSampleReader();
  CDvSampleReader(const CDvSampleReader&) = delete;
  CDvSampleReader& operator=(const CDvSampleReader&) = delete;

  // S_OK when the file has a DV video stream; *hasSound tells whether it
  // has a 16-bit PCM sound stream too.
  HRESULT Open(const char* path, bool* hasSound);
  void Close();
  bool IsOpen() const { return video_ != nullptr; }

  // One sample buffer as large as a stream's largest sample.
  HRESULT GetAllocatorProperties(DWORD stream, ALLOCATOR_PROPERTIES* properties) const;
  // A deep copy of a stream's media type (FreeMediaType frees it).
  HRESULT GetMediaType(DWORD stream, AM_MEDIA_TYPE* type) const;
  // The sample of the stream shown at the time: the DV frame, or the sound
  // of that frame's time span. The data stays valid until the next read of
  // the stream. VFW_E_NOT_FOUND past the end and for a frame cut short.
  HRESULT ReadSample(DWORD stream, LONGLONG positionMs, const BYTE** data, LONG* size);

  double FrameMs() const { return frameMs_; }
  LONG FrameBytes() const { return frameBytes_; }

 private:
  bool ReadVideoFrame(int64_t frame);
  bool FillSound(int64_t first, int64_t end);

  AVFormatContext* video_ = nullptr;  // for the pictures
  AVFormatContext* sound_ = nullptr;  // for the sound, read on its own
  AVPacket* packet_ = nullptr;
  int videoStream_ = -1;
  int soundStream_ = -1;
  double frameMs_ = 40.0;
  int rateNum_ = 25, rateDen_ = 1;
  LONG frameBytes_ = 0;
  int sampleRate_ = 48000;
  int channels_ = 2;
  int64_t nextFrame_ = -1;  // the frame the next sequential read gives
  std::vector<uint8_t> frame_;
  // Decoded sound from soundStart_ (in sample frames) on.
  std::vector<uint8_t> soundBuffer_;
  int64_t soundStart_ = 0;
  bool soundEnded_ = false;
  std::vector<uint8_t> soundOut_;
};
