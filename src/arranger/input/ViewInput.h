// The keys of the arranger that other windows share (the storyboards route
// theirs through HandleArrangerKeyMessage), the keyboard and mouse speeds
// from the user's settings, and the lookup of the movie window under a point.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct ProjektInfo;
struct MSG;

// A null movie means the active movie.
bool HandleArrowKeyDown(UINT virtualKey, UINT repeatCount, UINT keyFlags, ProjektInfo* projekt);
bool HandleTransportKeyDown(UINT virtualKey, UINT repeatCount, UINT keyFlags, ProjektInfo* projekt);
bool HandleTransportKeyUp(UINT virtualKey, UINT repeatCount, UINT keyFlags, ProjektInfo* projekt);
// WM_KEYDOWN: arrows, transport; WM_KEYUP: transport. Other messages: false.
bool HandleArrangerKeyMessage(UINT message, WPARAM wParam, LPARAM lParam, ProjektInfo* projekt);

// One video frame of the movie in samples (at least 1).
int32_t FrameSamples(const ProjektInfo* projekt);
// The one-frame preview of the scrub keys (down arrow, numpad 0, Insert):
// the frame at the position plays on while the key is held; the release
// puts the range back where the scrub began.
bool StartKeyScrub(ProjektInfo* projekt, int32_t length, int32_t position);
void StopKeyScrub(ProjektInfo* projekt);

// Moves the START marker by steps frames to the left (VK_LEFT) or right.
void MoveStartMarkerByKey(ProjektInfo* projekt, UINT virtualKey, int32_t steps);

// "KeyboardSpeed" of "Control Panel\Keyboard" as a repeat period: 0..31 give
// 500 down to 33 ms; missing or out of range 35 ms.
uint32_t ReadKeyboardRepeatPeriod();
// "DoubleClickSpeed" of "Control Panel\Mouse" when it lies in 100..900, else 500.
uint32_t ReadDoubleClickSpeed();

// The open movie whose view, document frame or draw-mode window holds the
// window at the screen point; that window, or null.
HWND FindProjektWindowAtPoint(POINT screen);
// The open movie a window belongs to, or null.
ProjektInfo* FindProjektOfWindow(HWND hwnd);

// Whether a queued message should stop a long video painting of the
// object's movie: clicks and drags over its zoom views and buttons, the
// transport keys. The message is only looked at, never taken.
bool ShouldInterruptDrawing(PlayListEntry* object, const MSG* message);

// The pending playback restart of the arrow keys and the fast-forward and
// rewind commands.
bool IsPlaybackRestartPending();
void SetPlaybackRestartPending(bool pending);
// Between a left press in a view and its release.
bool IsLeftButtonDownInView();
// Set by the view-area drag logic when a drag may end over another movie.
void SetCrossWindowDrag(bool on);
