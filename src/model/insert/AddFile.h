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
constexpr uint32_t ADD_QUIET = 0x200;           // no requester while the media opens
constexpr uint32_t ADD_QUIET_LOAD = 0x20000;
constexpr uint32_t ADD_PREVIEW = 0x200000;      // the media is opened as a preview
constexpr uint32_t ADD_NO_ADAPT = 0x1000000;    // the media does not adapt the movie
constexpr uint32_t ADD_FROM_CLIP = 0x40;        // a file the clip collection adds
constexpr uint32_t ADD_FROM_EXPLORER = 0x1000;  // a file the explorer adds

PlayListEntry* AddFileToArrangement(const char* path, const char* tempoReferencePath, int32_t track, int32_t position,
                                    ProjektInfo* projekt, int32_t insertOptions, bool insertable,
                                    uint32_t objectStateFlags, uint32_t flags, int32_t streamOption);
// The tempo of a file for position scaling: a loaded media project's, else 0
// (a null path gives the tempo last determined).
double GetReferenceFileTempo(const char* path);
