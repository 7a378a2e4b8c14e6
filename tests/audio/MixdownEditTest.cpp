// Mixdowns that edit the movie: the mixed objects give way to one object of
// a new media project, the movie then sounds as before, the project file
// names its wave at the documented offsets, one undo brings the objects
// back, and a mixdown that fails or is refused leaves the movie and the
// folder as they were.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "audio/ThreeObjectMovie.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixerStrips.h"
#include "model/objects/ArrangementRegistration.h"
#include "model/objects/RubberBands.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "project/wave/WaveChunks.h"
#include "model/records/Undo.h"
#include "project/load/ProjectFiles.h"
#include "records/Ranges.h"

namespace audiotest {
namespace {

// What an object is made of, as far as the sound and the arrangement go.
using ObjectFacts = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, float,
                               const SampleInfo*, int32_t>;

std::vector<std::vector<ObjectFacts>> Arrangement(ProjektInfo* movie) {
  std::vector<std::vector<ObjectFacts>> tracks;
  for (SampleInfo* track : TracksOf(movie)) {
    tracks.emplace_back();
    for (PlayListEntry* o : ObjectsOf(track)) {
      const RubberBand* band = FindRubberBand(o, RFX_VOLUME, false);
      tracks.back().emplace_back(o->ple_StartZeit, o->ple_EndZeit, o->ple_StartSample, o->ple_EndSample,
                                 o->ple_Volume, o->ple_TempStartOffset, o->ple_TempEndOffset,
                                 o->ple_Flags & (PLE_AUDIO_COSINE_FADE_OUT | PLE_AUDIO_COSINE_FADE_IN), o->ple_Pan,
                                 o->ple_SourceSample, band ? band->rb_Points : -1);
    }
  }
  return tracks;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class MixdownEditTest : public ThreeObjectMovieTest {
 protected:
  void TearDown() override {
    // The movie first: its objects use the mixdown projects.
    if (movie_) {
      FreeProjectMixer(movie_);
      DeleteProjektAndTexts(movie_);
      movie_ = nullptr;
    }
    for (ProjektInfo* media : mixdowns_) DeleteProjektAndTexts(media);
    ThreeObjectMovieTest::TearDown();
  }

  // The movie as a loaded one is: with the undo step of its state.
  void BuildLoadedMovie() {
    BuildMovie();
    ASSERT_TRUE(CreateUndoProjekt(movie_));
  }

  // The one object of the mix on its track, its media project kept for the
  // tear-down.
  PlayListEntry* MixObject(int32_t track, int32_t start) {
    for (PlayListEntry* o : ObjectsOf(Track(track))) {
      if (o->ple_StartZeit == start && o->ple_SourceProjekt) {
        if (std::find(mixdowns_.begin(), mixdowns_.end(), o->ple_SourceProjekt) == mixdowns_.end())
          mixdowns_.push_back(o->ple_SourceProjekt);
        return o;
      }
    }
    return nullptr;
  }

  // The movie's whole sound now.
  std::vector<int16_t> RenderMovie(const char* name) {
    const auto file = folder_ / name;
    EXPECT_EQ(1, MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kMovieFrames, -1));
    return ReadWaveSamples(file);
  }

  std::vector<ProjektInfo*> mixdowns_;
};

TEST_F(MixdownEditTest, TheWholeMovieBecomesOneObjectThatSoundsTheSameAndUndoBringsTheObjectsBack) {
  BuildLoadedMovie();
  MixdownBlockLength = 4096;
  const auto before = Arrangement(movie_);
  const int32_t steps = movie_->pi_UndoProjekts;
  const auto hdp = folder_ / "MIXDOWN.HDP";
  ASSERT_EQ(1, MixdownToFile(movie_, hdp.c_str(), MIXDOWN_REPLACE, 0, kMovieFrames, -1));

  // The sound is the mix of the three objects, in the wave beside the project.
  const std::vector<int16_t> mix = ReadWaveSamples(folder_ / "MIXDOWN.WAV");
  ExpectMatches(Reference(), mix);
  // The project file names that wave in its first name field: 12 bytes of
  // form header, then the "SHDP" chunk's header and its 812-byte record.
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(hdp);
  ASSERT_GE(bytes.size(), 20u + 812u);
  EXPECT_EQ(0, std::memcmp(bytes.data() + 12, "SHDP", 4));
  const std::string named(reinterpret_cast<const char*>(bytes.data()) + 20);
  EXPECT_EQ((folder_ / "MIXDOWN.WAV").string(), named);
  auto u32 = [&](size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
  };
  EXPECT_EQ(1u, u32(20 + 780));                      // version
  EXPECT_EQ(1u, u32(20 + 784));                      // one track
  EXPECT_EQ(uint32_t(kRate), u32(20 + 792));         // rate
  EXPECT_EQ(16u, u32(20 + 796));                     // bits
  EXPECT_EQ(uint32_t(kMovieFrames), u32(20 + 800));  // frames

  // One object of the mix on the first track; the others are empty.
  ASSERT_EQ(1, Track(0)->si_PlayListEntries);
  EXPECT_EQ(0, Track(1)->si_PlayListEntries);
  EXPECT_EQ(0, Track(2)->si_PlayListEntries);
  PlayListEntry* object = MixObject(0, 0);
  ASSERT_TRUE(object);
  EXPECT_EQ(kMovieFrames, object->ple_EndZeit);
  // Everything was mixed: the mixer starts afresh and the object plays at unity.
  EXPECT_EQ(1.0f, movie_->pi_MixMaster->mm_VolumeLeft);
  EXPECT_EQ(1.0f, movie_->pi_MixMaster->mm_VolumeRight);
  EXPECT_EQ(65535, object->ple_Volume);
  EXPECT_EQ(0.0f, object->ple_Pan);
  EXPECT_EQ(mix, RenderMovie("after.WAV"));

  // One step back: the three objects exactly as they were.
  EXPECT_EQ(steps + 1, movie_->pi_UndoProjekts);
  UndoProjekt(movie_);
  EXPECT_EQ(before, Arrangement(movie_));
}

int32_t closeAllCalls = 0;
struct EffectCall {
  char what;  // 's' start, 'e' end, 'r' running ones stopped
  uint32_t flags;
  bool operator==(const EffectCall&) const = default;
  friend void PrintTo(const EffectCall& call, std::ostream* out) { *out << call.what << call.flags; }
};
std::vector<EffectCall> effectCalls;

// The mix's media project: the texts and the tempo record of its wave, a
// waveform overview of the mix (the largest magnitude of each channel over
// 128 frames) in its ".H0" beside it; it is the last mixdown, its object too
// while the program option asks for it; the media projects left unused are
// closed (once, with the undo step). After the undo the object is gone and
// no longer the last one.
TEST_F(MixdownEditTest, TheMixHasItsTextsAndOverviewIsRememberedAndUnusedMediaClose) {
  BuildLoadedMovie();
  MixdownBlockLength = 4096;
  const ShellServices shellBefore = ShellServiceSlot().Update([](ShellServices& s) {
    s.closeAllProjekts = [] { ++closeAllCalls; };
  });
  const uint32_t flagsBefore = InitialSettings.flags;
  for (bool remember : {false, true}) {
    SCOPED_TRACE(remember ? "remembering the object" : "the project only");
    closeAllCalls = 0;
    InitialSettings.flags = remember ? flagsBefore | 0x200000 : flagsBefore & ~0x200000u;
    const std::string name = remember ? "KEEP" : "MIX";
    ASSERT_EQ(1, MixdownToFile(movie_, (folder_ / (name + ".HDP")).c_str(), MIXDOWN_REPLACE, 0, kMovieFrames, -1));
    PlayListEntry* object = MixObject(0, 0);
    ASSERT_TRUE(object);
    ProjektInfo* media = object->ple_SourceProjekt;
    EXPECT_EQ(media, LastMixdownProjekt());
    EXPECT_EQ(remember ? object : nullptr, LastMixdownObject());
    EXPECT_EQ(1, closeAllCalls);
    EXPECT_STRNE("", GetProjektInfoText(media, RIT_SOFTWARE));
    EXPECT_STRNE("", GetProjektInfoText(media, RIT_DATE));
    EXPECT_TRUE(std::filesystem::exists(folder_ / (name + ".H0")));

    const std::vector<int16_t> mix = ReadWaveSamples(folder_ / (name + ".WAV"));
    SampleInfo* overview = GetTrackAtIndex(media, 0)->si_Overview;
    ASSERT_TRUE(overview);
    ASSERT_EQ(2, overview->si_Channels);
    VPointer* pointer = CreateSampleVPointer(overview, 0, VP_READ, __FILE__, __LINE__);
    ASSERT_TRUE(pointer);
    for (int32_t group = 0; group < kMovieFrames / 128; ++group) {
      for (int32_t channel = 0; channel < 2; ++channel) {
        int32_t peak = 0;
        for (int32_t i = 0; i < 128; ++i)
          peak = std::max(peak, std::min(32767, std::abs(int32_t{mix[2 * (128 * group + i) + channel]})));
        ASSERT_EQ(float(peak), ReadVPointerSampleAsFloat(pointer)) << group << " " << channel;
      }
    }
    FreeVPointer(pointer, __FILE__, __LINE__);

    UndoProjekt(movie_);
    EXPECT_EQ(nullptr, LastMixdownObject());
  }
  InitialSettings.flags = flagsBefore;
  ShellServiceSlot().Exchange(shellBefore);
}

// A mixdown of everything starts and ends the movie's effect chains plainly;
// one that keeps the mixer tells them their state first and resets them
// after.
TEST_F(MixdownEditTest, TheEffectChainsRunForTheRenderWithTheMixersFlags) {
  BuildLoadedMovie();
  MixdownBlockLength = 8000;
  AudioServices services;
  services.startEffectChains = [](ProjektInfo*, uint32_t flags) { effectCalls.push_back({'s', flags}); };
  services.stopEffectChains = [](ProjektInfo*, uint32_t flags) { effectCalls.push_back({'e', flags}); };
  services.stopRunningEffects = [](ProjektInfo*, SampleInfo* track, uint32_t flags) {
    effectCalls.push_back({track ? 't' : 'r', flags});
    return 0;
  };
  SetAudioServices(services);
  struct Case {
    const char* name;
    int32_t start, end;
    std::vector<EffectCall> calls;
  } cases[] = {
      {"part of the movie", 4000, 24000, {{'s', 6}, {'e', 2}}},
      {"the whole movie", 0, kMovieFrames, {{'s', 0}, {'e', 0}}},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    effectCalls.clear();
    const auto hdp = folder_ / ("FX" + std::to_string(n++) + ".HDP");
    ASSERT_EQ(1, MixdownToFile(movie_, hdp.c_str(), MIXDOWN_REPLACE, c.start, c.end, -1));
    EXPECT_EQ(c.calls, effectCalls);
    UndoProjekt(movie_);
  }
}

// The movie as its project file holds it, saved under one name each time so
// that only what the movie is can differ.
std::vector<uint8_t> SavedMovie(ProjektInfo* movie, const std::filesystem::path& folder) {
  const std::string dir = folder.string() + "/";
  std::snprintf(movie->pi_DirName, sizeof(movie->pi_DirName), "%s", dir.c_str());
  std::snprintf(movie->pi_FileName, sizeof(movie->pi_FileName), "%s", "Movie.LRF");
  EXPECT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));
  return jxtest::ReadFileBytes(folder / "Movie.LRF");
}

