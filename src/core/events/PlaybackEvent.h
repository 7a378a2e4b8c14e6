// The message of a change of the play state: playback starting (5), stopped
// (6), playing (7) and the end of a play-once range (28), as audio/playback
// numbers them (PLAYBACK_EVENT_*).
// Published by audio playback on the UI thread (the playback commands, and
// the device's and the main frame's timer messages, which reach the UI
// thread), after playback's own handling; heard by the monitor, the mixer's
// transport, the video recorder's bar, the wizards, the export's play-out,
// the disc maker's preview, the effect previews and the arranger's views.
#pragma once

#include <cstdint>

#include "core/events/Publisher.h"

struct ProjektInfo;

struct PlaybackEvent {
  ProjektInfo* project = nullptr;  // null when none plays
  int32_t event = 0;
};

namespace events {

// Published on the UI thread.
Publisher<PlaybackEvent>& OnPlaybackEvent();

}  // namespace events
