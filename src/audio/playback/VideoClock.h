// The video clock of wave-out playback: a periodic media timer that shows,
// from the playback clock, the frame of the position being heard, taking
// the frames from the out-frame cache that the main frame's tick fills
// ahead of it. Runs only with "UseMultiMediaTimerForVideoPlayback"; without
// it the cursor redraw shows the frames.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct PlayUnit;

// Started with a wave-out unit, stopped when the unit's device closes. Both
// are safe to call twice.
void StartVideoClockTimer();
void StopVideoClockTimer();
bool IsVideoClockTimerRunning();

// One tick of the video clock (also what the timer calls).
void VideoClockTick();

// Shows the frame of a position: through the out-frame cache when it is on,
// else rendered at once.
void DrawCacheFrame(ProjektInfo* project, int32_t position);

// The main frame's tick: delivers the due events, then renders the frames
// ahead of the last shown one into the out-frame cache.
void RenderCacheFramesAhead(PlayUnit* unit);
