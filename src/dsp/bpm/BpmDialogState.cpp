/*
 * Keeps one shared record of a tempo analysis and works on it for the dialogs that pick a tempo,
 * tap beats and place bars. The candidate functions choose an entry of the candidate list and copy
 * its phase and raster into the result, dropping tapped values as they do. Tapping runs a small
 * sequence held in the same record: each press returns the timer changes it wants, and the timers'
 * expiry comes back to end the sequence. The remaining functions turn tempos into fader positions,
 * bar distances, object moves, piece names and view ranges. Nothing is locked, so calls must stay
 * on one thread.
 */
#include "dsp/bpm/BpmDialogState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace {

constexpr int32_t kPieceNameLength = 29;

// Guards the indexing of bs_Candidates by ar_Candidate; the upper bound is the array's size, not
// the count.
bool ValidSelection(const BPMDialogState& s) {
  return s.bs_Result.ar_CandidateCount > 0 && s.bs_Result.ar_Candidate >= 0 &&
         s.bs_Result.ar_Candidate < kTempoCandidates;
}

// ar_LatestTap keeps its old value.
void ClearTapData(BPMAnalysisResult* r) { r->ar_FirstTap = r->ar_TapSpan = r->ar_TapCount = 0; }

// The entry's phase and raster as the result holds them, in frames of the
// media: the candidates count from the first frame analysed.
void TakeEntry(BPMAnalysisResult* r, const BPMCandidate& c) {
  // Without a usable current entry, the phase and raster of the previous choice stay in the
  // result.
  if (c.bc_Current < 0 || c.bc_Current >= kCandidateEntries) return;
  const PhaseEntry& e = c.bc_Entries[c.bc_Current];
  const int32_t origin = GetBPMDialogState().bs_CandidateOrigin;
  r->ar_RefPosition = e.pe_Phase + origin;
  r->ar_Raster1 = e.pe_Raster[0];
  // A zero last beat means none, so it stays 0 instead of becoming the origin. The raster length
  // above takes no origin because it is a distance, not a position.
  r->ar_Raster2 = e.pe_Raster[1] ? e.pe_Raster[1] + origin : 0;
}

}  // namespace

BPMDialogState& GetBPMDialogState() {
  static BPMDialogState state;
  return state;
}

// Leaves bs_Result, the candidates, the markers and the tap sequence as they are; a caller that
// wants an empty result also calls ClearAnalysisResult.
void ResetBPMDialogState() {
  BPMDialogState& s = GetBPMDialogState();
  s.bs_ColoursInEffect[0] = 0;
  s.bs_ColoursInEffect[1] = 0xC0C0C0;
  // Equal colours, as in a fresh record where both are 0, could not be told apart, so the defaults
  // replace them.
  if (s.bs_Colour1 == s.bs_Colour2) s.bs_Colour1 = 0, s.bs_Colour2 = 0xC0C0C0;
  s.bs_StatusText.clear();
  s.bs_AnalysisDone = false;
  s.bs_Saved = BPMAnalysisResult{};
  s.bs_PlayTimer = 0;
  s.bs_FirstTick = false;
  s.bs_Arrangement = nullptr;
  s.bs_Object = nullptr;
  s.bs_MixdownObject = nullptr;
  s.bs_PlayPosition = -1;
  s.bs_TempoTaken = 0.0;
  // An assignment, not an OR: every other flag, BPMS_LOCKED included, is dropped.
  s.bs_Flags = BPMS_GUARD;
}

void ClearAnalysisResult() { GetBPMDialogState().bs_Result = BPMAnalysisResult{}; }
void RestoreSavedAnalysisResult() { GetBPMDialogState().bs_Result = GetBPMDialogState().bs_Saved; }
void SetBPMStateFlags(uint32_t bits) { GetBPMDialogState().bs_Flags |= bits; }
void ClearBPMStateFlags(uint32_t bits) { GetBPMDialogState().bs_Flags &= ~bits; }
// True only when all the given bits are set, not just one of them.
bool TestBPMStateFlags(uint32_t bits) { return (GetBPMDialogState().bs_Flags & bits) == bits; }

