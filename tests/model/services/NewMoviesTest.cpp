// New movies: numbered names, track layouts and their counts, size, raster,
// markers, defaults and the video format table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/ProgramBase.h"
#include "model/insert/InsertServices.h"
#include "model/insert/MasterPlaceholder.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "support/ModelServiceSets.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "model/services/NewMovies.h"

namespace {

// Runs the tests on the real global program base. Each test gets a fresh one and known start
// settings, and the previous settings and services come back afterwards.
class NewMoviesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Asserted first because the next line already goes through SampleBase; on failure SetUp stops
    // here.
    ASSERT_EQ(1, InitProgramBase());
    SampleBase->sb_EditMode = 0;
    // Saved before the first change, so tests may alter InitialSettings freely and leave the
    // restoring to TearDown.
    saved_ = InitialSettings;
    std::strcpy(InitialSettings.name, "Film");
    InitialSettings.sampleRate = 48000;
    InitialSettings.trackNumber = 1;
    ModelServiceSets model;
    savedModel_ = ExchangeModelServiceSets(model);
  }
  void TearDown() override {
    // The head is read anew in each round, since deleting a project takes it off its list. The
    // guard ends the loop after 50 rounds should a head ever remain. Movies go before media
    // because their objects can point to media projects, and both lists must be emptied before
    // FreeProgramBase.
    for (int guard = 0; guard < 50 && GetHead(&SampleBase->sb_PLProjektList); ++guard)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    for (int guard = 0; guard < 50 && GetHead(&SampleBase->sb_ProjektList); ++guard)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
    FreeProgramBase();
    InitialSettings = saved_;
    ExchangeModelServiceSets(savedModel_);
  }

  // Goes straight to CreateProjekt, so the name is used as given and not numbered as
  // CreateNewProjekt would do.
  static ProjektInfo* MovieNamed(const char* name) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_FileName = name;
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    return CreateProjekt(&params, 0);
  }

  InitialProgramSettings saved_;
  ModelServiceSets savedModel_;
};

TEST_F(NewMoviesTest, TheNextNumberFollowsTheHighestTwoDigitEnding) {
  // Despite its name, the function returns the highest number in use, or 0 without movies. The new
  // movie gets one more: 7 here leads to "Film08.LRF".
  EXPECT_EQ(0, GetNextProjektNumber());
  ProjektInfo* first = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ("Film01.LRF", first->pi_FileName);
  MovieNamed("Film07.LRF");
  MovieNamed("Take100.LRF");  // counts as 00
  MovieNamed("x9.LRF");       // two characters: not counted
  EXPECT_EQ(7, GetNextProjektNumber());
  ProjektInfo* next = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ("Film08.LRF", next->pi_FileName);
}

TEST_F(NewMoviesTest, TrackNumberSettingChoosesTheLayoutAndItsTrackCount) {
  struct Case {
    int32_t setting;
    int32_t layout;
    int32_t tracks;
  };
  // Layout 12 would give 32 tracks: a new movie keeps to what the loader accepts.
  for (const Case& c : {Case{0, 2, 8}, Case{1, 3, 8}, Case{2, 8, 16}, Case{3, 12, JX_MAX_MOVIE_TRACKS},
                        Case{4, 14, 0}, Case{5, 13, 0}, Case{6, 15, 0}, Case{9, 3, 8}}) {
    SCOPED_TRACE(c.setting);
    InitialSettings.trackNumber = c.setting;
    EXPECT_EQ(c.layout, GetNewProjektLayout());
    EXPECT_EQ(c.tracks, GetTrackCountForLayout(c.layout));
    ProjektInfo* movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(c.tracks, movie->pi_SampleInfos);
    EXPECT_EQ(c.layout, movie->pi_Layout);
    EXPECT_EQ(1, movie->pi_MasterSampleInfos) << "the master track is always there";
  }
  // With this edit mode, layout 12 yields 8 tracks instead of JX_MAX_MOVIE_TRACKS, so the count
  // depends on the mode as well as on the layout.
  SampleBase->sb_EditMode = 2;
  EXPECT_EQ(3, GetNewProjektLayout());
  EXPECT_EQ(8, GetTrackCountForLayout(12)) << "storyboard movies get eight tracks";
}

