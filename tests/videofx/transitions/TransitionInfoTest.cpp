// The transition record and the operations on a movie's objects: a reset
// record, transitions read from two objects and applied back, lengths at and
// beyond the room the objects leave, transitions for all objects, and the
// range a preview plays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/events/PlaybackEvent.h"
#include "model/objects/ArrangementFixture.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "videofx/transitions/TransitionInfo.h"
#include "model/objects/ArrangementServices.h"
#include "wizards/styles/StyleFileHelpers.h"
#include "wizards/styles/StyleQueries.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kFrame = kRate / 25;  // one video frame of the generated movie

class TransitionTest : public ArrangementTest {
 protected:
  // A movie whose first track holds three pictures A, B, C of `seconds`
  // each, end to end from 0.
  ProjektInfo* ThreeObjectMovie(int32_t seconds = 10) {
    ProjektInfo* movie = NewMovie(2);
    movie->pi_Periods = kRate;
    movie->pi_FrameRate = 25.0;
    SampleInfo* source = NewSource(SF_PICTURE, 100000000);
    for (int32_t i = 0; i < 3; ++i) {
      objects_[i] = AddObject(Track(movie, 0), i * seconds * kRate, (i + 1) * seconds * kRate, source);
      objects_[i]->ple_Name[0] = static_cast<char>('A' + i);
    }
    movie->pi_Size = 3 * seconds * kRate;
    return movie;
  }
  PlayListEntry* A() const { return objects_[0]; }
  PlayListEntry* B() const { return objects_[1]; }
  PlayListEntry* C() const { return objects_[2]; }
  PlayListEntry* objects_[3] = {};
};

TEST(TransitionRecord, AResetRecordIsAUserPresetWithDefaultLengthsAndAppliesNothing) {
  CTransitionInfo record;
  EXPECT_EQ(TRANS_USER_PRESET, record.ti_Kind);
  EXPECT_EQ(-1, record.ti_FadeOutLength);
  EXPECT_EQ(-1, record.ti_FadeInLength);
  EXPECT_EQ(kTransitionLengthDefault, record.ti_OverlapLength);
  EXPECT_EQ(0, record.ti_AlphaStartOffset);
  EXPECT_EQ(-1, record.ti_CachedFileLength);
  EXPECT_EQ(-1, record.ti_ListIndex);
  EXPECT_EQ(2, record.ti_PresetState);
  EXPECT_EQ(nullptr, record.ti_EffectRecord);
  EXPECT_STREQ("", record.ti_Name);
  EXPECT_TRUE(record.ResolveName());
  EXPECT_STREQ("usr", record.ti_Name);
  // Not on a movie: nothing to apply to.
  PlayListEntry loose{};
  EXPECT_FALSE(record.ApplyToObject(&loose, -1, false));
}

TEST(TransitionRecord, DefaultLengthsWithoutAMovieRunAt44100) {
  struct Case {
    int32_t kind;
    const char* name;
    int32_t fade, overlap, length;
  };
  const Case cases[] = {
      {TRANS_CUT, "cut", 0, 0, 0},
      {TRANS_FADE_IN, "fadein", 44100, 0, 44100},
      {TRANS_FADE_OUT, "fadeout", 44100, 0, 44100},
      {TRANS_CROSSFADE, "crossfade", 44100, 44100, 44100},
      {TRANS_THRU_BLACK, "thrublack", 22050, 0, 44100},
  };
  for (const Case& c : cases) {
    CTransitionInfo record;
    ASSERT_TRUE(record.SetType(c.kind, nullptr)) << c.kind;
    EXPECT_STREQ(c.name, record.ti_Name);
    EXPECT_EQ(1, record.ti_PresetState);
    EXPECT_EQ(c.fade, record.GetDefaultFadeLength(nullptr)) << c.name;
    EXPECT_EQ(c.overlap, record.GetDefaultOverlapLength(nullptr)) << c.name;
    EXPECT_EQ(c.length, record.GetLength(nullptr)) << c.name;
  }
  // A 3D transition without its description takes 3000 ms at the program's rate.
  CTransitionInfo threeD;
  threeD.ti_Kind = TRANS_3D;
  EXPECT_EQ(144000, threeD.ThreeDDefaultLength(nullptr));
  // Through black: both fades and the gap.
  CTransitionInfo black;
  black.ti_Kind = TRANS_THRU_BLACK;
  black.ti_FadeOutLength = 44100, black.ti_FadeInLength = 22050, black.ti_OverlapLength = -1000;
  EXPECT_EQ(67150, black.GetLength(nullptr));
  // Equal by kind and place in the lists, whatever the lengths.
  CTransitionInfo a, b;
  a.SetType(TRANS_CROSSFADE, nullptr), b.SetType(TRANS_CROSSFADE, nullptr);
  a.ti_OverlapLength = 100, b.ti_OverlapLength = 9000;
  EXPECT_TRUE(a.IsEqual(b));
  b.SetType(TRANS_THRU_BLACK, nullptr);
  EXPECT_FALSE(a.IsEqual(b));
}

