/*
 * Turns onset positions into a tempo estimate, widens that into candidates backed by trackers of a
 * bank, and decides which tracker a preview locks to. Distances between onsets vote in a
 * histogram, whose peaks are condensed until one of them becomes the estimate. Candidates built
 * around a tempo can be written back into free trackers. The functions keep no state of their own:
 * the caller carries the histogram, the bank and the LockState from one call to the next.
 */
#include "dsp/bpm/BeatTracking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

void BuildOnsetHistogram(const int32_t* onsets, int32_t count, int32_t from, int32_t sampleRate,
                         int32_t histogram[kHistogramBins]) {
  // Tenths of BPM of a distance spanning four beats.
  const double scale = 600.0 * sampleRate;
  for (int32_t i = std::max(0, from); i < count && onsets[i] != 0; ++i)
    for (int32_t k = 4; k <= 19 && i + k < count; ++k) {
      if (onsets[i + k] == 0) break;
      // Onsets 88200 samples apart at 44100 Hz give a beat of 22050, and 26460000 / 22050 = 1200
      // is the bin of 120.0 BPM.
      const double d = onsets[i + k] - onsets[i];
      // Two onsets on the same position would divide by zero.
      if (d <= 0.0) continue;
      const int32_t value = static_cast<int32_t>(scale / (d / 4.0));
      if (value >= 500 && value <= 1900) ++histogram[value];
    }
}

int32_t PickHistogramPeaks(int32_t histogram[kHistogramBins], HistogramPeak peaks[kHistogramPeaks]) {
  int64_t total = 0;
  for (int32_t b = 0; b < kHistogramBins; ++b) total += histogram[b];
  // Taking 1 from each bin clears single votes that would join separate runs. EvaluateTempo passes
  // the same histogram every time, so old votes fade too.
  if (total > 450)
    for (int32_t b = 0; b < kHistogramBins; ++b) histogram[b] = std::max(0, histogram[b] - 1);
  // Runs are parted by at least one empty bin, so 4000 bins hold at most 2000 of them.
  HistogramPeak found[kHistogramBins / 2];
  int32_t n = 0;
  for (int32_t b = 0; b < kHistogramBins;) {
    if (histogram[b] == 0) {
      ++b;
      continue;
    }
    double weighted = 0.0;
    int32_t weight = 0;
    // The tempo is the run's centre of gravity: counts 1, 2, 1 in bins 1199 to 1201 give 4800 / 4
    // / 10 = 120.0 BPM.
    for (; b < kHistogramBins && histogram[b] != 0; ++b) weighted += static_cast<double>(histogram[b]) * b, weight += histogram[b];
    found[n++] = HistogramPeak{static_cast<float>(weighted / weight / 10.0), weight};
  }
  std::stable_sort(found, found + n, [](const HistogramPeak& a, const HistogramPeak& b) { return a.hp_Weight > b.hp_Weight; });
  const int32_t kept = std::min(n, kHistogramPeaks);
  // Unused places are zeroed because EvaluateTempo copies the whole array whatever the count.
  for (int32_t i = 0; i < kHistogramPeaks; ++i) peaks[i] = i < kept ? found[i] : HistogramPeak{};
  return kept;
}

// Each round tests the fastest peak still left, then drops it, also as a partner for the others.
// With 120, 80 and 60 the first round finds the ratios 1.5 and 2, two partners, and returns 120.
// From the second round on one partner is enough.
float ChooseHarmonicTempo(const HistogramPeak* peaks, int32_t count) {
  const int32_t n = std::min(count, 4);
  if (n == 0) return 0.0f;
  bool left[4] = {true, true, true, true};
  int32_t required = 2;
  for (int32_t round = 0; round < n; ++round) {
    int32_t fastest = -1;
    for (int32_t i = 0; i < n; ++i)
      if (left[i] && (fastest < 0 || peaks[i].hp_Tempo > peaks[fastest].hp_Tempo)) fastest = i;
    int32_t agreeing = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (!left[i] || i == fastest || peaks[i].hp_Tempo <= 0.0f) continue;
      const double ratio = peaks[fastest].hp_Tempo / peaks[i].hp_Tempo;
      if ((ratio > 1.95 && ratio < 2.05) || (ratio > 1.475 && ratio < 1.525) || (ratio > 1.24 && ratio < 1.26))
        ++agreeing;
    }
    if (agreeing >= required) return peaks[fastest].hp_Tempo;
    left[fastest] = false;
    required = 1;
  }
  return peaks[0].hp_Tempo;
}

