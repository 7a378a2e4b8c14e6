// Where exactly an attack begins near an onset the detector found: the
// detector steps in parts of 100 frames and can place an onset a little
// into a soft or masked attack, and a cut there would leave the attack's
// first frames at the end of the segment before it.
#pragma once

#include <cstdint>

constexpr int32_t kTransientSubBlock = 200;

// Looks at `frames` stereo float frames of `window` for the attack that
// rises to the window's sharpest level: against the quietest of its
// 200-frame sub-blocks (at least 0.005 of the mean level), on the signal's
// frame-to-frame difference, which a low background hardly moves. The
// attack's first frame, moved back to a zero crossing close before it, goes to
// `position` (a frame of the window); `correction` is `reference` minus it.
// False, with both outputs untouched, when nothing in the window rises
// clearly above the rest.
bool FindTransientInWindow(const float* window, int32_t frames, int32_t reference, int32_t* position,
                           int32_t* correction);