TEST_F(TransitionTest, TwoLooseObjectsReadAsTheirTransition) {
  SampleInfo* source = NewSource(SF_PICTURE, 1000000);
  struct Case {
    const char* what;
    int32_t leftEnd, rightStart, leftFade, rightFade;
    bool hasLeft, hasRight;
    int32_t kind, fadeOut, fadeIn, overlap;
  };
  const Case cases[] = {
      {"touching", 10000, 10000, 0, 0, true, true, TRANS_CUT, 0, 0, 0},
      {"overlap of one sample", 10001, 10000, 0, 0, true, true, TRANS_CROSSFADE, 1, 1, 1},
      {"overlap", 15000, 10000, 0, 0, true, true, TRANS_CROSSFADE, 5000, 5000, 5000},
      {"gap with fades", 10000, 11000, 300, 400, true, true, TRANS_THRU_BLACK, 300, 400, -1000},
      {"touching with fades", 10000, 10000, 300, 400, true, true, TRANS_THRU_BLACK, 300, 400, 0},
      {"outro faded", 10000, 0, 700, 0, true, false, TRANS_FADE_OUT, 700, 0, 0},
      {"outro plain", 10000, 0, 0, 0, true, false, TRANS_CUT, 0, 0, 0},
      {"intro faded", 0, 10000, 0, 600, false, true, TRANS_FADE_IN, 0, 600, 0},
  };
  for (const Case& c : cases) {
    PlayListEntry* left = c.hasLeft ? LooseObject(0, c.leftEnd, 0, source) : nullptr;
    PlayListEntry* right = c.hasRight ? LooseObject(c.rightStart, c.rightStart + 20000, 0, source) : nullptr;
    if (left) left->ple_EndOffset = c.leftFade;
    if (right) right->ple_StartOffset = c.rightFade;
    CTransitionInfo record;
    ASSERT_TRUE(record.ReadFromNeighbours(left, right, nullptr)) << c.what;
    EXPECT_EQ(c.kind, record.ti_Kind) << c.what;
    EXPECT_EQ(c.fadeOut, record.ti_FadeOutLength) << c.what;
    EXPECT_EQ(c.fadeIn, record.ti_FadeInLength) << c.what;
    EXPECT_EQ(c.overlap, record.ti_OverlapLength) << c.what;
  }
  CTransitionInfo none;
  EXPECT_FALSE(none.ReadFromNeighbours(nullptr, nullptr, nullptr));
}

