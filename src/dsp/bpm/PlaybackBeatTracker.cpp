/*
 * Each buffer of a preview is filled by reading the media at the play position, feeding the onset
 * analysis further ahead, choosing a tracker to lock onto and writing clicks over the music at
 * that tracker's beats. Positions inside the tracker count frames from origin_, while bar requests
 * arrive and placed beats are kept in media frames. The tracker's methods take no lock themselves:
 * the feeder and the Follow functions near the end hold PlaybackBeatTrackerLock around them. Start
 * must come first, as it creates the analysis the rest works on.
 */
#include "dsp/bpm/PlaybackBeatTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "core/samples/SamplePages.h"
#include "dsp/bpm/BpmDialogState.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// Read for onsets before the first buffer plays, so that the trackers,
// which keep behind what they have read, follow the beat under the play
// position.
constexpr int32_t kLeadFrames = 210000 + 25000;

// Frames [from, from + count) of the media as interleaved stereo; silence
// past its end.
void ReadStereo(ProjektInfo* media, int32_t from, int32_t count, int16_t* out) {
  // Silence is written first, so each early return below leaves a defined buffer.
  std::fill(out, out + 2 * static_cast<int64_t>(count), int16_t{0});
  auto* track = media ? reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head) : nullptr;
  if (!track || track->si_BytesPerElement != 2 || track->si_Length <= 0) return;
  const int32_t channels = std::max(1, track->si_Channels);
  // si_Length counts the samples of all channels: 88200 with two channels are 44100 frames.
  const int64_t frames = track->si_Length / channels;
  const int32_t available = static_cast<int32_t>(std::clamp<int64_t>(frames - from, 0, count));
  if (available <= 0) return;
  VPointer* p = CreateShortPointer(track, from * channels, VP_READ, __FILE__, __LINE__);
  if (!p) return;
  for (int32_t f = 0; f < available; ++f) {
    const int16_t left = *VPointerData<int16_t>(p);
    VPointerAdvance(p);
    int16_t right = left;
    if (channels > 1) {
      right = *VPointerData<int16_t>(p);
      VPointerAdvance(p);
      // Channels beyond the second are stepped over, so that the pointer ends on the next frame.
      for (int32_t c = 2; c < channels; ++c) VPointerAdvance(p);
    }
    out[2 * f] = left;
    out[2 * f + 1] = right;
  }
  FreeVPointer(p, __FILE__, __LINE__);
}

}  // namespace

void PlaybackBeatTracker::Start(ProjektInfo* media, int32_t origin, float tempo) {
  media_ = media;
  rate_ = media ? std::max(1, media->pi_Periods) : 44100;
  origin_ = std::max(0, origin);
  position_ = ahead_ = 0;
  locked_ = kBeatNone;
  lockedTempo_ = 0.0f;
  beatNumber_ = 0;
  lock_ = LockState{};
  phaseGroup_ = kBeatNone;
  barPhase_ = 0;
  barRequest_ = anchor_ = kBeatNone;
  barPending_ = false;
  nextBeat_ = -1;
  // A read position at the table's end means that no click is sounding.
  clickRead_ = kClickLength;
  beats_.clear();
  FillClickTables(high_, low_, rate_);
  analysis_ = std::make_unique<OfflineBeatAnalysis>(rate_, 2, 0);
  // This comes after the analysis is made, since the tempo is stored there too, and before the
  // first frames are fed to it.
  SetReferenceTempo(tempo);
  if (media_) ReadAhead(kLeadFrames);
}

void PlaybackBeatTracker::Stop() {
  media_ = nullptr;
  analysis_.reset();
}

void PlaybackBeatTracker::SetReferenceTempo(float tempo) {
  reference_ = tempo;
  if (analysis_) analysis_->MutableAnalysis().ba_ReferenceTempo = tempo;
}

// FillBuffer asks for as many frames as it plays, so the lead gained in Start is kept until the
// media ends; from there ahead_ stands still.
void PlaybackBeatTracker::ReadAhead(int32_t frames) {
  while (frames > 0 && origin_ + ahead_ < media_->pi_Size) {
    const int32_t block = std::min({frames, kBpmAnalysisBlock, media_->pi_Size - origin_ - ahead_});
    scratch_.resize(2 * static_cast<size_t>(block));
    ReadStereo(media_, origin_ + ahead_, block, scratch_.data());
    analysis_->Feed(scratch_.data(), block);
    ahead_ += block;
    frames -= block;
  }
}

