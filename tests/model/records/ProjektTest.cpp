/*
 * Checks project records from creation to deletion: the defaults of movies and media projects,
 * tempo, raster texts, change count, saved selection, view ranges, and the files written for a
 * media project on disk. Movies and media projects are counted separately in the shared
 * SampleBase, which many tests read to see whether a project was listed or removed. The fixture's
 * projekts_ holds the projects to be cleaned up, so a test that deletes one itself takes it out
 * first, and one made by a direct CreateProjekt is either added or deleted by hand.
 */
#include "model/objects/TrackObjectLists.h"
#include "model/records/ProjektFunctions.h"
#include "support/ModelServiceSets.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory/ElementPool.h"
#include "model/records/Lookups.h"
#include "model/records/ModelTestFixture.h"
#include "support/TestSupport.h"

namespace {

// These two strings keep the last text passed to the mixer callbacks, so a test can read what the
// mixer would have shown.
std::string projektTestRasterText;
void ProjektTestRasterText(const char* text) { projektTestRasterText = text; }
std::string projektTestBpmText;
void ProjektTestBpmText(const char* text) { projektTestBpmText = text; }

class ProjektTest : public ModelTest {};

TEST_F(ProjektTest, NewMovieTakesTheDefaultsAndAnEmptyMasterTrack) {
  ProjektInfo* movie = NewMovie(3);
  ASSERT_NE(nullptr, movie);
  EXPECT_EQ(PROJEKT_MOVIE, movie->pi_Type);
  EXPECT_DOUBLE_EQ(120.0, movie->pi_BPM);
  EXPECT_EQ(4, movie->pi_BarMeasures[0]);
  EXPECT_EQ(4, movie->pi_BarMeasures[1]);
  EXPECT_EQ(4, movie->pi_RasterDivision);
  EXPECT_EQ(6, movie->pi_TimeFormat);
  EXPECT_EQ(1, movie->pi_ViewCount);
  EXPECT_EQ(15, movie->pi_FormatValue);
  EXPECT_EQ(0, movie->pi_GridSwitch);
  EXPECT_EQ(48000, movie->pi_Size);
  EXPECT_EQ(3, movie->pi_SampleInfos);
  EXPECT_EQ(3, movie->pi_VisibleEndChannels[0]);
  EXPECT_EQ(-1, movie->pi_KeyLetter);
  EXPECT_EQ(-1, movie->pi_SavedPlaySwitches);
  // The master track is held apart from the three ordinary tracks, which is why pi_SampleInfos is
  // still 3.
  ASSERT_EQ(1, movie->pi_MasterSampleInfos);
  SampleInfo* master = GetMasterTrack(movie);
  EXPECT_EQ(0, master->si_PlayListEntries);
  EXPECT_EQ(SF_MOVIE_TRACK, Track(movie, 0)->si_Kind);
  EXPECT_EQ(2, Track(movie, 2)->si_TrackIndex);
  EXPECT_EQ(48000, Track(movie, 0)->si_SampleRate);
  EXPECT_EQ(1, SampleBase->sb_PLProjektCount);
  EXPECT_TRUE(IsLoadedProjekt(movie));
}

TEST_F(ProjektTest, StoryboardMovieShowsFramesAndAFrameRaster) {
  // Set before the movie is made, because a new movie takes its edit mode from here. Mode 2 also
  // changes the time format from 6 to 3 and makes the raster one frame long: at 25 frames per
  // second that would be 48000 / 25 = 1920 samples.
  SampleBase->sb_EditMode = 2;
  ProjektInfo* movie = NewMovie(1);
  EXPECT_EQ(2, movie->pi_EditMode);
  EXPECT_EQ(3, movie->pi_TimeFormat);
  EXPECT_DOUBLE_EQ(48000.0 / movie->pi_FrameRate, movie->pi_RasterLength);
}

// The views' draw-mode table holds four modes; the storyboard question asks
// its flag and never indexes past the table.
TEST_F(ProjektTest, StoryboardDrawModeIsTheTablesFlagForItsFourModes) {
  // Static, so the lambda can count its calls without a capture.
  static int32_t asked;
  ModelServiceSets services;
  services.views.viewModeFlags = [](int32_t mode) -> uint64_t {
    ++asked;
    // Each mode also returns 0x2000, so the answer has to come from the storyboard bit and not
    // from the flags merely being non-zero.
    return mode == 2 ? DRAWMODE_STORYBOARD | 0x2000 : 0x2000;
  };
  ExchangeModelServiceSets(services);
  struct Case {
    int32_t mode;
    bool storyboard;
    int32_t asks;
  };
  // The last number is how often the table may be asked. Modes -1 and 4 lie just outside its four
  // entries and must be answered without a call.
  for (const Case& c : {Case{-1, false, 0}, Case{0, false, 1}, Case{1, false, 1}, Case{2, true, 1}, Case{3, false, 1},
                        Case{4, false, 0}}) {
    asked = 0;
    EXPECT_EQ(c.storyboard, IsStoryboardDrawMode(c.mode)) << c.mode;
    EXPECT_EQ(c.asks, asked) << c.mode;
  }
  ProjektInfo* movie = NewMovie(1);
  movie->pi_DrawMode = 2;
  EXPECT_TRUE(IsStoryboardDrawMode(movie));
  movie->pi_DrawMode = 7;
  EXPECT_FALSE(IsStoryboardDrawMode(movie));
  // The cast picks the overload for a project; a null project is no storyboard.
  EXPECT_FALSE(IsStoryboardDrawMode(static_cast<const ProjektInfo*>(nullptr)));
  // Without the views nothing is a storyboard.
  ExchangeModelServiceSets(ModelServiceSets{});
  movie->pi_DrawMode = 2;
  EXPECT_FALSE(IsStoryboardDrawMode(movie));
}

TEST_F(ProjektTest, MediaProjectIsListedUnlessAskedNotTo) {
  ProjektInfo* media = NewMedia(SF_MEMORY, 1000);
  ASSERT_NE(nullptr, media);
  EXPECT_DOUBLE_EQ(24000.0, media->pi_RasterLength);
  EXPECT_EQ(1, media->pi_GridSwitch);
  EXPECT_EQ(3, media->pi_RasterKind);
  EXPECT_EQ(1000, media->pi_Size);
  EXPECT_EQ(1, SampleBase->sb_ProjektCount);
  // The project is created all the same, but the count stays at 1 and IsMediaOrSubProjekt does not
  // find it.
  ProjektInfo* hidden = NewMedia(SF_MEMORY, 1000, "hidden.wav", NPP_NOT_LISTED);
  ASSERT_NE(nullptr, hidden);
  EXPECT_EQ(1, SampleBase->sb_ProjektCount);
  EXPECT_FALSE(IsMediaOrSubProjekt(hidden));
}

TEST_F(ProjektTest, MovieCreatedWithExistingFlagKeepsSizeUnchanged) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Sample.sp_Flags = 0x8000004;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  ASSERT_NE(nullptr, movie);
  // Made without the NewMovie helper, so it has to be handed to the fixture for cleanup.
  projekts_.push_back(movie);
  EXPECT_EQ(0, movie->pi_SizeChanged);
  // Of the two bits passed in, only 0x8000000 is kept in the project's flags.
  EXPECT_EQ(0x8000000u, movie->pi_CreateFlags);
}