TEST_F(TransitionTest, AKindAppliedBetweenTwoObjectsReadsBackWithItsLength) {
  struct Case {
    int32_t kind, length;
    int32_t readKind, readLength;  // what the objects then show
    int32_t overlap, fadeOut, fadeIn;
  };
  const Case cases[] = {
      {TRANS_CROSSFADE, kRate, TRANS_CROSSFADE, kRate, kRate, kRate, kRate},
      {TRANS_CROSSFADE, 2 * kRate, TRANS_CROSSFADE, 2 * kRate, 2 * kRate, 2 * kRate, 2 * kRate},
      {TRANS_THRU_BLACK, 2 * kRate, TRANS_THRU_BLACK, 2 * kRate, 0, kRate, kRate},
      {TRANS_FADE_OUT, kRate, TRANS_THRU_BLACK, 2 * kRate, 0, kRate, kRate},
      {TRANS_CUT, kRate, TRANS_CUT, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = ThreeObjectMovie();
    CTransitionInfo record;
    ASSERT_TRUE(record.SetType(c.kind, nullptr));
    ASSERT_TRUE(record.ApplyToObject(A(), c.length, false)) << c.kind;
    EXPECT_EQ(c.overlap, A()->ple_EndZeit - B()->ple_StartZeit) << c.kind;
    EXPECT_EQ(c.fadeOut, A()->ple_EndOffset) << c.kind;
    EXPECT_EQ(c.fadeIn, B()->ple_StartOffset) << c.kind;
    // B keeps its length; C follows it.
    EXPECT_EQ(10 * kRate, B()->ple_EndZeit - B()->ple_StartZeit) << c.kind;
    EXPECT_EQ(B()->ple_EndZeit, C()->ple_StartZeit) << c.kind;
    CTransitionInfo read;
    ASSERT_TRUE(read.ReadFromObject(A()));
    EXPECT_EQ(c.readKind, read.ti_Kind) << c.kind;
    EXPECT_EQ(c.readLength, read.GetLength(movie)) << c.kind;
    EXPECT_EQ(c.readLength, GetObjectTransitionLength(movie, A())) << c.kind;
  }
}

TEST_F(TransitionTest, AnIntroAndAnOutroFadeTheEndsOfTheMovie) {
  ProjektInfo* movie = ThreeObjectMovie();
  CTransitionInfo in;
  in.SetType(TRANS_FADE_IN, nullptr);
  A()->ple_ViewFlags |= PLEV_INTRO_MARK;
  ASSERT_TRUE(in.ApplyToObject(A(), 2 * kRate, false));
  EXPECT_EQ(0u, A()->ple_ViewFlags & PLEV_INTRO_MARK);  // the mark is used up
  EXPECT_EQ(2 * kRate, A()->ple_StartOffset);
  EXPECT_EQ(0, A()->ple_StartZeit);
  CTransitionInfo out;
  out.SetType(TRANS_FADE_OUT, nullptr);
  ASSERT_TRUE(out.ApplyToObject(C(), kRate, false));
  EXPECT_EQ(kRate, C()->ple_EndOffset);
  CTransitionInfo read;
  ASSERT_TRUE(read.ReadFromObject(C()));
  EXPECT_EQ(TRANS_FADE_OUT, read.ti_Kind);
  EXPECT_EQ(kRate, read.GetLength(movie));
  // The intro reads through the mark.
  A()->ple_ViewFlags |= PLEV_INTRO_MARK;
  ASSERT_TRUE(read.ReadFromObject(A()));
  A()->ple_ViewFlags &= ~PLEV_INTRO_MARK;
  EXPECT_EQ(TRANS_FADE_IN, read.ti_Kind);
  EXPECT_EQ(2 * kRate, read.GetLength(movie));
}

TEST_F(TransitionTest, LengthsStopAtTheRoomTheObjectsLeave) {
  struct Case {
    int32_t seconds;  // of each object
    int32_t requested;
    int32_t applied;
  };
  // The room after A: its own length less the transitions around it, less one frame.
  const Case cases[] = {
      {10, kRate, kRate},                            // well within
      {10, 10 * kRate - kFrame, 10 * kRate - kFrame},  // exactly at the limit
      {10, 20 * kRate, 10 * kRate - kFrame},         // beyond: held at the limit
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = ThreeObjectMovie(c.seconds);
    EXPECT_EQ(c.seconds * kRate - kFrame, CTransitionInfo::GetMaxTransitionLength(movie, A()));
    CTransitionInfo record;
    record.SetType(TRANS_CROSSFADE, nullptr);
    bool own = true;
    EXPECT_EQ(c.applied, record.GetEffectiveLength(movie, A(), c.requested, &own)) << c.requested;
    EXPECT_FALSE(own);
    ASSERT_TRUE(record.ApplyToObject(A(), c.requested, false));
    EXPECT_EQ(c.applied, A()->ple_EndZeit - B()->ple_StartZeit) << c.requested;
  }
  // Objects of two frames leave no room at all.
  ProjektInfo* tiny = NewMovie(1);
  tiny->pi_Periods = kRate;
  tiny->pi_FrameRate = 25.0;
  SampleInfo* source = NewSource(SF_PICTURE, 1000000);
  PlayListEntry* first = AddObject(Track(tiny, 0), 0, 2 * kFrame, source);
  AddObject(Track(tiny, 0), 2 * kFrame, 4 * kFrame, source);
  EXPECT_EQ(0, CTransitionInfo::GetMaxTransitionLength(tiny, first));
}

// The length of the transition before an object: the cut from the object
// before it, or for the first object its own intro.
TEST_F(TransitionTest, TheTransitionBeforeAnObjectTakesItsNewLength) {
  ProjektInfo* movie = ThreeObjectMovie();
  CTransitionInfo crossfade;
  ASSERT_TRUE(crossfade.SetType(TRANS_CROSSFADE, nullptr));
  ASSERT_TRUE(crossfade.ApplyToObject(A(), kRate, false));
  CTransitionInfo record;
  ASSERT_TRUE(SetTransitionLengthBefore(movie, B(), 2 * kRate, &record, false));
  EXPECT_EQ(TRANS_CROSSFADE, GetObjectTransitionKind(A(), nullptr));
  EXPECT_EQ(2 * kRate, A()->ple_EndZeit - B()->ple_StartZeit);
  EXPECT_EQ(2 * kRate, B()->ple_StartOffset);
  // The first object's intro, read and changed through its mark, which goes again.
  CTransitionInfo in;
  ASSERT_TRUE(in.SetType(TRANS_FADE_IN, nullptr));
  A()->ple_ViewFlags |= PLEV_INTRO_MARK;
  ASSERT_TRUE(in.ApplyToObject(A(), kRate, false));
  ASSERT_TRUE(SetTransitionLengthBefore(movie, A(), kRate / 2, &record, false));
  EXPECT_EQ(kRate / 2, A()->ple_StartOffset);
  EXPECT_EQ(0, A()->ple_StartZeit);
  EXPECT_EQ(0u, A()->ple_ViewFlags & PLEV_INTRO_MARK);
  EXPECT_EQ(2 * kRate, A()->ple_EndZeit - B()->ple_StartZeit) << "the cut after it stays";
  // The same length again changes nothing.
  ASSERT_TRUE(SetTransitionLengthBefore(movie, A(), kRate / 2, &record, false));
  EXPECT_EQ(kRate / 2, A()->ple_StartOffset);
  EXPECT_FALSE(SetTransitionLengthBefore(movie, nullptr, kRate, &record, false));
}

TEST_F(TransitionTest, ALengthChangeKeepsTheKindAndAnEqualLengthChangesNothing) {
  ProjektInfo* movie = ThreeObjectMovie();
  CTransitionInfo record;
  record.SetType(TRANS_CROSSFADE, nullptr);
  ASSERT_TRUE(record.ApplyToObject(A(), kRate, false));
  const int32_t bStart = B()->ple_StartZeit;
  EXPECT_TRUE(SetObjectTransitionLength(movie, A(), kRate, false));
  EXPECT_EQ(bStart, B()->ple_StartZeit);
  EXPECT_TRUE(SetObjectTransitionLength(movie, A(), 3 * kRate, false));
  EXPECT_EQ(3 * kRate, A()->ple_EndZeit - B()->ple_StartZeit);
  EXPECT_EQ(TRANS_CROSSFADE, GetObjectTransitionKind(A(), nullptr));
  // Beyond the room: the longest that fits.
  EXPECT_TRUE(SetObjectTransitionLength(movie, A(), 60 * kRate, false));
  EXPECT_EQ(CTransitionInfo::GetMaxTransitionLength(movie, A()) + 0 * kFrame,
            GetObjectTransitionLength(movie, A()));
}

TEST_F(TransitionTest, OneTransitionAndOneLengthForAllObjects) {
  ProjektInfo* movie = ThreeObjectMovie();
  CTransitionInfo record;
  record.SetType(TRANS_CROSSFADE, nullptr);
  ASSERT_TRUE(record.ApplyToObject(A(), kRate, false));
  ASSERT_TRUE(SetTransitionForAllObjects(movie, A()));
  EXPECT_EQ(TRANS_CROSSFADE, GetObjectTransitionKind(A(), nullptr));
  EXPECT_EQ(TRANS_CROSSFADE, GetObjectTransitionKind(B(), nullptr));
  EXPECT_EQ(kRate, A()->ple_EndZeit - B()->ple_StartZeit);
  EXPECT_EQ(kRate, B()->ple_EndZeit - C()->ple_StartZeit);
  EXPECT_EQ(kRate, A()->ple_StartOffset);  // the first object fades in as its intro
  ASSERT_TRUE(SetTransitionLengthForAllObjects(movie, 2 * kRate));
  EXPECT_EQ(2 * kRate, A()->ple_EndZeit - B()->ple_StartZeit);
  EXPECT_EQ(2 * kRate, B()->ple_EndZeit - C()->ple_StartZeit);
  EXPECT_EQ(2 * kRate, A()->ple_StartOffset);
  EXPECT_EQ(2 * kRate, GetTransitionOverlapBefore(movie, B()));
  for (PlayListEntry* o : {A(), B(), C()}) EXPECT_EQ(10 * kRate, o->ple_EndZeit - o->ple_StartZeit);
}

TEST_F(TransitionTest, ObjectLengthsMoveTheObjectsAfterAndKeepVideosUnlessForced) {
  ProjektInfo* movie = ThreeObjectMovie();
  SampleInfo* video = NewSource(SF_VIDEO, 100000000);
  PlayListEntry* film = AddObject(Track(movie, 1), 0, 4 * kRate, video);
  struct Case {
    const char* what;
    PlayListEntry* object;
    int32_t length;
    bool force;
    bool result;
    int32_t lengthAfter;
  };
  const Case cases[] = {
      {"a picture gets shorter", B(), 5 * kRate, false, true, 5 * kRate},
      {"the same length again", B(), 5 * kRate, false, true, 5 * kRate},
      {"no length", B(), 0, false, false, 5 * kRate},
      {"a video unless forced", film, 2 * kRate, false, false, 4 * kRate},
      {"a video forced", film, 2 * kRate, true, true, 2 * kRate},
      {"past the longest movie", C(), 0x7FFFFFF0, false, false, 10 * kRate},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, SetObjectLength(movie, c.object, c.length, false, c.force)) << c.what;
    EXPECT_EQ(c.lengthAfter, c.object->ple_EndZeit - c.object->ple_StartZeit) << c.what;
  }
  // B's change moved C to follow it.
  EXPECT_EQ(B()->ple_EndZeit, C()->ple_StartZeit);
  // Scaling keeps what the object overlaps its successor by.
  EXPECT_TRUE(ScaleObjectLength(movie, A(), 1.0, false, false));
  EXPECT_FALSE(ScaleObjectLength(movie, A(), 0.0, false, false));
  EXPECT_TRUE(ScaleObjectLength(movie, A(), 0.5, false, false));
  EXPECT_EQ(5 * kRate, A()->ple_EndZeit - A()->ple_StartZeit);
  EXPECT_FALSE(ScaleObjectLength(movie, film, 2.0, false, false));
  // All objects of the first track, with one undo step.
  const int32_t undo = movie->pi_UndoProjekts;
  EXPECT_TRUE(SetAllObjectsLength(movie, 3 * kRate));
  for (PlayListEntry* o : {A(), B(), C()}) EXPECT_EQ(3 * kRate, o->ple_EndZeit - o->ple_StartZeit);
  EXPECT_EQ(A()->ple_EndZeit, B()->ple_StartZeit);
  EXPECT_EQ(B()->ple_EndZeit, C()->ple_StartZeit);
  EXPECT_EQ(undo + 1, movie->pi_UndoProjekts);
}

