// Importing a media project into a movie as objects: position and track,
// one object per track of the media project on consecutive movie tracks,
// one group, tempo, colours, and the sound of a video on the next track.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// Insert options.
constexpr int32_t INSERT_REDRAW = 0x1;
constexpr int32_t INSERT_ADJUST_SIZE = 0x2;
constexpr int32_t INSERT_NO_SCROLL = 0x4;

// Flags of the import (handed on from AddFileToArrangement).
constexpr uint32_t IMPORT_NO_REDRAW = 0x1;
constexpr uint32_t IMPORT_NO_RANGE_START = 0x4;
constexpr uint32_t IMPORT_STORYBOARD_TIME_INDEX = 0x4000;
constexpr uint32_t IMPORT_NO_VIDEO_SOUND = 0x8200;
constexpr uint32_t IMPORT_STORYBOARD_ORDER = 0x10000;
constexpr uint32_t IMPORT_POSITION_GIVEN = 0x10002;
constexpr uint32_t IMPORT_SOUND_LOADER_200 = 0x40000;
constexpr uint32_t IMPORT_TRACK_AS_GIVEN = 0x100000;
constexpr uint32_t IMPORT_HIDDEN_DIALOG = 0x2000;  // the HD question offers to remember its answer
// "Factors" "Flags3": sound of another sample rate than the movie's plays at
// its own speed (the object is stretched by the rates' ratio), and a split
// part's range is scaled to its recorded sound's rate.
constexpr uint32_t FLAGS3_SOUND_RATE_ADAPTION = 0x800;

// ple_Flags of imported objects.
constexpr uint32_t PLE_NEW_OBJECT = 0x4;
constexpr uint32_t PLE_LINKED = 0x800;
constexpr uint32_t PLE_DEFAULT_FADES = 0x100;

// The media project being imported (the program's import source).
ProjektInfo* GetImportSource();
void SetImportSource(ProjektInfo* media);

// The sample kind of a media project: the kind of its first track.
uint32_t MediaKindOf(const ProjektInfo* media);
// The path of a media project's file: its source file name, else folder and name.
void GetMediaProjektPath(const ProjektInfo* media, char* path, int32_t size);

PlayListEntry* ImportMediaFile(ProjektInfo* media, int32_t track, int32_t position, ProjektInfo* movie,
                               int32_t insertOptions, uint32_t objectStateFlags, uint32_t flags);
PlayListEntry* ImportMediaFileAsObjects(int32_t track, int32_t position, ProjektInfo* movie, int32_t insertOptions,
                                        uint32_t objectStateFlags, uint32_t flags);
// Colour 1 becomes the objects' ground (ple_Color), colour 2 their content's
// colour (ple_FrameColor); with both 0 they take the program's object colours.
PlayListEntry* InsertMediaProjektAsObjects(ProjektInfo* movie, int32_t position, int32_t track, COLORREF colour2,
                                           COLORREF colour1, uint32_t objectFlags, uint32_t objectStateFlags,
                                           const char* name, const char* mediaPath, int32_t insertOptions);
// The import source onto a track, new tracks made where the span is taken
// or the track does not exist (the split of a stereo object into two).
PlayListEntry* InsertMediaProjektAtTrack(ProjektInfo* movie, int32_t position, int32_t track, COLORREF colour2,
                                         COLORREF colour1, uint32_t objectFlags, const char* mediaPath,
                                         bool keepRange);
bool IsTrackRangeFree(ProjektInfo* movie, int32_t track, int32_t start, int32_t length);
void EnsureTrackVisible(ProjektInfo* movie, int32_t track);
bool IsLoopingMedia(const ProjektInfo* media);
bool IsBorderObject(const PlayListEntry* object);
bool IsSlideOrPluginFile(const char* path);
bool IsProjektInSlideDirectory(const ProjektInfo* media);
int32_t CountUngroupedVideoObjects(ProjektInfo* movie);
// The scenes a disc counts of a movie shown in a view of its own: the video
// and picture objects of its first track that are no title part (a wipe's
// object), carry no effect data, are no hidden video and no border.
int32_t CountStoryboardVideoObjects(ProjektInfo* movie);
bool AskAdjustMovieResolution(int32_t movieWidth, int32_t movieHeight, double movieAspect, int32_t mediaWidth,
                              int32_t mediaHeight, double mediaAspect, const char* mediaPath, bool hiddenDialog);
bool AdaptMovieToHDMedia(ProjektInfo* movie, ProjektInfo* media, bool firstVideo, bool hiddenDialog);
void SetRecordedAudioLink(ProjektInfo* videoMedia, const PlayListEntry* sound, const char* path, bool mark);
bool SplitLinkedObjectsAtLength(ProjektInfo* movie, PlayListEntry** videos, int32_t count, PlayListEntry* sound,
                                int32_t* end, bool trim);
