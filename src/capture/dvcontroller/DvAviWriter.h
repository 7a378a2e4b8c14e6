// A writer of type-1 DV AVI files: one interleaved stream ("iavs", handler
// "dvsd") whose chunks ("00__") are whole DV frames, sound and pictures
// together. The first RIFF ("AVI ") carries the old index ("idx1"); past
// 1 GiB the file goes on in "AVIX" RIFFs, and every RIFF's movie list ends
// with a standard index ("ix00") that the super index ("indx") of the stream
// header points to, with the whole frame count in "odml"/"dmlh".
//
// Layout of the head, at fixed offsets (little-endian):
//   0 "RIFF" size "AVI "        12 "LIST" size "hdrl"
//   24 "avih" 56                 32 dwMicroSecPerFrame (40000 / 33367), 48 dwTotalFrames (first RIFF)
//   88 "LIST" size "strl"        100 "strh" 56: 108 "iavs", 112 "dvsd", 128 dwScale, 132 dwRate, 140 dwLength
//   164 "strf" 32 (DVINFO: the AAUX and VAUX source and control packs of the first frame)
//   204 "indx" (super index with kDvAviSuperIndexEntries entries of 16 bytes)
//   then "LIST" size "odml" with "dmlh" 248 (dwTotalFrames), then "LIST" size "movi".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr uint32_t kDvPalFrameBytes = 144000;
constexpr uint32_t kDvNtscFrameBytes = 120000;
constexpr int kDvAviSuperIndexEntries = 256;
// Where a RIFF ends and the next begins.
constexpr uint64_t kDvAviRiffLimit = 1024ull * 1024 * 1024;

class CDvAviWriter {
 public:
  CDvAviWriter() = default;
  ~CDvAviWriter();
  CDvAviWriter(const CDvAviWriter&) = delete;
  CDvAviWriter& operator=(const CDvAviWriter&) = delete;

  // Pictures only: a video stream ("vids", handler "dvsd", a bitmap header
  // as its format, chunks "00dc"), for a recording whose sound goes into a
  // file of its own; every offset after the format is 8 bytes later. Set
  // before Open.
  void SetVideoOnly(bool videoOnly);
  bool VideoOnly() const { return videoOnly_; }
  // Creates (replaces) the file. The first frame decides PAL or NTSC and
  // the stream format; false when the file cannot be made.
  bool Open(const std::string& path);
  // One DV frame (144000 bytes PAL, 120000 NTSC); false on a short frame,
  // another frame size than the first, or a write error.
  bool WriteFrame(const uint8_t* frame, size_t size);
  // Writes the indices and the sizes; false when a write failed. The file
  // is then complete up to the last frame written.
  bool Close();

  bool IsOpen() const { return file_ != nullptr; }
  int64_t FrameCount() const { return frames_; }
  uint64_t BytesWritten() const { return position_; }
  const std::string& Path() const { return path_; }
  // Lowers the RIFF limit (tests of the OpenDML layout).
  void SetRiffLimit(uint64_t limit) { riffLimit_ = limit; }

 private:
  struct Riff {
    uint64_t start = 0;      // offset of "RIFF"
    uint64_t movi = 0;       // offset of the movie list's "LIST"
    std::vector<uint32_t> offsets;  // chunk data offsets relative to movi + 8
  };
  bool WriteHead(const uint8_t* frame, size_t size);
  bool EndRiff(bool last);
  bool StartRiff();
  bool Put(const void* data, size_t size);
  bool PutU32(uint32_t value);
  bool PutFourcc(const char* fourcc);
  bool Patch(uint64_t offset, uint32_t value);

  FILE* file_ = nullptr;
  bool videoOnly_ = false;
  const char* chunk_ = "00__";
  std::string path_;
  uint64_t position_ = 0;
  uint32_t frameSize_ = 0;
  int64_t frames_ = 0;
  int64_t firstRiffFrames_ = 0;
  bool failed_ = false;
  uint64_t riffLimit_ = kDvAviRiffLimit;
  uint64_t superIndex_ = 0;  // offset of "indx"
  uint64_t dmlh_ = 0;        // offset of dmlh's frame count
  std::vector<Riff> riffs_;
  struct SuperEntry {
    uint64_t offset;
    uint32_t size;
    uint32_t duration;
  };
  std::vector<SuperEntry> superEntries_;
};