TEST_F(TransitionTest, TheTransitionFocusMarksTheObjectBeforeTheCutOfAMovieShownInATimeline) {
  ProjektInfo* movie = ThreeObjectMovie();
  // Without a view of its own the movie shows no focus.
  SetTransitionFocus(movie, B());
  EXPECT_EQ(nullptr, GetTransitionFocusObject(movie));
  EXPECT_FALSE(A()->ple_StateFlags & PLES_TRANSITION_FOCUS);
  int view = 0;
  movie->pi_BexView = &view;
  SetTransitionFocus(movie, B());
  EXPECT_EQ(A(), GetTransitionFocusObject(movie));
  SetTransitionFocus(movie, C());
  EXPECT_EQ(B(), GetTransitionFocusObject(movie));
  EXPECT_FALSE(A()->ple_StateFlags & PLES_TRANSITION_FOCUS);
  // The first object carries its own intro; selected, the mark says so.
  SetTransitionFocus(movie, A());
  A()->ple_Flags |= PLE_SELECTED;
  EXPECT_EQ(A(), GetTransitionFocusObject(movie));
  EXPECT_TRUE(A()->ple_ViewFlags & PLEV_INTRO_MARK);
  movie->pi_BexView = nullptr;
}

TEST_F(TransitionTest, ThePreviewRangeLiesAroundTheCut) {
  ProjektInfo* movie = ThreeObjectMovie();
  const double n = GetNudgeStep(movie, false);
  struct Case {
    int32_t kind;
    int objectIndex;
    bool intro;
    double startFromEnd, endFromEnd;  // in nudge steps from the object's end (its start for an intro)
  };
  const Case cases[] = {
      {TRANS_CROSSFADE, 0, false, -20, 20},  // an object follows
      {TRANS_CROSSFADE, 2, false, -35, 20},  // the last object
      {TRANS_FADE_IN, 1, true, 0, 30},
  };
  for (const Case& c : cases) {
    CTransitionInfo record;
    record.SetType(c.kind, nullptr);
    PlayListEntry* o = objects_[c.objectIndex];
    int32_t start = 0, end = 0;
    record.GetPreviewRange(movie, o, c.intro, &start, &end);
    const int32_t at = c.intro ? o->ple_StartZeit : o->ple_EndZeit;
    EXPECT_EQ(static_cast<int32_t>(std::llround(at + c.startFromEnd * n)), start) << c.objectIndex;
    EXPECT_EQ(static_cast<int32_t>(std::llround(at + c.endFromEnd * n)), end) << c.objectIndex;
  }
  // A plug-in transition without its transition object: two seconds before the end to half a second after.
  CTransitionInfo plugin;
  plugin.ti_Kind = TRANS_PLUGIN;
  int32_t start = 0, end = 0;
  plugin.GetPreviewRange(movie, C(), false, &start, &end);
  EXPECT_EQ(C()->ple_EndZeit - 2 * kRate, start);
  EXPECT_EQ(C()->ple_EndZeit + kRate / 2, end);
  // An intro at the very start is held at 0; no object gives no range.
  plugin.GetPreviewRange(movie, A(), true, &start, &end);
  EXPECT_EQ(0, start);
  plugin.GetPreviewRange(movie, nullptr, false, &start, &end);
  EXPECT_EQ(-1, start);
  EXPECT_EQ(-1, end);
}

