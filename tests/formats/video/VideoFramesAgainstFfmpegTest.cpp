// Frame n is the n-th picture ffmpeg decodes from the file: checked on files
// whose stamps make that hard (1 ms time bases, open groups of pictures in an
// MPEG programme stream, an AVI with a gap after its first picture); in AVI
// files frame n is the picture shown at its time, empty chunks repeating the
// picture before.
#include "formats/support/FfmpegTool.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

struct VideoCase {
  const char* name;
  std::vector<std::string> arguments;  // ffmpeg's, before the output name
  // Frame n is the picture shown at n / rate, a picture repeated where the
  // file skips frames (AVI's empty chunks), rather than the n-th picture.
  bool asShown = false;
};

std::vector<std::string> Pattern(int rate, int seconds) {
  return {"-f", "lavfi", "-i",
          "testsrc2=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":rate=" + std::to_string(rate) +
              ":duration=" + std::to_string(seconds)};
}

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const VideoCase kCases[] = {
    // Matroska and FLV stamp in milliseconds: 41.67 ms frames at 24 per second.
    {"clip24.mkv", With(Pattern(24, 12), {"-c:v", "mpeg4", "-q:v", "3", "-g", "12"})},
    {"clip24.flv", With(Pattern(24, 12), {"-c:v", "flv1", "-q:v", "3", "-g", "12"})},
    // Open groups of pictures with B pictures in an MPEG-2 programme stream.
    {"open.mpg", With(Pattern(25, 4), {"-c:v", "mpeg2video", "-q:v", "3", "-g", "12", "-bf", "2", "-f", "vob"})},
    // The second picture stamped two ticks after the first (an empty chunk between).
    {"delayed.avi", With(Pattern(25, 2), {"-vf", "setpts=PTS+1", "-c:v", "mpeg4", "-q:v", "3"}), true},
    // Dropped frames: of every 13 chunks 11 are empty, 444 frames in all.
    {"dropped.avi",
     With(Pattern(15, 30),
          {"-t", "29.6", "-vf", "select='lt(mod(n\\,13)\\,2)'", "-fps_mode", "passthrough", "-c:v", "mpeg4", "-q:v", "3"}),
     true},
    {"clip.ogv", With(Pattern(25, 2), {"-c:v", "libtheora", "-q:v", "8"})},
    {"clip.webm", With(Pattern(24, 2), {"-c:v", "libvpx", "-b:v", "1M", "-g", "10"})},
    {"clip.mpv", With(Pattern(25, 2), {"-c:v", "mpeg2video", "-q:v", "3", "-g", "12", "-bf", "2", "-f", "mpeg2video"})},
    // A programme stream that leaves pictures of its last seconds unstamped
    // (two begin in one pack), a key picture among them, each followed by a
    // stamped key picture.
    {"unstamped.mpg", With(Pattern(25, 8), {"-c:v", "mpeg2video", "-q:v", "1", "-g", "12", "-bf", "2", "-f", "vob"})},
    // Programme streams with sound whose last picture has no stamp (it
    // begins in a pack after another picture): without B pictures, and with
    // B pictures and coarse pictures, where several pictures share a pack.
    {"unstamped-last.mpg", With(With(Pattern(25, 8), {"-f", "lavfi", "-i", "sine=d=8"}),
                                {"-c:v", "mpeg2video", "-q:v", "10", "-g", "12", "-bf", "0", "-c:a", "mp2", "-f", "vob"})},
    {"unstamped-last-b.mpg", With(With(Pattern(25, 8), {"-f", "lavfi", "-i", "sine=d=8"}),
                                  {"-c:v", "mpeg2video", "-q:v", "31", "-g", "12", "-bf", "2", "-c:a", "mp2", "-f",
                                   "vob"})},
    // Transport streams of MPEG-2 and of H.264 with B pictures, long enough
    // that the last picture's time comes from the stamps of the last seconds.
    {"clip.ts", With(Pattern(25, 6), {"-c:v", "mpeg2video", "-q:v", "3", "-g", "12", "-bf", "2", "-f", "mpegts"})},
    {"h264.ts", With(Pattern(25, 6), {"-c:v", "libx264", "-preset", "veryfast", "-bf", "3", "-g", "24", "-pix_fmt",
                                      "yuv420p", "-f", "mpegts"})},
    // Reordered pictures in MP4, whose index holds decoding times: the last
    // picture shown is not the last one stored.
    {"reordered.mp4", With(Pattern(25, 6), {"-c:v", "libx264", "-preset", "veryfast", "-bf", "3", "-g", "24",
                                            "-pix_fmt", "yuv420p"})},
};

