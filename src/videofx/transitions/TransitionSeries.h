// 3D transition series: a numbered set of 3D transition files in the folder
// of the series' name under the series folder ("N01.T3D", "N02.M3D" …),
// spread over many cuts at once, the first cut getting the first fade, the
// next the second, and round again. Picture objects too short for a fade are
// lengthened first.
#pragma once

#include <cstdint>
#include <string>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Range flags.
constexpr uint32_t SERIES_RANGE_COUNT = 1;      // as many objects as the dialog's count
constexpr uint32_t SERIES_RANGE_TO_LAST = 2;    // to the track's last visible object

// The whole operation: true when at least one fade was inserted. Without a
// first object the movie's current object is taken; without a last object
// the count is asked (AskSeriesCount).
bool ApplyTransitionSeries(PlayListEntry* first, PlayListEntry* last, int32_t step, const char* name,
                           int32_t defaultMs, int32_t staticMs, uint32_t flags);
// Runs the dialog with the fade count and answers the range's last object
// (none when cancelled or without a range).
PlayListEntry* AskSeriesCount(SampleInfo* track, PlayListEntry* first, int32_t count, uint32_t flags);
void AdjustObjectLengthsForSeries(ProjektInfo* movie, PlayListEntry* first, PlayListEntry* last, int32_t length,
                                  int32_t staticLength, int32_t step);
bool InsertSeriesTransitions(ProjektInfo* movie, PlayListEntry* first, PlayListEntry* last, int32_t length,
                             const std::string& folder, const char* name, int32_t count, int32_t step);
bool IsLongEnoughForSeries(PlayListEntry* object, int32_t length, bool afterIncoming);

// The dialog's answer: false for Cancel, else the count typed. A test
// answers in the dialog's place; null goes back to the dialog.
using SeriesCountAsker = bool (*)(int32_t* count);
SeriesCountAsker SetSeriesCountAskerForTest(SeriesCountAsker asker);

// What the road of a file into a movie calls (InsertServices): the series
// between an object and the next (second null) for `count` objects.
int32_t Apply3DSeriesToObject(PlayListEntry* object, PlayListEntry* second, int32_t count, const char* name,
                              int32_t defaultLength, int32_t staticLength, int32_t option);
