// Add-file strategies: the mode table, the current insert mode, and what each
// strategy does to a movie through the virtual clip.
#include <climits>
#include <cstring>
#include <strings.h>

#include "core/memory/ProgramBase.h"
#include "model/insert/AddFile.h"
#include "model/insert/AddFileStrategies.h"
#include "model/insert/ImportFixture.h"

namespace importtest {
namespace {

// Checks the add-file strategies from two sides: the lookup between mode numbers, class ids and
// strategy objects, and the edits a strategy makes to a small movie built from generated wave
// files. The movie tests share one path: Put lays the existing objects, Strategy turns a mode into
// an object, an add call edits the movie, and Spans reads the result back for an exact comparison.
// The insert mode is state outside the fixture, so its test clears it at both ends. Strategies are
// reference counted and released by hand.
TEST(AddFileStrategyTable, ModesAndClassIdsMapBothWays) {
  for (int32_t mode = 1; mode <= 7; ++mode) {
    CLSID id{};
    ASSERT_EQ(S_OK, ModeToClassID(mode, &id)) << mode;
    int32_t back = 0;
    EXPECT_EQ(S_OK, ClassIDtoMode(id, &back));
    EXPECT_EQ(mode, back);
    IAddFileToArrangement* strategy = nullptr;
    ASSERT_EQ(S_OK, CreateAddFileToArrangement(id, &strategy)) << mode;
    EXPECT_EQ(mode, strategy->GetMode());
    IAddFileToArrangement* again = nullptr;
    // QueryInterface adds a reference, so the two releases must return 1 and then 0, which shows
    // that creation hands over exactly one reference.
    EXPECT_EQ(S_OK, strategy->QueryInterface(IID_IAddFileToArrangement, reinterpret_cast<void**>(&again)));
    EXPECT_EQ(1u, again->Release());
    EXPECT_EQ(0u, strategy->Release());
  }
  // 0 and 8 lie just outside the valid range 1 to 7. The null out pointer means the range must be
  // refused before anything is written through it.
  EXPECT_EQ(E_FAIL, ModeToClassID(0, nullptr));
  EXPECT_EQ(E_FAIL, ModeToClassID(8, nullptr));
  int32_t mode = 0;
  EXPECT_EQ(E_FAIL, ClassIDtoMode(CLSID_InsertFileIntoArrangement, &mode));
  IAddFileToArrangement* none = nullptr;
  EXPECT_EQ(E_POINTER, CreateAddFileToArrangement(CLSID_AppendFileToArrangement, nullptr));
  // An id that belongs to no mode is refused, and the out pointer stays null so a caller has
  // nothing to release.
  EXPECT_EQ(E_INVALIDARG, CreateAddFileToArrangement(CLSID_InsertFileIntoArrangement, &none));
  EXPECT_EQ(nullptr, none);
}

TEST(AddFileStrategyTable, InsertModeStartsFromTheSettingAndRefusesTheSameModeAgain) {
  // With no mode held, the first read takes it from the setting; a setting of 0 gives mode 1.
  ReleaseInsertMode();
  SetInsertModeSetting(0);
  EXPECT_EQ(1, GetInsertMode());
  // 1 is refused because it is already current, 0 and 9 because they lie outside the mode table.
  // None of the three calls changes the mode.
  EXPECT_EQ(E_FAIL, SetInsertMode(1));
  EXPECT_EQ(E_FAIL, SetInsertMode(0));
  EXPECT_EQ(E_FAIL, SetInsertMode(9));
  EXPECT_EQ(1, GetInsertMode());
  EXPECT_EQ(S_OK, SetInsertMode(4));
  EXPECT_EQ(4, GetInsertMode());
  // Dropping mode 4 makes the next read go back to the setting, which now gives 6.
  ReleaseInsertMode();
  SetInsertModeSetting(6);
  EXPECT_EQ(6, GetInsertMode());
  ReleaseInsertMode();
  SetInsertModeSetting(0);
}

class StrategyTest : public ImportTest {
 protected:
  // The caller owns the one reference returned and must release it. EXPECT is used because ASSERT
  // cannot return from a function with a result, so a failed creation can reach the caller as
  // null.
  IAddFileToArrangement* Strategy(int32_t mode) {
    CLSID id{};
    EXPECT_EQ(S_OK, ModeToClassID(mode, &id));
    IAddFileToArrangement* strategy = nullptr;
    EXPECT_EQ(S_OK, CreateAddFileToArrangement(id, &strategy));
    return strategy;
  }
  // The object ends at its start plus the wave length: 3000 placed at 2000 spans 2000 to 5000.
  PlayListEntry* Put(ProjektInfo* movie, int32_t track, const std::string& path, int32_t start) {
    return AddFileToArrangement(path.c_str(), path.c_str(), track, start, movie, 2, true, 0, 0x100000, -1);
  }
  // The start and end of every object of a track.
  std::vector<std::pair<int32_t, int32_t>> Spans(ProjektInfo* movie, int32_t track) {
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (int32_t i = 0; i < ObjectCount(movie, track); ++i)
      spans.emplace_back(ObjectAt(movie, track, i)->ple_StartZeit, ObjectAt(movie, track, i)->ple_EndZeit);
    return spans;
  }
  static bool AnyClipLeft() {
    for (MinNode* n = GetHead(&SampleBase->sb_PLProjektList); n; n = GetSucc(n))
      if (strncmp(reinterpret_cast<ProjektInfo*>(n)->pi_FileName, "vi", 2) == 0) return true;
    return false;
  }
  using Spans_t = std::vector<std::pair<int32_t, int32_t>>;
};

TEST_F(StrategyTest, AppendPutsTheFileBehindTheLastObjectOfItsTrack) {
  ProjektInfo* movie = NewMovie(2);
  std::string first = WriteWave("a.wav", 1, 3000);
  std::string second = WriteWave("b.wav", 1, 1000);
  ASSERT_NE(nullptr, Put(movie, 0, first, 2000));
  IAddFileToArrangement* append = Strategy(1);
  AddFileRecord record;
  record.afr_Path = second;
  // Append is given neither movie nor position. The new file starts where the last object ends, so
  // 1000 goes in from 5000 to 6000.
  EXPECT_EQ(S_OK, append->AddFile(&record, 0));
  EXPECT_EQ((Spans_t{{2000, 5000}, {5000, 6000}}), Spans(movie, 0));
  EXPECT_EQ(1, movie->pi_UndoProjekts);
  EXPECT_FALSE(AnyClipLeft()) << "the clip is closed again";
  EXPECT_EQ(E_NOTIMPL, append->AddFileAt(&record, movie, 0, 0, 0));
  // A missing file does not stop the list: the good one still lands at 6000, and S_FALSE reports
  // the partial result.
  EXPECT_EQ(S_FALSE, append->AddFiles({second, Path("missing.wav")}, 0));
  EXPECT_EQ((Spans_t{{2000, 5000}, {5000, 6000}, {6000, 7000}}), Spans(movie, 0));
  append->Release();
}

TEST_F(StrategyTest, RippleOnAllTracksSplitsAtThePositionAndShiftsByTheClipLength) {
  ProjektInfo* movie = NewMovie(2);
  std::string longer = WriteWave("long.wav", 1, 10000);
  std::string clip = WriteWave("clip.wav", 1, 1000);
  ASSERT_NE(nullptr, Put(movie, 0, longer, 0));
  ASSERT_NE(nullptr, Put(movie, 1, longer, 0));
  IAddFileToArrangement* ripple = Strategy(4);
  AddFileRecord record;
  record.afr_Path = clip;
  EXPECT_EQ(S_OK, ripple->AddFileAt(&record, movie, 4000, 0, 0));
  // Both tracks are cut at 4000 and their right parts move by 1000. Track 0 gets the clip in the
  // gap, while track 1 keeps the gap empty so the tracks stay in step.
  EXPECT_EQ((Spans_t{{0, 4000}, {4000, 5000}, {5000, 11000}}), Spans(movie, 0));
  EXPECT_EQ((Spans_t{{0, 4000}, {5000, 11000}}), Spans(movie, 1));
  // The right part still plays the remaining 10000 - 4000 = 6000 samples; the shift changes its
  // place, not its length.
  EXPECT_EQ(6000, ObjectAt(movie, 0, 2)->ple_EndSample - ObjectAt(movie, 0, 2)->ple_StartSample);
  EXPECT_FALSE(AnyClipLeft());
  ripple->Release();
}

TEST_F(StrategyTest, ThreeFilesInsertedAtOnePositionKeepTheirListOrder) {
  ProjektInfo* movie = NewMovie(2);
  std::string after = WriteWave("after.wav", 1, 500);
  ASSERT_NE(nullptr, Put(movie, 0, after, 1000));
  std::vector<std::string> files = {WriteWave("one.wav", 1, 100), WriteWave("two.wav", 1, 200),
                                    WriteWave("three.wav", 1, 300)};
  IAddFileToArrangement* insert = Strategy(3);
  EXPECT_EQ(S_OK, insert->AddFilesAt(files, movie, 1000, 0, 0));
  ASSERT_EQ(4, ObjectCount(movie, 0));
  // The lengths 100, 200 and 300 follow each other from 1000, and the old object moves by their
  // sum of 600 to 1600. Inserting each file separately at 1000 would reverse the list.
  EXPECT_EQ((Spans_t{{1000, 1100}, {1100, 1300}, {1300, 1600}, {1600, 2100}}), Spans(movie, 0));
  EXPECT_NE(nullptr, std::strstr(ObjectAt(movie, 0, 3)->ple_SourceFileName, "after.wav"));
  insert->Release();
}

// A list of files goes through the clip once: the clip is closed after it,
// and a second list put in behind brings its own files and no file of the
// first list again.
TEST_F(StrategyTest, EachListOfFilesAddsItsOwnFilesOnceAndClosesTheClip) {
  for (int32_t mode : {2, 3, 4, 6}) {
    SCOPED_TRACE(mode);
    ProjektInfo* movie = NewMovie(2);
    std::vector<std::string> files = {WriteWave("one.wav", 1, 100), WriteWave("two.wav", 1, 200)};
    IAddFileToArrangement* strategy = Strategy(mode);
    ASSERT_NE(nullptr, strategy);
    EXPECT_EQ(S_OK, strategy->AddFilesAt(files, movie, 0, 0, 0));
    EXPECT_FALSE(AnyClipLeft()) << "the clip is closed after the first list";
    EXPECT_EQ((Spans_t{{0, 100}, {100, 300}}), Spans(movie, 0));
    // The second list starts at 300, the end of the first, so there is nothing behind it to shift
    // or overwrite and the four modes must agree. A file carried over from the first list would
    // show up as an extra span.
    EXPECT_EQ(S_OK, strategy->AddFilesAt(files, movie, 300, 0, 0));
    EXPECT_FALSE(AnyClipLeft()) << "and after the second";
    EXPECT_EQ((Spans_t{{0, 100}, {100, 300}, {300, 400}, {400, 600}}), Spans(movie, 0));
    strategy->Release();
  }
}

TEST_F(StrategyTest, OverwriteClearsTheClipLengthBeforePasting) {
  ProjektInfo* movie = NewMovie(2);
  std::string bed = WriteWave("bed.wav", 1, 10000);
  std::string clip = WriteWave("clip.wav", 1, 2000);
  ASSERT_NE(nullptr, Put(movie, 0, bed, 0));
  ASSERT_NE(nullptr, Put(movie, 1, bed, 0));
  IAddFileToArrangement* overwrite = Strategy(6);
  AddFileRecord record;
  record.afr_Path = clip;
  EXPECT_EQ(S_OK, overwrite->AddFileAt(&record, movie, 3000, 0, 0));
  // The clip replaces 3000 to 5000 of the bed and nothing moves, so the movie still ends at 10000.
  EXPECT_EQ((Spans_t{{0, 3000}, {3000, 5000}, {5000, 10000}}), Spans(movie, 0));
  EXPECT_EQ((Spans_t{{0, 10000}}), Spans(movie, 1)) << "only the clip's tracks";
  EXPECT_EQ(5000, ObjectAt(movie, 0, 2)->ple_StartSample) << "the rest keeps its source position";
  // A range whose start lies behind its end is refused.
  record.afr_Start = 500;
  record.afr_End = 100;
  EXPECT_EQ(E_INVALIDARG, overwrite->AddFileAt(&record, movie, 0, 0, 0));
  overwrite->Release();
}

TEST_F(StrategyTest, ReplaceWithMoreFilesThanObjectsAppendsTheRest) {
  ProjektInfo* movie = NewMovie(1);
  std::string old = WriteWave("old.wav", 1, 1000);
  ASSERT_NE(nullptr, Put(movie, 0, old, 0));
  ASSERT_NE(nullptr, Put(movie, 0, old, 1000));
  std::vector<std::string> files = {WriteWave("n1.wav", 1, 1000), WriteWave("n2.wav", 1, 1000),
                                    WriteWave("n3.wav", 1, 400), WriteWave("n4.wav", 1, 300)};
  IAddFileToArrangement* replace = Strategy(5);
  EXPECT_EQ(S_OK, replace->AddFilesAt(files, movie, 0, 0, ADDF_INDEX));
  // n1 and n2 take the places of the two old objects. n3 and n4 find no object left to replace and
  // follow from 2000, adding 400 and 300.
  EXPECT_EQ((Spans_t{{0, 1000}, {1000, 2000}, {2000, 2400}, {2400, 2700}}), Spans(movie, 0));
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_NE(nullptr, std::strstr(ObjectAt(movie, 0, i)->ple_SourceFileName, ("n" + std::to_string(i + 1)).c_str()))
        << i;
  replace->Release();
}

}  // namespace
}  // namespace importtest