class VideoFramesAgainstFfmpeg : public ::testing::TestWithParam<VideoCase> {};

// The reader's picture of frame n (by number or by its time), top-down B, G, R rows.
std::vector<uint8_t> ReaderPicture(IJXVideoStream* stream, DWORD mode, LONGLONG position) {
  constexpr int width = kWidth, height = kHeight;
  IJXVideoFrame* frame = nullptr;
  if (stream->GetFrame(mode, position, &MEDIASUBTYPE_RGB24, 0, &frame) != S_OK || !frame) return {};
  LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
  std::vector<uint8_t> out;
  if (dib->biWidth == width && dib->biHeight == height) {
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    const uint8_t* bits = reinterpret_cast<const uint8_t*>(dib + 1);
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = bits + stride * static_cast<size_t>(height - 1 - y);
      out.insert(out.end(), row, row + width * 3);
    }
  }
  frame->Release();
  return out;
}

TEST_P(VideoFramesAgainstFfmpeg, FrameNIsTheNthPicture) {
  const VideoCase& c = GetParam();
  const std::string path = readerfix::FfmpegFixture(c.name, c.arguments);
  ASSERT_FALSE(path.empty()) << "ffmpeg could not write " << c.name;
  readerfix::DecodedPictures reference;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(path, kWidth, kHeight, reference, c.asShown));
  const int64_t count = static_cast<int64_t>(reference.pictures.size());

  IJXVideoImportPlugIn* module = CreateDllAviReader();
  ASSERT_NE(module, nullptr);
  IJXVideoStream* stream = nullptr;
  ASSERT_EQ(module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)), S_OK);
  module->Release();
  ASSERT_EQ(stream->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
  VideoStreamInfo info{};
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  ASSERT_EQ(stream->GetStreamInfo(&info), S_OK);
  LONGLONG frames = 0;
  ASSERT_EQ(stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_FRAMES, &frames), S_OK);
  EXPECT_EQ(frames, count);

  // Start, middle and end, first backwards and forwards across seeks, then
  // the same frames asked for by their times.
  const int64_t frameList[] = {count / 2, 0, 1, 2, 12, 13, count * 3 / 4 + 1, count - 1, count / 2 + 1, 1};
  for (int pass = 0; pass < 2; ++pass) {
    for (int64_t n : frameList) {
      if (n >= count) continue;
      const LONGLONG position = pass == 0 ? n : static_cast<LONGLONG>(n * 1000 / info.vsi_FrameRate);
      const std::vector<uint8_t> got = ReaderPicture(stream, pass == 0 ? JX_SEEK_FRAME : JX_SEEK_MS, position);
      ASSERT_EQ(got.size(), reference.pictures[static_cast<size_t>(n)].size()) << c.name << " frame " << n;
      EXPECT_GE(readerfix::Psnr(got.data(), reference.pictures[static_cast<size_t>(n)].data(), got.size()), 35.0)
          << c.name << " frame " << n << (pass == 0 ? " by number" : " by time");
    }
  }
  // Past the end: the last picture.
  const std::vector<uint8_t> last = ReaderPicture(stream, JX_SEEK_FRAME, count + 50);
  ASSERT_EQ(last.size(), reference.pictures.back().size());
  EXPECT_GE(readerfix::Psnr(last.data(), reference.pictures.back().data(), last.size()), 35.0) << c.name;
  stream->Release();
}

// The programme stream fixtures above do end with a picture that has no
// stamp, which the reader's length and last picture are checked on.
TEST(VideoFramesAgainstFfmpegMpeg, TheUnstampedFixturesEndWithAnUnstampedPicture) {
  for (const VideoCase& c : kCases) {
    if (std::string(c.name).rfind("unstamped-last", 0) != 0) continue;
    const std::string path = readerfix::FfmpegFixture(c.name, c.arguments);
    ASSERT_FALSE(path.empty()) << c.name;
    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0) << c.name;
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0) << c.name;
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ASSERT_GE(video, 0) << c.name;
    AVPacket* packet = av_packet_alloc();
    int64_t lastPts = 0;
    int pictures = 0;
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == video) {
        lastPts = packet->pts;
        ++pictures;
      }
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    EXPECT_EQ(pictures, 200) << c.name;
    EXPECT_EQ(lastPts, AV_NOPTS_VALUE) << c.name;
  }
}

