// The animation control ("SysAnimate32"): plays the frames it is given, one
// every 100 ms, drawn at their size (centred with ACS_CENTER, over the
// parent's background with ACS_TRANSPARENT). ACM_OPEN takes an animation of
// the program folder by number: "animations/<number>.png", a strip of
// square frames side by side (as wide as high each). ACM_PLAY plays frames
// from..to (to -1: the last) a number of times (-1: without end); ACM_STOP
// stops at the frame shown; ACS_AUTOPLAY plays an opened animation at once.
// The parent hears ACN_START and ACN_STOP (WM_COMMAND).
#pragma once

#include "platform/ui/User.h"

#define ANIMATE_CLASS "SysAnimate32"

constexpr DWORD ACS_CENTER = 0x0001;
constexpr DWORD ACS_TRANSPARENT = 0x0002;
constexpr DWORD ACS_AUTOPLAY = 0x0004;
constexpr DWORD ACS_TIMER = 0x0008;

constexpr UINT ACM_OPEN = WM_USER + 100;      // lParam: the animation's number (0 closes)
constexpr UINT ACM_PLAY = WM_USER + 101;      // wParam: repeats (-1 endless), lParam: MAKELONG(from, to)
constexpr UINT ACM_STOP = WM_USER + 102;
constexpr UINT ACM_ISPLAYING = WM_USER + 104;

constexpr WORD ACN_START = 1;
constexpr WORD ACN_STOP = 2;

namespace jxui {
// The frame shown and the number of frames (tests and the shots).
struct AnimateState {
  int frame = -1;
  int frames = 0;
  bool playing = false;
};
AnimateState AnimateStateOf(HWND animation);
constexpr UINT kAnimateFrameMs = 100;
}  // namespace jxui
