// Recording playback to "MixToFile.wv": complete recordings, a drive that
// fills up part-way, a folder that cannot be written, and what the user
// makes of the recording afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <filesystem>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/output/BlockRenderer.h"
#include "audio/playback/PlayUnit.h"
#include "model/records/ShellServices.h"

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

namespace audiotest {
namespace {

int32_t keepAnswer = -1;
ProjektInfo* activeMovie = nullptr;
const char* nameAnswer = nullptr;
bool overwriteAnswer = true;
std::string askedQuestion;

// After the session the user keeps the recording under a name, loads it
// into the movie or deletes it; nothing else is lost on the way.
TEST_F(RealtimeWaveTest, TheRecordingIsKeptLoadedOrDeletedAsTheUserAnswers) {
  ASSERT_TRUE(NewMovie(2, 48000));
  const std::vector<int16_t> block = {5, -5, 6, -6};
  jxtest::WriteFileText(folder_ / "take.HDP", "an unrelated project");
  jxtest::WriteFileText(folder_ / "old.WAV", "an older wave");
  activeMovie = movie_;
  const ShellServices savedShell =
      ShellServiceSlot().Update([](ShellServices& shell) { shell.getActiveProjekt = [] { return activeMovie; }; });
  struct Case {
    const char* name;
    int32_t answer;
    const char* fileName;  // null: the dialog is cancelled
    bool overwrite;
    const char* wantFile;  // where the recording is afterwards; null: gone
  } cases[] = {
      {"no question asked", -1, nullptr, true, kRealtimeWaveName},
      {"deleted", REALTIME_WAVE_DELETE, nullptr, true, nullptr},
      {"name cancelled", REALTIME_WAVE_SAVE, nullptr, true, kRealtimeWaveName},
      {"saved under a name", REALTIME_WAVE_SAVE, "take", true, "take.WAV"},
      {"overwrite declined", REALTIME_WAVE_SAVE, "old.wav", false, kRealtimeWaveName},
      {"loaded into the movie", REALTIME_WAVE_LOAD, "loaded", true, "loaded.WAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keepAnswer = c.answer;
    nameAnswer = c.fileName;
    overwriteAnswer = c.overwrite;
    std::filesystem::remove(folder_ / kRealtimeWaveName);
    AudioServices services;
    services.askKeepRealtimeWave = [](const char* question) {
      askedQuestion = question;
      return keepAnswer;
    };
    services.askWaveFileName = [](char* path, int32_t size) {
      if (!nameAnswer) return false;
      const std::string folder = path;
      std::snprintf(path, static_cast<size_t>(size), "%s%s", folder.c_str(), nameAnswer);
      return true;
    };
    services.confirmOverwrite = [](const char*) { return overwriteAnswer; };
    SetAudioServices(services);
    PlayUnit unit;
    unit.pu_RenderPosition = 2400;
    ASSERT_EQ(0, OpenRealtimeWave(movie_, &unit, folder_.c_str()));
    WriteRealtimeWave(&unit, block.data(), static_cast<int32_t>(block.size() * 2));
    EXPECT_EQ(0, CloseRealtimeWave(&unit));
    if (c.answer >= 0) {
      EXPECT_EQ("The play session was successfully saved !\nDo you want to keep the file:", askedQuestion);
    }
    if (c.wantFile) {
      EXPECT_EQ(block, ReadWaveSamples(folder_ / c.wantFile));
    }
    if (!c.wantFile || std::string(c.wantFile) != kRealtimeWaveName) {
      EXPECT_FALSE(std::filesystem::exists(folder_ / kRealtimeWaveName));
    }
    EXPECT_EQ("an unrelated project", jxtest::ReadFileText(folder_ / "take.HDP"));
    EXPECT_EQ("an older wave", jxtest::ReadFileText(folder_ / "old.WAV"));
  }
  ShellServiceSlot().Exchange(savedShell);
  // The loaded recording is an object of the movie.
  PlayListEntry* loaded = nullptr;
  for (int32_t t = 0; t < 2; ++t)
    for (MinNode* n = Track(t)->si_PlayListEntryList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ)
      loaded = reinterpret_cast<PlayListEntry*>(n);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loaded->ple_SourceProjekt);
  media_.push_back(loaded->ple_SourceProjekt);
  EXPECT_EQ(2, loaded->ple_EndZeit - loaded->ple_StartZeit);
}

}  // namespace
}  // namespace audiotest
