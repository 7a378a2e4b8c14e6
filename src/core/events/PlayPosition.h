// The message of a new play position: the play cursor moved from where it was
// drawn to where the project plays now (-1: playback ended, the cursor goes).
// Published by audio playback on the UI thread (the main frame's timer tick
// that delivers the queued positions, the device's messages and the stop);
// heard by the arranger's views (the cursor and their following it), the
// transport's position display and the disc maker (the chapter marks
// crossed).
#pragma once

#include <cstdint>

#include "core/events/Publisher.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

struct PlayPosition {
  ProjektInfo* project = nullptr;
  int32_t drawn = -1;     // where the cursor was drawn (-1: nowhere)
  int32_t position = -1;  // where it plays now (-1: nowhere)
  COLORREF colour = 0;    // the cursor's colour
};

namespace events {

// Published on the UI thread.
Publisher<PlayPosition>& OnPlayPosition();

}  // namespace events
