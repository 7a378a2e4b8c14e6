/*
 * Drives a movie's undo list through edits, undo and redo, checkpoints, markers and side states.
 * EditTo changes the movie first and then calls CreateUndoProjekt, so the newest step equals the
 * present state and an undo goes to the step before it. The list runs from the newest step to the
 * oldest, and pi_UndoPosition is 0 at the newest. Undo and redo only move along the list, while a
 * new edit drops the steps that were undone.
 */
#include <memory>
#include <string>
#include <vector>

#include "core/system/Requesters.h"
#include "model/objects/ArrangementFixture.h"
#include "model/records/Markers.h"
#include "model/records/Undo.h"

namespace {

class UndoTest : public ArrangementTest {
 protected:
  // Track 0 holds the object that the edits move, 1000 long. The one on track 1 is never edited:
  // it ends at 2500, which decides where the movie ends while the first object lies early, and its
  // source offset of 300 shows whether a restore keeps source positions.
  void SetUp() override {
    ArrangementTest::SetUp();
    movie_ = NewMovie(2);
    movie_->pi_Size = 100000;
    source_ = NewSource(SF_WAVE, 10000000);
    object_ = AddObject(Track(movie_, 0), 0, 1000, source_);
    AddObject(Track(movie_, 1), 500, 2500, source_, 300);
  }

  // One edit: the object moves to start at `start`, then the caller's undo step.
  void EditTo(int32_t start) {
    // The object is looked up each time and not taken from object_, because an undo can put
    // another record in its place.
    PlayListEntry* object = ObjectAt(Track(movie_, 0), 0);
    // The end is set first, while the old start still gives the length. Moving 0..1000 to 2000
    // gives an end of 3000; with the start written first it would come out as 1000.
    object->ple_EndZeit = start + (object->ple_EndZeit - object->ple_StartZeit);
    object->ple_StartZeit = start;
    object->ple_TempEndZeit = object->ple_EndZeit;
    // A failed assertion here leaves only this helper, and the test that called it goes on.
    ASSERT_NE(nullptr, CreateUndoProjekt(movie_));
  }

  int32_t Start() { return ObjectAt(Track(movie_, 0), 0)->ple_StartZeit; }

  ProjektInfo* movie_ = nullptr;
  SampleInfo* source_ = nullptr;
  PlayListEntry* object_ = nullptr;
};

TEST_F(UndoTest, TenStepsAreUndoneAndRedoneInOrder) {
  // Eleven states go into a list of ten, so state 0 is dropped. Nine undos lead from 10000 down to
  // 1000.
  for (int32_t k = 0; k <= 10; ++k) EditTo(k * 1000);  // states 0 .. 10
  EXPECT_EQ(kUndoDepth, movie_->pi_UndoProjekts);
  // The oldest kept state is 1000: the first step went.
  for (int32_t k = 9; k >= 1; --k) {
    UndoProjekt(movie_);
    EXPECT_EQ(k * 1000, Start()) << k;
  }
  ScriptedRequesters requesters;
  // At the oldest step an undo answers 0, shows a message and leaves the movie as it is.
  EXPECT_EQ(0, UndoProjekt(movie_));
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("No Undo possible!"));
  EXPECT_EQ(1000, Start());
  // The other track's object came back with its source positions each time.
  PlayListEntry* other = ObjectAt(Track(movie_, 1), 0);
  ASSERT_NE(nullptr, other);
  EXPECT_EQ(1, Track(movie_, 1)->si_PlayListEntries);
  EXPECT_EQ(300, other->ple_StartSample);
  EXPECT_EQ(2300, other->ple_EndSample);
  for (int32_t k = 2; k <= 10; ++k) {
    RedoProjekt(movie_);
    EXPECT_EQ(k * 1000, Start()) << k;
  }
  EXPECT_EQ(0, RedoProjekt(movie_));
  ASSERT_EQ(2u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[1].text.find("No Redo possible!"));
}