// The clip of 444 frames at 15 per second, 70 of them with a picture, lasts
// its 29.6 s: the empty chunks take their frame's time.
TEST(VideoFramesAgainstFfmpegAvi, EmptyChunksCountAsFrames) {
  const VideoCase& c = kCases[4];
  ASSERT_STREQ(c.name, "dropped.avi");
  const std::string path = readerfix::FfmpegFixture(c.name, c.arguments);
  ASSERT_FALSE(path.empty());
  IJXVideoImportPlugIn* module = CreateDllAviReader();
  ASSERT_NE(module, nullptr);
  IJXVideoStream* stream = nullptr;
  ASSERT_EQ(module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)), S_OK);
  module->Release();
  ASSERT_EQ(stream->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
  LONGLONG frames = 0, ms = 0;
  ASSERT_EQ(stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_FRAMES, &frames), S_OK);
  ASSERT_EQ(stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &ms), S_OK);
  EXPECT_EQ(frames, 444);
  EXPECT_EQ(ms, 29600);
  stream->Release();
}

// Frames near the end of an Ogg Theora file (with its sound, key pictures
// 64 apart), whose seeks land by bisection: each is the same picture after
// any history of seeks, on every fetch, and it is ffmpeg's.
TEST(VideoFramesAgainstFfmpegOgg, FramesNearTheEndAreTheSameAfterAnySeeks) {
  const std::string path = readerfix::FfmpegFixture(
      "long.ogv", With(With(Pattern(25, 12), {"-f", "lavfi", "-i", "sine=d=12", "-c:a", "libvorbis"}),
                       {"-c:v", "libtheora", "-q:v", "7", "-g", "64"}));
  ASSERT_FALSE(path.empty());
  readerfix::DecodedPictures reference;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(path, kWidth, kHeight, reference));
  const int64_t count = static_cast<int64_t>(reference.pictures.size());
  ASSERT_EQ(count, 300);
  const int64_t wanted[] = {count - 1, count - 3, count - 20, count - 44, count - 45};
  // Where the reader stands before each fetch.
  const int64_t before[] = {0, count / 2, count - 2, count - 60, 7, count - 1};
  std::map<int64_t, std::vector<uint8_t>> first;
  for (int round = 0; round < 3; ++round) {
    IJXVideoImportPlugIn* module = CreateDllAviReader();
    ASSERT_NE(module, nullptr);
    IJXVideoStream* stream = nullptr;
    ASSERT_EQ(module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)), S_OK);
    module->Release();
    ASSERT_EQ(stream->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
    LONGLONG frames = 0;
    ASSERT_EQ(stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_FRAMES, &frames), S_OK);
    EXPECT_EQ(frames, count);
    for (int64_t from : before) {
      for (int64_t n : wanted) {
        ASSERT_FALSE(ReaderPicture(stream, JX_SEEK_FRAME, from).empty());
        const std::vector<uint8_t> got = ReaderPicture(stream, JX_SEEK_FRAME, n);
        ASSERT_EQ(got.size(), reference.pictures[static_cast<size_t>(n)].size());
        EXPECT_GE(readerfix::Psnr(got.data(), reference.pictures[static_cast<size_t>(n)].data(), got.size()), 35.0)
            << "frame " << n << " after frame " << from << ", round " << round;
        auto seen = first.emplace(n, got);
        EXPECT_TRUE(seen.first->second == got) << "frame " << n << " after frame " << from << ", round " << round;
      }
    }
    stream->Release();
  }
}

