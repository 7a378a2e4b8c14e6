// Input as a person gives it: presenters and tests feed mouse and keyboard
// events here; the window system hit-tests, activates, tracks capture and the
// key state, and queues the messages on the target window's thread.
#pragma once

#include "platform/ui/User.h"

#include <cstdint>

void JxInputMouseMove(POINT screen);
// `button` is VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
void JxInputMouseButton(POINT screen, int button, bool down);
// The pointer left every window of the program for `screen` (the desktop,
// another program): the tracked window hears WM_MOUSELEAVE, hovering ends, a
// window holding the capture gets the move.
void JxInputMouseLeave(POINT screen);
void JxInputMouseWheel(POINT screen, int delta);
// `ch` is the character the key gives (0: derived from the key and shift
// state when the message is translated).
void JxInputKey(int vk, bool down, uint32_t ch = 0);
// The modifier keys as the window system reports them with an event. One the
// program holds down that is up there was released where the program did not
// hear it (the window manager took the key it went with, the keyboard went to
// another window meanwhile): its release comes now, before the event.
// `except` is the key the event itself is about (its own state follows it).
void JxInputModifiers(bool shift, bool control, bool alt, int except = 0);

// The time between two repeats of a held key, in milliseconds: the desktop's
// setting while a window system runs, else 33 (30 repeats a second).
int32_t JxKeyboardRepeatInterval();
