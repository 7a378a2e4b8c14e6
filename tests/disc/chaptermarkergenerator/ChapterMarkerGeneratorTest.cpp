// The chapter marker generator on real movies: intervals on a short and a
// three-hour movie, an even number over a short range, markers at object
// starts with the removal of those too close to another marker or to the
// movie's end, the naming, the cut at the new markers and a failed cut, and
// the two presets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "disc/chaptermarkergenerator/ChapterMarkerGenerator.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"

namespace {

using namespace jx::disc;

// Positions and lengths in these movies are counted in samples, 48000 to the second. An int32_t
// holds a little over twelve hours of them, so the three-hour movie, 518,400,000 samples, still
// fits.
constexpr int32_t kSecond = 48000;

// Each test builds its movie through NewMovie, which leaves it in movie_, and the other helpers
// work on that movie. NewMovie therefore has to come before Add, Marker or Chapters.
class ChapterMarkerGeneratorTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(1, InitProgramBase()); }
  void TearDown() override {
    // Takes the head of the list until the count is zero, so movies a test left behind go before
    // the program base does. SampleBase is tested first because TearDown also runs after a failed
    // SetUp.
    while (SampleBase && SampleBase->sb_PLProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    FreeProgramBase();
  }
  // Replaces movie_ without deleting the movie it pointed to. A test that wants a second movie
  // deletes the first one itself.
  ProjektInfo* NewMovie(int32_t seconds, int tracks = 1, const char* name = "Holiday.vip") {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = tracks;
    params.npp_FileName = name;
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    params.npp_SampleRate = kSecond;
    movie_ = CreateProjekt(&params, 0);
    if (!movie_) return nullptr;
    movie_->pi_FrameRate = 25.0;
    // The length is set by hand and does not follow from the objects added later, so a test has to
    // keep the two in step.
    movie_->pi_Size = seconds * kSecond;
    return movie_;
  }
  // Start and end are given in tenths of a second: 95 means 9.5 s and becomes sample 456000.
  PlayListEntry* Add(int32_t startSeconds10, int32_t endSeconds10, const char* name, int track = 0) {
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    // The product is formed in 64 bits because it can pass the int32_t range before the division:
    // 108000 tenths times 48000 is 5,184,000,000, yet the result, 518,400,000, fits.
    o->ple_StartZeit = static_cast<int32_t>(int64_t{startSeconds10} * kSecond / 10);
    o->ple_EndZeit = o->ple_TempEndZeit = static_cast<int32_t>(int64_t{endSeconds10} * kSecond / 10);
    // Ids start at 1 and go on counting over a second movie of the same test.
    o->ple_ObjectId = ++ids_;
    std::snprintf(o->ple_Name, sizeof o->ple_Name, "%s", name);
    SampleInfo* t = FirstTrack(movie_);
    for (int i = 0; i < track && t; ++i) t = reinterpret_cast<SampleInfo*>(GetSucc(&t->si_MinNode));
    // The object goes to the end of the track's list, so the tests add their objects in order of
    // time.
    AddTail(&t->si_PlayListEntryList, &o->ple_MinNode, &t->si_PlayListEntries);
    return o;
  }
  // The position is in samples, not in the tenths of a second that Add takes.
  MarkerListEntry* Marker(int32_t type, int32_t position) {
    CursorPosition where{position, nullptr};
    return NewCursorEntry(movie_, type, &where, nullptr);
  }
  // Gives the chapter markers in the order of the movie's marker list and leaves out other kinds,
  // such as the range's start and end. The pointers belong to the movie and must not be used after
  // DeleteProjekt.
  std::vector<MarkerListEntry*> Chapters() {
    std::vector<MarkerListEntry*> out;
    for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&movie_->pi_CursorList, &movie_->pi_Cursors))
      if (m->mle_Type == MARKER_CHAPTER) out.push_back(m);
    return out;
  }
  std::vector<int32_t> Positions() {
    std::vector<int32_t> out;
    for (MarkerListEntry* m : Chapters()) out.push_back(m->mle_StartSample);
    return out;
  }
  // The mode goes into option; the rest is a common start that the tests change where they need
  // to. The interval is in seconds.
  static ChapterMarkerSettings Settings(int mode) {
    ChapterMarkerSettings s;
    s.option = mode;
    s.interval = 300;
    s.numMarkers = 6;
    s.nameOption = 1;
    std::snprintf(s.defName, sizeof s.defName, "Chapter");
    return s;
  }
  ProjektInfo* movie_ = nullptr;
  int32_t ids_ = 0;
};

