// Opening stored noise samples: an audio file as a media project, brought to
// a rate on request, and the resampled copies kept beside a sample.
#pragma once

#include <cstdint>

class CAudioEffect;
struct ProjektInfo;

// Opens the audio file as a media project (the loader's mode 5, flag 8 when
// `flag`); with a rate above 0 that differs from the project's, the project
// brought to that rate. Null when the file cannot be loaded or resampled.
ProjektInfo* LoadSampleProject(const char* path, const void* unused, bool flag, int32_t rate, void* owner);
// The sample at rate R: its copy in "Resam" beside it, made once through
// the rate change (33150) and opened again later; the sample itself is
// closed. Null for no sample or when the copy cannot be made.
ProjektInfo* GetResampledNoiseSample(ProjektInfo* sample, int32_t rate);
// The wave file a sample project reads.
bool GetNoiseSampleFilePath(const ProjektInfo* sample, char* path, int32_t size);
// Plays (or, while a playback runs, stops) a noise sample project through
// the dialogs' play toggle. A media project plays only with a mixer of its
// own: the sample gets one, which goes with the project
// (InstallNoiseSampleMixers).
void PlayNoiseSampleProject(ProjektInfo* sample, int32_t flag);
// The mixers given to noise samples are freed with their projects.
void InstallNoiseSampleMixers();
// Writes the five additions keys of a denoiser into the store's
// "Default.nsa"; nothing for another effect.
void WriteDefaultNoiseSampleAdditions(CAudioEffect* effect);
