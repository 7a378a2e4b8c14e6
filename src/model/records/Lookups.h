// Project and object look-ups: which movie and track hold an object, which
// object lies under a picture, whether a pointer is a loaded project, which
// media project belongs to a file. They walk the lists by count, never lock
// and change nothing except where said.
#pragma once

#include "core/system/ServiceSlot.h"
#include <cstdint>

#include "records/PlayListEntry.h"
#include "records/Projekt.h"

using ProjektFilter = bool (*)(ProjektInfo* projekt);

// Projects.
bool IsLoadedProjekt(const void* pointer);
bool IsSubProjekt(const ProjektInfo* movie, const void* pointer);
bool IsMediaOrSubProjekt(const void* pointer);
bool IsKnownProjekt(const void* pointer);
bool IsDiscMakerProjekt(const ProjektInfo* projekt);
bool AnyDiscMakerProjekt();
bool IsProjektOpenInView(const ProjektInfo* projekt);
bool IsPreviewProjekt(const ProjektInfo* projekt);
bool IsTakProjekt(const ProjektInfo* projekt);
bool IsAfxProjekt(const ProjektInfo* projekt);
bool IsVideoMediaProjekt(ProjektInfo* projekt);
bool IsWaveMediaProjekt(ProjektInfo* projekt);
bool IsDerivedWaveMediaProjekt(ProjektInfo* projekt);
ProjektInfo* FindLoadedProjekt(const char* name, const char* folder, int32_t listMask, ProjektFilter filter);
ProjektInfo* FindMediaProjektBySourcePath(const char* path, ProjektFilter filter);
ProjektInfo* FindNumberedMediaProjekt(const char* path, ProjektFilter filter, int32_t parts, int32_t mode);
ProjektInfo* FindProjektByName(const char* path, const char* name, const char* folder, int32_t cdFlag,
                               ProjektFilter filter, int32_t parts, int32_t mode);
ProjektInfo* FindProjektByPath(const char* path);
ProjektInfo* FindProjektUsingMediaProjekt(const ProjektInfo* media);
PlayListEntry* FindObjectUsingMediaProjekt(const ProjektInfo* media);
bool GetProjektSourcePath(const ProjektInfo* projekt, char* buffer, int32_t size);
SampleInfo* GetMasterTrack(ProjektInfo* projekt);
PlayListEntry* GetFirstMasterObject(ProjektInfo* projekt);
SampleInfo* GetTrackAtIndex(ProjektInfo* projekt, int32_t index);
ProjektInfo* FindOrOpenHDPProjekt(const char* path, int32_t size, char* outPath);
ProjektInfo* FindAudioProjektForVideo(const char* path, const char* name, char* outPath, bool disc);
ProjektInfo* FindAudioProjektForProjekt(ProjektInfo* projekt);
PlayListEntry* FindVisibleObjectAtPosition(ProjektInfo* movie, int32_t position, int32_t* index);

// Objects and tracks.
ProjektInfo* GetProjektOfObject(const PlayListEntry* object);
ProjektInfo* GetProjektAndTrackOfObject(const PlayListEntry* object, SampleInfo** track);
ProjektInfo* FindProjektOfObjectInclTemp(const PlayListEntry* object);
ProjektInfo* GetProjektOfTrack(const SampleInfo* track);
SampleInfo* GetTrackOfObjectAnyProjekt(const PlayListEntry* object);
SampleInfo* GetTrackOfObject(ProjektInfo* movie, const PlayListEntry* object);
PlayListEntry* GetFirstObject(ProjektInfo* projekt, SampleInfo** track);
int32_t GetFirstObjectStartTime(ProjektInfo* projekt);
int32_t GetEndOfLastObject(ProjektInfo* projekt, bool sizeFlag);
PlayListEntry* FindObjectAtTime(ProjektInfo* movie, int32_t time, uint32_t kindMask);
PlayListEntry* FindObjectNearTime(SampleInfo* track, int32_t time, bool skipHidden, int32_t kindMask);
PlayListEntry* FindObjectOverlapping(ProjektInfo* movie, SampleInfo* track, int32_t from, int32_t to);
PlayListEntry* FindObjectWithLargestOverlap(SampleInfo* track, int32_t from, int32_t to, uint32_t kindMask);
PlayListEntry* GetFirstSelectedObjectOfTrack(SampleInfo* track);
PlayListEntry* GetFirstSelectedObject(ProjektInfo* projekt, SampleInfo** track);
PlayListEntry* GetFirstSelectedObjectOfActiveProjekt();
PlayListEntry* GetNeighbourObjectOfKind(PlayListEntry* object, uint32_t kindMask, bool backwards);
PlayListEntry* FindFirstAudioObject(ProjektInfo* projekt);
PlayListEntry* FindFirstVideoObject(ProjektInfo* projekt);
PlayListEntry* FindFirstPictureOrVideoObject(ProjektInfo* projekt);
PlayListEntry* FindFirstVisualObject(ProjektInfo* projekt);
PlayListEntry* FindAudioObjectInSpan(ProjektInfo* projekt, int32_t from, int32_t to);
PlayListEntry* FindSelectedProjectSourceObject(ProjektInfo* projekt);
PlayListEntry* FindAudioObjectBeforeSelected(ProjektInfo* projekt);
PlayListEntry* GetSelectedVisualObject(ProjektInfo* projekt);
PlayListEntry* FindFirstTitleObject(ProjektInfo* movie);
PlayListEntry* FindTitleObjectByGroup(ProjektInfo* projekt, int32_t groupId);
PlayListEntry* GetAudioOfCurrentObject(ProjektInfo* movie);

