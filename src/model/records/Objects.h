// Objects: creation with defaults, deep copy and release, side records, the
// visible-object walk, and the entry point of programmatic moves and trims.
#pragma once

#include <cstdint>

#include "records/PlayListEntry.h"

struct ProjektInfo;
struct SampleInfo;

// Copy flags of CopyPlayListEntry.
constexpr uint32_t COPY_CLEAR_ATTACHMENT = 0x1;
constexpr uint32_t COPY_CLEAR_ATTACHMENT2 = 0x4;
constexpr uint32_t COPY_DUPLICATE_PICTURE = 0x40;

PlayListEntry* CreatePlayListEntry(const char* sourceFile, long line, bool templateOnly);
void FreePlayListEntry(PlayListEntry* object);
void CopyPlayListEntry(PlayListEntry* copy, PlayListEntry* object, uint32_t copyFlags);
// Lets go of a media reader the model holds (an object's `ple_MediaInterface`,
// a stream the media open did not keep): a COM object of the media formats.
void ReleaseMediaInterface(void* unknown);
// The next object id no object and no marker of a loaded movie carries.
int32_t GetNextObjectId();

ChannelMap* GetObjectChannelMap(PlayListEntry* object, bool create);
StyleInfo* GetObjectStyleInfo(PlayListEntry* object, bool create);
void SetObjectChannelMapDefault(PlayListEntry* object, int32_t transpose);
void ApplyObjectTranspose(uint8_t* midiEvent, const PlayListEntry* object, int32_t channel);
bool IsObjectMuted(const PlayListEntry* object);
bool IsObjectInRange(const ProjektInfo* movie, const PlayListEntry* object);
bool CreateObjectEffectPath(PlayListEntry* object);
// The program folder that CreateObjectEffectPath cuts from source names.
void SetEffectPathProgramFolder(const char* (*folder)());
void ReleaseObjectDisplayCache(PlayListEntry* object);
void ReleaseDisplayCachesExcept(ProjektInfo* movie);

PlayListEntry* GetFirstVisibleObject(SampleInfo* track);
PlayListEntry* GetLastVisibleObject(SampleInfo* track);
PlayListEntry* GetNextVisibleObject(PlayListEntry* object);
PlayListEntry* GetPrevVisibleObject(PlayListEntry* object);
PlayListEntry* GetVisibleObjectAt(SampleInfo* track, int32_t* index);

AudioTrackInfo* AddObjectAudioTrackInfo(PlayListEntry* object, void* data, intptr_t reference1, intptr_t reference2,
                                        int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5);
void FreeObjectAudioTrackInfos(MinList* list, int32_t* count);

PlaceholderRecord* CreatePlaceholderRecord(const char* iniPath, const char* section);
int32_t ParsePlaceholderFitMode(const char* text);
HRESULT SetPlaceholderDescription(PlaceholderRecord* record, const char* text);
// Drops one reference; the last frees the record.
void ReleasePlaceholderRecord(PlaceholderRecord* record);
// Test hook: the process-wide placeholder id counter starts again at 0.
void ResetPlaceholderIds();