TEST_F(TransitionTest, APreviewPlaysTheRangeAroundTheCutAndPutsTheMarkersBack) {
  ProjektInfo* movie = ThreeObjectMovie();
  AddRangeMarkers(movie, 0, 30 * kRate);
  CTransitionInfo record;
  record.SetType(TRANS_CROSSFADE, nullptr);
  int32_t from = 0, to = 0;
  record.GetPreviewRange(movie, A(), false, &from, &to);
  // Playback that runs: the markers span the range until it ends.
  const PlaybackServices before = PlaybackServiceSlot().Exchange([] {
    PlaybackServices s = PlaybackServiceSlot().Get();
    s.isPlaying = [](ProjektInfo*) { return true; };
    return s;
  }());
  ASSERT_TRUE(ShowTransitionPreview(&record, A(), false));
  EXPECT_EQ(from, GetStartMarkerPos(movie));
  EXPECT_EQ(to, GetEndMarkerPos(movie));
  events::OnPlaybackEvent().Publish({movie, 7});  // still playing
  EXPECT_EQ(from, GetStartMarkerPos(movie));
  events::OnPlaybackEvent().Publish({movie, 28});  // the range played once
  EXPECT_EQ(0, GetStartMarkerPos(movie));
  EXPECT_EQ(30 * kRate, GetEndMarkerPos(movie));
  // Playback that does not start leaves the markers where they were.
  PlaybackServiceSlot().Exchange(before);
  ASSERT_TRUE(ShowTransitionPreview(&record, B(), false));
  EXPECT_EQ(0, GetStartMarkerPos(movie));
  EXPECT_EQ(30 * kRate, GetEndMarkerPos(movie));
  // Without markers there is nothing to play.
  ProjektInfo* bare = NewMovie(1);
  PlayListEntry* alone = AddObject(Track(bare, 0), 0, kRate, NewSource(SF_PICTURE, 100000000));
  EXPECT_FALSE(ShowTransitionPreview(&record, alone, false));
}

