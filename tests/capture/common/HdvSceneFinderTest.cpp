// The scenes of an HDV tape found in its transport stream: tapes made by
// ffmpeg of one recording after another (each with its pictures' clock
// started afresh, or far later), fed piece by piece as the camcorder sends
// them, give a scene at each join, timed by the pictures before it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture/common/HdvSceneFinder.h"
#include "formats/support/FfmpegTool.h"

namespace {

std::vector<uint8_t> Recording(const std::string& name, double seconds, const std::vector<std::string>& more = {}) {
  std::vector<std::string> arguments{"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25", "-t",
                                     std::to_string(seconds), "-c:v", "mpeg2video", "-b:v", "1M"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  arguments.insert(arguments.end(), {"-f", "mpegts"});
  const std::string file = readerfix::FfmpegFixture(name, arguments);
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The scene times found when the tape comes in pieces of `packets` packets.
std::vector<int64_t> ScenesOf(const std::vector<uint8_t>& tape, size_t packets) {
  CHdvSceneFinder finder;
  std::vector<int64_t> scenes;
  const size_t piece = packets * 188;
  for (size_t at = 0; at < tape.size(); at += piece) {
    int64_t ms = -1;
    if (finder.Feed(tape.data() + at, std::min(piece, tape.size() - at), &ms)) scenes.push_back(ms);
  }
  return scenes;
}

std::vector<uint8_t> Joined(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> tape;
  for (const auto& part : parts) tape.insert(tape.end(), part.begin(), part.end());
  return tape;
}

TEST(HdvSceneFinder, EachRecordingOnTheTapeAfterTheFirstIsASceneAtTheTimeOfThePicturesBeforeIt) {
  const std::vector<uint8_t> five = Recording("five.m2t", 5);
  const std::vector<uint8_t> three = Recording("three.m2t", 3);
  // Made with B pictures, whose times step back and forth in coding order.
  const std::vector<uint8_t> two = Recording("two.m2t", 2, {"-bf", "2", "-g", "12"});
  // A recording whose clock goes on far later (the camcorder's clock ran
  // on while it paused).
  const std::vector<uint8_t> later = Recording("later.m2t", 1, {"-output_ts_offset", "100"});
  ASSERT_FALSE(five.empty() || three.empty() || two.empty() || later.empty());
  struct Case {
    const char* what;
    std::vector<uint8_t> tape;
    size_t packets;
    std::vector<int64_t> scenes;
  } cases[] = {
      {"one recording", five, 64, {}},
      {"one with B pictures", two, 64, {}},
      {"three recordings", Joined({five, three, two}), 64, {5000, 8000}},
      {"in pieces of one packet", Joined({five, three}), 1, {5000}},
      {"a clock that jumps forwards", Joined({three, later}), 64, {3000}},
      {"B pictures before the join", Joined({two, five}), 7, {2000}},
  };
  for (const Case& c : cases) EXPECT_EQ(ScenesOf(c.tape, c.packets), c.scenes) << c.what;
}

TEST(HdvSceneFinder, APacketOutOfStepIsPassedOverAndAResetForgetsTheStream) {
  const std::vector<uint8_t> five = Recording("five.m2t", 5);
  const std::vector<uint8_t> three = Recording("three.m2t", 3);
  ASSERT_FALSE(five.empty() || three.empty());
  // Three stray bytes before the second recording: the finder finds the
  // packets again.
  std::vector<uint8_t> tape = five;
  tape.insert(tape.end(), {0x00, 0x47, 0x12});
  tape.insert(tape.end(), three.begin(), three.end());
  CHdvSceneFinder finder;
  int64_t ms = -1;
  EXPECT_TRUE(finder.Feed(tape.data(), tape.size(), &ms));
  EXPECT_EQ(ms, 5000);
  finder.Reset();
  EXPECT_FALSE(finder.Feed(three.data(), three.size(), &ms)) << "a new capture starts with no scene";
  EXPECT_FALSE(finder.Feed(nullptr, 188, &ms));
}

}  // namespace
