/*
 * Follows many guesses of a sound's tempo at once and picks the one that fits its detected onsets
 * best. Onsets go into a ring in BeatAnalysis, and trackers are started on them with a tempo and a
 * first beat. Stepping a tracker walks it beat by beat towards the end of the analysed sound,
 * nudging its period and rescoring it on the way; the choice of tempo then reads those scores. A
 * second path lays out beats and predictions for the trackers from kSeededTrackers on. Strengths
 * and beat marks are indexed by ring slot, not by time order, and a position of 0 means no onset
 * or beat.
 */
#include "dsp/bpm/TrackerBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

// Samples in a minute, so dividing by a tempo gives a period in samples and dividing by a period
// gives a tempo: at 44100 Hz it is 2646000, and 120 BPM gives 22050.
double MinuteOf(const BeatAnalysis& analysis) { return 60.0 * analysis.ba_SampleRate; }

// A strength of 0 or kBeatNone stands for no measurement, so it must stay out of weights and
// averages.
bool Usable(float strength) { return strength != 0.0f && strength != static_cast<float>(kBeatNone); }

// The onsets in time order.
int32_t LinearOnsets(const BeatAnalysis& analysis, int32_t positions[kBeatOnsetRing], int32_t indexes[kBeatOnsetRing]) {
  for (int32_t k = 0; k < analysis.ba_RingCount; ++k) {
    // The ring slot is kept beside the position because strengths and flags can only be looked up
    // by slot.
    indexes[k] = OnsetRingIndex(analysis, k);
    positions[k] = analysis.ba_Onsets[indexes[k]];
  }
  return analysis.ba_RingCount;
}

// A candidate onset for a beat: its position in samples, its ring slot and its error in samples
// before any weighting.
struct Choice {
  int32_t position;
  int32_t index;
  double error;
};

// Of up to three choices the smallest error, weighted by half the onset's
// strength B and by the bar factor of an onset one bar before it; the
// earlier one on ties.
int32_t BestChoice(const BeatAnalysis& analysis, Choice* choices, int32_t count, double period, bool weighted) {
  // 0 tells the callers that nothing was found, which is why they test the result as a condition.
  if (count == 0) return 0;
  // The weights only rank candidates against each other, so a single one needs none.
  if (count == 1) return choices[0].position;
  int32_t best = 0;
  double bestError = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    double error = choices[i].error;
    if (weighted) {
      const float b = analysis.ba_StrengthB[choices[i].index];
      // A strong onset may lie further off and still win: an error of 600 with strength 6 becomes
      // 200 and beats an error of 300 with strength 2, which stays 300. An unusable strength
      // counts as 1, which doubles the error.
      error /= (Usable(b) ? b : 1.0) / 2.0;
      if (const int32_t before = FindOnsetOneBarBefore(choices[i].position, analysis, period))
        error /= BarFactor(std::fabs(4.0 * period + before - choices[i].position));
    }
    if (i == 0 || error < bestError) best = i, bestError = error;
  }
  return choices[best].position;
}

// A tracker is chosen when the slot of its id names that same id. StartTrackerFamily sets
// bt_ChosenId to kBeatNone, so a newly started tracker does not count as chosen.
bool IsChosen(const TrackerBank& bank, const BeatTracker& tracker) {
  const int32_t id = tracker.bt_Id;
  return id >= 0 && id < kTrackerCount && bank.tb_Trackers[id].bt_ChosenId == id;
}

// Gives the three siblings of a tracker their beats at a half, a quarter and three quarters of a
// period before this beat. With a period of 20000 and a beat at 100000 they get 90000, 95000 and
// 85000. It runs before FollowUpdate, so it works with the period that led to the beat.
void SiblingUpdate(TrackerBank* bank, const BeatTracker& tracker, int32_t beat, const BeatAnalysis& analysis,
                   bool afterLookAhead) {
  int32_t siblings[3];
  if (!GetSiblingTrackers(tracker.bt_Id, siblings)) return;
  const double quarter = tracker.bt_Period * 0.25;
  const double offsets[3] = {2.0 * quarter, quarter, 3.0 * quarter};
  for (int32_t i = 0; i < 3; ++i) {
    BeatTracker& sibling = bank->tb_Trackers[siblings[i]];
    const int32_t x = static_cast<int32_t>(beat - offsets[i]);
    // An onset near the expected place is flagged as a beat; without one the expected place itself
    // goes into the sibling's beat ring. Strength weighs in only after a direct choice, not after
    // a look-ahead.
    const int32_t picked = PickOnsetNearPrediction(analysis, x, tracker.bt_Period, !afterLookAhead);
    if (picked)
      RecordTrackerBeat(picked, 0, 1, &sibling, analysis, false);
    else
      RecordTrackerBeat(x, 1, 0, &sibling, analysis, false);
  }
}