// Scripted random numbers: the values in turn, then 0.
std::vector<int> gRandom;
size_t gRandomAt = 0;
int ScriptedRandom() { return gRandomAt < gRandom.size() ? gRandom[gRandomAt++] : 0; }
void Script(std::vector<int> values) {
  gRandom = std::move(values);
  gRandomAt = 0;
}

TEST(TransitionRecord, RandomIndexesAreMostlyPlainAndSometimes3D) {
  struct Case {
    std::vector<int> random;
    int32_t count, alpha, threeD, index;
  };
  const Case cases[] = {
      {{32767, 7}, 5, 2, 3, 2},  // 100 of 100: a plain one, 7 mod 5
      {{0, 4}, 5, 2, 3, 8},      // 0 of 100: the 3D file 4 mod 3 after 5 plain and 2 alpha entries
      {{4915, 9}, 5, 2, 3, 7},   // still under 15 of 100: 3D
      {{4916, 9}, 5, 2, 3, 4},   // 15 of 100 is plain
      {{0, 4}, 5, 2, 0, 4},      // no 3D files: plain
      {{0, 0}, 0, 2, 3, -1},     // nothing to choose from
      // The C library's draws reach 2^31 - 1 here: they count by their low
      // 15 bits, without overflow.
      {{2147483647, 7}, 5, 2, 3, 2},
      {{32768 * 1000 + 10, 4}, 5, 2, 3, 8},
  };
  for (const Case& c : cases) {
    Script(c.random);
    EXPECT_EQ(c.index, RandomTransitionIndex(c.count, c.alpha, c.threeD, ScriptedRandom)) << c.random[0];
  }
}