TEST_F(MixdownEditTest, OneUndoGivesBackTheSavedMovieByteForByte) {
  struct Case {
    const char* name;
    int32_t type, start, end, track;
  } cases[] = {
      {"whole movie", MIXDOWN_REPLACE, 0, kMovieFrames, -1},
      {"part of it", MIXDOWN_REPLACE, 4000, 24000, -1},
      {"sound only, on a chosen track", MIXDOWN_REPLACE_AUDIO, 2000, 12000, 1},
  };
  BuildLoadedMovie();
  MixdownBlockLength = 5000;
  // Track settings the mixer reset of a whole-movie mixdown clears.
  Track(0)->si_Volume = 20000;
  Track(1)->si_AuxSend1 = 9000;
  // The movie has unsaved edits, as it has after any edit and still has
  // after an undo: only what the movie is may differ.
  IncProjektChangeCount(movie_);
  const std::vector<uint8_t> before = SavedMovie(movie_, folder_);
  ASSERT_GT(before.size(), 12u);
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hdp = folder_ / ("UNDO" + std::to_string(n++) + ".HDP");
    ASSERT_EQ(1, MixdownToFile(movie_, hdp.c_str(), c.type, c.start, c.end, c.track));
    ASSERT_TRUE(MixObject(c.track < 0 ? 0 : c.track, c.start));
    const std::vector<uint8_t> mixed = SavedMovie(movie_, folder_);
    EXPECT_NE(before, mixed);
    const int32_t position = movie_->pi_UndoPosition;
    UndoProjekt(movie_);
    ASSERT_EQ(position + 1, movie_->pi_UndoPosition);
    EXPECT_EQ(before, SavedMovie(movie_, folder_));
    // The master is no part of the file: it comes back too.
    EXPECT_EQ(0.8f, movie_->pi_MixMaster->mm_VolumeLeft);
    EXPECT_EQ(0.8f, movie_->pi_MixMaster->mm_VolumeRight);
    // Redo gives the mixdown back, then undo once more the movie.
    RedoProjekt(movie_);
    EXPECT_EQ(mixed, SavedMovie(movie_, folder_));
    EXPECT_EQ(c.start == 0 && c.end == kMovieFrames ? 1.0f : 0.8f, movie_->pi_MixMaster->mm_VolumeLeft);
    UndoProjekt(movie_);
    EXPECT_EQ(before, SavedMovie(movie_, folder_));
  }
}

