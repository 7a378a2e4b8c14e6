// The MIDI file preview of the mixer area's commands: the file preview hands
// MIDI files (type 48) to the mixer area, which plays them through MIDI.
#pragma once

void InstallMidiCommandServices();
