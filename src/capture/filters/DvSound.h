// The sound of a DV stream, frame by frame: libavformat's DV demuxer reads
// each frame handed to it from memory and gives back the 16-bit interleaved
// samples of its first sound pair (the second pair of a four-channel 32 kHz
// recording is left out), with the rate and channels the frame's sound
// packs name. A frame without sound, or one the demuxer cannot read, gives
// no samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;

class CDvSoundReader {
 public:
  CDvSoundReader() = default;
  ~CDvSoundReader();
  CDvSoundReader(const CDvSoundReader&) = delete;
  CDvSoundReader& operator=(const CDvSoundReader&) = delete;

  // Reads one whole DV frame; false when it gave no sound.
  bool Read(const uint8_t* frame, size_t size);
  const int16_t* Samples() const { return samples_.data(); }
  // The bytes of the last frame's samples.
  size_t SampleBytes() const { return samples_.size() * sizeof(int16_t); }
  int Rate() const { return rate_; }
  int Channels() const { return channels_; }
  // Starts again with the next frame (a new capture).
  void Reset();

 private:
  static int ReadPacket(void* opaque, uint8_t* buffer, int size);
  bool Open();
  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVPacket* packet_ = nullptr;
  const uint8_t* frame_ = nullptr;
  size_t left_ = 0;
  bool failed_ = false;
  std::vector<int16_t> samples_;
  int rate_ = 0;
  int channels_ = 0;
};
