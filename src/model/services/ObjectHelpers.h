// Small building blocks shared by the model: sample sizes by bit resolution,
// the pool records, DSP markers, freeing object lists, pool trimming, object
// kind tests, object colours and the duplication of an object.
#pragma once

#include <cstdint>

#include "core/memory/MinList.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;
struct BlockEntry;
struct DspMarkerEntry;
struct RubberBand;
struct RubberPoint;

// Pools (and memory types) of the small list records.
constexpr int32_t kRubberListPool = 27;
constexpr int32_t kPeakPositionPool = 35;
constexpr int32_t kBlockEntryPool = 3;
constexpr int32_t kDspMarkerPool = 46;

// A peak position of the audio output and mixdown.
struct PeakPositionEntry {
  MinNode ppe_Node;
  int32_t ppe_Position;
  int32_t ppe_Level;  // 30000 when made
  int32_t ppe_Values[4];
};

int32_t BytesPerSampleForBits(int32_t bits);
int32_t BytesPerSampleForBitsPacked(int32_t bits);

RubberPoint* CreateRubberListEntry(const char* file, long line);
void FreeRubberListEntry(RubberPoint* entry);
void FreeRubberList(RubberBand* band);
PeakPositionEntry* PeakPositionListEntry(const char* file, long line);
void FreePeakPositionListEntry(PeakPositionEntry* entry);
BlockEntry* CreateBlockEntry();
void FreeBlockEntry(BlockEntry* entry);
void FreeBlockEntryList(MinList* list, int32_t* count);
DspMarkerEntry* CreateDspMarkerEntry(const char* file, long line);
void FreeDspMarkerEntry(DspMarkerEntry* entry);
void FreeDspMarkerList(MinList* list, int32_t* count);
bool InsertDspMarkerSorted(ProjektInfo* media, DspMarkerEntry* entry);
void FreeObjectList(MinList* list, int32_t* count);

void TrimModelPools();
void TrimPoolsWhenIdle();

bool IsAnyTrackInUse(const ProjektInfo* projekt);
bool IsProjektOfKind16000(const ProjektInfo* projekt);
bool IsObjectOfKind16000(const PlayListEntry* object);
void SetObjectSourceFileName(PlayListEntry* object, const char* text);
void CopySourceVideoMode(PlayListEntry* object);
void ReduceToSingleView(ProjektInfo* projekt);

// The video description of a media project that CopySourceVideoMode reads:
// its flags word and second word. The video engine registers the reader.
struct VideoDescriptionWords {
  uint32_t flags;
  uint32_t second;
};
// Bits of the flags word: the two interlaced field orders (the second wins),
// and a progressive picture; the second word's kinds that mark the mode.
constexpr uint32_t VDW_PROGRESSIVE = 0x1;
constexpr uint32_t VDW_FIELD_ORDER_1 = 0x2;
constexpr uint32_t VDW_FIELD_ORDER_2 = 0x4;
constexpr uint32_t VDW2_MARKED_KINDS = 0xE;  // kinds 0x2, 0x4 and 0x8
// ple_VideoMode: the field order (1 or 2) and the mark.
constexpr uint32_t VIDEOMODE_FIELD_ORDER_1 = 1;
constexpr uint32_t VIDEOMODE_FIELD_ORDER_2 = 2;
constexpr uint32_t VIDEOMODE_MARKED = 0x10;
using VideoDescriptionReader = bool (*)(const ProjektInfo* media, VideoDescriptionWords* out);
void SetVideoDescriptionReader(VideoDescriptionReader reader);

// Object colours: the program's tables and current colour number.
using SkinColourReader = bool (*)(const char* section, const char* key, int32_t values[4]);
void SetSkinColourReader(SkinColourReader reader);
void LoadObjectColours();
extern int32_t CurrentObjectColour;
using SkinColorFunction = COLORREF (*)(int32_t index);
void SetSkinColorFunction(SkinColorFunction function);
bool GetProjektObjectColours(const ProjektInfo* projekt, COLORREF* foreground, COLORREF* background);

PlayListEntry* DuplicateObject(PlayListEntry* object);
PlayListEntry* DuplicateObjectOnTrack(ProjektInfo* projekt, SampleInfo* track, int32_t position, PlayListEntry* object);
