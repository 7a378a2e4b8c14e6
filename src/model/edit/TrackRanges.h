// Track-level primitives of the range edits: copies shifted or sorted into
// another track, gaps opened and closed, spans deleted, kept or moved to
// another track; and the media-side primitives that keep the objects of the
// movies on the same material when a media project's sample data moves.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// Copy flags of CopyPlayListEntry used by the range edits.
constexpr uint32_t kPastedCopyFlags = 0x200045;
constexpr uint32_t kSelectedCopyFlags = 0x200044;
constexpr uint32_t kRangeCopyFlags = 0x1;

int32_t CopySelectedTrackObjectsInRange(SampleInfo* srcTrack, SampleInfo* dstTrack, int32_t start, int32_t end);
PlayListEntry* CopyObjectShifted(SampleInfo* srcTrack, SampleInfo* dstTrack, PlayListEntry* object,
                                 PlayListEntry* after, int32_t shift);
int32_t InsertTrackCopyAt(SampleInfo* srcTrack, SampleInfo* dstTrack, int32_t shift, int32_t before);
PlayListEntry* InsertObjectCopySorted(SampleInfo* srcTrack, SampleInfo* dstTrack, PlayListEntry* object,
                                      int32_t shift);
int32_t InsertTrackObjectsCopySorted(SampleInfo* srcTrack, SampleInfo* dstTrack, int32_t shift);
int32_t OpenGapInTrack(SampleInfo* track, int32_t pos, int32_t end);
int32_t DeleteTrackRange(SampleInfo* track, int32_t start, int32_t end, bool close);
int32_t DeleteTrackRangeKeepMidi(SampleInfo* track, int32_t start, int32_t end);
int32_t CutVideoObjectsInRange(SampleInfo* track, int32_t start, int32_t end, ProjektInfo* keepProjekt);
int32_t KeepTrackRange(SampleInfo* track, int32_t start, int32_t end);
int32_t MoveTrackRangeToTrack(SampleInfo* srcTrack, SampleInfo* dstTrack, int32_t start, int32_t end);
void MoveObjectToTrack(SampleInfo* srcTrack, SampleInfo* dstTrack, PlayListEntry* object, int32_t shift);
void MoveSelectedObjectsToTrack(SampleInfo* srcTrack, SampleInfo* dstTrack, int32_t shift);
bool AreAllObjectsInside(ProjektInfo* projekt, int32_t start, int32_t end);

// Media side (frames).
int32_t SetAllTracksSize(ProjektInfo* projekt, int32_t frames);
void ShiftObjectSources(SampleInfo* sample, int32_t pos, int32_t end, bool isDeletion);
void ShiftObjectSourcesOfAllTracks(ProjektInfo* projekt, int32_t pos, int32_t end, bool isDeletion);
int32_t IsSampleRangeUsed(SampleInfo* sample, int32_t start, int32_t end);
int32_t IsMediaRangeUsed(ProjektInfo* projekt, int32_t start, int32_t end);
int32_t CheckProjektTrackFormatsMatch(ProjektInfo* projekt, ProjektInfo* other);
void RetargetObjectsToMediaProjekt(ProjektInfo* oldMedia, ProjektInfo* newMedia, int32_t delta);
