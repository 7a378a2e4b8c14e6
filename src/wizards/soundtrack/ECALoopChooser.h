// The loop chooser: before a pattern is rendered it decides, for every
// instrument of the style, which of the instrument's tracks sounds (the
// others are silenced for the pattern) and now and then swaps single loops
// of that track for matching loops of another. Two histories keep the
// choice steady over consecutive patterns while letting it change.
#pragma once

#include <vector>

#include "wizards/soundtrack/ECAHistory.h"
#include "wizards/soundtrack/ECARecords.h"

using ECATrackHistory = ECAHistory<SECATrack, SameTrack>;

class CECALoopChooser {
 public:
  static CECALoopChooser* GetInstance(SECAStyle* style);
  static void DeleteInstance();

  void RequestReset() { resetPending_ = true; }
  void ChooseLoops(SECAPattern* pattern);

  ECATrackHistory& TrackHistory() { return trackHistory_; }
  ECATrackHistory& LoopHistory() { return loopHistory_; }

 private:
  explicit CECALoopChooser(SECAStyle* style);

  std::vector<SECATrack*> CollectCandidateTracks(const SECAPattern* pattern, const SECAInstrument* instrument) const;
  SECATrack* ChooseTrackVariant(const SECAInstrument* instrument, const std::vector<SECATrack*>& candidates);
  void ExchangeLoops(SECATrack* chosen, const std::vector<SECATrack*>& candidates, SECAPattern* pattern);

  ECATrackHistory trackHistory_;
  ECATrackHistory loopHistory_;
  SECAStyle* style_;
  bool resetPending_ = false;
};