TEST_F(ProjektTest, FileMediaProjectCannotBeOpenedTwice) {
  ProjektInfo* first = NewMedia(SF_MEMORY, 100, "twice.wav");
  ASSERT_NE(nullptr, first);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  // Differs from the open project's name only in case and still counts as the same file.
  params.npp_FileName = "TWICE.WAV";
  params.npp_DirName = "";
  params.npp_Sample.sp_Flags = SF_FILE | SF_EXISTING;
  // Created after the first project, so the one message it holds comes from the second attempt.
  ScriptedRequesters script;
  EXPECT_EQ(nullptr, CreateProjekt(&params, 0));
  ASSERT_EQ(1u, script.Shown().size());
  EXPECT_NE(std::string::npos, script.Shown()[0].text.find("twice!"));
}

TEST_F(ProjektTest, SetProjektBPMRefusesZeroAndMoviesWithTempoObjects) {
  ProjektInfo* movie = NewMovie(1);
  EXPECT_FALSE(SetProjektBPM(movie, 0, false, false));
  EXPECT_DOUBLE_EQ(120.0, movie->pi_BPM);
  // With true as the third argument the initial tempo is set along with the current one. Further
  // down, the same true is refused once a MIDI object lies on a track, while false is accepted and
  // leaves the initial tempo at 90.
  EXPECT_TRUE(SetProjektBPM(movie, 90, true, false));
  EXPECT_DOUBLE_EQ(90.0, movie->pi_BPM);
  EXPECT_DOUBLE_EQ(90.0, movie->pi_BPMInitial);
  SampleInfo* midi = NewSource(SF_MIDI);
  AddObject(Track(movie, 0), 0, 100, midi);
  EXPECT_FALSE(SetProjektBPM(movie, 100, true, false));
  EXPECT_DOUBLE_EQ(90.0, movie->pi_BPM);
  EXPECT_TRUE(SetProjektBPM(movie, 100, false, false));
  EXPECT_DOUBLE_EQ(90.0, movie->pi_BPMInitial);
}

