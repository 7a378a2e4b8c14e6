// Frames fetched in any order, as a scrubbing pointer asks for them, are
// bit for bit the pictures a sequential read of the same file gives: jumps
// within a group of pictures and across groups, back and forth, repeats and
// steps of one frame, and the frames about each key picture after a jump.
// Checked on H.264 with B pictures (and reference B pictures; in MP4 with
// and without an edit list), on MPEG-2 with open groups of pictures in a programme stream,
// and on frame rates of 30000/1001 and 24000/1001 whose periods are no whole
// number of ticks.
#include "formats/support/FfmpegTool.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 72;

struct ScrubCase {
  const char* name;
  std::vector<std::string> arguments;  // ffmpeg's, before the output name
};

std::vector<std::string> Pattern(const std::string& rate, int seconds, std::vector<std::string> codec) {
  std::vector<std::string> a = {"-f", "lavfi", "-i",
                                "testsrc2=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                    ":rate=" + rate + ":duration=" + std::to_string(seconds)};
  a.insert(a.end(), codec.begin(), codec.end());
  return a;
}

const ScrubCase kCases[] = {
    {"bframes.mp4", Pattern("25", 8, {"-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-bf", "3",
                                      "-pix_fmt", "yuv420p"})},
    // Without an edit list the first picture is shown two frames after its
    // decoding time.
    {"noedits.mp4", Pattern("25", 8, {"-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-bf", "3",
                                      "-pix_fmt", "yuv420p", "-use_editlist", "0"})},
    {"ntsc.mp4", Pattern("30000/1001", 6, {"-c:v", "libx264", "-preset", "veryfast", "-g", "15", "-bf", "2",
                                            "-pix_fmt", "yuv420p"})},
    {"film.mkv", Pattern("24000/1001", 6, {"-c:v", "libx264", "-preset", "veryfast", "-g", "24", "-bf", "3",
                                            "-pix_fmt", "yuv420p"})},
    {"open.vob", Pattern("25", 6, {"-c:v", "mpeg2video", "-q:v", "3", "-g", "12", "-bf", "2", "-f", "vob"})},
    // A bare elementary stream: no times but those made up while reading.
    {"open.m2v", Pattern("30000/1001", 4, {"-c:v", "mpeg2video", "-q:v", "3", "-g", "15", "-bf", "2"})},
};

class RandomFetch : public ::testing::TestWithParam<ScrubCase> {};

IJXVideoStream* OpenReader(const std::string& path) {
  IJXVideoImportPlugIn* module = CreateDllAviReader();
  if (!module) return nullptr;
  IJXVideoStream* stream = nullptr;
  module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream));
  module->Release();
  if (stream && stream->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0) != S_OK) {
    stream->Release();
    stream = nullptr;
  }
  return stream;
}

// The picture's bytes as the reader hands them over.
std::vector<uint8_t> Picture(IJXVideoStream* stream, int64_t n) {
  IJXVideoFrame* frame = nullptr;
  if (stream->GetFrame(JX_SEEK_FRAME, n, &MEDIASUBTYPE_RGB24, 0, &frame) != S_OK || !frame) return {};
  LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
  const uint8_t* bits = reinterpret_cast<const uint8_t*>(dib + 1);
  std::vector<uint8_t> out(bits, bits + dib->biSizeImage);
  frame->Release();
  return out;
}

TEST_P(RandomFetch, AnyOrderGivesTheSequentialPictures) {
  const ScrubCase& c = GetParam();
  const std::string path = readerfix::FfmpegFixture(c.name, c.arguments);
  ASSERT_FALSE(path.empty()) << "ffmpeg could not write " << c.name;

  IJXVideoStream* sequential = OpenReader(path);
  ASSERT_NE(sequential, nullptr);
  LONGLONG count = 0;
  ASSERT_EQ(sequential->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_FRAMES, &count), S_OK);
  ASSERT_GT(count, 60);
  std::vector<std::vector<uint8_t>> reference;
  for (int64_t n = 0; n < count; ++n) {
    reference.push_back(Picture(sequential, n));
    ASSERT_FALSE(reference.back().empty()) << c.name << " frame " << n;
  }
  sequential->Release();
  // The pattern moves each frame: a neighbour's picture would be seen.
  for (int64_t n = 1; n < count; ++n) ASSERT_NE(reference[n], reference[n - 1]) << c.name << " frame " << n;

  // Random jumps, each followed now and then by a repeat, a step of one or
  // two frames or a jump back of a few.
  std::vector<int64_t> order = {count - 1, 0, count / 2, count / 2, count / 2 + 1, 3, 2, 1};
  // The frames about each key picture (every 25th frame at most), each after a
  // jump from the other end: a seek must land on the key picture before the
  // frame, never past it.
  for (int64_t k = 24; k + 3 < count; k += 25)
    for (int64_t d = 0; d < 4; ++d) {
      order.push_back(d % 2 ? 0 : count - 1);
      order.push_back(k + d);
    }
  std::mt19937 random(56);
  std::uniform_int_distribution<int64_t> pick(0, count - 1);
  std::uniform_int_distribution<int> follow(0, 5);
  while (order.size() < 160) {
    const int64_t n = pick(random);
    order.push_back(n);
    switch (follow(random)) {
      case 0: order.push_back(n); break;
      case 1: order.push_back(std::min<int64_t>(count - 1, n + 1)); break;
      case 2: order.push_back(std::min<int64_t>(count - 1, n + 2)); break;
      case 3: order.push_back(std::max<int64_t>(0, n - 3)); break;
      default: break;
    }
  }
  IJXVideoStream* scrub = OpenReader(path);
  ASSERT_NE(scrub, nullptr);
  for (size_t i = 0; i < order.size(); ++i) {
    const int64_t n = order[i];
    EXPECT_TRUE(Picture(scrub, n) == reference[static_cast<size_t>(n)])
        << c.name << " frame " << n << ", fetch " << i << " after frame " << (i ? order[i - 1] : -1);
  }
  scrub->Release();
}

INSTANTIATE_TEST_SUITE_P(Files, RandomFetch, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScrubCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
