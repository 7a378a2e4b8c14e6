// A camcorder tape holding two recordings, 5 s and then 3 s, comes off as
// one MPEG-2 transport stream whose clock starts afresh with the second: the
// reader takes all 200 pictures, in order, whatever order they are asked for.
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

constexpr int kWidth = 320;
constexpr int kHeight = 180;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two recordings of different pictures, each a transport stream of its own
// with its clock from the muxer's start, joined byte after byte.
std::string TwoRecordingsTape() {
  const std::string first = readerfix::FfmpegFixture(
      "first.m2t", {"-f", "lavfi", "-i", "testsrc=size=320x180:rate=25", "-t", "5", "-c:v", "mpeg2video", "-q:v", "2",
                    "-f", "mpegts"});
  const std::string second = readerfix::FfmpegFixture(
      "second.m2t", {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25", "-t", "3", "-c:v", "mpeg2video", "-q:v",
                     "2", "-f", "mpegts"});
  if (first.empty() || second.empty()) return {};
  const std::string tape = std::filesystem::path(first).parent_path().string() + "/tape.m2t";
  std::ofstream out(tape, std::ios::binary | std::ios::trunc);
  for (const std::string& part : {first, second}) {
    const std::vector<uint8_t> bytes = ReadAll(part);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return out ? tape : std::string();
}

std::vector<uint8_t> ReaderPicture(IJXVideoStream* stream, LONGLONG frameNumber) {
  IJXVideoFrame* frame = nullptr;
  if (stream->GetFrame(JX_SEEK_FRAME, frameNumber, &MEDIASUBTYPE_RGB24, 0, &frame) != S_OK || !frame) return {};
  LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
  std::vector<uint8_t> out;
  if (dib->biWidth == kWidth && dib->biHeight == kHeight) {
    const size_t stride = (static_cast<size_t>(kWidth) * 3 + 3) & ~size_t{3};
    const uint8_t* bits = reinterpret_cast<const uint8_t*>(dib + 1);
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* row = bits + stride * static_cast<size_t>(kHeight - 1 - y);
      out.insert(out.end(), row, row + kWidth * 3);
    }
  }
  frame->Release();
  return out;
}

TEST(TransportStreamClockRestart, TheWholeTapeIsReadAndEveryPictureIsFoundWhereverItIsAskedFor) {
  const std::string tape = TwoRecordingsTape();
  ASSERT_FALSE(tape.empty()) << "ffmpeg could not write the recordings";
  readerfix::DecodedPictures reference;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(tape, kWidth, kHeight, reference));
  ASSERT_EQ(reference.pictures.size(), 200u);

  IJXVideoImportPlugIn* module = CreateDllAviReader();
  ASSERT_NE(module, nullptr);
  IJXVideoStream* stream = nullptr;
  ASSERT_EQ(module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)), S_OK);
  module->Release();
  ASSERT_EQ(stream->Open(tape.c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
  LONGLONG frames = 0, ms = 0;
  ASSERT_EQ(stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_FRAMES, &frames), S_OK);
  ASSERT_EQ(stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &ms), S_OK);
  EXPECT_EQ(frames, 200);
  EXPECT_EQ(ms, 8000);

  // Seeks into either recording, across the join both ways, then on in
  // order over the join.
  std::vector<LONGLONG> asked = {190, 10, 130, 124, 125, 60, 199, 0, 150};
  for (LONGLONG n = 118; n < 134; ++n) asked.push_back(n);
  for (LONGLONG n : asked) {
    const std::vector<uint8_t> got = ReaderPicture(stream, n);
    const std::vector<uint8_t>& want = reference.pictures[static_cast<size_t>(n)];
    ASSERT_EQ(got.size(), want.size()) << "frame " << n;
    EXPECT_GE(readerfix::Psnr(got.data(), want.data(), got.size()), 35.0) << "frame " << n;
  }
  stream->Release();
}

}  // namespace
