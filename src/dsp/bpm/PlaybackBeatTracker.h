// The beat tracker of a tempo preview: while a BPM dialog plays a media
// project in the tempo preview play mode, every buffer goes through it
// before it is heard. It reads the media ahead of the play position for
// onsets, keeps the tracker bank following them, locks onto the tracker that
// agrees with the dialog's tempo, lays a metronome click on that tracker's
// beats (a higher one on the first beat of a bar) over the music turned
// down by the preview gain, and reports its state as a status line.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dsp/bpm/BeatTracking.h"
#include "dsp/bpm/BpmAnalysis.h"

struct ProjektInfo;

struct TempoPreviewBeat {
  int32_t tb_Position;  // frame of the media
  int32_t tb_Kind;      // 2 a beat, 3 the first beat of a bar
};

class PlaybackBeatTracker {
 public:
  // A new preview of `media` from `origin` at the tempo the dialog shows.
  void Start(ProjektInfo* media, int32_t origin, float tempo);
  void Stop();
  bool Running() const { return media_ != nullptr; }
  // Fills `frames` frames of interleaved 16-bit stereo from the play
  // position on and tracks them; false when no preview runs.
  bool FillBuffer(int16_t* stereo, int32_t frames);
  // The tempo the lock follows (a tap or the tempo field changes it).
  void SetReferenceTempo(float tempo);
  // A bar starts at `mediaPosition` (a frame of the media, such as a tap on
  // the first beat of a bar): the bar phase is estimated again on the next
  // buffer; the lock stays.
  void RequestBarStart(int32_t mediaPosition);
  // The same at the latest beat placed whose number (counting the beats
  // placed from 0) is `barStart` modulo 4, as the dialogs number them.
  void RequestBarStartAtBeatNumber(int32_t barStart);
  // The phase the dialog chose: the alternatives of the analysis's
  // candidate (phases of the frames from `analysisStart` on) start the
  // trackers of the groups 8 to 11, and the lock follows the group of its
  // alternative `slot` (0 .. 3); without a candidate or slot the lock
  // chooses by tempo alone again.
  void FollowPhase(const BPMCandidate* candidate, int32_t analysisStart, int32_t slot);
  // The beat number (0 .. 3 from the lock) that starts a bar; kBeatNone
  // while no place stands out.
  int32_t BarPhase() const { return barPhase_; }

  float LockedTempo() const { return lockedTempo_; }
  int32_t LockedTracker() const { return locked_; }
  int32_t PlayPosition() const { return position_; }
  std::string Status(float tappedTempo) const { return FormatBeatStatus(lockedTempo_, tappedTempo); }
  // Beats placed so far, in order.
  const std::vector<TempoPreviewBeat>& Beats() const { return beats_; }

  float clickGain = 1.0f;
  float previewGain = 0.5f;
  bool mute = false;
  bool barMode = true;

 private:
  void ReadAhead(int32_t frames);
  void SelectLock();
  void UpdateBarPhase();
  void PlaceClicks(int16_t* stereo, int32_t frames);

  ProjektInfo* media_ = nullptr;
  std::unique_ptr<OfflineBeatAnalysis> analysis_;
  int32_t origin_ = 0;
  int32_t position_ = 0;   // frames played from the origin
  int32_t ahead_ = 0;      // frames read for onsets from the origin
  int32_t rate_ = 44100;
  float reference_ = 0.0f;
  int32_t locked_ = kBeatNone;
  float lockedTempo_ = 0.0f;
  int32_t beatNumber_ = 0;
  LockState lock_;
  int32_t phaseGroup_ = kBeatNone;
  int32_t barPhase_ = 0;
  int32_t barRequest_ = kBeatNone;  // frames from the origin
  bool barPending_ = false;
  int32_t anchor_ = kBeatNone;  // a beat numbered 0 since the lock
  int32_t nextBeat_ = -1;
  int32_t clickRead_ = kClickLength;  // a click in progress across buffers
  bool clickHigh_ = false;
  float high_[kClickLength] = {};
  float low_[kClickLength] = {};
  std::vector<int16_t> scratch_;
  std::vector<TempoPreviewBeat> beats_;
};

// The one tracker of the program's tempo previews, and its lock: the
// audio output's refill and the dialogs' timer both use it.
PlaybackBeatTracker& GetPlaybackBeatTracker();
std::mutex& PlaybackBeatTrackerLock();

// Fills PlaybackPeerServices.feedEffectPreview for the tempo preview play
// mode: the unit's next buffer through the tracker; other modes go on to the
// feeder before it.
void InstallTempoPreviewFeeder();
// The running preview follows the phase alternative chosen in the dialog
// state (the selected candidate's current entry).
void FollowChosenPhase();
// After another candidate was chosen: the running preview's lock follows the
// result's tempo, and its trackers start on the new candidate's phases.
void FollowChosenCandidate();
// The selected candidate of the dialog state and the slot (0 .. 3) of its
// current entry among its alternatives; kBeatNone without either.
int32_t ChosenPhaseSlot(const BPMCandidate** candidate);
void UninstallTempoPreviewFeeder();
