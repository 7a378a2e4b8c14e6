// A dialog closed with Escape over another one: while the key is still held,
// the keyboard repeats it, and each repeat would close the window below as
// well (the audio cleaning dialog takes every change back on Escape).
#pragma once

#include <cstdint>

// Waits while Escape is held, at most `limitMs`, taking the keyboard's
// Escape messages out of the thread's queue, and those still queued when it
// is let go.
void WaitWhileEscapeHeld(uint32_t limitMs = 3000);
