// What the mixer lends the libraries below it: playback hands it the meter
// levels and the play state, the audio engine asks which tracks it shows,
// the previews ask for its movie; the model frees a movie's panel and a
// track's strip with them.
#pragma once

void InstallMixerServices();