void SetBPMStatusText(const std::string& text) {
  GetBPMDialogState().bs_StatusText = text;
  // The missing first letter lets the search match both "Unlocked" and "unlocked"; searching for
  // "locked" would match the locked state too.
  if (!text.empty() && text.find("nlocked") == std::string::npos)
    SetBPMStateFlags(BPMS_LOCKED);
  else
    ClearBPMStateFlags(BPMS_LOCKED);
}

float GetAnalysisResultBPM() { return GetBPMDialogState().bs_Result.ar_Tempo; }

bool IsWizardLengthAccepted(int32_t seconds, uint32_t callerFlags) {
  return (callerFlags & BPMW_ANY_LENGTH) || (seconds >= 15 && seconds <= 600);
}

float ClickGainOfFader(int32_t position) {
  // Position / 5 - 20 is the level in dB, and 0.05 is the 1/20 of the amplitude formula. Position
  // 50 gives -10 dB, a gain of about 0.316; position 0 still gives 0.1, not silence.
  return static_cast<float>(std::pow(10.0, (position / 5.0 - 20.0) * 0.05));
}

BPMTapActions TapBeat(int64_t now, int32_t rate, bool playing, int32_t playSamples) {
  BPMDialogState& s = GetBPMDialogState();
  BPMTapState& t = s.bs_Tap;
  BPMTapActions out;
  rate = std::max(1, rate);
  // The opening press only fixes where and when the sequence starts; it is not counted as a tap.
  if (t.tp_Counter == -1) {
    t.tp_Counter = 0;
    if (playing) {
      t.tp_StartPosition = s.bs_Result.ar_AnalysisStart + playSamples * s.bs_SpeedFactor;
    } else {
      t.tp_StartPosition = s.bs_StartMarker;
      out.ta_StartPlayback = true;
    }
    // Widened before the multiplication: at 44100 Hz, 32 bits would overflow for ranges beyond
    // about 48 seconds.
    out.ta_RangeEndMs = static_cast<int64_t>(s.bs_EndMarker - t.tp_StartPosition) * 1000 / rate;
    t.tp_StartTime = now;
    s.bs_TapList.clear();
    s.bs_TapList.push_back(t.tp_StartPosition);
    return out;
  }
  // Taken before the increment, so the tracker's count runs one behind ar_TapCount.
  s.bs_TappedCount = t.tp_Counter;
  s.bs_Mute = t.tp_Counter > 0;
  t.tp_Counter += 1;
  out.ta_Timeout = true;
  if (t.tp_Counter == 1) {
    // The first tap counts only while the sound plays.
    if (playing) {
      out.ta_StopRangeEnd = true;
      t.tp_FirstTime = now;
      t.tp_FirstPosition = static_cast<int32_t>(t.tp_StartPosition + int64_t{rate} * (now - t.tp_StartTime) / 1000);
      s.bs_TapList.push_back(t.tp_FirstPosition);
    }
    return out;
  }
  const int64_t elapsed = now - t.tp_FirstTime;
  auto clearTracker = [&] {
    s.bs_TappedCount = 0;
    s.bs_Mute = false;
  };
  // Without elapsed time there is no span to store; the sequence itself goes on.
  if (elapsed <= 0) {
    clearTracker();
    return out;
  }
  // Positions come from the clock, not from the player: a first tap at frame 44100 and 500 ms at
  // 44100 Hz give frame 66150.
  const int32_t f = static_cast<int32_t>(int64_t{rate} * elapsed / 1000 + t.tp_FirstPosition);
  // A tap at or past the end marker, or the fifth or later one after more than 5 seconds, ends the
  // sequence. The result keeps the values of the tap before, and the next press starts anew.
  if (f >= s.bs_EndMarker || (t.tp_Counter > 4 && elapsed > 5000)) {
    t.tp_Counter = -1;
    clearTracker();
    out.ta_Timeout = false;
    out.ta_StopTimeout = true;
    return out;
  }
  t.tp_Elapsed = elapsed;
  BPMAnalysisResult& r = s.bs_Result;
  r.ar_TapCount = t.tp_Counter;
  r.ar_FirstTap = t.tp_FirstPosition / 4;
  r.ar_LatestTap = f / 4;
  // Elapsed time is always measured from the first tap, so the beat length is this span over the
  // number of intervals, ar_TapCount - 1. Two taps 500 ms apart store 125.
  r.ar_TapSpan = static_cast<int32_t>(elapsed / 4);
  s.bs_TapList.push_back(f);
  return out;
}

