// What the application shell answers the lower libraries beyond the sets
// InstallServices fills: the movies saved before the computer shuts down,
// the file dialogs of the sound renders and of the copy names, the space
// bar's play toggle on the older skinned controls, the questions answered
// once and for all, the program's options word, the previews ended and the
// projects closed before a burn, and whether the user's country uses the
// NTSC television standard.
#pragma once

#include <vector>

struct ProjektInfo;

// Called by InstallWindowServices: each member shows a window or runs
// playback when it is called.
void InstallShellWiring();
// The movies open in views of their own, in the order of the program's list.
std::vector<ProjektInfo*> MoviesOpenInViews();
