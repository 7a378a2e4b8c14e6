/*
 * Picks one sounding track per instrument for a pattern and may trade loops between that track and
 * another of the same instrument. ChooseLoops drives the work: it gathers the tracks that take
 * part, lets ChooseTrackVariant pick one and set the silenced flags, then hands the pick to
 * ExchangeLoops. The results stay in the records themselves, in SECATrack::silenced and
 * SECALoop::track. Both steps read and update histories, so the outcome for one pattern depends on
 * those handled before it.
 */
#include "wizards/soundtrack/ECALoopChooser.h"

#include <cstdlib>

namespace {

CECALoopChooser* g_loopChooser = nullptr;
constexpr int32_t kLoopChooserHistory = 40;
// Loops swap only when their starts lie this close (samples).
constexpr int32_t kExchangeWindow = 4410;
// The chance of a swap, in 101.
constexpr int32_t kExchangeChance = 13;

// Starts of 44100 and 48510 still match, being exactly 4410 apart; 48511 does not.
bool LcMatches(const SECALoop* a, const SECALoop* b) {
  return a->lengthBeats == b->lengthBeats && std::abs(a->start - b->start) <= kExchangeWindow;
}

}  // namespace

// The style counts only in the call that creates the instance; later calls ignore it until
// DeleteInstance.
CECALoopChooser* CECALoopChooser::GetInstance(SECAStyle* style) {
  if (!g_loopChooser) g_loopChooser = new CECALoopChooser(style);
  return g_loopChooser;
}

void CECALoopChooser::DeleteInstance() {
  delete g_loopChooser;
  g_loopChooser = nullptr;
}

CECALoopChooser::CECALoopChooser(SECAStyle* style)
    : trackHistory_(kLoopChooserHistory), loopHistory_(kLoopChooserHistory), style_(style) {}

void CECALoopChooser::ChooseLoops(SECAPattern* pattern) {
  if (!pattern || !pattern->emotion || !pattern->emotion->style) return;
  SECAStyle* style = pattern->emotion->style;
  // A requested reset waits until here, so a pattern turned away above leaves it pending.
  if (resetPending_) {
    trackHistory_.Empty();
    loopHistory_.Empty();
    resetPending_ = false;
  }
  for (auto& [name, instrument] : style->instruments) {
    bool starts = false;
    // Instruments with no loop in the pattern are passed over, and their tracks keep the silenced
    // flags they had.
    for (const SECALoop* loop : pattern->loops) starts = starts || (loop->track && loop->track->instrument == instrument);
    if (!starts) continue;
    const std::vector<SECATrack*> candidates = CollectCandidateTracks(pattern, instrument);
    if (candidates.empty()) continue;
    if (SECATrack* chosen = ChooseTrackVariant(instrument, candidates)) ExchangeLoops(chosen, candidates, pattern);
  }
}

std::vector<SECATrack*> CECALoopChooser::CollectCandidateTracks(const SECAPattern* pattern,
                                                                const SECAInstrument* instrument) const {
  std::vector<SECATrack*> out;
  const SECAStyle* style = pattern->emotion->style;
  for (SECATrack* track : style->tracks) {
    if (track->instrument != instrument) continue;
    bool takesPart = false;
    for (const SECALoop* loop : pattern->loops) {
      if (!loop->track) continue;
      // An SO track qualifies through a loop on any track of its instrument, so it can be chosen
      // without a loop of its own; other kinds need one.
      if (track->kind == kECATrackSO ? loop->track->instrument == instrument : loop->track == track) takesPart = true;
    }
    if (takesPart) out.push_back(track);
  }
  return out;
}