void OnBPMTapTimer(uint32_t id) {
  BPMDialogState& s = GetBPMDialogState();
  if (id == BPM_TIMER_TAP_RESET) {
    // The reset timer also falls through to the end of the sequence below; the other two leave the
    // count and mute state alone.
    s.bs_TappedCount = 0;
    s.bs_Mute = false;
  } else if (id != BPM_TIMER_TAP_TIMEOUT && id != BPM_TIMER_TAP_RANGE_END) {
    return;
  }
  s.bs_Tap.tp_Counter = -1;
  s.bs_TapList.clear();
}

bool SelectCandidate(int32_t index) {
  BPMDialogState& s = GetBPMDialogState();
  BPMAnalysisResult& r = s.bs_Result;
  if (r.ar_CandidateCount <= 0 || index < 0 || index >= r.ar_CandidateCount || index >= kTempoCandidates) return false;
  r.ar_Candidate = index;
  s.bs_TappedCount = 0;
  ClearTapData(&r);
  r.ar_Tempo = s.bs_Candidates[index].bc_Tempo;
  TakeEntry(&r, s.bs_Candidates[index]);
  return true;
}

bool SelectNextCandidate() {
  const BPMDialogState& s = GetBPMDialogState();
  int32_t next = s.bs_Result.ar_Candidate + 1;
  // A tempo of 0 marks an unused slot, so stepping past the last candidate wraps to the first.
  if (next >= kTempoCandidates || s.bs_Candidates[next].bc_Tempo == 0.0f) next = 0;
  return SelectCandidate(next);
}

bool SelectPreviousCandidate() {
  const BPMDialogState& s = GetBPMDialogState();
  const int32_t count = s.bs_Result.ar_CandidateCount;
  if (count <= 0) return false;
  const int32_t previous = s.bs_Result.ar_Candidate > 0 ? s.bs_Result.ar_Candidate - 1 : count - 1;
  return SelectCandidate(previous);
}

// Both bounds are inclusive, and the first match in list order wins, not the nearest. With
// `select` false this is a pure query.
bool FindCandidateInRange(float low, float high, bool select) {
  const BPMDialogState& s = GetBPMDialogState();
  const int32_t count = std::min(s.bs_Result.ar_CandidateCount, kTempoCandidates);
  for (int32_t i = 0; i < count; ++i) {
    const float t = s.bs_Candidates[i].bc_Tempo;
    if (low <= t && t <= high) {
      if (select) SelectCandidate(i);
      return true;
    }
  }
  return false;
}

bool HasDoubleTempoCandidate(bool select) {
  const BPMDialogState& s = GetBPMDialogState();
  if (!ValidSelection(s)) return false;
  const float x = s.bs_Candidates[s.bs_Result.ar_Candidate].bc_Tempo;
  // For a selected 70 BPM this accepts 136.5 to 143.5.
  return FindCandidateInRange(2 * x - 3.5f, 2 * x + 3.5f, select);
}

bool HasHalfTempoCandidate(bool select) {
  const BPMDialogState& s = GetBPMDialogState();
  if (!ValidSelection(s)) return false;
  const float x = s.bs_Candidates[s.bs_Result.ar_Candidate].bc_Tempo;
  return FindCandidateInRange(x / 2 - 3.5f, x / 2 + 3.5f, select);
}