TEST_F(MixdownEditTest, APartOfTheMovieKeepsTheMixerAndWhatLiesOutsideAndSoundsTheSame) {
  BuildLoadedMovie();
  MixdownBlockLength = 3000;
  const std::vector<int16_t> original = RenderMovie("original.WAV");
  const auto before = Arrangement(movie_);
  ASSERT_EQ(1, MixdownToFile(movie_, (folder_ / "PART.HDP").c_str(), MIXDOWN_REPLACE, 4000, 24000, -1));

  // A is cut at 4000 and B is gone from the range; C keeps both its ends.
  // The mix lies on the first track that is free over it.
  ASSERT_EQ(2, Track(0)->si_PlayListEntries);
  EXPECT_EQ(0, Track(1)->si_PlayListEntries);
  ASSERT_EQ(2, Track(2)->si_PlayListEntries);
  PlayListEntry* a = reinterpret_cast<PlayListEntry*>(Track(0)->si_PlayListEntryList.mlh_Head);
  EXPECT_EQ(1000, a->ple_StartZeit);
  EXPECT_EQ(4000, a->ple_EndZeit);
  PlayListEntry* object = MixObject(0, 4000);
  ASSERT_TRUE(object);
  EXPECT_EQ(24000, object->ple_EndZeit);
  // The master's 0.8 stays and is already in the mix: the object gives it back.
  EXPECT_EQ(0.8f, movie_->pi_MixMaster->mm_VolumeLeft);
  EXPECT_EQ(81919, object->ple_Volume);
  EXPECT_EQ(0.0f, object->ple_Pan);
  ExpectMatches(original, RenderMovie("edited.WAV"));

  UndoProjekt(movie_);
  EXPECT_EQ(before, Arrangement(movie_));
}

