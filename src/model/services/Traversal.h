// Read-only walks over project -> track -> object: tracks by index, view
// records, indices, track ends, objects by attachment id and counts.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;
struct SampleInfoView;
struct PlayListEntry;

SampleInfo* GetFirstVisibleTrack(ProjektInfo* projekt, int32_t view);
SampleInfoView* GetZoomView(ProjektInfo* projekt, int32_t view);
SampleInfoView* GetActiveZoomView(ProjektInfo* projekt);
SampleInfoView* GetTrackViewRecord(SampleInfo* track, int32_t view);
SampleInfoView* GetTrackActiveViewRecord(ProjektInfo* projekt, SampleInfo* track);
SampleInfoView* GetTrackViewRecordByIndex(ProjektInfo* projekt, int32_t n);
int32_t PotiNumToViewIndex(int32_t poti);

int32_t GetTrackIndex(ProjektInfo* projekt, SampleInfo* track);
int32_t GetTrackIndexOfObject(ProjektInfo* projekt, PlayListEntry* object);
int32_t GetVisibleTrackIndex(ProjektInfo* projekt, SampleInfo* track, int32_t view);
int32_t GetTrackIndexOfObjectAnyProjekt(PlayListEntry* object);

int32_t GetTrackEnd(SampleInfo* track);
int32_t GetTrackEndByIndex(ProjektInfo* projekt, int32_t n);
PlayListEntry* GetLastObjectOfTrack(ProjektInfo* projekt, int32_t n);
bool TrackHasVisualObjects(SampleInfo* track);

int32_t CountObjectsWithAttachmentId(int32_t id, ProjektInfo* projekt, SampleInfo* track);
// A new array (delete[] by the caller), or null with the count untouched.
PlayListEntry** CollectObjectsWithAttachmentId(int32_t* count, int32_t id, ProjektInfo* projekt, SampleInfo* track);

int32_t CountTempoObjects(ProjektInfo* projekt);
int32_t CountProjectObjects(ProjektInfo* projekt);

const char* GetPlayListEntryFileName(const PlayListEntry* object);
void BuildProjectInfoText(ProjektInfo* projekt);
// The state record's flags word gets bit 0x1 when one is given.
struct SelectionState {
  uint32_t ss_Flags;
};
constexpr uint32_t SS_GIVEN = 0x1;
PlayListEntry* ClearObjectSelection(ProjektInfo* projekt, SelectionState* state);
int32_t GetInstrumentFileLength(const char* path);
