// The DV writer behind the DV output module: one pipeline of stages, each
// with one job, fed on the export's thread.
//
//   pictures (packed RGB24 DIBs) -> scaler (to yuv420p for PAL, yuv411p for
//   NTSC) -> DV encoder ("dvvideo") -> aspect patcher (stamps 16:9 or 4:3
//   through the sample aspect ratio) -> mixer (merges already compressed DV
//   frames of unchanged material by time, without re-encoding) -> AVI
//   multiplexer (sound as a second PCM stream: a type-2 DV AVI) -> tee (a
//   byte-counting writer into the file).
//
// Every stage must be made, or the pipeline is not opened: a DV file without
// its picture path is never written. The mixer is made only when compressed
// frames are to come.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "video/bitmaps/LpbiLayout.h"
#include "platform/win/WinTypes.h"

struct DvPipelineFormat {
  bool ntsc = false;
  bool wide = false;  // 16:9
  // PCM sound of the second stream; 0 channels: pictures only.
  int sampleRate = 48000;
  int channels = 2;
  // Compressed frames will be merged in.
  bool withMixer = false;
};

class CDvPipeline {
 public:
  CDvPipeline();
  ~CDvPipeline();
  CDvPipeline(const CDvPipeline&) = delete;
  CDvPipeline& operator=(const CDvPipeline&) = delete;

  // Makes every stage and opens the file; false (and nothing open) when a
  // stage cannot be made or the file cannot be written.
  bool Open(const std::string& fileName, const DvPipelineFormat& format);
  bool IsOpen() const;
  // One picture: a packed bottom-up RGB24 DIB of 720 x 576 or 480, shown at
  // frame `frame` of the file.
  bool WritePicture(const BITMAPINFOHEADER* picture, int64_t frame);
  // One DV frame as it stands (120,000 or 144,000 bytes), at frame `frame`.
  bool WriteCompressed(const void* data, size_t size, int64_t frame);
  // Interleaved 16-bit samples.
  bool WriteSound(const void* samples, DWORD count);
  // Ends the streams and completes the file; false when that failed.
  bool Close();
  // Bytes that went through the tee into the file so far.
  uint64_t BytesPassed() const;

  // Stage names, for the test seam below.
  static constexpr const char* kScaler = "scaler";
  static constexpr const char* kEncoder = "encoder";
  static constexpr const char* kPatcher = "patcher";
  static constexpr const char* kMixer = "mixer";
  static constexpr const char* kMultiplexer = "multiplexer";
  static constexpr const char* kTee = "tee";

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// Tests: a stage of this name is not made (null: every stage is made).
void SetDvPipelineWithheldStage(const char* stage);