TEST_F(MixdownEditTest, TheObjectGetsTheInverseOfTheMasterVolume) {
  BuildLoadedMovie();
  MixdownBlockLength = 8000;
  struct Case {
    float left, right;
    int32_t volume;
    float balance;
  } cases[] = {
      {0.5f, 0.5f, 131070, 0.0f},   // twice as loud, centred
      {0.5f, 1.0f, 131070, -0.5f},  // the right side is lowered back to unity
      {1.0f, 0.25f, 262140, 0.75f},
      {1.0f, 1.0f, 65535, 0.0f},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    movie_->pi_MixMaster->mm_VolumeLeft = c.left;
    movie_->pi_MixMaster->mm_VolumeRight = c.right;
    const auto hdp = folder_ / ("VOL" + std::to_string(n++) + ".HDP");
    ASSERT_EQ(1, MixdownToFile(movie_, hdp.c_str(), MIXDOWN_REPLACE, 4000, 24000, -1));
    PlayListEntry* object = MixObject(0, 4000);
    ASSERT_TRUE(object);
    EXPECT_EQ(c.volume, object->ple_Volume);
    EXPECT_FLOAT_EQ(c.balance, object->ple_Pan);
    UndoProjekt(movie_);
  }
}

TEST_F(MixdownEditTest, SoundOnlyMixdownsKeepPicturesAndFullOnesReplaceThem) {
  struct Case {
    int32_t type;
    int32_t picturesLeft;
  } cases[] = {{MIXDOWN_REPLACE_AUDIO, 1}, {MIXDOWN_REPLACE, 0}};
  BuildLoadedMovie();
  // A picture on the second track inside the range.
  SampleInfo* still = NewSource("still", std::vector<int16_t>(2 * 4000, 0), 2);
  ASSERT_TRUE(still);
  still->si_Kind = SF_PICTURE;
  AddObject(1, 8000, 3000, still, 0);
  ASSERT_EQ(1, CreateUndoProjekt(movie_) != nullptr);
  const auto before = Arrangement(movie_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto hdp = folder_ / ("KIND" + std::to_string(c.type) + ".HDP");
    ASSERT_EQ(1, MixdownToFile(movie_, hdp.c_str(), c.type, 4000, 24000, -1));
    int32_t pictures = 0;
    for (PlayListEntry* o : ObjectsOf(Track(1))) pictures += o->ple_SourceSample == still;
    EXPECT_EQ(c.picturesLeft, pictures);
    EXPECT_TRUE(MixObject(0, 4000));
    UndoProjekt(movie_);
    EXPECT_EQ(before, Arrangement(movie_));
  }
}

