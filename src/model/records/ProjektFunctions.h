// Projects: creation from a parameter record, deletion, the change counter,
// the file name, the tempo and raster texts.
#pragma once

#include <cstdint>

#include "core/text/TimeFormat.h"
#include "records/Projekt.h"

// Create flags of CreateProjekt (handed on to the overview creation).
constexpr uint32_t CPF_TAKE_OVERVIEW_UNCHECKED = 0x1;
constexpr uint32_t CPF_NO_OVERVIEWS = 0x2;
constexpr uint32_t CPF_KEEP_FLAGS2 = 0x4;
constexpr uint32_t CPF_NO_REPORT = 0x8;
constexpr uint32_t CPF_REUSE_OVERVIEWS = 0x10;
constexpr uint32_t CPF_NO_PROGRESS = 0x20;

void InitNewProjektParams(NewProjektParams* params);
ProjektInfo* CreateProjekt(NewProjektParams* params, uint32_t createFlags);
ProjektInfo* CreateProjektLikeActive(const char* fileName);
void DeleteProjekt(ProjektInfo* projekt);

int32_t GetProjektChangeCount(const ProjektInfo* projekt);
void SetProjektChangeCount(ProjektInfo* projekt, int32_t value);
void IncProjektChangeCount(ProjektInfo* projekt);
void DecProjektChangeCount(ProjektInfo* projekt);

void SetProjektFileName(ProjektInfo* projekt, const char* name);
const char* GetProjektFileName(const ProjektInfo* projekt);
void SetTrackIndex(SampleInfo* track, int32_t index, bool keepName);
ProjektInfo* FindLoadedMediaProjekt(const NewProjektParams* params);
int32_t CopyViewRanges(ProjektInfo* source, ProjektInfo* target);

bool SetProjektBPM(ProjektInfo* projekt, double bpm, bool refuseWithTempoObjects, bool redraw);
void UpdateBpmAndRasterTexts(ProjektInfo* projekt);
void UpdateBpmStatusText(ProjektInfo* projekt);
void UpdateRasterText(ProjektInfo* projekt, int32_t rasterIndex);
int32_t GetRasterIndex(const ProjektInfo* projekt);

bool IsProjektKept(ProjektInfo* projekt);

// The storyboard flag of the views' draw-mode table.
constexpr uint64_t DRAWMODE_STORYBOARD = 0x100;
// The program's flags2 bit that follows the storyboard draw mode.
constexpr uint32_t FLAGS2_STORYBOARD = 0x1000000;
// Whether a draw mode lays the arrangement out as a storyboard. The table
// holds modes 0 to 3; any other mode, or no views, is no storyboard.
bool IsStoryboardDrawMode(int32_t drawMode);
inline bool IsStoryboardDrawMode(const ProjektInfo* projekt) {
  return projekt && IsStoryboardDrawMode(projekt->pi_DrawMode);
}
void SetHasProjektFile(ProjektInfo* projekt, bool has);
bool HasProjektFile(const ProjektInfo* projekt);


// The fields of a project that the time conversions read.
ProjectTimeInfo GetProjektTimeInfo(const ProjektInfo* projekt);
