// Video styles: a folder with a "style.ini" and the effect, title and video
// files it names. Loading reads the file into a VideoStyle with its numbered
// VideoStyleEntry rules and keeps it in the program base's style list for the
// rest of the program's run; the tests here tell whether a file belongs to a
// style, and the length rule brings an object to the length an effect file
// asks for.
#pragma once

#include <cstdint>

#include "records/MinNode.h"

struct ProjektInfo;
struct PlayListEntry;

constexpr int32_t kStyleTextSize = 256;
constexpr int32_t kStylePathSize = 260;
constexpr int32_t kStyleSoundFiles = 4;
constexpr int32_t kStyleEntryFiles = 4;
// The typed allocator's memory type of the style records.
constexpr int32_t kStyleMemoryType = 12;

// vse_Flags.
constexpr uint32_t VSE_IN_RANGE = 0x01;
constexpr uint32_t VSE_ENABLED = 0x02;
constexpr uint32_t VSE_LISTED = 0x08;
constexpr uint32_t VSE_FIRST = 0x10;
constexpr uint32_t VSE_LAST = 0x20;
constexpr uint32_t VSE_VIDEO_TARGET = 0x40;
constexpr uint32_t VSE_POSITIONED = 0x80;

// vs_Flags.
constexpr uint32_t VS_SELECTED = 0x01;

// vse_Type.
enum VideoStyleEntryType : int32_t {
  VSE_TYPE_TRANSITION = 4,
  VSE_TYPE_EFFECT = 5,
  VSE_TYPE_INSERT = 6,
  VSE_TYPE_INTRO = 7,
  VSE_TYPE_EXTRO = 8,
  VSE_TYPE_CUT = 9,
  VSE_TYPE_DELETE = 10,
  VSE_TYPE_SHUFFLE = 11,
  VSE_TYPE_PICTURE_OR_VIDEO_EFFECT = 12,
  VSE_TYPE_BARS = 13,
  VSE_TYPE_PICTURE_GROUPS = 14,
  VSE_TYPE_3D_SERIES = 15,
};

// Beat alignment of a transition's overlap: the full overlap, none, or half.
constexpr int32_t kBeatAlignUnset = 0;
constexpr int32_t kBeatAlignLeft = 1;
constexpr int32_t kBeatAlignRight = 2;
constexpr int32_t kBeatAlignCenter = 3;

// A length that the file leaves open.
constexpr int32_t kStyleLengthUnset = -1;

struct VideoStyleEntry {
  MinNode vse_Node;
  char vse_Name[kStyleTextSize];
  int32_t vse_MinVal;
  int32_t vse_MaxVal;
  int32_t vse_MinLength;  // samples, or a plain number for types 10, 13 and 14; -1 unset
  int32_t vse_MaxLength;
  int32_t vse_MinPos;  // percent, -1 unset
  int32_t vse_MaxPos;
  int32_t vse_Frequency;
  int32_t vse_Type;
  int32_t vse_Tier;  // 1..3, 0 used up
  uint32_t vse_Flags;
  uint32_t vse_SavedFlags;
  char vse_Files[kStyleEntryFiles][kStyleTextSize];
  int32_t vse_FileCount;
  double vse_Weight;
  PlayListEntry* vse_Target;
  char vse_Text[kStyleTextSize];
  int32_t vse_BeatAlign;
  char vse_TransitionIn[kStyleTextSize];
  char vse_TransitionOut[kStyleTextSize];
};

struct VideoStyle {
  MinNode vs_Node;
  char vs_Name[kStyleTextSize];
  char vs_Folder[kStyleTextSize];
  char vs_SoundFiles[kStyleSoundFiles][kStylePathSize];
  int32_t vs_SoundFileCount;
  char vs_ThumbAvi[kStyleTextSize];
  int32_t vs_Mute;
  int32_t vs_Intensity;
  double vs_IntensityFactor;
  int32_t vs_TransitionBeatAlign;
  MinList vs_EntryList;
  int32_t vs_EntryCount;
  uint32_t vs_Flags;
  int32_t vs_Crossfade;  // seconds
};

// The style list of the program base, empty without one.
MinList* StyleList();
int32_t StyleCount();

// Loads every style in the folder and its direct subfolders.
void ScanStyleFolders(ProjektInfo* project, const char* folder, bool nested);
// 1 when the folder is a style folder whose style is loaded now, else 0.
int32_t EnsureStyleLoaded(ProjektInfo* project, const char* folder);
// Reads the folder's "style.ini" into a new style at the end of the list;
// null when the record could not be had.
VideoStyle* LoadStyle(ProjektInfo* project, const char* folder);
void LoadStyleEntries(ProjektInfo* project, VideoStyle* style);

// The display name of the style that lives in the folder's subfolder of the
// name (both names without their extension, in any case), read from its
// "style.ini" without loading the style; false when no style folder there
// has that name or its style has no name.
bool FindFolderStyleName(const char* folder, const char* name, char* displayName, int32_t size);

bool IsStyleFolderFile(const char* path);
// kinds: bit 1 ".cfx", bit 2 ".tfx".
bool IsStyleEffectFile(const char* path, uint32_t kinds);
void AdaptObjectLengthToEffect(ProjektInfo* project, PlayListEntry* object, const char* effectFile);

// Kinds of a transition name.
constexpr int32_t kStyleTransitionCut = 0;
constexpr int32_t kStyleTransitionCrossfade = 1;
constexpr int32_t kStyleTransitionThruBlack = 2;
constexpr int32_t kStyleTransitionRandom = -1;
constexpr int32_t kStyleTransitionFile = 10;
int32_t TransitionKindFromName(const char* name);

// Joins a folder and a name with one separator.
void JoinStylePath(char* output, int32_t size, const char* folder, const char* name);

void FreeVideoStyleEntry(VideoStyle* style, VideoStyleEntry* entry);
void FreeVideoStyleEntries(VideoStyle* style);
void FreeVideoStyle(VideoStyle* style);
void FreeAllVideoStyles();
