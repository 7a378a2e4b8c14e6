// Sound pool loops: a file belongs to a full set of loop variations when the
// media explorer lists the variations 1, 2 and 3 of its name; any other last
// character in a variation of the name, an excluded instrument folder or a
// file outside a sound pool gives no loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../objects/ArrangementFixture.h"
#include "core/settings/ProgramSettings.h"
#include "model/dialogs/SoundpoolLoops.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> g_listed;
std::vector<std::string> g_excluded;
int g_patternReads = 0;
int g_harmonyChecks = 0;

class SoundpoolLoops : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    ResetSoundpoolLoopCache();
    savedServices = SoundpoolLoopServiceSlot().Get();
    SoundpoolLoopServices services;
    services.explorerFileList = [](std::vector<std::string>* files) { *files = g_listed; };
    services.instrumentsWithoutHarmonies = [](const char*, std::vector<std::string>* patterns) {
      ++g_patternReads;
      *patterns = g_excluded;
      return !g_excluded.empty();
    };
    services.checkHarmonyEntry = [](PlayListEntry*) {
      ++g_harmonyChecks;
      return false;
    };
    SoundpoolLoopServiceSlot().Exchange(services);
    std::snprintf(savedPool, sizeof(savedPool), "%s", ProgramSettings.SoundPoolHDDirectory);
    std::snprintf(ProgramSettings.SoundPoolHDDirectory, sizeof(ProgramSettings.SoundPoolHDDirectory), "/pool");
    g_excluded.clear();
    g_patternReads = g_harmonyChecks = 0;
    movie = NewMovie(1);
  }
  void TearDown() override {
    SoundpoolLoopServiceSlot().Exchange(savedServices);
    std::snprintf(ProgramSettings.SoundPoolHDDirectory, sizeof(ProgramSettings.SoundPoolHDDirectory), "%s", savedPool);
    ResetSoundpoolLoopCache();
    ArrangementTest::TearDown();
  }
  PlayListEntry* LoopObject(const std::string& file) {
    PlayListEntry* object = AddObject(Track(movie, 0), 0, 100, NewSource(SF_MEMORY | SF_WAVE));
    object->ple_SourceProjekt = movie;  // any project: the object has a source
    std::snprintf(object->ple_SourceFileName, sizeof(object->ple_SourceFileName), "%s", file.c_str());
    return object;
  }
  SoundpoolLoopServices savedServices;
  char savedPool[MAX_PATH] = {};
  ProjektInfo* movie = nullptr;
};

TEST_F(SoundpoolLoops, AFullSetOfVariationsMakesALoop) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> listed;
    std::vector<std::string> excluded;
    bool loop;
  };
  const std::string beat = "/pool/Funk/Drums/";
  const Case cases[] = {
      {"1, 2, 3 and 7", beat + "Loop2.wav", {beat + "loop1.wav", beat + "LOOP2.wav", beat + "loop3.ogg", beat + "loop7.wav"}, {}, true},
      {"a letter among them", beat + "Loop2.wav", {beat + "loop1.wav", beat + "loop2.wav", beat + "loop3.wav", beat + "loopA.wav"}, {}, false},
      {"3 missing", beat + "Loop2.wav", {beat + "loop1.wav", beat + "loop2.wav", beat + "loop4.wav"}, {}, false},
      {"other names do not count", beat + "Loop2.wav", {beat + "loop1.wav", beat + "loop2.wav", beat + "loop3.wav", beat + "bassX.wav"}, {}, true},
      {"an excluded instrument folder", beat + "Loop2.wav", {beat + "loop1.wav", beat + "loop2.wav", beat + "loop3.wav"}, {"dr*"}, false},
      {"outside the sound pool", "/home/me/Loop2.wav", {"/home/me/loop1.wav", "/home/me/loop2.wav", "/home/me/loop3.wav"}, {}, false},
      {"a name too short", beat + "L.wav", {beat + "1.wav", beat + "2.wav", beat + "3.wav"}, {}, false},
  };
  for (const Case& c : cases) {
    ResetSoundpoolLoopCache();
    g_listed = c.listed;
    g_excluded = c.excluded;
    EXPECT_EQ(IsSoundpoolLoopFile(LoopObject(c.file)), c.loop) << c.what;
  }
  EXPECT_FALSE(IsSoundpoolLoopFile(nullptr));
}

TEST_F(SoundpoolLoops, ALoopOnADiscCountsAndTheExcludedFoldersAreReadOncePerSoundPool) {
  const std::filesystem::path disc = jxtest::ScratchDir("pooldisc");
  JxSimulatedVolume volume;
  volume.root = disc.string() + "/";
  JxAddSimulatedVolume(volume);
  ProgramSettings.SoundPoolHDDirectory[0] = 0;
  const std::string beat = (disc / "Pop" / "Bass").string() + "/";
  g_listed = {beat + "hook1.wav", beat + "hook2.wav", beat + "hook3.wav"};
  g_excluded = {"Vocals"};
  PlayListEntry* object = LoopObject(beat + "hook1.wav");
  EXPECT_TRUE(IsSoundpoolLoopFile(object));
  EXPECT_TRUE(IsSoundpoolLoopFile(LoopObject(beat + "hook3.wav")));
  EXPECT_EQ(g_patternReads, 1);
  // Marked: the harmony check runs and the object carries the mark.
  MarkSoundpoolHarmony(object);
  EXPECT_EQ(g_harmonyChecks, 1);
  EXPECT_TRUE(object->ple_Flags2 & PLE2_SOUNDPOOL_HARMONY);
  PlayListEntry* plain = LoopObject("/home/me/hook1.wav");
  MarkSoundpoolHarmony(plain);
  EXPECT_FALSE(plain->ple_Flags2 & PLE2_SOUNDPOOL_HARMONY);
  JxRemoveSimulatedVolume(volume.root);
}

}  // namespace
