// The MIDI file preview of the mixer area's commands (the file preview hands
// MIDI files, type 48, to the mixer area, which plays them through MIDI), and
// the audio tools' command 33149, the file properties of the selected object.
#pragma once

void InstallMidiCommandServices();