void PlaybackBeatTracker::RequestBarStart(int32_t mediaPosition) {
  barRequest_ = mediaPosition - origin_;
  // The request stays pending until there is a lock and an anchor beat to measure it against.
  barPending_ = true;
}

// Searches back from the latest beat. The index counts from Start, unlike beatNumber_, which
// restarts when the lock changes. With 10 beats placed and barStart 1, i = 9 gives 8 % 4 = 0, so
// beat 9 is taken; adding 4 keeps a negative difference in range.
void PlaybackBeatTracker::RequestBarStartAtBeatNumber(int32_t barStart) {
  for (int32_t i = static_cast<int32_t>(beats_.size()) - 1; i >= 0; --i)
    if (((i - barStart) % 4 + 4) % 4 == 0) {
      RequestBarStart(beats_[static_cast<size_t>(i)].tb_Position);
      return;
    }
}

void PlaybackBeatTracker::FollowPhase(const BPMCandidate* candidate, int32_t analysisStart, int32_t slot) {
  phaseGroup_ = kBeatNone;
  if (!analysis_) return;
  TrackerBank& bank = analysis_->MutableBank();
  // Emptied before the candidate is checked, so that a call without one also ends an earlier
  // choice.
  for (int32_t i = kSeededTrackers; i < kTrackerCount; ++i) bank.tb_Trackers[i] = BeatTracker{};
  if (!candidate || slot < 0 || slot > 3) return;
  // The analysis's phases in the preview's frames, each moved on by whole
  // beats to the onsets the preview holds now, where a tracker can follow it.
  const BeatAnalysis& onsets = analysis_->Analysis();
  int32_t oldest = 0;
  for (int32_t k = 0; k < kBeatOnsetRing && !oldest; ++k) oldest = onsets.ba_Onsets[OnsetRingIndex(onsets, k)];
  // A copy is shifted, which leaves the dialog's candidate in the analysis's own frames.
  BPMCandidate seed = *candidate;
  const double period = BeatLength(rate_, seed.bc_Tempo);
  for (int32_t e = 0; e < std::min(seed.bc_EntryCount, kCandidateEntries); ++e) {
    PhaseEntry& entry = seed.bc_Entries[e];
    // Phase 500 with analysisStart 10000 and origin_ 30000 becomes -19500. If the oldest onset is
    // at 2000 and the period is 22050, ceil(21500 / 22050) = 1 beat is added, giving 2550.
    double phase = entry.pe_Phase + analysisStart - origin_;
    if (period > 0.0 && phase < oldest) phase += std::ceil((oldest - phase) / period) * period;
    entry.pe_Phase = static_cast<int32_t>(std::lround(phase));
    // Onto the onset there, when one is within a tenth of a beat.
    for (int32_t at : onsets.ba_Onsets)
      if (at && std::abs(at - entry.pe_Phase) < period / 10) entry.pe_Phase = at;
    // Zero stands for no raster position and must stay zero, so it is not shifted.
    if (entry.pe_Raster[1]) entry.pe_Raster[1] += analysisStart - origin_;
  }
  SeedTrackersFromCandidates(&bank, &seed, 1);
  phaseGroup_ = TrackerGroup(kSeededTrackers) + slot;
}

void PlaybackBeatTracker::SelectLock() {
  const TrackerBank& bank = analysis_->Bank();
  LockRequest request;
  request.lr_Estimate = analysis_->Analysis().ba_ReferenceTempi[kReferenceTempi - 1];
  if (request.lr_Estimate == 0.0f) request.lr_Estimate = analysis_->Analysis().ba_ReferenceTempo;
  request.lr_ReferenceTempo = reference_;
  request.lr_PhaseGroup = phaseGroup_;
  const int32_t choice = SelectLockedTracker(bank, request, &lock_);
  // While the choice stays the same, the beat count runs on even if the tracker's tempo drifts.
  if (choice != locked_) {
    beatNumber_ = 0;
    anchor_ = kBeatNone;
    // A new lock counts its beats afresh: a bar start given before is found
    // on its grid again.
    barPhase_ = 0;
    if (barRequest_ != kBeatNone) barPending_ = true;
  }
  locked_ = choice;
  lockedTempo_ = choice == kBeatNone ? 0.0f : bank.tb_Trackers[choice].bt_Stats.ts_LockedTempo;
}