// Frame after frame the reader decodes and converts the next pictures ahead
// while its caller works on the one it has. Whatever comes between two
// frames (a question about the stream, a jump back or ahead, another colour
// format, the same frame again after its caller drew into it), each frame is
// ffmpeg's picture, and one frame's pixels are never another's.
TEST(VideoFramesAgainstFfmpegReadingOn, EveryFrameIsItsPictureWhateverComesBetween) {
  enum class Between { Nothing, StreamInfo, JumpBack, JumpAhead, SkipAFew, Yuy2Frame, SameFrameDrawnInto, Idle };
  struct Step {
    int64_t frame;
    Between before;
  };
  const VideoCase files[] = {
      {"reading.avi", With(Pattern(25, 8), {"-c:v", "mpeg4", "-q:v", "3", "-g", "12"})},
      {"reading.mpg", With(Pattern(25, 8), {"-c:v", "mpeg2video", "-q:v", "3", "-g", "12", "-bf", "2", "-f", "vob"})},
      // Containers that index their key pictures: reordered H.264 in MP4,
      // and Matroska.
      {"reading.mp4", With(Pattern(25, 8), {"-c:v", "libx264", "-preset", "veryfast", "-bf", "3", "-g", "24",
                                            "-pix_fmt", "yuv420p"})},
      {"reading.mkv", With(Pattern(25, 8), {"-c:v", "mpeg4", "-q:v", "3", "-g", "12"})},
  };
  for (const VideoCase& c : files) {
    const std::string path = readerfix::FfmpegFixture(c.name, c.arguments);
    ASSERT_FALSE(path.empty()) << "ffmpeg could not write " << c.name;
    readerfix::DecodedPictures reference;
    ASSERT_TRUE(readerfix::FfmpegDecodePictures(path, kWidth, kHeight, reference));
    const int64_t count = static_cast<int64_t>(reference.pictures.size());
    ASSERT_EQ(count, 200) << c.name;
    std::vector<Step> steps;
    for (int64_t n = 0; n < 60; ++n) steps.push_back({n, Between::Nothing});
    // Some callers ask about the stream before every frame.
    for (int64_t n = 60; n < 70; ++n) steps.push_back({n, Between::StreamInfo});
    steps.push_back({70, Between::Yuy2Frame});
    steps.push_back({71, Between::SameFrameDrawnInto});
    // A few frames skipped, a key picture among them (every 12th or 24th).
    steps.push_back({77, Between::SkipAFew});
    steps.push_back({78, Between::Nothing});
    steps.push_back({84, Between::SkipAFew});
    steps.push_back({20, Between::JumpBack});
    for (int64_t n = 21; n < 40; ++n) steps.push_back({n, Between::Nothing});
    steps.push_back({150, Between::JumpAhead});
    for (int64_t n = 151; n < 170; ++n) steps.push_back({n, Between::Nothing});
    // Left alone for a while, the reader lets its threads go and gives back
    // what they decoded ahead.
    steps.push_back({170, Between::Idle});
    for (int64_t n = 171; n < count; ++n) steps.push_back({n, Between::Nothing});

    IJXVideoImportPlugIn* module = CreateDllAviReader();
    ASSERT_NE(module, nullptr);
    IJXVideoStream* stream = nullptr;
    ASSERT_EQ(module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)), S_OK);
    module->Release();
    ASSERT_EQ(stream->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
    for (const Step& step : steps) {
      if (step.before == Between::StreamInfo) {
        VideoStreamInfo info{};
        info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
        ASSERT_EQ(stream->GetStreamInfo(&info), S_OK);
        EXPECT_EQ(info.vsi_Frame.right, kWidth);
        EXPECT_EQ(info.vsi_Frame.bottom, kHeight);
        EXPECT_DOUBLE_EQ(info.vsi_FrameRate, 25.0);
      } else if (step.before == Between::Yuy2Frame) {
        IJXVideoFrame* frame = nullptr;
        ASSERT_EQ(stream->GetFrame(JX_SEEK_FRAME, step.frame, &MEDIASUBTYPE_YUY2, 0, &frame), S_OK);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetColorLpbi()->biCompression, static_cast<DWORD>(JX_FOURCC_YUY2));
        frame->Release();
      } else if (step.before == Between::Idle) {
        // Longer than the reader waits for the next request: what is tested
        // is what a reader left alone does, which takes this long.
        std::this_thread::sleep_for(std::chrono::milliseconds(1600));
      } else if (step.before == Between::SameFrameDrawnInto) {
        IJXVideoFrame* frame = nullptr;
        ASSERT_EQ(stream->GetFrame(JX_SEEK_FRAME, step.frame, &MEDIASUBTYPE_RGB24, 0, &frame), S_OK);
        ASSERT_NE(frame, nullptr);
        LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
        std::fill_n(reinterpret_cast<uint8_t*>(dib + 1), dib->biSizeImage, uint8_t{0x5A});
        frame->Release();
      }
      const std::vector<uint8_t> got = ReaderPicture(stream, JX_SEEK_FRAME, step.frame);
      const std::vector<uint8_t>& want = reference.pictures[static_cast<size_t>(step.frame)];
      ASSERT_EQ(got.size(), want.size()) << c.name << " frame " << step.frame;
      EXPECT_GE(readerfix::Psnr(got.data(), want.data(), got.size()), 35.0)
          << c.name << " frame " << step.frame << " after " << static_cast<int>(step.before);
    }
    // Opened again, the first request a few frames in, then the first frame.
    ASSERT_EQ(stream->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
    for (int64_t n : {int64_t{5}, int64_t{6}, int64_t{0}, int64_t{1}}) {
      const std::vector<uint8_t> got = ReaderPicture(stream, JX_SEEK_FRAME, n);
      const std::vector<uint8_t>& want = reference.pictures[static_cast<size_t>(n)];
      ASSERT_EQ(got.size(), want.size()) << c.name << " frame " << n << " first after opening";
      EXPECT_GE(readerfix::Psnr(got.data(), want.data(), got.size()), 35.0) << c.name << " frame " << n;
    }
    stream->Release();
  }
}