namespace {

bool TrackerHasWeight(const BeatTracker& t, float least) { return t.bt_Stats.ts_Score > least; }

// Collects the trackers near `tempo` that outscore `least`; false when there are none. The slot is
// reset first, so a caller can reuse it after a failure. With countCurrent the active current
// tracker is entered whatever its tempo or score.
bool BuildTempoCandidate(float tempo, float least, const TrackerBank& bank, int32_t currentTracker,
                         bool countCurrent, BPMCandidate* c) {
  *c = BPMCandidate{};
  c->bc_Tempo = tempo;
  int32_t best = -1;
  for (int32_t i = 0; i < kTrackerCount && c->bc_EntryCount < kCandidateEntries; ++i) {
    const BeatTracker& t = bank.tb_Trackers[i];
    const float locked = t.bt_Stats.ts_LockedTempo;
    const bool matches = (locked > tempo - 2.0f && locked < tempo + 2.0f && TrackerHasWeight(t, least)) ||
                         (countCurrent && i == currentTracker && t.bt_Active);
    if (!matches) continue;
    PhaseEntry& e = c->bc_Entries[c->bc_EntryCount];
    e.pe_Phase = t.bt_StartPosition;
    e.pe_Group = i / 10;
    e.pe_Tracker = i;
    e.pe_Tempo = locked;
    e.pe_Weight = t.bt_Stats.ts_Score;
    e.pe_Raster[0] = t.bt_LockedPeriod;
    e.pe_Raster[1] = t.bt_LastBeat;
    if (best < 0 || e.pe_Weight > c->bc_Entries[best].pe_Weight) best = c->bc_EntryCount;
    ++c->bc_EntryCount;
  }
  if (best < 0) return false;
  c->bc_Entries[best].pe_Chosen = 1;
  c->bc_Alternatives[0] = best;
  c->bc_AlternativeCount = 1;
  c->bc_Current = best;
  // The second alternative: the strongest entry on another phase (more than
  // a quarter beat from the chosen one's beats); without one, the chosen
  // entry half a beat on, its off-beat.
  const PhaseEntry chosen = c->bc_Entries[best];
  const double beat = chosen.pe_Raster[0];
  if (beat <= 0.0) return true;
  int32_t other = -1;
  for (int32_t i = 0; i < c->bc_EntryCount; ++i) {
    if (i == best) continue;
    // Folds the phase difference onto one beat: with a beat of 22050 and phases 1000 and 34000,
    // 33000 leaves 10950, which beats 11100 and exceeds the quarter beat of 5512.5.
    double d = std::fmod(std::fabs(static_cast<double>(c->bc_Entries[i].pe_Phase) - chosen.pe_Phase), beat);
    d = std::min(d, beat - d);
    if (d > beat / 4.0 && (other < 0 || c->bc_Entries[i].pe_Weight > c->bc_Entries[other].pe_Weight)) other = i;
  }
  if (other < 0 && c->bc_EntryCount < kCandidateEntries) {
    other = c->bc_EntryCount++;
    PhaseEntry& offBeat = c->bc_Entries[other];
    // The off-beat keeps the chosen entry's tracker and weight; its phase and last beat both move,
    // so that they stay on one grid.
    offBeat = chosen;
    offBeat.pe_Chosen = 0;
    offBeat.pe_Phase = chosen.pe_Phase + static_cast<int32_t>(beat / 2.0);
    offBeat.pe_Raster[1] = chosen.pe_Raster[1] + static_cast<int32_t>(beat / 2.0);
  }
  if (other >= 0) {
    c->bc_Alternatives[1] = other;
    c->bc_AlternativeCount = 2;
  }
  return true;
}

}  // namespace

