// The transition at the cursor of a movie shown in a view: the start marker is
// moved where the user puts the cursor, the transition there is found, and
// "Apply to all" spreads that transition rather than the current object's.
#include "../view/ViewFixture.h"

#include "model/records/Markers.h"
#include "platform/ui/UiTest.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "videofx/transitions/TransitionCommands.h"
#include "videofx/transitions/TransitionInfo.h"

namespace viewtest {
namespace {

constexpr int32_t kClip = 96000;     // two seconds
constexpr int32_t kOverlap = 19200;  // ten frames: the cross-fade between the first two

class TransitionAtCursorTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    movie_ = Movie(2);  // the view lays out tracks in pairs
    movie_->pi_FrameRate = 25;
    movie_->pi_Size = 480000;
    a_ = AddObject(Track(movie_, 0), 0, kClip, NewSource(SF_VIDEO, 480000));
    b_ = AddObject(Track(movie_, 0), kClip, 2 * kClip, NewSource(SF_VIDEO, 480000));
    view_ = Open(movie_);
    ASSERT_NE(nullptr, view_);
    ShowSpan(movie_, 480000);
    AddRangeMarkers(movie_, 0, 480000);
    JxPumpMessages();
    CTransitionInfo fade;
    ASSERT_TRUE(fade.SetType(TRANS_CROSSFADE, nullptr));
    ASSERT_TRUE(fade.ApplyToObject(a_, kOverlap, false));
    ASSERT_EQ(GetObjectTransitionKind(a_, nullptr), TRANS_CROSSFADE);
    // A plain cut after the second clip.
    c_ = AddObject(Track(movie_, 0), b_->ple_EndZeit, b_->ple_EndZeit + kClip, NewSource(SF_VIDEO, 480000));
    ASSERT_EQ(GetObjectTransitionKind(b_, nullptr), TRANS_CUT);
  }

  void CursorAt(int32_t position) {
    MoveCursorEntry(movie_, FindCursorEntry(movie_, MARKER_START, nullptr), position, -1, 20, nullptr);
    ASSERT_EQ(GetStartMarkerPos(movie_), position);
  }

  ProjektInfo* movie_ = nullptr;
  CBex4View* view_ = nullptr;
  PlayListEntry* a_ = nullptr;
  PlayListEntry* b_ = nullptr;
  PlayListEntry* c_ = nullptr;
};

TEST_F(TransitionAtCursorTest, TheCursorFindsTheObjectBeforeTheTransitionItIsAt) {
  struct Case {
    const char* where;
    int32_t position;
    PlayListEntry* expected;
  };
  const Case cases[] = {
      {"in the cross-fade", (b_->ple_StartZeit + a_->ple_EndZeit) / 2, a_},
      {"on the cut after the second clip", c_->ple_StartZeit, b_},
      {"in the middle of the second clip", (a_->ple_EndZeit + c_->ple_StartZeit) / 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    CursorAt(c.position);
    EXPECT_EQ(GetTransitionObjectAtCursor(movie_), c.expected);
  }
  // Without a view of its own a movie has no transition at its cursor.
  CursorAt(c_->ple_StartZeit);
  Close(view_);
  view_ = nullptr;
  EXPECT_EQ(GetTransitionObjectAtCursor(movie_), nullptr);
}

TEST_F(TransitionAtCursorTest, ApplyToAllSpreadsTheTransitionAtTheCursor) {
  // Off every transition and with no current object there is nothing to spread.
  CursorAt((a_->ple_EndZeit + c_->ple_StartZeit) / 2);
  EXPECT_FALSE(CanRunTransitionCommand(kTransitionsForAllCommand, movie_));
  EXPECT_FALSE(RunTransitionCommand(kTransitionsForAllCommand, movie_));
  EXPECT_EQ(GetObjectTransitionKind(b_, nullptr), TRANS_CUT);
  // At the cross-fade: the cut after the second clip becomes one as well.
  CursorAt((b_->ple_StartZeit + a_->ple_EndZeit) / 2);
  ASSERT_TRUE(CanRunTransitionCommand(kTransitionsForAllCommand, movie_));
  EXPECT_TRUE(RunTransitionCommand(kTransitionsForAllCommand, movie_));
  EXPECT_EQ(GetObjectTransitionKind(b_, nullptr), TRANS_CROSSFADE);
  EXPECT_EQ(GetObjectTransitionLength(movie_, b_), kOverlap);
  EXPECT_EQ(GetObjectTransitionKind(a_, nullptr), TRANS_CROSSFADE);
}

}  // namespace
}  // namespace viewtest
