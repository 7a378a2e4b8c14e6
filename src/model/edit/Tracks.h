// Adding and removing the tracks of a movie: new tracks made like a template
// track at the top, at the bottom or behind the marked tracks; removal of
// the marked tracks or of the marked span from them; the left/right pairing
// of mono tracks and the solo state after every change of the track list.
#pragma once

#include <cstdint>

#include "records/Projekt.h"

struct SampleInfo;

// Flags of InsertTracks.
constexpr uint32_t IT_COPY_OBJECTS = 0x1;   // with the marked-range insertion only
constexpr uint32_t IT_APPEND = 0x2;
constexpr uint32_t IT_TOP = 0x4;
constexpr uint32_t IT_UNDO = 0x8;
constexpr uint32_t IT_WIDEN_VIEWS = 0x20;
// The add-track command and the settings dialogs.
constexpr uint32_t IT_ADD_TRACK_COMMAND = 0x2A;
// Copy flags of the objects taken into copied tracks.
constexpr uint32_t kTrackCopyObjectFlags = 0x200045;

// The marked track range (0-based, first and last) lives in the spare words
// of the project's range record, so undo steps carry it with the markers.
inline int32_t& MarkedFirstTrack(ProjektInfo* projekt) { return projekt->pi_RangeInfo.ri_Reserved[0]; }
inline int32_t& MarkedLastTrack(ProjektInfo* projekt) { return projekt->pi_RangeInfo.ri_Reserved[1]; }
void SetMarkedTrackRange(ProjektInfo* projekt, int32_t first, int32_t last);

SampleInfo* CreateTrackLike(ProjektInfo* projekt, SampleInfo* templ, int32_t index);
void UpdateTrackPairsAndSolo(ProjektInfo* projekt);
SampleInfo* InsertTracks(ProjektInfo* projekt, uint32_t flags, int32_t count);
int32_t DeleteMarkedTracksOrRange(ProjektInfo* projekt, bool deleteTracks, bool closeGap, bool makeUndo);
