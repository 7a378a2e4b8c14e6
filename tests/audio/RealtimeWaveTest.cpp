// Recording playback to "MixToFile.wv": complete recordings, a drive that
// fills up part-way, and a folder that cannot be written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/output/BlockRenderer.h"
#include "audio/playback/PlayUnit.h"

namespace audiotest {
namespace {

class RealtimeWaveTest : public MovieTest {};

int32_t writesAllowed = 0;

TEST_F(RealtimeWaveTest, BlocksAreRecordedUntilTheDriveFillsAndTheLossIsReported) {
  ASSERT_TRUE(NewMovie(1, 48000));
  const std::vector<int16_t> block = {1, -1, 2, -2, 3, -3, 4, -4};
  struct Case {
    const char* name;
    int32_t roomyWrites;  // writes before the drive is full; -1: never
    int32_t wantClose;
    size_t wantBlocks;
  } cases[] = {{"complete", -1, 0, 3}, {"drive full after one block", 1, -1, 1}, {"full from the start", 0, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writesAllowed = c.roomyWrites;
    AudioServices services;
    services.freeDiskBytes = [](const char*) -> int64_t {
      if (writesAllowed < 0) return 1 << 30;
      return writesAllowed-- > 0 ? int64_t{1} << 30 : 1000;
    };
    SetAudioServices(services);
    PlayUnit unit;
    ASSERT_EQ(0, OpenRealtimeWave(movie_, &unit, folder_.c_str()));
    for (int i = 0; i < 3; ++i) WriteRealtimeWave(&unit, block.data(), static_cast<int32_t>(block.size() * 2));
    EXPECT_EQ(c.wantClose, CloseRealtimeWave(&unit));
    EXPECT_EQ(nullptr, unit.pu_RealtimeWaveFile);
    const std::vector<int16_t> got = ReadWaveSamples(folder_ / kRealtimeWaveName);
    ASSERT_EQ(c.wantBlocks * block.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(block[i % block.size()], got[i]);
  }
  PlayUnit unit;
  EXPECT_EQ(1, CloseRealtimeWave(&unit));  // nothing open
  EXPECT_FALSE(WriteRealtimeWave(&unit, block.data(), 16));
  EXPECT_EQ(-1, OpenRealtimeWave(movie_, &unit, "/proc"));
  EXPECT_EQ(-1, OpenRealtimeWave(movie_, &unit, (folder_ / "missing").c_str()));
}

}  // namespace
}  // namespace audiotest