int32_t blocksBeforeAbort = 0;

TEST_F(MixdownEditTest, AFailedOrRefusedMixdownLeavesTheMovieAndTheFolderAsTheyWere) {
  BuildLoadedMovie();
  MixdownBlockLength = 2048;
  jxtest::WriteFileText(folder_ / "TAKEN.HDP", "a project file kept");
  const auto locked = folder_ / "locked";
  std::filesystem::create_directories(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const auto before = Arrangement(movie_);
  const std::vector<std::string> files = FolderEntries(folder_);
  const int32_t steps = movie_->pi_UndoProjekts;
  const float volume = movie_->pi_MixMaster->mm_VolumeLeft;
  const bool lockedWorks = access(locked.c_str(), W_OK) != 0;
  struct Case {
    const char* name;
    std::filesystem::path target;
    bool (*abort)();
    int64_t (*freeRoom)(const char*);
    bool (*overwrite)(const char*);
    int32_t track;
  } cases[] = {
      {"cancelled after three blocks", folder_ / "MIX.HDP", [] { return ++blocksBeforeAbort > 3; }, nullptr,
       nullptr, -1},
      {"no room for the project file", folder_ / "MIX.HDP", nullptr,
       [](const char*) -> int64_t { return 44 + 4 * kMovieFrames; }, nullptr, -1},
      {"overwrite declined", folder_ / "TAKEN.HDP", nullptr, nullptr, [](const char*) { return false; }, -1},
      {"no such track", folder_ / "MIX.HDP", nullptr, nullptr, nullptr, 3},
      {"read-only folder", locked / "MIX.HDP", nullptr, nullptr, nullptr, -1},
      {"missing folder", folder_ / "missing" / "MIX.HDP", nullptr, nullptr, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.target.parent_path() == locked && !lockedWorks) continue;  // this user writes anywhere
    blocksBeforeAbort = 0;
    AudioServices services;
    services.abortRequested = c.abort;
    services.freeDiskBytes = c.freeRoom;
    services.confirmOverwrite = c.overwrite;
    SetAudioServices(services);
    EXPECT_EQ(0, MixdownToFile(movie_, c.target.c_str(), MIXDOWN_REPLACE, 0, kMovieFrames, c.track));
    EXPECT_EQ(before, Arrangement(movie_));
    EXPECT_EQ(steps, movie_->pi_UndoProjekts);
    EXPECT_EQ(volume, movie_->pi_MixMaster->mm_VolumeLeft);
    EXPECT_EQ(files, FolderEntries(folder_));
    EXPECT_EQ("a project file kept", jxtest::ReadFileText(folder_ / "TAKEN.HDP"));
  }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  EXPECT_TRUE(std::filesystem::is_empty(locked));
}

double stretch = 1.0;

TEST_F(MixdownEditTest, AStretchedMovieIsMixedAtItsPlayingLengthAndTheStretchBecomesItsTempo) {
  BuildLoadedMovie();
  movie_->pi_BPM = 100.0;
  ASSERT_TRUE(CreateUndoProjekt(movie_));  // the tempo edit's step
  stretch = 1.25;
  AudioServices services;
  services.projectTempoFactor = [](ProjektInfo*) { return stretch; };
  services.setProjectTempoFactor = [](ProjektInfo*, double factor) { stretch = factor; };
  SetAudioServices(services);
  ASSERT_EQ(1, MixdownToFile(movie_, (folder_ / "FAST.HDP").c_str(), MIXDOWN_REPLACE, 0, kMovieFrames, -1));
  EXPECT_EQ(2u * 25600, ReadWaveSamples(folder_ / "FAST.WAV").size());
  EXPECT_DOUBLE_EQ(125.0, movie_->pi_BPM);
  EXPECT_EQ(1.0, stretch);
  PlayListEntry* object = MixObject(0, 0);
  ASSERT_TRUE(object);
  EXPECT_DOUBLE_EQ(125.0, object->ple_SourceProjekt->pi_BPM);
  // Undo gives back the tempo and the stretch, redo the folded tempo.
  UndoProjekt(movie_);
  EXPECT_DOUBLE_EQ(100.0, movie_->pi_BPM);
  EXPECT_EQ(1.25, stretch);
  RedoProjekt(movie_);
  EXPECT_DOUBLE_EQ(125.0, movie_->pi_BPM);
  EXPECT_EQ(1.0, stretch);
}

}  // namespace
}  // namespace audiotest
