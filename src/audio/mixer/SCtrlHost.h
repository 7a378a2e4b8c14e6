// What a window that shows a skinned panel does for the kit: it passes the
// mouse on in panel coordinates, makes double clicks itself from the
// double-click time, runs the auto-repeat timers, steps the last clicked
// control by the wheel, ends hover and pressed momentary buttons when it
// loses the mouse, and paints the panel's offscreen buffer.
#pragma once

#include <cstdint>

#include "audio/mixer/SCtrl.h"

struct SCtrlWindowHost {
  SCtrlPanel* panel = nullptr;
  LONG lastLeftPress = 0;
  LONG lastRightPress = 0;
  bool leftPending = false;
  bool rightPending = false;
  SCtrl* repeatCtrl = nullptr;
  POINT repeatAt{0, 0};
  UINT repeatTimer = 0;
  // The first delay and the interval of a repeating button's timer.
  UINT buttonDelay = 400;
  UINT buttonInterval = 100;
  // The first paint draws the whole panel, background included.
  bool painted = false;
};

// Handles the message for the panel; true (and *result) when it did.
bool SCtrlHostMessage(SCtrlWindowHost* host, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                      LRESULT* result);
void StopSCtrlRepeat(SCtrlWindowHost* host, HWND hwnd);

// The zoom a panel is drawn at: its factors while it is scaled (mode 3;
// factors below 0.01 count as 1.0), else 1.0.
double SCtrlPanelZoomX(const SCtrlPanel* p);
double SCtrlPanelZoomY(const SCtrlPanel* p);
// The window pixels the panel covers at that zoom.
SIZE SCtrlPanelPixels(const SCtrlPanel* p);
// Makes the panel's offscreen buffer that size; true when it was made anew
// (the next paint draws everything).
bool EnsureSCtrlPanelBuffer(SCtrlWindowHost* host, SCtrlPanel* p);
