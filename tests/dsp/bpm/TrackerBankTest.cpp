// The tracker bank and the beat tracking's estimates, on hand-made onset
// tables whose answers can be worked out.
#include "dsp/bpm/TrackerBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dsp/bpm/BeatTracking.h"

namespace bpmtest {
namespace {

BeatAnalysis Onsets(const std::vector<int32_t>& positions, int32_t end, bool automatic) {
  BeatAnalysis a;
  for (int32_t p : positions) AddAnalysisOnset(&a, p, 1.0f, 2.0f);
  a.ba_AnalysedEnd = end;
  a.ba_Automatic = automatic;
  return a;
}

TEST(BpmTrackerBankTest, FamiliesFillTheFirstFreeSlot) {
  const BeatAnalysis a = Onsets({1000, 23050, 45100, 67150, 89200}, 100000, true);
  const struct {
    int32_t busy;
    bool started;
    int32_t family;
  } cases[] = {{0, true, 0}, {17, true, 17}, {20, false, -1}};
  for (const auto& c : cases) {
    TrackerBank bank;
    for (int32_t f = 0; f < c.busy; ++f) bank.tb_Trackers[f + 40].bt_Active = 1;  // one member makes a family busy
    EXPECT_EQ(StartTrackerFamily(&bank, 0, 120.0f, a), c.started) << c.busy;
    if (!c.started) continue;
    for (int32_t m = 0; m < 4; ++m) {
      const BeatTracker& t = bank.tb_Trackers[c.family + 20 * m];
      EXPECT_EQ(t.bt_Active, 1);
      EXPECT_EQ(t.bt_Id, c.family + 20 * m);
      EXPECT_EQ(t.bt_StartPosition, a.ba_Onsets[m]);
      EXPECT_FLOAT_EQ(t.bt_Tempo, 120.0f);
    }
  }
  TrackerBank bank;
  EXPECT_FALSE(StartTrackerFamily(&bank, 0, 0.0f, a));
  EXPECT_FALSE(StartTrackerFamily(&bank, 2, 120.0f, a));  // onset 5 is missing
  ASSERT_TRUE(StartTrackerFamily(&bank, 0, 120.0f, a));
  EXPECT_FALSE(IsTempoFree(bank, 120.5f));
  EXPECT_TRUE(IsTempoFree(bank, 121.0f));
}

TEST(BpmTrackerBankTest, PredictionWindowIsWiderInTheAutomaticMode) {
  // 120 BPM: P = 22050; 20300 lies 1750 short, within 2205 but beyond 1543.5.
  for (bool automatic : {true, false}) {
    const BeatAnalysis a = Onsets({10000, 30300}, 500000, automatic);
    EXPECT_EQ(PickOnsetInBeatWindow(a, 10000, 22050, automatic), automatic ? 30300 : 0) << automatic;
  }
}

TEST(BpmTrackerBankTest, EqualErrorsGoToTheEarliestChoice) {
  // Two onsets 100 from the period's end on either side: errors 100 and 100.
  const BeatAnalysis a = Onsets({10000, 31950, 32150}, 500000, true);
  EXPECT_EQ(PickOnsetInBeatWindow(a, 10000, 22050, true), 31950);
  // Weighted by half the strength B: 100 / 1 and 200 / 2.
  BeatAnalysis b = Onsets({10000}, 500000, false);
  AddAnalysisOnset(&b, 31950, 1.0f, 2.0f);
  AddAnalysisOnset(&b, 32250, 1.0f, 4.0f);
  EXPECT_EQ(PickOnsetInBeatWindow(b, 10000, 22050, false), 31950);
  AddAnalysisOnset(&b, 31850, 1.0f, 8.0f);  // 200 / 4 is smaller
  EXPECT_EQ(PickOnsetInBeatWindow(b, 10000, 22050, false), 31850);
}

TEST(BpmTrackerBankTest, FirstBeatMovesThePeriodAndTheLock) {
  TrackerBank bank;
  BeatAnalysis a = Onsets({10000, 31000, 52000, 73000, 300000}, 200000, true);
  ASSERT_TRUE(StartTrackerFamily(&bank, 0, 120.0f, a));
  // The analysed end leaves room for one beat only.
  a.ba_AnalysedEnd = 160000;
  AdvanceTracker(&bank, 0, &a);
  const BeatTracker& t = bank.tb_Trackers[0];
  EXPECT_EQ(t.bt_LastBeat, 31000);
  EXPECT_EQ(t.bt_Period, 21840);
  EXPECT_EQ(t.bt_LockedPeriod, 21630);
  EXPECT_FLOAT_EQ(t.bt_Stats.ts_LockedTempo, static_cast<float>(2646000.0 / 21630));
  EXPECT_EQ(t.bt_Stats.ts_BeatCount, 1);
}

TEST(BpmTrackerBankTest, SlowingBeatUpdatesTheLockEveryTime) {
  TrackerBank bank;
  BeatAnalysis a = Onsets({10000, 33000, 400000, 400100}, 10000 + 120000 + 26460 + 23000 + 1, true);
  ASSERT_TRUE(StartTrackerFamily(&bank, 0, 100.0f, a));  // seed far from the beat, n < 13
  bank.tb_Trackers[0].bt_Tempo = 120.0f;
  a.ba_Onsets[2] = 500000;
  AdvanceTracker(&bank, 0, &a);
  const BeatTracker& t = bank.tb_Trackers[0];
  // 2646000 / 120 = 22050 from the first advance; 23000 is slower: delta -950.
  EXPECT_EQ(t.bt_LastBeat, 33000);
  EXPECT_EQ(t.bt_Period, 22240);
  EXPECT_EQ(t.bt_LockedPeriod, 22430);
}

TEST(BpmTrackerBankTest, TrackerWithoutOnsetsLooksAheadFivePeriods) {
  TrackerBank bank;
  BeatAnalysis a = Onsets({10000, 10001, 10002, 10003}, 10000 + 150000, true);
  ASSERT_TRUE(StartTrackerFamily(&bank, 0, 120.0f, a));
  AdvanceTracker(&bank, 0, &a);
  const BeatTracker& t = bank.tb_Trackers[0];
  EXPECT_EQ(t.bt_LastBeat, 10000);
  EXPECT_EQ(t.bt_Stats.ts_Misses[0], 1);
  EXPECT_EQ(t.bt_Stats.ts_Misses[1], 1);
  EXPECT_EQ(t.bt_Stats.ts_Misses[2], 1);
  EXPECT_EQ(t.bt_Stats.ts_MissTotal, 5);
  EXPECT_EQ(t.bt_LookAheadMark, 5);
  EXPECT_EQ(t.bt_Stats.ts_Stalls, 1);
  EXPECT_EQ(t.bt_Stats.ts_BeatRing[0], 10000 + 22050);  // the predicted beat
  // The next advance goes on at six periods.
  a.ba_AnalysedEnd += 10000;
  AdvanceTracker(&bank, 0, &a);
  EXPECT_EQ(t.bt_Stats.ts_MissTotal, 6);
  EXPECT_EQ(t.bt_LookAheadMark, 6);
}

TEST(BpmTrackerBankTest, SiblingsAndRefinement) {
  const struct {
    int32_t id;
    bool has;
    int32_t s[3];
  } cases[] = {{95, true, {85, 105, 115}}, {80, true, {90, 100, 110}}, {119, true, {89, 99, 109}}, {79, false, {0, 0, 0}}};
  for (const auto& c : cases) {
    int32_t s[3] = {0, 0, 0};
    ASSERT_EQ(GetSiblingTrackers(c.id, s), c.has) << c.id;
    for (int32_t i = 0; i < 3 && c.has; ++i) EXPECT_EQ(s[i], c.s[i]) << c.id;
  }
  TrackerBank bank;
  bank.tb_Trackers[3].bt_Stats.ts_LockedTempo = 121.5f;
  bank.tb_Trackers[3].bt_Stats.ts_Score = 20.0f;
  bank.tb_Trackers[7].bt_Stats.ts_LockedTempo = 118.2f;
  bank.tb_Trackers[7].bt_Stats.ts_Score = 30.0f;
  EXPECT_FLOAT_EQ(RefineTrackerTempo(bank, 120.0f), 121.5f);
  EXPECT_FLOAT_EQ(RefineTrackerTempo(bank, 100.0f), 100.0f);
}

TEST(BpmBeatTrackingTest, EvenOnsetsGiveHarmonicPeaksAndTheirTempo) {
  std::vector<int32_t> onsets;
  for (int32_t k = 0; k < 40; ++k) onsets.push_back(10000 + k * 22050);
  std::vector<int32_t> histogram(kHistogramBins, 0);
  BuildOnsetHistogram(onsets.data(), static_cast<int32_t>(onsets.size()), 0, 44100, histogram.data());
  HistogramPeak peaks[kHistogramPeaks];
  ASSERT_EQ(PickHistogramPeaks(histogram.data(), peaks), 6);
  const float bins[] = {120.0f, 96.0f, 80.0f, 68.5f, 60.0f, 53.3f};
  for (int32_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(peaks[i].hp_Tempo, bins[i]) << i;
  EXPECT_FLOAT_EQ(ChooseHarmonicTempo(peaks, 6), 120.0f);
  // At 48 kHz the same beat is 24000 samples long.
  for (int32_t k = 0; k < 40; ++k) onsets[k] = 10000 + k * 24000;
  std::vector<int32_t> wide(kHistogramBins, 0);
  BuildOnsetHistogram(onsets.data(), static_cast<int32_t>(onsets.size()), 0, 48000, wide.data());
  EXPECT_GT(wide[1200], 0);
}

TEST(BpmBeatTrackingTest, HarmonicChoiceDropsTheFastestWithoutAgreement) {
  const struct {
    float tempi[4];
    float chosen;
  } cases[] = {{{60, 120, 90, 100}, 90}, {{120, 96, 80, 68.5f}, 120}, {{71, 133, 97, 111}, 71}};
  for (const auto& c : cases) {
    HistogramPeak peaks[4];
    for (int32_t i = 0; i < 4; ++i) peaks[i] = HistogramPeak{c.tempi[i], 10 - i};
    EXPECT_FLOAT_EQ(ChooseHarmonicTempo(peaks, 4), c.chosen);
  }
}

TEST(BpmBeatTrackingTest, TapsAndStatusText) {
  EXPECT_FLOAT_EQ(TappedTempo(2, 100.0), 300.0f);  // 600 by the formula
  EXPECT_FLOAT_EQ(TappedTempo(4, 1500.0), 120.0f);
  EXPECT_FLOAT_EQ(TappedTempo(3, 0.0), 0.0f);
  BPMCandidate candidates[2];
  candidates[0].bc_Tempo = 90.0f;
  candidates[1].bc_Tempo = 120.0f;
  // Taps 500 ms apart: the fourth shows 120 and chooses nothing, the fifth chooses.
  EXPECT_EQ(EvaluateTapTempo(4, 1500.0, candidates, 2).te_Candidate, -1);
  EXPECT_FLOAT_EQ(EvaluateTapTempo(4, 1500.0, candidates, 2).te_Tempo, 120.0f);
  EXPECT_EQ(EvaluateTapTempo(5, 2000.0, candidates, 2).te_Candidate, 1);
  EXPECT_EQ(EvaluateTapTempo(5, 1800.0, candidates, 2).te_Candidate, -1);  // 133.3
  EXPECT_EQ(FormatBeatStatus(0.0f, 0.0f), "Unlocked, Tapped - ");
  EXPECT_EQ(FormatBeatStatus(0.0f, 300.0f), "Unlocked, Tapped 300.0");
  EXPECT_EQ(FormatBeatStatus(120.04f, 0.0f), "Locked 120.0, Tapped - ");
  EXPECT_EQ(FormatBeatStatus(120.0f, 118.46f), "Locked 120.0, Tapped 118.5");
}

TEST(BpmBeatTrackingTest, MusicStartIsTheFirstDenseOnset) {
  const struct {
    int32_t first;
    int32_t start;
  } cases[] = {{50000, 0}, {300000, 299000}};
  for (const auto& c : cases) {
    std::vector<int32_t> onsets = {1000};  // a lone onset before the music
    for (int32_t k = 0; k < 12; ++k) onsets.push_back(c.first + k * 10000);
    EXPECT_EQ(FindMusicStart(Onsets(onsets, 900000, true)), c.start) << c.first;
  }
  EXPECT_EQ(FindMusicStart(Onsets({1000, 200000}, 900000, true)), kBeatNone);
}

TEST(BpmBeatTrackingTest, ClickTablesFollowTheRate) {
  float high[kClickLength], low[kClickLength];
  FillClickTables(high, low, 44100);
  EXPECT_NEAR(high[1], std::sin(0.14247586223131323), 1e-6);
  EXPECT_NEAR(low[1], std::sin(0.07123793111565661), 1e-6);
  FillClickTables(high, low, 48000);
  EXPECT_NEAR(high[12], 1.0, 1e-6);  // 1000 Hz: a quarter period in 12 samples
  EXPECT_NEAR(low[24], 1.0, 1e-6);
}

TEST(BpmTrackerBankTest, BarRecordsCompareEachBeatWithTheOneABarBefore) {
  // Beats of 120 BPM on onsets whose strength A repeats every bar, but for
  // the ninth beat.
  BeatAnalysis a;
  TrackerStats s{};
  for (int32_t k = 0; k < 12; ++k) {
    AddAnalysisOnset(&a, 10000 + k * 22050, k == 8 ? 9.0f : static_cast<float>(k % 4 + 1), 2.0f + (k == 5));
    s.ts_OnsetFlags[k] = 1;  // the advance flags a beat before it counts it
  }
  for (int32_t k = 0; k < 12; ++k) UpdateBeatErrorStats(10000 + k * 22050, a, &s, k == 0);
  for (int32_t r = 0; r < 4; ++r) {
    EXPECT_EQ(s.ts_Bars[r].br_BeatNumber, r + 1);
    EXPECT_EQ(s.ts_Bars[r].br_StartPosition, 10000 + r * 22050);
    EXPECT_EQ(s.ts_Bars[r].br_Count, 2) << r;
    EXPECT_DOUBLE_EQ(s.ts_Bars[r].br_AverageDistance, 4 * 22050.0);
  }
  EXPECT_DOUBLE_EQ(s.ts_Bars[0].br_SumA, 8.0);  // beat 4 against beat 0, beat 8 against beat 4
  EXPECT_DOUBLE_EQ(s.ts_Bars[0].br_AverageA, 4.0);
  EXPECT_DOUBLE_EQ(s.ts_Bars[1].br_AverageB, 1.0);  // beat 5 against beat 1, beat 9 against beat 5
  EXPECT_DOUBLE_EQ(s.ts_Bars[2].br_SumA, 0.0);
  EXPECT_EQ(s.ts_BarCounter, 3);
  // A beat the onset ring does not hold, and a restart.
  const TrackerStats before = s;
  UpdateBeatErrorStats(5, a, &s, false);
  EXPECT_EQ(s.ts_BeatInBar, before.ts_BeatInBar);
  UpdateBeatErrorStats(10000 + 11 * 22050, a, &s, true);
  EXPECT_EQ(s.ts_BarCounter, 1);
  EXPECT_EQ(s.ts_Bars[0].br_Count, 0);
  EXPECT_EQ(s.ts_Bars[1].br_Start, 1);
  // The fourth flagged onset before an index, wrapping below the ring's start.
  TrackerStats w{};
  for (int32_t i : {0, 99, 98, 97, 50}) w.ts_OnsetFlags[i] = 1;
  EXPECT_EQ(FindFlaggedOnsetBefore(1, w, 4), 97);
  EXPECT_EQ(FindFlaggedOnsetBefore(1, w, 5), 50);
  EXPECT_EQ(FindFlaggedOnsetBefore(1, w, 6), kBeatNone);
}

BeatTracker WithBarErrors(float tempo, double a, double b) {
  BeatTracker t{};
  t.bt_Tempo = tempo;
  t.bt_Stats.ts_Bars[0].br_Count = 3;
  t.bt_Stats.ts_Bars[0].br_AverageA = a;
  t.bt_Stats.ts_Bars[0].br_AverageB = b;
  return t;
}

TEST(BpmTrackerBankTest, BestTrackerHasTheSteadiestBars) {
  const struct {
    const char* what;
    std::vector<std::tuple<int32_t, float, double, double>> trackers;  // index, tempo, errors A and B
    bool found;
    int32_t first, second;
  } cases[] = {
      {"second error undercuts", {{3, 120.0f, 1.0, 5.0}, {7, 121.0f, 2.0, 0.5}, {9, 0.0f, 0.1, 0.1}}, true, 3, 7},
      {"none undercuts", {{3, 120.0f, 1.0, 5.0}, {7, 121.0f, 2.0, 1.5}}, true, 3, 3},
      {"no tempo", {{9, 0.0f, 0.1, 0.1}}, false, kBeatNone, kBeatNone},
  };
  for (const auto& c : cases) {
    TrackerBank bank;
    for (const auto& [i, tempo, a, b] : c.trackers) bank.tb_Trackers[i] = WithBarErrors(tempo, a, b);
    int32_t first = kBeatNone, second = kBeatNone;
    EXPECT_EQ(SelectBestTracker(bank, &first, &second), c.found) << c.what;
    EXPECT_EQ(first, c.first) << c.what;
    EXPECT_EQ(second, c.second) << c.what;
  }
}

TEST(BpmTrackerBankTest, UnrolledRingIsInTimeOrderWithTheTrackersFlags) {
  BeatAnalysis a;
  TrackerStats s{};
  for (int32_t k = 0; k < 105; ++k) AddAnalysisOnset(&a, 1000 + 100 * k, 1.0f, 1.0f);  // the oldest at index 5
  s.ts_OnsetFlags[5] = 1;
  s.ts_OnsetFlags[4] = 1;  // the newest
  UnrolledBeats u;
  int32_t changed = 1, length = 0;
  float tempo = 0.0f;
  UnrollBeatRing(a, s, &u, &changed, 120.0f, &tempo, &length);
  EXPECT_EQ(u.ub_Positions[0], 1500);
  EXPECT_EQ(u.ub_Positions[99], 1000 + 100 * 104);
  EXPECT_EQ(u.ub_Flags[0], 1);
  EXPECT_EQ(u.ub_FlagCopy[99], 1);
  EXPECT_EQ(u.ub_Flags[50], 0);
  EXPECT_EQ(changed, 0);
  EXPECT_FLOAT_EQ(tempo, 120.0f);
  EXPECT_EQ(length, 22050);
  changed = 1;
  UnrollBeatRing(a, s, &u, &changed, 0.0f, &tempo, &length);
  EXPECT_EQ(length, 20000);
  // A flagged beat within a quarter period (5512 at 22050), bounds excluded.
  UnrolledBeats n;
  n.ub_Positions[3] = 50000;
  n.ub_Flags[3] = 1;
  EXPECT_FALSE(NoFlaggedBeatNear(n, 55511, 22050));
  EXPECT_TRUE(NoFlaggedBeatNear(n, 55512, 22050));
  n.ub_Flags[3] = 0;
  EXPECT_TRUE(NoFlaggedBeatNear(n, 50000, 22050));
}

TEST(BpmTrackerBankTest, PredictedBeatGoesWhereNoBeatIsAndClearsBetween) {
  // After a beat at 100000 with a period of 22050: the prediction window is
  // [119845, 124255), between the beats (104410, 117640).
  const double x = 22050.0;
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, bool>> onsets;  // position, flagged
    std::vector<int32_t> ring;
    bool keep;
    int32_t predicted;                // at the write index, 0 none
    std::vector<int32_t> ringAfter;   // the ring entries after the write index's
    std::vector<bool> flagsAfter;
  };
  const Case cases[] = {
      {"nothing there", {{100000, true}}, {}, false, 121849, {}, {true}},
      {"an onset there", {{100000, true}, {122000, false}}, {}, false, 0, {}, {true, false}},
      {"a ring entry there", {{100000, true}}, {123000}, false, 0, {123000}, {true}},
      {"between the beats", {{100000, true}, {110000, true}}, {110500}, false, 121849, {0}, {true, false}},
      {"kept between", {{100000, true}, {110000, true}}, {110500}, true, 121849, {0}, {true, true}},
      {"near the flagged beat", {{100000, true}}, {99000}, false, 121849, {0}, {true}},
      {"near it, kept", {{100000, true}}, {99000}, true, 121849, {99000}, {true}},
  };
  for (const Case& c : cases) {
    BeatAnalysis a;
    TrackerStats s{};
    for (const auto& [p, flagged] : c.onsets) AddAnalysisOnset(&a, p, 1.0f, 1.0f);
    for (size_t i = 0; i < c.onsets.size(); ++i) s.ts_OnsetFlags[i] = c.onsets[i].second;
    s.ts_BeatWrite = 10;
    for (size_t i = 0; i < c.ring.size(); ++i) s.ts_BeatRing[i] = c.ring[i];
    UnrolledBeats u;
    UnrollBeatRing(a, s, &u, nullptr, 0.0f, nullptr, nullptr);
    int32_t saved = -1;
    InsertPredictedBeat(&s, 100000, &u, x, c.keep, a, &saved);
    EXPECT_EQ(s.ts_BeatRing[10], c.predicted) << c.what;
    EXPECT_EQ(s.ts_BeatWrite, 10) << c.what;  // the next beat takes the slot
    for (size_t i = 0; i < c.ringAfter.size(); ++i) EXPECT_EQ(s.ts_BeatRing[i], c.ringAfter[i]) << c.what;
    for (size_t i = 0; i < c.flagsAfter.size(); ++i) EXPECT_EQ(s.ts_OnsetFlags[i] == 1, c.flagsAfter[i]) << c.what << i;
    EXPECT_EQ(saved, a.ba_RingStart);
  }
}

TEST(BpmTrackerBankTest, ABeatJoinsTheRingOnlyAfterTheLatest) {
  const struct {
    int32_t last, position;
    bool added;
  } cases[] = {{0, 0, true}, {0, 500, true}, {200, 100, false}, {200, 200, false}, {200, 300, true}};
  for (const auto& c : cases) {
    TrackerStats s{};
    s.ts_BeatWrite = 99;
    if (c.last) AddTrackerBeat(&s, c.last);
    const int32_t write = s.ts_BeatWrite;
    EXPECT_EQ(AddTrackerBeat(&s, c.position), c.added) << c.last << " " << c.position;
    EXPECT_EQ(s.ts_BeatWrite, c.added ? (write + 1) % kTrackerBeatRing : write);
    EXPECT_EQ(s.ts_LastBeat, c.added ? c.position : c.last);
  }
}

// A seeded tracker at 120 BPM over beats with softer onsets half a beat
// after each, one beat a little late and one missing, arriving in two
// buffers' worth: its latest beat is the last beat's onset, only the beats'
// onsets are marked (also where a ring slot held a marked beat before), the
// ring keeps the missing beat and the prediction of the next, and nothing
// near a marked beat.
TEST(BpmTrackerBankTest, SeededTrackersKeepTheirBeatsOnTheOnsets) {
  constexpr int32_t kPeriod = 22050;
  auto beat = [](int32_t k) { return 10000 + kPeriod * k + (k == 3 ? 500 : 0); };
  BeatAnalysis a;
  TrackerBank bank;
  BeatTracker& seeded = bank.tb_Trackers[81];
  seeded.bt_Active = 1;
  seeded.bt_Tempo = 120.0f;
  seeded.bt_Period = kPeriod;
  seeded.bt_StartPosition = beat(0);
  BeatTracker& other = bank.tb_Trackers[5];
  other = seeded;
  auto arrive = [&](int32_t from, int32_t to) {
    for (int32_t k = from; k < to; ++k) {
      if (k != 50) AddAnalysisOnset(&a, beat(k), 1.0f, 4.0f);
      AddAnalysisOnset(&a, 10000 + kPeriod * k + kPeriod / 2, 1.0f, 2.0f);
    }
    a.ba_AnalysedEnd = 10000 + kPeriod * to;
    UpdateTrackerPhases(&bank, &a);
  };
  arrive(0, 48);
  arrive(48, 60);
  const TrackerStats& s = seeded.bt_Stats;
  EXPECT_EQ(s.ts_LastBeat, beat(59));
  for (int32_t i = 0; i < kBeatOnsetRing; ++i) {
    const int32_t at = a.ba_Onsets[i];
    const bool onBeat = (at - 10000) % kPeriod == 0 || at == beat(3);
    EXPECT_EQ(s.ts_OnsetFlags[i] == 1, onBeat) << at;
  }
  const int32_t next = static_cast<int32_t>(static_cast<int32_t>(beat(59) + 0.9 * kPeriod) + kPeriod / 11.0);
  EXPECT_EQ(s.ts_BeatRing[s.ts_BeatWrite], next);
  int32_t missing = 0;
  for (int32_t r : s.ts_BeatRing) {
    if (r == 0 || r == next || r < a.ba_Onsets[a.ba_RingStart]) continue;
    EXPECT_NEAR(r, beat(50), kPeriod / 10) << "only the missing beat";
    ++missing;
  }
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(other.bt_Stats.ts_BeatWrite, 0) << "only the seeded trackers";
  EXPECT_EQ(other.bt_Stats.ts_LastBeat, 0);
}

BeatTracker Scored(float tempo, float score, int32_t beats = 10) {
  BeatTracker t{};
  t.bt_Tempo = tempo;
  t.bt_Stats.ts_LockedTempo = tempo;
  t.bt_Stats.ts_Score = score;
  t.bt_Stats.ts_BeatCount = beats;
  return t;
}

TEST(BpmBeatTrackingTest, LockHeldLongGivesWayOnlyToAChoiceMadeFourTimes) {
  for (int32_t before : {6, 3}) {
    SCOPED_TRACE(before);
    TrackerBank bank;
    bank.tb_Trackers[5] = Scored(120.0f, 10.0f);
    bank.tb_Trackers[6] = Scored(120.5f, 5.0f);
    LockRequest request;
    request.lr_Estimate = 120.0f;
    LockState state;
    for (int32_t k = 0; k < before; ++k) EXPECT_EQ(SelectLockedTracker(bank, request, &state), 5);
    bank.tb_Trackers[6].bt_Stats.ts_Score = 20.0f;
    std::vector<int32_t> locks;
    for (int32_t k = 0; k < 5; ++k) locks.push_back(SelectLockedTracker(bank, request, &state));
    if (before > 5)
      EXPECT_EQ(locks, (std::vector<int32_t>{5, 5, 5, 6, 6}));
    else
      EXPECT_EQ(locks, (std::vector<int32_t>{6, 6, 6, 6, 6}));
  }
}

TEST(BpmBeatTrackingTest, LockFollowsTheChosenGroups) {
  TrackerBank bank;
  bank.tb_Trackers[5] = Scored(120.0f, 12.0f);   // the estimate's best: S1 = 12
  bank.tb_Trackers[81] = Scored(120.0f, 1.0f);
  bank.tb_Trackers[83] = Scored(121.0f, 0.0f, 0);
  bank.tb_Trackers[85] = Scored(118.2f, 13.0f);  // beyond 1.5 BPM of the estimate
  bank.tb_Trackers[87] = Scored(125.0f, 30.0f);  // outside 2.1 BPM of the reference
  bank.tb_Trackers[91] = Scored(120.0f, 2.5f);
  bank.tb_Trackers[95] = Scored(121.0f, 3.0f);
  LockRequest request;
  request.lr_Estimate = 120.0f;
  request.lr_ReferenceTempo = 120.0f;
  {
    // The phase group's members in bank order until one is as confident as
    // the estimate's best; locked at once.
    request.lr_PhaseGroup = 8;
    LockState state;
    EXPECT_EQ(SelectLockedTracker(bank, request, &state), 85);
    bank.tb_Trackers[85].bt_Stats.ts_Score = 0.5f;  // none is: the last of them
    LockState fresh;
    EXPECT_EQ(SelectLockedTracker(bank, request, &fresh), 85);
    bank.tb_Trackers[85].bt_Stats.ts_Score = 13.0f;
  }
  {
    // The alternative group's last tracker near the reference, until the
    // estimate's best has outscored it for more than 8 evaluations; the lock
    // it held that long then gives way after four more.
    request.lr_PhaseGroup = kBeatNone;
    request.lr_AlternativeGroup = 9;
    LockState state;
    std::vector<int32_t> locks;
    for (int32_t k = 0; k < 13; ++k) locks.push_back(SelectLockedTracker(bank, request, &state));
    EXPECT_EQ(locks, (std::vector<int32_t>{95, 95, 95, 95, 95, 95, 95, 95, 95, 95, 95, 5, 5}));
  }
  {
    // A reference without groups: the most confident near it, locked once it
    // has proven itself.
    request.lr_AlternativeGroup = kBeatNone;
    LockState state;
    EXPECT_EQ(SelectLockedTracker(bank, request, &state), 5);
    TrackerBank weak;
    weak.tb_Trackers[5] = Scored(120.0f, 1.5f);
    EXPECT_EQ(SelectLockedTracker(weak, request, &state), kBeatNone);
    EXPECT_EQ(FormatBeatStatus(0.0f, 0.0f).rfind("Unlocked", 0), 0u);
  }
}

TEST(BpmBeatTrackingTest, BarPhaseIsTheBeatARequestFallsOn) {
  const double p = 22050.0;
  const struct {
    int32_t request;
    int32_t phase;
  } cases[] = {{0, 0}, {22050, 1}, {44100, 2}, {66150, 3}, {88200 + 22350, 1}, {5 * 88200 + 65900, 3},
               {11025, kBeatNone}};
  for (const auto& c : cases) EXPECT_EQ(EstimateBarPhase(c.request, 0, p), c.phase) << c.request;
  EXPECT_EQ(EstimateBarPhase(100000 + 44100, 100000, p), 2);
  EXPECT_EQ(EstimateBarPhase(100000, 100000 + 66150, p), 1);  // before the anchor
  EXPECT_EQ(EstimateBarPhase(100000, 0, 0.0), kBeatNone);
}

TEST(BpmBeatTrackingTest, CandidatesSeedTheirTrackerGroupsWhereTheyAreFree) {
  BPMCandidate candidates[kTempoCandidates];
  auto entries = [](BPMCandidate* c, float tempo, std::vector<int32_t> phases, std::vector<int32_t> alternatives) {
    c->bc_Tempo = tempo;
    c->bc_EntryCount = static_cast<int32_t>(phases.size());
    for (size_t i = 0; i < phases.size(); ++i) {
      c->bc_Entries[i].pe_Phase = phases[i];
      c->bc_Entries[i].pe_Raster[0] = 22050;
      c->bc_Entries[i].pe_Raster[1] = phases[i] + 22050 * 8;
      c->bc_Entries[i].pe_Tracker = 3;  // a tracker of the analysis
    }
    for (size_t m = 0; m < alternatives.size(); ++m) c->bc_Alternatives[m] = alternatives[m];
  };
  entries(&candidates[0], 120.0f, {10000, 21025}, {0, 1});
  entries(&candidates[1], 60.0f, {10000}, {0});
  for (int32_t k = 2; k < 9; ++k) entries(&candidates[k], 80.0f, {5000}, {});
  entries(&candidates[9], 240.0f, {10000, 15512}, {0, 1});
  entries(&candidates[10], 90.0f, {10000}, {0});
  TrackerBank bank;
  bank.tb_Trackers[82].bt_Active = 1;  // busy
  EXPECT_EQ(SeedTrackersFromCandidates(&bank, candidates, 11), 3);
  const BeatTracker& first = bank.tb_Trackers[81];
  EXPECT_EQ(first.bt_Active, 1);
  EXPECT_EQ(first.bt_New, 1);
  EXPECT_FLOAT_EQ(first.bt_Tempo, 120.0f);
  EXPECT_EQ(first.bt_StartPosition, 10000);
  EXPECT_EQ(first.bt_Phase[0], 22050);
  EXPECT_EQ(first.bt_ChosenId, 81);  // the current entry's tracker is the one started from it
  EXPECT_EQ(bank.tb_Trackers[91].bt_StartPosition, 21025);
  EXPECT_EQ(bank.tb_Trackers[91].bt_ChosenId, 81);
  EXPECT_EQ(candidates[0].bc_Entries[0].pe_Tracker, 81);
  EXPECT_EQ(candidates[0].bc_Entries[1].pe_Tracker, 91);
  EXPECT_FLOAT_EQ(bank.tb_Trackers[82].bt_Tempo, 0.0f);  // left as it was
  EXPECT_EQ(bank.tb_Trackers[90].bt_Active, 1);          // candidate 9's first
  EXPECT_EQ(bank.tb_Trackers[100].bt_Active, 0);         // its second would not fit: seeding stops
  EXPECT_FLOAT_EQ(bank.tb_Trackers[91].bt_Tempo, 120.0f);  // candidate 10 never reached it
  // A seeded tracker finds its start onset in the ring and follows the beat.
  BeatAnalysis a;
  for (int32_t k = 0; k < 30; ++k) AddAnalysisOnset(&a, 10000 + 22050 * k, 1.0f, 2.0f);
  a.ba_AnalysedEnd = 10000 + 22050 * 30;
  AdvanceTracker(&bank, 81, &a);
  EXPECT_EQ(first.bt_StartIndex, 0);
  EXPECT_EQ(first.bt_Stats.ts_OnsetFlags[1], 1);  // the chosen tracker flags the beats it found
  EXPECT_GT(first.bt_Stats.ts_BeatCount, 20);
  EXPECT_NEAR(first.bt_Stats.ts_LockedTempo, 120.0f, 0.1f);
}

}  // namespace
}  // namespace bpmtest