TEST_F(NewMoviesTest, ANewMovieIsEightSecondsWithAHalfSecondRasterAndItsRangeMarkers) {
  ProjektInfo* movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(PROJEKT_MOVIE, movie->pi_Type);
  EXPECT_EQ(48000, movie->pi_Periods);
  // At 48000 samples a second, eight seconds are 384000 samples and the half-second raster is
  // 24000.
  EXPECT_EQ(8 * 48000, movie->pi_Size);
  EXPECT_DOUBLE_EQ(24000.0, movie->pi_RasterLength);
  EXPECT_EQ(1, movie->pi_RasterOn);
  EXPECT_EQ(2, movie->pi_RasterKind);
  EXPECT_NE(0u, movie->pi_Flags & PF_AUTOSAVE);
  EXPECT_NE(0u, movie->pi_Flags & PF_AUTOSAVE_NEW_FILE);
  EXPECT_EQ(0, GetStartMarkerPos(movie));
  EXPECT_EQ(8 * 48000, GetEndMarkerPos(movie));
  EXPECT_EQ(0, movie->pi_RangeInfo.ri_Left);
  EXPECT_EQ(8 * 48000, movie->pi_RangeInfo.ri_Right);
  // Layout 3 marks every track.
  for (SampleInfo* track : TracksOf(movie)) EXPECT_NE(0u, track->si_TrackFlags & TRACK_LAYOUT_MARK);

  ProjektInfo* bare = CreateNewProjekt(nullptr, NEW_MOVIE_NO_MARKERS);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(nullptr, FindCursorEntry(bare, MARKER_START, nullptr));
  EXPECT_EQ(nullptr, FindCursorEntry(bare, MARKER_END, nullptr));
}

TEST_F(NewMoviesTest, OnlyTheFirstTrackIsMarkedForOtherLayouts) {
  InitialSettings.trackNumber = 3;  // layout 12 marks all
  ProjektInfo* all = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  ASSERT_NE(all, nullptr);
  // The layout is changed by hand because no track setting tested here leads to 7. The marks left
  // by creation must be cleared first, or they would hide which ones MarkLayoutTracks sets.
  all->pi_Layout = 7;
  for (SampleInfo* track : TracksOf(all)) track->si_TrackFlags &= ~TRACK_LAYOUT_MARK;
  MarkLayoutTracks(all);
  int32_t index = 0;
  for (SampleInfo* track : TracksOf(all)) {
    EXPECT_EQ(index == 0, (track->si_TrackFlags & TRACK_LAYOUT_MARK) != 0) << index;
    ++index;
  }
}

TEST_F(NewMoviesTest, DefaultsWordSetsSwitchesAndTheTimeFormat) {
  ProjektInfo* movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  ASSERT_NE(movie, nullptr);
  struct Case {
    uint32_t bits;
    int32_t format;
    int32_t rasterOn;
  };
  // When 0x2 and 0x4 are both set, 0x2 decides and the format is 2; 0x4 with 0x100 gives 12, and
  // no bits give 1. The movie is reused, so each call must also undo the last one: the raster
  // switched on in the second case is off again in the third.
  for (const Case& c : {Case{0x2 | 0x4, 2, 0}, Case{0x4 | 0x100, 12, 1}, Case{0x8, 13, 0}, Case{0x10, 16, 0},
                        Case{0x20, 6, 0}, Case{0, 1, 0}}) {
    SetNewProjektDefaultFlags(c.bits);
    ApplyNewProjektDefaults(movie);
    EXPECT_EQ(c.format, movie->pi_TimeFormat) << c.bits;
    EXPECT_EQ(c.rasterOn, movie->pi_RasterOn) << c.bits;
  }
  SetNewProjektDefaultFlags(0x200 | 0x400 | 0x80);
  ApplyNewProjektDefaults(movie);
  EXPECT_EQ(PF_DEFAULT_40 | PF_DEFAULT_80, movie->pi_Flags & (PF_DEFAULT_40 | PF_DEFAULT_80));
  EXPECT_EQ(1, movie->pi_RangeSwitch);
  // The defaults word lives outside the movie and TearDown does not reset it, so the test puts it
  // back to 0 for those that follow.
  SetNewProjektDefaultFlags(0);
}

