/*
 * Checks the copy routine by comparing the target's bytes with a generated pattern and by watching
 * the progress display. Data moves in steps of 1024 bytes; the limit, the display and the Escape
 * check are tested around that size. ProgressRecorder replaces the display services for as long as
 * it lives and keeps the last range it was given. A result of 1 means the copy completed, 0 that
 * it failed or was stopped.
 */
#include "core/files/FileCopy.h"

#include <gtest/gtest.h>

#include "core/samples/Progress.h"
#include "platform/ui/Input.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

namespace {

// Each byte depends only on its index, so a shorter pattern is the start of a longer one. Values
// wrap at 256: index 36 gives 255, index 37 gives 6.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

// Records the range of the main progress display.
struct ProgressRecorder {
  ProgressRecorder() {
    // Built from defaults rather than from the current services, so drawing the position is the
    // only one set here.
    ProgressDisplayServices services;
    services.drawProgressPosition = [](const ProgressState* state) {
      lastEnd = state->ps_End;
      ++draws;
    };
    saved = SetProgressDisplayServices(services);
    // The values are static because the lambda captures nothing, so each new recorder has to reset
    // them.
    lastEnd = -1;
    draws = 0;
  }
  ~ProgressRecorder() { SetProgressDisplayServices(saved); }
  ProgressDisplayServices saved;
  static inline int32_t lastEnd = -1;
  static inline int32_t draws = 0;
};

TEST(FileCopyTest, CopiesWholeFilesAndLimitedStarts) {
  struct Case {
    size_t size;
    int64_t limit;
    size_t copied;
    int32_t progressSteps;  // -1: no progress display
  };
  // Limit 0 means the whole file, and a limit beyond the end changes nothing. The display appears
  // from 1024 bytes to copy; its range is the number of full KiB plus one, so 3000 bytes give 2 +
  // 1 = 3 and a limit of 100 gives none.
  const Case cases[] = {
      {0, 0, 0, -1}, {1, 0, 1, -1}, {1023, 0, 1023, -1}, {1024, 0, 1024, 2}, {3000, 0, 3000, 3}, {3000, 100, 100, -1},
      {3000, 2048, 2048, 3}, {3000, 5000, 3000, 3},
  };
  const auto folder = jxtest::ScratchDir("copy");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, limit " << c.limit);
    const auto source = folder / "source.bin";
    const auto target = folder / "target.bin";
    jxtest::WriteFileBytes(source, Pattern(c.size));
    // Removed so that a target left by the previous case cannot pass for a new one. An empty
    // source must create its target too.
    std::filesystem::remove(target);
    ProgressRecorder progress;
    EXPECT_EQ(1, CopyFileWithProgress(target.c_str(), source.c_str(), COPY_SEQUENTIAL_SCAN, c.limit));
    ASSERT_TRUE(std::filesystem::exists(target));
    std::vector<uint8_t> expected = Pattern(c.size);
    expected.resize(c.copied);
    EXPECT_EQ(expected, jxtest::ReadFileBytes(target));
    if (c.progressSteps < 0)
      EXPECT_EQ(0, ProgressRecorder::draws);
    else
      EXPECT_EQ(c.progressSteps, ProgressRecorder::lastEnd);
  }
}

TEST(FileCopyTest, AMissingSourceCopiesNothing) {
  const auto folder = jxtest::ScratchDir("copy-missing");
  // The target is not even created when the source cannot be opened, so a failed call leaves no
  // empty file behind.
  EXPECT_EQ(0, CopyFileWithProgress((folder / "t.bin").c_str(), (folder / "none.bin").c_str(), 0, 0));
  EXPECT_FALSE(std::filesystem::exists(folder / "t.bin"));
  EXPECT_EQ(0, CopyFileWithProgress(nullptr, (folder / "none.bin").c_str(), 0, 0));
  EXPECT_EQ(0, CopyFileWithProgress((folder / "t.bin").c_str(), nullptr, 0, 0));
}

TEST(FileCopyTest, EscapeStopsACopyThatAllowsIt) {
  const auto folder = jxtest::ScratchDir("copy-escape");
  jxtest::WriteFileBytes(folder / "source.bin", Pattern(5000));
  // The key state is shared by the program and stays down until it is released below.
  JxInputKey(VK_ESCAPE, true);
  EXPECT_EQ(0, CopyFileWithProgress((folder / "partial.bin").c_str(), (folder / "source.bin").c_str(),
                                    COPY_ESCAPE_ABORTS, 0));
  // One block is written before the key stops the copy, and the partial target stays on disk for
  // the caller to deal with.
  EXPECT_EQ(1024u, std::filesystem::file_size(folder / "partial.bin"));
  // Without the flag the key does not matter.
  EXPECT_EQ(1, CopyFileWithProgress((folder / "whole.bin").c_str(), (folder / "source.bin").c_str(), 0, 0));
  // Released only after the second copy, which has to run with the key down to prove anything.
  JxInputKey(VK_ESCAPE, false);
  EXPECT_EQ(5000u, std::filesystem::file_size(folder / "whole.bin"));
}

}  // namespace
