// The calls of the model records into the model's own code that is built
// beside them (undo, size and tempo, track object lists, envelopes, drag
// engine, sample pages and overviews, media projects). What the model asks
// of other subsystems has one set per provider (ShellServices.h,
// ViewServices.h, MixerServices.h, VideoEngineServices.h, PlaybackServices.h,
// ProjectStoreServices.h, DiscServices.h). An empty member here does what
// the model does when that part is not installed.
#pragma once

#include <cstdint>
#include <functional>

struct ProjektInfo;
class CFileType;
struct SampleInfo;
struct PlayListEntry;
struct MarkerListEntry;
struct NewProjektParams;
struct BlockEntry;
struct MinNode;

struct ModelServices {
  ProjektInfo* (*openMediaFileAsProjekt)(const char* path, int32_t option, ProjektInfo* movie, bool insertable, int32_t option2, uint32_t flags, int32_t last) = nullptr;
  ProjektInfo* (*createUndoProjekt)(ProjektInfo* projekt) = nullptr;
  void (*freeUndoList)(ProjektInfo* projekt) = nullptr;
  void (*freeRubberBandList)(PlayListEntry* object) = nullptr;
  bool (*copyRubberBands)(PlayListEntry* copy, const PlayListEntry* object) = nullptr;
  PlayListEntry* (*getCurrentFlaggedObject)(ProjektInfo* projekt) = nullptr;
  void (*setCurrentObject)(ProjektInfo* projekt, PlayListEntry* object, int32_t flags) = nullptr;
  void (*insertObjectSorted)(SampleInfo* track, PlayListEntry* object, int32_t mode) = nullptr;
  void (*adaptObjectToProjektBPM)(ProjektInfo* movie, PlayListEntry* object) = nullptr;
  void (*adjustProjektSize)(ProjektInfo* projekt, int32_t a, int32_t b, int32_t c) = nullptr;
  // The drag engine: its edit mode switches (1 trim start, 2 trim end,
  // 3 slip start), the preparation, the drag itself and its end.
  void (*clearEditPositionModes)() = nullptr;
  void (*setEditPositionMode)(int32_t mode) = nullptr;
  void (*prepareObjectDrag)(ProjektInfo* movie, PlayListEntry* object, int32_t start, int32_t trackIndex, int32_t value, int32_t extra, bool flag) = nullptr;
  void (*computeDraggedTrackRange)(ProjektInfo* movie) = nullptr;
  void (*applyObjectDrag)(ProjektInfo* movie, ProjektInfo* target, int32_t* timeDelta, int32_t* trackDelta, PlayListEntry* object, int32_t extra, uint32_t engineFlags) = nullptr;
  void (*endIntelligentDrag)(ProjektInfo* movie, bool redraw) = nullptr;
  // Track object lists: how far a source edge may move, and the shift itself.
  void (*clampStartDeltaSource)(PlayListEntry* object, int32_t* delta, int32_t value) = nullptr;
  void (*clampEndDeltaSource)(PlayListEntry* object, int32_t* delta, int32_t value) = nullptr;
  void (*shiftSourceForStart)(PlayListEntry* object, int32_t shift, ProjektInfo* movie, int32_t value) = nullptr;
  void (*shiftSourceForEnd)(PlayListEntry* object, int32_t shift, ProjektInfo* movie, int32_t value) = nullptr;
  bool (*checkDiskSpaceForNewProjekt)(ProjektInfo* projekt, const NewProjektParams* params) = nullptr;
  void* (*layoutTrackCountEntry)(int32_t layout) = nullptr;
  void (*deleteHDProjectFiles)(const char* path, bool withSampleFiles, const char* keptName) = nullptr;
  void (*freePageEntry)(MinNode* entry) = nullptr;
  // The page of a shortened file block follows the block's new end.
  void (*shortenBlockPage)(BlockEntry* block) = nullptr;
  // A released file block's page loses its dirty bit.
  void (*forgetBlockPage)(BlockEntry* block) = nullptr;
  // Before the last file block grows: its page is written when dirty and
  // detached from the block; false when it cannot be written.
  bool (*detachBlockPage)(BlockEntry* block) = nullptr;
  bool (*writeAllPagesForSI)(SampleInfo* sample) = nullptr;
  void (*freeAllPagesForSI)(SampleInfo* sample) = nullptr;
  bool (*updateSampleOverview)(SampleInfo* source, int64_t start, int64_t length, bool progress) = nullptr;
  bool (*isScrubbing)() = nullptr;
  void (*moveScrubPosition)(ProjektInfo* projekt, int32_t position) = nullptr;
};

// The registered services; callers read members and test them for null.
// The set a caller holds stays valid while another thread installs.
const ModelServices& GetModelServices();
// Registers the services and returns the ones before.
ModelServices SetModelServices(const ModelServices& services);
// Fills members of the registered set in one step, so that no reader sees
// the set half filled and one owner does not clear another's members;
// returns the set before.
ModelServices UpdateModelServices(const std::function<void(ModelServices&)>& change);