TEST_F(NewMoviesTest, VideoFormatTableKeepsItsRows) {
  const VideoFormatRow* rows = InitVideoFormatTable();
  EXPECT_EQ(720, rows[0].vf_Width);
  EXPECT_EQ(576, rows[0].vf_Height);
  EXPECT_DOUBLE_EQ(4.0 / 3.0, rows[0].vf_Aspect);
  // The rate is 30000 / 1001, not the rounded 29.97 of the display name; EXPECT_DOUBLE_EQ would
  // not accept the rounded value.
  EXPECT_DOUBLE_EQ(29.970029970029973, rows[3].vf_FrameRate);
  EXPECT_STREQ("NTSC HDV2 1080i 16:9 (1440x1080; 29,97fps)", rows[8].vf_Name);
  EXPECT_EQ(1080, rows[8].vf_Height);
  for (int i = 0; i < kVideoFormatCount; ++i) EXPECT_EQ(i >= 4 ? 1 : 0, rows[i].vf_Flags) << i;
}

TEST_F(NewMoviesTest, DefaultViewModeIsTheFirstPlainDefaultEntry) {
  // Static storage lets the lambda use the array without capturing it. The values change after the
  // service is installed, and GetDefaultViewMode must ask for them again on each call.
  static uint64_t flags[4];
  ModelServiceSets model = CurrentModelServiceSets();
  model.views.viewModeFlags = [](int32_t mode) { return flags[mode]; };
  ExchangeModelServiceSets(model);
  struct Case {
    uint64_t f0, f1, f2, f3;
    int32_t expected;
  };
  for (const Case& c : {Case{0, 0x10000, 0x10000, 0, 1}, Case{0x100, 0x100 | 0x10000, 0, 0x100, 2},
                        Case{0x100, 0x100, 0x100, 0x100, 0}, Case{0, 0, 0, 0, 3}}) {
    flags[0] = c.f0, flags[1] = c.f1, flags[2] = c.f2, flags[3] = c.f3;
    EXPECT_EQ(c.expected, GetDefaultViewMode());
  }
}

TEST_F(NewMoviesTest, AMovieShownInAViewGetsItsFirstUndoStepAndMasterPlaceholder) {
  // The placeholder picture is already loaded: it is reused, not read again.
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = kMasterPlaceholderFileName;
  params.npp_DirName = "";
  params.npp_Sample.sp_Flags = SF_PICTURE;
  params.npp_Sample.sp_Length = 48000;
  // Carries the placeholder's file name, which is how the later step can find it and use this very
  // project as the master object's source.
  ProjektInfo* picture = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_NE(picture, nullptr);
  ProjektInfo* movie = CreateNewProjekt(nullptr, NEW_MOVIE_NO_MARKERS);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(nullptr, GetFirstMasterObject(movie)) << "no view: the movie stays bare";
  int dummyView = 0;
  // A non-null pointer is enough to count as being shown in a view. It is reset right after the
  // call because dummyView ends with this function, while TearDown deletes the movie later.
  movie->pi_BexView = &dummyView;
  FinishNewProjekt(movie, NEW_MOVIE_NO_MARKERS);
  movie->pi_BexView = nullptr;
  PlayListEntry* master = GetFirstMasterObject(movie);
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(picture, master->ple_SourceProjekt);
  EXPECT_TRUE(IsMasterPlaceholderProjekt(picture));
  EXPECT_FALSE(HasMasterEffectFlags(master)) << "a new movie's master effects are all off";
  EXPECT_EQ(0x7FFFFFFF, picture->pi_GridValue);
  EXPECT_EQ(1, movie->pi_UndoProjekts);
  // A blank record isolates the flag test: bit 84 alone must not count, whereas adding bit 79
  // must.
  PlayListEntry probe{};
  probe.ple_GraphicFlags3.Set(84);
  EXPECT_FALSE(HasMasterEffectFlags(&probe)) << "effects outside the master set";
  probe.ple_GraphicFlags3.Set(79);
  EXPECT_TRUE(HasMasterEffectFlags(&probe));
}

}  // namespace
