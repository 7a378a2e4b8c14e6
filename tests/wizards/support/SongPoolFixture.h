// The song wizard's soundpool for its tests: a style "Pop" with a drum
// instrument (loop families, an intro piece, family end pieces) and a bass
// with harmonies (sub-styles 1 to 3), every wave one value so that the
// song's mixdown tells which wave sounds where; an effects instrument and
// keys that the runs leave alone. 120 BPM: a bar is 2 s. A fixture may add
// styles of its own (`extra_`, before SetUp).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/output/BlockRenderer.h"
#include "core/memory/MinList.h"
#include "core/settings/ProgramSettings.h"
#include "explorer/soundpool/SoundPoolCatalogue.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "wizards/songwizard/SongWizardRun.h"
#include "wizards/support/SoundtrackFixture.h"

namespace songpooltest {

using namespace soundtracktest;

constexpr int32_t kBar = 2 * kStyleRate;  // 4 beats at 120 BPM

struct PoolWave {
  const char* style;
  const char* instrument;
  const char* file;
  int32_t bars;
  int16_t value;
};

// Drums: families "beat" (two files) and "fill", an intro, the family end
// "beatend" and a plain end. Bass: sub-styles 1 to 3, two bars each.
inline const std::vector<PoolWave>& PopWaves() {
  static const std::vector<PoolWave> waves = {
      {"Pop", "Drums", "beat1.wav", 1, 100},    {"Pop", "Drums", "beat2.wav", 1, 200},
      {"Pop", "Drums", "fill1.wav", 1, 300},    {"Pop", "Drums", "drumintro.wav", 1, 50},
      {"Pop", "Drums", "beatend.wav", 1, 70},   {"Pop", "Drums", "bigend.wav", 2, 80},
      {"Pop", "Bass", "bass1.wav", 2, 1000},    {"Pop", "Bass", "bass2.wav", 2, 2000},
      {"Pop", "Bass", "bass3.wav", 2, 3000},    {"Pop", "Bass", "walk1.wav", 2, 4000},
      {"Pop", "Bass", "walk2.wav", 2, 5000},    {"Pop", "Bass", "walk3.wav", 2, 6000},
      {"Pop", "FXhits", "hit1.wav", 1, 10},     {"Pop", "Keys", "keys1.wav", 1, 20},
  };
  return waves;
}

class SongPoolTest : public SoundtrackMovieTest {
 protected:
  void SetUp() override {
    SoundtrackMovieTest::SetUp();
    std::memcpy(savedLocal_, ProgramSettings.SoundPoolHDDirectory, sizeof savedLocal_);
    root_ = std::filesystem::path(folder_) / "pools" / "Pool";
    std::vector<PoolWave> waves = PopWaves();
    waves.insert(waves.end(), extra_.begin(), extra_.end());
    for (const PoolWave& w : waves) {
      std::filesystem::create_directories(root_ / w.style / w.instrument);
      WriteConstantWave((root_ / w.style / w.instrument / w.file).string(), w.bars * kBar, w.value);
    }
    jxtest::WriteFileText((root_ / "Pop" / "BPM.inf").string(),
                          "[HarmonyTable]\nInstrumentsWithHarmonies=Bass\nInstrumentsWithoutHarmonies=Drum*\n");
    std::snprintf(ProgramSettings.SoundPoolHDDirectory, sizeof ProgramSettings.SoundPoolHDDirectory, "%s",
                  (std::filesystem::path(folder_) / "pools").c_str());
    ASSERT_EQ(1, pool_.GetSourceCount());
    ASSERT_GE(pool_.GetStyleCount(), 1);
    for (int32_t s = 0; s < pool_.GetStyleCount(); ++s)
      if (pool_.GetStyleName(s) == "Pop") pool_.SetCurrentStyle(s);
    const int32_t pop = pool_.GetCurrentStyle();
    for (int32_t i = 0; i < pool_.GetInstrumentCount(pop); ++i) index_[pool_.GetInstrumentName(pop, i)] = i;
    ASSERT_EQ(4u, index_.size());
    std::srand(77);
  }
  void TearDown() override {
    delete wizard_;
    std::memcpy(ProgramSettings.SoundPoolHDDirectory, savedLocal_, sizeof savedLocal_);
    SoundtrackMovieTest::TearDown();
  }
  // A song of three tracks before its instrument tracks "Drums" and "Bass".
  ProjektInfo* Song(int32_t tracks = 5) {
    song_ = Movie(tracks, 120);
    song_->pi_BPM = 125;  // the first wave gives the song its tempo
    const char* names[] = {"Video", "Sound", "Titles", "Drums", "Bass"};
    int i = 0;
    for (MinNode* n = GetHead(&song_->pi_SampleInfoList); n && i < 5; n = GetSucc(n), ++i)
      std::snprintf(reinterpret_cast<SampleInfo*>(n)->si_TrackName, kTrackNameSize, "%s", names[i]);
    return song_;
  }
  CSongWizard* Wizard(int32_t tracks = 5) {
    Song(tracks);
    wizard_ = new CSongWizard(&pool_, song_);
    return wizard_;
  }
  // The objects of the instrument's track of the song, by start.
  std::vector<PlayListEntry*> TrackObjects(SampleInfo* track) {
    std::vector<PlayListEntry*> out;
    if (!track) return out;
    for (MinNode* n = GetHead(&track->si_PlayListEntryList); n; n = GetSucc(n))
      out.push_back(reinterpret_cast<PlayListEntry*>(n));
    std::sort(out.begin(), out.end(),
              [](const PlayListEntry* a, const PlayListEntry* b) { return a->ple_StartZeit < b->ple_StartZeit; });
    return out;
  }
  std::vector<PlayListEntry*> Objects(const char* instrument) {
    return TrackObjects(wizard_->InstrumentTrack(index_[instrument]));
  }
  // The song's mixdown, its left samples.
  std::vector<int16_t> Mixdown(int32_t end) {
    const std::string file = folder_ + "/song" + std::to_string(renders_++) + ".wav";
    EXPECT_EQ(1, RenderMovieRangeToWave(song_, file.c_str(), 0, end, end, false, false, 0));
    return ReadLeftSamples(file);
  }
  static int16_t ValueOf(const PlayListEntry* o) {
    const std::string name = o->ple_SourceProjekt ? o->ple_SourceProjekt->pi_SourceFileName : "";
    for (const PoolWave& w : PopWaves())
      if (name.ends_with(std::string("/") + w.file)) return w.value;
    return -1;
  }

  std::vector<PoolWave> extra_;
  std::filesystem::path root_;
  CGlobalCDSoundPoolInfo pool_;
  std::map<std::string, int32_t> index_;
  ProjektInfo* song_ = nullptr;
  CSongWizard* wizard_ = nullptr;
  int renders_ = 0;
  char savedLocal_[sizeof ProgramSettings.SoundPoolHDDirectory] = {};
};

}  // namespace songpooltest