// YUY2 frames of planar 4:2:0 and 4:2:2 clips carry ffmpeg's decoded luma
// byte for byte (what the black frame search reads); 4:2:2 chroma is the
// decoded chroma, and a row's 4:2:0 chroma lies between the values of the
// two chroma rows nearest to it.
TEST(VideoFramesAgainstFfmpegYuy2, PlanarPicturesArePackedWithTheirOwnLuma) {
  struct PlanarCase {
    const char* name;
    const char* codec;
    const char* pixels;
    bool halfHeightChroma;
  } cases[] = {{"planar420.avi", "mpeg4", "yuv420p", true}, {"planar422.avi", "ffv1", "yuv422p", false}};
  constexpr int frames = 6;
  for (const PlanarCase& c : cases) {
    const std::string path = readerfix::FfmpegFixture(
        c.name, With(Pattern(25, 1), {"-frames:v", std::to_string(frames), "-pix_fmt", c.pixels, "-c:v", c.codec}));
    ASSERT_FALSE(path.empty()) << c.name;
    const std::string raw =
        readerfix::FfmpegFixture(std::string(c.name) + ".yuv", {"-i", path, "-f", "rawvideo", "-pix_fmt", c.pixels});
    ASSERT_FALSE(raw.empty()) << c.name;
    std::ifstream file(raw, std::ios::binary);
    const std::vector<uint8_t> decoded((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const int chromaRows = c.halfHeightChroma ? kHeight / 2 : kHeight, chromaWidth = kWidth / 2;
    const size_t pictureBytes = static_cast<size_t>(kWidth) * kHeight + 2 * size_t{chromaWidth} * chromaRows;
    ASSERT_EQ(decoded.size(), pictureBytes * frames) << c.name;

    IJXVideoImportPlugIn* module = CreateDllAviReader();
    ASSERT_NE(module, nullptr);
    IJXVideoStream* stream = nullptr;
    ASSERT_EQ(module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)), S_OK);
    module->Release();
    ASSERT_EQ(stream->Open(path.c_str(), &MEDIASUBTYPE_YUY2, 0), S_OK);
    for (int n : {0, 1, 2, 5, 3}) {
      IJXVideoFrame* frame = nullptr;
      ASSERT_EQ(stream->GetFrame(JX_SEEK_FRAME, n, &MEDIASUBTYPE_YUY2, 0, &frame), S_OK);
      LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
      ASSERT_EQ(dib->biCompression, JX_FOURCC_YUY2);
      ASSERT_EQ(dib->biWidth, kWidth);
      const uint8_t* bits = reinterpret_cast<const uint8_t*>(dib + 1);
      const uint8_t* luma = decoded.data() + pictureBytes * static_cast<size_t>(n);
      const uint8_t* chroma[2] = {luma + kWidth * kHeight, luma + kWidth * kHeight + chromaWidth * chromaRows};
      int wrongLuma = 0, wrongChroma = 0;
      for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = bits + static_cast<size_t>(y) * kWidth * 2;
        for (int x = 0; x < kWidth; ++x) wrongLuma += row[2 * x] != luma[y * kWidth + x];
        const int own = c.halfHeightChroma ? y / 2 : y;
        const int nearer = !c.halfHeightChroma ? y : std::clamp(y % 2 ? own + 1 : own - 1, 0, chromaRows - 1);
        for (int x = 0; x < chromaWidth; ++x) {
          for (int plane = 0; plane < 2; ++plane) {
            const int got = row[4 * x + 1 + 2 * plane];
            const int a = chroma[plane][own * chromaWidth + x], b = chroma[plane][nearer * chromaWidth + x];
            wrongChroma += got < std::min(a, b) || got > std::max(a, b);
          }
        }
      }
      EXPECT_EQ(wrongLuma, 0) << c.name << " frame " << n;
      EXPECT_EQ(wrongChroma, 0) << c.name << " frame " << n;
      frame->Release();
    }
    stream->Release();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, VideoFramesAgainstFfmpeg, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<VideoCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