// Runs at the start of each buffer and again for each beat placed, because the first beat after a
// new lock sets the anchor only then and should already get the right kind.
void PlaybackBeatTracker::UpdateBarPhase() {
  if (!barPending_ || locked_ == kBeatNone || lockedTempo_ <= 0.0f || anchor_ == kBeatNone) return;
  barPhase_ = EstimateBarPhase(barRequest_, anchor_, BeatLength(rate_, lockedTempo_));
  barPending_ = false;
}

// Clicks replace the music's samples instead of being mixed in. When muted, the beats are still
// counted and recorded and the click still advances; just the writing is left out.
void PlaybackBeatTracker::PlaceClicks(int16_t* stereo, int32_t frames) {
  const int32_t from = position_, to = position_ + frames;
  auto click = [&](int32_t start) {
    for (int32_t f = std::max(start, from); f < to && clickRead_ < kClickLength; ++f, ++clickRead_) {
      float v;
      // Without barMode a bar's first beat uses the low table but still follows clickGain; the
      // other beats ignore clickGain.
      if (clickHigh_ && barMode)
        v = high_[clickRead_] * clickGain * 32767.0f;
      else if (clickHigh_)
        v = low_[clickRead_] * clickGain * 32767.0f / 1.27f;
      else
        v = low_[clickRead_] * 32767.0f / 1.27f;
      const int16_t s = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
      if (!mute) stereo[2 * (f - from)] = stereo[2 * (f - from) + 1] = s;
    }
  };
  click(from);  // a click running on from the last buffer
  if (locked_ == kBeatNone || lockedTempo_ <= 0.0f) return;
  const double period = BeatLength(rate_, lockedTempo_);
  const int32_t last = analysis_->Bank().tb_Trackers[locked_].bt_LastBeat;
  // The tracker's last beat usually lies ahead of the play position, so k may be negative. With
  // from 100000, last 300000 and a period of 22050, k = ceil(-9.07) = -9 and the first beat falls
  // at 101550.
  double k = std::ceil((from - last) / period);
  for (double b = last + k * period; b < to; b += period) {
    const int32_t beat = static_cast<int32_t>(std::lround(b));
    if (beat < from) continue;
    // The grid can shift between buffers. A beat less than half a period after the last one placed
    // is taken as the same beat and dropped, so it neither clicks twice nor upsets the count.
    if (!beats_.empty() && beat - (beats_.back().tb_Position - origin_) < period / 2) continue;
    if (beatNumber_ % 4 == 0) anchor_ = beat;
    UpdateBarPhase();
    const int32_t kind = beatNumber_ % 4 == barPhase_ ? 3 : 2;
    beats_.push_back(TempoPreviewBeat{origin_ + beat, kind});
    ++beatNumber_;
    // A new beat cuts off a click still sounding; one that passes the buffer's end goes on in the
    // next call.
    clickRead_ = 0;
    clickHigh_ = kind == 3;
    click(beat);
  }
}

// The order matters: the analysis reads on before the trackers are updated and the lock is chosen,
// and the music is turned down before the clicks go in, so previewGain does not weaken them.
// position_ moves last because PlaceClicks takes it as the buffer's first frame. Past the media's
// end this still returns true, with silence.
bool PlaybackBeatTracker::FillBuffer(int16_t* stereo, int32_t frames) {
  if (!media_ || !analysis_ || frames <= 0) return false;
  ReadStereo(media_, origin_ + position_, frames, stereo);
  ReadAhead(frames);
  UpdateTrackerPhases(&analysis_->MutableBank(), &analysis_->MutableAnalysis());
  SelectLock();
  UpdateBarPhase();
  if (previewGain != 1.0f)
    for (int64_t i = 0; i < 2 * static_cast<int64_t>(frames); ++i)
      stereo[i] = static_cast<int16_t>(std::clamp(stereo[i] * previewGain, -32768.0f, 32767.0f));
  PlaceClicks(stereo, frames);
  position_ += frames;
  return true;
}