TEST_F(UndoTest, ANewEditEndsTheRedoChain) {
  for (int32_t k = 0; k < 4; ++k) EditTo(k * 1000);
  UndoProjekt(movie_);
  UndoProjekt(movie_);
  EXPECT_EQ(1000, Start());
  EditTo(7000);
  // Two undos led from 3000 back to 1000. The new edit drops the steps 2000 and 3000, which leaves
  // 0, 1000 and 7000.
  EXPECT_EQ(3, movie_->pi_UndoProjekts);
  EXPECT_EQ(0, movie_->pi_UndoPosition);
  UndoProjekt(movie_);
  EXPECT_EQ(1000, Start());
}

TEST_F(UndoTest, StepsKeepTheirOwnTimeFormatAndCopiesOfTheObjects) {
  movie_->pi_TimeFormat = 6;
  movie_->pi_BarMeasures[0] = 3;
  ProjektInfo* step = CreateUndoProjekt(movie_);
  ASSERT_NE(nullptr, step);
  // The step doesn't take over the movie's format 6 or its measure of 3 but has values of its own.
  EXPECT_EQ(1, step->pi_TimeFormat);
  EXPECT_EQ(4, step->pi_BarMeasures[0]);
  EXPECT_EQ(4, step->pi_BarMeasures[1]);
  EXPECT_EQ(2, step->pi_SampleInfos);
  EXPECT_EQ(movie_->pi_Size, step->pi_Size);
  PlayListEntry* copy = ObjectAt(Track(step, 0), 0);
  ASSERT_NE(nullptr, copy);
  // The object is a record of its own, so later edits can't change the step, while the source
  // sample is shared and not copied.
  EXPECT_NE(object_, copy);
  EXPECT_EQ(1000, copy->ple_EndZeit);
  EXPECT_EQ(source_, copy->ple_SourceSample);
}

// A side state records each arrival at its step and its own end.
struct SideLog {
  std::vector<std::string> events;
};

// The log is only borrowed, and the destructor writes to it, so it has to outlive every state. The
// test that uses it deletes all steps before its log goes.
class LoggedSide : public UndoSideState {
 public:
  LoggedSide(SideLog* log, std::string name) : log_(log), name_(std::move(name)) {}
  ~LoggedSide() override { log_->events.push_back("freed " + name_); }
  void Restore(ProjektInfo*) override { log_->events.push_back("restored " + name_); }

 private:
  SideLog* log_;
  std::string name_;
};

TEST_F(UndoTest, ASideStateComesBackWithItsStepOnlyAndGoesWithIt) {
  SideLog log;
  EditTo(0);
  EditTo(1000);
  // The state is hung on the step that is current now, the one for 1000. The step for 0 gets none,
  // so arriving there adds no event.
  SetUndoSideState(GetCurrentUndoProjekt(movie_), std::make_unique<LoggedSide>(&log, "before"));
  EditTo(2000);
  SetUndoSideState(GetCurrentUndoProjekt(movie_), std::make_unique<LoggedSide>(&log, "after"));
  UndoProjekt(movie_);  // arrives at "before"
  UndoProjekt(movie_);  // a step without one: nothing more
  RedoProjekt(movie_);
  RedoProjekt(movie_);
  EXPECT_EQ((std::vector<std::string>{"restored before", "restored before", "restored after"}), log.events);
  log.events.clear();
  // Replacing frees the old state; the steps take theirs with them.
  SetUndoSideState(GetCurrentUndoProjekt(movie_), std::make_unique<LoggedSide>(&log, "again"));
  EXPECT_EQ((std::vector<std::string>{"freed after"}), log.events);
  DeleteAllUndoSteps(movie_);
  // The log wasn't cleared after the replacement, so its first entry is still from there. The
  // other two show that the older step is freed before the newer one.
  EXPECT_EQ((std::vector<std::string>{"freed after", "freed before", "freed again"}), log.events);
}

