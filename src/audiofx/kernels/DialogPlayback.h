// The play button of the spectral dialogs and the noise sample finder.
#pragma once

#include <cstdint>

struct ProjektInfo;

// The transport's range play-once toggle for the project: stops a running
// playback; otherwise (with `flag` set, first over the whole project) plays
// the project's range once. 1 when playback runs afterwards, else 0.
int32_t TogglePlaybackFromDialog(ProjektInfo* project, int32_t flag);