TEST_F(TransitionTest, WhileTheStyleWizardShowsOnlyTheObjectsItWorksOnTakeTransitions) {
  ProjektInfo* movie = ThreeObjectMovie();
  CTransitionInfo record;
  record.SetType(TRANS_CROSSFADE, nullptr);
  ASSERT_TRUE(record.ApplyToObject(A(), kRate, false));
  // The wizards' answer, with the wizard shown and working on B alone.
  ArrangementServices services = GetArrangementServices();
  services.isTransitionTarget = IsStyleWizardObject;
  const ArrangementServices saved = SetArrangementServices(services);
  StyleWizardState wizard;
  wizard.visible = true;
  wizard.movie = movie;
  SetCurrentStyleWizard(&wizard);
  B()->ple_WizardFlags |= WIZ_IN_RANGE;
  ASSERT_TRUE(SetTransitionForAllObjects(movie, A()));
  EXPECT_EQ(0, A()->ple_StartOffset) << "no intro for an object the wizard does not work on";
  EXPECT_EQ(TRANS_CROSSFADE, GetObjectTransitionKind(B(), nullptr));
  EXPECT_EQ(TRANS_CUT, GetObjectTransitionKind(C(), nullptr)) << "C's end keeps its cut";
  ASSERT_TRUE(SetTransitionLengthForAllObjects(movie, 2 * kRate));
  EXPECT_EQ(kRate, A()->ple_EndZeit - B()->ple_StartZeit);
  EXPECT_EQ(2 * kRate, B()->ple_EndZeit - C()->ple_StartZeit);
  // The wizard hidden: every object is a target again.
  wizard.visible = false;
  ASSERT_TRUE(SetTransitionLengthForAllObjects(movie, 2 * kRate));
  EXPECT_EQ(2 * kRate, A()->ple_EndZeit - B()->ple_StartZeit);
  SetCurrentStyleWizard(nullptr);
  SetArrangementServices(saved);
}

