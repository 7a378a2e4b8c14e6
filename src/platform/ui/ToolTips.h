// Tips for the child controls of a window. A window that enables them is
// asked for a tip text (WM_NOTIFY with TTN_NEEDTEXTA, TTF_IDISHWND, idFrom the
// child window) when the pointer has rested on one of its visible children
// for the initial delay; a text it gives shows in a tip window below the
// pointer. The tip goes when the pointer leaves the child, at a click, and
// after the pop-down delay; a clicked child shows no tip again until the
// pointer has left it.
#pragma once

#include "platform/ui/User.h"

// The tip window's class: an owned, topmost tool window, on the desktop a tip.
#define JX_TIP_CLASS "JxTipWindow"

// Turns the tips of `owner`'s children on or off (off hides a tip it shows).
void JxEnableChildTips(HWND owner, BOOL enable);
BOOL JxChildTipsEnabled(HWND owner);

// The delays, in milliseconds: the pointer's rest before a tip shows, the
// rest before the next tool's tip shows while one is up, and how long a tip stays.
UINT JxTipInitialDelay();
UINT JxTipReshowDelay();
UINT JxTipPopDelay();