TEST_F(ChapterMarkerGeneratorTest, IntervalsOnAShortAndAThreeHourMovie) {
  ASSERT_NE(NewMovie(600), nullptr);
  Add(0, 6000, "Trip.avi");
  EXPECT_EQ(GenerateChapterMarkers(movie_, Settings(4), 1), 0);
  // 600 seconds at 300 give markers at 0 and 300; the one that would fall on the movie's end at
  // 600 is not made.
  EXPECT_EQ(Positions(), (std::vector<int32_t>{0, 300 * kSecond}));
  for (MarkerListEntry* m : Chapters()) {
    EXPECT_EQ(m->mle_Flags & kMarkerNewChapter, 0u);
    EXPECT_EQ(m->mle_Name[0], 0);
  }
  EXPECT_NE(GetCurrentUndoProjekt(movie_), nullptr);

  // Three hours at one minute: no more than 99 steps, so every 109 seconds.
  DeleteProjekt(movie_);
  ASSERT_NE(NewMovie(3 * 3600), nullptr);
  Add(0, 3 * 36000, "Film.avi");
  ChapterMarkerSettings s = Settings(4);
  s.interval = 60;
  EXPECT_EQ(GenerateChapterMarkers(movie_, s, 1), 0);
  const std::vector<int32_t> positions = Positions();
  // 99 steps of 109 seconds have 100 ends. The last marker is at 10791 s, nine seconds before the
  // end.
  ASSERT_EQ(positions.size(), 100u);
  for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(positions[i], static_cast<int32_t>(i) * 109 * kSecond) << i;
}

TEST_F(ChapterMarkerGeneratorTest, AnEvenNumberIsNeverCloserThanOneSecond) {
  ASSERT_NE(NewMovie(3), nullptr);
  Add(0, 30, "Short.avi");
  EXPECT_EQ(GenerateChapterMarkers(movie_, Settings(5), 1), 0);
  // Six markers over three seconds would stand half a second apart. The step is held to one
  // second, so only three fit.
  EXPECT_EQ(Positions(), (std::vector<int32_t>{0, kSecond, 2 * kSecond}));
  // Nothing to spread over, nothing made.
  ChapterMarkerSettings none = Settings(5);
  none.numMarkers = 0;
  DeleteProjekt(movie_);
  ASSERT_NE(NewMovie(3), nullptr);
  Add(0, 30, "Short.avi");
  EXPECT_EQ(GenerateChapterMarkers(movie_, none, 1), 0);
  EXPECT_TRUE(Positions().empty());
  // A run that makes no marker leaves no undo step, unlike the first run of the interval test.
  EXPECT_EQ(GetCurrentUndoProjekt(movie_), nullptr);
}

TEST_F(ChapterMarkerGeneratorTest, ObjectStartsLoseTheMarkersTooCloseToAnotherOrToTheEnd) {
  ASSERT_NE(NewMovie(30), nullptr);
  Add(0, 95, "Beach.avi");
  Add(95, 105, "Dune.avi");
  Add(105, 200, "Harbour.avi");
  Add(200, 295, "Sunset.avi");
  Add(295, 300, "Night.avi");
  MarkerListEntry* old = Marker(MARKER_CHAPTER, 10 * kSecond);
  std::snprintf(old->mle_Name, sizeof old->mle_Name, "Mine");
  ChapterMarkerSettings s = Settings(2);
  // Naming 3 takes the object's name without its extension, so "Beach.avi" gives "Beach".
  s.nameOption = 3;
  EXPECT_EQ(GenerateChapterMarkers(movie_, s, 1), 0);
  // 9.5 s and 10.5 s are within a second of the old marker, 29.5 s of the end.
  EXPECT_EQ(Positions(), (std::vector<int32_t>{0, 10 * kSecond, 20 * kSecond}));
  const std::vector<MarkerListEntry*> chapters = Chapters();
  EXPECT_STREQ(chapters[0]->mle_Name, "Beach");
  EXPECT_STREQ(chapters[1]->mle_Name, "Mine");
  EXPECT_STREQ(chapters[2]->mle_Name, "Sunset");
  // The new marker also keeps the id of the object it came from; 1 is the id of the first object
  // added.
  EXPECT_EQ(chapters[0]->mle_SourceObjectId, 1);

  // A track that does not exist makes nothing; as the disc's own run it
  // still gives the movie its chapter at 0.
  s.scanTrack = 5;
  // The three chapters of the run before are still in the movie. With removeOld they go even
  // though the missing track yields no new ones, hence the count of zero.
  s.removeOld = 1;
  EXPECT_EQ(GenerateChapterMarkers(movie_, s, 1), 0);
  EXPECT_EQ(Positions().size(), 0u);
  EXPECT_EQ(GenerateChapterMarkers(movie_, s, 2), 0);
  EXPECT_EQ(Positions(), (std::vector<int32_t>{0}));
}