// Takes an accepted beat into the tracker: corrects the period, adds to the sums the score is made
// of, moves bt_LastBeat on and rescores. AdvanceTracker relies on the moved bt_LastBeat to get any
// further in its loop.
void FollowUpdate(BeatTracker* t, int32_t beat, const BeatAnalysis& analysis) {
  const double minute = MinuteOf(analysis);
  TrackerStats& s = t->bt_Stats;
  t->bt_Stats.ts_Stalls = 0;
  s.ts_MissTotal = 0;
  // The search starts again at one period after the new beat.
  t->bt_LookAheadMark = 0;
  t->bt_BeatCounter = (t->bt_BeatCounter + 1) % 100;
  ++t->bt_Intervals;
  t->bt_IntervalSum += beat - t->bt_LastBeat;
  const double mean = t->bt_IntervalSum / t->bt_Intervals;
  const double m = mean > 0.0 ? minute / mean : 0.0;
  const double c = t->bt_Period > 0 ? minute / t->bt_Period : 0.0;
  const double delta = m - c;
  // The signed difference in samples between the current period and the mean interval. With a
  // period of 22050 and a mean of 21950 it is about 100, so the period drops by a fifth of it to
  // about 22030 and the lock by a further fifth to about 22010. A mean above the period makes it
  // negative, and the same subtraction lengthens both.
  const double small = (c > 0.0 && m > 0.0) ? minute / c - minute / m : 0.0;
  auto lockedTempo = [&] { return t->bt_LockedPeriod > 0 ? static_cast<float>(minute / t->bt_LockedPeriod) : 0.0f; };
  if (delta > 0.0) {
    t->bt_Period = static_cast<int32_t>(t->bt_Period - 0.2 * small);
    if (std::fabs(t->bt_Tempo - c) < 0.5 || t->bt_Intervals >= 13)
      t->bt_LockedPeriod = static_cast<int32_t>(t->bt_Period - 0.2 * small);
    s.ts_LockedTempo = lockedTempo();
  } else if (delta < 0.0) {
    // Taken before the lock moves, unlike in the branch above, so here the reported tempo is that
    // of the lock from the beat before, or 0 when there was none.
    s.ts_LockedTempo = lockedTempo();
    t->bt_Period = static_cast<int32_t>(t->bt_Period - 0.2 * small);
    t->bt_LockedPeriod = static_cast<int32_t>(t->bt_Period - 0.2 * small);
  } else {
    // A beat exactly on the period: the period is the lock (without this a
    // perfectly regular sound never locks).
    if (t->bt_LockedPeriod == 0) t->bt_LockedPeriod = t->bt_Period;
    s.ts_LockedTempo = lockedTempo();
  }
  s.ts_TempoStepSum += std::fabs(delta);
  // Drift adds up in samples at each beat, so it stays small only for a tracker that keeps the
  // period it began with; SteadiestNear picks by it.
  s.ts_DriftSum += std::abs(t->bt_Period - t->bt_InitialPeriod);
  const int32_t i = FindOnsetIndex(analysis, beat);
  if (i == kBeatNone) {
    // A beat with no onset under it has no strength: a tracker that only
    // finds every second or third beat loses its steadiness with it.
    s.ts_ChangeA += std::fabs(t->bt_LastA);
    s.ts_ChangeB += std::fabs(t->bt_LastB);
    t->bt_LastA = 0.0f;
    t->bt_LastB = 0.0f;
  } else {
    const float a = analysis.ba_StrengthA[i], b = analysis.ba_StrengthB[i];
    // A strength that was not measured leaves the sums and the last value alone, so the next
    // change is taken against the last real one.
    if (a != static_cast<float>(kBeatNone)) {
      s.ts_SumA += a;
      s.ts_ChangeA += std::fabs(a - t->bt_LastA);
      t->bt_LastA = a;
    }
    if (b != static_cast<float>(kBeatNone)) {
      s.ts_SumB += b;
      s.ts_ChangeB += std::fabs(b - t->bt_LastB);
      // Counts onsets lying between the previous onset and this one, more than 1000 samples from
      // either, and at most 1.0 weaker than the previous. Many of them suggest that the tracker
      // steps over beats, and ScoreTracker charges for that.
      const int32_t from = analysis.ba_Onsets[t->bt_LastOnsetIndex] + 1000, to = analysis.ba_Onsets[i] - 1000;
      const float previousB = analysis.ba_StrengthB[t->bt_LastOnsetIndex];
      int32_t extra = 0;
      for (int32_t k = 0; k < kBeatOnsetRing - 1; ++k)
        if (analysis.ba_Onsets[k] > from && analysis.ba_Onsets[k] < to && analysis.ba_StrengthB[k] >= previousB - 1.0f)
          ++extra;
      s.ts_ExtraOnsets += extra;
      t->bt_LastB = b;
    }
    // Set only after the count above, which needs the previous onset's slot.
    t->bt_LastOnsetIndex = i;
  }
  if (t->bt_ReferenceFlag) s.ts_Reference = 1;
  t->bt_LastBeat = beat;
  ++s.ts_BeatCount;
  // The score comes last because it reads the sums, the beat count and the locked tempo set above.
  ScoreTracker(t);
}

}  // namespace

void ResetTrackerBank(TrackerBank* bank) { *bank = TrackerBank{}; }

// ba_RingStart is the next slot to write, so a full ring loses its oldest onset. ba_OnsetTotal is
// not capped like ba_RingCount; UpdateTrackerPhases compares it with its saved value to learn how
// many slots are new.
void AddAnalysisOnset(BeatAnalysis* a, int32_t position, float strengthA, float strengthB) {
  a->ba_Onsets[a->ba_RingStart] = position;
  a->ba_StrengthA[a->ba_RingStart] = strengthA;
  a->ba_StrengthB[a->ba_RingStart] = strengthB;
  a->ba_RingStart = (a->ba_RingStart + 1) % kBeatOnsetRing;
  a->ba_RingCount = std::min(a->ba_RingCount + 1, kBeatOnsetRing);
  ++a->ba_OnsetTotal;
}

// Turns a place in time order, 0 being the oldest, into a ring slot. Until the ring is full the
// oldest onset is in slot 0; after that it is in the slot that will be overwritten next, so with
// ba_RingStart at 5, k = 0 gives slot 5 and k = 1 slot 6.
int32_t OnsetRingIndex(const BeatAnalysis& a, int32_t k) {
  const int32_t oldest = a.ba_RingCount < kBeatOnsetRing ? 0 : a.ba_RingStart;
  return (oldest + k) % kBeatOnsetRing;
}

// A tempo is taken when it lies strictly within 1 BPM of any slot's tempo, whether that tracker is
// active or not: a tracker at 120 blocks 120.9 but not 121.
bool IsTempoFree(const TrackerBank& bank, float tempo) {
  if (tempo == 0.0f) return true;
  for (const BeatTracker& t : bank.tb_Trackers)
    if (t.bt_Tempo - 1.0f < tempo && tempo < t.bt_Tempo + 1.0f) return false;
  return true;
}

// Starts four trackers of one tempo on four successive onsets, since any of these may be the true
// beat. `onset` counts in time order from the oldest, and three more must follow it. Returns false
// when the input does not allow this or no family is free.
bool StartTrackerFamily(TrackerBank* bank, int32_t onset, float tempo, const BeatAnalysis& analysis) {
  if (tempo == 0.0f || onset < 0 || onset + 3 >= analysis.ba_RingCount) return false;
  for (int32_t k = 1; k <= 3; ++k)
    if (analysis.ba_Onsets[OnsetRingIndex(analysis, onset + k)] == 0) return false;
  for (int32_t family = 0; family < kTrackerFamilies; ++family) {
    bool free = true;
    // The members of a family sit 20 slots apart, so family 3 uses slots 3, 23, 43 and 63. All
    // four must be inactive before any is overwritten.
    for (int32_t m = 0; m < 4; ++m) free = free && !bank->tb_Trackers[family + 20 * m].bt_Active;
    if (!free) continue;
    for (int32_t m = 0; m < 4; ++m) {
      const int32_t id = family + 20 * m;
      BeatTracker& t = bank->tb_Trackers[id];
      // Clears what the slot's former tracker left behind. The period and the last beat are worked
      // out later, when AdvanceTracker sees bt_New.
      t = BeatTracker{};
      t.bt_Tempo = tempo;
      t.bt_StartIndex = OnsetRingIndex(analysis, onset + m);
      t.bt_StartPosition = analysis.ba_Onsets[t.bt_StartIndex];
      t.bt_New = 1;
      t.bt_Active = 1;
      t.bt_Id = id;
      t.bt_ChosenId = kBeatNone;
      t.bt_StartFlag = 1;
    }
    return true;
  }
  return false;
}

