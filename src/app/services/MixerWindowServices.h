// The mixer window in the program: its start-up and shut-down hooks, the
// main window's "Mixer on/off" command (its check shows the window open) and
// the commands that clear every solo and every mute of the movie.
#pragma once

void InstallMixerWindowServices();
