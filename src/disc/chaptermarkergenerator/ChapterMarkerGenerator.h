// The chapter marker generator: chapter markers at the start of the movie,
// at each object of a track or of a kind, every so many minutes, or a given
// number spread evenly; markers too close to another or to the movie's ends
// go, the tracks may be cut at the new markers, and the markers are named.
// Its settings come in two presets, "User" and "AutoBurn", kept by the
// settings store.
#pragma once

#include "core/settings/ProgramSettings.h"
#include "platform/win/WinTypes.h"
#include "records/Projekt.h"

namespace jx::disc {

// The flag of a marker made by the current run.
inline constexpr uint32_t kMarkerNewChapter = 0x800;

// Type 1 and 2 copy the "User" preset, 3 the "AutoBurn" one, others zeros.
ChapterMarkerSettings* InitChapterMarkerSettings(ChapterMarkerSettings* record, int type);
// Type 1 stores all, 2 all but the mode, 3 into "AutoBurn".
void SetChapterMarkerPreset(int type, const ChapterMarkerSettings& settings);

// 0 on success, E_FAIL when cutting the tracks failed (the markers made stay,
// without names and without the new flag).
HRESULT GenerateChapterMarkers(ProjektInfo* movie, const ChapterMarkerSettings& settings, int type);

}  // namespace jx::disc