TEST_F(UndoTest, CancelledDialogGoesBackToItsCheckpoint) {
  EditTo(0);
  EditTo(1000);
  ProjektInfo* checkpoint = OpenUndoCheckpoint(movie_);
  ASSERT_NE(nullptr, checkpoint);
  EXPECT_TRUE(checkpoint->pi_StateFlags & PS_UNDO_HELD);
  EditTo(2000);
  EditTo(3000);
  EditTo(4000);
  RevertToUndoCheckpoint(movie_, checkpoint);
  // The steps for 0 and 1000 stay. The three made while the checkpoint was open are gone, and it
  // is no longer held.
  EXPECT_EQ(2, movie_->pi_UndoProjekts);
  EXPECT_EQ(checkpoint, GetCurrentUndoProjekt(movie_));
  EXPECT_FALSE(checkpoint->pi_StateFlags & PS_UNDO_HELD);
  EXPECT_EQ(1000, Start());
}

TEST_F(UndoTest, ConfirmedDialogLeavesTheCheckpointAndOneStep) {
  EditTo(0);
  ProjektInfo* checkpoint = OpenUndoCheckpoint(movie_);
  EditTo(2000);
  EditTo(3000);
  // The count is read before the commit, so the check covers the commit alone, which must count as
  // exactly one change.
  const int32_t changes = GetProjektChangeCount(movie_);
  CommitUndoCheckpoint(movie_, checkpoint);
  EXPECT_EQ(2, movie_->pi_UndoProjekts);
  EXPECT_EQ(3000, Start());
  EXPECT_EQ(changes + 1, GetProjektChangeCount(movie_));
  // The state 2000 in between was folded away, so one undo goes straight to the checkpoint.
  UndoProjekt(movie_);
  EXPECT_EQ(0, Start());
}

TEST_F(UndoTest, ClosingAnUnknownCheckpointStillKeepsTheDialogsResult) {
  EditTo(0);
  // This step belongs to another movie, so it can't be found in the list of movie_. Closing with
  // true still adds a step to the two already there, and closing null with false adds none.
  ProjektInfo* stranger = CreateUndoProjekt(NewMovie(1));
  ASSERT_NE(nullptr, stranger);
  EditTo(500);
  CloseUndoCheckpoint(movie_, stranger, true);
  EXPECT_EQ(3, movie_->pi_UndoProjekts);
  EXPECT_EQ(500, Start());
  CloseUndoCheckpoint(movie_, nullptr, false);
  EXPECT_EQ(3, movie_->pi_UndoProjekts);
}

TEST_F(UndoTest, HeldOldestStepSurvivesTheDepthLimit) {
  EditTo(0);
  ProjektInfo* held = OpenUndoCheckpoint(movie_);
  // The list is now full with ten steps. Index 9 is the oldest, the held one, and index 8 is the
  // step for 1000.
  for (int32_t k = 1; k < 10; ++k) EditTo(k * 1000);
  ProjektInfo* second = reinterpret_cast<ProjektInfo*>(GetNthNode(&movie_->pi_UndoProjektList, 10, 8));
  EditTo(10000);
  EXPECT_EQ(kUndoDepth, movie_->pi_UndoProjekts);
  EXPECT_EQ(held, reinterpret_cast<ProjektInfo*>(GetNthNode(&movie_->pi_UndoProjektList, 10, 9)));
  // The held step can't be dropped for the new one, so the next oldest went in its place.
  EXPECT_NE(second, reinterpret_cast<ProjektInfo*>(GetNthNode(&movie_->pi_UndoProjektList, 10, 8)));
  CloseUndoCheckpoint(movie_, held, false);
  EXPECT_EQ(0, Start());
  EXPECT_EQ(1, movie_->pi_UndoProjekts);
}

