// Opening a media file as a media project: a loaded one is reused, waves are
// read in place, waves of more than two channels are split into stereo
// files first, other sound through the decoding reader, pictures, titles,
// MIDI files and videos as media projects of one track of their kind.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/Mmio.h"

struct ProjektInfo;

// The loader's option word: the sound of the file is wanted (the sound of a
// video), read through the decoding reader.
constexpr int32_t MEDIA_OPEN_SOUND = 0x40;
// Flags.
constexpr uint32_t MEDIA_OPEN_NO_CD_RULE = 0x10000;
constexpr uint32_t MEDIA_OPEN_INSERTABLE_BY_TYPE = 0x40000;
constexpr uint32_t MEDIA_OPEN_NO_ADAPTION = 0x80000;
constexpr uint32_t MEDIA_OPEN_QUIET = 0x20000;
constexpr uint32_t MEDIA_OPEN_NO_PROGRESS = 0x100000;
constexpr uint32_t MEDIA_OPEN_PREVIEW = 0x200000;

ProjektInfo* OpenMediaFileAsProjekt(const char* path, int32_t option, ProjektInfo* movie, bool insertable,
                                    int32_t option2, uint32_t flags, int32_t last);
// Splits a wave of more than two channels into stereo wave files in the
// output folder (an odd last channel into a mono file), each opened as a
// media project; always 0, the first project and the count through the
// out arguments (null and 0 when nothing was made).
int32_t SplitMultichannelWave(ProjektInfo** first, int32_t* count, ProjektInfo* movie, const char* wavePath,
                              const char* outputFolder);
// Walks the chunks of a RIFF "WAVE" file for `id`; on success the file is at
// the chunk's data and `size` holds its size (a "data" chunk's from "ds64").
bool FindWaveChunk(HMMIO file, FOURCC id, int64_t* size, bool stopAtData);
// The loaded media projects a split made from the wave, in channel order.
std::vector<ProjektInfo*> CollectSplitProjekts(const char* wavePath);
