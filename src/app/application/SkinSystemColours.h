// The skin's colours for the standard windows, dialogs and controls (file and
// folder dialogs, property dialogs, edit fields, lists, scroll bars, title
// bars and tips), so that they look like the skinned windows beside them.
#pragma once

#include "platform/gdi/SystemColours.h"

// The dark skin's table: dialog grounds, text, frames, buttons, title bars,
// selections, scroll bars and tips.
SystemColourTable SkinSystemColours();
// Hands the table to the platform; the program does this at start, before
// its first window.
void InstallSkinSystemColours();