namespace importtest {
namespace {

// Making room: the objects from the position on the given tracks move right
// with their groups, through the drag engine; the selection stays the user's.
TEST_F(StrategyTest, ShiftingRightMovesTheLaterObjectsAndTheirGroups) {
  ProjektInfo* movie = NewMovie(3);
  std::string wave = WriteWave("s.wav", 1, 1000);
  PlayListEntry* early = Put(movie, 0, wave, 0);
  PlayListEntry* late = Put(movie, 0, wave, 2000);
  PlayListEntry* other = Put(movie, 1, wave, 2000);
  PlayListEntry* partner = Put(movie, 2, wave, 2000);
  ASSERT_TRUE(early && late && other && partner);
  // The shared group ties track 2 to track 0, so partner must move although only track 0 is passed
  // to the shift.
  late->ple_GroupId = partner->ple_GroupId = 9;
  // The selection is set against the movement: early is selected but stays, late and partner move
  // unselected. A shift that left its own selection behind would fail the checks below.
  for (PlayListEntry* o : {early, late, other, partner}) o->ple_Flags &= ~PLE_SELECTED;
  early->ple_Flags |= PLE_SELECTED;

  // Objects starting at 1500 or later move by 700: late goes from 2000 to 2700, while early starts
  // before the position and stays.
  ASSERT_EQ(S_OK, ShiftObjectsRight(movie, 1500, 700, false, 0, 0));
  EXPECT_EQ((Spans_t{{0, 1000}, {2700, 3700}}), Spans(movie, 0));
  EXPECT_EQ((Spans_t{{2000, 3000}}), Spans(movie, 1)) << "outside the tracks and no group";
  EXPECT_EQ((Spans_t{{2700, 3700}}), Spans(movie, 2)) << "the group moves along";
  EXPECT_TRUE(early->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(late->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(partner->ple_Flags & PLE_SELECTED);

  // Nothing behind the position, no length, or beyond the longest movie.
  EXPECT_EQ(S_OK, ShiftObjectsRight(movie, 5000, 700, false, 0, 2));
  EXPECT_EQ(S_OK, ShiftObjectsRight(movie, 0, 0, false, 0, 2));
  // Adding this length to an end of 1000 would already overflow int32_t. The call must fail before
  // moving anything, as the unchanged spans confirm.
  EXPECT_EQ(E_FAIL, ShiftObjectsRight(movie, 0, INT_MAX - 100, false, 0, 2));
  EXPECT_EQ((Spans_t{{0, 1000}, {2700, 3700}}), Spans(movie, 0));
  EXPECT_EQ(E_INVALIDARG, ShiftObjectsRight(nullptr, 0, 10, false, 0, 0));
}

}  // namespace
}  // namespace importtest
