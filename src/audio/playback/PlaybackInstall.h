// What playback and the previews lend the libraries below them: the model
// learns whether and where playback runs and makes each movie's mixer, the
// frame caches read the play unit and the shared audio lock, the import's
// sound previews start and stop through the play units, and the insert road
// reaches the smart preview.
#pragma once

void InstallPlaybackServices();
