/*
 * Estimates the tempo of 16-bit sound and, separately, finds attacks by comparing the levels of
 * short windows. The analysis takes blocks in time order: each goes through the onset detector
 * into an onset ring, from which the tempo is evaluated at intervals and the trackers of a bank
 * are run. Finish comes once, after the last block, and turns the bank into an outcome. The
 * project-level functions choose a span, feed it, and move the main result back to project
 * positions. The attack searches share a reference level and a steadiness test.
 */
#include "dsp/bpm/BpmAnalysis.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/samples/SamplePages.h"
#include "core/text/ResString.h"
#include "dsp/bpm/BpmDialogStatus.h"
#include "dsp/tempo/TempoCore.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// Samples read for onsets only before the trackers start.
constexpr int32_t kLeadIn = 210000;
constexpr int32_t kEvaluationStep = 60000;
constexpr float kOnsetSensitivity = 48.0f;
constexpr int kStrAnalysing = 3495;

}  // namespace

OfflineBeatAnalysis::OfflineBeatAnalysis(int32_t sampleRate, int32_t channels, int32_t automatic)
    : channels_(channels == 1 ? 1 : 2), recent_(kRecentOnsets, -1), bankStore_(1), histogram_(kHistogramBins, 0) {
  // bank_ points into bankStore_, so that vector must not be resized after this.
  bank_ = bankStore_.data();
  ResetOnsetDetector(&detector_, 1);
  analysis_.ba_SampleRate = sampleRate > 0 ? sampleRate : 44100;
  analysis_.ba_Automatic = automatic;
}

void OfflineBeatAnalysis::TakeNewOnsets() {
  const int32_t capacity = std::clamp(detector_.od_Capacity, 1, kOnsetRingCapacity);
  // Equal read and write indices mean nothing new; the clamp above keeps the modulo from dividing
  // by zero.
  while (ringRead_ != detector_.od_RingWrite) {
    const OnsetEntry& e = detector_.od_Ring[ringRead_];
    // Strength A is the onset's frequency class, so that a tracker whose
    // beats fall on onsets of one kind (the kick, the snare) scores higher;
    // B is its level.
    if (e.oe_Position > 0)
      AddAnalysisOnset(&analysis_, e.oe_Position, static_cast<float>(e.oe_FrequencyClass), e.oe_Strength);
    ringRead_ = (ringRead_ + 1) % capacity;
  }
}

void OfflineBeatAnalysis::EvaluateTempo() {
  int32_t onsets[kBeatOnsetRing] = {};
  const int32_t count = analysis_.ba_RingCount;
  int32_t from = 0;
  for (int32_t k = 0; k < count; ++k) {
    onsets[k] = analysis_.ba_Onsets[OnsetRingIndex(analysis_, k)];
    if (onsets[k] <= lastReferenceOnset_) from = k + 1;
  }
  // The histogram reads distances forward from each onset, so starting ten onsets before the first
  // new one also catches distances from older onsets into the new ones. A negative start is
  // clamped there.
  BuildOnsetHistogram(onsets, count, from - 10, analysis_.ba_SampleRate, histogram_.data());
  if (count > 0) lastReferenceOnset_ = onsets[count - 1];
  HistogramPeak peaks[kHistogramPeaks];
  const int32_t found = PickHistogramPeaks(histogram_.data(), peaks);
  for (int32_t i = 0; i < kHistogramPeaks; ++i) analysis_.ba_ReferenceTempi[i] = peaks[i].hp_Tempo;
  const float estimate = ChooseHarmonicTempo(peaks, found);
  analysis_.ba_ReferenceTempi[kReferenceTempi - 1] = estimate;
  // A preview keeps the tempo the dialogs gave it.
  if (analysis_.ba_Automatic || analysis_.ba_ReferenceTempo == 0.0f) analysis_.ba_ReferenceTempo = estimate;
  SeedTrackersFromReferences(bank_, &analysis_);
}