void SeedTrackersFromReferences(TrackerBank* bank, BeatAnalysis* analysis) {
  std::fill(std::begin(analysis->ba_SeedCopies), std::end(analysis->ba_SeedCopies), 0.0f);
  for (int32_t r = 0; r < kReferenceTempi; ++r) {
    float tempo = analysis->ba_ReferenceTempi[r];
    // The last place in the list gives way to the single reference tempo when one is set.
    if (r == kReferenceTempi - 1 && analysis->ba_ReferenceTempo != 0.0f) tempo = analysis->ba_ReferenceTempo;
    // The bank is asked anew for each entry, so a family started earlier in this loop already
    // blocks references within 1 BPM of its tempo.
    if (tempo == 0.0f || !IsTempoFree(*bank, tempo)) continue;
    analysis->ba_SeedCopies[r] = tempo;
    StartTrackerFamily(bank, 0, tempo, *analysis);
  }
}

void RunActiveTrackers(TrackerBank* bank, BeatAnalysis* analysis) {
  for (int32_t i = 0; i < kTrackerCount; ++i)
    if (bank->tb_Trackers[i].bt_Active) AdvanceTracker(bank, i, analysis);
}

// Resumes at the tracker's last beat and takes beat after beat while enough analysed sound lies
// ahead. Each beat is first sought one period on, then several periods on with the beat placed by
// division. It can be called again after more onsets have been added and then carries on from
// where it stopped.
void AdvanceTracker(TrackerBank* bank, int32_t index, BeatAnalysis* analysis) {
  BeatTracker* t = &bank->tb_Trackers[index];
  const bool automatic = analysis->ba_Automatic == 1;
  const double minute = MinuteOf(*analysis);
  // Runs once for each started tracker. The tempo must not be 0 here, because the period is
  // derived by dividing by it; StartTrackerFamily refuses a tempo of 0.
  if (t->bt_New) {
    const int32_t mark = t->bt_StartFlag;
    t->bt_Stats = TrackerStats{};
    t->bt_BeatCounter = t->bt_Intervals = t->bt_LookAheadMark = t->bt_Ring2Write = 0;
    t->bt_IntervalSum = 0.0;
    t->bt_LockedPeriod = 0;
    std::fill(std::begin(t->bt_Ring2), std::end(t->bt_Ring2), 0);
    t->bt_Running = 1;
    t->bt_Period = t->bt_InitialPeriod = static_cast<int32_t>(minute / t->bt_Tempo);
    // Set only for a tracker within 1.5 BPM of the reference tempo that starts exactly on the
    // reference position. Outside automatic mode it raises the look-ahead limit below from 20 to
    // 200 periods.
    t->bt_ReferenceFlag = std::fabs(t->bt_Tempo - analysis->ba_ReferenceTempo) < 1.5f &&
                          t->bt_StartPosition == analysis->ba_ReferencePosition;
    t->bt_LastBeat = t->bt_StartPosition;
    // A tracker seeded from a position (a candidate's phase) finds its onset.
    if (t->bt_StartIndex < 0 || t->bt_StartIndex >= kBeatOnsetRing)
      t->bt_StartIndex = FindOnsetIndex(*analysis, t->bt_StartPosition);
    // The start onset may not be in the ring; the tracker then begins with strengths of 0 and slot
    // 0 as its last onset.
    const bool onset = t->bt_StartIndex != kBeatNone;
    t->bt_LastOnsetIndex = onset ? t->bt_StartIndex : 0;
    t->bt_LastA = onset ? analysis->ba_StrengthA[t->bt_StartIndex] : 0.0f;
    t->bt_LastB = onset ? analysis->ba_StrengthB[t->bt_StartIndex] : 0.0f;
    if (onset && mark && !automatic && t->bt_Stats.ts_OnsetFlags[t->bt_StartIndex] == 0) {
      t->bt_Stats.ts_OnsetFlags[t->bt_StartIndex] = 1;
      t->bt_StartFlag = 0;
    }
    t->bt_RestartBars = 1;
    t->bt_New = 0;
  }
  auto barStats = [&](int32_t beat) {
    UpdateBeatErrorStats(beat, *analysis, &t->bt_Stats, t->bt_RestartBars != 0);
    t->bt_RestartBars = 0;
  };
  int32_t positions[kBeatOnsetRing], indexes[kBeatOnsetRing];
  const int32_t count = LinearOnsets(*analysis, positions, indexes);
  const bool chosen = IsChosen(*bank, *t);
  bool found = false;
  while (true) {
    const int32_t span = RemainingSpan(*analysis, t->bt_LastBeat);
    const double p = t->bt_Period;
    // Keeps 120000 samples in reserve beyond 1.2 periods: a period of 22050 needs at least 146460
    // samples after the last beat. A period of 0 or less must stop here, as the loop could not
    // move forward with it.
    if (p <= 0.0 || span - 120000 < 1.2 * p) break;
    // Direct choice.
    const double tolerance = (automatic ? 0.1 : 0.07) * p;
    Choice choices[3];
    int32_t n = 0;
    for (int32_t k = 0; k < count && n < 3; ++k) {
      const double distance = positions[k] - t->bt_LastBeat;
      if (distance > p - tolerance && distance < p + tolerance)
        choices[n++] = Choice{positions[k], indexes[k], std::fabs(distance - p)};
    }
    int32_t beat = BestChoice(*analysis, choices, n, p, !automatic);
    if (beat) {
      // Automatic mode records the beats of every tracker, the other mode only those of the chosen
      // one. FollowUpdate runs in both cases, so trackers that are not chosen still earn a score.
      if (automatic) {
        RecordTrackerBeat(beat, 0, 1, t, *analysis, true);
        barStats(beat);
        // Called before FollowUpdate, so the phase is measured with the tempo locked by earlier
        // beats; it counts nothing until there is one.
        UpdatePhaseHistogram(beat, t, *analysis);
      } else if (chosen) {
        RecordTrackerBeat(beat, 0, 1, t, *analysis, false);
        SiblingUpdate(bank, *t, beat, *analysis, false);
        barStats(beat);
      }
      FollowUpdate(t, beat, *analysis);
      found = true;
      continue;
    }
    // Look-ahead over the periods not searched yet.
    const int32_t limit = (t->bt_ReferenceFlag && !automatic) ? 200 : 20;
    bool stepped = false, ended = false;
    // Periods that an earlier call searched in vain are skipped, which also keeps their misses
    // from being counted twice.
    for (int32_t k = t->bt_LookAheadMark + 1; k <= limit; ++k) {
      if (span >= (k + 1.1) * p) {
        if (k <= 3) ++t->bt_Stats.ts_Misses[k - 1];
        ++t->bt_Stats.ts_MissTotal;
        const int32_t o = PickOnsetInBeatWindow(*analysis, t->bt_LastBeat, static_cast<int32_t>(k * p), automatic);
        if (!o) continue;
        if (automatic) UpdatePhaseHistogram(o, t, *analysis);
        // An onset found k periods on is divided back to a single step: from a last beat at
        // 100000, an onset at 166300 with k = 3 puts the next beat at 122100. As no onset was
        // picked there, it is recorded as a predicted beat.
        beat = static_cast<int32_t>(t->bt_LastBeat + static_cast<double>(o - t->bt_LastBeat) / k);
        if (automatic) {
          RecordTrackerBeat(beat, 1, 0, t, *analysis, true);
          barStats(beat);
          UpdatePhaseHistogram(beat, t, *analysis);
        } else if (chosen) {
          RecordTrackerBeat(beat, 1, 0, t, *analysis, false);
          SiblingUpdate(bank, *t, beat, *analysis, true);
          barStats(beat);
        }
        FollowUpdate(t, beat, *analysis);
        stepped = found = true;
        break;
      }
      // Not enough sound to look k periods ahead: the predicted beat is kept
      // without advancing.
      const int32_t x = static_cast<int32_t>(t->bt_LastBeat + p);
      if (automatic) {
        RecordTrackerBeat(x, 1, 0, t, *analysis, true);
        barStats(x);
        UpdatePhaseHistogram(x, t, *analysis);
      } else if (chosen) {
        RecordTrackerBeat(x, 1, 0, t, *analysis, false);
        int32_t siblings[3];
        int32_t third = x;
        if (GetSiblingTrackers(t->bt_Id, siblings)) {
          const double quarter = p * 0.25;
          const double offsets[3] = {2.0 * quarter, quarter, 3.0 * quarter};
          for (int32_t i = 0; i < 3; ++i) {
            const int32_t predicted = static_cast<int32_t>(x - offsets[i]);
            if (predicted == 0) continue;
            const int32_t picked = PickOnsetNearPrediction(*analysis, predicted, p, true);
            third = picked ? picked : predicted;
            RecordTrackerBeat(third, 1, 0, &bank->tb_Trackers[siblings[i]], *analysis, false);
          }
        }
        barStats(third);
      }
      // Remembers the last period that was fully searched; the next call begins with the one after
      // it.
      t->bt_LookAheadMark = k - 1;
      ended = true;
      break;
    }
    if (stepped) continue;
    (void)ended;
    // Counts calls in a row that brought no beat, as FollowUpdate sets the count back to 0.
    if (!found && p < span) ++t->bt_Stats.ts_Stalls;
    break;
  }
}

