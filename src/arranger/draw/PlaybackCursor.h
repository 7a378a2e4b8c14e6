// The play cursor while a movie plays: the views follow it (a page turn when
// it runs out of a view, an early turn at three quarters, the range start
// shown again at a loop) and its line is drawn where playback is.
#pragma once

#include <cstdint>

struct ProjektInfo;

// Program flags ("Factors" "Flags") read here.
constexpr uint32_t kFlagAutoScroll = 0x1;
constexpr uint32_t kFlagNoEarlyPageTurn = 0x2;

// Where view `start`..`end` goes for play position p, or -1 to stay.
// `rangeLeft`..`rangeRight` is the span being played.
int32_t FollowPlayPosition(int32_t start, int32_t end, int32_t p, int32_t rangeLeft, int32_t rangeRight,
                           bool earlyTurn);

// Scrolls the movie's views along (with auto-scroll on and the left button
// up), then moves the cursor line from `drawn` to `position`; a position of
// -1 puts the line back at the START marker.
void DrawPlaybackCursor(ProjektInfo* projekt, int32_t drawn, int32_t position);
