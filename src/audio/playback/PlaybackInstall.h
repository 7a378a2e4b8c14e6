// What playback and the previews lend the libraries below them: the model
// learns whether and where playback runs and makes each movie's mixer, the
// frame caches read the play unit and the shared audio lock, the import's
// sound previews start and stop through the play units, and the insert road
// reaches the smart preview; the settings store checks the play device
// and takes the looping output's device list.
#pragma once

struct ProjektInfo;

void InstallPlaybackServices();
// What freeing a movie frees of its sound (installed for the model): its
// mixer; and the play units that played it forget it unless it plays.
void FreeMovieMixer(ProjektInfo* movie);
// The device part alone (called by InstallPlaybackServices).
void InstallPlaybackDeviceServices();