TEST_F(UndoTest, RestoreBringsBackTheTrackCount) {
  EditTo(0);
  SampleInfo* extra = nullptr;
  {
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Flags = SF_MOVIE_TRACK;
    params.sp_Length = 10;
    extra = CreateSample(movie_, &params, "", false);
  }
  ASSERT_NE(nullptr, extra);
  // AddTail gets the address of the count as well, so that the list and pi_SampleInfos change
  // together.
  AddTail(&movie_->pi_SampleInfoList, &extra->si_MinNode, &movie_->pi_SampleInfos);
  AddObject(extra, 0, 10, source_);
  CreateUndoProjekt(movie_);
  EXPECT_EQ(1, UndoProjekt(movie_));
  EXPECT_EQ(2, movie_->pi_SampleInfos);
  EXPECT_EQ(1, RedoProjekt(movie_));
  ASSERT_EQ(3, movie_->pi_SampleInfos);
  EXPECT_EQ(1, Track(movie_, 2)->si_PlayListEntries);
}

TEST_F(UndoTest, GluedEndMarkerMovesToTheRestoredMovieEnd) {
  AddRangeMarkers(movie_, 0, 2500);
  FindCursorEntry(movie_, MARKER_END, nullptr)->mle_Flags |= MLE_GLUED_TO_END;
  EditTo(0);     // ends at 2500 (the other track)
  EditTo(5000);  // ends at 6000
  // Both markers are moved by hand after the last step. The undo must pull the glued end back to
  // the restored end at 2500 but leave the start at 700.
  FindCursorEntry(movie_, MARKER_END, nullptr)->mle_StartSample = 6000;
  FindCursorEntry(movie_, MARKER_START, nullptr)->mle_StartSample = 700;
  UndoProjekt(movie_);
  // The markers are looked up again, since the restore may have replaced the list they were in.
  MarkerListEntry* end = FindCursorEntry(movie_, MARKER_END, nullptr);
  MarkerListEntry* start = FindCursorEntry(movie_, MARKER_START, nullptr);
  ASSERT_NE(nullptr, end);
  ASSERT_NE(nullptr, start);
  EXPECT_EQ(2500, end->mle_StartSample);
  EXPECT_EQ(700, start->mle_StartSample);  // kept from the present
  EXPECT_EQ(2500, movie_->pi_RangeInfo.ri_Right);
}

TEST_F(UndoTest, RestoreForgetsTheActiveMarkerOfTheFreedList) {
  AddRangeMarkers(movie_, 0, 900);
  EditTo(0);
  EditTo(100);
  movie_->pi_ActiveCursor = FindCursorEntry(movie_, MARKER_END, nullptr);
  UndoProjekt(movie_);
  // Null, or one of the markers the project holds now.
  bool held = movie_->pi_ActiveCursor == nullptr;
  // Only addresses are compared and the active marker is never read, because a stale pointer could
  // lead to freed memory.
  for (MinNode* node = GetHead(&movie_->pi_CursorList); node; node = GetSucc(node))
    if (reinterpret_cast<MarkerListEntry*>(node) == movie_->pi_ActiveCursor) held = true;
  EXPECT_TRUE(held);
  EXPECT_NE(nullptr, FindCursorEntry(movie_, MARKER_END, nullptr));
}

TEST_F(UndoTest, DeletingAllStepsEmptiesTheList) {
  for (int32_t k = 0; k < 3; ++k) EditTo(k);
  // The undo moves the position off 0, so the check below shows that deleting the steps resets it.
  UndoProjekt(movie_);
  DeleteAllUndoSteps(movie_);
  EXPECT_EQ(0, movie_->pi_UndoProjekts);
  EXPECT_EQ(0, movie_->pi_UndoPosition);
  EXPECT_EQ(nullptr, GetCurrentUndoProjekt(movie_));
  EXPECT_EQ(nullptr, CreateUndoProjekt(nullptr));
  ScriptedRequesters requesters;
  DeleteUndoProjekt(nullptr, movie_);
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("No ProjektInfo in DeleteUndoProjekt"));
}

}  // namespace
