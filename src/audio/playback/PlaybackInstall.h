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
// Each movie gets its mixer when it is made and loses it (FreeMovieMixer) when
// freed: the movie attachment of this name (called by InstallPlaybackServices).
inline constexpr char kMovieMixerAttachment[] = "movie mixer";
void InstallMovieMixerAttachment();
// The device part alone (called by InstallPlaybackServices).
void InstallPlaybackDeviceServices();