// Blocks must come in order without gaps, since position_ alone places them in time. Within a
// block the order matters as well: onsets are taken over before the tempo is evaluated, and
// evaluation seeds trackers before they run.
void OfflineBeatAnalysis::Feed(const int16_t* samples, int32_t frames) {
  if (frames <= 0) return;
  const int16_t* stereo = samples;
  if (channels_ == 1) {
    stereo_.resize(static_cast<size_t>(frames) * 2);
    for (int32_t f = 0; f < frames; ++f) stereo_[2 * f] = stereo_[2 * f + 1] = samples[f];
    stereo = stereo_.data();
  }
  OnsetBlock block;
  block.ob_Int16 = stereo;
  block.ob_Frames = frames;
  block.ob_Position = position_;
  block.ob_FirstBlock = position_ == 0;
  block.ob_Origin = 1;
  block.ob_Automatic = analysis_.ba_Automatic;
  block.ob_Sensitivity = kOnsetSensitivity;
  block.ob_Recent = recent_.data();
  block.ob_RecentWrite = recentWrite_;
  DetectOnsets(&detector_, &block);
  recentWrite_ = block.ob_RecentWrite;
  TakeNewOnsets();
  position_ += frames;
  analysis_.ba_AnalysedEnd = position_;
  sinceEvaluation_ += frames;
  if (!started_) {
    // Onsets of the lead-in are already stored, so the first evaluation has the ring to work from.
    if (position_ < kLeadIn) return;
    started_ = true;
    sinceEvaluation_ = 0;
    EvaluateTempo();
  } else if (sinceEvaluation_ >= kEvaluationStep) {
    sinceEvaluation_ = 0;
    EvaluateTempo();
  }
  RunActiveTrackers(bank_, &analysis_);
}

// Settles on a tempo and the tracker that carries it, then derives beats and candidates from the
// two. The tempo comes from the tracker choice, else from the tracker found, else it is
// kDefaultBpm, and ar_Status tells which.
void OfflineBeatAnalysis::Finish(BpmAnalysisOutcome* outcome) {
  if (!started_ && position_ > 0) {
    // A sound shorter than the lead-in is estimated from what it holds.
    started_ = true;
    EvaluateTempo();
    RunActiveTrackers(bank_, &analysis_);
  }
  BpmAnalysisOutcome& out = *outcome;
  out = BpmAnalysisOutcome{};
  const TrackerTempoChoice choice = ChooseTrackerTempo(bank_, &analysis_);
  out.bo_Second = choice.tc_Second;
  out.bo_Third = choice.tc_Third;
  // The tracker that carries the estimate: same tempo and start, else one
  // within 2.5 BPM with that start, else the best of the choice.
  int32_t tracker = -1;
  for (int32_t i = 0; i < kTrackerCount && tracker < 0 && choice.tc_Tempo != 0.0f; ++i) {
    const BeatTracker& t = bank_->tb_Trackers[i];
    if (t.bt_Stats.ts_LockedTempo == choice.tc_Tempo && t.bt_StartPosition == choice.tc_StartPosition) tracker = i;
  }
  for (int32_t i = 0; i < kTrackerCount && tracker < 0 && choice.tc_Tempo != 0.0f; ++i) {
    const BeatTracker& t = bank_->tb_Trackers[i];
    if (t.bt_Stats.ts_LockedTempo >= choice.tc_Tempo - 2.5f && t.bt_Stats.ts_LockedTempo < choice.tc_Tempo + 2.5f &&
        t.bt_StartPosition == choice.tc_StartPosition)
      tracker = i;
  }
  if (tracker < 0 && choice.tc_Best != kBeatNone) tracker = choice.tc_Best;
  if (tracker < 0) {
    // Without an estimate the best-scored tracker of the bank.
    for (int32_t i = 0; i < kTrackerCount; ++i)
      if (bank_->tb_Trackers[i].bt_Stats.ts_LockedTempo != 0.0f &&
          (tracker < 0 || bank_->tb_Trackers[i].bt_Stats.ts_Score > bank_->tb_Trackers[tracker].bt_Stats.ts_Score))
        tracker = i;
  }
  BPMAnalysisResult& r = out.bo_Result;
  r.ar_Status = BPM_STATUS_ESTIMATED;
  r.ar_Tempo = choice.tc_Tempo;
  r.ar_RefPosition = choice.tc_StartPosition;
  if (r.ar_Tempo == 0.0f) {
    r.ar_Status = BPM_STATUS_FROM_TRACKER;
    if (tracker >= 0) {
      r.ar_Tempo = bank_->tb_Trackers[tracker].bt_Stats.ts_LockedTempo;
      r.ar_RefPosition = bank_->tb_Trackers[tracker].bt_StartPosition;
    }
  }
  // The default tempo belongs to no tracker, so the tracker is dropped and the beat list stays
  // empty.
  if (r.ar_Tempo == 0.0f) {
    r.ar_Status = BPM_STATUS_NONE;
    r.ar_Tempo = kDefaultBpm;
    tracker = -1;
  }
  r.ar_ShownTempo = r.ar_Tempo;
  r.ar_Tracker = tracker >= 0 ? tracker : kBeatNone;
  if (tracker >= 0) {
    const BeatTracker& t = bank_->tb_Trackers[tracker];
    r.ar_Raster1 = t.bt_LockedPeriod;
    r.ar_Raster2 = t.bt_LastBeat;
    for (int32_t p : t.bt_Ring2)
      if (p > 0) out.bo_Beats.push_back(p);
    // The ring need not be in time order, and unique removes only neighbouring duplicates, hence
    // the sort.
    std::sort(out.bo_Beats.begin(), out.bo_Beats.end());
    out.bo_Beats.erase(std::unique(out.bo_Beats.begin(), out.bo_Beats.end()), out.bo_Beats.end());
  }
  const float weight = tracker >= 0 ? bank_->tb_Trackers[tracker].bt_Stats.ts_Score : 0.0f;
  // Without a tracker the weight is 0, so any tracker near a tempo with a score above 0 backs a
  // candidate. The index -1 then matches no tracker as the current one.
  r.ar_CandidateCount =
      BuildTempoCandidates(r.ar_Tempo, weight, *bank_, tracker, choice.tc_Second, choice.tc_Third, out.bo_Candidates);
  for (int32_t i = 0; i < r.ar_CandidateCount; ++i)
    if (std::fabs(out.bo_Candidates[i].bc_Tempo - r.ar_Tempo) < 0.01f) r.ar_AutoCandidate = r.ar_Candidate = i;
  // The trackers whose beats repeat best from bar to bar.
  int32_t first = kBeatNone, second = kBeatNone;
  SelectBestTracker(*bank_, &first, &second);
  out.bo_SteadiestTrackers[0] = r.ar_TrackerWord1 = first;
  out.bo_SteadiestTrackers[1] = r.ar_TrackerWord2 = second;
}