int32_t BuildTempoCandidates(float tempo, float weight, const TrackerBank& bank, int32_t currentTracker, float e,
                             float f, BPMCandidate candidates[kTempoCandidates]) {
  static constexpr double kRatios[] = {1.0 / 3, 0.5, 2.0 / 3, 0.4, 0.75, 0.8, 0.85, 1.0,
                                       1.25,    4.0 / 3, 1.5, 2.0, 2.5, 8.0 / 3};
  int32_t count = 0;
  for (double ratio : kRatios) {
    const bool own = ratio == 1.0;
    // The estimate itself asks for a score above a fifth of `weight`, related tempi for a
    // twentieth: with weight 8 that is 1.6 and 0.4.
    const float least = own ? 0.2f * weight : 0.2f * weight / 4.0f;
    if (BuildTempoCandidate(static_cast<float>(tempo * ratio), least, bank, currentTracker, own,
                            &candidates[count]))
      ++count;
  }
  const int32_t first = count;
  const float extra[] = {e, 2 * e, e / 2, f, 2 * f, f / 2};
  for (float x : extra) {
    if (x <= 0.0f || count >= kTempoCandidates) continue;
    bool near = false;
    for (int32_t i = 0; i < first; ++i)
      near = near || (candidates[i].bc_Tempo > x - 2.5f && candidates[i].bc_Tempo < x + 2.5f);
    if (!near && BuildTempoCandidate(x, 0.2f * weight / 4.0f, bank, currentTracker, false, &candidates[count]))
      ++count;
  }
  // A failed trial leaves its tempo in the slot it used, so the rest is cleared.
  for (int32_t i = count; i < kTempoCandidates; ++i) candidates[i] = BPMCandidate{};
  return count;
}

// Taps enclose one beat fewer than their number: five over 2000 ms give 4 x 60000 / 2000 = 120
// BPM, a single one gives 0.
float TappedTempo(int32_t taps, double spanMs) {
  if (taps < 1 || spanMs == 0.0) return 0.0f;
  return static_cast<float>(std::min(300.0, (taps - 1) * 60000.0 / std::fabs(spanMs)));
}

// The first candidate in range wins, not the nearest: a tap at 120 takes 117 if that comes before
// 120.
int32_t FindTappedCandidate(float tapped, const BPMCandidate* candidates, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (std::fabs(candidates[i].bc_Tempo - tapped) <= 3.3325f) return i;
  return -1;
}

TapEvaluation EvaluateTapTempo(int32_t taps, double spanMs, const BPMCandidate* candidates, int32_t count) {
  TapEvaluation out;
  out.te_Tempo = TappedTempo(taps, spanMs);
  if (taps >= 5 && out.te_Tempo > 0.0f) out.te_Candidate = FindTappedCandidate(out.te_Tempo, candidates, count);
  return out;
}

std::string FormatBeatStatus(float lockedTempo, float tappedTempo) {
  char text[64];
  if (tappedTempo != 0.0f) {
    if (lockedTempo != 0.0f)
      std::snprintf(text, sizeof text, "Locked% .1f, Tapped% .1f", lockedTempo, tappedTempo);
    else
      std::snprintf(text, sizeof text, "Unlocked, Tapped% .1f", tappedTempo);
  } else if (lockedTempo != 0.0f) {
    std::snprintf(text, sizeof text, "Locked% .1f, Tapped - ", lockedTempo);
  } else {
    std::snprintf(text, sizeof text, "%s", "Unlocked, Tapped - ");
  }
  return text;
}

void FillClickTables(float high[kClickLength], float low[kClickLength], int32_t sampleRate) {
  const double rate = sampleRate > 0 ? sampleRate : 44100;
  for (int32_t i = 0; i < kClickLength; ++i) {
    high[i] = static_cast<float>(std::sin(i * 2.0 * M_PI * 1000.0 / rate));
    low[i] = static_cast<float>(std::sin(i * 2.0 * M_PI * 500.0 / rate));
  }
}

