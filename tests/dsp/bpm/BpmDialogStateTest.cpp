// The BPM dialogs' shared state: flags, status, the tap sequence on a test
// clock, the candidate selection and the helpers of the final actions.
#include "dsp/bpm/BpmDialogState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dsp/bpm/BeatTracking.h"
#include "dsp/bpm/TrackerBank.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace bpmtest {
namespace {

// Every test but the last works on the one state that GetBPMDialogState() returns, so the fixture
// puts it back to its defaults before and after each of them. A test fills in markers, candidates
// or a sample rate, calls the free functions and reads what they left in bs_Result, bs_Tap or the
// candidate list. The order of calls matters: candidates must be filled before one is selected,
// and stepping to a neighbour or another phase starts from that selection. The follow-view test
// uses no fixture, since it passes all its values as arguments.
class BpmDialogStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole object is overwritten before the reset, so nothing from an earlier test survives,
    // whatever the reset itself touches.
    GetBPMDialogState() = BPMDialogState{};
    ResetBPMDialogState();
  }
  void TearDown() override { GetBPMDialogState() = BPMDialogState{}; }
  // Fills the first slots and sets the count, but selects nothing; slots behind the count keep
  // their old content. The phase 1000 + n tells the candidates apart: a reference position of 1002
  // means the third one was taken. The list must not be longer than bs_Candidates.
  static void Candidates(std::initializer_list<float> tempi) {
    BPMDialogState& s = GetBPMDialogState();
    int32_t n = 0;
    for (float t : tempi) {
      s.bs_Candidates[n] = BPMCandidate{};
      s.bs_Candidates[n].bc_Tempo = t;
      s.bs_Candidates[n].bc_Entries[0].pe_Phase = 1000 + n;
      ++n;
    }
    s.bs_Result.ar_CandidateCount = n;
  }
};

TEST_F(BpmDialogStateTest, ResetAndStatusFlags) {
  BPMDialogState& s = GetBPMDialogState();
  EXPECT_EQ(s.bs_Flags, BPMS_GUARD);
  EXPECT_EQ(s.bs_PlayPosition, -1);
  EXPECT_EQ(s.bs_Colour2, 0xC0C0C0u);
  // The lock flag follows from the text alone. "Unlocked" has to clear it although the word
  // contains "locked".
  SetBPMStatusText("Locked 120.0, Tapped - ");
  EXPECT_TRUE(TestBPMStateFlags(BPMS_LOCKED));
  SetBPMStatusText("Unlocked, Tapped 300.0");
  EXPECT_FALSE(TestBPMStateFlags(BPMS_LOCKED));
  SetBPMStatusText("");
  EXPECT_FALSE(TestBPMStateFlags(BPMS_LOCKED));
}

// Both limits belong to the accepted range, 15 and 600 seconds; BPMW_ANY_LENGTH lifts the lower
// and the upper one.
TEST_F(BpmDialogStateTest, WizardLengthRange) {
  const struct {
    int32_t seconds;
    uint32_t flags;
    bool accepted;
  } cases[] = {{14, 0, false}, {15, 0, true}, {600, 0, true}, {601, 0, false}, {3, BPMW_ANY_LENGTH, true},
               {4000, BPMW_ANY_LENGTH, true}};
  for (const auto& c : cases) EXPECT_EQ(IsWizardLengthAccepted(c.seconds, c.flags), c.accepted) << c.seconds;
  EXPECT_NEAR(ClickGainOfFader(100), 1.0f, 1e-6);
  // The bottom of the fader still leaves a tenth of the gain, so the click does not fall silent
  // there.
  EXPECT_NEAR(ClickGainOfFader(0), 0.1f, 1e-6);
}

