// The raw samples of DV files as the live DV player reads them: each frame
// as stored and the sound of its span, from a DV AVI and a plain DV stream
// alike; damaged files give no frame where they are damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/support/FfmpegTool.h"
#include "formats/video/DvSampleReader.h"
#include "platform/media/dshow/FilterBase.h"
#include "support/TestSupport.h"

namespace {

constexpr size_t kPalFrame = 144000;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ten PAL frames with a 48 kHz stereo tone.
std::string Stream() {
  return readerfix::FfmpegFixture(
      "samples-pal.dv", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=0.4", "-f", "lavfi", "-i",
                         "sine=frequency=500:sample_rate=48000:duration=0.4", "-c:v", "dvvideo", "-pix_fmt",
                         "yuv420p", "-c:a", "pcm_s16le", "-ac", "2", "-ar", "48000", "-f", "dv"});
}
std::string Avi() { return readerfix::FfmpegFixture("samples-pal.avi", {"-i", Stream(), "-c", "copy", "-f", "avi"}); }

// Below the test's own home: tests run side by side in other processes.
std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = (jxtest::HomeDir() / name).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(DvSampleReader, AviAndPlainStreamGiveTheStoredFramesAndTheirSound) {
  const auto raw = ReadAll(Stream());
  ASSERT_EQ(raw.size(), 10 * kPalFrame);
  for (const std::string& path : {Stream(), Avi()}) {
    SCOPED_TRACE(path);
    CDvSampleReader reader;
    bool sound = false;
    ASSERT_EQ(reader.Open(path.c_str(), &sound), S_OK);
    EXPECT_TRUE(sound);
    EXPECT_DOUBLE_EQ(reader.FrameMs(), 40.0);
    ALLOCATOR_PROPERTIES video{}, audio{};
    ASSERT_EQ(reader.GetAllocatorProperties(0, &video), S_OK);
    ASSERT_EQ(reader.GetAllocatorProperties(1, &audio), S_OK);
    EXPECT_EQ(video.cBuffers, 1);
    EXPECT_EQ(video.cbBuffer, 144000);
    EXPECT_EQ(audio.cbBuffer, 1920 * 4);
    // In order, then one back: each the frame stored at its place.
    for (int frame : {0, 1, 2, 9, 3}) {
      const BYTE* data = nullptr;
      LONG size = 0;
      ASSERT_EQ(reader.ReadSample(0, frame * 40, &data, &size), S_OK) << frame;
      ASSERT_EQ(size, 144000);
      EXPECT_EQ(std::memcmp(data, raw.data() + frame * kPalFrame, kPalFrame), 0) << frame;
      ASSERT_EQ(reader.ReadSample(1, frame * 40, &data, &size), S_OK) << frame;
      EXPECT_EQ(size, 1920 * 4) << frame;
    }
    const BYTE* data = nullptr;
    LONG size = 0;
    EXPECT_EQ(reader.ReadSample(0, 10 * 40, &data, &size), VFW_E_NOT_FOUND);
    EXPECT_EQ(data, nullptr);
  }
}

TEST(DvSampleReader, DamagedFilesGiveNoFrameWhereTheyAreDamaged) {
  const auto raw = ReadAll(Stream());
  ASSERT_EQ(raw.size(), 10 * kPalFrame);
  // Cut in the middle of frame 6: frames 0 to 5 stay.
  const std::string cut =
      Write("dv-samples-cut.dv", std::vector<uint8_t>(raw.begin(), raw.begin() + 6 * kPalFrame + kPalFrame / 2));
  CDvSampleReader reader;
  ASSERT_EQ(reader.Open(cut.c_str(), nullptr), S_OK);
  const BYTE* data = nullptr;
  LONG size = 0;
  EXPECT_EQ(reader.ReadSample(0, 5 * 40, &data, &size), S_OK);
  EXPECT_EQ(size, 144000);
  EXPECT_EQ(reader.ReadSample(0, 6 * 40, &data, &size), VFW_E_NOT_FOUND);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);

  const auto avi = ReadAll(Avi());
  ASSERT_GT(avi.size(), 200u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"dv-samples-empty.avi", {}},
      {"dv-samples-noise.avi", std::vector<uint8_t>(5000, 0x5A)},
      {"dv-samples-header.avi", std::vector<uint8_t>(avi.begin(), avi.begin() + 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDvSampleReader damaged;
    bool sound = true;
    EXPECT_TRUE(FAILED(damaged.Open(Write(c.name, c.bytes).c_str(), &sound)));
    EXPECT_FALSE(sound);
    EXPECT_EQ(damaged.ReadSample(0, 0, &data, &size), VFW_E_WRONG_STATE);
  }
}

}  // namespace