PlaybackBeatTracker& GetPlaybackBeatTracker() {
  static PlaybackBeatTracker tracker;
  return tracker;
}

std::mutex& PlaybackBeatTrackerLock() {
  static std::mutex lock;
  return lock;
}

namespace {

using FeedFn = decltype(PlaybackPeerServices::feedEffectPreview);
FeedFn& FeederBefore() {
  static FeedFn before = nullptr;
  return before;
}

bool FeedTempoPreview(PlayUnit* unit, int32_t playMode) {
  if (playMode != PLAY_MODE_TEMPO_PREVIEW) {
    FeedFn before = FeederBefore();
    return before ? before(unit, playMode) : false;
  }
  if (!unit || unit->pu_BufferCount <= 0 || unit->pu_BufferLength <= 0 || unit->pu_Channels != 2 ||
      unit->pu_BitsPerSample != 16)
    return false;
  std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
  // Checked before pu_NextBuffer moves on, so a stopped preview does not use up a buffer.
  if (!GetPlaybackBeatTracker().Running()) return false;
  int32_t index = unit->pu_NextBuffer;
  if (index < 0 || index >= unit->pu_BufferCount) index = 0;
  uint8_t* buffer = unit->pu_DeviceBuffer[index];
  unit->pu_NextBuffer = (index + 1) % unit->pu_BufferCount;
  if (!buffer) return false;
  // The length is in bytes and a 16-bit stereo frame takes 4: 16384 bytes are 4096 frames.
  return GetPlaybackBeatTracker().FillBuffer(reinterpret_cast<int16_t*>(buffer), unit->pu_BufferLength / 4);
}

}  // namespace

void InstallTempoPreviewFeeder() {
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& peers) {
    // A second install must not store this feeder as its own predecessor, or other play modes
    // would call it without end.
    if (peers.feedEffectPreview != &FeedTempoPreview) FeederBefore() = peers.feedEffectPreview;
    peers.feedEffectPreview = &FeedTempoPreview;
  });
}

int32_t ChosenPhaseSlot(const BPMCandidate** chosen) {
  const BPMDialogState& s = GetBPMDialogState();
  const int32_t k = s.bs_Result.ar_Candidate;
  const BPMCandidate* candidate =
      k >= 0 && k < std::min(s.bs_Result.ar_CandidateCount, kTempoCandidates) ? &s.bs_Candidates[k] : nullptr;
  int32_t slot = kBeatNone;
  // The first match wins: with alternatives 5, 2, 7, 0 and current entry 7 the slot is 2.
  for (int32_t m = 0; candidate && m < 4 && slot == kBeatNone; ++m)
    if (candidate->bc_Alternatives[m] == candidate->bc_Current) slot = m;
  if (chosen) *chosen = slot == kBeatNone ? nullptr : candidate;
  return slot;
}

void FollowChosenPhase() {
  const BPMCandidate* candidate = nullptr;
  const int32_t slot = ChosenPhaseSlot(&candidate);
  std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
  PlaybackBeatTracker& tracker = GetPlaybackBeatTracker();
  if (tracker.Running()) tracker.FollowPhase(candidate, GetBPMDialogState().bs_CandidateOrigin, slot);
}

void FollowChosenCandidate() {
  const float tempo = GetBPMDialogState().bs_Result.ar_Tempo;
  {
    // The lock is released at the end of this block, because FollowChosenPhase takes it again and
    // a std::mutex must not be locked twice by one thread.
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    PlaybackBeatTracker& tracker = GetPlaybackBeatTracker();
    if (tracker.Running() && tempo > 0.0f) tracker.SetReferenceTempo(tempo);
  }
  FollowChosenPhase();
}

void UninstallTempoPreviewFeeder() {
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& peers) {
    // If another feeder has been put in since, it stays in place.
    if (peers.feedEffectPreview == &FeedTempoPreview) peers.feedEffectPreview = FeederBefore();
  });
}