bool AnalyseBpm(const int16_t* samples, int32_t frames, int32_t channels, int32_t sampleRate,
                BpmAnalysisOutcome* outcome) {
  if (!samples || frames <= 0 || !outcome) return false;
  OfflineBeatAnalysis analysis(sampleRate, channels);
  const int32_t step = channels == 1 ? 1 : 2;
  for (int32_t at = 0; at < frames; at += kBpmAnalysisBlock)
    analysis.Feed(samples + static_cast<int64_t>(at) * step, std::min(kBpmAnalysisBlock, frames - at));
  analysis.Finish(outcome);
  return true;
}

namespace {

SampleInfo* FirstTrack(ProjektInfo* project) {
  return project ? reinterpret_cast<SampleInfo*>(project->pi_SampleInfoList.mlh_Head) : nullptr;
}

bool HasData(const SampleInfo* sample) { return sample && sample->si_Length > 0; }

int32_t ChannelsOf(const SampleInfo* sample) { return std::max(1, sample->si_Channels); }

// Reads frames [from, from + count) of a 16-bit sample, all channels.
bool ReadFrames(VPointer* p, int32_t channels, int32_t from, int32_t count, std::vector<int16_t>* out) {
  out->resize(static_cast<size_t>(count) * channels);
  // Positions of a VPointer count elements, not frames, hence the factor. Callers keep the frames
  // inside the project.
  MovePointer(p, from * channels);
  for (size_t i = 0; i < out->size(); ++i) {
    (*out)[i] = *VPointerData<int16_t>(p);
    VPointerAdvance(p);
  }
  return true;
}

// The greatest signed level of one channel over frames [from, from + count).
int32_t WindowLevel(VPointer* p, int32_t channels, int32_t channel, int32_t from, int32_t count,
                    std::vector<int16_t>* scratch) {
  ReadFrames(p, channels, from, count, scratch);
  // One below the lowest 16-bit value, so the first sample always replaces it. Levels are signed:
  // samples of -30000 and 200 give 200.
  int32_t level = -32769;
  for (int32_t f = 0; f < count; ++f) level = std::max<int32_t>(level, (*scratch)[f * channels + channel]);
  return level;
}

}  // namespace

bool RunBpmAnalysis(ProjektInfo* project, BpmAnalysisOutcome* outcome, int32_t spanKind) {
  if (!project) return false;
  const int32_t rate = std::max(1, project->pi_Periods);
  int32_t from = 0, to = project->pi_Size;
  if (spanKind == 1) {
    if (project->pi_RangeInfo.ri_Right > project->pi_RangeInfo.ri_Left) {
      from = std::clamp(project->pi_RangeInfo.ri_Left, 0, project->pi_Size);
      to = std::clamp(project->pi_RangeInfo.ri_Right, from, project->pi_Size);
    }
    // At most 50 seconds from the start, 2205000 frames at 44100 Hz; the 64-bit sum cannot
    // overflow at high rates or late starts.
    to = static_cast<int32_t>(std::min<int64_t>(to, from + int64_t{50} * rate));
  }
  // Busy while it runs, so that Escape on the dialog's status line reaches it.
  const int32_t wasBusy = TempoCoreBusyFlag().exchange(1);
  const bool done = RunBpmAnalysisOfSpan(project, from, to, outcome);
  // Puts back the earlier value instead of 0, so a caller that was already busy stays so.
  TempoCoreBusyFlag().store(wasBusy);
  return done;
}