int32_t FindMusicStart(const BeatAnalysis& analysis) {
  for (int32_t k = 0; k < analysis.ba_RingCount; ++k) {
    const int32_t a = analysis.ba_Onsets[OnsetRingIndex(analysis, k)];
    if (a == 0) continue;
    // The count includes the onset itself, so at least eight others must lie in its window.
    int32_t within = 0;
    for (int32_t j = 0; j < kBeatOnsetRing; ++j)
      if (analysis.ba_Onsets[j] != 0 && analysis.ba_Onsets[j] >= a && analysis.ba_Onsets[j] <= a + 120000) ++within;
    if (within > 8) return a <= 100000 ? 0 : a - 1000;
  }
  return kBeatNone;
}

namespace {

float TrackerTempo(const BeatTracker& t) {
  return t.bt_Stats.ts_LockedTempo != 0.0f ? t.bt_Stats.ts_LockedTempo : t.bt_Tempo;
}

float Confidence(const BeatTracker& t) { return t.bt_Stats.ts_Score; }

// The most confident tracker strictly within `range` of `tempo`.
int32_t MostConfidentNear(const TrackerBank& bank, float tempo, float range) {
  int32_t best = kBeatNone;
  if (tempo == 0.0f) return best;
  for (int32_t i = 0; i < kTrackerCount; ++i) {
    const BeatTracker& t = bank.tb_Trackers[i];
    const float v = TrackerTempo(t);
    if (v == 0.0f || v <= tempo - range || v >= tempo + range) continue;
    if (best == kBeatNone || Confidence(t) > Confidence(bank.tb_Trackers[best])) best = i;
  }
  return best;
}

}  // namespace

// Picks a choice from the request, holds an established lock against it, then tests whether the
// result deserves a lock. The counters in `state` carry over between evaluations, so each preview
// needs to keep its own.
int32_t SelectLockedTracker(const TrackerBank& bank, const LockRequest& request, LockState* state) {
  const int32_t nearEstimate = MostConfidentNear(bank, request.lr_Estimate, 1.5f);
  const float s1 = nearEstimate == kBeatNone ? 0.0f : Confidence(bank.tb_Trackers[nearEstimate]);
  const float reference = request.lr_ReferenceTempo;
  auto confidence = [&](int32_t i) { return i == kBeatNone ? 0.0f : Confidence(bank.tb_Trackers[i]); };
  int32_t choice = kBeatNone;
  float taken = 0.0f;
  if (reference == 0.0f) {
    choice = nearEstimate;
  } else if (request.lr_PhaseGroup != kBeatNone) {
    int32_t members[4];
    int32_t n = 0;
    for (int32_t i = 0; i < kTrackerCount && n < 4; ++i) {
      const int32_t g = TrackerGroup(i);
      if (g != request.lr_PhaseGroup && g != request.lr_BarGroup) continue;
      const float v = TrackerTempo(bank.tb_Trackers[i]);
      if (v > reference - 2.1f && v < reference + 2.1f) members[n++] = i;
    }
    // Takes the first member at least as confident as the estimate's best; if there is none, the
    // last member stays chosen.
    for (int32_t k = 0; k < n; ++k) {
      choice = members[k];
      if (confidence(choice) >= s1) break;
    }
    // A member of the chosen group counts even before it has proven itself.
    if (choice != kBeatNone) taken = confidence(choice) != 0.0f ? confidence(choice) : 1.0f;
  } else if (request.lr_AlternativeGroup != kBeatNone) {
    for (int32_t i = 0; i < kTrackerCount; ++i) {
      const float v = TrackerTempo(bank.tb_Trackers[i]);
      if (TrackerGroup(i) == request.lr_AlternativeGroup && v > reference - 2.2f && v < reference + 2.2f) choice = i;
    }
    // The counter is not reset here, so the outscoring evaluations need not follow one another;
    // the ninth hands the choice to the estimate's best.
    if (nearEstimate != kBeatNone && s1 > confidence(choice) + 0.1f && ++state->lk_Outscored > 8) choice = nearEstimate;
    taken = confidence(choice);
  }
  if (reference != 0.0f && (choice == kBeatNone || taken <= 0.0f))
    choice = MostConfidentNear(bank, reference, 1.5f);
  // A lock that has held for a while is not given up for a passing choice.
  int32_t& locked = state->lk_Locked;
  if (choice != locked && locked != kBeatNone && state->lk_Chosen[locked] > 5) {
    state->lk_Hold = 1;
    state->lk_Chosen[locked] = 0;
  }
  if (state->lk_Hold && choice != locked && locked != kBeatNone) {
    // The rival is counted while the old lock stays: from a count of 0 it is refused three times
    // and takes over on the fourth. Testing for kBeatNone first keeps that value from becoming an
    // index.
    if (choice != kBeatNone && ++state->lk_Chosen[choice] >= 4)
      state->lk_Hold = 0;
    else
      choice = locked;
  }
  if (choice == kBeatNone) {
    locked = kBeatNone;
    return locked;
  }
  // A reference tempo with a phase or bar group locks at once. Otherwise the choice needs a score
  // above 2, and the tracker near the estimate, or else the choice, more than 4 beats.
  const bool usable = reference != 0.0f && (request.lr_PhaseGroup != kBeatNone || request.lr_BarGroup != kBeatNone);
  const BeatTracker& proof = bank.tb_Trackers[nearEstimate != kBeatNone ? nearEstimate : choice];
  if (usable || (confidence(choice) > 2.0f && proof.bt_Stats.ts_BeatCount > 4)) {
    locked = choice;
    ++state->lk_Chosen[choice];
  } else {
    locked = kBeatNone;
  }
  return locked;
}

