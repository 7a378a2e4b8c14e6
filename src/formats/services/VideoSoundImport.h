// The sound of a video imported into a hard-disk sound project (".HDP"): the
// sound is decoded into a wave file beside the project, the loader makes the
// project of it and the saver writes it; the video's media project then
// points at that sound.
#pragma once

#include <cstdint>

struct ProjektInfo;

constexpr int32_t JX_VIDEO_SOUND_IMPORTED = 1;
constexpr int32_t JX_VIDEO_SOUND_IN_PARTS = 3;
constexpr int32_t JX_VIDEO_SOUND_FAILED = -1;
// The most bytes of sound one wave file of the import takes.
constexpr int64_t JX_VIDEO_SOUND_PART_BYTES = 0x78000000;

// Decodes the sound of `videoPath` into "<title>_<ext>.WAV" in `folder` (null:
// the program's folder for sample data, else the video's folder) and makes
// its sound project "<title>_<ext>.HDP" there: the `existing` project when one
// is given, else the one the project loader makes of the wave file. The
// sound project names the wave file as its sound, the video as its source
// and parent video, is marked as extracted sound and is saved when
// modified. The video's media project (when given) remembers the wave file
// as its recorded sound and its current range, and is marked as split.
// Returns 1 with the project in *soundProjekt. A sound longer than one wave
// file holds is written in parts ("<title>_<ext>_001.WAV" …); that gives 3
// and no project. -1 with *soundProjekt null when the video has no readable
// sound, the wave file cannot be written or the loader makes no project; no
// wave file is left behind then. The two program values and the mode are
// not used by the import itself.
int32_t ImportVideoSoundToHDP(const char* videoPath, int32_t programValue1, int32_t programValue2,
                              ProjektInfo* movie, ProjektInfo* videoProjekt, ProjektInfo** soundProjekt,
                              int32_t mode, const char* folder, ProjektInfo* existing);
// The same with the most bytes one wave file takes.
int32_t ImportVideoSoundToHDPInParts(const char* videoPath, ProjektInfo* movie, ProjektInfo* videoProjekt,
                                     ProjektInfo** soundProjekt, const char* folder, ProjektInfo* existing,
                                     int64_t partBytes);
