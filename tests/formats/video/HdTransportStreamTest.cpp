// An 8 s 1280x720 MPEG-2 transport stream, as an HDV camcorder's tape is
// recorded, with and without MPEG audio: the reader counts ffmpeg's pictures
// and its last frame is ffmpeg's last picture.
#include "formats/support/FfmpegTool.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The size testsrc is asked for in Hd(). ReaderPicture returns nothing for any other size, so all
// three must change together.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The number of pictures ffmpeg decodes from the file.
int64_t FfmpegPictureCount(const std::string& path) {
  // The scratch file lies beside the fixture and is removed once measured. A failed run gives -1,
  // which can't pass for a count.
  const std::string out = path + ".grey";
  // Each picture is shrunk to 4x4 grey pixels, 16 bytes, so the file's size gives the count: 3200
  // bytes are 200 pictures. Passthrough keeps ffmpeg from repeating or dropping pictures to hold a
  // constant rate.
  if (!readerfix::RunFfmpeg({"-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-s", "4x4", "-pix_fmt", "gray",
                             "-f", "rawvideo", out}))
    return -1;
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(out));
  std::filesystem::remove(out);
  return bytes / 16;
}

// ffmpeg's picture n as 24-bit B, G, R rows, top-down.
std::vector<uint8_t> FfmpegPicture(const std::string& path, int64_t n) {
  const std::string out = path + ".bgr";
  // The filter's n counts from 0, so the last of 200 pictures is 199. The comma is escaped because
  // a bare one would end the filter.
  if (!readerfix::RunFfmpeg({"-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-vf",
                             "select=eq(n\\," + std::to_string(n) + ")", "-frames:v", "1", "-pix_fmt", "bgr24", "-f",
                             "rawvideo", out}))
    return {};
  std::vector<uint8_t> bytes = ReadAll(out);
  std::filesystem::remove(out);
  return bytes;
}

// Gives the picture in the layout of FfmpegPicture, or nothing on failure or a wrong size, which
// the caller's size check then reports.
std::vector<uint8_t> ReaderPicture(IJXVideoStream* stream, LONGLONG frameNumber) {
  IJXVideoFrame* frame = nullptr;
  if (stream->GetFrame(JX_SEEK_FRAME, frameNumber, &MEDIASUBTYPE_RGB24, 0, &frame) != S_OK || !frame) return {};
  LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
  std::vector<uint8_t> out;
  if (dib->biWidth == kWidth && dib->biHeight == kHeight) {
    const size_t stride = (static_cast<size_t>(kWidth) * 3 + 3) & ~size_t{3};
    const uint8_t* bits = reinterpret_cast<const uint8_t*>(dib + 1);
    for (int y = 0; y < kHeight; ++y) {
      // The rows are stored bottom-up: the top row, y = 0, is read from stored row 719.
      const uint8_t* row = bits + stride * static_cast<size_t>(kHeight - 1 - y);
      out.insert(out.end(), row, row + kWidth * 3);
    }
  }
  // The bits belong to the frame, so it is released only after the rows are copied.
  frame->Release();
  return out;
}

struct StreamCase {
  const char* name;
  std::vector<std::string> arguments;
};

// An ffmpeg option applies to the next file named. With nothing but output options added, "-t 8"
// limits the output; when a second input follows, it limits that input instead, so such a case
// must bring its own "-t 8" for the output or the endless test picture would never stop.
std::vector<std::string> Hd(std::vector<std::string> more) {
  std::vector<std::string> a = {"-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25", "-t", "8"};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

class HdTransportStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(HdTransportStream, LastsItsEightSecondsAndEndsOnFfmpegsLastPicture) {
  const StreamCase& c = GetParam();
  const std::string path = readerfix::FfmpegFixture(c.name, c.arguments);
  ASSERT_FALSE(path.empty()) << "ffmpeg could not write " << c.name;
  const int64_t count = FfmpegPictureCount(path);
  ASSERT_EQ(count, 200) << c.name;

  IJXVideoImportPlugIn* module = CreateDllAviReader();
  ASSERT_NE(module, nullptr);
  IJXVideoStream* stream = nullptr;
  ASSERT_EQ(module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)), S_OK);
  // The stream interface holds its own reference, so the module's can go now.
  module->Release();
  ASSERT_EQ(stream->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
  LONGLONG frames = 0, ms = 0;
  ASSERT_EQ(stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_FRAMES, &frames), S_OK);
  ASSERT_EQ(stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &ms), S_OK);
  EXPECT_EQ(frames, count) << c.name;
  EXPECT_EQ(ms, 8000) << c.name;

  const std::vector<uint8_t> reference = FfmpegPicture(path, count - 1);
  ASSERT_EQ(reference.size(), static_cast<size_t>(kWidth) * kHeight * 3);
  // The second number, 210, lies past the end and must still give the last picture, not a failure.
  for (LONGLONG n : {static_cast<LONGLONG>(count - 1), static_cast<LONGLONG>(count + 10)}) {
    const std::vector<uint8_t> got = ReaderPicture(stream, n);
    ASSERT_EQ(got.size(), reference.size()) << c.name << " frame " << n;
    EXPECT_GE(readerfix::Psnr(got.data(), reference.data(), got.size()), 35.0) << c.name << " frame " << n;
  }
  stream->Release();
}

// Names go by position: a third case would also be called WithMp2Sound, and gtest refuses
// duplicate names.
INSTANTIATE_TEST_SUITE_P(
    Hdv, HdTransportStream,
    ::testing::Values(StreamCase{"hd.m2t", Hd({"-c:v", "mpeg2video", "-f", "mpegts"})},
                      StreamCase{"hdsound.m2t", Hd({"-f", "lavfi", "-i", "sine=r=48000", "-t", "8", "-c:v",
                                                    "mpeg2video", "-c:a", "mp2", "-f", "mpegts"})}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.index == 0 ? "VideoOnly" : "WithMp2Sound"; });

}  // namespace
