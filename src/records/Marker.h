// Markers (cursor entries): the start and end marker that bound the range,
// position, chapter, scene, commercial and tempo markers, in a list sorted
// by position.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/MinNode.h"

struct ProjektInfo;

constexpr int32_t kMarkerNameSize = 30;  // 29 characters and the terminator

enum MarkerType : int32_t {
  MARKER_GENERAL = 0,
  MARKER_START = 1,
  MARKER_END = 2,
  MARKER_SCRIPT = 3,
  MARKER_SCENE = 4,
  MARKER_POSITION = 5,
  MARKER_CHAPTER = 6,
  MARKER_BPM_BAR = 7,
  MARKER_BPM_QUARTER = 8,
  MARKER_COMM_START = 9,
  MARKER_COMM_END = 10,
  MARKER_COMM_MID = 11,
  MARKER_THRUB_START = 12,
  MARKER_THRUB_END = 13,
  MARKER_SMOOTH_START = 14,
  MARKER_SMOOTH_END = 15,
  MARKER_PLAY = 16,
  MARKER_BEAT = 17,
  MARKER_HARMONY = 18,
  MARKER_EMOTION = 20,
};

// mle_Flags.
constexpr uint32_t MLE_GLUED_TO_END = 0x200;

// Size of the scene-cut block a scene marker may carry.
constexpr size_t kMarkerSceneCutInfoSize = 48;

struct MarkerListEntry {
  MinNode mle_MinNode;
  int32_t mle_StartSample;
  int32_t mle_Type;  // MarkerType
  char mle_Name[kMarkerNameSize];
  uint32_t mle_ChapterData;  // disc-maker handle, 0 none
  int32_t mle_SourceObjectId;
  char* mle_ChapterTitle;    // owned copies of the object's file info texts
  char* mle_ChapterArtist;
  char* mle_ChapterFileName;
  int32_t mle_Group;
  uint32_t mle_Flags;
  int32_t mle_PrevStartSample;
  int32_t mle_PositionMs[2];
  int32_t mle_SetPosition;
  void* mle_SourceRef;
  void* mle_SceneCutInfo;  // kMarkerSceneCutInfoSize bytes, malloc family, owned by the marker
};

// The position record of NewCursorEntry: a position and a name used when the
// type has no label.
struct CursorPosition {
  int32_t cp_Position;
  const char* cp_Name;
};

// DSP markers of a media project, sorted by position.
// dme_Flags, with the letters the debug list shows for them.
constexpr uint32_t DME_BAR = 0x1;      // T
constexpr uint32_t DME_QUARTER = 0x2;  // Q
constexpr uint32_t DME_MARK_B = 0x4;
constexpr uint32_t DME_MARK_P = 0x8;
constexpr uint32_t DME_MARK_H = 0x10;
struct DspMarkerEntry {
  MinNode dme_Node;
  uint32_t dme_Flags;     // DME_* marks
  uint32_t dme_Position;  // samples
};