// Multiplies a quality by the square root of beats over locked tempo, so following the sound for
// longer raises the score: at 120 BPM, 30 beats give a factor of 0.5 and 120 beats a factor of 1.
// The quality rewards few misses, steady strengths and strong onsets. It returns 0 before the
// first beat or lock, which also avoids dividing by 0.
float ScoreTracker(BeatTracker* t) {
  TrackerStats& s = t->bt_Stats;
  const double c = s.ts_BeatCount, locked = s.ts_LockedTempo, tempo = t->bt_Tempo;
  // A tracker that never moved its period has sums of 0; it is scored like
  // any other (a perfectly regular sound would otherwise score nothing).
  if (c == 0.0 || locked == 0.0) {
    s.ts_Score = 0.0f;
    return 0.0f;
  }
  const double x = s.ts_ExtraOnsets / c;
  // Between 2 and 3.2 extra onsets per beat cost 1.5 points; 50 extras over 20 beats make 2.5 and
  // fall in that range.
  const double h = (x > 2.0 && x < 3.2) ? 1.5 : 0.0;
  const double a = s.ts_SumA / c, r = s.ts_SumB / c;
  s.ts_Secondary = static_cast<float>(1.5 * a + 0.25 * r);
  // Ten points when an onset was found one period on each time; 2 misses in 20 beats leave 9.
  const double g = 10.0 * (c - s.ts_Misses[0]) / c;
  const double q = s.ts_ChangeA != 0.0 ? c / s.ts_ChangeA : 0.0;
  // A lock outside 75 to 150 BPM costs 4 points. If the lock is inside but the tempo the tracker
  // started with is not, it costs 3.
  const double m = (locked < 75.0 || locked > 150.0) ? 4.0 : (tempo < 75.0 || tempo > 150.0) ? 3.0 : 0.0;
  s.ts_Score = static_cast<float>(std::sqrt(c / locked) * (g + 1.5 * (q + a) + 0.5 * r - h - m));
  return s.ts_Score;
}

// The starting tempi of the trackers count as well as the references, so a lock passes while it is
// within 1 BPM of any tracker's start, its own included.
bool IsNearReferenceTempo(const TrackerBank& bank, float tempo, const BeatAnalysis& analysis) {
  for (float r : analysis.ba_ReferenceTempi)
    if (r != 0.0f && tempo > r - 1.0f && tempo < r + 1.0f) return true;
  for (const BeatTracker& t : bank.tb_Trackers)
    if (t.bt_Tempo != 0.0f && tempo > t.bt_Tempo - 1.0f && tempo < t.bt_Tempo + 1.0f) return true;
  return false;
}

// Replaces a tempo by the lock of the best scoring tracker less than 1.7 BPM away. The tempo comes
// back unchanged when there is no such tracker or its score is 0.
float RefineTrackerTempo(const TrackerBank& bank, float tempo) {
  int32_t best = -1;
  for (int32_t i = 0; i < kTrackerCount; ++i) {
    const TrackerStats& s = bank.tb_Trackers[i].bt_Stats;
    if (s.ts_LockedTempo > tempo - 1.7f && s.ts_LockedTempo < tempo + 1.7f &&
        (best < 0 || s.ts_Score > bank.tb_Trackers[best].bt_Stats.ts_Score))
      best = i;
  }
  if (best < 0 || bank.tb_Trackers[best].bt_Stats.ts_Score == 0.0f) return tempo;
  return bank.tb_Trackers[best].bt_Stats.ts_LockedTempo;
}