TEST_F(BpmDialogStateTest, TapsDuringThePreviewGiveCountAndSpan) {
  BPMDialogState& s = GetBPMDialogState();
  s.bs_StartMarker = 0;
  s.bs_EndMarker = 44100 * 60;
  EXPECT_EQ(TapBeat(10000, 44100, true, 0).ta_RangeEndMs, 60000);  // the first press
  for (int64_t at : {0, 500, 1000, 1500}) {
    const BPMTapActions a = TapBeat(12000 + at, 44100, true, 0);
    EXPECT_TRUE(a.ta_Timeout);
  }
  // The first press only opens the sequence: five calls leave five entries in the list but a count
  // of four.
  EXPECT_EQ(s.bs_Result.ar_TapCount, 4);
  EXPECT_EQ(s.bs_Result.ar_TapSpan, 375);  // 1500 ms / 4
  // From the press at 10000 ms to the first tap at 12000 ms are 2000 ms, 88200 frames at 44.1 kHz;
  // like the span, the value is kept as a quarter.
  EXPECT_EQ(s.bs_Result.ar_FirstTap, 88200 / 4);
  EXPECT_EQ(s.bs_TapList.size(), 5u);
  // The span is multiplied by 4 to undo the stored quarter. Four taps enclose three gaps, so 1500
  // ms give 500 ms a beat, which is 120 BPM.
  EXPECT_FLOAT_EQ(TappedTempo(s.bs_Result.ar_TapCount, s.bs_Result.ar_TapSpan * 4.0), 120.0f);
}

TEST_F(BpmDialogStateTest, LateTapEndsAndQuietClearsTheSequence) {
  BPMDialogState& s = GetBPMDialogState();
  s.bs_EndMarker = 44100 * 60;
  TapBeat(0, 44100, true, 0);
  for (int64_t at : {1000, 1500, 2000, 2500}) TapBeat(at, 44100, true, 0);
  EXPECT_EQ(s.bs_Result.ar_TapCount, 4);
  const BPMTapActions late = TapBeat(1000 + 5001, 44100, true, 0);  // the fifth tap, 5 s after the first
  EXPECT_TRUE(late.ta_StopTimeout);
  EXPECT_EQ(s.bs_Tap.tp_Counter, -1);
  EXPECT_EQ(s.bs_Result.ar_TapCount, 4);  // nothing stored
  // 2 s without a tap: the reset timer clears the taps, the next press starts anew.
  OnBPMTapTimer(BPM_TIMER_TAP_RESET);
  EXPECT_TRUE(s.bs_TapList.empty());
  TapBeat(20000, 44100, true, 44100);
  EXPECT_EQ(s.bs_Tap.tp_Counter, 0);
  // The last argument of the opening press is what the list keeps as its first entry.
  EXPECT_EQ(s.bs_TapList.front(), 44100);
  TapBeat(20500, 44100, true, 0);
  // Here the timeout comes in the middle of a running sequence, and it both ends the sequence and
  // empties the list.
  OnBPMTapTimer(BPM_TIMER_TAP_TIMEOUT);
  EXPECT_EQ(s.bs_Tap.tp_Counter, -1);
  EXPECT_TRUE(s.bs_TapList.empty());
}

TEST_F(BpmDialogStateTest, DoubleAndHalfTempoCandidates) {
  // Twice 120 is 240, and a candidate counts as the double up to 3.5 BPM away: 236.5 lies exactly
  // on the limit and still counts, 236.4 does not.
  const struct {
    float other;
    bool doubled;
  } cases[] = {{243.4f, true}, {243.6f, false}, {236.5f, true}, {236.4f, false}};
  for (const auto& c : cases) {
    Candidates({120.0f, c.other});
    ASSERT_TRUE(SelectCandidate(0));
    EXPECT_EQ(HasDoubleTempoCandidate(false), c.doubled) << c.other;
  }
  Candidates({90.0f, 120.0f, 60.0f});
  ASSERT_TRUE(SelectCandidate(1));
  // With true the candidate found also becomes the selected one, so tempo and reference position
  // change with it.
  EXPECT_TRUE(HasHalfTempoCandidate(true));
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_Candidate, 2);
  EXPECT_FLOAT_EQ(GetBPMDialogState().bs_Result.ar_Tempo, 60.0f);
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_RefPosition, 1002);
  // Three candidates end at index 2. The refused index leaves the selection there, which is why
  // the next step wraps to 0.
  EXPECT_FALSE(SelectCandidate(3));
  ASSERT_TRUE(SelectNextCandidate());  // after the last the first
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_Candidate, 0);
  ASSERT_TRUE(SelectPreviousCandidate());
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_Candidate, 2);
}

