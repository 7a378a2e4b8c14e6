// The one entry through which a file of any kind enters a movie: media
// files become objects, effect presets, transitions and title templates are
// applied to objects already there, object files are read in.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// Flags read here (the rest pass on to the import).
constexpr uint32_t ADD_NO_REDRAW = 0x1;
constexpr uint32_t ADD_NO_RANGE_START = 0x4;
constexpr uint32_t ADD_SELECTED_TARGET = 0x8;
constexpr uint32_t ADD_NO_EXPLORER_MARK = 0x20;
constexpr uint32_t ADD_NO_TITLE_REDIRECT = 0x80;
constexpr uint32_t ADD_NO_TITLE_EDITOR = 0x100;
constexpr uint32_t ADD_NO_DISC_FILL = 0x400;

PlayListEntry* AddFileToArrangement(const char* path, const char* tempoReferencePath, int32_t track, int32_t position,
                                    ProjektInfo* projekt, int32_t insertOptions, bool insertable,
                                    uint32_t objectStateFlags, uint32_t flags, int32_t streamOption);
// The tempo of a file for position scaling: a loaded media project's, else 0
// (a null path gives the tempo last determined).
double GetReferenceFileTempo(const char* path);