namespace {

// The tracker with the smallest drift among those strictly within `range`
// of the tempo with a score above 10, or -1.
int32_t SteadiestNear(const TrackerBank& bank, float tempo, float range) {
  int32_t steadiest = -1;
  for (int32_t i = 0; i < kTrackerCount; ++i) {
    const TrackerStats& s = bank.tb_Trackers[i].bt_Stats;
    // Drift is a sum over the beats, so a tracker that has hardly run has little of it; the lower
    // bound on the score keeps such a tracker from winning.
    if (s.ts_LockedTempo > tempo - range && s.ts_LockedTempo < tempo + range && s.ts_Score > 10.0f &&
        (steadiest < 0 || s.ts_DriftSum < bank.tb_Trackers[steadiest].bt_Stats.ts_DriftSum))
      steadiest = i;
  }
  return steadiest;
}

}  // namespace

// Ranks up to three tempi at least 1 BPM apart by score, then swaps each for the lock of the
// steadiest tracker close to it. It also changes the bank: the winner's selection and confirmation
// counts go up, so how often it is called affects the confidence.
TrackerTempoChoice ChooseTrackerTempo(TrackerBank* bank, BeatAnalysis* analysis) {
  TrackerTempoChoice out;
  auto near = [&](int32_t i) {
    return bank->tb_Trackers[i].bt_Stats.ts_LockedTempo != 0.0f &&
           IsNearReferenceTempo(*bank, bank->tb_Trackers[i].bt_Stats.ts_LockedTempo, *analysis);
  };
  auto score = [&](int32_t i) { return bank->tb_Trackers[i].bt_Stats.ts_Score; };
  auto locked = [&](int32_t i) { return bank->tb_Trackers[i].bt_Stats.ts_LockedTempo; };
  int32_t best = -1;
  for (int32_t i = 0; i < kTrackerCount; ++i)
    if (near(i) && (best < 0 || score(i) > score(best))) best = i;
  if (best < 0) {
    analysis->ba_Confident = 0;
    return out;
  }
  const float d = score(best);
  int32_t second = -1;
  for (int32_t i = 0; i < kTrackerCount; ++i)
    if (near(i) && score(i) < d && std::fabs(locked(i) - locked(best)) >= 1.0f &&
        (second < 0 || score(i) > score(second)))
      second = i;
  // Keeps the index valid for the lookups below when no second tempo qualified.
  if (second < 0) second = 0;
  out.tc_Second = locked(second);
  if (const int32_t s = SteadiestNear(*bank, out.tc_Second, 1.0f); s >= 0) out.tc_Second = locked(s);
  int32_t third = -1;
  for (int32_t i = 0; i < kTrackerCount; ++i)
    if (near(i) && score(i) < d && score(i) < score(second) && std::fabs(locked(i) - locked(best)) >= 1.0f &&
        std::fabs(locked(i) - out.tc_Second) >= 1.0f && (third < 0 || score(i) > score(third)))
      third = i;
  if (third >= 0) {
    out.tc_Third = locked(third);
    if (const int32_t s = SteadiestNear(*bank, out.tc_Third, 1.1f); s >= 0) out.tc_Third = locked(s);
  }
  BeatTracker& b = bank->tb_Trackers[best];
  out.tc_Best = best;
  out.tc_StartIndex = b.bt_StartIndex;
  out.tc_StartPosition = b.bt_StartPosition;
  b.bt_Selected = 1;
  ++b.bt_SelectionCount;
  out.tc_Tempo = locked(best);
  // Tempo and start position may come from a steadier tracker, while tc_Best still names the one
  // with the highest score, which also receives the confirmation.
  if (const int32_t s = SteadiestNear(*bank, out.tc_Tempo, 1.0f); s >= 0) {
    out.tc_Tempo = locked(s);
    out.tc_StartPosition = bank->tb_Trackers[s].bt_StartPosition;
  }
  // A win counts as confirmed only with at least 5 beats and a score above 12.
  if (b.bt_Stats.ts_BeatCount > 4 && d > 12.0f) {
    analysis->ba_Confident = 1;
    ++b.bt_Confirmations;
    analysis->ba_ChosenIndex = best;
    analysis->ba_ChosenTempo = out.tc_Tempo;
  } else {
    analysis->ba_Confident = 0;
  }
  int32_t others = 0;
  for (int32_t i = 0; i < kTrackerCount; ++i)
    if (i != best) others = std::max(others, bank->tb_Trackers[i].bt_Confirmations);
  // Confidence rests on the lead over the most confirmed rival, not on the winner's own count: 12
  // confirmations against 4 give a lead of 8, hence 0.7, and the tempo becomes the result.
  const int32_t e = b.bt_Confirmations - others;
  analysis->ba_Confidence = e > 20 ? 1.0f : e > 10 ? 0.8f : e > 6 ? 0.7f : e > 4 ? 0.6f : e > 2 ? 0.5f : 0.0f;
  if (e > 6) {
    analysis->ba_ResultTempo = out.tc_Tempo;
    // The reference tempo is filled in only while the lead is 7 to 10 and only if none is set, so
    // an existing one is kept.
    if (e <= 10 && analysis->ba_ReferenceTempo == 0.0f) analysis->ba_ReferenceTempo = out.tc_Tempo;
  }
  return out;
}

// Divisor for the error of an onset that has another one bar before it; the argument is how far,
// in samples, that pair misses four periods. It is never below 1, so a match cannot make a
// candidate worse. The bounds are exclusive: 499 gives 8 and 500 gives 6.
double BarFactor(double distance) {
  if (distance < 500) return 8;
  if (distance < 1000) return 6;
  if (distance < 2000) return 4;
  if (distance < 3000) return 3;
  if (distance < 5000) return 2;
  if (distance < 15000) return 1.5;
  return 1;
}

// Looks four periods back and accepts an onset within a tenth of a period. For 300000 and a period
// of 22050 the target is 211800, give or take 2205. Targets up to 100000 are not searched. The
// earliest match is returned, not the closest.
int32_t FindOnsetOneBarBefore(int32_t position, const BeatAnalysis& analysis, double period) {
  const double target = position - 4.0 * period;
  if (target <= 100000.0) return 0;
  for (int32_t k = 0; k < analysis.ba_RingCount; ++k) {
    const int32_t p = analysis.ba_Onsets[OnsetRingIndex(analysis, k)];
    if (p != 0 && std::fabs(p - target) < 0.1 * period) return p;
  }
  return 0;
}

// Considers the first three onsets, in time order, less than a tenth of a period and less than
// 60000 samples from the prediction. Returns 0 when there is none.
int32_t PickOnsetNearPrediction(const BeatAnalysis& analysis, int32_t predicted, double period, bool weighted) {
  Choice choices[3];
  int32_t n = 0;
  for (int32_t k = 0; k < analysis.ba_RingCount && n < 3; ++k) {
    const int32_t i = OnsetRingIndex(analysis, k);
    const int32_t p = analysis.ba_Onsets[i];
    const double d = std::fabs(static_cast<double>(p) - predicted);
    if (p != 0 && d < 60000.0 && d < 0.1 * period) choices[n++] = Choice{p, i, std::fabs(d - period)};
  }
  return BestChoice(analysis, choices, n, period, weighted);
}

