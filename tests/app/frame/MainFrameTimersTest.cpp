// The frame's timer jobs on a fake clock: changed movies saved to files get
// an auto-save copy once the interval has passed, a pass without new changes
// writes nothing, numbered copies go round from 0 to 9, and nothing is saved
// while playback runs.
#include <filesystem>
#include <string>

#include "../document/DocShell.h"
#include "app/document/ProjektLife.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameTimers.h"
#include "audio/playback/PlayUnit.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/UiTest.h"
#include "records/Projekt.h"

namespace {

DWORD g_now = 0;
DWORD FakeNow() { return g_now; }

class MainFrameTimers : public doctest::DocShell {
 protected:
  void SetUp() override {
    DocShell::SetUp();
    SetMainFrameClock(FakeNow);
    g_now = 1000;
    LastAutoSaveTime = 0;
    ProgramSettings.AutoSaveInterval = 10;
  }
  void TearDown() override {
    SetMainFrameClock(nullptr);
    PlaybackIsPlaying.store(false);
    DocShell::TearDown();
  }
  // A movie saved to a file of the scratch folder, with auto save on.
  ProjektInfo* SavedMovie(const char* name, uint32_t autoSaveFlags) {
    ProjektInfo* movie = NewMovie();
    if (!movie) return nullptr;
    std::strcpy(movie->pi_FileName, name);
    std::strcpy(movie->pi_DirName, (folder.string() + "/").c_str());
    if (!SaveProjekt(movie, 0)) return nullptr;
    movie->pi_HasProjektFile = 1;
    movie->pi_Flags = (movie->pi_Flags & ~(PF_AUTOSAVE | PF_AUTOSAVE_OVERWRITE | PF_AUTOSAVE_NEW_FILE)) | autoSaveFlags;
    return movie;
  }
  // The 300 ms timer's tick at the fake time.
  void Tick(DWORD at) {
    g_now = at;
    main->SendMessage(WM_TIMER, kFrameTimerPoll, 0);
  }
  bool Exists(const char* name) { return std::filesystem::exists(folder / name); }
};

constexpr DWORD kMinutes = 60000;

TEST_F(MainFrameTimers, AChangedMovieGetsItsCopyAfterTheInterval) {
  ProjektInfo* movie = SavedMovie("Trip.lrf", PF_AUTOSAVE);
  ASSERT_NE(nullptr, movie);
  IncProjektChangeCount(movie);
  Tick(9 * kMinutes);  // not yet
  EXPECT_FALSE(Exists("Trip_BAK.lr_"));
  Tick(10 * kMinutes + 1);
  EXPECT_TRUE(Exists("Trip_BAK.lr_"));
  EXPECT_EQ(kAutoSavedChangeCount, GetProjektChangeCount(movie));
  EXPECT_STREQ("Trip.lrf", movie->pi_FileName);  // the movie keeps its own name
  // Another pass without new changes writes nothing.
  std::filesystem::remove(folder / "Trip_BAK.lr_");
  Tick(21 * kMinutes);
  EXPECT_FALSE(Exists("Trip_BAK.lr_"));
  SetProjektChangeCount(movie, 0);
}

TEST_F(MainFrameTimers, WhatIsLeftAlone) {
  struct Case {
    const char* what;
    const char* name;
    const char* copy;
    uint32_t flags;
    bool changed;
    bool playing;
  } cases[] = {
      {"auto save off", "Calm.lrf", "Calm_BAK.lr_", 0, true, false},
      {"unchanged", "Still.lrf", "Still_BAK.lr_", PF_AUTOSAVE, false, false},
      {"during playback", "Live.lrf", "Live_BAK.lr_", PF_AUTOSAVE, true, true},
  };
  DWORD at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = SavedMovie(c.name, c.flags);
    ASSERT_NE(nullptr, movie);
    if (c.changed) IncProjektChangeCount(movie);
    // Playback is only marked as running: the play unit is made to follow no
    // movie, whatever an earlier test of this process left in it, so that the
    // tick hears no positions of a movie that is gone.
    ProjektInfo* const played = PlayUnits[0].pu_Project;
    if (c.playing) PlayUnits[0].pu_Project = nullptr;
    PlaybackIsPlaying.store(c.playing);
    at += 11 * kMinutes;
    Tick(at);
    PlaybackIsPlaying.store(false);
    PlayUnits[0].pu_Project = played;
    EXPECT_FALSE(Exists(c.copy));
    SetProjektChangeCount(movie, 0);
    CloseProjekt(movie);
    app->Pump();
  }
}

TEST_F(MainFrameTimers, NumberedCopiesGoRoundFromZeroToNine) {
  ProjektInfo* movie = SavedMovie("Zoo.lrf", PF_AUTOSAVE | PF_AUTOSAVE_NEW_FILE);
  ASSERT_NE(nullptr, movie);
  DWORD at = 0;
  for (int pass = 0; pass < 11; ++pass) {
    IncProjektChangeCount(movie);
    SetProjektChangeCount(movie, 1);
    at += 11 * kMinutes;
    Tick(at);
  }
  for (int n = 0; n < 10; ++n) EXPECT_TRUE(Exists(("Zoo_BAK" + std::to_string(n) + ".lr_").c_str())) << n;
  EXPECT_FALSE(Exists("Zoo_BAK10.lr_"));
  SetProjektChangeCount(movie, 0);
}

TEST_F(MainFrameTimers, OverwritingSavesTheMovieInPlace) {
  ProjektInfo* movie = SavedMovie("Home.lrf", PF_AUTOSAVE | PF_AUTOSAVE_OVERWRITE);
  ASSERT_NE(nullptr, movie);
  std::filesystem::remove(folder / "Home.lrf");
  IncProjektChangeCount(movie);
  Tick(11 * kMinutes);
  EXPECT_TRUE(Exists("Home.lrf"));
  EXPECT_FALSE(Exists("Home_BAK.lr_"));
  EXPECT_EQ(0, GetProjektChangeCount(movie));
}

TEST_F(MainFrameTimers, TheResourceCheckSwitchesItselfOff) {
  // The system's free resources cannot be asked here: the first due check ends it.
  SampleBase->sb_QueryResources = 1;
  SampleBase->sb_ResourceCheckInterval = 1000;
  LastResourceCheckTime = 0;
  Tick(500);
  EXPECT_EQ(1, SampleBase->sb_QueryResources);
  Tick(1600);
  EXPECT_EQ(0, SampleBase->sb_QueryResources);
}

}  // namespace