TEST_F(ChapterMarkerGeneratorTest, NamesCountEveryChapterAndTheFirstModeTakesTheMoviesName) {
  ASSERT_NE(NewMovie(600), nullptr);
  Add(0, 6000, "Trip.avi");
  Marker(MARKER_CHAPTER, 10 * kSecond);
  Marker(MARKER_CHAPTER, 20 * kSecond);
  Marker(MARKER_START, 100 * kSecond);
  Marker(MARKER_END, 300 * kSecond);
  ChapterMarkerSettings s = Settings(4);
  s.interval = 60;
  // The range runs from 100 s to 300 s, so the interval of 60 gives 100, 160, 220 and 280; 340 is
  // outside.
  s.useRange = 1;
  s.nameOption = 2;
  EXPECT_EQ(GenerateChapterMarkers(movie_, s, 1), 0);
  std::vector<std::string> names;
  for (MarkerListEntry* m : Chapters()) names.emplace_back(m->mle_Name);
  // The two chapters set by hand stay nameless but are counted, so the first new one is number 3.
  EXPECT_EQ(names, (std::vector<std::string>{"", "", "Chapter 3", "Chapter 4", "Chapter 5", "Chapter 6"}));
  EXPECT_EQ(Positions().back(), 280 * kSecond);

  DeleteProjekt(movie_);
  ASSERT_NE(NewMovie(60, 1, "Holiday.vip"), nullptr);
  Add(0, 600, "Trip.avi");
  EXPECT_EQ(GenerateChapterMarkers(movie_, Settings(1), 1), 0);
  ASSERT_EQ(Chapters().size(), 1u);
  // Settings asks for naming 1, which left the interval markers nameless; mode 1 names its single
  // marker after the movie all the same, without the extension.
  EXPECT_STREQ(Chapters()[0]->mle_Name, "Holiday");
}

TEST_F(ChapterMarkerGeneratorTest, TheTracksAreCutAtTheNewMarkersAndAFailedCutLeavesNoNewFlag) {
  ASSERT_NE(NewMovie(20), nullptr);
  Add(0, 200, "Trip.avi");
  ChapterMarkerSettings s = Settings(5);
  s.numMarkers = 2;
  s.cutObjectsAtMarkers = 1;
  EXPECT_EQ(GenerateChapterMarkers(movie_, s, 1), 0);
  EXPECT_EQ(Positions(), (std::vector<int32_t>{0, 10 * kSecond}));
  SampleInfo* track = FirstTrack(movie_);
  // The marker at 0 lies on the object's start and cuts nothing; the one at 10 s splits the object
  // in two.
  ASSERT_EQ(track->si_PlayListEntries, 2);
  EXPECT_EQ(reinterpret_cast<PlayListEntry*>(GetHead(&track->si_PlayListEntryList))->ple_EndZeit, 10 * kSecond);

  // A movie without tracks cannot be cut: the run fails, its marker stays
  // unnamed and no longer marked as new.
  DeleteProjekt(movie_);
  ASSERT_NE(NewMovie(20, 0, "Empty.vip"), nullptr);
  // Mode 1 needs no object, so the marker is made and the run gets as far as the cut.
  ChapterMarkerSettings cut = Settings(1);
  cut.cutObjectsAtMarkers = 1;
  EXPECT_EQ(GenerateChapterMarkers(movie_, cut, 1), E_FAIL);
  ASSERT_EQ(Chapters().size(), 1u);
  EXPECT_EQ(Chapters()[0]->mle_Flags & kMarkerNewChapter, 0u);
  EXPECT_EQ(Chapters()[0]->mle_Name[0], 0);
}

// Needs no movie and so no fixture. It works on the global ProgramSettings and clears both presets
// at the end; the checks are all EXPECT, so a failed one does not skip that.
TEST(ChapterMarkerPresets, TheTypesChooseAndKeepTheirPreset) {
  ProgramSettings.ChapterMarkers[0] = ChapterMarkerSettings{};
  ProgramSettings.ChapterMarkers[0].option = 2;
  ProgramSettings.ChapterMarkers[1] = ChapterMarkerSettings{};
  ProgramSettings.ChapterMarkers[1].option = 1;
  ChapterMarkerSettings got;
  EXPECT_EQ(InitChapterMarkerSettings(&got, 2)->option, 2);
  EXPECT_EQ(InitChapterMarkerSettings(&got, 3)->option, 1);
  // A value left over from before, to show that a type without a preset resets the record instead
  // of leaving it alone.
  got.option = 7;
  EXPECT_EQ(InitChapterMarkerSettings(&got, 4)->option, 0);
  ChapterMarkerSettings change;
  change.option = 5;
  change.interval = 120;
  SetChapterMarkerPreset(2, change);
  // Type 2 takes over the interval but keeps the stored mode 2, although the change asks for 5.
  // Type 3 below stores the mode as well.
  EXPECT_EQ(ProgramSettings.ChapterMarkers[0].option, 2);
  EXPECT_EQ(ProgramSettings.ChapterMarkers[0].interval, 120);
  SetChapterMarkerPreset(3, change);
  EXPECT_EQ(ProgramSettings.ChapterMarkers[1].option, 5);
  // Type 9 has no preset, so the second one keeps its mode 5.
  SetChapterMarkerPreset(9, ChapterMarkerSettings{});
  EXPECT_EQ(ProgramSettings.ChapterMarkers[1].option, 5);
  ProgramSettings.ChapterMarkers[0] = ChapterMarkerSettings{};
  ProgramSettings.ChapterMarkers[1] = ChapterMarkerSettings{};
}

}  // namespace