int32_t PickOnsetInBeatWindow(const BeatAnalysis& analysis, int32_t lastBeat, int32_t span, bool automatic) {
  // The tolerance grows with the span: three periods of 22050 make 66150 and allow about 4630
  // samples outside automatic mode, against about 1543 for a single period.
  const double tolerance = (automatic ? 0.1 : 0.07) * span;
  Choice choices[3];
  int32_t n = 0;
  for (int32_t k = 0; k < analysis.ba_RingCount && n < 3; ++k) {
    const int32_t i = OnsetRingIndex(analysis, k);
    const int32_t p = analysis.ba_Onsets[i];
    const double distance = static_cast<double>(p) - lastBeat;
    if (p != 0 && distance > span - tolerance && distance < span + tolerance)
      choices[n++] = Choice{p, i, std::fabs(distance - span)};
  }
  return BestChoice(analysis, choices, n, span, !automatic);
}

// Ids 80 to 119 form four groups of ten, and siblings share the last digit: 93 has 83, 103 and
// 113. Other ids have none, and `siblings` is then left unset.
bool GetSiblingTrackers(int32_t id, int32_t siblings[3]) {
  if (id < 80 || id > 119) return false;
  const int32_t group = id / 10, d = id % 10;
  int32_t n = 0;
  for (int32_t g = 8; g <= 11; ++g)
    if (g != group) siblings[n++] = g * 10 + d;
  return true;
}

// Sorts a beat by where it falls within the locked period, counted from ba_StartOffset: on the
// beat, or near a quarter, a half or three quarters of it. Returns the period, or 0 without a
// lock.
int32_t UpdatePhaseHistogram(int32_t beat, BeatTracker* tracker, const BeatAnalysis& analysis) {
  TrackerStats& s = tracker->bt_Stats;
  if (s.ts_LockedTempo <= 0.0f) return 0;
  const int32_t p = static_cast<int32_t>(MinuteOf(analysis) / s.ts_LockedTempo);
  if (p <= 0) return p;
  const int32_t c = std::abs((analysis.ba_StartOffset - beat) % p);
  // Each bin reaches an eighth of the period to either side of its centre. With a period of 22050
  // and a phase of 11000, the half bin from about 8269 to 13781 takes it. The on-beat bin has two
  // parts, one at each end of the period.
  const double e = p / 8.0;
  if (c > p - e && c < p + e) ++s.ts_BinBeat;
  if (c <= e) ++s.ts_BinBeat;
  if (c > e && c < 3 * e) ++s.ts_BinQuarter;
  if (c > 3 * e && c < 5 * e) ++s.ts_BinHalf;
  if (c > 5 * e && c < 7 * e) ++s.ts_BinThreeQuarter;
  const int32_t k = s.ts_HistogramCount++;
  s.ts_DistanceSum += std::min(c, p - c);
  // k starts at 0, so this keeps the 25th counted beat, while the steady beat below is replaced by
  // each one from the 14th on.
  if (k == 24) s.ts_ReferenceBeat = beat;
  if (k > 12) s.ts_SteadyBeat = beat;
  const int32_t q = s.ts_BinQuarter, h = s.ts_BinHalf, t = s.ts_BinThreeQuarter;
  // Is 1 while no beat falls in the half or three-quarter bin and rises as they fill, since those
  // count twice above the line and once below: ten beats with five in the half bin give 20 / 15,
  // about 1.33.
  s.ts_Shape = static_cast<float>(2.0 * (t + h) + k + 1 + q) / static_cast<float>(k + t + h + q + 1);
  const int32_t bins[4] = {s.ts_BinBeat, q, h, t};
  // Ties go to the later bin, so bin 0 stays dominant only when it is larger than each of the
  // others.
  s.ts_Dominant = 0;
  for (int32_t i = 1; i < 4; ++i)
    if (bins[i] >= *std::max_element(bins, bins + 4)) s.ts_Dominant = i;
  return p;
}

// Position 0 never matches, because it marks an empty slot.
int32_t FindOnsetIndex(const BeatAnalysis& analysis, int32_t position) {
  for (int32_t i = 0; i < kBeatOnsetRing; ++i)
    if (analysis.ba_Onsets[i] == position && position != 0) return i;
  return kBeatNone;
}

// Kind 0 sets or clears the flag of the onset at the position and does nothing if the ring no
// longer holds it. Kind 1 stores a beat that has no onset, unless one is already held less than
// 5000 samples away. The second ring takes either kind without that check.
void RecordTrackerBeat(int32_t position, int32_t kind, int32_t value, BeatTracker* t, const BeatAnalysis& analysis,
                       bool secondRing) {
  TrackerStats& s = t->bt_Stats;
  if (kind == 1) {
    bool near = false;
    for (int32_t p : s.ts_BeatRing) near = near || (p != 0 && p > position - 5000 && p < position + 5000);
    if (!near) {
      s.ts_BeatRing[s.ts_BeatWrite] = position;
      s.ts_BeatWrite = (s.ts_BeatWrite + 1) % kTrackerBeatRing;
    }
  } else if (kind == 0) {
    const int32_t i = FindOnsetIndex(analysis, position);
    if (i != kBeatNone) s.ts_OnsetFlags[i] = static_cast<int8_t>(value);
  }
  if (secondRing) {
    t->bt_Ring2[t->bt_Ring2Write] = position;
    t->bt_Ring2Write = (t->bt_Ring2Write + 1) % kTrackerBeatRing;
  }
}

int32_t RemainingSpan(const BeatAnalysis& analysis, int32_t position) {
  return std::max(0, analysis.ba_AnalysedEnd - position);
}

// Walks back from the slot before `index`, around the ring's end if need be, and returns the slot
// of the count-th marked beat. With a count of 4 this is the beat one bar earlier.
int32_t FindFlaggedOnsetBefore(int32_t index, const TrackerStats& stats, int32_t count) {
  if (index < 0 || index >= kBeatOnsetRing || count <= 0) return kBeatNone;
  int32_t seen = 0;
  for (int32_t step = 1; step <= kBeatOnsetRing - 1; ++step) {
    const int32_t k = (index - step + kBeatOnsetRing) % kBeatOnsetRing;
    if ((stats.ts_OnsetFlags[k] == 1 || stats.ts_BeatRing[k] == 1) && ++seen == count) return k;
  }
  return kBeatNone;
}