// Reads the first track block by block and feeds it to one analysis, which counts from 0 at
// `from`. False when there is no 16-bit data, no pointer or no outcome, or on cancelling, when the
// outcome is left untouched.
bool RunBpmAnalysisOfSpan(ProjektInfo* project, int32_t from, int32_t to, BpmAnalysisOutcome* outcome) {
  SampleInfo* sample = FirstTrack(project);
  if (!outcome || !HasData(sample) || sample->si_BytesPerElement != 2) return false;
  const int32_t channels = ChannelsOf(sample);
  const int32_t rate = std::max(1, project->pi_Periods);
  from = std::clamp(from, 0, project->pi_Size);
  to = std::clamp(to, from, project->pi_Size);
  VPointer* p = CreateShortPointer(sample, from * channels, VP_READ, __FILE__, __LINE__);
  if (!p) return false;
  OfflineBeatAnalysis analysis(rate, channels > 1 ? 2 : 1);
  std::vector<int16_t> block, pair;
  bool cancelled = false;
  int32_t start = kBeatNone;
  // The open BPM dialog shows the run block by block on its status line,
  // where Escape cancels it.
  SetBPMDialogStatusRange(0, (to - from) / kBpmAnalysisBlock + 3, 0);
  SetBPMDialogStatusText(GetResStringOrDefault(kStrAnalysing, "Analysing..."));
  int32_t step = 0;
  for (int32_t at = from; at < to; at += kBpmAnalysisBlock) {
    SetBPMDialogStatusPosition(++step);
    if (TempoCoreContinueFlag().load() == 0) {
      cancelled = true;
      break;
    }
    const int32_t frames = std::min(kBpmAnalysisBlock, to - at);
    ReadFrames(p, channels, at, frames, &block);
    // The analysis takes one or two channels, so wider sounds are judged by their first two.
    if (channels > 2) {
      pair.resize(static_cast<size_t>(frames) * 2);
      for (int32_t f = 0; f < frames; ++f) pair[2 * f] = block[f * channels], pair[2 * f + 1] = block[f * channels + 1];
      analysis.Feed(pair.data(), frames);
    } else {
      analysis.Feed(block.data(), frames);
    }
    // The music starts where the onsets first come thick (the ring holds
    // only the latest of them).
    if (start == kBeatNone) start = FindMusicStart(analysis.Analysis());
  }
  // Pointer and status line are released before the cancel test, so that both ways out pass here.
  FreeVPointer(p, __FILE__, __LINE__);
  StopBPMDialogStatus();
  if (cancelled) return false;
  analysis.Finish(outcome);
  // kBeatNone is a marker, not a position, and must not be shifted.
  outcome->bo_MusicStart = start == kBeatNone ? kBeatNone : start + from;
  outcome->bo_Origin = from;
  // Positions of the result are the source's.
  BPMAnalysisResult& r = outcome->bo_Result;
  // A zero ar_Raster2 means no last beat and stays zero. Phases inside bo_Candidates are not
  // moved; they remain relative to `from`, which bo_Origin records.
  if (from != 0) {
    r.ar_RefPosition += from;
    if (r.ar_Raster2) r.ar_Raster2 += from;
    for (int32_t& b : outcome->bo_Beats) b += from;
  }
  return true;
}

// A third of the greatest level in the last channel over one second from `start`: a peak of 24000
// gives 8000. The window slides back to fit before the project's end, or covers the whole project
// if that is shorter. -1 means no data.
int32_t GetReferenceLevel(ProjektInfo* project, SampleInfo* sample, int32_t start) {
  if (!project || !HasData(sample)) return -1;
  const int32_t channels = ChannelsOf(sample);
  int32_t window = std::max(1, project->pi_Periods);
  if (start + window > project->pi_Size) start = project->pi_Size - window;
  if (start < 0) start = 0, window = project->pi_Size;
  if (window <= 0) return 0;
  VPointer* p = CreateShortPointer(sample, start * channels, VP_READ, __FILE__, __LINE__);
  if (!p) return 0;
  std::vector<int16_t> scratch;
  const int32_t level = WindowLevel(p, channels, channels - 1, start, window, &scratch);
  FreeVPointer(p, __FILE__, __LINE__);
  return level / 3;
}

