// File kinds and target tracks: which type codes become objects, on which
// track a file goes (storyboard rows, one folder per timeline track), where
// it is appended, which object an effect dropped at a position lands on, and
// the colour a new object takes from its file name.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// Type codes the insertion rules tell apart.
constexpr int32_t FK_WAVE = 40;
constexpr int32_t FK_MEDIA = 45;
constexpr int32_t FK_MIDI = 48;
constexpr int32_t FK_PICTURE = 51;
constexpr int32_t FK_MOVIE = 100;
constexpr int32_t FK_OBJECT_FILE = 103;
constexpr int32_t FK_VFX_PLUGIN = 104;
constexpr int32_t FK_TITLE = 111;
constexpr int32_t FK_CD_TRACK = 117;
constexpr int32_t FK_ALBUM = 126;
constexpr int32_t FK_DISC_ACTION = 127;
constexpr int32_t FK_AUDIO_PRESET = 200;
constexpr int32_t FK_VIDEO_PRESET = 201;
constexpr int32_t FK_TITLE_TEMPLATE = 202;
constexpr int32_t FK_S3FX_PRESET = 203;
constexpr int32_t FK_TRANSITION = 204;
constexpr int32_t FK_3D_SERIES = 206;
constexpr int32_t FK_3D_TRANSITION = 207;

// Option flags of the append position and the drop look-up.
constexpr uint32_t APPEND_NO_RANGE_START = 0x4;

// The type code of a file for insertion. Programs' own files and presets
// by their RIFF form, pictures, titles, templates and 3D files by their
// extension, the rest through the import modules. Recognising a file never
// loads a library: plug-ins are known by their extension only.
int32_t GetInsertFileType(const char* path);
bool IsInsertableFileType(int32_t typeCode);

// Layout edit mode and draw mode of a movie.
bool IsStoryboardEditMode(const ProjektInfo* projekt);
// The first track of a movie drawn as a storyboard (its objects go end to end).
bool IsStoryboardTrack(const ProjektInfo* projekt, int32_t trackIndex);

int32_t GetFileTrackKind(const char* path, bool borderTest);
void AdjustTrackForKind(ProjektInfo* projekt, int32_t* track, uint32_t mediaKind, bool force);
void AdjustTrackForStoryboard(ProjektInfo* projekt, int32_t* track, int32_t typeCode);
void GetTrackForFileType(ProjektInfo* projekt, int32_t* track, int32_t fileTrackKind);
int32_t GetDefaultTrackForFile(ProjektInfo* projekt, const char* path);
SampleInfo* FindTrackForFolder(ProjektInfo* projekt, const char* folderName, int32_t start, int32_t end,
                               SampleInfo* after);
SampleInfo* FindTrackForFile(ProjektInfo* projekt, const char* path, int32_t start, int32_t end, SampleInfo* after);
int32_t GetTrackIndexForFile(ProjektInfo* projekt, const char* path, int32_t start, int32_t end);
int32_t GetTargetTrackForFile(ProjektInfo* projekt, const char* path);

int32_t GetAppendPosition(ProjektInfo* projekt, int32_t trackIndex, uint32_t options);
bool GetAppendPositionAcrossTracks(ProjektInfo* projekt, SampleInfo* firstTrack, int32_t* position,
                                   int32_t* trackIndex, int32_t trackCount, int32_t* length, PlayListEntry* skip,
                                   uint32_t options);

// The span of an object file's objects: how many tracks, its own start and end.
struct ObjectFileRegion {
  int32_t ofr_TrackCount;
  int32_t ofr_Start;
  int32_t ofr_End;
};
bool FitObjectFileRegion(ProjektInfo* projekt, const ObjectFileRegion* region, int32_t* firstTrack, int32_t* position);

// The object of a track that covers the position (start <= position < end).
PlayListEntry* FindObjectAtPosition(SampleInfo* track, int32_t position);
// Options of GetObjectAtDropPosition: the selected object is the target of
// an effect or title, and the storyboard is looked up by time.
constexpr uint32_t DROP_SELECTED_TARGET = 0x8;
constexpr uint32_t DROP_FOR_EFFECT = 0x10;
constexpr uint32_t DROP_FOR_TITLE = 0x80;
constexpr uint32_t DROP_BY_TIME = 0x4000;
PlayListEntry* GetObjectAtDropPosition(ProjektInfo* projekt, int32_t position, int32_t trackIndex, bool* atEnd,
                                       uint32_t options);
PlayListEntry* GetAudioObjectAtDropPosition(ProjektInfo* projekt, int32_t position, int32_t trackIndex, bool* atEnd);
PlayListEntry* FindGroupTitleObject(ProjektInfo* projekt, int32_t linkId, uint32_t kindMask);

COLORREF ColorFromFileName(const char* path);
// Fresh colours for the object of the import source: colour 1 its ground,
// colour 2 its content.
void NewRandomObjectColours(COLORREF* colour1, COLORREF* colour2);
