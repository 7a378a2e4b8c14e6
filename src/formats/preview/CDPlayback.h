// Audio CD playback: a track of the current drive, named by its track file
// (".cda"), played through sound output in play mode 104 and fed by
// FeedCDAudioBlock. The media-control form (MCI::Play, MCI::Stop,
// PlayCDTrackMCI) remembers the last track; PlayCDTrackDirect plays a track
// on a given unit. One track plays at a time.
#pragma once

#include "formats/preview/SoundOutput.h"

namespace MCI {
// Starts playback of `trackFile`, or with null of the last remembered track;
// true when it started.
bool Play(const char* trackFile);
// True when CD playback was running and is now stopped.
bool Stop();
}  // namespace MCI

// When that same track already plays through the media-control form it is
// stopped, else it is started; answers whether it plays now.
bool PlayCDTrackMCI(const char* trackFile);
// Nonzero when the track started on the unit (null: the preview's unit) in
// play mode 104. The flags are not used.
int PlayCDTrackDirect(PlayUnit* unit, const char* trackFile, DWORD flags);
// Fills the unit's next buffer with the playing track (silence after its
// end); 1 when it got sound.
int FeedCDAudioBlock(PlayUnit* unit);
