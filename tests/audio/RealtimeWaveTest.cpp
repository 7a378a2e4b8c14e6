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
#include "core/system/Requesters.h"
#include "model/records/ShellServices.h"
#include "support/ScopedServiceSet.h"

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

ProjektInfo* activeMovie = nullptr;
const char* nameAnswer = nullptr;
bool overwriteAnswer = true;
// The folder the user picks in the name dialog: this test's own (the dialog
// opens where the last save went, which may be an earlier test's folder).
std::string pickedFolder;

// The requester's buttons, in the order they are offered (0: the box
// cannot be shown).
constexpr int kNotShown = kRequesterNotShown;
constexpr int kSaveFile = 1;
constexpr int kLoadIntoMovie = 2;
constexpr int kDelete = 3;

// After the session the user keeps the recording under a name, loads it
// into the movie or deletes it; nothing else is lost on the way.
TEST_F(RealtimeWaveTest, TheRecordingIsKeptLoadedOrDeletedAsTheUserAnswers) {
  ASSERT_TRUE(NewMovie(2, 48000));
  const std::vector<int16_t> block = {5, -5, 6, -6};
  jxtest::WriteFileText(folder_ / "take.HDP", "an unrelated project");
  jxtest::WriteFileText(folder_ / "old.WAV", "an older wave");
  activeMovie = movie_;
  pickedFolder = folder_.string() + "/";
  const jxtest::ScopedServiceSet savedShell(ShellServiceSlot());
  ShellServiceSlot().Update([](ShellServices& shell) { shell.getActiveProjekt = [] { return activeMovie; }; });
  struct Case {
    const char* name;
    int answer;
    const char* fileName;  // null: the dialog is cancelled
    bool overwrite;
    const char* wantFile;  // where the recording is afterwards; null: gone
  } cases[] = {
      {"the question cannot be shown", kNotShown, nullptr, true, kRealtimeWaveName},
      {"deleted", kDelete, nullptr, true, nullptr},
      {"name cancelled", kSaveFile, nullptr, true, kRealtimeWaveName},
      {"saved under a name", kSaveFile, "take", true, "take.WAV"},
      {"overwrite declined", kSaveFile, "old.wav", false, kRealtimeWaveName},
      {"loaded into the movie", kLoadIntoMovie, "loaded", true, "loaded.WAV"},
      // That name is a loaded media project now: the next one gets a number.
      {"loaded again under that name", kLoadIntoMovie, "loaded", true, "loaded1.WAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRequesters requesters;
    requesters.QueueAnswer(c.answer);
    nameAnswer = c.fileName;
    overwriteAnswer = c.overwrite;
    std::filesystem::remove(folder_ / kRealtimeWaveName);
    AudioServices services;
    services.showFileDialog = [](const char* title, const char*, char* path, int32_t size) {
      EXPECT_STREQ("File name for wave file", title);
      if (!nameAnswer) return false;
      std::snprintf(path, static_cast<size_t>(size), "%s%s", pickedFolder.c_str(), nameAnswer);
      return true;
    };
    services.confirmOverwrite = [](const char*) { return overwriteAnswer; };
    SetAudioServices(services);
    PlayUnit unit;
    unit.pu_RenderPosition = 2400;
    ASSERT_EQ(0, OpenRealtimeWave(movie_, &unit, folder_.c_str()));
    WriteRealtimeWave(&unit, block.data(), static_cast<int32_t>(block.size() * 2));
    EXPECT_EQ(0, CloseRealtimeWave(&unit));
    ASSERT_EQ(1u, requesters.Shown().size());
    EXPECT_EQ(RequesterKind::ThreeChoices, requesters.Shown()[0].kind);
    EXPECT_EQ("The play session was successfully saved !\nDo you want to keep the file:", requesters.Shown()[0].text);
    EXPECT_EQ((std::vector<std::string>{"Save file", "Load into movie", "Delete"}), requesters.Shown()[0].buttons);
    if (c.wantFile) {
      EXPECT_EQ(block, ReadWaveSamples(folder_ / c.wantFile));
    }
    if (!c.wantFile || std::string(c.wantFile) != kRealtimeWaveName) {
      EXPECT_FALSE(std::filesystem::exists(folder_ / kRealtimeWaveName));
    }
    EXPECT_EQ("an unrelated project", jxtest::ReadFileText(folder_ / "take.HDP"));
    EXPECT_EQ("an older wave", jxtest::ReadFileText(folder_ / "old.WAV"));
  }
  // Both loaded recordings are objects of the movie.
  std::vector<PlayListEntry*> loaded;
  for (int32_t t = 0; t < 2; ++t)
    for (MinNode* n = Track(t)->si_PlayListEntryList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ)
      loaded.push_back(reinterpret_cast<PlayListEntry*>(n));
  ASSERT_EQ(2u, loaded.size());
  for (PlayListEntry* object : loaded) {
    ASSERT_TRUE(object->ple_SourceProjekt);
    media_.push_back(object->ple_SourceProjekt);
    EXPECT_EQ(2, object->ple_EndZeit - object->ple_StartZeit);
  }
  EXPECT_NE(loaded[0]->ple_SourceProjekt, loaded[1]->ple_SourceProjekt);
}

}  // namespace
}  // namespace audiotest