// Compares each beat with the one four marked beats before it and averages the differences
// separately for each of the four places in the bar. Small averages mean that the bars resemble
// each other, which SelectBestTracker looks for.
void UpdateBeatErrorStats(int32_t beat, const BeatAnalysis& analysis, TrackerStats* s, bool restart) {
  const int32_t i = FindOnsetIndex(analysis, beat);
  if (i == kBeatNone) return;
  const int32_t j = FindFlaggedOnsetBefore(i, *s, 4);
  if (restart) {
    for (BarRecord& r : s->ts_Bars) r.br_Start = 1;
    s->ts_BarCounter = 1;
    s->ts_BeatInBar = 0;
  }
  if (s->ts_BeatInBar >= 4) {
    s->ts_BeatInBar = 0;
    ++s->ts_BarCounter;
  }
  const int32_t r = s->ts_BeatInBar++;
  BarRecord& record = s->ts_Bars[r];
  // The first beat at each place after a restart only opens its record, as there is no earlier bar
  // to compare it with.
  if (record.br_Start) {
    record = BarRecord{};
    record.br_StartPosition = beat;
    record.br_BeatNumber = r + 1;
    return;
  }
  if (j == kBeatNone) return;
  const float ai = analysis.ba_StrengthA[i], bi = analysis.ba_StrengthB[i];
  const float aj = analysis.ba_StrengthA[j], bj = analysis.ba_StrengthB[j];
  // A missing strength on either side would show up as a large false difference, so the pair is
  // left out.
  if (!Usable(ai) || !Usable(bi) || !Usable(aj) || !Usable(bj)) return;
  ++record.br_Count;
  record.br_SumA += std::fabs(aj - ai);
  record.br_SumB += std::fabs(bj - bi);
  record.br_SumDistance += beat - analysis.ba_Onsets[j];
  record.br_AverageA = record.br_SumA / record.br_Count;
  record.br_AverageB = record.br_SumB / record.br_Count;
  record.br_AverageDistance = record.br_SumDistance / record.br_Count;
}

// Averages over the places in the bar that had at least one comparison. When there were none it
// returns false and leaves both outputs unset.
bool TrackerBarErrors(const BeatTracker& t, double* first, double* second) {
  double a = 0.0, b = 0.0;
  int32_t records = 0;
  for (const BarRecord& r : t.bt_Stats.ts_Bars) {
    if (r.br_Count <= 0) continue;
    a += r.br_AverageA;
    b += r.br_AverageB;
    ++records;
  }
  if (records == 0) return false;
  *first = a / records;
  *second = b / records;
  return true;
}

bool SelectBestTracker(const TrackerBank& bank, int32_t* first, int32_t* second) {
  int32_t best = kBeatNone;
  double smallest = 0.0;
  for (int32_t i = 0; i < kTrackerCount; ++i) {
    double a, b;
    // The order of the tests matters: a and b hold values only after TrackerBarErrors has returned
    // true.
    if (bank.tb_Trackers[i].bt_Tempo == 0.0f || !TrackerBarErrors(bank.tb_Trackers[i], &a, &b)) continue;
    if (best == kBeatNone || a < smallest) best = i, smallest = a;
  }
  if (best == kBeatNone) return false;
  // Starts at the winner, so the second output is a valid tracker even if the next pass finds
  // nothing better.
  int32_t other = best;
  for (int32_t i = 0; i < kTrackerCount; ++i) {
    double a, b;
    if (bank.tb_Trackers[i].bt_Tempo == 0.0f || !TrackerBarErrors(bank.tb_Trackers[i], &a, &b)) continue;
    if (b < smallest) other = i, smallest = b;
  }
  *first = best;
  *second = other;
  return true;
}

void UnrollBeatRing(const BeatAnalysis& analysis, const TrackerStats& stats, UnrolledBeats* out,
                    int32_t* tempoChanged, float tempo, float* storedTempo, int32_t* beatLength) {
  // A pending tempo change is handled once and its flag cleared. Callers that only want the beats
  // pass null for all of these pointers.
  if (tempoChanged && *tempoChanged == 1) {
    if (storedTempo) *storedTempo = tempo;
    if (beatLength) *beatLength = tempo > 0.0f ? static_cast<int32_t>(MinuteOf(analysis) / tempo) : 20000;
    *tempoChanged = 0;
  }
  // A position already in the slot to be written next means that the ring has wrapped and its
  // oldest onset is there; otherwise the onsets start at slot 0.
  const int32_t from = analysis.ba_Onsets[analysis.ba_RingStart] != 0 ? analysis.ba_RingStart : 0;
  for (int32_t k = 0; k < kBeatOnsetRing; ++k) {
    const int32_t i = (from + k) % kBeatOnsetRing;
    out->ub_Positions[k] = analysis.ba_Onsets[i];
    out->ub_Flags[k] = out->ub_FlagCopy[k] = stats.ts_OnsetFlags[i];
  }
}

// True when no flagged onset lies within a quarter of a period on either side; for a period of
// 22050 that is less than 5512 samples.
bool NoFlaggedBeatNear(const UnrolledBeats& beats, int32_t position, int32_t period) {
  const int32_t quarter = period / 4;
  for (int32_t k = 0; k < kBeatOnsetRing; ++k)
    if (beats.ub_Flags[k] == 1 && beats.ub_Positions[k] > position - quarter && beats.ub_Positions[k] < position + quarter)
      return false;
  return true;
}