bool SelectAlternative(int32_t index) {
  BPMDialogState& s = GetBPMDialogState();
  if (!ValidSelection(s)) return false;
  BPMCandidate& c = s.bs_Candidates[s.bs_Result.ar_Candidate];
  // Packs the used alternatives together, so `position` counts used ones only. With 2, none, 5 and
  // 2 current, a negative index steps to position 1, entry 5. The array has four places, which
  // bc_Alternatives must not exceed.
  int32_t used[4], count = 0, current = 0;
  for (int32_t a : c.bc_Alternatives)
    if (a != kBeatNone) {
      if (a == c.bc_Current) current = count;
      used[count++] = a;
    }
  if (count == 0) return false;
  // A negative index means the next one, cyclically; one too large takes the last.
  const int32_t position = index < 0 ? (current + 1) % count : std::min(index, count - 1);
  s.bs_Result.ar_Alternative = position;
  ClearTapData(&s.bs_Result);
  // Written into the shared candidate, so the choice is still there when this candidate is
  // selected again.
  c.bc_Current = used[position];
  TakeEntry(&s.bs_Result, c);
  return true;
}

bool GetSelectedCandidate(int32_t* index, int32_t* count) {
  const BPMDialogState& s = GetBPMDialogState();
  // Both values are written even when the selection is invalid and the return is false.
  if (index) *index = s.bs_Result.ar_Candidate;
  if (count) *count = s.bs_Result.ar_CandidateCount;
  return ValidSelection(s);
}

bool GetSelectedAlternative(int32_t* current, int32_t* count) {
  const BPMDialogState& s = GetBPMDialogState();
  if (!ValidSelection(s)) return false;
  const BPMCandidate& c = s.bs_Candidates[s.bs_Result.ar_Candidate];
  int32_t used = 0;
  for (int32_t a : c.bc_Alternatives) used += a != kBeatNone;
  if (count) *count = used;
  // Left unwritten when no alternative is used, so the caller should initialise it.
  if (current && used > 0) *current = s.bs_Result.ar_Alternative;
  return true;
}

bool SetBarStartBeat(int32_t beat, int32_t beatsPerBar) {
  BPMDialogState& s = GetBPMDialogState();
  // At least 1, because std::clamp needs an upper bound no lower than 0.
  beatsPerBar = std::max(1, beatsPerBar);
  const bool inRange = beat >= 0 && beat < beatsPerBar;
  const int32_t clamped = std::clamp(beat, 0, beatsPerBar - 1);
  // An out-of-range beat is still stored, clamped: beat 5 of 4 stores 3 and returns false.
  s.bs_Result.ar_BarStartBeat = s.bs_Result.ar_BarStartBeat2 = clamped;
  s.bs_Result.ar_NewBarStart = 0;
  return inRange;
}

int32_t GetBarStartBeat() { return GetBPMDialogState().bs_Result.ar_BarStartBeat; }

float ApplyFinderTempoText(const std::string& text, std::string* shown) {
  float tempo = static_cast<float>(std::strtod(text.c_str(), nullptr));
  BPMDialogState& s = GetBPMDialogState();
  const int32_t count = std::min(s.bs_Result.ar_CandidateCount, kTempoCandidates);
  for (int32_t i = 0; i < count; ++i)
    if (std::fabs(s.bs_Candidates[i].bc_Tempo - tempo) <= 3.5f) {
      s.bs_Result.ar_Candidate = i;
      ClearTapData(&s.bs_Result);
      s.bs_TappedCount = 0;
      TakeEntry(&s.bs_Result, s.bs_Candidates[i]);
      break;
    }
  // Text without a number parses as 0 and so ends up at 20.
  if (text.empty() || tempo < 20.0f) tempo = 20.0f;
  if (tempo > 300.0f) tempo = 300.0f;
  s.bs_Result.ar_Tempo = s.bs_Result.ar_ShownTempo = tempo;
  if (shown) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", tempo);
    *shown = buffer;
  }
  return tempo;
}

float FinderTempoOfFader(int32_t position) { return std::max(1.0f, (position + 2000) * 0.01f); }
// The inverse of FinderTempoOfFader, 100 steps per BPM from 20: 120 BPM is position 10000.
// Rounding keeps float error from losing a step.
int32_t FinderFaderOfTempo(float tempo) { return static_cast<int32_t>(std::lround(tempo * 100.0 - 2000.0)); }

