#include "model/objects/Scrubbing.h"

#include "model/objects/ObjectEditServices.h"
#include "model/records/Lookups.h"
#include "model/records/PlaybackServices.h"
#include "model/services/Traversal.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

// Source kinds whose sound a scrub plays.
constexpr uint32_t kScrubSoundKinds = 0xB;

struct ScrubState {
  bool scrubbing = false;
  int32_t length = 0;
  int32_t position = 0;
  uint32_t savedPlaySwitches = 0;
};
ScrubState Scrub;

}  // namespace

bool IsScrubbing() { return Scrub.scrubbing; }

void ResetScrubState() { Scrub = ScrubState{}; }

PlayListEntry* FindFirstSoundObject(ProjektInfo* projekt) {
  if (!projekt) return nullptr;
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* o : ObjectsOf(track))
      if (ObjectKind(o) & kScrubSoundKinds) return o;
  return nullptr;
}

bool StartScrubbing(ProjektInfo* projekt, int32_t length, int32_t position) {
  if (!projekt || Scrub.scrubbing) return false;
  const ObjectEditServices& services = GetObjectEditServices();
  if (services.showVideoFrameAt) services.showVideoFrameAt(projekt, position);
  Scrub.scrubbing = true;
  Scrub.length = length;
  Scrub.position = position;
  projekt->pi_RangeInfo.ri_Left = position;
  projekt->pi_RangeInfo.ri_Right = position + length;
  if (FindFirstSoundObject(projekt)) {
    Scrub.savedPlaySwitches = projekt->pi_PlaySwitches;
    projekt->pi_PlaySwitches &= ~PLAY_LOOP_OFF;
    if (services.startPlayback) services.startPlayback(projekt, position, position + length);
  }
  return true;
}

void MoveScrubPosition(ProjektInfo* projekt, int32_t position) {
  if (!projekt || !Scrub.scrubbing || position == Scrub.position) return;
  Scrub.position = position;
  projekt->pi_RangeInfo.ri_Left = position;
  projekt->pi_RangeInfo.ri_Right = position + Scrub.length;
  const ObjectEditServices& services = GetObjectEditServices();
  if (services.showVideoFrameAt) services.showVideoFrameAt(projekt, position);
}

bool StopScrubbing(ProjektInfo* projekt) {
  if (!projekt || !Scrub.scrubbing) return false;
  const ObjectEditServices& services = GetObjectEditServices();
  if (services.isPlaying && services.isPlaying(projekt) && services.stopPlayback) services.stopPlayback(projekt);
  if (FindFirstSoundObject(projekt)) projekt->pi_PlaySwitches = Scrub.savedPlaySwitches;
  Scrub.scrubbing = false;
  playback::StopPlaybackAndSetCursor(projekt, true);
  return true;
}
