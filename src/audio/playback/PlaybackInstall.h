// What playback and the previews lend the libraries below them: the model
// learns whether and where playback runs and makes each movie's mixer, the
// frame caches read the play unit and the shared audio lock, the import's
// sound previews start and stop through the play units, and the insert road
// reaches the smart preview; the settings store checks the play device
// and takes the looping output's device list.
#pragma once

void InstallPlaybackServices();
// The device part alone (called by InstallPlaybackServices).
void InstallPlaybackDeviceServices();
