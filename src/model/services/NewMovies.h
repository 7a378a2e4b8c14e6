// Video formats and new movies: the table of video formats offered for
// movies, the track counts of the track layouts, and the creation of a new,
// empty movie with the user's defaults.
#pragma once

#include <cstdint>

struct ProjektInfo;

struct VideoFormatRow {
  int32_t vf_StringId;
  const char* vf_Name;  // shown when the string table has no text for the id
  int32_t vf_Width;
  int32_t vf_Height;
  double vf_Aspect;
  double vf_FrameRate;
  int32_t vf_Flags;  // 1: high definition
  int32_t vf_Reserved;
};
constexpr int32_t kVideoFormatCount = 10;
constexpr int32_t kLayoutCount = 16;

// A frame size of high definition: at least the smallest high-definition
// row of the format table in both directions.
bool IsHDVideoSize(int32_t width, int32_t height);

// CreateNewProjekt / FinishNewProjekt flags.
constexpr uint32_t NEW_MOVIE_NO_MARKERS = 0x1;
constexpr uint32_t NEW_MOVIE_UPDATE_DISC = 0x4;

// The ten rows, built once.
const VideoFormatRow* InitVideoFormatTable();
const VideoFormatRow* GetVideoFormatTable();
void InitLayoutTrackCounts();
// The entry of the track count table a movie refers to (null outside 0..15).
int32_t* GetLayoutTrackCountEntry(int32_t layout);

int32_t GetNewProjektLayout();
// The table's count, 8 in a storyboard edit mode; never more than a movie may hold.
int32_t GetTrackCountForLayout(int32_t layout);
int32_t GetTrackCountOfLayout(int32_t layout);
int32_t GetDefaultViewMode();
int32_t GetNextProjektNumber();
ProjektInfo* CreateNewProjekt(void* unused, uint32_t flags);
void MarkLayoutTracks(ProjektInfo* projekt);
// The new-project default flags word of the settings, applied to a project:
// the time format (one bit, else samples), grid, range, raster and two
// project flags.
constexpr uint32_t NPD_MILLISECONDS = 0x2;
constexpr uint32_t NPD_SMPTE24 = 0x4;
constexpr uint32_t NPD_SMPTE25 = 0x8;
constexpr uint32_t NPD_SMPTE30 = 0x10;
constexpr uint32_t NPD_BARS = 0x20;
constexpr uint32_t NPD_GRID = 0x40;
constexpr uint32_t NPD_RANGE = 0x80;
constexpr uint32_t NPD_RASTER = 0x100;
constexpr uint32_t NPD_DEFAULT_40 = 0x200;  // sets PF_DEFAULT_40
constexpr uint32_t NPD_DEFAULT_80 = 0x400;  // sets PF_DEFAULT_80
void SetNewProjektDefaultFlags(uint32_t flags);
void ApplyNewProjektDefaults(ProjektInfo* projekt);
void FinishNewProjekt(ProjektInfo* projekt, uint32_t flags);
// The view mode that the next new movie takes when none is active.
int32_t GetRememberedViewMode();