TEST_F(ProjektTest, FileNameAndChangeCount) {
  EXPECT_STREQ("No VIP", GetProjektFileName(nullptr));
  ProjektInfo* movie = NewMovie(1);
  SetProjektFileName(movie, "other.vip");
  EXPECT_STREQ("other.vip", GetProjektFileName(movie));
  EXPECT_EQ(0, GetProjektChangeCount(movie));
  IncProjektChangeCount(movie);
  IncProjektChangeCount(movie);
  DecProjektChangeCount(movie);
  // Two steps up and one down leave 1, and the project is marked as modified.
  EXPECT_EQ(1, GetProjektChangeCount(movie));
  EXPECT_TRUE(movie->pi_StateFlags & PS_MODIFIED);
  EXPECT_EQ(0, GetProjektChangeCount(nullptr));
  // Has no result to compare: the call only has to return when there is no project.
  IncProjektChangeCount(nullptr);
}

TEST_F(ProjektTest, RasterIndexAndTexts) {
  ModelServiceSets services;
  services.mixer.setMixerRasterText = ProjektTestRasterText;
  services.mixer.setMixerBpmText = ProjektTestBpmText;
  ExchangeModelServiceSets(services);
  ProjektInfo* movie = NewMovie(1);
  struct Case {
    // The raster switch is looked at first: 0 and 2 give Time whatever the division is. With 1,
    // time format 3 gives SMPTE, and format 6 goes by the division, so 6 is the quarter triplet at
    // index 3. A division of 3 has no entry and gives -1.
    int32_t rasterOn, timeFormat, division;
    int32_t index;
    const char* text;
  } cases[] = {{0, 6, 4, 8, " Time "},  {1, 3, 4, 7, " SMPTE "},  {2, 3, 4, 8, " Time "},
               {1, 6, 1, 0, " 1  Bar"}, {1, 6, 6, 3, "1/4 Triplet"}, {1, 6, 16, 6, "1/16 Bar"},
               {1, 6, 3, -1, ""}};
  for (const Case& c : cases) {
    movie->pi_RasterOn = c.rasterOn;
    movie->pi_TimeFormat = c.timeFormat;
    movie->pi_RasterDivision = c.division;
    EXPECT_EQ(c.index, GetRasterIndex(movie));
    UpdateBpmAndRasterTexts(movie);
    // The last case expects an empty text, so an unknown division must overwrite the text of the
    // case before it.
    EXPECT_EQ(c.text, projektTestRasterText);
  }
  EXPECT_EQ("120 BPM", projektTestBpmText);
}

