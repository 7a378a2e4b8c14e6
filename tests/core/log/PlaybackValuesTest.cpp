/*
 * Checks the process-wide last frame number and abort flag, and that a negative frame is traced
 * unless the quiet argument is set.
 */
#include "core/log/PlaybackValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/DiagnosticOutput.h"

namespace {
std::vector<std::string>& PlaybackTraceLines() {
  static std::vector<std::string> lines;
  return lines;
}
void CapturePlaybackTrace(const char* text) { PlaybackTraceLines().push_back(text); }
}  // namespace

TEST(PlaybackValuesTest, NegativeFrameIsTracedUnlessQuiet) {
  PlaybackTraceLines().clear();  // a repeated run starts afresh
  DiagnosticOutput capture;
  capture.trace = &CapturePlaybackTrace;
  DiagnosticOutput previous = SetDiagnosticOutput(capture);
  SetLastFrameNumber(17, false);
  EXPECT_EQ(17, GetLastFrameNumber());
  SetLastFrameNumber(-1, true);
  EXPECT_TRUE(PlaybackTraceLines().empty());
  SetLastFrameNumber(-1, false);
  EXPECT_EQ(-1, GetLastFrameNumber());
  // The earlier output goes back before the assertion below, because a fatal failure returns at
  // once and would leave the capture in place for later tests.
  SetDiagnosticOutput(previous);
  ASSERT_EQ(1u, PlaybackTraceLines().size());
  EXPECT_EQ("SetLastFrameNumber -1\n", PlaybackTraceLines()[0]);
  EXPECT_EQ(1, SetAbortFlag(1));
  EXPECT_EQ(1, GetAbortFlag());
  SetAbortFlag(0);
}