TEST_F(BpmDialogStateTest, BuiltCandidatesOfferAnotherPhaseOrTheOffBeat) {
  // Two trackers at 120 BPM (a beat of 22050); the second one's start lies
  // half a beat after the first one's, or a whole beat after it.
  for (int32_t second : {10000 + 11025, 10000 + 22050}) {
    SCOPED_TRACE(second);
    TrackerBank bank;
    // Makes a tracker that has locked and run for ten beats; 22050 frames are half a second at
    // 44.1 kHz, one beat at 120 BPM.
    auto locked = [&](int32_t i, float tempo, float score, int32_t start) {
      BeatTracker& t = bank.tb_Trackers[i];
      t.bt_Tempo = t.bt_Stats.ts_LockedTempo = tempo;
      t.bt_Stats.ts_Score = score;
      t.bt_StartPosition = start;
      t.bt_LockedPeriod = 22050;
      t.bt_LastBeat = start + 10 * 22050;
      t.bt_Active = 1;
    };
    locked(3, 120.0f, 10.0f, 10000);
    locked(7, 120.5f, 5.0f, second);
    BPMDialogState& s = GetBPMDialogState();
    s.bs_Result.ar_CandidateCount = BuildTempoCandidates(120.0f, 10.0f, bank, 3, 0.0f, 0.0f, s.bs_Candidates);
    // The candidate is looked up by its tempo, so the test does not depend on the order in which
    // they are built.
    int32_t own = -1;
    for (int32_t i = 0; i < s.bs_Result.ar_CandidateCount; ++i)
      if (s.bs_Candidates[i].bc_Tempo == 120.0f) own = i;
    ASSERT_GE(own, 0);
    EXPECT_EQ(s.bs_Candidates[own].bc_AlternativeCount, 2);
    ASSERT_TRUE(SelectCandidate(own));
    EXPECT_EQ(s.bs_Result.ar_RefPosition, 10000);
    int32_t count = 0;
    ASSERT_TRUE(GetSelectedAlternative(nullptr, &count));
    EXPECT_EQ(count, 2);
    // A start at 21025 already is the off-beat. One at 32050 lies a whole beat on and has the same
    // phase as 10000, so a third entry at 21025 is needed to offer the off-beat.
    ASSERT_TRUE(SelectAlternative(-1));
    // The other tracker's entry, or one made half a beat after the chosen:
    // either way the off-beat.
    EXPECT_EQ(s.bs_Candidates[own].bc_EntryCount, second == 21025 ? 2 : 3);
    EXPECT_EQ(s.bs_Result.ar_RefPosition, 21025);
    // The second raster point moves with the phase and stays ten beats after the reference
    // position.
    EXPECT_EQ(s.bs_Result.ar_Raster2, 21025 + 10 * 22050);
    ASSERT_TRUE(SelectAlternative(-1));
    EXPECT_EQ(s.bs_Result.ar_RefPosition, 10000);
  }
}