TEST_F(ProjektTest, DeletingTheLastProjectTrimsThePools) {
  ProjektInfo* movie = NewMovie(2);
  AddObject(Track(movie, 0), 0, 10);
  AddObject(Track(movie, 1), 0, 10);
  EXPECT_GT(GetPoolChunkCount(kObjectPool), 0);
  // Emptied before the delete, or the fixture would delete the same movie again in its teardown.
  projekts_.clear();
  DeleteProjekt(movie);
  EXPECT_EQ(0, SampleBase->sb_PLProjektCount);
  // With the last project gone, the object pool gives back its chunks as well, not just the two
  // objects.
  EXPECT_EQ(0, GetPoolChunkCount(kObjectPool));
}

TEST_F(ProjektTest, KeptMediaProjectLeavesTheListAlone) {
  ProjektInfo* listed = NewMedia(SF_MEMORY, 10, "listed.wav");
  ProjektInfo* kept = NewMedia(SF_MEMORY, 10, "kept.wav", NPP_NOT_LISTED);
  kept->pi_Flags2 |= PF2_KEEP;
  // Removes the project made last, which is the kept one; the listed one stays with the fixture.
  projekts_.pop_back();
  DeleteProjekt(kept);
  // The kept project was never in the list, so deleting it must neither lower the count nor unlink
  // the other project.
  EXPECT_EQ(1, SampleBase->sb_ProjektCount);
  EXPECT_EQ(listed, reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
}

TEST_F(ProjektTest, DeleteWithoutProjectReportsAnInternalError) {
  ScriptedRequesters script;
  DeleteProjekt(nullptr);
  ASSERT_EQ(1u, script.Shown().size());
  EXPECT_EQ(RequesterKind::InternalError, script.Shown()[0].kind);
  EXPECT_NE(std::string::npos, script.Shown()[0].text.find("No PI in DeleteProjekt"));
}

TEST_F(ProjektTest, MediaProjectUsedByAMovieStaysUntilTheMovieIsGone) {
  ProjektInfo* media = NewMedia(SF_MEMORY, 10, "used.wav");
  ProjektInfo* movie = NewMovie(1);
  // Placing the object makes the movie a user of the media track, raising si_Users to 1. That
  // count is what blocks the delete below.
  AddObject(Track(movie, 0), 0, 10, Track(media, 0), media);
  projekts_.clear();
  {
    // Limited to this block, so it covers just the refused delete and not the two that must
    // succeed afterwards.
    ScriptedRequesters script;
    DeleteProjekt(media);
    ASSERT_EQ(1u, script.Shown().size());
    EXPECT_EQ(RequesterKind::InternalError, script.Shown()[0].kind);
    EXPECT_NE(std::string::npos, script.Shown()[0].text.find("still in use"));
  }
  EXPECT_EQ(1, SampleBase->sb_ProjektCount);
  EXPECT_EQ(1, Track(media, 0)->si_Users);
  // The order matters: deleting the movie frees its object and brings si_Users back to 0, and only
  // then can the media project go.
  DeleteProjekt(movie);
  EXPECT_EQ(0, Track(media, 0)->si_Users);
  DeleteProjekt(media);
  EXPECT_EQ(0, SampleBase->sb_ProjektCount);
}

TEST_F(ProjektTest, MouseClickSaveFindsTheObjectAgainByExactName) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* clip = AddObject(Track(movie, 1), 100, 200, nullptr, nullptr, "Clip");
  SetCurrentObject(movie, clip, false);
  MouseClickSave save;
  ASSERT_TRUE(save.Save(movie));
  EXPECT_EQ(1, save.mcs_TrackIndex);
  // Clears the current object first, so that finding it again is the work of Restore.
  SetCurrentObject(movie, nullptr, false);
  EXPECT_TRUE(save.Restore(movie));
  EXPECT_EQ(clip, GetCurrentFlaggedObject(movie, nullptr));
  // The object keeps its track and position and changes only the case of its name. That is enough
  // for Restore to fail, and no object becomes current.
  std::strcpy(clip->ple_Name, "clip");
  SetCurrentObject(movie, nullptr, false);
  EXPECT_FALSE(save.Restore(movie));
  EXPECT_EQ(nullptr, GetCurrentFlaggedObject(movie, nullptr));
  EXPECT_FALSE(save.Save(movie));  // no current object
}