TEST_F(TransitionTest, RandomTransitionsEndWithACrossfade) {
  ProjektInfo* movie = ThreeObjectMovie();
  // Per cut: not 3D, then the index (through black after A; a cut would be asked for after B).
  Script({32767, 2, 32767, 0});
  ASSERT_TRUE(SetRandomTransitionForAllObjects(movie, A(), ScriptedRandom));
  EXPECT_EQ(kRate, A()->ple_StartOffset);  // a crossfade into the first object
  EXPECT_EQ(TRANS_THRU_BLACK, GetObjectTransitionKind(A(), nullptr));
  EXPECT_EQ(TRANS_CUT, GetObjectTransitionKind(B(), nullptr));
  // The last object fades out whatever the numbers say.
  EXPECT_EQ(TRANS_FADE_OUT, GetObjectTransitionKind(C(), nullptr));
  EXPECT_EQ(kRate, C()->ple_EndOffset);
}

TEST_F(TransitionTest, TheMouseFindsTheTwoObjectsOfATransition) {
  ProjektInfo* movie = ThreeObjectMovie();
  CTransitionInfo crossfade;
  crossfade.SetType(TRANS_CROSSFADE, nullptr);
  ASSERT_TRUE(crossfade.ApplyToObject(A(), kRate, false));  // B now starts at 9 s
  struct Case {
    const char* what;
    int32_t position, track;
    PlayListEntry* outgoing;
    PlayListEntry* incoming;
    bool on;
  };
  const Case cases[] = {
      {"inside the overlap", 9 * kRate + kRate / 2, 0, A(), B(), true},
      {"the track below", 9 * kRate + kRate / 2, 1, A(), B(), true},
      {"two tracks away", 9 * kRate + kRate / 2, 2, nullptr, nullptr, false},
      {"the middle of an object", 5 * kRate, 0, nullptr, nullptr, false},
      {"at the end of the last object", C()->ple_TempEndZeit, 0, C(), nullptr, false},
  };
  for (const Case& c : cases) {
    const TransitionPair pair = FindTransitionObjectsAt(movie, c.position, c.track, 100, 0);
    EXPECT_EQ(c.outgoing, pair.outgoing) << c.what;
    EXPECT_EQ(c.incoming, pair.incoming) << c.what;
    EXPECT_EQ(c.on, IsOnTransition(movie, c.position, c.track, 100, 0)) << c.what;
  }
}

TEST(TransitionRecord, AStoredRecordIsPinnedByItsBytesAndConvertedAtTheMovieRate) {
  // Kind 1, overlap 1000 ms, unset fades, path "x", direction bits 5.
  std::vector<uint8_t> bytes(kStoredTransitionSize, 0);
  auto putDouble = [&](int at, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) bytes[at + k] = static_cast<uint8_t>(u >> (8 * k));
  };
  bytes[0] = 1;
  putDouble(8, 1000.0);
  putDouble(16, 0.0);
  bytes[24] = 'x';
  bytes[284] = 5;
  putDouble(288, kStoredLengthUnset);
  putDouble(296, kStoredLengthUnset);
  StoredTransition stored;
  ASSERT_TRUE(ReadStoredTransition(bytes.data(), static_cast<int32_t>(bytes.size()), &stored));
  EXPECT_FALSE(ReadStoredTransition(bytes.data(), kStoredTransitionSize - 1, &stored));
  EXPECT_EQ(1, stored.kind);
  EXPECT_DOUBLE_EQ(1000.0, stored.overlapMs);
  EXPECT_STREQ("x", stored.path);
  EXPECT_EQ(5u, stored.directionBits);
  ProjektInfo movie{};
  movie.pi_Periods = 48000;
  movie.pi_FrameRate = 25.0;
  CTransitionInfo record(&stored, nullptr, &movie, 25.0);
  EXPECT_EQ(TRANS_FADE_IN, record.ti_Kind);
  EXPECT_EQ(48000, record.ti_FadeInLength);
  EXPECT_EQ(0, record.ti_FadeOutLength);
  EXPECT_EQ(0, record.ti_OverlapLength);
  EXPECT_EQ(5u, record.ti_DirectionBits);
}

}  // namespace