int32_t FindNearestBarOffset(ProjektInfo* media, ProjektInfo* movie, int32_t a, double tempo, int32_t* barPosition,
                             double* barLength) {
  if (!media || !movie || a < 0 || tempo <= 0.0) return 0;
  const BPMDialogState& s = GetBPMDialogState();
  // Bar length in frames: 4 beats at 44100 Hz and 120 BPM give 88200.
  const double e = s.bs_BeatsPerBar * static_cast<double>(s.bs_SampleRate) * 60.0 / tempo;
  if (barLength) *barLength = e;
  int32_t chosen = 0, chosenLine = 0;
  bool found = false;
  for (double f = 0.0;; f += e) {
    if (f >= movie->pi_Size || f == a) {
      // On a line, or the nearest line lies past the movie's end.
      if (barPosition) *barPosition = static_cast<int32_t>(f);
      return 0;
    }
    const int32_t distance = static_cast<int32_t>(f - a);
    // Lines a full bar or more away are passed over, so the first one kept lies before the
    // position and the second after it. For 100000 with bars of 88200 these are -11800 and +76400,
    // and -11800 is returned. A tie keeps the earlier line.
    if (std::abs(distance) >= e) continue;
    if (!found) {
      found = true;
      chosen = distance;
      chosenLine = static_cast<int32_t>(f);
      continue;
    }
    if (std::abs(distance) < std::abs(chosen)) chosen = distance, chosenLine = static_cast<int32_t>(f);
    break;
  }
  if (barPosition) *barPosition = chosenLine;
  return chosen;
}

void MoveObjectInMovie(PlayListEntry* object, int32_t d, bool growMovie) {
  if (!object || d == 0) return;
  object->ple_StartZeit += d;
  if (object->ple_StartZeit < 0) {
    // The part pushed before 0 is cut from the source's start, so the rest stays in time: a start
    // of 100 moved by -300 begins at 0, 200 samples further into the source.
    const int32_t skipped = -object->ple_StartZeit;
    object->ple_StartZeit = 0;
    object->ple_StartSample += skipped;
    object->ple_OrigStartSample += skipped;
  }
  object->ple_EndZeit += d;
  ProjektInfo* project = GetProjektOfObject(object);
  if (project && object->ple_EndZeit > project->pi_Size) {
    if (growMovie) {
      project->pi_Size = object->ple_EndZeit;
    } else {
      // A movie that may not grow trims the object's end by the overhang, in the source and on the
      // timeline alike.
      const int32_t excess = object->ple_EndZeit - project->pi_Size;
      object->ple_EndSample -= excess;
      object->ple_OrigEndSample -= excess;
      object->ple_EndZeit = project->pi_Size;
    }
  }
}

std::string SplitPieceName(const std::string& name, int32_t split) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, " R%03d", split);
  // " R001" leaves 24 characters for the name; a split number above 999 lengthens the suffix and
  // leaves fewer.
  const size_t room = kPieceNameLength - std::min<size_t>(kPieceNameLength, std::string(suffix).size());
  return name.substr(0, std::min(name.size(), room)) + suffix;
}

bool NeedsTempoRatioQuestion(double tempo, double movieTempo, uint32_t flags) {
  // No question when the split sets the movie's tempo anyway; a movie tempo of 0 has no ratio to
  // divide by.
  if ((flags & BPMS_SPLIT_SETS_MOVIE_TEMPO) || movieTempo == 0.0) return false;
  const double ratio = tempo / movieTempo;
  // Exactly half or double the movie's tempo passes without asking.
  return ratio < 0.5 || ratio > 2.0;
}

bool FollowPlayView(int32_t play, int32_t rangeLeft, int32_t startMarker, int32_t endMarker, int32_t length,
                    int32_t* from, int32_t* to) {
  if (play < 0 || length <= 0 || !from || !to) return false;
  if (startMarker >= *from && endMarker <= *to) return false;
  const int32_t c = std::max(play, rangeLeft);
  if (c >= *from && c <= *to) return false;
  // With a range start of 1000 and a length of 500, position 1200 shows 1000 to 1500, and position
  // 1800 shows 1300 to 1800.
  if (c - rangeLeft < length) *from = rangeLeft;
  else *from = c - length;
  *to = *from + length;
  return true;
}