TEST_F(ProjektTest, CopyViewRangesCopiesSpansOfCommonTracks) {
  ProjektInfo* a = NewMovie(3, "a.vip");
  ProjektInfo* b = NewMovie(2, "b.vip");
  Track(a, 1)->si_View[0].siv_StartSample = 500;
  Track(a, 1)->si_View[0].siv_EndSample = 900;
  // The third track of a has no counterpart in b, which has two tracks, so this value has nowhere
  // to go and must do no harm.
  Track(a, 2)->si_View[0].siv_StartSample = 7;
  EXPECT_EQ(1, CopyViewRanges(a, b));
  EXPECT_EQ(500, Track(b, 1)->si_View[0].siv_StartSample);
  EXPECT_EQ(900, Track(b, 1)->si_View[0].siv_EndSample);
}

}  // namespace

namespace {

class ProjektFilesTest : public ModelTest {};

TEST_F(ProjektFilesTest, DiskMediaProjectWritesOneWavePerTrackAndOverviews) {
  auto dir = jxtest::ScratchDir();
  std::string folder = dir.string() + "/";
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 2;
  params.npp_FileName = "take.vip";
  params.npp_DirName = folder.c_str();
  params.npp_Sample.sp_Flags = SF_FILE | SF_WAVE | SF_STEREO;
  params.npp_Sample.sp_Length = 25600;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_PROGRESS);
  ASSERT_NE(nullptr, media);
  EXPECT_EQ(PCF_FILES | SF_WAVE | SF_STEREO, media->pi_CreateFlags);
  EXPECT_EQ(25600, media->pi_Size);
  SampleInfo* first = Track(media, 0);
  ASSERT_NE(nullptr, first->si_Extension);
  // The track number takes the last place of the extension, so the two tracks of take.vip become
  // take.WA0 and take.WA1.
  EXPECT_EQ(folder + "take.WA0", std::string(first->si_Extension->fsi_Name));
  EXPECT_EQ(folder + "take.WA1", std::string(Track(media, 1)->si_Extension->fsi_Name));
  ASSERT_NE(nullptr, first->si_Overview);
  // The length counts single values, so 400 means 200 stereo frames, each standing for 25600 / 200
  // = 128 samples.
  EXPECT_EQ(400, first->si_Overview->si_Length);
  EXPECT_EQ(2, first->si_Overview->si_Overview->si_Length);  // one stereo frame
  EXPECT_TRUE(std::filesystem::exists(dir / "take.H0"));
  // A header of 44 bytes is followed by 25600 stereo frames of 4 bytes each: 102444 bytes in all.
  EXPECT_EQ(44u + 25600u * 4u, std::filesystem::file_size(dir / "take.WA1"));
  // Deleted by hand because it was never given to the fixture. The header is read only afterwards,
  // when the project has finished with its files.
  DeleteProjekt(media);
  // Closing the project is no request to delete its files.
  for (const char* name : {"take.WA0", "take.WA1", "take.H0"})
    EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  std::vector<uint8_t> header = jxtest::ReadFileBytes(dir / "take.WA0");
  ASSERT_GE(header.size(), 44u);
  // Bytes 40 to 43 of a plain WAV header hold the size of the sample data, low byte first. It must
  // be 102400, the file size without the header.
  EXPECT_EQ(25600u * 4u, static_cast<uint32_t>(header[40] | header[41] << 8 | header[42] << 16 | header[43] << 24));
}

}  // namespace
