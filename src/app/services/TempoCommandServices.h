// The tempo dialogs' commands of the audio tools: the BPM finder (33425)
// and the Loop Finder (33427); whether one of them is open; the tempo
// preview's feeder.
#pragma once

void InstallTempoCommandServices();