// Compares 40 neighbouring windows of 50 frames, 2000 frames in all, and fails on the first rise
// above the reference level taken at `start`. Falling levels never fail it. Missing data counts as
// steady, so the searches do not reject a jump for it.
bool IsLevelSteady(ProjektInfo* project, SampleInfo* sample, int32_t start) {
  if (!project || !HasData(sample)) return true;
  const int32_t r = GetReferenceLevel(project, sample, start);
  const int32_t channels = ChannelsOf(sample);
  VPointer* p = CreateShortPointer(sample, std::max(0, start) * channels, VP_READ, __FILE__, __LINE__);
  if (!p) return true;
  std::vector<int16_t> scratch;
  bool steady = true;
  int32_t previous = 0;
  for (int32_t w = 0; w < 40 && steady; ++w) {
    const int32_t at = start + 50 * w;
    // Reaching the project's edge ends the test with what has been compared so far.
    if (at < 0 || at + 50 > project->pi_Size) break;
    const int32_t level = WindowLevel(p, channels, channels - 1, at, 50, &scratch);
    if (w > 0 && level - previous > r) steady = false;
    previous = level;
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return steady;
}

// Looks forward for the first window whose level rises above its predecessor's by more than the
// reference level, after a steady stretch. Returns that window's start, the project's size when
// nothing is found, -1 without data and 0 when the sample cannot be read.
int32_t FindNextAttack(PlayListEntry* object, int32_t start) {
  if (!object || !object->ple_SourceProjekt || !HasData(object->ple_SourceSample)) return -1;
  ProjektInfo* project = object->ple_SourceProjekt;
  SampleInfo* sample = object->ple_SourceSample;
  const int32_t r = GetReferenceLevel(project, sample, start);
  // Less than two windows after `start` leave nothing to compare.
  if (start + 100 >= project->pi_Size) return project->pi_Size;
  const int32_t channels = ChannelsOf(sample);
  VPointer* p = CreateShortPointer(sample, start * channels, VP_READ, __FILE__, __LINE__);
  if (!p) return 0;
  std::vector<int16_t> scratch;
  int32_t result = project->pi_Size;
  int32_t at = start + 50;
  int32_t previous = WindowLevel(p, channels, channels - 1, at, 50, &scratch);
  for (at += 50; at + 50 <= project->pi_Size; at += 50) {
    const int32_t level = WindowLevel(p, channels, channels - 1, at, 50, &scratch);
    if (level - previous > r) {
      const int32_t end = at + 50;
      // The steadiness test covers the 2000 frames just before the jump: for at = 10000, end is
      // 10050 and frames 8000 to 10000 are tested. Up to at = 2000 there is no such stretch beyond
      // the start, and the jump is accepted as it is.
      if (end < 2051 || IsLevelSteady(project, sample, end - 2050)) {
        result = at;
        break;
      }
    }
    previous = level;
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return result;
}

// Mirrors the forward search: `later` is the window after `boundary` and `level` the one before
// it, so a rise in time shows as later - level. Returns -1 without data or when no attack is
// found, unlike the forward search, which gives the project's size.
int32_t FindPreviousAttack(PlayListEntry* object, int32_t start) {
  if (!object || !object->ple_SourceProjekt || !HasData(object->ple_SourceSample)) return -1;
  ProjektInfo* project = object->ple_SourceProjekt;
  SampleInfo* sample = object->ple_SourceSample;
  if (start < 50) return 0;
  const int32_t r = GetReferenceLevel(project, sample, start);
  const int32_t channels = ChannelsOf(sample);
  if (start >= project->pi_Size) start = project->pi_Size - 1;
  VPointer* p = CreateShortPointer(sample, start * channels, VP_READ, __FILE__, __LINE__);
  if (!p) return 0;
  std::vector<int16_t> scratch;
  int32_t result = -1;
  // Windows read backwards take the first channel.
  int32_t later = WindowLevel(p, channels, 0, start - 50, 50, &scratch);
  for (int32_t boundary = start - 50; boundary - 50 >= 0; boundary -= 50) {
    const int32_t level = WindowLevel(p, channels, 0, boundary - 50, 50, &scratch);
    if (later - level > r) {
      // Too close to the beginning for a steadiness test, so the attack is put at 0.
      if (boundary <= 2050) {
        result = 0;
        break;
      }
      if (IsLevelSteady(project, sample, boundary - 2050)) {
        // The result is the start of the quiet window, 50 frames ahead of the jump: boundary 10000
        // tests frames 7950 to 9950 and returns 9950.
        result = boundary - 50;
        break;
      }
    }
    later = level;
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return result;
}
