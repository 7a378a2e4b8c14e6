/*
 * Proves that a clip the media library refuses leaves its complaint in the program's log and
 * nothing on stderr. A damaged clip is made first, the global logger is pointed at a file in the
 * test's home folder, and the probe runs under a stderr capture. The level and file name belong to
 * the whole process, so both are put back before the results are judged.
 */
#include "core/log/Logger.h"
#include "formats/audio/MediaInput.h"
#include "formats/support/FfmpegTool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A clip whose index at the end was cut off: libavformat complains about it
// while it refuses the file.
std::string CutClip() {
  const std::string whole = readerfix::FfmpegFixture(
      "cut-source.mp4", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1", "-c:v", "mpeg4"});
  if (whole.empty()) return {};
  std::vector<uint8_t> bytes = jxtest::ReadFileBytes(whole);
  // An MP4 is by default written with its moov index last, so dropping the second half loses the
  // index, and "moov atom not found" is the complaint to expect.
  bytes.resize(bytes.size() / 2);
  const std::filesystem::path cut = jxtest::ScratchDir() / "cut.mp4";
  jxtest::WriteFileBytes(cut, bytes);
  return cut.string();
}

TEST(MediaInputLog, TheMediaLibrariesSpeakToTheLogNotToTheTerminal) {
  const std::string clip = CutClip();
  ASSERT_FALSE(clip.empty());
  const std::string logFile = (jxtest::HomeDir() / "media.log").string();
  GetGlobalLogger()->SetFileName(logFile.c_str());
  const int32_t level = GetLogLevel();
  SetLogLevel(1);

  testing::internal::CaptureStderr();
  JxMediaProbe probe;
  const bool opened = JxProbeMedia(clip.c_str(), &probe);
  const std::string terminal = testing::internal::GetCapturedStderr();

  SetLogLevel(0);  // writes what is queued
  const std::string log = jxtest::ReadFileText(logFile);
  SetLogLevel(level);
  GetGlobalLogger()->SetFileName(GetDefaultLogFileName().c_str());

  EXPECT_FALSE(opened);
  EXPECT_EQ(terminal, "");
  EXPECT_NE(log.find("FFmpeg: "), std::string::npos) << log;
  EXPECT_NE(log.find("moov atom not found"), std::string::npos) << log;
}

}  // namespace