TEST_F(BpmDialogStateTest, AlternativesStepThroughTheUsedEntries) {
  Candidates({120.0f});
  BPMCandidate& c = GetBPMDialogState().bs_Candidates[0];
  c.bc_Entries[2].pe_Phase = 5000;
  c.bc_Entries[3].pe_Phase = 7000;
  // The alternatives are indices into bc_Entries, walked in slot order with kBeatNone skipped:
  // entry 0 (1000), entry 3 (7000), entry 2 (5000), then entry 0 again.
  c.bc_Alternatives[0] = 0;
  c.bc_Alternatives[1] = kBeatNone;
  c.bc_Alternatives[2] = 3;
  c.bc_Alternatives[3] = 2;
  ASSERT_TRUE(SelectCandidate(0));
  ASSERT_TRUE(SelectAlternative(-1));
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_RefPosition, 7000);
  ASSERT_TRUE(SelectAlternative(-1));
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_RefPosition, 5000);
  ASSERT_TRUE(SelectAlternative(-1));  // wraps to the first
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_RefPosition, 1000);
  // An analysis from a later frame on: the result's phase is the media's
  // frame, as the analysis gives it.
  GetBPMDialogState().bs_CandidateOrigin = 44100;
  ASSERT_TRUE(SelectAlternative(-1));
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_RefPosition, 44100 + 7000);
  GetBPMDialogState().bs_CandidateOrigin = 0;
  Candidates({100.0f});
  ASSERT_TRUE(SelectCandidate(0));
  for (int32_t& a : GetBPMDialogState().bs_Candidates[0].bc_Alternatives) a = kBeatNone;
  // With no used slot the step reports failure instead of searching on for one.
  EXPECT_FALSE(SelectAlternative(-1));
}

TEST_F(BpmDialogStateTest, FinderTempoFieldAndFader) {
  Candidates({90.0f, 120.0f});
  const struct {
    const char* typed;
    const char* shown;
    int32_t candidate;
  } cases[] = {{"12", "20.0", 0}, {"450", "300.0", 0}, {"121", "121.0", 1}, {"", "20.0", 0}};
  for (const auto& c : cases) {
    // Set back in each round, so that 20 and 300, which are near neither candidate, show that the
    // selection stays, while 121 moves it to the 120 at index 1.
    GetBPMDialogState().bs_Result.ar_Candidate = 0;
    std::string shown;
    ApplyFinderTempoText(c.typed, &shown);
    EXPECT_EQ(shown, c.shown) << c.typed;
    EXPECT_EQ(GetBPMDialogState().bs_Result.ar_Candidate, c.candidate) << c.typed;
  }
  EXPECT_FLOAT_EQ(FinderTempoOfFader(10000), 120.0f);
  EXPECT_FLOAT_EQ(FinderTempoOfFader(0), 20.0f);
  EXPECT_EQ(FinderFaderOfTempo(120.0f), 10000);
}

TEST_F(BpmDialogStateTest, ApplyingTheResult) {
  // The question comes when the result is more than about twice the movie's tempo: 130 / 70 is
  // 1.86 and passes. A movie tempo of 0 gives no ratio and so no question.
  EXPECT_TRUE(NeedsTempoRatioQuestion(150.0, 70.0, 0));  // 2.14
  EXPECT_FALSE(NeedsTempoRatioQuestion(150.0, 70.0, BPMS_SPLIT_SETS_MOVIE_TEMPO));
  EXPECT_FALSE(NeedsTempoRatioQuestion(130.0, 70.0, 0));
  EXPECT_FALSE(NeedsTempoRatioQuestion(150.0, 0.0, 0));
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZabc";  // 29 characters
  ASSERT_EQ(name.size(), 29u);
  for (int32_t split : {1, 2, 3}) {
    const std::string piece = SplitPieceName(name, split);
    EXPECT_EQ(piece.size(), 29u);
    // The suffix takes five characters, so a long name is cut to 24 to stay at 29; a short one
    // such as "Drums" is kept whole.
    EXPECT_EQ(piece, name.substr(0, 24) + " R00" + std::to_string(split));
  }
  EXPECT_EQ(SplitPieceName("Drums", 12), "Drums R012");
}

