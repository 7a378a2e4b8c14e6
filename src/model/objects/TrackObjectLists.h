// Track object lists: the objects of a track in start order, and the
// operations that keep an object's source range and arrangement range
// consistent while it is inserted, moved and trimmed: frame-grid alignment,
// media end, loops, reverse play, tempo stretching, the limits of each move,
// the overlaps between neighbours with their transition objects, the current
// object and the media project's range.
#pragma once

#include <cstdint>

#include "core/memory/MinList.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

// The largest position any operation produces.
constexpr int32_t kMaxPosition = 0x7FFFFFFE;
// Physical end of a MIDI source, which has no end.
constexpr int32_t kMidiSourceEnd = 0x7FFFFF9B;

// ple_Flags: the source range is bound to the time range (stretching).
constexpr uint32_t PLE_SAMPLE_BOUND = 0x1000000;
// ple_Flags3.
constexpr uint32_t PLE3_END_OFFSET_FROM_OVERLAP = 0x1;
constexpr uint32_t PLE3_START_OFFSET_FROM_OVERLAP = 0x2;
constexpr uint32_t PLE3_MEDIA_END = 0x2000000;  // the object ends at the end of its media
constexpr uint32_t PLE3_MEDIA_END_ON_GRID = 0x4000000;
// ple_StateFlags: follows the dragged object's end (0x40) or start (0x80).
constexpr uint32_t PLES_FOLLOWS_END = 0x40;
constexpr uint32_t PLES_FOLLOWS_START = 0x80;
// Source kinds without a source range of their own.
constexpr uint32_t KIND_NO_SOURCE_RANGE = 0x16000;
constexpr uint32_t KIND_SAMPLE_BOUND = 0x3B;

// Ordering and queries.
void InsertObjectSorted(PlayListEntry* object, SampleInfo* track, bool fromEnd);
bool IsObjectSampleBound(PlayListEntry* object);
PlayListEntry* FindLinkedPartnerObject(ProjektInfo* projekt, PlayListEntry* object);
int32_t GetPhysicalSourceEnd(PlayListEntry* object);
int32_t GetPhysicalEndZeit(PlayListEntry* object);
bool IsPhysicalEndOnFrameGrid(ProjektInfo* projekt, PlayListEntry* object);
void SetMediaRangeFromObject(ProjektInfo* mediaProjekt, PlayListEntry* object);
PlayListEntry* SetCurrentObject(ProjektInfo* projekt, PlayListEntry* object, bool redraw);
PlayListEntry* GetCurrentFlaggedObject(ProjektInfo* projekt, int32_t* trackIndex);

// Source range correction and the media-end marks.
void CorrectStartAndEndSample(ProjektInfo* projekt, PlayListEntry* object);
bool MarkMediaEnd(PlayListEntry* object, ProjektInfo* projekt);
void ClearMediaEndMarks(ProjektInfo* projekt);
void PropagateFlags3ToTwins(ProjektInfo* projekt, PlayListEntry* object, uint32_t bits);

// Limits: each reduces the delta in place.
void ClampSourceStartDelta(PlayListEntry* object, int32_t* delta, bool bound);
void ClampSourceEndDelta(PlayListEntry* object, int32_t* delta, bool bound);
void ClampStartDeltaSource(PlayListEntry* object, int32_t* delta, bool bound);
void ClampEndDeltaSource(PlayListEntry* object, int32_t* delta, bool bound);
void ClampStartZeitDelta(PlayListEntry* object, int32_t* delta);
void ClampEndZeitDelta(PlayListEntry* object, int32_t* delta);
void ClampStartDelta(PlayListEntry* object, int32_t* delta);
void ClampEndDelta(PlayListEntry* object, int32_t* delta);
void ClampStretchStartDelta(PlayListEntry* object, int32_t* delta);
void ClampStretchEndDelta(PlayListEntry* object, int32_t* delta);
bool LimitStretchRatio(int64_t origLength, int64_t* length);
bool CheckDeltaStretchEndSample(int64_t origLength, int64_t* length, int32_t scaledEnd);
void ClampMoveDeltaToNeighbours(PlayListEntry* object, int32_t* delta);
void ClampTrackDelta(ProjektInfo* projekt, PlayListEntry* object, int32_t fromTrack, int32_t* trackDelta);

// Moves and trims.
void MoveObject(PlayListEntry* object, int32_t delta, ProjektInfo* projekt);
void MoveObjectStart(PlayListEntry* object, int32_t delta, ProjektInfo* projekt);
void MoveObjectEnd(PlayListEntry* object, int32_t delta, ProjektInfo* projekt);
void MoveObjectEdges(PlayListEntry* object, int32_t endDelta, int32_t sourceStartDelta, int32_t sourceEndDelta,
                     ProjektInfo* projekt);
void ShiftSourceStart(PlayListEntry* object, int32_t delta, ProjektInfo* projekt, bool bound);
void ShiftSourceEnd(PlayListEntry* object, int32_t delta, ProjektInfo* projekt, bool bound);
void ShiftSourceForStart(PlayListEntry* object, int32_t delta, ProjektInfo* projekt, bool bound);
void ShiftSourceForEnd(PlayListEntry* object, int32_t delta, ProjektInfo* projekt, bool bound);
// which edges of the object changed.
constexpr uint32_t SOURCE_EDGE_START = 0x1;
constexpr uint32_t SOURCE_EDGE_END = 0x2;
void UpdateObjectSourceAfterEdit(PlayListEntry* object, ProjektInfo* projekt, uint32_t which);