// Partners on neighbouring tracks, and their options.
constexpr uint32_t PARTNER_SAME_GROUP = 0x1;    // only a partner of the object's group
constexpr uint32_t PARTNER_OVERLAP = 0x2;       // the best overlapping partner, not only equal edges
constexpr uint32_t PARTNER_KIND_CHECKED = 0x4;  // the object must be visual (below) or audio (above)
constexpr uint32_t PARTNER_AT_POSITION = 0x8;   // a partner under `position` counts
constexpr uint32_t PARTNER_LINKED = PARTNER_SAME_GROUP | PARTNER_OVERLAP | PARTNER_KIND_CHECKED;
PlayListEntry* FindPartnerObjectOnNextTrack(PlayListEntry* object, SampleInfo* track, uint32_t options, int32_t position);
PlayListEntry* FindPartnerObjectOnPrevTrack(PlayListEntry* object, SampleInfo* track, uint32_t options, int32_t position);
PlayListEntry* GetLinkedObjectBelow(ProjektInfo* projekt, PlayListEntry* object);
PlayListEntry* GetLinkedObjectAbove(ProjektInfo* projekt, PlayListEntry* object);
PlayListEntry* GetLinkedObjectBelowOnTrack(PlayListEntry* object, SampleInfo* track);
PlayListEntry* GetAlignedObjectBelow(PlayListEntry* object, SampleInfo* track);
PlayListEntry* GetAlignedObjectAbove(PlayListEntry* object, SampleInfo* track);
PlayListEntry* GetOverlappingObjectBelow(PlayListEntry* object, SampleInfo* track);
PlayListEntry* GetOverlappingObjectAbove(PlayListEntry* object, SampleInfo* track);
// Flags of FindObjectUnderVisualObject: the span ends where the next
// visible object starts.
constexpr uint32_t UNDER_VISUAL_UNTIL_NEXT = 0x1;
PlayListEntry* FindObjectUnderVisualObject(PlayListEntry* object, SampleInfo* track, uint32_t kinds, uint32_t flags);
PlayListEntry* FindOverlaidPictureObject(PlayListEntry* object, SampleInfo* track);

// The object's kind: the sample kind of its source track (0 without one).
inline uint32_t ObjectKind(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

// What FindOrOpenHDPProjekt needs of other subsystems: the media flags of a
// project, opening a sample or wave file as a media project, alternative
// names, the file dialog, the test whether a file exists.
struct LookupServices {
  uint32_t (*physicalMediaFlags)(ProjektInfo* projekt) = nullptr;
  ProjektInfo* (*openSampleFileByType)(const char* path, int32_t expectedKind) = nullptr;
  bool (*makeAlternativeFileName)(const char* path, int32_t n, char* out) = nullptr;
  bool (*showFileDialog)(const char* title, const char* filter, char* inOutPath) = nullptr;
  // The views' displayed span of an object; without the views its arrangement span.
  void (*objectDisplaySpan)(PlayListEntry* object, int32_t* start, int32_t* end) = nullptr;
  // Copy-name rules: the original-audio name for a base name (false: none).
  bool (*chooseOriginalAudioFileName)(const char* baseName, bool ask, bool force, char* out) = nullptr;
  // The ".HDP" or ".WAV" side name of a path.
  void (*makeHDPOrWAVSideName)(const char* path, char* out) = nullptr;
  // Project files: load a file as a project (mode, tempo).
  ProjektInfo* (*loadProjectFile)(const char* path, int32_t mode, double bpm) = nullptr;
  bool (*isOtherVersionOfSource)(const char* path, ProjektInfo* projekt) = nullptr;
  void (*saveVideoDescriptionFile)(ProjektInfo* projekt) = nullptr;
  bool (*allowUserNamesForExtractedAudio)() = nullptr;
};
ServiceSlot<LookupServices>& LookupServiceSlot();
LookupServices SetLookupServices(const LookupServices& services);