TEST_F(BpmDialogStateTest, NearestBarAndObjectMoves) {
  ProjektInfo media{}, movie{};
  movie.pi_Size = 44100 * 60;
  // 120 BPM, 4 beats a bar at 44.1 kHz: a bar is 88200 samples.
  const struct {
    int32_t position;
    int32_t offset;
  } cases[] = {{88200, 0}, {88210, -10}, {88190, 10}, {176400 - 30, 30}};
  // The offset is what must be added to the position to reach the bar line: 88210 gives -10, and
  // 176370 gives 30 to the second line.
  for (const auto& c : cases) EXPECT_EQ(FindNearestBarOffset(&media, &movie, c.position, 120.0, nullptr, nullptr), c.offset);
  movie.pi_Size = 88200 + 40000;  // the next line lies past the end
  // The line at 88200 is inside the movie of 128200 samples, but the one after it, 176400, is not,
  // and the result is then 0.
  EXPECT_EQ(FindNearestBarOffset(&media, &movie, 88210, 120.0, nullptr, nullptr), 0);
  // At 48 kHz the bar follows the media's rate.
  GetBPMDialogState().bs_SampleRate = 48000;
  movie.pi_Size = 48000 * 60;
  // Neither project carries a rate here; it comes from the state. A bar of two seconds is 96000
  // samples, hence -10.
  EXPECT_EQ(FindNearestBarOffset(&media, &movie, 96010, 120.0, nullptr, nullptr), -10);
  PlayListEntry object{};
  object.ple_StartZeit = 200;
  object.ple_EndZeit = 10200;
  object.ple_StartSample = 1000;
  object.ple_OrigStartSample = 1000;
  // Only 200 of the 500 samples fit before the movie's start. The other 300 are cut from the
  // object's front by moving its start in the source, while its end moves the full 500, so the
  // length falls from 10000 to 9700.
  MoveObjectInMovie(&object, -500, false);
  EXPECT_EQ(object.ple_StartZeit, 0);
  EXPECT_EQ(object.ple_StartSample, 1300);
  EXPECT_EQ(object.ple_OrigStartSample, 1300);
  EXPECT_EQ(object.ple_EndZeit, 9700);
}

TEST(BpmFollowPlayViewTest, TheViewMovesOnlyWhileTheRangeDoesNotFit) {
  // The range 1000 .. 50000 between the markers, 10000 samples shown.
  const struct {
    int32_t play, left, start, end, from, to;
    bool moved;
    int32_t wantFrom, wantTo;
  } cases[] = {
      {5000, 1000, 1000, 50000, 1000, 11000, false, 1000, 11000},     // inside the view
      {11000, 1000, 1000, 50000, 1000, 11000, false, 1000, 11000},    // on its last sample
      {11001, 1000, 1000, 50000, 1000, 11000, true, 1001, 11001},     // past it: the view ends there
      {10500, 1000, 1000, 50000, 20000, 30000, true, 1000, 11000},    // back near the start
      {200, 1000, 1000, 50000, 20000, 30000, true, 1000, 11000},      // before the range start
      {40000, 1000, 1000, 9000, 0, 10000, false, 0, 10000},           // the markers fit
      {-1, 1000, 1000, 50000, 20000, 30000, false, 20000, 30000},     // nothing plays
  };
  for (const auto& c : cases) {
    // The view's ends are passed by pointer and changed in place, so each case works on copies.
    // For play position 11001 the new start is 11001 - 10000 = 1001; for 10500 it would be 500 and
    // is held at the range's start, 1000.
    int32_t from = c.from, to = c.to;
    EXPECT_EQ(FollowPlayView(c.play, c.left, c.start, c.end, 10000, &from, &to), c.moved) << c.play;
    EXPECT_EQ(from, c.wantFrom) << c.play;
    EXPECT_EQ(to, c.wantTo) << c.play;
  }
}

}  // namespace
}  // namespace bpmtest
