// Type-1 DV AVI files: the head at its documented offsets, what ffprobe and
// ffmpeg read from them, the frames byte for byte, and the OpenDML layout
// past a RIFF's limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DvTapeFixture.h"
#include "capture/dvcontroller/DvAviWriter.h"

namespace {

// The bytes come unformatted through streambuf iterators, so whitespace values survive. A file
// that can't be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Reads a little-endian value, as RIFF stores them: 40 9C 00 00 gives 40000. The top byte is
// widened to unsigned first, since 0x80 or more shifted by 24 would not fit a signed int. The
// index isn't checked, so callers must know the file is long enough.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
std::string Fourcc(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

class DvAviWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    // The variable must be set, because a std::string can't be built from a null pointer. The
    // test's name in the path keeps each test's files apart.
    folder_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/dvavi-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Writes the tape's frames; the tape's bytes.
  std::vector<uint8_t> Write(bool pal, const std::string& path, uint64_t riffLimit = kDvAviRiffLimit) {
    const std::string tape = dvfix::DvTape(pal);
    // EXPECT rather than ASSERT here: a fatal assertion needs a function that returns void.
    EXPECT_FALSE(tape.empty());
    std::vector<uint8_t> bytes = ReadAll(tape);
    const size_t frame = pal ? kDvPalFrameBytes : kDvNtscFrameBytes;
    CDvAviWriter writer;
    // The limit is set before Open, so it holds from the first frame on.
    writer.SetRiffLimit(riffLimit);
    EXPECT_TRUE(writer.Open(path));
    // Stops at the last whole frame; a shorter tail would not be written but would still be in the
    // returned bytes.
    for (size_t at = 0; at + frame <= bytes.size(); at += frame) EXPECT_TRUE(writer.WriteFrame(&bytes[at], frame));
    EXPECT_TRUE(writer.Close());
    return bytes;
  }
  std::string folder_;
};

TEST_F(DvAviWriterTest, TheHeadSitsAtItsDocumentedOffsets) {
  const std::string path = folder_ + "/pal.avi";
  const std::vector<uint8_t> tape = Write(true, path);
  const std::vector<uint8_t> file = ReadAll(path);
  // Fatal, because the fixed offsets read below would run past the end of a shorter file.
  ASSERT_GT(file.size(), 4612u);
  EXPECT_EQ(Fourcc(file, 0), "RIFF");
  EXPECT_EQ(U32(file, 4), file.size() - 8);
  EXPECT_EQ(Fourcc(file, 8), "AVI ");
  EXPECT_EQ(Fourcc(file, 24), "avih");
  // Microseconds a frame: 1,000,000 / 25 for PAL.
  EXPECT_EQ(U32(file, 32), 40000u);
  EXPECT_EQ(U32(file, 48), 50u);
  EXPECT_EQ(Fourcc(file, 108), "iavs");
  EXPECT_EQ(Fourcc(file, 112), "dvsd");
  // Scale 1 and rate 25 give 25 frames a second; the stream's length follows at 140.
  EXPECT_EQ(U32(file, 128), 1u);
  EXPECT_EQ(U32(file, 132), 25u);
  EXPECT_EQ(U32(file, 140), 50u);
  EXPECT_EQ(Fourcc(file, 164), "strf");
  EXPECT_EQ(U32(file, 168), 32u);
  EXPECT_NE(U32(file, 172 + 16), 0u);  // the picture's source pack of the first frame
  EXPECT_EQ(Fourcc(file, 204), "indx");
  EXPECT_EQ(U32(file, 204 + 12), 1u);   // one RIFF, one standard index
  // The super index's entries start 32 bytes into the chunk, and an entry's duration is 12 bytes
  // into it.
  EXPECT_EQ(U32(file, 204 + 32 + 12), 50u);
  EXPECT_EQ(Fourcc(file, 4352 - 8), "dmlh");
  EXPECT_EQ(U32(file, 4352), 50u);
  EXPECT_EQ(Fourcc(file, 4608), "movi");
  // The frames, each in its "00__" chunk, equal the tape's.
  for (size_t i = 0; i < 50; ++i) {
    // An 8-byte chunk header precedes each frame. The frame size is even, so no pad byte shifts
    // the next chunk.
    const size_t chunk = 4612 + i * (8 + kDvPalFrameBytes);
    ASSERT_EQ(Fourcc(file, chunk), "00__");
    ASSERT_EQ(U32(file, chunk + 4), kDvPalFrameBytes);
    ASSERT_EQ(std::memcmp(&file[chunk + 8], &tape[i * kDvPalFrameBytes], kDvPalFrameBytes), 0) << i;
  }
  // The standard index, then the old index with one entry a frame.
  const size_t ix = 4612 + 50 * (8 + kDvPalFrameBytes);
  EXPECT_EQ(U32(file, 204 + 32), ix);
  EXPECT_EQ(Fourcc(file, ix), "ix00");
  EXPECT_EQ(U32(file, ix + 12), 50u);
  EXPECT_EQ(U32(file, ix + 32), 4612u + 8 - 4600);  // the first frame's data, from the movie list
  const size_t idx1 = ix + 32 + 8 * 50;
  // The list's size counts from its "movi" type at 4608 to the old index, so it takes in the
  // standard index too.
  EXPECT_EQ(U32(file, 4600 + 4), idx1 - 4608);
  EXPECT_EQ(Fourcc(file, idx1), "idx1");
  EXPECT_EQ(U32(file, idx1 + 4), 16u * 50);
  // Old index offsets count from "movi", unlike the standard index's. The second chunk lies past
  // the 4-byte type, one 8-byte header and one frame.
  EXPECT_EQ(U32(file, idx1 + 8 + 16 * 1 + 8), 4u + 8 + kDvPalFrameBytes);
}

TEST_F(DvAviWriterTest, FfprobeReadsDvPicturesAndSound) {
  for (const bool pal : {true, false}) {
    SCOPED_TRACE(pal ? "PAL" : "NTSC");
    const std::string path = folder_ + (pal ? "/pal.avi" : "/ntsc.avi");
    const std::vector<uint8_t> tape = Write(pal, path);
    EXPECT_EQ(readerfix::FfprobeStream(path, "v:0", "stream=codec_name,width,height"),
              (std::vector<std::string>{"dvvideo", "720", pal ? "576" : "480"}));
    EXPECT_EQ(readerfix::FfprobeStream(path, "a:0", "stream=codec_name,sample_rate,channels"),
              (std::vector<std::string>{"pcm_s16le", "48000", "2"}));
    // The pictures come back as the tape's frames, every one; the sound is
    // two seconds long.
    const std::string copy = path + ".dv";
    // Stream copy doesn't re-encode, so the output can be compared byte for byte.
    ASSERT_TRUE(readerfix::RunFfmpeg({"-i", path, "-map", "0:v", "-c", "copy", "-f", "rawvideo", copy}));
    EXPECT_TRUE(ReadAll(copy) == tape);
    std::vector<int16_t> samples;
    ASSERT_TRUE(readerfix::FfmpegDecodeSamples(path, 2, samples));
    // Samples are interleaved, hence the halving; 48000 a second for two seconds is 96000, with a
    // thirtieth of a second allowed either way.
    EXPECT_NEAR(static_cast<double>(samples.size()) / 2, 96000, 1600);
  }
}

TEST_F(DvAviWriterTest, PastTheRiffLimitTheFileGoesOnInOpenDmlRiffs) {
  const std::string path = folder_ + "/long.avi";
  const std::vector<uint8_t> tape = Write(true, path, 1024 * 1024);
  const std::vector<uint8_t> file = ReadAll(path);
  // Seven frames a RIFF below 1 MiB: eight RIFFs for 50 frames.
  EXPECT_EQ(U32(file, 48), 7u);
  // The main header counts the first RIFF's frames alone; the stream header and "dmlh" carry the
  // whole file's total.
  EXPECT_EQ(U32(file, 140), 50u);
  EXPECT_EQ(U32(file, 4352), 50u);
  const uint32_t riffs = U32(file, 204 + 12);
  EXPECT_EQ(riffs, 8u);
  uint32_t frames = 0;
  // Each RIFF has its own 16-byte super index entry, and their durations must add up to the total.
  for (uint32_t i = 0; i < riffs; ++i) frames += U32(file, 204 + 32 + 16 * i + 12);
  EXPECT_EQ(frames, 50u);
  // The size field leaves out its own 8 bytes, so the next RIFF starts at size plus 8.
  const size_t second = 8 + U32(file, 4);
  ASSERT_LT(second + 12, file.size());
  EXPECT_EQ(Fourcc(file, second), "RIFF");
  EXPECT_EQ(Fourcc(file, second + 8), "AVIX");
  // The movie list comes straight after "AVIX": 12 bytes of RIFF header and 8 of list header, with
  // no header list repeated.
  EXPECT_EQ(Fourcc(file, second + 20), "movi");
  // ffmpeg follows the indices through every RIFF: all frames, in order.
  const std::string copy = folder_ + "/copy.dv";
  ASSERT_TRUE(readerfix::RunFfmpeg({"-i", path, "-map", "0:v", "-c", "copy", "-f", "rawvideo", copy}));
  EXPECT_TRUE(ReadAll(copy) == tape);
}

TEST_F(DvAviWriterTest, OnlyWholeDvFramesOfOneSizeAreTaken) {
  const std::string tape = dvfix::DvTape(true);
  const std::vector<uint8_t> bytes = ReadAll(tape);
  CDvAviWriter writer;
  ASSERT_TRUE(writer.Open(folder_ + "/odd.avi"));
  EXPECT_FALSE(writer.WriteFrame(bytes.data(), 1000));
  EXPECT_TRUE(writer.WriteFrame(bytes.data(), kDvPalFrameBytes));
  // An NTSC frame has a valid size in itself, but the PAL frame before it has fixed the size for
  // this file.
  EXPECT_FALSE(writer.WriteFrame(bytes.data(), kDvNtscFrameBytes));
  EXPECT_TRUE(writer.Close());
  // Refused frames aren't counted, and the count can still be read after Close.
  EXPECT_EQ(writer.FrameCount(), 1);
  EXPECT_FALSE(writer.Open(folder_ + "/no-such-folder/x.avi"));
}

}  // namespace
