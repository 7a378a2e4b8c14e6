// The tracker bank and the beat tracking's estimates, on hand-made onset
// tables whose answers can be worked out.
#include "dsp/bpm/TrackerBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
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

}  // namespace
}  // namespace bpmtest
