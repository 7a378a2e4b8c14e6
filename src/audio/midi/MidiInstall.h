// What MIDI lends the libraries below it: the model scales and copies MIDI
// projects and changes a MIDI object's tempo, the offline processing hands
// it the commands on selected MIDI objects, and the play units prepare,
// start and stop MIDI playback through it.
#pragma once

void InstallMidiServices();