SECATrack* CECALoopChooser::ChooseTrackVariant(const SECAInstrument* instrument,
                                               const std::vector<SECATrack*>& candidates) {
  SECATrack* chosen = nullptr;
  const int32_t count = static_cast<int32_t>(candidates.size());
  if (count == 1) {
    if (candidates[0]->instrument != instrument) return nullptr;
    chosen = candidates[0];
    trackHistory_.Remember(chosen);
  } else {
    bool decided = false;
    for (SECATrack* c : candidates) {
      // The first candidate found in the history settles the choice; the break below keeps later
      // ones from being looked at.
      if (!trackHistory_.Find(c)) continue;
      decided = true;
      // Below two uses the track is kept. After that a draw is made over the whole list, which may
      // well return the same track.
      if (trackHistory_.AtCursor().uses < 2) {
        chosen = c;
        trackHistory_.Remember(c);
      } else {
        SECATrack* drawn = candidates[static_cast<size_t>(RandomInRange(0, count - 1))];
        if (drawn->instrument != instrument) {
          chosen = c;
        } else {
          chosen = drawn;
          if (!trackHistory_.Contains(drawn))
            trackHistory_.Replace(c, drawn);
          else
            trackHistory_.Remember(drawn);
        }
      }
      break;
    }
    if (!decided) {
      SECATrack* drawn = candidates[static_cast<size_t>(RandomInRange(0, count - 1))];
      if (drawn->instrument == instrument)
        chosen = drawn;
      else if (candidates[0]->instrument == instrument)
        chosen = candidates[0];
      else
        return nullptr;
      trackHistory_.Remember(chosen);
    }
  }
  for (SECATrack* c : candidates) c->silenced = c != chosen;
  return chosen;
}

void CECALoopChooser::ExchangeLoops(SECATrack* chosen, const std::vector<SECATrack*>& candidates,
                                    SECAPattern* pattern) {
  std::vector<SECATrack*> others;
  for (SECATrack* c : candidates)
    if (c != chosen && c->instrument == chosen->instrument) others.push_back(c);
  SECATrack* alternative = nullptr;
  if (others.size() > 1) {
    // The draw can equal the size, which means no alternative. With two others, 0 and 2 come up a
    // quarter of the time each and 1 half of the time, so a quarter of the calls exchange nothing.
    const int32_t b = RandomInRange(0, static_cast<int32_t>(others.size()));
    if (b < static_cast<int32_t>(others.size())) alternative = others[static_cast<size_t>(b)];
  } else if (others.size() == 1) {
    alternative = others[0];
  }
  std::vector<SECALoop*> mine, other;
  for (SECALoop* loop : pattern->loops) {
    if (loop->track == chosen) mine.push_back(loop);
    if (alternative && loop->track == alternative) other.push_back(loop);
  }
  if (!mine.empty() && !other.empty()) {
    for (SECALoop* c : mine) {
      if (loopHistory_.Find(chosen)) {
        if (loopHistory_.AtCursor().uses > 1) {
          for (SECALoop* o : other) {
            // A loop swapped for an earlier one now carries the chosen track, so this test keeps
            // it from being swapped again.
            if (o->track != alternative || !LcMatches(o, c)) continue;
            // Rounding gives the end values half weight, so 0 to 12 come from 4096 of the
            // generator's 32768 values: one in eight per matching loop.
            if (RandomInRange(0, 100) >= kExchangeChance) continue;
            if (!loopHistory_.Contains(alternative)) loopHistory_.Replace(chosen, alternative);
            std::swap(c->track, o->track);
            break;
          }
        } else {
          loopHistory_.Remember(chosen);
        }
        continue;
      }
      bool sameInstrument = false, exchanged = false;
      // The chosen track is new to the history here. The walk covers the unbroken run of newest
      // entries of the same instrument, and a match in it is swapped without a chance draw unless
      // the alternative has more than two uses.
      for (const auto& entry : loopHistory_.NewestFirst()) {
        if (!entry.item || entry.item->instrument != chosen->instrument) break;
        sameInstrument = true;
        for (SECALoop* o : other) {
          if (o->track != alternative || !LcMatches(o, c)) continue;
          if (loopHistory_.UsesOf(o->track) > 2) continue;
          loopHistory_.Remember(o->track);
          std::swap(c->track, o->track);
          exchanged = true;
          break;
        }
        if (exchanged) break;
      }
      if (!sameInstrument)
        loopHistory_.Push(c->track);
      else if (!exchanged)
        loopHistory_.Replace(alternative, chosen);
    }
  } else if (other.empty()) {
    // With nothing to trade, the loops are still counted, so that a later pattern finds the use
    // count it needs for an exchange.
    for (SECALoop* c : mine) loopHistory_.Remember(c->track);
  }
}