// Moves the request on by 0 to 3 beats and measures each position's distance to the nearest bar
// start. Request 310, anchor 0 and period 100 give 90, 10, 110 and 190; one beat on fits best, so
// the request falls on beat (4 - 1) % 4 = 3.
int32_t EstimateBarPhase(int32_t request, int32_t anchor, double period) {
  if (period <= 0.0) return kBeatNone;
  const double bar = 4.0 * period;
  double d[4];
  for (int32_t k = 0; k < 4; ++k) {
    double m = std::fmod(request + k * period - anchor, bar);
    // fmod keeps the sign of its dividend, so a request before the anchor can come out negative.
    if (m < 0.0) m += bar;
    d[k] = std::min(m, bar - m);
  }
  for (int32_t k = 0; k < 4; ++k) {
    const double against = k == 0 ? d[1] : d[0];
    if (!(d[k] < 0.75 * against)) continue;
    bool wins = true;
    for (int32_t j = 1; j < 4; ++j)
      if (j != k && !(d[k] < 0.9 * d[j])) wins = false;
    // Position k lies on a bar start: the request is k beats before one.
    if (wins) return (4 - k) % 4;
  }
  return kBeatNone;
}

int32_t SeedTrackersFromCandidates(TrackerBank* bank, BPMCandidate* candidates, int32_t count) {
  int32_t started = 0;
  for (int32_t k = 0; k < std::min(count, kTempoCandidates); ++k) {
    BPMCandidate& c = candidates[k];
    for (int32_t m = 0; m < 4; ++m) {
      // Rows can overlap: candidate 10 with m = 0 has id 91, as has candidate 0 with m = 1.
      // Whichever starts first keeps the tracker.
      const int32_t id = 81 + 10 * m + k;
      const int32_t entry = c.bc_Alternatives[m];
      if (entry == kBeatNone || entry < 0 || entry >= c.bc_EntryCount || id >= kTrackerCount) continue;
      if (bank->tb_Trackers[id].bt_Active) continue;
      if (k >= 9 && m > 0) return started;
      PhaseEntry& e = c.bc_Entries[entry];
      BeatTracker& t = bank->tb_Trackers[id];
      t = BeatTracker{};
      t.bt_Tempo = c.bc_Tempo;
      t.bt_StartPosition = e.pe_Phase;
      t.bt_StartIndex = kBeatNone;
      t.bt_Phase[0] = e.pe_Raster[0];
      t.bt_Phase[1] = e.pe_Raster[1];
      t.bt_New = 1;
      t.bt_Active = 1;
      t.bt_Id = id;
      // Set before bt_ChosenId is read: if this is the candidate's current entry, the tracker
      // follows itself, and later alternatives follow it.
      e.pe_Tracker = id;
      const int32_t current = std::clamp(c.bc_Current, 0, std::max(0, c.bc_EntryCount - 1));
      t.bt_ChosenId = c.bc_Entries[current].pe_Tracker;
      ++started;
    }
  }
  return started;
}
