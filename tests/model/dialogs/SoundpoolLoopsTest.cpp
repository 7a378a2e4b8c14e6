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
#include "core/files/NameRules.h"
#include "core/settings/ProgramSettings.h"
#include "model/dialogs/SoundpoolLoops.h"
#include "model/records/VideoEngineServices.h"
#include "records/Projekt.h"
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
      // The result tells whether there are patterns at all, so an empty g_excluded counts as no
      // exclusions.
      return !g_excluded.empty();
    };
    // Refuses every entry on purpose: the tests still expect the mark to be set, which shows that
    // it does not depend on this answer.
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
  // Each call adds a new object with its own source to track 0 of the movie. Only the file name
  // differs between objects, and the loop decision rests on it.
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
  // Loop2.wav has the stem "loop" and the variation 2. Upper and lower case and the extension do
  // not matter, so LOOP2.wav and loop3.ogg complete the set. A further digit such as 7 does no
  // harm, but loopA spoils it. bassX has another stem and is ignored, and "dr*" excludes the
  // folder Drums. L.wav has nothing left once its last character is taken off.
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
    // All the cases in /pool share one sound pool, so without this reset patterns kept from an
    // earlier case could hide the "dr*" of the fifth.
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
  // With no sound pool directory on the hard disk, only the simulated disc can make these files
  // part of a pool.
  ProgramSettings.SoundPoolHDDirectory[0] = 0;
  const std::string beat = (disc / "Pop" / "Bass").string() + "/";
  g_listed = {beat + "hook1.wav", beat + "hook2.wav", beat + "hook3.wav"};
  // Matches neither Pop nor Bass, so the pattern list is filled and read without excluding the
  // hook files.
  g_excluded = {"Vocals"};
  PlayListEntry* object = LoopObject(beat + "hook1.wav");
  EXPECT_TRUE(IsSoundpoolLoopFile(object));
  EXPECT_TRUE(IsSoundpoolLoopFile(LoopObject(beat + "hook3.wav")));
  // Two different objects were asked about, yet the patterns were fetched once.
  EXPECT_EQ(g_patternReads, 1);
  // Marked: the harmony check runs and the object carries the mark.
  MarkSoundpoolHarmony(object);
  // Exactly one check also shows that the two IsSoundpoolLoopFile calls above did not run it.
  EXPECT_EQ(g_harmonyChecks, 1);
  EXPECT_TRUE(object->ple_Flags2 & PLE2_SOUNDPOOL_HARMONY);
  PlayListEntry* plain = LoopObject("/home/me/hook1.wav");
  MarkSoundpoolHarmony(plain);
  EXPECT_FALSE(plain->ple_Flags2 & PLE2_SOUNDPOOL_HARMONY);
  // The volume was registered outside the fixture and TearDown does not remove it, so the test has
  // to.
  JxRemoveSimulatedVolume(volume.root);
}

// Records each object and key mode that the replaced video service receives, in the order of the
// calls.
std::vector<std::pair<PlayListEntry*, uint32_t>> g_keyed;

// An inserted object takes the key its file's name asks for (not a title),
// then the sound pool mark.
TEST_F(SoundpoolLoops, AnInsertedObjectTakesTheKeyOfItsFileNameAndTheLoopMark) {
  // Works on a copy of the current services, so that setObjectKeyMode is replaced and the rest
  // stay as they were.
  VideoEngineServices video = VideoEngineServiceSlot().Get();
  const VideoEngineServices savedVideo = video;
  video.setObjectKeyMode = [](PlayListEntry* object, uint32_t mode) {
    g_keyed.emplace_back(object, mode);
    return true;
  };
  VideoEngineServiceSlot().Exchange(video);
  g_keyed.clear();
  const std::string beat = "/pool/Funk/Drums/";
  g_listed = {beat + "loop1.wav", beat + "loop2.wav", beat + "loop3.wav"};
  auto source = std::make_unique<ProjektInfo>();
  struct Case {
    const char* name;
    uint32_t kind;
    uint32_t mode;  // 0: no key given
  };
  // The same name Sky_green.avi gives a green box for a video and no key for a title, so both name
  // and kind decide. Holiday.avi has no key word in its name.
  for (const Case& c : {Case{"Sky_green.avi", SF_VIDEO, GRAPHIC_GREEN_BOX}, Case{"Logoalpha.png", SF_PICTURE, GRAPHIC_ALPHA_KEYING},
                        Case{"Sky_green.avi", SF_TITLE, 0}, Case{"Holiday.avi", SF_VIDEO, 0}}) {
    g_keyed.clear();
    // Two names are in play: the source project's file name selects the key, while the object's
    // own source file name, loop2.wav, selects the loop mark.
    std::snprintf(source->pi_FileName, sizeof(source->pi_FileName), "%s", c.name);
    PlayListEntry* object = LoopObject(beat + "loop2.wav");
    object->ple_SourceProjekt = source.get();
    // Replaces the wave kind set by LoopObject. The mark is still expected below for each of these
    // kinds.
    object->ple_SourceSample->si_Kind = c.kind;
    PrepareInsertedObject(object, "not used");
    if (c.mode) {
      // Must stop the test on failure, because the next line reads the first element.
      ASSERT_EQ(g_keyed.size(), 1u) << c.name;
      EXPECT_EQ(g_keyed[0], std::make_pair(object, c.mode));
    } else {
      EXPECT_TRUE(g_keyed.empty()) << c.name << " " << c.kind;
    }
    EXPECT_TRUE(object->ple_Flags2 & PLE2_SOUNDPOOL_HARMONY) << c.name;
  }
  g_keyed.clear();
  PlayListEntry* orphan = LoopObject(beat + "loop2.wav");
  // Its file belongs to a full set, but without a source project the object gets neither key nor
  // mark. A null object is accepted as well.
  orphan->ple_SourceProjekt = nullptr;
  PrepareInsertedObject(orphan, nullptr);
  PrepareInsertedObject(nullptr, nullptr);
  EXPECT_TRUE(g_keyed.empty());
  EXPECT_FALSE(orphan->ple_Flags2 & PLE2_SOUNDPOOL_HARMONY);
  VideoEngineServiceSlot().Exchange(savedVideo);
  // Without the effects nothing takes a key.
  EXPECT_FALSE(videoengine::SetObjectKeyMode(orphan, GRAPHIC_GREEN_BOX));
}

}  // namespace
