// Beat markers of a project. A project keeps its beats either as BEAT cursor
// entries named "Beat" or, with bit 0x400 of its time-stretch algorithm word,
// as entries of its DSP marker list; callers pass the flags of the marker they
// mean and these operations choose the place.
#pragma once

#include <cstdint>

struct ProjektInfo;

constexpr uint32_t kDspBeatMarkersBit = 0x400;  // pirv_TsAlgoInfo
constexpr int32_t kBeatMarkerNameLength = 29;

// A name that is "Beat" but for the case of its letters.
bool IsBeatName(const char* name);
bool UsesDspBeatMarkers(const ProjektInfo* project);

// Cursor entries named "Beat"; 0 for selector 1.
int32_t CountBeatMarkers(ProjektInfo* project, int32_t selector = 0);
bool HasBeatMarkers(ProjektInfo* project, int32_t minimumCount, int32_t selector);
// DSP markers with the "Q" bit.
int32_t CountQDspMarkers(ProjektInfo* project);
bool HasQDspMarkers(ProjektInfo* project, int32_t minimumCount);
bool AddDspMarker(ProjektInfo* project, int32_t position, uint32_t flags);
bool RemoveDspMarkersInRange(ProjektInfo* project, int32_t from, int32_t to, bool alsoCursorBeats, uint32_t flags);