// Tidies the beats around a beat at `a` with period `x`: predicts the next one if it is missing,
// removes marks between the two and drops predictions that flagged onsets make needless. `keep`
// leaves the onset flags as they are and skips the last step.
void InsertPredictedBeat(TrackerStats* s, int32_t a, UnrolledBeats* beats, double x, bool keep,
                         const BeatAnalysis& analysis, int32_t* savedRingStart) {
  const int32_t* p = beats->ub_Positions;
  // Index of the beat among the unrolled onsets, or of the first onset after it when the beat was
  // only predicted. It stays kBeatNone when there is neither, and the searches from it are then
  // skipped.
  int32_t d = kBeatNone;
  for (int32_t k = 0; k < kBeatOnsetRing && d == kBeatNone; ++k)
    if (p[k] == a) d = k;
  for (int32_t k = 0; k < kBeatOnsetRing && d == kBeatNone; ++k)
    if (p[k] > a) d = k;
  auto within = [](int32_t v, int32_t low, int32_t high) { return v > low && v < high; };
  // The next beat a period on, unless one is there already.
  const int32_t w1Low = static_cast<int32_t>(a + 0.9 * x), w1High = static_cast<int32_t>(a + 1.1 * x);
  bool present = false;
  if (d != kBeatNone)
    for (int32_t k = d + 1; k <= d + 8 && k < kBeatOnsetRing; ++k)
      present = present || (p[k] != 0 && p[k] >= w1Low && p[k] < w1High);
  for (int32_t r : s->ts_BeatRing) present = present || (r != 0 && r >= w1Low && r < w1High);
  // Lands about 0.99 of a period on: from 100000 with a period of 22050 it is 121849. ts_BeatWrite
  // does not move, so the next beat written to the ring takes this one's place.
  if (!present) s->ts_BeatRing[s->ts_BeatWrite] = static_cast<int32_t>(w1Low + x / 11.0);
  // Nothing stays between the two beats.
  const int32_t w2Low = static_cast<int32_t>(a + 0.2 * x), w2High = static_cast<int32_t>(a + 0.8 * x);
  if (!keep && d != kBeatNone)
    for (int32_t k = d; k <= d + 7 && k < kBeatOnsetRing; ++k)
      if (within(p[k], w2Low, w2High) && beats->ub_Flags[k]) {
        // Cleared in the unrolled copy as well, because UpdateTrackerPhases is still walking it
        // and must not treat this onset as a beat.
        beats->ub_Flags[k] = 0;
        const int32_t i = FindOnsetIndex(analysis, p[k]);
        if (i != kBeatNone) s->ts_OnsetFlags[i] = 0;
      }
  for (int32_t& r : s->ts_BeatRing)
    if (within(r, w2Low, w2High)) r = 0;
  // A flagged beat at a or a period on makes predictions near it redundant.
  if (!keep) {
    const int32_t windows[2][2] = {{static_cast<int32_t>(a - 0.2 * x), static_cast<int32_t>(a + 0.2 * x)},
                                   {static_cast<int32_t>(a + 0.8 * x), static_cast<int32_t>(a + 1.2 * x)}};
    for (const auto& w : windows) {
      bool flagged = false;
      for (int32_t k = 0; k < kBeatOnsetRing; ++k) flagged = flagged || (beats->ub_Flags[k] == 1 && within(p[k], w[0], w[1]));
      if (!flagged) continue;
      for (int32_t& r : s->ts_BeatRing)
        if (within(r, w[0], w[1])) r = 0;
    }
  }
  if (savedRingStart) *savedRingStart = analysis.ba_RingStart;
}

// Beats must come in rising order; one at or before the last is refused and the ring stays as it
// was. Position 0 passes only while no later beat has been stored.
bool AddTrackerBeat(TrackerStats* s, int32_t position) {
  const int32_t last = s->ts_LastBeat;
  if (!(position > last || (position == 0 && last == 0))) return false;
  s->ts_BeatRing[s->ts_BeatWrite] = position;
  s->ts_BeatWrite = (s->ts_BeatWrite + 1) % kTrackerBeatRing;
  s->ts_LastBeat = position;
  return true;
}

void UpdateTrackerPhases(TrackerBank* bank, BeatAnalysis* analysis) {
  // The ring slots written since the last step hold new onsets: the marks
  // the trackers kept there belonged to the onsets they replaced.
  const int32_t fresh = std::min(analysis->ba_OnsetTotal - analysis->ba_SavedOnsetTotal, kBeatOnsetRing);
  // Saved only after the difference was taken, so a call without new onsets clears no marks.
  analysis->ba_SavedOnsetTotal = analysis->ba_OnsetTotal;
  for (int32_t i = kSeededTrackers; i < kTrackerCount; ++i) {
    BeatTracker& t = bank->tb_Trackers[i];
    for (int32_t j = 1; j <= fresh; ++j)
      t.bt_Stats.ts_OnsetFlags[(analysis->ba_RingStart - j + kBeatOnsetRing) % kBeatOnsetRing] = 0;
  }
  const int32_t end = analysis->ba_AnalysedEnd;
  for (int32_t i = kSeededTrackers; i < kTrackerCount; ++i) {
    BeatTracker& t = bank->tb_Trackers[i];
    TrackerStats& s = t.bt_Stats;
    if (!t.bt_Active || t.bt_Tempo <= 0.0f) continue;
    // The period AdvanceTracker has corrected is preferred; the plain tempo serves until there is
    // one.
    const double x = t.bt_Period > 0 ? t.bt_Period : BeatLength(analysis->ba_SampleRate, t.bt_Tempo);
    if (x <= 0.0) continue;
    int32_t last = s.ts_LastBeat;
    if (last == 0) {
      // The start onset is the first beat.
      if (t.bt_StartPosition <= 0 || FindOnsetIndex(*analysis, t.bt_StartPosition) == kBeatNone) continue;
      AddTrackerBeat(&s, t.bt_StartPosition);
      RecordTrackerBeat(t.bt_StartPosition, 0, 1, &t, *analysis, false);
      last = t.bt_StartPosition;
    }
    // Predicted beats up to what has been analysed, each taken onto the
    // onset found near it; a beat without one stays as predicted.
    for (double predicted = last + x; predicted + 0.1 * x < end; predicted += x) {
      const int32_t onset = PickOnsetNearPrediction(*analysis, static_cast<int32_t>(predicted), x, true);
      if (onset == 0) {
        // The prediction becomes a beat itself, so the chain carries on through passages without
        // onsets.
        if (AddTrackerBeat(&s, static_cast<int32_t>(predicted))) last = static_cast<int32_t>(predicted);
        continue;
      }
      // An onset no more than a third of a period after the last beat is too close to be the next
      // one; the loop then tries one period further on.
      if (onset - last <= x / 3.0 || !AddTrackerBeat(&s, onset)) continue;
      RecordTrackerBeat(onset, 0, 1, &t, *analysis, false);
      last = onset;
      // Later predictions count from the real onset, so small errors of the period do not add up:
      // an onset 500 samples late moves the next prediction by 500 too.
      predicted = onset;
    }
    // The next beat after each beat, and nothing marked between them.
    UnrolledBeats beats;
    // Taken after the loop above, so that the copy includes the onsets it has just flagged.
    UnrollBeatRing(*analysis, s, &beats, nullptr, 0.0f, nullptr, nullptr);
    for (int32_t k = 0; k < kBeatOnsetRing; ++k)
      if (beats.ub_Flags[k] == 1 && beats.ub_Positions[k] != 0)
        InsertPredictedBeat(&s, beats.ub_Positions[k], &beats, x, false, *analysis, &analysis->ba_SavedRingStart);
    // The last beat may have no onset and so be missed by the loop above. Here it gets its
    // following prediction, with the onset flags left untouched.
    InsertPredictedBeat(&s, last, &beats, x, true, *analysis, &analysis->ba_SavedRingStart);
  }
}
