// A block read at sample p holds samples p… of ffmpeg's continuous decode of
// the file, and the length is that decode's: checked on files whose stamps
// disagree with their samples, and MP3 inside AVI. Where no conversion is
// asked the samples are ffmpeg's own, bit for bit.
#include "formats/audio/AudioReaders.h"
#include "formats/audio/FfmpegAudioReader.h"
#include "formats/support/FfmpegTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct SoundCase {
  const char* name;
  std::vector<std::string> arguments;  // ffmpeg's, before the output name
  int rate;
  std::string (*make)() = nullptr;  // a file made otherwise than by these arguments
};

std::vector<std::string> Chirp(int rate, int seconds) {
  return {"-f", "lavfi", "-i",
          "aevalsrc=0.4*sin(2*PI*(220+300*t)*t)|0.3*sin(2*PI*330*t+sin(7*t)):s=" + std::to_string(rate) +
              ":d=" + std::to_string(seconds)};
}

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An AVI whose sound chunks are stamped 32.26 ms apart while each holds
// 1536 samples at 48 kHz (32 ms): its stamps run ahead of the samples.
std::string SkewedAc3Avi() {
  const std::string made = readerfix::FfmpegFixture(
      "ac3-plain.avi", With(Chirp(48000, 6), {"-f", "lavfi", "-i", "testsrc2=size=32x32:rate=25:duration=6",
                                               "-c:v", "mpeg4", "-c:a", "ac3", "-shortest"}));
  if (made.empty()) return {};
  std::ifstream in(made, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The sound stream header: "strh", its size, "auds", handler, flags,
  // priority and language, initial frames, scale, rate.
  const std::string tag = "auds";
  auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
  while (at != bytes.end() && (at - bytes.begin() < 8 || std::string(at - 8, at - 4) != "strh"))
    at = std::search(at + 1, bytes.end(), tag.begin(), tag.end());
  if (at == bytes.end() || bytes.end() - at < 28) return {};
  char* rate = &*at + 24;
  uint32_t scale = 0, value = 0;
  std::memcpy(&scale, rate - 4, 4);
  std::memcpy(&value, rate, 4);
  if (scale != 4 || value != 125) return {};
  value = 124;
  std::memcpy(rate, &value, 4);
  const std::string path = made.substr(0, made.size() - std::string("ac3-plain.avi").size()) + "ac3-skewed.avi";
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// An AVI whose MP3 stream is tagged as MPEG layer 1/2 sound (0x50), as some
// writers tag it: FFmpeg decodes it with its fixed-point decoder, which
// carries its rounding on from sample to sample, while reading on tells the
// demuxer that the stream is MP3.
std::string RetaggedMp3Avi() {
  const std::string made = readerfix::FfmpegFixture(
      "mp3-plain.avi", With(Chirp(44100, 6), {"-f", "lavfi", "-i", "testsrc2=size=32x32:rate=25:duration=6", "-c:v",
                                               "mpeg4", "-c:a", "libmp3lame", "-b:a", "128k", "-shortest"}));
  if (made.empty()) return {};
  std::ifstream in(made, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string tag = "auds";
  auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
  const std::string strf = "strf";
  at = std::search(at, bytes.end(), strf.begin(), strf.end());
  if (at == bytes.end() || bytes.end() - at < 10 || at[8] != 0x55 || at[9] != 0) return {};
  at[8] = 0x50;
  const std::string path = made.substr(0, made.size() - std::string("mp3-plain.avi").size()) + "mp3-tag50.avi";
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

const SoundCase kCases[] = {
    {"ac3-skewed.avi", {}, 48000, SkewedAc3Avi},
    {"mp3-tag50.avi", {}, 44100, RetaggedMp3Avi},
    {"sound.webm", With(Chirp(44100, 9), {"-c:a", "libvorbis", "-q:a", "4"}), 44100},
    {"sound.ogg", With(Chirp(44100, 5), {"-c:a", "libvorbis", "-q:a", "4"}), 44100},
    {"sound.flac", With(Chirp(44100, 5), {"-c:a", "flac", "-frame_size", "1000"}), 44100},
    {"sound.opus", With(Chirp(48000, 5), {"-c:a", "libopus", "-b:a", "96k"}), 48000},
    {"sound.mp3", With(Chirp(44100, 5), {"-c:a", "libmp3lame", "-b:a", "160k"}), 44100},
    {"mp3.avi", With(Chirp(44100, 6), {"-f", "lavfi", "-i", "testsrc2=size=32x32:rate=25:duration=6", "-c:v", "mpeg4",
                                       "-c:a", "libmp3lame", "-b:a", "128k", "-shortest"}),
     44100},
    {"mp3vbr48.avi", With(Chirp(48000, 6), {"-f", "lavfi", "-i", "testsrc2=size=32x32:rate=25:duration=6", "-c:v", "mpeg4",
                                       "-c:a", "libmp3lame", "-q:a", "2", "-shortest"}),
     48000},
};

class SamplesAgainstFfmpeg : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SamplesAgainstFfmpeg, BlocksMatchAContinuousDecode) {
  const SoundCase& c = GetParam();
  const std::string path = c.make ? c.make() : readerfix::FfmpegFixture(c.name, c.arguments);
  ASSERT_FALSE(path.empty()) << "could not make " << c.name;
  std::vector<int16_t> reference;
  ASSERT_TRUE(readerfix::FfmpegDecodeSamples(path, 2, reference));
  const int64_t length = static_cast<int64_t>(reference.size() / 2);

  // A second opening finds the decode's sample map kept, with a container
  // that has not read the file yet: the same samples come out.
  for (const char* opening : {"first", "second"}) {
    SCOPED_TRACE(std::string(opening) + " opening");
    IJXVovorAudioReader* reader = JxCreateDecodingReader();
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), S_OK) << c.name;
    JXAudioInfo info{};
    info.cbSize = JX_AUDIOINFO_SIZE;
    ASSERT_EQ(reader->GetAudioInfo(&info), S_OK);
    EXPECT_EQ(info.dwSampleRate, static_cast<DWORD>(c.rate));
    ASSERT_EQ(info.dwChannels, 2u);
    const LONGLONG announced = info.llLength;  // the record is packed: no reference to its members
    EXPECT_EQ(announced, length) << c.name;

    // Middle first, then the start, the end, back into the middle at odd
    // places, and on from there without a seek.
    constexpr int64_t kBlock = 3000;
    const int64_t positions[] = {length / 2 + 7,  0,         length - kBlock, length / 3 + 1,
                                 length / 3 + 1 + kBlock, 12345, length / 2 + 7 - 40000};
    for (int64_t at : positions) {
      if (at < 0 || at + kBlock > length) continue;
      std::vector<int16_t> got(static_cast<size_t>(kBlock) * 2, 0x7777);
      DWORD bytes = 0;
      ASSERT_EQ(reader->GetAudioBuffer(at, got.data(), static_cast<DWORD>(got.size() * 2), &bytes), S_OK)
          << c.name << " at " << at;
      int worst = 0;
      int64_t where = -1;
      for (size_t i = 0; i < got.size(); ++i) {
        const int d = std::abs(got[i] - reference[static_cast<size_t>(at) * 2 + i]);
        if (d > worst) {
          worst = d;
          where = at + static_cast<int64_t>(i / 2);
        }
      }
      EXPECT_LE(worst, 0) << c.name << ": block at " << at << " differs by " << worst << " at sample " << where;
    }
    // The last samples, then silence after them.
    std::vector<int16_t> tail(2000, 0x7777);
    DWORD bytes = 0;
    EXPECT_EQ(reader->GetAudioBuffer(length - 500, tail.data(), 4000, &bytes), S_FALSE);
    EXPECT_EQ(bytes, 2000u);
    EXPECT_EQ(tail[1999], 0);
    reader->Release();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SamplesAgainstFfmpeg, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SoundCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Opening many files, or one file changed many times, keeps the maps of only
// the few opened last: one per file, the older versions dropped.
TEST(SampleMaps, OnlyTheFilesOpenedLastKeepTheirs) {
  const std::string made = readerfix::FfmpegFixture("kept.ogg", With(Chirp(22050, 1), {"-c:a", "libvorbis"}));
  ASSERT_FALSE(made.empty());
  namespace fs = std::filesystem;
  auto open = [](const fs::path& file) {
    IJXVovorAudioReader* reader = JxCreateDecodingReader();
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->Open(file.string().c_str(), 0, 0, nullptr), S_OK) << file;
    reader->Release();
  };
  const fs::path copy = fs::path(made).parent_path() / "kept-copy.ogg";
  fs::copy_file(made, copy, fs::copy_options::overwrite_existing);
  open(copy);
  const size_t before = JxKeptSampleMapCount();
  for (int version = 1; version <= 12; ++version) {
    fs::last_write_time(copy, fs::last_write_time(made) + std::chrono::seconds(version));
    open(copy);
  }
  EXPECT_EQ(JxKeptSampleMapCount(), before);
  for (int n = 0; n < 12; ++n) {
    const fs::path other = fs::path(made).parent_path() / ("kept-" + std::to_string(n) + ".ogg");
    fs::copy_file(made, other, fs::copy_options::overwrite_existing);
    open(other);
  }
  EXPECT_LE(JxKeptSampleMapCount(), 8u);
}

}  // namespace
